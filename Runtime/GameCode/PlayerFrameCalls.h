#pragma once
// What the frame asks of the input manager and the renderer scene, which sit
// above the game code: each fills in its entries at start-up
// (Runtime/Input/InputManager.cpp, Runtime/Camera/RendererScene.cpp), and
// every executable with the game code links both. An empty entry is skipped.
// Main thread only.

struct PlayerFrameCalls
{
    using Call = void (*)();

    // The renderer scene's visibility callbacks, when the frame renders.
    Call updateVisibility;
    // The frame's input into the input manager, before the updates.
    Call processInput;
    // At the frame's end: the one-frame renderers of the scene and of the
    // cameras that did not draw, then the input manager's per-frame state.
    Call clearIntermediateRenderers;
    Call nextInputFrame;
};

PlayerFrameCalls& GetPlayerFrameCalls();
