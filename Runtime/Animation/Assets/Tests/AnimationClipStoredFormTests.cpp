/*
 * Pins the bytes an animation clip writes and what the native, byte-swapped and type-tree readers
 * make of them. Most tests fill a clip in memory, turn it into bytes with WriteObject and hand
 * those to ReadObject once per backend, so a changed layout shows either as different bytes or as
 * a reader that goes astray. Writing is not passive: a clip without a muscle clip gets a default
 * one, and a compressed clip packs its rotation curves and may log. Two tests work on the muscle
 * clip record alone, through WriteBlob and the blob readers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Animation/Assets/Tests/AnimationAssetTestSupport.h"
#include "Runtime/Mesh/MeshCompression.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Testing/LogCapture.h"

using namespace movira;

namespace
{
// CountReports compares whole messages, so the clip name in here has to stay equal to the default
// name of NewClip.
const char kNegativeTimeMessage[] =
    "Animation Clip walk contains negative time keys. This may cause your animation to look "
    "wrong, as negative time keys are not supported in compressed animation clips!";

// Each key holds the identity rotation, so the times are the part of a curve that tells one test's
// data from another's. The curve goes through the clip's own list and stays plain there even if
// the clip is compressed; packing happens when the clip is written.
void AddRotationCurve(AnimationClip& clip, const char* path, std::initializer_list<float> times)
{
    QuaternionCurve curve;
    curve.path = path;
    std::vector<AnimationCurveQuat::Keyframe> keys;
    for (float time : times)
        keys.emplace_back(time, Quaternionf(0, 0, 0, 1));
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    clip.GetRotationCurves().push_back(curve);
}

// Counts over the whole log, earlier reports included, so callers compare the count before and
// after a step.
int CountReports(const std::string& message)
{
    const auto reports = TestLog::Reports();
    return int(std::count_if(reports.begin(), reports.end(),
                             [&](const TestLog::Report& r) { return r.message == message; }));
}

std::vector<std::string> FieldNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (int i = 0; i < tree.GetNodeCount(); ++i)
        names.push_back(tree.GetFieldName(i));
    return names;
}

bool Has(const std::vector<std::string>& names, const char* name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Tests that compute byte offsets pass an empty name, which is stored as a bare 32-bit count; the
// default name is for those that check messages or don't care about offsets.
class AnimationClipStoredFormTest : public AnimationAssetTest
{
protected:
    AnimationClip* NewClip(const char* name = "walk") { return New<AnimationClip>(name); }
};
}  // namespace

TEST_F(AnimationClipStoredFormTest, FlagsShareOneWordAndOnlyTheHeldRotationListHoldsCurves)
{
    for (bool compressed : {false, true})
    {
        AnimationClip* clip = NewClip("");
        clip->SetCompressed(compressed);
        AddRotationCurve(*clip, "a", {0.5f});
        const Bytes bytes = WriteObject(*clip);

        // Both forms start with the name's zero count and one word of four flag bytes, the
        // compressed flag second. The two rotation lists therefore begin at byte 8, plain list
        // first.
        ByteBuilder expected;
        expected.U32(0).U8(0).U8(compressed).U8(1).U8(0);
        if (compressed)
        {
            // No plain curves; one packed curve with its path first.
            expected.U32(0).U32(1).String("a").U32(1).U32(1).U8(50).Align().U8(6).Align();
        }
        else
        {
            // One curve with one key: its time, the rotation as x, y, z, w and eight zero floats.
            // The wrap modes and the path follow, and the last zero is the count of the packed
            // list, which is written even when it holds nothing.
            expected.U32(1).U32(1).F32(0.5f);
            for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f})
                expected.F32(v);
            expected.I32(kCurveWrapClamp).I32(kCurveWrapClamp).String("a").U32(0);
        }
        // Just the start of the stream is pinned, up to the end of the rotation lists. The size is
        // asserted first because the comparison below takes that many bytes from the front.
        ASSERT_GE(bytes.size(), expected.Get().size());
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + expected.Get().size()), expected.Get())
            << compressed;

        for (Backend backend : {Backend::kNative, Backend::kSwapped, Backend::kTypeTree})
        {
            AnimationClip* back = NewClip();
            ASSERT_TRUE(ReadObject(backend, bytes, *back));
            // Packed or plain, the curve ends up in the same list after reading, so users of the
            // clip need not know how it was stored.
            ASSERT_EQ(back->GetRotationCurves().size(), 1u);
            EXPECT_EQ(back->GetRotationCurves()[0].path, "a");
            ASSERT_EQ(back->GetRotationCurves()[0].curve.GetKeyCount(), 1);
            // Exact equality holds for the packed form too: 0.5 is stored as 50 in 6 bits, and 50
            // hundredths give exactly 0.5 again.
            EXPECT_EQ(back->GetRotationCurves()[0].curve.GetKey(0).time, 0.5f);
        }
    }
}

TEST_F(AnimationClipStoredFormTest, ACompressedClipExpandsThePackedListWhateverPlainCurvesAreStored)
{
    AnimationClip* plain = NewClip("");
    AddRotationCurve(*plain, "x", {0});
    AddRotationCurve(*plain, "y", {0});
    AnimationClip* none = NewClip("");
    AnimationClip* packed = NewClip("");
    packed->SetCompressed(true);
    AddRotationCurve(*packed, "z", {0, 1});
    const Bytes plainBytes = WriteObject(*plain);
    // Both clips are uncompressed and differ in nothing but the two curves, so the difference is
    // the size of the curves without the list's count, which both streams contain.
    const size_t listSize = plainBytes.size() - WriteObject(*none).size();
    const Bytes packedBytes = WriteObject(*packed);

    // The packed clip's stream with the two plain curves in its plain list.
    Bytes spliced(packedBytes.begin(), packedBytes.begin() + 8);
    // Bytes 8 to 11 are the count of the plain list, here 2, and the listSize bytes after it are
    // the curves x and y.
    spliced.insert(spliced.end(), plainBytes.begin() + 8, plainBytes.begin() + 12 + listSize);
    // Resumes at byte 12 to leave out the packed clip's own plain count of 0, which the spliced
    // count replaces.
    spliced.insert(spliced.end(), packedBytes.begin() + 12, packedBytes.end());
    for (Backend backend : {Backend::kNative, Backend::kSwapped, Backend::kTypeTree})
    {
        AnimationClip* back = NewClip();
        ASSERT_TRUE(ReadObject(backend, spliced, *back));
        // One curve and not three: the expanded list replaces x and y instead of being added to
        // them. The readers still have to consume the plain curves to find the packed list behind
        // them.
        ASSERT_EQ(back->GetRotationCurves().size(), 1u);
        EXPECT_EQ(back->GetRotationCurves()[0].path, "z");
        EXPECT_EQ(back->GetRotationCurves()[0].curve.GetKeyCount(), 2);
    }
}

TEST_F(AnimationClipStoredFormTest, TheReferenceScanOptionLeavesThePackedListOut)
{
    AnimationClip* packed = NewClip("");
    packed->SetCompressed(true);
    AddRotationCurve(*packed, "z", {0, 1});
    AnimationClip* plain = NewClip("");
    AddRotationCurve(*plain, "z", {0, 1});
    AnimationClip* empty = NewClip("");
    const uint32_t option = kSkipCompressedRotationCurves;

    // Compressed: an empty plain list and nothing else.
    const Bytes bytes = WriteObject(*packed, option);
    // The empty clip is uncompressed and keeps both list counts under the option. The compressed
    // one leaves out the packed list with its count, hence exactly four bytes less.
    EXPECT_EQ(bytes.size(), WriteObject(*empty, option).size() - 4);
    // The field disappears only when the option and the compressed flag come together; either one
    // alone keeps it in the tree.
    EXPECT_FALSE(Has(FieldNames(ObjectTree(*packed, option)), "m_CompressedRotationCurves"));
    EXPECT_TRUE(Has(FieldNames(ObjectTree(*packed)), "m_CompressedRotationCurves"));
    EXPECT_TRUE(Has(FieldNames(ObjectTree(*plain, option)), "m_CompressedRotationCurves"));
    // The tree of a clip under the option depends on its own flag.
    const TypeTree tree = ObjectTree(*packed, option);
    for (Backend backend : {Backend::kNative, Backend::kSwapped, Backend::kTypeTree})
    {
        AnimationClip* back = NewClip();
        // A fresh clip is uncompressed, and a tree generated from it would name a packed list
        // these bytes don't have. The writer's tree is passed for that reason.
        ASSERT_TRUE(ReadObject(backend, bytes, *back, option, &tree));
        // The flag is stored ahead of the lists, which lets a reader without a tree know in time
        // that no packed list follows.
        EXPECT_TRUE(back->GetCompressed());
        // The curve z is lost on this path, so bytes written with the option cannot stand in for
        // the clip's full stored form.
        EXPECT_TRUE(back->GetRotationCurves().empty());
        EXPECT_EQ(back->GetSampleRate(), 60.0f);  // read in place after the lists
    }
    // Uncompressed: the option changes nothing.
    EXPECT_EQ(WriteObject(*plain, option), WriteObject(*plain));
}

TEST_F(AnimationClipStoredFormTest, NegativeKeyTimesAreReportedOncePerCompression)
{
    struct Case
    {
        float first;
        int reports;
    };
    // A time of -0.5 is reported, while -0.000005 is close enough to zero to pass without a
    // message.
    for (const Case& c : {Case{-0.5f, 1}, Case{-0.000005f, 0}})
    {
        // The log keeps the report of the first case, so the second case can only be judged by the
        // difference.
        const int before = CountReports(kNegativeTimeMessage);
        AnimationClip* clip = NewClip();
        clip->SetCompressed(true);
        AddRotationCurve(*clip, "a", {c.first, 1});
        // A second curve with a negative key shows that the report is made once per write and not
        // once per curve.
        AddRotationCurve(*clip, "b", {c.first, 2});
        WriteObject(*clip);
        EXPECT_EQ(CountReports(kNegativeTimeMessage) - before, c.reports) << c.first;
    }
    const auto reports = TestLog::Reports();
    const auto report =
        std::find_if(reports.begin(), reports.end(),
                     [](const TestLog::Report& r) { return r.message == kNegativeTimeMessage; });
    ASSERT_NE(report, reports.end());
    // The message is a plain log entry, neither a warning nor an error.
    EXPECT_EQ(report->type, kLogTypeLog);
}

TEST_F(AnimationClipStoredFormTest, SavingAClipWithoutMuscleClipGivesItTheDefaultOne)
{
    AnimationClip* clip = NewClip();
    ASSERT_EQ(clip->GetStoredMuscleClip(), nullptr);
    const Bytes bytes = WriteObject(*clip);
    const ClipMuscleConstant* muscle = clip->GetStoredMuscleClip();
    ASSERT_NE(muscle, nullptr);
    EXPECT_EQ(muscle->m_StartTime, 0.0f);
    EXPECT_EQ(muscle->m_StopTime, 1.0f);
    // An index of -1 in every entry means that no muscle curve is mapped to a value.
    EXPECT_TRUE(std::all_of(muscle->m_IndexArray, muscle->m_IndexArray + kMuscleCurveCount,
                            [](int32_t index) { return index == -1; }));
    EXPECT_TRUE(muscle->m_KeepOriginalPositionY);
    EXPECT_FALSE(muscle->m_LoopTime);
    EXPECT_EQ(muscle->m_StartX, math::xform());
    EXPECT_FALSE(muscle->m_Clip.IsNull());
    // Size 0: nobody is given it.
    EXPECT_EQ(clip->GetMuscleClip(), nullptr);
    // The first write stored the default it had just made, so writing again with the muscle clip
    // in place changes nothing.
    EXPECT_EQ(WriteObject(*clip), bytes);
}

TEST_F(AnimationClipStoredFormTest, MuscleClipIndexArraysKeepTheirFirst134Entries)
{
    memory::ChainedAllocator allocator(4096);
    ClipMuscleConstant constant;
    // Each entry holds its own index, so a shifted or overwritten entry can be told from the right
    // one.
    for (uint32_t i = 0; i < kMuscleCurveCount; ++i)
        constant.m_IndexArray[i] = int32_t(i);
    constant.m_HeightFromFeet = true;
    constant.m_StopTime = 3;
    const Bytes written = WriteBlob(constant, allocator);
    // The ten flags take ten bytes and two of padding.
    EXPECT_EQ(Bytes(written.end() - 12, written.end()),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0}));
    // The count 134 followed by 0, 1, 2.
    ByteBuilder marker;
    // The count alone might also turn up elsewhere in the record; with the first three entries
    // behind it the match is the array.
    marker.U32(kMuscleCurveCount).I32(0).I32(1).I32(2);
    TypeTree tree;
    GenerateTree<ClipMuscleConstant>(tree);
    // These counts add 6 and 66 entries of 999 behind the real ones. A reader has to step over
    // them without writing past the array's 134 slots.
    for (uint32_t stored : {140u, 200u})
    {
        const Bytes bytes = WithStoredCount(written, marker.Get(), kMuscleCurveCount, stored, 999);
        for (Backend backend : {Backend::kNative, Backend::kSwapped, Backend::kTypeTree})
        {
            ClipMuscleConstant back;
            bool read = false;
            if (backend == Backend::kNative)
                read = ReadBlob<BinaryReadTransfer>(bytes, back, allocator);
            else if (backend == Backend::kSwapped)
                read = ReadBlob<SwappedBinaryReadTransfer>(SwapByTypeTree(tree, bytes), back,
                                                           allocator);
            else
                read = ReadMatchedBlob(tree, bytes, back, allocator);
            ASSERT_TRUE(read) << stored << " " << int(backend);
            // Entry 133 is the last one kept. The flag checked next is stored behind the array, at
            // the record's end, so it comes out right only if the surplus was consumed in full.
            EXPECT_EQ(back.m_IndexArray[133], 133) << stored << " " << int(backend);
            EXPECT_TRUE(back.m_HeightFromFeet) << stored << " " << int(backend);
            EXPECT_EQ(back.m_StopTime, 3.0f);
        }
    }
}

namespace
{
// A muscle clip's record as version 1 stored it.
struct OldLoopFlags
{
    // Set by the test, so the same two fields can be stored as an old and as a newer record.
    int version = 1;
    // The two flags differ on purpose: a loop time of true after reading can only have come from
    // the loop blend.
    bool m_LoopTime = false;
    bool m_LoopBlend = true;

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_LoopTime, "m_LoopTime");
        transfer.Transfer(m_LoopBlend, "m_LoopBlend");
        transfer.Align();
    }
};
}  // namespace

TEST_F(AnimationClipStoredFormTest, VersionOneLoopsTheTimeWhereItLoopsTheBlend)
{
    memory::ChainedAllocator allocator(4096);
    for (int version : {1, 2})
    {
        OldLoopFlags old;
        old.version = version;
        TypeTree tree;
        // Generating the tree from the old record itself puts its version and its short field list
        // into the tree, which is where the matching reader learns of them.
        TypeTreeTransfer generate(tree, kNoTransferOptions, nullptr, 0);
        generate.Transfer(old, "Base");
        ClipMuscleConstant back;
        ASSERT_TRUE(ReadMatchedBlob(tree, WriteBlob(old, allocator), back, allocator));
        EXPECT_TRUE(back.m_LoopBlend);
        // Version 1 overrides the stored false with the loop blend's true; version 2 keeps the
        // false.
        EXPECT_EQ(back.m_LoopTime, version == 1) << version;
    }
}

TEST_F(AnimationClipStoredFormTest, CurvesEventsAndBindingsRoundTripInEveryBackend)
{
    AnimationClip* clip = NewClip();
    AddRotationCurve(*clip, "hip", {0, 0.25f});
    Vector3Curve position;
    position.path = "hip/leg";
    AnimationCurveVec3::Keyframe key(0.75f, Vector3f(1, 2, 3));
    position.curve.Assign(&key, &key + 1);
    clip->GetPositionCurves().push_back(position);
    FloatCurve value;
    value.attribute = "m_Alpha";
    value.classID = 114;
    value.script.SetInstanceID(42);
    clip->GetFloatCurves().push_back(value);
    PPtrCurve sprite;
    sprite.curve.push_back(PPtrKeyframe{1.5f, PPtr<Object>(7)});
    clip->GetPPtrCurves().push_back(sprite);
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Step";
    event.intParameter = -3;
    clip->GetEvents().push_back(event);
    GenericBinding binding;
    binding.path = 9;
    binding.attribute = 2;
    binding.classID = 4;
    binding.isPPtrCurve = 1;
    clip->GetBindingConstant().genericBindings.push_back(binding);
    // A size other than 0 makes GetMuscleClip hand out the muscle clip that the write below
    // creates.
    clip->SetMuscleClipSize(2048);
    const Bytes bytes = WriteObject(*clip);

    for (Backend backend : {Backend::kNative, Backend::kSwapped, Backend::kTypeTree})
    {
        AnimationClip* back = NewClip();
        ASSERT_TRUE(ReadObject(backend, bytes, *back)) << int(backend);
        // Writing the read clip again compares all stored fields at once. A field that both
        // directions drop would slip through, so the getters below look at values in memory as
        // well.
        EXPECT_EQ(WriteObject(*back), bytes) << int(backend);
        EXPECT_EQ(back->GetPositionCurves()[0].curve.GetKey(0).value.z, 3.0f);
        EXPECT_EQ(back->GetFloatCurves()[0].script.GetInstanceID(), 42);
        EXPECT_EQ(back->GetPPtrCurves()[0].curve[0].value.GetInstanceID(), 7);
        EXPECT_EQ(back->GetEvents()[0].functionName, "Step");
        EXPECT_EQ(back->GetBindingConstant().genericBindings[0].isPPtrCurve, 1);
        EXPECT_EQ(back->GetMuscleClipSize(), 2048u);
        EXPECT_NE(back->GetMuscleClip(), nullptr);
    }
}

namespace
{
// Notes each reference the remapper visits and returns its ID unchanged, so the clip keeps its
// references.
struct RecordIDs : GenerateIDFunctor
{
    int RemapID(int instanceID, uint32_t) override
    {
        ids.push_back(instanceID);
        return instanceID;
    }
    std::vector<int> ids;
};
}  // namespace

TEST_F(AnimationClipStoredFormTest, ReferencesAreVisitedInStoredOrder)
{
    // The IDs count up in the expected order of visits, not in the order of filling. Within a
    // sprite curve the keys, 2 and 3, come before the script, 4, and the events come after the
    // bindings.
    AnimationClip* clip = NewClip();
    FloatCurve value;
    value.script.SetInstanceID(1);
    clip->GetFloatCurves().push_back(value);
    PPtrCurve sprites;
    sprites.curve.push_back(PPtrKeyframe{0, PPtr<Object>(2)});
    sprites.curve.push_back(PPtrKeyframe{1, PPtr<Object>(3)});
    sprites.script.SetInstanceID(4);
    clip->GetPPtrCurves().push_back(sprites);
    GenericBinding binding;
    binding.script.SetInstanceID(5);
    clip->GetBindingConstant().genericBindings.push_back(binding);
    clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(6));
    AnimationEvent event;
    event.objectReferenceParameter.SetInstanceID(7);
    clip->GetEvents().push_back(event);

    RecordIDs record;
    PPtrRemapTransfer transfer(kNoTransferOptions, false);
    transfer.SetGenerateIDFunctor(&record);
    clip->VirtualTransfer(transfer);
    // Comparing the whole list also catches a reference that is visited twice or skipped.
    EXPECT_EQ(record.ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // The remapper makes no muscle clip.
    EXPECT_EQ(clip->GetStoredMuscleClip(), nullptr);
}

TEST_F(AnimationClipStoredFormTest, APackedCurveWithoutItsKeysExpandsToNoneWithAnError)
{
    AnimationClip* clip = NewClip("walk");
    std::vector<CompressedAnimationCurve> packed(2);
    AnimationCurveQuat curve;
    AnimationCurveQuat::Keyframe key(0.5f, Quaternionf(0, 0, 0, 1));
    curve.Assign(&key, &key + 1);
    packed[0].CompressQuaternionCurve("good", curve);
    packed[1].CompressQuaternionCurve("bad", curve);
    // Claims one value of 32 bits but supplies no data, so expanding it must notice the shortage
    // instead of reading past the buffer.
    packed[1].GetValues().SetStored(1, 32, dynamic_array<uint8_t>(kMemTempAlloc));
    TestLog::ExpectError(
        "Animation Clip walk has a compressed rotation curve whose data does not hold its keys");
    clip->DecompressRotationCurves(packed);
    ASSERT_EQ(clip->GetRotationCurves().size(), 2u);
    EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetKeyCount(), 1);
    // The damaged curve stays in the list with its path and no keys, and the good curve before it
    // is unaffected.
    EXPECT_EQ(clip->GetRotationCurves()[1].curve.GetKeyCount(), 0);
    EXPECT_EQ(clip->GetRotationCurves()[1].path, "bad");
}
