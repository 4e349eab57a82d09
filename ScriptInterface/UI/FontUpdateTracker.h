#pragma once
// The UI texts of each font, so that every text of a font rebuilds when the
// engine rebuilds that font's glyph texture.

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Font.h"

namespace TavixEngine::UI
{
class Text;

#define FONT_UPDATE_TRACKER_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSealed)                                        \
    /* Made when first needed. */                                                                  \
    X(Static, TextsByFont*, trackedTexts, kScriptingFieldPrivate)                                  \
    X(Methods, TrackText, UntrackText, RebuildForFont)

class FontUpdateTracker : public System::Object
{
    TAVIX_MANAGED_CLASS(FontUpdateTracker, System::Object)

    using TextList = System::Collections::Generic::List<Text*>;
    using TextsByFont = System::Collections::Generic::Dictionary<Font*, TextList*>;

    // Under the text's font (nothing without one), once. The first font ever
    // tracked subscribes to the glyph-texture notification for all fonts.
    static void TrackText(Text* text);
    // An emptied list stays.
    static void UntrackText(Text* text);
    // Each text of the font, in the order tracked; texts that untrack or
    // track during the pass do not make others miss theirs.
    static void RebuildForFont(Font* font);

    TAVIX_MANAGED_MEMBERS(FONT_UPDATE_TRACKER_MEMBERS)

private:
    static TextsByFont* TrackedTexts();
};
}  // namespace TavixEngine::UI
