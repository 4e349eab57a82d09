// The built-in units on mixed samples, and 3D: rolloff, pan and doppler.

#include <gtest/gtest.h>

#include <random>

#include "Kits/Sound/Tests/SoundTestKit.h"

using namespace soundtest;

namespace
{
// Each test adds a unit to the master group and compares what the mix gives back with figures
// worked out by hand or with a mix taken without the unit.
class Effects : public SoundKitTest
{
protected:
    // Uses EXPECT rather than ASSERT because an ASSERT returns void and can't stand in a function
    // that returns a value.
    sound::DSP* AddToMaster(int type)
    {
        sound::DSP* unit = nullptr;
        EXPECT_EQ(system->createDSPByType(type, &unit), sound::kOK);
        EXPECT_EQ(master->addDSP(unit, nullptr), sound::kOK);
        return unit;
    }
};

TEST_F(Effects, EchoRepeatsAnImpulseAtItsDelayWithItsDecay)
{
    // A delay of 500 is half a second, 24000 frames at 48 kHz. With a decay of 0.5 the impulse
    // comes back as 1, 0.5, 0.25 at frames 0, 24000 and 48000; the mix is 48001 frames long so
    // that the last one is in it.
    sound::DSP* echo = AddToMaster(sound::kDSPTypeEcho);
    echo->setParameter(0, 500.0f);
    echo->setParameter(1, 0.5f);
    echo->setParameter(3, 1.0f);
    echo->setParameter(4, 1.0f);
    Play(MakeSound(Impulse(16), 1, kRate));
    Mixed mixed = Mix(48001);
    EXPECT_EQ(mixed.Left(0), 1.0f);
    EXPECT_EQ(mixed.Left(24000), 0.5f);
    EXPECT_EQ(mixed.Left(48000), 0.25f);
    // The frames beside each repeat must be exactly zero, so a delay that is one frame off or
    // smeared fails.
    for (size_t i : {1u, 23999u, 24001u, 47999u})
        EXPECT_EQ(mixed.Left(i), 0.0f) << i;
}

TEST_F(Effects, LowPassAt1kHzLowersNoiseAbove4kHzBy20dB)
{
    // The fixed seed gives the same noise on every run, so the measured ratios don't wander around
    // their limits.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> noise(4096);
    for (float& v : noise)
        v = uniform(random);
    sound::Sound* s = MakeSound(noise, 1, kRate);
    Play(s);
    std::vector<float> dry = LeftOf(Mix(4096));
    system->update();

    // The filter joins only after the dry mix is taken; the same sound is then played again, so
    // both spectra come from the same samples.
    sound::DSP* lowPass = AddToMaster(sound::kDSPTypeLowPass);
    lowPass->setParameter(0, 1000.0f);
    lowPass->setParameter(1, 1.0f);
    Play(s);
    std::vector<float> wet = LeftOf(Mix(4096));
    // These are energies, so decibels are 10 times the logarithm: below -20 dB the filtered noise
    // keeps less than a hundredth of the dry energy between 4 kHz and 24 kHz.
    double ratio = BandEnergy(wet, kRate, 4000, 24000) / BandEnergy(dry, kRate, 4000, 24000);
    EXPECT_LT(10.0 * std::log10(ratio), -20.0);
    // The pass band is kept.
    double low = BandEnergy(wet, kRate, 50, 500) / BandEnergy(dry, kRate, 50, 500);
    // -3 dB is about half the energy, the least that must be left between 50 and 500 Hz.
    EXPECT_GT(10.0 * std::log10(low), -3.0);
}

TEST_F(Effects, EveryBuiltInTypeMakesAUnitWithItsParameters)
{
    const struct
    {
        int type, parameters;
        const char* name;
    } cases[] = {
        {sound::kDSPTypeMixer, 0, "Mixer"},           {sound::kDSPTypeLowPass, 2, "Lowpass"},
        {sound::kDSPTypeHighPass, 2, "Highpass"},     {sound::kDSPTypeEcho, 5, "Echo"},
        {sound::kDSPTypeDistortion, 1, "Distortion"}, {sound::kDSPTypeChorus, 7, "Chorus"},
        {sound::kDSPTypeSFXReverb, 14, "Reverb"}};
    std::vector<float> sine = Sine(440.0f, 0.5f, kRate, 4800);
    for (const auto& c : cases)
    {
        sound::DSP* unit = nullptr;
        ASSERT_EQ(system->createDSPByType(c.type, &unit), sound::kOK) << c.name;
        // Starts at -1 so that a call that writes nothing can't pass for the mixer's expected
        // count of 0.
        int count = -1;
        unit->getNumParameters(&count);
        EXPECT_EQ(count, c.parameters) << c.name;
        char name[32];
        unit->getInfo(name, nullptr, nullptr, nullptr, nullptr);
        EXPECT_STREQ(name, c.name);
        master->addDSP(unit, nullptr);
        Play(MakeSound(sine, 1, kRate));
        Mixed mixed = Mix(4800);
        // The sine peaks at 0.5, so 4.0 leaves room for gain and only catches output that runs
        // away or is not a number.
        for (float v : mixed.samples)
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 4.0f) << c.name;
        // Released before the next round, so each type is heard without the units tried before it.
        unit->release();
        system->update();
    }
    sound::DSP* unit = nullptr;
    EXPECT_EQ(system->createDSPByType(99, &unit), sound::kErrUnsupported);
}

