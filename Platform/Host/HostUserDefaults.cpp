#include "Platform/Host/HostUserDefaults.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <variant>

#include "Platform/Host/HostFolders.h"

namespace
{
using Value = std::variant<int64_t, std::string>;

std::mutex s_Lock;
bool s_Loaded = false;
std::map<std::string, Value, std::less<>> s_Values;

std::string FilePath()
{
    const char* folder = HostGetPreferencesPath();
    return folder != nullptr ? std::string(folder) + "/UserDefaults" : std::string();
}

void Escape(std::string& out, std::string_view text)
{
    for (char c : text)
    {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
}

bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i])
        {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            default:
                return false;
        }
    }
    return true;
}

void ParseLocked(std::string_view text)
{
    std::string key;
    std::string value;
    while (!text.empty())
    {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        size_t tab1 = line.find('\t');
        size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab1 != 1 || tab2 == std::string_view::npos)
            continue;
        if (!Unescape(line.substr(2, tab2 - 2), key) || !Unescape(line.substr(tab2 + 1), value))
            continue;
        if (line[0] == 's')
            s_Values[key] = value;
        else if (line[0] == 'i')
        {
            char* stop = nullptr;
            errno = 0;
            long long number = std::strtoll(value.c_str(), &stop, 10);
            if (!value.empty() && *stop == '\0' && errno == 0)
                s_Values[key] = int64_t(number);
        }
    }
}

void LoadLocked()
{
    if (s_Loaded)
        return;
    s_Loaded = true;
    std::string path = FilePath();
    if (path.empty())
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ParseLocked(text);
}

std::string FormatLocked()
{
    std::string text;
    for (const auto& [key, value] : s_Values)
    {
        text += std::holds_alternative<int64_t>(value) ? "i\t" : "s\t";
        Escape(text, key);
        text += '\t';
        if (const int64_t* number = std::get_if<int64_t>(&value))
            text += std::to_string(*number);
        else
            Escape(text, std::get<std::string>(value));
        text += '\n';
    }
    return text;
}
}  // namespace

bool HostDefaultsGetString(std::string_view key, std::string* value)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    LoadLocked();
    auto it = s_Values.find(key);
    if (it == s_Values.end() || !std::holds_alternative<std::string>(it->second))
        return false;
    *value = std::get<std::string>(it->second);
    return true;
}

bool HostDefaultsGetInteger(std::string_view key, int64_t* value)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    LoadLocked();
    auto it = s_Values.find(key);
    if (it == s_Values.end() || !std::holds_alternative<int64_t>(it->second))
        return false;
    *value = std::get<int64_t>(it->second);
    return true;
}

void HostDefaultsSetString(std::string_view key, std::string_view value)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    LoadLocked();
    s_Values[std::string(key)] = std::string(value);
}

void HostDefaultsSetInteger(std::string_view key, int64_t value)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    LoadLocked();
    s_Values[std::string(key)] = value;
}

bool HostDefaultsSynchronize()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    LoadLocked();
    std::string path = FilePath();
    if (path.empty())
        return false;
    // Written beside the file and renamed over it, so a reader never sees half.
    std::string temporary = path + ".new";
    std::string text = FormatLocked();
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void HostDefaultsReload()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Values.clear();
    s_Loaded = false;
}

std::string HostDefaultsFormat()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    LoadLocked();
    return FormatLocked();
}

void HostDefaultsParse(std::string_view text)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Loaded = true;
    ParseLocked(text);
}
