/*
 * Supplies the starting values of a new text record, limits the sizes after loading, and registers
 * the field names used by older data. Loading relies on the last two: former names are mapped to
 * current fields, and the clamp then works on the loaded values.
 */
#include "ScriptInterface/UI/FontData.h"

#include <algorithm>

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "ScriptInterface/UI/ComponentAttributes.h"

namespace TavixEngine::UI
{
namespace
{
// Upper limit for all three stored sizes.
constexpr int32_t kMaxStoredFontSize = 300;
}  // namespace

FontData* FontData::get_defaultFontData()
{
    // Every call makes a new record, so a caller may change the result freely. The font is not set
    // here.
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

void FontData::OnAfterDeserialize()
{
    // A stored 500 becomes 300 and a stored -5 becomes 0. Each size is limited on its own, so the
    // order of minimum and maximum is not looked at.
    m_FontSize = std::clamp(m_FontSize, 0, kMaxStoredFontSize);
    m_MinSize = std::clamp(m_MinSize, 0, kMaxStoredFontSize);
    m_MaxSize = std::clamp(m_MaxSize, 0, kMaxStoredFontSize);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// Named arrays rather than literals, because InitFormerName takes them as template arguments,
// where a string literal is not allowed.
constexpr char kFormerFont[] = "font";
constexpr char kFormerFontSize[] = "fontSize";
constexpr char kFormerFontStyle[] = "fontStyle";
constexpr char kFormerAlignment[] = "alignment";
constexpr char kFormerRichText[] = "richText";

// Records are read under their class's name; older data used these names.
InitCleanupRegistration s_FormerFontDataNames(
    [](void*)
    {
        // Each row pairs a former name with the current one. Keep it in step with the
        // FormerlySerializedAs rows in FONT_DATA_MEMBERS, which use the same constants.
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

TAVIX_MANAGED_CLASS_REGISTRATION(FontData, "TavixEngine.UI", "TavixEngine.UI", "FontData",
                                 FONT_DATA_MEMBERS);
