/*
 * Implements the larger scalar helpers of Mathf and registers Mathf and FloatLimits with the
 * script runtime. The functions keep no state of their own; SmoothDamp carries its motion in the
 * caller's velocity variable, which must be passed back on each step.
 */
#include "ScriptInterface/ScriptingAPI/Mathf.h"

#include <limits>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/ValueTypeSupport.h"

namespace TavixEngine
{
float FloatLimits::s_MinNormal = FloatLimits::kMinNormal;
float FloatLimits::s_MinDenormal = FloatLimits::kMinDenormal;
bool FloatLimits::s_IsFlushToZeroEnabled = false;

// Starts from the constant, not from s_MinDenormal, so a later write to that static does not
// change it.
float Mathf::Epsilon = FloatLimits::kMinDenormal;

float Mathf::Log(float f, float p)
{
    double a = f;
    double newBase = p;
    if (std::isnan(a))
        return f;
    if (std::isnan(newBase))
        return p;
    // The logarithm of base 1 is 0, so the division below would give an infinity or NaN; NaN is
    // returned for every f. An ordinary case is f = 8, p = 2, which gives 3.
    if (newBase == 1.0)
        return std::numeric_limits<float>::quiet_NaN();
    if (a != 1.0 && (newBase == 0.0 || newBase == std::numeric_limits<double>::infinity()))
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(std::log(a) / std::log(newBase));
}

// A null array throws, while an empty one gives 0. A NaN in first place stays the result, since no
// comparison with it is true; a later NaN is skipped.
float Mathf::Min(System::ArrayOf<float>* values)
{
    if (values == nullptr)
        Throw(New<System::NullReferenceException>());
    int32_t count = values->get_Length();
    if (count == 0)
        return 0.0f;
    const float* data = values->Data();
    float result = data[0];
    for (int32_t i = 1; i < count; ++i)
        if (data[i] < result)
            result = data[i];
    return result;
}

float Mathf::LerpAngle(float a, float b, float t)
{
    // Takes the shorter way round: from 350 to 10, Repeat(-340, 360) is 20, so t = 0.5 gives 360.
    // The result is not wrapped back into 0 to 360.
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    return a + d * Clamp01(t);
}

// Never passes the target for a positive maxDelta. A negative one moves away: from 0 towards 5
// with -1 gives -1.
float Mathf::MoveTowards(float current, float target, float maxDelta)
{
    if (Abs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    // This is 3t² - 2t³, flat at both ends. For t = 0.25 it is 0.15625, so from 0 to 10 gives
    // 1.5625.
    float s = t * (3.0f * t) + t * (t * (t * -2.0f));
    return to * s + from * (1.0f - s);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed, float deltaTime)
{
    // Keeps the division below away from zero.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float maxChange = maxSpeed * smoothTime;
    // Limits the distance used to maxSpeed * smoothTime, so a far target is chased as if it were
    // nearer. The overshoot test below still uses the real target.
    float change = Clamp(current - target, -maxChange, maxChange);
    float limitedTarget = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    float newVelocity = (velocity - omega * temp) * k;
    float output = limitedTarget + (change + temp) * k;
    if ((target - current > 0.0f) == (output > target))
    {
        // Overshot: stop at the target. The velocity is zero, also for a step of
        // zero time (0 / 0 would leave NaN in the caller's variable).
        output = target;
        newVelocity = 0.0f;
    }
    velocity = newVelocity;
    return output;
}

float Mathf::InverseLerp(float from, float to, float value)
{
    if (from < to)
    {
        if (value < from)
            return 0.0f;
        if (value > to)
            return 1.0f;
        return (value - from) / (to - from);
    }
    // Reached with equal ends, which would divide by zero. Past it the range descends: from 10 to
    // 0, value 2 gives 1 - 0.2 = 0.8.
    if (from <= to)
        return 0.0f;
    if (value < to)
        return 1.0f;
    if (value > from)
        return 0.0f;
    return 1.0f - (value - to) / (from - to);
}

bool Mathf::Approximately(float a, float b)
{
    // The tolerance grows with the larger operand, about 0.001 near 1000. The Epsilon floor keeps
    // it above zero, so that 0 and 0 pass the strict comparison.
    float tolerance = Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    return Abs(b - a) < tolerance;
}

void ThrowIndexOutOfRange(const char* message)
{
    Throw(New<System::IndexOutOfRangeException>(System::String::New(message)));
}
}  // namespace TavixEngine

using namespace TavixEngine;

TAVIX_MANAGED_CLASS_REGISTRATION(FloatLimits, "TavixEngine", "TavixEngine", "FloatLimits",
                                 FLOAT_LIMITS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Mathf, "TavixEngine", "TavixEngine", "Mathf", MATHF_MEMBERS);
