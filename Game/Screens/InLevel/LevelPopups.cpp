/*
 * Runs the two popups that end a level, from the first widget filled to the scene or screen that
 * follows. OnEnable calls Show, Show starts a PopupShowSteps coroutine, and that calls RunShowStep
 * with 1, 2, 3 and so on, one number a frame. Later steps rely on earlier ones: the result popup
 * looks up Level and screenAnimator in steps of their own before others use them. Leaving by a
 * hide has two halves, ScreenBase::Hide and then the method bound to nextExitCallback, which loads
 * the map or opens another pair of screens. The level, score and progress are read from shared
 * service instances.
 */
#include "Game/Screens/InLevel/LevelPopups.h"

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Online/Users/UserLists.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Screens/Popups/FriendsPassedPopups.h"
#include "Game/Screens/Popups/StorePopups.h"
#include "Game/Screens/Widgets/ConnectionButton.h"
#include "Game/Screens/Widgets/StatusWidgets.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/ScoreManager.h"
#include "Game/Services/ServiceRegistry.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
// PictureFor matches a level's text against these and uses the index found in kGoalKindPictures,
// so both arrays must keep the same order and length; its loop has the seven written out.
const char* const kGoalKindTexts[7] = {"collect", "clear", "drop",   "spread",
                                       "cover",   "chain", "special"};
// Indexed by the star count less one, so two stars pick "TwoStars".
const char* const kResultStarTriggers[3] = {"OneStar", "TwoStars", "ThreeStars"};
const char* const kFriendPassedCountKey = "FriendPassedShown";
const char* const kNoSwapControllerWarning = "The level result popup opened outside a level";

using Game::Board::Deref;
using Game::Board::Live;
using Game::Board::ScreenOrientationMode;
using Game::Data::AnimatedBehaviour;
using Game::Data::AnimatedBehaviourCallback;
using Game::Data::LevelCatalog;
using Game::Services::ScreenKind;
using Online::UserKind;
using Online::UserRegistry;
using System::String;

namespace
{
constexpr int32_t kLevelStartScreen = 7;
constexpr int32_t kFriendPassedScreen = 38;
// Tested with "greater than" against the count before it is raised: stored counts 0 to 10 still
// show the popup and 11 stops it, which makes eleven showings.
constexpr int32_t kMaxFriendPassedCount = 10;
const char* const kSocialInKey = "RESULT_SOCIAL_IN";
const char* const kSocialOutKey = "RESULT_SOCIAL_OUT";
// The picture of each goal-kind text, in the order of kGoalKindTexts.
constexpr int32_t kGoalKindPictures[7] = {6, 1, 2, 5, 3, 4, 8};

int32_t CurrentLevelNumber()
{
    return Deref(LevelCatalog::get_Instance())->get_CurrentLevel();
}

float LevelScore()
{
    return Deref(Game::Services::ScoreManager::get_Instance())->get_Score();
}

// The level's number (or the catalogue's current one) made the map's, then the map scene.
void StoreMapLevelAndLeave(int32_t level)
{
    // Stored before the scene change is asked for, so that the number is in place by the time the
    // map scene starts.
    Deref(Game::Services::ProgressManager::get_Instance())->SetCurrentLevelNumber(level);
    Deref(Game::Services::SceneTransitionManager::get_Instance())->LoadLevel(kMapSceneIndex, false);
}

bool IsSet(String* text)
{
    return text != nullptr && text->get_Length() > 0;
}

// Play paused and disabled, while a popup interrupts it; false without a level.
bool PausePlay()
{
    Game::Board::SwapController* controller = Game::Board::SwapController::get_Instance();
    if (!Live(controller))
        return false;
    controller->SetPaused(true);
    controller->SetBoardEnabled(false);
    return true;
}

// Ends a hide by replacing the popup: the old object is switched off, then the new pair opened.
// The pair's second kind is always the portrait kind plus one, so 7 stands for 7/8 and 11 for
// 11/12.
void ShowPairAfter(Game::Services::ScreenBase* screen, int32_t portrait)
{
    screen->get_gameObject()->SetActive(false);
    screen->ShowScreenForOrientation(ScreenKind(portrait), ScreenKind(portrait + 1), false, false,
                                     ScreenOrientationMode(0));
}
}  // namespace

