#pragma once
// TriggeredPopup: the popup that a scene's PopupTrigger opens to tell the
// player something, with the trigger's localised message and picture. Once
// hidden it wakes the trigger's follow-up object, whose own trigger opens the
// next popup, or after the trigger's close delay continues the map.

#include "Game/Services/TriggeredScreen.h"

namespace TavixEngine
{
class Sprite;
namespace UI
{
class Image;
}
}  // namespace TavixEngine

namespace Game::Screens
{
class LocalizedText;

// The names of the delayed calls (the close after the message delay, the map
// continuation after the close delay) and the two log lines.
extern const char* const kTriggeredCloseName;
extern const char* const kTriggeredContinueName;
extern const char* const kTriggeredNoTextError;
extern const char* const kTriggeredNoTriggerWarning;

#define TRIGGERED_POPUP_MEMBERS(X)                                                                 \
    X(Field, Game::Data::PopupTrigger*, Trigger, kScriptingFieldPublic)                            \
    X(Field, LocalizedText*, Message, kScriptingFieldPublic)                                       \
    X(Field, TavixEngine::Sprite*, Picture, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::UI::Image*, PictureImage, kScriptingFieldPublic)                         \
    X(Field, bool, Closing, kScriptingFieldPublic)                                                 \
    X(Field, TavixEngine::Vector3, Position, kScriptingFieldPublic)                                \
    X(Methods, SetPicture, Refresh, CloseByTrigger, OnCloseButton, OnHidden, ContinueMap)

class TriggeredPopup : public Game::Services::TriggeredScreen
{
    TAVIX_MANAGED_CLASS(TriggeredPopup, Game::Services::TriggeredScreen)

    // The base's, then the base's Show.
    void OnEnable() override;
    // Not closing; the trigger's message delay, key and picture taken; the
    // message refreshed.
    void SetUp(Game::Data::PopupTrigger* trigger) override;
    void SetPicture(TavixEngine::Sprite* sprite) { Picture = sprite; }
    void Refresh();
    // Closing: every delayed call cancelled, hidden, the continuation after
    // the close delay.
    void CloseByTrigger();
    void OnCloseButton();
    // The base's, the message key reported; once hidden, the close callback.
    void Hide() override;
    void OnHidden(Game::Data::AnimatedBehaviour* behaviour);
    // The avatar walks on when the map's level is below its node's, else the
    // map's input resumes.
    void ContinueMap();

    TAVIX_MANAGED_MEMBERS(TRIGGERED_POPUP_MEMBERS)
};
}  // namespace Game::Screens
