/*
 * Keeps the path of the social state file for the whole process and checks whether a file can
 * serve as one. The check and the setter are independent: checking does not store the path, and
 * setting does not look at the file, so a caller who wants both checks first.
 */
#include "Platform/Kits/Social/SocialStateFile.h"

#include <fstream>
#include <sstream>

#include "Runtime/Utilities/JSONReader.h"

namespace
{
// A local static is built on first use, so the path can be set even while other globals are still
// being initialised.
std::string& StateFile()
{
    static std::string path;
    return path;
}

// The members of the state and the kind each must have when present.
struct MemberKind
{
    const char* name;
    JSONValue::Type type;
};
// Only the outer kind is checked: a "player" that is a string fails, but what lies inside the
// object is not looked at. Absent and unlisted members pass.
constexpr MemberKind kMembers[] = {
    {"appId", JSONValue::kString},       {"token", JSONValue::kString},
    {"player", JSONValue::kObject},      {"loggedIn", JSONValue::kBool},
    {"login", JSONValue::kString},       {"logoutFrames", JSONValue::kNumber},
    {"permissions", JSONValue::kObject}, {"friends", JSONValue::kArray},
    {"invitable", JSONValue::kArray},    {"scores", JSONValue::kObject},
    {"replies", JSONValue::kObject},     {"errors", JSONValue::kObject},
    {"delays", JSONValue::kObject},
};
}  // namespace

// Writes reason only on failure.
bool CheckSocialStateFile(const std::string& path, std::string& reason)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        reason = "cannot read " + path;
        return false;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    JSONValue state;
    EngineString error;
    if (!ParseJSON(bytes.str(), state, &error))
    {
        reason = path + ": " + std::string(error.c_str());
        return false;
    }
    if (!state.IsObject())
    {
        reason = path + ": the state is no JSON object";
        return false;
    }
    // Stops at the first mismatch in table order, so the reason names one member.
    for (const MemberKind& member : kMembers)
        if (const JSONValue* value = state.Find(member.name);
            value != nullptr && value->GetType() != member.type)
        {
            reason = path + ": " + member.name + " has the wrong kind";
            return false;
        }
    return true;
}

void SetSocialStateFile(const std::string& path)
{
    StateFile() = path;
}

// The reference is to the shared string, empty until a path is set, and shows later changes.
const std::string& GetSocialStateFile()
{
    return StateFile();
}