void SteppedPopup::StartShowSteps()
{
    // Each show gets a fresh object, since a finished routine can't be rewound. The popup must be
    // set before the start, because the routine reads it on its first pass.
    auto* steps = New<PopupShowSteps>();
    steps->popup = this;
    StartCoroutine(steps);
}

// Counts passes, not steps. With 9 steps and a wait, pass 0 gives step -1 and only yields, passes
// 1 to 9 run steps 1 to 9, and pass 10 ends the routine. Without a wait, pass 0 runs step 1 at
// once. RunShowStep therefore sees numbers from 1 up to ShowStepCount, and a step added to a popup
// needs its count raised too.
ManagedRoutine PopupShowSteps::Steps()
{
    // The popup's show steps, one a frame, after a frame first where it waits.
    for (int32_t shown = 0;; ++shown)
    {
        const int32_t count = popup->ShowStepCount();
        const bool waitFirst = popup->WaitsBeforeFirstStep();
        if (shown >= count + (waitFirst ? 1 : 0))
            co_return;
        const int32_t step = waitFirst ? shown - 1 : shown;
        if (step >= 0)
            popup->RunShowStep(step + 1);
        co_yield New<TavixEngine::WaitForEndOfFrame>();
    }
}

void PopupShowSteps::Reset()
{
    // Part of the IEnumerator interface, but the routine runs forward only; showing again goes
    // through StartShowSteps.
    System::ThrowNotSupportedException();
}

void LevelFailedPopup::OnEnable()
{
    ScreenBase::OnEnable();
    Show();
}

void LevelFailedPopup::Hide()
{
    ScreenBase::Hide();
    // The map is loaded from the exit callback, not here. A path that leads elsewhere must call
    // ScreenBase::Hide itself and bind its own callback, as OnRetry does.
    nextExitCallback = AnimatedBehaviourCallback::Bind<&LevelFailedPopup::MapAfterHide>(this);
}

// The catalogue is fetched anew in each step, as the steps run in different frames. Prefab
// references are tested with Live, so a widget that isn't set skips its own step and the rest
// still run.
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
            // The cast gives null for a limit of another kind, so the mark is shown for a time
            // limit and hidden for others. Without a controller it stays as the prefab has it.
            if (Game::Board::SwapController* controller =
                    Game::Board::SwapController::get_Instance();
                Live(controller) && Live(TimeLimitObject))
                TimeLimitObject->SetActive(
                    Live(As<Game::Board::TimeLimit>(controller->get_Limit())));
            break;
        case 6:
            if (Live(LevelWidget))
                LevelWidget->Refresh();
            break;
        case 7:
            // The base's Show, named in full: this class's own Show would start the whole
            // coroutine again.
            ScreenBase::Show();
            break;
        case 8:
            if (Live(SocialButton))
                SocialButton->Bind(this, screenAnimator);
            break;
        case 9:
            Deref(Game::Services::ServiceRegistry::get_Instance())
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
    // Lives are read at the press and the answer is fixed in the callback chosen below, so a life
    // gained or lost during the hide doesn't change where the player goes.
    const bool lives = Deref(Game::Services::LivesManager::get_Instance())->HasLives();
    // Not this class's Hide, which would bind the way to the map.
    ScreenBase::Hide();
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
    ShowPairAfter(this, kOutOfLivesPortraitScreen);
}

void LevelResultPopup::OnEnable()
{
    ScreenBase::OnEnable();
    // RequestSent is shared by all listeners and outlives this popup, so the handler is added here
    // and must be taken off in OnDisable; otherwise a later request would call into a popup no
    // longer in use.
    UserRegistry::RequestSent = Online::KindTextHandler::Combine(
        UserRegistry::RequestSent,
        Online::KindTextHandler::Bind<&LevelResultPopup::OnRequestSent>(this));
    // A missing controller costs only the log line; the popup is shown all the same.
    if (!PausePlay())
        Game::Board::GameLog::LogWarning(kNoSwapControllerWarning);
    Show();
}

