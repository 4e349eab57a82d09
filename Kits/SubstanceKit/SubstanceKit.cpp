// The kit's contexts and handles: input values, queued outputs and their
// computation on the calling thread.

#include "Kits/SubstanceKit/SubstanceKit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "Kits/SubstanceKit/SubstanceLinkedGraph.h"

// Callbacks are optional: a null one is skipped, or for malloc replaced by std::malloc. Handles
// keep a plain pointer to their context, so it has to outlive their use.
struct SubstanceContext
{
    void* userData = nullptr;
    SubstanceMallocCallback malloc = nullptr;
    SubstanceFreeCallback free = nullptr;
    SubstanceOutputComputedCallback outputComputed = nullptr;
    SubstanceNeedMoreMemoryCallback needMoreMemory = nullptr;
    SubstanceTextureInputCallback textureInput = nullptr;
    SubstancePassThroughCallback passThrough = nullptr;
};

namespace
{
// Both values are shared by all handles of the process, hence atomic.
std::atomic<uint64_t> s_ComputedOutputs{0};
std::atomic<int64_t> s_DelayMicroseconds{0};

struct InputState
{
    // Integer inputs are held as floats too, so that InputValue can serve every numeric type from
    // one array.
    float values[4] = {0, 0, 0, 0};
    const SubstanceTextureInputDesc* image = nullptr;  // pushed descriptor of an image input
    // Given with the pushed value and passed back to the texture input callback for this input.
    size_t userData = 0;
};

// A computed output until it is handed over.
struct ComputedOutput
{
    std::vector<uint8_t> pixels;
    uint16_t width = 0, height = 0;
    uint8_t mipCount = 0;
    uint8_t format = 0;
};

// Linear RGBA in 0..1.
struct Color
{
    float c[4];
};
}  // namespace

struct SubstanceHandle
{
    // Borrowed; releasing the handle leaves the context alone.
    SubstanceContext* context = nullptr;
    SubstanceLinkedGraph graph;
    // Inputs that are no constants, in graph order: the kit's input indices.
    std::vector<uint32_t> inputOrder;
    // Runs parallel to graph.inputs, constants included. Kit indices from callers must go through
    // inputOrder before they are used here.
    std::vector<InputState> inputs;  // by graph input
    std::set<uint32_t> queued;       // output UIDs to compute
    // One value per handle: the most recent push of outputs decides what the callbacks receive for
    // the whole run.
    size_t jobUserData = 0;
    // Keyed by output UID. An entry stays until it is fetched or flushed, and computing the same
    // output again overwrites it.
    std::map<uint32_t, ComputedOutput> computed;
    // In bytes. Zero means no limit was set, and substanceHandleStart then skips its memory check.
    uint64_t budget = 0;
};

