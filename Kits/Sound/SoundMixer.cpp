// The mixer: voices chosen by priority, the unit graph pulled from the output
// unit once a block, channels resampled, gained and panned, and the 3D levels
// and reverb blend computed on the calling thread.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kits/Sound/SoundInternal.h"

namespace sound
{
namespace
{
// Turns the playing channels into stereo float blocks and works out their 3D levels. MixBlock is
// the entry: under the core lock it picks the real voices, then calls Render on the output unit,
// which recurses through the inputs down to the channel heads, where ProduceChannel reads the
// sounds. Compute3D and BlendReverbs run under the same lock from System::update and leave gain,
// pan, doppler and reverb settings for the next block. blockId marks what the current block has
// already rendered. clock holds the block's first frame, so it moves on last.
constexpr int kMaxSourceChannels = 8;
// Distance units per second while distanceFactor is 1; Compute3D multiplies by that factor, so a
// factor of 2 gives 680.
constexpr float kSpeedOfSound = 340.0f;

float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector Sub(const Vector& a, const Vector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// The argument order sets the sign: (0,1,0) with (0,0,1) gives (1,0,0), which is why up comes
// before forward where Compute3D wants the listener's right.
Vector Cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const Vector& a)
{
    return std::sqrt(Dot(a, a));
}
Vector Scale(const Vector& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}

// Adds `frames` frames of `channels` interleaved samples into stereo `out`, the
// first channel times `left` and the second (or the first again) times `right`.
void MixFrames(const float* __restrict in, int channels, float* __restrict out, unsigned int frames,
               float left, float right)
{
    // A mono sample feeds both sides. Sounds with more than two channels take the other branch,
    // whose stride steps over everything after the second channel.
    if (channels == 1)
    {
        // Runs of eight frames: a fixed count the compiler vectorises.
        unsigned int k = 0;
        // Leaves at most seven frames for the tail: 20 frames make two runs of eight and a tail of
        // four. The pointers advance too, so the tail picks up where the runs stopped.
        for (; k + 8 <= frames; k += 8, in += 8, out += 16)
            for (int j = 0; j < 8; ++j)
            {
                out[2 * j] += in[j] * left;
                out[2 * j + 1] += in[j] * right;
            }
        for (; k < frames; ++k, ++in, out += 2)
        {
            out[0] += in[0] * left;
            out[1] += in[0] * right;
        }
    }
    else
        for (unsigned int k = 0; k < frames; ++k)
        {
            out[2 * k] += in[k * channels] * left;
            out[2 * k + 1] += in[k * channels + 1] * right;
        }
}

bool GroupPaused(const GroupData* group)
{
    // A pause anywhere up the parent chain holds the channel; a null group counts as not paused.
    for (; group; group = group->parent)
        if (group->paused)
            return true;
    return false;
}

// Frame `index` of the channel's sound into `frame`: false past the end or,
// for a stream, when the data has not arrived (`*starving`).
bool FetchFrame(ChannelData* c, uint64_t index, float* frame, bool* starving)
{
    SoundData* s = c->sound;
    const int channels = s->channels;
    if (!s->stream)
    {
        if (index >= static_cast<uint64_t>(s->length))
            return false;
        std::memcpy(frame, s->samples.data() + index * channels, sizeof(float) * channels);
        return true;
    }
    Decoder* decoder = s->decoder.get();
    if (!decoder)
        return false;
    // The window holds the frames decoded last. With windowStart 4096 and 4096 frames, index 8191
    // is a plain copy while 8192 decodes the next chunk.
    if (index < c->windowStart || index >= c->windowStart + c->windowFrames)
    {
        // Reading straight on needs no seek; a loop wrap or a moved position does. A seek also
        // clears decoderEnded, so a stream that ran out can play again from an earlier frame.
        if (index != c->decoderPosition)
        {
            if (decoder->Seek(index) != kOK)
                return false;
            c->decoderPosition = index;
            c->decoderEnded = false;
        }
        if (c->decoderEnded)
            return false;
        // Counted in frames, not bytes or samples; a missing or zero decodeBufferSize falls back
        // to 4096. The clamp below bounds the work and memory of one refill.
        unsigned int chunk =
            s->hasInfo && s->info.decodeBufferSize ? s->info.decodeBufferSize : 4096;
        chunk = std::clamp(chunk, 64u, 65536u);
        c->window.resize(size_t(chunk) * channels);
        int got = 0;
        Result result = decoder->Read(c->window.data(), static_cast<int>(chunk), &got);
        // The decoder stood at index when it read, so the new window begins with the very frame
        // asked for and one frame is enough for the copy below.
        c->windowStart = c->decoderPosition;
        c->windowFrames = got;
        c->decoderPosition += static_cast<uint64_t>(got);
        // Not ready with some frames delivered counts as a good read; the channel starves when
        // nothing came at all.
        if (result == kErrNotReady && got == 0)
        {
            *starving = true;
            return false;
        }
        if (result != kOK && result != kErrNotReady)
            c->decoderEnded = true;
        if (got == 0)
        {
            // A negative length means not known yet. Once the decoder runs dry, the position it
            // reached is the frame count, which ProduceChannel needs to wrap a looping stream.
            if (c->decoderEnded && s->length < 0)
                s->length = static_cast<int64_t>(c->decoderPosition);
            return false;
        }
    }
    std::memcpy(frame, c->window.data() + (index - c->windowStart) * channels,
                sizeof(float) * channels);
    return true;
}
}  // namespace

float SystemCore::GroupGain(const GroupData* group) const
{
    // Gains multiply up to the root, so 0.5 inside 0.5 gives 0.25, and one muted ancestor makes
    // the whole product zero. A null group gives 1.
    float gain = 1.0f;
    for (; group; group = group->parent)
        gain *= group->mute ? 0.0f : group->volume * group->volumeFactor;
    return gain;
}

float SystemCore::GroupPitch(const GroupData* group) const
{
    // Multiplies like the gain: 2.0 inside 0.5 comes back to 1.0, and the channel can then use the
    // direct copy in ProduceChannel.
    float pitch = 1.0f;
    for (; group; group = group->parent)
        pitch *= group->pitch;
    return pitch;
}

// Advances one channel by a block and adds its sound to `out`. The delays cut the block to the
// frames from begin up to limit, and only those are played. With a null `out` or `audible` false
// the position still moves, so a channel without a real voice is at the right place when it gets
// one back. The caller holds the core lock.
void SystemCore::ProduceChannel(ChannelData* c, float* out, unsigned int frames, bool audible,
                                bool accumulate, float scale)
{
    // With `accumulate` the buffer is a listener's input that already holds other sources, so
    // clearing it would erase them. Otherwise it is cleared before the early returns, and an
    // unused channel yields silence.
    if (out && !accumulate)
        std::memset(out, 0, sizeof(float) * 2 * frames);
    if (!c->inUse || c->ended)
        return;
    const uint64_t blockStart = clock.load(std::memory_order_relaxed);
    const uint64_t blockEnd = blockStart + frames;
    unsigned int begin = 0;
    if (c->hasStart && c->delayStart > blockStart)
    {
        // A start beyond this block returns before the end and pause are looked at. With a block
        // at 1000 of 512 frames, a start of 1512 waits and one of 1100 gives begin 100.
        if (c->delayStart >= blockEnd)
            return;
        begin = static_cast<unsigned int>(c->delayStart - blockStart);
    }
    unsigned int limit = frames;
    bool endHere = false, pauseHere = false;
    if (c->hasEnd && c->delayEnd < blockEnd)
    {
        // A moment already past gives limit 0, so nothing more is played and the channel ends in
        // this block.
        limit = static_cast<unsigned int>(c->delayEnd > blockStart ? c->delayEnd - blockStart : 0);
        endHere = true;
    }
    if (c->hasPause && c->delayPause < blockEnd)
    {
        unsigned int at =
            static_cast<unsigned int>(c->delayPause > blockStart ? c->delayPause - blockStart : 0);
        // On a tie the pause wins over the end. hasEnd stays set, so the end is still pending for
        // a later block.
        if (at <= limit)
        {
            limit = at;
            pauseHere = true;
            endHere = false;
        }
    }
    const bool paused = c->paused || GroupPaused(c->group);
    if (!paused && begin < limit)
    {
        // panLevel blends the 2D and 3D results: at 0.5 with gain3D 0.2 the factor is 0.5 + 0.1 =
        // 0.6. Channels outside 3D mode use level 0 and ignore the computed values.
        const float level = (c->mode & kMode3D) ? c->panLevel : 0.0f;
        const float gain = scale * c->volume * (c->mute ? 0.0f : 1.0f) * GroupGain(c->group) *
                           ((1.0f - level) + level * c->gain3D);
        const float pan = std::clamp((1.0f - level) * c->pan + level * c->pan3D, -1.0f, 1.0f);
        // Panning lowers the far side and leaves the near side at full gain: pan 0.5 gives left
        // 0.5 and right 1.0.
        const float gl = gain * std::min(1.0f, 1.0f - pan);
        const float gr = gain * std::min(1.0f, 1.0f + pan);
        float* dst = out && audible ? out : nullptr;

        if (c->sourceUnit)
        {
            // Rendered even when nothing is heard, so the unit advances with the channel. Source
            // and destination share the block's frame index.
            const float* src = Render(c->sourceUnit->data(), frames);
            if (dst)
                for (unsigned int i = begin; i < limit; ++i)
                {
                    dst[2 * i] += src[2 * i] * gl;
                    dst[2 * i + 1] += src[2 * i + 1] * gr;
                }
        }
        else
        {
            SoundData* s = c->sound;
            const int channels = std::min(s->channels, kMaxSourceChannels);
            // Source frames per output frame: a 22050 sound in a 44100 mix steps 0.5, so about
            // every second output frame is interpolated.
            const double step = double(c->frequency) * GroupPitch(c->group) *
                                ((c->mode & kMode3D) ? c->doppler : 1.0f) / double(sampleRate);
            // kModeLoopOff overrides both loop bits.
            const bool loop =
                (c->mode & (kModeLoopNormal | kModeLoopBidi)) != 0 && !(c->mode & kModeLoopOff);
            unsigned int i = begin;
            bool starving = false;
            // Whole frames of a sample at the mixer's rate: copied with the gains.
            if (!s->stream && step == 1.0 && c->position == std::floor(c->position))
            {
                while (i < limit)
                {
                    uint64_t index = static_cast<uint64_t>(c->position);
                    // The index of the last playable frame. Raising the length to at least 1 keeps
                    // an empty sound from wrapping below zero; the length test below then ends it.
                    uint64_t last =
                        loop ? s->loopEnd
                             : static_cast<uint64_t>(std::max<int64_t>(s->length, 1)) - 1;
                    if (s->length <= 0 || index > last)
                    {
                        if (loop && s->length > 0 && s->loopEnd >= s->loopStart)
                        {
                            // Keeps the overshoot in the wrap: with a loop from 100 to 199, index
                            // 200 goes to 100 and 205 to 105. loopEnd is itself played, hence the
                            // + 1 in the span.
                            c->position =
                                double(s->loopStart +
                                       (index - s->loopEnd - 1) % (s->loopEnd + 1 - s->loopStart));
                            continue;
                        }
                        EndChannel(c);
                        break;
                    }
                    // The longest run that crosses neither the last frame nor the block limit, so
                    // the end and loop tests are made once a run and not once a frame.
                    unsigned int n =
                        static_cast<unsigned int>(std::min<uint64_t>(last - index + 1, limit - i));
                    if (dst)
                        MixFrames(s->samples.data() + index * s->channels, s->channels, dst + 2 * i,
                                  n, gl, gr);
                    // The position moves even without a destination, and by whole frames, so the
                    // next block can take this path again.
                    c->position += n;
                    i += n;
                }
            }
            else
            {
                float f0[kMaxSourceChannels], f1[kMaxSourceChannels];
                while (i < limit)
                {
                    // Recomputed every round because FetchFrame may set the length of a stream on
                    // the way. Until then UINT64_MAX keeps the loop from wrapping.
                    uint64_t index = static_cast<uint64_t>(c->position);
                    // The loop's last frame, once the sound's length is known.
                    const uint64_t last =
                        s->length > 0 ? std::min(s->loopEnd, uint64_t(s->length) - 1) : UINT64_MAX;
                    if (loop && index > last)
                    {
                        // The loop begins past the last frame, so the unsigned span below would be
                        // zero or wrap round to a huge value.
                        if (s->loopStart > last)
                        {
                            EndChannel(c);
                            break;
                        }
                        const double span = double(last + 1 - s->loopStart);
                        // fmod keeps the fraction, so the pitch does not slip at the seam: with a
                        // loop from 100 to 199, position 200.5 becomes 100.5.
                        c->position = double(s->loopStart) +
                                      std::fmod(c->position - double(s->loopStart), span);
                        continue;
                    }
                    if (!FetchFrame(c, index, f0, &starving))
                    {
                        // The position stays put, so the rest of the block is silent and the
                        // stream resumes at the same frame once data arrives.
                        if (starving)
                            break;
                        // A stream that just learned its length wraps on the next round.
                        if (loop && s->length > 0 && index >= uint64_t(s->length))
                            continue;
                        EndChannel(c);
                        break;
                    }
                    const double frac = c->position - double(index);
                    if (frac != 0.0)
                    {
                        uint64_t next = index + 1;
                        // The neighbour of the loop's last frame is the loop's first. A stream
                        // would have to seek for it and lose its window, so it repeats the current
                        // frame below.
                        bool wrap = loop && next > last;
                        if (wrap && !s->stream)
                            next = s->loopStart;
                        // Kept apart from `starving`: a missing neighbour repeats the current
                        // frame and does not stop the channel.
                        bool starvingNext = false;
                        if ((wrap && s->stream) || !FetchFrame(c, next, f1, &starvingNext))
                            std::memcpy(f1, f0, sizeof(float) * channels);
                        // Linear interpolation: 0.4 and 0.8 at fraction 0.25 give 0.5.
                        for (int k = 0; k < channels; ++k)
                            f0[k] += (f1[k] - f0[k]) * static_cast<float>(frac);
                    }
                    if (dst)
                    {
                        float left = f0[0], right = channels > 1 ? f0[1] : f0[0];
                        dst[2 * i] += left * gl;
                        dst[2 * i + 1] += right * gr;
                    }
                    c->position += step;
                    ++i;
                }
            }
        }
    }
    if (endHere)
    {
        EndChannel(c);
        c->hasEnd = false;
    }
    if (pauseHere)
    {
        // Set after mixing, because an earlier change would have silenced the frames before the
        // pause.
        c->paused = true;
        c->hasPause = false;
    }
}

namespace
{
// A unit that outputs silence whatever comes in, without reading its inputs.
bool Deaf(const UnitData* unit)
{
    // A bypassed effect does not count, since Render then passes the input through.
    return !unit->active || (unit->effect && !unit->bypass && unit->effect->Silent());
}

// True when `unit` is the only one that hears the channel head `head`: it can mix
// straight into the unit's input.
bool OnlyListener(const UnitData* head, const UnitData* unit)
{
    for (const DSPConnection* connection : head->outputs)
    {
        // Listeners with zero mix or a silent output would not use the samples, so they do not
        // call for a separate buffer.
        const UnitData* other = connection->m_Output->data();
        if (other != unit && connection->m_Mix != 0.0f && !Deaf(other))
            return false;
    }
    return true;
}
}  // namespace

// Returns the unit's stereo block, rendering it on the first request of the block and handing back
// the same buffer afterwards. So a unit with several listeners runs its effect once a block. The
// pointer may be the unit's `in` or its `out`, and holds until the next block.
float* SystemCore::Render(UnitData* unit, unsigned int frames)
{
    if (unit->renderedBlock == blockId)
        return unit->result;
    // Marked before the inputs are pulled, so a unit reached again through its own inputs returns
    // its buffer instead of recursing without end.
    unit->renderedBlock = blockId;
    const size_t count = size_t(frames) * 2;
    float* out = unit->out.data();
    unit->result = out;
    // The inputs are not pulled here, so the heads beneath stay unmarked and MixBlock advances
    // them.
    if (Deaf(unit))
    {
        std::memset(out, 0, sizeof(float) * count);
        return out;
    }
    if (unit->kind == UnitData::kChannelHead)
    {
        ProduceChannel(unit->channel, out, frames, unit->channel->real);
        return out;
    }
    float* in = unit->in.data();
    std::memset(in, 0, sizeof(float) * count);
    for (DSPConnection* connection : unit->inputs)
    {
        const float mix = connection->m_Mix;
        if (mix == 0.0f)
            continue;  // a channel left out here still advances in MixBlock
        UnitData* source = connection->m_Input->data();
        if (source->kind == UnitData::kChannelHead && source->renderedBlock != blockId &&
            OnlyListener(source, unit))
        {
            // Marked by hand because Render is bypassed; without it MixBlock would advance the
            // channel a second time. There is no buffer of its own, hence the null result. The
            // connection's mix goes in as the channel's scale.
            source->renderedBlock = blockId;
            source->result = nullptr;
            ProduceChannel(source->channel, in, frames, source->channel->real, true, mix);
            continue;
        }
        const float* src = Render(source, frames);
        if (mix == 1.0f)
            for (size_t i = 0; i < count; ++i)
                in[i] += src[i];
        else
            for (size_t i = 0; i < count; ++i)
                in[i] += src[i] * mix;
    }
    const bool processes =
        !unit->bypass && ((unit->kind == UnitData::kUser && unit->description.read) ||
                          (unit->kind == UnitData::kBuiltIn && unit->effect));
    if (!processes)
    {
        // Nothing to run, so the input buffer itself is the result and no copy is made.
        unit->result = in;
        return in;
    }
    // The output starts as a copy of the input, so a callback that writes nothing passes the sound
    // through.
    std::memcpy(out, in, sizeof(float) * count);
    if (unit->kind == UnitData::kUser)
        unit->description.read(&unit->state, in, out, frames, 2, 2);
    else
        unit->effect->Process(in, out, static_cast<int>(frames), 2);
    return out;
}

// Mixes one block and moves the clock, holding the core lock throughout, so the graph cannot
// change midway. Units fill frames * 2 floats of their own buffers, which is why callers split
// longer requests by blockLength. Without an output unit it writes silence and leaves the clock
// alone.
void SystemCore::MixBlock(float* out, unsigned int frames)
{
    Mutex::AutoLock guard(lock);
    if (!outputUnit)
    {
        std::memset(out, 0, sizeof(float) * 2 * frames);
        return;
    }
    const uint64_t blockEnd = clock.load(std::memory_order_relaxed) + frames;
    // The audible channels of best priority get the real voices.
    realVoices.clear();
    for (ChannelData* c : channels)
    {
        // Cleared for every channel first, so a voice lost since the last block does not keep its
        // flag.
        c->real = false;
        if (c->inUse && !c->ended && !c->paused && !c->mute &&
            !(c->hasStart && c->delayStart >= blockEnd) && !GroupPaused(c->group) &&
            c->volume > 0.0f)
            realVoices.push_back(c);
    }
    std::sort(realVoices.begin(), realVoices.end(),
              [](const ChannelData* a, const ChannelData* b) {
                  // A lower priority number wins; equal ones go by lower sequence, which keeps the
                  // choice steady from block to block.
                  return a->priority != b->priority ? a->priority < b->priority
                                                    : a->sequence < b->sequence;
              });
    const size_t real =
        std::min(realVoices.size(), static_cast<size_t>(std::max(0, softwareChannels)));
    for (size_t i = 0; i < real; ++i)
        realVoices[i]->real = true;

    // Must come before Render: with the old number the units would hand back the last block's
    // buffers.
    ++blockId;
    const float* mixed = Render(outputUnit->data(), frames);
    std::memcpy(out, mixed, sizeof(float) * 2 * frames);
    // Channels outside the graph (an inactive subtree) advance silently.
    for (ChannelData* c : channels)
        if (c->inUse && !c->ended && c->head->data()->renderedBlock != blockId)
            ProduceChannel(c, nullptr, frames, false);
    // Comes after every channel has run, since ProduceChannel takes the clock as the start of the
    // block. Release ordering serves readers such as getDSPClock, which take no lock.
    clock.fetch_add(frames, std::memory_order_release);
}

// Works out gain3D, pan3D and doppler for the next blocks; ProduceChannel blends them in by
// panLevel. The caller holds the core lock, so a rolloff callback runs under it too.
void SystemCore::Compute3D(ChannelData* c, bool askRolloff)
{
    if (!(c->mode & kMode3D))
    {
        c->gain3D = 1.0f;
        c->pan3D = 0.0f;
        c->doppler = 1.0f;
        return;
    }
    const Vector offset = Sub(c->position3D, listenerPosition);
    const float distance = Length(offset);
    float gain;
    if (rolloff && askRolloff)
        gain = rolloff(&c->handle, distance);
    else
    {
        // Inverse distance: minDistance 1, rolloffScale 1 and distance 4 give 1 / (1 + 3) = 0.25.
        // Past maxDistance the gain stops falling. minDistance must not exceed maxDistance, as
        // std::clamp requires.
        float d = std::clamp(distance, c->minDistance, c->maxDistance);
        gain = d <= c->minDistance || c->minDistance <= 0.0f
                   ? 1.0f
                   : c->minDistance / (c->minDistance + rolloffScale * (d - c->minDistance));
    }
    // Cone: full inside, the outside volume outside, blended between.
    if (c->coneInside < 360.0f && distance > 0.0f && Length(c->coneOrientation) > 0.0f)
    {
        const Vector toListener = Scale(offset, -1.0f / distance);
        // Rounding can push the quotient just past 1, and acos would then return NaN.
        const float cosine = std::clamp(
            Dot(c->coneOrientation, toListener) / Length(c->coneOrientation), -1.0f, 1.0f);
        // Doubled because the cone limits are full angles: a listener 90 degrees off the axis
        // gives 180. Between 90 inside and 270 outside, with outside volume 0.2, that blends to
        // 0.6.
        const float angle = 2.0f * std::acos(cosine) * 180.0f / 3.14159265f;
        float cone = 1.0f;
        if (angle >= c->coneOutside)
            cone = c->coneOutsideVolume;
        else if (angle > c->coneInside)
            cone = 1.0f + (c->coneOutsideVolume - 1.0f) * (angle - c->coneInside) /
                              (c->coneOutside - c->coneInside);
        gain *= cone;
    }
    // A callback may return anything, so negative gains become 0 and NaN or infinity becomes
    // silence.
    c->gain3D = std::isfinite(gain) ? std::max(0.0f, gain) : 0.0f;

    Vector right = Cross(listenerUp, listenerForward);
    float rightLength = Length(right);
    float pan = 0.0f;
    // The sine-like share of the offset along the listener's right: a source at 3 right and 4
    // ahead gives 3 / 5 = 0.6. Dividing by rightLength means the listener vectors need not be unit
    // length; parallel ones leave the pan centred.
    if (distance > 0.0f && rightLength > 0.0f)
        pan = Dot(offset, right) / (distance * rightLength);
    // Spread pulls the source to the centre: 180 halves the pan and 360 removes it.
    c->pan3D = std::clamp(pan * (1.0f - c->spread / 360.0f), -1.0f, 1.0f);

    float doppler = 1.0f;
    const float k = c->dopplerLevel * dopplerScale;
    if (k > 0.0f && distance > 0.0f)
    {
        const Vector toSource = Scale(offset, 1.0f / distance);
        const float speed = kSpeedOfSound * distanceFactor;
        const float listenerTowards = Dot(listenerVelocity, toSource) * k;
        const float sourceTowards = -Dot(c->velocity3D, toSource) * k;
        // Approach raises the pitch: a source closing at 34 against 340 gives 340 / 306, about
        // 1.11. The floor of a tenth of the speed keeps the divisor above zero for sources at or
        // over the speed of sound.
        doppler = (speed + listenerTowards) / std::max(speed * 0.1f, speed - sourceTowards);
        doppler = std::isfinite(doppler) ? std::clamp(doppler, 0.1f, 10.0f) : 1.0f;
    }
    c->doppler = doppler;
}

// Merges the active reverbs around the listener into one setting for the single reverb unit, as a
// weighted average. Runs under the core lock from System::update.
void SystemCore::BlendReverbs()
{
    if (!reverbUnit)
        return;
    ReverbProperties blend{};
    float total = 0.0f;
    for (const ReverbData* r : reverbs)
    {
        if (!r->active)
            continue;
        const float distance = Length(Sub(listenerPosition, r->position));
        float weight;
        // Full inside minDistance, none from maxDistance on, linear between: 10 and 30 at distance
        // 15 give 0.75. Equal distances never reach the division.
        if (distance <= r->minDistance)
            weight = 1.0f;
        else if (distance >= r->maxDistance)
            weight = 0.0f;
        else
            weight = (r->maxDistance - distance) / (r->maxDistance - r->minDistance);
        if (weight <= 0.0f)
            continue;
        const ReverbProperties& p = r->properties;
        auto add = [weight](float& sum, float value) { sum += value * weight; };
        float room = 0, roomHF = 0, roomLF = 0, reflections = 0, reverbLevel = 0;
        add(room, float(p.room));
        add(roomHF, float(p.roomHF));
        add(roomLF, float(p.roomLF));
        add(reflections, float(p.reflections));
        add(reverbLevel, float(p.reverb));
        blend.room += static_cast<int>(room);
        blend.roomHF += static_cast<int>(roomHF);
        blend.roomLF += static_cast<int>(roomLF);
        blend.reflections += static_cast<int>(reflections);
        blend.reverb += static_cast<int>(reverbLevel);
        add(blend.decayTime, p.decayTime);
        add(blend.decayHFRatio, p.decayHFRatio);
        add(blend.reflectionsDelay, p.reflectionsDelay);
        add(blend.reverbDelay, p.reverbDelay);
        add(blend.hfReference, p.hfReference);
        add(blend.lfReference, p.lfReference);
        add(blend.diffusion, p.diffusion);
        add(blend.density, p.density);
        total += weight;
    }
    UnitData* unit = reverbUnit->data();
    if (total <= 0.0f)
    {
        // Nothing in reach: the same null call that BuildGraph makes for a new unit.
        SetReverbUnitProperties(*unit->effect, nullptr, sampleRate);
        return;
    }
    // Turns the sums into averages: decay times 2 and 5 with weights 1 and 0.5 sum to 4.5, and
    // over 1.5 that is 3.
    const float inverse = 1.0f / total;
    blend.room = static_cast<int>(blend.room * inverse);
    blend.roomHF = static_cast<int>(blend.roomHF * inverse);
    blend.roomLF = static_cast<int>(blend.roomLF * inverse);
    blend.reflections = static_cast<int>(blend.reflections * inverse);
    blend.reverb = static_cast<int>(blend.reverb * inverse);
    for (float* value :
         {&blend.decayTime, &blend.decayHFRatio, &blend.reflectionsDelay, &blend.reverbDelay,
          &blend.hfReference, &blend.lfReference, &blend.diffusion, &blend.density})
        *value *= inverse;
    // Beyond full presence the blend keeps its levels; below it they fade.
    if (total < 1.0f)
        blend.room += static_cast<int>(2000.0f * std::log10(total));
    SetReverbUnitProperties(*unit->effect, &blend, sampleRate);
}
}  // namespace sound
