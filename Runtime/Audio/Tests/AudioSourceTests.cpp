// Audio source settings: defaults, clamps, pitch refusals, old stored data
// and the distance gain.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/LogCapture.h"

using namespace audiotest;

namespace
{
// Owns the objects its tests create: New records each one and TearDown destroys them, so a test
// body can stop at a failed assertion without cleaning up.
class AudioSources : public AudioTest
{
protected:
    // The recorded objects go first, in creation order, and only then does the base fixture take
    // down what it set up.
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        AudioTest::TearDown();
    }
    // The returned reference stays owned by the fixture; a test that destroyed the object itself
    // would have it destroyed again in TearDown.
    template <class T>
    T& New()
    {
        T* object = NewObjectOfClass<T>();
        m_Objects.push_back(object);
        return *object;
    }
    // Reset is what fills in the default curves. Without it the custom rolloff curve has no keys
    // at all, so tests that start from the defaults use this instead of New.
    AudioSource& NewSource()
    {
        AudioSource& source = New<AudioSource>();
        source.Reset();
        return source;
    }
    // Comparing the whole list of times checks the number of keys, their order and their positions
    // at once.
    static std::vector<float> Times(const AnimationCurve& curve)
    {
        std::vector<float> times;
        for (const Keyframe& key : curve.GetKeys())
            times.push_back(key.time);
        return times;
    }

    std::vector<Object*> m_Objects;
};