namespace
{
bool IsIntegerType(uint32_t type)
{
    return type == kSubstanceInputInteger ||
           (type >= kSubstanceInputInteger2 && type <= kSubstanceInputInteger4);
}

// Relies on the enumerators lying in sequence: the float types start at 0, so type + 1 is the
// count, and kSubstanceInputInteger2 + 1 gives 3. Image and unknown types give 0, which
// IsSupportedType builds on.
int ComponentCount(uint32_t type)
{
    if (type <= kSubstanceInputFloat4)
        return int(type) + 1;
    if (type == kSubstanceInputInteger)
        return 1;
    if (type >= kSubstanceInputInteger2 && type <= kSubstanceInputInteger4)
        return int(type - kSubstanceInputInteger2) + 2;
    return 0;
}

bool IsSupportedType(uint32_t type)
{
    return ComponentCount(type) != 0 || type == kSubstanceInputImage;
}

// Returns the position in graph.inputs, or -1. Identifier 0 stands for "no input attached" and
// never matches.
int GraphInputIndex(const SubstanceHandle& handle, uint32_t identifier)
{
    if (identifier == 0)
        return -1;
    for (size_t i = 0; i < handle.graph.inputs.size(); ++i)
        if (handle.graph.inputs[i].input.identifier == identifier)
            return int(i);
    return -1;
}

// The input's value: its constant, else what was pushed or its default.
bool InputValue(const SubstanceHandle& handle, uint32_t identifier, float out[4])
{
    const int index = GraphInputIndex(handle, identifier);
    // The array is left untouched on failure. Callers rely on this: they fill it with a fallback
    // first and may ignore the result.
    if (index < 0)
        return false;
    const SubstanceLinkedInput& input = handle.graph.inputs[size_t(index)];
    for (int i = 0; i < 4; ++i)
        out[i] = input.constant != 0 ? float(input.constantValues[i])
                                     : handle.inputs[size_t(index)].values[i];
    return true;
}

// The pointer leads into the handle's graph and is null for an unknown UID, which callers treat as
// a channel without a source.
const SubstanceLinkedSource* FindSource(const SubstanceHandle& handle, uint32_t uid)
{
    for (const SubstanceLinkedSource& source : handle.graph.sources)
        if (source.output.uid == uid)
            return &source;
    return nullptr;
}

void OutputSize(const SubstanceHandle& handle, const SubstanceLinkedSource& source, int& width,
                int& height)
{
    float size[4] = {8, 8, 0, 0};  // 256 x 256 without a size input
    InputValue(handle, source.sizeInput, size);
    // The size input holds base-two logarithms: 8 gives 256. The clamp keeps sides between 1 and
    // 4096, which bounds the memory used and fits the 16-bit sizes of the result.
    const int logWidth = std::clamp(int(size[0]), 0, 12);
    const int logHeight = std::clamp(int(size[1]), 0, 12);
    width = 1 << logWidth;
    height = 1 << logHeight;
}

// Unsigned arithmetic wraps by definition, so the same cell and seed give the same value on every
// platform. Changing a constant or a shift changes every noise texture.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float Lattice(int x, int y, int cells, uint32_t seed)
{
    // The double modulo brings negative coordinates into range as well: with 4 cells, -1 becomes 3
    // and 4 becomes 0. The right edge thus shares its values with the left, which makes the noise
    // tile.
    const uint32_t wx = uint32_t(((x % cells) + cells) % cells);
    const uint32_t wy = uint32_t(((y % cells) + cells) % cells);
    return float(Hash(wx, wy, seed) & 0xFFFF) / 65535.0f;
}

float Smooth(float t)
{
    // Keeps 0, 0.5 and 1 in place but flattens the slope at both ends (0.25 gives about 0.156), so
    // that neighbouring cells meet without a visible crease.
    return t * t * (3.0f - 2.0f * t);
}

// Value noise that tiles over cells x cells; time slides it to the right.
float ValueNoise(float u, float v, int cells, uint32_t seed, float time)
{
    const float x = (u + time) * float(cells);
    const float y = v * float(cells);
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    // The fractions within the cell weight its four corners: first along x on the top and bottom
    // edge, then between the two along y.
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    const float a = Lattice(ix, iy, cells, seed), b = Lattice(ix + 1, iy, cells, seed);
    const float c = Lattice(ix, iy + 1, cells, seed), d = Lattice(ix + 1, iy + 1, cells, seed);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Gives a at t = 0 and b at t = 1. Nothing is clamped here; ToByte does that at the end.
Color Mix(const float a[4], const float b[4], float t)
{
    Color color;
    for (int i = 0; i < 4; ++i)
        color.c[i] = a[i] + (b[i] - a[i]) * t;
    return color;
}

// An image input converted to RGBA floats, sampled at the nearest pixel.
struct ImageSample
{
    // Borrowed from whoever pushed the input; null when the channel has no image input or nothing
    // was pushed to it.
    const SubstanceTextureInputDesc* desc = nullptr;

    bool Sample(float u, float v, Color& color) const
    {
        // Returning false leaves the colour unset; Generate then falls back to its colour A.
        if (desc == nullptr || desc->pixels == nullptr || desc->width == 0 || desc->height == 0)
            return false;
        // The clamp keeps a coordinate of exactly 1 on the last pixel instead of one past the row.
        const int x = std::clamp(int(u * float(desc->width)), 0, desc->width - 1);
        const int y = std::clamp(int(v * float(desc->height)), 0, desc->height - 1);
        // Bit 0x10 selects 16-bit components, and the remaining bits give the channel count. Other
        // layouts are refused rather than misread.
        const bool wide = (desc->format & 0x10) != 0;
        const int base = desc->format & ~0x10;
        const int channels = base == 0 ? 4 : base == 8 ? 3 : base == 12 ? 1 : 0;
        if (channels == 0)
            return false;
        // Counts components, not bytes, and takes rows as tightly packed without padding.
        const size_t index = (size_t(y) * desc->width + size_t(x)) * size_t(channels);
        // Alpha starts at 1 so that images without an alpha channel come out opaque.
        float read[4] = {0, 0, 0, 1};
        for (int i = 0; i < channels; ++i)
            read[i] =
                wide ? float(static_cast<const uint16_t*>(desc->pixels)[index + size_t(i)]) /
                           65535.0f
                     : float(static_cast<const uint8_t*>(desc->pixels)[index + size_t(i)]) / 255.0f;
        // A single channel is spread over red, green and blue, giving grey.
        if (channels == 1)
            read[1] = read[2] = read[0];
        std::copy(read, read + 4, color.c);
        return true;
    }
};

// Evaluates one source at one point and returns all four channels; Compute then picks the one its
// mapping names. It runs for every pixel and channel, so work added here is multiplied
// accordingly.
Color Generate(const SubstanceHandle& handle, const SubstanceLinkedSource& source,
               const ImageSample& image, float u, float v)
{
    const SubstancePackageOutput& output = source.output;
    float a[4], b[4];
    // A colour input that exists in the graph wins over the colour stored with the output.
    if (!InputValue(handle, output.colorAInput, a))
        std::copy(output.colorA, output.colorA + 4, a);
    if (!InputValue(handle, output.colorBInput, b))
        std::copy(output.colorB, output.colorB + 4, b);
    // At least one cell, as Lattice takes a remainder by this number.
    const int cells = std::max(1, int(output.parameter));
    float time[4] = {0, 0, 0, 0};
    InputValue(handle, source.timeInput, time);
    switch (output.generator)
    {
        case kSubstanceGeneratorChecker:
        {
            // Time slides the cells to the left, a whole width a second.
            const int cx = int(std::floor((u + time[0]) * float(cells)));
            const int cy = int(v * float(cells));
            // Cells alternate with the parity of the sum: with 4 cells and time 0, u = 0.3 and v =
            // 0.1 give cells 1 and 0, an odd sum, hence colour B.
            return Mix(a, b, ((cx + cy) & 1) != 0 ? 1.0f : 0.0f);
        }
        case kSubstanceGeneratorGradient:
            return Mix(a, b, u);
        case kSubstanceGeneratorNoise:
        {
            float seed[4] = {0, 0, 0, 0};
            InputValue(handle, source.seedInput, seed);
            // The seed goes through a signed integer because converting a negative float straight
            // to an unsigned type is undefined.
            return Mix(a, b, ValueNoise(u, v, cells, uint32_t(int32_t(seed[0])), time[0]));
        }
        case kSubstanceGeneratorImage:
        {
            Color color;
            if (image.Sample(u, v, color))
                return color;
            return Mix(a, a, 0);
        }
        default:
            return Mix(a, a, 0);
    }
}

// Written as a negated comparison so that NaN also ends up as 0. Values in between are rounded to
// nearest: 0.5 becomes 128.
uint8_t ToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return uint8_t(int(value * 255.0f + 0.5f));
}

// Counts halvings of the longer side down to 1, plus the level itself: 256 x 256 has 9 levels, 8 x
// 2 has 4.
int FullMipCount(int width, int height)
{
    int count = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1)
        ++count;
    return count;
}

