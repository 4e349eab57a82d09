// Store files as the cloud kit opens them, and save texts as the
// returning-player path reads them. The first byte picks which. A store the
// kit takes answers a load, a batch get and a save without an exception
// leaving the kit; a store it refuses is left byte for byte as it was. A save
// text gives a save record or none, never an exception, and a user record
// copied from one holding it always has a save record.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "Fuzz/FuzzSeeds.h"
#include "Game/Online/Cloud/CloudSaveManager.h"
#include "Kits/ClassLibrary/SystemException.h"

namespace
{
using namespace Game::Online;
using System::String;

std::string StorePath()
{
    static const std::string path =
        "/tmp/tavix-cloud-fuzz-" + std::to_string(static_cast<long>(getpid())) + ".json";
    return path;
}

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void FuzzStore(const std::string& bytes)
{
    const std::string path = StorePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    String* reason = nullptr;
    if (!Tavix::Cloud::CloudKit::Open(String::New(path.c_str()), reason))
    {
        if (reason == nullptr || Read(path) != bytes)
            __builtin_trap();  // a refusal names its reason and loses nothing
        return;
    }
    Tavix::Cloud::CloudStore* store = Tavix::Cloud::CloudKit::GetStore();
    String* users = String::New(CloudTexts::kUsersTable);
    String* board = String::New(CloudTexts::kLeaderboardTable);
    String* identity = String::New("unauthenticated");
    auto* keys = New<Tavix::Cloud::KeyList>();
    keys->Add(String::New("10"));
    keys->Add(String::New("20"));
    Tavix::Cloud::CloudResult* loaded = store->Load(users, String::New("10"), identity);
    UserRecordFromItem(loaded->Item);
    Tavix::Cloud::CloudResult* batch = store->BatchGet(board, keys, identity);
    for (int32_t i = 0; batch->Items != nullptr && i < batch->Items->get_Count(); ++i)
        LeaderboardRecordFromItem(batch->Items->get_Item(i));
    auto* record = New<CloudUserRecord>();
    record->Id = String::New("10");
    store->Save(users, record->Id, UserRecordToItem(record), identity);
    Tavix::Cloud::CloudKit::Close();
    std::remove(path.c_str());
}

void FuzzSaveText(const std::string& bytes)
{
    auto* stored = New<CloudUserRecord>();
    stored->Id = String::New("10");
    stored->ProgressJson = String::New(bytes.c_str(), static_cast<int32_t>(bytes.size()));
    ReadSaveText(stored->ProgressJson);
    if (New<CloudUserRecord>(stored)->Progress == nullptr)
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    try
    {
        if (data[0] & 1)
            FuzzSaveText(bytes);
        else
            FuzzStore(bytes);
    }
    catch (const ScriptingThrownException&)
    {
        __builtin_trap();
    }
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    static const FuzzTextSeed kSeeds[] = {
        {"store", "\x00{\"tables\": {\"Users\": {\"10\": {\"FBUserId\": \"10\", \"ProgressJson\": "
                  "\"{}\"}}, \"Leaderboard\": {\"20\": {\"FBUserId\": \"20\", \"Levels\": \"\", "
                  "\"PictureId\": 4}}}, \"requests\": [\"load Users 10 unauthenticated\"]}"},
        {"store-empty", "\x00{}"},
        {"store-not-json", "\x00{\"tables\": {"},
        {"store-table-list", "\x00{\"tables\": {\"Users\": [1]}}"},
        {"store-item-text", "\x00{\"tables\": {\"Leaderboard\": {\"20\": \"x\"}}}"},
        {"store-wrong-types", "\x00{\"tables\": {\"Leaderboard\": {\"20\": {\"FBUserId\": 5, "
                              "\"PictureId\": 99999999999}}}, \"requests\": 3}"},
        {"save", "\x01{\"coins\": 7, \"levels\": [{\"level\": 1}]}"},
        {"save-empty", "\x01"},
        {"save-broken", "\x01{\"coins"},
        {"save-list", "\x01[1, {\"a\": ]"},
    };
    return FuzzTextSeeds(kSeeds);
}
