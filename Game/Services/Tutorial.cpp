/*
 * Runs the guided steps of a level: a manager picks the entry to show, and a popup restricts the
 * board to the cells that the entry lists. When play starts, the level's tutorial id leads to an
 * entry that is shown at once or waits for a matching tile event. The popup takes over the taps,
 * marks the guided cells and, once a right one is touched, passes the tap on to the board and
 * closes. Its static Closed event brings control back to the manager, which moves on to the
 * entry's next id until that is -1. A separate pointer and hint handle their own animated ends.
 */
#include "Game/Services/Tutorial.h"

#include <string>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/BoardConstants.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Shared/PathUtil.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/ServiceAdapters/ServiceAdapters.h"
#include "Game/Services/LevelController.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::ServiceAdapters;
using namespace Game::Data;
using System::String;
using Tavix::Gestures::Gesture;
using Tavix::Gestures::GestureHandler;
using TavixEngine::Object;

const char* const kTutorialResourceFolder = "Tutorials";
const char* const kTutorialAssetName = "TutorialAsset";
const char* const kTutorialEventName = "Tutorial";
const char* const kTutorialLevelAttributeKey = "Level";
const char* const kUserActionAttr = "Action";
const char* const kShownActionValue = "Shown";
// This and the next name are handed to Invoke as text, so each has to stay equal to the name of
// the method it calls.
const char* const kAutoCloseMethodName = "CloseAfterDelay";
const char* const kHighlightMethodName = "HighlightOn";
const char* const kNoTutorialEntryText = "Tutorial: no entry for id ";
const char* const kEntriesMissingText = "Tutorial: the entries are not loaded";
const char* const kShowLogText1 = "Tutorial: show ";
const char* const kShowLogText2 = "Tutorial: current ";
const char* const kShowLogText3 = "Tutorial: open popup ";
const char* const kTapLogText = "Tutorial: tap on ";
const char* const kWrongCellText = "Tutorial: not a guided cell: ";
const char* const kOutsideBoardText = "Tutorial: position outside the board: ";
const char* const kPointerResourcePath = "Tutorials/Pointer";
const char* const kPointerHideTrigger = "Hide";

// The four events are static and thus shared by all popups, which is why each call passes the
// popup concerned. They are null while nobody listens, so every raise tests for that first.
TutorialPopupHandler* TutorialPopup::Opened = nullptr;
TutorialPopupHandler* TutorialPopup::Notified = nullptr;
TutorialPopupFlagHandler* TutorialPopup::Closed = nullptr;
TutorialPopupFlagHandler* TutorialPopup::Finished = nullptr;

namespace
{
String* Text(const std::string& text)
{
    return String::New(text.c_str());
}

std::string NameOf(Object* object)
{
    return Live(object) ? object->get_name()->ToUTF8() : std::string("null");
}

std::string PositionText(GridPosition position)
{
    return "[" + std::to_string(position.Row) + "," + std::to_string(position.Column) + "]";
}

int32_t CurrentLevelNumber()
{
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    return Live(catalog) ? catalog->get_CurrentLevel() : 0;
}
}  // namespace

// A missing list counts as an empty one: no position is then guided.
bool TutorialEntry::HasPosition(GridPosition position)
{
    for (int32_t i = 0; Positions != nullptr && i < Positions->get_Count(); ++i)
    {
        GridPosition listed = Positions->get_Item(i);
        if (listed.Row == position.Row && listed.Column == position.Column)
            return true;
    }
    return false;
}

// Kind 1 compares the tile's state, 2 its kind, 3 both, and another value accepts any live tile.
// With kind 3, a tile in the right state but of the wrong kind does not trigger the entry.
bool TutorialEntry::IsTriggeredBy(DefaultTile* tile)
{
    if (!Live(tile))
        return false;
    bool state = tile->get_State() == TriggerState;
    bool variant = static_cast<int32_t>(tile->get_Kind()) == TriggerValue;
    switch (TriggerKind)
    {
        case 1:
            return state;
        case 2:
            return variant;
        case 3:
            return state && variant;
        default:
            return true;
    }
}

void TutorialManager::ctor()
{
    ResourceFolder = String::New(kTutorialResourceFolder);
    AssetName = String::New(kTutorialAssetName);
}

// Resets the manager for a new level. The count has to start at 0, because Show reports only the
// first popup after a reset.
void TutorialManager::PrepareLevel()
{
    LoadEntries(AssetName);
    ShownCount = 0;
    // Removing first keeps a repeated call from adding the handlers twice, which would run each of
    // them twice per event.
    Unsubscribe();
    Subscribe();
}

