#pragma once
// The game scripts' gesture kit: recognisers on a game object watch the
// engine's touches (in a window the mouse arrives as a touch) and raise their
// gesture event with a Gesture: the object under the finger where it went
// down, the phase, the start and current positions (screen pixels, origin at
// the bottom left) and the seconds since it began. A drag starts once the
// finger has moved farther than the move tolerance; a tap is a finger lifted
// within the tolerance and the tap's time limit. The object under a point is
// found by the ScreenRaycaster on the recogniser's game object: the nearest
// renderer along the main camera's ray whose world bounds it crosses, on a
// layer its ignore mask leaves in, and not on an object whose collider is off.
//
// The drag recogniser also sends "OnDrag" and the pinch recogniser "OnPinch"
// (the gesture as argument) to the behaviours of its own game object, so a
// camera on that object hears them without subscribing. Distances convert
// to physical units at a fixed density of kScreenDensity pixels per inch
// (the same on every machine): unit 1 is the inch, unit 2 the centimetre.

#include <cstdint>

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace Tavix::Gestures
{
enum class GesturePhase : int32_t
{
    None = 0,
    Started = 1,
    Updated = 2,
    Ended = 3,
};
TAVIX_MANAGED_ENUM(GesturePhase);

// How far a recogniser has come with its gesture.
enum class GestureRecognitionState : int32_t
{
    Ready = 0,
    Started = 1,
    InProgress = 2,
    Failed = 3,
    Ended = 4,
};
TAVIX_MANAGED_ENUM(GestureRecognitionState);

enum class DistanceUnit : int32_t
{
    Pixels = 0,
    Inches = 1,
    Centimeters = 2,
};
TAVIX_MANAGED_ENUM(DistanceUnit);

// Screen pixels per inch assumed by the conversions.
inline constexpr float kScreenDensity = 160.0f;

// A screen distance in pixels as the given unit.
float ConvertDistance(float pixels, DistanceUnit unit);
TavixEngine::Vector2 ConvertDistance(TavixEngine::Vector2 pixels, DistanceUnit unit);

class GestureRecognizer;

#define GESTURE_MEMBERS(X)                                                                         \
    X(Field, GestureRecognizer*, Recognizer, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::GameObject*, Selection, kScriptingFieldPublic)                           \
    X(Field, GesturePhase, Phase, kScriptingFieldPublic)                                           \
    X(Field, TavixEngine::Vector2, StartPosition, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::Vector2, Position, kScriptingFieldPublic)                                \
    X(Field, float, StartTime, kScriptingFieldPublic)                                              \
    X(Field, int32_t, FingerId, kScriptingFieldPublic)                                             \
    X(Field, TavixEngine::Vector2, MoveDelta, kScriptingFieldPublic)                               \
    X(Field, int32_t, TouchCount, kScriptingFieldPublic)                                           \
    X(Field, GestureRecognitionState, State, kScriptingFieldPublic)                                \
    X(Methods, get_Selection, get_MoveDelta, get_TouchCount, get_State, get_Phase,                 \
      get_StartPosition, get_Position, get_ElapsedTime)

class Gesture : public System::Object
{
    TAVIX_MANAGED_CLASS(Gesture, System::Object)

    TavixEngine::GameObject* get_Selection() { return Selection; }
    GesturePhase get_Phase() { return Phase; }
    TavixEngine::Vector2 get_StartPosition() { return StartPosition; }
    TavixEngine::Vector2 get_Position() { return Position; }
    // Seconds since the finger went down.
    float get_ElapsedTime();
    // Pixels the finger moved in the frame of the last update.
    TavixEngine::Vector2 get_MoveDelta() { return MoveDelta; }
    // Fingers down for the gesture: 0 from the frame after it ended.
    int32_t get_TouchCount() { return TouchCount; }
    GestureRecognitionState get_State() { return State; }

    TAVIX_MANAGED_MEMBERS(GESTURE_MEMBERS)
};

#define PINCH_GESTURE_MEMBERS(X)                                                                   \
    X(Field, float, Delta, kScriptingFieldPublic)                                                  \
    X(Field, float, Gap, kScriptingFieldPublic)                                                    \
    X(Field, int32_t, SecondFingerId, kScriptingFieldPublic)                                       \
    X(Methods, get_Delta, get_Gap)

// Two fingers moving apart or together.
class PinchGesture : public Gesture
{
    TAVIX_MANAGED_CLASS(PinchGesture, Gesture)

    // Pixels the gap between the fingers grew in the last update (negative
    // when they closed).
    float get_Delta() { return Delta; }
    float get_Gap() { return Gap; }

    TAVIX_MANAGED_MEMBERS(PINCH_GESTURE_MEMBERS)
};

#define GESTURE_HANDLER_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class GestureHandler final : public System::TypedDelegate<GestureHandler, void(Gesture*)>
{
    TAVIX_MANAGED_CLASS(GestureHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(GESTURE_HANDLER_MEMBERS)
};

#define SCREEN_RAYCASTER_MEMBERS(X)                                                                \
    /* Bit n set: objects on layer n are not hit. */                                               \
    X(Field, int32_t, IgnoreLayerMask, kScriptingFieldPublic)                                      \
    X(Methods, Raycast, get_IgnoreLayerMask, set_IgnoreLayerMask)

// Finds the object under a screen point for the recognisers of its game object.
class ScreenRaycaster : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ScreenRaycaster, TavixEngine::MonoBehaviour)

    // The nearest live, enabled renderer's game object whose world bounds the
    // main camera's ray through the point crosses, skipping the ignored
    // layers; null without a main camera or when nothing is there.
    TavixEngine::GameObject* Raycast(TavixEngine::Vector2 screenPoint);
    int32_t get_IgnoreLayerMask() { return IgnoreLayerMask; }
    void set_IgnoreLayerMask(int32_t value) { IgnoreLayerMask = value; }

    TAVIX_MANAGED_MEMBERS(SCREEN_RAYCASTER_MEMBERS)
};

