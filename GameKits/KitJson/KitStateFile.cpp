/*
 * Checks a state file in a fixed order: open, parse, object at the root, then the kind of each
 * listed member. The first failure ends the check and gives the reason.
 */
#include "GameKits/KitJson/KitStateFile.h"

#include <fstream>
#include <sstream>

bool CheckKitStateFile(const std::string& path, const KitStateMember* members, size_t count,
                       std::string& reason)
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
    // A listed member that the file lacks passes, and names outside the list are not looked at.
    for (size_t i = 0; i < count; ++i)
        if (const JSONValue* value = state.Find(members[i].name);
            value != nullptr && value->GetType() != members[i].type)
        {
            reason = path + ": " + members[i].name + " has the wrong kind";
            return false;
        }
    return true;
}
