/*
 * Checks what a clip answers from memory, whom it tells about changes, and how records of older
 * versions are converted when read. The query tests fill a clip directly, then use Loaded to drop
 * the cached range or MuscleClip to obtain muscle data they can edit. The conversion tests
 * describe an old record as a small struct, which ReadOld writes together with its own type tree
 * and reads into a new clip. The user log, the recorded callbacks and the legacy callback entry
 * are shared by all tests here, so they are reset around each use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/Assets/Tests/AnimationAssetTestSupport.h"
#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"

using namespace movira;

namespace
{
// One key at time 0 unless told otherwise; an empty list gives a curve without keys. The Animator
// class matters, because the clip looks at root, motion and muscle names only on curves of that
// class.
FloatCurve AnimatorCurve(const char* attribute, std::initializer_list<float> times = {0})
{
    FloatCurve curve;
    curve.attribute = attribute;
    curve.classID = ClassID(Animator);
    std::vector<Keyframe> keys;
    for (float time : times)
        keys.emplace_back(time, 0.0f);
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

class AnimationClipTest : public AnimationAssetTest
{
protected:
    void TearDown() override
    {
        // Cleared before the base class destroys the objects, since destroying a clip calls this
        // entry and would otherwise run the recorder again.
        g_AnimationClipLegacyCalls.EntriesForTests().didModifyClip = nullptr;
        AnimationAssetTest::TearDown();
    }
    // Hides the base version to supply the default type and name. The call inside is qualified so
    // that it reaches the base version and not itself.
    template <class T = AnimationClip>
    T* New(const char* name = "walk")
    {
        return AnimationAssetTest::New<T>(name);
    }
    // A clip as loaded: its range is computed on the next query.
    AnimationClip* Loaded(AnimationClip* clip)
    {
        clip->OnAfterLoad(kDidLoadFromDisk);
        return clip;
    }
    // The muscle clip the writer gives a clip of that blob size.
    ClipMuscleConstant& MuscleClip(AnimationClip& clip)
    {
        // With a size of 0 GetMuscleClip would return null. The write then creates the default
        // muscle clip if the clip has none, and the reference returned is to the clip's own data,
        // so edits take effect at once.
        clip.SetMuscleClipSize(1024);
        WriteObject(clip);
        return *clip.GetStoredMuscleClip();
    }
};
}  // namespace

TEST_F(AnimationClipTest, RangeSpansKeysAndEventsAndFallsBackToZeroToOne)
{
    AnimationClip* empty = Loaded(New());
    EXPECT_EQ(empty->GetRange(), std::make_pair(0.0f, 1.0f));
    empty->SetLegacy(true);
    // A legacy clip's length is the end of its range, here the 1 of the fallback.
    EXPECT_EQ(empty->GetLength(), 1.0f);

    AnimationClip* sprites = New();
    PPtrCurve curve;
    curve.curve.push_back(PPtrKeyframe{0.25f, PPtr<Object>()});
    curve.curve.push_back(PPtrKeyframe{2.0f, PPtr<Object>()});
    sprites->GetPPtrCurves().push_back(curve);
    Loaded(sprites);
    // The range ends one frame after the last reference key, at 2 + 1/60 with the default sample
    // rate of 60.
    EXPECT_EQ(sprites->GetRange(), std::make_pair(0.25f, 2.0f + 1.0f / 60.0f));

    AnimationClip* mixed = New();
    mixed->GetFloatCurves().push_back(AnimatorCurve("RootT.x", {0.5f, 1.5f}));
    // A curve without keys must not affect the range, least of all pull it towards the fallback of
    // 0 to 1.
    mixed->GetFloatCurves().push_back(AnimatorCurve("RootT.y", {}));
    AnimationEvent early, late;
    early.time = 0.1f;
    late.time = 3.0f;
    mixed->GetEvents() = {early, late};
    Loaded(mixed);
    // Both ends come from events here: 0.1 lies before the first key at 0.5, and 3 after the last
    // at 1.5.
    EXPECT_EQ(mixed->GetRange(), std::make_pair(0.1f, 3.0f));
    EXPECT_TRUE(mixed->HasEvents());

    // Cached until the next load.
    mixed->GetEvents().clear();
    EXPECT_EQ(mixed->GetRange(), std::make_pair(0.1f, 3.0f));
    Loaded(mixed);
    EXPECT_EQ(mixed->GetRange(), std::make_pair(0.5f, 1.5f));
}

TEST_F(AnimationClipTest, LengthIsTheMuscleDurationOnlyForAnimatorClips)
{
    AnimationClip* legacy = New();
    legacy->GetFloatCurves().push_back(AnimatorCurve("RootT.x", {0.5f, 2.5f}));
    legacy->SetLegacy(true);
    Loaded(legacy);
    // The end time counts, not the span: keys from 0.5 to 2.5 give 2.5 and not 2.
    EXPECT_EQ(legacy->GetLength(), 2.5f);
    // Without a muscle clip the duration is 0 and nothing loops, whatever the curves hold.
    EXPECT_EQ(legacy->GetDuration(), 0.0f);
    EXPECT_FALSE(legacy->IsLooping());

    AnimationClip* animated = New();
    ClipMuscleConstant& muscle = MuscleClip(*animated);
    muscle.m_StartTime = 0.5f;
    muscle.m_StopTime = 2.5f;
    muscle.m_LoopTime = true;
    // For an animator clip the length is stop minus start, 2.5 - 0.5, and the curves are not
    // consulted.
    EXPECT_EQ(animated->GetLength(), 2.0f);
    EXPECT_EQ(animated->GetDuration(), 2.0f);
    EXPECT_TRUE(animated->IsLooping());
    EXPECT_EQ(animated->GetMuscleClip(), &muscle);
    animated->SetMuscleClipSize(0);
    EXPECT_EQ(animated->GetMuscleClip(), nullptr);
    EXPECT_EQ(animated->GetLength(), 2.0f);  // the other queries still read it
}

TEST_F(AnimationClipTest, ApparentSpeedGrowsWithTheAngularSpeed)
{
    AnimationClip* clip = New();
    EXPECT_EQ(clip->GetApparentSpeed(), 0.0f);
    ClipMuscleConstant& muscle = MuscleClip(*clip);
    // The vector (3, 4, 0) has length 5, and an angular speed of 2 doubles it to the 10 expected
    // below. The 9 in the fourth component must not enter either result.
    muscle.m_AverageSpeed = math::float4(3, 4, 0, 9);
    muscle.m_AverageAngularSpeed = 2;
    EXPECT_EQ(clip->GetAverageSpeed(), Vector3f(3, 4, 0));
    EXPECT_EQ(clip->GetApparentSpeed(), 10.0f);
}

TEST_F(AnimationClipTest, OnlyGoalMuscleOrFingerCurvesMakeAClipHuman)
{
    AnimationClip* clip = New();
    // Root and motion curves also occur in generic clips, so they don't count as human.
    for (const char* root : {"MotionT.x", "RootT.x", "RootQ.w"})
        clip->GetFloatCurves().push_back(AnimatorCurve(root));
    FloatCurve elsewhere = AnimatorCurve(GetMuscleCurveName(kMuscleCurves));
    // A muscle name on another class proves nothing either. The same name on the Animator, added
    // further down, is what turns the answer.
    elsewhere.classID = ClassID(Transform);
    clip->GetFloatCurves().push_back(elsewhere);
    EXPECT_FALSE(clip->IsHumanMotion());
    clip->GetFloatCurves().push_back(AnimatorCurve(GetMuscleCurveName(kMuscleCurves)));
    EXPECT_TRUE(clip->IsHumanMotion());
}

TEST_F(AnimationClipTest, RenamingToAnotherNameTellsTheUsersOnce)
{
    AnimationClip* clip = New("walk");
    TestAnimationUser* user = New<TestAnimationUser>("controller");
    clip->AddUser(user->list);
    // Setting the name the clip already has is no change, so the user hears nothing.
    clip->SetName("walk");
    EXPECT_TRUE(TestAnimationUser::Log().empty());
    clip->SetName("run");
    EXPECT_EQ(TestAnimationUser::Log(), std::vector<std::string>{"OnDidModifyMotion controller"});
    EXPECT_STREQ(clip->GetName(), "run");
}

namespace
{
std::vector<std::string> s_Callbacks;

// What the legacy states do: take the change, or drop the clip and leave.
void RecordStates(AnimationClip* clip, AnimationClip::StateLink& states)
{
    // The list is a ring whose head belongs to the clip, so the walk ends on returning to the head
    // and an empty ring counts 0.
    int count = 0;
    for (AnimationClip::StateLink* link = states.next; link != &states; link = link->next)
        ++count;
    s_Callbacks.push_back((clip != nullptr ? "modified " : "gone ") + std::to_string(count));
    // A null clip means the clip is going away. Each link is taken out from the front: with a and
    // b in the ring the head first points to b, then to itself. The removed links get null
    // pointers, so they don't refer to the dying clip's head.
    if (clip == nullptr)
        while (states.next != &states)
        {
            AnimationClip::StateLink* link = states.next;
            states.next = link->next;
            link->next->previous = &states;
            link->previous = link->next = nullptr;
        }
}
}  // namespace

TEST_F(AnimationClipTest, DestroyingAClipEmptiesItsStatesAndTellsItsUsersBeforeUnlinking)
{
    // The second pass has no callback, so there the clip itself has to empty its ring of states.
    for (bool callback : {true, false})
    {
        s_Callbacks.clear();
        TestAnimationUser::Log().clear();
        g_AnimationClipLegacyCalls.EntriesForTests().didModifyClip =
            callback ? &RecordStates : nullptr;
        // Not made through the fixture's New, because the test destroys this clip itself and
        // TearDown would destroy it a second time.
        AnimationClip* clip = NewAnimationObject<AnimationClip>("walk");
        TestAnimationUser* first = New<TestAnimationUser>("first");
        TestAnimationUser* second = New<TestAnimationUser>("second");
        clip->AddUser(first->list);
        clip->AddUser(second->list);
        AnimationClip::StateLink a, b;
        clip->AddState(a);
        clip->AddState(b);
        // The load accounts for the first message to each user and for the first callback; the
        // destruction accounts for the rest.
        clip->OnAfterLoad(kDidLoadFromDisk);

        DestroySingleObject(clip);
        EXPECT_EQ(a.next, nullptr);
        EXPECT_EQ(b.previous, nullptr);
        EXPECT_EQ(first->list.GetSize(), 0);
        EXPECT_EQ(second->list.GetSize(), 0);
        // Users are told in the reverse of the order in which they were added. That the second
        // pair arrives at all shows the users were still linked when destruction began.
        const std::vector<std::string> told = {
            "OnDidModifyMotion second", "OnDidModifyMotion first",  // after the load
            "OnDidModifyMotion second", "OnDidModifyMotion first"};
        EXPECT_EQ(TestAnimationUser::Log(), told);
        const std::vector<std::string> calls = {"modified 2", "gone 2"};
        EXPECT_EQ(s_Callbacks, callback ? calls : std::vector<std::string>());
    }
}

namespace
{
// The fields of an older clip that the conversions read.
struct OldClip
{
    int version = 4;
    EngineString m_Name;
    FloatCurves m_FloatCurves;
    bool storesAnimationType = false;
    int32_t m_AnimationType = 0;
    bool storesMuscleClip = false;
    uint32_t m_MuscleClipSize = 0;
    // Not owned: the test builds it in the fixture's allocator, which has to outlive the write.
    ClipMuscleConstant* m_MuscleClip = nullptr;
    bool storesBindings = false;
    AnimationClipBindingConstant m_ClipBindingConstant;

    static const char* GetTypeString() { return "AnimationClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_FloatCurves, "m_FloatCurves", kFieldHidden);
        if (storesAnimationType)
            transfer.Transfer(m_AnimationType, "m_AnimationType");
        if (storesMuscleClip)
            TransferBlobRoot(transfer, m_MuscleClip, "m_MuscleClip", m_MuscleClipSize,
                             "m_MuscleClipSize");
        if (storesBindings)
            transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    }
};

class AnimationClipConversionTest : public AnimationClipTest
{
protected:
    // Tree and bytes are made from the same object in the same state, so they agree on the version
    // and the optional fields. The clip returned belongs to the fixture and lives until TearDown,
    // which lets tests keep references into it.
    template <class Old>
    AnimationClip* ReadOld(Old& old)
    {
        TypeTree tree;
        TypeTreeTransfer generate(tree, kNoTransferOptions, nullptr, 0);
        generate.Transfer(old, "Base");
        AnimationClip* clip = New();
        EXPECT_TRUE(ReadObject(Backend::kTypeTree, WriteBlob(old, m_Allocator), *clip,
                               kNoTransferOptions, &tree));
        return clip;
    }
    memory::ChainedAllocator m_Allocator{4096};
};
}  // namespace

TEST_F(AnimationClipConversionTest, VersionFourRootsTheMotionCurvesOfGenericClips)
{
    struct Case
    {
        int version;
        bool muscle;
        const char* expected;
    };
    // Only version 4 without muscle curves is converted. A muscle curve makes the clip human and
    // keeps the motion name, and so does version 5.
    for (const Case& c :
         {Case{4, false, "RootQ.w"}, Case{4, true, "MotionQ.w"}, Case{5, false, "MotionQ.w"}})
    {
        OldClip old;
        old.version = c.version;
        old.m_FloatCurves.push_back(AnimatorCurve("MotionQ.w"));
        FloatCurve other = AnimatorCurve("MotionT.x");
        // On the Transform class the motion name is an ordinary attribute, so it must survive in
        // all three cases.
        other.classID = ClassID(Transform);
        old.m_FloatCurves.push_back(other);
        if (c.muscle)
            old.m_FloatCurves.push_back(AnimatorCurve(GetMuscleCurveName(kMuscleCurves + 3)));
        AnimationClip* clip = ReadOld(old);
        EXPECT_EQ(clip->GetFloatCurves()[0].attribute, c.expected) << c.version << c.muscle;
        EXPECT_EQ(clip->GetFloatCurves()[1].attribute, "MotionT.x");
    }
}

TEST_F(AnimationClipConversionTest, VersionFiveTakesLegacyFromTheAnimationType)
{
    struct Case
    {
        int version;
        bool stored;
        int32_t type;
        bool legacy;
    };
    // Version 5 counts as legacy when the type is missing or 1, but not when it is 2. In version 6
    // the field no longer has a say, so a stored 1 leaves the clip non-legacy.
    for (const Case& c : {Case{5, false, 0, true}, Case{5, true, 1, true}, Case{5, true, 2, false},
                          Case{6, true, 1, false}})
    {
        OldClip old;
        old.version = c.version;
        old.storesAnimationType = c.stored;
        old.m_AnimationType = c.type;
        EXPECT_EQ(ReadOld(old)->IsLegacy(), c.legacy) << c.version << c.stored << c.type;
    }
}

TEST_F(AnimationClipConversionTest, ValueTablesBecomeBindingsOnlyForClipsWithoutAny)
{
    // Builds the nesting the conversion walks: muscle clip, clip, value table, eight values. All
    // of it lives in the fixture's allocator, as the record holds only pointers.
    auto buildOld = [&](OldClip& old)
    {
        old.version = 6;
        old.storesMuscleClip = true;
        old.m_MuscleClip = m_Allocator.Construct<ClipMuscleConstant>();
        Clip* data = m_Allocator.Construct<Clip>();
        old.m_MuscleClip->m_Clip.Set(data);
        ValueArrayConstant* table = m_Allocator.Construct<ValueArrayConstant>();
        data->m_Binding.Set(table);
        const uint32_t types[] = {92, 93, 94, 95, 96, 97, 98};
        ValueConstant* values = static_cast<ValueConstant*>(
            m_Allocator.Allocate(sizeof(ValueConstant) * 8, alignof(ValueConstant)));
        // The first three values share path 11 and the next four share path 22, one value for each
        // component.
        for (uint32_t i = 0; i < 7; ++i)
            values[i] = ValueConstant{i < 3 ? 11u : 22u, GetNamedValueId(types[i]), 0, 0};
        values[7] = ValueConstant{33, 0, 1, 0};
        table->m_Count = 8;
        table->m_ValueArray.Set(values);
    };
    OldClip old;
    buildOld(old);
    const dynamic_array<GenericBinding>& bindings =
        ReadOld(old)->GetBindingConstant().genericBindings;
    ASSERT_EQ(bindings.size(), 3u);
    struct Expected
    {
        uint32_t path, attribute;
        uint16_t classID;
    };
    // Eight values become three bindings: the three components of path 11 merge into one, the four
    // of path 22 into another. The last value, 33, is no transform component and becomes an
    // attribute of the Animator with path 0.
    const Expected expected[] = {{11, 1, 4}, {22, 2, 4}, {0, 33, 95}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(bindings[i].path, expected[i].path) << i;
        EXPECT_EQ(bindings[i].attribute, expected[i].attribute) << i;
        EXPECT_EQ(bindings[i].classID, expected[i].classID) << i;
        EXPECT_EQ(bindings[i].script.GetInstanceID(), 0);
    }

    // Stored bindings stay as stored: the table is not appended a second time.
    OldClip both;
    buildOld(both);
    // The value table is still present, so this record offers both sources and shows which one
    // wins.
    both.storesBindings = true;
    GenericBinding stored;
    stored.path = 5;
    stored.attribute = 1;
    stored.classID = 4;
    both.m_ClipBindingConstant.genericBindings.push_back(stored);
    const dynamic_array<GenericBinding>& kept = ReadOld(both)->GetBindingConstant().genericBindings;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path, 5u);
}

namespace
{
// An old record with nothing but the flag under its earlier name, padded to four bytes.
struct OldCompressedFlag
{
    bool m_UseCompression = true;
    static const char* GetTypeString() { return "AnimationClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        transfer.Transfer(m_UseCompression, "m_UseCompression");
        transfer.Align();
    }
};
}  // namespace

TEST_F(AnimationClipConversionTest, TheOlderNameOfTheCompressedFlagIsRead)
{
    OldCompressedFlag old;
    // A new clip is uncompressed, so true can only have come from the stored field.
    EXPECT_TRUE(ReadOld(old)->GetCompressed());
}
