/*
 * Turns one tap on a board cell into a recolour or into a clear of a kind, a line, a single piece
 * or a square. Arm subscribes the kind's OnTap to the gesture router; OnTap finds the cell and
 * passes it to SelectCell, which fills the target fields and EffectAnchor before it calls Use,
 * because Apply and the spawning methods read them later. In the clearing kinds Apply clears the
 * targets or schedules that by step name, and the chain ends in Resume, which turns gravity on
 * again. The templates in the unnamed namespace hold what the clearing kinds share, with Listening
 * and HoldsGravity recording what an item must still give back.
 */
#include "Game/Board/PowerUps/PowerUpKinds.h"

#include <algorithm>
#include <string>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "GameKits/Gestures/Gestures.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
using Tavix::Gestures::Gesture;
using Tavix::Gestures::GestureHandler;
using TavixEngine::GameObject;
using TavixEngine::Vector3;

const char* const kRecolourKey = "Recolor";
const char* const kKindClearKey = "KindClear";
const char* const kLineClearKey = "LineClear";
const char* const kNoPickerError = "RecolorPowerUp: no kind picker";
const char* const kNoPickerToHideError = "RecolorPowerUp: no kind picker to hide";
// Step names passed to Schedule are spelled like the member methods that do the steps, so a method
// and its text must be renamed together. KindClearPowerUp and LineClearPowerUp each have their own
// ClearTargets under the same name.
const char* const kResumeStep = "Resume";
const char* const kClearTargetsStep = "ClearTargets";

