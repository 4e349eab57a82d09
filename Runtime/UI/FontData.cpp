/*
 * Holds the text settings that are stored as one record: it builds a default record, limits the
 * sizes after loading and describes the fields to the scripting side. Older data used other names
 * for five of the fields. Those names are kept once as constants and used twice, for the rename
 * table that loading goes by and for the attributes on the fields. Stored sizes pass through
 * OnAfterDeserialize, which depends on the callback interface declared in the metadata.
 */
#include "Runtime/UI/FontData.h"

#include <algorithm>

#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/UI/ComponentAttributes.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace TavixEngine::UI
{
namespace
{
// Upper limit for the three sizes when a record is loaded.
constexpr int32_t kMaxStoredFontSize = 300;
}  // namespace

// Makes a new record on each call, so a caller may change the result without altering later
// defaults. No font is chosen here; m_Font stays as New left it.
FontData* FontData::get_defaultFontData()
{
    auto* data = New<FontData>();
    data->m_FontSize = 14;
    data->m_LineSpacing = 1.0f;
    data->m_FontStyle = FontStyle::Normal;
    data->m_BestFit = false;
    data->m_MinSize = 10;
    data->m_MaxSize = 40;
    data->m_TextAlignment = TextAnchor::UpperLeft;
    data->m_HorizontalOverflow = 0;
    data->m_VerticalOverflow = 0;
    data->m_RichText = true;
    return data;
}

// Brings loaded sizes into 0 to 300: a stored 500 becomes 300, -5 becomes 0 and 14 stays 14. Each
// value is limited by itself, and the minimum and maximum are not compared with each other.
void FontData::OnAfterDeserialize()
{
    m_FontSize = std::clamp(m_FontSize, 0, kMaxStoredFontSize);
    m_MinSize = std::clamp(m_MinSize, 0, kMaxStoredFontSize);
    m_MaxSize = std::clamp(m_MaxSize, 0, kMaxStoredFontSize);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// Named arrays rather than literals, because InitFormerName takes the text as a template argument
// and a string literal cannot be one.
constexpr char kFormerFont[] = "font";
constexpr char kFormerFontSize[] = "fontSize";
constexpr char kFormerFontStyle[] = "fontStyle";
constexpr char kFormerAlignment[] = "alignment";
constexpr char kFormerRichText[] = "richText";

// Records are read under their class's name; older data used these names.
InitCleanupRegistration s_FormerFontDataNames(
    [](void*)
    {
        // Pairs of former and present name. The present one is not just the old one with a prefix:
        // "alignment" maps to "m_TextAlignment". The present names must match the strings given to
        // b.Field below.
        const char* names[][2] = {{kFormerFont, "m_Font"},
                                  {kFormerFontSize, "m_FontSize"},
                                  {kFormerFontStyle, "m_FontStyle"},
                                  {kFormerAlignment, "m_TextAlignment"},
                                  {kFormerRichText, "m_RichText"}};
        for (const auto& [former, current] : names)
            RegisterRenamedField("FontData", former, current);
    },
    nullptr);
}  // namespace

TAVIX_MANAGED_CLASS_METADATA(FontData, "TavixEngine.UI", "TavixEngine.UI", "FontData")
{
    using C = FontData;
    using TavixEngine::SerializeField;
    b.Flags(kScriptingTypeSerializable);
    // This interface is what gets OnAfterDeserialize called after a load; without it stored sizes
    // would come in unclamped.
    b.Interface<TavixEngine::ISerializationCallbackReceiver>();
    // A renamed field carries its former name here as well as in the table above, both from the
    // same constant. A further rename has to be entered in both places.
    b.Field("m_Font", &C::m_Font, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<TavixEngine::FormerlySerializedAsAttribute>(&InitFormerName<kFormerFont>);
    b.Field("m_FontSize", &C::m_FontSize, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<TavixEngine::FormerlySerializedAsAttribute>(&InitFormerName<kFormerFontSize>);
    b.Field("m_FontStyle", &C::m_FontStyle, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<TavixEngine::FormerlySerializedAsAttribute>(&InitFormerName<kFormerFontStyle>);
    // The fields with no former name, such as this one and the two size limits, are matched by
    // their present name only.
    b.Field("m_BestFit", &C::m_BestFit, kScriptingFieldPrivate).Attribute<SerializeField>();
    b.Field("m_MinSize", &C::m_MinSize, kScriptingFieldPrivate).Attribute<SerializeField>();
    b.Field("m_MaxSize", &C::m_MaxSize, kScriptingFieldPrivate).Attribute<SerializeField>();
    b.Field("m_TextAlignment", &C::m_TextAlignment, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<TavixEngine::FormerlySerializedAsAttribute>(&InitFormerName<kFormerAlignment>);
    b.Field("m_RichText", &C::m_RichText, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<TavixEngine::FormerlySerializedAsAttribute>(&InitFormerName<kFormerRichText>);
    b.Field("m_HorizontalOverflow", &C::m_HorizontalOverflow, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Field("m_VerticalOverflow", &C::m_VerticalOverflow, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Field("m_LineSpacing", &C::m_LineSpacing, kScriptingFieldPrivate).Attribute<SerializeField>();
    b.Method("get_defaultFontData", &C::get_defaultFontData);
    b.Method("OnBeforeSerialize", &C::OnBeforeSerialize);
    b.Method("OnAfterDeserialize", &C::OnAfterDeserialize);
    b.Method("get_font", &C::get_font);
    b.Method("set_font", &C::set_font);
    b.Method("get_fontSize", &C::get_fontSize);
    b.Method("set_fontSize", &C::set_fontSize);
    b.Method("get_fontStyle", &C::get_fontStyle);
    b.Method("set_fontStyle", &C::set_fontStyle);
    b.Method("get_bestFit", &C::get_bestFit);
    b.Method("set_bestFit", &C::set_bestFit);
    b.Method("get_minSize", &C::get_minSize);
    b.Method("set_minSize", &C::set_minSize);
    b.Method("get_maxSize", &C::get_maxSize);
    b.Method("set_maxSize", &C::set_maxSize);
    b.Method("get_alignment", &C::get_alignment);
    b.Method("set_alignment", &C::set_alignment);
    b.Method("get_richText", &C::get_richText);
    b.Method("set_richText", &C::set_richText);
    b.Method("get_horizontalOverflow", &C::get_horizontalOverflow);
    b.Method("set_horizontalOverflow", &C::set_horizontalOverflow);
    b.Method("get_verticalOverflow", &C::get_verticalOverflow);
    b.Method("set_verticalOverflow", &C::set_verticalOverflow);
    b.Method("get_lineSpacing", &C::get_lineSpacing);
    b.Method("set_lineSpacing", &C::set_lineSpacing);
}