// The next level of an RGBA8 level by 2 x 2 means.
std::vector<uint8_t> HalfLevel(const std::vector<uint8_t>& level, int width, int height)
{
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<uint8_t> half(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
            {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                    {
                        // Once a side has shrunk to one pixel there is no second one to read, so
                        // the last is repeated. A 4 x 1 level therefore averages its row with
                        // itself.
                        const int sx = std::min(x * 2 + dx, width - 1);
                        const int sy = std::min(y * 2 + dy, height - 1);
                        sum += level[(size_t(sy) * size_t(width) + size_t(sx)) * 4 + size_t(c)];
                    }
                // Adding 2 before the division rounds to nearest, with halves going up: 0, 0, 1, 1
                // gives 1.
                half[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = uint8_t((sum + 2) / 4);
            }
    return half;
}

// PVRTC stores blocks in Morton order: the bits of by and bx are interleaved, by taking the lower
// place of each pair. For unequal sides only the bits both share are interleaved, and the rest of
// the longer side goes on top. With 4 x 2 blocks, bx = 3 and by = 1 give 3 from the shared bits
// plus 1 << 2, so 7, the last of the eight.
size_t MortonIndex(int blocksX, int blocksY, int bx, int by)
{
    const int smaller = std::min(blocksX, blocksY);
    size_t index = 0;
    int shift = 0;
    for (int bit = 1; bit < smaller; bit <<= 1, ++shift)
    {
        if (by & bit)
            index |= size_t(1) << (2 * shift);
        if (bx & bit)
            index |= size_t(1) << (2 * shift + 1);
    }
    const int rest = blocksX > blocksY ? bx : by;
    return index | (size_t(rest >> shift) << (2 * shift));
}

// One colour a 4 x 4 block: both colours the block's mean, modulation 0.
void EncodePVRTC4(const std::vector<uint8_t>& level, int width, int height,
                  std::vector<uint8_t>& out)
{
    // The format needs at least 2 x 2 blocks, so even a 1 x 1 level takes 32 bytes. OutputBytes
    // and the bake's ChainBytes apply the same minimum and must change along with it.
    const int blocksX = std::max(width / 4, 2), blocksY = std::max(height / 4, 2);
    const size_t start = out.size();
    // Appends to the levels already written. The zero fill matters: the first four bytes of each
    // block are its modulation data and are not written again.
    out.resize(start + size_t(blocksX) * size_t(blocksY) * 8, 0);
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            int sum[4] = {0, 0, 0, 0}, count = 0;
            for (int y = by * 4; y < by * 4 + 4; ++y)
                for (int x = bx * 4; x < bx * 4 + 4; ++x)
                {
                    // Wraps around for levels smaller than the block grid: in a 4 x 4 level the
                    // second block reads columns 4 to 7 as 0 to 3.
                    const int sx = x % width, sy = y % height;
                    for (int c = 0; c < 4; ++c)
                        sum[c] += level[(size_t(sy) * size_t(width) + size_t(sx)) * 4 + size_t(c)];
                    ++count;
                }
            int mean[4];
            for (int c = 0; c < 4; ++c)
                mean[c] = (sum[c] + count / 2) / count;
            uint32_t colorA, colorB;
            // Opaque blocks set the top bit of each colour and spend 5 bits a channel. Any lower
            // alpha takes the other form, with 3 bits of alpha and 4 a channel, which leaves the
            // top bit clear.
            if (mean[3] == 255)
            {
                const uint32_t r = uint32_t(mean[0]) >> 3, g = uint32_t(mean[1]) >> 3;
                colorA = 0x8000u | r << 10 | g << 5 | (uint32_t(mean[2]) >> 3);
                // The lower colour gives up one bit of blue because bit 0 of the word is the
                // format's modulation mode flag, which has to stay 0 here.
                colorB = 0x8000u | r << 10 | g << 5 | (uint32_t(mean[2]) >> 4) << 1;
            }
            else
            {
                const uint32_t a = uint32_t(mean[3]) >> 5, r = uint32_t(mean[0]) >> 4,
                               g = uint32_t(mean[1]) >> 4;
                colorA = a << 12 | r << 8 | g << 4 | (uint32_t(mean[2]) >> 4);
                colorB = a << 12 | r << 8 | g << 4 | (uint32_t(mean[2]) >> 5) << 1;
            }
            // An opaque pure red mean gives 0xFC00 for both colours, so the word is 0xFC00FC00.
            const uint32_t word = colorA << 16 | colorB;
            const size_t offset = start + MortonIndex(blocksX, blocksY, bx, by) * 8;
            if (offset + 8 > out.size())
                continue;  // only block counts that are no powers of two reach past the end
            uint8_t* block = out.data() + offset;
            // Written byte by byte, lowest first, so that the layout does not depend on the
            // machine's byte order.
            for (int i = 0; i < 4; ++i)
                block[4 + i] = uint8_t(word >> (8 * i));
        }
}

// Gives the size of the whole chain ahead of encoding; Compute uses it to reserve the memory once.
size_t OutputBytes(int width, int height, uint32_t format, int mipCount)
{
    size_t total = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const int w = std::max(1, width >> level), h = std::max(1, height >> level);
        total += format == kSubstanceFormatPVRTC4
                     ? size_t(std::max(w / 4, 2)) * size_t(std::max(h / 4, 2)) * 8
                     : size_t(w) * size_t(h) * 4;
    }
    return total;
}

