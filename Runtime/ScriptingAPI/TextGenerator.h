#pragma once
// TavixEngine.TextGenerator: lays a string out through the engine for UI text
// and caches the result, so that asking again with the same string and
// settings costs two comparisons; TextLayoutSettings, the record that drives
// it, and the character and line records it hands back.

#include <cstddef>
#include <cstdint>

#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/ScriptingAPI/Color.h"
#include "Runtime/ScriptingAPI/Font.h"
#include "Runtime/ScriptingAPI/Geometry.h"
#include "Runtime/ScriptingAPI/UIVertex.h"
#include "Runtime/TextRendering/TextAnchor.h"

namespace TavixEngine
{
struct UICharInfo
{
    TAVIX_MANAGED_STRUCT(UICharInfo)

    Vector2 cursorPos;
    float charWidth;
};
static_assert(sizeof(UICharInfo) == 12);

struct UILineInfo
{
    TAVIX_MANAGED_STRUCT(UILineInfo)

    int32_t startCharIdx;
    int32_t height;
};
static_assert(sizeof(UILineInfo) == 8);

struct TextLayoutSettings
{
    TAVIX_MANAGED_STRUCT(TextLayoutSettings)

    Font* font;
    Color color;
    int32_t fontSize;
    float lineSpacing;
    bool richText;
    float scaleFactor;
    FontStyle fontStyle;
    TextAnchor anchor;
    bool bestFit;
    int32_t bestFitMinSize;
    int32_t bestFitMaxSize;
    bool updateBounds;
    int32_t verticalOverflowMode;
    int32_t horizontalOverflowMode;
    Vector2 extents;
    Vector2 pivot;
    bool includeOutOfBounds;

    // Colours at 8 bits a channel, floats approximately, the rest and the
    // font exactly; includeOutOfBounds is not compared.
    bool Equals(TextLayoutSettings other) const { return SameAs(other); }
    bool SameAs(const TextLayoutSettings& other) const;
};
static_assert(sizeof(TextLayoutSettings) == 96 && offsetof(TextLayoutSettings, color) == 8 &&
              offsetof(TextLayoutSettings, richText) == 32 &&
              offsetof(TextLayoutSettings, bestFit) == 48 &&
              offsetof(TextLayoutSettings, updateBounds) == 60 &&
              offsetof(TextLayoutSettings, extents) == 72 &&
              offsetof(TextLayoutSettings, includeOutOfBounds) == 88);

class TextGenerator : public System::Object
{
    TAVIX_MANAGED_CLASS(TextGenerator, System::Object)

    void ctor();
    void ctor(int32_t initialCapacity);
    void Finalize() override;
    void Dispose();
    // The next Populate reaches the engine even for the same input.
    void Invalidate();

    // The last result when the text and settings equal the last ones, else
    // PopulateUncached.
    bool Populate(System::String* text, TextLayoutSettings settings);
    bool PopulateUncached(System::String* text, TextLayoutSettings settings);
    float PreferredWidth(System::String* text, TextLayoutSettings settings);
    float PreferredHeight(System::String* text, TextLayoutSettings settings);

    Rect get_rectExtents();
    int32_t get_vertexCount();
    int32_t get_characterCount();
    int32_t get_visibleCharacterCount();
    int32_t get_lineCount();
    int32_t get_fontSizeUsedForBestFit();
    void GetVertices(System::Collections::Generic::List<UIVertex>* vertices);
    void GetCharacters(System::Collections::Generic::List<UICharInfo>* characters);
    void GetLines(System::Collections::Generic::List<UILineInfo>* lines);
    System::ArrayOf<UIVertex>* GetVerticesArray();
    System::ArrayOf<UICharInfo>* GetCharactersArray();
    System::ArrayOf<UILineInfo>* GetLinesArray();
    // The generator's own lists, fetched from the engine once per layout.
    System::Collections::Generic::List<UIVertex>* get_vertices();
    System::Collections::Generic::List<UICharInfo>* get_characters();
    System::Collections::Generic::List<UILineInfo>* get_lines();

    void* m_Ptr;  // the engine's generator
    System::String* m_LastString;
    TextLayoutSettings m_LastSettings;
    bool m_HasGenerated;
    bool m_LastValid;
    System::Collections::Generic::List<UIVertex>* m_Verts;
    System::Collections::Generic::List<UICharInfo>* m_Characters;
    System::Collections::Generic::List<UILineInfo>* m_Lines;
    bool m_CachedVerts;
    bool m_CachedCharacters;
    bool m_CachedLines;

private:
    // A copy without size, style or best fit when the font is missing or not
    // dynamic, with a warning for each.
    static TextLayoutSettings ValidatedSettings(TextLayoutSettings settings);
};

namespace TextGeneratorInternalCalls
{
bool INTERNAL_CALL_Populate_Internal_cpp(TextGenerator* self, System::String* text, Font* font,
                                         Color& color, int32_t fontSize, float scaleFactor,
                                         float lineSpacing, FontStyle style, bool richText,
                                         bool resizeTextForBestFit, int32_t resizeTextMinSize,
                                         int32_t resizeTextMaxSize, int32_t verticalOverflow,
                                         int32_t horizontalOverflow, bool generateBounds,
                                         TextAnchor anchor, float extentsX, float extentsY,
                                         float pivotX, float pivotY, bool generateOutOfBounds);
System::ArrayOf<UICharInfo>* GetCharactersArray(TextGenerator* self);
System::ArrayOf<UILineInfo>* GetLinesArray(TextGenerator* self);
System::ArrayOf<UIVertex>* GetVerticesArray(TextGenerator* self);
int32_t get_characterCount(TextGenerator* self);
int32_t get_fontSizeUsedForBestFit(TextGenerator* self);
int32_t get_lineCount(TextGenerator* self);
int32_t get_vertexCount(TextGenerator* self);
void Dispose_cpp(TextGenerator* self);
void GetCharactersInternal(TextGenerator* self, System::Object* characters);
void GetLinesInternal(TextGenerator* self, System::Object* lines);
void GetVerticesInternal(TextGenerator* self, System::Object* vertices);
void INTERNAL_get_rectExtents(TextGenerator* self, Rect& value);
void Init(TextGenerator* self);
}  // namespace TextGeneratorInternalCalls
}  // namespace TavixEngine
