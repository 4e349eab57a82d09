// A controller's clips merged into one clip binding set: constant transform
// values, per-clip curve tables, masks, parameter and object-reference
// curves, and slots of clips that cannot be played.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Assets/ClipBindingSet.h"
#include "Runtime/Animation/Assets/Tests/AnimationAssetTestSupport.h"
#include "Runtime/Animation/Controller/ControllerRecords.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Testing/LogCapture.h"

using namespace movira;
using movira::memory::ChainedAllocator;
using movira::memory::MoviraAllocator;

namespace
{
GenericBinding FloatCurve(uint16_t classID, uint32_t attribute, uint8_t customType = 0,
                          uint32_t path = 0)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.classID = classID;
    binding.customType = customType;
    return binding;
}

// The attribute picks the transform property: 1 is a position, 2 a rotation and 3 a scale.
GenericBinding TransformCurve(uint32_t path, uint32_t attribute)
{
    return FloatCurve(ClassID(Transform), attribute, 0, path);
}

GenericBinding ReferenceCurve(uint16_t classID, uint32_t attribute)
{
    GenericBinding binding = FloatCurve(classID, attribute);
    binding.isPPtrCurve = 1;
    return binding;
}

// How a clip numbers its curves: streamed, dense, then the constant values.
struct Curves
{
    uint32_t streamed = 0;
    uint32_t dense = 0;
    std::vector<float> constants;
};

// Copies a curve table so that it can be compared as a whole. A null table gives an empty vector,
// so a missing table fails the comparison instead of being read; a non-null one must hold at least
// count entries.
std::vector<int16_t> Table(const int16_t* table, int64_t count)
{
    return table != nullptr ? std::vector<int16_t>(table, table + count) : std::vector<int16_t>();
}

// Holds one controller and at most one live set. Build stores the new set in m_Set without
// destroying the old one, so a test that builds repeatedly has to destroy the set and null m_Set
// in between; otherwise the lost blocks fail the count in TearDown.
class ClipBindingSetTest : public AnimationAssetTest
{
protected:
    ClipBindingSetTest() : m_Counting(m_Heap) {}
    void SetUp() override
    {
        AnimationAssetTest::SetUp();
        m_Controller = BuildScreenController(m_ConstantAllocator);
    }
    void TearDown() override
    {
        DestroyClipBindingSet(m_Set, m_Counting);
        EXPECT_EQ(m_Counting.GetLiveBlocks(), 0);
        AnimationAssetTest::TearDown();
    }

    // Makes a clip whose curves are numbered through the three storages in turn: with {3, 0, {1,
    // 2, 3}} curves 0 to 2 are streamed and 3 to 5 constant. Bindings take their curves in list
    // order, so that order decides which storage each one reads.
    AnimationClip* Clip(std::vector<GenericBinding> bindings, const Curves& curves)
    {
        ClipBuilder builder;
        if (curves.streamed != 0)
        {
            // A single frame carries a zero key for each streamed curve, so the declared count is
            // backed by data; a clip that declares more than its data holds is refused, as
            // UnplayableClipsKeepTheirSlots shows.
            StreamedFrame first{0, {}};
            for (uint32_t curve = 0; curve < curves.streamed; ++curve)
                first.keys.push_back({curve, 0, 0, 0, 0});
            builder.Streamed(curves.streamed, {first});
        }
        if (curves.dense != 0)
            builder.Dense(curves.dense, 30, 0, std::vector<float>(curves.dense, 0.0f));
        builder.Constant(curves.constants);
        return ClipOf(std::move(bindings), builder);
    }
    // The stored muscle clip exists only after WriteObject, so the curve data is put in
    // afterwards. Tests that damage a clip likewise change the stored muscle clip after this
    // returns and before Build.
    AnimationClip* ClipOf(std::vector<GenericBinding> bindings, const ClipBuilder& builder)
    {
        AnimationClip* clip = New<AnimationClip>("clip");
        for (const GenericBinding& binding : bindings)
            clip->GetBindingConstant().genericBindings.push_back(binding);
        clip->SetMuscleClipSize(1024);
        WriteObject(*clip);  // makes the muscle clip
        clip->GetStoredMuscleClip()->m_Clip.Set(builder.Build(clip->GetBlobAllocator()));
        return clip;
    }
    const ClipBindingSet& Build(std::vector<AnimationClip*> clips)
    {
        AnimationClipList list;
        for (AnimationClip* clip : clips)
            list.push_back(PPtr<AnimationClip>(clip));
        return Build(list);
    }
    // Returns a reference into m_Set, valid until the set is destroyed. It dereferences the
    // result, so the case that yields null calls BuildClipBindingSet directly.
    const ClipBindingSet& Build(const AnimationClipList& list)
    {
        m_Set = BuildClipBindingSet(m_Controller, list, m_Counting);
        return *m_Set;
    }
    const ClipSetEntry& Slot(uint32_t i) const { return m_Set->m_AnimationSet->m_Clips[i]; }
    // Packs each binding into path * 10 + attribute, so path 3 with attribute 2 reads 32. This is
    // only unambiguous for attributes below 10 and small paths; hashed paths can wrap.
    std::vector<uint32_t> Transforms() const
    {
        std::vector<uint32_t> paths;
        for (uint64_t i = 0; i < m_Set->m_TransformBindingCount; ++i)
            paths.push_back(m_Set->m_TransformBindings[i].path * 10 +
                            m_Set->m_TransformBindings[i].attribute);
        return paths;
    }
    std::vector<float> Constants() const
    {
        return std::vector<float>(m_Set->m_ConstantValues,
                                  m_Set->m_ConstantValues + m_Set->m_ConstantValueCount);
    }