TEST_F(AudioSources, ResetGivesTheDefaultsAndAConstructedSourceDiffersOnlyInItsCurves)
{
    // Made with New rather than NewSource, so that the state before Reset can be seen: no rolloff
    // keys and a pan level of 1, where Reset gives two keys and a pan level of 0.
    AudioSource& fresh = New<AudioSource>();
    EXPECT_EQ(fresh.m_RolloffCustomCurve.GetKeyCount(), 0);
    EXPECT_EQ(fresh.m_PanLevelCustomCurve.GetKey(0).value, 1.0f);

    AudioSource& source = NewSource();
    EXPECT_EQ(source.GetVolume(), 1.0f);
    EXPECT_EQ(source.GetPitch(), 1.0f);
    EXPECT_EQ(source.GetPriority(), 128);
    EXPECT_EQ(source.GetMinDistance(), 1.0f);
    EXPECT_EQ(source.GetMaxDistance(), 500.0f);
    EXPECT_TRUE(source.GetPlayOnAwake());
    EXPECT_EQ(Times(source.m_RolloffCustomCurve), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(source.m_RolloffCustomCurve.GetKey(0).value, 1.0f);
    EXPECT_EQ(source.m_PanLevelCustomCurve.GetKey(0).value, 0.0f);
    EXPECT_EQ(source.m_SpreadCustomCurve.GetKey(0).value, 0.0f);
    EXPECT_EQ(source.m_ReverbZoneMixCustomCurve.GetKey(0).value, 1.0f);
}

TEST_F(AudioSources, SettersClampAndLoadedDataIsKeptInRange)
{
    AudioSource& source = NewSource();
    source.SetVolume(1.5f);
    EXPECT_EQ(source.GetVolume(), 1.0f);
    source.SetPriority(-4);
    EXPECT_EQ(source.GetPriority(), 0);
    source.SetPriority(300);
    EXPECT_EQ(source.GetPriority(), 256);
    source.SetDopplerLevel(9.0f);
    EXPECT_EQ(source.GetDopplerLevel(), 5.0f);
    source.SetPan(-2.0f);
    EXPECT_EQ(source.GetPan(), -1.0f);
    source.SetMinDistance(20.0f);
    // The minimum is already 20 here, so asking for 5 ends at 20. Against the default minimum of
    // 1, the 5 would lie in range and show nothing.
    source.SetMaxDistance(5.0f);
    EXPECT_EQ(source.GetMaxDistance(), 20.0f);

    // Loaded: max equal to min is raised, single keys are clamped.
    source.m_MinDistance = 10.0f;
    // The fields are written directly because the setters would correct them at once. That leaves
    // the values as loaded data could hold them, for CheckConsistency to repair.
    source.m_MaxDistance = 10.0f;
    source.m_Pitch = -7.0f;
    // One key with value 4 goes into both curves, which have different upper limits: the reverb
    // zone mix ends at 1.1, the pan level at 1.
    Keyframe loud(0.0f, 4.0f);
    source.m_ReverbZoneMixCustomCurve.Assign(&loud, &loud + 1);
    source.m_PanLevelCustomCurve.Assign(&loud, &loud + 1);
    source.CheckConsistency();
    EXPECT_EQ(source.GetMaxDistance(), 10.0f + 0.000001f);
    // Shows that the small step is not lost in rounding. Floats just above 10 lie about 0.00000095
    // apart, so adding 0.000001 reaches the next one; at 32 the gap is about 0.0000038 and the
    // same sum would round back to 32.
    EXPECT_GT(source.GetMaxDistance(), 10.0f);
    EXPECT_EQ(source.GetPitch(), -3.0f);
    EXPECT_FLOAT_EQ(source.m_ReverbZoneMixCustomCurve.GetKey(0).value, 1.1f);
    EXPECT_EQ(source.m_PanLevelCustomCurve.GetKey(0).value, 1.0f);
}

TEST_F(AudioSources, BadPitchesWarnAndChangeNothing)
{
    AudioSource& source = NewSource();
    // A pitch other than the default of 1, so that an ignored call can be told from one that
    // resets the pitch.
    source.SetPitch(2.0f);
    TestLog::ExpectWarning("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!");
    source.SetPitch(std::numeric_limits<float>::quiet_NaN());
    for (float infinite :
         {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
    {
        TestLog::ExpectWarning(
            "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!");
        source.SetPitch(infinite);
    }
    EXPECT_EQ(source.GetPitch(), 2.0f);

    // No −3..3 range in the setter.
    source.SetPitch(5.0f);
    // The setter takes 5 as it is, while CheckConsistency brings a loaded -7 up to -3.
    EXPECT_EQ(source.GetPitch(), 5.0f);

    AudioClip& clip = New<AudioClip>();
    // With this compression format the load type decides: type 1 refuses a negative pitch, and
    // changing only the type to 0 lets the same call through. The clip must be set on the source
    // first, since the refusal depends on it.
    clip.m_CompressionFormat = 1;
    clip.m_LoadType = 1;
    source.SetClip(&clip);
    TestLog::ExpectWarning(
        "Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only "
        "supported for AudioClips which are stored in an uncompressed format or will be "
        "decompressed at load time.");
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.GetPitch(), 5.0f);
    clip.m_LoadType = 0;
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.GetPitch(), -1.0f);

    // A clip fed by a queue keeps pitch within 0..3.
    int producer = 0;
    // A non-null producer is what marks the clip as fed by a queue; the address of a local int is
    // enough for that.
    clip.CreateLegacyData().queueProducer = &producer;
    // The same call was accepted a moment ago with the same load type, so the 0 comes from the
    // producer alone. Out-of-range values are clamped here, with no warning expected: -1 becomes 0
    // and 4 becomes 3.
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.GetPitch(), 0.0f);
    source.SetPitch(4.0f);
    EXPECT_EQ(source.GetPitch(), 3.0f);
}

