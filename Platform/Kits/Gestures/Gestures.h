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
// layer its ignore mask leaves in.

#include <cstdint>

#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Vector.h"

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

class GestureRecognizer;

class Gesture : public System::Object
{
    TAVIX_MANAGED_CLASS(Gesture, System::Object)

    TavixEngine::GameObject* get_Selection() { return Selection; }
    GesturePhase get_Phase() { return Phase; }
    TavixEngine::Vector2 get_StartPosition() { return StartPosition; }
    TavixEngine::Vector2 get_Position() { return Position; }
    // Seconds since the finger went down.
    float get_ElapsedTime();

    GestureRecognizer* Recognizer;
    TavixEngine::GameObject* Selection;
    GesturePhase Phase;
    TavixEngine::Vector2 StartPosition;
    TavixEngine::Vector2 Position;
    float StartTime;
    int32_t FingerId;
};

class GestureHandler final : public System::TypedDelegate<GestureHandler, void(Gesture*)>
{
    TAVIX_MANAGED_CLASS(GestureHandler, System::MulticastDelegate)
};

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

    // Bit n set: objects on layer n are not hit.
    int32_t IgnoreLayerMask;
};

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
    void Raise(Gesture* gesture);

    // Screen pixels a finger may move and still count as in place.
    float MoveTolerance;
    GestureHandler* OnGesture;
    // The gesture of the followed finger, or null.
    Gesture* Tracked;
};

// A drag: Started once the finger moves out of the tolerance, Updated on each
// later move, Ended when it lifts (or is taken away).
class DragRecognizer : public GestureRecognizer
{
    TAVIX_MANAGED_CLASS(DragRecognizer, GestureRecognizer)

    void OnFingerMoved(Gesture* gesture) override;
    void OnFingerUp(Gesture* gesture) override;
    void OnFingerCanceled(Gesture* gesture) override { OnFingerUp(gesture); }

    bool Dragging;
};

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

    float MaxDuration;
};
}  // namespace Tavix::Gestures
