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
#include "Platform/Kits/Tweening/Tweening.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Dynamics/ColliderScripting.h"
#include "Runtime/ScriptingAPI/Animator.h"
#include "Runtime/ScriptingAPI/Time.h"

namespace Game::Puzzle
{
namespace
{
constexpr const char* kMoveRoutineName = "MoveRoutine";
}  // namespace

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
    return Vector3::SqrMagnitude(Minus(a, b)) < 1e-10f;
}

bool HoldsTile(BoardCell* cell)
{
    return Live(cell->get_Tile());
}

// A cell a falling piece may enter.
bool TakesFallingTile(BoardCell* cell)
{
    return Live(cell) && !HoldsTile(cell) && cell->get_AcceptsTiles();
}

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

void DefaultTile::Clear(bool force, float delay)
{
    if ((!Clearable && !force) || Removed)
        return;
    if (Remove())
        PlayClearEffect(true, delay);
}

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
    set_MoveRoutineOn(false);
    DisableCollider();
    Raise(TileRemoved, this);
    return true;
}

void DefaultTile::PlayClearEffect(bool useEffect, float delay)
{
    BoardActivityCounter::get_Instance()->Increment();
    StartClearEffect(useEffect, delay);
}

void DefaultTile::StartClearEffect(bool useEffect, float delay)
{
    PlaySound(ClearSound);
    if (!Live(ClearEffect) || !UseClearEffect || !useEffect)
    {
        DestroyAfter(ReportFlag, delay);
        return;
    }
    TavixEngine::Vector3 at = get_transform()->get_position();
    at.z += kClearEffectDepth;
    TileEffect* effect = PlaceEffect(ClearEffect, ClearEffectPrefab, at, nullptr, true);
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

void DefaultTile::FinishDestroy(bool flag)
{
    if (!Marked && MarkCode != 0)
        Marked = true;
    if (Live(Cell))
        Cell->ClearTileIf(this);
    OnCleared(flag);
    if (Live(get_gameObject()))
    {
        SetLocked(false);
        TavixEngine::Object::Destroy(get_gameObject());
    }
    BoardActivityCounter::get_Instance()->ReleaseLater(kActivityReleaseSeconds);
}

void DefaultTile::OnCleared(bool)
{
    Raise(TileCleared, this);
}

void DefaultTile::OnDestroy()
{
    if (HoldsDetachUnit)
    {
        HoldsDetachUnit = false;
        // No counter is made for it while a scene is torn down.
        if (BoardActivityCounter* counter = BoardActivityCounter::FindExisting(); Live(counter))
            counter->ReleaseLater(kActivityReleaseSeconds);
    }
    if (Destroyed != nullptr && !DestroyAnnounced)
    {
        DestroyAnnounced = true;
        Destroyed->Invoke(this);
    }
}

ManagedRoutine TileDestroyRoutine::Steps()
{
    co_yield New<TavixEngine::WaitForSeconds>(delay);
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
    int32_t held = HeldActivity;
    HeldActivity = 0;
    BoardActivityCounter::get_Instance()->Release(held);
}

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

void DefaultTile::Awake()
{
    CachedTransform = get_transform();
    PieceCollider = GetComponent<TavixEngine::Collider>();
    Visual = CachedTransform->get_childCount() > 0 ? CachedTransform->GetChild(0) : nullptr;
}

void DefaultTile::OnEnable()
{
    Puzzle::Board::add_RowChanged(System::Action::Bind<&DefaultTile::OnRowChanged>(this));
    BoardCamera::add_RowReached(System::Action::Bind<&DefaultTile::OnRowChanged>(this));
}

void DefaultTile::OnDisable()
{
    Puzzle::Board::remove_RowChanged(System::Action::Bind<&DefaultTile::OnRowChanged>(this));
    BoardCamera::remove_RowReached(System::Action::Bind<&DefaultTile::OnRowChanged>(this));
}

float DefaultTile::FrontDepth()
{
    BoardFrame* frame = BoardFrame::Instance;
    if (!Live(frame))
        return -1.0f;
    return std::max(frame->BottomOffset.z, frame->TopOffset.z) - 1.0f;
}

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

void DefaultTile::Collect(bool keepComponent)
{
    BoardActivityCounter::get_Instance()->Increment();
    OnDisable();
    TavixEngine::Transform* own = get_transform();
    TavixEngine::Vector3 at = own->get_position();
    own->set_position({at.x, at.y, FrontDepth()});
    if (Live(Cell))
    {
        Cell->OnTileLeft(this);
        Cell->ClearTileIf(this);
    }
    set_MoveRoutineOn(false);
    if (Collected != nullptr)
        Collected->Invoke(this, ReportFlag);
    SetLocked(false);
    // The unit comes back through the counter, which outlives the piece.
    BoardActivityCounter::get_Instance()->ReleaseLater(kActivityReleaseSeconds);
    TavixEngine::GameObject* gameObject = get_gameObject();
    if (!keepComponent)
        TavixEngine::Object::Destroy(this);
    if (Live(gameObject) && Collected == nullptr)
        TavixEngine::Object::Destroy(gameObject);
}

void DefaultTile::Detach(bool raise, bool announce)
{
    BoardActivityCounter::get_Instance()->Increment();
    HoldsDetachUnit = true;
    OnDisable();
    if (Live(Cell))
        Cell->OnTileDetached(this);
    SetRaised(raise);
    set_MoveRoutineOn(false);
    if (announce)
        Raise(Detached, this);
    SetLocked(false);
    HeldCell = Cell;
    Cell = nullptr;
}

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

void DefaultTile::Freeze()
{
    set_MoveRoutineOn(false);
    SetLocked(true);
    set_Matchable(false);
    DisableCollider();
    CanSwapBack = false;
}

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

void DefaultTile::MoveFrame()
{
    // A removed piece has left play: the tile mover switches the routine of a
    // swapped piece on again even when its match removed it meanwhile.
    SwapController* controller = SwapController::get_Instance();
    if (Removed || !Live(controller) || !controller->get_GravityOn() || !Live(Cell))
        return;
    MoveDirection = Vector3::Normalize(Minus(Cell->GetLocalPosition(), get_LocalPosition()));
    if (!Locked)
        AdvanceMove();
    if (Locked && !get_HasArrived())
    {
        MoveStep();
        return;
    }
    if (Locked)
        OnArrived();
    if (Falling)
        StartBounce();
    SetLocked(false);
    Falling = false;
    Sliding = false;
    HoldFall = false;
}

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

BoardCell* DefaultTile::FindFallTarget()
{
    BoardCell* answer = Deref(Cell)->get_Down();
    if (SwapController::get_StepwiseGravity())
        return answer;
    Puzzle::Board* board = Cell->get_Board();
    if (!Live(board))
        return answer;
    GridPosition at = Cell->get_Position();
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

void DefaultTile::MoveTo(BoardCell* target, bool falling, bool sliding)
{
    Deref(Cell)->MoveTileTo(target);
    MoveTarget = Deref(target)->GetLocalPosition();
    MoveDirection = Vector3::Normalize(Minus(MoveTarget, get_LocalPosition()));
    FallSpeed = std::max(FallSpeed, MinFallSpeed);
    SetLocked(true);
    Sliding = sliding;
    Falling = falling;
}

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
        FallTime += deltaTime;
        float ramp = FallRampTime > 0.0f ? FallTime / FallRampTime : 1.0f;
        // Without a curve the ramp is linear (a stored curve without keys gives 0).
        bool curved = FallCurve != nullptr && FallCurve->m_Ptr != nullptr;
        float share = curved ? FallCurve->Evaluate(ramp) : std::min(ramp, 1.0f);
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
        if (FallSpeed == 0.0f)
        {
            set_LocalPosition(Cell->GetLocalPosition());
            FallTime = 0.0f;
        }
    }
}

