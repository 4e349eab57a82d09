/*
 * Replaces regex matches in a managed string by converting all three texts to UTF-8, running
 * std::regex_replace over them and making a new string from the result. Arguments are checked in
 * order before any conversion, and the pattern is compiled anew on each call.
 */
#include "Kits/ClassLibrary/SystemRegex.h"

#include <regex>
#include <string>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System::Text::RegularExpressions
{
String* Regex::Replace(String* input, String* pattern, String* replacement)
{
    if (input == nullptr)
        ThrowArgumentNullException("input");
    if (pattern == nullptr)
        ThrowArgumentNullException("pattern");
    if (replacement == nullptr)
        ThrowArgumentNullException("replacement");
    std::regex expression;
    try
    {
        // A malformed pattern throws here as a C++ std::regex_error, which is turned into a
        // managed exception carrying its text.
        expression.assign(pattern->ToUTF8(), std::regex::ECMAScript);
    }
    catch (const std::regex_error& e)
    {
        Throw(New<ArgumentException>(String::New(e.what())));
    }
    const std::string result =
        std::regex_replace(input->ToUTF8(), expression, replacement->ToUTF8());
    return String::New(result.c_str(), result.size());
}
}  // namespace System::Text::RegularExpressions

TAVIX_MANAGED_CLASS_REGISTRATION(System::Text::RegularExpressions::Regex, "System",
                                 "System.Text.RegularExpressions", "Regex", REGEX_MEMBERS);