void TutorialManager::LoadEntries(String* name)
{
    auto* asset =
        As<TutorialAsset>(TavixEngine::Resources::Load(PathUtil::Combine(ResourceFolder, name)));
    // Without the asset the entries stay unloaded: FindEntry reports it when asked.
    Entries = Live(asset) ? asset->Entries : nullptr;
}

void TutorialManager::Subscribe()
{
    TutorialPopup::add_Closed(
        TutorialPopupFlagHandler::Bind<&TutorialManager::OnPopupClosed>(this));
    Deref(OrientationWatcher::get_Instance())
        ->add_Changed(OrientationHandler::Bind<&TutorialManager::OnOrientationChanged>(this));
    // StartLevelTutorial is bound without an object; it looks the manager up itself when play
    // starts.
    SwapController::add_PlayStarted(System::Action::Bind<&TutorialManager::StartLevelTutorial>());
}

void TutorialManager::Unsubscribe()
{
    TutorialPopup::remove_Closed(
        TutorialPopupFlagHandler::Bind<&TutorialManager::OnPopupClosed>(this));
    // Asked without making one, nor asking a watcher already gone.
    if (OrientationWatcher* watcher = SingletonBehaviour<OrientationWatcher>::s_Instance;
        Live(watcher))
        watcher->remove_Changed(
            OrientationHandler::Bind<&TutorialManager::OnOrientationChanged>(this));
    SwapController::remove_PlayStarted(
        System::Action::Bind<&TutorialManager::StartLevelTutorial>());
}

void TutorialManager::OnDestroy()
{
    SingletonBehaviour<TutorialManager>::OnDestroy();
    // The popup, swap and tile events are static and outlive this object, so its handlers have to
    // be taken off or they would be called on a destroyed manager.
    Unsubscribe();
    RemoveTileHandlers();
}

void TutorialManager::StartLevelTutorial()
{
    LevelController* controller = LevelController::get_Instance();
    if (!Live(controller) || !controller->TutorialEnabled)
        return;
    LevelDefinition* level = Deref(LevelCatalog::get_Instance())->GetCurrentLevel();
    // Ids start at 1; zero or less marks a level without a tutorial.
    int32_t id = Deref(level)->get_TutorialId();
    if (id <= 0)
        return;
    Deref(get_Instance())->TryShow(id);
}

// Entries with trigger kind 0 open at once. The others only leave their id in WaitingId, and
// OnTileEvent opens them later. Just one entry can wait: a later one replaces the id.
void TutorialManager::TryShow(int32_t id)
{
    TutorialEntry* entry = FindEntry(id);
    if (entry == nullptr)
    {
        GameLog::LogWarning(Text(kNoTutorialEntryText + std::to_string(id)));
        return;
    }
    if (entry->TriggerKind == 0)
    {
        Show(id);
        return;
    }
    // The entry waits for its first matching tile event.
    WaitingId = id;
    // An entry may already be waiting, so the handlers are removed before they are added, which
    // keeps them single.
    RemoveTileHandlers();
    AddTileHandlers();
}

// Opens the popup of an entry unless it is already the current one. A repeated call with the same
// id therefore does nothing until ClosePopup has set CurrentTutorialId back to -1 or another id
// has been shown.
void TutorialManager::Show(int32_t id)
{
    TutorialEntry* entry = FindEntry(id);
    if (entry == nullptr || id == CurrentTutorialId)
        return;
    CurrentTutorialId = id;
    if (Live(Popup) && Deref(Popup->Entry)->Id == entry->Id)
        return;
    GameLog::LogWarning(Text(kShowLogText1 + std::to_string(id)));
    GameLog::LogWarning(Text(kShowLogText2 + std::to_string(CurrentTutorialId)));
    if (Live(Popup))
        GameLog::LogWarning(Text(kShowLogText3 + std::to_string(Deref(Popup->Entry)->Id)));
    OrientationWatcher* watcher = OrientationWatcher::get_Instance();
    // Without a live watcher the portrait prefab is used.
    OpenPopup(entry, Live(watcher) ? watcher->get_Mode() : ScreenOrientationMode::Portrait);
    // Only the first popup of a chain is reported as shown; the count stays above 0 while further
    // entries follow.
    if (ShownCount == 0)
        Report(kShownActionValue);
    ++ShownCount;
}

