#pragma once
// PathUtil: joins resource and file path parts and normalises their
// separators, for every loader of the game that builds a path.

#include "Kits/ClassLibrary/SystemString.h"

namespace Game::Board
{
// The separator that paths use, and the one Normalize replaces by it.
extern const char* const kPathSeparator;
extern const char* const kPathSeparatorToReplace;

#define PATH_UTIL_MEMBERS(X) X(Methods, Combine, Normalize)

class PathUtil : public System::Object
{
    TAVIX_MANAGED_CLASS(PathUtil, System::Object)

    // The two parts joined as the base library joins paths (the second alone
    // when it is rooted or the first is empty; one separator between), then
    // normalised without trimming.
    static System::String* Combine(System::String* first, System::String* second);
    // Null for null; every separator to replace becomes the path separator;
    // with trimEnd a last separator goes, with trimStart a first one.
    static System::String* Normalize(System::String* path, bool trimEnd, bool trimStart);

    TAVIX_MANAGED_MEMBERS(PATH_UTIL_MEMBERS)
};
}  // namespace Game::Board
