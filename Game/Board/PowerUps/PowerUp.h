#pragma once
// PowerUp: the base of the items the player spends during a level to act on
// the board without a swap. The inventory spawns an item and arms it; its kind
// waits for a tap, fixes its targets and calls Use, which holds one unit of
// the board activity counter (no swaps meanwhile), plays the activation sound,
// spawns the effect character and schedules the named steps ShowProps,
// MarkTargets and Apply; Apply schedules Deactivate, which gives the unit
// back. Finish or Cancel destroys the item; an item destroyed while it holds
// its unit gives it back then, so the board never stays busy for good.

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class AudioClip;
class Transform;
}  // namespace TavixEngine

namespace Game::Board
{
class DefaultTile;
class PowerUp;

#define POWER_UP_HANDLER_MEMBERS(X)                                                                \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class PowerUpHandler final : public System::TypedDelegate<PowerUpHandler, void(PowerUp*)>
{
    TAVIX_MANAGED_CLASS(PowerUpHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(POWER_UP_HANDLER_MEMBERS)
};

// The names the items schedule their steps and start their routine by.
extern const char* const kShowPropsStep;
extern const char* const kMarkTargetsStep;
extern const char* const kApplyStep;
extern const char* const kDeactivateStep;
extern const char* const kShakeRoutine;
// Where every effect character stands in depth, in front of the board.
constexpr float kEffectDepth = -11.0f;

#define POWER_UP_MEMBERS(X)                                                                        \
    /* The item's key: the inventory's counts and the save data use it. */                         \
    X(Field, System::String*, Id, kScriptingFieldPublic)                                           \
    /* Stored settings that no item code reads. */                                                 \
    X(Field, System::String*, Title, kScriptingFieldPublic)                                        \
    X(Field, System::String*, Description, kScriptingFieldPublic)                                  \
    X(Field, TavixEngine::Object*, Icon, kScriptingFieldPublic)                                    \
    X(Field, int32_t, Price, kScriptingFieldPublic)                                                \
    X(Field, TavixEngine::AudioClip*, ActivationSound, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::GameObject*, EffectPrefab, kScriptingFieldPublic)                        \
    /* Where the effect is shown; each kind sets it when a cell is chosen. */                      \
    X(Field, TavixEngine::Transform*, EffectAnchor, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::GameObject*, Effect, kScriptingFieldPublic)                              \
    X(Field, float, ThirdStepDelay, kScriptingFieldPublic)                                         \
    X(Field, float, DeactivateDelay, kScriptingFieldPublic)                                        \
    X(Field, float, SecondStepDelay, kScriptingFieldPublic)                                        \
    X(Field, float, FirstStepDelay, kScriptingFieldPublic)                                         \
    X(Field, float, SpareDelay, kScriptingFieldPublic)                                             \
    X(Field, TavixEngine::GameObject*, ExtraEffect, kScriptingFieldPublic)                         \
    X(Field, float, ShakeDuration, kScriptingFieldPublic)                                          \
    X(Field, float, ShakeMagnitude, kScriptingFieldPublic)                                         \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, Targets, kScriptingFieldPublic)    \
    X(Field, bool, InUse, kScriptingFieldPrivate)                                                  \
    X(Field, bool, HoldsActivity, kScriptingFieldPrivate)                                          \
    /* The item switched the hub's layers away from pieces on, cells off. */                       \
    X(Field, bool, LayersSwitched, kScriptingFieldPrivate)                                         \
    X(Field, bool, PiecesOff, kScriptingFieldPrivate)                                              \
    X(Field, bool, CellsOn, kScriptingFieldPrivate)                                                \
    /* Arm has run once. */                                                                        \
    X(Field, bool, WasArmed, kScriptingFieldPrivate)                                               \
    X(Static, PowerUpHandler*, Activated, kScriptingFieldPrivate)                                  \
    X(Static, PowerUpHandler*, Armed, kScriptingFieldPrivate)                                      \
    X(Static, PowerUpHandler*, Finished, kScriptingFieldPrivate)                                   \
    X(Static, PowerUpHandler*, Deactivated, kScriptingFieldPrivate)                                \
    X(Static, PowerUpHandler*, Consumed, kScriptingFieldPrivate)                                   \
    X(Static, PowerUpHandler*, Cancelled, kScriptingFieldPrivate)                                  \
    X(Constructor)                                                                                 \
    X(Methods, Extension1, Extension2, Arm, Deactivate, Activate, CanUse, Finish, Extension3, Use, \
      SpawnEffect, OnApply, Apply, DestroyAll, Cancel, Extension4, get_InUse, set_InUse,           \
      StartShake, Shake)                                                                           \
    X(Method, OnDestroy, kScriptingMethodPrivate)                                                  \
    X(Events, Activated, Armed, Finished, Deactivated, Consumed, Cancelled)

class PowerUp : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PowerUp, TavixEngine::MonoBehaviour)

    void ctor();

    // Virtual operations, in their slot order.
    virtual void Extension1() {}
    virtual void Extension2() {}
    // Raises Armed; kinds override it and call it first.
    virtual void Arm();
    // Not in use; gives back the activity unit the item holds (none: nothing); raises Deactivated.
    virtual void Deactivate();
    // In use, one activity unit taken, the activation sound, Consumed, then Activated.
    virtual void Activate();
    virtual bool CanUse() { return true; }
    // Raises Finished, then DestroyAll.
    virtual void Finish();
    virtual void Extension3() {}
    // Activate; ShowProps scheduled; the effect at the anchor when both are
    // set; then MarkTargets and Apply scheduled.
    virtual void Use(bool flip);
    // The effect character at the position, turned half round when flipped,
    // then moved level with the anchor at kEffectDepth.
    virtual void SpawnEffect(TavixEngine::GameObject* effectTemplate, bool flip,
                             TavixEngine::Vector3 position);
    virtual void OnApply() {}
    // OnApply, then Deactivate after DeactivateDelay.
    virtual void Apply();
    // Destroys the effect, the extra effect and the item's own object.
    virtual void DestroyAll();
    // Deactivate, then DestroyAll.
    virtual void Cancel();
    virtual void Extension4() {}

    bool get_InUse() { return InUse; }
    void set_InUse(bool value) { InUse = value; }
    // Starts the camera shake routine by name.
    void StartShake();
    // The shake: the main camera at (x, y, its own z) with x and y drawn from
    // the engine's Random around the origin for ShakeDuration, then back where it was.
    System::Collections::IEnumerator* Shake();
    // Gives back a unit still held (the item was destroyed in use).
    void OnDestroy();
    // Whether the item holds one unit of the board activity counter.
    bool get_HoldsActivity() { return HoldsActivity; }
    // The current hub's piece and cell layers switched on or off (nothing
    // without a hub); RestoreLayers puts pieces on and cells off again.
    void SwitchLayers(bool piecesOn, bool cellsOn);
    void SwitchPieceLayer(bool on);
    void RestoreLayers() { SwitchLayers(true, false); }

    static void add_Activated(PowerUpHandler* handler);
    static void remove_Activated(PowerUpHandler* handler);
    static void add_Armed(PowerUpHandler* handler);
    static void remove_Armed(PowerUpHandler* handler);
    static void add_Finished(PowerUpHandler* handler);
    static void remove_Finished(PowerUpHandler* handler);
    static void add_Deactivated(PowerUpHandler* handler);
    static void remove_Deactivated(PowerUpHandler* handler);
    static void add_Consumed(PowerUpHandler* handler);
    static void remove_Consumed(PowerUpHandler* handler);
    // Raised by Cancel, before the item goes.
    static void add_Cancelled(PowerUpHandler* handler);
    static void remove_Cancelled(PowerUpHandler* handler);

    TAVIX_MANAGED_MEMBERS(POWER_UP_MEMBERS)

protected:
    // The effect placed at position + offset (its x negated when flipped),
    // then level with the anchor at kEffectDepth: the kinds' SpawnEffect.
    void SpawnEffectWithOffset(TavixEngine::GameObject* effectTemplate, bool flip,
                               TavixEngine::Vector3 position, TavixEngine::Vector3* offset);
    // Schedules one of the item's named steps.
    void Schedule(const char* step, float seconds);
    // Gives back the held unit, once.
    void ReleaseActivity();
};

#define POWER_UP_SHAKE_ROUTINE_MEMBERS(X)                                                          \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, PowerUp*, item, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, float, elapsed, kScriptingFieldPrivate)                                               \
    X(Field, TavixEngine::Transform*, camera, kScriptingFieldPrivate)                              \
    X(Field, TavixEngine::Vector3, kept, kScriptingFieldPrivate)                                   \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The camera shake of an item.
class PowerUpShakeRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(PowerUpShakeRoutine, System::Object)

    void ctor(PowerUp* item_) { item = item_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(POWER_UP_SHAKE_ROUTINE_MEMBERS)
};
}  // namespace Game::Board
