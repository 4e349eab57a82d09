/*
 * Builds a URL-encoded form out of device, graphics and build facts and posts it over HTTP to a
 * configured host. Send runs its checks, gathers a HardwareStatsFields, turns it into the body and
 * keeps the upload in m_Request until Release, which decides whether the stored preference is set.
 * The host and screen size sit in file-level variables, so ConfigureHardwareStatsReport has to run
 * before Send. The body and the hash both take the version through RemoveDriverText, so they agree
 * on it.
 */
#include "Classes/EntryPoints/HardwareStatsReport.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Classes/EntryPoints/EngineUtilities.h"
#include "Foundation/Utilities/CommandLine.h"
#include "Foundation/Utilities/EngineVersion.h"
#include "Foundation/Utilities/Preferences.h"
#include "Platform/Host/HostMemory.h"
#include "Platform/Host/HostProcessor.h"
#include "Platform/Host/PlayerPrefs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Streaming/BuildSettings.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "Runtime/Streaming/WWW.h"

namespace
{
// Lets the service recognise this engine's reports.
constexpr char kHashPrefix[] = "Tavix hardware statistics v1";
// sizeof counts the closing zero, hence the minus one. The prefix starts the hashed text, so an
// edit to it changes the hash of every report.
static_assert(sizeof(kHashPrefix) - 1 == 28);
constexpr char kStatsDoneKey[] = "StatsDone";
constexpr int kPlatformCode = 8;

std::string s_Host;
unsigned s_ScreenWidth = 0;
unsigned s_ScreenHeight = 0;

bool IsReserved(unsigned char c)
{
    // strchr also matches the closing zero of the list, so a zero byte needs the second test to
    // count as not reserved.
    return std::strchr("@&;:<>=?\"'/\\!#%+", c) != nullptr && c != '\0';
}

EngineString Decimal(int value)
{
    // The longest int, -2147483648, takes 11 characters and a closing zero, so 16 are enough.
    char text[16];
    std::snprintf(text, sizeof(text), "%i", value);
    return text;
}
}  // namespace