// Creates the popup from the prefab for the orientation. Open has to come before Show, because
// Show reads the Entry that Open stores. Neither the current id nor the shown count changes here,
// so a rotation can use this method to rebuild a popup without counting it again.
void TutorialManager::OpenPopup(TutorialEntry* entry, ScreenOrientationMode orientation)
{
    TutorialPopup* prefab = GetPopupPrefab(entry->Id, orientation);
    Popup = Object::Instantiate(Deref(prefab));
    Popup->Open(entry);
    Popup->Show();
}

// Sends one analytics event with the level number and the action. The level goes out as 0 when
// there is no live catalog.
void TutorialManager::Report(const char* action)
{
    auto* attributes = New<TextMap>();
    attributes->set_Item(String::New(kTutorialLevelAttributeKey),
                         Text(std::to_string(CurrentLevelNumber())));
    attributes->set_Item(String::New(kUserActionAttr), String::New(action));
    AnalyticsService::TagEvent(String::New(kTutorialEventName), attributes);
}

void TutorialManager::ClosePopup(bool flag)
{
    // This must come before Close: closing with a false flag can show the next entry at once, and
    // a later reset would wipe that entry's id.
    CurrentTutorialId = -1;
    if (!Live(Popup))
        return;
    // The same holds for the tile handlers. The next entry may add them again while Close runs,
    // and removing them afterwards would leave it waiting for events that never arrive.
    if (Deref(Popup->Entry)->TriggerKind != 0)
        RemoveTileHandlers();
    Popup->Close(flag);
}

void TutorialManager::NotifyPopup()
{
    if (Live(Popup))
        Popup->Notify();
}

// Searches in list order, skipping null items, so the first of two entries with the same id wins.
// Null means either that the id is unknown or that the entries are not loaded; only the latter is
// logged here.
TutorialEntry* TutorialManager::FindEntry(int32_t id)
{
    if (Entries == nullptr)
    {
        GameLog::LogError(String::New(kEntriesMissingText));
        return nullptr;
    }
    for (int32_t i = 0; i < Entries->get_Count(); ++i)
        if (TutorialEntry* entry = Entries->get_Item(i); entry != nullptr && entry->Id == id)
            return entry;
    return nullptr;
}

TutorialPopup* TutorialManager::GetPopupPrefab(int32_t id, ScreenOrientationMode orientation)
{
    TutorialEntry* entry = Deref(FindEntry(id));
    return orientation == ScreenOrientationMode::Landscape ? entry->LandscapePrefab
                                                           : entry->PortraitPrefab;
}

void TutorialManager::OnTileEvent(DefaultTile* tile)
{
    TutorialEntry* entry = WaitingId > 0 ? FindEntry(WaitingId) : nullptr;
    if (entry == nullptr || !entry->IsTriggeredBy(tile))
        return;
    // The wait ends before the popup opens, so further tile events cannot trigger the same entry
    // again. The id is copied first because WaitingId is cleared.
    RemoveTileHandlers();
    int32_t id = WaitingId;
    WaitingId = 0;
    Show(id);
}

void TutorialManager::AddTileHandlers()
{
    BoardCell::add_TileEvent1(CellTileHandler::Bind<&TutorialManager::OnCellTileEvent>(this));
    BoardCell::add_TileEvent3(CellTileHandler::Bind<&TutorialManager::OnCellTileEvent>(this));
}

void TutorialManager::RemoveTileHandlers()
{
    BoardCell::remove_TileEvent1(CellTileHandler::Bind<&TutorialManager::OnCellTileEvent>(this));
    BoardCell::remove_TileEvent3(CellTileHandler::Bind<&TutorialManager::OnCellTileEvent>(this));
}

// Continues or ends the chain after a popup has closed. If entry 1 has the next id 2, a close with
// a false flag leads to TryShow(2), which opens it or makes it wait for a tile. A true flag stops
// at the closed entry, which the rotation relies on.
void TutorialManager::OnPopupClosed(TutorialPopup* popup, bool flag)
{
    // The field is cleared first because TryShow may put the next popup into it. The closed popup
    // is still reachable through the argument.
    Popup = nullptr;
    int32_t next = Deref(popup)->GetNextId();
    if (next != -1)
    {
        if (!flag)
        {
            TryShow(next);
            ++ShownCount;
        }
        return;
    }
    Report(kAutoCloseMethodName);
    ShownCount = 0;
}

