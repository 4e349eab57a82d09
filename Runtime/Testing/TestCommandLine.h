#pragma once
// Gives the process the arguments a test needs, as the front end would: the
// texts stay alive until the next call.

#include <string>
#include <vector>

void SetTestCommandLine(std::vector<std::string> arguments);
