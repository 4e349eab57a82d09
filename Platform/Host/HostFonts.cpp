/*
 * Finds a font file by asking fontconfig for its best match and accepting it only when one of the
 * match's family names equals the request, since fontconfig readily offers a substitute. A fixed
 * list of further family names stands beside the lookup.
 */
#include "Platform/Host/HostFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

// What the leak checker of sanitizer builds leaves out: fontconfig keeps a few
// buffers of its configuration, unreachable, until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

std::string PlatformFontFilePath(const char* family, bool bold, bool italic)
{
    if (family == nullptr || family[0] == '\0' || !FcInit())
        return std::string();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before FcFontMatch: they apply the configuration's rules and
    // fill in the defaults that matching relies on.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    if (match == nullptr)
        return path;
    bool familyMatches = false;
    FcChar8* name = nullptr;
    // A font can carry several family names, for instance in different languages, so they are
    // tried in turn; the comparison is case-sensitive.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (std::strcmp(reinterpret_cast<const char*>(name), family) == 0)
        {
            familyMatches = true;
            break;
        }
    FcChar8* file = nullptr;
    // The file name belongs to match, so it is copied into path before match is destroyed.
    if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
    return path;
}

std::vector<std::string> GetPlatformFallbackFontNames()
{
    return {"Hiragino Kaku Gothic ProN",
            ".Hiragino Kaku Gothic Interface",
            "Heiti TC",
            ".Sukhumvit Set UI",
            "AppleGothic",
            ".LastResort"};
}
