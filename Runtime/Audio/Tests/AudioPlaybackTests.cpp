// Audio sources playing through the kit's memory output: starts, delays and
// pauses, one-shots, the signal chain, 3D placement with the rolloff, the
// listener, and the script calls.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Kits/Sound/Sound.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/AudioSource.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"

using namespace audiotest;

// A script filter that replaces every sample by 0.25.
namespace AudioPlaybackScripts
{
// Plays sources, listeners and filters through an audio manager and checks the mixed samples, the
// state of the kit's channels and the way groups and units hang together. A test usually builds a
// source, starts it, updates the manager so that a scheduled start reaches the kit, and then mixes
// frames. Two clocks matter and move separately: mixed frames advance the sound clock, while
// NextFrame advances the game time from which speeds are computed. The script class here supplies
// a filter that makes a sound of its own, and the last tests go through the managed source object.
#define GENERATOR_MEMBERS(X) X(Method, OnAudioFilterRead)

class Generator : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Generator, TavixEngine::MonoBehaviour)
    void OnAudioFilterRead(System::ArrayOf<float>* data, int32_t)
    {
        // Overwrites the whole buffer and ignores what came in, so 0.25 at the output proves the
        // script was the sound.
        for (int32_t i = 0; i < data->get_Length(); ++i)
            (*data)[i] = 0.25f;
    }

    TAVIX_MANAGED_MEMBERS(GENERATOR_MEMBERS)
};
}  // namespace AudioPlaybackScripts

// Registers the class under the name "AudioGenerator", which the tests pass to NewScript.
TAVIX_MANAGED_CLASS_REGISTRATION(AudioPlaybackScripts::Generator, "Assembly-Game", "Game",
                                 "AudioGenerator", GENERATOR_MEMBERS);

namespace
{
constexpr const char* kDisabledSource = "Can not play a disabled audio source";

// Fixture with helpers to place sources and listeners, to step game time and to look into the
// kit's channels and groups.
class AudioPlayback : public AudioComponents
{
protected:
    void SetUp() override
    {
        AudioComponents::SetUp();
        InitializeEngineModules();
    }
    void TearDown() override
    {
        // The base fixture goes first, while the engine modules are still there.
        AudioComponents::TearDown();
        CleanupEngineModules();
        // Just the tests that called StartFramesOfOneSixtieth have a time manager to remove.
        if (m_Time != nullptr)
        {
            // The slot is emptied before the object is destroyed, so that nothing finds a dead
            // manager through the context.
            SetManagerInContext(kTimeManagerSlot, nullptr);
            DestroySingleObject(m_Time);
            TimeManager::SetRealClock(nullptr);
        }
    }

    // A source at `position` that does not play on awake, with `clip`.
    AudioSource& NewSource(const Vector3f& position, AudioClip* clip)
    {
        GameObject& gameObject = NewGameObject(position);
        // Kept inactive while it is set up: on an active object the new source could start before
        // SetPlayOnAwake(false) is reached.
        gameObject.SetActive(false);
        AudioSource& source = Add<AudioSource>(gameObject);
        source.SetPlayOnAwake(false);
        source.SetClip(clip);
        gameObject.SetActive(true);
        return source;
    }
    AudioListener& NewListener(const Vector3f& position = Vector3f(0, 0, 0))
    {
        return NewComponent<AudioListener>(position);
    }
    static void Move(Component& component, const Vector3f& position)
    {
        component.GetGameObject().GetTransform()->SetPosition(position);
    }
    // Frames from now until the first left sample that is not 0, within `limit`.
    size_t FramesUntilSound(unsigned int limit)
    {
        // The whole limit is mixed in one go, so the sound clock moves on by that much even when
        // the sound is found early. Silence returns the limit itself.
        std::vector<float> left = Left(limit);
        for (size_t i = 0; i < left.size(); ++i)
            if (left[i] != 0.0f)
                return i;
        return limit;
    }
    uint64_t StartDelay(const AudioSource& source)
    {
        unsigned int high = 0, low = 0;
        EXPECT_EQ(
            source.m_Channel->GetFMODChannel()->getDelay(sound::kDelayDSPClockStart, &high, &low),
            sound::kOK);
        // The kit reports the 64-bit clock in two halves. The high one is widened before the
        // shift, as shifting a 32-bit value by 32 is undefined.
        return (uint64_t(high) << 32) | low;
    }
    // A time manager whose frames last 1/60 s (the first frame only counts,
    // the second lasts 0.02 s).
    void StartFramesOfOneSixtieth()
    {
        m_Time = static_cast<TimeManager*>(
            CreateObjectFromClassID(ClassID(TimeManager), 0, kMemBaseObject, kCreateObjectDefault));
        m_Time->Reset();
        SetManagerInContext(kTimeManagerSlot, m_Time);
        s_Clock = 0.0;
        // The clock is passed as a plain function, so the lambda can't capture the fixture; that
        // is why s_Clock is static.
        TimeManager::SetRealClock([] { return s_Clock; });
        m_Time->ResetTime();
        m_Time->Update();
        // The Update above was the frame that only counts and this one lasts 0.02 s, so the next
        // is the first of 1/60 s.
        NextFrame();
        NextFrame();
        EXPECT_FLOAT_EQ(m_Time->GetInvDeltaTime(), 60.0f);
    }
    void NextFrame()
    {
        s_Clock += 1.0 / 60.0;
        m_Time->Update();
    }
    sound::Vector KitListenerPosition()
    {
        sound::Vector position{}, velocity{}, forward{}, up{};
        (*manager)->GetFMODSystem()->get3DListenerAttributes(0, &position, &velocity, &forward,
                                                             &up);
        return position;
    }
    sound::Vector KitListenerVelocity()
    {
        sound::Vector position{}, velocity{}, forward{}, up{};
        (*manager)->GetFMODSystem()->get3DListenerAttributes(0, &position, &velocity, &forward,
                                                             &up);
        return velocity;
    }
    sound::ChannelGroup* ParentOf(sound::ChannelGroup* group)
    {
        sound::ChannelGroup* parent = nullptr;
        EXPECT_EQ(group->getParentGroup(&parent), sound::kOK);
        return parent;
    }
    static bool UnitIsActive(sound::DSP* unit)
    {
        bool active = false;
        EXPECT_EQ(unit->getActive(&active), sound::kOK);
        return active;
    }
    // Whether the group's unit chain holds the unit.
    static bool GroupHasUnit(sound::ChannelGroup* group, sound::DSP* unit)
    {
        sound::DSP* head = nullptr;
        EXPECT_EQ(group->getDSPHead(&head), sound::kOK);
        // Follows input 0 from the head until a unit has no further input. Units that hang on
        // other inputs are not found.
        for (sound::DSP* at = head; at != nullptr;)
        {
            if (at == unit)
                return true;
            sound::DSP* next = nullptr;
            if (at->getInput(0, &next, nullptr) != sound::kOK)
                break;
            at = next;
        }
        return false;
    }

