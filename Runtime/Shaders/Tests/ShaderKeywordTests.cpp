/*
 * Checks the registry that gives keyword names their indices, the sets that hold those indices as
 * bits, and the keywords the camera class looks up. Built-in keywords have fixed indices, and a
 * new name takes the next free one. The registry is global and keeps what earlier tests created,
 * so tests that expect exact new indices use a fixture that starts it afresh and rebuilds it
 * afterwards. The camera reaches the registry through a call entry that a test can take away.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCalls.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Lists the enabled indices in ascending order, so a set compares with a literal list whatever
// order its keywords were enabled in.
std::vector<int> SetBits(const ShaderKeywordSet& set)
{
    std::vector<int> bits;
    for (int i = 0; i < kMaxShaderKeywords; ++i)
        if (set.IsEnabled(i))
            bits.push_back(i);
    return bits;
}

// Create returns the existing index for a name it knows, so these calls add nothing to the
// registry.
TEST(ShaderKeywords, TheBuiltinKeywordsHaveTheirFixedIndices)
{
    EXPECT_EQ(ShaderKeyword::Create("SPOT"), kKeywordSpot);
    EXPECT_EQ(ShaderKeyword::Create("POINT_COOKIE"), 4);
    EXPECT_EQ(ShaderKeyword::Create("SHADOWS_DEPTH"), 6);
    EXPECT_EQ(ShaderKeyword::Create("SHADOWS_CUBE"), 8);
    EXPECT_EQ(ShaderKeyword::Create("LIGHTMAP_ON"), 14);
    EXPECT_EQ(ShaderKeyword::Create("FOG_LINEAR"), kKeywordFogLinear);
    EXPECT_EQ(ShaderKeyword::Create("_EMISSION"), 23);
    EXPECT_EQ(ShaderKeyword::Create("TAVIX_HDR_ON"), 28);
    EXPECT_EQ(ShaderKeyword::Create("LOD_FADE_CROSSFADE"), 30);
    EXPECT_STREQ(ShaderKeyword::GetName(kKeywordDirectional), "DIRECTIONAL");
    // An index beyond the limit of 128 gives an empty name, not null.
    EXPECT_STREQ(ShaderKeyword::GetName(200), "");
}

struct ParseCase
{
    const char* text;
    std::vector<int> bits;
};

// Blanks at the ends or in a row make no words, and a repeated word sets the same bit again:
// "POINT POINT" gives just bit 3.
TEST(ShaderKeywords, TextsSplitAtBlanksOnly)
{
    const ParseCase cases[] = {
        {"FOG_LINEAR  _EMISSION ", {20, 23}},
        {"", {}},
        {"   ", {}},
        {" SPOT", {0}},
        {"POINT POINT", {3}},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(SetBits(ParseShaderKeywordSet(c.text)), c.bits) << '"' << c.text << '"';

    // A tab belongs to the word: one new keyword, not two built-ins.
    const ShaderKeywordSet tabbed = ParseShaderKeywordSet("SPOT\tPOINT");
    const std::vector<int> bits = SetBits(tabbed);
    ASSERT_EQ(bits.size(), 1u);
    // The exact index depends on how many keywords earlier tests have added, so only the lower
    // bound is checked.
    EXPECT_GE(bits[0], kBuiltinKeywordCount);
    EXPECT_STREQ(ShaderKeyword::GetName(bits[0]), "SPOT\tPOINT");
}

// The text is sorted by name, not by index or by the order of enabling, so equal sets read the
// same. Parsing the text gives the set back.
TEST(ShaderKeywords, SetsReadAsSortedNamesWithSingleBlanks)
{
    EXPECT_EQ(ShaderKeywordSet().ToString(), "");
    ShaderKeywordSet set;
    set.Enable(kKeywordShadowsScreen);
    set.Enable(kKeywordFogExp);
    set.Enable(kKeywordDirectional);
    EXPECT_EQ(set.ToString(), "DIRECTIONAL FOG_EXP SHADOWS_SCREEN");
    EXPECT_EQ(ParseShaderKeywordSet(set.ToString()), set);
    // A prefix sorts first.
    EXPECT_EQ(ParseShaderKeywordSet("FOG_EXP2 FOG_EXP").ToString(), "FOG_EXP FOG_EXP2");
}

// Fills a fresh registry to its limit and puts the usual one back after.
class ShaderKeywordLimit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keywords left by earlier tests would use up indices, and new ones would not start at
        // kBuiltinKeywordCount.
        ShaderKeyword::Cleanup();
        ShaderKeyword::InitializeBuiltinKeywords();
    }
    void TearDown() override
    {
        // The test leaves the registry full; unless it is emptied, later tests could create no new
        // keyword.
        ShaderKeyword::Cleanup();
        ShaderKeyword::InitializeBuiltinKeywords();
    }
};

TEST_F(ShaderKeywordLimit, NewKeywordsCountOnTillTheLimitWhichIsReportedOnce)
{
    EXPECT_EQ(GetShaderGlobalState().keywordWordCount, 1);
    // A sorted set, because the error message lists the names in use in sorted order.
    std::set<std::string> names;
    for (int i = 0; i < kBuiltinKeywordCount; ++i)
        names.insert(ShaderKeyword::GetName(i));

    for (int index = kBuiltinKeywordCount; index < kMaxShaderKeywords; ++index)
    {
        const std::string name = "KEYWORD_" + std::to_string(index);
        names.insert(name);
        EXPECT_EQ(ShaderKeyword::Create(name.c_str()), index);
        // One word holds 64 keywords: creating index 63 leaves the count at 1, and index 64 raises
        // it to 2.
        EXPECT_EQ(GetShaderGlobalState().keywordWordCount, index < 64 ? 1 : 2) << index;
    }

    std::string expected =
        "Maximum number (128) of shader keywords exceeded, keyword ONE_TOO_MANY will be "
        "ignored.\nYou will have to delete some shaders or make them use less keywords.\n"
        "Keywords used in project now:";
    for (const std::string& name : names)
        expected += " " + name;
    // Announced before the call that logs it. The expectation is set once although Create is
    // refused twice.
    TestLog::ExpectError(expected);
    // A refused name gets the last index, 127, and not -1. That index keeps its own name,
    // KEYWORD_127.
    EXPECT_EQ(ShaderKeyword::Create("ONE_TOO_MANY"), 127);
    EXPECT_EQ(ShaderKeyword::Create("ONE_TOO_MANY"), 127);  // reported once
    EXPECT_STREQ(ShaderKeyword::GetName(127), "KEYWORD_127");
    EXPECT_EQ(ShaderKeyword::Create("KEYWORD_127"), 127);

    // Names of the second word take part in the text form.
    ShaderKeywordSet set = ParseShaderKeywordSet("KEYWORD_100 SPOT");
    EXPECT_EQ(set.ToString(), "KEYWORD_100 SPOT");
}
}  // namespace

namespace
{
// A fresh registry; the usual one, handed to the camera class again, after.
class CameraKeywords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShaderKeyword::Cleanup();
        ShaderKeyword::InitializeBuiltinKeywords();
    }
    void TearDown() override
    {
        // Put back before Camera::InitializeClass, which creates its keywords through this entry.
        // The camera comes last so that the indices it stores belong to the rebuilt registry.
        g_CameraShaderCalls.EntriesForTests().createShaderKeyword = &ShaderKeyword::Create;
        ShaderKeyword::Cleanup();
        ShaderKeyword::InitializeBuiltinKeywords();
        Camera::InitializeClass();
    }
};

// EARLIER takes the first free index. The camera's HDR keyword is a built-in, so InitializeClass
// adds only the gamma keyword, one further on, and LATER gets the index after that.
TEST_F(CameraKeywords, CameraClassKeepsItsKeywordsFromTheInstalledRegistry)
{
    EXPECT_EQ(ShaderKeyword::Create("EARLIER"), kBuiltinKeywordCount);
    Camera::InitializeClass();
    EXPECT_EQ(Camera::GetHDRKeyword(), 28);
    EXPECT_EQ(Camera::GetColorSpaceGammaKeyword(), kBuiltinKeywordCount + 1);
    EXPECT_STREQ(ShaderKeyword::GetName(Camera::GetColorSpaceGammaKeyword()),
                 "TAVIX_COLORSPACE_GAMMA");
    EXPECT_EQ(ShaderKeyword::Create("LATER"), kBuiltinKeywordCount + 2) << "one keyword was new";

    // Without the entry the camera's keywords become -1, and no index from the earlier
    // initialization remains.
    g_CameraShaderCalls.EntriesForTests().createShaderKeyword = nullptr;
    Camera::CleanupClass();
    Camera::InitializeClass();
    EXPECT_EQ(Camera::GetHDRKeyword(), -1);
    EXPECT_EQ(Camera::GetColorSpaceGammaKeyword(), -1);
}
}  // namespace
