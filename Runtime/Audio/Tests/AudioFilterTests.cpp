// Built-in filters (settings, clamps, what reaches the kit unit, bypass),
// reverb zones, and script filters running on the mixer thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "Foundation/Utilities/MainThread.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

using namespace audiotest;

// Scripts that filter the audio.
namespace AudioFilterScripts
{
// The filter callbacks below write these globals from whichever thread runs them while the test
// thread reads them, so they are atomic. They outlive a test, which is why the script fixture
// clears the call count and the thread flag in its SetUp.
std::atomic<int> g_Calls{0};
std::atomic<bool> g_OnMainThread{false};
std::atomic<int> g_LastLength{0};

#define HALVER_MEMBERS(X) X(Method, OnAudioFilterRead)

class Halver : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Halver, TavixEngine::MonoBehaviour)
    void OnAudioFilterRead(System::ArrayOf<float>* data, int32_t)
    {
        ++g_Calls;
        // The flag is sticky: one call on the main thread leaves it true, so a later call from the
        // mixer thread cannot hide that.
        g_OnMainThread = g_OnMainThread || CurrentThreadIsMainThread();
        g_LastLength = data->get_Length();
        for (int32_t i = 0; i < data->get_Length(); ++i)
            (*data)[i] *= 0.5f;
    }

    TAVIX_MANAGED_MEMBERS(HALVER_MEMBERS)
};

#define AUDIO_FILTER_SCRIPTS_THROWER_MEMBERS(X) X(Method, OnAudioFilterRead)

class Thrower : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Thrower, TavixEngine::MonoBehaviour)
    void OnAudioFilterRead(System::ArrayOf<float>* data, int32_t)
    {
        ++g_Calls;
        // The block is zeroed before the throw so that a test can tell the two outcomes apart:
        // silence if the script's array had reached the mix, the input level if the array was
        // dropped.
        for (int32_t i = 0; i < data->get_Length(); ++i)
            (*data)[i] = 0.0f;
        Throw(New<System::ArgumentException>(System::String::New("filter failed")));
    }

    TAVIX_MANAGED_MEMBERS(AUDIO_FILTER_SCRIPTS_THROWER_MEMBERS)
};
}  // namespace AudioFilterScripts

TAVIX_MANAGED_CLASS_REGISTRATION(AudioFilterScripts::Halver, "Assembly-Game", "Game", "AudioHalver",
                                 HALVER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AudioFilterScripts::Thrower, "Assembly-Game", "Game",
                                 "AudioThrower", AUDIO_FILTER_SCRIPTS_THROWER_MEMBERS);

