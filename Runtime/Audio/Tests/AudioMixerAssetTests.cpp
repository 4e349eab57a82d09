// The mixer assets: the stored forms of the mixer (with its constant), its
// groups and snapshots, the refusal of constants the runtime could not follow,
// the start snapshot, the manager's list and the cascading release.

#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerConstant.h"
#include "Runtime/Audio/Tests/AudioMixerTestData.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/LogCapture.h"

using namespace audiotest;
using namespace mixertest;

namespace
{
using AudioMixerAssets = AudioTest;
using AudioMixerList = StartedAudioTest;

// Builds the bytes, makes a fresh object and reads them into it. The caller owns the result and
// has to pass it to DestroySingleObject. A wrong byte count is reported with EXPECT, which records
// the failure and still returns the object, so a caller that depends on the contents needs its own
// check.
template <class T>
T* Read(const Build& build)
{
    ByteBuilder b;
    build(b);
    T* object = NewObjectOfClass<T>();
    // The reader has to consume exactly what was built. A field missing from the transfer leaves
    // bytes over, and this catches it even when no later check looks at that field.
    EXPECT_EQ(ReadObjectStream<BinaryReadTransfer>(b.Get(), *object), b.Get().size());
    return object;
}

TEST_F(AudioMixerAssets, AMixerWithItsConstantReadsAndWritesTheSameInEveryForm)
{
    // Kept in a variable because the same bytes serve twice: as the input of Read here and as the
    // expected stored form in CheckObjectStoredForm below.
    auto build = [](ByteBuilder& b)
    {
        MixerHead(b);
        Constant(b);
    };
    AudioMixer* mixer = Read<AudioMixer>(build);
    // ASSERT rather than EXPECT, because the pointer is dereferenced just below and a refused
    // constant leaves it null.
    ASSERT_NE(mixer->GetConstant(), nullptr);
    EXPECT_EQ(mixer->m_SuspendThreshold, -60);
    EXPECT_FALSE(mixer->m_EnableSuspend);
    const AudioMixerConstant& c = *mixer->GetConstant();
    EXPECT_EQ(c.groupCount, 2u);
    // Group 1 hangs under group 0. A parent has to come earlier in the array than its child, which
    // is the rule the refusal test breaks by setting this index to 1.
    EXPECT_EQ(c.groups[1].parentConstantIndex, 0);
    EXPECT_TRUE(c.groups[1].mute);
    EXPECT_TRUE(c.groups[1].bypassEffects);
    EXPECT_EQ(c.groupGUIDs[1].data[0], 11u);
    EXPECT_EQ(c.effects[0].type, kMixerEffectSend);
    EXPECT_EQ(c.effects[0].parameterIndices[1], 2u);
    EXPECT_TRUE(c.effects[0].bypass);
    EXPECT_EQ(c.snapshots[1].values[2], 4.0f);
    EXPECT_EQ(c.snapshots[0].transitionTypes[0], 4u);
    // Names are looked up by position in one shared buffer. With two groups, index 1 is the last
    // name and index 2 has to give null instead of running past the buffer.
    EXPECT_STREQ(MixerNameAt(c.groupNameBuffer.Get(), c.groupNameBufferSize, 1), "Child");
    EXPECT_EQ(MixerNameAt(c.groupNameBuffer.Get(), c.groupNameBufferSize, 2), nullptr);
    // The finders return an array index, or -1 when nothing matches. AudioMixer::GetSnapshotIndex
    // differs: it falls back to 0.
    EXPECT_EQ(FindMixerSnapshotByName(c, "Loud"), 1);
    EXPECT_EQ(FindMixerSnapshotByName(c, "Quiet"), -1);
    EXPECT_EQ(FindMixerExposedParameter(c, "ChildVolume"), 0);
    GUID child;
    child.data[0] = 11;
    child.data[2] = 7;
    EXPECT_EQ(FindMixerGroupByGUID(c, child), 1);
    child.data[2] = 8;  // all four words count
    EXPECT_EQ(FindMixerGroupByGUID(c, child), -1);

    CheckObjectStoredForm(*mixer, build);
    TypeTree tree;
    GenerateObjectTypeTree(*mixer, tree, kNoTransferOptions);
    // Tree paths follow the stored layout: a vector contributes an "Array" node whose "data" child
    // describes one element, so "groups.Array.data" is the type of a single group.
    EXPECT_EQ(NodeAt(tree, "m_MixerConstant"), "AudioMixerConstant");
    EXPECT_EQ(NodeAt(tree, "m_MixerConstant.groups"), "vector");
    EXPECT_EQ(NodeAt(tree, "m_MixerConstant.groups.Array.data"), "GroupConstant");
    EXPECT_EQ(NodeAt(tree, "m_MixerConstant.groupGUIDs.Array.data.data[3]"), "unsigned int");
    EXPECT_EQ(NodeAt(tree, "m_MixerConstant.numSideChainBuffers"), "unsigned int");
    EXPECT_EQ(NodeAt(tree, "m_OutputGroup"), "PPtr<AudioMixerGroup>");
    EXPECT_EQ(NodeAt(tree, "m_Snapshots"), "vector");
    EXPECT_EQ(NodeAt(tree, "m_EnableSuspend"), "bool");
    DestroySingleObject(mixer);
}

TEST_F(AudioMixerAssets, GroupsAndSnapshotsKeepTheirGUIDsInEveryForm)
{
    AudioMixerGroup* group = NewObjectOfClass<AudioMixerGroup>();
    group->SetName("Effects");
    group->m_GroupID.data[0] = 0x11;
    group->m_GroupID.data[3] = 0x44;
    CheckObjectStoredForm(*group,
                          [](ByteBuilder& b)
                          {
                              b.String("Effects").Reference(0, 0);
                              // The four GUID words, then one more 32-bit zero that ends a group's
                              // form. The snapshot's form below stops after its GUID.
                              b.U32(0x11).U32(0).U32(0).U32(0x44).U32(0);
                          });
    DestroySingleObject(group);

    AudioMixerSnapshot* snapshot = NewObjectOfClass<AudioMixerSnapshot>();
    snapshot->SetName("Loud");
    snapshot->m_SnapshotID.data[1] = 5;
    CheckObjectStoredForm(*snapshot, [](ByteBuilder& b)
                          { b.String("Loud").Reference(0, 0).U32(0).U32(5).U32(0).U32(0); });
    DestroySingleObject(snapshot);
}

TEST_F(AudioMixerAssets, AMixerWithoutAConstantWritesAnEmptyOneAndSaysSo)
{
    AudioMixer* mixer = NewObjectOfClass<AudioMixer>();
    mixer->SetName("Bare");
    // The message carries the mixer's name, so it depends on the SetName call above.
    TestLog::ExpectError(
        "Unable to generate valid runtime data for serialization of AudioMixer: Bare.");
    ByteBuilder expected;
    expected.String("Bare").Reference(0, 0).Reference(0, 0).U32(0).Reference(0, 0);
    // A new mixer's default threshold and suspend flag. They differ from the -60 and false checked
    // in the first test, so those values can only have come from the stream. Align pads after the
    // single byte before the 32-bit counts begin.
    expected.F32(-80).U8(1).Align();
    // An absent constant is not skipped in the stream: its fields are all written as zeros, 4 + 1
    // + 7 = 12 words in total, so the layout stays the same with or without one.
    for (int array = 0; array < 4; ++array)  // groups, GUIDs, effects, GUIDs
        expected.U32(0);
    expected.U32(0);  // numSideChainBuffers
    for (int array = 0; array < 7; ++array)
        expected.U32(0);
    EXPECT_EQ(WriteObjectStream(*mixer), expected.Get());
    DestroySingleObject(mixer);
}

// Constants whose counts or indices would send the runtime past an array.
TEST_F(AudioMixerAssets, AConstantTheRuntimeCouldNotFollowIsRefused)
{
    // Each case alters one field of a fresh ConstantShape, so the expected fault can be tied to
    // that change alone.
    struct Case
    {
        const char* name;
        std::function<void(ConstantShape&)> change;
        const char* fault;
    };
    // The values sit on or near the limits. There are two groups, so 3 and 1 GUIDs miss on either
    // side. A snapshot holds three values, indices 0 to 2, so a transition index of 3 is the first
    // one past the table. Requiring an earlier parent rules out self-reference and loops together,
    // since every step upwards lowers the index.
    const Case cases[] = {
        {"more group GUIDs than groups", [](ConstantShape& s) { s.groupGUIDs = 3; },
         "two arrays of a pair hold different counts"},
        {"fewer group GUIDs than groups", [](ConstantShape& s) { s.groupGUIDs = 1; },
         "two arrays of a pair hold different counts"},
        {"a snapshot with fewer values", [](ConstantShape& s) { s.secondSnapshotValues = 2; },
         "the snapshots hold different value counts"},
        {"a transition past the values", [](ConstantShape& s) { s.transitionIndex = 3; },
         "a transition names a value past the table"},
        {"a child that is its own parent", [](ConstantShape& s) { s.childParent = 1; },
         "a group's parent is not an earlier group"},
        {"an exposed parameter past the values", [](ConstantShape& s) { s.exposedIndex = 9; },
         "an exposed parameter names a value past the table"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConstantShape shape;
        c.change(shape);
        TestLog::ExpectError(std::string("AudioMixer Music: the stored constant is refused: ") +
                             c.fault + ".");
        ByteBuilder b;
        MixerHead(b);
        Constant(b, shape);
        AudioMixer* mixer = NewObjectOfClass<AudioMixer>();
        ReadObjectStream<BinaryReadTransfer>(b.Get(), *mixer);
        // Only the constant is dropped. The mixer object itself survives the refusal and is
        // destroyed normally.
        EXPECT_EQ(mixer->GetConstant(), nullptr);
        DestroySingleObject(mixer);
    }
}

TEST_F(AudioMixerAssets, MixerNamesHashAsZlibsCRC32)
{
    EXPECT_EQ(MixerNameHash(""), 0u);
    // The well-known check value of CRC-32 for this input, which a different polynomial, bit order
    // or final inversion would not give.
    EXPECT_EQ(MixerNameHash("123456789"), 0xCBF43926u);
    EXPECT_EQ(MixerNameHash("Snapshot"), 0xD53B7763u);
}

TEST_F(AudioMixerAssets, AnUnresolvedStartSnapshotBecomesTheFirst)
{
    AudioMixer* mixer = NewObjectOfClass<AudioMixer>();
    mixer->CheckConsistency();
    EXPECT_TRUE(mixer->m_StartSnapshot.IsNull());  // no snapshots: stays null

    AudioMixerSnapshot* first = NewObjectOfClass<AudioMixerSnapshot>();
    AudioMixerSnapshot* second = NewObjectOfClass<AudioMixerSnapshot>();
    mixer->m_Snapshots.push_back(PPtr<AudioMixerSnapshot>(first));
    mixer->m_Snapshots.push_back(PPtr<AudioMixerSnapshot>(second));
    // The second snapshot is chosen so that keeping the reference can be told from resetting it to
    // the first.
    mixer->m_StartSnapshot = PPtr<AudioMixerSnapshot>(second);
    mixer->CheckConsistency();
    EXPECT_EQ(mixer->m_StartSnapshot.Deref(), second);  // resolves: kept
    // An instance ID with no object behind it: the reference is not null, yet it does not resolve,
    // and that is enough to be replaced.
    mixer->m_StartSnapshot = PPtr<AudioMixerSnapshot>(12345);
    mixer->CheckConsistency();
    EXPECT_EQ(mixer->m_StartSnapshot.Deref(), first);
    DestroySingleObject(first);
    DestroySingleObject(second);
    DestroySingleObject(mixer);
}

TEST_F(AudioMixerAssets, ObjectsMadeAtRunTimeGetNewGUIDs)
{
    AudioMixerGroup* group = NewObjectOfClass<AudioMixerGroup>();
    AudioMixerSnapshot* snapshot = NewObjectOfClass<AudioMixerSnapshot>();
    // The disk load comes first, while both GUIDs are still unset; it has to leave them so. After
    // the creation mode has filled them in, this could no longer be seen.
    group->OnAfterLoad(kDidLoadFromDisk);
    snapshot->OnAfterLoad(kDidLoadFromDisk);
    EXPECT_FALSE(group->m_GroupID.IsValid());
    EXPECT_FALSE(snapshot->m_SnapshotID.IsValid());
    group->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    snapshot->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_TRUE(group->m_GroupID.IsValid());
    EXPECT_TRUE(snapshot->m_SnapshotID.IsValid());
    DestroySingleObject(group);
    DestroySingleObject(snapshot);
}

// A mixer of the Constant above, loaded into the manager's list.
AudioMixer* LoadedMixer(const char* name)
{
    AudioMixer* mixer = Read<AudioMixer>(
        [](ByteBuilder& b)
        {
            MixerHead(b);
            Constant(b);
        });
    // Every mixer is read from the same bytes, so the name is replaced here, before the load
    // callback, to tell them apart.
    mixer->SetName(name);
    mixer->OnAfterLoad(kDidLoadFromDisk);
    return mixer;
}

// A group of `owner` that `routed` feeds.
AudioMixerGroup* RouteInto(AudioMixer& routed, AudioMixer& owner)
{
    // The caller owns this group and destroys it; the tests do so after the mixers that refer to
    // it.
    AudioMixerGroup* group = NewObjectOfClass<AudioMixerGroup>();
    // A route takes two steps: the routed mixer's output group, then the mixer that group belongs
    // to.
    group->m_AudioMixer = PPtr<AudioMixer>(&owner);
    routed.m_OutputGroup = PPtr<AudioMixerGroup>(group);
    return group;
}

TEST_F(AudioMixerList, SnapshotsAreFoundByTheirNamesHash)
{
    AudioMixer* mixer = LoadedMixer("Music");
    AudioMixerSnapshot* loud = NewObjectOfClass<AudioMixerSnapshot>();
    loud->SetName("Loud");
    // The snapshot object is newly made and never added to the mixer's m_Snapshots. Its name alone
    // leads to index 1 of the constant.
    EXPECT_EQ(mixer->GetSnapshotIndex(PPtr<AudioMixerSnapshot>(loud)), 1);
    // A null reference gives 0 without an error, while an unknown name gives 0 and logs one. A
    // result of 0 therefore does not prove that the snapshot was found.
    EXPECT_EQ(mixer->GetSnapshotIndex(PPtr<AudioMixerSnapshot>()), 0);
    loud->SetName("Quiet");
    TestLog::ExpectError("Snapshot name does not exist: Quiet");
    EXPECT_EQ(mixer->GetSnapshotIndex(PPtr<AudioMixerSnapshot>(loud)), 0);
    DestroySingleObject(loud);
    DestroySingleObject(mixer);
}

TEST_F(AudioMixerList, DestroyingAMixerReleasesTheConstantsOfTheMixersRoutedIntoIt)
{
    AudioMixer* music = LoadedMixer("Music");
    AudioMixer* effects = LoadedMixer("Effects");
    AudioMixer* master = LoadedMixer("Master");
    AudioMixer* apart = LoadedMixer("Apart");
    // The chain is Music into Effects into Master, so the release has to travel two routes to
    // reach Music. Apart has no output group and shows that unrelated mixers are left alone.
    AudioMixerGroup* intoEffects = RouteInto(*music, *effects);
    AudioMixerGroup* intoMaster = RouteInto(*effects, *master);
    ASSERT_TRUE(master->IsInManagerList());

    DestroySingleObject(master);
    EXPECT_EQ(effects->GetConstant(), nullptr);
    EXPECT_EQ(music->GetConstant(), nullptr);
    EXPECT_NE(apart->GetConstant(), nullptr);
    // Losing the constant does not take a mixer off the manager's list.
    EXPECT_TRUE(music->IsInManagerList());
    DestroySingleObject(music);
    DestroySingleObject(effects);
    DestroySingleObject(apart);
    DestroySingleObject(intoEffects);
    DestroySingleObject(intoMaster);
}

TEST_F(AudioMixerList, ACycleOfTwoMixersIsReleasedOnce)
{
    AudioMixer* a = LoadedMixer("A");
    AudioMixer* b = LoadedMixer("B");
    AudioMixerGroup* intoB = RouteInto(*a, *b);
    AudioMixerGroup* intoA = RouteInto(*b, *a);
    // Called directly instead of destroying the mixer, so that both objects can still be
    // inspected. The routes lead from A to B and back to A, and a release that followed them
    // without noticing mixers already handled would never end.
    a->ReleaseRuntimeAndConstant();
    EXPECT_EQ(a->GetConstant(), nullptr);
    EXPECT_EQ(b->GetConstant(), nullptr);
    DestroySingleObject(a);
    DestroySingleObject(b);
    DestroySingleObject(intoA);
    DestroySingleObject(intoB);
}
}  // namespace