    ChainedAllocator m_ConstantAllocator{4096};
    MoviraAllocator m_Heap{kMemAnimation};
    CountingAllocator m_Counting;
    ControllerConstant* m_Controller = nullptr;
    ClipBindingSet* m_Set = nullptr;
};

TEST_F(ClipBindingSetTest, SharedConstantTransformComesLastWithItsValuesStoredOnce)
{
    // Path 2's position is constant (1, 2, 3) in both clips, after their animated curves.
    AnimationClip* a = Clip({TransformCurve(1, 1), TransformCurve(2, 1)}, {3, 0, {1, 2, 3}});
    // This clip's rotation of path 3 takes dense curves 0 to 3, which moves path 2's position to
    // curve 4; in the first clip it starts at curve 3. The same values are thus found at different
    // curve numbers.
    AnimationClip* b = Clip({TransformCurve(3, 2), TransformCurve(2, 1)}, {0, 4, {1, 2, 3}});
    const ClipBindingSet& set = Build({a, b});

    // Reads as path 1 position, path 3 rotation, path 2 position: the constant one is moved behind
    // the animated ones, and only the first two count as animated.
    EXPECT_EQ(Transforms(), (std::vector<uint32_t>{11, 32, 21}));
    EXPECT_EQ(set.m_AnimatedTransformCount, 2);
    EXPECT_EQ(Constants(), (std::vector<float>{1, 2, 3}));
    // A table has one entry per value of its type and holds the clip's first curve for it. The
    // position values are path 1 and path 2; the second clip does not animate path 1, hence -1.
    EXPECT_EQ(Table(Slot(0).m_Bindings.m_PositionBindings, 2), (std::vector<int16_t>{0, 3}));
    EXPECT_EQ(Table(Slot(1).m_Bindings.m_PositionBindings, 2), (std::vector<int16_t>{-1, 4}));
    EXPECT_EQ(Table(Slot(1).m_Bindings.m_QuaternionBindings, 1), (std::vector<int16_t>{0}));
    // Neither clip evaluates the constant curves at its end.
    EXPECT_EQ(Slot(0).m_TotalCurveCount, 3u);
    EXPECT_EQ(Slot(1).m_TotalCurveCount, 4u);

    // Binding values: transforms numbered per type, in list order.
    const ValueArrayConstant& values = *set.m_AnimationSet->m_DynamicValuesConstant;
    ASSERT_EQ(values.m_Count, 3u);
    const uint32_t expected[3][3] = {
        {1, kPositionType, 0}, {3, kQuaternionType, 0}, {2, kPositionType, 1}};
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(values.m_ValueArray[i].m_ID, expected[i][0]);
        EXPECT_EQ(values.m_ValueArray[i].m_Type, expected[i][1]);
        EXPECT_EQ(values.m_ValueArray[i].m_Index, expected[i][2]);
    }
}