namespace
{
const char* const kShowBlastsStep = "ShowBlasts";
const char* const kRemoveMarkersStep = "RemoveMarkers";
// The kind clear's timing after Apply, and its markers' size.
constexpr float kKindClearDelay = 1.0f;
// Counted from ClearTargets, not from Apply; the marker removal delay below is in turn counted
// from ShowBlasts. The blasts therefore come at 1.0 + 0.2 = 1.2 after Apply and the markers go at
// 1.2 + 0.6 = 1.8.
constexpr float kBlastDelay = 0.2f;
constexpr float kRemoveMarkersDelay = 0.6f;
constexpr float kMarkerScale = 1.4f;
// A special state that the kind clear still takes.
constexpr int32_t kKindClearState = 36;
// Where a prop stands in its effect.
constexpr Vector3 kPropPosition = {0.0f, 0.0f, -0.3f};

// Without a live controller the request is dropped, which lets teardown call this when the
// controller has already gone.
void SetGravity(bool on)
{
    SwapController* controller = SwapController::get_Instance();
    if (Live(controller))
        controller->set_GravityOn(on);
}

// The board cell of the tap's object; null for a tap on nothing or off the cells.
BoardCell* TappedCell(Gesture* gesture)
{
    GameObject* selection = gesture != nullptr ? gesture->get_Selection() : nullptr;
    if (!Live(selection))
        return nullptr;
    auto* cell = selection->GetComponent<BoardCell>();
    return Live(cell) ? cell : nullptr;
}

// Gives "[row,column]", for instance "[3,5]" for row 3 and column 5, and accepts a missing cell so
// that log lines can be built for any tap.
std::string CellName(BoardCell* cell)
{
    if (!Live(cell))
        return "no cell";
    GridPosition at = cell->get_Position();
    return "[" + std::to_string(at.Row) + "," + std::to_string(at.Column) + "]";
}

void LogTap(const char* kind, BoardCell* cell)
{
    GameLog::Log((std::string(kind) + ": tapped " + CellName(cell)).c_str());
}

// A piece the items leave alone: gone, locked, not clearable or removed.
bool Refuses(DefaultTile* piece)
{
    // The liveness test must stay first: the other tests call into the piece, and short-circuiting
    // keeps them from running on a missing one.
    return !Live(piece) || piece->get_Locked() || !piece->get_Clearable() || piece->get_Removed();
}

bool Accepts(BoardCell* cell, const char* key)
{
    return cell->AcceptsEffect(System::String::New(key));
}

// The last row in play.
int32_t LastRowInPlay(Board* board)
{
    // Rows are counted from 0, so a height of 9 caps the result at 8. With a height of 12 and a
    // current row of 8 the result is 8; with a height of 9 and a current row of 20 it is also 8.
    return std::min(board->get_Height() - 1, board->get_CurrentRow());
}

// The anchor's row: high when the tapped row is above 5, low when it is 2 or
// less, the tapped row otherwise; within the board.
int32_t AnchorRow(Board* board, int32_t row, int32_t high, int32_t low)
{
    // With high 6 and low 0, row 8 gives 6, row 4 stays 4 and row 2 gives 0. The cap matters on
    // low boards: with a height of 6, row 5 is the highest result, even when high is 6.
    int32_t anchor = row > 5 ? high : row <= 2 ? low : row;
    return std::min(anchor, board->get_Height() - 1);
}

TavixEngine::Transform* CellTransform(Board* board, int32_t row, int32_t column)
{
    BoardCell* cell = board->GetCell(row, column);
    return Live(cell) ? cell->get_transform() : nullptr;
}

// Swaps in place from both ends towards the middle, so an empty list or a single entry is left as
// it is and the middle entry of an odd count never moves.
void Reverse(List<DefaultTile*>* tiles)
{
    for (int32_t i = 0, j = tiles->get_Count() - 1; i < j; ++i, --j)
    {
        DefaultTile* first = tiles->get_Item(i);
        tiles->set_Item(i, tiles->get_Item(j));
        tiles->set_Item(j, first);
    }
}

// A prop under the effect, slightly in front of it.
void SpawnProp(GameObject* prefab, GameObject* effect)
{
    GameObject* prop = TavixEngine::Object::Instantiate(prefab);
    // The parent is set before the local position, since that position is relative to the parent.
    // When the effect is not live the prop gets no parent.
    prop->get_transform()->SetParent(Live(effect) ? effect->get_transform() : nullptr, true);
    prop->get_transform()->set_localPosition(kPropPosition);
}

// Takes x and y from the piece's cell rather than from the piece, and replaces the depth with
// kEffectDepth. The piece must have a cell, which Deref checks.
Vector3 MarkerPosition(DefaultTile* piece)
{
    Vector3 at = Deref(piece->get_Cell())->get_transform()->get_position();
    return {at.x, at.y, kEffectDepth};
}

// Subscribing and unsubscribing both build their handler here, so both name the same object and
// the same OnTap. Kind must be the concrete class, as OnTap is looked up on it at compile time.
template <class Kind>
GestureHandler* TapHandler(Kind* kind)
{
    return GestureHandler::Bind<&Kind::OnTap>(kind);
}

// Arming a clearing kind: the tap goes to cells and the kind listens.
template <class Kind>
void ListenForTaps(Kind* kind)
{
    // Listening is not tested here, so each call adds a handler; ArmOnce avoids a second Arm by
    // looking at WasArmed.
    kind->SwitchLayers(false, true);
    GestureRouter::add_TapReceived(TapHandler(kind));
    kind->Listening = true;
}

template <class Kind>
void StopTaps(Kind* kind)
{
    GestureRouter::remove_TapReceived(TapHandler(kind));
    kind->Listening = false;
}

template <class Kind>
void HoldGravity(Kind* kind)
{
    SetGravity(false);
    // The flag notes that this item switched gravity off, so TearDownClearing gives it back only
    // when the item still owes it.
    kind->HoldsGravity = true;
}

// A clearing kind's valid tap: no more taps, the layers back, gravity off
// unless the kind switches it off after Use.
template <class Kind>
void TakeTap(Kind* kind, bool gravityOff)
{
    // Taps stop before anything else, so a second tap cannot replace the targets while the first
    // one is being carried out.
    StopTaps(kind);
    kind->RestoreLayers();
    if (gravityOff)
        HoldGravity(kind);
}

// Ends the hold that HoldGravity began. The flag is cleared even when no controller is there to
// switch, so teardown does not try again.
template <class Kind>
void ResumeGravity(Kind* kind)
{
    kind->HoldsGravity = false;
    SetGravity(true);
}

// A tap for a clearing kind: the tapped cell (logged when the kind names
// itself) becomes the target when it is a cell.
template <class Kind>
void OnTapFor(Kind* kind, Gesture* gesture, const char* logName)
{
    // A tap on nothing leaves the earlier TargetCell alone, while a tap on an object that is not a
    // cell sets it to null below.
    if (gesture == nullptr || !Live(gesture->get_Selection()))
        return;
    kind->TargetCell = TappedCell(gesture);
    if (logName != nullptr)
        LogTap(logName, kind->TargetCell);
    // A plain null test is enough, because TappedCell has already turned a cell that is not live
    // into null.
    if (kind->TargetCell != nullptr)
        kind->SelectCell(kind->TargetCell);
}

// The self-arming start of a kind; the inventory has armed the items it selects.
template <class Kind>
void ArmOnce(Kind* kind, const char* logText)
{
    GameLog::Log(logText);
    if (!kind->WasArmed)
        kind->Arm();
}

// Released: no more taps, the layers back, then the base Finish.
template <class Kind>
void FinishClearing(Kind* kind)
{
    StopTaps(kind);
    kind->RestoreLayers();
    // The qualified name calls the base version directly. A plain Finish() would dispatch to the
    // kind's override, which calls this function, and recurse without end.
    kind->PowerUp::Finish();
}

// Destroyed: the base teardown, the tap, the layers and gravity given back
// when the item still held them.
template <class Kind>
void TearDownClearing(Kind* kind)
{
    // Qualified for the same reason as in FinishClearing: the kind's own OnDestroy is what calls
    // this function.
    kind->PowerUp::OnDestroy();
    GestureRouter::remove_TapReceived(TapHandler(kind));
    if (kind->LayersSwitched)
        kind->RestoreLayers();
    if (kind->HoldsGravity)
        ResumeGravity(kind);
}
}  // namespace

