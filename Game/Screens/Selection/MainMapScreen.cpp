/*
 * Runs the level map's main screen: it fills the lives, coins, reward, tip and achievement
 * widgets, turns button presses into popups, and decides what follows when the avatar reaches a
 * node. While enabled it listens to static events, and their handlers refresh just the widgets
 * concerned. Show gathers the state from the managers and the save record before the base show
 * runs. An arrival goes through OnAvatarArrived to HandleArrival, which shows at most one popup or
 * else opens the level. The friend checks leave their findings in PlayerPrefs or a stored handover
 * for the popup to pick up.
 */
#include "Game/Screens/Selection/MainMapScreen.h"

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Audio/SoundSource.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Achievements/Achievements.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Map/LevelMapNode.h"
#include "Game/Map/LevelMapRoot.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Screens/Popups/FriendsPassedPopups.h"
#include "Game/Screens/Widgets/ScreenHelpers.h"
#include "Game/Screens/Widgets/StatusWidgets.h"
#include "Game/Screens/Widgets/WidgetHelpers.h"
#include "Game/Services/CameraFollow.h"
#include "Game/Services/LinkPrompt.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/NotificationScheduler.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/ScoreManager.h"
#include "Game/Services/SettingsManager.h"
#include "Game/Services/TimedRewardManager.h"
#include "GameKits/Gestures/Gestures.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
// The two keys below name values in PlayerPrefs, so renaming one loses what players have already
// stored under it.
const char* const kMapArrivalCounterKey = "MapArrivalCounter";
const char* const kMapTipDismissedKey = "MapTipDismissed";
const char* const kMapTipKeys[2] = {"MAP_TIP_1", "MAP_TIP_2"};
const char* const kMapMusicName = "MapMusic";
const char* const kMapOfferTrigger = "Offer";

// Starts null and takes the screen whose Show ran last.
MainMapScreen* MainMapScreen::Current = nullptr;

using Game::Board::Deref;
using Game::Board::Live;
using Game::Board::ScreenOrientationMode;
using Game::Data::AchievementManager;
using Game::Data::LevelCatalog;
using Game::Map::LevelMapController;
using Game::Services::ProgressManager;
using Game::Services::ScreenBase;
using Game::Services::ScreenKind;
using Game::Services::SettingsManager;
using Online::UserKind;
using Online::UserRegistry;
using System::String;
using TavixEngine::PlayerPrefs;

namespace
{
// An id passed to ShowPair is the portrait one, and the next number must be its landscape twin: 7
// pairs with 8, 38 with 39, 73 with 74. kScreen52 is shown by itself.
constexpr int32_t kLevelStartPopup = 7;
constexpr int32_t kCoinStorePopup = 9;
constexpr int32_t kOutOfLivesPopup = 11;
constexpr int32_t kRewardChestPopup = 19;
constexpr int32_t kSoundSettingsPopup = 25;
constexpr int32_t kBirthDatePopup = 33;
constexpr int32_t kSupportPrompt = 36;
constexpr int32_t kFriendPassedPopup = 38;
constexpr int32_t kFriendsPassedPopup = 40;
constexpr int32_t kSocialConnectPopup = 44;
constexpr int32_t kFriendSelectPopup = 50;
constexpr int32_t kScreen52 = 52;
constexpr int32_t kOfferScreen = 73;

// Like SetObject, does nothing without a live target, so a layout may leave a widget unassigned.
void SetText(TavixEngine::UI::Text* text, String* value)
{
    if (Live(text))
        text->set_text(value);
}

void SetObject(TavixEngine::GameObject* object, bool active)
{
    if (Live(object))
        object->SetActive(active);
}

int32_t CatalogLevel()
{
    return Deref(LevelCatalog::get_Instance())->get_CurrentLevel();
}

AchievementManager* Achievements()
{
    return Deref(AchievementManager::get_Instance());
}

bool AgeConfirmed()
{
    return Deref(SettingsManager::get_Instance())->get_IsOldEnough();
}

// The map's music source, or null without a live one.
Game::Audio::SoundSource* MapMusic()
{
    Game::Audio::SoundSource* music =
        Deref(Game::Audio::GameSoundPlayer::get_Instance())->FindSource(String::New(kMapMusicName));
    return Live(music) ? music : nullptr;
}
}  // namespace

void MainMapScreen::Start()
{
    ScreenBase::Start();
    if (FirstTimeHint* hint = FirstTimeHint::get_Instance(); Live(hint))
        hint->Refresh();
}

