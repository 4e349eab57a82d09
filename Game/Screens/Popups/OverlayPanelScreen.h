#pragma once
// OverlayPanelScreen: a screen with two more animator triggers after its
// show, and an overlay panel opened and closed on request; while the panel is
// open the map camera's CameraFollow is off, so the camera stays put under it.

#include "Game/Services/ScreenBase.h"

namespace Game::Services
{
class CameraFollow;
}  // namespace Game::Services

namespace Game::Screens
{
// The second and third show triggers and the panel's trigger; the two log
// lines of the panel and the pattern of a logged value.
extern const char* const kOverlaySecondTrigger;
extern const char* const kOverlayThirdTrigger;
extern const char* const kOverlayPanelTrigger;
extern const char* const kOverlayOpenLogText;
extern const char* const kOverlayCloseLogText;
extern const char* const kOverlayValueLogFormat;

#define OVERLAY_PANEL_SCREEN_MEMBERS(X)                                                            \
    X(Field, TavixEngine::Component*, Panel, kScriptingFieldPublic)                                \
    X(Field, bool, IsOpen, kScriptingFieldPublic)                                                  \
    X(Field, Game::Services::CameraFollow*, CameraFitter, kScriptingFieldPublic)                   \
    X(Methods, PlayShowTrigger, OnShowEnded, RequestOpen, RequestClose, OpenPanel, ClosePanel,     \
      LogValue)

class OverlayPanelScreen : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(OverlayPanelScreen, Game::Services::ScreenBase)

    // The base's; the scene's camera follower; the second trigger, whose end
    // plays the third.
    void Show() override;
    void PlayShowTrigger();
    void OnShowEnded(Game::Data::AnimatedBehaviour* behaviour);
    // Opens the panel unless it is open.
    void RequestOpen();
    void RequestClose() { ClosePanel(); }
    void OpenPanel();
    void ClosePanel();
    void LogValue(int32_t value);

    TAVIX_MANAGED_MEMBERS(OVERLAY_PANEL_SCREEN_MEMBERS)
};
}  // namespace Game::Screens