    TimeManager* m_Time = nullptr;
    static inline double s_Clock = 0.0;
};

// --- Mixing by distance ---

TEST_F(AudioPlayback, TheMixCarriesTheSourceAtItsDistanceGain)
{
    struct Case
    {
        const char* name;
        int mode;
        float minimum, maximum, distance;
        float panLevel;
        float gain;
    };
    // Logarithmic rolloff gives minimum over distance, 1/10 = 0.1, and linear gives (100 - 50) /
    // (100 - 0) = 0.5. With a pan level of 0 the sound is 2D, and distance no longer counts.
    const Case cases[] = {
        {"logarithmic 1..500 at 10", AudioSource::kRolloffLogarithmic, 1, 500, 10, 1, 0.1f},
        {"linear 0..100 at 50", AudioSource::kRolloffLinear, 0, 100, 50, 1, 0.5f},
        {"default custom curve, 100 at 50", AudioSource::kRolloffCustom, 0, 100, 50, 1, 0.5f},
        {"2D near", AudioSource::kRolloffLogarithmic, 1, 500, 10, 0, 1.0f},
        {"2D far", AudioSource::kRolloffLogarithmic, 1, 500, 1000, 0, 1.0f},
    };
    NewListener();
    AudioClip& clip = NewClip(48000, 0.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioSource& source = NewSource(Vector3f(0, 0, c.distance), &clip);
        source.m_RolloffMode = c.mode;
        source.m_MinDistance = c.minimum;
        source.m_MaxDistance = c.maximum;
        // A curve of one key has the same value at every distance.
        Keyframe pan(0.0f, c.panLevel);
        source.m_PanLevelCustomCurve.Assign(&pan, &pan + 1);
        source.Play(0);
        (*manager)->Update();
        std::vector<float> mixed = Mix(256);
        // The clip holds 0.5 throughout, so the first case must mix to 0.1 * 0.5 = 0.05 in each
        // sample.
        for (size_t i = 0; i < mixed.size(); ++i)
            ASSERT_FLOAT_EQ(mixed[i], c.gain * 0.5f) << i;
        // Without this the source would go on sounding into the next case's mix.
        source.Stop(true);
    }
}

TEST_F(AudioPlayback, TheRolloffCallbackAnswersOneForChannelsOfNoSource)
{
    AudioClip& clip = NewClip(4800);
    SoundChannel plain = clip.CreateChannel(true, 0);
    ASSERT_TRUE(plain.IsValid());
    // A channel made straight from the clip has no source to supply a rolloff, so it must come out
    // at full gain instead of failing.
    EXPECT_EQ(AudioSource::RolloffCallback(plain->GetFMODChannel(), 100.0f), 1.0f);

    AudioSource& source = NewSource(Vector3f(0, 0, 0), &clip);
    source.m_RolloffMode = AudioSource::kRolloffLinear;
    source.m_MinDistance = 0;
    source.m_MaxDistance = 100;
    source.Play(0);
    // Linear from 0 to 100, a quarter of the way out: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(AudioSource::RolloffCallback(source.m_Channel->GetFMODChannel(), 25.0f), 0.75f);
    // No source owns this channel, so the test has to stop it.
    plain->Stop();
}

// --- Starting, delays and pauses ---

TEST_F(AudioPlayback, PlayingTwiceRestartsAndPlayingWhileAudioIsPausedWaitsForTheResume)
{
    AudioSource& source = NewSource(Vector3f(0, 0, 0), &NewClip(48000, 0.5f));
    source.Play(0);
    (*manager)->Update();
    SoundChannelInstance* first = source.m_Channel.Get();
    ASSERT_NE(first, nullptr);
    Mix(1000);
    unsigned int position = 0;
    first->GetFMODChannel()->getPosition(&position, sound::kTimeUnitPCM);
    // One mixed frame consumes one clip frame here, so 1000 mixed frames put the position at 1000.
    EXPECT_EQ(position, 1000u);

    // The second Play starts over: after the update the channel stands at frame 0 again, not at
    // 1000.
    source.Play(0);
    (*manager)->Update();
    ASSERT_TRUE(source.m_Channel.IsValid());
    source.m_Channel->GetFMODChannel()->getPosition(&position, sound::kTimeUnitPCM);
    EXPECT_EQ(position, 0u);
    EXPECT_TRUE(source.IsPlaying());

    source.Stop(true);
    (*manager)->SetPlayerPause(true);
    source.Play(0);
    (*manager)->Update();
    // 512 is the helper's answer for silence: the start was accepted but nothing is heard during
    // the pause.
    EXPECT_EQ(FramesUntilSound(512), 512u);
    (*manager)->SetPlayerPause(false);
    // The sound begins with the first frame after the resume, so none of it was lost to the pause.
    EXPECT_EQ(FramesUntilSound(512), 0u);
}

TEST_F(AudioPlayback, ADelayedStartSoundsThatManyFramesAfterTheNextUpdateAndPausesMoveIt)
{
    AudioSource& source = NewSource(Vector3f(0, 0, 0), &NewClip(48000, 0.5f));
    // Moves the clock off 0, so a delay counted from now differs from an absolute time.
    Mix(100);
    // A negative time is a delay in seconds. It counts from the clock at the next manager update,
    // and 0.5 s are 24000 frames at 48000 per second.
    source.Play(-0.5);
    (*manager)->Update();
    const uint64_t clock = (*manager)->GetDSPClock();
    EXPECT_TRUE(source.m_HasScheduledStart);
    EXPECT_EQ(StartDelay(source), clock + 24000);

    Mix(1000);
    (*manager)->SetPlayerPause(true);
    // These 500 frames pass while paused, so the start moves from clock + 24000 to clock + 24500.
    Mix(500);
    (*manager)->SetPlayerPause(false);
    EXPECT_EQ(StartDelay(source), clock + 24500);
    // 1000 + 500 frames have gone by since the update, which leaves 23000 of the 24500 to wait.
    EXPECT_EQ(FramesUntilSound(24000), 24500u - 1500u);
}

TEST_F(AudioPlayback, AnAbsoluteStartDoesNotCountPausedTicks)
{
    // The old manager is destroyed before the new one is built, so that the two never exist side
    // by side.
    manager.reset();
    manager.emplace([](AudioManager& audio) { audio.m_SampleRate = 44100; });
    // The sound manager belonged to the old audio manager, so the fixture's pointer must be
    // fetched again.
    sounds = (*manager)->GetSoundManager();
    (*manager)->SetPlayerPause(true);
    // Frames mixed while paused still move the kit's clock; the manager counts them apart as
    // paused time.
    Mix(1000);
    (*manager)->SetPlayerPause(false);
    ASSERT_EQ((*manager)->GetPausedDSPTime(), 1000u);

    AudioSource& source = NewSource(Vector3f(0, 0, 0), &NewClip(4800));
    source.Play(2.0);
    (*manager)->Update();
    // 2 s at 44100 are 88200 frames, and the 1000 paused ones are added, as the kit's clock has
    // already run past them.
    EXPECT_EQ(StartDelay(source), 89200u);
}

TEST_F(AudioPlayback, OneShotsOutliveStopUnlessAskedAndNeverLoop)
{
    AudioClip& clip = NewClip(48000, 0.1f);
    AudioSource& source = NewSource(Vector3f(0, 0, 0), &clip);
    source.Play(0);
    for (int i = 0; i < 3; ++i)
        source.PlayOneShot(clip, 1.0f);
    (*manager)->Update();
    ASSERT_EQ(source.m_OneShots.size(), 3u);
    // The main sound and three one-shots of 0.1 each add up to 0.4.
    EXPECT_NEAR(Left(16)[8], 0.4f, 1e-3f);

    // Changing the loop reaches the main channel while it plays. The one-shots must not follow, or
    // they would never end.
    source.SetLoop(true);
    EXPECT_EQ(source.m_Channel->GetBuffer().loop, true);
    for (const AudioSource::OneShot& shot : source.m_OneShots)
        EXPECT_EQ(shot.channel->GetBuffer().loop, false);

    // Without the flag just the main sound stops. The source stays on the manager's active list
    // for its three one-shots, which now mix to 0.3.
    source.Stop(false);
    EXPECT_FALSE(source.m_Channel.IsValid());
    EXPECT_EQ(source.m_OneShots.size(), 3u);
    EXPECT_TRUE((*manager)->IsActiveSource(source));
    EXPECT_NEAR(Left(16)[8], 0.3f, 1e-3f);

    // With the flag the one-shots go too, and the source leaves the active list.
    source.Stop(true);
    EXPECT_TRUE(source.m_OneShots.empty());
    EXPECT_FALSE((*manager)->IsActiveSource(source));
    EXPECT_EQ(Left(16)[8], 0.0f);
}

TEST_F(AudioPlayback, AOneShotScalesItsVolume)
{
    AudioClip& clip = NewClip(48000, 0.5f);
    AudioSource& source = NewSource(Vector3f(0, 0, 0), &clip);
    source.SetVolume(0.5f);
    source.PlayOneShot(clip, 0.4f);
    // A one-shot starts right away, so the source becomes active without being scheduled for the
    // next update.
    EXPECT_FALSE((*manager)->IsScheduledSource(source));
    EXPECT_TRUE((*manager)->IsActiveSource(source));
    // The clip's 0.5, the source's volume 0.5 and the one-shot's own 0.4 multiply to 0.1.
    EXPECT_FLOAT_EQ(Left(16)[8], 0.5f * 0.5f * 0.4f);
}

TEST_F(AudioPlayback, ADisabledSourceWarnsAndPlaysNothing)
{
    AudioClip& clip = NewClip(4800);
    AudioSource& source = NewSource(Vector3f(0, 0, 0), &clip);
    source.SetEnabled(false);
    // One warning for Play and one for PlayOneShot.
    TestLog::ExpectWarning(kDisabledSource);
    TestLog::ExpectWarning(kDisabledSource);
    source.Play(0);
    source.PlayOneShot(clip, 1.0f);
    EXPECT_FALSE(source.m_Channel.IsValid());
    EXPECT_TRUE(source.m_OneShots.empty());
    // The refusal comes before any channel group is made.
    EXPECT_EQ(source.GetDryGroup(), nullptr);
    EXPECT_FALSE((*manager)->IsScheduledSource(source));
}

TEST_F(AudioPlayback, WithoutAClipTheFirstScriptFilterIsTheSound)
{
    // Nothing to play: silent.
    AudioSource& empty = NewSource(Vector3f(0, 0, 0), nullptr);
    // Having neither clip nor filter is no mistake worth a warning: no message is expected, and no
    // channel appears.
    empty.Play(0);
    EXPECT_FALSE(empty.m_Channel.IsValid());

    // A built-in filter first: refused.
    AudioSource& lowPassed = NewSource(Vector3f(0, 0, 0), nullptr);
    // A built-in filter can change a sound but not produce one, so Play warns and makes no
    // channel.
    Add<AudioLowPassFilter>(lowPassed.GetGameObject());
    TestLog::ExpectWarning(
        "Only custom filters can be played. Please add a custom filter or an audioclip to the "
        "audiosource (Audio).");
    lowPassed.Play(0);
    EXPECT_FALSE(lowPassed.m_Channel.IsValid());

    // A script filter plays as the sound.
    AudioSource& generated = NewSource(Vector3f(0, 0, 0), nullptr);
    ::MonoBehaviour& script = NewScript("AudioGenerator", &generated.GetGameObject());
    script.GetOrCreateFilterDSP();
    // Switching the script off and on again must leave its unit fit to be played.
    script.SetEnabled(false);
    script.SetEnabled(true);
    generated.Play(0);
    (*manager)->Update();
    ASSERT_TRUE(generated.m_Channel.IsValid());
    EXPECT_EQ(generated.GetPlayingDSP(), script.GetFilterDSP());
    // The filter remembers which source plays it, and this is how ReleaseDSP finds the source to
    // stop.
    EXPECT_EQ(script.GetAudioCustomFilter()->m_PlayingSource, &generated);
    // Sample 1500 lies well inside the mix, so the check does not depend on how the first frames
    // come out.
    EXPECT_FLOAT_EQ(Left(2048)[1500], 0.25f);

    // Releasing the filter's unit stops the source first.
    script.GetAudioCustomFilter()->ReleaseDSP();
    EXPECT_EQ(generated.GetPlayingDSP(), nullptr);
    EXPECT_FALSE(generated.m_Channel.IsValid());
    EXPECT_EQ(Left(2048)[1500], 0.0f);
}

// --- The signal chain ---

TEST_F(AudioPlayback, BypassingEffectsMovesTheDryGroupAndSwitchesTheFiltersOff)
{
    AudioSource& source = NewSource(Vector3f(0, 0, 0), &NewClip(4800));
    AudioLowPassFilter& lowPass = Add<AudioLowPassFilter>(source.GetGameObject());
    source.Play(0);
    // The sound plays into the dry group, the dry group into the wet one, which carries the
    // filters, and that into the group with the listener's effects.
    sound::ChannelGroup* dry = source.GetDryGroup();
    sound::ChannelGroup* wet = source.GetWetGroup();
    ASSERT_NE(dry, nullptr);
    EXPECT_EQ(ParentOf(dry), wet);
    EXPECT_EQ(ParentOf(wet), (*manager)->GetChannelGroup_FX_UseVolume());
    EXPECT_TRUE(GroupHasUnit(wet, lowPass.GetDSP()));
    EXPECT_TRUE(UnitIsActive(lowPass.GetDSP()));

    source.m_BypassEffects = true;
    // The flag is written straight into the field, so the new routing has to be applied by hand.
    source.ApplyParameters();
    // The dry group now skips the wet one. The filter's unit is switched off as well, although no
    // sound passes through it any more.
    EXPECT_EQ(ParentOf(dry), (*manager)->GetChannelGroup_FX_UseVolume());
    EXPECT_FALSE(UnitIsActive(lowPass.GetDSP()));

    source.m_BypassEffects = false;
    source.m_BypassListenerEffects = true;
    source.ApplyParameters();
    EXPECT_EQ(ParentOf(dry), wet);
    // Bypassing the listener's effects moves the wet group instead, so the source's own filters
    // stay in the path and active.
    EXPECT_EQ(ParentOf(wet), (*manager)->GetChannelGroup_NoFX_UseVolume());
    EXPECT_TRUE(UnitIsActive(lowPass.GetDSP()));
}

TEST_F(AudioPlayback, AFilterAddedToAPlayingSourceJoinsItsWetGroupAndStopReleasesTheChain)
{
    AudioSource& source = NewSource(Vector3f(0, 0, 0), &NewClip(4800));
    source.Play(0);
    AudioEchoFilter& echo = Add<AudioEchoFilter>(source.GetGameObject());
    // The filter joins while the sound plays, without a manager update in between.
    EXPECT_TRUE(GroupHasUnit(source.GetWetGroup(), echo.GetDSP()));

    source.Stop(true);
    // Stopping takes the unit out of the wet group, though the group itself can still be asked.
    EXPECT_FALSE(GroupHasUnit(source.GetWetGroup(), echo.GetDSP()));
    EXPECT_FALSE((*manager)->IsActiveSource(source));

    source.SetEnabled(false);
    // Disabling goes further than stopping: the groups and the filter's unit are released.
    EXPECT_EQ(source.GetDryGroup(), nullptr);
    EXPECT_EQ(echo.GetDSP(), nullptr);
}

// --- 3D ---

TEST_F(AudioPlayback, TheReverbSendFollowsTheMixCurve)
{
    NewListener();
    AudioSource& source = NewSource(Vector3f(0, 0, 5), &NewClip(48000));
    source.Play(0);
    // Room levels are in hundredths of a decibel: 0.1 is 20 * log10(0.1) = -20 dB, so -2000, and 0
    // meets the floor of -10000. Above 1 the scale is steeper: 1.1 already gives +10 dB.
    const std::pair<float, int> cases[] = {{1.1f, 1000}, {1.0f, 0}, {0.1f, -2000}, {0.0f, -10000}};
    for (const auto& [mix, room] : cases)
    {
        SCOPED_TRACE(mix);
        Keyframe key(0.0f, mix);
        source.m_ReverbZoneMixCustomCurve.Assign(&key, &key + 1);
        // Called directly, so each curve takes effect without a manager update.
        source.Update3D();
        sound::ReverbChannelProperties properties{};
        source.m_Channel->getReverbProperties(&properties);
        EXPECT_EQ(properties.room, room);
    }
    source.m_BypassReverbZones = true;
    source.Update3D();
    sound::ReverbChannelProperties properties{};
    source.m_Channel->getReverbProperties(&properties);
    EXPECT_EQ(properties.room, -10000);
}

TEST_F(AudioPlayback, WithoutAListenerOnlyPlacesAndSpeedsReachTheChannels)
{
    AudioSource& source = NewSource(Vector3f(0, 0, 5), &NewClip(48000));
    source.Play(0);
    // Created after Play, so that the calls made by the start are not recorded.
    CallRecorder calls;
    source.Update3D();
    // The comparison is exact: pan level and spread depend on the distance to a listener, and
    // without one neither may be set.
    EXPECT_EQ(
        calls.Take("Channel::set3D"),
        (std::vector<std::string>{"Channel::set3DConeOrientation", "Channel::set3DAttributes"}));

    NewListener();
    // With a listener the distance is known, so pan level, reverb and spread reach the channel as
    // well.
    source.Update3D();
    std::vector<std::string> withListener = calls.Take("Channel::set");
    for (const char* call :
         {"Channel::set3DPanLevel", "Channel::setReverbProperties", "Channel::set3DSpread"})
        EXPECT_NE(std::find(withListener.begin(), withListener.end(), call), withListener.end())
            << call;
}

TEST_F(AudioPlayback, OneShotsAndTheMainSoundMoveWithOneVelocity)
{
    StartFramesOfOneSixtieth();
    AudioClip& clip = NewClip(48000);
    AudioSource& source = NewSource(Vector3f(0, 0, 0), &clip);
    source.Play(0);
    source.PlayOneShot(clip, 1.0f);
    source.PlayOneShot(clip, 1.0f);
    (*manager)->Update();
    // Half a unit within a frame of 1/60 s is a speed of 30 units per second.
    Move(source, Vector3f(0.5f, 0, 0));
    (*manager)->Update();
    // The speed comes from m_LastPosition, which may be moved on just once, after all channels are
    // done. Moved on earlier, the later channels would see no distance and get speed 0.
    std::vector<SoundChannelInstance*> channels = {source.m_Channel.Get(),
                                                   source.m_OneShots[0].channel.Get(),
                                                   source.m_OneShots[1].channel.Get()};
    for (SoundChannelInstance* channel : channels)
    {
        sound::Vector position{}, velocity{};
        ASSERT_EQ(channel->GetFMODChannel()->get3DAttributes(&position, &velocity), sound::kOK);
        EXPECT_FLOAT_EQ(position.x, 0.5f);
        EXPECT_NEAR(velocity.x, 30.0f, 1e-3f);
    }
    EXPECT_EQ(source.m_LastPosition, Vector3f(0.5f, 0, 0));
}

TEST_F(AudioPlayback, ALowPassCurveDrivesTheCutoffByDistance)
{
    NewListener();
    AudioSource& source = NewSource(Vector3f(0, 0, 250), &NewClip(48000));
    AudioLowPassFilter& lowPass = Add<AudioLowPassFilter>(source.GetGameObject());
    // The curve runs over distance as a fraction of the maximum, not over units, and passes 0.5
    // halfway between its two keys.
    const Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    lowPass.m_LowpassLevelCustomCurve.Assign(std::begin(keys), std::end(keys));
    source.Play(0);
    // The curve's value runs from 22000 Hz at 0 down to 10 Hz at 1, so 0.5 gives 11005 Hz.
    EXPECT_NEAR(lowPass.m_CutoffFrequency, 0.5f * -21990.0f + 22000.0f, 0.5f);
    // The value must also arrive at the unit, whose parameter 0 is the cutoff.
    EXPECT_NEAR(Parameter(lowPass.GetDSP(), 0), lowPass.m_CutoffFrequency, 0.5f);
}

// --- The listener ---

TEST_F(AudioPlayback, TheListenerEnabledLastIsActiveUntilItIsDisabled)
{
    AudioListener& first = NewListener(Vector3f(1, 0, 0));
    AudioListener& second = NewListener(Vector3f(2, 0, 0));
    EXPECT_EQ((*manager)->GetActiveListener(), &second);
    (*manager)->Update();
    EXPECT_FLOAT_EQ(KitListenerPosition().x, 2.0f);
    // The first listener was enabled all along and takes over again, with its position reaching
    // the kit at the next update.
    second.SetEnabled(false);
    EXPECT_EQ((*manager)->GetActiveListener(), &first);
    (*manager)->Update();
    EXPECT_FLOAT_EQ(KitListenerPosition().x, 1.0f);
}

TEST_F(AudioPlayback, TheListenerReportsItsSpeedFromWhereItWasEnabled)
{
    StartFramesOfOneSixtieth();
    AudioListener& listener = NewListener(Vector3f(0, 0, 0));
    listener.SetEnabled(false);
    // Moved while disabled: this distance must not count as speed. From 5 to 6 in 1/60 s is 60
    // units per second; measured from 0 it would be 360.
    Move(listener, Vector3f(5, 0, 0));
    listener.SetEnabled(true);
    Move(listener, Vector3f(6, 0, 0));
    (*manager)->Update();
    EXPECT_NEAR(KitListenerVelocity().x, 60.0f, 1e-3f);
    NextFrame();
    (*manager)->Update();
    // The listener did not move in this frame, so the speed falls back to 0 instead of keeping the
    // last one.
    EXPECT_EQ(KitListenerVelocity().x, 0.0f);
}

TEST_F(AudioPlayback, AFilterAddedToTheListenerJoinsTheListenerGroupAtOnce)
{
    AudioListener& listener = NewListener();
    AudioLowPassFilter& lowPass = Add<AudioLowPassFilter>(listener.GetGameObject());
    // The listener's filters hang in a group of the manager, and the filter is there as soon as it
    // is added, without an update.
    EXPECT_TRUE(GroupHasUnit((*manager)->GetChannelGroup_FX_IgnoreVolume(), lowPass.GetDSP()));
}

TEST_F(AudioPlayback, AScriptFilterPlayedByASourceStaysWithIt)
{
    AudioSource& source = NewSource(Vector3f(0, 0, 0), nullptr);
    ::MonoBehaviour& script = NewScript("AudioGenerator", &source.GetGameObject());
    source.Play(0);
    // The source has to play the script's unit before the listener arrives, since a unit can't be
    // the sound and a filter over the whole mix at once.
    ASSERT_EQ(source.GetPlayingDSP(), script.GetFilterDSP());
    // Once as the listener joins, once as the component-added message reaches it.
    for (int i = 0; i < 2; ++i)
        TestLog::ExpectWarning(
            "The script filter is played by the audio source on the same game object and "
            "stays with it; the audio listener does not filter through it.");
    AudioListener& listener = Add<AudioListener>(source.GetGameObject());
    // The filter never took the listener as its owner, so nothing done to the listener later will
    // move the unit.
    EXPECT_EQ(script.GetAudioCustomFilter()->m_Listener, nullptr);
    EXPECT_FALSE(
        GroupHasUnit((*manager)->GetChannelGroup_FX_IgnoreVolume(), script.GetFilterDSP()));
    (void)listener;
}

// --- Old data ---

TEST_F(AudioPlayback, AnOldLowPassCurveBecomesAFractionOfTheSourcesMaximumDistance)
{
    AudioSource& source = NewSource(Vector3f(0, 0, 0), nullptr);
    // Old curves hold distances in units, and converting them needs this maximum: the key at 20
    // becomes 20 / 40 = 0.5.
    source.m_MaxDistance = 40.0f;
    AudioLowPassFilter& lowPass = Add<AudioLowPassFilter>(source.GetGameObject());
    const Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(20.0f, 1.0f)};
    lowPass.m_LowpassLevelCustomCurve.Assign(std::begin(keys), std::end(keys));
    // Marks the curve as old data. The load must clear it, or a second load would divide again and
    // give 0.0125.
    lowPass.m_NeedsConversion = true;
    lowPass.OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(lowPass.m_LowpassLevelCustomCurve.GetKey(1).time, 0.5f);
    // A later load does not scale again.
    lowPass.OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(lowPass.m_LowpassLevelCustomCurve.GetKey(1).time, 0.5f);
}

