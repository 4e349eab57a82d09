/*
 * Prepares a chosen level and carries the player out of the popup to the level, the map, a product
 * or the out-of-lives screen. The inherited coroutine runs eight show steps; the first copies the
 * catalogue's current level into LevelNumber, which the later steps and StartLevel use. Play and
 * product presses only hide the popup and bind nextExitCallback, and the bound method does the
 * real work after the hide. Friends' scores may arrive at any time while the popup is enabled,
 * through a handler on UserRegistry.
 */
#include "Game/Screens/InLevel/LevelStartPopup.h"

#include <string>

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Online/Users/UserLists.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Screens/InLevel/GoalPanels.h"
#include "Game/Screens/Popups/StorePopups.h"
#include "Game/Screens/Widgets/BoosterPanel.h"
#include "Game/Screens/Widgets/ConnectionButton.h"
#include "Game/Screens/Widgets/StatusWidgets.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/UIRoot.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
const char* const kLevelTitleKey = "LEVEL_TITLE";
// {0} takes the level number, so level 12 reads "Level 12"; a localised format needs the same
// placeholder to show the number.
const char* const kLevelTitleFallback = "Level {0}";
const char* const kLevelKindKey = "LevelKind";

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

// Every screen closed and forgotten (the screens' parent made again with the
// next one cached), then the scene.
void LeaveForScene(Game::Services::ScreenBase* screen, int32_t scene)
{
    // Takes the screens down before the load is asked for: the cache is emptied and the root
    // forgotten, so no later screen is built from objects of the scene being left.
    screen->Close(true, nullptr);
    Game::Services::UIRoot* root = Deref(Game::Services::UIRoot::get_Instance());
    root->ClearCache();
    root->ScreensRoot = nullptr;
    Deref(Game::Services::SceneTransitionManager::get_Instance())->LoadLevel(scene, true);
}

// The localisation kit's format of the key, else the fallback.
String* TitleFormat()
{
    auto* languages = Tavix::Localisation::LanguageManager::get_Instance();
    // A missing language manager, a missing text and an empty text all end in the fallback, so the
    // title is never blank for want of a translation.
    String* text =
        languages != nullptr ? languages->GetTextValue(String::New(kLevelTitleKey)) : nullptr;
    return text != nullptr && text->get_Length() > 0 ? text : String::New(kLevelTitleFallback);
}
}  // namespace

void LevelStartPopup::ctor()
{
    ScreenBase::ctor();
    // -1 means that no level has been read yet; StartLevel refuses negative numbers.
    LevelNumber = -1;
}

void LevelStartPopup::OnEnable()
{
    ScreenBase::OnEnable();
    // Added to a shared handler list, so OnDisable must remove the same binding. It is in place
    // before Show, so friends loaded while the steps run are noticed.
    UserRegistry::FriendsLoaded = Online::KindUsersHandler::Combine(
        UserRegistry::FriendsLoaded,
        Online::KindUsersHandler::Bind<&LevelStartPopup::OnFriendsLoaded>(this));
    Show();
}

void LevelStartPopup::OnDisable()
{
    ScreenBase::OnDisable();
    UserRegistry::FriendsLoaded = Online::KindUsersHandler::Remove(
        UserRegistry::FriendsLoaded,
        Online::KindUsersHandler::Bind<&LevelStartPopup::OnFriendsLoaded>(this));
}

void LevelStartPopup::Hide()
{
    // Only this override closes the booster panel. OnPlay, OnProduct and OnBack call
    // ScreenBase::Hide by its full name and so pass it by.
    Deref(Boosters)->ShowState(false);
    ScreenBase::Hide();
}

