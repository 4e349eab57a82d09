#pragma once
// The in-level screen and its portrait and landscape copies. InLevelScreen
// loads the level's background, drives the head-up elements, shows itself
// when play starts or continues, opens the end-of-level popups (the offer
// while the level may go on, else the failed popup; the notice that leads to
// the result on a win), shows the hints of the board's special situations
// and locks the board's gestures while other screens are open over it.
// InLevelScreenPair keeps one copy active, the one of the orientation, when
// play starts or continues and whenever the device turns.

#include "Game/Services/ScreenBase.h"

namespace TavixEngine
{
class Transform;
}

namespace Game::Board
{
class DefaultTile;
}  // namespace Game::Board

namespace Game::Data
{
class HudElement;
class HudLimitDisplay;
class HudTextElement;
}  // namespace Game::Data

namespace Game::Screens
{
// The hints' keys: the shuffle, the bomb, line and colour pieces' first
// activations, and the six piece kinds with a hint of their own.
extern const char* const kShuffleHintKey;
extern const char* const kPieceHintKeys[3];
extern const int32_t kHintedPieceKinds[6];
extern const char* const kKindHintKeys[6];
// Appended to a background path for the variant, the analytics context
// texts of a failed and a won level, and the friends-beaten counter's key.
extern const char* const kBackgroundVariantSuffix;
extern const char* const kFailedLevelContext;
extern const char* const kWonLevelContext;
extern const char* const kFriendsBeatenShownKey;

#define IN_LEVEL_SCREEN_MEMBERS(X)                                                                 \
    X(Field, Game::Data::HudElement*, HudA, kScriptingFieldPublic)                                 \
    X(Field, Game::Data::HudLimitDisplay*, LimitDisplay, kScriptingFieldPublic)                    \
    X(Field, Game::Data::HudElement*, HudC, kScriptingFieldPublic)                                 \
    X(Field, Game::Data::HudTextElement*, TextElement, kScriptingFieldPublic)                      \
    X(Field, Game::Data::HudElement*, HudE, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::Transform*, BackgroundParent, kScriptingFieldPublic)                     \
    X(Field, bool, BackgroundVariant, kScriptingFieldPublic)                                       \
    X(Field, TavixEngine::GameObject*, Background, kScriptingFieldPrivate)                         \
    X(Field, bool, BoardInputAllowed, kScriptingFieldPrivate)                                      \
    X(Field, bool, LevelEnded, kScriptingFieldPublic)                                              \
    X(Field, int32_t, ContentIndex, kScriptingFieldPublic)                                         \
    X(Constructor)                                                                                 \
    X(Methods, ShowOnPlayStarted, ShowOnPlayContinued, HookA, SelectPowerUp, RefreshHudA,          \
      RefreshLimitDisplay, HookB, OnLevelFailed, OnLevelWon, Start, OnEnable, OnDisable, Show,     \
      OnScreenOpenChanged, OnOrientationLayout, OnScreenShown, OnScreenHidden, LoadBackground,     \
      ShowHint, ShowFriendsBeaten, OnPause, OnSound, OnRecordSignal, OnShuffleStarted,             \
      OnBombActivated, OnLineActivated, OnColourActivated, OnKindAppeared, get_LevelEnded,         \
      set_LevelEnded)

class InLevelScreen : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(InLevelScreen, Game::Services::ScreenBase)

    static constexpr int32_t kMaxFriendsBeatenShown = 10;

    void ctor();

    // Virtual operations of its own, in their slot order.
    virtual void ShowOnPlayStarted() { Show(); }
    virtual void ShowOnPlayContinued() { Show(); }
    virtual void HookA() {}
    // A tap on the selected power-up's button deselects it; any other
    // selects the id's power-up.
    virtual void SelectPowerUp(System::String* id);
    virtual void RefreshHudA();
    virtual void RefreshLimitDisplay();
    virtual void HookB() {}
    // 21/22 while the rules let the level go on, else 5/6.
    virtual void OnLevelFailed();
    // 15/16 over this screen, and the level reported.
    virtual void OnLevelWon();

    // The background, then the first-time hint refreshed.
    void Start();
    // The handlers, the elements attached, element E begun, then the base's.
    void OnEnable() override;
    void OnDisable() override;
    // The base's; the level not ended, the elements refreshed and reset, the
    // level's content prepared.
    void Show() override;
    // A dismiss with no screen open pauses, unless the level has ended.
    void OnScreenOpenChanged(bool open) override;
    void OnOrientationLayout(Game::Board::ScreenOrientationMode mode, bool useCurrent) override;
    // Screens other than 0 and 35 lock the board's gestures once; 1 and 2
    // also stop the sound button.
    void OnScreenShown(Game::Services::ScreenBase* screen) override;
    // The lock taken when the screen was shown given back.
    void OnScreenHidden(Game::Services::ScreenBase* screen) override;

    // The level's background prefab (else its set's), the variant's suffix
    // added once, under BackgroundParent; nothing when one exists.
    void LoadBackground(bool variant);
    // The hint popup, 35/75, showing the key's entry.
    void ShowHint(System::String* key);
    // 40/41 with the friends whose score the player beat, at most eleven
    // times; else, or without any, 15/16.
    void ShowFriendsBeaten();
    void OnPause();
    void OnSound();

    // Handlers.
    void OnRecordSignal();
    void OnShuffleStarted();
    void OnBombActivated(Game::Board::DefaultTile*);
    void OnLineActivated(Game::Board::DefaultTile*);
    void OnColourActivated(Game::Board::DefaultTile*);
    void OnKindAppeared(Game::Board::DefaultTile*, int32_t kind);

    bool get_LevelEnded() { return LevelEnded; }
    void set_LevelEnded(bool value) { LevelEnded = value; }

    TAVIX_MANAGED_MEMBERS(IN_LEVEL_SCREEN_MEMBERS)

private:
    static bool LocksGestures(Game::Services::ScreenBase* screen);
    static bool IsGoalBanner(Game::Services::ScreenBase* screen);
    void ShowPair(int32_t portrait, bool hideCurrent);
};

#define IN_LEVEL_SCREEN_PAIR_MEMBERS(X)                                                            \
    X(Field, InLevelScreen*, PortraitScreen, kScriptingFieldPublic)                                \
    X(Field, InLevelScreen*, LandscapeScreen, kScriptingFieldPublic)                               \
    X(Methods, OnEnable, OnDisable, ApplyCurrent, OnOrientationChanged, ApplyMode, Apply)

class InLevelScreenPair : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(InLevelScreenPair, TavixEngine::MonoBehaviour)

    // The watcher's changes and the swap controller's play start and
    // continuation heard, and forgotten.
    void OnEnable();
    void OnDisable();
    void ApplyCurrent();
    void OnOrientationChanged(Game::Board::ScreenOrientationMode mode);
    void ApplyMode(Game::Board::ScreenOrientationMode mode) { OnOrientationChanged(mode); }
    // The orientation's copy active and shown, with the other's level-ended flag.
    void Apply(bool portrait);

    TAVIX_MANAGED_MEMBERS(IN_LEVEL_SCREEN_PAIR_MEMBERS)
};
}  // namespace Game::Screens