EngineString UrlEscapeFormValue(const EngineString& text)
{
    static const char kHex[] = "0123456789abcdef";
    EngineString out;
    out.reserve(text.size());
    for (char c : text)
    {
        // Where char is signed, a byte such as 0xE9 would be negative and index before kHex; as
        // unsigned it gives "%e9".
        const unsigned char byte = static_cast<unsigned char>(c);
        // A real plus sign is in the reserved list and becomes "%2b", so it stays distinct from a
        // space.
        if (byte == ' ')
            out += '+';
        else if (byte < 0x20 || byte > 0x7E || IsReserved(byte))
        {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
        else
            out += c;
    }
    return out;
}

EngineString RemoveDriverText(const EngineString& version, const EngineString& driver)
{
    if (driver.empty())
        return version;
    const size_t at = version.find(driver);
    // The erase below begins one character before the driver text, so the match needs a character
    // there, and from position 2 on some of the version remains too. With "ES 3.0 Foo-12" and
    // "Foo-12" the match is at 7, seven characters go from position 6, and "ES 3.0" is left.
    if (at == EngineString::npos || at < 2)
        return version;
    EngineString out = version;
    out.erase(at - 1, driver.size() + 1);
    return out;
}

int32_t HardwareStatsFlags(bool nativeDepthTextures, bool nativeShadowMaps)
{
    // Combined as unsigned because 0xC0000000 is above the largest int32_t. With neither
    // capability the value is 0xC0000840, which the form shows as -1073739712; with both it is
    // 0xC3000840, shown as -1023408064.
    uint32_t flags = 0x40 | 0x800 | 0xC0000000u;
    if (nativeDepthTextures)
        flags |= 0x1000000;
    if (nativeShadowMaps)
        flags |= 0x2000000;
    return int32_t(flags);
}

EngineString HardwareStatsHash(const HardwareStatsFields& fields)
{
    // The texts are joined unescaped and without separators, so their order is part of the result.
    // The driver text is left out here although the form sends it.
    EngineString text = kHashPrefix;
    text += fields.uuid;
    text += fields.os;
    text += fields.cpu;
    text += fields.gfxName;
    text += fields.gfxVendor;
    text += RemoveDriverText(fields.gfxVersion, fields.gfxDriver);
    uint8_t digest[16];
    ComputeMD5(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest);
    static const char kHex[] = "0123456789abcdef";
    EngineString out;
    for (uint8_t byte : digest)
    {
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

EngineString BuildHardwareStatsBody(const HardwareStatsFields& fields)
{
    const EngineString version = RemoveDriverText(fields.gfxVersion, fields.gfxDriver);
    char screen[32];
    // Two numbers of at most 10 digits, the " x " and the closing zero need 24 of the 32
    // characters. Escaping later turns "1920 x 1080" into "1920+x+1080".
    std::snprintf(screen, sizeof(screen), "%u x %u", fields.screenWidth, fields.screenHeight);
    EngineString body;
    body += "os=" + UrlEscapeFormValue(fields.os);
    body += "&cpu=" + UrlEscapeFormValue(fields.cpu);
    body += "&gfxname=" + UrlEscapeFormValue(fields.gfxName);
    body += "&gfxvendor=" + UrlEscapeFormValue(fields.gfxVendor);
    body += "&gfxversion=" + UrlEscapeFormValue(version);
    body += "&gfxdriver=" + UrlEscapeFormValue(fields.gfxDriver);
    body += "&cpucount=" + Decimal(fields.cpuCount);
    body += "&ram=" + Decimal(fields.ramMB);
    // The cast drops the fraction: 1023.9 is sent as 1023.
    body += "&vram=" + Decimal(int(fields.vramMB));
    body += "&screen=" + UrlEscapeFormValue(screen);
    body += "&platform=" + Decimal(kPlatformCode);
    body += "&flags=" +
            Decimal(HardwareStatsFlags(fields.nativeDepthTextures, fields.nativeShadowMaps));
    body += "&hash=" + HardwareStatsHash(fields);
    body += "&appId=" + UrlEscapeFormValue(fields.appId);
    body += "&uuid=" + fields.uuid;
    body += "&model=" + fields.model;
    body += "&tavix=";
    body += kEngineVersion;
    body += "&build=" + fields.buildVersion;
    // The project field is left out when empty, whereas an empty appId is still sent as "&appId=".
    if (!fields.cloudProjectId.empty())
        body += "&projectId=" + fields.cloudProjectId;
    return body;
}

HardwareStatsFields GatherHardwareStatsFields()
{
    HardwareStatsFields fields;
    const GraphicsCaps& caps = GetGraphicsCaps();
    fields.os = GetOperatingSystemString();
    fields.cpu = GetProcessorTypeString();
    fields.gfxName = caps.deviceName;
    fields.gfxVendor = caps.deviceVendor;
    fields.gfxVersion = caps.deviceVersion;
    fields.gfxDriver = caps.driverText;
    fields.cpuCount = GetProcessorCount();
    fields.ramMB = GetPhysicalMemoryMB();
    fields.vramMB = caps.graphicsMemoryMB;
    fields.screenWidth = s_ScreenWidth;
    fields.screenHeight = s_ScreenHeight;
    fields.nativeDepthTextures = caps.supportsDepthTextures;
    fields.nativeShadowMaps = caps.supportsNativeShadowMaps;
    // Without player settings appId and cloudProjectId stay empty.
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        fields.appId = settings->bundleIdentifier;
        fields.cloudProjectId = settings->cloudProjectId;
    }
    fields.uuid = GetDeviceUniqueIdentifier();
    fields.model = GetDeviceModel();
    const BuildSettings* build = GetBuildSettingsPtr();
    fields.buildVersion = build != nullptr ? build->GetVersion() : EngineString("0.0.0");
    return fields;
}

void HardwareStatsReport::Send()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // The null test on settings must stand before GetSubmitAnalytics. A request still held blocks
    // a second upload, and a missing preference reads as false, so a new installation does send.
    if (s_Host.empty() || m_Request != nullptr || !IsInteractiveSession() || settings == nullptr ||
        !settings->GetSubmitAnalytics() || GetPreferenceBool(kStatsDoneKey, false))
        return;
    const EngineString body = BuildHardwareStatsBody(GatherHardwareStatsFields());
    WWWHeaders headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    const std::string url = "http://" + s_Host + "/HWStats.cgi";
    m_Request = WWW::Create(url.c_str(), reinterpret_cast<const uint8_t*>(body.data()),
                            int(body.size()), headers, false, 0, 0, 0);
}

void HardwareStatsReport::Release()
{
    // Marked done only once posted: a failed or unfinished upload goes again
    // at the next start. The preferences were saved before: saved again.
    if (m_Request != nullptr && m_Request->IsDone() && m_Request->GetErrorText() == nullptr)
    {
        SetPreferenceBool(kStatsDoneKey, true);
        PlayerPrefs::Save();
    }
    if (m_Request != nullptr)
        m_Request->Release();
    // A second Release then finds nothing to do, and a later Send can start a new upload if the
    // preference was not set.
    m_Request = nullptr;
}

HardwareStatsReport& GetHardwareStatsReport()
{
    static HardwareStatsReport report;
    return report;
}

void ConfigureHardwareStatsReport(const char* host, unsigned screenWidth, unsigned screenHeight)
{
    // A std::string must not be built from a null pointer, so null becomes the empty host, which
    // makes Send return early.
    s_Host = host != nullptr ? host : "";
    s_ScreenWidth = screenWidth;
    s_ScreenHeight = screenHeight;
}
