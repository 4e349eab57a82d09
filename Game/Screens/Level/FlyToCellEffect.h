#pragma once
// FlyToCellEffect: a short-lived object that flies from an interface element
// to a board cell, on a straight line with a timed ease or along a bent
// curve, and reports its arrival once.

#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Puzzle
{
class DefaultTile;
}

namespace Game::Screens
{
class CurvePath;
using Puzzle::DefaultTile;

// The name of the delayed destruction.
extern const char* const kFlyDestroyName;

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

    bool easeMode;
    float easeDuration;
    float curveDuration;
    float curveDurationMin;
    float curveDurationMax;
    float bendXMin;
    float bendXMax;
    float bendYMin;
    float bendYMax;
    TavixEngine::Vector3 start;
    TavixEngine::Vector3 destination;
    bool moving;
    CurvePath* path;
    float curveProgress;
    float elapsed;
    float activeEaseDuration;
    float totalTime;
    bool destroyScheduled;  // once stopped, the delayed destruction is due
    System::Action* arrivedCallback;
    TavixEngine::AudioClip* launchSound;
};
}  // namespace Game::Screens
