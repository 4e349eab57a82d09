#pragma once
// The popups of a level's road: LevelFailedPopup (5/6: the score reached, the
// time-limit mark, the friends' scores; retry or back to the map). Each fills
// its widgets one a frame in a show coroutine.

#include <cstdint>

#include "Game/Screens/Popups/AccountPopups.h"
#include "Platform/ClassLibrary/SystemCollections.h"

namespace TavixEngine
{
class GameObject;
namespace UI
{
class Text;
}
}  // namespace TavixEngine

namespace Game::Online
{
class RankingItemView;
class RankingListView;
}  // namespace Game::Online

namespace Game::Puzzle
{
class LevelDefinition;
}

namespace Game::Screens
{
class LivesWidget;
class SocialConnectButton;

// A popup whose show fills its widgets in numbered steps, one a frame.
class SteppedPopup : public Puzzle::ScreenBase
{
    TAVIX_MANAGED_CLASS(SteppedPopup, Puzzle::ScreenBase)

    virtual int32_t ShowStepCount() { return 0; }
    // Whether the coroutine waits a frame before the first step.
    virtual bool WaitsBeforeFirstStep() { return false; }
    virtual void RunShowStep(int32_t) {}
    // The show coroutine started on this popup.
    void StartShowSteps();
};

// The show coroutine: a step, then the end of the frame, until no step is left.
class PopupShowSteps : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(PopupShowSteps, System::Object)

    bool MoveNext() override;
    System::Object* get_Current() override { return current; }
    void Reset() override;

    SteppedPopup* popup;
    int32_t state;
    System::Object* current;
};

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
    void MapAfterHide(Puzzle::AnimatedBehaviour*) { ShowMap(); }
    void LevelStartAfterHide(Puzzle::AnimatedBehaviour* behaviour);
    void OutOfLivesAfterHide(Puzzle::AnimatedBehaviour* behaviour);

    TavixEngine::UI::Text* ScoreLabel;
    TavixEngine::GameObject* FailedObject;
    Online::RankingItemView* EntryTemplate;
    Online::RankingListView* FriendsList;
    TavixEngine::GameObject* TimeLimitObject;
    LivesWidget* LevelWidget;
    SocialConnectButton* SocialButton;
    Puzzle::LevelDefinition* Level;
    // The score label's text as the prefab holds it, kept at the first show.
    System::String* scoreFormat;
};
}  // namespace Game::Screens