TEST_F(AudioSources, TheStoredFormHoldsTheSettingsInOrderAlignedAfterTheirFlags)
{
    AudioSource& source = NewSource();
    // The changed values differ from the defaults, so a setting that is skipped or written in
    // another place alters the bytes.
    source.m_Volume = 0.5f;
    source.m_Loop = true;
    source.m_Priority = 7;
    source.m_MaxDistance = 40.0f;
    source.m_RolloffMode = AudioSource::kRolloffLinear;
    source.m_BypassReverbZones = true;
    CheckObjectStoredForm(source,
                          [](ByteBuilder& b)
                          {
                              // A key is four floats: its time, its value and two that are zero
                              // for the default curves. Each curve is its key count, its keys and
                              // then the two wrap modes.
                              auto key = [&](float time, float value)
                              { b.F32(time).F32(value).F32(0).F32(0); };
                              auto wraps = [&] { b.I32(kCurveWrapClamp).I32(kCurveWrapClamp); };
                              b.Reference(0, 0).U8(1).Align();
                              // The mixer group and clip references are both null. Flags that
                              // follow one another share a single alignment, as the loop flag and
                              // its neighbour do on the next line.
                              b.Reference(0, 0).Reference(0, 0).U8(1).Align();
                              b.F32(0.5f).F32(1.0f).U8(1).U8(0).Align();
                              b.I32(7).F32(1.0f).F32(1.0f).F32(40.0f).F32(0.0f).I32(1);
                              b.U8(0).U8(0).U8(1).Align();
                              // Four curves close the form: rolloff with two keys, then pan level,
                              // spread and reverb zone mix with one key each.
                              b.U32(2);
                              key(0, 1);
                              key(1, 0);
                              wraps();
                              b.U32(1);
                              key(0, 0);
                              wraps();
                              b.U32(1);
                              key(0, 0);
                              wraps();
                              b.U32(1);
                              key(0, 1);
                              wraps();
                          });
    TypeTree tree;
    GenerateObjectTypeTree(source, tree, kNoTransferOptions);
    // Some stored names differ from the member names, such as rolloffCustomCurve for
    // m_RolloffCustomCurve. Stored data is matched by these names, so renaming a member must leave
    // them alone.
    EXPECT_EQ(NodeAt(tree, "OutputAudioMixerGroup"), "PPtr<AudioMixerGroup>");
    EXPECT_EQ(NodeAt(tree, "m_audioClip"), "PPtr<AudioClip>");
    EXPECT_EQ(NodeAt(tree, "rolloffCustomCurve"), "AnimationCurve");
}

TEST_F(AudioSources, VersionTwoCurvesAreReadOverNormalisedDistances)
{
    AudioSource& written = NewSource();
    written.m_MaxDistance = 50.0f;
    Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(25.0f, 0.5f)};
    written.m_RolloffCustomCurve.Assign(keys, keys + 2);
    written.m_PanLevelCustomCurve.Assign(keys, keys + 2);
    written.m_ReverbZoneMixCustomCurve.Assign(keys, keys + 2);
    TypeTree tree;
    GenerateObjectTypeTree(written, tree, kNoTransferOptions);
    // Only the version on the root node changes; the bytes keep the current layout. Any difference
    // in the result therefore comes from the upgrade step.
    tree.GetNode(0).version = 2;

    AudioSource& read = NewSource();
    ReadObjectByTypeTree(tree, WriteObjectStream(written), read);
    EXPECT_TRUE(read.m_UpgradedFromOldVersion);
    // Times are divided by the maximum distance that was read: 25 / 50 = 0.5. The reading source
    // starts with a maximum of 500, which would give 0.05, so the stored maximum has to be in
    // place before the curves are converted. The reverb zone mix keeps its 25.
    EXPECT_EQ(Times(read.m_RolloffCustomCurve), (std::vector<float>{0.0f, 0.5f}));
    EXPECT_EQ(Times(read.m_PanLevelCustomCurve), (std::vector<float>{0.0f, 0.5f}));
    EXPECT_EQ(Times(read.m_ReverbZoneMixCustomCurve), (std::vector<float>{0.0f, 25.0f}));

    // The current version is read as written.
    tree.GetNode(0).version = 4;
    AudioSource& current = NewSource();
    ReadObjectByTypeTree(tree, WriteObjectStream(written), current);
    EXPECT_FALSE(current.m_UpgradedFromOldVersion);
    EXPECT_EQ(Times(current.m_RolloffCustomCurve), (std::vector<float>{0.0f, 25.0f}));
}

