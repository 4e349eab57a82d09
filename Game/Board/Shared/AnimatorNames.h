#pragma once
// The animator parameter and trigger names that the board's animated pieces,
// cells and layers share: one text for one role.

namespace TavixEngine
{
class Animator;
}

namespace Game::Board
{
// Fired as a piece is cleared or a cover layer breaks.
inline constexpr const char* kClearTrigger = "Clear";
// Fired by a tap that did nothing.
inline constexpr const char* kTapTrigger = "Tap";
// Fired by the animator tile effect as it plays.
inline constexpr const char* kEffectTrigger = "Play";
// The two float idle parameters drawn at random, and the bool idle parameter.
inline constexpr const char* kIdleA = "IdleA";
inline constexpr const char* kIdleB = "IdleB";
inline constexpr const char* kIdleFlag = "Idle";
// Fired on a piece of kind 0.
inline constexpr const char* kKindlessTrigger = "Kindless";
// The integer parameter that carries an animated piece's kind.
inline constexpr const char* kKindParameter = "Kind";
// The layer weighed in while a piece is marked, and its trigger.
inline constexpr const char* kMarkerLayer = "Marker";
inline constexpr const char* kMarkerTrigger = "Mark";
// The variant triggers: 1, 2 and 3, 4, and any other variant.
inline constexpr const char* kVariant1Trigger = "Variant1";
inline constexpr const char* kVariant23Trigger = "Variant23";
inline constexpr const char* kVariant4Trigger = "Variant4";
inline constexpr const char* kVariant0Trigger = "Variant0";

// Sets the trigger on a live animator; nothing for a missing one.
void FireTrigger(TavixEngine::Animator* animator, const char* trigger);

// A marked piece's animator: the marker layer at half weight and its trigger
// set, or the layer at 0 and the trigger reset; nothing for a missing animator.
void ShowAnimatorMarker(TavixEngine::Animator* animator, bool shown);
// The marker layer's weight, when the animator has the layer.
void SetMarkerLayerWeight(TavixEngine::Animator* animator, float weight);

// Idle A, then idle B, drawn from their ranges by the engine's random stream;
// nothing for a missing animator.
void DrawIdleValues(TavixEngine::Animator* animator, float aMin, float aMax, float bMin,
                    float bMax);
}  // namespace Game::Board