namespace
{
// Opens the protected unit type for the test of a member without a unit.
struct FilterAccess : AudioChorusFilter
{
    // Naming the protected member through the derived class is what the language permits here. The
    // resulting pointer has the type of the base's member, so it can be applied to a plain
    // AudioChorusFilter that is not a FilterAccess.
    static constexpr int AudioFilter::*kType = &FilterAccess::m_Type;
};

using BuiltInFilters = AudioComponents;

TEST_F(BuiltInFilters, LoadedSettingsAreClamped)
{
    AudioChorusFilter& chorus = NewComponent<AudioChorusFilter>();
    // Fields are written directly, past any setter, so CheckConsistency alone has to repair them.
    // The delay lies below its lower limit and the rate above its upper one, which covers both
    // directions.
    chorus.m_Delay = 0.05f;
    chorus.m_Rate = 30.0f;
    chorus.CheckConsistency();
    EXPECT_FLOAT_EQ(chorus.m_Delay, 0.1f);
    EXPECT_FLOAT_EQ(chorus.m_Rate, 20.0f);

    AudioHighPassFilter& highPass = NewComponent<AudioHighPassFilter>();
    highPass.m_HighpassResonanceQ = 0.0f;
    highPass.CheckConsistency();
    EXPECT_FLOAT_EQ(highPass.m_HighpassResonanceQ, 1.0f);

    struct Case
    {
        uint32_t stored;
        uint32_t kept;
    };
    AudioEchoFilter& echo = NewComponent<AudioEchoFilter>();
    // The delay is unsigned, yet 3000000000 must end at the lower limit 10 and not at the upper
    // limit 5000: read as a signed 32-bit number it is -1294967296. An ordinary excess such as
    // 7000 goes to 5000, and 250 is left as it is.
    for (Case c : {Case{3000000000u, 10u}, Case{7000u, 5000u}, Case{5u, 10u}, Case{250u, 250u}})
    {
        echo.m_Delay = c.stored;
        echo.CheckConsistency();
        EXPECT_EQ(echo.m_Delay, c.kept) << c.stored;
    }
}

TEST_F(BuiltInFilters, EnableCreatesTheUnitAndPushesTheSettingsInTheirOrder)
{
    AudioEchoFilter& echo = NewComponent<AudioEchoFilter>();
    sound::DSP* unit = echo.GetDSP();
    ASSERT_NE(unit, nullptr);
    // The flag starts with the opposite of the expected value, so a query that wrote nothing would
    // fail the check below.
    bool bypass = true;
    unit->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    EXPECT_FLOAT_EQ(Parameter(unit, 0), 500.0f);
    EXPECT_FLOAT_EQ(Parameter(unit, 3), 1.0f);

    // The field changes while the component is enabled, but the unit still holds 0.5 after the
    // disable. The new 0.25 arrives with the enable further down.
    echo.m_DecayRatio = 0.25f;
    echo.SetEnabled(false);
    unit->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    EXPECT_FLOAT_EQ(Parameter(unit, 1), 0.5f);  // settings wait for the next enable
    // The recorder starts after the disable, so the list it returns holds the calls of the coming
    // enable and not the earlier bypass.
    CallRecorder calls;
    echo.SetEnabled(true);
    // Parameter 2 is never sent; the bypass ends after the settings arrived.
    EXPECT_EQ(
        calls.Take("DSP::set"),
        (std::vector<std::string>{"DSP::setParameter", "DSP::setParameter", "DSP::setParameter",
                                  "DSP::setParameter", "DSP::setBypass"}));
    unit->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    EXPECT_FLOAT_EQ(Parameter(unit, 1), 0.25f);
    // Disabling bypasses the unit and keeps it, so the pointer taken at the start stays valid
    // through the off and on.
    EXPECT_EQ(echo.GetDSP(), unit);
}

TEST_F(BuiltInFilters, AMemberWithoutAUnitTypeNeverMakesOne)
{
    AudioChorusFilter& chorus = NewComponent<AudioChorusFilter>();
    // The component already owns a unit at this point. It has to go first, or the final checks
    // would find that one whatever the changed type does.
    chorus.ReleaseDSP();
    chorus.*FilterAccess::kType = AudioFilter::kNoUnit;
    // Off and then on makes the second call a real change of state, which is the path that would
    // normally create a unit and push settings.
    chorus.SetEnabled(false);
    chorus.SetEnabled(true);
    EXPECT_EQ(chorus.GetOrCreateDSP(), nullptr);
    EXPECT_EQ(chorus.GetDSP(), nullptr);
}

TEST_F(BuiltInFilters, AReverbPresetReplacesItsFieldsButNotDryLevelOrReflectionsDelay)
{
    AudioReverbFilter& reverb = NewComponent<AudioReverbFilter>();
    reverb.m_DryLevel = -500.0f;
    reverb.m_ReflectionsDelay = 0.2f;
    reverb.m_RoomRolloff = 3.0f;
    reverb.m_ReverbPreset = 1;
    // Update alone carries the preset to the unit here. Unlike the echo settings above, no disable
    // and enable is needed.
    reverb.Update();
    sound::DSP* unit = reverb.GetDSP();
    ASSERT_NE(unit, nullptr);
    // Entries 0 and 6 are the component's own dry level -500 and reflections delay 0.2 from above.
    // The other twelve are the values expected for preset 1.
    const float generic[14] = {-500, -1000,  -100, 1.49f, 0.83f, -2602, 0.2f,
                               200,  0.011f, 100,  100,   5000,  0,     250};
    for (int i = 0; i < 14; ++i)
        EXPECT_FLOAT_EQ(Parameter(unit, i), generic[i]) << i;
    // The rolloff of 3 appears in none of the fourteen parameters, and applying the preset must
    // not overwrite the field.
    EXPECT_FLOAT_EQ(reverb.m_RoomRolloff, 3.0f);

    // With the user preset the component's fields are the source again, so the new room and decay
    // time reach parameters 1 and 3. The dry level in parameter 0 comes from the component under
    // either kind of preset.
    reverb.m_ReverbPreset = kReverbPresetUser;
    reverb.m_Room = -2000.0f;
    reverb.m_DecayTime = 5.0f;
    reverb.Update();
    EXPECT_FLOAT_EQ(Parameter(unit, 1), -2000.0f);
    EXPECT_FLOAT_EQ(Parameter(unit, 3), 5.0f);
    EXPECT_FLOAT_EQ(Parameter(unit, 0), -500.0f);
}

TEST_F(BuiltInFilters, AResetLowPassHoldsOneKeyFromItsCutoff)
{
    AudioLowPassFilter& lowPass = NewComponent<AudioLowPassFilter>();
    lowPass.Reset();
    ASSERT_EQ(lowPass.m_LowpassLevelCustomCurve.GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(lowPass.m_LowpassLevelCustomCurve.GetKey(0).time, 0.0f);
    // The expected value is rounded to six decimals, hence a tolerance of 1e-6 instead of the
    // tighter float comparison.
    EXPECT_NEAR(lowPass.m_LowpassLevelCustomCurve.GetKey(0).value, 0.772727f, 1e-6f);
}

TEST_F(BuiltInFilters, AnEchoUnderTheListenerGroupRepeatsAnImpulseAfterItsDelay)
{
    int rate = 0, format = 0, outputs = 0, inputs = 0, resampler = 0, bits = 0;
    (*manager)->GetFMODSystem()->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler,
                                                   &bits);
    // The expected position of the repeat depends on this rate: the default delay of 500
    // milliseconds at 48000 frames per second is 24000 frames.
    ASSERT_EQ(rate, 48000);
    AudioEchoFilter& echo = NewComponent<AudioEchoFilter>();
    ASSERT_EQ((*manager)->GetChannelGroup_FX_IgnoreVolume()->addDSP(echo.GetDSP(), nullptr),
              sound::kOK);
    std::vector<float> impulse(100, 0.0f);
    impulse[0] = 1.0f;
    PlayUnderListenerFilters(impulse);
    // The mix runs 256 frames past the expected repeat so that frame 24000 is inside the buffer.
    std::vector<float> mixed = Mix(24000 + 256);
    // The mix is interleaved stereo, so the left sample of a frame sits at twice the frame's
    // index.
    auto left = [&](size_t frame) { return mixed[2 * frame]; };
    EXPECT_GT(std::fabs(left(0)), 0.1f);
    // Everything between the impulse and its repeat must be silent. The assertion ends the test at
    // the first loud frame, where an expectation could report thousands of them.
    for (size_t frame = 1; frame < 24000; ++frame)
        ASSERT_LT(std::fabs(left(frame)), 1e-4f) << frame;
    EXPECT_GT(std::fabs(left(24000)), 0.05f);
    ReleaseSound();
}

// --- Reverb zones ---

using ReverbZones = AudioComponents;

// Reads the values back from the kit's reverb instead of the zone's fields, so a test sees what
// was really sent. The zone must already have a kit reverb, because the pointer is dereferenced
// unchecked.
sound::ReverbProperties KitProperties(const AudioReverbZone& zone)
{
    sound::ReverbProperties properties{};
    EXPECT_EQ(zone.GetKitReverb()->getProperties(&properties), sound::kOK);
    return properties;
}

TEST_F(ReverbZones, DefaultsComeFromTheGenericPresetAndDistancesKeepTheirOrder)
{
    AudioReverbZone& zone = NewComponent<AudioReverbZone>();
    EXPECT_EQ(zone.m_ReverbPreset, 1);
    EXPECT_EQ(zone.m_Room, -1000);
    EXPECT_EQ(zone.m_Reflections, -2602);
    EXPECT_FLOAT_EQ(zone.m_DecayTime, 1.49f);
    // The distances are stored in the wrong order. The check raises the maximum to the minimum, so
    // 20 and 5 become 20 and 20, and the minimum is left alone.
    zone.m_MinDistance = 20.0f;
    zone.m_MaxDistance = 5.0f;
    zone.m_Reverb = 5000;
    zone.CheckConsistency();
    EXPECT_FLOAT_EQ(zone.m_MinDistance, 20.0f);
    EXPECT_FLOAT_EQ(zone.m_MaxDistance, 20.0f);
    EXPECT_EQ(zone.m_Reverb, 2000);
}

TEST_F(ReverbZones, EveryPresetReachesTheKitAsTheTableGivesIt)
{
    AudioReverbZone& zone = NewComponent<AudioReverbZone>();
    ASSERT_NE(zone.GetKitReverb(), nullptr);
    for (int preset = 0; preset < kReverbPresetCount; ++preset)
    {
        zone.m_ReverbPreset = preset;
        zone.SetKitValues();
        sound::ReverbProperties sent = KitProperties(zone);
        const sound::ReverbProperties& row = GetReverbPreset(preset);
        // Comparing the raw bytes covers every field of the row at once. The checks after it pin
        // the values that all presets share.
        EXPECT_EQ(std::memcmp(&sent, &row, sizeof(sent)), 0) << preset;
        EXPECT_EQ(sent.instance, 0);
        EXPECT_EQ(sent.roomLF, 0);
        EXPECT_FLOAT_EQ(sent.decayLFRatio, 1.0f);
        EXPECT_FLOAT_EQ(sent.hfReference, 5000.0f);
        EXPECT_FLOAT_EQ(sent.lfReference, 250.0f);
    }
    // The loop compares the kit with the very table it was filled from, so a wrong table entry
    // would pass there. These literal numbers check some entries of the table itself.
    zone.m_ReverbPreset = 23;
    zone.SetKitValues();
    EXPECT_FLOAT_EQ(KitProperties(zone).modulationTime, 1.18f);
    EXPECT_FLOAT_EQ(KitProperties(zone).modulationDepth, 0.348f);
    EXPECT_EQ(GetReverbPreset(0).flags, 0x33fu);
    EXPECT_EQ(GetReverbPreset(9).flags, 0x1fu);
    EXPECT_FLOAT_EQ(GetReverbPreset(25).modulationDepth, 0.31f);
}

TEST_F(ReverbZones, AUserPresetSendsTheZonesOwnFields)
{
    AudioReverbZone& zone = NewComponent<AudioReverbZone>();
    zone.m_ReverbPreset = kReverbPresetUser;
    zone.m_Room = -300;
    zone.m_DecayTime = 3.5f;
    zone.m_Diffusion = 40.0f;
    zone.SetKitValues();
    sound::ReverbProperties sent = KitProperties(zone);
    // The test sets neither the environment nor the four values after it, so they show what a user
    // preset sends for properties not taken from the fields changed above. The last three
    // expectations are the zone's own room, decay time and diffusion.
    EXPECT_EQ(sent.environment, -1);
    EXPECT_FLOAT_EQ(sent.envDiffusion, 1.0f);
    EXPECT_FLOAT_EQ(sent.decayLFRatio, 1.0f);
    EXPECT_FLOAT_EQ(sent.modulationTime, 0.25f);
    EXPECT_FLOAT_EQ(sent.modulationDepth, 0.0f);
    EXPECT_EQ(sent.flags, 0x33fu);
    EXPECT_EQ(sent.room, -300);
    EXPECT_FLOAT_EQ(sent.decayTime, 3.5f);
    EXPECT_FLOAT_EQ(sent.diffusion, 40.0f);
}

TEST_F(ReverbZones, TheKitReverbFollowsTheObjectEachUpdateAndPresetsAtLoadOrEnable)
{
    AudioReverbZone& zone = NewComponent<AudioReverbZone>(Vector3f(1, 2, 3));
    sound::Reverb* kitReverb = zone.GetKitReverb();
    ASSERT_NE(kitReverb, nullptr);
    sound::Vector position{};
    float minimum = 0, maximum = 0;
    // The object moves and the preset changes before any update. The kit must still report x as 1,
    // and the next manager update may carry over the position but not the preset.
    zone.GetGameObject().GetTransform()->SetPosition(Vector3f(7, 8, 9));
    zone.m_ReverbPreset = 4;
    kitReverb->get3DAttributes(&position, &minimum, &maximum);
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    (*manager)->Update();
    kitReverb->get3DAttributes(&position, &minimum, &maximum);
    EXPECT_FLOAT_EQ(position.x, 7.0f);
    EXPECT_FLOAT_EQ(position.z, 9.0f);
    EXPECT_FLOAT_EQ(maximum, 15.0f);
    EXPECT_EQ(KitProperties(zone).room, GetReverbPreset(1).room);
    // The environment number is one less than the preset index in the cases here: preset 1 gives
    // 0, 4 gives 3 and 6 gives 5. A 0 therefore means that preset 4 has not been sent yet.
    EXPECT_EQ(KitProperties(zone).environment, 0);  // not per frame

    zone.SetEnabled(false);
    bool active = true;
    kitReverb->getActive(&active);
    EXPECT_FALSE(active);
    EXPECT_EQ(zone.GetKitReverb(), kitReverb);
    // Enabling activates the same kit reverb again and also sends the preset chosen earlier, so
    // the environment now becomes 3.
    zone.SetEnabled(true);
    kitReverb->getActive(&active);
    EXPECT_TRUE(active);
    EXPECT_EQ(zone.GetKitReverb(), kitReverb);
    EXPECT_EQ(KitProperties(zone).environment, 3);

    zone.m_ReverbPreset = 6;
    zone.m_RoomRolloffFactor = 4.0f;
    // Loading does more than send the preset: it also copies the preset into the zone's own
    // fields. The rolloff factor of 4 set just before is replaced by 0.
    zone.OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(KitProperties(zone).environment, 5);
    EXPECT_EQ(zone.m_Reflections, GetReverbPreset(6).reflections);
    EXPECT_FLOAT_EQ(zone.m_RoomRolloffFactor, 0.0f);
}

TEST_F(ReverbZones, AKitRestartMakesTheReverbAgain)
{
    AudioReverbZone& zone = NewComponent<AudioReverbZone>();
    zone.m_ReverbPreset = 12;
    zone.SetKitValues();
    (*manager)->ResetSoundSystem();
    // The zone is asked for its reverb anew, since a pointer taken before the restart could no
    // longer be used. Preset 12 must have been sent to the new one without another call on the
    // zone.
    ASSERT_NE(zone.GetKitReverb(), nullptr);
    EXPECT_EQ(KitProperties(zone).environment, 11);
}

// --- Script filters ---

class ScriptFilters : public AudioComponents
{
protected:
    void SetUp() override
    {
        AudioComponents::SetUp();
        InitializeEngineModules();
        AudioFilterScripts::g_Calls = 0;
        AudioFilterScripts::g_OnMainThread = false;
    }
    void TearDown() override
    {
        // The base fixture is torn down while the engine modules are still running, and the
        // modules go last.
        AudioComponents::TearDown();
        CleanupEngineModules();
    }
    // The script's unit where a listener puts its filters.
    sound::DSP* AddAsListenerFilter(::MonoBehaviour& script)
    {
        sound::DSP* unit = script.GetOrCreateFilterDSP();
        EXPECT_NE(unit, nullptr);
        // The expectation above records a failure but does not return, and a function with a
        // result cannot use the fatal form. This check keeps a null unit away from the group.
        if (unit != nullptr)
        {
            EXPECT_EQ((*manager)->GetChannelGroup_FX_IgnoreVolume()->addDSP(unit, nullptr),
                      sound::kOK);
        }
        return unit;
    }
};

TEST_F(ScriptFilters, AScriptHalvesEveryMixedSampleOnTheMixerThread)
{
    ::MonoBehaviour& script = NewScript("AudioHalver");
    sound::DSP* unit = AddAsListenerFilter(script);
    bool bypass = true;
    unit->getBypass(&bypass);
    EXPECT_TRUE(bypass);  // a new unit starts bypassed
    // Creating the unit did not end its bypass although the script was enabled, so the tests
    // switch the component off and on to let the audio through the script.
    script.SetEnabled(false);
    script.SetEnabled(true);
    unit->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    // A constant signal makes every mixed sample equal, so one sample can stand for the expected
    // level of all the others. The sound is also long enough to still be playing at the second
    // mix.
    PlayUnderListenerFilters(std::vector<float>(48000, 0.8f));
    std::vector<float> mixed = Mix(4096);
    const float first = mixed[0];
    EXPECT_GT(first, 0.0f);
    for (size_t i = 0; i < mixed.size(); ++i)
        ASSERT_FLOAT_EQ(mixed[i], first) << i;
    EXPECT_GT(AudioFilterScripts::g_Calls.load(), 0);
    EXPECT_FALSE(AudioFilterScripts::g_OnMainThread.load());
    // Without the script the same sound mixes twice as loud.
    script.SetEnabled(false);
    std::vector<float> plain = Mix(16);
    EXPECT_NEAR(plain[0], 2.0f * first, 1e-5f);
    ReleaseSound();
}

TEST_F(ScriptFilters, AThrowingScriptIsLoggedOncePerBlockAndTheAudioPasses)
{
    ::MonoBehaviour& script = NewScript("AudioThrower");
    AddAsListenerFilter(script);
    script.SetEnabled(false);
    script.SetEnabled(true);
    unsigned int length = 0;
    int count = 0;
    (*manager)->GetFMODSystem()->getDSPBufferSize(&length, &count);
    // One error is expected per block. Mixing three times the kit's block length below runs the
    // callback exactly three times, which the call count confirms.
    for (int block = 0; block < 3; ++block)
        TestLog::ExpectError("ArgumentException: filter failed");
    PlayUnderListenerFilters(std::vector<float>(48000, 0.8f));
    std::vector<float> mixed = Mix(3 * length);
    EXPECT_EQ(AudioFilterScripts::g_Calls.load(), 3);
    std::vector<float> reference;
    script.SetEnabled(false);
    reference = Mix(4);
    // The script zeroed its array before it threw, so a level equal to that of the disabled script
    // shows that the input was passed on. The check for a non-zero sample rules out that both
    // mixes were silent.
    EXPECT_NEAR(mixed[0], reference[0], 1e-5f);
    EXPECT_NE(mixed[0], 0.0f);
    ReleaseSound();
}

TEST_F(ScriptFilters, ADisabledComponentsCallbackCallsNoScript)
{
    ::MonoBehaviour& script = NewScript("AudioHalver");
    sound::DSP* unit = AddAsListenerFilter(script);
    script.SetEnabled(false);
    // Ending the bypass by hand makes the kit run the callback for a disabled component. The
    // callback itself then has to notice the state, call no script and still pass the sound
    // through.
    unit->setBypass(false);  // not bypassed yet
    PlayUnderListenerFilters(std::vector<float>(48000, 0.8f));
    std::vector<float> mixed = Mix(1024);
    EXPECT_EQ(AudioFilterScripts::g_Calls.load(), 0);
    EXPECT_NE(mixed[0], 0.0f);
    ReleaseSound();
}

TEST_F(ScriptFilters, ABlockOfAnotherSizeGetsAFreshArray)
{
    ScriptFilterBuffers& buffers = (*manager)->GetScriptFilterBuffers();
    unsigned int length = 0;
    int count = 0;
    (*manager)->GetFMODSystem()->getDSPBufferSize(&length, &count);
    int rate = 0, format = 0, outputs = 0, inputs = 0, resampler = 0, bits = 0;
    (*manager)->GetFMODSystem()->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler,
                                                   &bits);
    // This is the sample count of a full block, frames times the larger channel count. With 1024
    // frames, 2 outputs and 6 inputs, for example, it would be 6144.
    const size_t presized = size_t(length) * size_t(std::max(outputs, inputs));
    ScriptingArrayPtr sized = buffers.GetFilterArray(presized);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(buffers.GetFilterArray(presized), sized);
    ScriptingArrayPtr other = buffers.GetFilterArray(100);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, sized);
    EXPECT_EQ(ScriptingArrayLength(other), 100);
    EXPECT_EQ(ScriptingArrayLength(sized), int32_t(presized));
    // The request for 100 samples got an array of its own and did not displace the first one, so a
    // block of the usual size finds the same array again.
    EXPECT_EQ(buffers.GetFilterArray(presized), sized);
    EXPECT_EQ(ScriptingArrayLength(buffers.GetReaderArray(ScriptFilterBuffers::kReaderLength)),
              4096);
}

