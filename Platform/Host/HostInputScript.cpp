/*
 * Turns a text script into events sorted by frame. A line yields at most one event: what follows
 * '#' is dropped, and the remaining words become the frame, the name and the arguments. The first
 * bad line ends the parse with an error that gives its number, leaving the events before it in the
 * list, unsorted.
 */
#include "Platform/Host/HostInputScript.h"

#include <algorithm>
#include <cstring>

#include "Platform/Host/HostFiles.h"

namespace
{
constexpr int64_t kLastFrame = 1000000000000;

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size())
    {
        // CR counts as a blank, so scripts with CR LF line ends parse the same.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // Blanks at the end of the line leave an empty word here, which is not kept.
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseFrame(std::string_view word, int64_t& frame)
{
    if (word.empty())
        return false;
    frame = 0;
    for (char c : word)
    {
        if (c < '0' || c > '9')
            return false;
        frame = frame * 10 + (c - '0');
        // Checked after every digit, so frame is at most kLastFrame before the next one and
        // multiplying by 10 cannot overflow int64_t.
        if (frame > kLastFrame)
            return false;
    }
    return true;
}
}  // namespace

bool HostParseInputScript(std::string_view text, std::vector<HostScriptEvent>& events,
                          std::string& error)
{
    events.clear();
    int lineNumber = 0;
    while (!text.empty())
    {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a further newline the line is all that remains, and the emptied text ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        line = line.substr(0, line.find('#'));
        std::vector<std::string_view> words = Words(line);
        if (words.empty())
            continue;
        HostScriptEvent event{0, {}, {}, lineNumber};
        if (!ParseFrame(words[0], event.frame))
        {
            error = "line " + std::to_string(lineNumber) + ": '" + std::string(words[0]) +
                    "' is not a frame number";
            return false;
        }
        if (words.size() < 2)
        {
            error = "line " + std::to_string(lineNumber) + ": no event after the frame";
            return false;
        }
        event.name = words[1];
        for (size_t i = 2; i < words.size(); ++i)
            event.arguments.emplace_back(words[i]);
        events.push_back(std::move(event));
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const HostScriptEvent& a, const HostScriptEvent& b)
                     { return a.frame < b.frame; });
    return true;
}

bool HostReadInputScript(const char* path, std::vector<HostScriptEvent>& events, std::string& error)
{
    std::string text;
    if (int reason = HostReadWholeFile(path, text); reason != 0)
    {
        error = std::string("cannot read '") + path + "' (" + std::strerror(reason) + ")";
        return false;
    }
    return HostParseInputScript(text, events, error);
}