TEST_F(AudioSources, VersionOneTurnsTheOldRolloffIntoACustomCurve)
{
    AudioSource& model = NewSource();
    TypeTree current;
    GenerateObjectTypeTree(model, current, kNoTransferOptions);
    // Keeps just the listed fields; the old ones are then appended under the root. Their order has
    // to match the bytes built below, because the tree alone says how those bytes are read.
    TypeTree tree = EditedTree(current,
                               [](const std::string& name)
                               {
                                   return name == "m_GameObject" || name == "m_Enabled" ||
                                          name == "m_audioClip" || name == "m_PlayOnAwake" ||
                                          name == "m_Volume" || name == "m_Pitch";
                               });
    tree.GetNode(0).version = 1;
    for (const char* name : {"m_MinVolume", "m_MaxVolume", "m_RolloffFactor"})
    {
        int node = tree.AddChildNode(0);
        tree.SetTypeName(node, "float");
        tree.SetFieldName(node, name);
        tree.GetNode(node).byteSize = 4;
    }
    int loop = tree.AddChildNode(0);
    tree.SetTypeName(loop, "bool");
    tree.SetFieldName(loop, "Loop");
    tree.GetNode(loop).byteSize = 1;

    ByteBuilder b;
    b.Reference(0, 0).U8(1).Align();
    // Play on awake is stored as 0 because Reset sets it to true, so the value seen later must
    // come from the data.
    b.Reference(0, 0).U8(0).Align();
    b.F32(1.0f).F32(1.0f);            // volume, pitch
    b.F32(0.0f).F32(1.0f).F32(1.0f);  // min volume, max volume, factor
    b.U8(1);

    AudioSource& read = NewSource();
    ReadObjectByTypeTree(tree, b.Get(), read);
    EXPECT_TRUE(read.m_UpgradedFromOldVersion);
    EXPECT_TRUE(read.GetLoop());
    EXPECT_FALSE(read.GetPlayOnAwake());
    EXPECT_EQ(read.GetRolloffMode(), AudioSource::kRolloffCustom);
    std::vector<float> expected = {0.0f};
    // Doubling a float is exact, so the times can be compared for equality. The last step below
    // 500 is 0.1 * 4096 = 409.6, which makes 15 keys with both ends. The old data has no maximum
    // distance, so the 500 is the one from Reset.
    for (float e = 0.1f; e < 500.0f; e *= 2.0f)
        expected.push_back(e);
    expected.push_back(500.0f);
    ASSERT_EQ(Times(read.m_RolloffCustomCurve), expected);
    EXPECT_FLOAT_EQ(expected[expected.size() - 2], 409.6f);

    const AnimationCurve& curve = read.m_RolloffCustomCurve;
    EXPECT_EQ(curve.GetKey(0).value, 1.0f);  // the divisor is 0 at the source
    EXPECT_EQ(curve.GetKey(0).outSlope, 0.0f);
    // Key 5 lies at 0.1 * 16 = 1.6, the first one beyond distance 1. There 1 / e = 0.625, and the
    // neighbour used for the tangent, at 1.44, also stays below the maximum volume of 1, so the
    // plain formula holds.
    float e = curve.GetKey(5).time;
    EXPECT_FLOAT_EQ(curve.GetKey(5).value, 1.0f / e);
    EXPECT_FLOAT_EQ(curve.GetKeys().back().value, 1.0f / 500.0f);
    EXPECT_EQ(curve.GetKeys().back().inSlope, 0.0f);
    // Inner tangents: the differences over a tenth of the key's distance.
    EXPECT_FLOAT_EQ(curve.GetKey(5).inSlope, (1.0f / e - 1.0f / (e - e / 10)) / (e / 10));
    EXPECT_FLOAT_EQ(curve.GetKey(5).outSlope, (1.0f / (e + e / 10) - 1.0f / e) / (e / 10));
}