void TutorialManager::OnOrientationChanged(ScreenOrientationMode orientation)
{
    OrientationWatcher* watcher = OrientationWatcher::get_Instance();
    if ((Live(watcher) && orientation == watcher->get_Mode()) || !Live(Popup))
        return;
    // The true flag keeps OnPopupClosed from moving on to a next entry. CurrentTutorialId is
    // untouched by this close, so the same entry can be found again below and reopened with the
    // other prefab.
    Popup->Close(true);
    TutorialEntry* entry = FindEntry(CurrentTutorialId);
    if (entry == nullptr)
        return;
    OpenPopup(entry, orientation);
}

// Both delays are in seconds. In a popup that closes itself, the markers are shown at 0 and again
// at 3, and the close falls due at 4.
void TutorialPopup::ctor()
{
    HighlightDelay = 3.0f;
    AutoCloseDelay = 4.0f;
}

void TutorialPopup::StopListening()
{
    GestureRouter::remove_TapReceived(GestureHandler::Bind<&TutorialPopup::OnGesture>(this));
}

void TutorialPopup::Open(TutorialEntry* entry)
{
    Entry = entry;
    GestureRouter::add_TapReceived(GestureHandler::Bind<&TutorialPopup::OnGesture>(this));
    BlockInput();
    get_gameObject()->SetActive(true);
}

// Needs a preceding Open. Just the entries of kind 0 with AutoClose get a timed close. Opened is
// raised last, when the markers and the pointer have been set up.
void TutorialPopup::Show()
{
    if (Deref(Entry)->Kind == 0 && Entry->AutoClose)
        Invoke(String::New(kAutoCloseMethodName), AutoCloseDelay);
    HighlightOn();
    ShowPointer();
    if (Opened != nullptr)
        Opened->Invoke(this);
}

void TutorialPopup::Notify()
{
    if (Notified != nullptr)
        Notified->Invoke(this);
}

// Ends the step as done. Input is given back before Close, since Close can open the next popup,
// whose Open blocks the input again; unblocking afterwards would undo that block.
void TutorialPopup::Complete()
{
    UnblockInput();
    StopListening();
    Close(false);
    Highlight(false);
}

// Raises Closed before Finished, so the manager has already dealt with the next entry by the time
// Finished is heard. The popup object is destroyed after both events, which leaves it usable in
// their handlers.
void TutorialPopup::Close(bool flag)
{
    if (Live(Pointer))
        Pointer->Hide();
    if (Closed != nullptr)
        Closed->Invoke(this, flag);
    Finish(flag);
}

void TutorialPopup::Finish(bool flag)
{
    if (Finished != nullptr)
        Finished->Invoke(this, flag);
    Highlight(false);
    Object::Destroy(get_gameObject());
}

int32_t TutorialPopup::GetEntryId()
{
    return Deref(Entry)->Id;
}

int32_t TutorialPopup::GetNextId()
{
    return Deref(Entry)->NextId;
}

void TutorialPopup::BlockInput()
{
    SwitchInput(false);
}

void TutorialPopup::UnblockInput()
{
    SwitchInput(true);
}

// Switches which of two layers takes the touches. With the board off, pieces are ignored and cells
// are hit instead, which lets OnGesture look for a BoardCell on the touched object; with it on,
// the two are swapped back.
void TutorialPopup::SwitchInput(bool boardOn)
{
    GestureRouter* router = GestureRouter::get_Instance();
    if (!Live(router))
        return;
    BoardConstants* layers = BoardConstants::get_Instance();
    GestureRouter::SetLayerRaycast(router, layers->get_PieceLayer(), boardOn);
    GestureRouter::SetLayerRaycast(router, layers->get_CellLayer(), !boardOn);
}

// Sorts a tap by the cell it hit. An object without a BoardCell gives a null cell, which IsTarget
// refuses, so such a tap counts as a wrong one.
void TutorialPopup::OnGesture(Gesture* gesture)
{
    TavixEngine::GameObject* touched = Deref(gesture)->get_Selection();
    if (!Live(touched))
        return;
    auto* cell = touched->GetComponent<BoardCell>();
    GameLog::Log(Text(kTapLogText + NameOf(cell)));
    if (IsTarget(cell))
        OnTargetTouched(cell, gesture);
    else
        OnOtherTouched(cell);
}

bool TutorialPopup::OnOtherTouched(BoardCell* cell)
{
    GameLog::LogError(Text(kWrongCellText + NameOf(cell)));
    return Live(cell) && Live(cell->get_Tile());
}