void MainMapScreen::OnEnable()
{
    // Fetched before the base's step so the record is in place for whatever that step sets off;
    // Show fetches it again only if it is still null.
    SaveRecord = Deref(ProgressManager::get_Instance())->GetSaveRecord();
    // These events are static and outlive the screen, so each handler added here needs its
    // matching removal in OnDisable. A missing one would go on calling a disabled screen, and a
    // second enable would add it twice.
    Game::Map::LevelMapAvatar::AddArrivedHandler(
        Game::Map::AvatarArrivedHandler::Bind<&MainMapScreen::OnAvatarArrived>(this));
    Game::Services::TimedRewardManager::add_RewardClaimed(
        Game::Services::RewardClaimedHandler::Bind<&MainMapScreen::OnTimedRewardChanged>(this));
    SettingsManager::add_RestrictedModeChanged(
        Game::Services::RestrictedModeHandler::Bind<&MainMapScreen::OnSettingsChanged>(this));
    AchievementManager::add_SignInChanged(
        System::ActionOf<bool>::Bind<&MainMapScreen::OnAchievementsChanged>(this));
    ScreenBase::OnEnable();
}

void MainMapScreen::OnDisable()
{
    ScreenBase::OnDisable();
    // Removal passes a newly bound handler, so it depends on two binds of the same method and
    // object counting as equal. Method and object must stay the same as in OnEnable.
    Game::Map::LevelMapAvatar::RemoveArrivedHandler(
        Game::Map::AvatarArrivedHandler::Bind<&MainMapScreen::OnAvatarArrived>(this));
    Game::Services::TimedRewardManager::remove_RewardClaimed(
        Game::Services::RewardClaimedHandler::Bind<&MainMapScreen::OnTimedRewardChanged>(this));
    SettingsManager::remove_RestrictedModeChanged(
        Game::Services::RestrictedModeHandler::Bind<&MainMapScreen::OnSettingsChanged>(this));
    AchievementManager::remove_SignInChanged(
        System::ActionOf<bool>::Bind<&MainMapScreen::OnAchievementsChanged>(this));
}

void MainMapScreen::Show()
{
    Current = this;
    TavixEngine::Application::set_targetFrameRate(60);
    // A controller made now starts the map in its own enable step.
    if (LevelMapController* map = LevelMapController::FindExisting(); Live(map))
        map->Initialise();
    else
        LevelMapController::get_Instance();
    // Taken after the map controller has been initialised or created.
    ProgressManager* progress = Deref(ProgressManager::get_Instance());
    if (SaveRecord == nullptr)
        SaveRecord = progress->GetSaveRecord();
    if (Live(LivesTimer))
        LivesTimer->Refresh();
    const int32_t lives = SaveRecord->get_Counter();
    SetText(LivesText, DecimalText(lives));
    // The marker tests for a difference: with a CounterMax of 5 it is hidden at 5 lives and shown
    // at 4.
    SetObject(LivesNotFullMarker, lives != SaveRecord->CounterMax);
    SetText(CoinsText, DecimalText(SaveRecord->get_Coins()));
    // Both conditions must hold: a reward is ready and the last result's level has reached
    // kFirstRewardLevel. This is where the button can appear; OnTimedRewardChanged only hides it.
    SetObject(TimedRewardButton,
              Deref(Game::Services::TimedRewardManager::get_Instance())->IsRewardAvailable() &&
                  progress->GetLastResultLevel() >= kFirstRewardLevel);
    ShowTip();
    CameraScroller = TavixEngine::Object::FindObjectOfType<Game::Services::CameraFollow>();
    RefreshRestriction();
    RefreshAchievementButtons();
    // Picks up the arrival count of earlier sessions, with 0 for a player who has none stored.
    ArrivalCounter = PlayerPrefs::GetInt(String::New(kMapArrivalCounterKey), 0);
    ScreenBase::Show();
}

void MainMapScreen::ShowTip()
{
    const int32_t completed = Deref(ProgressManager::get_Instance())->GetLastLevelNumber();
    // The tip stays hidden until enough levels are completed, and for good once the dismissed
    // value is 1.
    if (completed < kFirstTipLevel || PlayerPrefs::GetInt(String::New(kMapTipDismissedKey), 0) == 1)
    {
        SetObject(TipRoot, false);
        return;
    }
    SetObject(TipRoot, true);
    // The upper bound of the integer range is exclusive, so the result is 0 or 1 and fits the two
    // tip keys. A third key needs the bound raised too.
    const int32_t chosen = TavixEngine::Random::Range(0, 2);
    // The language is brought up to date before the lookup, since the text is fetched once and not
    // refreshed here afterwards. Without a language manager the text stays as it was.
    SyncLanguage();
    if (auto* languages = Tavix::Localisation::LanguageManager::get_Instance())
        SetText(TipText, languages->GetTextValue(String::New(kMapTipKeys[chosen])));
}

void MainMapScreen::RefreshRestriction()
{
    SetObject(UnrestrictedObject, !SettingsManager::IsRestrictedMode());
}

