/*
 * Runs a spent item through timed steps and reports its changes of state to static handlers shared
 * by all items. Use starts the item, spawns its effect and schedules the later steps by method
 * name, so control returns through the engine's timers; Apply then schedules Deactivate.
 * HoldsActivity pairs a unit taken from BoardActivityCounter with a single release, whether
 * Deactivate or destruction comes first. The camera shake runs apart from these steps, as a
 * coroutine.
 */
#include "Game/Board/PowerUps/PowerUp.h"

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/BoardConstants.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
using TavixEngine::GameObject;
using TavixEngine::Vector3;

// Invoke and StartCoroutine find a method by these strings, so renaming Apply, Deactivate or Shake
// means changing its string too.
const char* const kShowPropsStep = "ShowProps";
const char* const kMarkTargetsStep = "MarkTargets";
const char* const kApplyStep = "Apply";
const char* const kDeactivateStep = "Deactivate";
const char* const kShakeRoutine = "Shake";

namespace
{
// The shake's factor: 1 - clamp(4 t - 3, 4.49, 2.49), whose clamp (its bounds
// the wrong way round) always answers 4.49.
constexpr float kShakeDamping = 1.0f - 4.49f;

void Raise(PowerUpHandler* handlers, PowerUp* item)
{
    if (handlers != nullptr)
        handlers->Invoke(item);
}
}  // namespace

PowerUpHandler* PowerUp::Activated = nullptr;
PowerUpHandler* PowerUp::Armed = nullptr;
PowerUpHandler* PowerUp::Finished = nullptr;
PowerUpHandler* PowerUp::Cancelled = nullptr;
PowerUpHandler* PowerUp::Deactivated = nullptr;
PowerUpHandler* PowerUp::Consumed = nullptr;

// With these defaults ShowProps, MarkTargets and Apply all fall due 1 s after Use, and Deactivate
// 3 s after Apply, so about 4 s after Use.
void PowerUp::ctor()
{
    ThirdStepDelay = 1.0f;
    DeactivateDelay = 3.0f;
    SecondStepDelay = 1.0f;
    FirstStepDelay = 1.0f;
    SpareDelay = 0.5f;
}

void PowerUp::Arm()
{
    WasArmed = true;
    Raise(Armed, this);
}

void PowerUp::Deactivate()
{
    // State and unit are given up before the event, so handlers already see the item idle.
    InUse = false;
    ReleaseActivity();
    Raise(Deactivated, this);
}

void PowerUp::Activate()
{
    InUse = true;
    // One unit per item: a second Activate keeps the one already held.
    if (!HoldsActivity)
    {
        BoardActivityCounter::get_Instance()->Increment();
        HoldsActivity = true;
    }
    if (Live(ActivationSound))
        BoardSounds::Play(ActivationSound);
    // Consumed goes first, so an enabled inventory has counted the item down by the time Activated
    // handlers run.
    Raise(Consumed, this);
    Raise(Activated, this);
}

void PowerUp::Finish()
{
    // Handlers get the item before its objects are destroyed. Deactivate is not called here; a
    // unit still held goes back in OnDestroy.
    Raise(Finished, this);
    DestroyAll();
}

void PowerUp::Use(bool flip)
{
    Activate();
    // The three delays all count from this call, not from one another, so their values decide
    // which step comes first.
    Schedule(kShowPropsStep, FirstStepDelay);
    if (Live(EffectPrefab) && Live(EffectAnchor))
        SpawnEffect(EffectPrefab, flip, EffectAnchor->get_position());
    Schedule(kMarkTargetsStep, SecondStepDelay);
    Schedule(kApplyStep, ThirdStepDelay);
}

void PowerUp::SpawnEffect(GameObject* effectTemplate, bool flip, Vector3 position)
{
    SpawnEffectWithOffset(effectTemplate, flip, position, nullptr);
}

void PowerUp::SpawnEffectWithOffset(GameObject* effectTemplate, bool flip, Vector3 position,
                                    Vector3* offset)
{
    // The caller's own vector is changed, so passing the same one again with flip mirrors it back.
    if (offset != nullptr && flip)
        offset->x = -offset->x;
    Effect = TavixEngine::Object::Instantiate(Deref(effectTemplate));
    TavixEngine::Transform* placed = Effect->get_transform();
    // (0, 180, 0, 0) normalised: a half turn about the vertical axis.
    placed->set_rotation(flip ? TavixEngine::Quaternion{0.0f, 1.0f, 0.0f, 0.0f}
                              : TavixEngine::Quaternion::get_identity());
    placed->set_position(offset != nullptr ? position + *offset : position);
    Vector3 at = placed->get_position();
    // Only x survives from position and offset: position (2, 3, 0) with offset (0.5, 1, 0),
    // flipped, gives x = 2 - 0.5 = 1.5, while y is the anchor's and z is -11. EffectAnchor is
    // therefore needed even when the caller passes its own position.
    placed->set_position({at.x, Deref(EffectAnchor)->get_position().y, kEffectDepth});
}