// ---- RecolorPowerUp ----

void RecolorPowerUp::ctor()
{
    PowerUp::ctor();
    EffectOffset = {-0.1f, 0.0f, 0.0f};
}

void RecolorPowerUp::Extension2()
{
    GameLog::Log("RecolorPowerUp: choosing a kind");
    Init();
}

void RecolorPowerUp::Arm()
{
    // Until SetKind has stored a kind in play this returns without arming; a ChosenKind of 0 is
    // turned down here too.
    if (!IsKindAvailable(ChosenKind))
        return;
    PowerUp::Arm();
    SetHint(true);
    // SetKind arms again whenever another kind is chosen. The base Arm and the hint then repeat,
    // but the layers are switched and the handler added only once.
    if (Listening)
        return;
    SwitchLayers(false, true);
    GestureRouter::add_TapReceived(TapHandler(this));
    Listening = true;
}

void RecolorPowerUp::Finish()
{
    HidePicker();
    SetHint(false);
    GestureRouter::remove_TapReceived(TapHandler(this));
    RestoreLayers();
    Listening = false;
    PowerUp::Finish();
}

// Replaces the piece instead of changing it: a new one of ChosenKind is created at the same
// position and the old object is destroyed. When the target cell or its piece has gone meanwhile,
// the swap is skipped and the item still runs through the base Apply.
void RecolorPowerUp::Apply()
{
    DefaultTile* old = Live(TargetCell) ? TargetCell->get_Tile() : nullptr;
    if (Live(old))
    {
        BoardBuilder* builder = nullptr;
        if (SwapController* controller = SwapController::get_Instance(); Live(controller))
            builder = controller->get_Builder();
        // The controller's builder comes first; the scene is searched only when there is no live
        // controller or it has no live builder. If the search also finds none, Deref stops the
        // method before the old piece is destroyed.
        if (!Live(builder))
            builder = TavixEngine::Object::FindObjectOfType<BoardBuilder>();
        // The old piece's state is read here, so its destruction has to come after this call.
        Deref(builder)->CreateTile(TargetCell->get_Position(), old->get_State(),
                                   static_cast<TileKind>(ChosenKind), false, false);
        TavixEngine::Object::Destroy(old->get_gameObject());
    }
    SwitchPieceLayer(true);
    PowerUp::Apply();
}

void RecolorPowerUp::SpawnEffect(GameObject* effectTemplate, bool flip, Vector3 position)
{
    SpawnEffectWithOffset(effectTemplate, flip, position, &EffectOffset);
}

void RecolorPowerUp::Deactivate()
{
    RestoreLayers();
    PowerUp::Deactivate();
}

void RecolorPowerUp::StopListening()
{
    Listening = false;
    GestureRouter::remove_TapReceived(TapHandler(this));
}

void RecolorPowerUp::Init()
{
    // The level's kind picker screen holds the picker when the scene has
    // one; otherwise Picker keeps the component it was given.
    if (KindPickerScreen* screen = TavixEngine::Object::FindObjectOfType<KindPickerScreen>())
        Picker = screen->Picker;
    if (!Live(Picker))
    {
        GameLog::LogError(kNoPickerError);
        return;
    }
    // With both layers off, board taps go neither to pieces nor to cells until Arm turns the cell
    // layer on. Without a picker this line is not reached, so the board is not left without input.
    SwitchLayers(false, false);
}