TEST_F(ScriptFilters, AKitResetRestoresEachScriptFiltersBypass)
{
    ::MonoBehaviour& enabled = NewScript("AudioHalver");
    ::MonoBehaviour& disabled = NewScript("AudioHalver");
    sound::DSP* enabledUnit = enabled.GetOrCreateFilterDSP();
    sound::DSP* disabledUnit = disabled.GetOrCreateFilterDSP();
    enabled.SetEnabled(false);
    enabled.SetEnabled(true);
    disabled.SetEnabled(false);
    // A bypass set by hand is what the reset keeps.
    disabledUnit->setBypass(false);
    // Both flags are now the opposite of what the enabled states would give. A reset that derived
    // the bypass from the component instead of carrying the flag over would fail both checks.
    enabledUnit->setBypass(true);
    (*manager)->ResetSoundSystem();
    bool bypass = false;
    enabled.GetFilterDSP()->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    disabled.GetFilterDSP()->getBypass(&bypass);
    EXPECT_FALSE(bypass);
}

TEST_F(ScriptFilters, ComponentsChangeAndDieWhileTheMixerRunsTheirScripts)
{
    std::vector<::MonoBehaviour*> scripts;
    for (int i = 0; i < 3; ++i)
    {
        scripts.push_back(&NewScript("AudioHalver"));
        AddAsListenerFilter(*scripts.back());
    }
    // The sound loops so that the mixer has audio to filter for as long as the thread runs,
    // however slow the main thread is.
    PlayUnderListenerFilters(std::vector<float>(48000, 0.5f), sound::kModeLoopNormal);
    std::atomic<bool> done{false};
    std::thread mixer(
        [&]
        {
            std::vector<float> out(2 * 512);
            while (!done)
                (*manager)->GetFMODSystem()->mixToMemory(out.data(), 512);
        });
    // The last round has the odd number 49, so all three scripts leave this loop disabled. The
    // test checks no values: it passes if nothing crashes or hangs while the states change under
    // the mixer.
    for (int round = 0; round < 50; ++round)
        for (::MonoBehaviour* script : scripts)
            script->SetEnabled(round % 2 == 0);
    DestroyObjectImmediate(&scripts[0]->GetGameObject());
    // The destroyed object was the first one made, so its entry is dropped from the fixture's list
    // and no stale pointer stays there.
    m_GameObjects.erase(m_GameObjects.begin());
    for (int round = 0; round < 20; ++round)
        scripts[1]->SetEnabled(round % 2 == 1);
    // The thread leaves its loop only when it sees this flag, so it must be set before the join.
    // The sound is released after the join, when no mix can still be using it.
    done = true;
    mixer.join();
    ReleaseSound();
}
}  // namespace
