/*
 * Runs a level scene by reacting to events: engine callbacks hook handlers onto the static events
 * of the board, score, tutorial and UI code, and those handlers move State along. Start or
 * OnLevelLoaded launches the base's SetUpRoutine, PlayStarted then prepares matches, music and the
 * level screen, and hiding that screen begins play. After each board change the matches are
 * searched again before values are handed to the value tiles, since EvaluateCellComponents only
 * reads what the last search left. Awake pairs with OnDestroy and OnEnable with OnDisable, so a
 * hook added in one must be removed in its partner.
 */
#include "Game/Services/LevelController.h"
#include "Game/Services/PendingBoosters.h"
#include "Game/Services/Tutorial.h"

#include "Game/Audio/LevelMusic.h"
#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/LevelCatalogBase.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Effects/ParticleWatchers.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LevelLimit.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/GatedRules.h"
#include "Game/Board/Matching/HintingMatchRules.h"
#include "Game/Board/Pieces/ValueTiles.h"
#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Content/ContentAssets.h"
#include "Game/Data/Hud/ChargeElement.h"
#include "Game/Data/Hud/LevelWidgets.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/ScoreManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/ServiceRegistry.h"
#include "Game/Services/UIRoot.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ManagedGUI/GUI.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/GUISkin.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::Data;
using Game::Board::Board;

const char* const kChargeCatalogPath = "Content/ChargeElements";
const char* const kMissingCompanionWarning = "LevelController: no scene companion, one added";
// Passed to Invoke as a method name, so it has to change together with ShowLevelScreen; the
// compiler does not tie the two.
const char* const kDelayedStartMessage = "ShowLevelScreen";
const char* const kPausedLabelText = "Paused";
const char* const kResumedLabelText = "Resumed";
const char* const kChargeSetupLogText = "LevelController: the level has no charge element";
const char* const kMissingPowerUpError = "LevelController: the charge element's power-up is not "
                                         "in the inventory";
const char* const kDebugButtonStyleName = "button";
const char* const kFinishGoalButtonText = "Finish goal";
const char* const kEndLimitButtonText = "End limit";

using System::String;
using TavixEngine::GameObject;
using TavixEngine::Object;
using TileList = System::Collections::Generic::List<DefaultTile*>;

// Set in Awake and cleared in OnDestroy, so it can be null between level scenes.
LevelController* LevelController::Instance = nullptr;
// Built on the first RefreshValueTiles call and kept; it is bound to a static method, so it holds
// no controller and can outlive the scene.
CellAction* LevelController::RefreshCallback = nullptr;

namespace
{
// Null and empty count as the same thing for the level's optional texts; null is tested first
// because the length is read through the pointer.
bool IsMissing(String* text)
{
    return text == nullptr || text->get_Length() == 0;
}

// The text of the first pause label below the screen, inactive ones included.
void SetPauseLabel(ScreenBase* screen, const char* text)
{
    if (!Live(screen))
        return;
    auto* labels = screen->get_gameObject()->GetComponentsInChildren<PauseLabel>(true);
    // A screen without a pause label is left as it is, and with several labels only the first one
    // changes.
    if (labels->get_Length() > 0)
        labels->Data()[0]->SetText(String::New(text));
}

// For callers that cannot go on without a board: both the swap controller and its board are
// dereferenced, with no fallback value.
Board* CurrentBoard()
{
    return Deref(Deref(SwapController::get_Instance())->get_Board());
}
}  // namespace

void LevelController::ctor()
{
    SceneControllerBase::ctor();
    TutorialEnabled = true;
}

// Hooks added here last until OnDestroy, so PlayStarted, RecordSignal and LevelLoaded still arrive
// while the component is disabled, unlike those of OnEnable.
void LevelController::Awake()
{
    SceneControllerBase::Awake();
    SceneTransitionManager::add_LevelLoaded(
        CountHandler::Bind<&LevelController::OnLevelLoaded>(this));
    Instance = this;
    TavixEngine::Application::set_targetFrameRate(kFrameRate);
    if (TutorialEnabled)
        Deref(TutorialManager::get_Instance())->PrepareLevel();
    SwapController::add_PlayStarted(System::Action::Bind<&LevelController::OnPlayStarted>(this));
    SwapController::add_RecordSignal(System::Action::Bind<&LevelController::OnRecordSignal>(this));
    // A missing resource or one of another type leaves ChargeCatalog null; SetUpChargeElement
    // tests for that and then goes without an element.
    ChargeCatalog = As<ChargeElementCatalog>(TavixEngine::Resources::Load(
        String::New(kChargeCatalogPath), System::TypeOf<ChargeElementCatalog>()));
    if (!Live(GetComponent<SceneCompanion>()))
    {
        get_gameObject()->AddComponent<SceneCompanion>();
        GameLog::LogWarning(kMissingCompanionWarning);
    }
}

