/*
 * Drives the screen shown during play: its HUD elements, background, hints and popups. While
 * enabled it listens to controller, shuffle and special-tile events and answers with a popup or a
 * hint. The handlers that end a level set LevelEnded, which keeps OnScreenOpenChanged from opening
 * the pause popup, and Show clears it. Screens that open over the board can lock gestures until
 * they are hidden, under one shared rule. InLevelScreenPair keeps either the portrait or the
 * landscape screen active and carries LevelEnded over when they swap.
 */
#include "Game/Screens/InLevel/InLevelScreen.h"

#include <string>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Matching/BoardShuffler.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Pieces/SpecialTileEvents.h"
#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Hud/LevelWidgets.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Screens/Popups/FriendsPassedPopups.h"
#include "Game/Screens/Popups/SmallPopups.h"
#include "Game/Screens/Widgets/ScreenHelpers.h"
#include "Game/Services/LevelController.h"
#include "Game/Services/ScoreManager.h"
#include "Game/Services/ServiceRegistry.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Screens
{
const char* const kShuffleHintKey = "HINT_SHUFFLE";
const char* const kPieceHintKeys[3] = {"HINT_BOMB", "HINT_LINE", "HINT_COLOUR"};
// Runs parallel to kKindHintKeys: the kind at index i uses the key at index i, so both change
// together, along with the bound of 6 in OnKindAppeared.
const int32_t kHintedPieceKinds[6] = {1, 3, 11, 12, 13, 14};
const char* const kKindHintKeys[6] = {"HINT_KIND_1",  "HINT_KIND_3",  "HINT_KIND_11",
                                      "HINT_KIND_12", "HINT_KIND_13", "HINT_KIND_14"};
const char* const kBackgroundVariantSuffix = "_Variant";
const char* const kFailedLevelContext = "LevelFailed";
const char* const kWonLevelContext = "LevelWon";
const char* const kFriendsBeatenShownKey = "FriendsBeatenShown";

using Game::Board::Deref;
using Game::Board::GestureRouter;
using Game::Board::Live;
using Game::Board::OrientationHandler;
using Game::Board::OrientationWatcher;
using Game::Board::ScreenOrientationMode;
using Game::Board::SwapController;
using Game::Data::LevelCatalog;
using Game::Services::ScreenBase;
using Game::Services::ScreenKind;
using System::String;
using TavixEngine::PlayerPrefs;

namespace
{
// ShowPair takes the landscape popup to be the portrait number plus one, so pause is 3 and 4, and
// the number after each one passed to it must belong to its landscape form. The hint breaks this
// pattern with 35 and 75 and is shown through ShowHint; 17 is shown alone.
constexpr int32_t kPausePopup = 3;
constexpr int32_t kLevelFailedPopup = 5;
constexpr int32_t kDelayedNotice = 15;
constexpr int32_t kAutoClosePopup = 17;
constexpr int32_t kLevelOfferPopup = 21;
constexpr int32_t kGameSoundPopup = 29;
constexpr int32_t kHintPopup = 35;
constexpr int32_t kHintPopupLandscape = 75;
constexpr int32_t kFriendsPassedPopup = 40;

bool HasText(String* text)
{
    return text != nullptr && text->get_Length() > 0;
}

bool EndsWith(String* text, const char* suffix)
{
    const std::string whole = text->ToUTF8();
    const std::string end = suffix;
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix. For Sky_Variant, 11 bytes against 8, the comparison starts at byte
    // 3. Null has to be ruled out before the call, as LoadBackground does with HasText.
    return whole.size() >= end.size() &&
           whole.compare(whole.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

void InLevelScreen::ctor()
{
    ScreenBase::ctor();
    BackgroundVariant = true;
    BoardInputAllowed = true;
}

void InLevelScreen::Start()
{
    LoadBackground(BackgroundVariant);
    if (FirstTimeHint* hint = FirstTimeHint::get_Instance(); Live(hint))
        hint->Refresh();
}

void InLevelScreen::OnEnable()
{
    // Each event added here is removed again in OnDisable, so of a portrait and landscape pair
    // only the enabled screen answers and a popup is not opened twice.
    SwapController::add_PlayStarted(System::Action::Bind<&InLevelScreen::ShowOnPlayStarted>(this));
    SwapController::add_PlayResumed(
        System::Action::Bind<&InLevelScreen::ShowOnPlayContinued>(this));
    SwapController::add_RecordSignal(System::Action::Bind<&InLevelScreen::OnRecordSignal>(this));
    SwapController::add_LevelFailed(System::Action::Bind<&InLevelScreen::OnLevelFailed>(this));
    // The base controller's Signalled event is what this screen takes as a win.
    Game::Board::SceneControllerBase::add_Signalled(
        System::Action::Bind<&InLevelScreen::OnLevelWon>(this));
    Game::Board::BoardShuffler::add_ShuffleStarted(
        System::Action::Bind<&InLevelScreen::OnShuffleStarted>(this));
    Game::Board::SpecialTileEvents::add_BombActivated(
        Game::Board::TileHandler::Bind<&InLevelScreen::OnBombActivated>(this));
    Game::Board::SpecialTileEvents::add_LineActivated(
        Game::Board::TileHandler::Bind<&InLevelScreen::OnLineActivated>(this));
    Game::Board::SpecialTileEvents::add_ColourActivated(
        Game::Board::TileHandler::Bind<&InLevelScreen::OnColourActivated>(this));
    Game::Board::SpecialTileEvents::add_KindAppeared(
        Game::Board::TileKindHandler::Bind<&InLevelScreen::OnKindAppeared>(this));
    // The casts give the braced list one element type, without which the loop could not deduce it.
    for (Game::Data::HudElement* element :
         {HudA, static_cast<Game::Data::HudElement*>(LimitDisplay), HudC,
          static_cast<Game::Data::HudElement*>(TextElement)})
        if (Live(element))
            element->Attach();
    if (Live(HudE))
        HudE->Begin();
    ScreenBase::OnEnable();
}

void InLevelScreen::OnDisable()
{
    SwapController::remove_PlayStarted(
        System::Action::Bind<&InLevelScreen::ShowOnPlayStarted>(this));
    SwapController::remove_PlayResumed(
        System::Action::Bind<&InLevelScreen::ShowOnPlayContinued>(this));
    SwapController::remove_RecordSignal(System::Action::Bind<&InLevelScreen::OnRecordSignal>(this));
    SwapController::remove_LevelFailed(System::Action::Bind<&InLevelScreen::OnLevelFailed>(this));
    Game::Board::SceneControllerBase::remove_Signalled(
        System::Action::Bind<&InLevelScreen::OnLevelWon>(this));
    Game::Board::BoardShuffler::remove_ShuffleStarted(
        System::Action::Bind<&InLevelScreen::OnShuffleStarted>(this));
    Game::Board::SpecialTileEvents::remove_BombActivated(
        Game::Board::TileHandler::Bind<&InLevelScreen::OnBombActivated>(this));
    Game::Board::SpecialTileEvents::remove_LineActivated(
        Game::Board::TileHandler::Bind<&InLevelScreen::OnLineActivated>(this));
    Game::Board::SpecialTileEvents::remove_ColourActivated(
        Game::Board::TileHandler::Bind<&InLevelScreen::OnColourActivated>(this));
    Game::Board::SpecialTileEvents::remove_KindAppeared(
        Game::Board::TileKindHandler::Bind<&InLevelScreen::OnKindAppeared>(this));
    for (Game::Data::HudElement* element :
         {HudA, static_cast<Game::Data::HudElement*>(LimitDisplay), HudC,
          static_cast<Game::Data::HudElement*>(TextElement)})
        if (Live(element))
            element->Detach();
    ScreenBase::OnDisable();
}

void InLevelScreen::Show()
{
    ScreenBase::Show();
    // Cleared on each showing, so a rotation after the end of a level would lose it;
    // InLevelScreenPair::Apply copies it back afterwards.
    LevelEnded = false;
    RefreshHudA();
    RefreshLimitDisplay();
    if (Live(TextElement))
        TextElement->Reset();
    if (Live(HudC))
        HudC->ResetAndShow();
    if (Game::Services::LevelController* controller =
            Game::Services::LevelController::get_Instance();
        Live(controller))
        controller->SetUpChargeElement(ContentIndex);
}

void InLevelScreen::RefreshHudA()
{
    if (Live(HudA))
        HudA->Refresh();
}

void InLevelScreen::RefreshLimitDisplay()
{
    if (Live(LimitDisplay))
        LimitDisplay->Refresh();
}

void InLevelScreen::OnScreenOpenChanged(bool open)
{
    // A close during play brings up the pause popup. Once the level has ended, the end-of-level
    // handlers open popups of their own and the pause popup must not join them.
    if (!open && !LevelEnded)
        ShowPair(kPausePopup, false);
}

void InLevelScreen::OnOrientationLayout(ScreenOrientationMode mode, bool useCurrent)
{
    ScreenBase::OnOrientationLayout(mode, useCurrent);
    HideScreenForOrientation(ScreenKind(kDelayedNotice), ScreenKind(kDelayedNotice + 1), mode,
                             useCurrent);
}

// OnScreenShown and OnScreenHidden both ask this, so a lock is matched by one unlock as long as
// the answer stays the same while the screen is up. Index 35 and screens without an index take no
// lock.
bool InLevelScreen::LocksGestures(ScreenBase* screen)
{
    return Live(screen) && screen->ScreenIndex != ScreenKind::None &&
           screen->ScreenIndex != ScreenKind(kHintPopup);
}

bool InLevelScreen::IsGoalBanner(ScreenBase* screen)
{
    return Live(screen) &&
           (screen->ScreenIndex == ScreenKind(1) || screen->ScreenIndex == ScreenKind(2));
}

void InLevelScreen::OnScreenShown(ScreenBase* screen)
{
    ScreenBase::OnScreenShown(screen);
    if (LocksGestures(screen))
        if (GestureRouter* router = GestureRouter::get_Instance(); Live(router))
            router->Lock();
    // A plain flag, not a count: hiding either banner sets it again. OnSound ignores its button
    // while the flag is false.
    if (IsGoalBanner(screen))
        BoardInputAllowed = false;
}

void InLevelScreen::OnScreenHidden(ScreenBase* screen)
{
    ScreenBase::OnScreenHidden(screen);
    if (IsGoalBanner(screen))
        BoardInputAllowed = true;
    // Only the screens that took a lock give one back: hiding the hint over
    // the goal banner must not release the banner's.
    if (LocksGestures(screen))
        if (GestureRouter* router = GestureRouter::get_Instance(); Live(router))
            router->Unlock();
}

void InLevelScreen::LoadBackground(bool variant)
{
    // A live Background ends the call, so a second call neither loads nor stacks another one.
    if (!Live(BackgroundParent) || Live(Background))
        return;
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    Game::Data::LevelDefinition* level = Live(catalog) ? catalog->GetCurrentLevel() : nullptr;
    if (level == nullptr)
        return;
    String* path = level->GetBackdropPath();
    if (!HasText(path))
    {
        // Only a level without a path of its own falls back to its set's. The catalogue is live
        // here, since level would otherwise be null.
        Game::Data::LevelSet* set = catalog->GetSet(level->groupId, level->setIndex);
        path = set != nullptr ? set->GetBackdropPath() : nullptr;
    }
    if (!HasText(path))
        return;
    // Backdrops/Sky becomes Backdrops/Sky_Variant, while a path that already ends so is kept
    // rather than doubled. If nothing loads under the resulting path, the screen stays without a
    // background; the plain path is not tried.
    if (variant && !EndsWith(path, kBackgroundVariantSuffix))
        path = String::Concat(path, String::New(kBackgroundVariantSuffix));
    auto* prefab = ::As<TavixEngine::GameObject>(TavixEngine::Resources::Load(path));
    if (!Live(prefab))
        return;
    Background =
        TavixEngine::CastTo<TavixEngine::GameObject>(TavixEngine::Object::Instantiate(prefab));
    if (!Live(Background))
        return;
    TavixEngine::Transform* transform = Background->get_transform();
    // Parented first, because the local position and scale that follow are relative to the parent.
    transform->SetParent(BackgroundParent);
    transform->set_localPosition(TavixEngine::Vector3{0.0f, 0.0f, 0.0f});
    transform->set_localScale(TavixEngine::Vector3{1.0f, 1.0f, 1.0f});
}

void InLevelScreen::ShowHint(String* key)
{
    ShowScreenForOrientation(ScreenKind(kHintPopup), ScreenKind(kHintPopupLandscape), false, false,
                             ScreenOrientationMode(0));
    // The popup is found through the current screen, so ShowScreenForOrientation must already have
    // made it current on return. If the current screen carries no HintPopup, the key is dropped.
    ScreenBase* current = Deref(Game::Services::UIRoot::get_Instance())->get_CurrentScreen();
    if (!Live(current))
        return;
    if (auto* popup = current->GetComponent<HintPopup>(); Live(popup))
        popup->ShowHint(key);
}

void InLevelScreen::SelectPowerUp(String* id)
{
    SwapController* controller = SwapController::get_Instance();
    Game::Board::Board* board = Live(controller) ? controller->get_Board() : nullptr;
    Game::Board::PowerUpInventory* inventory = Live(board) ? board->get_PowerUps() : nullptr;
    if (!Live(inventory))
        return;
    // Selecting works as a toggle: asking for the power-up already selected only cancels it, while
    // another id cancels the old one and then selects the new. The id is read before the cancel,
    // after which the selection may be gone.
    if (Game::Board::PowerUp* selected = inventory->get_Selected(); Live(selected))
    {
        String* previous = selected->Id;
        inventory->CancelSelection();
        inventory->Selected = nullptr;
        if (previous == id || (previous != nullptr && previous->Equals(id)))
            return;
    }
    inventory->Select(id);
}

void InLevelScreen::ShowPair(int32_t portrait, bool hideCurrent)
{
    ShowScreenForOrientation(ScreenKind(portrait), ScreenKind(portrait + 1), hideCurrent, false,
                             ScreenOrientationMode(0));
}

void InLevelScreen::OnLevelFailed()
{
    LevelEnded = true;
    SwapController* controller = SwapController::get_Instance();
    Game::Board::MatchRules* rules = Live(controller) ? controller->get_Rules() : nullptr;
    // When the rules' check passes, the offer popup takes the place of the failure popup, and the
    // failure context is not set.
    if (Live(rules) && rules->CheckState())
    {
        ShowPair(kLevelOfferPopup, false);
        return;
    }
    Deref(Game::Services::ServiceRegistry::get_Instance())
        ->SetAnalyticsContext(String::New(kFailedLevelContext));
    ShowPair(kLevelFailedPopup, false);
}

void InLevelScreen::OnLevelWon()
{
    LevelEnded = true;
    ShowPair(kDelayedNotice, true);
    Game::Services::ServiceRegistry* services =
        Deref(Game::Services::ServiceRegistry::get_Instance());
    // The context is set before LevelFinished, so it already reads LevelWon when that call runs.
    services->SetAnalyticsContext(String::New(kWonLevelContext));
    services->LevelFinished(Deref(LevelCatalog::get_Instance())->get_CurrentLevel());
}

void InLevelScreen::ShowFriendsBeaten()
{
    const int32_t level = Deref(LevelCatalog::get_Instance())->get_CurrentLevel();
    const float score = Deref(Game::Services::ScoreManager::get_Instance())->get_Score();
    String* ids = FriendsPassedPopup::JoinBeatenIds(level, score);
    String* counterKey = String::New(kFriendsBeatenShownKey);
    const int32_t shown = PlayerPrefs::GetInt(counterKey, 0);
    // The counter lives in PlayerPrefs and so outlasts the session; it goes up only when this
    // popup is requested. Having no ids, or a counter past the limit, leads to the notice pair
    // instead.
    if (HasText(ids) && shown <= kMaxFriendsBeatenShown)
    {
        // Stored before the popup opens, so the ids and level are there when it does.
        FriendsPassedPopup::StoreHandover(ids, level);
        ShowPair(kFriendsPassedPopup, false);
        PlayerPrefs::SetInt(counterKey, shown + 1);
        return;
    }
    ShowPair(kDelayedNotice, false);
}

void InLevelScreen::OnPause()
{
    ShowPair(kPausePopup, false);
}

void InLevelScreen::OnSound()
{
    if (BoardInputAllowed)
        ShowPair(kGameSoundPopup, true);
}

void InLevelScreen::OnRecordSignal()
{
    LevelEnded = true;
    ShowScreen(ScreenKind(kAutoClosePopup), true);
}

void InLevelScreen::OnShuffleStarted()
{
    ShowHint(String::New(kShuffleHintKey));
}

void InLevelScreen::OnBombActivated(Game::Board::DefaultTile*)
{
    ShowHint(String::New(kPieceHintKeys[0]));
}

void InLevelScreen::OnLineActivated(Game::Board::DefaultTile*)
{
    ShowHint(String::New(kPieceHintKeys[1]));
}

void InLevelScreen::OnColourActivated(Game::Board::DefaultTile*)
{
    ShowHint(String::New(kPieceHintKeys[2]));
}

void InLevelScreen::OnKindAppeared(Game::Board::DefaultTile*, int32_t kind)
{
    // A kind outside the list gives no hint. Kind 12 matches at index 3 and shows HINT_KIND_12;
    // the listed kinds differ, so at most one hint is shown.
    for (int32_t i = 0; i < 6; ++i)
        if (kHintedPieceKinds[i] == kind)
            ShowHint(String::New(kKindHintKeys[i]));
}

void InLevelScreenPair::OnEnable()
{
    // Enabling only subscribes; which screen is active is settled by the next play event or
    // orientation change.
    Deref(OrientationWatcher::get_Instance())
        ->add_Changed(OrientationHandler::Bind<&InLevelScreenPair::OnOrientationChanged>(this));
    SwapController::add_PlayStarted(System::Action::Bind<&InLevelScreenPair::ApplyCurrent>(this));
    SwapController::add_PlayResumed(System::Action::Bind<&InLevelScreenPair::ApplyCurrent>(this));
}

void InLevelScreenPair::OnDisable()
{
    // Tested here, where OnEnable uses Deref, because the watcher may already be gone when the
    // pair is disabled, and then there is nothing to unsubscribe from.
    if (OrientationWatcher* watcher = OrientationWatcher::get_Instance())
        watcher->remove_Changed(
            OrientationHandler::Bind<&InLevelScreenPair::OnOrientationChanged>(this));
    SwapController::remove_PlayStarted(
        System::Action::Bind<&InLevelScreenPair::ApplyCurrent>(this));
    SwapController::remove_PlayResumed(
        System::Action::Bind<&InLevelScreenPair::ApplyCurrent>(this));
}

void InLevelScreenPair::ApplyCurrent()
{
    // Any mode other than Portrait counts as landscape, here and in OnOrientationChanged.
    Apply(Deref(OrientationWatcher::get_Instance())->get_Mode() == ScreenOrientationMode::Portrait);
}

void InLevelScreenPair::OnOrientationChanged(ScreenOrientationMode mode)
{
    Apply(mode == ScreenOrientationMode::Portrait);
}

void InLevelScreenPair::Apply(bool portrait)
{
    if (Live(PortraitScreen))
        PortraitScreen->get_gameObject()->SetActive(portrait);
    if (Live(LandscapeScreen))
        LandscapeScreen->get_gameObject()->SetActive(!portrait);
    InLevelScreen* shown = portrait ? PortraitScreen : LandscapeScreen;
    InLevelScreen* other = portrait ? LandscapeScreen : PortraitScreen;
    // The switch above has already happened, so when the wanted screen is missing the other one is
    // still turned off and neither is shown.
    if (!Live(shown))
        return;
    shown->Show();
    // Must follow Show, which clears the flag. If a level is won in portrait and the device is
    // then turned, the landscape screen would otherwise start with LevelEnded false and could open
    // the pause popup over the result.
    if (Live(other))
        shown->LevelEnded = other->LevelEnded;
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::InLevelScreen, "Game.Screens", "Game.Screens",
                                 "InLevelScreen", IN_LEVEL_SCREEN_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::InLevelScreenPair, "Game.Screens", "Game.Screens",
                                 "InLevelScreenPair", IN_LEVEL_SCREEN_PAIR_MEMBERS);
