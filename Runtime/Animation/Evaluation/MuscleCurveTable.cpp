/*
 * Names every curve a humanoid clip can have, and reads transforms and whole poses out of a clip
 * by position in that table. The static name and id arrays are filled by the build and emptied by
 * the clear, and id lookups find nothing in between a clear and the next build. Reading does not
 * use those arrays: a clip's m_IndexArray maps a table position to one of its own curves, and a
 * small reader function fetches the value. The readers differ only in the source, which is a
 * sampled time, the stored start or stop values, or an evaluated clip output.
 */
#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
struct CurveId
{
    // Kept with the id because sorting by id loses the original order.
    uint32_t position;
    uint32_t id;
};

char s_Names[kMuscleCurveCount][kMuscleCurveNameSize];
CurveId s_Ids[kMuscleCurveCount];
// Number of valid entries in s_Ids; at 0 every lookup fails.
uint32_t s_IdCount = 0;

// Runs among the static initialisers, before the table is built.
struct ClearAtStart
{
    ClearAtStart() { ClearMuscleCurveTable(); }
} s_ClearAtStart;

// Calls get(curve, missing) for the clip curve at a table position; a curve
// the clip lacks is missing.
template <class Get>
float Component(const ClipMuscleConstant& constant, uint32_t position, float missing, Get& get)
{
    const int32_t curve = constant.m_IndexArray[position];
    return curve < 0 ? missing : get(uint32_t(curve), missing);
}

// Translation from positions base..base+2, rotation from the next four.
template <class Get>
void ReadTransform(const ClipMuscleConstant& constant, uint32_t base, xform& x, Get& get)
{
    x.t = float4(Component(constant, base, 0, get), Component(constant, base + 1, 0, get),
                 Component(constant, base + 2, 0, get), 0);
    // The default of 1 for w makes a rotation with no curves the identity, and keeps a zero
    // quaternion from reaching normalize in that case.
    x.q = normalize(
        float4(Component(constant, base + 3, 0, get), Component(constant, base + 4, 0, get),
               Component(constant, base + 5, 0, get), Component(constant, base + 6, 1, get)));
}

// Takes the reader by forwarding reference so that callers can pass a temporary, which the
// overload above cannot bind.
template <class Get>
xform ReadTransform(const ClipMuscleConstant& constant, uint32_t base, Get&& get)
{
    xform x;
    ReadTransform(constant, base, x, get);
    return x;
}

template <class Get>
void ReadHumanPose(const ClipMuscleConstant& constant, HumanPose& pose, Get&& get)
{
    ReadTransform(constant, kRootCurves, pose.m_RootX, get);
    pose.m_RootX.s = float4(1, 1, 1, 1);
    for (uint32_t goal = 0; goal < kGoalCount; ++goal)
    {
        xform& x = pose.m_GoalArray[goal].m_X;
        // A goal keeps the scale the caller's pose came with, whereas the root's is set to 1.
        const float4 scale = x.s;
        // Each goal occupies seven positions, three for translation and four for rotation, so goal
        // 2 starts 14 after kGoalCurves.
        ReadTransform(constant, kGoalCurves + 7 * goal, x, get);
        x.s = scale;
    }
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        pose.m_DoFArray[i] = Component(constant, kMuscleCurves + i, 0, get);
    for (uint32_t i = 0; i < kFingerDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = Component(constant, kLeftHandCurves + i, 0, get);
        pose.m_RightHandPose.m_DoFArray[i] = Component(constant, kRightHandCurves + i, 0, get);
    }
}

// Reads the stored start or stop values; curves beyond them are missing.
auto StoredValues(const ClipMuscleConstant& constant, bool stop)
{
    // The constant is captured by reference, so the reader must not outlive it.
    return [&constant, stop](uint32_t curve, float missing)
    {
        if (curve >= constant.m_ValueArrayDeltaCount)
            return missing;
        const ValueDelta& delta = constant.m_ValueArrayDelta[curve];
        return stop ? delta.m_Stop : delta.m_Start;
    };
}

auto SampledValues(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    // The missing value goes unused, since Component has already answered for curves the clip
    // lacks. The memory is shared by all the samples taken through this reader.
    return [&constant, &memory, time](uint32_t curve, float)
    { return SampleClipCurve(*constant.m_Clip.Get(), time, memory, curve); };
}

void SetName(uint32_t& position, const char* name)
{
    // Longer names are cut to fit and still terminated. The id is later hashed from this stored
    // text, so a cut name gets the id of its cut form.
    std::snprintf(s_Names[position++], kMuscleCurveNameSize, "%s", name);
}

bool AnyCurve(const ClipMuscleConstant& constant, uint32_t first, uint32_t count)
{
    return std::any_of(constant.m_IndexArray + first, constant.m_IndexArray + first + count,
                       [](int32_t curve) { return curve != -1; });
}
}  // namespace