// Renders the top level as RGBA8, then derives and encodes each mip level from it. Every output
// channel has its own source, so up to four generators can feed one texture.
void Compute(SubstanceHandle& handle, const SubstanceLinkedOutput& output, ComputedOutput& result)
{
    const SubstanceLinkedSource* sources[4];
    ImageSample images[4];
    for (int c = 0; c < 4; ++c)
    {
        sources[c] = FindSource(handle, output.mapping.channels[c].uid);
        const int image =
            sources[c] != nullptr ? GraphInputIndex(handle, sources[c]->output.imageInput) : -1;
        if (image >= 0)
            images[c].desc = handle.inputs[size_t(image)].image;
    }
    int width = 1, height = 1;
    // The first channel's source alone decides the size; the others are evaluated at the same
    // relative positions. Without that source the output is 1 x 1.
    if (sources[0] != nullptr)
        OutputSize(handle, *sources[0], width, height);
    std::vector<uint8_t> level(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Samples at pixel centres: a width of 4 gives 0.125, 0.375, 0.625 and 0.875.
            const float u = (float(x) + 0.5f) / float(width);
            const float v = (float(y) + 0.5f) / float(height);
            for (int c = 0; c < 4; ++c)
            {
                const SubstanceChannelSource& channel = output.mapping.channels[c];
                float value = 0;
                // A channel without a source counts as 0, though the levels below still apply to
                // it.
                if (sources[c] != nullptr)
                    value = Generate(handle, *sources[c], images[c], u, v).c[channel.channel];
                // Maps 0..1 onto low..high. A low above the high inverts: with 1 and 0, a value of
                // 0.25 becomes 0.75.
                if (output.mapping.useLevels != 0)
                    value = channel.low + (channel.high - channel.low) * value;
                level[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)] = ToByte(value);
            }
        }
    const int full = FullMipCount(width, height);
    // Zero asks for the full chain, and larger requests are cut to what the size allows: 12 levels
    // for 256 x 256 become 9.
    const int mipCount = output.mipCount == 0 ? full : std::min(output.mipCount, full);
    result.width = uint16_t(width);
    result.height = uint16_t(height);
    result.mipCount = uint8_t(mipCount);
    result.format = uint8_t(output.format);
    result.pixels.clear();
    result.pixels.reserve(OutputBytes(width, height, output.format, mipCount));
    int w = width, h = height;
    for (int i = 0; i < mipCount; ++i)
    {
        if (output.format == kSubstanceFormatPVRTC4)
            EncodePVRTC4(level, w, h, result.pixels);
        else
            result.pixels.insert(result.pixels.end(), level.begin(), level.end());
        // Halving works on the unencoded pixels, so compression losses do not add up from level to
        // level. It is skipped after the last level, which needs no successor.
        if (i + 1 < mipCount)
        {
            level = HalfLevel(level, w, h);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
    }
}

