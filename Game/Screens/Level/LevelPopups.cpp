/*
 * Runs popups that fill their widgets over several frames, and the failed-level popup built on
 * that. Showing it starts a coroutine that calls back into the popup with a step number, one step
 * a frame, so the work of opening is spread out. Leaving it works through nextExitCallback: a hide
 * is started, and the callback chosen at that moment decides whether the map, the level start or
 * the out-of-lives popup follows. The current level comes from the catalogue each time it is
 * needed.
 */
#include "Game/Screens/Level/LevelPopups.h"

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Online/Users/UserLists.h"
#include "Game/Screens/Widgets/ConnectionButton.h"
#include "Game/Screens/Widgets/StatusWidgets.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/ScoreManager.h"
#include "Game/Services/ServiceRegistry.h"
#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ClassLibrary/SystemNumber.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Application.h"
#include "Runtime/UI/Text.h"

namespace Game::Screens
{
using Puzzle::AnimatedBehaviour;
using Puzzle::AnimatedBehaviourCallback;
using Puzzle::Deref;
using Puzzle::LevelCatalog;
using Puzzle::Live;
using Puzzle::ScreenKind;
using Puzzle::ScreenOrientationMode;
using System::String;

namespace
{
constexpr int32_t kMapScene = 1;
// The portrait kinds of their screen pairs; the landscape kind is the next number, which
// ShowPairAfter relies on.
constexpr int32_t kLevelStartScreen = 7;
constexpr int32_t kOutOfLivesScreen = 11;

int32_t CurrentLevelNumber()
{
    return Deref(LevelCatalog::get_Instance())->get_CurrentLevel();
}

float LevelScore()
{
    return Deref(Puzzle::ScoreManager::get_Instance())->get_Score();
}

// The level's number (or the catalogue's current one) made the map's, then the map scene.
void StoreMapLevelAndLeave(int32_t level)
{
    // Stored before the scene change, so that the map already finds the level when it loads.
    Deref(Puzzle::ProgressManager::get_Instance())->SetCurrentLevelNumber(level);
    Deref(Puzzle::SceneTransitionManager::get_Instance())->LoadLevel(kMapScene, false);
}

void ShowPairAfter(Puzzle::ScreenBase* screen, int32_t portrait)
{
    // The old popup is switched off before the next one is requested; for a portrait kind of 7 the
    // pair passed on is 7 and 8.
    screen->get_gameObject()->SetActive(false);
    screen->ShowScreenForOrientation(ScreenKind(portrait), ScreenKind(portrait + 1), false, false,
                                     ScreenOrientationMode(0));
}
}  // namespace

void SteppedPopup::StartShowSteps()
{
    // A new enumerator for each show, so a second showing counts from the first step again.
    auto* steps = New<PopupShowSteps>();
    steps->popup = this;
    StartCoroutine(steps);
}

// State counts the resumes. With 9 steps and a first wait, state 0 gives step -1 and only waits,
// states 1 to 9 run steps 1 to 9, and state 10 ends the coroutine. Without the wait, state 0
// already runs step 1.
bool PopupShowSteps::MoveNext()
{
    const int32_t count = popup->ShowStepCount();
    const bool waitFirst = popup->WaitsBeforeFirstStep();
    if (state < 0 || state >= count + (waitFirst ? 1 : 0))
    {
        // A negative state marks the end for good: further calls return false and run nothing.
        state = -1;
        return false;
    }
    const int32_t step = waitFirst ? state - 1 : state;
    // Advanced before the step runs, so the next resume moves on to the following step.
    ++state;
    if (step >= 0)
        popup->RunShowStep(step + 1);
    current = New<TavixEngine::WaitForEndOfFrame>();
    return true;
}

void PopupShowSteps::Reset()
{
    System::ThrowNotSupportedException();
}

void LevelFailedPopup::OnEnable()
{
    // The base's enabling comes before the coroutine is started on this object.
    ScreenBase::OnEnable();
    Show();
}

void LevelFailedPopup::Hide()
{
    ScreenBase::Hide();
    // Set after the base's hide has begun; once the popup is out, this callback leads to the map.
    nextExitCallback = AnimatedBehaviourCallback::Bind<&LevelFailedPopup::MapAfterHide>(this);
}

// The steps are numbered from 1 and their count must match ShowStepCount: a case beyond 9 would
// never be reached. Widgets missing from a prefab are skipped, so the later steps still run.
void LevelFailedPopup::RunShowStep(int32_t step)
{
    LevelCatalog* catalog = Deref(LevelCatalog::get_Instance());
    switch (step)
    {
        case 1:
            Level =
                catalog->GetLevelInGroup(catalog->get_CurrentGroup(), catalog->get_CurrentLevel());
            break;
        case 2:
            if (Live(FailedObject))
                FailedObject->SetActive(true);
            break;
        case 3:
            if (Live(ScoreLabel))
            {
                // Formatted from the prefab's text, so that a second showing has
                // the placeholder still.
                if (scoreFormat == nullptr)
                    scoreFormat = ScoreLabel->get_text();
                // A single argument, the score as text, which takes the place of {0} in the
                // format.
                auto* args = System::ArrayOf<System::Object*>::New(1);
                (*args)[0] = System::SingleToText(LevelScore());
                ScoreLabel->set_text(TavixEngine::ApiString::Format(scoreFormat, args));
            }
            break;
        case 4:
            if (Live(FriendsList))
                FriendsList->ShowLevel(EntryTemplate, catalog->get_CurrentLevel());
            break;
        case 5:
            // The mark is switched both ways: on when the level's limit is a TimeLimit, off for
            // another kind, where the cast yields null.
            if (Puzzle::SwapController* controller = Puzzle::SwapController::get_Instance();
                Live(controller) && Live(TimeLimitObject))
                TimeLimitObject->SetActive(Live(As<Puzzle::TimeLimit>(controller->get_Limit())));
            break;
        case 6:
            if (Live(LevelWidget))
                LevelWidget->Refresh();
            break;
        case 7:
            // The base's Show is named explicitly; the popup's own Show would start the whole
            // coroutine again. It comes after the widgets of steps 1 to 6 are filled.
            ScreenBase::Show();
            break;
        case 8:
            if (Live(SocialButton))
                SocialButton->Bind(this, screenAnimator);
            break;
        case 9:
            Deref(Puzzle::ServiceRegistry::get_Instance())
                ->LevelFinished(catalog->get_CurrentLevel());
            break;
        default:
            break;
    }
}

void LevelFailedPopup::ShowMap()
{
    StoreMapLevelAndLeave(CurrentLevelNumber());
}

void LevelFailedPopup::OnRetry()
{
    // Read when the player taps, so the choice between the two popups is settled before the hide
    // runs.
    const bool lives = Deref(Puzzle::LivesManager::get_Instance())->HasLives();
    // The base's Hide and not this class's own, which would set the way to the map as the exit.
    ScreenBase::Hide();
    // With a life left the exit leads to kinds 7 and 8, otherwise to 11 and 12.
    nextExitCallback =
        lives ? AnimatedBehaviourCallback::Bind<&LevelFailedPopup::LevelStartAfterHide>(this)
              : AnimatedBehaviourCallback::Bind<&LevelFailedPopup::OutOfLivesAfterHide>(this);
}

void LevelFailedPopup::LevelStartAfterHide(AnimatedBehaviour*)
{
    ShowPairAfter(this, kLevelStartScreen);
}

void LevelFailedPopup::OutOfLivesAfterHide(AnimatedBehaviour*)
{
    ShowPairAfter(this, kOutOfLivesScreen);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::SteppedPopup, "Game.Screens", "Game.Screens",
                             "SteppedPopup")
{
    using S = Game::Screens::SteppedPopup;
    b.Method("ShowStepCount", &S::ShowStepCount);
    b.Method("WaitsBeforeFirstStep", &S::WaitsBeforeFirstStep);
    b.Method("RunShowStep", &S::RunShowStep);
    b.Method("StartShowSteps", &S::StartShowSteps);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::PopupShowSteps, "Game.Screens", "Game.Screens",
                             "PopupShowSteps")
{
    using W = Game::Screens::PopupShowSteps;
    // The interface is registered so that the scripting side can treat the object as an
    // enumerator.
    b.Interface<System::Collections::IEnumerator>();
    b.Field("popup", &W::popup, kScriptingFieldPrivate);
    b.Field("state", &W::state, kScriptingFieldPrivate);
    b.Field("current", &W::current, kScriptingFieldPrivate);
    b.Method("MoveNext", &W::MoveNext);
    b.Method("get_Current", &W::get_Current);
    b.Method("Reset", &W::Reset);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::LevelFailedPopup, "Game.Screens", "Game.Screens",
                             "LevelFailedPopup")
{
    using P = Game::Screens::LevelFailedPopup;
    b.Field("ScoreLabel", &P::ScoreLabel);
    b.Field("FailedObject", &P::FailedObject);
    b.Field("EntryTemplate", &P::EntryTemplate);
    b.Field("FriendsList", &P::FriendsList);
    b.Field("TimeLimitObject", &P::TimeLimitObject);
    b.Field("LevelWidget", &P::LevelWidget);
    b.Field("SocialButton", &P::SocialButton);
    // Registered as private, like the kept score format, while the widget fields above are public
    // for the prefab to fill.
    b.Field("Level", &P::Level, kScriptingFieldPrivate);
    b.Field("scoreFormat", &P::scoreFormat, kScriptingFieldPrivate);
    b.Method("OnEnable", &P::OnEnable);
    b.Method("Show", &P::Show);
    b.Method("Hide", &P::Hide);
    b.Method("OnScreenOpenChanged", &P::OnScreenOpenChanged);
    b.Method("OnMap", &P::OnMap);
    b.Method("OnRetry", &P::OnRetry);
    b.Method("ShowMap", &P::ShowMap);
    b.Method("MapAfterHide", &P::MapAfterHide);
    b.Method("LevelStartAfterHide", &P::LevelStartAfterHide);
    b.Method("OutOfLivesAfterHide", &P::OutOfLivesAfterHide);
}
