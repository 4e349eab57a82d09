/*
 * Checks how a gradient with separate colour and alpha key lists becomes one merged table and how
 * that table is evaluated. MakeGradient fills the shared key slots, Build makes the table and
 * ExpectTable compares its times and packed colours. Times run from 0 to 65535; packed colours
 * hold red in the low byte and alpha in the high one. Key counts outside 2 to 8 are tried both
 * with RepairKeyCounts and by building the table without it.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "Foundation/Math/Gradient.h"

// Stored inline by particle modules and mirrored by scripts.
static_assert(std::is_trivially_copyable_v<Gradient> && sizeof(Gradient) == 66);
// Eight four-byte keys take bytes 0 to 31, two lists of eight 16-bit times follow at 32 and 48,
// and the two counts end the struct at 66.
static_assert(offsetof(Gradient, colorTimes) == 32 && offsetof(Gradient, alphaTimes) == 48 &&
              offsetof(Gradient, m_NumColorKeys) == 64 && offsetof(Gradient, m_NumAlphaKeys) == 65);
// 49 words leave room for a count and sixteen times, colors and reciprocals: eight colour and
// eight alpha keys with no time in common need sixteen entries.
static_assert(sizeof(OptimizedGradient) == 49 * 4);

namespace
{
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);

using TimedColor = std::pair<uint16_t, ColorRGBA32>;
using TimedAlpha = std::pair<uint16_t, uint8_t>;

// Colour key i and alpha key i share keys[i] but have times of their own, so the second loop
// starts again at slot 0. The alpha of a TimedColor is ignored; slots without an alpha key keep
// the default gradient's alpha, 255 in the first two. A list may hold at most eight keys, as the
// index is not checked.
Gradient MakeGradient(std::initializer_list<TimedColor> colors,
                      std::initializer_list<TimedAlpha> alphas)
{
    Gradient gradient;
    int i = 0;
    for (const TimedColor& c : colors)
    {
        gradient.keys[i].r = c.second.r;
        gradient.keys[i].g = c.second.g;
        gradient.keys[i].b = c.second.b;
        gradient.colorTimes[i++] = c.first;
    }
    gradient.m_NumColorKeys = uint8_t(i);
    i = 0;
    for (const TimedAlpha& a : alphas)
    {
        gradient.keys[i].a = a.second;
        gradient.alphaTimes[i++] = a.first;
    }
    gradient.m_NumAlphaKeys = uint8_t(i);
    return gradient;
}

OptimizedGradient Build(const Gradient& gradient)
{
    OptimizedGradient table;
    gradient.BuildOptimized(table);
    return table;
}

// Both lists need the same length, since colors is indexed by the size of times. A wrong count
// leaves this helper before the loop, but the calling test goes on.
void ExpectTable(const OptimizedGradient& table, std::initializer_list<uint32_t> times,
                 std::initializer_list<uint32_t> colors)
{
    ASSERT_EQ(table.count, times.size());
    for (size_t i = 0; i < times.size(); ++i)
    {
        EXPECT_EQ(table.times[i], times.begin()[i]) << i;
        EXPECT_EQ(table.colors[i], colors.begin()[i]) << i;
    }
}

TEST(Gradient, DefaultIsOpaqueWhiteFromStartToEnd)
{
    Gradient gradient;
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(gradient.m_NumAlphaKeys, 2);
    for (int i = 0; i < 8; ++i)
    {
        uint32_t expected = i < 2 ? 0xFFFFFFFFu : 0u;
        EXPECT_EQ(gradient.keys[i].AsUInt32(), expected) << i;
        EXPECT_EQ(gradient.colorTimes[i], i == 1 ? 65535 : 0) << i;
        EXPECT_EQ(gradient.alphaTimes[i], i == 1 ? 65535 : 0) << i;
    }
    EXPECT_STREQ(Gradient::GetTypeString(), "GradientNEW");

    OptimizedGradient table = Build(gradient);
    ExpectTable(table, {0, 65535}, {0xFFFFFFFF, 0xFFFFFFFF});
    // 2^24 over the span from the previous entry, rounded down, plus one: 16777216 / 65535 gives
    // 256, hence 257.
    EXPECT_EQ(table.reciprocals[1], 257u);
    EXPECT_EQ(table.Evaluate(12345), 0xFFFFFFFFu);
}

// f runs from 0 to 256, where 256 gives c1 exactly. The last four cases rise or fall in all
// channels together, so a carry or borrow leaking into a neighbouring byte would show.
TEST(Gradient, PackedBlend)
{
    struct Case
    {
        uint32_t c0, c1, f, expected;
    } cases[] = {
        {0x000000FF, 0x00000000, 128, 0x0000007F},  // 255 + floor(-127.5)
        {0xFF000000, 0x00000000, 128, 0x7F000000}, {0x00000000, 0xFFFFFFFF, 128, 0x7F7F7F7F},
        {0x12345678, 0x9ABCDEF0, 0, 0x12345678},   {0x12345678, 0x9ABCDEF0, 256, 0x9ABCDEF0},
        {0xF0DEBC9A, 0x01020304, 0, 0xF0DEBC9A},   {0xF0DEBC9A, 0x01020304, 256, 0x01020304},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendColorRGBA32(c.c0, c.c1, c.f), c.expected) << std::hex << c.c0 << " " << c.c1;
}

TEST(Gradient, KeysAtOneTimeMergeIntoOneEntry)
{
    Gradient gradient = MakeGradient({{0, kRed}, {30000, kGreen}, {65535, kBlue}},
                                     {{0, 255}, {30000, 255}, {65535, 255}});
    OptimizedGradient table = Build(gradient);
    ExpectTable(table, {0, 30000, 65535}, {kRed.AsUInt32(), kGreen.AsUInt32(), kBlue.AsUInt32()});
}

TEST(Gradient, AlphaKeyBetweenColourKeysBlendsTheColour)
{
    // The alpha 200 is 0xC8, and at the middle red has fallen and blue has risen to 127 (0x7F),
    // giving 0xC87F007F.
    Gradient gradient =
        MakeGradient({{0, kRed}, {65535, kBlue}}, {{0, 0}, {32768, 200}, {65535, 50}});
    OptimizedGradient table = Build(gradient);
    // The middle colour is the red-blue blend at f = 128.
    ExpectTable(table, {0, 32768, 65535}, {0x000000FF, 0xC87F007F, 0x32FF0000});
    EXPECT_EQ(table.reciprocals[1], 0x1000000u / 32768 + 1);
    EXPECT_EQ(table.reciprocals[2], 0x1000000u / 32767 + 1);
}

TEST(Gradient, ColourKeysAtOneTimeUseTheFirst)
{
    // The alpha key at 0 lies before the first colour key and takes its red; at 1000 the first key
    // wins, so green is absent from the table. The spans are 1000 and 64535.
    Gradient gradient =
        MakeGradient({{1000, kRed}, {1000, kGreen}, {65535, kBlue}}, {{0, 255}, {65535, 255}});
    OptimizedGradient table = Build(gradient);
    ExpectTable(table, {0, 1000, 65535}, {kRed.AsUInt32(), kRed.AsUInt32(), kBlue.AsUInt32()});
    EXPECT_EQ(table.reciprocals[1], 16778u);
    EXPECT_EQ(table.reciprocals[2], 260u);
}

TEST(Gradient, MissingListsAreOpaqueWhiteOrKeepTheColourAlpha)
{
    // A single key counts as no list: its red is dropped for white, and the alpha keys set the
    // times.
    Gradient noColours = MakeGradient({{0, kRed}}, {{0, 10}, {65535, 20}});
    ExpectTable(Build(noColours), {0, 65535}, {0x0AFFFFFF, 0x14FFFFFF});

    Gradient noAlphas = MakeGradient({{0, kRed}, {65535, kBlue}}, {});
    // With no alpha keys the alpha stored in the slots goes into the table, so it is set to values
    // other than the default 255.
    noAlphas.keys[0].a = 0x40;
    noAlphas.keys[1].a = 0x80;
    ExpectTable(Build(noAlphas), {0, 65535}, {0x400000FF, 0x80FF0000});
}

// The table answers its own entries at their times and a ramp in between that
// never runs backwards and stays within two steps of the exact line (the
// fraction and the blend each round down to 8 bits).
TEST(Gradient, OptimizedEvaluationFollowsTheTable)
{
    Gradient ramp = MakeGradient({{0, ColorRGBA32(0, 0, 0, 0)}, {40000, ColorRGBA32(255, 0, 0, 0)}},
                                 {{0, 255}, {65535, 0}});
    OptimizedGradient table = Build(ramp);
    for (uint32_t i = 0; i < table.count; ++i)
        EXPECT_EQ(table.Evaluate(table.times[i]), table.colors[i]) << i;

    uint32_t previousRed = 0;
    for (uint32_t t = 0; t <= 65535; ++t)
    {
        uint32_t color = table.Evaluate(t);
        uint32_t red = color & 0xFF;
        double exact = t >= 40000 ? 255.0 : 255.0 * t / 40000.0;
        ASSERT_GE(red, previousRed) << t;
        ASSERT_NEAR(double(red), exact, 2.0) << t;
        previousRed = red;
    }
    // Times past the last entry give its colour, even beyond the 16-bit range.
    EXPECT_EQ(table.Evaluate(70000), table.colors[table.count - 1]);

    Gradient inner = MakeGradient({{1000, kRed}, {60000, kBlue}}, {{1000, 255}, {60000, 255}});
    OptimizedGradient innerTable = Build(inner);
    EXPECT_EQ(innerTable.Evaluate(0), kRed.AsUInt32());
    EXPECT_EQ(innerTable.Evaluate(65535), kBlue.AsUInt32());
}

TEST(Gradient, RepairMakesShortListsTwoKeysAndCutsLongOnes)
{
    Gradient oneColour =
        MakeGradient({{500, ColorRGBA32(1, 2, 3, 0)}}, {{100, 7}, {200, 9}, {300, 11}});
    // Slot 1 also holds the second alpha key, so the repair must overwrite 90, 91, 92 and leave
    // the 9. The lone colour key's time of 500 gives way to 0 and 65535.
    oneColour.keys[1] = ColorRGBA32(90, 91, 92, 9);
    oneColour.RepairKeyCounts();
    EXPECT_EQ(oneColour.m_NumColorKeys, 2);
    EXPECT_EQ(oneColour.keys[1], ColorRGBA32(1, 2, 3, 9));
    EXPECT_EQ(oneColour.colorTimes[0], 0);
    EXPECT_EQ(oneColour.colorTimes[1], 65535);
    EXPECT_EQ(oneColour.m_NumAlphaKeys, 3);
    EXPECT_EQ(oneColour.alphaTimes[0], 100);

    Gradient noAlpha = MakeGradient({{0, kRed}, {9000, kBlue}}, {});
    // Alpha is repaired the same way: 33 is copied to slot 1, while its blue and the colour times
    // stay.
    noAlpha.keys[0].a = 33;
    noAlpha.RepairKeyCounts();
    EXPECT_EQ(noAlpha.m_NumAlphaKeys, 2);
    EXPECT_EQ(noAlpha.keys[1], ColorRGBA32(0, 0, 255, 33));
    EXPECT_EQ(noAlpha.alphaTimes[1], 65535);
    EXPECT_EQ(noAlpha.colorTimes[1], 9000);

    // 9 is the first count too many; 200 and 255 would be negative as signed bytes.
    for (uint8_t count : {uint8_t(9), uint8_t(200), uint8_t(255)})
    {
        Gradient tooMany;
        tooMany.m_NumColorKeys = count;
        tooMany.m_NumAlphaKeys = count;
        tooMany.RepairKeyCounts();
        EXPECT_EQ(tooMany.m_NumColorKeys, 8) << int(count);
        EXPECT_EQ(tooMany.m_NumAlphaKeys, 8) << int(count);
    }
}

// Counts beyond the eight slots never make the table read past them.
TEST(Gradient, TableOfOverlongCountsUsesEightKeys)
{
    Gradient eight;
    for (int i = 0; i < 8; ++i)
    {
        eight.keys[i] = ColorRGBA32(uint8_t(i * 30), 0, uint8_t(255 - i * 30), uint8_t(i * 10));
        eight.colorTimes[i] = uint16_t(i * 9000);
        eight.alphaTimes[i] = uint16_t(i * 9000 + 100);
    }
    eight.m_NumColorKeys = 8;
    eight.m_NumAlphaKeys = 8;
    Gradient overlong = eight;
    // Set without a repair, so BuildOptimized has to limit the counts itself.
    overlong.m_NumColorKeys = 250;
    overlong.m_NumAlphaKeys = 99;

    OptimizedGradient expected = Build(eight);
    OptimizedGradient table = Build(overlong);
    // The times i · 9000 and i · 9000 + 100 are all distinct, so nothing merges and sixteen
    // entries result.
    EXPECT_EQ(table.count, 16u);
    EXPECT_EQ(std::memcmp(&table, &expected, sizeof(table)), 0);
}
}  // namespace
