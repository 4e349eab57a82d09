#include "Game/Board/Pieces/DefaultTile.h"

#include <cstdlib>
#include <string>

#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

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

namespace
{
constexpr float kClearEffectDepth = -5.0f;
constexpr float kActivityReleaseSeconds = 0.1f;

void Raise(TileHandler* handler, DefaultTile* tile)
{
    if (handler != nullptr)
        handler->Invoke(tile);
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
    Raise(TileRemoved, this);
    return true;
}

void DefaultTile::PlayClearEffect(bool useEffect, float delay)
{
    BoardActivityCounter::get_Instance()->Increment();
    if (!Live(ClearEffect) || !UseClearEffect || !useEffect)
    {
        DestroyAfter(ReportFlag, delay);
        return;
    }
    TavixEngine::Vector3 at = get_transform()->get_position();
    at.z += kClearEffectDepth;
    TileEffect* effect = ClearEffect;
    if (effect->UseAsTemplate)
    {
        TavixEngine::GameObject* copy = TavixEngine::Object::Instantiate(ClearEffectPrefab);
        copy->get_transform()->set_position(at);
        effect = copy->GetComponent<TileEffect>();
    }
    else
    {
        TavixEngine::Transform* own = effect->get_transform();
        own->SetParent(nullptr);
        own->set_position(at);
        effect->get_gameObject()->SetActive(true);
    }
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
    if (Destroyed != nullptr && !DestroyAnnounced)
    {
        DestroyAnnounced = true;
        Destroyed->Invoke(this);
    }
}

bool TileDestroyRoutine::MoveNext()
{
    switch (state)
    {
        case 0:
            current = New<TavixEngine::WaitForSeconds>(delay);
            state = 1;
            return true;
        case 1:
            state = -1;
            current = nullptr;
            tile->FinishDestroy(flag);
            return false;
        default:
            return false;
    }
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
    return MatchableFlag && get_Kind() != TileKind::None && !Locked && !Removed && !Disabled;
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

void DefaultTile::ClearMatchCounts()
{
    int32_t* counts = MatchCounts->Data();
    for (int32_t side = 0; side < kMatchSideCount; ++side)
        counts[side] = 0;
}

bool DefaultTile::HasMatchCount()
{
    const int32_t* counts = MatchCounts->Data();
    for (int32_t side = 0; side < kMatchSideCount; ++side)
        if (counts[side] > 0)
            return true;
    return false;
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
    b.Method(".ctor", &R::ctor);
    b.Method("MoveNext", &R::MoveNext);
    b.Method("get_Current", &R::get_Current);
    b.Method("Reset", &R::Reset);
}
