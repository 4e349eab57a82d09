// Path texts from outside: entry names of web archives are canonicalised
// before use, and archive and memory paths are split at their prefixes. A
// relative canonical path must never climb above its root or start at '/'.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Foundation/Utilities/PathNameUtility.h"
#include "Fuzz/FuzzSeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The view covers exactly the input's bytes: it has no terminator and may hold zero bytes.
    std::string_view text(reinterpret_cast<const char*>(data), size);

    EngineString relative = CanonicalizePath(text, true);
    if (!relative.empty() && relative.front() == '/')
        __builtin_trap();
    // Whole components are compared, so a name such as "a..b" passes while a lone ".." left after
    // canonicalising traps.
    PathComponents components = SplitPathComponents(relative.data(), relative.size(), '/');
    for (const EngineString& component : components)
    {
        if (component == "." || component == "..")
            __builtin_trap();
    }
    if (relative.find("//") != EngineString::npos)
        __builtin_trap();

    // Without the relative flag a leading '/' is not checked, only that no doubled separator is
    // left.
    EngineString kept = CanonicalizePath(text, false);
    if (kept.find("//") != EngineString::npos)
        __builtin_trap();

    // SkipPathPrefix takes a C string, so the text is copied to gain a terminator. A zero byte
    // inside the input ends that string early, hence the upper bound is strlen and not size: for
    // "mem:", a zero and "x", the result may be at most 4 past the start.
    std::string terminated(text);
    const char* rest = SkipPathPrefix(terminated.c_str(), "archive:/", 9, true);
    if (rest < terminated.c_str() || rest > terminated.c_str() + std::strlen(terminated.c_str()))
        __builtin_trap();
    rest = SkipPathPrefix(terminated.c_str(), "mem:", 4, false);
    if (rest < terminated.c_str() || rest > terminated.c_str() + std::strlen(terminated.c_str()))
        __builtin_trap();

    // The results are dropped; these calls can fail the run only by crashing or by a sanitizer's
    // report.
    StripPathPrefixes(text);
    IsPathUnderFolder(text, relative);
    AppendPathName(relative, text);
    GetPathNameExtension(text);
    DeletePathNameExtension(text);
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    // In "a/../.." the first ".." uses up "a" and the second has nothing left to remove.
    static const FuzzTextSeed kSeeds[] = {
        {"archive", "archive://CAB-1/data"},
        {"cancel", "a/../.."},
        {"climb", "../../etc/passwd"},
        {"colons", "a:b:c/../../d"},
        {"device", "//./C:/dir"},
        {"dots", "/a/./b/../c"},
        {"drive", "C:\\data\\..\\x\\"},
        {"empty", ""},
        {"memory", "mem:/Web//Cache/X.txt"},
        {"unc", "//?/UNC/server/share/dir/x"},
    };
    return FuzzTextSeeds(kSeeds);
}
