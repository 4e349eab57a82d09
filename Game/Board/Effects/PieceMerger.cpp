/*
 * A merge runs in three stages. Merge checks its arguments, locks the input and detaches the
 * pieces; a PieceMergeRoutine then animates them over many frames; FinishMerge changes the board
 * at the end of the gathering. The routine holds its own copy of the call's arguments, so merges
 * can overlap, but the scale settings, the marker list and the effect template are shared through
 * the PieceMerger. The lock taken in Merge is given back by the routine, and the cells held by
 * detached pieces are released in FinishMerge.
 */
#include "Game/Board/Effects/PieceMerger.h"

#include <string>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Effects/ParticleWatchers.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/AnimatorNames.h"
#include "Game/Board/Shared/BoardPopups.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
// Shared by the whole class and null while no handler is attached, hence the test before it is
// invoked.
FlagHandler* PieceMerger::Merged = nullptr;

namespace
{
using TavixEngine::Vector3;

// Calls have to pair up: Merge locks once, and both ways out of PieceMergeRoutine::Steps unlock
// once. Without a live hub nothing happens.
void LockInput(bool locked)
{
    GestureRouter* hub = GestureRouter::get_Instance();
    if (!Live(hub))
        return;
    if (locked)
        hub->Lock();
    else
        hub->Unlock();
}

// Meant to run once per piece, because FinishMerge releases the held cell of each surviving piece
// only once.
void PrepareForMerge(DefaultTile* piece)
{
    piece->set_Clearable(false);
    piece->ReportFlag = true;
    piece->Detach(true, true);
}
}  // namespace

void PieceMerger::ctor()
{
    // The two steps are added per frame, not per second, so the length of the swell depends on the
    // frame rate; the gathering movement is scaled by frame time instead.
    growStep = 0.03f;
    shrinkStep = 0.1f;
    growLimit = 1.555f;
    shrinkFloor = 0.5f;
}

void PieceMerger::Merge(DefaultTile* target, MergeGroup* group, bool clearTarget,
                        TavixEngine::GameObject* markerPrefab,
                        TavixEngine::GameObject* effectPrefab, int32_t state, int32_t kind,
                        float speed, bool takeCellKind, TileHandler* completion)
{
    if (group == nullptr || group->get_Count() == 0 || !Live(target))
        return;
    // A call without a template leaves the last one in place, so later merges go on using it.
    if (Live(effectPrefab))
        mergeEffectPrefab = effectPrefab;
    mergeCell = target->Cell;
    if (target->get_Removed())
        return;
    // Taken only after the last early return, since from here on the routine is what gives the
    // lock back.
    LockInput(true);
    PreparePieces(group, target);
    AddMarkers(group, markerPrefab);
    // The arguments are copied into the routine because mergeCell and the caller's values may
    // differ by the time it finishes.
    auto* routine = New<PieceMergeRoutine>();
    routine->owner = this;
    routine->group = group;
    routine->target = target;
    routine->cell = mergeCell;
    routine->speed = speed;
    routine->clearTarget = clearTarget;
    routine->state = state;
    routine->kind = kind;
    routine->takeCellKind = takeCellKind;
    routine->completion = completion;
    StartCoroutine(routine);
}

void PieceMerger::PreparePieces(MergeGroup* group, DefaultTile* target)
{
    if (!Live(target) || target->get_Removed())
        return;
    PrepareForMerge(target);
    for (int32_t i = 0; i < Deref(group)->get_Count(); ++i)
    {
        DefaultTile* piece = group->get_Item(i);
        // The target may itself be in the group and was prepared above; skipping it avoids a
        // second Detach.
        if (!TavixEngine::Object::op_Equality(piece, target))
            PrepareForMerge(Deref(piece));
    }
}

