/*
 * Turns the engine's touches into drag, tap and pinch gestures. The base recogniser's Update
 * follows one finger at a time and passes its down, move, up and cancel steps to hooks, where the
 * drag and tap recognisers decide whether to raise the gesture. The pinch recogniser runs its own
 * Update over two fingers. The live gesture sits in Tracked and the same object is updated in
 * place from frame to frame, so a handler that needs an earlier value must copy it.
 */
#include "GameKits/Gestures/Gestures.h"

#include <cmath>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Dynamics/ColliderScripting.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Input.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Tavix::Gestures
{
namespace
{
using TavixEngine::GameObject;
using TavixEngine::Object;
using TavixEngine::Touch;
using TavixEngine::TouchPhase;
using TavixEngine::Vector2;

// Asks the engine's own conversion to bool instead of comparing the pointer with null.
bool Live(Object* object)
{
    return Object::op_Implicit(object);
}

float SqrDistance(Vector2 a, Vector2 b)
{
    float x = a.x - b.x;
    float y = a.y - b.y;
    return x * x + y * y;
}
}  // namespace

// Centimetres are reached by way of inches: were the density 100, 50 pixels would be 0.5 inches or
// 1.27 centimetres. Any other unit value gives the pixels back unchanged.
float ConvertDistance(float pixels, DistanceUnit unit)
{
    switch (unit)
    {
        case DistanceUnit::Inches:
            return pixels / kScreenDensity;
        case DistanceUnit::Centimeters:
            return pixels / kScreenDensity * 2.54f;
        default:
            return pixels;
    }
}

Vector2 ConvertDistance(Vector2 pixels, DistanceUnit unit)
{
    return {ConvertDistance(pixels.x, unit), ConvertDistance(pixels.y, unit)};
}

float Gesture::get_ElapsedTime()
{
    // Read from the clock at each call, so the value goes on growing after the gesture has ended.
    return TavixEngine::Time::get_time() - StartTime;
}

// Picks by the renderers' bounds, not by collider shapes, so a point beside a mesh but inside its
// bounds still hits. It looks through all the renderers found, which is why Update calls it just
// once per gesture, at touch down.
GameObject* ScreenRaycaster::Raycast(Vector2 screenPoint)
{
    TavixEngine::Camera* camera = TavixEngine::Camera::get_main();
    if (!Live(camera))
        return nullptr;
    TavixEngine::Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    System::ArrayOf<Object*>* renderers =
        Object::FindObjectsOfType(System::TypeOf<TavixEngine::Renderer>());
    GameObject* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (int32_t i = 0; renderers != nullptr && i < renderers->get_Length(); ++i)
    {
        auto* renderer = static_cast<TavixEngine::Renderer*>((*renderers)[i]);
        if (!Live(renderer) || !renderer->get_enabled())
            continue;
        GameObject* gameObject = renderer->get_gameObject();
        if (!gameObject->get_activeInHierarchy())
            continue;
        int32_t layer = gameObject->get_layer();
        // The mask holds one bit per layer: layer 8 tests bit 256. The & 31 keeps the shift within
        // the width of the int.
        if ((IgnoreLayerMask & (1 << (layer & 31))) != 0)
            continue;
        // An object with a collider is hit only while the collider is on.
        if (auto* collider = gameObject->GetComponent<TavixEngine::Collider>();
            Live(collider) && !collider->get_enabled())
            continue;
        float distance = 0.0f;
        if (!renderer->get_bounds().IntersectRay(ray, distance))
            continue;
        // The strict comparison keeps the earlier renderer when two are equally near.
        if (nearest == nullptr || distance < nearestDistance)
        {
            nearest = gameObject;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void GestureRecognizer::add_OnGesture(GestureHandler* handler)
{
    // Combine returns the joined delegate, so its result has to be stored back.
    OnGesture = GestureHandler::Combine(OnGesture, handler);
}

void GestureRecognizer::remove_OnGesture(GestureHandler* handler)
{
    OnGesture = GestureHandler::Remove(OnGesture, handler);
}

namespace
{
void RaiseOn(TavixEngine::MonoBehaviour* recogniser, GestureHandler* handlers, Gesture* gesture,
             const char* message)
{
    // Handlers run before the message is sent. A handler may destroy the recogniser, hence the
    // Live test after the call and not before it.
    if (handlers != nullptr)
        handlers->Invoke(gesture);
    if (message != nullptr && Live(recogniser))
        recogniser->get_gameObject()->SendMessage(
            System::String::New(message), gesture,
            TavixEngine::SendMessageOptions::DontRequireReceiver);
}
}  // namespace

void GestureRecognizer::Raise(Gesture* gesture, const char* message)
{
    RaiseOn(this, OnGesture, gesture, message);
}

bool GestureRecognizer::get_MovedOut()
{
    // Measures from the start point to the present one, not along the path. With a tolerance of
    // 10, an offset of (6, 8) gives 100 against 100 and is still inside. With nothing tracked the
    // answer is false.
    return Tracked != nullptr &&
           SqrDistance(Tracked->Position, Tracked->StartPosition) > MoveTolerance * MoveTolerance;
}

void GestureRecognizer::Update()
{
    // A gesture that ended in the last Update kept its touch count and final movement for readers
    // during that frame; they are zeroed now, before this frame's touches can finish another.
    if (Finished != nullptr)
    {
        Finished->TouchCount = 0;
        Finished->MoveDelta = Vector2{0.0f, 0.0f};
        Finished = nullptr;
    }
    int32_t count = TavixEngine::Input::get_touchCount();
    bool seen = false;
    for (int32_t i = 0; i < count; ++i)
    {
        Touch touch = TavixEngine::Input::GetTouch(i);
        TouchPhase phase = touch.get_phase();
        // Only a touch that has just begun can start a gesture, so a finger already resting on the
        // screen is not taken over when the tracked one lifts. One that begins later in the same
        // touch list can be.
        if (Tracked == nullptr)
        {
            if (phase != TouchPhase::Began)
                continue;
            auto* gesture = New<Gesture>();
            gesture->Recognizer = this;
            gesture->FingerId = touch.get_fingerId();
            gesture->StartPosition = touch.get_position();
            gesture->Position = gesture->StartPosition;
            gesture->StartTime = TavixEngine::Time::get_time();
            gesture->TouchCount = 1;
            auto* raycaster = get_gameObject()->GetComponent<ScreenRaycaster>();
            // The object under the finger is chosen once, at touch down, and stays the Selection
            // wherever the finger goes. Without a raycaster on the game object it is null.
            gesture->Selection = Live(raycaster) ? raycaster->Raycast(gesture->Position) : nullptr;
            // Set before the hook runs, so that get_MovedOut already works inside it.
            Tracked = gesture;
            OnFingerDown(gesture);
            seen = true;
            continue;
        }
        if (touch.get_fingerId() != Tracked->FingerId)
            continue;
        seen = true;
        Gesture* gesture = Tracked;
        Vector2 previous = gesture->Position;
        gesture->Position = touch.get_position();
        gesture->MoveDelta = gesture->Position - previous;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
        {
            // Cleared before the hooks run, so inside OnFingerUp and OnFingerCanceled get_MovedOut
            // returns false and the gesture must be read from the argument.
            Tracked = nullptr;
            Finished = gesture;
            if (phase == TouchPhase::Ended)
                OnFingerUp(gesture);
            else
                OnFingerCanceled(gesture);
        }
        else if (phase != TouchPhase::Began)
        {
            // Stationary touches come here too, so this hook runs in each frame the finger stays
            // down, not just when it moves.
            OnFingerMoved(gesture);
        }
    }
    // A finger the touches no longer list is gone.
    if (!seen && Tracked != nullptr)
    {
        Gesture* gesture = Tracked;
        Tracked = nullptr;
        Finished = gesture;
        // No new position is known, so the last one stands and the movement is zero.
        gesture->MoveDelta = Vector2{0.0f, 0.0f};
        OnFingerCanceled(gesture);
    }
}

void DragRecognizer::OnFingerMoved(Gesture* gesture)
{
    // Nothing is raised until the finger leaves the tolerance. With a tolerance of 10 and
    // distances of 4, 12 and 15 in a straight line, the first is silent, the second raises Started
    // with a MoveDelta of 8, and the third raises Updated.
    if (!Dragging)
    {
        Tracked = gesture;
        if (!get_MovedOut())
            return;
        Dragging = true;
        gesture->Phase = GesturePhase::Started;
        gesture->State = GestureRecognitionState::Started;
    }
    else
    {
        gesture->Phase = GesturePhase::Updated;
        gesture->State = GestureRecognitionState::InProgress;
    }
    Raise(gesture, "OnDrag");
}

void DragRecognizer::OnFingerUp(Gesture* gesture)
{
    // A finger that lifts before a drag has started raises nothing, even if its last position lies
    // beyond the tolerance.
    if (!Dragging)
        return;
    Dragging = false;
    gesture->Phase = GesturePhase::Ended;
    gesture->State = GestureRecognitionState::Ended;
    Raise(gesture, "OnDrag");
}

void PinchRecognizer::add_OnGesture(GestureHandler* handler)
{
    OnGesture = GestureHandler::Combine(OnGesture, handler);
}

void PinchRecognizer::remove_OnGesture(GestureHandler* handler)
{
    OnGesture = GestureHandler::Remove(OnGesture, handler);
}

void PinchRecognizer::End()
{
    // Tracked is emptied first, so handlers run with no pinch in progress, and a pair that never
    // passed the tolerance is dropped without an event.
    PinchGesture* gesture = Tracked;
    Tracked = nullptr;
    if (!Pinching)
        return;
    Pinching = false;
    gesture->Delta = 0.0f;
    gesture->MoveDelta = Vector2{0.0f, 0.0f};
    // Zeroed at once, unlike in the base recogniser, which waits for its next Update.
    gesture->TouchCount = 0;
    gesture->Phase = GesturePhase::Ended;
    gesture->State = GestureRecognitionState::Ended;
    RaiseOn(this, OnGesture, gesture, "OnPinch");
}

void PinchRecognizer::Update()
{
    int32_t count = TavixEngine::Input::get_touchCount();
    bool firstSeen = false, secondSeen = false;
    Touch first{}, second{};
    for (int32_t i = 0; i < count; ++i)
    {
        Touch touch = TavixEngine::Input::GetTouch(i);
        bool down =
            touch.get_phase() != TouchPhase::Ended && touch.get_phase() != TouchPhase::Canceled;
        // With no pair yet, the first two touches that are down are taken and further ones
        // ignored. Once a pair is tracked, its fingers are matched by id, so their order in the
        // touch list does not matter.
        if (Tracked == nullptr)
        {
            if (!down)
                continue;
            if (!firstSeen)
                first = touch, firstSeen = true;
            else if (!secondSeen)
                second = touch, secondSeen = true;
            continue;
        }
        if (touch.get_fingerId() == Tracked->FingerId)
            first = touch, firstSeen = down;
        else if (touch.get_fingerId() == Tracked->SecondFingerId)
            second = touch, secondSeen = down;
    }
    // Losing either finger ends the pinch. Even if two others are still down, a new pair is picked
    // in the next Update at the earliest.
    if (!firstSeen || !secondSeen)
    {
        if (Tracked != nullptr)
            End();
        return;
    }
    Vector2 a = first.get_position(), b = second.get_position();
    Vector2 middle = (a + b) * 0.5f;
    float gap = (a - b).get_magnitude();
    if (Tracked == nullptr)
    {
        auto* gesture = New<PinchGesture>();
        gesture->Recognizer = nullptr;
        gesture->FingerId = first.get_fingerId();
        gesture->SecondFingerId = second.get_fingerId();
        gesture->StartPosition = gesture->Position = middle;
        gesture->StartTime = TavixEngine::Time::get_time();
        gesture->TouchCount = 2;
        // The first frame of a pair only records the starting gap and raises nothing.
        gesture->Gap = StartGap = gap;
        Tracked = gesture;
        return;
    }
    PinchGesture* gesture = Tracked;
    // The differences must be taken before Gap and Position are overwritten. Both are kept current
    // while the pinch is still undecided, so the first event carries one frame's change, not the
    // total.
    gesture->Delta = gap - gesture->Gap;
    gesture->Gap = gap;
    gesture->MoveDelta = middle - gesture->Position;
    gesture->Position = middle;
    if (!Pinching)
    {
        // Compared with the starting gap, so a slow pinch adds up, and opening and closing count
        // alike. From a gap of 100 with a tolerance of 20, 110 is silent, 125 raises Started with
        // a Delta of 15, and 150 raises Updated with 25. Moving both fingers together leaves the
        // gap alone and starts nothing.
        if (std::fabs(gap - StartGap) <= MoveTolerance)
            return;
        Pinching = true;
        gesture->Phase = GesturePhase::Started;
        gesture->State = GestureRecognitionState::Started;
    }
    else
    {
        gesture->Phase = GesturePhase::Updated;
        gesture->State = GestureRecognitionState::InProgress;
    }
    RaiseOn(this, OnGesture, gesture, "OnPinch");
}

void TapRecognizer::OnFingerUp(Gesture* gesture)
{
    // The distance is worked out here because get_MovedOut needs Tracked, which Update has already
    // cleared. Both limits are inclusive, and a finger that strayed and came back still taps.
    float limit = MoveTolerance * MoveTolerance;
    if (SqrDistance(gesture->Position, gesture->StartPosition) > limit ||
        gesture->get_ElapsedTime() > MaxDuration)
        return;
    gesture->Phase = GesturePhase::Ended;
    Raise(gesture);
}

TAVIX_MANAGED_ENUM_METADATA(GesturePhase, "Tavix.Gestures", "Tavix.Gestures", "GesturePhase");
TAVIX_MANAGED_ENUM_METADATA(GestureRecognitionState, "Tavix.Gestures", "Tavix.Gestures",
                            "GestureRecognitionState");
TAVIX_MANAGED_ENUM_METADATA(DistanceUnit, "Tavix.Gestures", "Tavix.Gestures", "DistanceUnit");
}  // namespace Tavix::Gestures

// These registrations stand outside the namespace and so spell out the full class names.
TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Gestures::Gesture, "Tavix.Gestures", "Tavix.Gestures",
                                 "Gesture", GESTURE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Gestures::GestureHandler, "Tavix.Gestures",
                                 "Tavix.Gestures", "GestureHandler", GESTURE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Gestures::ScreenRaycaster, "Tavix.Gestures",
                                 "Tavix.Gestures", "ScreenRaycaster", SCREEN_RAYCASTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Gestures::GestureRecognizer, "Tavix.Gestures",
                                 "Tavix.Gestures", "GestureRecognizer", GESTURE_RECOGNIZER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Gestures::DragRecognizer, "Tavix.Gestures",
                                 "Tavix.Gestures", "DragRecognizer", DRAG_RECOGNIZER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Gestures::TapRecognizer, "Tavix.Gestures", "Tavix.Gestures",
                                 "TapRecognizer", TAP_RECOGNIZER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Gestures::PinchGesture, "Tavix.Gestures", "Tavix.Gestures",
                                 "PinchGesture", PINCH_GESTURE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Gestures::PinchRecognizer, "Tavix.Gestures",
                                 "Tavix.Gestures", "PinchRecognizer", PINCH_RECOGNIZER_MEMBERS);
