/*
 * Answers questions about the machine from uname, the environment, the network interfaces and a
 * file in the library folder. Most answers are worked out afresh, while screen density and a fixed
 * reachability are kept in static variables by their setters. The vendor identifier outlasts the
 * process: it is read back from its file when valid, and otherwise generated and written there.
 */
#include "Platform/Host/HostDevice.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostUUID.h"

namespace
{
float s_ScreenDPI = -1.0f;

utsname Uname()
{
    utsname names{};
    uname(&names);
    return names;
}

std::string FormatUUID(const uint8_t bytes[16])
{
    // 32 hex digits, 4 dashes and the closing null make 37.
    char text[37];
    std::snprintf(text, sizeof(text),
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Accepts just the form that FormatUUID writes, with dashes at 8, 13, 18 and 23; lower-case digits
// are refused.
bool IsUUIDText(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = text[i];
        bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (dash ? c != '-' : !hex)
            return false;
    }
    return true;
}
}  // namespace

std::string HostGetSystemName()
{
    return Uname().sysname;
}

std::string HostGetSystemVersion()
{
    return Uname().release;
}

std::string HostGetMachineName()
{
    return Uname().machine;
}

std::string HostGetDeviceModel()
{
    return "Linux";
}

std::string HostGetVendorIdentifier()
{
    const char* library = GetPlatformLibraryPath();
    if (library == nullptr)
        return {};
    const std::string path = std::string(library) + "/VendorIdentifier";
    std::string text;
    // A missing or malformed file falls through to a new identifier, which replaces its content.
    if (std::ifstream in{path}; in && std::getline(in, text) && IsUUIDText(text))
        return text;
    uint8_t bytes[16];
    HostGenerateUUID(bytes);
    text = FormatUUID(bytes);
    std::ofstream out(path, std::ios::trunc);
    out << text << '\n';
    // Closing flushes the text, so a failed write shows in the stream's state. The identifier is
    // then withheld, as the next call could not read it back and would give another.
    out.close();
    return out ? text : std::string();
}

std::string HostLanguageFromLocale(const char* locale)
{
    std::string name = locale != nullptr ? locale : "";
    // The cut comes before the comparison, so "C.UTF-8" also gives an empty tag. With neither mark
    // present the whole name is kept.
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX")
        return {};
    for (char& c : name)
        if (c == '_')
            c = '-';
    return name;
}

std::string HostGetPreferredLanguage()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        // The first variable with a value decides, even when its tag is empty: LC_ALL=C with
        // LANG=de_DE gives "".
        if (value != nullptr && value[0] != '\0')
            return HostLanguageFromLocale(value);
    }
    return {};
}

namespace
{
// Negative means not fixed, so 0 can be fixed as "no network".
int s_FixedReachability = -1;
}  // namespace

void HostSetInternetReachability(int reachability)
{
    s_FixedReachability = reachability;
}

int HostGetInternetReachability()
{
    if (s_FixedReachability >= 0)
        return s_FixedReachability;
    ifaddrs* list = nullptr;
    // A failed query counts as no network.
    if (getifaddrs(&list) != 0)
        return 0;
    int reachability = 0;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        // An entry may have no address, so null is tested before the family is read.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        int family = entry->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6)
            reachability = 2;
    }
    freeifaddrs(list);
    return reachability;
}

float HostGetScreenDPI()
{
    return s_ScreenDPI;
}

void HostSetScreenDPI(float dpi)
{
    s_ScreenDPI = dpi;
}