void LevelController::OnEnable()
{
    SceneControllerBase::OnEnable();
    ScoreManager::add_ScoreChanged(ValueHandler::Bind<&LevelController::OnScoreChanged>(this));
    TilePicker::add_TilePicked(TileHandler::Bind<&LevelController::OnTilePicked>(this));
    TileGroupAction::add_GroupApplied(
        TileGroupHandler::Bind<&LevelController::OnGroupMatched>(this));
    SwapController::add_BoardSettled(System::Action::Bind<&LevelController::OnBoardChanged>(this));
    LevelLimit::add_Changed(System::Action::Bind<&LevelController::LimitChangedHook>(this));
    TutorialPopup::add_Opened(
        TutorialPopupHandler::Bind<&LevelController::OnTutorialPopupShown>(this));
    TutorialPopup::add_Closed(
        TutorialPopupFlagHandler::Bind<&LevelController::OnTutorialPopupFlag>(this));
    TutorialPopup::add_Finished(
        TutorialPopupFlagHandler::Bind<&LevelController::OnTutorialPopupFlag>(this));
    // This is one static slot and not an event: assigning it replaces the evaluator of whichever
    // controller was enabled before.
    BoardReports::CellEvaluator =
        System::Action::Bind<&LevelController::EvaluateCellComponents>(this);
}

void LevelController::OnDisable()
{
    SceneControllerBase::OnDisable();
    // Clears the slot only while it still points at this controller. If a second controller was
    // enabled before this one is disabled, the slot already holds the second one's delegate and
    // must stay.
    if (BoardReports::CellEvaluator != nullptr && BoardReports::CellEvaluator->get_Target() == this)
        BoardReports::CellEvaluator = nullptr;
    // The removals bind new delegates instead of keeping the old ones, relying on two delegates
    // being equal when method and object match. Method and object must therefore be the same as in
    // OnEnable.
    ScoreManager::remove_ScoreChanged(ValueHandler::Bind<&LevelController::OnScoreChanged>(this));
    TilePicker::remove_TilePicked(TileHandler::Bind<&LevelController::OnTilePicked>(this));
    TileGroupAction::remove_GroupApplied(
        TileGroupHandler::Bind<&LevelController::OnGroupMatched>(this));
    SwapController::remove_BoardSettled(
        System::Action::Bind<&LevelController::OnBoardChanged>(this));
    LevelLimit::remove_Changed(System::Action::Bind<&LevelController::LimitChangedHook>(this));
    TutorialPopup::remove_Opened(
        TutorialPopupHandler::Bind<&LevelController::OnTutorialPopupShown>(this));
    TutorialPopup::remove_Closed(
        TutorialPopupFlagHandler::Bind<&LevelController::OnTutorialPopupFlag>(this));
    TutorialPopup::remove_Finished(
        TutorialPopupFlagHandler::Bind<&LevelController::OnTutorialPopupFlag>(this));
}

void LevelController::OnDestroy()
{
    SwapController::remove_PlayStarted(System::Action::Bind<&LevelController::OnPlayStarted>(this));
    SwapController::remove_RecordSignal(
        System::Action::Bind<&LevelController::OnRecordSignal>(this));
    SceneTransitionManager::remove_LevelLoaded(
        CountHandler::Bind<&LevelController::OnLevelLoaded>(this));
    // A newer controller may have taken Instance in its own Awake before this one is destroyed, so
    // only the holder resets it.
    if (Instance == this)
        Instance = nullptr;
}

