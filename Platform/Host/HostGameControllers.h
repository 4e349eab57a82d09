#pragma once
// Game controllers through SDL's game-controller interface, each seen as an
// extended gamepad (two thumbsticks, d-pad, four face buttons, shoulders and
// triggers) with a pause button. Main thread only.

#include <vector>

struct HostGamepadState
{
    float leftX, leftY, rightX, rightY;  // -1..1, y up
    float leftTrigger, rightTrigger;     // 0..1
    bool dpadUp, dpadRight, dpadDown, dpadLeft;
    bool a, b, x, y;
    bool leftShoulder, rightShoulder;
    int pausePresses;  // presses of the pause (start) button since the last poll
};

// Opens the game-controller subsystem; false when SDL has none.
bool HostOpenGameControllers();
void HostCloseGameControllers();
// The connected controllers in the order they were opened (connections and
// removals since the last call are applied first).
void HostPollGameControllers(std::vector<HostGamepadState>& pads);
