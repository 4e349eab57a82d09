/*
 * Runs packages built in memory through the linker and then the kit, and compares the pixels,
 * sizes, renames and error codes that come back. A package is written to bytes, pushed into a
 * Linker, given a shuffled output and linked; the fixture opens the linked bytes as a handle and
 * computes that output. The callbacks work through file-level pointers, the result ones aimed by
 * SetUp at the running fixture's members. A test has to release its handle before it opens
 * another.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Kits/SubstanceKit/SubstanceKit.h"
#include "Kits/SubstanceKit/SubstancePackage.h"
#include "Kits/SubstanceKit/Tests/SubstanceTestPackages.h"

namespace
{
// Input identifiers of the test prototype.
constexpr uint32_t kSizeInput = 1, kSeedInput = 2, kTimeInput = 3, kTintInput = 4, kImageInput = 5;

// A 4 x 2 prototype ("$outputsize" 2, 1) with one output of the generator.
SubstancePackage OnePrototype(const SubstancePackageOutput& output)
{
    // The size values are exponents of two: 2 and 1 give 4 by 2 pixels. Seed, time and tint
    // default to zero, so a test that sets none of them gets an unshifted picture.
    SubstancePrototype prototype;
    prototype.name = "Proto";
    // The order counts: the read-back test looks for the tint at index 3, and the rename test
    // expects the five identifiers to be reported in this sequence.
    prototype.inputs = {
        SubstanceTestInput(kSizeInput, kSubstanceInputInteger2, "$outputsize", 2, 1),
        SubstanceTestInput(kSeedInput, kSubstanceInputInteger, "$randomseed"),
        SubstanceTestInput(kTimeInput, kSubstanceInputFloat, "$time"),
        SubstanceTestInput(kTintInput, kSubstanceInputFloat4, "tint"),
        SubstanceTestInput(kImageInput, kSubstanceInputImage, "image")};
    prototype.outputs = {output};
    SubstancePackage package;
    package.prototypes = {prototype};
    return package;
}

// Describes a generator that runs from opaque red to opaque blue. The struct's defaults supply the
// rest: colour A starts as opaque black and gains red, colour B starts as white and loses red and
// green. No input is referenced until a test names one.
SubstancePackageOutput Output(uint32_t uid, uint32_t generator)
{
    SubstancePackageOutput output;
    output.uid = uid;
    output.generator = generator;
    output.colorA[0] = 1.0f;  // red
    output.colorB[2] = 1.0f;  // to blue-ish white
    output.colorB[0] = output.colorB[1] = 0.0f;
    output.parameter = 2;
    return output;
}

SubstanceChannelMapping Identity(uint32_t uid)
{
    SubstanceChannelMapping mapping = {};
    for (uint32_t c = 0; c < 4; ++c)
        mapping.channels[c] = {uid, c, 0.0f, 1.0f};
    return mapping;
}

struct Renames
{
    std::vector<std::vector<uint32_t>> seen;  // kind, old, new
};
Renames* s_Renames = nullptr;

// The tests see kind 0 for an output UID and 1 for an input identifier. s_Renames must be set
// before a push that renames, so a Linker that does so belongs in a fixture test, after SetUp.
void RecordRename(SubstanceLinkerHandle*, uint32_t kind, uint32_t oldValue, uint32_t newValue)
{
    s_Renames->seen.push_back({kind, oldValue, newValue});
}

// A linker over one context; each step asserts success.
class Linker
{
public:
    // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns from the function and
    // can't be used in a constructor or in a method that returns a value. The callback is set
    // before the first push, so no rename goes unrecorded.
    Linker()
    {
        EXPECT_EQ(
            substanceLinkerContextInit(&m_Context, kSubstanceLinkerVersion, kSubstanceLinkerTarget),
            0u);
        EXPECT_EQ(substanceLinkerContextSetCallback(m_Context, kSubstanceCallbackLinkerUIDChanged,
                                                    reinterpret_cast<void*>(&RecordRename)),
                  0u);
        EXPECT_EQ(substanceLinkerHandleInit(&m_Handle, m_Context), 0u);
    }
    ~Linker()
    {
        substanceLinkerHandleRelease(m_Handle);
        substanceLinkerContextRelease(m_Context);
    }
    uint32_t Push(const std::vector<uint8_t>& package)
    {
        return substanceLinkerHandlePushAssemblyMemory(m_Handle, package.data(), package.size());
    }
    // The source UID must have been pushed already, as an unknown one is refused. Returns the UID
    // of the new output, which is the one to compute. A mips value of 0 asks for the full chain.
    uint32_t Shuffle(uint32_t source, uint32_t format = kSubstanceFormatRGBA8, int mips = 1)
    {
        uint32_t uid = 0;
        const SubstanceChannelMapping mapping = Identity(source);
        EXPECT_EQ(
            substanceLinkerHandleCreateOutputShuffle(m_Handle, &uid, format, mips, 2, &mapping),
            0u);
        return uid;
    }
    // Clears the selection first, so that nothing chosen earlier joins the given UIDs. The result
    // is copied out because it has to outlive the Linker that produced it.
    std::vector<uint8_t> Link(const std::vector<uint32_t>& selected)
    {
        EXPECT_EQ(
            substanceLinkerHandleSelectOutputs(m_Handle, Substance_Linker_Select_UnselectAll, 0),
            0u);
        for (uint32_t uid : selected)
            EXPECT_EQ(
                substanceLinkerHandleSelectOutputs(m_Handle, Substance_Linker_Select_Select, uid),
                0u);
        const void* data = nullptr;
        size_t size = 0;
        EXPECT_EQ(substanceLinkerHandleLink(m_Handle, &data, &size), 0u);
        const auto* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }
    SubstanceLinkerHandle* Get() { return m_Handle; }

private:
    SubstanceLinkerContext* m_Context = nullptr;
    SubstanceLinkerHandle* m_Handle = nullptr;
};

// One finished output as Fetch saw it. The pixels are a copy; record.pixels is freed by then and
// must not be read, while width, height and mip count stay usable.
struct Computed
{
    uint32_t uid;
    std::vector<uint8_t> pixels;
    SubstanceOutputRecord record;
};
std::vector<Computed>* s_Computed = nullptr;
std::vector<size_t>* s_NeedMore = nullptr;
const uint8_t* s_ImagePixels = nullptr;

// Takes over an output while the kit reports it: the index leads to the description, its UID to
// the record, and the record's pixels are this function's to free. A failed ASSERT returns early
// and adds no entry, which the count check in Compute then reports.
void Fetch(SubstanceHandle* handle, uint32_t index, size_t)
{
    SubstanceOutputDesc description;
    ASSERT_EQ(substanceHandleGetOutputDesc(handle, index, &description), 0u);
    Computed computed{description.uid, {}, {}};
    ASSERT_EQ(
        substanceHandleGetOutputs(handle, kSubstanceByUID, description.uid, 1, &computed.record),
        0u);
    size_t bytes = 0;
    for (int level = 0; level < computed.record.mipCount; ++level)
    {
        const int w = std::max(1, computed.record.width >> level);
        const int h = std::max(1, computed.record.height >> level);
        // PVRTC at 4 bits a pixel stores 4 x 4 pixels in 8 bytes and needs at least 2 x 2 blocks,
        // so even a 4 x 2 level takes 2 * 2 * 8 = 32 bytes.
        bytes += computed.record.kitBytes[0] == kSubstanceFormatPVRTC4
                     ? size_t(std::max(w / 4, 2) * std::max(h / 4, 2) * 8)
                     : size_t(w * h * 4);
    }
    computed.pixels.assign(computed.record.pixels, computed.record.pixels + bytes);
    std::free(computed.record.pixels);
    s_Computed->push_back(std::move(computed));
}

// Raises the budget fourfold and returns, and the kit calls again if that is still too little.
// Since the old budget is multiplied, it has to start above zero to grow.
void AskForMore(SubstanceHandle* handle, size_t needed)
{
    s_NeedMore->push_back(needed);
    SubstanceHardwareResources resources = {};
    resources.bytes[kSubstanceCoreBytesOffset] = 9;
    const uint64_t budget = substanceHandleGetMemoryBudget(handle) * 4;
    std::memcpy(resources.bytes + kSubstanceBudgetOffset, &budget, sizeof(budget));
    substanceHandleSetHardwareResources(handle, 0, &resources, nullptr, 0);
}

// The test passes its slot's address as the input's user data and gets it back here as an integer.
// The answer goes into that slot; the request is only read for the size and format wanted. Slot
// and pixels belong to the test and have to live until the computation is over.
void FillImage(SubstanceHandle*, size_t, uint32_t, size_t inputUserData,
               SubstanceTextureInputDesc* request)
{
    auto* slot = reinterpret_cast<SubstanceTextureInputDesc*>(inputUserData);
    slot->pixels = const_cast<uint8_t*>(s_ImagePixels);
    slot->width = uint16_t(request->requestWidth);
    slot->height = uint16_t(request->requestHeight);
    slot->format = request->requestFormat;
}

class SubstanceKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Renames = &m_Renames;
        s_Computed = &m_Computed;
        s_NeedMore = &m_NeedMore;
        ASSERT_EQ(substanceContextInit(&m_Context, this, kSubstanceContextVersion, 0), 0u);
        substanceContextSetCallback(m_Context, kSubstanceCallbackOutputComputed,
                                    reinterpret_cast<void*>(&Fetch));
        substanceContextSetCallback(m_Context, kSubstanceCallbackNeedMoreMemory,
                                    reinterpret_cast<void*>(&AskForMore));
        substanceContextSetCallback(m_Context, kSubstanceCallbackTextureInput,
                                    reinterpret_cast<void*>(&FillImage));
    }
    // m_Handle is null when a test never opened one or released it itself. A test that releases
    // must also null the pointer, or the handle would be released twice.
    void TearDown() override
    {
        if (m_Handle != nullptr)
            substanceHandleRelease(m_Handle);
        substanceContextRelease(m_Context);
    }

    // Links the package's output 10 as RGBA8 and makes a handle of it.
    void Open(const SubstancePackage& package, uint32_t format = kSubstanceFormatRGBA8,
              int mips = 1)
    {
        // The Linker ends with this call; its copied bytes stay in m_Linked, so they last as long
        // as the handle made from them. The selection names the package's UID 10, while m_Output
        // keeps the UID that the shuffle returned.
        Linker linker;
        ASSERT_EQ(linker.Push(WriteSubstancePackage(package)), 0u);
        m_Output = linker.Shuffle(10, format, mips);
        m_Linked = linker.Link({10});
        ASSERT_EQ(
            substanceHandleInit(&m_Handle, m_Context, m_Linked.data(), m_Linked.size(), nullptr),
            0u);
    }
    // Searches by identifier because an index is only a position among the inputs left after
    // linking: with the size made constant, the seed moves from index 1 to 0. A miss is recorded
    // as a failure and the test goes on.
    uint32_t IndexOf(uint32_t identifier)
    {
        for (uint32_t i = 0; i < substanceHandleGetInputCount(m_Handle); ++i)
        {
            SubstanceInputDesc description;
            substanceHandleGetInputDesc(m_Handle, i, &description);
            if (description.identifier == identifier)
                return i;
        }
        ADD_FAILURE() << "no input " << identifier;
        return 0;
    }
    // The count check right after Start relies on Fetch having run by then. The reference points
    // into m_Computed, which the next call clears, so a test that compares two runs has to copy
    // the first one's pixels.
    const Computed& Compute()
    {
        m_Computed.clear();
        EXPECT_EQ(substanceHandlePushOutputs(m_Handle, kSubstanceByUID, &m_Output, 1, 0), 0u);
        EXPECT_EQ(substanceHandleStart(m_Handle, 0), 0u);
        EXPECT_EQ(m_Computed.size(), 1u);
        if (m_Computed.empty())
            m_Computed.push_back({});
        return m_Computed[0];
    }
    // Pixel (x, y) of level 0 of a 4-wide RGBA8 output.
    static std::vector<int> Pixel(const Computed& computed, int x, int y)
    {
        const uint8_t* p = computed.pixels.data() + (size_t(y) * computed.record.width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    SubstanceContext* m_Context = nullptr;
    SubstanceHandle* m_Handle = nullptr;
    std::vector<uint8_t> m_Linked;
    uint32_t m_Output = 0;
    Renames m_Renames;
    std::vector<Computed> m_Computed;
    std::vector<size_t> m_NeedMore;
};

TEST_F(SubstanceKitTest, EachGeneratorGivesItsPixels)
{
    struct Case
    {
        uint32_t generator;
        std::vector<std::vector<int>> row0;  // pixels 0..3 of row 0
    };
    // Gradient values are rounded to the nearest byte: at u = 1/8 red is 255 * 7/8 = 223.1, stored
    // as 223, and blue is 255 / 8 = 31.9, stored as 32.
    const Case cases[] = {
        {kSubstanceGeneratorFlat,
         {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}}},
        // Two cells across four pixels: two red, two blue.
        {kSubstanceGeneratorChecker,
         {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}}},
        // u at pixel centres: 1/8, 3/8, 5/8, 7/8.
        {kSubstanceGeneratorGradient,
         {{223, 0, 32, 255}, {159, 0, 96, 255}, {96, 0, 159, 255}, {32, 0, 223, 255}}},
    };
    for (const Case& c : cases)
    {
        Open(OnePrototype(Output(10, c.generator)));
        const Computed& computed = Compute();
        EXPECT_EQ(computed.record.width, 4);
        EXPECT_EQ(computed.record.height, 2);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(computed, x, 0), c.row0[size_t(x)]) << c.generator << " x " << x;
        if (c.generator == kSubstanceGeneratorChecker)
        {
            EXPECT_EQ(Pixel(computed, 0, 1), (std::vector<int>{0, 0, 255, 255})) << "next row";
        }
        substanceHandleRelease(m_Handle);
        m_Handle = nullptr;
    }
}

TEST_F(SubstanceKitTest, InputsColourTheOutputAndNoiseFollowsSeedAndTime)
{
    SubstancePackageOutput flat = Output(10, kSubstanceGeneratorFlat);
    flat.colorAInput = kTintInput;
    Open(OnePrototype(flat));
    // The tint replaces colour A whole, alpha included: 0.5 * 255 = 127.5 is stored as 128.
    const float tint[4] = {0, 1, 0, 0.5f};
    ASSERT_EQ(substanceHandlePushSetInput(m_Handle, 0, IndexOf(kTintInput), kSubstanceInputFloat4,
                                          tint, 0),
              0u);
    EXPECT_EQ(Pixel(Compute(), 1, 1), (std::vector<int>{0, 255, 0, 128}));
    EXPECT_EQ(substanceHandlePushSetInput(m_Handle, 0, IndexOf(kTintInput), kSubstanceInputFloat,
                                          tint, 0),
              uint32_t(kSubstanceErrorBadType));
    substanceHandleRelease(m_Handle);
    m_Handle = nullptr;

    SubstancePackageOutput noise = Output(10, kSubstanceGeneratorNoise);
    noise.parameter = 4;
    Open(OnePrototype(noise));
    const std::vector<uint8_t> first = Compute().pixels;
    EXPECT_EQ(Compute().pixels, first) << "the same inputs give the same pixels";
    const int32_t seed = 7;
    substanceHandlePushSetInput(m_Handle, 0, IndexOf(kSeedInput), kSubstanceInputInteger, &seed, 0);
    const std::vector<uint8_t> seeded = Compute().pixels;
    EXPECT_NE(seeded, first);
    // One pixel of time at four pixels a row moves the row one pixel left.
    const float quarter = 0.25f;
    substanceHandlePushSetInput(m_Handle, 0, IndexOf(kTimeInput), kSubstanceInputFloat, &quarter,
                                0);
    // The seed is still 7 in this handle, so the comparison is with the seeded run. Pixel x must
    // equal the old pixel x + 1; pixel 3 is left out because its value comes from beyond the old
    // right edge.
    const Computed& moved = Compute();
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(Pixel(moved, x, 0),
                  std::vector<int>(seeded.begin() + (x + 1) * 4, seeded.begin() + (x + 2) * 4));
}

// Two cells across four pixels: a quarter of the width in time moves the
// cells one pixel left, and a whole second brings them back where they were.
TEST_F(SubstanceKitTest, TimeSlidesTheCheckerLeftAndAWholeSecondWrapsIt)
{
    Open(OnePrototype(Output(10, kSubstanceGeneratorChecker)));
    const std::vector<int> red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
    // The rows fit a cell number of floor((u + time) * 2), even for red and odd for blue. At time
    // -0.25 the first pixel gives floor((1/8 - 1/4) * 2) = -1, so blue; rounding toward zero would
    // make it red.
    const struct
    {
        float time;
        std::vector<std::vector<int>> row0;
    } cases[] = {
        {0.25f, {red, blue, blue, red}},
        {0.5f, {blue, blue, red, red}},
        {-0.25f, {blue, red, red, blue}},
        {1.0f, {red, red, blue, blue}},
    };
    // One handle serves all cases: each push replaces the time and doesn't add to the last one.
    for (const auto& c : cases)
    {
        ASSERT_EQ(substanceHandlePushSetInput(m_Handle, 0, IndexOf(kTimeInput),
                                              kSubstanceInputFloat, &c.time, 0),
                  0u);
        const Computed& computed = Compute();
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(computed, x, 0), c.row0[size_t(x)]) << c.time << " x " << x;
        // The next row is the other colour under every pixel.
        EXPECT_NE(Pixel(computed, 0, 1), c.row0[0]) << c.time;
    }
}

TEST_F(SubstanceKitTest, AnImageInputIsAskedForAndRead)
{
    SubstancePackageOutput image = Output(10, kSubstanceGeneratorImage);
    image.imageInput = kImageInput;
    Open(OnePrototype(image));
    std::vector<uint8_t> pixels(4 * 2 * 4);
    // The 32 bytes run from 0 to 31 * 7 = 217. None wraps and no two are equal, so a swapped
    // channel, pixel or row would show.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);
    s_ImagePixels = pixels.data();
    SubstanceTextureInputDesc slot = {};
    ASSERT_EQ(substanceHandlePushSetInput(m_Handle, 0, IndexOf(kImageInput), kSubstanceInputImage,
                                          &slot, reinterpret_cast<size_t>(&slot)),
              0u);
    const Computed& computed = Compute();
    EXPECT_EQ(computed.pixels, pixels);
    EXPECT_EQ(slot.width, 4);
}

TEST_F(SubstanceKitTest, ASmallBudgetAsksForMoreUntilTheOutputFits)
{
    Open(OnePrototype(Output(10, kSubstanceGeneratorFlat)));
    SubstanceHardwareResources resources = {};
    resources.bytes[kSubstanceCoreBytesOffset] = 9;
    for (size_t core = 1; core < 32; ++core)
        resources.bytes[kSubstanceCoreBytesOffset + core] = 1;
    // Both shortages must report the full need of 64 bytes and not the missing part, which would
    // be 56 and then 32.
    const uint64_t budget = 8;
    std::memcpy(resources.bytes + kSubstanceBudgetOffset, &budget, sizeof(budget));
    ASSERT_EQ(substanceHandleSetHardwareResources(m_Handle, 0, &resources, nullptr, 0), 0u);
    Compute();
    EXPECT_EQ(m_NeedMore, (std::vector<size_t>{64, 64})) << "8 -> 32 -> 128: 4 x 2 x 4 x 2 fits";
    EXPECT_EQ(substanceHandleGetMemoryBudget(m_Handle), 128u);
}

TEST_F(SubstanceKitTest, MipsHalveAndPvrtcBlocksHoldOneColour)
{
    Open(OnePrototype(Output(10, kSubstanceGeneratorChecker)), kSubstanceFormatRGBA8, 0);
    const Computed& chain = Compute();
    EXPECT_EQ(chain.record.mipCount, 3) << "4 x 2, 2 x 1, 1 x 1";
    ASSERT_EQ(chain.pixels.size(), size_t((8 + 2 + 1) * 4));
    // Level 0 takes 32 bytes, so byte 32 starts level 1. Its first pixel averages a 2 x 2 square,
    // two red pixels from row 0 and two blue from row 1: 255 / 2 = 127.5, stored as 128.
    EXPECT_EQ(std::vector<int>(chain.pixels.begin() + 32, chain.pixels.begin() + 36),
              (std::vector<int>{128, 0, 128, 255}))
        << "the second level is the mean of red and blue";
    substanceHandleRelease(m_Handle);
    m_Handle = nullptr;

    Open(OnePrototype(Output(10, kSubstanceGeneratorFlat)), kSubstanceFormatPVRTC4, 1);
    const Computed& pvrtc = Compute();
    ASSERT_EQ(pvrtc.pixels.size(), 2u * 2u * 8u);
    // The 4 x 2 picture covers only part of one block, yet all four blocks of the minimum size
    // must hold the colour.
    for (size_t block = 0; block < 4; ++block)
    {
        const uint8_t* p = pvrtc.pixels.data() + block * 8;
        EXPECT_EQ(p[0] | p[1] | p[2] | p[3], 0) << "modulation 0";
        // Assembled from the low byte up, so the check doesn't depend on the host's byte order.
        // Each 16-bit half is 0xFC00: the opaque bit, five full bits of red and zero for the rest.
        const uint32_t colors =
            uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        EXPECT_EQ(colors, 0xFC00FC00u) << "opaque red in both colours";
    }
}

TEST_F(SubstanceKitTest, ASecondPushRenamesWhatTheFirstTookAndReportsIt)
{
    SubstancePackageOutput tinted = Output(10, kSubstanceGeneratorFlat);
    tinted.colorAInput = kTintInput;
    const std::vector<uint8_t> package = WriteSubstancePackage(OnePrototype(tinted));
    Linker linker;
    ASSERT_EQ(linker.Push(package), 0u);
    EXPECT_TRUE(m_Renames.seen.empty());
    ASSERT_EQ(linker.Push(package), 0u);
    // The first push took identifiers 1 to 5 and UID 10, so the second gets the next free ones.
    // Inputs and outputs are numbered apart, as input 10 and output 10 exist together. The inputs
    // are reported before the output.
    const std::vector<std::vector<uint32_t>> expected = {{1, 1, 6}, {1, 2, 7},  {1, 3, 8},
                                                         {1, 4, 9}, {1, 5, 10}, {0, 10, 11}};
    EXPECT_EQ(m_Renames.seen, expected);

    // The second instance's output reads the second instance's tint.
    const uint32_t first = linker.Shuffle(10);
    const uint32_t second = linker.Shuffle(11);
    m_Linked = linker.Link({10, 11});
    ASSERT_EQ(substanceHandleInit(&m_Handle, m_Context, m_Linked.data(), m_Linked.size(), nullptr),
              0u);
    EXPECT_EQ(substanceHandleGetInputCount(m_Handle), 10u);
    const float green[4] = {0, 1, 0, 1};
    substanceHandlePushSetInput(m_Handle, 0, IndexOf(9), kSubstanceInputFloat4, green, 0);
    m_Output = second;
    EXPECT_EQ(Pixel(Compute(), 0, 0), (std::vector<int>{0, 255, 0, 255}));
    // This instance's tint is input 4, which was not set, so its zero default gives four zero
    // bytes. Had both shared one tint, this would be green.
    m_Output = first;
    EXPECT_EQ(Pixel(Compute(), 0, 0), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(SubstanceKitTest, AConstantInputLeavesTheInputsAndFixesItsValue)
{
    Linker linker;
    ASSERT_EQ(linker.Push(WriteSubstancePackage(OnePrototype(Output(10, kSubstanceGeneratorFlat)))),
              0u);
    // The constant is set after the push, which makes the identifier known, and before the link.
    // Exponents 1 and 0 give 2 x 1 pixels in place of the default 4 x 2.
    const int32_t size[4] = {1, 0, 0, 0};
    ASSERT_EQ(substanceLinkerHandleSetConstantInput(linker.Get(), kSizeInput, size), 0u);
    EXPECT_EQ(substanceLinkerHandleSetConstantInput(linker.Get(), 99, size),
              uint32_t(kSubstanceErrorUnknownIndex));
    m_Output = linker.Shuffle(10);
    m_Linked = linker.Link({10});
    ASSERT_EQ(substanceHandleInit(&m_Handle, m_Context, m_Linked.data(), m_Linked.size(), nullptr),
              0u);
    // The remaining inputs close up: the seed is now index 0, and index 4, valid with five inputs,
    // is past the end.
    EXPECT_EQ(substanceHandleGetInputCount(m_Handle), 4u);
    SubstanceInputDesc description;
    ASSERT_EQ(substanceHandleGetInputDesc(m_Handle, 0, &description), 0u);
    EXPECT_STREQ(description.name, "$randomseed");
    EXPECT_EQ(substanceHandleGetInputDesc(m_Handle, 4, &description),
              uint32_t(kSubstanceErrorUnknownIndex));
    const Computed& computed = Compute();
    EXPECT_EQ(computed.record.width, 2);
    EXPECT_EQ(computed.record.height, 1);
}

TEST_F(SubstanceKitTest, FailuresAnswerTheirOwnCodes)
{
    Linker linker;
    const uint8_t junk[] = {1, 2, 3};
    // The two pointers pick the vector's range constructor, so three bytes are pushed. The refusal
    // must leave the linker usable, as the next push has to succeed.
    EXPECT_EQ(linker.Push({junk, junk + 3}), uint32_t(kSubstanceErrorBadPackage));
    ASSERT_EQ(linker.Push(WriteSubstancePackage(OnePrototype(Output(10, 0)))), 0u);
    uint32_t uid = 0;
    const SubstanceChannelMapping unknown = Identity(77);
    EXPECT_EQ(substanceLinkerHandleCreateOutputShuffle(linker.Get(), &uid, 0, 1, 2, &unknown),
              uint32_t(kSubstanceErrorUnknownUID));
    const SubstanceChannelMapping known = Identity(10);
    EXPECT_EQ(substanceLinkerHandleCreateOutputShuffle(linker.Get(), &uid, 3, 1, 2, &known),
              uint32_t(kSubstanceErrorBadFormat));
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker.Get(), Substance_Linker_Select_Select, 77),
              uint32_t(kSubstanceErrorUnknownUID));
    const void* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(substanceLinkerHandleLink(linker.Get(), &data, &size),
              uint32_t(kSubstanceErrorNothingSelected));

    SubstanceLinkerContext* context = nullptr;
    EXPECT_EQ(substanceLinkerContextInit(&context, 0x10004, kSubstanceLinkerTarget),
              uint32_t(kSubstanceErrorBadVersion));
    SubstanceContext* kit = nullptr;
    EXPECT_EQ(substanceContextInit(&kit, nullptr, 0x10001, 0), uint32_t(kSubstanceErrorBadVersion));
    alignas(4) const uint8_t notLinked[8] = {};
    EXPECT_EQ(substanceHandleInit(&m_Handle, m_Context, notLinked, sizeof(notLinked), nullptr),
              uint32_t(kSubstanceErrorBadLinkedData));
    EXPECT_EQ(m_Handle, nullptr);
}

TEST(SubstancePackageFormat, APackageReadsBackAndEveryCutOfItFails)
{
    SubstancePackageOutput output = Output(10, kSubstanceGeneratorNoise);
    output.colorAInput = kTintInput;
    const std::vector<uint8_t> bytes = WriteSubstancePackage(OnePrototype(output));
    SubstancePackage read;
    ASSERT_EQ(ReadSubstancePackage(bytes.data(), bytes.size(), read), 0u);
    ASSERT_EQ(read.prototypes.size(), 1u);
    EXPECT_EQ(read.prototypes[0].inputs[3].name, "tint");
    EXPECT_EQ(read.prototypes[0].outputs[0].colorAInput, kTintInput);
    // Equal bytes after a second write show that the reader lost nothing the writer stores.
    EXPECT_EQ(WriteSubstancePackage(read), bytes);
    // Cuts run from no bytes at all to one byte short of the whole; none may pass for a smaller
    // package.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_NE(ReadSubstancePackage(bytes.data(), cut, read), 0u) << cut;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_NE(ReadSubstancePackage(longer.data(), longer.size(), read), 0u);
}
}  // namespace
