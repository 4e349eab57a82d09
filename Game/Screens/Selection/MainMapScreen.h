#pragma once
// MainMapScreen: the screen over the level selection map. It starts the map,
// shows the lives, the coins and a random tip, opens the map's popups from
// its buttons, decides what an avatar's arrival opens (the support prompt,
// the friends the player beat, the friend passed, or the level), and quits
// the application on a dismiss with no screen open, once the reminders are
// scheduled.

#include "Game/Services/ScreenBase.h"

namespace Tavix::Gestures
{
class Gesture;
}

namespace TavixEngine
{
class Animator;
namespace UI
{
class Text;
}
}  // namespace TavixEngine

namespace Game::Data
{
class PlayerSaveRecord;
}  // namespace Game::Data

namespace Game::Services
{
class CameraFollow;
class TimedRewardManager;
}  // namespace Game::Services

namespace Game::Map
{
class LevelMapAvatar;
class LevelMapNode;
}  // namespace Game::Map

namespace Game::Screens
{
class LivesWidget;

// The stored arrival counter, the tip's dismissal, the two tips' keys, the
// pooled music whose stages the buttons step and the offer screen's trigger.
extern const char* const kMapArrivalCounterKey;
extern const char* const kMapTipDismissedKey;
extern const char* const kMapTipKeys[2];
extern const char* const kMapMusicName;
extern const char* const kMapOfferTrigger;

#define MAIN_MAP_SCREEN_MEMBERS(X)                                                                 \
    X(Field, TavixEngine::UI::Text*, LivesText, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Text*, CoinsText, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::GameObject*, UnrestrictedObject, kScriptingFieldPublic)                  \
    X(Field, TavixEngine::GameObject*, LivesNotFullMarker, kScriptingFieldPublic)                  \
    X(Field, LivesWidget*, LivesTimer, kScriptingFieldPublic)                                      \
    X(Field, Game::Data::PlayerSaveRecord*, SaveRecord, kScriptingFieldPrivate)                    \
    X(Field, Game::Services::CameraFollow*, CameraScroller, kScriptingFieldPrivate)                \
    X(Field, TavixEngine::GameObject*, TimedRewardButton, kScriptingFieldPublic)                   \
    X(Field, TavixEngine::GameObject*, TipRoot, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Text*, TipText, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Animator*, ScreenAnimator, kScriptingFieldPublic)                        \
    X(Field, bool, CheckFriendsOnHide, kScriptingFieldPublic)                                      \
    X(Field, int32_t, ArrivalCounter, kScriptingFieldPrivate)                                      \
    X(Field, TavixEngine::Component*, SignInButton, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Component*, SpareButton, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::Component*, AchievementButtonA, kScriptingFieldPublic)                   \
    X(Field, TavixEngine::Component*, AchievementButtonB, kScriptingFieldPublic)                   \
    X(Static, MainMapScreen*, Current, kScriptingFieldPrivate)                                     \
    X(Methods, Start, OnEnable, OnDisable, Show, OnOrientationLayout, OnScreenHidden,              \
      OnScreenOpenChanged, ShowTip, RefreshRestriction, RefreshAchievementButtons, OnLives,        \
      OnAddLife, OnSoundSettings, OnScreen52, OnSocial, OnAchievements, OnShowAchievements,        \
      OnShowLeaderboards, OnAchievementsOrSignIn, OnRewardChest, OnOffer, OnMusicUp, OnMusicDown,  \
      OnSpareA, OnSpareB, OnAvatarArrived, HandleArrival, CheckFriendPassed, CheckFriendsBeaten,   \
      ForwardMapTap, OnTimedRewardChanged, OnSettingsChanged, OnAchievementsChanged)

class MainMapScreen : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(MainMapScreen, Game::Services::ScreenBase)

    static constexpr int32_t kFirstTipLevel = 8;
    static constexpr int32_t kFirstRewardLevel = 8;
    static constexpr int32_t kArrivalCycle = 10;

    // The base's, then the first-time hint refreshed.
    void Start();
    // The save record; the arrival, timed reward, restriction and
    // achievement handlers; then the base's.
    void OnEnable() override;
    void OnDisable() override;
    // 60 frames a second, the map started, lives, coins, the reward button,
    // the tip, the scroller, the buttons, the stored arrival counter, then
    // the base's.
    void Show() override;
    // The level start popup of the orientation hidden.
    void OnOrientationLayout(Game::Board::ScreenOrientationMode mode, bool useCurrent) override;
    // With CheckFriendsOnHide, the friend passed popup when a friend was passed.
    void OnScreenHidden(Game::Services::ScreenBase* screen) override;
    // With no screen open: the reminders scheduled (or registered for), then quit.
    void OnScreenOpenChanged(bool open) override;

    void ShowTip();
    void RefreshRestriction();
    void RefreshAchievementButtons();

    // Buttons.
    void OnLives();
    void OnAddLife();
    void OnSoundSettings();
    void OnScreen52();
    void OnSocial();
    void OnAchievements();
    void OnShowAchievements();
    void OnShowLeaderboards();
    void OnAchievementsOrSignIn();
    void OnRewardChest();
    void OnOffer();
    void OnMusicUp();
    void OnMusicDown();
    void OnSpareA() {}
    void OnSpareB() {}

    // With the avatar's open-on-arrival the arrival is handled; else map input on.
    void OnAvatarArrived(Game::Map::LevelMapAvatar* avatar, Game::Map::LevelMapNode* node);
    // The node current; with no screen open, counted, and the prompt, the
    // beaten friends, the passed friend or the level opened.
    void HandleArrival(Game::Map::LevelMapNode* node);
    // The level just completed for the first time with a friend standing
    // there: the friend and the level handed to 38/39.
    static bool CheckFriendPassed();
    // Friends with a result below the level score: handed to 40/41.
    static bool CheckFriendsBeaten();
    static void ForwardMapTap(Tavix::Gestures::Gesture* hit);

    void OnTimedRewardChanged(Game::Services::TimedRewardManager* manager);
    void OnSettingsChanged(bool);
    void OnAchievementsChanged(bool) { RefreshAchievementButtons(); }

    TAVIX_MANAGED_MEMBERS(MAIN_MAP_SCREEN_MEMBERS)

private:
    void ShowPair(int32_t portrait, bool hideCurrent);
};
}  // namespace Game::Screens