void LevelController::Start()
{
    SwapController* controller = SwapController::get_Instance();
    if (Live(controller))
        controller->Catalogue = LevelCatalog::get_Instance();
    Deref(ScoreManager::get_Instance())->ResetForLevel();
    ShowLevelScreen();
    // The override needs all three: the flag and both numbers, with -1 meaning not set. For
    // example, LevelNumber 12 with GroupId -1 leaves the catalogue's current level alone.
    if (OverrideLevel && LevelNumber != -1 && GroupId != -1)
    {
        LevelCatalogBase* catalog = LevelCatalogBase::get_Instance();
        if (Live(controller))
            controller->Catalogue = catalog;
        // The group and level are chosen before SetUpRoutine is started at the end of this method,
        // so a directly loaded scene sets up the overriding level.
        catalog->set_CurrentGroup(GroupId);
        catalog->set_CurrentLevel(LevelNumber);
    }
    if (Live(IntroPanelPrefab))
    {
        auto* panel = TavixEngine::CastTo<GameObject>(Object::Instantiate(IntroPanelPrefab));
        IntroPanel = panel->GetComponent<IntroPanelComponent>();
        // The panel is created hidden, and IntroPanel keeps it until something activates it.
        if (Live(IntroPanel))
            IntroPanel->get_gameObject()->SetActive(false);
    }
    // A scene loaded directly has no change running: no manager, or one at rest.
    auto* transitions = Object::FindObjectOfType<SceneTransitionManager>();
    // While a transition is still under way the routine is left to OnLevelLoaded; starting it here
    // as well would run the set-up again when that event arrives.
    if (!Live(transitions) || transitions->state == TransitionState::Finish)
        StartCoroutine(SetUpRoutine());
}

void LevelController::OnLevelLoaded(int32_t)
{
    StartCoroutine(SetUpRoutine());
}

// Called directly from Start and by name through Invoke. OnScreenHidden tests for the same two
// screen kinds, so a change to them here must be made there too.
void LevelController::ShowLevelScreen()
{
    ScreenBase::ShowForOrientation(ScreenKind(1), ScreenKind(2), false);
}

int32_t LevelController::GetActionValue(TileGroupAction* action)
{
    auto* valued = As<ValuedGroupAction>(action);
    return Live(valued) ? valued->Value : 0;
}

// FindMatches has to come first, because EvaluateCellComponents reads the match list it fills; in
// the other order the tiles would get values from an older search.
void LevelController::OnPlayStarted()
{
    Deref(Deref(SwapController::get_Instance())->get_Rules())->FindMatches();
    EvaluateCellComponents();
    SetUpLevelMusic();
    LevelCatalog* catalog = Deref(LevelCatalog::get_Instance());
    Deref(ServiceRegistry::get_Instance())->LevelStarted(catalog->get_CurrentLevel());
    // The level screen is requested a second from now, while the ScreenHidden hook is added in
    // this same call, so the hook is in place before that screen can be hidden.
    Invoke(String::New(kDelayedStartMessage), 1.0f);
    UIRoot::add_ScreenHidden(ScreenHandler::Bind<&LevelController::OnScreenHidden>(this));
    Deref(LevelStartWatcher::get_Instance())->NotifyLevelStart(catalog->get_CurrentLevel());
}

// Works as a one-shot: it unhooks itself before looking at the screen, and the next OnPlayStarted
// hooks it again. For the two level screen kinds, pending boosters and the tutorial are dealt with
// before State becomes Playing.
void LevelController::OnScreenHidden(ScreenBase* screen)
{
    UIRoot::remove_ScreenHidden(ScreenHandler::Bind<&LevelController::OnScreenHidden>(this));
    const ScreenKind kind = Deref(screen)->ScreenIndex;
    if (kind != ScreenKind(1) && kind != ScreenKind(2))
        return;
    PendingBoosters::ApplyPending();
    TutorialManager::StartLevelTutorial();
    State = LevelState::Playing;
}

void LevelController::OnRecordSignal()
{
    if (Live(SignalEffect))
        SignalEffect->get_gameObject()->SetActive(true);
}

void LevelController::OnLevelCompleted()
{
    // State changes before the base runs, so whatever the base sets off already sees Completed.
    // OnSignal keeps the same order.
    State = LevelState::Completed;
    SceneControllerBase::OnLevelCompleted();
}

void LevelController::OnSignal()
{
    State = LevelState::Signalled;
    // Stops the particles of the effect OnRecordSignal switched on, but leaves its object active.
    // The particle group is looked up on the effect's own object, and either one may be absent.
    if (Live(SignalEffect))
        if (auto* particles = SignalEffect->GetComponent<ParticleGroup>(); Live(particles))
            particles->Stop();
    SceneControllerBase::OnSignal();
}

