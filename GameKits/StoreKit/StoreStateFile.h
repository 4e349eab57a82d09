#pragma once
// The store kit's state file as the player names it (`--store FILE`), kept
// until the kit's first operation opens it, and the check the player makes of
// it at start: a file that cannot be read, holds no JSON object, or whose
// known members have the wrong kinds stops the player with the reason.

#include <string>

bool CheckStoreStateFile(const std::string& path, std::string& reason);
void SetStoreStateFile(const std::string& path);
const std::string& GetStoreStateFile();
