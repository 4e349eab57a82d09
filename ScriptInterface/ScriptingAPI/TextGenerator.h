/*
 * Declares the script-visible text generator and the value records that cross to the engine with
 * it. A string and a TextLayoutSettings go in through Populate, which answers from the last result
 * or moves on to PopulateUncached. Vertices, characters and lines then come out in three ways:
 * into a list the caller supplies, as an array, or as a list the generator holds. The X-macro
 * member lists are the only place where the fields appear, so they fix the memory layout as well
 * as what scripts see, and the static_asserts guard the record sizes.
 */
#pragma once
// TavixEngine.TextGenerator: lays a string out through the engine for UI text
// and caches the result, so that asking again with the same string and
// settings costs two comparisons; TextLayoutSettings, the record that drives
// it, and the character and line records it hands back.

#include <cstddef>
#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Runtime/TextRendering/TextAnchor.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Font.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/UIVertex.h"

namespace TavixEngine
{
// The order of the entries is the order in memory: cursorPos takes bytes 0 to 7 and charWidth
// bytes 8 to 11. Moving or adding an entry changes what both scripts and the engine read.
#define UI_CHAR_INFO_MEMBERS(X)                                                                    \
    X(Field, Vector2, cursorPos, kScriptingFieldPublic)                                            \
    X(Field, float, charWidth, kScriptingFieldPublic)

struct UICharInfo
{
    TAVIX_MANAGED_STRUCT(UICharInfo)

    TAVIX_MANAGED_MEMBERS(UI_CHAR_INFO_MEMBERS)
};
// 8 bytes of Vector2 and 4 of float, with no padding. These records travel in arrays, so a
// different size would misplace each element after the first.
static_assert(sizeof(UICharInfo) == 12);

#define UI_LINE_INFO_MEMBERS(X)                                                                    \
    X(Field, int32_t, startCharIdx, kScriptingFieldPublic)                                         \
    X(Field, int32_t, height, kScriptingFieldPublic)

struct UILineInfo
{
    TAVIX_MANAGED_STRUCT(UILineInfo)

    TAVIX_MANAGED_MEMBERS(UI_LINE_INFO_MEMBERS)
};
// Two 32-bit integers, 8 bytes, which is also the step from one line to the next in an array of
// lines.
static_assert(sizeof(UILineInfo) == 8);

// Adding a field here changes the layout checked below the struct. It also calls for a decision in
// SameAs, because a setting left out of the comparison lets Populate hand back a layout made with
// the old value.
#define TEXT_LAYOUT_SETTINGS_MEMBERS(X)                                                            \
    X(Field, Font*, font, kScriptingFieldPublic)                                                   \
    X(Field, Color, color, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, fontSize, kScriptingFieldPublic)                                             \
    X(Field, float, lineSpacing, kScriptingFieldPublic)                                            \
    X(Field, bool, richText, kScriptingFieldPublic)                                                \
    X(Field, float, scaleFactor, kScriptingFieldPublic)                                            \
    X(Field, FontStyle, fontStyle, kScriptingFieldPublic)                                          \
    X(Field, TextAnchor, anchor, kScriptingFieldPublic)                                            \
    X(Field, bool, bestFit, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, bestFitMinSize, kScriptingFieldPublic)                                       \
    X(Field, int32_t, bestFitMaxSize, kScriptingFieldPublic)                                       \
    X(Field, bool, updateBounds, kScriptingFieldPublic)                                            \
    X(Field, int32_t, verticalOverflowMode, kScriptingFieldPublic)                                 \
    X(Field, int32_t, horizontalOverflowMode, kScriptingFieldPublic)                               \
    X(Field, Vector2, extents, kScriptingFieldPublic)                                              \
    X(Field, Vector2, pivot, kScriptingFieldPublic)                                                \
    X(Field, bool, includeOutOfBounds, kScriptingFieldPublic)                                      \
    X(Method, Equals, kScriptingMethodPrivate)

struct TextLayoutSettings
{
    TAVIX_MANAGED_STRUCT(TextLayoutSettings)

    TAVIX_MANAGED_MEMBERS(TEXT_LAYOUT_SETTINGS_MEMBERS)