bool DefaultTile::get_HasArrived()
{
    MoveTarget = Deref(Cell)->GetLocalPosition();
    Vector3 at = get_LocalPosition();
    if (SamePlace(at, MoveTarget))
        return true;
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

bool DefaultTile::get_CanSlide()
{
    if (!Live(SwapController::get_Instance()) || !SwapController::get_StepwiseGravity() ||
        !Live(Cell))
        return false;
    BoardCell* left = Cell->get_Left();
    if (!Live(left) || left->get_IsBlocked() || left->get_IsClosed() || HoldsTile(left))
        return false;
    BoardCell* belowLeft = Cell->get_DownLeft();
    bool besideSlider = Live(belowLeft) && HoldsTile(belowLeft) && belowLeft->get_Tile()->Sliding;
    if (!besideSlider)
    {
        if (Live(Cell->get_Down()))
            return false;
        if (Live(belowLeft) && HoldsTile(belowLeft))
            return false;
    }
    if (IsFedFromAbove(Cell, true))
        return false;
    return !IsFedFromAbove(left, false);
}

bool DefaultTile::IsFedFromAbove(BoardCell* cell, bool fallingOnly)
{
    if (!Live(cell))
        return false;
    Puzzle::Board* board = Deref(cell->get_Board());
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

void DefaultTile::StartBounce()
{
    if (BounceEnabled && !Bouncing && Falling && FallSpeed == 0.0f)
        StartCoroutine(New<TileBounceRoutine>(this, BounceDuration, BounceHeight, kBouncePause));
}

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
    picture = own->GetChild(0);
    rest = picture->get_localPosition();
    TweenPosition(picture, {0.0f, height, 0.0f}, duration, EaseType::EaseInOutQuad);
    co_yield New<TavixEngine::WaitForSeconds>(duration * pause);
    current = nullptr;
    Tavix::Tweening::Tween* tween = TweenPosition(picture, rest, duration, EaseType::EaseOutBounce);
    auto* done = System::Action::Bind<&DefaultTile::FinishBounce>(tile);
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
    if (TavixEngine::Object::op_Equality(cell, Cell))
    {
        Cell = cell;
        return;
    }
    OnLeavingCell();
    OnLeavingCell();
    Cell = cell;
    OnEnteredCell();
    OnEnteredCell();
}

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
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::DefaultTile, "Game.Board", "Game.Puzzle", "DefaultTile")
{
    using T = Game::Puzzle::DefaultTile;
    b.Field("Id", &T::Id);
    b.Field("State", &T::State);
    b.Field("Cell", &T::Cell, kScriptingFieldPrivate);
    b.Field("Board", &T::Board, kScriptingFieldPrivate);
    b.Field("Container", &T::Container, kScriptingFieldPrivate);
    b.Field("Locked", &T::Locked, kScriptingFieldPrivate);
    b.Field("Removed", &T::Removed, kScriptingFieldPrivate);
    b.Field("CachedTransform", &T::CachedTransform, kScriptingFieldPrivate);
    b.Field("UseClearEffect", &T::UseClearEffect);
    b.Field("ClearEffect", &T::ClearEffect);
    b.Field("ClearEffectPrefab", &T::ClearEffectPrefab);
    b.Field("MatchableFlag", &T::MatchableFlag, kScriptingFieldPrivate);
    b.Field("MoveRoutineOn", &T::MoveRoutineOn, kScriptingFieldPrivate);
    b.Field("KindValue", &T::KindValue);
    b.Field("Shuffleable", &T::Shuffleable);
    b.Field("MotionState", &T::MotionState, kScriptingFieldPrivate);
    b.Field("Held", &T::Held, kScriptingFieldPrivate);
    b.Field("Movable", &T::Movable, kScriptingFieldPrivate);
    b.Field("Interactive", &T::Interactive, kScriptingFieldPrivate);
    b.Field("SecondFlag", &T::SecondFlag, kScriptingFieldPrivate);
    b.Field("MatchCounts", &T::MatchCounts);
    b.Field("SpawnPending", &T::SpawnPending, kScriptingFieldPrivate);
    b.Field("Dropping", &T::Dropping, kScriptingFieldPrivate);
    b.Field("Falling", &T::Falling, kScriptingFieldPrivate);
    b.StaticField("TileSpawned", &T::TileSpawned, kScriptingFieldPrivate);
    b.StaticField("TileCleared", &T::TileCleared, kScriptingFieldPrivate);
    b.StaticField("TileRemoved", &T::TileRemoved, kScriptingFieldPrivate);
    b.Field("Matched", &T::Matched, kScriptingFieldPrivate);
    b.Field("Swapping", &T::Swapping, kScriptingFieldPrivate);
    b.Field("CanSwapBack", &T::CanSwapBack);
    b.Field("HeldActivity", &T::HeldActivity, kScriptingFieldPrivate);
    b.Field("Disabled", &T::Disabled, kScriptingFieldPrivate);
    b.StaticField("LockChanged", &T::LockChanged, kScriptingFieldPrivate);
    b.Field("Active", &T::Active, kScriptingFieldPrivate);
    b.Field("Clearable", &T::Clearable);
    b.Field("MarkCode", &T::MarkCode);
    b.Field("Marked", &T::Marked, kScriptingFieldPrivate);
    b.Field("ReportFlag", &T::ReportFlag);
    b.Field("DestroyAnnounced", &T::DestroyAnnounced, kScriptingFieldPrivate);
    b.Field("ClearDelay", &T::ClearDelay, kScriptingFieldPrivate);
    b.StaticField("RemovalAbsorbed", &T::RemovalAbsorbed, kScriptingFieldPrivate);
    b.StaticField("Destroyed", &T::Destroyed, kScriptingFieldPrivate);
    b.Field("Visual", &T::Visual, kScriptingFieldPrivate);
    b.Field("PieceCollider", &T::PieceCollider, kScriptingFieldPrivate);
    b.Field("MaxFallSpeed", &T::MaxFallSpeed);
    b.Field("MinFallSpeed", &T::MinFallSpeed);
    b.Field("FallSpeed", &T::FallSpeed, kScriptingFieldPrivate);
    b.Field("FallCurve", &T::FallCurve);
    b.Field("FallRampTime", &T::FallRampTime);
    b.Field("FallTime", &T::FallTime, kScriptingFieldPrivate);
    b.Field("MoveDirection", &T::MoveDirection, kScriptingFieldPrivate);
    b.Field("MoveTarget", &T::MoveTarget, kScriptingFieldPrivate);
    b.Field("HoldFall", &T::HoldFall, kScriptingFieldPrivate);
    b.Field("Sliding", &T::Sliding, kScriptingFieldPrivate);
    b.Field("BounceEnabled", &T::BounceEnabled);
    b.Field("Bouncing", &T::Bouncing, kScriptingFieldPrivate);
    b.Field("BounceDuration", &T::BounceDuration);
    b.Field("BounceHeight", &T::BounceHeight);
    b.Field("HeldCell", &T::HeldCell, kScriptingFieldPrivate);
    b.Field("HoldsDetachUnit", &T::HoldsDetachUnit, kScriptingFieldPrivate);
    b.Field("ExtraRef", &T::ExtraRef);
    b.Field("CellEntered", &T::CellEntered, kScriptingFieldPrivate);
    b.Field("CellLeaving", &T::CellLeaving, kScriptingFieldPrivate);
    b.Field("Payload", &T::Payload, kScriptingFieldPrivate);
    b.Field("ClearSound", &T::ClearSound);
    b.Field("TouchSound", &T::TouchSound);
    b.Field("ExtraSound", &T::ExtraSound);
    b.Field("Placed", &T::Placed, kScriptingFieldPrivate);
    b.Field("Raised", &T::Raised, kScriptingFieldPrivate);
    b.Field("ScratchRef", &T::ScratchRef, kScriptingFieldPrivate);
    b.Field("ScratchCount", &T::ScratchCount, kScriptingFieldPrivate);
    b.Field("ReactsToNearbyMatch", &T::ReactsToNearbyMatch);
    b.Field("SameKindOnly", &T::SameKindOnly);
    b.StaticField("WasReset", &T::WasReset, kScriptingFieldPrivate);
    b.StaticField("Changed", &T::Changed, kScriptingFieldPrivate);
    b.StaticField("MarkerShown", &T::MarkerShown, kScriptingFieldPrivate);
    b.StaticField("Tapped", &T::Tapped, kScriptingFieldPrivate);
    b.StaticField("TapIgnored", &T::TapIgnored, kScriptingFieldPrivate);
    b.StaticField("Collected", &T::Collected, kScriptingFieldPrivate);
    b.StaticField("Detached", &T::Detached, kScriptingFieldPrivate);
    b.StaticField("Arrived", &T::Arrived, kScriptingFieldPrivate);
    b.StaticField("HeldCellReleased", &T::HeldCellReleased, kScriptingFieldPrivate);
    b.Method(".ctor", &T::ctor);
    b.Method("get_Kind", &T::get_Kind);
    b.Method("set_Kind", &T::set_Kind);
    b.Method("get_Matchable", &T::get_Matchable);
    b.Method("set_Matchable", &T::set_Matchable);
    b.Method("OnLockChanged", &T::OnLockChanged);
    b.Method("OnLeavingCell", &T::OnLeavingCell);
    b.Method("OnEnteredCell", &T::OnEnteredCell);
    b.Method("Awake", &T::Awake);
    b.Method("get_IsInteractive", &T::get_IsInteractive);
    b.Method("set_IsInteractive", &T::set_IsInteractive);
    b.Method("RemoveLayer", &T::RemoveLayer);
    b.Method("Prepare", &T::Prepare);
    b.Method("Show", &T::Show);
    b.Method("OnPlaced", &T::OnPlaced);
    b.Method("StartFall", &T::StartFall);
    b.Method("CanMatchWith", &T::CanMatchWith);
    b.Method("Clear", &T::Clear);
    b.Method("OnNeighbourMatch", &T::OnNeighbourMatch);
    b.Method("ClearMatchCounts", &T::ClearMatchCounts);
    b.Method("HasMatchCount", &T::HasMatchCount);
    b.Method("get_Id", &T::get_Id);
    b.Method("set_Id", &T::set_Id);
    b.Method("get_Removed", &T::get_Removed);
    b.Method("set_Removed", &T::set_Removed);
    b.Method("get_Container", &T::get_Container);
    b.Method("set_Container", &T::set_Container);
    b.Method("add_TileSpawned", &T::add_TileSpawned);
    b.Method("remove_TileSpawned", &T::remove_TileSpawned);
    b.Method("add_TileCleared", &T::add_TileCleared);
    b.Method("remove_TileCleared", &T::remove_TileCleared);
    b.Method("add_TileRemoved", &T::add_TileRemoved);
    b.Method("remove_TileRemoved", &T::remove_TileRemoved);
    b.Method("get_State", &T::get_State);
    b.Method("set_State", &T::set_State);
    b.Method("get_Cell", &T::get_Cell);
    b.Method("SetCell", &T::SetCell);
    b.Method("get_Board", &T::get_Board);
    b.Method("set_Board", &T::set_Board);
    b.Method("get_Locked", &T::get_Locked);
    b.Method("SetLocked", &T::SetLocked);
    b.Method("get_MoveRoutineOn", &T::get_MoveRoutineOn);
    b.Method("set_MoveRoutineOn", &T::set_MoveRoutineOn);
    b.Method("get_Shuffleable", &T::get_Shuffleable);
    b.Method("set_Shuffleable", &T::set_Shuffleable);
    b.Method("MoveRoutine", &T::MoveRoutine, kScriptingMethodPrivate);
    b.Method("get_LocalPosition", &T::get_LocalPosition);
    b.Method("set_LocalPosition", &T::set_LocalPosition);
    b.Method("IsMoving", &T::IsMoving);
    b.Method("set_MotionState", &T::set_MotionState);
    b.Method("get_SecondFlag", &T::get_SecondFlag);
    b.Method("set_SecondFlag", &T::set_SecondFlag);
    b.Method("get_IsHeld", &T::get_IsHeld);
    b.Method("get_IsMovable", &T::get_IsMovable);
    b.Method("OnSwapReverted", &T::OnSwapReverted);
    b.Method("OnSwapCompleted", &T::OnSwapCompleted);
    b.Method("CanSwapWith", &T::CanSwapWith);
    b.Method("get_IsBusy", &T::get_IsBusy);
    b.Method("OnBusy", &T::OnBusy);
    b.Method("OnIdle", &T::OnIdle);
    b.Method("ReleaseActivity", &T::ReleaseActivity);
    b.Method("get_IsMatched", &T::get_IsMatched);
    b.Method("set_Matched", &T::set_Matched);
    b.Method("get_Swapping", &T::get_Swapping);
    b.Method("set_Swapping", &T::set_Swapping);
    b.Method("get_CanSwapBack", &T::get_CanSwapBack);
    b.Method("set_CanSwapBack", &T::set_CanSwapBack);
    b.Method("get_Disabled", &T::get_Disabled);
    b.Method("set_Disabled", &T::set_Disabled);
    b.Method("get_HeldActivity", &T::get_HeldActivity);
    b.Method("add_LockChanged", &T::add_LockChanged);
    b.Method("remove_LockChanged", &T::remove_LockChanged);
    b.Method("Remove", &T::Remove);
    b.Method("PlayClearEffect", &T::PlayClearEffect);
    b.Method("DestroyAfter", &T::DestroyAfter);
    b.Method("OnCleared", &T::OnCleared);
    b.Method("OnDestroy", &T::OnDestroy);
    b.Method("DestroyRoutine", &T::DestroyRoutine, kScriptingMethodPrivate);
    b.Method("FinishDestroy", &T::FinishDestroy, kScriptingMethodPrivate);
    b.Method("OnClearEffectDone", &T::OnClearEffectDone, kScriptingMethodPrivate);
    b.Method("get_Clearable", &T::get_Clearable);
    b.Method("set_Clearable", &T::set_Clearable);
    b.Method("get_Active", &T::get_Active);
    b.Method("set_Active", &T::set_Active);
    b.Method("get_MarkCode", &T::get_MarkCode);
    b.Method("set_MarkCode", &T::set_MarkCode);
    b.Method("get_Marked", &T::get_Marked);
    b.Method("add_RemovalAbsorbed", &T::add_RemovalAbsorbed);
    b.Method("remove_RemovalAbsorbed", &T::remove_RemovalAbsorbed);
    b.Method("add_Destroyed", &T::add_Destroyed);
    b.Method("remove_Destroyed", &T::remove_Destroyed);
    b.Method("OnTapped", &T::OnTapped);
    b.Method("OnTapIgnored", &T::OnTapIgnored);
    b.Method("RefreshMoveRoutine", &T::RefreshMoveRoutine);
    b.Method("Collect", &T::Collect);
    b.Method("SetRaised", &T::SetRaised);
    b.Method("FrontDepth", &T::FrontDepth, kScriptingMethodPrivate);
    b.Method("Detach", &T::Detach);
    b.Method("ReleaseHeldCell", &T::ReleaseHeldCell);
    b.Method("MoveStep", &T::MoveStep);
    b.Method("AdvanceMove", &T::AdvanceMove);
    b.Method("FindFallTarget", &T::FindFallTarget);
    b.Method("MoveTo", &T::MoveTo);
    b.Method("get_HasArrived", &T::get_HasArrived);
    b.Method("OnArrived", &T::OnArrived);
    b.Method("Settle", &T::Settle);
    b.Method("get_CanFall", &T::get_CanFall);
    b.Method("get_CanSlide", &T::get_CanSlide);
    b.Method("IsFedFromAbove", &T::IsFedFromAbove);
    b.Method("StartBounce", &T::StartBounce);
    b.Method("OnEnable", &T::OnEnable);
    b.Method("OnDisable", &T::OnDisable);
    b.Method("Start", &T::Start);
    b.Method("MoveFrame", &T::MoveFrame, kScriptingMethodPrivate);
    b.Method("OnRowChanged", &T::OnRowChanged, kScriptingMethodPrivate);
    b.Method("FinishBounce", &T::FinishBounce, kScriptingMethodPrivate);
    b.Method("add_CellEntered", &T::add_CellEntered);
    b.Method("remove_CellEntered", &T::remove_CellEntered);
    b.Method("add_CellLeaving", &T::add_CellLeaving);
    b.Method("remove_CellLeaving", &T::remove_CellLeaving);
    b.Method("add_Tapped", &T::add_Tapped);
    b.Method("remove_Tapped", &T::remove_Tapped);
    b.Method("add_TapIgnored", &T::add_TapIgnored);
    b.Method("remove_TapIgnored", &T::remove_TapIgnored);
    b.Method("add_Collected", &T::add_Collected);
    b.Method("remove_Collected", &T::remove_Collected);
    b.Method("add_Detached", &T::add_Detached);
    b.Method("remove_Detached", &T::remove_Detached);
    b.Method("add_Arrived", &T::add_Arrived);
    b.Method("remove_Arrived", &T::remove_Arrived);
    b.Method("add_HeldCellReleased", &T::add_HeldCellReleased);
    b.Method("remove_HeldCellReleased", &T::remove_HeldCellReleased);
    b.Method("get_Sliding", &T::get_Sliding);
    b.Method("set_Sliding", &T::set_Sliding);
    b.Method("get_Falling", &T::get_Falling);
    b.Method("set_Falling", &T::set_Falling);
    b.Method("get_HeldCell", &T::get_HeldCell);
    b.Method("get_Payload", &T::get_Payload);
    b.Method("ResetTile", &T::ResetTile);
    b.Method("RegisterSounds", &T::RegisterSounds);
    b.Method("PlaySound", &T::PlaySound);
    b.Method("NotifyChanged", &T::NotifyChanged);
    b.Method("CanBeAffected", &T::CanBeAffected);
    b.Method("Freeze", &T::Freeze);
    b.Method("Disable", &T::Disable);
    b.Method("DisableCollider", &T::DisableCollider);
    b.Method("HideVisual", &T::HideVisual);
    b.Method("EnableCollider", &T::EnableCollider);
    b.Method("BringForward", &T::BringForward);
    b.Method("ResetDepth", &T::ResetDepth);
    b.Method("ShowMarker", &T::ShowMarker);
    b.Method("HideMarker", &T::HideMarker);
    b.Method("GetAffectedTiles", &T::GetAffectedTiles);
    b.Method("add_WasReset", &T::add_WasReset);
    b.Method("remove_WasReset", &T::remove_WasReset);
    b.Method("add_Changed", &T::add_Changed);
    b.Method("remove_Changed", &T::remove_Changed);
    b.Method("add_MarkerShown", &T::add_MarkerShown);
    b.Method("remove_MarkerShown", &T::remove_MarkerShown);
    b.Method("set_Payload", &T::set_Payload);
    b.Method("StartClearEffect", &T::StartClearEffect, kScriptingMethodPrivate);
    b.Method("OnAnimatorStateEnter", &T::OnAnimatorStateEnter);
    b.Method("OnAnimatorStateExit", &T::OnAnimatorStateExit);
    b.Method("add_AnimatorStateEntered", &T::add_AnimatorStateEntered);
    b.Method("remove_AnimatorStateEntered", &T::remove_AnimatorStateEntered);
    b.Method("add_AnimatorStateExited", &T::add_AnimatorStateExited);
    b.Method("remove_AnimatorStateExited", &T::remove_AnimatorStateExited);
    b.StaticField("AnimatorStateEntered", &T::AnimatorStateEntered, kScriptingFieldPrivate);
    b.StaticField("AnimatorStateExited", &T::AnimatorStateExited, kScriptingFieldPrivate);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TileAnimatorStateHandler, "Game.Board", "Game.Puzzle",
                             "TileAnimatorStateHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::TileAnimatorStateHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::BonusTile, "Game.Board", "Game.Puzzle", "BonusTile")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::RestrictedTile, "Game.Board", "Game.Puzzle",
                             "RestrictedTile")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::SpecialTile, "Game.Board", "Game.Puzzle", "SpecialTile")
{
    using T = Game::Puzzle::SpecialTile;
    b.StaticField("Reported", &T::Reported, kScriptingFieldPrivate);
    b.Method("add_Reported", &T::add_Reported);
    b.Method("remove_Reported", &T::remove_Reported);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TileMoveRoutine, "Game.Board", "Game.Puzzle",
                             "TileMoveRoutine")
{
    using R = Game::Puzzle::TileMoveRoutine;
    b.Interface<System::Collections::IEnumerator>();
    b.Field("tile", &R::tile, kScriptingFieldPrivate);
    b.Field("ending", &R::ending, kScriptingFieldPrivate);
    b.NativeMember("routine", &R::routine);
    b.Method(".ctor", &R::ctor);
    b.Method("MoveNext", &R::MoveNext);
    b.Method("get_Current", &R::get_Current);
    b.Method("Reset", &R::Reset);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TileBounceRoutine, "Game.Board", "Game.Puzzle",
                             "TileBounceRoutine")
{
    using R = Game::Puzzle::TileBounceRoutine;
    b.Interface<System::Collections::IEnumerator>();
    b.Field("tile", &R::tile, kScriptingFieldPrivate);
    b.Field("duration", &R::duration, kScriptingFieldPrivate);
    b.Field("height", &R::height, kScriptingFieldPrivate);
    b.Field("pause", &R::pause, kScriptingFieldPrivate);
    b.Field("state", &R::state, kScriptingFieldPrivate);
    b.Field("picture", &R::picture, kScriptingFieldPrivate);
    b.Field("rest", &R::rest, kScriptingFieldPrivate);
    b.Field("current", &R::current, kScriptingFieldPrivate);
    b.NativeMember("routine", &R::routine);
    b.Method(".ctor", &R::ctor);
    b.Method("MoveNext", &R::MoveNext);
    b.Method("get_Current", &R::get_Current);
    b.Method("Reset", &R::Reset);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TileDestroyRoutine, "Game.Board", "Game.Puzzle",
                             "TileDestroyRoutine")
{
    using R = Game::Puzzle::TileDestroyRoutine;
    b.Interface<System::Collections::IEnumerator>();
    b.Field("tile", &R::tile, kScriptingFieldPrivate);
    b.Field("flag", &R::flag, kScriptingFieldPrivate);
    b.Field("delay", &R::delay, kScriptingFieldPrivate);
    b.Field("state", &R::state, kScriptingFieldPrivate);
    b.Field("current", &R::current, kScriptingFieldPrivate);
    b.NativeMember("routine", &R::routine);
    b.Method(".ctor", &R::ctor);
    b.Method("MoveNext", &R::MoveNext);
    b.Method("get_Current", &R::get_Current);
    b.Method("Reset", &R::Reset);
}
