/*
 * Keeps typed values in one sorted map and moves them between memory and a line-based text file.
 * The public functions take s_Lock and then call the helpers, which rely on the lock being held;
 * those that need the values run LoadLocked first, so the file is read lazily. Loading goes
 * through ParseLocked and Unescape, saving through FormatLocked, Escape and SynchronizeLocked.
 * Setters change memory only: nothing reaches the disk until one of the synchronise functions
 * runs.
 */
#include "Platform/Host/HostUserDefaults.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <variant>

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostFolders.h"

namespace
{
using Value = std::variant<int64_t, std::string>;

// Guards all the state below. It is not recursive, so code that runs under it must not call a
// public function of this file.
std::mutex s_Lock;
bool s_Loaded = false;
// The transparent comparator lets find take a string_view without building a string. The sorted
// order makes the formatted text the same for the same values, which the comparison in
// HostDefaultsSynchronizeChanges relies on.
std::map<std::string, Value, std::less<>> s_Values;
// Unset means the preferences folder. An empty path that is set means no file: nothing is loaded
// and saving fails.
std::optional<std::string> s_File;
// Set when the file exists but could not be read: saving then leaves it as it is.
bool s_Unreadable = false;
// The file's text as last read or written, while known.
std::optional<std::string> s_StoredText;
HostDefaultsWarningHandler s_WarningHandler = nullptr;

// Reached from loading and parsing with s_Lock held, so a handler that calls back into the
// defaults would deadlock.
void Warn(const std::string& message)
{
    if (s_WarningHandler != nullptr)
        s_WarningHandler(message.c_str());
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

std::string FilePath()
{
    if (s_File)
        return *s_File;
    const char* folder = HostGetPreferencesPath();
    return folder != nullptr ? std::string(folder) + "/UserDefaults" : std::string();
}

// Copies unescaped stretches whole. For a, tab, b: at i = 1 it appends "a" and the two characters
// \t, sets run to 2, and the final append adds "b".
void Escape(std::string& out, std::string_view text)
{
    size_t run = 0;  // start of the characters not yet copied
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c != '\\' && c != '\t' && c != '\n' && c != '\r')
            continue;
        out.append(text, run, i - run);
        out += c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
        run = i + 1;
    }
    out.append(text, run);
}

// Fails on an unknown escape or a lone backslash at the end; out then holds only the part decoded
// so far.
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
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

// Adds to the values already in memory; a key met again takes the later value, whatever its type.
void ParseLocked(std::string_view text)
{
    std::string key;
    std::string value;
    while (!text.empty())
    {
        size_t end = text.find('\n');
        if (end == std::string_view::npos)
        {
            // A file cut short: its last entry may have lost part of its value.
            Warn(
                "The user defaults' last line has no end and was dropped: the file was cut short.");
            break;
        }
        std::string_view line = text.substr(0, end);
        text = text.substr(end + 1);
        // Only a raw carriage return is dropped here. One that belongs to a value was written as
        // \r by Escape, so it survives.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        size_t tab1 = line.find('\t');
        size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        // The type must be exactly one character. In "i", tab, "volume", tab, "5" the tabs are at
        // 1 and 8, so the key is the 6 characters from 2 and the value starts at 9.
        if (tab1 != 1 || tab2 == std::string_view::npos)
            continue;
        if (!Unescape(line.substr(2, tab2 - 2), key) || !Unescape(line.substr(tab2 + 1), value))
            continue;
        if (line[0] == 's')
            s_Values[key] = value;
        else if (line[0] == 'i')
        {
            char* stop = nullptr;
            // strtoll reports overflow only through errno and never clears it, so an older error
            // would otherwise reject a good number. Empty text, trailing characters ("12x") and
            // out-of-range numbers leave the key unchanged.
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
    // Set before reading, so a failed read is not tried again, nor its warning repeated, at every
    // access.
    s_Loaded = true;
    s_Unreadable = false;
    s_StoredText.reset();
    std::string path = FilePath();
    if (path.empty())
        return;
    std::string text;
    if (int reason = HostReadWholeFile(path.c_str(), text); reason != 0)
    {
        // A missing file is the normal first start: no warning, and saving may create it.
        // s_StoredText stays unset, which differs even from an empty text, so the first
        // synchronise writes.
        if (reason == ENOENT)
            return;
        s_Unreadable = true;
        Warn("The user defaults could not be read from " + path + " (" + std::strerror(reason) +
             "): the file is left as it is and not saved over.");
        return;
    }
    ParseLocked(text);
    s_StoredText = std::move(text);
}

// The file that a save replaces: the target of a symbolic link at path, so
// that the link stays.
std::string ResolveLinks(std::string path)
{
    // The bound ends a cycle of links. Normally readlink fails first, because the path is no link
    // or does not exist yet.
    for (int depth = 0; depth < 40; ++depth)
    {
        char target[PATH_MAX];
        ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0)
            break;
        std::string next(target, size_t(length));
        size_t slash = path.rfind('/');
        // A relative target counts from the link's own folder: "/a/b/file" pointing to "c" gives
        // "/a/b/c".
        if (next.front() != '/' && slash != std::string::npos)
            next = path.substr(0, slash + 1) + next;
        path = std::move(next);
    }
    return path;
}

// write may take only part of the text, so the rest is offered again. A result of 0 counts as
// failure, which keeps the loop from spinning.
bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty())
    {
        ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(size_t(n));
    }
    return true;
}

