#pragma once
// The player's life, in the steps the front end calls: RuntimeInitialize once at
// process start; PlayerInitEngineNoGraphics when launching has finished; after
// the graphics device exists PlayerInitEngineGraphics; PlayerLoadFirstLevel;
// then frames (PlayerLoop), with pause and focus changes between them; at the
// end PlayerCleanup, then RuntimeCleanup. Each start-up step answers false on
// failure after printing its line; the front end then ends the process with
// status 1. Main thread only.

// Needs the main data file (kMainDataFileName) in the data folder.
bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder);
bool InitializeEngine();
bool PlayerInitEngineGraphics();
bool InitializeEngineGraphics();
void PlayerLoadFirstLevel();

// The front end's frames: one PlayerLoop step after another until a script
// asked to quit (the frame that asked is finished) or frameCount frames ran
// (0: no limit). Answers the frames run.
int RunPlayerFrames(int frameCount);

enum PlayerPauseState
{
    kPlayerRunning = 0,
    kPlayerPaused = 2,
};
// Any state other than kPlayerRunning pauses.
void PlayerSetPauseState(int state);
int GetPlayerPause();
void PlayerSetFocus(bool focus);

// Sends OnApplicationQuit; answers false when a script cancelled the quit and
// it is not forced.
bool PlayerHandleQuit(bool forced);
// Quits and takes the engine down; false when the quit was cancelled.
bool PlayerCleanup(bool forced);
void CleanupEngine();
void CleanupEngineGraphics();

// Front-end steps inside the player's own: once the graphics start-up found the
// device good enough, before the global managers are loaded; and as the very
// last step of PlayerCleanup. Null: none.
struct PlayerFrontEndSteps
{
    void (*graphicsSupported)();
    void (*cleanedUp)();
};
PlayerFrontEndSteps& GetPlayerFrontEndSteps();
void DestroyAllObjects();
