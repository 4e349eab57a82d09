/*
 * Takes one flyer from launch to its own destruction through two coroutines with animator
 * callbacks between them. Launch starts TileFlightRoutine, which steps the flyer to its target and
 * ends in OnArrived, where an animator trigger is set. OnArrivalState then acts on the target, and
 * in replace mode with a live targetCell the exit waits for OnReplaceState. These paths set
 * finished and then call StartExit, whose TileExitRoutine moves the flyer away and destroys it.
 * The target can disappear between the steps, so the callbacks test it with Live again.
 */
#include "Game/Board/Effects/TileFlyer.h"

#include <algorithm>
#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Board/Spawning/PieceSpec.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Board
{
namespace
{
using TavixEngine::Vector3;

constexpr const char* kReplaceTrigger = "Replace";
constexpr const char* kArriveTrigger = "Arrive";
constexpr int32_t kFlySoundVoices = 10;
constexpr float kArrivalDistance = 0.05f;
// The target's clear effect plays this far in front of it.
constexpr float kFlyerEffectDepth = -5.0f;

void LogAbout(TileFlyer* flyer, const char* what, TavixEngine::Object* about)
{
    GameLog::Log(JoinTexts({"TileFlyer ", TextOf(flyer->get_name()), what, TextOf(about)}));
}

Vector3 PositionOf(BoardCell* cell)
{
    return Deref(cell)->get_transform()->get_position();
}
}  // namespace

void TileFlyer::ctor()
{
    maxSpeedFactor = 2.0f;
    minSpeedFactor = 0.5f;
    maxExitSpeed = 3.0f;
    minExitSpeed = 2.5f;
    targetOffset = {0.0f, 0.0f, -1.0f};
    exitDuration = 15.0f;
}

void TileFlyer::Start()
{
    speedFactor = TavixEngine::Random::Range(minSpeedFactor, maxSpeedFactor);
    flyerAnimator = GetComponentInChildren<TavixEngine::Animator>();
    if (Live(flySound))
        BoardSounds::Register(flySound, kFlySoundVoices);
}

void TileFlyer::Launch(DefaultTile* target_, bool replaceMode_, PieceSpec* source)
{
    LogAbout(this, " launched at ", target_);
    target = target_;
    targetCell = Live(target_) ? target_->get_Cell() : nullptr;
    replaceMode = replaceMode_;
    pieceSource = source;
    if (Live(target))
    {
        finished = false;
        StartCoroutine(New<TileFlightRoutine>(this));
        return;
    }
    finished = true;
    StartExit();
}

Vector3 TileFlyer::TargetPoint()
{
    return Deref(target)->get_transform()->get_position() + targetOffset;
}

void TileFlyer::FaceAlong(Vector3 direction)
{
    get_transform()->set_rotation(
        TavixEngine::Quaternion::Euler(0.0f, direction.x < 0.0f ? 180.0f : 0.0f, 0.0f));
}

// The step is a share of the whole flight length: 6 units at factor 2 and 0.02 s a frame give
// steps of 0.24, about 25 frames. TargetPoint is read anew each time, so a moving target is
// followed. When no more than one step remains, the flyer is put exactly on the point and cannot
// overshoot.
void TileFlyer::MoveStep()
{
    float step = flightDistance * TavixEngine::Time::get_deltaTime() * speedFactor;
    TavixEngine::Transform* own = get_transform();
    Vector3 point = TargetPoint();
    Vector3 at = own->get_position();
    if (Vector3::Distance(at, point) > step)
        own->set_position(at + Vector3::Normalize(point - at) * step);
    else
        own->set_position(point);
}

bool TileFlyer::HasArrived()
{
    return Vector3::Distance(get_transform()->get_position(), TargetPoint()) < kArrivalDistance;
}

void TileFlyer::OnArrived()
{
    LogAbout(this, " arrived at ", target);
    if (Live(flyerAnimator))
        flyerAnimator->SetTrigger(
            System::String::New(replaceMode ? kReplaceTrigger : kArriveTrigger));
    if (!replaceMode)
        return;
    // Detach comes first; the cell is then read from get_HeldCell, and OnReplaceState puts the
    // replacement there.
    target->Detach(false, true);
    targetCell = target->get_HeldCell();
}

void TileFlyer::OnArrivalState()
{
    if (!Live(target))
    {
        // Gone since the flight: nothing to act on.
        finished = true;
        StartExit();
        return;
    }
    if (replaceMode)
    {
        target->ClearSound = targetClearSound;
        TileEffect* effect = target->ClearEffect;
        // The target must stay active while its effect plays, since a template's copy is parented
        // under it; OnEffectDone switches it off later. With no effect to play it is switched off
        // at once.
        if (Live(effect) && target->UseClearEffect)
        {
            Vector3 at = target->get_transform()->get_position();
            at.z += kFlyerEffectDepth;
            Deref(
                PlaceEffect(effect, target->ClearEffectPrefab, at, target->get_transform(), false))
                ->Play(target, TileEffectHandler::Bind<&TileFlyer::OnEffectDone>(this));
        }
        else
            target->get_gameObject()->SetActive(false);
        AfterEffectStarted();
    }
    else
    {
        target->Clear(false, 0.0f);
        finished = true;
        StartExit();
    }
    BoardSounds::Play(flySound);
}

void TileFlyer::AfterEffectStarted()
{
    GameLog::Log("TileFlyer: the target's effect started");
    // With a cell to refill, finished stays false and the flyer remains until OnReplaceState.
    // Without one no replacement could be placed, so it leaves now.
    if (Live(targetCell))
    {
        GameLog::Log("TileFlyer: waiting for the replace state");
        return;
    }
    finished = true;
    StartExit();
}

void TileFlyer::OnReplaceState()
{
    if (replaceSounds != nullptr && replaceSounds->get_Length() > 0)
        BoardSounds::Play(
            replaceSounds->Data()[TavixEngine::Random::Range(0, replaceSounds->get_Length())]);
    if (Live(targetCell) && pieceSource != nullptr)
    {
        replacement = pieceSource->CreatePiece(0, nullptr, nullptr);
        if (Live(replacement))
            Deref(Deref(SwapController::get_Instance())->get_Builder())
                ->PlaceTile(targetCell, replacement, false, false, true);
    }
    if (Live(target) && Live(target->get_gameObject()))
    {
        target->ReleaseHeldCell(true);
        TavixEngine::Object::Destroy(target->get_gameObject());
    }
    finished = true;
    StartExit();
}

void TileFlyer::StartExit()
{
    exitSpeed = TavixEngine::Random::Range(minExitSpeed, maxExitSpeed);
    StartCoroutine(New<TileExitRoutine>(this));
}

// Ends a running flight or exit before destroying the object; DestroySelf does not stop the
// routines itself.
void TileFlyer::Dismiss()
{
    StopAllCoroutines();
    TavixEngine::Object::Destroy(get_gameObject());
}

void TileFlyer::DestroySelf()
{
    TavixEngine::Object::Destroy(get_gameObject());
}

void TileFlyer::OnEffectDone(TileEffect*, DefaultTile*)
{
    // OnReplaceState may have destroyed the target before its effect reports back.
    if (Live(target))
        target->get_gameObject()->SetActive(false);
}

// Two comparisons place the flyer: nearer to a than to b means the side of column 0, nearer to a
// than to c the side of row 0. So no distance to d is needed; d is the default and also wins when
// a ties with both. For a (0, 0), b (4, 0), c (0, -6), d (4, -6) and a flyer at (3, -1), da is
// 3.16, db 1.41 and dc 5.83, so b is picked; from the centre (2, -3) that is (2, 3), normalized.
Vector3 TileFlyer::GetExitDirection()
{
    Game::Board::Board* board = Deref(Deref(SwapController::get_Instance())->get_Board());
    int32_t last = board->get_Width() - 1;
    // The current row may lie past a short board's last row.
    int32_t row = std::min(board->get_CurrentRow(), board->get_Height() - 1);
    Vector3 a = PositionOf(board->GetCell(0, 0));
    Vector3 b = PositionOf(board->GetCell(0, last));
    Vector3 c = PositionOf(board->GetCell(row, 0));
    Vector3 d = PositionOf(board->GetCell(row, last));
    Vector3 centre = a + (d - a) * 0.5f;
    Vector3 at = get_transform()->get_position();
    float da = Vector3::Distance(at, a);
    float db = Vector3::Distance(at, b);
    float dc = Vector3::Distance(at, c);
    Vector3 corner = d;
    if (da < db && da < dc)
        corner = a;
    else if (db <= da && da < dc)
        corner = b;
    else if (dc <= da && da < db)
        corner = c;
    return Vector3::Normalize(corner - centre);
}

ManagedRoutine TileFlightRoutine::Steps()
{
    Vector3 at = owner->get_transform()->get_position();
    Vector3 point = owner->TargetPoint();
    // Fixed before the loop because it scales each step in MoveStep. The direction below only
    // turns the flyer.
    owner->flightDistance = Vector3::Distance(at, point);
    direction = Vector3::Normalize(point - at);
    owner->FaceAlong(direction);
    while (Live(owner->target) && !owner->HasArrived())
    {
        owner->MoveStep();
        co_yield nullptr;
    }
    // The loop also ends when the target has gone. OnArrived may use the target without a test, so
    // the flyer leaves instead.
    if (!Live(owner->target))
    {
        owner->finished = true;
        owner->StartExit();
    }
    else
        owner->OnArrived();
    co_yield nullptr;
}

// Time ends the exit, not position: with the defaults of 15 s at 2.5 to 3 units a second, the
// flyer covers about 37.5 to 45 units. The direction is picked once, from where the exit starts.
ManagedRoutine TileExitRoutine::Steps()
{
    elapsed = 0.0f;
    direction = owner->GetExitDirection();
    owner->FaceAlong(direction);
    while (elapsed < owner->exitDuration)
    {
        lastStep = TavixEngine::Time::get_deltaTime();
        TavixEngine::Transform* own = owner->get_transform();
        own->set_position(own->get_position() + direction * (owner->exitSpeed * lastStep));
        elapsed += lastStep;
        co_yield nullptr;
    }
    TavixEngine::Object::Destroy(owner->get_gameObject());
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileFlyer, "Game.Board", "Game.Puzzle", "TileFlyer",
                                 TILE_FLYER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileFlightRoutine, "Game.Board", "Game.Puzzle",
                                 "TileFlightRoutine", TILE_FLIGHT_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileExitRoutine, "Game.Board", "Game.Puzzle",
                                 "TileExitRoutine", TILE_EXIT_ROUTINE_MEMBERS);