void LevelController::Pause(ScreenBase* screen)
{
    SwapController* controller = Deref(SwapController::get_Instance());
    // The board's own flag decides, not State: the static Resume can unpause the board while State
    // still reads Paused, and testing State would then toggle the wrong way.
    if (controller->get_Paused())
    {
        // Set here because Resume is static and has no controller whose state it could change.
        State = LevelState::Playing;
        Resume(screen);
        return;
    }
    State = LevelState::Paused;
    SetPauseLabel(screen, kPausedLabelText);
    controller->SetPaused(true);
    // Reached only when the board was not paused, so calling Pause twice locks once and then
    // unlocks through Resume. Board pause and input lock are set and released together.
    Deref(GestureRouter::get_Instance())->Lock();
}

void LevelController::Resume(ScreenBase* screen)
{
    // A null or destroyed screen skips just the label; the board and the input are still released.
    SetPauseLabel(screen, kResumedLabelText);
    Deref(SwapController::get_Instance())->SetPaused(false);
    Deref(GestureRouter::get_Instance())->Unlock();
}

// Callback for ForEachCell that works only during EvaluateCellComponents, since collectedTiles is
// null at other times. Empty cells and other tile kinds are passed over.
void LevelController::CollectValueTile(BoardCell* cell)
{
    if (Live(cell) && Live(As<ValueTile>(cell->Tile)))
        collectedTiles->Add(cell->Tile);
}

// Gathers every value tile the board walk reaches, strikes off those found in a match, and zeroes
// the rest. With value tiles A, B and C and one match of A and B worth 5, A and B get 5, while C
// is left in the list and gets 0. Run FindMatches first, or the values come from an old match
// list.
void LevelController::EvaluateCellComponents()
{
    collectedTiles = New<TileList>();
    CurrentBoard()->ForEachCell(CellAction::Bind<&LevelController::CollectValueTile>(this), true);
    // Without rules there are no matches: every value piece shows 0.
    MatchRules* rules = Deref(SwapController::get_Instance())->get_Rules();
    MatchList* matches = Live(rules) ? rules->Matches : nullptr;
    for (int32_t i = 0; matches != nullptr && i < matches->get_Count(); ++i)
    {
        TileMatch* match = Deref(matches->get_Item(i));
        // A match without tiles has nobody to give its value to, so its action is not even read.
        if (match->Tiles == nullptr || match->Tiles->get_Count() == 0)
            continue;
        const int32_t value = GetActionValue(match->Action);
        for (int32_t j = 0; j < match->Tiles->get_Count(); ++j)
            if (auto* tile = As<ValueTile>(match->Tiles->get_Item(j)); Live(tile))
            {
                // Matches are taken in list order and each one overwrites: a tile in a match worth
                // 3 and a later one worth 5 ends with 5. The second Remove then finds nothing,
                // which changes nothing.
                tile->SetActionValue(value);
                collectedTiles->Remove(tile);
            }
    }
    // What remains stood in no match. The hard cast fits because CollectValueTile adds nothing but
    // value tiles.
    for (int32_t i = 0; i < collectedTiles->get_Count(); ++i)
        TavixEngine::CastTo<ValueTile>(collectedTiles->get_Item(i))->SetActionValue(0);
    // Dropping the list keeps this controller from holding on to tiles that leave the board before
    // the next evaluation.
    collectedTiles = nullptr;
}

void LevelController::RefreshCell(BoardCell* cell)
{
    if (Live(cell))
        if (auto* tile = As<ValueTile>(cell->Tile); Live(tile))
            tile->Refresh();
}

void LevelController::RefreshValueTiles()
{
    // One delegate serves every call because RefreshCell needs no object; CollectValueTile writes
    // to a controller's list and so is bound afresh each time.
    if (RefreshCallback == nullptr)
        RefreshCallback = CellAction::Bind<&LevelController::RefreshCell>();
    CurrentBoard()->ForEachCell(RefreshCallback, true);
}

// Accepts a null list as an empty one, and skips entries that are not live value tiles.
void LevelController::NotifyValueTiles(TileList* tiles)
{
    for (int32_t i = 0; tiles != nullptr && i < tiles->get_Count(); ++i)
        if (auto* tile = As<ValueTile>(tiles->get_Item(i)); Live(tile))
            tile->OnListed();
}

