#pragma once
// The engine of the player tests: started once for the test executable, as
// the front end starts it, with a data folder made for the run and no graphics
// device, and taken down by PlayerCleanup at the end of the run.

#include <string>
#include <vector>

#include "Foundation/Math/Vector4.h"

namespace PlayerTestEngine
{
// The data folder, the file system's current directory while tests run.
const std::string& DataFolder();
// What the engine start printed, and the answer of PlayerInitEngineNoGraphics.
const std::vector<std::string>& NoGraphicsStartLines();
bool NoGraphicsStartResult();
// "_Time" as the graphics start left it, on a device made for that start, and
// the time manager's time then.
struct ShaderTimeAtStart
{
    Vector4f written{0.0f, 0.0f, 0.0f, 0.0f};
    float now = 0.0f;
};
const ShaderTimeAtStart& ShaderTimeAtGraphicsStart();
// What the graphics start did on its recording device (OpenGL ES 3) when the
// graphics settings preloaded a collection listing the built-in error
// shader's pass: the device calls in order, whether the collection was marked
// warmed up, the GPU programs made (the shader's are made when it is parsed),
// and how many program applications used one of them.
struct WarmUpAtStart
{
    std::vector<std::string> calls;
    bool warmedUp = false;
    int programsMade = 0;
    int appliedMadePrograms = 0;
};
const WarmUpAtStart& WarmUpAtGraphicsStart();

// The application messages that components of class kTestPlayerListenerClassID
// received, in order ("OnApplicationFocus true", "OnApplicationQuit"); taken
// (emptied) by the call.
std::vector<std::string> TakeApplicationMessages();

// Whether the listeners clear the quit request when told of the quit, as a
// script that cancels it does.
void SetListenerCancelsQuit(bool cancel);

// Puts a clock of the test in place of the real one; it moves only when told.
void UseVirtualClock();
void AdvanceVirtualClock(double seconds);
}  // namespace PlayerTestEngine