void MainMapScreen::RefreshAchievementButtons()
{
    const bool restricted = SettingsManager::IsRestrictedMode();
    AchievementManager* achievements = Achievements();
    const bool signedIn = achievements->get_IsSignedIn();
    const bool available = achievements->platformEnabled;
    // Sign-in and the two achievement buttons exclude each other. With the platform enabled and no
    // restriction, a signed-out player sees only the sign-in button and a signed-in one only the
    // other two; restricted mode or a disabled platform hides all three.
    SetShown(SignInButton, available && !restricted && !signedIn);
    SetShown(SpareButton, false);
    SetShown(AchievementButtonA, available && !restricted && signedIn);
    SetShown(AchievementButtonB, available && !restricted && signedIn);
}

void MainMapScreen::OnOrientationLayout(ScreenOrientationMode mode, bool useCurrent)
{
    ScreenBase::OnOrientationLayout(mode, useCurrent);
    HideScreenForOrientation(ScreenKind(kLevelStartPopup), ScreenKind(kLevelStartPopup + 1), mode,
                             useCurrent);
}

void MainMapScreen::OnScreenHidden(ScreenBase* screen)
{
    ScreenBase::OnScreenHidden(screen);
    // The flag is tested first because CheckFriendPassed writes to PlayerPrefs when it succeeds;
    // with the flag off nothing is written.
    if (CheckFriendsOnHide && CheckFriendPassed())
        ShowPair(kFriendPassedPopup, false);
}

void MainMapScreen::OnScreenOpenChanged(bool open)
{
    if (open)
        return;
    Game::Services::NotificationScheduler* scheduler =
        Game::Services::NotificationScheduler::get_Instance();
    // Notifications are dealt with before Quit, the last chance to do so in this run. A scheduler
    // that is not initialised yet registers and resets instead of scheduling.
    if (Live(scheduler) && scheduler->initialised)
        scheduler->ScheduleAll();
    else if (Live(scheduler))
        scheduler->RegisterAndReset();
    TavixEngine::Application::Quit();
}

void MainMapScreen::ShowPair(int32_t portrait, bool hideCurrent)
{
    // The portrait id and its successor go to the base, which chooses between them by orientation.
    ShowScreenForOrientation(ScreenKind(portrait), ScreenKind(portrait + 1), hideCurrent, false,
                             ScreenOrientationMode(0));
}

void MainMapScreen::OnLives()
{
    Game::Services::LivesManager* lives = Deref(Game::Services::LivesManager::get_Instance());
    // With full lives, say 5 of 5, the press does nothing.
    if (lives->get_Lives() < lives->get_MaxLives())
        ShowPair(kOutOfLivesPopup, true);
}

void MainMapScreen::OnAddLife()
{
    Deref(Game::Services::LivesManager::get_Instance())->AddLives(1);
    ShowPair(kCoinStorePopup, false);
}

void MainMapScreen::OnSoundSettings()
{
    ShowPair(kSoundSettingsPopup, true);
}

void MainMapScreen::OnScreen52()
{
    ShowScreen(ScreenKind(kScreen52), true);
}

void MainMapScreen::OnSocial()
{
    // The age check comes before the connection check, so a player without a confirmed age gets
    // the birth date popup even when already connected.
    if (!AgeConfirmed())
        ShowPair(kBirthDatePopup, true);
    else if (Deref(UserRegistry::get_Instance())->IsConnected(UserKind::SocialNetwork))
        ShowPair(kFriendSelectPopup, true);
    else
        ShowPair(kSocialConnectPopup, true);
}

void MainMapScreen::OnAchievements()
{
    if (!AgeConfirmed())
    {
        ShowPair(kBirthDatePopup, true);
        return;
    }
    if (!Achievements()->get_IsSignedIn())
        Achievements()->SignIn();
}

void MainMapScreen::OnShowAchievements()
{
    Achievements()->ShowAchievements();
}

void MainMapScreen::OnShowLeaderboards()
{
    Achievements()->ShowLeaderboards();
}

void MainMapScreen::OnAchievementsOrSignIn()
{
    if (AchievementManager::IsAuthenticated())
        Achievements()->ShowAchievements();
    else
        Achievements()->SignIn();
}

void MainMapScreen::OnRewardChest()
{
    ShowPair(kRewardChestPopup, true);
}

void MainMapScreen::OnOffer()
{
    ShowPair(kOfferScreen, true);
    // The trigger goes to this screen's own animator, after the offer has been requested; a screen
    // without an animator just shows the offer.
    if (Live(ScreenAnimator))
        ScreenAnimator->SetTrigger(String::New(kMapOfferTrigger));
}

