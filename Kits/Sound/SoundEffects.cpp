// The built-in units: resonant low- and high-pass, echo, distortion, chorus and
// reverb.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Kits/Sound/SoundInternal.h"

namespace sound
{
namespace
{
// Each unit filters interleaved float samples block by block, and its history carries over so that
// consecutive blocks join without a seam. A table of ranges handed to the base class defines a
// unit's parameters; Configure turns raw values into coefficients and delay lengths, and Process
// then runs on those alone. Echo, chorus and reverb are built on one shared ring buffer, which is
// empty until Configure sizes it, so Configure must come before Process. MakeEffect picks the unit
// by type, and SetReverbUnitProperties drives a reverb from a property struct instead of a
// parameter array.
constexpr float kPi = 3.14159265358979f;
// Sizes the per-channel history arrays, so loops that use such history clamp their channel count
// to it.
constexpr int kMaxChannels = 2;

// Limits and default of one parameter; its position in a unit's table is the parameter's index.
struct Range
{
    float min, max, value;
};

// Holds the parameter table, so the count, the defaults and the clamping all come from the same
// list. Adding or reordering entries changes the indices that Configure passes to Param.
class RangedEffect : public Effect
{
public:
    explicit RangedEffect(std::initializer_list<Range> ranges) : m_Ranges(ranges) {}
    int ParameterCount() const override { return static_cast<int>(m_Ranges.size()); }
    // The index is not checked and must lie between 0 and ParameterCount() - 1.
    float DefaultParameter(int index) const override
    {
        return m_Ranges[static_cast<size_t>(index)].value;
    }

protected:
    // Configure methods read parameters through this, so later arithmetic can rely on the table's
    // limits. The array must reach at least as far as the highest index asked for.
    float Param(const float* parameters, int index) const
    {
        const Range& r = m_Ranges[static_cast<size_t>(index)];
        float v = parameters[index];
        // NaN needs its own test because clamp's comparisons are false for it and would let it
        // through; it becomes the default, while infinities land on a limit.
        return std::isnan(v) ? r.value : std::clamp(v, r.min, r.max);
    }
    KitVector<Range> m_Ranges;
};

// Resonant second-order filter (parameter 0 cutoff in Hz, 1 Q).
class BiquadEffect : public RangedEffect
{
public:
    explicit BiquadEffect(bool highPass)
        : RangedEffect({{10.0f, 22000.0f, 5000.0f}, {1.0f, 10.0f, 1.0f}}), m_HighPass(highPass)
    {
    }
    void Configure(const float* parameters, int rate) override
    {
        // Staying below half the sample rate keeps w under pi, so sin(w) and alpha stay positive.
        // At 44100 Hz a cutoff of 22000 becomes 21609; at 48000 Hz the cap is 23520 and has no
        // effect.
        const float cutoff = std::min(Param(parameters, 0), 0.49f * static_cast<float>(rate));
        const float q = Param(parameters, 1);
        const float w = 2.0f * kPi * cutoff / static_cast<float>(rate);
        const float alpha = std::sin(w) / (2.0f * q);
        const float cosw = std::cos(w);
        const float a0 = 1.0f + alpha;
        // The low-pass numerator sums to the same value as the denominator at zero frequency,
        // giving unit gain there; the high-pass one sums to zero, so a constant input dies away.
        const float b1 = m_HighPass ? -(1.0f + cosw) : 1.0f - cosw;
        const float b0 = m_HighPass ? (1.0f + cosw) / 2.0f : (1.0f - cosw) / 2.0f;
        // Dividing by a0 here spares Process a division per sample. The two outer feed-forward
        // terms are equal, hence b0 for both.
        m_B0 = b0 / a0;
        m_B1 = b1 / a0;
        m_B2 = b0 / a0;
        m_A1 = -2.0f * cosw / a0;
        m_A2 = (1.0f - alpha) / a0;
    }
    void Process(const float* in, float* out, int frames, int channels) override
    {
        for (int c = 0; c < std::min(channels, kMaxChannels); ++c)
        {
            // The history is worked on in locals and stored back after the loop, so the next block
            // continues from this one's last two inputs and outputs.
            float x1 = m_X1[c], x2 = m_X2[c], y1 = m_Y1[c], y2 = m_Y2[c];
            for (int i = 0; i < frames; ++i)
            {
                // The input is copied before the output is written, so in and out may be the same
                // buffer.
                const float x = in[i * channels + c];
                const float y = m_B0 * x + m_B1 * x1 + m_B2 * x2 - m_A1 * y1 - m_A2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                out[i * channels + c] = y;
            }
            m_X1[c] = x1, m_X2[c] = x2, m_Y1[c] = y1, m_Y2[c] = y2;
        }
    }
    void Reset() override { m_X1 = m_X2 = m_Y1 = m_Y2 = {}; }

private:
    bool m_HighPass;
    // These defaults pass the input through unchanged until Configure is called.
    float m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    std::array<float, kMaxChannels> m_X1{}, m_X2{}, m_Y1{}, m_Y2{};
};

// A delay line per channel, read at a fractional delay.
class DelayLine
{
public:
    // Keeps the stored sound when the length is unchanged, so altering other parameters does not
    // cut a tail. A new length zeroes the buffer and restarts at slot 0.
    void Resize(size_t length)
    {
        if (m_Buffer.size() != length)
        {
            m_Buffer.assign(length, 0.0f);
            m_Write = 0;
        }
    }
    size_t Size() const { return m_Buffer.size(); }
    // Interpolates between two neighbouring samples. The delay should be between 1 and Size():
    // below 1 the newer neighbour would wrap round to the oldest sample.
    float Read(float delay) const
    {
        const size_t n = m_Buffer.size();
        // Adding the length keeps the position from going negative. With 8 slots, m_Write at 2 and
        // a delay of 3.5, it is 6.5, halfway between slots 6 and 7.
        const float position = static_cast<float>(m_Write) + static_cast<float>(n) - delay;
        const size_t i0 = static_cast<size_t>(position) % n;
        const float frac = position - std::floor(position);
        const size_t i1 = (i0 + 1) % n;
        return m_Buffer[i0] + (m_Buffer[i1] - m_Buffer[i0]) * frac;
    }
    // A delay of 1 is the last value written, and a delay of Size() is the oldest, in the slot
    // that the next Write replaces. The delay must not exceed Size(), or the unsigned subtraction
    // can wrap.
    float ReadWhole(size_t delay) const
    {
        return m_Buffer[(m_Write + m_Buffer.size() - delay) % m_Buffer.size()];
    }
    void Write(float value)
    {
        m_Buffer[m_Write] = value;
        m_Write = (m_Write + 1) % m_Buffer.size();
    }
    // The write position can stay where it is, since every slot now holds the same value.
    void Clear() { std::fill(m_Buffer.begin(), m_Buffer.end(), 0.0f); }

private:
    KitVector<float, kMemoryDSPBuffer> m_Buffer;
    // Next slot to be written, which is also the oldest sample.
    size_t m_Write = 0;
};

// Echo: 0 delay in ms, 1 decay ratio, 2 channels (unused), 3 dry, 4 wet.
class EchoEffect : public RangedEffect
{
public:
    EchoEffect()
        : RangedEffect({{10.0f, 5000.0f, 500.0f},
                        {0.0f, 1.0f, 0.5f},
                        {0.0f, 16.0f, 0.0f},
                        {0.0f, 1.0f, 1.0f},
                        {0.0f, 1.0f, 1.0f}})
    {
    }
    void Configure(const float* parameters, int rate) override
    {
        // Milliseconds to whole samples: 500 ms at 48000 Hz gives 24000. The minimum of 1 keeps
        // the line from being empty, which would make its modulo divide by zero.
        m_Delay = std::max<size_t>(
            1, static_cast<size_t>(std::lround(Param(parameters, 0) * rate / 1000.0f)));
        m_Decay = Param(parameters, 1);
        m_Dry = Param(parameters, 3);
        m_Wet = Param(parameters, 4);
        // The line is exactly one delay long, so a changed delay time drops the echoes in flight,
        // while new decay or mix values leave them sounding.
        for (DelayLine& line : m_Lines)
            line.Resize(m_Delay);
    }
    void Process(const float* in, float* out, int frames, int channels) override
    {
        for (int c = 0; c < std::min(channels, kMaxChannels); ++c)
        {
            DelayLine& line = m_Lines[static_cast<size_t>(c)];
            for (int i = 0; i < frames; ++i)
            {
                const float x = in[i * channels + c];
                // Must be read before the Write below, which overwrites this very slot.
                const float echo = m_Decay * line.ReadWhole(m_Delay);
                // Feeding the echo back makes it repeat: with decay 0.5 a single 1.0 returns as
                // 0.5, 0.25, 0.125. A decay of 1 repeats without fading.
                line.Write(x + echo);
                out[i * channels + c] = m_Dry * x + m_Wet * echo;
            }
        }
    }
    void Reset() override
    {
        for (DelayLine& line : m_Lines)
            line.Clear();
    }

private:
    size_t m_Delay = 1;
    float m_Decay = 0.5f, m_Dry = 1, m_Wet = 1;
    std::array<DelayLine, kMaxChannels> m_Lines;
};

// Distortion: 0 level.
class DistortionEffect : public RangedEffect
{
public:
    DistortionEffect() : RangedEffect({{0.0f, 1.0f, 0.5f}}) {}
    void Configure(const float* parameters, int) override
    {
        // Level 1 would divide by zero below; the cap limits m_K to about 1998.
        const float level = std::min(Param(parameters, 0), 0.999f);
        m_K = 2.0f * level / (1.0f - level);
    }
    void Process(const float* in, float* out, int frames, int channels) override
    {
        const int n = frames * channels;
        // Bends the curve while keeping 0 and full scale in place. Level 0.5 gives m_K = 2, so 0.5
        // becomes 1.5 / 2 = 0.75 and 1 stays 1. No history is needed, so every channel goes
        // through one flat loop.
        for (int i = 0; i < n; ++i)
            out[i] = (1.0f + m_K) * in[i] / (1.0f + m_K * std::fabs(in[i]));
    }

private:
    float m_K = 0;
};

// Chorus: 0 dry, 1-3 the three taps' wet mixes, 4 delay in ms, 5 rate in Hz,
// 6 depth.
class ChorusEffect : public RangedEffect
{
public:
    ChorusEffect()
        : RangedEffect({{0.0f, 1.0f, 0.5f},
                        {0.0f, 1.0f, 0.5f},
                        {0.0f, 1.0f, 0.5f},
                        {0.0f, 1.0f, 0.5f},
                        {0.1f, 100.0f, 40.0f},
                        {0.0f, 20.0f, 0.8f},
                        {0.0f, 1.0f, 0.03f}})
    {
    }
    void Configure(const float* parameters, int rate) override
    {
        m_Dry = Param(parameters, 0);
        for (int t = 0; t < 3; ++t)
            m_Wet[static_cast<size_t>(t)] = Param(parameters, 1 + t);
        // Kept as a fraction of samples, because the sweep reads between samples anyway.
        m_Delay = Param(parameters, 4) * static_cast<float>(rate) / 1000.0f;
        m_Increment = 2.0f * kPi * Param(parameters, 5) / static_cast<float>(rate);
        m_Depth = Param(parameters, 6);
        // Room for the longest swept delay, plus slack for the dropped fraction and the
        // interpolation. At 48000 Hz, 40 ms and depth 0.03 reach 1977.6 samples, giving 1981
        // slots. A change in this length silences the line.
        for (DelayLine& line : m_Lines)
            line.Resize(static_cast<size_t>(m_Delay * (1.0f + m_Depth)) + 4);
    }
    void Process(const float* in, float* out, int frames, int channels) override
    {
        const int used = std::min(channels, kMaxChannels);
        for (int i = 0; i < frames; ++i)
        {
            for (int c = 0; c < used; ++c)
            {
                DelayLine& line = m_Lines[static_cast<size_t>(c)];
                const float x = in[i * channels + c];
                // Written before the taps read, so a delay of 1 is the current sample.
                line.Write(x);
                float wet = 0.0f;
                for (int t = 0; t < 3; ++t)
                {
                    // The taps sit a third of a cycle apart, so their delays swing at different
                    // moments.
                    const float phase = m_Phase + static_cast<float>(t) * 2.0f * kPi / 3.0f;
                    // At full depth the sweep would reach zero, below what Read can interpolate,
                    // so it stops at 1.
                    const float delay =
                        std::max(1.0f, m_Delay * (1.0f + m_Depth * std::sin(phase)));
                    wet += m_Wet[static_cast<size_t>(t)] * line.Read(delay);
                }
                out[i * channels + c] = m_Dry * x + wet;
            }
            // Advances once per frame, after all channels, so they share one sweep. Wrapping keeps
            // the phase small and its float precision steady.
            m_Phase = std::fmod(m_Phase + m_Increment, 2.0f * kPi);
        }
    }
    void Reset() override
    {
        for (DelayLine& line : m_Lines)
            line.Clear();
        m_Phase = 0;
    }

private:
    float m_Dry = 0.5f, m_Delay = 1, m_Increment = 0, m_Depth = 0, m_Phase = 0;
    std::array<float, 3> m_Wet{};
    std::array<DelayLine, kMaxChannels> m_Lines;
};

// Reverb: 0 dry level, 1 room, 2 room HF (hundredths of a decibel), 3 decay time
// (s), 4 decay HF ratio, 5 reflections level, 6 reflections delay (s), 7 reverb
// level, 8 reverb delay (s), 9 diffusion (%), 10 density (%), 11 HF reference
// (Hz), 12 room LF, 13 LF reference (Hz). Comb filters damped above the HF
// reference, then two all-passes.
class ReverbEffect : public RangedEffect
{
public:
    ReverbEffect()
        : RangedEffect({{-10000, 0, 0},
                        {-10000, 0, 0},
                        {-10000, 0, 0},
                        {0.1f, 20.0f, 1.0f},
                        {0.1f, 2.0f, 0.5f},
                        {-10000, 1000, -10000},
                        {0.0f, 0.3f, 0.0f},
                        {-10000, 2000, 0},
                        {0.0f, 0.1f, 0.04f},
                        {0, 100, 100},
                        {0, 100, 100},
                        {20, 20000, 5000},
                        {-10000, 0, 0},
                        {20, 1000, 250}})
    {
    }
    void Configure(const float* parameters, int rate) override
    {
        m_Rate = rate;
        m_Dry = LevelToGain(Param(parameters, 0));
        const float room = LevelToGain(Param(parameters, 1));
        const float roomHF = LevelToGain(Param(parameters, 2));
        const float decay = Param(parameters, 3);
        const float decayHF = Param(parameters, 4);
        m_Reflections = room * LevelToGain(Param(parameters, 5));
        // Process writes the current sample before reading, so the added 1 makes a delay of 0
        // seconds mean that sample.
        m_ReflectionsDelay = static_cast<size_t>(Param(parameters, 6) * rate) + 1;
        // The quarter offsets the summing of four combs.
        m_Late = room * LevelToGain(Param(parameters, 7)) * 0.25f;
        m_LateDelay = static_cast<size_t>(Param(parameters, 8) * rate) + 1;
        // Maps 0 to 100 % onto a comb length scale of 0.5 to 1.
        const float density = 0.5f + 0.5f * Param(parameters, 10) / 100.0f;
        m_Diffusion = 0.5f * Param(parameters, 9) / 100.0f;
        const float hf = Param(parameters, 11);
        // Input tone: one pole at the HF reference, mixed by the room HF level.
        m_InputPole = std::exp(-2.0f * kPi * hf / static_cast<float>(rate));
        m_RoomHF = roomHF;
        static const int kCombLengths[4] = {1116, 1188, 1277, 1356};
        static const int kAllPassLengths[2] = {556, 441};
        for (int c = 0; c < kMaxChannels; ++c)
        {
            Channel& ch = m_Channels[static_cast<size_t>(c)];
            ch.pre.Resize(std::max(m_ReflectionsDelay, m_LateDelay) + 1);
            for (int k = 0; k < 4; ++k)
            {
                // Lengths are given for 44100 Hz and scaled to the actual rate. The second
                // channel's lines are 23 samples longer before scaling, so the two tails differ.
                // At 44100 Hz and full density the first comb has 1117 slots on channel 0 and 1140
                // on channel 1.
                const size_t length = static_cast<size_t>((kCombLengths[k] + 23 * c) * density *
                                                          static_cast<float>(rate) / 44100.0f) +
                                      1;
                ch.combs[static_cast<size_t>(k)].Resize(length);
                const float seconds = static_cast<float>(length) / static_cast<float>(rate);
                // Gain per trip round the comb, chosen so the trips within the decay time multiply
                // to 0.001, a 60 dB drop. A 0.025 s comb with a 1 s decay gets about 0.84, and 40
                // trips reach 0.001. Longer combs get less, so all fade at the same pace.
                m_Feedback[static_cast<size_t>(c)][static_cast<size_t>(k)] =
                    std::pow(10.0f, -3.0f * seconds / decay);
            }
            for (int k = 0; k < 2; ++k)
                ch.allPasses[static_cast<size_t>(k)].Resize(
                    static_cast<size_t>((kAllPassLengths[k] + 23 * c) * static_cast<float>(rate) /
                                        44100.0f) +
                    1);
        }
        // A ratio of 0.5 gives 0.75, 2 gives no damping and 0.1 gives 0.95. Staying below 1 keeps
        // the comb's smoother following its input.
        m_Damping = std::clamp(1.0f - decayHF * 0.5f, 0.0f, 0.95f);
    }
    void Process(const float* in, float* out, int frames, int channels) override
    {
        // The delay lines do not advance while silent, so a tail left in them would resume later
        // unless Reset clears it.
        if (m_Silent)
        {
            std::fill(out, out + frames * channels, 0.0f);
            return;
        }
        for (int c = 0; c < std::min(channels, kMaxChannels); ++c)
        {
            Channel& ch = m_Channels[static_cast<size_t>(c)];
            const auto& feedback = m_Feedback[static_cast<size_t>(c)];
            for (int i = 0; i < frames; ++i)
            {
                const float x = in[i * channels + c];
                ch.tone = x + (ch.tone - x) * m_InputPole;
                // Gain 1 restores the input exactly; gain 0 leaves only the low-passed tone.
                const float toned = ch.tone + (x - ch.tone) * m_RoomHF;
                ch.pre.Write(toned);
                const float early = ch.pre.ReadWhole(m_ReflectionsDelay);
                const float late = ch.pre.ReadWhole(m_LateDelay);
                float sum = 0.0f;
                for (size_t k = 0; k < 4; ++k)
                {
                    DelayLine& comb = ch.combs[k];
                    // The whole length is the delay, so this must come before the comb's Write.
                    const float y = comb.ReadWhole(comb.Size());
                    // Smoothing inside the loop takes more treble off on every trip, while a
                    // steady level passes and decays by the feedback alone.
                    ch.damp[k] = y + (ch.damp[k] - y) * m_Damping;
                    comb.Write(late + ch.damp[k] * feedback[k]);
                    sum += y;
                }
                // The all-passes run in series, each taking the previous one's output. They smear
                // the echoes in time without changing the level of any frequency; with zero
                // diffusion they are plain delays.
                for (DelayLine& allPass : ch.allPasses)
                {
                    const float delayed = allPass.ReadWhole(allPass.Size());
                    const float v = sum + delayed * m_Diffusion;
                    allPass.Write(v);
                    sum = delayed - v * m_Diffusion;
                }
                out[i * channels + c] = m_Dry * x + m_Reflections * early + m_Late * sum;
            }
        }
    }
    // Clears the sound but leaves the settings and the silent flag alone.
    void Reset() override
    {
        for (Channel& ch : m_Channels)
        {
            ch.pre.Clear();
            for (DelayLine& comb : ch.combs)
                comb.Clear();
            for (DelayLine& allPass : ch.allPasses)
                allPass.Clear();
            ch.damp = {};
            ch.tone = 0;
        }
    }
    bool Silent() const override { return m_Silent; }
    void SetSilent(bool silent) { m_Silent = silent; }

private:
    struct Channel
    {
        DelayLine pre;
        std::array<DelayLine, 4> combs;
        std::array<DelayLine, 2> allPasses;
        std::array<float, 4> damp{};
        float tone = 0;
    };
    int m_Rate = 48000;
    float m_Dry = 1, m_Reflections = 0, m_Late = 0, m_Diffusion = 0.5f, m_InputPole = 0,
          m_RoomHF = 1, m_Damping = 0.5f;
    size_t m_ReflectionsDelay = 1, m_LateDelay = 1;
    std::array<std::array<float, 4>, kMaxChannels> m_Feedback{};
    std::array<Channel, kMaxChannels> m_Channels;
    bool m_Silent = false;
};
}  // namespace

// The caller owns the result and must test it, as an unknown type gives null.
std::unique_ptr<Effect> MakeEffect(int type)
{
    switch (type)
    {
        case kDSPTypeLowPass:
            return std::make_unique<BiquadEffect>(false);
        case kDSPTypeHighPass:
            return std::make_unique<BiquadEffect>(true);
        case kDSPTypeEcho:
            return std::make_unique<EchoEffect>();
        case kDSPTypeDistortion:
            return std::make_unique<DistortionEffect>();
        case kDSPTypeChorus:
            return std::make_unique<ChorusEffect>();
        case kDSPTypeSFXReverb:
            return std::make_unique<ReverbEffect>();
        default:
            return nullptr;
    }
}

// The cast is unchecked: effect must be the unit made for kDSPTypeSFXReverb. Null properties
// switch the reverb off.
void SetReverbUnitProperties(Effect& effect, const ReverbProperties* properties, int rate)
{
    ReverbEffect& reverb = static_cast<ReverbEffect&>(effect);
    if (!properties)
    {
        // Clears only on the change to silent, so repeated null calls do not wipe the buffers
        // again and the next start has no old tail.
        if (!reverb.Silent())
            reverb.Reset();
        reverb.SetSilent(true);
        return;
    }
    // The global reverb adds only its wet part beside the dry mix.
    const float parameters[14] = {-10000.0f,
                                  float(properties->room),
                                  float(properties->roomHF),
                                  properties->decayTime,
                                  properties->decayHFRatio,
                                  float(properties->reflections),
                                  properties->reflectionsDelay,
                                  float(properties->reverb),
                                  properties->reverbDelay,
                                  properties->diffusion,
                                  properties->density,
                                  properties->hfReference,
                                  float(properties->roomLF),
                                  properties->lfReference};
    reverb.Configure(parameters, rate);
    // Comes after Configure so that the delay lines have their sizes before Process uses them.
    reverb.SetSilent(false);
}
}  // namespace sound
