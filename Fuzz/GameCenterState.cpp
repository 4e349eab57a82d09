// The game service's state file as the player reads it: JSON, then the
// players, achievements and leaderboards it holds. A file is taken or refused
// with a reason, never half read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Fuzz/FuzzSeeds.h"
#include "Kits/GameCenterService/HostGameCenter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const std::unique_ptr<HostGameCenter> service = HostGameCenter::FromText(
        std::string_view(reinterpret_cast<const char*>(data), size), "unused.json", error);
    if ((service == nullptr) == error.empty())
        __builtin_trap();
    if (service != nullptr && (service->Authenticated() || !service->Alias().empty()))
        __builtin_trap();
    return 0;
}

// A whole file, each part alone, wrong types, unsafe file names and numbers
// past 64 bits.
FuzzSeeds MakeFuzzSeeds()
{
    static const FuzzTextSeed seeds[] = {
        {"whole",
         R"({"localPlayer": {"alias": "Ada", "playerID": "G:1", "underage": false,
  "signIn": true, "photo": "ada.png", "friends": ["G:2"]},
 "players": [{"alias": "Bo", "playerID": "G:2", "photo": "faces/bo.png"}],
 "achievementDescriptions": [{"identifier": "first", "title": "First", "hidden": true,
  "maximumPoints": 10, "image": "first.png"}],
 "achievements": [{"identifier": "first", "percentComplete": 50, "lastReportedDate": 7}],
 "leaderboards": [{"category": "main", "title": "High", "scores": [
  {"playerID": "G:1", "value": 4294967301, "date": 0, "formattedValue": "4G"}]}]})"},
        {"empty", "{}"},
        {"nulls", R"({"localPlayer": null, "players": [{"alias": null}]})"},
        {"wrong-types", R"({"players": {"alias": "x"}, "achievements": [1, "a"]})"},
        {"escape-path", R"({"players": [{"photo": "../../etc/passwd"}]})"},
        {"absolute-path", R"({"localPlayer": {"photo": "/tmp/x.png"}})"},
        {"big-value", R"({"leaderboards": [{"scores": [{"value": 18446744073709551616}]}]})"},
        {"fraction", R"({"achievementDescriptions": [{"maximumPoints": 2.5}]})"},
        {"not-object", "[{}]"},
    };
    return FuzzTextSeeds(seeds);
}
