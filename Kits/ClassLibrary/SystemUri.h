#pragma once
// System.Uri: an absolute URI, and one made by resolving a relative reference
// against a base (the standard reference resolution with dot segments removed).

#include <string>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace System
{
class UriFormatException : public FormatException
{
    TAVIX_MANAGED_CLASS(UriFormatException, FormatException)
};

#define URI_MEMBERS(X)                                                                             \
    X(Field, String*, m_String, kScriptingFieldPrivate)                                            \
    X(MethodAs, ".ctor", static_cast<void (Uri::*)(System::String*)>(&Uri::ctor))                  \
    X(MethodAs, ".ctor", static_cast<void (Uri::*)(Uri*, System::String*)>(&Uri::ctor))            \
    X(Methods, get_AbsoluteUri, ToString)

class Uri : public Object
{
    TAVIX_MANAGED_CLASS(Uri, Object)

    // An absolute URI ("scheme:" first); anything else raises
    // System.UriFormatException, null System.ArgumentNullException.
    void ctor(String* uriString);
    // relativeUri resolved against baseUri; an absolute one stands alone.
    void ctor(Uri* baseUri, String* relativeUri);

    String* get_AbsoluteUri() { return m_String; }
    String* ToString() override { return m_String; }

    TAVIX_MANAGED_MEMBERS(URI_MEMBERS)
};

// The reference resolved against an absolute base (both UTF-8 texts).
std::string ResolveUriReference(const std::string& base, const std::string& reference);
// Whether the text starts with a scheme and ':'.
bool HasUriScheme(const std::string& text);
}  // namespace System
