/*
 * Checks the lookup between curve checksums, table positions and names, and the reading of
 * humanoid transforms and poses from a clip's curves. The fixture builds the table before each
 * test, and since the table is shared state, the test that clears it builds it again. MuscleClip
 * makes a small constant clip and samples it once on construction. The same curves can then be
 * read two ways: from the sampled output, or from the start and stop values stored beside the
 * clip.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

using namespace movira;
using namespace movira::math;

namespace
{
uint32_t Crc(const char* text)
{
    // The terminating null is left out of the checksum; the lookups below succeed only because the
    // table's ids are made the same way.
    return CRC32Done(CRC32Feed(CRC32Begin(), text, std::strlen(text)));
}

class MuscleCurveTableTest : public ::testing::Test
{
protected:
    void SetUp() override { BuildMuscleCurveTable(); }
};

// A humanoid clip whose curves are constants: curve i of the clip plays the
// table position given, with the value given.
struct MuscleClip
{
    // Declared first so that it is destroyed last: the pointers below all lead into its memory and
    // are good only while the MuscleClip lives.
    memory::ChainedAllocator allocator{64 * 1024};
    ClipMuscleConstant* constant;
    ClipMemory* memory;
    ClipOutput* output;

    MuscleClip(std::initializer_list<std::pair<uint32_t, float>> curves)
    {
        std::vector<float> values;
        constant = allocator.Construct<ClipMuscleConstant>();
        ValueDelta* deltas =
            static_cast<ValueDelta*>(allocator.Allocate(sizeof(ValueDelta) * curves.size(), 4));
        for (const auto& [position, value] : curves)
        {
            // The index is the number of curves added so far, so {{4, 0.5}} stores 0 at position
            // 4. It must be taken before the push_back, or index and value would be one apart.
            constant->m_IndexArray[position] = int32_t(values.size());
            // The stop value is the negated start value, so a reader that takes the wrong one of
            // the two gives a visibly different result.
            deltas[values.size()] = {value, -value};
            values.push_back(value);
        }
        constant->m_ValueArrayDeltaCount = uint32_t(values.size());
        constant->m_ValueArrayDelta.Set(deltas);
        Clip* clip = ClipBuilder().Constant(values).Build(allocator);
        constant->m_Clip.Set(clip);
        memory = CreateClipMemory(*clip, GetClipCurveCount(*constant), allocator);
        output = CreateClipOutput(GetClipCurveCount(*constant), allocator);
        SampleClipCurves(*clip, 0, *memory, *output);
    }
};
}  // namespace

TEST_F(MuscleCurveTableTest, FindsCurvesByTheChecksumOfTheirNames)
{
    // The positions sit at block borders: 13 ends the root's seven curves, 14 to 41 hold four
    // goals of seven, 42 to 93 the body muscles and 94 to 133 two hands of twenty.
    const struct
    {
        const char* name;
        int32_t position;
    } cases[] = {
        {"MotionT.x", 0},
        {"RootQ.w", 13},
        {"LeftFootT.x", 14},
        {"RightHandQ.w", 41},
        {"Spine Front-Back", 42},
        {"Right Hand In-Out", 93},
        {"LeftHand.Thumb.1 Stretched", 94},
        {"LeftHand.Thumb.Spread", 95},
        {"RightHand.Little.3 Stretched", 133},
        {"RootQ.v", -1},
        {"", -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FindMuscleCurveById(Crc(c.name)), c.position) << c.name;
        // A miss has no name to look up, and -1 cast to uint32_t would become a huge position.
        if (c.position >= 0)
        {
            EXPECT_STREQ(GetMuscleCurveName(uint32_t(c.position)), c.name);
        }
    }
}

TEST_F(MuscleCurveTableTest, ClearedTableKnowsNoCurve)
{
    ClearMuscleCurveTable();
    EXPECT_EQ(FindMuscleCurveById(Crc("RootQ.w")), -1);
    EXPECT_EQ(FindMuscleCurveById(Crc("")), -1);
    EXPECT_STREQ(GetMuscleCurveName(13), "");
    BuildMuscleCurveTable();
    EXPECT_EQ(FindMuscleCurveById(Crc("RootQ.w")), 13);
}

TEST_F(MuscleCurveTableTest, MissingComponentsReadZeroAndARotationsWOne)
{
    // Offset 4 is the y of the rotation, after three translation curves. The absent x and z read 0
    // and w reads 1, so (0, 0.5, 0, 1) normalises to about (0, 0.447, 0, 0.894).
    MuscleClip only({{kMotionCurves + 4, 0.5f}});
    EXPECT_TRUE(HasMotionCurves(*only.constant));
    EXPECT_FALSE(HasRootCurves(*only.constant));
    const xform motion = SampleMotionX(*only.constant, *only.memory, 0);
    EXPECT_TRUE(XformNear(
        motion, xform{float4(0, 0, 0, 0), normalize(float4(0, 0.5f, 0, 1)), float4(1, 1, 1, 1)},
        1e-7f));
    // With no root curve at all, the same defaults add up to the identity.
    EXPECT_TRUE(XformNear(SampleRootX(*only.constant, *only.memory, 0), xform(), 0));
    EXPECT_TRUE(
        Float4Near(MotionStartX(*only.constant).q, normalize(float4(0, 0.5f, 0, 1)), 1e-7f));
    EXPECT_TRUE(
        Float4Near(MotionStopX(*only.constant).q, normalize(float4(0, -0.5f, 0, 1)), 1e-7f));
}

TEST_F(MuscleCurveTableTest, PosesComeFromSampledOrStoredValues)
{
    // Root offset 6 is the rotation's w: its 2 normalises to 1. Goal offset 7 * 2 + 1 is the y
    // translation of goal 2.
    MuscleClip clip({{kRootCurves + 0, 2},
                     {kRootCurves + 6, 2},
                     {kGoalCurves + 7 * 2 + 1, 3},
                     {kMuscleCurves + 51, 0.25f},
                     {kRightHandCurves + 19, 0.75f}});
    EXPECT_TRUE(HasRootCurves(*clip.constant));
    EXPECT_TRUE(XformNear(RootStartX(*clip.constant),
                          xform{float4(2, 0, 0, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1)}, 0));
    // The stored stop w is -2, and normalising keeps its sign, so it ends as -1.
    EXPECT_TRUE(XformNear(RootStopX(*clip.constant),
                          xform{float4(-2, 0, 0, 0), float4(0, 0, 0, -1), float4(1, 1, 1, 1)}, 0));

    HumanPose pose;
    // These presets show what a read replaces and what it keeps: the root scale returns to one and
    // the left hand's 9 to zero, while the goal's scale and weight have no curve and stay.
    pose.m_RootX.s = float4(5, 5, 5, 1);
    pose.m_GoalArray[2].m_X.s = float4(3, 3, 3, 1);
    pose.m_GoalArray[2].m_WeightT = 0.5f;
    pose.m_LeftHandPose.m_DoFArray[0] = 9;
    for (int source = 0; source < 2; ++source)
    {
        SCOPED_TRACE(source);
        // Each source starts from the presets again, so the second pass can't pass on what the
        // first one wrote.
        HumanPose read = pose;
        if (source == 0)
            HumanPoseFromClipOutput(*clip.constant, *clip.output, read);
        else
            HumanPoseFromStartValues(*clip.constant, read);
        EXPECT_TRUE(XformNear(
            read.m_RootX, xform{float4(2, 0, 0, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1)}, 0));
        EXPECT_TRUE(Float4Near(read.m_GoalArray[2].m_X.t, float4(0, 3, 0, 0), 0, 3));
        EXPECT_EQ(read.m_GoalArray[2].m_X.s, float4(3, 3, 3, 1));
        EXPECT_EQ(read.m_GoalArray[2].m_WeightT, 0.5f);
        EXPECT_EQ(read.m_DoFArray[51], 0.25f);
        EXPECT_EQ(read.m_DoFArray[0], 0.0f);
        EXPECT_EQ(read.m_RightHandPose.m_DoFArray[19], 0.75f);
        EXPECT_EQ(read.m_LeftHandPose.m_DoFArray[0], 0.0f);
    }
}

TEST_F(MuscleCurveTableTest, CurvesTheClipDoesNotHoldAreMissing)
{
    MuscleClip clip({{kMuscleCurves, 0.5f}});
    // A damaged index past the clip's curves and its stored values.
    clip.constant->m_IndexArray[kMuscleCurves + 1] = 1000;
    HumanPose pose;
    // The clip holds a single curve, so index 1000 is out of range both for the sampled output and
    // for the stored values; either way the muscle reads zero, like one without a curve.
    HumanPoseFromClipOutput(*clip.constant, *clip.output, pose);
    EXPECT_EQ(pose.m_DoFArray[0], 0.5f);
    EXPECT_EQ(pose.m_DoFArray[1], 0.0f);
    HumanPoseFromStartValues(*clip.constant, pose);
    EXPECT_EQ(pose.m_DoFArray[1], 0.0f);
}