void LevelResultPopup::OnDisable()
{
    ScreenBase::OnDisable();
    // Removal is by an equal binding, so method and object must match those given in OnEnable.
    UserRegistry::RequestSent = Online::KindTextHandler::Remove(
        UserRegistry::RequestSent,
        Online::KindTextHandler::Bind<&LevelResultPopup::OnRequestSent>(this));
}

void LevelResultPopup::Hide()
{
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&LevelResultPopup::MapAfterHide>(this);
}

// The score manager and the current level are read again in every step. Step 2 has to come before
// step 4, which picks the picture from Level, and step 9 before step 11, which hands on
// screenAnimator.
void LevelResultPopup::RunShowStep(int32_t step)
{
    LevelCatalog* catalog = Deref(LevelCatalog::get_Instance());
    const int32_t level = catalog->get_CurrentLevel();
    Game::Services::ScoreManager* score = Deref(Game::Services::ScoreManager::get_Instance());
    switch (step)
    {
        case 1:
            // Opened first here, unlike in the failed popup, so the later steps fill a popup that
            // is already showing.
            ScreenBase::Show();
            break;
        case 2:
            Level = catalog->GetLevel(level);
            break;
        case 3:
            // The result is recorded before any score, star or friends widget is filled, so that
            // those which read stored progress can find this level's result there.
            Game::Map::LevelMapController::StoreCompletedLevel(level);
            Deref(Game::Services::ProgressManager::get_Instance())
                ->SetLevelResult(level, score->Stars, score->get_Score());
            catalog->SelectLevel(level);
            break;
        case 4:
            ShowPicture();
            break;
        case 5:
            if (Live(ScoreLabel))
                ScoreLabel->set_text(System::SingleToText(score->get_Score()));
            break;
        case 6:
            if (Live(LevelWidget))
                LevelWidget->Refresh();
            break;
        case 7:
            if (Live(ResultObject))
                ResultObject->SetActive(true);
            ShowStars(score->Stars);
            break;
        case 8:
            if (Live(FriendsList))
                FriendsList->ShowLevel(EntryTemplate, level);
            break;
        case 9:
            screenAnimator = GetComponent<TavixEngine::Animator>();
            break;
        case 10:
            if (Live(SocialLabel))
            {
                // The label depends on the connection at this moment; the text isn't changed here
                // if the player connects later.
                const bool connected =
                    Deref(UserRegistry::get_Instance())->IsConnected(UserKind::SocialNetwork);
                SocialLabel->set_text(
                    LocalizedOrKey(String::New(connected ? kSocialInKey : kSocialOutKey)));
            }
            break;
        case 11:
            if (Live(SocialButton))
                SocialButton->Bind(this, screenAnimator);
            break;
        default:
            break;
    }
}

// The tests run from the strongest down: no level gives 1, a result text gives 8 whatever the goal
// kind, and an empty kind gives 7. Otherwise the kind's index is mapped, so "collect" (index 0)
// gives 6 and "drop" (index 2) gives 2. A text not in the list gives 0.
int32_t LevelResultPopup::PictureFor(Game::Data::LevelDefinition* level)
{
    if (level == nullptr)
        return 1;
    if (IsSet(level->get_ResultText()))
        return 8;
    String* kind = level->get_GoalKindText();
    if (!IsSet(kind))
        return 7;
    for (int32_t i = 0; i < 7; ++i)
        if (kind->Equals(String::New(kGoalKindTexts[i])))
            return kGoalKindPictures[i];
    return 0;
}

void LevelResultPopup::ShowPicture()
{
    // Picture numbers start at 1 and array slots at 0, so picture 6 is slot 5. A number of 0 or
    // one beyond the array shows nothing.
    const int32_t picture = PictureFor(Level);
    if (picture == 0 || Pictures == nullptr || picture > Pictures->get_Length())
        return;
    if (TavixEngine::GameObject* shown = (*Pictures)[picture - 1]; Live(shown))
        shown->SetActive(true);
}