void PieceMerger::AddMarkers(MergeGroup* group, TavixEngine::GameObject* markerPrefab)
{
    if (!Live(markerPrefab) || group == nullptr)
        return;
    // Each merge with a marker template starts a new list, so markers covers only the latest such
    // merge.
    markers = New<System::Collections::Generic::List<TavixEngine::GameObject*>>();
    for (int32_t i = 0; i < group->get_Count(); ++i)
    {
        TavixEngine::Transform* piece = Deref(group->get_Item(i))->get_transform();
        TavixEngine::GameObject* marker = TavixEngine::Object::Instantiate(markerPrefab);
        marker->get_transform()->set_position(piece->get_position());
        // As a child of the piece, the marker follows it through the swell and the gathering.
        marker->get_transform()->SetParent(piece);
        markers->Add(marker);
    }
}

void PieceMerger::TriggerPieceAnimator(DefaultTile* piece)
{
    if (!Live(piece))
        return;
    auto* animator = piece->GetComponentInChildren<TavixEngine::Animator>();
    if (Live(animator))
        animator->SetTrigger(System::String::New(kMergeTrigger));
}

void PieceMerger::FinishMerge(BoardCell* cell, int32_t state, int32_t kind, bool takeCellKind,
                              MergeGroup* group, DefaultTile* target, bool clearTarget,
                              TileHandler* completion)
{
    // Stays null when the cell is dead or no tile could be made, so a completion handler must
    // accept null.
    DefaultTile* made = nullptr;
    if (Live(cell))
    {
        GridPosition place = cell->Position;
        const std::string line = std::string(kMergeLine) + " [" + std::to_string(place.Row) + "," +
                                 std::to_string(place.Column) + "]: state " +
                                 std::to_string(state) + ", kind " + std::to_string(kind);
        GameLog::Log(System::String::New(line.c_str()));
        BoardBuilder* builder = Deref(Deref(SwapController::get_Instance())->get_Builder());
        made = builder->InstantiateTile(state, static_cast<TileKind>(kind), true);
        if (made != nullptr)
        {
            made->ResetTile();
            made->PlaySound(made->ExtraSound);
            // Read before PlaceTile puts the new piece in the cell, while cell->Tile is still the
            // earlier occupant.
            if (takeCellKind && Live(cell->Tile))
                made->set_Kind(cell->Tile->get_Kind());
            made->set_name(BoardBuilder::PlaceName(place.Row, place.Column, made->get_name()));
            builder->PlaceTile(place.Row, place.Column, made, false, false, true);
        }
        // The number is the group's count plus one: a group of 3 shows 4. It appears only if a new
        // piece was made and the target's State is 0.
        if (made != nullptr && Live(target) && target->State == 0)
            BoardPopups::ShowNumberAt(group->get_Count() + 1, cell, true);
    }
    // A piece that another match cleared while the merge ran is gone; its
    // destruction gave the unit of its detach back.
    for (int32_t i = 0; i < group->get_Count(); ++i)
    {
        DefaultTile* piece = group->get_Item(i);
        // The target is left out here because it is released separately below and is not destroyed
        // by this loop.
        if (piece == nullptr || piece == target || !Live(piece))
            continue;
        piece->ReleaseHeldCell(true);
        TavixEngine::Object::Destroy(piece->get_gameObject());
    }
    if (Live(target))
    {
        target->ReleaseHeldCell(true);
        if (clearTarget)
        {
            // Takes back what PrepareForMerge set, ahead of the call to Clear.
            target->set_Clearable(true);
            target->Clear(true, 0.0f);
        }
        if (Live(mergeEffectPrefab))
        {
            TavixEngine::GameObject* effect = TavixEngine::Object::Instantiate(mergeEffectPrefab);
            // The effect starts as a child of the target, which may just have been cleared;
            // DetachedParticles moves it to the scene root in its Start and destroys it when its
            // particles are over.
            effect->AddComponent<DetachedParticles>();
            effect->get_transform()->set_position(target->get_transform()->get_position());
            effect->get_transform()->SetParent(target->get_transform());
        }
    }
    // Handlers run after the board has changed, the completion before Merged. Merged fires even
    // when no piece was made.
    if (completion != nullptr)
        completion->Invoke(made);
    if (Merged != nullptr)
        Merged->Invoke(true);
}

