/*
 * Checks the value array functions: how a constant's entry types size the arrays and masks, how
 * copies, maps and mask operations treat each part, and how blending, layering and differences
 * compute their results. A small fixture lays out the constant, and the arrays and masks made from
 * it share that layout, so a test writes a few slots, runs one operation and compares the slots
 * afterwards. Expected numbers are small enough to work out by hand. The last two tests compare
 * the ids of named values with checksums computed here, once in sequence and once from several
 * threads together.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

using namespace movira;
using namespace movira::math;

namespace
{
// One constant of the given types (slots per type in order) and its arrays.
struct Values
{
    // The constant, arrays and masks made through a Values are taken from this allocator, and no
    // test passes them to a Destroy function. References to them are therefore used only while
    // their Values is alive.
    memory::ChainedAllocator allocator{16 * 1024};
    ValueArrayConstant* constant;

    explicit Values(const std::vector<uint32_t>& types)
    {
        // The type given here is a placeholder, because the loop below overwrites each entry with
        // its own type and slot.
        constant = CreateValueArrayConstant(kLastType, uint32_t(types.size()), allocator);
        // One running slot counter per type. The types float, bool, float, trigger, quaternion, 77
        // get the slots 0, 0, 1, 1, 0, 0: the trigger continues the bool count, and the unknown 77
        // advances no counter.
        uint32_t next[kLastType + 1] = {};
        for (uint32_t i = 0; i < types.size(); ++i)
        {
            const uint32_t part = types[i] == kTriggerType ? uint32_t(kBoolType) : types[i];
            // A type the arrays do not know takes no slot.
            const uint32_t slot = part <= kLastType ? next[part]++ : 0;
            // The entry keeps kTriggerType as its type although its slot is counted among the
            // bools. The map copy test needs this difference to show that a trigger is not copied
            // into a bool.
            constant->m_ValueArray[i] = {1000 + i, 0, types[i], slot};
        }
    }
    // Each call makes a new array holding the initial values, so two calls on one Values give two
    // independent arrays of the same layout.
    ValueArray& Array() { return *CreateValueArray(*constant, allocator); }
    ValueArrayMask& Mask(bool value)
    {
        // A new mask starts with its flags clear, so filling it matters for true and merely
        // confirms the state for false.
        ValueArrayMask& mask = *CreateValueArrayMask(*constant, allocator);
        FillValueArrayMask(mask, value);
        return mask;
    }
};

// One entry per part, so index 0 is a valid slot in each of them. Triggers share the bool part and
// need no entry of their own.
const std::vector<uint32_t> kEveryType = {kFloatType,    kIntType,        kBoolType,
                                          kPositionType, kQuaternionType, kScaleType};

// Computes the expected id directly with the hash functions, without the terminating zero, so that
// the table behind GetNamedValueId is compared with a separate calculation.
uint32_t Crc(const char* text)
{
    return CRC32Done(CRC32Feed(CRC32Begin(), text, std::strlen(text)));
}

// The axis must have unit length and the angle is in radians. A turn of 1 about z gives about (0,
// 0, 0.479, 0.878), the sine and cosine of 0.5.
float4 AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle / 2);
    return float4(x * s, y * s, z * s, std::cos(angle / 2));
}
}  // namespace

TEST(ValueArray, IsSizedByTypeWithTriggersAmongBoolsAndNoBoolFlags)
{
    // Two floats, a bool and a trigger that share the bool part, one quaternion, and a type number
    // that no part takes. The array must therefore count 2 floats, 2 bools and 1 quaternion.
    Values v({kFloatType, kBoolType, kFloatType, kTriggerType, kQuaternionType, 77});
    ValueArray& values = v.Array();
    EXPECT_EQ(values.m_FloatCount, 2u);
    EXPECT_EQ(values.m_FloatValues[1], 0.0f);
    EXPECT_EQ(values.m_BoolCount, 2u);
    EXPECT_FALSE(values.m_BoolValues[0]);
    EXPECT_FALSE(values.m_BoolValues[1]);
    ASSERT_EQ(values.m_QuaternionCount, 1u);
    // A new rotation is the identity, not four zeros, so it can be multiplied or normalised before
    // anything has been written to it.
    EXPECT_EQ(values.m_QuaternionValues[0], float4(0, 0, 0, 1));
    EXPECT_EQ(values.m_IntCount + values.m_PositionCount + values.m_ScaleCount, 0u);

    // The mask is created directly instead of through Mask(), which would fill it and hide the
    // flags' initial state.
    ValueArrayMask& mask = *CreateValueArrayMask(*v.constant, v.allocator);
    EXPECT_EQ(mask.m_FloatCount, 2u);
    EXPECT_FALSE(mask.m_FloatValues[0]);
    EXPECT_EQ(mask.m_QuaternionCount, 1u);
    // The constant has a bool and a trigger, yet the mask counts no bools: masks carry flags for
    // the other parts only.
    EXPECT_EQ(mask.m_BoolCount, 0u);

    // Scales start at one and positions at zero. Each Array() call below makes its own array,
    // which does no harm because just the initial values are read.
    Values scales({kScaleType, kPositionType});
    EXPECT_EQ(scales.Array().m_ScaleValues[0], float4(1, 1, 1, 1));
    EXPECT_EQ(scales.Array().m_PositionValues[0], float4(0, 0, 0, 0));
}

TEST(ValueArray, ConstantsAreMadeClonedAndSearched)
{
    // This test takes its memory from a heap allocator and pairs each creation with its Destroy
    // call, so the release paths run as well.
    memory::MoviraAllocator heap(kMemAnimation);
    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, 3, heap);
    ASSERT_EQ(constant->m_Count, 3u);
    EXPECT_EQ(constant->m_ValueArray[2].m_Index, 2u);
    EXPECT_EQ(constant->m_ValueArray[2].m_Type, uint32_t(kFloatType));
    // Two entries share the id 9 on purpose. The search runs from the front and must return 1, not
    // 2, while an absent id and a null constant both give -1.
    constant->m_ValueArray[1].m_ID = 9;
    constant->m_ValueArray[2].m_ID = 9;
    EXPECT_EQ(FindValueIndex(constant, 9), 1);
    EXPECT_EQ(FindValueIndex(constant, 8), -1);
    EXPECT_EQ(FindValueIndex(nullptr, 9), -1);
    // A clone may hold fewer entries than its source. Two of three are taken here, and entry 1
    // still carries the id 9 set above.
    ValueArrayConstant* clone = CloneValueArrayConstant(*constant, 2, heap);
    ASSERT_EQ(clone->m_Count, 2u);
    EXPECT_EQ(clone->m_ValueArray[1].m_ID, 9u);
    ValueArray* values = CreateValueArray(*constant, heap);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, heap);
    DestroyValueArrayMask(mask, heap);
    DestroyValueArray(values, heap);
    DestroyValueArrayConstant(clone, heap);
    DestroyValueArrayConstant(constant, heap);
    // Destroying null must do nothing, so callers need no check of their own after a failed
    // creation.
    DestroyValueArray(nullptr, heap);
}

TEST(ValueArray, CopiesTakeTheSmallerCountOrTheMaskedValues)
{
    Values three({kFloatType, kFloatType, kFloatType, kBoolType});
    Values two({kFloatType, kFloatType, kBoolType});
    ValueArray& from = three.Array();
    ValueArray& to = two.Array();
    from.m_FloatValues[0] = 1, from.m_FloatValues[1] = 2, from.m_FloatValues[2] = 3;
    from.m_BoolValues[0] = true;
    // The source has 3 floats and the destination 2, so min(3, 2) = 2 are copied and the 3 stays
    // behind. Bools are part of this plain copy.
    CopyValueArray(from, to);
    EXPECT_EQ(to.m_FloatValues[1], 2.0f);
    EXPECT_TRUE(to.m_BoolValues[0]);

    // Masked copies: counts from the destination, bools never.
    ValueArray& target = three.Array();
    ValueArray& other = three.Array();
    other.m_FloatValues[0] = 7, other.m_FloatValues[1] = 8, other.m_FloatValues[2] = 9;
    // Only float 1 is flagged. The masked copy takes the 2 from the first array, and the unmasked
    // copy takes 7 and 9 from the second, so the two together write each float exactly once.
    ValueArrayMask& mask = three.Mask(false);
    mask.m_FloatValues[1] = true;
    CopyValuesMasked(from, target, mask);
    CopyValuesUnmasked(other, target, mask);
    EXPECT_EQ(target.m_FloatValues[0], 7.0f);
    EXPECT_EQ(target.m_FloatValues[1], 2.0f);
    EXPECT_EQ(target.m_FloatValues[2], 9.0f);
    // The first source's bool is true, but neither masked copy touches bools, so the target keeps
    // its initial false.
    EXPECT_FALSE(target.m_BoolValues[0]);
}

TEST(ValueArray, MapCopiesJoinOnlyEntriesOfOneType)
{
    // The layouts differ in order and in slots: the source trigger sits in bool slot 1, and the
    // destination's two floats are entries 1 and 2. A copy that used entry positions as slots
    // would fail here.
    Values source({kFloatType, kIntType, kBoolType, kTriggerType});
    Values destination({kIntType, kFloatType, kFloatType, kBoolType});
    ValueArray& from = source.Array();
    from.m_FloatValues[0] = 1.5f;
    from.m_IntValues[0] = 7;
    from.m_BoolValues[0] = true;
    from.m_BoolValues[1] = true;
    {
        ValueArray& to = destination.Array();
        // Destination entry i takes source entry map[i].
        const int32_t map[4] = {1, 0, 1, 3};
        // Entry 0 takes the int 7 and entry 1 the float 1.5. Entry 2 is a float mapped to an int,
        // and entry 3 a bool mapped to a trigger, so both keep their initial values.
        CopyValuesByMap(*source.constant, from, *destination.constant, to, map);
        EXPECT_EQ(to.m_IntValues[0], 7);
        EXPECT_EQ(to.m_FloatValues[0], 1.5f);
        EXPECT_EQ(to.m_FloatValues[1], 0.0f);  // an int is not copied into a float
        EXPECT_FALSE(to.m_BoolValues[0]);      // nor a trigger into a bool
    }
    {
        ValueArray& to = destination.Array();
        // Source entry i goes to destination entry map[i].
        const int32_t map[4] = {2, 0, 3, -1};
        // Source float 0 lands in destination entry 2, which is float slot 1, the int in entry 0
        // and the bool in entry 3. The trigger's -1 skips it. No source names entry 1, so float
        // slot 0 stays 0.
        CopyValuesByMapReverse(*source.constant, from, *destination.constant, to, map);
        EXPECT_EQ(to.m_FloatValues[1], 1.5f);
        EXPECT_EQ(to.m_IntValues[0], 7);
        EXPECT_TRUE(to.m_BoolValues[0]);
        EXPECT_EQ(to.m_FloatValues[0], 0.0f);
    }
}

TEST(ValueArrayMask, CombinesFlagByFlag)
{
    Values v({kFloatType, kFloatType, kIntType, kPositionType});
    ValueArrayMask& a = v.Mask(false);
    ValueArrayMask& b = v.Mask(false);
    a.m_FloatValues[0] = true;
    a.m_IntValues[0] = true;
    b.m_FloatValues[1] = true;
    b.m_IntValues[0] = true;
    // The first mask has float 0 and the int, the second has float 1 and the int. Their union is
    // both floats and the int, with the position still clear.
    OrValueArrayMask(a, b);
    EXPECT_TRUE(a.m_FloatValues[0] && a.m_FloatValues[1] && a.m_IntValues[0]);
    EXPECT_FALSE(a.m_PositionValues[0]);
    // Intersecting with the second mask drops float 0 again and leaves float 1 and the int.
    AndValueArrayMask(a, b);
    EXPECT_FALSE(a.m_FloatValues[0]);
    EXPECT_TRUE(a.m_FloatValues[1]);
    // Inverting swaps the set {float 1, int} for {float 0, position}, which proves that parts not
    // mentioned so far are inverted too.
    InvertValueArrayMask(a);
    EXPECT_TRUE(a.m_FloatValues[0] && a.m_PositionValues[0]);
    EXPECT_FALSE(a.m_IntValues[0]);
    CopyValueArrayMask(a, b);
    EXPECT_FALSE(a.m_FloatValues[0]);
    EXPECT_TRUE(a.m_IntValues[0]);
    // The inverse of {float 1, int} is {float 0, position}. Something is set, so the call returns
    // true, yet the mask is not full.
    EXPECT_TRUE(CopyInvertedValueArrayMask(a, b));
    EXPECT_TRUE(a.m_FloatValues[0] && a.m_PositionValues[0]);
    EXPECT_FALSE(a.m_FloatValues[1] || a.m_IntValues[0]);
    EXPECT_FALSE(IsValueArrayMaskFull(a));
    // A mask joined with its own inverse has each flag set, which is the full state the next check
    // and the final inversion need.
    OrValueArrayMask(a, b);
    EXPECT_TRUE(IsValueArrayMaskFull(a));
    EXPECT_FALSE(CopyInvertedValueArrayMask(b, a));  // nothing left set
}

TEST(ValueArray, BlendWeighsSourcesAndFillsTheRestFromDefaults)
{
    Values v(kEveryType);
    ValueArray& a = v.Array();
    ValueArray& b = v.Array();
    ValueArray& defaults = v.Array();
    a.m_FloatValues[0] = 4, b.m_FloatValues[0] = 8, defaults.m_FloatValues[0] = 2;
    a.m_PositionValues[0] = float4(4, 0, 0, 0), b.m_PositionValues[0] = float4(0, 8, 0, 0);
    defaults.m_PositionValues[0] = float4(0, 0, 2, 0);
    // The ints differ between the sources so that the result tells which source was chosen. The
    // bool is set to show later that blending ignores it.
    a.m_IntValues[0] = 1, b.m_IntValues[0] = 2;
    a.m_BoolValues[0] = true;
    const ValueArray* sources[2] = {&a, &b};
    ValueArrayMask& mask = v.Mask(true);

    struct Case
    {
        const char* name;
        float weights[2];
        bool withDefaults;
        float expectedFloat;
        float4 expectedPosition;
        int32_t expectedInt;
    };
    const Case cases[] = {
        {"quarter each with defaults", {0.25f, 0.25f}, true, 4, float4(1, 2, 1, 0), 1},
        {"quarter each alone", {0.25f, 0.25f}, false, 3, float4(1, 2, 0, 0), 1},
        {"over one ignores defaults", {0.75f, 0.5f}, true, 7, float4(3, 4, 0, 0), 1},
        {"the heavier int", {0.25f, 0.5f}, true, 5.5f, float4(1, 4, 0.5f, 0), 2},
    };
    // Case 1 leaves a rest of 0.5 for the defaults: 4 * 0.25 + 8 * 0.25 + 2 * 0.5 = 4. Case 2 has
    // none to add and stays at 3, unscaled. Case 3 sums to 1.25, so the defaults get nothing and 3
    // + 4 = 7 is not scaled down. Case 4 gives 1 + 4 + 0.5 = 5.5, and its int comes from the
    // second source, whose 0.5 is the larger weight.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new output for each case keeps one case's results from passing as another's.
        ValueArray& out = v.Array();
        BlendValueArrays(c.withDefaults ? &defaults : nullptr, out, sources, c.weights, 2, mask);
        EXPECT_FLOAT_EQ(out.m_FloatValues[0], c.expectedFloat);
        EXPECT_TRUE(Float4Near(out.m_PositionValues[0], c.expectedPosition, 1e-6f));
        EXPECT_EQ(out.m_IntValues[0], c.expectedInt);
        EXPECT_FALSE(out.m_BoolValues[0]);
    }

    // Unflagged values stay.
    ValueArray& out = v.Array();
    // The 9 differs from anything this blend could produce, since 4 and 8 at half weight give 6,
    // so finding it afterwards shows that the slot was not written.
    out.m_FloatValues[0] = 9;
    mask.m_FloatValues[0] = false;
    const float weights[2] = {0.5f, 0.5f};
    BlendValueArrays(&defaults, out, sources, weights, 2, mask);
    EXPECT_EQ(out.m_FloatValues[0], 9.0f);
}

TEST(ValueArray, BlendedRotationsAlignTheirSigns)
{
    Values v({kQuaternionType});
    ValueArray& a = v.Array();
    ValueArray& b = v.Array();
    const float4 q = AxisAngle(0, 1, 0, 1.0f);
    a.m_QuaternionValues[0] = q;
    // A quaternion and its negative describe the same rotation. Summed as they are at half weight
    // they would cancel to zero, which has no direction to normalise, so the blend must flip one
    // of them first.
    b.m_QuaternionValues[0] = -q;
    const ValueArray* sources[2] = {&a, &b};
    const float weights[2] = {0.5f, 0.5f};
    ValueArray& out = v.Array();
    BlendValueArrays(nullptr, out, sources, weights, 2, v.Mask(true));
    EXPECT_TRUE(Float4Near(out.m_QuaternionValues[0], q, 1e-6f));

    // A lone half weight meets the identity default halfway.
    ValueArray& defaults = v.Array();
    // A count of 1 leaves the second source out. The rest of 0.5 goes to the identity, and two
    // equal weights meet exactly halfway, turning 1 into 0.5.
    BlendValueArrays(&defaults, out, sources, weights, 1, v.Mask(true));
    EXPECT_TRUE(Float4Near(out.m_QuaternionValues[0], AxisAngle(0, 1, 0, 0.5f), 1e-6f));
}

TEST(ValueArray, TieOfIntsTakesTheFirstSource)
{
    Values v({kIntType});
    ValueArray& a = v.Array();
    ValueArray& b = v.Array();
    a.m_IntValues[0] = 1, b.m_IntValues[0] = 2;
    const ValueArray* sources[2] = {&a, &b};
    // With equal weights a later source must not replace an earlier one, so the int is the first
    // source's 1.
    const float weights[2] = {0.5f, 0.5f};
    ValueArray& out = v.Array();
    BlendValueArrays(nullptr, out, sources, weights, 2, v.Mask(true));
    EXPECT_EQ(out.m_IntValues[0], 1);
}

TEST(ValueArray, LayersBlendOverOrAddToTheirBase)
{
    struct Case
    {
        const char* name;
        bool additive;
        float weight;
        bool pending;
        float4 expectedPosition;
        float expectedFloat;
        int32_t expectedInt;
        float4 expectedRotation;
    };
    const float4 layerTurn = AxisAngle(0, 0, 1, 1.0f);
    const float4 baseTurn = AxisAngle(0, 0, 1, 0.5f);
    // Layer: position (2, 0, 0), float 4, int 5, a turn of 1 about z. Base
    // (destination): (1, 1, 1), 2, 3, a turn of 0.5 about z. Default: 0, 10,
    // 7, identity.
    const Case cases[] = {
        {"additive half", true, 0.5f, false, float4(2, 1, 1, 0), 4, 3,
         quatMul(baseTurn, normalize(float4(0, 0, 0.5f * layerTurn.z, layerTurn.w)))},
        {"override half", false, 0.5f, false, float4(1.5f, 0.5f, 0.5f, 0), 3, 3,
         AxisAngle(0, 0, 1, 0.75f)},
        {"override whole", false, 1, false, float4(2, 0, 0, 0), 4, 5, layerTurn},
        {"over the default where pending", false, 0.75f, true, float4(1.5f, 0, 0, 0), 5.5f, 5,
         normalize(lerp(float4(0, 0, 0, 1), layerTurn, 0.75f))},
    };
    // Additive at half weight gives 2 + 4 * 0.5 = 4 for the float, override gives 4 * 0.5 + 2 *
    // 0.5 = 3, and the pending case starts from the default 10: 4 * 0.75 + 10 * 0.25 = 5.5. The
    // int stays at 3 for a weight of 0.5 and changes to 5 only above that.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Values v({kPositionType, kFloatType, kIntType, kQuaternionType});
        ValueArray& layer = v.Array();
        ValueArray& destination = v.Array();
        ValueArray& defaults = v.Array();
        layer.m_PositionValues[0] = float4(2, 0, 0, 0);
        layer.m_FloatValues[0] = 4;
        layer.m_IntValues[0] = 5;
        layer.m_QuaternionValues[0] = layerTurn;
        destination.m_PositionValues[0] = float4(1, 1, 1, 0);
        destination.m_FloatValues[0] = 2;
        destination.m_IntValues[0] = 3;
        destination.m_QuaternionValues[0] = baseTurn;
        defaults.m_FloatValues[0] = 10;
        defaults.m_IntValues[0] = 7;
        ValueArrayMask& pending = v.Mask(c.pending);
        BlendValueArrayLayer(defaults, layer, v.Mask(true), c.additive, destination, pending,
                             c.weight);
        EXPECT_TRUE(Float4Near(destination.m_PositionValues[0], c.expectedPosition, 1e-6f, 3));
        EXPECT_FLOAT_EQ(destination.m_FloatValues[0], c.expectedFloat);
        EXPECT_EQ(destination.m_IntValues[0], c.expectedInt);
        EXPECT_TRUE(Float4Near(destination.m_QuaternionValues[0], c.expectedRotation, 1e-6f));
        // The layer wrote all four values, so none may still be pending, whether the case started
        // with the flags set or clear.
        EXPECT_FALSE(pending.m_FloatValues[0] || pending.m_PositionValues[0] ||
                     pending.m_QuaternionValues[0] || pending.m_IntValues[0]);
    }
}

TEST(ValueArray, LayerLeavesUnflaggedValuesAndTheirPendingFlags)
{
    Values v({kFloatType, kFloatType});
    ValueArray& layer = v.Array();
    ValueArray& destination = v.Array();
    layer.m_FloatValues[0] = layer.m_FloatValues[1] = 4;
    // Only the second float belongs to the layer, while both are pending. The first must keep its
    // value and its flag, so that a later layer still starts from the default there.
    ValueArrayMask& layerMask = v.Mask(false);
    layerMask.m_FloatValues[1] = true;
    ValueArrayMask& pending = v.Mask(true);
    BlendValueArrayLayer(v.Array(), layer, layerMask, false, destination, pending, 1);
    EXPECT_EQ(destination.m_FloatValues[0], 0.0f);
    EXPECT_EQ(destination.m_FloatValues[1], 4.0f);
    EXPECT_TRUE(pending.m_FloatValues[0]);
    EXPECT_FALSE(pending.m_FloatValues[1]);
}

TEST(ValueArray, DifferencesSubtractAndAddBack)
{
    Values v({kPositionType, kFloatType, kQuaternionType, kScaleType});
    ValueArray& reference = v.Array();
    ValueArray& values = v.Array();
    reference.m_PositionValues[0] = float4(1, 2, 3, 0);
    reference.m_FloatValues[0] = 5;
    reference.m_QuaternionValues[0] = AxisAngle(1, 0, 0, 0.4f);
    values.m_PositionValues[0] = float4(4, 4, 4, 0);
    values.m_FloatValues[0] = 6;
    values.m_QuaternionValues[0] = AxisAngle(1, 0, 0, 1.0f);
    values.m_ScaleValues[0] = float4(2, 2, 2, 1);
    // The subtraction works in place, so the values are saved first; the second half of the test
    // needs them again.
    ValueArray& original = v.Array();
    CopyValueArray(values, original);

    ValueArrayMask& mask = v.Mask(true);
    // Position (4, 4, 4) - (1, 2, 3) = (3, 2, 1), float 6 - 5 = 1, and a turn of 1.0 less 0.4
    // about the same axis leaves 0.6. Scales are subtracted as well, not divided: 2 - 1 = 1.
    SubtractValueArray(reference, values, mask);
    EXPECT_TRUE(Float4Near(values.m_PositionValues[0], float4(3, 2, 1, 0), 0, 3));
    EXPECT_EQ(values.m_FloatValues[0], 1.0f);
    EXPECT_TRUE(Float4Near(values.m_QuaternionValues[0], AxisAngle(1, 0, 0, 0.6f), 1e-6f));
    EXPECT_TRUE(Float4Near(values.m_ScaleValues[0], float4(1, 1, 1, 0), 0, 3));

    // Half of (original - reference) onto the reference.
    ValueArray& destination = v.Array();
    CopyValueArray(reference, destination);
    // Starting from the reference, half the difference gives 1 + 0.5 * 3 = 2.5 for x and 5 + 0.5 *
    // 1 = 5.5 for the float.
    AddValueArrayDifference(original, reference, destination, mask, 0.5f);
    EXPECT_TRUE(Float4Near(destination.m_PositionValues[0], float4(2.5f, 3, 3.5f, 0), 1e-6f, 3));
    EXPECT_FLOAT_EQ(destination.m_FloatValues[0], 5.5f);
    // The weighted difference scales x, y, z, not the angle exactly.
    const float4 half = normalize(float4(0.5f * std::sin(0.3f), 0, 0, std::cos(0.3f)));
    // The difference is a turn of 0.6, so its vector part is sin(0.3). Halving that and
    // normalising gives a turn of about 0.307, not 0.3, which is why the expected value is built
    // the same way.
    EXPECT_TRUE(Float4Near(destination.m_QuaternionValues[0],
                           quatMul(AxisAngle(1, 0, 0, 0.4f), half), 1e-6f));
}

TEST(NamedValueId, IsTheChecksumOfTheName)
{
    // The samples lie at the start, in the middle and at the end of the name table. A name added
    // or dropped between them would shift the later indexes and fail here.
    const struct
    {
        uint32_t index;
        const char* name;
    } cases[] = {{0, "T"},
                 {kGravityWeightName, "GravityWeight"},
                 {65, "StabilizeFeet"},
                 {102, "DynamicCurve"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetNamedValueId(c.index), Crc(c.name)) << c.name;
}

TEST(NamedValueId, FirstUseFromManyThreadsAtOnceAgrees)
{
    // Run alone (as ctest does) the table is built here, by whichever thread
    // comes first.
    std::atomic<bool> go{false};
    // Sized before the threads start, so the storage never moves, and each thread writes its own
    // element. No lock is needed.
    std::vector<uint32_t> seen(8);
    std::vector<std::thread> threads;
    for (uint32_t i = 0; i < seen.size(); ++i)
        threads.emplace_back(
            [&, i]
            {
                while (!go.load())
                {
                }
                seen[i] = GetNamedValueId(kGravityWeightName);
            });
    // The threads spin until this store, which makes their first calls overlap as closely as
    // possible.
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    // Read after the joins, when all writes are complete.
    for (uint32_t id : seen)
        EXPECT_EQ(id, Crc("GravityWeight"));
}
