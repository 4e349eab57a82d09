// Remote-notification payloads as they arrive: JSON texts read, then taken
// apart into the received record. Every key but "aps" lands in the user info
// once; a payload that is no object gives the empty record.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "Classes/EntryPoints/Notifications.h"
#include "Fuzz/FuzzSeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    JSONValue payload;
    if (!ParseJSON(std::string_view(reinterpret_cast<const char*>(data), size), payload))
        return 0;
    const RemoteNotificationRecord record = ParseRemoteNotification(payload);
    if (!payload.IsObject() && (record.userInfo || !record.alertBody.empty() || record.badge != 0))
        __builtin_trap();
    if (record.userInfo)
    {
        std::set<std::string> keys;
        for (const JSONValue::Member& member : *record.userInfo)
            if (member.first == "aps" || !keys.insert(member.first.c_str()).second)
                __builtin_trap();
        if (keys.empty())
            __builtin_trap();
    }
    return 0;
}

// Alerts as text and as dictionaries, flags and numbers of every form, user
// info with repeated keys, and payloads that are no object.
FuzzSeeds MakeFuzzSeeds()
{
    static const FuzzTextSeed seeds[] = {
        {"alert-text",
         R"({"aps": {"alert": "Your lives are full", "badge": 1, "sound": "default"}})"},
        {"alert-dictionary", R"({"aps": {"alert": {"body": "Come back", "show-view": false}}})"},
        {"flags", R"({"aps": {"alert": {"body": 5, "show-view": " -0042"}, "badge": "7x"}})"},
        {"big-badge", R"({"aps": {"badge": -1e300, "sound": 3.5}})"},
        {"user-info", R"({"level": 12, "gift": {"coins": [1, 2]}, "level": null})"},
        {"aps-twice", R"({"aps": {"badge": 1}, "aps": [1], "id": "a"})"},
        {"not-object", R"(["aps", {"alert": "x"}])"},
        {"empty", "{}"},
    };
    return FuzzTextSeeds(seeds);
}
