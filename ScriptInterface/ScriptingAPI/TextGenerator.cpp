/*
 * Lays out text for scripts and hands back the vertices, characters and lines. Populate compares a
 * request with the last one and returns the stored result when they match; otherwise
 * PopulateUncached adapts the settings to the font and runs the native generator behind m_Ptr.
 * That run also marks the three cached lists stale, and their getters refill them on the next
 * read. The constructor creates the native object through Init and Dispose deletes it, after which
 * calls that need it raise a null reference exception.
 */
#include "ScriptInterface/ScriptingAPI/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Utilities/LeakChecker.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/TextRendering/UTF16String.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/EngineValues.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
namespace
{
using System::Collections::Generic::List;

// Equal floats give equal bytes; only other values are converted.
bool SameColor32(const Color& a, const Color& b)
{
    if (a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a)
        return true;
    // The layout receives 8-bit colours, so a difference too small to change a byte must not force
    // a new one: 0.2 and 0.2001 both become 51 of 255.
    const Color32 x = Color32::FromColor(a), y = Color32::FromColor(b);
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// Equal finite values are approximately equal without the tolerance.
bool Approximately(float a, float b)
{
    // Equal infinities miss the shortcut and get whatever Mathf::Approximately decides.
    return (a == b && std::isfinite(a)) || Mathf::Approximately(a, b);
}

// Compares UTF-16 units exactly. The pointer test also makes two nulls equal, while null and an
// empty string differ. The lengths must match before memcmp, which would otherwise read past the
// shorter text.
bool SameText(System::String* a, System::String* b)
{
    if (a == b)
        return true;
    return a != nullptr && b != nullptr && a->m_Length == b->m_Length &&
           std::memcmp(a->GetChars(), b->GetChars(), sizeof(char16_t) * size_t(a->m_Length)) == 0;
}

bool Approximately(Vector2 a, Vector2 b)
{
    return Approximately(a.x, b.x) && Approximately(a.y, b.y);
}

// Scripts' warnings for settings a non-dynamic font cannot honour.
const char kSizeOrStyleWarning[] =
    "Font size and style overrides need a dynamic font: the text is laid out at the font's own "
    "size and style.";
const char kBestFitWarning[] = "Best fit needs a dynamic font: the text is laid out without it.";
}  // namespace

// Decides whether Populate may reuse the last layout, so colours and floats are compared by effect
// and not bit by bit. The fonts' op_Equality is asked only when the pointers differ.
bool TextLayoutSettings::SameAs(const TextLayoutSettings& other) const
{
    return SameColor32(color, other.color) && fontSize == other.fontSize &&
           Approximately(scaleFactor, other.scaleFactor) &&
           bestFitMinSize == other.bestFitMinSize && bestFitMaxSize == other.bestFitMaxSize &&
           Approximately(lineSpacing, other.lineSpacing) && fontStyle == other.fontStyle &&
           richText == other.richText && anchor == other.anchor && bestFit == other.bestFit &&
           bestFitMinSize == other.bestFitMinSize && bestFitMaxSize == other.bestFitMaxSize &&
           updateBounds == other.updateBounds &&
           horizontalOverflowMode == other.horizontalOverflowMode &&
           verticalOverflowMode == other.verticalOverflowMode &&
           Approximately(extents, other.extents) && Approximately(pivot, other.pivot) &&
           (font == other.font || TavixEngine::Object::op_Equality(font, other.font));
}

void TextGenerator::ctor()
{
    ctor(50);
}

// Reserves room for one character more than asked, at four vertices each: 50 gives 204 vertices
// and 51 characters. These are starting sizes only, as CopyToList replaces a backing array that is
// too small.
void TextGenerator::ctor(int32_t initialCapacity)
{
    m_Verts = New<List<UIVertex>>((initialCapacity + 1) * 4);
    m_Characters = New<List<UICharInfo>>(initialCapacity + 1);
    m_Lines = New<List<UILineInfo>>(20);
    InternalCall(TextGenerator_Init)(this);
}

// Frees the native object if the script did not. After an explicit Dispose, m_Ptr is already null
// and nothing is deleted twice.
void TextGenerator::Finalize()
{
    FinalizeWith(this, [this] { Dispose(); });
}

void TextGenerator::Dispose()
{
    InternalCall(TextGenerator_Dispose_cpp)(this);
}

// Makes the next Populate run the layout even for an identical request. Until then the lists and
// the last result stay as they are.
void TextGenerator::Invalidate()
{
    m_HasGenerated = false;
}

// Failures are remembered too: repeating a request that returned false returns false again without
// a new attempt. Invalidate or PopulateUncached forces one.
bool TextGenerator::Populate(System::String* text, TextLayoutSettings settings)
{
    if (m_HasGenerated && SameText(text, m_LastString) && settings.SameAs(m_LastSettings))
        return m_LastValid;
    return PopulateUncached(text, settings);
}

bool TextGenerator::PopulateUncached(System::String* text, TextLayoutSettings settings)
{
    m_LastString = text;
    m_HasGenerated = true;
    // The lists still hold the previous layout. Without these resets their getters would go on
    // returning it.
    m_CachedVerts = false;
    m_CachedCharacters = false;
    m_CachedLines = false;
    // Stored as the caller gave them, before validation. A repeated request then matches in
    // Populate, and the font warnings are not logged again each time.
    m_LastSettings = settings;
    TextLayoutSettings s = ValidatedSettings(settings);
    m_LastValid = InternalCall(TextGenerator_INTERNAL_CALL_Populate_Internal_cpp)(
        this, text, s.font, s.color, s.fontSize, s.scaleFactor, s.lineSpacing, s.fontStyle,
        s.richText, s.bestFit, s.bestFitMinSize, s.bestFitMaxSize, s.verticalOverflowMode,
        s.horizontalOverflowMode, s.updateBounds, s.anchor, s.extents.x, s.extents.y, s.pivot.x,
        s.pivot.y, s.includeOutOfBounds);
    return m_LastValid;
}

// Works on its own copy, so the caller's settings and m_LastSettings keep the original values.
TextLayoutSettings TextGenerator::ValidatedSettings(TextLayoutSettings settings)
{
    // The font is tested before get_dynamic is called on it. One that fails the test is treated
    // like a non-dynamic font, warnings included.
    if (TavixEngine::Object::op_Implicit(settings.font) && settings.font->get_dynamic())
        return settings;
    // Size 0 with the normal style overrides nothing and passes silently. Size 24 in bold logs one
    // warning, and both fields are reset.
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        Debug::LogWarning(System::String::New(kSizeOrStyleWarning));
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    // Checked apart from size and style, so one request can log both warnings.
    if (settings.bestFit)
    {
        Debug::LogWarning(System::String::New(kBestFitWarning));
        settings.bestFit = false;
    }
    return settings;
}

// Measures by running a real layout with changed settings. That layout replaces the cached one:
// vertices read afterwards belong to the measurement, and a Populate with the original settings
// lays out again if they differed.
float TextGenerator::PreferredWidth(System::String* text, TextLayoutSettings settings)
{
    settings.horizontalOverflowMode = 1;
    settings.verticalOverflowMode = 1;
    settings.updateBounds = true;
    Populate(text, settings);
    return get_rectExtents().m_Width;
}

// Keeps the caller's horizontal mode, unlike PreferredWidth, so the height is that of the text as
// laid out under that mode. It replaces the cached layout in the same way.
float TextGenerator::PreferredHeight(System::String* text, TextLayoutSettings settings)
{
    settings.verticalOverflowMode = 1;
    settings.updateBounds = true;
    Populate(text, settings);
    return get_rectExtents().m_Height;
}

Rect TextGenerator::get_rectExtents()
{
    Rect value{};
    InternalCall(TextGenerator_INTERNAL_get_rectExtents)(this, value);
    return value;
}

int32_t TextGenerator::get_vertexCount()
{
    return InternalCall(TextGenerator_get_vertexCount)(this);
}

int32_t TextGenerator::get_characterCount()
{
    return InternalCall(TextGenerator_get_characterCount)(this);
}

// Derived from the vertices at four per character, leaving out one final group of four: 16
// vertices give (16 - 4) / 4 = 3. With no vertices the quotient is -1 and is raised to 0. The
// result never exceeds the length of the text.
int32_t TextGenerator::get_visibleCharacterCount()
{
    if (m_LastString == nullptr || m_LastString->m_Length == 0)
        return 0;
    return std::min(m_LastString->m_Length, std::max(0, (get_vertexCount() - 4) / 4));
}

int32_t TextGenerator::get_lineCount()
{
    return InternalCall(TextGenerator_get_lineCount)(this);
}

int32_t TextGenerator::get_fontSizeUsedForBestFit()
{
    return InternalCall(TextGenerator_get_fontSizeUsedForBestFit)(this);
}

// Fills a list owned by the caller, replacing its contents; a null list raises an argument
// exception. The cached list and its flag are not touched.
void TextGenerator::GetVertices(List<UIVertex>* vertices)
{
    InternalCall(TextGenerator_GetVerticesInternal)(this, vertices);
}

void TextGenerator::GetCharacters(List<UICharInfo>* characters)
{
    InternalCall(TextGenerator_GetCharactersInternal)(this, characters);
}

void TextGenerator::GetLines(List<UILineInfo>* lines)
{
    InternalCall(TextGenerator_GetLinesInternal)(this, lines);
}

// Builds a new array on each call, unlike get_vertices.
System::ArrayOf<UIVertex>* TextGenerator::GetVerticesArray()
{
    return InternalCall(TextGenerator_GetVerticesArray)(this);
}

System::ArrayOf<UICharInfo>* TextGenerator::GetCharactersArray()
{
    return InternalCall(TextGenerator_GetCharactersArray)(this);
}

System::ArrayOf<UILineInfo>* TextGenerator::GetLinesArray()
{
    return InternalCall(TextGenerator_GetLinesArray)(this);
}

// Returns the same list object each time and refills it in place after a new layout. A script that
// keeps the list sees its contents change, and edits made to it stay visible to other readers
// until that refill.
List<UIVertex>* TextGenerator::get_vertices()
{
    if (!m_CachedVerts)
    {
        GetVertices(m_Verts);
        m_CachedVerts = true;
    }
    return m_Verts;
}

List<UICharInfo>* TextGenerator::get_characters()
{
    if (!m_CachedCharacters)
    {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

List<UILineInfo>* TextGenerator::get_lines()
{
    if (!m_CachedLines)
    {
        GetLines(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

namespace TextGeneratorInternalCalls
{
namespace
{
using Native = TextRenderingPrivate::TextGenerator;

// Raises for a null object and for a disposed one alike. Apart from Init and Dispose_cpp, the
// internal calls below reach the native generator through here.
Native& Self(TextGenerator* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<Native*>(self->m_Ptr);
}

template <class Managed, class Engine>
void CopyToList(System::Object* list, const dynamic_array<Engine>& from)
{
    // The elements are copied as raw bytes, so both types must also keep the same fields in the
    // same order. Change one only together with the other.
    static_assert(sizeof(Managed) == sizeof(Engine));
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    // The parameter is a plain object, so the caller must pass a List of exactly Managed.
    auto* typed = static_cast<List<Managed>*>(list);
    const int32_t count = int32_t(from.size());
    // The backing array only grows: a list with room for 204 vertices that receives 16 keeps its
    // array and gets size 16. Old elements need no saving, since the whole content is replaced.
    if (typed->_items->get_Length() < count)
        typed->_items = System::ArrayOf<Managed>::New(count);
    if (count > 0)
        std::memcpy(static_cast<void*>(typed->_items->Data()), from.data(),
                    sizeof(Engine) * size_t(count));
    typed->_size = count;
    // List enumerators compare this number, so a loop running over the list notices that its
    // contents were replaced.
    ++typed->_version;
}

// Copies the first count elements into a new array. A generator that is not populated gives an
// empty array and not null.
template <class Managed, class Engine>
System::ArrayOf<Managed>* NewArray(const Native& generator, const dynamic_array<Engine>& from,
                                   int32_t count)
{
    static_assert(sizeof(Managed) == sizeof(Engine));
    const int32_t length = generator.m_Populated ? count : 0;
    auto* array = System::ArrayOf<Managed>::New(length);
    if (length > 0)
        std::memcpy(static_cast<void*>(array->Data()), from.data(),
                    sizeof(Engine) * size_t(length));
    return array;
}
}  // namespace

bool INTERNAL_CALL_Populate_Internal_cpp(TextGenerator* self, System::String* text, Font* font,
                                         Color& color, int32_t fontSize, float scaleFactor,
                                         float lineSpacing, FontStyle style, bool richText,
                                         bool resizeTextForBestFit, int32_t resizeTextMinSize,
                                         int32_t resizeTextMaxSize, int32_t verticalOverflow,
                                         int32_t horizontalOverflow, bool generateBounds,
                                         TextAnchor anchor, float extentsX, float extentsY,
                                         float pivotX, float pivotY, bool generateOutOfBounds)
{
    Native& generator = Self(self);
    // Null when the script passed no font or its engine object is gone.
    auto* engineFont = static_cast<TextRenderingPrivate::Font*>(ScriptingObjectGetEnginePtr(font));
    if (engineFont == nullptr)
    {
        // Makes the counts read 0 and the array calls return empty arrays, so an earlier layout
        // does not show through them.
        generator.m_Populated = false;
        return false;
    }
    TextRenderingPrivate::TextGenerationSettings settings;
    settings.color = ToEngineColor32(color);
    settings.fontSize = fontSize;
    settings.scaleFactor = scaleFactor;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = int32_t(style);
    settings.richText = richText;
    settings.bestFit = resizeTextForBestFit;
    settings.bestFitMinSize = resizeTextMinSize;
    settings.bestFitMaxSize = resizeTextMaxSize;
    settings.verticalOverflow = verticalOverflow;
    settings.horizontalOverflow = horizontalOverflow;
    settings.updateBounds = generateBounds;
    settings.anchor = int32_t(anchor);
    settings.extents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.generateOutOfBounds = generateOutOfBounds;
    UTF16String characters;
    // A null text skips this and leaves characters as constructed. The length counts UTF-16 units,
    // not bytes.
    if (text != nullptr)
        characters.BorrowCharacters(reinterpret_cast<const uint16_t*>(text->GetChars()),
                                    text->m_Length);
    // A separate figure from m_Length: é is one UTF-16 unit but two bytes in UTF-8.
    const int utf8Length = int(ScriptingStringToStdString(text).size());
    return generator.Populate(characters, utf8Length, engineFont, settings);
}

System::ArrayOf<UICharInfo>* GetCharactersArray(TextGenerator* self)
{
    const Native& generator = Self(self);
    return NewArray<UICharInfo>(generator, generator.m_Characters,
                                int32_t(generator.m_Characters.size()));
}

System::ArrayOf<UILineInfo>* GetLinesArray(TextGenerator* self)
{
    const Native& generator = Self(self);
    return NewArray<UILineInfo>(generator, generator.m_Lines, int32_t(generator.m_Lines.size()));
}

// The length is m_VertexCount, the number that get_vertexCount reports, and not the size of the
// vertex array itself.
System::ArrayOf<UIVertex>* GetVerticesArray(TextGenerator* self)
{
    const Native& generator = Self(self);
    return NewArray<UIVertex>(generator, generator.m_Vertices, generator.m_VertexCount);
}

int32_t get_characterCount(TextGenerator* self)
{
    const Native& generator = Self(self);
    return generator.m_Populated ? int32_t(generator.m_Characters.size()) : 0;
}

int32_t get_fontSizeUsedForBestFit(TextGenerator* self)
{
    return Self(self).m_FontSizeUsedForBestFit;
}

int32_t get_lineCount(TextGenerator* self)
{
    const Native& generator = Self(self);
    return generator.m_Populated ? int32_t(generator.m_Lines.size()) : 0;
}

int32_t get_vertexCount(TextGenerator* self)
{
    const Native& generator = Self(self);
    return generator.m_Populated ? generator.m_VertexCount : 0;
}

// Returns quietly where Self would raise, because the finalizer also comes here after an explicit
// Dispose. Clearing m_Ptr is what makes the second call harmless and later use raise.
void Dispose_cpp(TextGenerator* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        return;
    // The memory label must stay the one that Init allocates with.
    TAVIX_DELETE(static_cast<Native*>(self->m_Ptr), kMemFont);
    self->m_Ptr = nullptr;
}

void GetCharactersInternal(TextGenerator* self, System::Object* characters)
{
    CopyToList<UICharInfo>(characters, Self(self).m_Characters);
}

void GetLinesInternal(TextGenerator* self, System::Object* lines)
{
    CopyToList<UILineInfo>(lines, Self(self).m_Lines);
}

void GetVerticesInternal(TextGenerator* self, System::Object* vertices)
{
    CopyToList<UIVertex>(vertices, Self(self).m_Vertices);
}

// Only the size comes from the layout; the position is always zero.
void INTERNAL_get_rectExtents(TextGenerator* self, Rect& value)
{
    const Native& generator = Self(self);
    value = Rect{0.0f, 0.0f, generator.m_ExtentsWidth, generator.m_ExtentsHeight};
}

// Runs as the constructor's last step. It cannot use Self, which would raise because m_Ptr is not
// set yet.
void Init(TextGenerator* self)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    self->m_Ptr = TAVIX_NEW(Native, kMemFont)();
    // Freed by Dispose or the finalizer.
    IgnoreLeakOfManagedOwned(self->m_Ptr);
}
}  // namespace TextGeneratorInternalCalls
}  // namespace TavixEngine

using namespace TavixEngine;

TAVIX_MANAGED_CLASS_REGISTRATION(UICharInfo, "TavixEngine", "TavixEngine", "UICharInfo",
                                 UI_CHAR_INFO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(UILineInfo, "TavixEngine", "TavixEngine", "UILineInfo",
                                 UI_LINE_INFO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TextLayoutSettings, "TavixEngine", "TavixEngine",
                                 "TextLayoutSettings", TEXT_LAYOUT_SETTINGS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TextGenerator, "TavixEngine", "TavixEngine", "TextGenerator",
                                 TEXT_GENERATOR_MEMBERS);
