/*
 * Holds the social state file's path for the whole process and checks a candidate file against a
 * table of member kinds; the check stores nothing, so a caller that wants the file used must also
 * set it.
 */
#include "GameKits/SocialKit/SocialStateFile.h"

#include <iterator>

#include "GameKits/KitJson/KitStateFile.h"

namespace
{
// A function-local static is built on first use, so start-up code elsewhere can set it; the path
// is empty until then.
std::string& StateFile()
{
    static std::string path;
    return path;
}

// The members of the state and the kind each must have when present.
constexpr KitStateMember kMembers[] = {
    {"appId", JSONValue::kString},       {"token", JSONValue::kString},
    {"player", JSONValue::kObject},      {"loggedIn", JSONValue::kBool},
    {"login", JSONValue::kString},       {"logoutFrames", JSONValue::kNumber},
    {"permissions", JSONValue::kObject}, {"friends", JSONValue::kArray},
    {"invitable", JSONValue::kArray},    {"scores", JSONValue::kObject},
    {"replies", JSONValue::kObject},     {"errors", JSONValue::kObject},
    {"delays", JSONValue::kObject},
};
}  // namespace

bool CheckSocialStateFile(const std::string& path, std::string& reason)
{
    return CheckKitStateFile(path, kMembers, std::size(kMembers), reason);
}

void SetSocialStateFile(const std::string& path)
{
    StateFile() = path;
}

const std::string& GetSocialStateFile()
{
    return StateFile();
}
