#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/EntryPoints/EngineUtilities.h"
#include "Classes/EntryPoints/FrontEndEntryPoints.h"
#include "Runtime/GameCode/PlayerLoop.h"

namespace
{
TEST(EngineUtilities, LanguageCodesWholeFirstThenByTheirFirstTwoLetters)
{
    struct Case
    {
        const char* code;
        int language;
    };
    const Case cases[] = {{"pt-BR", 28}, {"pt", 28},      {"zh-Hans", 40}, {"zh-Hant", 41},
                          {"zh-HK", 41}, {"zh-TW", 6},    {"zh", 6},       {"en-US", 10},
                          {"hr", 31},    {"sr-Latn", 31}, {"iw", 17},      {"nb-NO", 26},
                          {"vi", 39},    {"xx", 42},      {"", 42},        {"e", 42}};
    for (const Case& c : cases)
        EXPECT_EQ(LanguageCodeToSystemLanguage(c.code), c.language) << c.code;
}

TEST(EngineUtilities, TheDisplayLinkRateIsTheTargetBetween30And60)
{
    const int cases[][2] = {{-1, 30}, {0, 30}, {1, 1}, {45, 45}, {60, 60}, {120, 60}};
    for (const auto& c : cases)
    {
        SetTargetFrameRate(c[0]);
        EXPECT_EQ(GetDisplayLinkFrameRate(), c[1]) << c[0];
    }
    SetTargetFrameRate(-1);
}

TEST(EngineUtilities, SystemFactsOfTheLinuxHost)
{
    EXPECT_EQ(GetOperatingSystemString(), GetSystemName() + " " + GetSystemVersion());
    EXPECT_EQ(GetSystemName(), "Linux");
    EXPECT_EQ(GetDeviceModel(), "Linux");
    EXPECT_FALSE(GetProcessorTypeString().empty());
    const char* const* fonts = GetFallbackFontNames();
    std::vector<std::string> names;
    for (; *fonts != nullptr; ++fonts)
        names.emplace_back(*fonts);
    EXPECT_EQ(names.size(), 6u);
    EXPECT_EQ(names.back(), ".LastResort");
}

TEST(EngineUtilities, MD5OfKnownTexts)
{
    struct Case
    {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                          {"abc", "900150983cd24fb0d6963f7d28e17f72"}};
    for (const Case& c : cases)
    {
        uint8_t digest[16];
        EXPECT_TRUE(
            ComputeMD5(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(), digest));
        char hex[33];
        for (int i = 0; i < 16; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
        EXPECT_STREQ(hex, c.digest);
    }
}

TEST(FrontEndEntryPoints, RenderingAPIsFromTheBuildsRendererCodes)
{
    struct Case
    {
        std::vector<int> codes;
        int capacity;
        std::vector<int> apis;
    };
    const Case cases[] = {
        {{16, 11, 8}, 3, {4, 3, 2}},
        {{}, 3, {2}},
        {{17, 4}, 3, {2}},
        {{11, 17, 16}, 3, {3, 4}},
        {{8, 11, 16, 8}, 3, {2, 3, 4}},
        {{16, 11, 8}, 1, {4}},
        {{17, 8}, 1, {2}},
        {{16}, 0, {}},
    };
    for (const Case& c : cases)
    {
        int out[4] = {-1, -1, -1, -1};
        int count = EnabledRenderingAPIsForRendererCodes(c.codes.data(), int(c.codes.size()),
                                                         c.capacity, out);
        EXPECT_EQ(std::vector<int>(out, out + count), c.apis);
        EXPECT_EQ(out[count], -1) << "nothing written past the answer";
    }
}

TEST(FrontEndEntryPoints, OnlyTheMainDisplayIsActive)
{
    EXPECT_TRUE(IsDisplayActive(0));
    EXPECT_FALSE(IsDisplayActive(1));
}
}  // namespace

namespace
{
TEST(EngineUtilities, PlayerSettingValuesBeforeTheSettingsAreLoaded)
{
    EXPECT_EQ(GetAppInBackgroundBehavior(), 0);
    EXPECT_TRUE(GetUseOSAutorotation());
    EXPECT_FALSE(GetDisableDepthAndStencilBuffers());
    EXPECT_EQ(GetTargetResolution(), 0);
    EXPECT_EQ(GetAccelerometerFrequency(), 60);
    // Without quality settings the default, clamped to 0..4.
    const int cases[][2] = {{8, 4}, {4, 4}, {2, 2}, {0, 0}, {-3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetQualityAntiAliasing(c[0]), c[1]) << c[0];
    int apis[3];
    ASSERT_EQ(GetEnabledRenderingAPIs(3, apis), 1);
    EXPECT_EQ(apis[0], 2);
}
}  // namespace