// Step 1 must stay first, as every step that names a level uses LevelNumber. This popup doesn't
// wait a frame beforehand, so the number is set on the coroutine's first pass.
void LevelStartPopup::RunShowStep(int32_t step)
{
    switch (step)
    {
        case 1:
            LevelNumber = Deref(LevelCatalog::get_Instance())->get_CurrentLevel();
            break;
        case 2:
            if (Live(TitleLabel))
            {
                auto* args = System::ArrayOf<System::Object*>::New(1);
                (*args)[0] = String::New(std::to_string(LevelNumber).c_str());
                TitleLabel->set_text(TavixEngine::ApiString::Format(TitleFormat(), args));
            }
            break;
        case 3:
            if (Game::Data::LevelDefinition* level =
                    Deref(LevelCatalog::get_Instance())->GetLevel(LevelNumber))
            {
                // The booster panel and NoBoosterObject are opposites: one is on when the other is
                // off. For a level the catalogue doesn't know, neither is touched.
                const bool boosters = level->get_ShowsBoosters();
                if (Live(NoBoosterObject))
                    NoBoosterObject->SetActive(!boosters);
                if (Live(Boosters))
                {
                    Boosters->get_gameObject()->SetActive(boosters);
                    // Set up even when it has just been switched off, so the panel holds this
                    // level's number in both cases.
                    Boosters->Setup(LevelNumber, this);
                }
            }
            break;
        case 4:
            if (Live(StarIcon))
                StarIcon->SetLevel(LevelNumber);
            break;
        case 5:
            if (Live(GoalPreview))
            {
                // The number goes in first, so that Start works on this level and not on the
                // panel's earlier value.
                GoalPreview->LevelNumber = LevelNumber;
                GoalPreview->Start();
            }
            break;
        case 6:
            if (Live(FriendsList))
                FriendsList->ShowLevel(EntryTemplate, LevelNumber);
            break;
        case 7:
            // Must be the base's Show; this class's Show would start the steps over.
            ScreenBase::Show();
            break;
        case 8:
            if (Live(SocialButton))
                SocialButton->Bind(this, screenAnimator);
            break;
        default:
            break;
    }
}

// Both arguments are ignored; the event only signals that the list may be filled. A content with 0
// or 1 children is refreshed, one with 2 or more is kept.
void LevelStartPopup::OnFriendsLoaded(UserKind, Online::UserList*)
{
    if (!Live(FriendsList))
        return;
    // Built once per content: a list that holds rows already stays.
    if (Live(FriendsList->content) && FriendsList->content->get_childCount() > 1)
        return;
    FriendsList->Refresh();
}

void LevelStartPopup::OnBack()
{
    // The popup can be open inside a level or outside one. Only in the level scene does going back
    // mean a scene change; elsewhere the screen beneath is enough.
    if (TavixEngine::Application::get_loadedLevel() ==
        Game::Services::SceneTransitionManager::kLevelSceneIndex)
        return LeaveForScene(this, kMapSceneIndex);
    ScreenBase::Hide();
}

void LevelStartPopup::OnPlay()
{
    // Read before the hide, so the press decides between the level and the out-of-lives popup, not
    // the moment the hide ends.
    const bool lives = Deref(Game::Services::LivesManager::get_Instance())->HasLives();
    ScreenBase::Hide();
    nextExitCallback =
        lives ? AnimatedBehaviourCallback::Bind<&LevelStartPopup::StartLevel>(this)
              : AnimatedBehaviourCallback::Bind<&LevelStartPopup::ShowOutOfLives>(this);
}

void LevelStartPopup::StartLevel(AnimatedBehaviour*)
{
    // Reached with -1 when play was pressed before show step 1 ran; the popup is then hidden and
    // no scene is loaded.
    if (LevelNumber < 0)
        return;
    LevelCatalog* catalog = Deref(LevelCatalog::get_Instance());
    // The selection and the kind preference are both written before the scene is left, since this
    // popup is closed by the time the level scene runs. An unknown level stores kind 0.
    catalog->SelectLevel(LevelNumber);
    Game::Data::LevelDefinition* level = catalog->GetLevel(LevelNumber);
    TavixEngine::PlayerPrefs::SetInt(String::New(kLevelKindKey),
                                     level != nullptr ? level->get_Kind() : 0);
    LeaveForScene(this, Game::Services::SceneTransitionManager::kLevelSceneIndex);
}

void LevelStartPopup::ShowOutOfLives(AnimatedBehaviour*)
{
    get_gameObject()->SetActive(false);
    ShowScreenForOrientation(ScreenKind(kOutOfLivesPortraitScreen),
                             ScreenKind(kOutOfLivesPortraitScreen + 1), false, false,
                             ScreenOrientationMode(0));
}

void LevelStartPopup::OnProduct(String* productId)
{
    if (productId == nullptr)
        return;
    // Kept in a field because the exit callback is given only the behaviour, not the product id.
    pendingProduct = productId;
    ScreenBase::Hide();
    nextExitCallback = AnimatedBehaviourCallback::Bind<&LevelStartPopup::ShowProduct>(this);
}

void LevelStartPopup::ShowProduct(AnimatedBehaviour*)
{
    get_gameObject()->SetActive(false);
    // The detail popup takes its product from this static member, so it has to be set before that
    // popup is opened.
    ProductDetailPopup::SelectedProduct =
        Deref(Game::Services::StoreManager::get_Instance())->GetProduct(pendingProduct);
    ShowForOrientation(ScreenKind(kProductDetailPortraitScreen),
                       ScreenKind(kProductDetailPortraitScreen + 1), false);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelStartPopup, "Game.Screens", "Game.Screens",
                                 "LevelStartPopup", LEVEL_START_POPUP_MEMBERS);
