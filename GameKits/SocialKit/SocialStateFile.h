#pragma once
// The social kit's state file as the player names it (`--social FILE`), kept
// until the kit first initialises, and the check the player makes of it at
// start: a file that cannot be read, holds no JSON object, or whose known
// members have the wrong kinds stops the player with the reason.

#include <string>

bool CheckSocialStateFile(const std::string& path, std::string& reason);
void SetSocialStateFile(const std::string& path);
const std::string& GetSocialStateFile();
