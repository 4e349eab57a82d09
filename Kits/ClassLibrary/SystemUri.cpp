/*
 * Turns URI text into absolute URI text by cutting it into views, choosing which parts come from
 * the base and which from the reference, and joining them again. Both constructors end in
 * ResolveUriReference, which runs Split on its two inputs, cleans the path with RemoveDotSegments
 * and rebuilds the string with Join. The one-argument constructor checks for a scheme first; the
 * two-argument one relies on the base already having passed that check.
 */
#include "Kits/ClassLibrary/SystemUri.h"

#include <string_view>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
namespace
{
constexpr const char* kNotAbsolute = "Invalid URI: The format of the URI could not be determined.";

// The views point into the text given to Split, so that string must outlive the parts. The has
// flags tell an absent part from an empty one: "a?" has a query of no characters, "a" has none.
struct UriParts
{
    std::string_view scheme;
    bool hasAuthority = false;
    std::string_view authority;
    std::string_view path;
    bool hasQuery = false;
    std::string_view query;
    bool hasFragment = false;
    std::string_view fragment;
};

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

size_t SchemeLength(std::string_view text)
{
    if (text.empty() || !IsAlpha(text[0]))
        return 0;
    for (size_t i = 1; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == ':')
            return i;
        if (!IsAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

UriParts Split(std::string_view text)
{
    UriParts parts;
    if (const size_t scheme = SchemeLength(text))
    {
        parts.scheme = text.substr(0, scheme);
        text.remove_prefix(scheme + 1);
    }
    // The fragment is cut first, so a '?' after '#' stays in the fragment. The query goes next, so
    // a '/' inside it cannot be taken for the end of the authority.
    if (const size_t hash = text.find('#'); hash != std::string_view::npos)
    {
        parts.hasFragment = true;
        parts.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    if (const size_t question = text.find('?'); question != std::string_view::npos)
    {
        parts.hasQuery = true;
        parts.query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    if (text.substr(0, 2) == "//")
    {
        text.remove_prefix(2);
        const size_t slash = text.find('/');
        parts.hasAuthority = true;
        parts.authority = text.substr(0, slash);
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    parts.path = text;
    return parts;
}

std::string RemoveDotSegments(std::string_view input)
{
    std::string output;
    while (!input.empty())
    {
        if (input.substr(0, 3) == "../")
            input.remove_prefix(3);
        else if (input.substr(0, 2) == "./")
            input.remove_prefix(2);
        else if (input.substr(0, 3) == "/./")
            input.remove_prefix(2);
        else if (input == "/.")
            input = "/";
        else if (input.substr(0, 4) == "/../" || input == "/..")
        {
            // Keeps the slash after the dots and drops the last output segment: with "/b/c"
            // written and "/../g" left, output becomes "/b" and input "/g". With no output left, a
            // further ".." removes nothing.
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        }
        else if (input == "." || input == "..")
            input = {};
        else
        {
            // Searching from 1 keeps a leading '/' with its segment and makes each pass consume at
            // least one character.
            const size_t next = input.find('/', 1);
            output.append(input.substr(0, next));
            input = next == std::string_view::npos ? std::string_view() : input.substr(next);
        }
    }
    return output;
}

// The fragment has its own source because a base's fragment is never carried into the result.
std::string Join(const UriParts& parts, std::string_view path, bool hasQuery,
                 std::string_view query, const UriParts& fragmentSource)
{
    std::string text(parts.scheme);
    text += ':';
    if (parts.hasAuthority)
    {
        text += "//";
        text += parts.authority;
    }
    text += path;
    if (hasQuery)
    {
        text += '?';
        text += query;
    }
    if (fragmentSource.hasFragment)
    {
        text += '#';
        text += fragmentSource.fragment;
    }
    return text;
}

[[noreturn]] void ThrowNotAbsolute()
{
    Throw(New<UriFormatException>(String::New(kNotAbsolute)));
}
}  // namespace

bool HasUriScheme(const std::string& text)
{
    return SchemeLength(text) != 0;
}

std::string ResolveUriReference(const std::string& base, const std::string& reference)
{
    const UriParts b = Split(base);
    const UriParts r = Split(reference);
    if (!r.scheme.empty())
    {
        UriParts t = r;
        return Join(t, RemoveDotSegments(r.path), r.hasQuery, r.query, r);
    }
    UriParts t = b;
    if (r.hasAuthority)
    {
        t.hasAuthority = true;
        t.authority = r.authority;
        return Join(t, RemoveDotSegments(r.path), r.hasQuery, r.query, r);
    }
    if (r.path.empty())
        return Join(t, b.path, r.hasQuery || b.hasQuery, r.hasQuery ? r.query : b.query, r);
    std::string merged;
    if (r.path[0] == '/')
        merged = r.path;
    else if (b.hasAuthority && b.path.empty())
        merged = "/" + std::string(r.path);
    else
    {
        // Replaces what follows the last slash: "g" against "/b/c/d;p" merges to "/b/c/g".
        const size_t last = b.path.rfind('/');
        merged = last == std::string_view::npos ? std::string()
                                                : std::string(b.path.substr(0, last + 1));
        merged += r.path;
    }
    return Join(t, RemoveDotSegments(merged), r.hasQuery, r.query, r);
}

void Uri::ctor(String* uriString)
{
    if (uriString == nullptr)
        ThrowArgumentNullException("uriString");
    const std::string text = uriString->Trim()->ToUTF8();
    if (!HasUriScheme(text))
        ThrowNotAbsolute();
    // With a scheme present the text resolves to itself, so this call just removes its dot
    // segments.
    m_String = String::New(ResolveUriReference(text, text).c_str());
}

void Uri::ctor(Uri* baseUri, String* relativeUri)
{
    if (baseUri == nullptr)
        ThrowArgumentNullException("baseUri");
    // A null reference counts as empty and yields the base without its fragment.
    const std::string reference =
        relativeUri == nullptr ? std::string() : relativeUri->Trim()->ToUTF8();
    m_String = String::New(ResolveUriReference(baseUri->m_String->ToUTF8(), reference).c_str());
}
}  // namespace System

TAVIX_MANAGED_CLASS_REGISTRATION(System::UriFormatException, "System", "System",
                                 "UriFormatException", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::Uri, "System", "System", "Uri", URI_MEMBERS);