// Hands a tap on a guided cell over to the board and completes the step. A tile that is locked,
// not interactive or busy leaves everything as it is, so the player can tap again later.
void TutorialPopup::OnTargetTouched(BoardCell* cell, Gesture* gesture)
{
    DefaultTile* tile = Deref(cell)->get_Tile();
    if (!Live(tile) || tile->get_Locked() || !tile->get_IsInteractive() || tile->get_IsBusy())
        return;
    Highlight(false);
    // The board has to take touches again before the tap is passed on below. Complete repeats this
    // call, which does no harm because it sets the same two layer states.
    UnblockInput();
    GestureRouter* router = GestureRouter::get_Instance();
    if (!Live(router))
        return;
    // The hub raises its tap event again, which this popup must not hear.
    StopListening();
    router->OnTap(gesture);
    Complete();
}

// Calls visit for each listed position that has a live cell with a live tile, so a visitor may use
// the tile without a test of its own. A position outside the board is logged and skipped, and the
// rest still run. Without a board or a list nothing is visited.
template <class F>
void TutorialPopup::ForEachGuidedCell(F&& visit)
{
    SwapController* controller = SwapController::get_Instance();
    Game::Board::Board* board = Live(controller) ? controller->get_Board() : nullptr;
    if (!Live(board) || Entry == nullptr || Entry->Positions == nullptr)
        return;
    for (int32_t i = 0; i < Entry->Positions->get_Count(); ++i)
    {
        GridPosition position = Entry->Positions->get_Item(i);
        if (!position.IsInside(board->get_Height(), board->get_Width()))
        {
            GameLog::LogError(Text(kOutsideBoardText + PositionText(position)));
            continue;
        }
        BoardCell* cell = board->GetCell(position);
        if (Live(cell) && Live(cell->get_Tile()))
            visit(cell);
    }
}

// Shows or hides the markers of the guided tiles. Showing also schedules the next highlight after
// HighlightDelay, so the markers come back at intervals; if no guided tile was found, nothing is
// scheduled and the repetition ends.
void TutorialPopup::Highlight(bool flag)
{
    bool any = false;
    ForEachGuidedCell(
        [&](BoardCell* cell)
        {
            any = true;
            if (flag)
                cell->get_Tile()->ShowMarker();
            else
                cell->get_Tile()->HideMarker();
        });
    if (flag && any)
        Invoke(String::New(kHighlightMethodName), HighlightDelay);
}

// Only entries of kind 2 have a pointer. A missing prefab leaves Pointer null, which Close allows
// for.
void TutorialPopup::ShowPointer()
{
    if (Deref(Entry)->Kind != 2)
        return;
    auto* prefab = As<TutorialPointer>(TavixEngine::Resources::Load(
        String::New(kPointerResourcePath), System::TypeOf<TutorialPointer>()));
    Pointer = Live(prefab) ? Object::Instantiate(prefab) : nullptr;
    if (!Live(Pointer))
        return;
    // Each visited cell moves the same pointer, so with several guided cells it ends on the last
    // one in the list.
    ForEachGuidedCell(
        [&](BoardCell* cell)
        {
            TavixEngine::Vector3 at = cell->get_transform()->get_position();
            Pointer->SetPosition(at.x, at.y);
        });
}

bool TutorialPopup::IsTarget(BoardCell* cell)
{
    return Live(cell) && Entry != nullptr && Entry->HasPosition(cell->get_Position());
}

void TutorialPopup::PlayClip(TavixEngine::AudioClip* clip)
{
    if (Live(clip))
        BoardSounds::Play(clip);
}

void TutorialPopup::DestroySelf()
{
    Object::Destroy(get_gameObject());
}

// The accessors below store what Combine or Remove returns, since these give back a delegate
// instead of changing the one passed in.
void TutorialPopup::add_Opened(TutorialPopupHandler* handler)
{
    Opened = TutorialPopupHandler::Combine(Opened, handler);
}
void TutorialPopup::remove_Opened(TutorialPopupHandler* handler)
{
    Opened = TutorialPopupHandler::Remove(Opened, handler);
}
void TutorialPopup::add_Notified(TutorialPopupHandler* handler)
{
    Notified = TutorialPopupHandler::Combine(Notified, handler);
}
void TutorialPopup::remove_Notified(TutorialPopupHandler* handler)
{
    Notified = TutorialPopupHandler::Remove(Notified, handler);
}
void TutorialPopup::add_Closed(TutorialPopupFlagHandler* handler)
{
    Closed = TutorialPopupFlagHandler::Combine(Closed, handler);
}
void TutorialPopup::remove_Closed(TutorialPopupFlagHandler* handler)
{
    Closed = TutorialPopupFlagHandler::Remove(Closed, handler);
}
void TutorialPopup::add_Finished(TutorialPopupFlagHandler* handler)
{
    Finished = TutorialPopupFlagHandler::Combine(Finished, handler);
}
void TutorialPopup::remove_Finished(TutorialPopupFlagHandler* handler)
{
    Finished = TutorialPopupFlagHandler::Remove(Finished, handler);
}