void MainMapScreen::OnMusicUp()
{
    if (Game::Audio::SoundSource* music = MapMusic())
        music->LayerUp();
}

void MainMapScreen::OnMusicDown()
{
    if (Game::Audio::SoundSource* music = MapMusic())
        music->LayerDown();
}

void MainMapScreen::OnAvatarArrived(Game::Map::LevelMapAvatar* avatar,
                                    Game::Map::LevelMapNode* node)
{
    // An avatar that is gone, or one not meant to open its node, only gives input back to the map.
    // Otherwise HandleArrival takes over, and there input returns together with opening the level.
    if (Live(avatar) && avatar->get_OpenOnArrival())
        HandleArrival(node);
    else
        Deref(LevelMapController::get_Instance())->InputEnabled = true;
}

void MainMapScreen::HandleArrival(Game::Map::LevelMapNode* node)
{
    LevelMapController* map = Deref(LevelMapController::get_Instance());
    // The node is recorded before the early return, so the controller knows the avatar's position
    // even when another screen is up. Such an arrival is not counted.
    map->CurrentNode = node;
    if (Live(Deref(Game::Services::UIRoot::get_Instance())->get_CurrentScreen()))
        return;
    const int32_t count = ArrivalCounter;
    ArrivalCounter = count + 1;
    Game::Services::LinkPrompt* prompt = Game::Services::LinkPrompt::get_Instance();
    if (Live(node))
    {
        // Without a prompt schedule there is no prompt to make: the other checks still run.
        if (Live(prompt) && prompt->ShouldAsk(node->LevelNumber))
            ShowPair(kSupportPrompt, true);
        else if (CheckFriendsBeaten())
            ShowPair(kFriendsPassedPopup, true);
        else if (CheckFriendPassed())
            ShowPair(kFriendPassedPopup, false);
        else
        {
            map->InputEnabled = true;
            map->OpenLevelNode(node);
        }
    }
    // The test uses the count from before this arrival, so the stored value runs from 0 to
    // kArrivalCycle and then returns to 0. With a cycle of 3 it goes 1, 2, 3, 0. It is saved on
    // each counted arrival, even when the node is not live.
    if (count < kArrivalCycle)
        PlayerPrefs::SetInt(String::New(kMapArrivalCounterKey), count + 1);
    else
    {
        ArrivalCounter = 0;
        PlayerPrefs::SetInt(String::New(kMapArrivalCounterKey), 0);
    }
}

bool MainMapScreen::CheckFriendPassed()
{
    const int32_t level = CatalogLevel();
    // Passes only when the catalogue's level is directly before the next level to play: level 12
    // with 13 next goes on, while replaying level 5 with 13 next stops here.
    if (Deref(ProgressManager::get_Instance())->GetNextLevelNumber() != level + 1)
        return false;
    Online::UserList* users =
        Deref(UserRegistry::get_Instance())->GetUsersAtLevel(UserKind::SocialNetwork, level);
    if (users == nullptr || users->get_Count() == 0)
        return false;
    // Only the first friend found at the level is handed over, as an id and a level that the popup
    // reads back by the same keys. Nothing is written when the check fails.
    PlayerPrefs::SetString(String::New(FriendPassedPopup::PassedIdKey),
                           users->get_Item(0)->get_Id());
    PlayerPrefs::SetInt(String::New(FriendPassedPopup::PassedLevelKey), level);
    return true;
}

bool MainMapScreen::CheckFriendsBeaten()
{
    const int32_t level = CatalogLevel();
    String* ids = FriendsPassedPopup::JoinBeatenIds(
        level, Deref(Game::Services::ScoreManager::get_Instance())->get_Score());
    // A joined string of length zero means no friend was beaten, so no handover is stored and
    // HandleArrival moves on to its next check.
    if (ids->get_Length() == 0)
        return false;
    FriendsPassedPopup::StoreHandover(ids, level);
    return true;
}

void MainMapScreen::ForwardMapTap(Tavix::Gestures::Gesture* hit)
{
    Deref(LevelMapController::get_Instance())->HandleMapTap(hit);
}

void MainMapScreen::OnTimedRewardChanged(Game::Services::TimedRewardManager* manager)
{
    // Reacts only when no reward is left; a reward that becomes ready later shows its button at
    // the next Show.
    if (Live(manager) && !manager->IsRewardAvailable())
        SetObject(TimedRewardButton, false);
}

void MainMapScreen::OnSettingsChanged(bool)
{
    // The passed value is ignored because both refreshes read the restricted mode themselves,
    // which keeps them usable from Show as well.
    RefreshRestriction();
    RefreshAchievementButtons();
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::MainMapScreen, "Game.Screens", "Game.Screens",
                                 "MainMapScreen", MAIN_MAP_SCREEN_MEMBERS);
