/*
 * Carries a board piece through its life: setup and entry into a cell, falling, sliding and
 * bouncing, swapping, and leaving the board by being cleared, collected or detached. While the
 * move routine is on, MoveFrame runs once a frame; a move claims its target cell first, through
 * MoveTo, and the transform then catches up step by step. Clearing runs from Clear through Remove,
 * which ends the piece's part in play at once, to an optional effect and a delayed FinishDestroy.
 * Locks, swaps and departures hold units of the shared BoardActivityCounter, so a path that takes
 * a unit has to give it back. Static handler lists, common to all pieces, announce these steps to
 * the rest of the game.
 */
#include "Game/Board/Pieces/DefaultTile.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/View/BoardView.h"
#include "GameKits/Tweening/Tweening.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Dynamics/ColliderScripting.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Board
{
namespace
{
// Has to equal the name of the MoveRoutine method, because set_MoveRoutineOn starts and stops the
// coroutine by this string.
constexpr const char* kMoveRoutineName = "MoveRoutine";
}  // namespace

// Gives nullptr for a value that is none of the listed kinds, so a caller has to check before
// building a string from the result.
const char* TileKindName(TileKind kind)
{
    switch (kind)
    {
        case TileKind::None:
            return "None";
        case TileKind::Red:
            return "Red";
        case TileKind::White:
            return "White";
        case TileKind::Blue:
            return "Blue";
        case TileKind::Yellow:
            return "Yellow";
        case TileKind::Cyan:
            return "Cyan";
        case TileKind::Orange:
            return "Orange";
    }
    return nullptr;
}

// These lists belong to the class, not to one piece: a handler hears about every piece and gets
// the piece concerned as its argument. A list is null while nobody is subscribed, which is why
// each raise tests it first.
SpecialTileHandler* SpecialTile::Reported = nullptr;
TileHandler* DefaultTile::TileSpawned = nullptr;
TileHandler* DefaultTile::TileCleared = nullptr;
TileHandler* DefaultTile::TileRemoved = nullptr;
TileHandler* DefaultTile::LockChanged = nullptr;
TileHandler* DefaultTile::RemovalAbsorbed = nullptr;
TileHandler* DefaultTile::Destroyed = nullptr;
TileHandler* DefaultTile::Tapped = nullptr;
TileHandler* DefaultTile::TapIgnored = nullptr;
TileFlagHandler* DefaultTile::Collected = nullptr;
TileHandler* DefaultTile::Detached = nullptr;
TileHandler* DefaultTile::Arrived = nullptr;
TileHandler* DefaultTile::HeldCellReleased = nullptr;
TileHandler* DefaultTile::WasReset = nullptr;
TileHandler* DefaultTile::Changed = nullptr;
TileHandler* DefaultTile::MarkerShown = nullptr;
TileAnimatorStateHandler* DefaultTile::AnimatorStateEntered = nullptr;
TileAnimatorStateHandler* DefaultTile::AnimatorStateExited = nullptr;

namespace
{
constexpr int32_t kClearVoices = 9;
constexpr int32_t kTouchVoices = 2;
constexpr int32_t kExtraVoices = 2;
constexpr float kForwardDepth = 2.0f;
}  // namespace

namespace
{
constexpr float kClearEffectDepth = -5.0f;
// Units given back on departure linger this long, so the board still counts as busy for a moment
// after the piece has gone.
constexpr float kActivityReleaseSeconds = 0.1f;
// The bounce waits this share of its rise before falling back.
constexpr float kBouncePause = 0.4f;
constexpr const char* kPositionProperty = "localPosition";

void Raise(TileHandler* handler, DefaultTile* tile)
{
    if (handler != nullptr)
        handler->Invoke(tile);
}

using TavixEngine::Vector3;

Vector3 Minus(Vector3 a, Vector3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The engine's vector equality: closer than 1e-5.
bool SamePlace(Vector3 a, Vector3 b)
{
    // Both sides are squared, which saves the root: 1e-5 * 1e-5 = 1e-10.
    return Vector3::SqrMagnitude(Minus(a, b)) < 1e-10f;
}

// The cell itself is not checked here, so the caller has to do it first, as TakesFallingTile does.
bool HoldsTile(BoardCell* cell)
{
    return Live(cell->get_Tile());
}

// A cell a falling piece may enter.
bool TakesFallingTile(BoardCell* cell)
{
    return Live(cell) && !HoldsTile(cell) && cell->get_AcceptsTiles();
}

// The target is in the parent's space, as the tweened property is the local position. The vector
// is boxed because the tween takes its end value as an object.
Tavix::Tweening::Tween* TweenPosition(TavixEngine::Transform* transform, Vector3 to, float duration,
                                      Tavix::Tweening::EaseType ease)
{
    using namespace Tavix::Tweening;
    auto* settings = New<TweenSettings>()
                         ->Prop(System::String::New(kPositionProperty),
                                ScriptRuntimeBox(Vector3::GetScriptingClassStatic(), &to))
                         ->Ease(ease);
    return TweenKit::To(transform, duration, settings);
}
}  // namespace

// Combine and Remove return the resulting list instead of changing the one passed in, so each add
// and remove pair has to store the result back.
void DefaultTile::add_RemovalAbsorbed(TileHandler* handler)
{
    RemovalAbsorbed = TileHandler::Combine(RemovalAbsorbed, handler);
}

void DefaultTile::remove_RemovalAbsorbed(TileHandler* handler)
{
    RemovalAbsorbed = TileHandler::Remove(RemovalAbsorbed, handler);
}

void DefaultTile::add_Destroyed(TileHandler* handler)
{
    Destroyed = TileHandler::Combine(Destroyed, handler);
}

void DefaultTile::remove_Destroyed(TileHandler* handler)
{
    Destroyed = TileHandler::Remove(Destroyed, handler);
}

void DefaultTile::OnAnimatorStateEnter(TavixEngine::Animator* animator,
                                       TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    if (AnimatorStateEntered != nullptr)
        AnimatorStateEntered->Invoke(this, animator, state, layer);
}

void DefaultTile::OnAnimatorStateExit(TavixEngine::Animator* animator,
                                      TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    if (AnimatorStateExited != nullptr)
        AnimatorStateExited->Invoke(this, animator, state, layer);
}

void DefaultTile::add_AnimatorStateEntered(TileAnimatorStateHandler* handler)
{
    AnimatorStateEntered = TileAnimatorStateHandler::Combine(AnimatorStateEntered, handler);
}

void DefaultTile::remove_AnimatorStateEntered(TileAnimatorStateHandler* handler)
{
    AnimatorStateEntered = TileAnimatorStateHandler::Remove(AnimatorStateEntered, handler);
}

void DefaultTile::add_AnimatorStateExited(TileAnimatorStateHandler* handler)
{
    AnimatorStateExited = TileAnimatorStateHandler::Combine(AnimatorStateExited, handler);
}

void DefaultTile::remove_AnimatorStateExited(TileAnimatorStateHandler* handler)
{
    AnimatorStateExited = TileAnimatorStateHandler::Remove(AnimatorStateExited, handler);
}

// Remove decides whether the piece really goes. When the cell absorbs the removal, no effect is
// played, no activity unit is taken and the piece stays.
void DefaultTile::Clear(bool force, float delay)
{
    // Force overrides Clearable but not Removed. A second Clear during the first one's effect or
    // delay therefore does nothing, and the clear's activity unit is taken once.
    if ((!Clearable && !force) || Removed)
        return;
    if (Remove())
        PlayClearEffect(true, delay);
}

// Takes the piece out of play without destroying it; FinishDestroy does that later on the clearing
// path. False means that the cell held on to the piece, whose own state is then left as it was by
// this method.
bool DefaultTile::Remove()
{
    if (Live(Cell))
    {
        if (!Cell->get_LetsTilesGo())
        {
            Cell->AbsorbTile(this);
            Raise(RemovalAbsorbed, this);
            return false;
        }
        Cell->OnTileRemoved(this);
    }
    Removed = true;
    Active = false;
    // Movement and touch end before TileRemoved is raised, so its handlers see a piece that is
    // already inactive and marked as removed.
    set_MoveRoutineOn(false);
    DisableCollider();
    Raise(TileRemoved, this);
    return true;
}

// The unit taken here keeps the board busy through the effect and the delay, until FinishDestroy
// gives it back. An override has to end up here, or FinishDestroy would release a unit that was
// not taken.
void DefaultTile::PlayClearEffect(bool useEffect, float delay)
{
    BoardActivityCounter::get_Instance()->Increment();
    StartClearEffect(useEffect, delay);
}

void DefaultTile::StartClearEffect(bool useEffect, float delay)
{
    PlaySound(ClearSound);
    // Without an effect the delay counts from now; with one it counts from the moment the effect
    // reports that it is done. A delay of 0.5 thus means 0.5 s after this call in the first case
    // and 0.5 s after the effect's callback in the second.
    if (!Live(ClearEffect) || !UseClearEffect || !useEffect)
    {
        DestroyAfter(ReportFlag, delay);
        return;
    }
    TavixEngine::Vector3 at = get_transform()->get_position();
    at.z += kClearEffectDepth;
    TileEffect* effect = PlaceEffect(ClearEffect, ClearEffectPrefab, at, nullptr, true);
    // The callback carries no delay, so it is kept in a field. It is stored before Play so that
    // even a callback made from within Play finds it.
    ClearDelay = delay;
    Deref(effect)->Play(this, TileEffectHandler::Bind<&DefaultTile::OnClearEffectDone>(this));
}

void DefaultTile::OnClearEffectDone(TileEffect*, DefaultTile*)
{
    DestroyAfter(ReportFlag, ClearDelay);
}

void DefaultTile::DestroyAfter(bool flag, float delay)
{
    StartCoroutine(DestroyRoutine(flag, delay));
}

System::Collections::IEnumerator* DefaultTile::DestroyRoutine(bool flag, float delay)
{
    return New<TileDestroyRoutine>(this, flag, delay);
}

// Last step of a clear. The cell lets go of the piece before TileCleared is raised, so handlers
// can look at the cell without this piece in it.
void DefaultTile::FinishDestroy(bool flag)
{
    // A nonzero MarkCode counts as a mark; it is settled before OnCleared so that handlers can
    // rely on Marked alone.
    if (!Marked && MarkCode != 0)
        Marked = true;
    if (Live(Cell))
        Cell->ClearTileIf(this);
    OnCleared(flag);
    if (Live(get_gameObject()))
    {
        // A piece may be destroyed while still locked, and unlocking returns the unit that the
        // lock holds. After the destruction nothing would return it.
        SetLocked(false);
        TavixEngine::Object::Destroy(get_gameObject());
    }
    // Pairs with the increment in PlayClearEffect, and runs even when the game object was already
    // gone.
    BoardActivityCounter::get_Instance()->ReleaseLater(kActivityReleaseSeconds);
}

void DefaultTile::OnCleared(bool)
{
    Raise(TileCleared, this);
}

void DefaultTile::OnDestroy()
{
    // A detached piece can be destroyed before ReleaseHeldCell is called. The flag shows that its
    // unit is still out, and it is returned here instead.
    if (HoldsDetachUnit)
    {
        HoldsDetachUnit = false;
        // No counter is made for it while a scene is torn down.
        if (BoardActivityCounter* counter = BoardActivityCounter::FindExisting(); Live(counter))
            counter->ReleaseLater(kActivityReleaseSeconds);
    }
    if (Destroyed != nullptr && !DestroyAnnounced)
    {
        // Set before the handlers run, so a repeated call, even one made from a handler, does not
        // announce the piece twice.
        DestroyAnnounced = true;
        Destroyed->Invoke(this);
    }
}

ManagedRoutine TileDestroyRoutine::Steps()
{
    co_yield New<TavixEngine::WaitForSeconds>(delay);
    // Drops the finished wait, so the routine no longer offers it as its current value.
    current = nullptr;
    tile->FinishDestroy(flag);
}

void DefaultTile::Show()
{
    if (TileSpawned != nullptr)
        TileSpawned->Invoke(this);
}

void DefaultTile::add_TileSpawned(TileHandler* handler)
{
    TileSpawned = TileHandler::Combine(TileSpawned, handler);
}

void DefaultTile::remove_TileSpawned(TileHandler* handler)
{
    TileSpawned = TileHandler::Remove(TileSpawned, handler);
}

void DefaultTile::add_TileCleared(TileHandler* handler)
{
    TileCleared = TileHandler::Combine(TileCleared, handler);
}

void DefaultTile::remove_TileCleared(TileHandler* handler)
{
    TileCleared = TileHandler::Remove(TileCleared, handler);
}

void DefaultTile::add_TileRemoved(TileHandler* handler)
{
    TileRemoved = TileHandler::Combine(TileRemoved, handler);
}

void DefaultTile::remove_TileRemoved(TileHandler* handler)
{
    TileRemoved = TileHandler::Remove(TileRemoved, handler);
}

bool DefaultTile::get_Matchable()
{
    return IsMatchableAs(get_Kind());
}

void DefaultTile::add_LockChanged(TileHandler* handler)
{
    LockChanged = TileHandler::Combine(LockChanged, handler);
}

void DefaultTile::remove_LockChanged(TileHandler* handler)
{
    LockChanged = TileHandler::Remove(LockChanged, handler);
}

void DefaultTile::OnLockChanged()
{
    if (LockChanged != nullptr)
        LockChanged->Invoke(this);
}

// The counts leave out the piece itself, so two equal neighbours on one axis make a run of three.
// Left 1 and right 1 give 2 > 1, a match; left 1 and up 1 lie on different axes and give none.
// Matched set by other code settles the answer without the counts.
bool DefaultTile::get_IsMatched()
{
    if (Matched)
        return true;
    const int32_t* counts = MatchCounts->Data();
    return counts[kMatchLeft] + counts[kMatchRight] > 1 ||
           counts[kMatchUp] + counts[kMatchDown] > 1;
}

void DefaultTile::set_Swapping(bool value)
{
    // Only a change moves the counter: setting it twice must not take or give
    // back a unit the piece does not hold.
    if (Swapping == value)
        return;
    Swapping = value;
    if (value)
        OnBusy();
    else
        OnIdle();
}

// HeldActivity records how many units this piece holds, for example 2 while it is both locked and
// swapping, so that ReleaseActivity can return them in one go.
void DefaultTile::OnBusy()
{
    BoardActivityCounter::get_Instance()->Increment();
    ++HeldActivity;
}

void DefaultTile::OnIdle()
{
    --HeldActivity;
    BoardActivityCounter::get_Instance()->Decrement();
}

void DefaultTile::ReleaseActivity()
{
    // The count is zeroed before the release, so that anything the counter sets off cannot make
    // the piece return the same units again.
    int32_t held = HeldActivity;
    HeldActivity = 0;
    BoardActivityCounter::get_Instance()->Release(held);
}

// Answers only for this piece and the geometry; what the target cell holds is not looked at. A
// missing board is logged but does not by itself refuse the swap. The piece needs a cell of its
// own once the early checks have passed.
bool DefaultTile::CanSwapWith(BoardCell* target)
{
    if (!Live(Board))
        GameLog::LogError(
            (std::string("A piece without a board asked to swap: ") + get_name()->ToUTF8())
                .c_str());
    if (!Live(target) || Locked || !get_IsInteractive())
        return false;
    GridPosition from = Deref(Cell)->get_Position();
    GridPosition to = target->get_Position();
    int32_t rows = std::abs(from.Row - to.Row);
    int32_t columns = std::abs(from.Column - to.Column);
    // The distances add up to 1 only for a direct neighbour. From row 3, column 4 the cell at 3,5
    // gives 0 + 1 = 1 and is allowed, the diagonal 4,5 gives 2 and is refused, and the piece's own
    // cell gives 0 and is refused too.
    return rows + columns == 1 && !Removed && !Disabled;
}

bool DefaultTile::CanMatchWith(DefaultTile* other)
{
    if (other == nullptr)
        return false;
    return get_Matchable() && other->get_Matchable() && get_Kind() == other->get_Kind();
}

void SpecialTile::add_Reported(SpecialTileHandler* handler)
{
    Reported = SpecialTileHandler::Combine(Reported, handler);
}

void SpecialTile::remove_Reported(SpecialTileHandler* handler)
{
    Reported = SpecialTileHandler::Remove(Reported, handler);
}

// get_LocalPosition and set_LocalPosition go through the transform cached here, so a piece cannot
// be moved before this has run. A piece without children gets a null Visual, which OnRowChanged
// checks for.
void DefaultTile::Awake()
{
    CachedTransform = get_transform();
    PieceCollider = GetComponent<TavixEngine::Collider>();
    Visual = CachedTransform->get_childCount() > 0 ? CachedTransform->GetChild(0) : nullptr;
}

void DefaultTile::OnEnable()
{
    Game::Board::Board::add_RowChanged(System::Action::Bind<&DefaultTile::OnRowChanged>(this));
    BoardCamera::add_RowReached(System::Action::Bind<&DefaultTile::OnRowChanged>(this));
}

// Builds new bindings for the same piece and method, which is enough to find the ones added in
// OnEnable. Collect and Detach also call this directly, so it can run more than once for one
// piece.
void DefaultTile::OnDisable()
{
    Game::Board::Board::remove_RowChanged(System::Action::Bind<&DefaultTile::OnRowChanged>(this));
    BoardCamera::remove_RowReached(System::Action::Bind<&DefaultTile::OnRowChanged>(this));
}

// One less than the larger z of the frame's two offsets: -3 and -5 give -3 - 1 = -4. Without a
// frame the answer is a plain -1.
float DefaultTile::FrontDepth()
{
    BoardFrame* frame = BoardFrame::Instance;
    if (!Live(frame))
        return -1.0f;
    return std::max(frame->BottomOffset.z, frame->TopOffset.z) - 1.0f;
}

// Passing false does not lower the piece; ResetDepth does that. The front depth is added to the
// present world z, so raising twice counts twice: with a front depth of -4, z goes from 0 to -4 to
// -8. Collect sets the depth outright instead.
void DefaultTile::SetRaised(bool raise)
{
    if (!raise)
        return;
    TavixEngine::Transform* own = get_transform();
    TavixEngine::Vector3 at = own->get_position();
    own->set_position({at.x, at.y, FrontDepth() + at.z});
    Raised = true;
}

void DefaultTile::OnRowChanged()
{
    bool visible = true;
    // One row beyond the current one is shown as well: with current row 8, row 9 is visible and
    // row 10 is hidden. A piece without a cell stays visible. Only the picture is switched, so the
    // piece itself stays active and keeps moving.
    if (Live(Cell))
        visible = Deref(Cell->get_Board())->get_CurrentRow() + 1 >= Cell->get_Position().Row;
    if (Live(Visual))
        Visual->get_gameObject()->SetActive(visible);
}

void DefaultTile::OnLeavingCell()
{
    Raise(CellLeaving, this);
}

void DefaultTile::OnEnteredCell()
{
    Raise(CellEntered, this);
}

void DefaultTile::OnTapped()
{
    Raise(Tapped, this);
}

void DefaultTile::OnTapIgnored()
{
    GameLog::Log((std::string("A tap did nothing on ") + get_name()->ToUTF8()).c_str());
    PlaySound(TouchSound);
    Raise(TapIgnored, this);
}

// Hands the piece over to the Collected handlers. If there are any, the game object is left to
// them and at most this component is destroyed; if there are none, the game object is destroyed
// here.
void DefaultTile::Collect(bool keepComponent)
{
    BoardActivityCounter::get_Instance()->Increment();
    OnDisable();
    TavixEngine::Transform* own = get_transform();
    TavixEngine::Vector3 at = own->get_position();
    own->set_position({at.x, at.y, FrontDepth()});
    if (Live(Cell))
    {
        // The cell is told that the piece leaves while it may still hold it, and is emptied
        // afterwards; ReleaseHeldCell keeps the same order.
        Cell->OnTileLeft(this);
        Cell->ClearTileIf(this);
    }
    set_MoveRoutineOn(false);
    if (Collected != nullptr)
        Collected->Invoke(this, ReportFlag);
    SetLocked(false);
    // The unit comes back through the counter, which outlives the piece.
    BoardActivityCounter::get_Instance()->ReleaseLater(kActivityReleaseSeconds);
    // Fetched before the component is destroyed, because the game object is still needed after
    // that.
    TavixEngine::GameObject* gameObject = get_gameObject();
    if (!keepComponent)
        TavixEngine::Object::Destroy(this);
    if (Live(gameObject) && Collected == nullptr)
        TavixEngine::Object::Destroy(gameObject);
}

// Frees the piece from the board's rules while its cell stays reserved: the cell moves to HeldCell
// and is not emptied here. The activity unit stays out until ReleaseHeldCell, or until OnDestroy
// if the piece goes first.
void DefaultTile::Detach(bool raise, bool announce)
{
    BoardActivityCounter::get_Instance()->Increment();
    HoldsDetachUnit = true;
    OnDisable();
    if (Live(Cell))
        Cell->OnTileDetached(this);
    SetRaised(raise);
    set_MoveRoutineOn(false);
    // Raised while Cell is still set, so handlers can see where the piece came from.
    if (announce)
        Raise(Detached, this);
    SetLocked(false);
    HeldCell = Cell;
    Cell = nullptr;
}

// Second half of Detach, to be called once for each Detach: the unit is given back without a check
// that one is held. That happens even when the held cell is already gone.
void DefaultTile::ReleaseHeldCell(bool notify)
{
    if (Live(HeldCell))
    {
        if (notify)
            HeldCell->OnTileLeft(this);
        HeldCell->ClearTileIf(this);
        HeldCell = nullptr;
    }
    Raise(HeldCellReleased, this);
    // Cleared before the release, so OnDestroy does not return the same unit again.
    HoldsDetachUnit = false;
    BoardActivityCounter::get_Instance()->ReleaseLater(kActivityReleaseSeconds);
}

void DefaultTile::ResetTile()
{
    Placed = true;
    ClearMatchCounts();
    Raise(WasReset, this);
    ScratchCount = 0;
    ScratchRef = nullptr;
    // StartClearEffect plays nothing without ClearEffect, so a piece that has only a prefab gets
    // its effect component here.
    if (!Live(ClearEffect) && Live(ClearEffectPrefab))
        ClearEffect = ClearEffectPrefab->GetComponent<TileEffect>();
    RegisterSounds();
}

void DefaultTile::RegisterSounds()
{
    BoardSounds::Register(ClearSound, kClearVoices);
    BoardSounds::Register(TouchSound, kTouchVoices);
    BoardSounds::Register(ExtraSound, kExtraVoices);
}

void DefaultTile::PlaySound(TavixEngine::AudioClip* clip)
{
    BoardSounds::Play(clip);
}

// Clears the piece when a match happens beside it. With SameKindOnly the first piece of the group
// stands for the whole group; a null or empty group, or a first piece that is gone, means no
// reaction. The clear is forced, so a piece that is not Clearable goes as well.
void DefaultTile::OnNeighbourMatch(TileGroupAction*,
                                   System::Collections::Generic::List<DefaultTile*>* group)
{
    if (!ReactsToNearbyMatch)
        return;
    if (SameKindOnly && (group == nullptr || group->get_Count() == 0 || !Live(group->get_Item(0)) ||
                         group->get_Item(0)->get_Kind() != get_Kind()))
        return;
    Clear(true, 0.0f);
}

void DefaultTile::NotifyChanged()
{
    Raise(Changed, this);
}

// The lock taken here also holds an activity unit, so the board counts as busy until
// SetLocked(false) is called.
void DefaultTile::Freeze()
{
    set_MoveRoutineOn(false);
    SetLocked(true);
    set_Matchable(false);
    DisableCollider();
    CanSwapBack = false;
}

// Unlike Freeze this takes no lock and no activity unit, and it leaves the collider and the move
// routine alone. CanSwapWith refuses a disabled piece. False means that the piece had already been
// removed and nothing was changed.
bool DefaultTile::Disable()
{
    if (Removed)
        return false;
    Active = false;
    set_Matchable(false);
    Disabled = true;
    return true;
}

void DefaultTile::DisableCollider()
{
    if (Live(PieceCollider))
        PieceCollider->set_enabled(false);
}

void DefaultTile::EnableCollider()
{
    if (Live(PieceCollider))
        PieceCollider->set_enabled(true);
}

// Looks the first child up anew, so it does not depend on Awake having run. The next OnRowChanged
// decides the visibility of the picture afresh.
void DefaultTile::HideVisual()
{
    TavixEngine::Transform* own = get_transform();
    if (own->get_childCount() > 0)
        own->GetChild(0)->get_gameObject()->SetActive(false);
}

void DefaultTile::BringForward()
{
    Vector3 at = get_LocalPosition();
    set_LocalPosition({at.x, at.y, kForwardDepth});
}

void DefaultTile::ResetDepth()
{
    Raised = false;
    Vector3 at = get_LocalPosition();
    set_LocalPosition({at.x, at.y, 0.0f});
}

void DefaultTile::ShowMarker()
{
    Raise(MarkerShown, this);
}

void DefaultTile::add_WasReset(TileHandler* handler)
{
    WasReset = TileHandler::Combine(WasReset, handler);
}

void DefaultTile::remove_WasReset(TileHandler* handler)
{
    WasReset = TileHandler::Remove(WasReset, handler);
}

void DefaultTile::add_Changed(TileHandler* handler)
{
    Changed = TileHandler::Combine(Changed, handler);
}

void DefaultTile::remove_Changed(TileHandler* handler)
{
    Changed = TileHandler::Remove(Changed, handler);
}

void DefaultTile::add_MarkerShown(TileHandler* handler)
{
    MarkerShown = TileHandler::Combine(MarkerShown, handler);
}

void DefaultTile::remove_MarkerShown(TileHandler* handler)
{
    MarkerShown = TileHandler::Remove(MarkerShown, handler);
}

// One frame of movement. An unlocked piece looks for somewhere to go, and finding a target locks
// it; a locked piece steps toward its cell. A piece that has arrived, or had nowhere to go, falls
// through to the end, where it is unlocked and its move flags are reset.
void DefaultTile::MoveFrame()
{
    // A removed piece has left play: the tile mover switches the routine of a
    // swapped piece on again even when its match removed it meanwhile.
    SwapController* controller = SwapController::get_Instance();
    if (Removed || !Live(controller) || !controller->get_GravityOn() || !Live(Cell))
        return;
    // Refreshed first because get_HasArrived judges arrival by this direction.
    MoveDirection = Vector3::Normalize(Minus(Cell->GetLocalPosition(), get_LocalPosition()));
    if (!Locked)
        AdvanceMove();
    if (Locked && !get_HasArrived())
    {
        MoveStep();
        return;
    }
    // A piece at rest gets here unlocked in every frame; the lock tells a real arrival from that,
    // so Arrived is raised once for a move.
    if (Locked)
        OnArrived();
    // Has to come before the flags are reset, since StartBounce still needs Falling.
    if (Falling)
        StartBounce();
    SetLocked(false);
    Falling = false;
    Sliding = false;
    // A held fall lasts only until a frame reaches this point; from the next frame on the piece
    // may fall again.
    HoldFall = false;
}

// Chooses the next move: a slide goes before a fall, and with neither the piece rests or glides
// back. MoveStep calls it as well on arrival, so a piece can pass through several cells without
// being unlocked in between.
void DefaultTile::AdvanceMove()
{
    BoardCell* target = nullptr;
    bool falling = false;
    bool sliding = false;
    if (get_CanSlide())
    {
        target = Cell->get_Left();
        sliding = true;
    }
    else if (!get_CanFall())
    {
        if (get_HasArrived())
        {
            // Speed 0 is the sign for having come to rest; MoveStep and StartBounce both test for
            // it.
            FallSpeed = 0.0f;
            return;
        }
        // Off its cell with nowhere to fall: glide back into it.
        MoveTarget = Cell->GetLocalPosition();
        SetLocked(true);
        return;
    }
    else
    {
        target = FindFallTarget();
        falling = true;
    }
    MoveTo(target, falling, sliding);
}

// With stepwise gravity the target is just the cell below. Otherwise it is the lowest cell that
// can be reached in the column. From row 2, with rows 3 and 4 free, row 5 accepting pieces but
// closed, row 6 free and row 7 occupied, the answer is row 6: missing and closed cells are passed
// over, while an occupied or refusing one ends the search.
BoardCell* DefaultTile::FindFallTarget()
{
    BoardCell* answer = Deref(Cell)->get_Down();
    if (SwapController::get_StepwiseGravity())
        return answer;
    Game::Board::Board* board = Cell->get_Board();
    if (!Live(board))
        return answer;
    GridPosition at = Cell->get_Position();
    // The first row out of play: height 12 and current row 8 give min(12, 9) = 9, so row 8 is the
    // last one searched.
    int32_t rows = std::min(board->Height, board->get_CurrentRow() + 1);
    for (int32_t row = at.Row + 1; row < rows; ++row)
    {
        BoardCell* next = board->GetCell(row, at.Column);
        if (!Live(next))
            continue;
        if (!next->get_AcceptsTiles() || HoldsTile(next))
            break;
        if (!next->get_IsClosed())
            answer = next;
    }
    return answer;
}

// Moves the piece to the target cell on the board first and leaves the transform behind; MoveStep
// then closes the gap. Claiming the cell early keeps other pieces from choosing it.
void DefaultTile::MoveTo(BoardCell* target, bool falling, bool sliding)
{
    Deref(Cell)->MoveTileTo(target);
    MoveTarget = Deref(target)->GetLocalPosition();
    MoveDirection = Vector3::Normalize(Minus(MoveTarget, get_LocalPosition()));
    // A piece starting from rest gets the minimum speed, while one that goes straight on into
    // another cell keeps the speed it has.
    FallSpeed = std::max(FallSpeed, MinFallSpeed);
    // Changes nothing for a piece that is already locked, so a chain of moves holds a single
    // activity unit.
    SetLocked(true);
    Sliding = sliding;
    Falling = falling;
}

// Sets the speed, moves the transform for this frame and, on arrival, looks for the next move at
// once, so there is no idle frame between two cells.
void DefaultTile::MoveStep()
{
    float deltaTime = TavixEngine::Time::get_deltaTime();
    Vector3 at = get_LocalPosition();
    MoveDirection = Vector3::Normalize(Minus(Cell->GetLocalPosition(), at));
    BoardCell* below = Cell->get_Down();
    DefaultTile* under = Live(below) ? below->get_Tile() : nullptr;
    if (Live(under) && under->FallSpeed > 0.0f && !Sliding)
    {
        // Pieces of one column fall in step.
        FallSpeed = under->FallSpeed;
    }
    else
    {
        // Speed grows from the minimum to the maximum over FallRampTime. With a linear ramp, 0.25
        // s of 0.5 s and speeds from 2 to 10, the share is 0.5 and the speed 2 + 0.5 * 8 = 6. A
        // ramp time of 0 or less counts as a finished ramp, which also avoids the division.
        FallTime += deltaTime;
        float ramp = FallRampTime > 0.0f ? FallTime / FallRampTime : 1.0f;
        // Without a curve the ramp is linear (a stored curve without keys gives 0).
        bool curved = FallCurve != nullptr && FallCurve->m_Ptr != nullptr;
        float share = curved ? FallCurve->Evaluate(ramp) : std::min(ramp, 1.0f);
        // The outer max keeps a curve that dips below 0 from slowing the piece under its minimum.
        // There is no upper limit, so a curve above 1 exceeds MaxFallSpeed.
        FallSpeed = std::max(MinFallSpeed, MinFallSpeed + share * (MaxFallSpeed - MinFallSpeed));
    }
    if (FallSpeed >= MaxFallSpeed)
        GameLog::LogError(
            ("A piece falls at its top speed: " + std::to_string(get_gameObject()->GetInstanceID()))
                .c_str());
    float distance = FallSpeed * deltaTime;
    set_LocalPosition({at.x + MoveDirection.x * distance, at.y + MoveDirection.y * distance,
                       at.z + MoveDirection.z * distance});
    if (get_HasArrived())
    {
        AdvanceMove();
        // Only a piece that found no further move is put exactly on its cell and starts its next
        // fall with a fresh ramp. One that goes on keeps its small overshoot and its fall time.
        if (FallSpeed == 0.0f)
        {
            set_LocalPosition(Cell->GetLocalPosition());
            FallTime = 0.0f;
        }
    }
}

// Also refreshes MoveTarget from the cell, so it is more than a plain read, and it needs a cell.
bool DefaultTile::get_HasArrived()
{
    MoveTarget = Deref(Cell)->GetLocalPosition();
    Vector3 at = get_LocalPosition();
    if (SamePlace(at, MoveTarget))
        return true;
    // Catches a step that went past the cell. Moving down, direction y is -1: with the target at y
    // 5, a piece at 5.3 gives -0.3 * -1 = 0.3 and is still on its way, while one at 4.9 gives 0.1
    // * -1 = -0.1 and has arrived.
    return Vector3::Dot(Minus(MoveTarget, at), MoveDirection) <= 0.0f;
}

void DefaultTile::OnArrived()
{
    Raise(Arrived, this);
}

bool DefaultTile::get_CanFall()
{
    return Live(Cell) && TakesFallingTile(Cell->get_Down()) && !HoldFall;
}

// Slides go to the left only and exist only with stepwise gravity. The left cell has to be free
// and open, and neither column may be about to deliver a piece from above.
bool DefaultTile::get_CanSlide()
{
    if (!Live(SwapController::get_Instance()) || !SwapController::get_StepwiseGravity() ||
        !Live(Cell))
        return false;
    BoardCell* left = Cell->get_Left();
    if (!Live(left) || left->get_IsBlocked() || left->get_IsClosed() || HoldsTile(left))
        return false;
    BoardCell* belowLeft = Cell->get_DownLeft();
    // A piece following one that already slides in the row below may go along at once. Any other
    // needs to have no cell beneath it and no piece at the lower left.
    bool besideSlider = Live(belowLeft) && HoldsTile(belowLeft) && belowLeft->get_Tile()->Sliding;
    if (!besideSlider)
    {
        if (Live(Cell->get_Down()))
            return false;
        if (Live(belowLeft) && HoldsTile(belowLeft))
            return false;
    }
    // The scan begins at the piece's own cell, so a piece there still marked Falling counts too. A
    // fall therefore turns into a slide only after MoveFrame has reset the flag.
    if (IsFedFromAbove(Cell, true))
        return false;
    return !IsFedFromAbove(left, false);
}

// Walks up the column from the cell, itself included, until it meets a piece that counts. Missing
// cells are skipped; a blocked cell ends the walk, but only after its own piece was looked at. A
// cell outside the rows in play is not fed.
bool DefaultTile::IsFedFromAbove(BoardCell* cell, bool fallingOnly)
{
    if (!Live(cell))
        return false;
    Game::Board::Board* board = Deref(cell->get_Board());
    GridPosition at = cell->get_Position();
    int32_t rows = std::min(board->Height, board->get_CurrentRow() + 1);
    if (at.Row < 0 || at.Row >= rows)
        return false;
    for (int32_t row = at.Row; row >= 0; --row)
    {
        BoardCell* next = board->GetCell(row, at.Column);
        if (!Live(next))
            continue;
        DefaultTile* tile = next->get_Tile();
        if (Live(tile) && (!fallingOnly || tile->Falling))
            return true;
        if (next->get_IsBlocked())
            return false;
    }
    return false;
}

// Speed 0 while still marked Falling means that the fall has just ended, so slides and glides back
// do not bounce. Bouncing keeps a second bounce from starting over a running one.
void DefaultTile::StartBounce()
{
    if (BounceEnabled && !Bouncing && Falling && FallSpeed == 0.0f)
        StartCoroutine(New<TileBounceRoutine>(this, BounceDuration, BounceHeight, kBouncePause));
}

// Works once a frame while the flag is on. When the flag goes off, the routine waits one more
// frame and resumes if it was switched on again by then. That grace is given once: the next time
// the flag is off, the routine ends.
ManagedRoutine TileMoveRoutine::Steps()
{
    for (;;)
    {
        while (tile->MoveRoutineOn)
        {
            tile->MoveFrame();
            co_yield nullptr;
        }
        if (ending)
            co_return;
        ending = true;
        co_yield nullptr;
    }
}

ManagedRoutine TileBounceRoutine::Steps()
{
    using Tavix::Tweening::EaseType;
    if (tile->Bouncing)
        co_return;
    tile->Bouncing = true;
    TavixEngine::Transform* own = tile->get_transform();
    if (own->get_childCount() == 0)
    {
        tile->Bouncing = false;
        co_return;
    }
    // Only the first child bounces; the piece's own position, which the movement code measures,
    // stays on the cell.
    picture = own->GetChild(0);
    rest = picture->get_localPosition();
    TweenPosition(picture, {0.0f, height, 0.0f}, duration, EaseType::EaseInOutQuad);
    // The way back starts before the rise has used up its time: with a duration of 0.5 and a pause
    // of 0.4 the wait is 0.2 s.
    co_yield New<TavixEngine::WaitForSeconds>(duration * pause);
    current = nullptr;
    Tavix::Tweening::Tween* tween = TweenPosition(picture, rest, duration, EaseType::EaseOutBounce);
    auto* done = System::Action::Bind<&DefaultTile::FinishBounce>(tile);
    // Without a tween there is no completion to wait for, so the bounce is finished directly.
    if (tween != nullptr)
        tween->ApplyCallback(Tavix::Tweening::CallbackType::OnComplete, done);
    else
        tile->FinishBounce();
}

void DefaultTile::add_CellEntered(TileHandler* handler)
{
    CellEntered = TileHandler::Combine(CellEntered, handler);
}

void DefaultTile::remove_CellEntered(TileHandler* handler)
{
    CellEntered = TileHandler::Remove(CellEntered, handler);
}

void DefaultTile::add_CellLeaving(TileHandler* handler)
{
    CellLeaving = TileHandler::Combine(CellLeaving, handler);
}

void DefaultTile::remove_CellLeaving(TileHandler* handler)
{
    CellLeaving = TileHandler::Remove(CellLeaving, handler);
}

void DefaultTile::add_Tapped(TileHandler* handler)
{
    Tapped = TileHandler::Combine(Tapped, handler);
}

void DefaultTile::remove_Tapped(TileHandler* handler)
{
    Tapped = TileHandler::Remove(Tapped, handler);
}

void DefaultTile::add_TapIgnored(TileHandler* handler)
{
    TapIgnored = TileHandler::Combine(TapIgnored, handler);
}

void DefaultTile::remove_TapIgnored(TileHandler* handler)
{
    TapIgnored = TileHandler::Remove(TapIgnored, handler);
}

void DefaultTile::add_Collected(TileFlagHandler* handler)
{
    Collected = TileFlagHandler::Combine(Collected, handler);
}

void DefaultTile::remove_Collected(TileFlagHandler* handler)
{
    Collected = TileFlagHandler::Remove(Collected, handler);
}

void DefaultTile::add_Detached(TileHandler* handler)
{
    Detached = TileHandler::Combine(Detached, handler);
}

void DefaultTile::remove_Detached(TileHandler* handler)
{
    Detached = TileHandler::Remove(Detached, handler);
}

void DefaultTile::add_Arrived(TileHandler* handler)
{
    Arrived = TileHandler::Combine(Arrived, handler);
}

void DefaultTile::remove_Arrived(TileHandler* handler)
{
    Arrived = TileHandler::Remove(Arrived, handler);
}

void DefaultTile::add_HeldCellReleased(TileHandler* handler)
{
    HeldCellReleased = TileHandler::Combine(HeldCellReleased, handler);
}

void DefaultTile::remove_HeldCellReleased(TileHandler* handler)
{
    HeldCellReleased = TileHandler::Remove(HeldCellReleased, handler);
}

void DefaultTile::SetCell(BoardCell* cell)
{
    // The engine's equality can hold for references that differ, such as null and a destroyed
    // object. The new reference is stored all the same, but no cell event is raised.
    if (TavixEngine::Object::op_Equality(cell, Cell))
    {
        Cell = cell;
        return;
    }
    // Leaving is announced while Cell is still the old cell and entering once it is the new one,
    // so handlers can read the cell concerned from the piece.
    OnLeavingCell();
    OnLeavingCell();
    Cell = cell;
    OnEnteredCell();
    OnEnteredCell();
}

// A lock is worth one activity unit, so only a real change may touch the counter. Locked and the
// counter are both up to date before LockChanged is raised.
void DefaultTile::SetLocked(bool value)
{
    if (Locked == value)
        return;
    Locked = value;
    if (value)
        OnBusy();
    else
        OnIdle();
    OnLockChanged();
}

// Stops any running routine first, so there are never two moving the piece in one frame. Setting
// true again restarts the routine.
void DefaultTile::set_MoveRoutineOn(bool value)
{
    MoveRoutineOn = value;
    StopCoroutine(System::String::New(kMoveRoutineName));
    if (value)
        StartCoroutine(System::String::New(kMoveRoutineName));
}

System::Collections::IEnumerator* DefaultTile::MoveRoutine()
{
    return New<TileMoveRoutine>(this);
}

TavixEngine::Vector3 DefaultTile::get_LocalPosition()
{
    return CachedTransform->get_localPosition();
}

void DefaultTile::set_LocalPosition(TavixEngine::Vector3 value)
{
    CachedTransform->set_localPosition(value);
}

bool DefaultTile::IsMoving()
{
    return MotionState != 0 && get_enabled();
}

TAVIX_MANAGED_ENUM_METADATA(TileKind, "Game.Board", "Game.Puzzle", "TileKind");
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::DefaultTile, "Game.Board", "Game.Puzzle",
                                 "DefaultTile", DEFAULT_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileAnimatorStateHandler, "Game.Board", "Game.Puzzle",
                                 "TileAnimatorStateHandler", TILE_ANIMATOR_STATE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BonusTile, "Game.Board", "Game.Puzzle", "BonusTile",
                                 TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::RestrictedTile, "Game.Board", "Game.Puzzle",
                                 "RestrictedTile", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpecialTile, "Game.Board", "Game.Puzzle",
                                 "SpecialTile", SPECIAL_TILE_MEMBERS);

// The move, bounce and destroy routines are managed classes too, because pieces create them with
// New and hand them to the engine as coroutine enumerators.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileMoveRoutine, "Game.Board", "Game.Puzzle",
                                 "TileMoveRoutine", TILE_MOVE_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileBounceRoutine, "Game.Board", "Game.Puzzle",
                                 "TileBounceRoutine", TILE_BOUNCE_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileDestroyRoutine, "Game.Board", "Game.Puzzle",
                                 "TileDestroyRoutine", TILE_DESTROY_ROUTINE_MEMBERS);
