#pragma once
// The application's user defaults, standing in for the platform's defaults
// object: named values, each an integer or a text, kept in memory and written
// to a file when synchronised. The file ("UserDefaults" in the preferences
// folder of HostFolders.h) is read at the first access.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// False when the key is absent or holds another type.
bool HostDefaultsGetString(std::string_view key, std::string* value);
bool HostDefaultsGetInteger(std::string_view key, int64_t* value);
void HostDefaultsSetString(std::string_view key, std::string_view value);
void HostDefaultsSetInteger(std::string_view key, int64_t value);
// Present under either type.
bool HostDefaultsHasKey(std::string_view key);
void HostDefaultsRemove(std::string_view key);
// Every key, in the file's order.
std::vector<std::string> HostDefaultsKeys();
// Writes the values to the file; false when it could not be written, or when
// the file exists but could not be read (it is left as it is). The text goes to
// a temporary file beside it (beside a symbolic link's target, which is the
// file replaced), is flushed to the disk, and then renamed over the file: after
// a crash the file holds either the old or the new values.
bool HostDefaultsSynchronize();
// HostDefaultsSynchronize, but true without writing when the values would
// write the text last read from or written to the file.
bool HostDefaultsSynchronizeChanges();
// Keeps the values in path instead (null: back to the preferences folder) and
// forgets those in memory.
void HostDefaultsSetFile(const char* path);
// Forgets the values in memory: the next access reads the file again.
void HostDefaultsReload();
// Receives what reading the file found wrong (a file that exists but cannot be
// read, which saving then leaves as it is; a last line cut short, which is
// dropped). Null: printed on the standard error.
using HostDefaultsWarningHandler = void (*)(const char* message);
void HostDefaultsSetWarningHandler(HostDefaultsWarningHandler handler);

// The file's text form: one entry a line, "s" or "i", a tab, the key, a tab,
// the value; backslash, tab and line feed escaped as \\, \t and \n. A line
// ends at a line feed (a carriage return before it is part of the end); lines
// that do not parse are skipped, and so is a last line without its end.
std::string HostDefaultsFormat();
void HostDefaultsParse(std::string_view text);