void RecolorPowerUp::HidePicker()
{
    if (!Live(Picker))
    {
        GameLog::LogError(kNoPickerToHideError);
        return;
    }
    Picker->get_gameObject()->SetActive(false);
}

void RecolorPowerUp::SetKind(int32_t kind)
{
    // The kind is stored before it is checked, so a refused kind stays in ChosenKind; Arm and
    // OnTap check it again for themselves.
    ChosenKind = kind;
    if (!IsKindAvailable(kind))
    {
        GameLog::LogError(
            ("RecolorPowerUp: kind " + std::to_string(kind) + " is not in play").c_str());
        return;
    }
    // The picker is closed at once only when HideTrigger is set. Otherwise it stays open after the
    // choice, so another kind can be picked, until a valid tap or Finish hides it.
    if (HideTrigger != nullptr)
        HidePicker();
    Arm();
}

// Asks the spawner of the controller's board whether it has the kind in state 0. Used both for the
// chosen kind and, through CanTarget, for the kind of the tapped piece.
bool RecolorPowerUp::IsKindAvailable(int32_t kind)
{
    if (kind == 0)
        return false;
    try
    {
        SwapController* controller = Deref(SwapController::get_Instance());
        TileSpawner* spawner = Deref(Deref(controller->get_Board())->get_Spawner());
        return spawner->HasKindInState(static_cast<TileKind>(kind), 0);
    }
    catch (const ScriptingThrownException& thrown)
    {
        GameLog::LogException(thrown.GetException());
        // A script exception on the way to the spawner is logged and the kind counts as available,
        // so a failed lookup does not block the item.
        return true;
    }
}

bool RecolorPowerUp::CanTarget(BoardCell* cell)
{
    DefaultTile* piece = Live(cell) ? cell->get_Tile() : nullptr;
    // With ChosenKind 2, a piece of kind 2 is refused because nothing would change. A piece whose
    // own kind is not in play is refused as well, which covers kind 0.
    return Live(piece) && static_cast<int32_t>(piece->get_Kind()) != ChosenKind &&
           IsKindAvailable(static_cast<int32_t>(piece->get_Kind()));
}

void RecolorPowerUp::OnTap(Gesture* gesture)
{
    if (gesture == nullptr || !Live(gesture->get_Selection()))
        return;
    TargetCell = TappedCell(gesture);
    if (TargetCell == nullptr)
        return;
    LogTap("RecolorPowerUp", TargetCell);
    if (IsKindAvailable(ChosenKind) && CanTarget(TargetCell))
    {
        HidePicker();
        // The cell stays the target until Apply turns its piece.
        SelectCell(TargetCell, gesture);
        return;
    }
    Reject(TargetCell, ChosenKind);
    // Forgets the refused cell so that Apply cannot act on it. The handler stays subscribed, so
    // the next tap gets a new try.
    TargetCell = nullptr;
}

void RecolorPowerUp::Reject(BoardCell* cell, int32_t kind)
{
    GameLog::LogError(
        ("RecolorPowerUp: " + CellName(cell) + " cannot take kind " + std::to_string(kind))
            .c_str());
    DefaultTile* piece = Live(cell) ? cell->get_Tile() : nullptr;
    if (Live(piece))
        piece->OnTapIgnored();
}

void RecolorPowerUp::SelectCell(BoardCell* cell, Gesture*)
{
    TargetCell = cell;
    TargetTile = cell->get_Tile();
    EffectAnchor = cell->get_transform();
    // This second test is about the piece's condition and the cell's key, where CanTarget compared
    // kinds. A refusal here returns before the handler is removed, so the item still waits for a
    // tap.
    if (Refuses(TargetTile) || !Accepts(cell, kRecolourKey))
        return;
    SetHint(false);
    // Removed before Use, so that a later tap cannot change TargetCell before Apply reads it.
    GestureRouter::remove_TapReceived(TapHandler(this));
    Use(false);
}

// Calls must come in pairs, since each lock adds one unit to the activity counter and each unlock
// takes one away. The hub and the controller may be missing, but the counter is used without a
// test and must exist.
void RecolorPowerUp::LockBoardInput(bool lock)
{
    GestureRouter* hub = GestureRouter::get_Instance();
    if (lock)
    {
        BoardActivityCounter::get_Instance()->Increment();
        if (Live(hub))
            hub->Lock();
        return;
    }
    if (Live(hub))
        hub->Unlock();
    // Only the unit the lock took: pieces that still fall or clear keep theirs.
    BoardActivityCounter::get_Instance()->Decrement();
    // The resolve pass starts after the decrement, so the lock's own unit no longer counts as
    // activity when it begins.
    if (SwapController* controller = SwapController::get_Instance(); Live(controller))
        controller->StartResolve();
}