// Asks each image input that a queued output reads for its pixels.
void RequestImages(SubstanceHandle& handle,
                   const std::vector<const SubstanceLinkedOutput*>& outputs)
{
    if (handle.context->textureInput == nullptr)
        return;
    // Several channels or outputs may read the same image; each is requested once per start.
    std::set<uint32_t> asked;
    for (const SubstanceLinkedOutput* output : outputs)
        for (const SubstanceChannelSource& channel : output->mapping.channels)
        {
            const SubstanceLinkedSource* source = FindSource(handle, channel.uid);
            if (source == nullptr || source->output.generator != kSubstanceGeneratorImage)
                continue;
            const int index = GraphInputIndex(handle, source->output.imageInput);
            // Inputs nobody pushed a descriptor for are passed over, as there is nowhere to find
            // pixels later.
            if (index < 0 || asked.count(uint32_t(index)) != 0 ||
                handle.inputs[size_t(index)].image == nullptr)
                continue;
            asked.insert(uint32_t(index));
            int width, height;
            OutputSize(handle, *source, width, height);
            SubstanceTextureInputDesc request = {};
            request.requestWidth = width;
            request.requestHeight = height;
            request.requestFormat = handle.graph.inputs[size_t(index)].input.imageFormat;
            request.requestMipCount = 1;
            // Callbacks know inputs by kit index, which leaves out constants, so the graph index
            // is translated back.
            uint32_t kitIndex = 0;
            for (size_t i = 0; i < handle.inputOrder.size(); ++i)
                if (handle.inputOrder[i] == uint32_t(index))
                    kitIndex = uint32_t(i);
            // The request lives on the stack and is valid during the call only. It is not read
            // afterwards: Compute takes the pixels from the descriptor that was pushed, so that
            // one must be filled by the time this returns.
            handle.context->textureInput(&handle, handle.jobUserData, kitIndex,
                                         handle.inputs[size_t(index)].userData, &request);
        }
}
}  // namespace

