#pragma once
// The check the player makes of a kit's JSON state file at start: it must be
// readable, hold a JSON object, and give each of the known members that it
// holds the kind named for it.

#include <cstddef>
#include <string>

#include "Foundation/Utilities/JSONReader.h"

struct KitStateMember
{
    const char* name;
    JSONValue::Type type;
};

// False, with the reason (the path first), for a file that fails the check.
bool CheckKitStateFile(const std::string& path, const KitStateMember* members, size_t count,
                       std::string& reason);
