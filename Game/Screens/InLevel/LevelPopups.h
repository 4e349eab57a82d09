#pragma once
// The popups of a level's road: LevelFailedPopup (5/6: the score reached, the
// time-limit mark, the friends' scores; retry or back to the map) and
// LevelResultPopup (13/14: play stopped, the result recorded, a picture by
// the level's goal kind, the score and the stars; back to the map, the stars
// shared, or the friend-passed popup). Each fills its widgets one a frame in
// a show coroutine.

#include <cstdint>

#include "Game/Screens/Popups/AccountPopups.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"

namespace TavixEngine
{
class Animator;
class GameObject;
class Sprite;
namespace UI
{
class Image;
class Text;
}  // namespace UI
}  // namespace TavixEngine

namespace Game::Online
{
class RankingItemView;
class RankingListView;
}  // namespace Game::Online

namespace Game::Data
{
class LevelDefinition;
}  // namespace Game::Data

namespace Game::Screens
{
class LivesWidget;
class SocialConnectButton;
class StarTotalLabel;

// The result popup's seven goal-kind texts, its star triggers (one, two and
// three stars) and the preference counting the friend-passed popups shown.
extern const char* const kGoalKindTexts[7];
extern const char* const kResultStarTriggers[3];
extern const char* const kFriendPassedCountKey;
extern const char* const kNoSwapControllerWarning;

// The map scene and the out-of-lives popup's portrait kind.
constexpr int32_t kMapSceneIndex = 1;
constexpr int32_t kOutOfLivesPortraitScreen = 11;

#define STEPPED_POPUP_MEMBERS(X)                                                                   \
    X(Methods, ShowStepCount, WaitsBeforeFirstStep, RunShowStep, StartShowSteps)

// A popup whose show fills its widgets in numbered steps, one a frame.
class SteppedPopup : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(SteppedPopup, Game::Services::ScreenBase)

    virtual int32_t ShowStepCount() { return 0; }
    // Whether the coroutine waits a frame before the first step.
    virtual bool WaitsBeforeFirstStep() { return false; }
    virtual void RunShowStep(int32_t) {}
    // The show coroutine started on this popup.
    void StartShowSteps();

    TAVIX_MANAGED_MEMBERS(STEPPED_POPUP_MEMBERS)
};

#define POPUP_SHOW_STEPS_MEMBERS(X)                                                                \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, SteppedPopup*, popup, kScriptingFieldPrivate)                                         \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// The show coroutine: a step, then the end of the frame, until no step is left.
class PopupShowSteps : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(PopupShowSteps, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(POPUP_SHOW_STEPS_MEMBERS)
};

#define LEVEL_FAILED_POPUP_MEMBERS(X)                                                              \
    X(Field, TavixEngine::UI::Text*, ScoreLabel, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::GameObject*, FailedObject, kScriptingFieldPublic)                        \
    X(Field, Online::RankingItemView*, EntryTemplate, kScriptingFieldPublic)                       \
    X(Field, Online::RankingListView*, FriendsList, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::GameObject*, TimeLimitObject, kScriptingFieldPublic)                     \
    X(Field, LivesWidget*, LevelWidget, kScriptingFieldPublic)                                     \
    X(Field, SocialConnectButton*, SocialButton, kScriptingFieldPublic)                            \
    X(Field, Game::Data::LevelDefinition*, Level, kScriptingFieldPrivate)                          \
    /* The score label's text as the prefab holds it, kept at the first show. */                   \
    X(Field, System::String*, scoreFormat, kScriptingFieldPrivate)                                 \
    X(Methods, OnEnable, Show, Hide, OnScreenOpenChanged, OnMap, OnRetry, ShowMap, MapAfterHide,   \
      LevelStartAfterHide, OutOfLivesAfterHide)

class LevelFailedPopup : public SteppedPopup
{
    TAVIX_MANAGED_CLASS(LevelFailedPopup, SteppedPopup)
    TAVIX_SCREEN_PAIR(5)

