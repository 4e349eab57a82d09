#include "GameKits/StoreKit/StoreStateFile.h"

#include <iterator>

#include "GameKits/KitJson/KitStateFile.h"

namespace
{
std::string& StoreFile()
{
    static std::string path;
    return path;
}

// The members of the state and the kind each must have when present.
constexpr KitStateMember kStoreMembers[] = {
    {"products", JSONValue::kArray},  {"requestError", JSONValue::kString},
    {"purchase", JSONValue::kString}, {"restore", JSONValue::kString},
    {"restored", JSONValue::kArray},
};
}  // namespace

bool CheckStoreStateFile(const std::string& path, std::string& reason)
{
    return CheckKitStateFile(path, kStoreMembers, std::size(kStoreMembers), reason);
}

void SetStoreStateFile(const std::string& path)
{
    StoreFile() = path;
}

const std::string& GetStoreStateFile()
{
    return StoreFile();
}
