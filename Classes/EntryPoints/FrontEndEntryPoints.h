#pragma once
// The plain functions through which the front end drives the engine: start-up
// and shutdown, the frame's steps, focus and pause, the rendering API list.
// Main thread only. A start-up step that fails prints its line, takes the
// engine down and answers false; the front end then ends with status 1.

#include "Foundation/CallTable/CallTable.h"

class HostViewController;

// Rendering API values of the front end.
enum FrontEndRenderingAPI
{
    kApiNone = 0,
    kApiOpenGLES2 = 2,
    kApiOpenGLES3 = 3,
    kApiMetal = 4
};

// RuntimeInitialize, then ParseCommandLine (which keeps argv itself).
void InitRuntimeAndParseCommandLine(int argc, char** argv);
// The script runtime and the engine without graphics, on bundlePath/Data.
bool InitApplicationNoGraphics(const char* bundlePath);
// The graphics device (tells the front end through its gfxInited call), then
// the engine's graphics.
bool InitApplicationGraphics();
void StartFirstLevel();
// The engine's clean-up at the end: the system ends the application, a script
// quit, or the frames asked for have run.
void ShutdownPlayer();

// The pause state is "paused".
bool IsPlayerPaused();
// The touches' frame, while the player runs.
void UpdateFrontEndInput();
// One player-loop step; false when a script asked to quit: the front end then
// shuts the player down (ShutdownPlayer) and ends with status 0.
bool PlayerLoopStep();
bool RunPlayerLoopOnce(bool batchMode);

void SetPlayerFocus(int focus);
// Pauses (non-zero) or resumes, then saves the player preferences either way.
void SetPlayerPaused(int paused);

// The front end's API values for the build's renderer codes, in their order: 4
// for 16, 3 for 11, 2 for 8, others skipped, at most capacity codes read; a
// single 2 when nothing came of it. Answers the count written to out.
int EnabledRenderingAPIsForRendererCodes(const int* codes, int codeCount, int capacity, int* out);

// The same over the build settings' list (empty before they are loaded).
int GetEnabledRenderingAPIs(int capacity, int* out);

// Only display 0 is shown.
bool IsDisplayActive(int displayIndex);

// The platform's answers to the engine about screens and displays.
// Runs once after the screen manager is made; nothing to do here.
bool PlatformInitHook();
// Other displays' cameras size themselves from the main window: always null.
void* GetDisplayTargetBuffer(int displayIndex);
// Nothing to do; both answer 0.
int PlatformActivateDisplay(void* display, int width, int height, int refreshRate);
int PlatformSetDisplayParams(void* display, int width, int height, int x, int y);
// Writes 0 to both and answers display 0.
int PlatformRelativeMouseAt(int x, int y, int* relativeX, int* relativeY);

// Screen, orientation and rendering size.
// Prints "Requesting Resolution: WxH" and requests the size, full screen.
void RequestRenderingResolution(unsigned width, unsigned height);
// The requested size where one is, else the current size.
void GetRequestedRenderingSize(int* width, int* height);
// Orientation 1-4.
bool IsOrientationEnabledForAutorotation(int orientation);
int GetRequestedOrientation();
bool IsAutorotationRequested();
int UpdateSurfaceSizeAndOrientation(int width, int height, int orientation);
// The renderers take the screen's current size, for a screen without a display
// surface (whose making gives it otherwise).
void ApplyCurrentScreenSizeWithoutSurface();

// What the engine's side tells the front end, which (TavixFrontEnd) installs
// these at start-up, beside its application controller (until then they do
// nothing).
struct FrontEndCalls
{
    // The graphics device was made.
    void (*gfxInited)();
    // The interface turns to the device's orientation when the root view
    // controller now allows it (after the enabled orientations changed).
    void (*attemptRotationToDeviceOrientation)();
    // Where the game center's screens are presented: the application
    // controller's root view controller (null: no screens).
    HostViewController* (*rootViewController)();
};
extern constinit CallTable<FrontEndCalls> g_FrontEndCalls;
