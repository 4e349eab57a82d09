/*
 * Checks how integers, floats and quaternions are packed into bits, and how quaternion curves are
 * compressed on top of that. The curve tests compress a curve, look at the packed times, values
 * and slopes, then decompress and compare. The packing tests read codes straight from the stored
 * bytes with their own bit reader, so a mistake made alike in packing and unpacking cannot cancel
 * out. Generated inputs are deterministic, and filler values around the output reveal writes
 * outside the requested items.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Mesh/MeshCompression.h"

namespace
{
using QuatKey = AnimationCurveQuat::Keyframe;

QuatKey Key(float time, Quaternionf value = Quaternionf(0, 0, 0, 1))
{
    QuatKey key(time, value);
    return key;
}

// An empty list gives an empty range and so a curve without keys, which the last case of the times
// test relies on.
AnimationCurveQuat Curve(const std::vector<QuatKey>& keys)
{
    AnimationCurveQuat curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

std::vector<uint32_t> Ints(const PackedBitVector& vector)
{
    // UnpackInts is given no size, so the destination must have room for every item beforehand.
    std::vector<uint32_t> values(vector.GetItemCount());
    vector.UnpackInts(values.data());
    return values;
}

// The bits [first, first + count) of the data, least significant first.
uint32_t Bits(const PackedBitVector& vector, int first, int count)
{
    uint32_t value = 0;
    // Result bit i is bit (first + i) % 8 of byte (first + i) / 8: with first 3 and i 5 that is
    // bit 0 of byte 1. Codes may therefore cross byte borders. The count must not exceed 32, the
    // width of the result.
    for (int i = 0; i < count; ++i)
        value |= uint32_t((vector.GetData()[(first + i) / 8] >> ((first + i) % 8)) & 1) << i;
    return value;
}
}  // namespace

TEST(CompressedAnimationCurve, TimesAreHundredthsFromTheEarlierOfZeroAndTheFirstKey)
{
    struct Case
    {
        std::vector<float> times;
        // Each entry is the gap to the previous key in hundredths; the first is measured from the
        // origin. Times 0, 0.5 and 1.25 give 0, 50 and 75.
        std::vector<uint32_t> deltas;
        // Just enough bits for the largest gap: 50 fits in 6 bits (below 64), while 75, 100 and
        // 123 need 7.
        int bitSize;
        std::vector<float> expanded;
    };
    const Case cases[] = {
        {{1.234f}, {123}, 7, {1.23f}},
        {{0, 0.5f, 1.0f}, {0, 50, 50}, 6, {0, 0.5f, 1.0f}},
        {{0, 0.5f, 1.25f}, {0, 50, 75}, 7, {0, 0.5f, 1.25f}},
        // The offset is not kept: the curve comes back starting at 0.
        {{-0.5f, 0.5f}, {0, 100}, 7, {0, 1.0f}},
        {{}, {}, 0, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<QuatKey> keys;
        for (float time : c.times)
            keys.push_back(Key(time));
        CompressedAnimationCurve compressed;
        compressed.CompressQuaternionCurve("hip", Curve(keys));
        EXPECT_EQ(Ints(compressed.GetTimes()), c.deltas) << c.times.size();
        EXPECT_EQ(compressed.GetTimes().GetBitSize(), c.bitSize);

        EngineString path;
        AnimationCurveQuat back;
        ASSERT_TRUE(compressed.DecompressQuaternionCurve(path, back));
        EXPECT_EQ(path, "hip");
        // Stops the test here on a wrong count, so the loop below cannot ask for a key that is not
        // there.
        ASSERT_EQ(back.GetKeyCount(), int(c.expanded.size()));
        for (size_t i = 0; i < c.expanded.size(); ++i)
            EXPECT_FLOAT_EQ(back.GetKey(int(i)).time, c.expanded[i]);
    }
}

TEST(CompressedAnimationCurve, NoKeysLeaveEveryVectorEmpty)
{
    CompressedAnimationCurve compressed;
    compressed.CompressQuaternionCurve("", AnimationCurveQuat());
    for (const PackedBitVector* vector :
         {&compressed.GetTimes(), &compressed.GetValues(), &compressed.GetSlopes()})
    {
        // Both checks are needed: a vector of equal values also has no bytes, yet still has items.
        EXPECT_EQ(vector->GetItemCount(), 0u);
        EXPECT_TRUE(vector->GetData().empty());
    }
}

TEST(PackedBitVector, QuaternionsDropTheLargestComponentAndKeepItsSign)
{
    struct Case
    {
        Quaternionf q;
        // The low two bits give the index of the dropped component, and bit 2 is set when it was
        // negative. For (0, 0.6, -0.8, 0), z is dropped: 2 + 4 = 6.
        uint32_t header;
        // A code is the component plus 1, times 255.5 for 9 bits or 511.5 for 10, cut down to an
        // integer. So 0 gives 255 or 511, 0.5 gives 383 or 767, and 0.6 on 10 bits gives 818.
        uint32_t codes[3];  // the kept components in index order
        int firstBits;      // bits of the first kept component
        // False for the zero quaternion. Only the sign of the dropped component is stored, so its
        // size has to come from the unit length, and a zero input cannot come back.
        bool unit = true;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, 3, {255, 511, 511}, 9},
        {{0, 0, 0, -1}, 7, {255, 511, 511}, 9},
        // Ties go to the lower index: x is dropped and y takes 9 bits.
        {{0.5f, 0.5f, 0.5f, 0.5f}, 0, {383, 767, 767}, 9},
        // -0 is not negative.
        {{-0.0f, 0, 0, 0}, 0, {255, 511, 511}, 9, false},
        {{0, 0.6f, -0.8f, 0}, 6, {511, 818, 255}, 10},
    };
    for (const Case& c : cases)
    {
        PackedBitVector packed(PackedBitVector::kQuaternionForm);
        packed.PackQuaternions(&c.q, 1);
        // 3 header bits, one 9-bit and two 10-bit components make exactly 32 bits.
        ASSERT_EQ(packed.GetData().size(), 4u);
        EXPECT_EQ(Bits(packed, 0, 3), c.header);
        const int dropped = int(c.header & 3);
        int bit = 3;
        for (int k = 0, kept = 0; k < 4; ++k)
        {
            if (k == dropped)
                continue;
            // The component after the dropped one, wrapping from w to x, gets 9 bits. With w
            // dropped that is x, the first one stored; with z dropped it is w, the last one
            // stored, so the first one has 10 bits.
            const int bits = k == (dropped + 1) % 4 ? 9 : 10;
            if (kept == 0)
            {
                EXPECT_EQ(bits, c.firstBits);
            }
            EXPECT_EQ(Bits(packed, bit, bits), c.codes[kept]) << c.header << " " << k;
            bit += bits;
            ++kept;
        }

        Quaternionf back;
        packed.UnpackQuaternions(&back);
        // Cutting down can lose almost a whole step, which for 9 bits is 1 / 255.5, about 0.0039.
        // That is why the tolerance is 0.004 and not half a step.
        for (int k = 0; k < 4 && c.unit; ++k)
            EXPECT_NEAR(back.GetPtr()[k], c.q.GetPtr()[k], 0.004f) << c.header << " " << k;
    }
    // The dropped w of (0, 0, 0, -1) comes back negative.
    PackedBitVector packed(PackedBitVector::kQuaternionForm);
    const Quaternionf negative(0, 0, 0, -1);
    packed.PackQuaternions(&negative, 1);
    Quaternionf back;
    packed.UnpackQuaternions(&back);
    EXPECT_LT(back.w, -0.99f);
    // Zero has no exact code: 255 decodes to about -0.002.
    EXPECT_FLOAT_EQ(back.x, float(255.0 / 255.5 - 1.0));
}

TEST(CompressedAnimationCurve, OutSlopesAreStoredOnlyWhenSomeDiffer)
{
    QuatKey a = Key(0), b = Key(1);
    // These components span -2 to 2, which fixes the range of the slope grid for the whole test.
    a.inSlope = a.outSlope = Quaternionf(-2, 0, 1, 2);
    b.inSlope = b.outSlope = Quaternionf(0.5f, -1, 0, 0);
    {
        CompressedAnimationCurve compressed;
        compressed.CompressQuaternionCurve("", Curve({a, b}));
        // Two keys of four components, in-slopes only. On expansion the out-slopes are filled from
        // them, hence the exact equality below.
        EXPECT_EQ(compressed.GetSlopes().GetItemCount(), 8u);
        EXPECT_EQ(compressed.GetSlopes().GetBitSize(), 6);
        EngineString path;
        AnimationCurveQuat back;
        ASSERT_TRUE(compressed.DecompressQuaternionCurve(path, back));
        for (int i = 0; i < 2; ++i)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(back.GetKey(i).inSlope.GetPtr()[c], back.GetKey(i).outSlope.GetPtr()[c]);
        // 0 on a 6-bit grid over [-2, 2] is the nearest step, 32 of 63.
        EXPECT_NEAR(back.GetKey(0).inSlope.y, -2 + 4 * 32.0 / 63, 1e-6);
    }
    // One differing key is enough to store out-slopes for both keys, doubling the count to 16. The
    // value 1 lies inside [-2, 2], so the grid stays the same.
    b.outSlope = Quaternionf(1, 1, 1, 1);
    CompressedAnimationCurve compressed;
    compressed.CompressQuaternionCurve("", Curve({a, b}));
    EXPECT_EQ(compressed.GetSlopes().GetItemCount(), 16u);
    EngineString path;
    AnimationCurveQuat back;
    ASSERT_TRUE(compressed.DecompressQuaternionCurve(path, back));
    // Out-slopes from the second half, on the same 6-bit grid over [-2, 2].
    const float halfStep = 2.0f / 63;
    EXPECT_NEAR(back.GetKey(1).outSlope.y, 1.0f, halfStep);
    EXPECT_NEAR(back.GetKey(1).inSlope.y, -1.0f, halfStep);
}

TEST(CompressedAnimationCurve, StoredVectorsThatCannotHoldTheKeysExpandToNone)
{
    CompressedAnimationCurve good;
    // Three keys give times 0, 50, 50 at 6 bits, 18 bits in 3 bytes, and three quaternions in 12
    // bytes. The damages below cut these to 1 and 8 bytes.
    good.CompressQuaternionCurve("arm", Curve({Key(0), Key(0.5f), Key(1)}));
    // Keeps the item count while shortening the bytes or changing the bit size, so the vector
    // claims more than its data can hold.
    auto cut = [](const PackedBitVector& vector, size_t bytes, uint8_t bitSize)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        data.assign(vector.GetData().begin(), vector.GetData().begin() + bytes);
        PackedBitVector copy = vector;
        copy.SetStored(vector.GetItemCount(), bitSize, data);
        return copy;
    };
    struct Case
    {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the cutting helper is
        // handed in as an argument.
        void (*damage)(CompressedAnimationCurve&, decltype(cut)&);
    };
    const Case cases[] = {
        {"short times", [](CompressedAnimationCurve& c, decltype(cut)& f)
         { c.GetTimes() = f(c.GetTimes(), 1, uint8_t(c.GetTimes().GetBitSize())); }},
        {"bit size above 32", [](CompressedAnimationCurve& c, decltype(cut)& f)
         { c.GetTimes() = f(c.GetTimes(), c.GetTimes().GetData().size(), 40); }},
        {"short values", [](CompressedAnimationCurve& c, decltype(cut)& f)
         { c.GetValues() = f(c.GetValues(), 8, 32); }},
        {"fewer slopes than 4n",
         [](CompressedAnimationCurve& c, decltype(cut)&)
         {
             // This vector is sound in itself; only its count is wrong, 4 items where three keys
             // need 12.
             PackedBitVector slopes(PackedBitVector::kFloatForm);
             const float few[4] = {0, 1, 2, 3};
             slopes.PackFloats(few, 1, 4, 4, 6, false);
             c.GetSlopes() = slopes;
         }},
    };
    for (const Case& c : cases)
    {
        // Works on a fresh copy, so one damage does not carry over into the next case.
        CompressedAnimationCurve damaged = good;
        c.damage(damaged, cut);
        EngineString path;
        // Starts with a key in it, to prove that a failed expansion empties the curve and does not
        // merely leave it alone. The path is still returned.
        AnimationCurveQuat back = Curve({Key(7)});
        EXPECT_FALSE(damaged.DecompressQuaternionCurve(path, back)) << c.name;
        EXPECT_EQ(back.GetKeyCount(), 0) << c.name;
        EXPECT_EQ(path, "arm") << c.name;
    }
}

TEST(PackedBitVector, FloatsAndIntsRoundTripOnTheirGrid)
{
    const float values[] = {-1.0f, 0.0f, 0.25f, 3.0f};
    PackedBitVector floats(PackedBitVector::kFloatForm);
    // The lowest value becomes the start and the spread the range, divided into 255 steps. 0.25
    // lies at 1.25 / 4 × 255 = 79.7, is stored as 80 and comes back as about 0.2549, within half a
    // step.
    floats.PackFloats(values, 1, sizeof(float), 4, 8, false);
    EXPECT_EQ(floats.GetBitSize(), 8);
    EXPECT_EQ(floats.GetStart(), -1.0f);
    EXPECT_EQ(floats.GetRange(), 4.0f);
    float back[4];
    // Start at item 0; a chunk count of -1 asks for as many chunks as the items fill.
    floats.UnpackFloats(back, 1, sizeof(float), 0, -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(back[i], values[i], 4.0f / 255 / 2 + 1e-6f);

    // Equal values need no bits.
    const float same[] = {2, 2, 2};
    // Packing again into the same vector replaces its old contents. With a range of 0 the start
    // value alone restores every item.
    floats.PackFloats(same, 1, sizeof(float), 3, 8, false);
    EXPECT_EQ(floats.GetBitSize(), 0);
    EXPECT_TRUE(floats.GetData().empty());
    floats.UnpackFloats(back, 1, sizeof(float), 0, 3);
    EXPECT_EQ(back[2], 2.0f);

    const uint32_t ints[] = {5, 0, 1023, 17};
    PackedBitVector packed;
    packed.PackInts(ints, 4);
    // 1023 is the largest value in 10 bits, and four items of 10 bits fill 5 bytes exactly.
    EXPECT_EQ(packed.GetBitSize(), 10);
    EXPECT_EQ(packed.GetData().size(), 5u);
    EXPECT_EQ(Ints(packed), std::vector<uint32_t>(ints, ints + 4));
}

namespace
{
// count values below 2^bits, the largest among them, from a fixed seed.
std::vector<uint32_t> CodesOfBits(int bits, int count)
{
    // Shifting a 32-bit value by 32 is undefined, so the full mask is written out.
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    std::vector<uint32_t> codes(static_cast<size_t>(count));
    uint32_t state = 0x9E3779B9u * uint32_t(bits);
    for (uint32_t& code : codes)
    {
        state = state * 1664525u + 1013904223u;
        code = (state ^ (state >> 13)) & mask;
    }
    // Puts the largest code in for certain, so that PackInts has to choose exactly this bit size.
    codes[size_t(count) / 2] = mask;
    return codes;
}
}  // namespace

TEST(PackedBitVector, CodesFromAnyItemAreTheBitsOfTheData)
{
    for (int bits : {1, 3, 7, 8, 10, 13, 16, 17, 24, 31, 32})
        for (int count : {1, 9, 40, 1030})
        {
            const std::vector<uint32_t> codes = CodesOfBits(bits, count);
            PackedBitVector packed;
            packed.PackInts(codes.data(), count);
            ASSERT_EQ(packed.GetBitSize(), count == 1 && codes[0] == 0 ? 0 : bits);
            // Item 8 starts on a byte border at any bit size, while others can start inside a
            // byte: item 5 at 3 bits starts at bit 15, the last bit of byte 1. For small counts,
            // count - 3 is negative and is skipped below.
            for (int first : {0, 1, 5, 7, 8, 13, count - 3})
            {
                if (first < 0 || first >= count)
                    continue;
                // Asked for more than is left: stops at the last item.
                std::vector<uint32_t> back(size_t(count - first) + 4, 0xA5A5A5A5u);
                packed.UnpackCodes(back.data(), uint32_t(first), uint32_t(count));
                for (int i = first; i < count; ++i)
                    ASSERT_EQ(back[size_t(i - first)], Bits(packed, i * bits, bits))
                        << bits << " bits, item " << i << " from " << first;
                for (size_t i = size_t(count - first); i < back.size(); ++i)
                    ASSERT_EQ(back[i], 0xA5A5A5A5u) << bits << " bits, written past the end";
            }
        }
}

TEST(PackedBitVector, FloatsUnpackIntoChunksFromAnyItem)
{
    // Lies outside the packed values, which stay between -3 and 5, so an untouched float cannot be
    // mistaken for an unpacked one.
    const float kGap = -777.0f;
    for (int bits : {6, 10, 16, 32})
        for (int perChunk : {1, 2, 3, 4, 5, 600})
            for (int startItem : {0, 2, 4, 7})
                for (int chunkCount : {-1, 3, 1000})
                {
                    const int items = 1500;
                    std::vector<float> values(items);
                    for (int i = 0; i < items; ++i)
                        values[size_t(i)] = std::sin(float(i) * 0.37f) * 4.0f + 1.0f;
                    PackedBitVector packed(PackedBitVector::kFloatForm);
                    packed.PackFloats(values.data(), 1, sizeof(float), items, bits, false);
                    ASSERT_EQ(packed.GetBitSize(), bits);

                    // One spare float after each chunk, left alone.
                    const int stride = (perChunk + 1) * int(sizeof(float));
                    // For -1 the chunks are counted from all items, whatever the start item. With
                    // 600 a chunk that is 2 chunks, leaving 300 items unread.
                    const int chunks = chunkCount == -1 ? items / perChunk : chunkCount;
                    // The data can end inside a chunk: with 4 a chunk from item 7, 375 chunks want
                    // 1500 floats but 1493 are left, so chunk 373 gets only its first float and
                    // the last one stays untouched.
                    const int written = std::min(chunks * perChunk, items - startItem);
                    // One chunk more than requested, to catch writes past the end.
                    std::vector<float> back(size_t(chunks + 1) * size_t(perChunk + 1), kGap);
                    packed.UnpackFloats(back.data(), perChunk, stride, startItem, chunkCount);

                    const double step = double(packed.GetRange()) /
                                        (bits == 32 ? 4294967295.0 : double((1u << bits) - 1));
                    for (size_t at = 0; at < back.size(); ++at)
                    {
                        // With 3 a chunk, float 6 is chunk 1, slot 2, thus item 5, and float 7 is
                        // the spare one.
                        const int chunk = int(at) / (perChunk + 1), k = int(at) % (perChunk + 1);
                        const int item = chunk * perChunk + k;
                        if (k == perChunk || item >= written)
                        {
                            ASSERT_EQ(back[at], kGap)
                                << bits << " bits, " << perChunk << " a chunk";
                            continue;
                        }
                        const uint32_t code = Bits(packed, (startItem + item) * bits, bits);
                        // Compared exactly: the sum is formed in double and rounded to float once,
                        // and unpacking must give the same float for any chunk size or start item.
                        ASSERT_EQ(back[at], float(step * double(code) + double(packed.GetStart())))
                            << bits << " bits, " << perChunk << " a chunk, item " << item;
                    }
                }
}
