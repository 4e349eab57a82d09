#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Classes/EntryPoints/ApplicationInfo.h"
#include "Classes/EntryPoints/EngineUtilities.h"
#include "Classes/EntryPoints/HardwareStatsReport.h"
#include "Platform/Host/HostFolders.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
std::string Str(const EngineString& text)
{
    return std::string(text.data(), text.size());
}

HardwareStatsFields SampleFields()
{
    HardwareStatsFields fields;
    fields.os = "iPhone OS 9.3";
    fields.cpu = "arm64";
    fields.gfxName = "Apple A9 GPU";
    fields.gfxVendor = "Apple Inc.";
    fields.gfxVersion = "OpenGL ES 3.0 Apple A9 GPU - 103.1";
    fields.gfxDriver = "103.1";
    fields.cpuCount = 2;
    fields.ramMB = 2048;
    fields.vramMB = 511.9f;
    fields.screenWidth = 750;
    fields.screenHeight = 1334;
    fields.appId = "com.tavix.game";
    fields.uuid = "A0B1C2D3-0000-4000-8000-0123456789AB";
    fields.model = "iPhone8,1";
    fields.buildVersion = "1.2.3";
    return fields;
}

TEST(HardwareStatsReport, FormValuesEscapeReservedAndNonPrintableBytes)
{
    struct Case
    {
        std::string text;
        const char* escaped;
    };
    const Case cases[] = {
        {"a b/c", "a+b%2fc"},
        {"\xE9", "%e9"},
        {"~-_.*()$,[]{}|^`", "~-_.*()$,[]{}|^`"},
        {"@&;:<>=?\"'/\\!#%+", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b"},
        {std::string("\0\x1f\x7f", 3), "%00%1f%7f"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(UrlEscapeFormValue(EngineString(c.text.data(), c.text.size()))), c.escaped)
            << c.text;
}

TEST(HardwareStatsReport, DriverTextIsRemovedWithItsSeparatorFromPositionTwoOn)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* result;
    };
    const Case cases[] = {
        {"OpenGL ES 3.0 103.1", "103.1", "OpenGL ES 3.0"},
        {"3.0 (103.1) build", "103.1", "3.0 ) build"},
        {"a 103.1", "103.1", "a"},
        {"a103.1", "103.1", "a103.1"},
        {"103.1 OpenGL", "103.1", "103.1 OpenGL"},
        {"OpenGL ES 3.0", "", "OpenGL ES 3.0"},
        {"OpenGL ES 3.0", "9.9", "OpenGL ES 3.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(RemoveDriverText(c.version, c.driver)), c.result) << c.version;
}

TEST(HardwareStatsReport, FlagsPrintNegative)
{
    EXPECT_EQ(HardwareStatsFlags(false, false), int32_t(0xC0000840u));
    EXPECT_EQ(HardwareStatsFlags(true, false), int32_t(0xC1000840u));
    EXPECT_EQ(HardwareStatsFlags(false, true), int32_t(0xC2000840u));
    EXPECT_LT(HardwareStatsFlags(true, true), 0);
}

TEST(HardwareStatsReport, BodyHoldsTheFieldsInOrder)
{
    const HardwareStatsFields fields = SampleFields();
    const std::string hash = Str(HardwareStatsHash(fields));
    EXPECT_EQ(Str(BuildHardwareStatsBody(fields)),
              "os=iPhone+OS+9.3&cpu=arm64&gfxname=Apple+A9+GPU&gfxvendor=Apple+Inc."
              "&gfxversion=OpenGL+ES+3.0+Apple+A9+GPU+-&gfxdriver=103.1&cpucount=2&ram=2048"
              "&vram=511&screen=750+x+1334&platform=8&flags=-1073739712&hash=" +
                  hash +
                  "&appId=com.tavix.game&uuid=A0B1C2D3-0000-4000-8000-0123456789AB"
                  "&model=iPhone8,1&tavix=5.1.3f1&build=1.2.3");
    HardwareStatsFields withProject = fields;
    withProject.cloudProjectId = "proj-1";
    EXPECT_TRUE(
        Str(BuildHardwareStatsBody(withProject)).ends_with("&build=1.2.3&projectId=proj-1"));
}

TEST(HardwareStatsReport, HashIsTheMD5OfThePrefixAndTheUnescapedTexts)
{
    const HardwareStatsFields fields = SampleFields();
    const std::string text = "Tavix hardware statistics v1" + Str(fields.uuid) + Str(fields.os) +
                             Str(fields.cpu) + Str(fields.gfxName) + Str(fields.gfxVendor) +
                             "OpenGL ES 3.0 Apple A9 GPU -";
    uint8_t digest[16];
    ComputeMD5(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest);
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    EXPECT_EQ(Str(HardwareStatsHash(fields)), hex);
    HardwareStatsFields other = fields;
    other.appId = "changes nothing";
    EXPECT_EQ(Str(HardwareStatsHash(other)), hex);
    other.os = "changes it";
    EXPECT_NE(Str(HardwareStatsHash(other)), hex);
}

class ApplicationInfoTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        HostSetFolder(kHostBundleFolder, nullptr);
        ReloadApplicationInfo();
    }
    void WriteInfo(const std::string& json)
    {
        std::ofstream(m_Folder / "Info.json") << json;
        HostSetFolder(kHostBundleFolder, m_Folder.Path().c_str());
        ReloadApplicationInfo();
    }
    TestTempDirectory m_Folder;
};

TEST_F(ApplicationInfoTest, VersionPrefersTheBundleVersionAndIsKeptOnceFound)
{
    std::string cache;
    WriteInfo(R"({"CFBundleShortVersionString": "1.0", "CFBundleVersion": "1.0.7"})");
    EXPECT_EQ(GetApplicationVersion(cache), "1.0.7");
    WriteInfo(R"({"CFBundleVersion": "2.0"})");
    EXPECT_EQ(GetApplicationVersion(cache), "1.0.7");
    EXPECT_EQ(Str(GetApplicationInfoString("CFBundleVersion")), "2.0");
}

TEST_F(ApplicationInfoTest, VersionFallsBackAndAnEmptyAnswerIsAskedAgain)
{
    struct Case
    {
        const char* json;  // null: no file
        const char* version;
    };
    const Case cases[] = {
        {nullptr, ""},
        {"[1, 2]", ""},
        {R"({"CFBundleShortVersionString": "1.0"})", "1.0"},
        {R"({"CFBundleVersion": 7, "CFBundleShortVersionString": "1.1"})", "1.1"},
        {R"({"CFBundleVersion": "3"})", "3"},
    };
    std::string cache;
    for (const Case& c : cases)
    {
        if (c.json != nullptr)
            WriteInfo(c.json);
        else
        {
            HostSetFolder(kHostBundleFolder, m_Folder.Path().c_str());
            ReloadApplicationInfo();
        }
        EXPECT_EQ(GetApplicationVersion(cache), c.version) << (c.json ? c.json : "no file");
        cache.clear();
    }
}
}  // namespace
