/*
 * Works on path texts by looking for '/' and '.' characters, without asking the file system
 * anything. The short helpers cut or join at one position and return new strings. The cleaning
 * functions build on each other: NormalizePathName calls CanonicalizePath, which first calls
 * StripPathPrefixes and then resolves "." and ".." on a list of components. SkipPathPrefix instead
 * returns a pointer into the caller's text, so its result lives as long as that text.
 */
#include "Foundation/Utilities/PathNameUtility.h"

#include <cstring>

namespace
{
EngineString ToEngineString(std::string_view text)
{
    return EngineString(text.data(), text.size());
}

// The position of the extension's '.', or npos when the last component has none.
size_t ExtensionDot(std::string_view path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return dot;
    // A dot counts when no '/' comes after it: in "a.b/c" the dot at 1 lies before the slash at 3,
    // so the path has no extension.
    size_t slash = path.rfind('/');
    if (slash != std::string_view::npos && slash > dot)
        return std::string_view::npos;
    // A dot in first place counts too: ".cfg" has the extension "cfg" and nothing before it.
    return dot;
}

char FoldASCII(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Erases the text before the count-th '/' at or after start (keeping that '/'):
// before the last '/' found when fewer follow, before start - 1 when none does.
void EraseUpToSlash(EngineString& text, size_t start, int count)
{
    size_t pos = start;
    for (size_t i = start; i < text.size() && count > 0; ++i)
    {
        if (text[i] == '/')
        {
            pos = i + 1;
            --count;
        }
    }
    // pos is one past the slash, so erasing pos - 1 characters leaves that slash in front. The
    // callers pass a start of 3 or more, which keeps the subtraction from wrapping.
    text.erase(0, pos - 1);
}
}  // namespace

EngineString AppendPathName(std::string_view path, std::string_view name)
{
    if (path.empty())
        return ToEngineString(name);
    if (name.empty())
        return ToEngineString(path);
    EngineString result;
    result.reserve(path.size() + name.size() + 1);
    result.append(path.data(), path.size());
    bool pathSlash = path.back() == '/';
    bool nameSlash = name.front() == '/';
    // "a/" with "/b" loses one slash and "a" with "b" gains one; both give "a/b".
    if (pathSlash && nameSlash)
        name.remove_prefix(1);
    else if (!pathSlash && !nameSlash)
        result.push_back('/');
    result.append(name.data(), name.size());
    return result;
}

EngineString AppendPathNameExtension(std::string_view path, std::string_view extension)
{
    EngineString result = ToEngineString(path);
    if (extension.empty())
        return result;
    result.push_back('.');
    result.append(extension.data(), extension.size());
    return result;
}

EngineString GetPathNameExtension(std::string_view path)
{
    size_t dot = ExtensionDot(path);
    if (dot == std::string_view::npos)
        return EngineString();
    // For "name." the substring starts at the very end and is empty, the same answer as for a path
    // without a dot.
    return ToEngineString(path.substr(dot + 1));
}

EngineString DeletePathNameExtension(std::string_view path)
{
    size_t dot = ExtensionDot(path);
    return ToEngineString(dot == std::string_view::npos ? path : path.substr(0, dot));
}

EngineString DeleteLastPathNameComponent(std::string_view path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return EngineString();
    // A path ending in '/' loses just that slash: "a/b/" gives "a/b", while "/a" gives "".
    return ToEngineString(path.substr(0, slash));
}

EngineString GetLastPathNameComponent(std::string_view path)
{
    size_t slash = path.rfind('/');
    return ToEngineString(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

PathComponents SplitPathComponents(const char* text, size_t length, char separator)
{
    PathComponents pieces;
    size_t begin = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        // The extra step at i == length closes the last piece without reading text[length], so the
        // text needs no terminator.
        if (i == length || text[i] == separator)
        {
            if (i > begin)
                pieces.emplace_back(text + begin, i - begin);
            begin = i + 1;
        }
    }
    return pieces;
}

EngineString StripLeadingSlash(std::string_view path)
{
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        path.remove_prefix(1);
    return ToEngineString(path);
}

void ConvertBackslashesToSlashes(char* text)
{
    for (; *text != '\0'; ++text)
    {
        if (*text == '\\')
            *text = '/';
    }
}

EngineString StripPathPrefixes(std::string_view path)
{
    EngineString text = ToEngineString(path);
    // Converting first lets the tests below match prefixes written with either kind of slash.
    for (char& c : text)
    {
        if (c == '\\')
            c = '/';
    }
    // The "//?/" and "//./" forms also begin with "//", so they have to be handled before the
    // plain server form.
    if (text.starts_with("//?/"))
    {
        // "//?/C:/x" has a ':' and is cut at the first slash after the drive, giving "/x".
        // "//?/UNC/server/share/x" has none, so the search starts inside the server name at 9 and
        // passes two slashes, also giving "/x".
        int count = text.find(':', 4) != EngineString::npos ? 1 : 2;
        size_t start = text.compare(4, 4, "UNC/") == 0 ? 9 : 5;
        EraseUpToSlash(text, start, count);
    }
    if (text.starts_with("//./"))
        EraseUpToSlash(text, 5, 1);
    // "//server/share/x" becomes "/x"; with no further slash, "//server" loses just its first two
    // characters.
    if (text.starts_with("//"))
        EraseUpToSlash(text, 3, 2);
    size_t colon = text.find(':');
    if (colon != EngineString::npos)
        text.erase(0, colon + 1);
    return text;
}

EngineString CanonicalizePath(std::string_view path, bool makeRelative)
{
    EngineString text = StripPathPrefixes(path);
    // The search resumes at the same position, so "a///b" loses one slash per turn until a single
    // one is left.
    for (size_t doubled = text.find("//"); doubled != EngineString::npos;
         doubled = text.find("//", doubled))
        text.erase(doubled, 1);
    if (text.empty())
        return text;

    bool leadingSlash = text.front() == '/';
    bool trailingSlash = text.back() == '/';

    // Kept components, as views into text.
    std::vector<std::string_view, stl_allocator<std::string_view, kMemTempAlloc>> kept;
    // The views in kept point into text, so text must not be modified from here on.
    std::string_view rest(text);
    while (!rest.empty())
    {
        size_t slash = rest.find('/');
        std::string_view component = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        if (component.empty() || component == ".")
            continue;
        // "a/../../b" gives "../b", because the second ".." finds nothing to cancel and is kept;
        // with makeRelative it is dropped and the result is "b". A kept ".." is not cancelled by
        // another one, so "../.." stays whole.
        if (component == "..")
        {
            // ".." cancels a real component only; one in first place stays
            // unless the result must be relative.
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (!(kept.empty() && makeRelative))
                kept.push_back(component);
            continue;
        }
        kept.push_back(component);
    }

    EngineString result;
    // When everything cancels out the result is empty, even for "/" or "/a/..": the leading slash
    // is added after this test.
    if (kept.empty())
        return result;
    if (leadingSlash && !makeRelative)
        result.push_back('/');
    for (std::string_view component : kept)
    {
        result.append(component.data(), component.size());
        result.push_back('/');
    }
    // Every component brought a '/' with it; the last one stays if the input ended with a slash.
    if (!trailingSlash)
        result.pop_back();
    return result;
}

const char* SkipPathPrefix(const char* text, const char* prefix, size_t prefixLength, bool anchored)
{
    if (anchored)
    {
        if (std::strncmp(text, prefix, prefixLength) == 0)
            text += prefixLength;
    }
    else
    {
        // Searching "data/res//x" for "res" stops after the match, and the loop below then moves
        // on to "x".
        std::string_view view(text);
        size_t found = view.find(std::string_view(prefix, prefixLength));
        if (found != std::string_view::npos)
            text += found + prefixLength;
    }
    while (*text == '/')
        ++text;
    return text;
}

bool IsPathUnderFolder(std::string_view path, std::string_view folder)
{
    if (folder.size() > path.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i)
    {
        if (FoldASCII(path[i]) != FoldASCII(folder[i]))
            return false;
    }
    // The boundary test keeps "/data2" from counting as under "/data". Equal sizes are tested
    // first, so path[folder.size()] is read just when that index exists.
    return path.size() == folder.size() || folder.empty() || path[folder.size()] == '/' ||
           folder.back() == '/';
}

EngineString NormalizePathName(std::string_view path)
{
    // The copy is needed because the conversion writes in place. CanonicalizePath also strips
    // prefixes, so "C:\a\..\b" ends up as "/b".
    EngineString text(path);
    ConvertBackslashesToSlashes(text.data());
    return CanonicalizePath(text, false);
}