// Only the exact version is accepted. On failure the caller's pointer is not written; on success
// the context is the caller's to release.
uint32_t substanceContextInit(SubstanceContext** context, void* userData, uint32_t version,
                              uint32_t flags)
{
    (void)flags;
    if (context == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (version != kSubstanceContextVersion)
        return kSubstanceErrorBadVersion;
    *context = new SubstanceContext();
    (*context)->userData = userData;
    return kSubstanceOK;
}

// The kind alone decides which signature the pointer is cast to, and nothing can check it, so a
// function registered under the wrong kind would be called with the wrong arguments. Passing null
// removes a callback.
uint32_t substanceContextSetCallback(SubstanceContext* context, uint32_t kind, void* function)
{
    if (context == nullptr)
        return kSubstanceErrorInvalidArgument;
    switch (kind)
    {
        case kSubstanceCallbackOutputComputed:
            context->outputComputed = reinterpret_cast<SubstanceOutputComputedCallback>(function);
            return kSubstanceOK;
        case kSubstanceCallbackNeedMoreMemory:
            context->needMoreMemory = reinterpret_cast<SubstanceNeedMoreMemoryCallback>(function);
            return kSubstanceOK;
        case kSubstanceCallbackMalloc:
            context->malloc = reinterpret_cast<SubstanceMallocCallback>(function);
            return kSubstanceOK;
        case kSubstanceCallbackFree:
            context->free = reinterpret_cast<SubstanceFreeCallback>(function);
            return kSubstanceOK;
        case kSubstanceCallbackTextureInput:
            context->textureInput = reinterpret_cast<SubstanceTextureInputCallback>(function);
            return kSubstanceOK;
        case kSubstanceCallbackPassThrough:
            context->passThrough = reinterpret_cast<SubstancePassThroughCallback>(function);
            return kSubstanceOK;
        default:
            return kSubstanceErrorUnknownCallback;
    }
}

void* substanceContextGetUserData(const SubstanceContext* context)
{
    return context != nullptr ? context->userData : nullptr;
}

uint32_t substanceContextRelease(SubstanceContext* context)
{
    delete context;
    return kSubstanceOK;
}

uint32_t substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context,
                             const void* linkedData, size_t size, void*)
{
    if (handle == nullptr || context == nullptr)
        return kSubstanceErrorInvalidArgument;
    // Checked before any reading, so callers holding linked data as plain bytes have to copy it to
    // aligned storage first, as the bake does.
    if ((reinterpret_cast<uintptr_t>(linkedData) & 3) != 0)
        return kSubstanceErrorInvalidArgument;
    auto* made = new SubstanceHandle();
    // If the data cannot be read, the caller's handle pointer keeps its earlier value.
    if (uint32_t error = ReadSubstanceLinkedGraph(linkedData, size, made->graph))
    {
        delete made;
        return error;
    }
    made->context = context;
    made->inputs.resize(made->graph.inputs.size());
    for (size_t i = 0; i < made->graph.inputs.size(); ++i)
    {
        const SubstanceLinkedInput& input = made->graph.inputs[i];
        std::copy(input.input.defaults, input.input.defaults + 4, made->inputs[i].values);
        // Constants get no kit index. With graph inputs A, a constant and B, the order holds 0 and
        // 2, and callers reach B as index 1.
        if (input.constant == 0)
            made->inputOrder.push_back(uint32_t(i));
    }
    *handle = made;
    return kSubstanceOK;
}

uint32_t substanceHandleRelease(SubstanceHandle* handle)
{
    delete handle;
    return kSubstanceOK;
}

SubstanceContext* substanceHandleGetContext(const SubstanceHandle* handle)
{
    return handle != nullptr ? handle->context : nullptr;
}

uint32_t substanceHandleSetHardwareResources(SubstanceHandle* handle, uint32_t,
                                             const SubstanceHardwareResources* resources,
                                             const void*, uint32_t)
{
    if (handle == nullptr || resources == nullptr)
        return kSubstanceErrorInvalidArgument;
    // The kit computes on one core: the first one it may use.
    bool anyCore = false;
    // At least one of the 32 core bytes must be 9; otherwise the call fails and the budget stays
    // as it was.
    for (size_t core = 0; core < 32; ++core)
        anyCore |= resources->bytes[kSubstanceCoreBytesOffset + core] == 9;
    if (!anyCore)
        return kSubstanceErrorInvalidArgument;
    uint64_t budget;
    // Copied bytewise since the offset into the raw bytes need not be aligned for a 64-bit read.
    std::memcpy(&budget, resources->bytes + kSubstanceBudgetOffset, sizeof(budget));
    handle->budget = budget;
    return kSubstanceOK;
}

