/*
 * Answers questions about the device from the host, keeping each usable answer for the life of the
 * process. The model name leads to a generation number through a table of prefixes, and the
 * generation gives the screen density when the host reports none. Answers that came back empty or
 * unknown are not kept, so they are asked for again.
 */
#include "Classes/EntryPoints/DeviceIdentification.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Foundation/Utilities/Word.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostProcessor.h"

namespace
{
const char* s_VendorIdentifier = nullptr;
const char* s_DeviceIdentifier = nullptr;
const char* s_SystemName = nullptr;
const char* s_SystemVersion = nullptr;
const char* s_DeviceModel = nullptr;
const char* s_PreferredLanguage = nullptr;
int s_DeviceGeneration = 0;
// Negative means not known yet; zero counts as an answer.
float s_ScreenDPI = -1.0f;

// A copy that lives for the process; null for an empty text.
const char* KeepCopy(const std::string& text)
{
    return text.empty() ? nullptr : strdup(text.c_str());
}

// Runs the query while the slot is null. An empty answer leaves it null, so the next call queries
// again.
template <typename Query>
const char* Cached(const char*& slot, Query query)
{
    if (slot == nullptr)
        slot = KeepCopy(query());
    return slot;
}

// A model's generation: by the number after the prefix, below the first
// limit, below the second, or otherwise; 0 leaves the model to later rows.
struct ModelRow
{
    const char* prefix;
    // True when the whole model must equal the prefix, false when it need only begin with it.
    bool exact;
    int firstLimit;
    int belowFirst;
    int secondLimit;
    int belowSecond;
    int otherwise;
};

// No int is less than INT_MIN, so a limit of kAny never matches and the row goes on to its next
// value.
constexpr int kAny = INT_MIN;  // no limit
// Order matters, as the first row with a nonzero result wins: the bare family names must stay
// last, or they would catch every model of their family.
constexpr ModelRow kModels[] = {
    {"iPhone2,1", true, kAny, 0, kAny, 0, 3},   {"iPhone3,", false, kAny, 0, kAny, 0, 8},
    {"iPhone4,", false, kAny, 0, kAny, 0, 11},  {"iPhone5,", false, 3, 13, kAny, 0, 17},
    {"iPhone6,", false, kAny, 0, kAny, 0, 18},  {"iPhone7,2", false, kAny, 0, kAny, 0, 21},
    {"iPhone7,1", false, kAny, 0, kAny, 0, 22}, {"iPod4,1", true, kAny, 0, kAny, 0, 9},
    {"iPod5,", false, kAny, 0, kAny, 0, 14},    {"iPad2,", false, 5, 10, kAny, 0, 15},
    {"iPad3,", false, 4, 12, kAny, 0, 16},      {"iPad4,", false, 4, 19, 7, 20, 23},
    {"iPad5,", false, 3, 0, kAny, 0, 24},       {"iPhone", false, kAny, 0, kAny, 0, 10001},
    {"iPad", false, kAny, 0, kAny, 0, 10002},   {"iPod", false, kAny, 0, kAny, 0, 10003},
};

// The number after a prefix such as "iPad4,".
int NumberAfter(const char* model, const char* prefix)
{
    // The model must begin with the prefix. Text without a leading number gives 0, as after an
    // exact match.
    return std::atoi(model + std::strlen(prefix));
}
}  // namespace

const char* QueryVendorIdentifier()
{
    return Cached(s_VendorIdentifier, HostGetVendorIdentifier);
}

const char* QueryDeviceIdentifier()
{
    // Shares the vendor identifier's pointer; no second copy is made.
    if (s_DeviceIdentifier == nullptr)
        s_DeviceIdentifier = QueryVendorIdentifier();
    return s_DeviceIdentifier;
}

const char* QuerySystemName()
{
    return Cached(s_SystemName, HostGetSystemName);
}

const char* QuerySystemVersion()
{
    return Cached(s_SystemVersion, HostGetSystemVersion);
}

const char* QueryDeviceModel()
{
    return Cached(s_DeviceModel, HostGetDeviceModel);
}

int QueryProcessorCount()
{
    return GetProcessorCount();
}

const char* QueryPreferredLanguage()
{
    return Cached(s_PreferredLanguage, HostGetPreferredLanguage);
}

int QueryDeviceGeneration()
{
    // Zero stands for both not asked and unknown, so an unknown model is looked up on each call.
    if (s_DeviceGeneration == 0)
        s_DeviceGeneration = DeviceGenerationForModel(QueryDeviceModel());
    return s_DeviceGeneration;
}

float QueryScreenDPI()
{
    if (s_ScreenDPI >= 0.0f)
        return s_ScreenDPI;
    float dpi = HostGetScreenDPI();
    // The host's own density wins; the table serves when it is negative.
    if (dpi < 0.0f)
        dpi = ScreenDPIForGeneration(QueryDeviceGeneration());
    if (dpi >= 0.0f)
        s_ScreenDPI = dpi;
    return dpi;
}

int QueryMediaAuthorizationStatus(int mediaTypeCode)
{
    return mediaTypeCode == 1 || mediaTypeCode == 2 ? 1 : 2;
}

int DeviceGenerationForModel(const char* model)
{
    if (model == nullptr)
        return 0;
    for (const ModelRow& row : kModels)
    {
        bool match =
            row.exact ? std::strcmp(model, row.prefix) == 0 : BeginsWith(model, row.prefix);
        if (!match)
            continue;
        int number = NumberAfter(model, row.prefix);
        // "iPad4,5" is not below 4 but is below 7, so it gives 20. "iPad5,1" is below 3 and gives
        // 0, so the search goes on to the "iPad" row and 10002.
        int generation = number < row.firstLimit    ? row.belowFirst
                         : number < row.secondLimit ? row.belowSecond
                                                    : row.otherwise;
        if (generation != 0)
            return generation;
    }
    return 0;
}

float ScreenDPIForGeneration(int generation)
{
    switch (generation)
    {
        case 3:
        case 15:
            return 163.0f;
        case 8:
        case 9:
        case 11:
        case 13:
        case 14:
        case 17:
        case 18:
        case 20:
        case 21:
        case 23:
        case 10001:
        case 10003:
            return 326.0f;
        case 10:
            return 132.0f;
        case 12:
        case 16:
        case 19:
        case 24:
        case 10002:
            return 264.0f;
        case 22:
            return 401.0f;
        // Covers generation 0 and those without a listed density; QueryScreenDPI passes the
        // negative value on without keeping it.
        default:
            return -1.0f;
    }
}