    // The base's, then Show.
    void OnEnable() override;
    void Show() override { StartShowSteps(); }
    // The base's, ending in the map step.
    void Hide() override;
    // The map step at once.
    void OnScreenOpenChanged(bool) override { ShowMap(); }

    int32_t ShowStepCount() override { return 9; }
    bool WaitsBeforeFirstStep() override { return true; }
    void RunShowStep(int32_t step) override;

    void OnMap() { ShowMap(); }
    // The level start popup (7/8) with a life left, else the out-of-lives popup (11/12).
    void OnRetry();
    // The current level stored as the map's, then the map scene.
    void ShowMap();
    void MapAfterHide(Game::Data::AnimatedBehaviour*) { ShowMap(); }
    void LevelStartAfterHide(Game::Data::AnimatedBehaviour* behaviour);
    void OutOfLivesAfterHide(Game::Data::AnimatedBehaviour* behaviour);

    TAVIX_MANAGED_MEMBERS(LEVEL_FAILED_POPUP_MEMBERS)
};

#define LEVEL_RESULT_POPUP_MEMBERS(X)                                                              \
    X(Field, System::ArrayOf<TavixEngine::GameObject*>*, Pictures, kScriptingFieldPublic)          \
    X(Field, TavixEngine::GameObject*, ResultObject, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::UI::Text*, ScoreLabel, kScriptingFieldPublic)                            \
    X(Field, System::ArrayOf<TavixEngine::UI::Image*>*, StarImages, kScriptingFieldPublic)         \
    X(Field, TavixEngine::Sprite*, FilledStar, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::Animator*, StarsAnimator, kScriptingFieldPublic)                         \
    X(Field, StarTotalLabel*, LevelWidget, kScriptingFieldPublic)                                  \
    X(Field, Online::RankingListView*, FriendsList, kScriptingFieldPublic)                         \
    X(Field, Online::RankingItemView*, EntryTemplate, kScriptingFieldPublic)                       \
    X(Field, TavixEngine::UI::Text*, SocialLabel, kScriptingFieldPublic)                           \
    X(Field, SocialConnectButton*, SocialButton, kScriptingFieldPublic)                            \
    X(Field, Game::Data::LevelDefinition*, Level, kScriptingFieldPrivate)                          \
    X(Methods, OnEnable, OnDisable, Show, Hide, OnContinue, OnSubmit, OnMap, OnRequestSent,        \
      OnFriendPassed, ShowMap, MapAfterHide)

class LevelResultPopup : public SteppedPopup
{
    TAVIX_MANAGED_CLASS(LevelResultPopup, SteppedPopup)
    TAVIX_SCREEN_PAIR(13)

    // The base's, the request handler, play paused and disabled (a warning
    // without a swap controller), then Show.
    void OnEnable() override;
    void OnDisable() override;
    void Show() override { StartShowSteps(); }
    // The base's, ending in the map step.
    void Hide() override;

    int32_t ShowStepCount() override { return 11; }
    bool WaitsBeforeFirstStep() override { return true; }
    void RunShowStep(int32_t step) override;

    // The picture of the level's goal kind: 1 to 8, 0 for none.
    static int32_t PictureFor(Game::Data::LevelDefinition* level);
    void ShowPicture();
    void ShowStars(int32_t stars);
    // The completed-level preference deleted unless the level ends its group; the map step.
    void OnContinue();
    // The stars shared when connected, else the map step.
    void OnSubmit();
    void OnMap() { ShowMap(); }
    void OnRequestSent(Online::UserKind, System::String*) { ShowMap(); }
    // The friend-passed popup (38/39) for the newest level, at most 11 times.
    void OnFriendPassed();
    // The level (or the last result's) stored as the map's, then the map scene.
    void ShowMap();
    void MapAfterHide(Game::Data::AnimatedBehaviour*) { ShowMap(); }

    TAVIX_MANAGED_MEMBERS(LEVEL_RESULT_POPUP_MEMBERS)
};
}  // namespace Game::Screens