void RecolorPowerUp::OnDestroy()
{
    PowerUp::OnDestroy();
    GestureRouter::remove_TapReceived(TapHandler(this));
    if (LayersSwitched)
        RestoreLayers();
}

// ---- KindClearPowerUp ----

void KindClearPowerUp::ctor()
{
    PowerUp::ctor();
    ResumeDelay = 2.0f;
    EffectOffset = {2.0f, 0.0f, 0.0f};
}

void KindClearPowerUp::Arm()
{
    PowerUp::Arm();
    ListenForTaps(this);
}

void KindClearPowerUp::Finish()
{
    FinishClearing(this);
}

void KindClearPowerUp::OnTap(Gesture* gesture)
{
    OnTapFor(this, gesture, nullptr);
}

void KindClearPowerUp::SelectCell(BoardCell* cell)
{
    TargetCell = cell;
    TargetTile = cell->get_Tile();
    Board* board = Deref(cell->get_Board());
    GridPosition at = cell->get_Position();
    // A fresh list for every tap, so that targets gathered for a refused tap do not carry over to
    // the next one.
    Targets = New<List<DefaultTile*>>();
    if (Live(TargetTile))
    {
        TargetKind = static_cast<int32_t>(TargetTile->get_Kind());
        System::String* id = Id;
        // Sweeps every column of the rows in play for pieces of TargetKind. The tapped piece gets
        // no special treatment and joins the list only if it passes the same tests.
        for (int32_t row = 0; row <= LastRowInPlay(board); ++row)
        {
            for (int32_t column = 0; column < board->get_Width(); ++column)
            {
                BoardCell* place = board->GetCell(row, column);
                DefaultTile* piece = Live(place) ? place->get_Tile() : nullptr;
                if (!Live(piece) || static_cast<int32_t>(piece->get_Kind()) != TargetKind)
                    continue;
                int32_t state = piece->get_State();
                // Only states 0 and kKindClearState qualify. Each cell is asked about Id here,
                // whereas the tapped cell is tested with kKindClearKey below.
                if ((state == 0 || state == kKindClearState) && !piece->get_Locked() &&
                    place->AcceptsEffect(id) && piece->get_Clearable() && !piece->get_Removed())
                    Targets->Add(piece);
            }
        }
    }
    EffectAnchor = CellTransform(board, AnchorRow(board, at.Row, 6, 0), at.Column);
    if (Refuses(TargetTile) || !Accepts(cell, kKindClearKey))
        return;
    TakeTap(this, true);
    // The flag follows the tapped column: false for columns 0 to 5, true from 6 on.
    // SingleClearPowerUp changes over at 5, and AreaClearPowerUp passes true for columns up to 3.
    Use(at.Column >= 6);
}

void KindClearPowerUp::SpawnEffect(GameObject* effectTemplate, bool flip, Vector3 position)
{
    SpawnEffectWithOffset(effectTemplate, flip, position, &EffectOffset);
}

void KindClearPowerUp::ShowProps()
{
    if (Live(PropPrefab))
        SpawnProp(PropPrefab, Effect);
}

// Puts one enlarged marker on each live target. Dead targets are skipped, so indexes in Markers
// need not match those in Targets; the later steps work from Markers alone.
void KindClearPowerUp::MarkTargets()
{
    if (Targets == nullptr || Targets->get_Count() == 0 || !Live(MarkerPrefab))
        return;
    Markers = New<List<GameObject*>>();
    for (int32_t i = 0; i < Targets->get_Count(); ++i)
    {
        DefaultTile* target = Targets->get_Item(i);
        if (!Live(target))
            continue;
        GameObject* marker = TavixEngine::Object::Instantiate(MarkerPrefab);
        marker->get_transform()->set_position(MarkerPosition(target));
        marker->get_transform()->set_localScale({kMarkerScale, kMarkerScale, kMarkerScale});
        Markers->Add(marker);
    }
}

// With targets and the default ResumeDelay of 2, pieces clear at 1.0, blasts show at 1.2, markers
// go at 1.8 and gravity returns at 1.0 + 2.0 = 3.0. Without targets gravity returns at 2.0.
void KindClearPowerUp::Apply()
{
    // With nothing to clear the gravity still comes back.
    if (Targets != nullptr && Targets->get_Count() > 0)
        Schedule(kClearTargetsStep, kKindClearDelay);
    else
        Schedule(kResumeStep, ResumeDelay);
    SwitchPieceLayer(true);
    PowerUp::Apply();
}