// Holds up every later start that has outputs to compute, on whichever handle: 0.25 seconds are
// stored as 250000 microseconds. Zero or less means no wait.
void substanceSetComputationDelay(double seconds)
{
    s_DelayMicroseconds.store(int64_t(seconds * 1e6));
}

// Counts over all handles since the process began, recomputed outputs included.
uint64_t substanceGetComputedOutputCount()
{
    return s_ComputedOutputs.load();
}

uint64_t substanceHandleGetMemoryBudget(const SubstanceHandle* handle)
{
    return handle != nullptr ? handle->budget : 0;
}

// Constants are not counted, which makes this the upper bound for the kit indices used elsewhere.
uint32_t substanceHandleGetInputCount(const SubstanceHandle* handle)
{
    return handle != nullptr ? uint32_t(handle->inputOrder.size()) : 0;
}

uint32_t substanceHandleGetOutputCount(const SubstanceHandle* handle)
{
    return handle != nullptr ? uint32_t(handle->graph.outputs.size()) : 0;
}

uint32_t substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index,
                                     SubstanceInputDesc* description)
{
    if (handle == nullptr || description == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (index >= handle->inputOrder.size())
        return kSubstanceErrorUnknownIndex;
    const SubstancePackageInput& input = handle->graph.inputs[handle->inputOrder[index]].input;
    description->identifier = input.identifier;
    description->type = input.type;
    // The name points into the handle's graph and becomes invalid when the handle is released.
    description->name = input.name.c_str();
    return kSubstanceOK;
}

uint32_t substanceHandleGetOutputDesc(SubstanceHandle* handle, uint32_t index,
                                      SubstanceOutputDesc* description)
{
    if (handle == nullptr || description == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (index >= handle->graph.outputs.size())
        return kSubstanceErrorUnknownIndex;
    const SubstanceLinkedOutput& output = handle->graph.outputs[index];
    description->uid = output.uid;
    description->format = output.format;
    // The count as linked, where 0 stands for a full chain; the record from
    // substanceHandleGetOutputs has the actual number.
    description->mipCount = output.mipCount;
    return kSubstanceOK;
}

uint32_t substanceHandlePushSetInput(SubstanceHandle* handle, uint32_t flags, uint32_t index,
                                     uint32_t type, const void* value, size_t userData)
{
    if (handle == nullptr || (flags & ~kSubstancePushHint) != 0)
        return kSubstanceErrorInvalidArgument;
    if (index >= handle->inputOrder.size())
        return kSubstanceErrorUnknownIndex;
    const uint32_t graphIndex = handle->inputOrder[index];
    const SubstancePackageInput& input = handle->graph.inputs[graphIndex].input;
    // The type must match the graph's exactly; there is no conversion between, say, integer and
    // float. Hints pass the same checks as real values.
    if (type != input.type || !IsSupportedType(type))
        return kSubstanceErrorBadType;
    if ((flags & kSubstancePushHint) != 0)
        return kSubstanceOK;  // hints only say what may change; nothing is kept
    if (value == nullptr)
        return kSubstanceErrorInvalidArgument;
    InputState& state = handle->inputs[graphIndex];
    state.userData = userData;
    if (type == kSubstanceInputImage)
    {
        // Only the pointer is kept, so the descriptor and its pixels must stay valid until the
        // outputs that read them are computed.
        state.image = static_cast<const SubstanceTextureInputDesc*>(value);
        return kSubstanceOK;
    }
    const int count = ComponentCount(type);
    // Copied with memcpy because the value may be unaligned. Integers are exact as floats up to a
    // magnitude of 16777216.
    for (int i = 0; i < count; ++i)
    {
        if (IsIntegerType(type))
        {
            int32_t v;
            std::memcpy(&v, static_cast<const uint8_t*>(value) + 4 * i, 4);
            state.values[i] = float(v);
        }
        else
        {
            std::memcpy(&state.values[i], static_cast<const uint8_t*>(value) + 4 * i, 4);
        }
    }
    return kSubstanceOK;
}

uint32_t substanceHandlePushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* uids,
                                    uint32_t count, size_t userData)
{
    if (handle == nullptr || (count != 0 && uids == nullptr) ||
        (flags & ~kSubstancePushHint) != kSubstanceByUID)
        return kSubstanceErrorInvalidArgument;
    // All UIDs are checked before the first is queued, so a failed call leaves the queue
    // unchanged.
    for (uint32_t i = 0; i < count; ++i)
    {
        bool known = false;
        for (const SubstanceLinkedOutput& output : handle->graph.outputs)
            known |= output.uid == uids[i];
        if (!known)
            return kSubstanceErrorUnknownUID;
    }
    if ((flags & kSubstancePushHint) != 0)
        return kSubstanceOK;
    // The queue is a set: pushing an output twice before a start computes it once.
    handle->queued.insert(uids, uids + count);
    handle->jobUserData =
        handle->context->passThrough != nullptr ? handle->context->passThrough(userData) : userData;
    return kSubstanceOK;
}

uint32_t substanceHandleStart(SubstanceHandle* handle, uint32_t)
{
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    std::vector<const SubstanceLinkedOutput*> outputs;
    // Outputs run in graph order, whatever order they were pushed in. The pointers stay valid as
    // the graph does not change after loading.
    for (const SubstanceLinkedOutput& output : handle->graph.outputs)
        if (handle->queued.count(output.uid) != 0)
            outputs.push_back(&output);
    // Emptied before computing, so outputs pushed from within a callback wait for the next start.
    handle->queued.clear();
    if (outputs.empty())
        return kSubstanceOK;

    // What the largest output needs: its pixels and their mip chain, twice.
    size_t needed = 0;
    for (const SubstanceLinkedOutput* output : outputs)
    {
        const SubstanceLinkedSource* source = FindSource(*handle, output->mapping.channels[0].uid);
        int width = 1, height = 1;
        if (source != nullptr)
            OutputSize(*handle, *source, width, height);
        // For 256 x 256 this is 524288 bytes. The output format plays no part, since rendering is
        // done in RGBA8 in any case.
        needed = std::max(needed, size_t(width) * size_t(height) * 4 * 2);
    }
    // The callback is expected to raise the handle's budget itself, for which
    // substanceHandleSetHardwareResources can be called. It is asked again as long as the budget
    // changes but is still too small.
    while (handle->budget != 0 && handle->budget < needed &&
           handle->context->needMoreMemory != nullptr)
    {
        const uint64_t before = handle->budget;
        handle->context->needMoreMemory(handle, needed);
        if (handle->budget == before)
            break;  // no more to be had: compute anyway
    }

    if (const int64_t delay = s_DelayMicroseconds.load(); delay > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
    // Has to come before the first Compute, which reads the image pixels.
    RequestImages(*handle, outputs);
    for (const SubstanceLinkedOutput* output : outputs)
    {
        Compute(*handle, *output, handle->computed[output->uid]);
        s_ComputedOutputs.fetch_add(1);
        // The distance from the start of the graph's outputs is the index that
        // substanceHandleGetOutputDesc takes. The result is already stored, so the callback can
        // fetch it right away.
        if (handle->context->outputComputed != nullptr)
            handle->context->outputComputed(handle, uint32_t(output - handle->graph.outputs.data()),
                                            handle->jobUserData);
    }
    return kSubstanceOK;
}

// Hands over a single computed output and forgets it, so a second request for the same UID fails
// until it is computed again. The caller owns the returned pixels and must free them in the way
// that matches the context's malloc callback, or with std::free if there is none.
uint32_t substanceHandleGetOutputs(SubstanceHandle* handle, uint32_t flags, uint32_t uid,
                                   uint32_t count, SubstanceOutputRecord* record)
{
    if (handle == nullptr || record == nullptr || flags != kSubstanceByUID || count != 1)
        return kSubstanceErrorInvalidArgument;
    auto found = handle->computed.find(uid);
    if (found == handle->computed.end())
        return kSubstanceErrorNotComputed;
    ComputedOutput& output = found->second;
    const size_t size = output.pixels.size();
    void* pixels =
        handle->context->malloc != nullptr ? handle->context->malloc(size, 16) : std::malloc(size);
    // The output is still stored at this point, so the caller can make room and ask again.
    if (pixels == nullptr)
        return kSubstanceErrorOutOfMemory;
    std::memcpy(pixels, output.pixels.data(), size);
    *record = {};
    record->pixels = static_cast<uint8_t*>(pixels);
    record->width = output.width;
    record->height = output.height;
    record->kitBytes[0] = output.format;
    record->mipCount = output.mipCount;
    handle->computed.erase(found);
    return kSubstanceOK;
}

// Drops what is queued and what was computed but not fetched. Input values, pushed images and the
// budget are kept.
uint32_t substanceHandleFlush(SubstanceHandle* handle)
{
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    handle->queued.clear();
    handle->computed.clear();
    return kSubstanceOK;
}