// --- The kit's restart ---

TEST_F(AudioPlayback, AKitResetStopsSourcesAndHangsTheListenerFiltersAgain)
{
    AudioListener& listener = NewListener();
    AudioLowPassFilter& lowPass = Add<AudioLowPassFilter>(listener.GetGameObject());
    AudioSource& source = NewSource(Vector3f(0, 0, 0), &NewClip(4800));
    source.Play(0);
    (*manager)->ResetSoundSystem();
    // Resetting the kit invalidates all its channels and groups, so the source must have let go of
    // them.
    EXPECT_FALSE(source.m_Channel.IsValid());
    EXPECT_EQ(source.GetDryGroup(), nullptr);
    // The filter has a unit again after the reset, and it hangs in the listener's group as before.
    ASSERT_NE(lowPass.GetDSP(), nullptr);
    EXPECT_TRUE(GroupHasUnit((*manager)->GetChannelGroup_FX_IgnoreVolume(), lowPass.GetDSP()));
    // A stopped source is not broken: the same clip plays again on the restarted kit.
    source.Play(0);
    EXPECT_TRUE(source.IsPlaying());
}

// --- Ends and destruction ---

TEST_F(AudioPlayback, ASourceDestroyedWhileItsChannelsEndIsNotCalledBack)
{
    // 256 frames, so that one mix of 1024 is enough to run all its channels to their end.
    AudioClip& clip = NewClip(256);
    AudioSource& source = NewSource(Vector3f(0, 0, 0), &clip);
    source.Play(0);
    source.PlayOneShot(clip, 1.0f);
    source.PlayOneShot(clip, 1.0f);
    (*manager)->Update();
    // A handle of the test's own, to look at the channel after the source is gone.
    SoundChannel main = source.m_Channel;
    // The channels end in the mix, their callbacks wait for the kit's update.
    Mix(1024);
    // Destroyed in the gap between the end of the channels and the delivery of their callbacks;
    // the update that follows must not reach the dead source.
    DestroyObjectImmediate(&source.GetGameObject());
    (*manager)->Update();
    EXPECT_FALSE(main.IsValid());

    // A one-shot still waiting for its sound outlives its destroyed source.
    AudioClip& background = NewClip(4800);
    // With a background load the one-shot exists before its sound does, so it is still waiting
    // when its source is destroyed.
    background.m_LoadInBackground = true;
    AudioSource& waiting = NewSource(Vector3f(0, 0, 0), &background);
    waiting.PlayOneShot(background, 1.0f);
    ASSERT_EQ(waiting.m_OneShots.size(), 1u);
    SoundChannel pending = waiting.m_OneShots[0].channel;
    DestroyObjectImmediate(&waiting.GetGameObject());
    // It ends once its sound has loaded (on the loader thread).
    for (int i = 0; i < 2000 && pending.IsValid(); ++i)
    {
        // Each pass lets the sound manager take up what the loader thread has finished. The bound
        // of 2000 passes of about a millisecond turns a hang into a failed check.
        sounds->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(pending.IsValid());

    AudioSource& ending = NewSource(Vector3f(0, 0, 0), &clip);
    ending.Play(0);
    ending.PlayOneShot(clip, 1.0f);
    (*manager)->Update();
    // The same ending with the source alive: the mix ends the channels, and the next update
    // delivers the callbacks that clear m_Channel and m_OneShots.
    Mix(1024);
    (*manager)->Update();
    EXPECT_FALSE(ending.m_Channel.IsValid());
    EXPECT_TRUE(ending.m_OneShots.empty());
    EXPECT_FALSE(ending.IsPlaying());
}

// --- Script calls ---

class AudioSourceScriptCalls : public AudioPlayback
{
protected:
    // Gives the script-side object of a native source, so the tests call what a script would.
    TavixEngine::AudioSource* Managed(AudioSource& source)
    {
        return TavixEngine::ManagedOf<TavixEngine::AudioSource>(&source);
    }
};

TEST_F(AudioSourceScriptCalls,
       PlayWithASampleDelayIsDeprecatedAndDelayedPlayAtOnceForANegativeDelay)
{
    AudioSource& source = NewSource(Vector3f(0, 0, 0), &NewClip(48000));
    TavixEngine::AudioSource* managed = Managed(source);

    TestLog::ExpectWarning(
        "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed "
        "instead!");
    // The delay is in samples of a nominal 44100 per second whatever the output rate, so 44100 is
    // 1 s. It is stored negative as a delay, and becomes 48000 frames at the output's rate.
    managed->Play(44100);
    EXPECT_EQ(source.m_ScheduledTime, -1.0);
    (*manager)->Update();
    EXPECT_EQ(StartDelay(source), (*manager)->GetDSPClock() + 48000);

    managed->Play();
    EXPECT_EQ(source.m_ScheduledTime, 0.0);
    // The delay is clamped to 0 before its sign is turned; otherwise -3 would become 3, an
    // absolute start time.
    managed->PlayDelayed(-3.0f);
    EXPECT_EQ(source.m_ScheduledTime, 0.0);
    managed->PlayDelayed(0.5f);
    EXPECT_EQ(source.m_ScheduledTime, -0.5);
    EXPECT_TRUE(managed->get_isPlaying());
    managed->Stop();
    EXPECT_FALSE(managed->get_isPlaying());
}

TEST_F(AudioSourceScriptCalls, PropertiesReachTheSourceAndNonFinitePitchesAreRefused)
{
    AudioClip& clip = NewClip(4800);
    AudioSource& source = NewSource(Vector3f(0, 0, 0), nullptr);
    TavixEngine::AudioSource* managed = Managed(source);
    managed->set_volume(1.5f);
    // Volume is held to at most 1, and the priority further down to at most 256.
    EXPECT_EQ(managed->get_volume(), 1.0f);
    managed->set_pitch(2.0f);
    EXPECT_EQ(managed->get_pitch(), 2.0f);
    // Both infinities share one message, while NaN has its own.
    TestLog::ExpectWarning("Attempt to set pitch to infinite value from script ignored!");
    TestLog::ExpectWarning("Attempt to set pitch to infinite value from script ignored!");
    TestLog::ExpectWarning("Attempt to set pitch to NaN value from script ignored!");
    managed->set_pitch(std::numeric_limits<float>::infinity());
    managed->set_pitch(-std::numeric_limits<float>::infinity());
    managed->set_pitch(std::numeric_limits<float>::quiet_NaN());
    // Refused values leave the last good pitch in place.
    EXPECT_EQ(source.GetPitch(), 2.0f);
    managed->set_priority(300);
    EXPECT_EQ(source.GetPriority(), 256);
    managed->set_loop(true);
    EXPECT_TRUE(source.GetLoop());
    managed->set_playOnAwake(true);
    EXPECT_TRUE(source.GetPlayOnAwake());
    managed->set_clip(TavixEngine::ManagedOf<TavixEngine::AudioClip>(&clip));
    EXPECT_EQ(source.GetClip(), &clip);
    managed->set_clip(nullptr);
    EXPECT_EQ(source.GetClip(), nullptr);

    // A null clip is ignored without a warning.
    managed->PlayOneShot(nullptr);
    EXPECT_TRUE(source.m_OneShots.empty());
    managed->PlayOneShot(TavixEngine::ManagedOf<TavixEngine::AudioClip>(&clip));
    ASSERT_EQ(source.m_OneShots.size(), 1u);
    // Without a volume argument the one-shot plays at full scale.
    EXPECT_EQ(source.m_OneShots[0].channel->m_OneShotVolumeScale, 1.0f);
}
}  // namespace