TEST_F(Effects, AReverbZoneFadesFromItsMinimumToItsMaximumDistance)
{
    sound::Reverb* zone = nullptr;
    ASSERT_EQ(system->createReverb(&zone), sound::kOK);
    // The braces zero the whole structure; properties not set below stay 0.
    sound::ReverbProperties hall{};
    hall.decayTime = 2.0f;
    hall.decayHFRatio = 0.8f;
    hall.reflections = -10000;
    hall.reverbDelay = 0.01f;
    hall.diffusion = 100;
    hall.density = 100;
    hall.hfReference = 5000;
    zone->setProperties(&hall);
    sound::Vector centre{100, 0, 0};
    zone->set3DAttributes(&centre, 10, 20);
    sound::Sound* click = MakeSound(Impulse(16), 1, kRate);
    // The tail after the click, with the listener this far from the centre.
    auto tail = [&](float distance)
    {
        // Off and on again: the last tail is dropped.
        zone->setActive(false);
        zone->setActive(true);
        sound::Vector at{100 - distance, 0, 0};
        system->set3DListenerAttributes(0, &at, nullptr, nullptr, nullptr);
        // The new listener position goes through an update before the click is played, so the
        // whole mix is heard from there.
        system->update();
        Play(click);
        Mixed heard = Mix(9600);
        system->update();
        double sum = 0;
        // Frame 0 holds the click itself and is left out. Absolute values keep positive and
        // negative samples of the tail from cancelling.
        for (size_t i = 1; i < heard.Frames(); ++i)
            sum += std::fabs(heard.Left(i));
        return sum;
    };
    // With distances of 10 and 20 set on the zone, these are well inside, on the inner edge,
    // midway through the fade and beyond the outer edge.
    const double inside = tail(5), edge = tail(10), halfway = tail(15), outside = tail(25);
    EXPECT_GT(inside, 0.01);
    EXPECT_NEAR(edge, inside, inside * 0.05);
    // Midway the tail must lie between a quarter and three quarters of the full one, which proves
    // a fade without fixing its exact curve.
    EXPECT_LT(halfway, inside * 0.75);
    EXPECT_GT(halfway, inside * 0.25);
    EXPECT_EQ(outside, 0.0);
}