    // Colours at 8 bits a channel, floats approximately, the rest and the
    // font exactly; includeOutOfBounds is not compared.
    bool Equals(TextLayoutSettings other) const { return SameAs(other); }
    // Takes the other record by reference, so native callers compare without copying 96 bytes. It
    // is not in the member list, so scripts reach the same comparison through Equals, which takes
    // its argument by value.
    bool SameAs(const TextLayoutSettings& other) const;
};
// The offsets assume 8-byte pointers: font fills 0 to 7 and color, four floats, 8 to 23. The four
// checked bools at 32, 48, 60 and 88 are the places where padding arises: richText is one byte at
// 32, yet scaleFactor starts at 36. The last bool ends at 89, and the pointer's alignment rounds
// the size up to 96.
static_assert(sizeof(TextLayoutSettings) == 96 && offsetof(TextLayoutSettings, color) == 8 &&
              offsetof(TextLayoutSettings, richText) == 32 &&
              offsetof(TextLayoutSettings, bestFit) == 48 &&
              offsetof(TextLayoutSettings, updateBounds) == 60 &&
              offsetof(TextLayoutSettings, extents) == 72 &&
              offsetof(TextLayoutSettings, includeOutOfBounds) == 88);

// m_LastString and m_LastSettings are the key Populate compares with. Each of the three lists has
// its own m_Cached flag, so fetching the vertices does not imply that the characters or lines were
// fetched too. The constructors need MethodAs with a cast, because &TextGenerator::ctor alone
// names two overloads and the compiler could not choose between them.
#define TEXT_GENERATOR_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Field, void*, m_Ptr, kScriptingFieldPrivate) /* the engine's generator */                    \
    X(Field, System::String*, m_LastString, kScriptingFieldPrivate)                                \
    X(Field, TextLayoutSettings, m_LastSettings, kScriptingFieldPrivate)                           \
    X(Field, bool, m_HasGenerated, kScriptingFieldPrivate)                                         \
    X(Field, bool, m_LastValid, kScriptingFieldPrivate)                                            \
    X(Field, System::Collections::Generic::List<UIVertex>*, m_Verts, kScriptingFieldPrivate)       \
    X(Field, System::Collections::Generic::List<UICharInfo>*, m_Characters,                        \
      kScriptingFieldPrivate)                                                                      \
    X(Field, System::Collections::Generic::List<UILineInfo>*, m_Lines, kScriptingFieldPrivate)     \
    X(Field, bool, m_CachedVerts, kScriptingFieldPrivate)                                          \
    X(Field, bool, m_CachedCharacters, kScriptingFieldPrivate)                                     \
    X(Field, bool, m_CachedLines, kScriptingFieldPrivate)                                          \
    X(MethodAs, ".ctor", static_cast<void (TextGenerator::*)()>(&TextGenerator::ctor))             \
    X(MethodAs, ".ctor", static_cast<void (TextGenerator::*)(int32_t)>(&TextGenerator::ctor))      \
    X(Method, Finalize, kScriptingMethodFamily)                                                    \
    X(Methods, Dispose, Invalidate, Populate, PopulateUncached, PreferredWidth, PreferredHeight,   \
      get_rectExtents, get_vertexCount, get_characterCount, get_visibleCharacterCount,             \
      get_lineCount, get_fontSizeUsedForBestFit, GetVertices, GetCharacters, GetLines,             \
      GetVerticesArray, GetCharactersArray, GetLinesArray, get_vertices, get_characters,           \
      get_lines)

// A managed object standing for an engine generator that m_Ptr refers to. The managed side keeps
// the cache key and the lists, while the engine does the layout.
class TextGenerator : public System::Object
{
    TAVIX_MANAGED_CLASS(TextGenerator, System::Object)

    void ctor();
    void ctor(int32_t initialCapacity);
    // Called by the runtime for an object scripts have dropped, whereas Dispose lets them choose
    // the moment. Both may happen to one object, so the clean-up has to bear being run twice.
    void Finalize() override;
    void Dispose();
    // The next Populate reaches the engine even for the same input.
    void Invalidate();

    // The last result when the text and settings equal the last ones, else
    // PopulateUncached.
    bool Populate(System::String* text, TextLayoutSettings settings);
    // Scripts may call this directly, as it is in the member list. The settings come by value, so
    // adjusting them on the way to the engine leaves the caller's record untouched.
    bool PopulateUncached(System::String* text, TextLayoutSettings settings);
    float PreferredWidth(System::String* text, TextLayoutSettings settings);
    float PreferredHeight(System::String* text, TextLayoutSettings settings);

    // Hands the rectangle back by value, while the internal call behind it fills one passed by
    // reference.
    Rect get_rectExtents();
    int32_t get_vertexCount();
    int32_t get_characterCount();
    int32_t get_visibleCharacterCount();
    int32_t get_lineCount();
    int32_t get_fontSizeUsedForBestFit();
    // This and the next two write into a list the caller owns, so one list can serve many layouts.
    void GetVertices(System::Collections::Generic::List<UIVertex>* vertices);
    void GetCharacters(System::Collections::Generic::List<UICharInfo>* characters);
    void GetLines(System::Collections::Generic::List<UILineInfo>* lines);
    // The array forms return their result instead of filling a list, and their internal calls
    // return the managed array itself.
    System::ArrayOf<UIVertex>* GetVerticesArray();
    System::ArrayOf<UICharInfo>* GetCharactersArray();
    System::ArrayOf<UILineInfo>* GetLinesArray();
    // The generator's own lists, fetched from the engine once per layout.
    System::Collections::Generic::List<UIVertex>* get_vertices();
    // The pointer is to the held list, not to a copy: a change made by one caller is seen by the
    // next one that asks within the same layout.
    System::Collections::Generic::List<UICharInfo>* get_characters();
    System::Collections::Generic::List<UILineInfo>* get_lines();

    TAVIX_MANAGED_MEMBERS(TEXT_GENERATOR_MEMBERS)

private:
    // A copy without size, style or best fit when the font is missing or not
    // dynamic, with a warning for each.
    static TextLayoutSettings ValidatedSettings(TextLayoutSettings settings);
};

namespace TextGeneratorInternalCalls
{
// The settings record is spread into single arguments, with extents and pivot split into x and y.
// The order is not that of the record: scaleFactor comes before lineSpacing here and after it
// there. Both are floats, and the two overflow modes are both integers, so a swapped pair compiles
// and merely lays the text out wrongly.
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
// The list arrives as a plain object, so the compiler accepts any list here. The caller must pass
// the element type that the matching method of TextGenerator takes.
void GetCharactersInternal(TextGenerator* self, System::Object* characters);
void GetLinesInternal(TextGenerator* self, System::Object* lines);
void GetVerticesInternal(TextGenerator* self, System::Object* vertices);
// The result goes into value, which the caller has to provide.
void INTERNAL_get_rectExtents(TextGenerator* self, Rect& value);
void Init(TextGenerator* self);
}  // namespace TextGeneratorInternalCalls
}  // namespace TavixEngine