void LevelResultPopup::ShowStars(int32_t stars)
{
    // Keeps the trigger index below within 0 to 2. With no stars neither the images nor the
    // animator are touched.
    if (stars < 1 || stars > 3)
        return;
    for (int32_t i = 0; i < stars && StarImages != nullptr && i < StarImages->get_Length(); ++i)
        if (TavixEngine::UI::Image* image = (*StarImages)[i]; Live(image))
            image->set_sprite(FilledStar);
    if (Live(StarsAnimator))
        StarsAnimator->SetTrigger(String::New(kResultStarTriggers[stars - 1]));
}

void LevelResultPopup::OnContinue()
{
    // The key survives in two cases: the level is the last of its group, or Level is still null
    // because step 2 hasn't run.
    if (Level != nullptr &&
        Deref(LevelCatalog::get_Instance())->GetGroupEndLevel(Level->groupId) != Level->levelNumber)
        TavixEngine::PlayerPrefs::DeleteKey(String::New(Game::Map::kMapCompletedLevelKey));
    ShowMap();
}

void LevelResultPopup::OnSubmit()
{
    UserRegistry* registry = Deref(UserRegistry::get_Instance());
    if (!registry->IsConnected(UserKind::SocialNetwork))
        return ShowMap();
    // No map step follows here: the popup stays until RequestSent is raised, and OnRequestSent
    // then leaves for the map.
    registry->SubmitLevelStars(UserKind::SocialNetwork, CurrentLevelNumber(),
                               Deref(Game::Services::ScoreManager::get_Instance())->Stars);
}

void LevelResultPopup::OnFriendPassed()
{
    const int32_t level = CurrentLevelNumber();
    // Lets only the newest level through: for level 12 the next level must be 13, so replaying an
    // older level stops here.
    if (Deref(Game::Services::ProgressManager::get_Instance())->GetNextLevelNumber() != level + 1)
        return;
    Online::UserList* users =
        Deref(UserRegistry::get_Instance())->GetUsersWithScore(UserKind::SocialNetwork, level);
    if (users == nullptr || users->get_Count() == 0)
        return;
    using TavixEngine::PlayerPrefs;
    // Only the first user of the list is named. The id and level are written before the count is
    // tested, so they are updated even when the popup is no longer shown.
    PlayerPrefs::SetString(String::New(FriendPassedPopup::PassedIdKey),
                           users->get_Item(0)->get_Id());
    PlayerPrefs::SetInt(String::New(FriendPassedPopup::PassedLevelKey), level);
    String* counterKey = String::New(kFriendPassedCountKey);
    const int32_t shown = PlayerPrefs::GetInt(counterKey, 0);
    if (shown > kMaxFriendPassedCount)
        return;
    PlayerPrefs::SetInt(counterKey, shown + 1);
    ShowScreenForOrientation(ScreenKind(kFriendPassedScreen), ScreenKind(kFriendPassedScreen + 1),
                             true, false, ScreenOrientationMode(0));
}

void LevelResultPopup::ShowMap()
{
    // Level is null until show step 2 has run; leaving before that falls back on the last recorded
    // result.
    StoreMapLevelAndLeave(
        Level != nullptr
            ? Level->levelNumber
            : Deref(Game::Services::ProgressManager::get_Instance())->GetLastResultLevel());
}
}  // namespace Game::Screens

// The member list is the macro the class body also expands, so a member is added or removed in one
// place, in the header.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::SteppedPopup, "Game.Screens", "Game.Screens",
                                 "SteppedPopup", STEPPED_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::PopupShowSteps, "Game.Screens", "Game.Screens",
                                 "PopupShowSteps", POPUP_SHOW_STEPS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelFailedPopup, "Game.Screens", "Game.Screens",
                                 "LevelFailedPopup", LEVEL_FAILED_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelResultPopup, "Game.Screens", "Game.Screens",
                                 "LevelResultPopup", LEVEL_RESULT_POPUP_MEMBERS);
