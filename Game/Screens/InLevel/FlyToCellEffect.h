#pragma once
// FlyToCellEffect: a short-lived object that flies from an interface element
// to a board cell, on a straight line with a timed ease or along a bent
// curve, and reports its arrival once.

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Board
{
class DefaultTile;
}  // namespace Game::Board

namespace Game::Screens
{
class CurvePath;
using Game::Board::DefaultTile;

// The name of the delayed destruction.
extern const char* const kFlyDestroyName;

#define FLY_TO_CELL_EFFECT_MEMBERS(X)                                                              \
    X(Field, bool, easeMode, kScriptingFieldPublic)                                                \
    X(Field, float, easeDuration, kScriptingFieldPublic)                                           \
    X(Field, float, curveDuration, kScriptingFieldPublic)                                          \
    X(Field, float, curveDurationMin, kScriptingFieldPublic)                                       \
    X(Field, float, curveDurationMax, kScriptingFieldPublic)                                       \
    X(Field, float, bendXMin, kScriptingFieldPublic)                                               \
    X(Field, float, bendXMax, kScriptingFieldPublic)                                               \
    X(Field, float, bendYMin, kScriptingFieldPublic)                                               \
    X(Field, float, bendYMax, kScriptingFieldPublic)                                               \
    X(Field, TavixEngine::Vector3, start, kScriptingFieldPrivate)                                  \
    X(Field, TavixEngine::Vector3, destination, kScriptingFieldPrivate)                            \
    X(Field, bool, moving, kScriptingFieldPrivate)                                                 \
    X(Field, CurvePath*, path, kScriptingFieldPrivate)                                             \
    X(Field, float, curveProgress, kScriptingFieldPrivate)                                         \
    X(Field, float, elapsed, kScriptingFieldPrivate)                                               \
    X(Field, float, activeEaseDuration, kScriptingFieldPrivate)                                    \
    X(Field, float, totalTime, kScriptingFieldPrivate)                                             \
    X(Field, bool, destroyScheduled,                                                               \
      kScriptingFieldPrivate) /* once stopped, the delayed destruction is due */                   \
    X(Field, System::Action*, arrivedCallback, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::AudioClip*, launchSound, kScriptingFieldPublic)                          \
    X(Constructor)                                                                                 \
    X(Methods, Launch, Show, Stop, DestroySelf, Update)

class FlyToCellEffect : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(FlyToCellEffect, TavixEngine::MonoBehaviour)

    void ctor();
    // From the element, seen through the interface camera, to the tile's cell
    // on the board camera's side; the level controller and the element must exist.
    void Launch(TavixEngine::Component* element, DefaultTile* tile);
    void Show();
    void Stop() { moving = false; }
    void DestroySelf();
    // One step of the flight; the arrival test first.
    void Update();

    TAVIX_MANAGED_MEMBERS(FLY_TO_CELL_EFFECT_MEMBERS)
};
}  // namespace Game::Screens
