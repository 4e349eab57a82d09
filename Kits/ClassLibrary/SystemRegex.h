#pragma once
// System.Text.RegularExpressions.Regex: replacement of every match of a
// pattern (ECMAScript syntax).

#include "Kits/ClassLibrary/SystemObject.h"

namespace System
{
class String;

namespace Text::RegularExpressions
{
#define REGEX_MEMBERS(X) X(Method, Replace)

class Regex final : public Object
{
    TAVIX_MANAGED_CLASS(Regex, Object)

    // The input with every match of the pattern replaced by the replacement
    // ($1 and the like name groups). A null argument raises
    // ArgumentNullException, a malformed pattern ArgumentException.
    static String* Replace(String* input, String* pattern, String* replacement);

    TAVIX_MANAGED_MEMBERS(REGEX_MEMBERS)
};
}  // namespace Text::RegularExpressions
}  // namespace System
