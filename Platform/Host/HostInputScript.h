#pragma once
// Input scripts: host events stamped with the frame before which they arrive.
// One event a line: the frame (a whole number from 0), the event's name, then
// its arguments, separated by spaces or tabs; '#' starts a comment; blank lines
// are skipped. Events keep the file's order within a frame and come out sorted
// by frame.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct HostScriptEvent
{
    int64_t frame;
    std::string name;
    std::vector<std::string> arguments;
    int line;  // from 1
};

// False with error set ("line 3: ...") when a line does not parse.
bool HostParseInputScript(std::string_view text, std::vector<HostScriptEvent>& events,
                          std::string& error);
// Reads and parses the file.
bool HostReadInputScript(const char* path, std::vector<HostScriptEvent>& events,
                         std::string& error);