// Both clips bind only path 7's position, so it reads curves 0 to 2 and the storage of those
// curves decides the case. The -0.0f case differs in the sign bit alone, which a float comparison
// would miss; in the last case curve 2 lies past the two constants.
TEST_F(ClipBindingSetTest, ATransformIsConstantOnlyWhereEveryClipHoldsTheSameValues)
{
    const struct
    {
        Curves first, second;
        bool constant;
    } cases[] = {
        {{0, 0, {1, 2, 3}}, {0, 0, {1, 2, 3}}, true},
        {{0, 0, {1, 2, 3}}, {3, 0, {}}, false},                // streamed in the second
        {{0, 0, {1, 2, 3}}, {0, 3, {}}, false},                // dense in the second
        {{0, 0, {1, 2, 3}}, {0, 0, {1, 2, 4}}, false},         // another value
        {{0, 0, {0.0f, 0, 0}}, {0, 0, {-0.0f, 0, 0}}, false},  // compared by bytes
        {{0, 0, {1, 2}}, {0, 0, {1, 2}}, false},               // values the clip does not hold
    };
    for (const auto& c : cases)
    {
        const ClipBindingSet& set =
            Build({Clip({TransformCurve(7, 1)}, c.first), Clip({TransformCurve(7, 1)}, c.second)});
        EXPECT_EQ(set.m_AnimatedTransformCount, c.constant ? 0 : 1);
        EXPECT_EQ(set.m_ConstantValueCount, c.constant ? 3u : 0u);
        // The next round's Build overwrites m_Set, so this set is released here; the null keeps
        // TearDown from destroying it twice.
        DestroyClipBindingSet(m_Set, m_Counting);
        m_Set = nullptr;
    }
}

TEST_F(ClipBindingSetTest, AnimatorCurvesDriveParametersUnlessTheyAreMuscles)
{
    const uint32_t hide = NameHash("Hide");
    const uint32_t gravity = GetNamedValueId(kGravityWeightName);
    // Curves 0 to 3 belong to hide, Show, gravity and the script in that order. Custom type 8
    // makes the Show curve a muscle curve, and the script's curve has the same attribute as hide
    // but another class.
    AnimationClip* clip = Clip(
        {FloatCurve(ClassID(Animator), hide), FloatCurve(ClassID(Animator), NameHash("Show"), 8),
         FloatCurve(ClassID(Animator), gravity), FloatCurve(ClassID(MonoBehaviour), hide)},
        {4, 0, {}});
    const ClipBindingSet& set = Build({clip});

    ASSERT_EQ(set.m_FloatBindingCount, 3u);  // the muscle curve is no binding
    const ClipSet& animationSet = *set.m_AnimationSet;
    const int32_t hideParameter = FindValueIndex(m_Controller->m_Values.Get(), hide);
    const int32_t showParameter = FindValueIndex(m_Controller->m_Values.Get(), NameHash("Show"));
    ASSERT_GE(hideParameter, 0);
    // Map order: the Animator's curves by attribute, then the script's.
    const uint32_t hideFloat = hide < gravity ? 0 : 1;
    // The two Animator floats take places 0 and 1 by the size of their hashes, so gravity's place
    // is 1 - hideFloat. The value map leads from a parameter to its float, with -1 where no float
    // drives it; Show gets -1 although a muscle curve carries its hash.
    EXPECT_EQ(animationSet.m_ValueMap[hideParameter], int32_t(hideFloat));
    EXPECT_EQ(animationSet.m_ValueMap[showParameter], -1);
    EXPECT_EQ(animationSet.m_GravityWeightIndex, int32_t(1 - hideFloat));
    EXPECT_EQ(set.m_FloatBindings[2].classID, ClassID(MonoBehaviour));
    // The muscle curve keeps its curve: the script's float reads curve 3.
    EXPECT_EQ(Slot(0).m_Bindings.m_FloatBindings[2], 3);
}

TEST_F(ClipBindingSetTest, ObjectReferenceCurvesAreIntValuesReadingTheClipsMapping)
{
    AnimationClip* clip =
        Clip({FloatCurve(ClassID(MonoBehaviour), 5), ReferenceCurve(ClassID(SpriteRenderer), 0)},
             {2, 0, {}});
    // The set points straight at this mapping, as checked at the end, so it has to be complete
    // before Build; a later push_back could move the data.
    clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(clip));
    clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>());
    const ClipBindingSet& set = Build({clip});

    ASSERT_EQ(set.m_PPtrBindingCount, 1u);
    EXPECT_EQ(set.m_PPtrBindings[0].classID, ClassID(SpriteRenderer));
    const ValueArrayConstant& values = *set.m_AnimationSet->m_DynamicValuesConstant;
    ASSERT_EQ(values.m_Count, 2u);
    EXPECT_EQ(values.m_ValueArray[1].m_Type, uint32_t(kIntType));
    EXPECT_EQ(values.m_ValueArray[1].m_Index, 0u);
    EXPECT_EQ(Table(Slot(0).m_Bindings.m_IntegerBindings, 1), (std::vector<int16_t>{1}));
    EXPECT_EQ(set.m_AnimationSet->m_IntegerStride, 4);
    // The table is two references of four bytes each, 2 * 4 = 8; the null reference takes its
    // place too.
    EXPECT_EQ(Slot(0).m_Bindings.m_IntegerTableSize, 8u);
    EXPECT_EQ(Slot(0).m_Bindings.m_IntegerTable,
              reinterpret_cast<const uint8_t*>(clip->GetBindingConstant().pptrCurveMapping.data()));
}

