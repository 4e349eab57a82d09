#pragma once
// One frame of the player: PlayerLoop advances time, drains the queues that
// other threads and the front end fill, runs the fixed steps and the per-frame
// updates, renders and presents, then tidies up. The libraries above the game
// code reach the frame only through its steps (FrameSteps.h), and the frame
// reaches the device through PlayerDeviceCalls; PlayerLoop.cpp alone says the
// order of both. Main thread only.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"
#include "Runtime/GameCode/FrameSteps.h"

// What the frame asks of the graphics device, installed by the device library
// when a device is made (emptied again without one). Every entry is optional:
// without a device the device counts as valid and nothing is drawn or
// presented.
struct PlayerDeviceCalls
{
    bool (*isValidState)();
    bool (*handleInvalidState)();  // one recovery attempt
    bool (*isInsideFrame)();
    void (*beginFrame)();
    void (*endFrame)();
    void (*presentFrame)();  // the device presents to the front end's display
    void (*insertCPUFence)();
    void (*resetFrameStats)();
    void (*finishRendering)();
    void (*invalidateState)();  // forget the cached render state
    // Null or empty when the hardware can run the player, else the reason.
    const char* (*checkGraphicsRequirements)();
};

extern constinit CallTable<PlayerDeviceCalls> g_PlayerDeviceCalls;

bool IsPlayerDeviceValid();

// Clock ticks spent in the timed steps since the last present, and the fixed
// steps of the frame. Read by the graphics device at present.
struct PlayerLoopTimings
{
    uint64_t fixedBehaviourUpdate;
    uint64_t physicsFixedUpdate;
    uint64_t behaviourUpdate;
    uint64_t delayedCalls;
    uint64_t skinning;
    uint64_t animation;
    uint64_t rendering;
    int32_t fixedStepCount;
};

PlayerLoopTimings* GetPlayerLoopTimings();

// One frame. The front end passes batch mode off and rendering on.
void PlayerLoop(bool batchMode, bool performRendering);
// Whether a frame is running (the recursion guard).
bool IsPlayerLoopRunning();

void PlayerRender();
void RenderImmediateModeGUI();
// The end-of-frame pass of the delayed calls.
void PlayerEndOfFrame();
// Presents, then clears the timings.
void PlayerPresentFrame();

// The scripts' target frame rate, -1 until set. Setting it tells the front end
// (g_PlayerLoopFrontEndCalls).
int GetTargetFrameRate();
void SetTargetFrameRate(int rate);

// What the front end (TavixFrontEnd) hears of the player loop.
struct PlayerLoopFrontEndCalls
{
    // The scripts set the target frame rate (even to the same value).
    void (*targetFrameRateChanged)();
};
extern constinit CallTable<PlayerLoopFrontEndCalls> g_PlayerLoopFrontEndCalls;