void KindClearPowerUp::ClearTargets()
{
    // Pieces may have gone during the delay since Apply, so each is checked again before it is
    // cleared.
    for (int32_t i = 0; Targets != nullptr && i < Targets->get_Count(); ++i)
        if (DefaultTile* target = Targets->get_Item(i); Live(target))
            target->Clear(false, 0.0f);
    Schedule(kShowBlastsStep, kBlastDelay);
    // Scheduled separately from the blasts, because ShowBlasts returns early without markers or a
    // blast prefab and gravity must come back all the same.
    Schedule(kResumeStep, ResumeDelay);
}

void KindClearPowerUp::ShowBlasts()
{
    if (Markers == nullptr || Markers->get_Count() == 0 || !Live(BlastPrefab))
        return;
    for (int32_t i = 0; i < Markers->get_Count(); ++i)
    {
        GameObject* marker = Markers->get_Item(i);
        if (!Live(marker))
            continue;
        // The marker is only hidden at this point: its transform still supplies the blast's
        // position, and RemoveMarkers destroys the object later.
        if (auto* renderer = marker->GetComponent<TavixEngine::Renderer>(); Live(renderer))
            renderer->set_enabled(false);
        GameObject* blast = TavixEngine::Object::Instantiate(BlastPrefab);
        blast->get_transform()->set_localPosition(marker->get_transform()->get_position());
    }
    Schedule(kRemoveMarkersStep, kRemoveMarkersDelay);
}

void KindClearPowerUp::RemoveMarkers()
{
    for (int32_t i = 0; Markers != nullptr && i < Markers->get_Count(); ++i)
        if (GameObject* marker = Markers->get_Item(i); Live(marker))
            TavixEngine::Object::Destroy(marker);
}

void KindClearPowerUp::Resume()
{
    ResumeGravity(this);
}

void KindClearPowerUp::OnDestroy()
{
    TearDownClearing(this);
}

// ---- LineClearPowerUp ----

void LineClearPowerUp::ctor()
{
    PowerUp::ctor();
    SpareOffset = {0.3f, 0.0f, 0.0f};
    ResumeDelay = 2.0f;
    StepInterval = 0.03f;
}

void LineClearPowerUp::Extension2()
{
    ArmOnce(this, "LineClearPowerUp: arming");
}

void LineClearPowerUp::Arm()
{
    PowerUp::Arm();
    ListenForTaps(this);
}

void LineClearPowerUp::Finish()
{
    FinishClearing(this);
}

void LineClearPowerUp::OnTap(Gesture* gesture)
{
    OnTapFor(this, gesture, "LineClearPowerUp");
}

// Collects the line in index order, then reverses it so that ClearTargets can take pieces from the
// front while starting at the highest index. Locked pieces are let in here and sorted out when
// their turn comes.
void LineClearPowerUp::SelectCell(BoardCell* cell)
{
    TargetCell = cell;
    TargetTile = cell->get_Tile();
    Board* board = Deref(cell->get_Board());
    GridPosition at = cell->get_Position();
    Targets = New<List<DefaultTile*>>();
    // Row mode walks the columns of the tapped row; column mode walks the rows of the tapped
    // column over the board's full height, not just the rows in play.
    int32_t count = RowMode ? board->get_Width() : board->get_Height();
    for (int32_t i = 0; i < count; ++i)
    {
        BoardCell* place = RowMode ? board->GetCell(at.Row, i) : board->GetCell(i, at.Column);
        DefaultTile* piece = Live(place) ? place->get_Tile() : nullptr;
        if (!Live(piece) || !piece->get_Clearable() || piece->get_Removed())
            continue;
        BoardCell* own = piece->get_Cell();
        // The key is tested on the cell that the piece itself names. RemovalAllowed admits a piece
        // even when that cell refuses the key.
        if (Live(own) && (Accepts(own, kLineClearKey) || own->RemovalAllowed))
            Targets->Add(piece);
    }
    Reverse(Targets);
    // After the reversal entry 0 is the first piece to be cleared, so the effect starts there.
    // With no targets it falls back to the tapped cell.
    EffectAnchor = Targets->get_Count() > 0 ? Targets->get_Item(0)->get_Cell()->get_transform()
                                            : cell->get_transform();
    if (Refuses(TargetTile))
        return;
    TakeTap(this, false);
    Use(false);
    HoldGravity(this);
}

