#pragma once
// ScreenBase: the base of every screen and popup. A screen opens and closes
// through its animator's triggers, with the completion callback run when the
// state event behaviour on the opening or closing state sees it end; it plays
// its sounds and music, asks the UI root to show, preload and close screens,
// and swaps itself for its counterpart of the other orientation.

#include "Game/Board/View/BoardView.h"
#include "Game/Data/Scene/AnimatedBehaviour.h"
#include "Game/Data/Scene/StateEventBehaviour.h"
#include "Game/Services/UIRoot.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Services
{
// The preference set while a screen is replaced by its other-orientation
// counterpart, and the screens' animator triggers.
extern const char* const kScreenSwapFlagKey;
extern const char* const kScreenShowTrigger;
extern const char* const kScreenSwapInTrigger;
extern const char* const kScreenHideTrigger;

#define GAME_PUZZLE_SCREEN_BASE_MEMBERS(X)                                                         \
    X(Field, ScreenKind, ScreenIndex, kScriptingFieldPublic)                                       \
    X(Field, TavixEngine::AudioClip*, OpenSound, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::AudioClip*, CloseSound, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::AudioClip*, ScreenMusic, kScriptingFieldPublic)                          \
    X(Field, bool, PreloadFollowUp, kScriptingFieldPublic)                                         \
    X(Field, bool, FollowsOrientation, kScriptingFieldPublic)                                      \
    X(Field, TavixEngine::Animator*, screenAnimator, kScriptingFieldPrivate)                       \
    X(Field, bool, IsReused, kScriptingFieldPrivate)                                               \
    /* Turns reach OnOrientationLayout. */                                                         \
    X(Field, bool, HasOrientationLayout, kScriptingFieldPublic)                                    \
    X(Constructor)                                                                                 \
    X(Methods, Awake, OnEnable, OnDisable, Show, Hide, OnScreenOpenChanged, ShowScreen,            \
      ShowScreenForOrientation, Close, PlaySound, PreloadFollowUpScreen, PreloadScreen,            \
      PreloadScreenForOrientation, OnScreenShown, OnScreenHidden, OnOrientationChanged,            \
      GetPortraitIndex, GetLandscapeIndex, SwitchOrientation, IsScreenForMode,                     \
      OnOrientationLayout, Start, HideScreenForOrientation, HandleScreenOpenChanged,               \
      GetCurrentIndex, OnShowFinished, OnHideFinished, ShowForOrientation, SyncLanguage,           \
      get_IsReused, set_IsReused)

class ScreenBase : public Game::Data::AnimatedBehaviour
{
    TAVIX_MANAGED_CLASS(ScreenBase, Game::Data::AnimatedBehaviour)

    void ctor();

    // Virtual operations, in their slot order.
    // Preloads the follow-up screen when PreloadFollowUp is set.
    virtual void Awake();
    // Subscribes the four handlers, plays the open sound and starts the music.
    virtual void OnEnable();
    // Removes the four handlers.
    virtual void OnDisable();
    // The opening: swap flag read, language synced, animator triggered,
    // completion OnShowFinished, swap flag 0, no purchase in progress.
    virtual void Show();
    // The closing: music out, close sound, hide trigger, completion OnHideFinished.
    virtual void Hide();
    virtual void OnScreenOpenChanged(bool open);
    virtual void ShowScreen(ScreenKind index, bool hideCurrent);
    virtual void ShowScreenForOrientation(ScreenKind portrait, ScreenKind landscape,
                                          bool hideCurrent, bool modeGiven,
                                          Game::Board::ScreenOrientationMode mode);
    virtual void Close(bool clearHistory, Game::Data::AnimatedBehaviourCallback* callback);
    virtual void PlaySound(TavixEngine::AudioClip* clip);
    virtual void PreloadFollowUpScreen(Game::Board::ScreenOrientationMode mode,
                                       bool useCurrentMode);
    virtual void PreloadScreen(ScreenKind index);
    virtual void PreloadScreenForOrientation(ScreenKind portrait, ScreenKind landscape,
                                             Game::Board::ScreenOrientationMode mode,
                                             bool useCurrentMode);
    virtual void OnScreenShown(ScreenBase* screen);
    virtual void OnScreenHidden(ScreenBase* screen);
    virtual void OnOrientationChanged(Game::Board::ScreenOrientationMode mode);
    virtual ScreenKind GetPortraitIndex();
    virtual ScreenKind GetLandscapeIndex();
    virtual void SwitchOrientation(Game::Board::ScreenOrientationMode mode);
    virtual bool IsScreenForMode(Game::Board::ScreenOrientationMode mode, ScreenKind portrait,
                                 ScreenKind landscape);
    // The layout hook of screens with HasOrientationLayout; with useCurrent
    // the watcher's orientation applies, not the mode.
    virtual void OnOrientationLayout(Game::Board::ScreenOrientationMode, bool) {}

    // The start message: with HasOrientationLayout, the layout of the
    // watcher's orientation.
    void Start();
    // The kind of the orientation (the watcher's with useCurrent, else the
    // mode) made or taken from the cache, inactive; other modes do nothing.
    void HideScreenForOrientation(ScreenKind portrait, ScreenKind landscape,
                                  Game::Board::ScreenOrientationMode mode, bool useCurrent);

    void HandleScreenOpenChanged(bool open) { OnScreenOpenChanged(open); }
    // The kind this screen stands for in the watcher's orientation.
    ScreenKind GetCurrentIndex();
    void OnShowFinished(Game::Data::AnimatedBehaviour* behaviour);
    void OnHideFinished(Game::Data::AnimatedBehaviour* behaviour);
    static void ShowForOrientation(ScreenKind portrait, ScreenKind landscape, bool hideCurrent);
    // The player's stored language made the localisation kit's current one.
    static void SyncLanguage();
    bool get_IsReused() { return IsReused; }
    void set_IsReused(bool value) { IsReused = value; }

    TAVIX_MANAGED_MEMBERS(GAME_PUZZLE_SCREEN_BASE_MEMBERS)
};
}  // namespace Game::Services

namespace Game::Services
{
// The state event behaviour of the screens' animator states.
class ScreenStateEvents : public Game::Data::StateEventBehaviour<ScreenBase>
{
    TAVIX_MANAGED_CLASS(ScreenStateEvents, Game::Data::StateEventBehaviour<ScreenBase>)
};
}  // namespace Game::Services