int32_t LevelController::GetGoalCount()
{
    return Deref(Deref(SwapController::get_Instance())->get_Goal())->RemainingCount();
}

// Does nothing without a swap controller or with rules that are not gated. The flag is written,
// not counted: a popup that raises both Closed and Finished writes 1 twice with the same result.
void LevelController::SetRulesFlag(int32_t value)
{
    SwapController* controller = SwapController::get_Instance();
    if (auto* rules = Live(controller) ? As<GatedMatchRules>(controller->get_Rules()) : nullptr;
        Live(rules))
        rules->Enabled = value;
}

// At most one branch runs: a tile that passes as a value tile is not tried as a pickable one.
void LevelController::OnTilePicked(DefaultTile* tile)
{
    if (auto* valued = As<ValueTile>(tile); Live(valued))
        valued->OnPicked();
    else if (auto* pickable = As<PickableTile>(tile); Live(pickable))
        pickable->OnPicked();
}

// The arguments are ignored: the whole board is refreshed, not just the group's tiles.
void LevelController::OnGroupMatched(TileGroupAction*, TileList*)
{
    RefreshValueTiles();
}

void LevelController::OnBoardChanged()
{
    // The settled board may hold other matches than before, so they are searched again before the
    // values are given out.
    Deref(Deref(SwapController::get_Instance())->get_Rules())->FindMatches();
    EvaluateCellComponents();
}

// Looks for scenery from the most specific source to the most general: level, then set, then
// group. If the level has none and its set does, the group is never asked.
void LevelController::SetUpLevelMusic()
{
    LevelCatalog* catalog = Deref(LevelCatalog::get_Instance());
    LevelDefinition* level = Deref(catalog->GetCurrentLevel());
    // Turns a destroyed reference into a plain null, so the steps below can test with a simple
    // comparison.
    GameObject* prefab = Live(level->levelScenery) ? level->levelScenery : nullptr;
    if (prefab == nullptr)
    {
        LevelSet* set =
            catalog->GetSet(level->groupId, catalog->GetSetIndexOfLevel(level->levelNumber));
        if (set != nullptr && Live(set->setScenery))
            prefab = set->setScenery;
    }
    if (prefab == nullptr)
    {
        LevelGroup* group = catalog->GetGroup(level->groupId);
        if (group != nullptr && Live(group->groupScenery))
            prefab = group->groupScenery;
    }
    auto* controller = Object::FindObjectOfType<SwapController>();
    // Leaves before MusicInstance is touched, so a level without scenery of its own, its set's or
    // its group's lets the current music go on.
    if (prefab == nullptr || !Live(controller))
        return;
    if (Live(MusicInstance))
    {
        // The old music is stopped while its object still exists; only then is the object
        // destroyed and the replacement made.
        MusicInstance->StopLevelMusic();
        Object::Destroy(MusicInstance->get_gameObject());
    }
    auto* copy = TavixEngine::CastTo<GameObject>(Object::Instantiate(prefab));
    MusicInstance = copy->GetComponent<LevelMusic>();
    copy->get_transform()->SetParent(controller->get_transform());
    // Activated last, so a copy of an inactive prefab comes alive only once it sits under the swap
    // controller.
    copy->SetActive(true);
}

