#pragma once
// GestureRouter: the input hub of the board, the one place where board input
// is switched off and on. Its counted lock deactivates the hub's own game
// object (and with it the gesture recognisers on it) while anything holds a
// lock; InputEnabledChanged tells when input really goes off or on again.
// While enabled it listens to the drag and tap recognisers on its game object;
// DragSwapInput and TapActivateInput decide what a gesture on a piece does,
// and taps that are not on a piece go to TapReceived.

#include "Game/Board/Grid/BoardDelegates.h"
#include "GameKits/Gestures/Gestures.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class DefaultTile;
class FlagHandler;
class SwapController;

#define SWAP_FILTER_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A veto asked before a swap: the piece, the other piece (none for a drag)
// and the direction (0 left, 1 up, 2 right, 3 down, 4 two taps); true lets it go ahead.
class SwapFilter final
    : public System::TypedDelegate<SwapFilter, bool(DefaultTile*, DefaultTile*, int32_t)>
{
    TAVIX_MANAGED_CLASS(SwapFilter, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(SWAP_FILTER_MEMBERS)
};

// The swap directions of the board controller, and the code of a swap chosen by two taps.
enum : int32_t
{
    kDirectionCodeLeft = 0,
    kDirectionCodeUp = 1,
    kDirectionCodeRight = 2,
    kDirectionCodeDown = 3,
    kTapSwapDirection = 4,
};

#define GESTURE_ROUTER_MEMBERS(X)                                                                  \
    X(Field, int32_t, LockCount, kScriptingFieldPrivate)                                           \
    X(Field, int32_t, BlockCount, kScriptingFieldPrivate)                                          \
    X(Field, SwapFilter*, Filter, kScriptingFieldPublic)                                           \
    X(Field, SwapController*, Controller, kScriptingFieldPrivate)                                  \
    X(Field, Tavix::Gestures::DragRecognizer*, DragRecognizer, kScriptingFieldPrivate)             \
    X(Field, Tavix::Gestures::TapRecognizer*, TapRecognizer, kScriptingFieldPrivate)               \
    X(Static, GestureRouter*, Current, kScriptingFieldPrivate)                                     \
    X(Static, FlagHandler*, InputEnabledChanged, kScriptingFieldPrivate)                           \
    X(Static, Tavix::Gestures::GestureHandler*, TapReceived, kScriptingFieldPrivate)               \
    X(Methods, OnDrag, OnTap)                                                                      \
    X(Event, TapReceived)                                                                          \
    X(Methods, OnEnable, OnDisable)                                                                \
    X(Method, Subscribe, kScriptingMethodPrivate)                                                  \
    X(Method, Unsubscribe, kScriptingMethodPrivate)                                                \
    X(Method, SetLayerRaycast)                                                                     \
    X(Method, IsOnPiece, kScriptingMethodPrivate)                                                  \
    X(Method, PieceOf, kScriptingMethodPrivate)                                                    \
    X(Method, Allows, kScriptingMethodPrivate)                                                     \
    X(Method, BoardController, kScriptingMethodPrivate)                                            \
    X(Methods, Awake, get_Instance, Lock, Unlock, ResetLocks, Block, Unblock, get_LockCount,       \
      get_BlockCount)                                                                              \
    X(Event, InputEnabledChanged)

class GestureRouter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(GestureRouter, TavixEngine::MonoBehaviour)

    // A drag on the board; each kind decides what it does.
    virtual void OnDrag(Tavix::Gestures::Gesture*) {}
    // Raises TapReceived.
    virtual void OnTap(Tavix::Gestures::Gesture* gesture);

    static GestureRouter* get_Instance() { return Current; }
    void Awake() { Current = this; }

    // Locks nest; the first one switches the hub off.
    void Lock();
    // The last outstanding lock switches the hub on again; an extra unlock
    // leaves the count at 0 and the hub on.
    void Unlock();
    // Forgets every lock; the hub keeps its activity until the next Unlock.
    void ResetLocks() { LockCount = 0; }
    void Block() { ++BlockCount; }
    void Unblock();
    int32_t get_LockCount() { return LockCount; }
    int32_t get_BlockCount() { return BlockCount; }

    static void add_InputEnabledChanged(FlagHandler* handler);
    static void remove_InputEnabledChanged(FlagHandler* handler);
    static void add_TapReceived(Tavix::Gestures::GestureHandler* handler);
    static void remove_TapReceived(Tavix::Gestures::GestureHandler* handler);

    // Takes the recognisers of the hub's game object and listens to them, and
    // the current controller.
    void OnEnable() { Subscribe(); }
    void OnDisable() { Unsubscribe(); }
    void Subscribe();
    void Unsubscribe();
    // Gestures hit the layer's objects again (enabled) or pass through them;
    // the component's game object holds the kit's screen raycaster.
    static void SetLayerRaycast(TavixEngine::Component* component, int32_t layer, bool enabled);

    // The gesture began on an object of the piece layer.
    static bool IsOnPiece(Tavix::Gestures::Gesture* gesture);
    // The piece of the gesture's object; with parentLookup, its parent's when it has none.
    static DefaultTile* PieceOf(Tavix::Gestures::Gesture* gesture, bool parentLookup);
    bool Allows(DefaultTile* piece, DefaultTile* other, int32_t direction);
    // Controller, taken again from the current one while it is missing.
    SwapController* BoardController();

    TAVIX_MANAGED_MEMBERS(GESTURE_ROUTER_MEMBERS)
};

