#pragma once
// Building, splitting and cleaning up path texts. Paths are byte strings with
// '/' as the only separator; nothing here knows about encodings.

#include <cstddef>
#include <string_view>
#include <vector>

#include "Foundation/Utilities/EngineString.h"

using PathComponents = std::vector<EngineString, stl_allocator<EngineString, kMemString>>;

// path and name joined with exactly one '/' between them; either alone when the
// other is empty.
EngineString AppendPathName(std::string_view path, std::string_view name);
// path + "." + extension; path alone when extension is empty.
EngineString AppendPathNameExtension(std::string_view path, std::string_view extension);
// The text after the last '.' of the last component; "" when it has none.
EngineString GetPathNameExtension(std::string_view path);
// path without the extension of its last component.
EngineString DeletePathNameExtension(std::string_view path);
// The text before the last '/'; "" when there is none.
EngineString DeleteLastPathNameComponent(std::string_view path);
// The text after the last '/'; the whole path when there is none.
EngineString GetLastPathNameComponent(std::string_view path);
// The non-empty pieces between separators.
PathComponents SplitPathComponents(const char* text, size_t length, char separator);
// Drops one leading '/' unless the path is "/" or begins with "//".
EngineString StripLeadingSlash(std::string_view path);
// Replaces every '\' by '/' in place.
void ConvertBackslashesToSlashes(char* text);
// Removes drive letters, "//?/", "//./" and "//server/share" prefixes.
EngineString StripPathPrefixes(std::string_view path);
// Removes "." and ".." components and doubled separators. A ".." cancels the
// real component before it; a leading ".." is kept, or dropped when
// makeRelative is set (the result then never starts with '/').
EngineString CanonicalizePath(std::string_view path, bool makeRelative);
// Backslashes turned into '/', then canonicalised keeping a leading '/' and
// leading ".." components (so a caller can see where the path leads).
EngineString NormalizePathName(std::string_view path);
// Skips the prefix (at the start when anchored, else its first occurrence
// anywhere) and every '/' after it; the text itself when the prefix is absent.
const char* SkipPathPrefix(const char* text, const char* prefix, size_t prefixLength,
                           bool anchored);
// folder is an ASCII-case-insensitive prefix of path ending at a component
// boundary.
bool IsPathUnderFolder(std::string_view path, std::string_view folder);