void PieceMerger::add_Merged(FlagHandler* handler)
{
    Merged = FlagHandler::Combine(Merged, handler);
}

void PieceMerger::remove_Merged(FlagHandler* handler)
{
    Merged = FlagHandler::Remove(Merged, handler);
}

// Scales members of the group only; a target outside the group keeps its size.
void PieceMergeRoutine::ScaleAll()
{
    for (int32_t i = 0; i < group->get_Count(); ++i)
        if (DefaultTile* piece = group->get_Item(i); Live(piece))
            piece->get_transform()->set_localScale({scale, scale, scale});
}

bool PieceMergeRoutine::GatherStep()
{
    bool moved = false;
    const float frame = TavixEngine::Time::get_deltaTime();
    for (int32_t i = 0; i < group->get_Count(); ++i)
    {
        DefaultTile* piece = group->get_Item(i);
        if (!Live(piece))
            continue;
        TavixEngine::Transform* transform = piece->get_transform();
        // The stride is a share of the piece's starting distance, so near and far pieces arrive
        // together, after about 1 / speed seconds. At speed 2 and a frame of 0.02 s, a piece that
        // began 5 units away moves 0.2 a frame and needs about 25 frames.
        const float stride = distances->Data()[i] * frame * speed;
        const Vector3 at = transform->get_position();
        // Snapping within one stride prevents overshooting the point. A piece that began on the
        // point has stride 0 and distance 0, so it counts as arrived.
        if (Vector3::Distance(at, point) <= stride)
            transform->set_position(point);
        else
        {
            // Along the world's axes: a leaning piece still heads for the point.
            transform->Translate(Vector3::Normalize(point - at) * stride,
                                 TavixEngine::Space::World);
            moved = true;
        }
        transform->set_localScale({scale, scale, scale});
    }
    return moved;
}

ManagedRoutine PieceMergeRoutine::Steps()
{
    // The target can die between Merge and this first step; the lock is already held then, so it
    // must be released here too.
    if (group == nullptr || !Live(target))
    {
        LockInput(false);
        co_yield nullptr;
        co_return;
    }
    // The point and the distances are fixed once, before anything moves; GatherStep relies on
    // distances having the same indexes as group.
    point = target->get_transform()->get_position();
    distances = System::ArrayOf<float>::New(group->get_Count());
    for (int32_t i = 0; i < group->get_Count(); ++i)
    {
        DefaultTile* piece = group->get_Item(i);
        distances->Data()[i] =
            Live(piece) ? Vector3::Distance(piece->get_transform()->get_position(), point) : 0.0f;
        PieceMerger::TriggerPieceAnimator(piece);
    }
    // A speed of 0 would give strides of 0 and the gathering would never end; written this way,
    // the test also catches NaN.
    if (!(speed > 0.0f))
        speed = 1.0f;
    scale = 1.0f;
    // With the values from ctor this draws 19 frames, at scales 1.00, 1.03 and so on to 1.54; the
    // next value, 1.57, is past 1.555 and becomes the first scale of the gathering.
    while (scale < owner->growLimit)
    {
        ScaleAll();
        scale += owner->growStep;
        co_yield nullptr;
    }
    for (;;)
    {
        const bool moved = GatherStep();
        scale = scale > owner->shrinkFloor ? scale - owner->shrinkStep : owner->shrinkFloor;
        // False means that every live piece is at the point, or that none is left, so the merge
        // finishes in this same frame.
        if (!moved)
            break;
        co_yield nullptr;
    }
    owner->ForgetMarkers();
    owner->FinishMerge(cell, state, kind, takeCellKind, group, target, clearTarget, completion);
    // Unlocking comes after FinishMerge, so the completion and Merged handlers still run under
    // this merge's lock.
    LockInput(false);
    co_yield nullptr;
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PieceMerger, "Game.Board", "Game.Puzzle",
                                 "PieceMerger", PIECE_MERGER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PieceMergeRoutine, "Game.Board", "Game.Puzzle",
                                 "PieceMergeRoutine", PIECE_MERGE_ROUTINE_MEMBERS);