TEST_F(ClipBindingSetTest, LayerMasksLetThroughWhatTheSkeletonMaskAllows)
{
    const uint32_t panel = NameHash("Panel"), other = NameHash("Other");
    // Position, rotation and float take 3 + 4 + 1 = 8 curves. The script's float is bound to the
    // path that the screen mask blocks, yet it is let through in all three cases: the skeleton
    // mask acts only on the transforms here.
    AnimationClip* clip = Clip({TransformCurve(panel, 1), TransformCurve(other, 2),
                                FloatCurve(ClassID(MonoBehaviour), 9, 0, other)},
                               {8, 0, {}});
    LayerConstant& layer = *m_Controller->m_LayerArray[0].Get();
    SkeletonMask* screenMask = layer.m_SkeletonMask.Get();
    SkeletonMask empty;
    SkeletonMask zeroWeights;
    SkeletonMaskElement zero[2] = {{panel, 0}, {other, 0}};
    zeroWeights.m_Count = 2;
    zeroWeights.m_Data.Set(zero);
    const struct
    {
        SkeletonMask* mask;
        bool panel, other, script;
    } cases[] = {
        {screenMask, true, false, true},
        {&empty, true, true, true},
        {&zeroWeights, false, false, true},
    };
    for (const auto& c : cases)
    {
        layer.m_SkeletonMask.Set(c.mask);
        const ClipSet& set = *Build({clip}).m_AnimationSet;
        const ValueArrayMask& mask = *set.m_LayerMasks[0];
        EXPECT_EQ(mask.m_PositionValues[0], c.panel);
        EXPECT_EQ(mask.m_QuaternionValues[0], c.other);
        EXPECT_EQ(mask.m_FloatValues[0], c.script);
        // A mask that lets everything through is known as such, so that no
        // evaluation applies it.
        EXPECT_EQ(set.m_LayerMaskFull[0], c.panel && c.other && c.script);
        DestroyClipBindingSet(m_Set, m_Counting);
        m_Set = nullptr;
    }
    // The other two masks live on this test's stack, so the controller gets its own mask back
    // before they go.
    layer.m_SkeletonMask.Set(screenMask);
}