void LineClearPowerUp::ShowProps()
{
    if (Live(PropPrefab) && !RowMode)
        SpawnProp(PropPrefab, Effect);
}

void LineClearPowerUp::Apply()
{
    // With nothing to clear the gravity still comes back.
    if (TargetCell != nullptr && Targets != nullptr && Targets->get_Count() > 0)
        ClearTargets();
    else
        Schedule(kResumeStep, ResumeDelay);
    SwitchPieceLayer(true);
    PowerUp::Apply();
}

// Handles one entry per call and schedules itself until the list is empty. With 8 targets and an
// interval of 0.03 the calls fall at 0, 0.03 and so on to 0.21; the one at 0.24 finds nothing left
// and schedules Resume.
void LineClearPowerUp::ClearTargets()
{
    if (Targets == nullptr || Targets->get_Count() == 0)
    {
        Schedule(kResumeStep, ResumeDelay);
        return;
    }
    DefaultTile* first = Targets->get_Item(0);
    // A locked or falling piece is not cleared, but it still leaves the list and uses up its step,
    // so the line keeps its pace and always comes to an end.
    if (Live(first) && !first->get_Locked() && !first->get_Falling())
        first->Clear(false, 0.0f);
    Targets->RemoveAt(0);
    Schedule(kClearTargetsStep, StepInterval);
}

void LineClearPowerUp::Resume()
{
    ResumeGravity(this);
}

void LineClearPowerUp::OnDestroy()
{
    TearDownClearing(this);
}

// ---- SingleClearPowerUp ----

void SingleClearPowerUp::ctor()
{
    PowerUp::ctor();
    ExtraPosition = {-373.7f, 5.0f, -10.0f};
    ResumeDelay = 2.0f;
}

void SingleClearPowerUp::Extension2()
{
    ArmOnce(this, "SingleClearPowerUp: arming");
}

void SingleClearPowerUp::Arm()
{
    PowerUp::Arm();
    ListenForTaps(this);
}

void SingleClearPowerUp::Finish()
{
    FinishClearing(this);
}

void SingleClearPowerUp::OnTap(Gesture* gesture)
{
    OnTapFor(this, gesture, "SingleClearPowerUp");
}

void SingleClearPowerUp::SelectCell(BoardCell* cell)
{
    TargetCell = cell;
    TargetTile = cell->get_Tile();
    if (Targets == nullptr)
        Targets = New<List<DefaultTile*>>();
    Targets->Add(TargetTile);
    EffectAnchor = cell->get_transform();
    if (Refuses(TargetTile))
        return;
    TakeTap(this, true);
    Use(cell->get_Position().Column >= 5);
}

void SingleClearPowerUp::ShowProps()
{
    if (Live(PropPrefab))
        SpawnProp(PropPrefab, Effect);
    if (!Live(ExtraPrefab))
        return;
    ExtraEffect = TavixEngine::Object::Instantiate(ExtraPrefab);
    // A fixed world position that does not depend on the tapped cell, unlike the prop, which is
    // placed relative to the effect.
    ExtraEffect->get_transform()->set_position(ExtraPosition);
}

void SingleClearPowerUp::Apply()
{
    // Works on TargetTile as SelectCell stored it, so a different piece that has since moved into
    // the cell is not hit.
    if (Live(TargetTile))
        TargetTile->Clear(false, 0.0f);
    // Also when the piece went meanwhile: the gravity comes back.
    Schedule(kResumeStep, ResumeDelay);
    SwitchPieceLayer(true);
    PowerUp::Apply();
}

void SingleClearPowerUp::Resume()
{
    ResumeGravity(this);
}

void SingleClearPowerUp::OnDestroy()
{
    TearDownClearing(this);
}

// ---- AreaClearPowerUp ----

void AreaClearPowerUp::ctor()
{
    PowerUp::ctor();
    EffectOffset = {2.2f, 0.0f, 0.0f};
    Radius = 1;
    ResumeDelay = 2.0f;
}

void AreaClearPowerUp::Extension2()
{
    ArmOnce(this, "AreaClearPowerUp: arming");
}

void AreaClearPowerUp::Arm()
{
    PowerUp::Arm();
    ListenForTaps(this);
}

void AreaClearPowerUp::Finish()
{
    FinishClearing(this);
}