// The order in which names are added here defines the table positions, and it must match the
// k...Curves offsets used for reading: 14 motion and root names, 28 for the four goals, muscles
// from 42, then the left hand and the right. Changing the order of the loops would make clips read
// the wrong curves. Building again starts over from position 0.
void BuildMuscleCurveTable()
{
    static const char* const kFixed[14] = {
        "MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w",
        "RootT.x",   "RootT.y",   "RootT.z",   "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w"};
    static const char* const kGoalComponents[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
    uint32_t position = 0;
    for (const char* name : kFixed)
        SetName(position, name);
    char buffer[kMuscleCurveNameSize];
    for (uint32_t goal = 0; goal < kGoalCount; ++goal)
        for (const char* component : kGoalComponents)
        {
            std::snprintf(buffer, sizeof(buffer), "%s%s", HumanBoneName(GoalBoneIndex(goal)),
                          component);
            SetName(position, buffer);
        }
    for (uint32_t muscle = 0; muscle < kMuscleCount; ++muscle)
        SetName(position, MuscleName(muscle));
    for (const char* side : {"LeftHand", "RightHand"})
        for (uint32_t finger = 0; finger < kFingerCount; ++finger)
            for (uint32_t value = 0; value < kFingerDoFPerFinger; ++value)
            {
                std::snprintf(buffer, sizeof(buffer), "%s.%s.%s", side, FingerName(finger),
                              FingerDoFName(value));
                SetName(position, buffer);
            }
    // Ids can only be computed once all names are in place; each is the CRC32 of the name without
    // its terminator.
    for (uint32_t i = 0; i < kMuscleCurveCount; ++i)
        s_Ids[i] = {i, CRC32Done(CRC32Feed(CRC32Begin(), s_Names[i], std::strlen(s_Names[i])))};
    std::sort(s_Ids, s_Ids + kMuscleCurveCount,
              [](const CurveId& a, const CurveId& b) { return a.id < b.id; });
    s_IdCount = kMuscleCurveCount;
}

void ClearMuscleCurveTable()
{
    for (char* name : s_Names)
        name[0] = 0;
    s_IdCount = 0;
}

// Scans the filled entries only, so before the build or after a clear the answer is -1, the same
// as for an unknown id.
int32_t FindMuscleCurveById(uint32_t id)
{
    for (uint32_t i = 0; i < s_IdCount; ++i)
        if (s_Ids[i].id == id)
            return int32_t(s_Ids[i].position);
    return -1;
}

const char* GetMuscleCurveName(uint32_t position)
{
    // Points into the static table, so a later clear empties the text the caller holds. The
    // position must be below kMuscleCurveCount.
    return s_Names[position];
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    // One curve out of the seven is enough; the components without one take their defaults when
    // read.
    return AnyCurve(constant, kMotionCurves, 7);
}

bool HasRootCurves(const ClipMuscleConstant& constant)
{
    return AnyCurve(constant, kRootCurves, 7);
}

xform SampleMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    return ReadTransform(constant, kMotionCurves, SampledValues(constant, memory, time));
}

xform SampleRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    return ReadTransform(constant, kRootCurves, SampledValues(constant, memory, time));
}

xform SampleGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, float time, uint32_t goal)
{
    return ReadTransform(constant, kGoalCurves + 7 * goal, SampledValues(constant, memory, time));
}

xform MotionStartX(const ClipMuscleConstant& constant)
{
    // Comes from the values stored with the clip, so it needs neither a clip memory nor sampling.
    return ReadTransform(constant, kMotionCurves, StoredValues(constant, false));
}

xform MotionStopX(const ClipMuscleConstant& constant)
{
    return ReadTransform(constant, kMotionCurves, StoredValues(constant, true));
}

xform RootStartX(const ClipMuscleConstant& constant)
{
    return ReadTransform(constant, kRootCurves, StoredValues(constant, false));
}

xform RootStopX(const ClipMuscleConstant& constant)
{
    return ReadTransform(constant, kRootCurves, StoredValues(constant, true));
}

void HumanPoseFromClipOutput(const ClipMuscleConstant& constant, const ClipOutput& output,
                             HumanPose& pose)
{
    // Output values are indexed by the clip's curve number, not by table position. A curve past
    // the output's count reads as missing, giving 0, or 1 for a rotation's w.
    ReadHumanPose(constant, pose,
                  [&output](uint32_t curve, float missing)
                  { return curve < output.m_Count ? output.m_Values[curve] : missing; });
}

void HumanPoseFromStartValues(const ClipMuscleConstant& constant, HumanPose& pose)
{
    ReadHumanPose(constant, pose, StoredValues(constant, false));
}
}  // namespace movira
