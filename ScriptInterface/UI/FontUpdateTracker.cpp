/*
 * Keeps a dictionary from each font to the texts drawn with it and passes the engine's
 * glyph-texture notification on to them. TrackText builds the dictionary and subscribes on the
 * first font, and RebuildForFont is the subscribed callback. Tracking and untracking both find the
 * list through the text's current font, so a text has to be untracked before its font changes and
 * tracked again after.
 */
#include "ScriptInterface/UI/FontUpdateTracker.h"

#include "ScriptInterface/UI/ListPool.h"
#include "ScriptInterface/UI/Text.h"

namespace TavixEngine::UI
{
FontUpdateTracker::TextsByFont* FontUpdateTracker::trackedTexts = nullptr;

FontUpdateTracker::TextsByFont* FontUpdateTracker::TrackedTexts()
{
    if (trackedTexts == nullptr)
        trackedTexts = New<TextsByFont>();
    return trackedTexts;
}

void FontUpdateTracker::TrackText(Text* text)
{
    Font* font = text->get_font();
    if (TavixEngine::Object::op_Equality(font, nullptr))
        return;
    TextsByFont* tracked = TrackedTexts();
    TextList* texts = nullptr;
    if (!tracked->TryGetValue(font, texts))
    {
        // Fonts are never taken out again, so the count is zero only before the first Add and the
        // subscription happens once.
        if (tracked->get_Count() == 0)
            Font::add_glyphTextureRebuilt(
                Font::GlyphTextureRebuilt::Bind<&FontUpdateTracker::RebuildForFont>());
        texts = New<TextList>();
        tracked->Add(font, texts);
    }
    if (!texts->Contains(text))
        texts->Add(text);
}

void FontUpdateTracker::UntrackText(Text* text)
{
    Font* font = text->get_font();
    TextList* texts = nullptr;
    if (TavixEngine::Object::op_Inequality(font, nullptr) &&
        TrackedTexts()->TryGetValue(font, texts))
        texts->Remove(text);
}

void FontUpdateTracker::RebuildForFont(Font* font)
{
    TextList* texts = nullptr;
    if (TavixEngine::Object::op_Equality(font, nullptr) ||
        !TrackedTexts()->TryGetValue(font, texts))
        return;
    // A destroyed text leaves the list from inside the loop.
    TextList* pass = ListPool<Text*>::Get();
    // Walking the live list, a text removing itself at index 0 would move its neighbour from 1 to
    // 0, and i = 1 would pass it over.
    for (int32_t i = 0; i < texts->get_Count(); ++i)
        pass->Add(texts->get_Item(i));
    for (int32_t i = 0; i < pass->get_Count(); ++i)
        pass->get_Item(i)->FontTextureChanged();
    ListPool<Text*>::Release(pass);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

TAVIX_MANAGED_CLASS_REGISTRATION(FontUpdateTracker, "TavixEngine.UI", "TavixEngine.UI",
                                 "FontUpdateTracker", FONT_UPDATE_TRACKER_MEMBERS);