TEST_F(ClipBindingSetTest, UnplayableClipsKeepTheirSlots)
{
    AnimationClip* played = Clip({TransformCurve(1, 3)}, {3, 0, {}});
    AnimationClip* withoutMuscleClip = New<AnimationClip>("bare");
    withoutMuscleClip->GetBindingConstant().genericBindings.push_back(TransformCurve(2, 1));
    // Its last binding starts at curve 32768.
    AnimationClip* huge = Clip(std::vector<GenericBinding>(8193, TransformCurve(3, 2)), {});
    // A rotation takes four curves, so binding 8192, the last, starts at 8192 * 4 = 32768, one
    // more than the int16_t entries of the curve tables can hold.
    TestLog::ExpectError("Animation clip clip has too many curves for a controller (curve "
                         "indices above 32767); it is not played");
    // A muscle curve index far past its three curves would size every
    // animator's sampling output.
    AnimationClip* pastItsCurves = Clip({TransformCurve(4, 3)}, {3, 0, {}});
    pastItsCurves->GetStoredMuscleClip()->m_IndexArray[5] = 600000000;
    TestLog::ExpectError(
        "Animation clip clip is damaged (a muscle curve index past its curves); it is not played");
    AnimationClip* atItsCurveCount = Clip({TransformCurve(4, 3)}, {3, 0, {}});
    // Three curves are numbered 0 to 2, so 3 is the lowest index refused; the clip with index 2
    // further down is played.
    atItsCurveCount->GetStoredMuscleClip()->m_IndexArray[0] = 3;
    TestLog::ExpectError(
        "Animation clip clip is damaged (a muscle curve index past its curves); it is not played");
    // Curve counts past the clip's data would size every animator's key cache
    // (20 bytes a streamed curve) and sampling output.
    const std::vector<uint32_t> oneKey = StreamedWords({{0, {{0, 1, 2, 3, 4}}}});
    // The words hold a key for curve 0 only, while the clip claims 400000000 curves; at 20 bytes
    // each that would ask for 8 billion bytes.
    AnimationClip* streamPastItsData =
        ClipOf({TransformCurve(5, 3)}, ClipBuilder().StreamedWords(400000000, oneKey));
    AnimationClip* densePastItsSamples =
        ClipOf({TransformCurve(5, 3)}, ClipBuilder().Dense(3, 30, 0, {1, 2, 3}));
    // The clip is built with matching counts and the curve count is raised afterwards, leaving
    // four curves with three samples.
    densePastItsSamples->GetStoredMuscleClip()->m_Clip.Get()->m_DenseClip.m_CurveCount = 4;
    for (int i = 0; i < 2; ++i)
        TestLog::ExpectError(
            "Animation clip clip is damaged (more curves than its data holds); it is not played");
    // The list order fixes the slot numbers: 0 is played, 1 to 7 are not, 8 and 9 are.
    AnimationClipList list;
    list.push_back(PPtr<AnimationClip>(played));
    list.push_back(PPtr<AnimationClip>(123456789));  // missing
    list.push_back(PPtr<AnimationClip>(withoutMuscleClip));
    list.push_back(PPtr<AnimationClip>(huge));
    list.push_back(PPtr<AnimationClip>(pastItsCurves));
    list.push_back(PPtr<AnimationClip>(atItsCurveCount));
    list.push_back(PPtr<AnimationClip>(streamPastItsData));
    list.push_back(PPtr<AnimationClip>(densePastItsSamples));
    // Its last curve is a muscle curve: played.
    AnimationClip* lastCurveMuscle = Clip({TransformCurve(4, 3)}, {3, 0, {}});
    lastCurveMuscle->GetStoredMuscleClip()->m_IndexArray[0] = 2;
    list.push_back(PPtr<AnimationClip>(lastCurveMuscle));
    // At their data's sizes: played.
    AnimationClip* atItsData =
        ClipOf({TransformCurve(4, 3)},
               ClipBuilder().StreamedWords(1, oneKey).Dense(2, 30, 0, {1, 2}).Constant({0}));
    list.push_back(PPtr<AnimationClip>(atItsData));
    const ClipBindingSet& set = Build(list);

    ASSERT_EQ(set.m_AnimationSet->m_ClipCount, 10u);
    EXPECT_EQ(Slot(0).m_TotalCurveCount, 3u);
    EXPECT_NE(Slot(8).m_Clip, nullptr);
    EXPECT_EQ(Slot(8).m_TotalCurveCount, 3u);
    EXPECT_NE(Slot(9).m_Clip, nullptr);
    // An unplayable clip keeps its place, so slot numbers still match the list; it is recognised
    // by a null m_Clip and has no tables or curves.
    for (uint32_t i = 1; i < 8; ++i)
    {
        EXPECT_EQ(Slot(i).m_Clip, nullptr);
        EXPECT_EQ(Slot(i).m_ClipIndex, int32_t(i));
        EXPECT_EQ(Slot(i).m_TotalCurveCount, 0u);
        EXPECT_EQ(Slot(i).m_Bindings.m_ScaleBindings, nullptr);
    }
    // Paths 2, 3 and 5 are missing, as only refused clips bind them; path 4 is there because of
    // slots 8 and 9.
    EXPECT_EQ(Transforms(), (std::vector<uint32_t>{13, 43}));
}