void TutorialPointer::Awake()
{
    PointerAnimator = GetComponentInChildren<TavixEngine::Animator>();
}

void TutorialPointer::SetPosition(float x, float y)
{
    get_transform()->set_position({x, y, -10.0f});
}

// Only starts the hiding animation; the object itself goes in OnAnimatorStateExit. Without an
// animator nothing is triggered.
void TutorialPointer::Hide()
{
    if (Live(PointerAnimator))
        PointerAnimator->SetTrigger(String::New(kPointerHideTrigger));
}

// Neither the state nor the layer is examined, so the first state exit reported here destroys the
// pointer, whichever state it was. A further state in the animator would have to take this into
// account.
void TutorialPointer::OnAnimatorStateExit(TavixEngine::Animator* animator,
                                          TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    AnimatedBehaviour::OnAnimatorStateExit(animator, state, layer);
    Object::Destroy(get_gameObject());
}
TutorialHintHandler* TutorialHint::Shown = nullptr;
TutorialHintFlagHandler* TutorialHint::Hidden = nullptr;

void TutorialHint::Show()
{
    if (Shown != nullptr)
        Shown->Invoke(this);
}

void TutorialHint::Dismiss()
{
    // Set before Hide so that OnHidden passes true to the listeners, however soon the hiding ends.
    Dismissed = true;
    Hide();
}

// Tells the listeners whether the hint was dismissed, then switches the object off. It is not
// destroyed here; DestroySelf does that.
void TutorialHint::OnHidden(AnimatedBehaviour*)
{
    if (Hidden != nullptr)
        Hidden->Invoke(this, Dismissed);
    get_gameObject()->SetActive(false);
}

void TutorialHint::DestroySelf(AnimatedBehaviour*)
{
    TavixEngine::Object::Destroy(get_gameObject());
}

void TutorialHint::add_Shown(TutorialHintHandler* handler)
{
    Shown = TutorialHintHandler::Combine(Shown, handler);
}

void TutorialHint::remove_Shown(TutorialHintHandler* handler)
{
    Shown = TutorialHintHandler::Remove(Shown, handler);
}

void TutorialHint::add_Hidden(TutorialHintFlagHandler* handler)
{
    Hidden = TutorialHintFlagHandler::Combine(Hidden, handler);
}

void TutorialHint::remove_Hidden(TutorialHintFlagHandler* handler)
{
    Hidden = TutorialHintFlagHandler::Remove(Hidden, handler);
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TutorialEntry, "Game.Data", "Game.Puzzle",
                                 "TutorialEntry", TUTORIAL_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TutorialAsset, "Game.Data", "Game.Puzzle",
                                 "TutorialAsset", TUTORIAL_ASSET_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TutorialPopupHandler, "Game.Data", "Game.Puzzle",
                                 "TutorialPopupHandler", TUTORIAL_POPUP_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TutorialPopupFlagHandler, "Game.Data",
                                 "Game.Puzzle", "TutorialPopupFlagHandler",
                                 TUTORIAL_POPUP_FLAG_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TutorialManager, "Game.Data", "Game.Puzzle",
                                 "TutorialManager", TUTORIAL_MANAGER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TutorialPopup, "Game.Data", "Game.Puzzle",
                                 "TutorialPopup", TUTORIAL_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TutorialPointer, "Game.Data", "Game.Puzzle",
                                 "TutorialPointer", TUTORIAL_POINTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TutorialHintRecord, "Game.Data", "Game.Puzzle",
                                 "TutorialHintRecord", TUTORIAL_HINT_RECORD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TutorialHintHandler, "Game.Data", "Game.Puzzle",
                                 "TutorialHintHandler", TUTORIAL_HINT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TutorialHintFlagHandler, "Game.Data",
                                 "Game.Puzzle", "TutorialHintFlagHandler",
                                 TUTORIAL_HINT_FLAG_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TutorialHint, "Game.Data", "Game.Puzzle",
                                 "TutorialHint", TUTORIAL_HINT_MEMBERS);