// Replaces the distance rolloff with a fixed gain, so expected levels are exact products and don't
// depend on a rolloff curve.
class Spatial : public SoundKitTest
{
protected:
    void SetUp() override
    {
        SoundKitTest::SetUp();
        // The list is static and outlives a test, so it's emptied before each one.
        s_Distances.clear();
        system->set3DRolloffCallback(Rolloff);
    }
    sound::Channel* Play3D(const std::vector<float>& samples, sound::Vector position,
                           float panLevel)
    {
        sound::Sound* s = MakeSound(
            samples, 1, kRate, sound::kModeCreateSample | sound::kModeLoopOff | sound::kMode3D);
        // Started paused, so that position and pan level are in place before the first frame is
        // mixed.
        sound::Channel* channel = Play(s, true);
        channel->set3DAttributes(&position, nullptr);
        channel->set3DPanLevel(panLevel);
        channel->setPaused(false);
        return channel;
    }
    // Gives the same gain for any distance and notes the distance asked about. It's static to fit
    // a plain callback, which is why the list is static too.
    static float Rolloff(sound::Channel*, float distance)
    {
        s_Distances.push_back(distance);
        return 0.25f;
    }
    static std::vector<float> s_Distances;
};
std::vector<float> Spatial::s_Distances;

TEST_F(Spatial, RolloffScalesA3DChannelExactlyAndA2DOneNotAtAll)
{
    const std::vector<float> level(256, 0.5f);
    sound::Vector ahead{0, 0, 5};
    sound::Channel* full = Play3D(level, ahead, 1.0f);
    // Nothing has been mixed yet: the calls in Play3D alone must already have asked for the
    // rolloff.
    EXPECT_FALSE(s_Distances.empty());
    EXPECT_FLOAT_EQ(s_Distances.back(), 5.0f);
    Mixed mixed = Mix(64);
    EXPECT_EQ(mixed.Left(10), 0.5f * 0.25f);
    EXPECT_EQ(mixed.Right(10), 0.5f * 0.25f);  // ahead of the listener: centred
    // Stopped so that the next channel is heard alone.
    full->stop();
    Play3D(level, ahead, 0.0f);
    // At pan level 0 the channel counts as 2D, so the callback's 0.25 is not applied and the full
    // 0.5 comes out.
    EXPECT_EQ(Mix(64).Left(10), 0.5f);
}

TEST_F(Spatial, ASourceToTheRightPansRight)
{
    sound::Vector right{5, 0, 0};
    Play3D(std::vector<float>(256, 0.5f), right, 1.0f);
    Mixed mixed = Mix(64);
    // Fully to the right, the left side is exactly silent and the right side has the same 0.125 as
    // a centred source, with no boost for panning.
    EXPECT_EQ(mixed.Left(10), 0.0f);
    EXPECT_EQ(mixed.Right(10), 0.5f * 0.25f);
}

TEST_F(Spatial, AnApproachingSourceSoundsHigher)
{
    sound::Vector position{0, 0, 50};
    sound::Channel* channel = Play3D(Sine(1000.0f, 0.5f, kRate, kRate), position, 1.0f);
    sound::Vector towards{0, 0, -34};  // a tenth of the speed of sound
    channel->set3DAttributes(&position, &towards);
    system->update();
    double heard = ZeroCrossingFrequency(LeftOf(Mix(9600)), kRate);
    // Moving in at a tenth of the speed of sound raises the pitch by 1 / (1 - 0.1), from 1000 Hz
    // to about 1111 Hz.
    EXPECT_NEAR(heard, 1000.0 / 0.9, 5.0);
    // A first argument of 0 switches doppler off; the source keeps its velocity, yet must be heard
    // at 1000 Hz again.
    system->set3DSettings(0.0f, 1.0f, 1.0f);
    system->update();
    EXPECT_NEAR(ZeroCrossingFrequency(LeftOf(Mix(9600)), kRate), 1000.0, 3.0);
}
}  // namespace