// Makes a rename in the file's folder durable.
void SyncFolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : path.substr(0, slash);
    // Failures are ignored here: the rename has already happened, and only its durability is at
    // stake.
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

std::string FormatLocked()
{
    std::string text;
    for (const auto& [key, value] : s_Values)
    {
        text += std::holds_alternative<int64_t>(value) ? "i\t" : "s\t";
        // Keys are escaped too; a raw tab or line feed in one would break the line's fields.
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

// Replaces an integer stored under the same key; the key then answers only to
// HostDefaultsGetString.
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

namespace
{
// Expects LoadLocked to have run, since s_Unreadable comes from it.
bool SynchronizeLocked(std::string text)
{
    if (s_Unreadable)
        return false;
    std::string path = FilePath();
    if (path.empty())
        return false;
    path = ResolveLinks(std::move(path));
    std::string temporary = path + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The data must be on the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    bool written = WriteAll(fd, text) && fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even when writing
    // failed.
    written = close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    SyncFolderOf(path);
    // Remembered only after a successful rename, so a failed save is tried again by the next
    // HostDefaultsSynchronizeChanges.
    s_StoredText = std::move(text);
    return true;
}
}  // namespace

bool HostDefaultsSynchronize()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    LoadLocked();
    return SynchronizeLocked(FormatLocked());
}

bool HostDefaultsSynchronizeChanges()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    LoadLocked();
    std::string text = FormatLocked();
    // An unreadable file must not pass as unchanged; it goes on to SynchronizeLocked, which
    // answers false.
    if (!s_Unreadable && s_StoredText == text)
        return true;
    return SynchronizeLocked(std::move(text));
}

bool HostDefaultsHasKey(std::string_view key)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    LoadLocked();
    return s_Values.find(key) != s_Values.end();
}

void HostDefaultsRemove(std::string_view key)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    LoadLocked();
    auto it = s_Values.find(key);
    if (it != s_Values.end())
        s_Values.erase(it);
}

std::vector<std::string> HostDefaultsKeys()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    LoadLocked();
    std::vector<std::string> keys;
    for (const auto& entry : s_Values)
        keys.push_back(entry.first);
    return keys;
}

// Changes not yet synchronised are lost. The new file is not opened here but at the next access
// that loads.
void HostDefaultsSetFile(const char* path)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_File = path != nullptr ? std::optional<std::string>(path) : std::nullopt;
    s_Values.clear();
    s_Loaded = false;
    s_Unreadable = false;
}

void HostDefaultsReload()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Values.clear();
    s_Loaded = false;
    s_Unreadable = false;
}

void HostDefaultsSetWarningHandler(HostDefaultsWarningHandler handler)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_WarningHandler = handler;
}

std::string HostDefaultsFormat()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    LoadLocked();
    return FormatLocked();
}

// Marks the values as loaded, so a later access does not read the file on top of the parsed text.
void HostDefaultsParse(std::string_view text)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Loaded = true;
    ParseLocked(text);
}