TEST_F(AudioSources, AnUpgradedSourceOfA2DClipBecomes2DWithoutReverbSend)
{
    struct Case
    {
        bool upgraded;
        bool legacy3D;
        float pan;
        float reverb;
    };
    // Both conditions are needed: the upgrade flag and a clip that is not legacy 3D. With either
    // one missing, both curves keep their 1.
    for (Case c : {Case{true, false, 0.0f, 0.0f}, Case{true, true, 1.0f, 1.0f},
                   Case{false, false, 1.0f, 1.0f}})
    {
        AudioClip& clip = New<AudioClip>();
        clip.m_Legacy3D = c.legacy3D;
        AudioSource& source = NewSource();
        source.m_AudioClip = &clip;
        // Reset leaves the pan level at 0, the very result of the 2D case, so it has to start at 1
        // for the change to show. The reverb zone mix is 1 already.
        Keyframe full(0.0f, 1.0f);
        source.m_PanLevelCustomCurve.Assign(&full, &full + 1);
        source.m_UpgradedFromOldVersion = c.upgraded;
        source.CheckConsistency();
        EXPECT_EQ(source.m_PanLevelCustomCurve.GetKey(0).value, c.pan) << c.upgraded << c.legacy3D;
        EXPECT_EQ(source.m_ReverbZoneMixCustomCurve.GetKey(0).value, c.reverb)
            << c.upgraded << c.legacy3D;
    }
}

TEST_F(AudioSources, RolloffGainFollowsTheModeAndStaysWithinZeroToOne)
{
    ScopedAudioManager manager;
    struct Case
    {
        int mode;
        float minimum;
        float maximum;
        float scale;
        float distance;
        float gain;
    };
    // The logarithmic gains fit min / (min + scale * (distance - min)): at distance 10 with scale
    // 2 that is 1 / (1 + 2 * 9) = 1/19. At 0.5 it would give 2 and is held to 1. Linear runs from
    // 1 at the minimum to 0 at the maximum, and equal limits give 1 at any distance. Custom looks
    // up distance / maximum on the default curve, 50 / 100 = 0.5, and gives 1 when the maximum is
    // 0. An unknown mode such as 7 also gives 1.
    const Case cases[] = {
        {AudioSource::kRolloffLogarithmic, 1, 500, 1, 0.5f, 1.0f},
        {AudioSource::kRolloffLogarithmic, 1, 500, 1, 1, 1.0f},
        {AudioSource::kRolloffLogarithmic, 1, 500, 1, 10, 0.1f},
        {AudioSource::kRolloffLogarithmic, 1, 500, 2, 10, 1.0f / 19.0f},
        {AudioSource::kRolloffLogarithmic, 0, 500, 1, 0, 0.0f},
        {AudioSource::kRolloffLinear, 10, 10, 1, 3, 1.0f},
        {AudioSource::kRolloffLinear, 10, 10, 1, 300, 1.0f},
        {AudioSource::kRolloffLinear, 0, 100, 1, 50, 0.5f},
        {AudioSource::kRolloffLinear, 0, 100, 1, 150, 0.0f},
        {AudioSource::kRolloffCustom, 0, 0, 1, 50, 1.0f},
        {AudioSource::kRolloffCustom, 0, 100, 1, 50, 0.5f},
        {7, 1, 500, 1, 50, 1.0f},
    };
    for (const Case& c : cases)
    {
        AudioSource& source = NewSource();
        source.m_RolloffMode = c.mode;
        // Set past the setters so that limits such as 10 and 10, or a maximum of 0, reach the gain
        // calculation unchanged.
        source.m_MinDistance = c.minimum;
        source.m_MaxDistance = c.maximum;
        // Set for every case, since the manager is shared and a scale of 2 would otherwise carry
        // over into the next one.
        manager->m_RolloffScale = c.scale;
        EXPECT_FLOAT_EQ(source.GetRolloffGain(c.distance), c.gain)
            << "mode " << c.mode << " at " << c.distance << " scale " << c.scale;
    }
}

TEST_F(AudioSources, SetClipStopsOnlyForAnotherClip)
{
    AudioClip& first = New<AudioClip>();
    AudioClip& second = New<AudioClip>();
    AudioSource& source = NewSource();
    source.SetClip(&first);
    // Serves as the trace of a stop: stopping clears the flag, so it survives setting the same
    // clip again and is gone after a different one.
    source.m_HasScheduledStart = true;
    source.SetClip(&first);
    EXPECT_TRUE(source.m_HasScheduledStart);
    source.SetClip(&second);
    EXPECT_FALSE(source.m_HasScheduledStart);
    EXPECT_EQ(source.GetClip(), &second);
    source.SetClip(nullptr);
    EXPECT_EQ(source.GetClip(), nullptr);
}
}  // namespace