#define GESTURE_RECOGNIZER_MEMBERS(X)                                                              \
    /* Screen pixels a finger may move and still count as in place. */                             \
    X(Field, float, MoveTolerance, kScriptingFieldPublic)                                          \
    X(Field, GestureHandler*, OnGesture, kScriptingFieldPrivate)                                   \
    /* The gesture of the followed finger, or null. */                                             \
    X(Field, Gesture*, Tracked, kScriptingFieldPrivate)                                            \
    /* The gesture that ended in the last update; its touches are counted */                       \
    /* off at the next one. */                                                                     \
    X(Field, Gesture*, Finished, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Event, OnGesture)                                                                            \
    X(Methods, Update, OnDisable, OnFingerDown, OnFingerMoved, OnFingerUp, OnFingerCanceled,       \
      get_MovedOut)

// The base of the recognisers: it follows the first finger that goes down
// until it lifts, and raises OnGesture for what it recognises.
class GestureRecognizer : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(GestureRecognizer, TavixEngine::MonoBehaviour)

    void ctor() { MoveTolerance = 5.0f; }
    void add_OnGesture(GestureHandler* handler);
    void remove_OnGesture(GestureHandler* handler);
    void Update();
    // A recogniser switched off forgets the finger it followed.
    void OnDisable() { Tracked = nullptr; }

    // The followed finger went down, moved (or stayed), lifted, or was taken away.
    virtual void OnFingerDown(Gesture*) {}
    virtual void OnFingerMoved(Gesture*) {}
    virtual void OnFingerUp(Gesture*) {}
    virtual void OnFingerCanceled(Gesture*) {}

    // Whether the finger has gone farther than the tolerance from where it went down.
    bool get_MovedOut();
    // OnGesture, then the message by name (when one is given) to the own object.
    void Raise(Gesture* gesture, const char* message = nullptr);

    TAVIX_MANAGED_MEMBERS(GESTURE_RECOGNIZER_MEMBERS)
};

#define DRAG_RECOGNIZER_MEMBERS(X)                                                                 \
    X(Field, bool, Dragging, kScriptingFieldPrivate)                                               \
    X(Methods, OnFingerMoved, OnFingerUp, OnFingerCanceled)

// A drag: Started once the finger moves out of the tolerance, Updated on each
// later move, Ended when it lifts (or is taken away).
class DragRecognizer : public GestureRecognizer
{
    TAVIX_MANAGED_CLASS(DragRecognizer, GestureRecognizer)

    void OnFingerMoved(Gesture* gesture) override;
    void OnFingerUp(Gesture* gesture) override;
    void OnFingerCanceled(Gesture* gesture) override { OnFingerUp(gesture); }

    TAVIX_MANAGED_MEMBERS(DRAG_RECOGNIZER_MEMBERS)
};

#define PINCH_RECOGNIZER_MEMBERS(X)                                                                \
    X(Field, float, MoveTolerance, kScriptingFieldPublic)                                          \
    X(Field, GestureHandler*, OnGesture, kScriptingFieldPrivate)                                   \
    X(Field, PinchGesture*, Tracked, kScriptingFieldPrivate)                                       \
    X(Field, bool, Pinching, kScriptingFieldPrivate)                                               \
    X(Field, float, StartGap, kScriptingFieldPrivate)                                              \
    X(Constructor)                                                                                 \
    X(Event, OnGesture)                                                                            \
    X(Methods, Update, OnDisable)

// A pinch: Started once the gap between the first two fingers has changed by
// more than the move tolerance, Updated on each later change, Ended when one
// of them lifts.
class PinchRecognizer : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PinchRecognizer, TavixEngine::MonoBehaviour)

    void ctor() { MoveTolerance = 5.0f; }
    void add_OnGesture(GestureHandler* handler);
    void remove_OnGesture(GestureHandler* handler);
    void Update();
    void OnDisable() { Tracked = nullptr; }

    TAVIX_MANAGED_MEMBERS(PINCH_RECOGNIZER_MEMBERS)

private:
    void End();
};

#define TAP_RECOGNIZER_MEMBERS(X)                                                                  \
    X(Field, float, MaxDuration, kScriptingFieldPublic)                                            \
    X(Constructor)                                                                                 \
    X(Method, OnFingerUp)

// A tap: the finger lifts without leaving the tolerance within MaxDuration seconds.
class TapRecognizer : public GestureRecognizer
{
    TAVIX_MANAGED_CLASS(TapRecognizer, GestureRecognizer)

    void ctor()
    {
        GestureRecognizer::ctor();
        MaxDuration = 0.5f;
    }
    void OnFingerUp(Gesture* gesture) override;

    TAVIX_MANAGED_MEMBERS(TAP_RECOGNIZER_MEMBERS)
};
}  // namespace Tavix::Gestures
