/*
 * Fills the device's built-in vectors with the time, its sines and cosines, the frame deltas and
 * the constants of the active colour space. SetupShaderTimeParameters chooses the time and reads
 * the deltas from the time manager, then SetShaderTimeValues clamps and writes. Only the first
 * checks that a device exists, so direct callers of the second must have one already.
 */
#include "Runtime/Shaders/ShaderTimeParameters.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ObjectModel/ManagerContext.h"

namespace
{
constexpr float kPi = 3.1415927f;
// The lower limit also keeps the reciprocals finite: a delta of 0 is written as 0.005 with 200
// beside it, and a delta of 1 as 0.2 with 5.
constexpr float kMinDeltaTime = 0.005f;
constexpr float kMaxDeltaTime = 0.2f;

struct ColorSpaceVectors
{
    Vector4f grey, colorDouble, dielectricSpec, luminance, lightGammaCorrection;
};

constexpr ColorSpaceVectors kGammaSpace = {
    {0.5f, 0.5f, 0.5f, 0.5f},
    {2.0f, 2.0f, 2.0f, 2.0f},
    {0.22092226f, 0.22092226f, 0.22092226f, 1.0f - 0.22092226f},
    {0.22f, 0.707f, 0.071f, 0.0f},
    {0.5793732f, 0.021774162f, 97.00587f, 0.6002479f},
};
// The first three parts of grey and double are the gamma values made linear: sRGB 0.5 is about
// 0.214, and 2 to the power 2.2 is about 4.595. Their fourth parts stay at 0.5 and 2.
constexpr ColorSpaceVectors kLinearSpace = {
    {0.21404114f, 0.21404114f, 0.21404114f, 0.5f},
    {4.594794f, 4.594794f, 4.594794f, 2.0f},
    {0.04000205f, 0.04000205f, 0.04000205f, 1.0f - 0.04000205f},
    {0.039681915f, 0.4580218f, 0.0060965396f, 1.0f},
    {0.7853982f, 0.15915494f, 8.0f, 0.7978845f},
};
}  // namespace

void SetupShaderTimeParameters(float t)
{
    // Without a time manager (before the engine's managers exist, or after they
    // are gone) there is no time to write: the values stay as they are.
    if (!IsGfxDevice() || GetManagerPtrFromContext(kTimeManagerSlot) == nullptr)
        return;
    const TimeManager& time = GetTimeManager();
    // Zero counts as a given time; only values below it ask for the manager's.
    if (t < 0.0f)
        t = float(time.GetFrameTime() + time.GetLevelOffset());
    SetShaderTimeValues(t, time.GetDeltaTime(), time.GetSmoothDeltaTime());
}

void SetShaderTimeValues(float t, float deltaTime, float smoothDeltaTime)
{
    const float dt = std::clamp(deltaTime, kMinDeltaTime, kMaxDeltaTime);
    const float sdt = std::clamp(smoothDeltaTime, kMinDeltaTime, kMaxDeltaTime);

    GfxDevice& device = GetGfxDevice();
    // At t = 10 this holds 0.5, 10, 20 and 30.
    device.GetBuiltinVector(kShaderVecTime) = Vector4f(t * 0.05f, t, 2.0f * t, 3.0f * t);
    device.GetBuiltinVector(kShaderVecSinTime) =
        Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    device.GetBuiltinVector(kShaderVecCosTime) =
        Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    // Each multiple is wrapped at pi: t = 4 gives about 0.858 in the first part, and 2t = 8 gives
    // about 1.717 in the second.
    device.GetBuiltinVector(kShaderVecPiTime) =
        Vector4f(std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi),
                 std::fmod(4.0f * t, kPi));
    device.GetBuiltinVector(kShaderVecDeltaTime) = Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt);

    // The light constants take the linear column for every space but gamma;
    // the other vectors only for linear.
    const int colorSpace = GetActiveColorSpace();
    const ColorSpaceVectors& space = colorSpace == kLinearColorSpace ? kLinearSpace : kGammaSpace;
    device.GetBuiltinVector(kShaderVecColorSpaceGrey) = space.grey;
    device.GetBuiltinVector(kShaderVecColorSpaceDouble) = space.colorDouble;
    device.GetBuiltinVector(kShaderVecColorSpaceDielectricSpec) = space.dielectricSpec;
    device.GetBuiltinVector(kShaderVecColorSpaceLuminance) = space.luminance;
    device.GetBuiltinVector(kShaderVecLightGammaCorrectionConsts) =
        (colorSpace == kGammaColorSpace ? kGammaSpace : kLinearSpace).lightGammaCorrection;
}