TEST_F(ClipBindingSetTest, ClipsAnimatingNothingCountTheirMuscleCurves)
{
    AnimationClip* clip = Clip({}, {9, 0, {}});
    // Without bindings only the muscle curves need evaluating: index 6 is the highest, so 6 + 1 =
    // 7 of the nine curves are counted.
    clip->GetStoredMuscleClip()->m_IndexArray[12] = 6;
    const ClipBindingSet& set = Build({clip, Clip({}, {})});

    EXPECT_EQ(set.m_FloatBindings, nullptr);
    EXPECT_EQ(set.m_PPtrBindings, nullptr);
    EXPECT_EQ(set.m_TransformBindings, nullptr);
    EXPECT_EQ(set.m_ConstantValues, nullptr);
    EXPECT_EQ(set.m_FloatBindingCount + set.m_PPtrBindingCount + set.m_TransformBindingCount, 0u);
    EXPECT_EQ(set.m_AnimationSet->m_DynamicValuesConstant->m_Count, 0u);
    EXPECT_EQ(Slot(0).m_TotalCurveCount, 7u);
    EXPECT_EQ(Slot(1).m_TotalCurveCount, 0u);
    EXPECT_EQ(Slot(0).m_Bindings.m_FloatBindings, nullptr);
}

TEST_F(ClipBindingSetTest, OddTransformAttributesOwnNoValueButTakeACurve)
{
    // Attribute 4 takes one curve and gets no value, so path 2's position starts at curve 1 and
    // ends at 3, giving a total of four. Skipping the odd binding's curve as well would shift the
    // position to curve 0.
    AnimationClip* clip = Clip({TransformCurve(1, 4), TransformCurve(2, 1)}, {4, 0, {}});
    const ClipBindingSet& set = Build({clip});
    EXPECT_EQ(Transforms(), (std::vector<uint32_t>{21}));
    EXPECT_EQ(set.m_AnimationSet->m_DynamicValuesConstant->m_Count, 1u);
    EXPECT_EQ(Table(Slot(0).m_Bindings.m_PositionBindings, 1), (std::vector<int16_t>{1}));
    EXPECT_EQ(Slot(0).m_TotalCurveCount, 4u);
}

TEST_F(ClipBindingSetTest, WithoutConstantNothingIsBuilt)
{
    EXPECT_EQ(BuildClipBindingSet(nullptr, AnimationClipList(), m_Counting), nullptr);
    EXPECT_EQ(m_Counting.GetCalls(), 0u);
}

TEST(BindingKeyLess, TransformsComeFirstThenClassesByTheirFields)
{
    GenericBinding script = FloatCurve(ClassID(MonoBehaviour), 1);
    script.script = PPtr<Object>(7);
    GenericBinding laterScript = script;
    laterScript.script = PPtr<Object>(8);
    GenericBinding transformAndScript = TransformCurve(5, 1);
    transformAndScript.script = PPtr<Object>(9);
    // For classes other than Transform the cases fix this order: class first, reference curves
    // after plain ones, and custom type and path both ahead of attribute. Transforms differ: there
    // attribute comes before path and the script is ignored.
    const struct
    {
        GenericBinding a, b;
        bool less;
    } cases[] = {
        {TransformCurve(9, 1), FloatCurve(ClassID(GameObject), 0), true},
        {TransformCurve(1, 2), TransformCurve(9, 1), false},
        {TransformCurve(1, 1), TransformCurve(9, 1), true},
        {transformAndScript, TransformCurve(5, 1), false},  // only attribute and path count
        {FloatCurve(ClassID(GameObject), 9), FloatCurve(ClassID(Animator), 1), true},
        {ReferenceCurve(ClassID(Animator), 1), FloatCurve(ClassID(Animator), 1, 30), false},
        {FloatCurve(ClassID(Animator), 9, 1), FloatCurve(ClassID(Animator), 1, 2), true},
        {FloatCurve(ClassID(Animator), 1, 0, 8), FloatCurve(ClassID(Animator), 9, 0, 2), false},
        {script, laterScript, true},
        {FloatCurve(ClassID(Animator), 1), FloatCurve(ClassID(Animator), 2), true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(BindingKeyLess()(c.a, c.b), c.less) << c.a.classID << " " << c.a.attribute;
        // The reverse must not hold too, or the ordering would not be strict. Where less is false
        // the keys may be equivalent, so the reverse is left unchecked.
        if (c.less)
        {
            EXPECT_FALSE(BindingKeyLess()(c.b, c.a));
        }
    }
}

TEST(TransformCurveCount, RotationsTakeFourPositionsAndScalesThree)
{
    // Indexed by attribute: 1 and 3 take three curves, 2 takes four, and 0 and 4 take one. A wrong
    // count would shift the first curve of the bindings that follow in the clip.
    const uint32_t counts[] = {1, 3, 4, 3, 1};
    for (uint32_t attribute = 0; attribute < 5; ++attribute)
        EXPECT_EQ(GetTransformCurveCount(attribute), counts[attribute]) << attribute;
}
}  // namespace