// Once a current level is found, a live display gets exactly one Bind per call: the element, or
// null to empty it. Without a current level the display keeps what it shows.
void LevelController::SetUpChargeElement(int32_t setting)
{
    LevelDefinition* level = Deref(LevelCatalog::get_Instance())->GetCurrentLevel();
    auto* display = Object::FindObjectOfType<ChargeDisplay>();
    if (level == nullptr)
        return;
    bool handed = false;
    // The prefab key names the element when there is one; otherwise the power-up's item id doubles
    // as the name.
    String* name =
        IsMissing(level->powerUpPrefabKey) ? level->powerUpItemId : level->powerUpPrefabKey;
    ChargeElement* prefab = nullptr;
    // The item id is required even when a prefab key supplied the name, so a level with a key but
    // no item id gets no element.
    if (IsMissing(name) || IsMissing(level->powerUpItemId) || !Live(ChargeCatalog))
        GameLog::Log(kChargeSetupLogText);
    else
        prefab = ChargeCatalog->FindByName(name);
    if (Live(prefab))
    {
        // An element made by an earlier call is reused and set up again instead of adding a second
        // copy.
        if (!Live(ChargeElementInstance))
            ChargeElementInstance = TavixEngine::CastTo<ChargeElement>(Object::Instantiate(prefab));
        ChargeElement* element = ChargeElementInstance;
        bool configured = false;
        if (auto* configurable = As<ConfigurableChargeElement>(element);
            Live(configurable) && configurable->AcceptsSetting())
        {
            // The id has to be written before the inventory check below, which asks for the
            // element's PowerUpId; otherwise the prefab's own id would be looked up.
            configurable->PowerUpId = level->powerUpItemId;
            configurable->Configure(level->powerUpStartValue, setting);
            configured = true;
        }
        element->SetAvailable(level->powerUpFlag);
        PowerUpInventory* inventory = CurrentPowerUps();
        if (inventory != nullptr && inventory->HasItem(element->PowerUpId))
        {
            element->TargetCharge = level->powerUpThreshold;
            element->MatchWeight = level->powerUpFactor;
            element->OtherWeight = level->powerUpSecondFactor;
            if (Live(display))
                display->Bind(element), handed = true;
        }
        else
        {
            GameLog::LogError(kMissingPowerUpError);
            // With the power-up absent from the inventory, an element that took its settings is
            // still shown, but without the charge target and weights; any other clears the
            // display.
            if (Live(display))
                display->Bind(configured ? element : nullptr), handed = true;
        }
    }
    // Reached when no prefab was found; it empties the display so that an element bound earlier
    // does not linger.
    if (Live(display) && !handed)
        display->Bind(nullptr);
}

void LevelController::OnGUI()
{
    if (!OverrideLevel)
        return;
    // The font size is set on a new style built from the skin's button style, so other buttons
    // using the skin keep their size.
    auto* style = New<TavixEngine::GUIStyle>(
        Deref(TavixEngine::GUI::get_skin())->GetStyle(String::New(kDebugButtonStyleName)));
    style->set_fontSize(30);
    const int32_t w = TavixEngine::Screen::get_width();
    const int32_t h = TavixEngine::Screen::get_height();
    // Whole-number division lays the buttons edge to edge in the right half. On a 1080 by 1920
    // screen the first starts at x 540 and the second at 270 + 540 = 810, both at y 120 and 270 by
    // 120 in size.
    const TavixEngine::Rect first{float(w / 2), float(h / 16), float(w / 4), float(h / 16)};
    const TavixEngine::Rect second{float(w / 4 + w / 2), float(h / 16), float(w / 4),
                                   float(h / 16)};
    SwapController* controller = SwapController::get_Instance();
    // The controller is dereferenced only once a button is pressed, so the buttons can be drawn in
    // a scene that has no swap controller.
    if (TavixEngine::GUI::Button(first, String::New(kFinishGoalButtonText), style))
        Deref(Deref(controller)->get_Goal())->ForceComplete();
    if (TavixEngine::GUI::Button(second, String::New(kEndLimitButtonText), style))
        Deref(Deref(controller)->get_Limit())->NotifyReached();
}

void LevelController::ShowHintMarkers(TileList* pieces)
{
    HintMarkers::Show(pieces);
}

void LevelController::HideHintMarkers()
{
    HintMarkers::HideAll();
}

void LevelController::SetHintsEnabled(bool enabled)
{
    HintMarkers::SetEnabled(enabled);
}

// Starting the same level again leaves StartedLevel as it was, so Starts is what tells a restart
// from no start at all.
void LevelStartWatcher::NotifyLevelStart(int32_t level)
{
    StartedLevel = level;
    ++Starts;
}

TAVIX_MANAGED_ENUM_METADATA(LevelState, "Game.Data", "Game.Puzzle", "LevelState");
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::SceneCompanion, "Game.Data", "Game.Puzzle",
                                 "SceneCompanion", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::IntroPanelComponent, "Game.Data", "Game.Puzzle",
                                 "IntroPanelComponent", TAVIX_NO_MEMBERS);

// The member list in the header feeds both the class declaration and this registration, so a new
// field or method is registered by adding it there.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::LevelController, "Game.Data", "Game.Puzzle",
                                 "LevelController", LEVEL_CONTROLLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::LevelStartWatcher, "Game.Data", "Game.Puzzle",
                                 "LevelStartWatcher", LEVEL_START_WATCHER_MEMBERS);