void AreaClearPowerUp::OnTap(Gesture* gesture)
{
    OnTapFor(this, gesture, "AreaClearPowerUp");
}

// Gathers the pieces of a square with sides of 2 * Radius + 1 cells. With Radius 1, a tap at row
// 4, column 4 covers rows and columns 3 to 5, up to 9 pieces; a tap in the corner at 0, 0 leaves 4
// cells.
void AreaClearPowerUp::SelectCell(BoardCell* cell)
{
    TargetCell = cell;
    TargetTile = cell->get_Tile();
    Board* board = Deref(cell->get_Board());
    GridPosition at = cell->get_Position();
    Targets = New<List<DefaultTile*>>();
    for (int32_t column = at.Column - Radius; column <= at.Column + Radius; ++column)
    {
        if (column < 0 || column >= board->get_Width())
            continue;
        for (int32_t row = at.Row - Radius; row <= at.Row + Radius; ++row)
        {
            // Parts of the square outside the board or past the last row in play are skipped, so
            // GetCell is asked only for valid places.
            if (row < 0 || row > LastRowInPlay(board))
                continue;
            BoardCell* place = board->GetCell(row, column);
            DefaultTile* piece = Live(place) ? place->get_Tile() : nullptr;
            if (Live(piece))
                Targets->Add(piece);
        }
    }
    // Gathered column by column from the lowest, so after this Apply starts with the highest
    // column and, within it, the highest row.
    Reverse(Targets);
    // Rows above 5 anchor at 7 and rows 0 to 2 at 1, so row 8 gives 7 and row 0 gives 1. The
    // column is not shifted.
    EffectAnchor = CellTransform(board, AnchorRow(board, at.Row, 7, 1), at.Column);
    if (Refuses(TargetTile))
        return;
    TakeTap(this, true);
    Use(at.Column <= 3);
}

void AreaClearPowerUp::SpawnEffect(GameObject* effectTemplate, bool flip, Vector3 position)
{
    SpawnEffectWithOffset(effectTemplate, flip, position, &EffectOffset);
}

// One marker stands for the whole square, at the tapped cell. It is kept in Marker because
// OnDestroy is what removes it.
void AreaClearPowerUp::MarkTargets()
{
    if (!Live(TargetTile) || !Live(MarkerPrefab) || !Live(TargetCell))
        return;
    Marker = TavixEngine::Object::Instantiate(MarkerPrefab);
    Vector3 at = TargetCell->get_transform()->get_position();
    Marker->get_transform()->set_position({at.x, at.y, kEffectDepth});
}

void AreaClearPowerUp::Apply()
{
    if (TargetCell != nullptr && Targets != nullptr)
    {
        for (int32_t i = 0; i < Targets->get_Count(); ++i)
        {
            DefaultTile* target = Targets->get_Item(i);
            // Locked and falling pieces are left out here and not in SelectCell, since a piece's
            // condition can change between the tap and this moment.
            if (Live(target) && !target->get_Locked() && !target->get_Falling())
                target->Clear(false, 0.0f);
        }
    }
    Schedule(kResumeStep, ResumeDelay);
    SwitchPieceLayer(true);
    PowerUp::Apply();
}

void AreaClearPowerUp::Resume()
{
    ResumeGravity(this);
}

void AreaClearPowerUp::OnDestroy()
{
    if (Live(Marker))
        TavixEngine::Object::Destroy(Marker);
    TearDownClearing(this);
}
}  // namespace Game::Board

// Each registration pairs a type with its member list from the header, the same list the class
// expands in its body, so a member changed in a class must be changed in that list too.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::KindPickerScreen, "Game.Board", "Game.Puzzle",
                                 "KindPickerScreen", KIND_PICKER_SCREEN_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::RecolorPowerUp, "Game.Board", "Game.Puzzle",
                                 "RecolorPowerUp", RECOLOR_POWER_UP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::KindClearPowerUp, "Game.Board", "Game.Puzzle",
                                 "KindClearPowerUp", KIND_CLEAR_POWER_UP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LineClearPowerUp, "Game.Board", "Game.Puzzle",
                                 "LineClearPowerUp", LINE_CLEAR_POWER_UP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SingleClearPowerUp, "Game.Board", "Game.Puzzle",
                                 "SingleClearPowerUp", SINGLE_CLEAR_POWER_UP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::AreaClearPowerUp, "Game.Board", "Game.Puzzle",
                                 "AreaClearPowerUp", AREA_CLEAR_POWER_UP_MEMBERS);
