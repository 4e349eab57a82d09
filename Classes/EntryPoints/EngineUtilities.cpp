/*
 * Answers the engine's questions about the device, its language, folders and settings by asking
 * the device queries, the host layer and the loaded settings objects. Texts pass through
 * TextOrEmpty and player settings through PlayerSetting, so a source without an answer still
 * yields a usable value. Two results are kept between calls: the system language for the life of
 * the process, and the launch storyboard name until ForgetLaunchStoryboardName drops it.
 */
#include "Classes/EntryPoints/EngineUtilities.h"

#include <cstring>
#include <iterator>
#include <nettle/md5.h>
#include <optional>
#include <string>

#include "Classes/EntryPoints/ApplicationInfo.h"
#include "Classes/EntryPoints/DeviceIdentification.h"
#include "Foundation/Utilities/JSONReader.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostFolders.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/Streaming/PlayerSettings.h"

namespace
{
// Maps null to an empty text, so the callers below need no null check of their own.
EngineString TextOrEmpty(const char* text)
{
    return EngineString(text != nullptr ? text : "");
}

struct LanguageCode
{
    const char* code;
    int language;
};

// Searched front to back, so the order counts: plain "zh" stands before its longer forms and
// therefore wins the two-letter pass. Codes may share a number, as "he" and "iw" do with 17 or
// "no" and "nb" with 26.
constexpr LanguageCode kLanguageCodes[] = {
    {"af", 0},       {"ar", 1},       {"eu", 2},     {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},
    {"zh-Hans", 40}, {"zh-Hant", 41}, {"zh-HK", 41}, {"hr", 31}, {"cs", 7},  {"da", 8},  {"nl", 9},
    {"en", 10},      {"et", 11},      {"fo", 12},    {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17},      {"iw", 17},      {"hu", 18},    {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21},
    {"ja", 22},      {"ko", 23},      {"lv", 24},    {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27},
    {"pt", 28},      {"ro", 29},      {"ru", 30},    {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34},
    {"sv", 35},      {"th", 36},      {"tr", 37},    {"uk", 38}, {"vi", 39}};
// Has to be changed together with the table; an entry lost or added by accident stops the build.
static_assert(std::size(kLanguageCodes) == 47);
constexpr int kUnknownLanguage = 42;

// A value of the player settings, or the one a new settings object holds.
template <typename T>
T PlayerSetting(T PlayerSettings::*member, T defaultValue)
{
    // Null before the settings are loaded, so the fallback passed in has to equal the member's
    // initial value.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->*member : defaultValue;
}
}  // namespace

EngineString GetOperatingSystemString()
{
    return GetSystemName() + " " + GetSystemVersion();
}

EngineString GetProcessorTypeString()
{
    std::string machine = HostGetMachineName();
    return EngineString(machine.empty() ? "UNKNOWN" : machine.c_str());
}

EngineString GetDeviceModel()
{
    return TextOrEmpty(QueryDeviceModel());
}

EngineString GetDeviceUniqueIdentifier()
{
    return TextOrEmpty(QueryDeviceIdentifier());
}

EngineString GetSystemName()
{
    return TextOrEmpty(QuerySystemName());
}

EngineString GetSystemVersion()
{
    return TextOrEmpty(QuerySystemVersion());
}

int GetDeviceGeneration()
{
    return QueryDeviceGeneration();
}

int GetSystemLanguage()
{
    // The initializer runs once, at the first call. An unknown result (42) is kept as well, and a
    // later change of language is not noticed.
    static const int language = []
    {
        const char* code = QueryPreferredLanguage();
        return code != nullptr ? LanguageCodeToSystemLanguage(code) : kUnknownLanguage;
    }();
    return language;
}

int LanguageCodeToSystemLanguage(const char* code)
{
    if (code == nullptr)
        return kUnknownLanguage;
    // The whole table is tried for an exact match before any prefix counts. "zh-Hant" gives 41
    // here; "pt-BR" finds nothing and goes on to the second pass, where "pt" gives 28.
    for (const LanguageCode& entry : kLanguageCodes)
        if (std::strcmp(code, entry.code) == 0)
            return entry.language;
    for (const LanguageCode& entry : kLanguageCodes)
        if (std::strncmp(code, entry.code, 2) == 0)
            return entry.language;
    return kUnknownLanguage;
}

int GetInternetReachability()
{
    return HostGetInternetReachability();
}

const char* const* GetFallbackFontNames()
{
    static const char* const names[] = {"Hiragino Kaku Gothic ProN",
                                        ".Hiragino Kaku Gothic Interface",
                                        "Heiti TC",
                                        ".Sukhumvit Set UI",
                                        "AppleGothic",
                                        ".LastResort",
                                        nullptr};
    return names;
}

EngineString GetDocumentsDirectory()
{
    return TextOrEmpty(GetPlatformDocumentsPath());
}

EngineString GetCachesDirectory()
{
    return TextOrEmpty(GetPlatformCachesPath());
}

bool GetDisableDepthAndStencilBuffers()
{
    return PlayerSetting(&PlayerSettings::disableDepthAndStencilBuffers, false);
}

bool GetUseOSAutorotation()
{
    return PlayerSetting(&PlayerSettings::useOSAutorotation, true);
}

int GetTargetResolution()
{
    return PlayerSetting<int32_t>(&PlayerSettings::targetResolution, 0);
}

int GetAccelerometerFrequency()
{
    return PlayerSetting<int32_t>(&PlayerSettings::accelerometerFrequency, 60);
}

int GetAppInBackgroundBehavior()
{
    return PlayerSetting<int32_t>(&PlayerSettings::iosAppInBackgroundBehavior, 0);
}

int GetQualityAntiAliasing(int defaultValue)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    int value = quality != nullptr ? quality->GetCurrent().antiAliasing : defaultValue;
    // The caller's default is clamped too: 8 becomes 4 and -1 becomes 0.
    return value < 0 ? 0 : value > 4 ? 4 : value;
}

int GetDisplayLinkFrameRate()
{
    int rate = GetTargetFrameRate();
    // A rate of -1 gives 30, 45 stays 45 and 120 gives 60.
    return rate <= 0 ? 30 : rate > 60 ? 60 : rate;
}

// The 16 in the parameter is not enforced by the language, so the caller must really provide 16
// bytes.
bool ComputeMD5(const uint8_t* data, size_t length, uint8_t out[16])
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, length, data);
    md5_digest(&context, MD5_DIGEST_SIZE, out);
    return true;
}

namespace
{
// Absent until looked up; then the name, or no text when there is none.
std::optional<std::optional<std::string>> s_LaunchStoryboardName;
}  // namespace

const char* GetLaunchStoryboardName()
{
    if (!s_LaunchStoryboardName)
    {
        const JSONValue* value = GetApplicationInfoValue("UILaunchStoryboardName");
        // Marks the lookup as done before the value is examined, so an absent or non-text entry is
        // remembered as null and not searched for again.
        s_LaunchStoryboardName.emplace();
        if (value != nullptr && value->IsString())
            s_LaunchStoryboardName->emplace(value->AsString().c_str());
    }
    return *s_LaunchStoryboardName ? (*s_LaunchStoryboardName)->c_str() : nullptr;
}

void ForgetLaunchStoryboardName()
{
    // Destroys the kept text, so pointers returned earlier by GetLaunchStoryboardName are dead
    // from here on.
    s_LaunchStoryboardName.reset();
}