#define DRAG_SWAP_INPUT_MEMBERS(X)                                                                 \
    X(Field, DefaultTile*, Selected, kScriptingFieldPrivate)                                       \
    X(Methods, OnDrag, OnTap, DirectionOf)

// A drag that starts on a piece swaps it with its neighbour in the drag's
// main direction; a tap selects a piece and a tap on a second one swaps them.
class DragSwapInput : public GestureRouter
{
    TAVIX_MANAGED_CLASS(DragSwapInput, GestureRouter)

    void OnDrag(Tavix::Gestures::Gesture* gesture) override;
    void OnTap(Tavix::Gestures::Gesture* gesture) override;
    // 2 right or 0 left when |x| >= |y|, else 1 up or 3 down (screen y grows upwards).
    static int32_t DirectionOf(float x, float y);

    TAVIX_MANAGED_MEMBERS(DRAG_SWAP_INPUT_MEMBERS)
};

#define TAP_ACTIVATE_INPUT_MEMBERS(X)                                                              \
    X(Field, DefaultTile*, Selected, kScriptingFieldPrivate)                                       \
    X(Methods, OnDrag, OnTap)                                                                      \
    X(Method, TapSelected, kScriptingMethodPrivate)

// A tap on a piece applies the matches it makes where it stands; drags do nothing.
class TapActivateInput : public GestureRouter
{
    TAVIX_MANAGED_CLASS(TapActivateInput, GestureRouter)

    void OnDrag(Tavix::Gestures::Gesture*) override {}
    void OnTap(Tavix::Gestures::Gesture* gesture) override;
    // The tap's piece (Selected) told it was tapped and offered to the
    // controller: false when the tap left for the router or found no piece,
    // or the piece activated; true when Selected activated nothing.
    bool TapSelected(Tavix::Gestures::Gesture* gesture);

    TAVIX_MANAGED_MEMBERS(TAP_ACTIVATE_INPUT_MEMBERS)
};

#define TAP_NOTIFY_INPUT_MEMBERS(X)                                                                \
    X(Static, TileHandler*, TapUnused, kScriptingFieldPrivate)                                     \
    X(Method, OnTap)                                                                               \
    X(Event, TapUnused)

// Taps as TapActivateInput, but a tap that activates nothing raises TapUnused
// with the piece instead of the piece's ignored-tap feedback.
class TapNotifyInput : public TapActivateInput
{
    TAVIX_MANAGED_CLASS(TapNotifyInput, TapActivateInput)

    void OnTap(Tavix::Gestures::Gesture* gesture) override;

    static void add_TapUnused(TileHandler* handler);
    static void remove_TapUnused(TileHandler* handler);

    TAVIX_MANAGED_MEMBERS(TAP_NOTIFY_INPUT_MEMBERS)
};
}  // namespace Game::Board