void PowerUp::Apply()
{
    OnApply();
    Schedule(kDeactivateStep, DeactivateDelay);
}

void PowerUp::DestroyAll()
{
    if (Live(Effect))
        TavixEngine::Object::Destroy(Effect);
    if (Live(ExtraEffect))
        TavixEngine::Object::Destroy(ExtraEffect);
    TavixEngine::Object::Destroy(get_gameObject());
}

void PowerUp::Cancel()
{
    // Handlers hear Cancelled before Deactivate changes the item's state, and Deactivated before
    // anything is destroyed.
    Raise(Cancelled, this);
    Deactivate();
    DestroyAll();
}

void PowerUp::StartShake()
{
    StartCoroutine(System::String::New(kShakeRoutine));
}

System::Collections::IEnumerator* PowerUp::Shake()
{
    return New<PowerUpShakeRoutine>(this);
}

void PowerUp::OnDestroy()
{
    // Finish while in use comes before the scheduled Deactivate, which never runs.
    InUse = false;
    ReleaseActivity();
}

void PowerUp::Schedule(const char* step, float seconds)
{
    Invoke(System::String::New(step), seconds);
}

void PowerUp::ReleaseActivity()
{
    if (!HoldsActivity)
        return;
    // Cleared before the counter is touched, so Deactivate followed by OnDestroy, as after Cancel,
    // lowers it once.
    HoldsActivity = false;
    // The counter goes with the scene; then there is nothing to give back to.
    if (SingletonBehaviour<BoardActivityCounter>::s_Quitting)
        return;
    BoardActivityCounter::get_Instance()->Decrement();
}

void PowerUp::SwitchLayers(bool piecesOn, bool cellsOn)
{
    SwitchPieceLayer(piecesOn);
    GestureRouter* hub = GestureRouter::get_Instance();
    if (!Live(hub))
        return;
    GestureRouter::SetLayerRaycast(hub, BoardConstants::get_Instance()->get_CellLayer(), cellsOn);
    CellsOn = cellsOn;
    LayersSwitched = PiecesOff || CellsOn;
}

void PowerUp::SwitchPieceLayer(bool on)
{
    GestureRouter* hub = GestureRouter::get_Instance();
    if (!Live(hub))
        return;
    GestureRouter::SetLayerRaycast(hub, BoardConstants::get_Instance()->get_PieceLayer(), on);
    PiecesOff = !on;
    // Either change alone counts as switched: pieces off with cells off gives true, and only
    // pieces on with cells off gives false.
    LayersSwitched = PiecesOff || CellsOn;
}

ManagedRoutine PowerUpShakeRoutine::Steps()
{
    TavixEngine::Camera* main = TavixEngine::Camera::get_main();
    if (!Live(main))
        co_return;
    camera = main->get_transform();
    kept = camera->get_position();
    for (;;)
    {
        // The camera can be destroyed between frames, for instance with its scene; the shake then
        // ends without putting it back.
        if (!Live(camera))
            co_return;
        if (!(elapsed < item->ShakeDuration))
            break;
        elapsed += TavixEngine::Time::get_deltaTime();
        // The draw is mapped from 0..1 to -1..1: a draw of 0.75 gives 0.5, and with magnitude 0.1
        // x becomes 0.5 * 0.1 * -3.49 = -0.1745.
        float x =
            (TavixEngine::Random::get_value() * 2.0f - 1.0f) * item->ShakeMagnitude * kShakeDamping;
        float y =
            (TavixEngine::Random::get_value() * 2.0f - 1.0f) * item->ShakeMagnitude * kShakeDamping;
        camera->set_position({x, y, kept.z});
        co_yield nullptr;
    }
    camera->set_position(kept);
}

// Combine and Remove return the resulting delegate, so it is stored back. The fields are static,
// so a handler stays subscribed after an item is gone, until it is removed.
#define TAVIX_POWER_UP_EVENT(name)                                                                 \
    void PowerUp::add_##name(PowerUpHandler* handler)                                              \
    {                                                                                              \
        name = PowerUpHandler::Combine(name, handler);                                             \
    }                                                                                              \
    void PowerUp::remove_##name(PowerUpHandler* handler)                                           \
    {                                                                                              \
        name = PowerUpHandler::Remove(name, handler);                                              \
    }
TAVIX_POWER_UP_EVENT(Activated)
TAVIX_POWER_UP_EVENT(Armed)
TAVIX_POWER_UP_EVENT(Finished)
TAVIX_POWER_UP_EVENT(Deactivated)
TAVIX_POWER_UP_EVENT(Consumed)
TAVIX_POWER_UP_EVENT(Cancelled)
#undef TAVIX_POWER_UP_EVENT
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PowerUpHandler, "Game.Board", "Game.Puzzle",
                                 "PowerUpHandler", POWER_UP_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PowerUp, "Game.Board", "Game.Puzzle", "PowerUp",
                                 POWER_UP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PowerUpShakeRoutine, "Game.Board", "Game.Puzzle",
                                 "PowerUpShakeRoutine", POWER_UP_SHAKE_ROUTINE_MEMBERS);
