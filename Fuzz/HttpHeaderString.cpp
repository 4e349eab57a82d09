// Response header texts as scripts parse them, with the charset of their
// content type. Every key must be upper case and no key or value may hold a
// line end; a charset name is looked up without failing but for an unknown
// name.

#include <cstddef>
#include <cstdint>

#include "Fuzz/FuzzSeeds.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemText.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "ScriptInterface/ScriptingAPI/WWW.h"

namespace
{
// Keys are checked with lowerCaseCounts on, values with it off. Only a to z count as lower case,
// so an accented small letter in a key passes.
bool HasLineEndOrLowerCase(System::String* text, bool lowerCaseCounts)
{
    for (int32_t i = 0; i < text->get_Length(); ++i)
    {
        char16_t c = text->GetChars()[i];
        if (c == u'\r' || c == u'\n' || (lowerCaseCounts && c >= u'a' && c <= u'z'))
            return true;
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static makes the runtime start once per process, ahead of the first managed string.
    static bool started = ScriptRuntimeInitialize("Fuzz Domain");
    (void)started;

    System::String* text = System::String::New(reinterpret_cast<const char*>(data), size);
    TavixEngine::StringDictionary* headers = TavixEngine::WWW::ParseHTTPHeaderString(text);
    for (auto entry : *headers)
        if (HasLineEndOrLowerCase(entry.key, true) || HasLineEndOrLowerCase(entry.value, false))
            __builtin_trap();

    System::String* contentType = nullptr;
    // The name is asked for in upper case because the parsed keys are held to that form.
    if (headers->TryGetValue(System::String::New("CONTENT-TYPE"), contentType))
    {
        std::string name = TavixEngine::CharsetOfContentType(contentType);
        // An empty name means the content type gave no charset, so there is nothing to look up.
        if (!name.empty())
        {
            try
            {
                System::Text::Encoding::GetEncoding(System::String::New(name.c_str(), name.size()));
            }
            catch (const ScriptingThrownException& e)
            {
                // As gives null for an exception of another kind. An ArgumentException is the
                // accepted answer to an unknown name; anything else traps.
                if (As<System::ArgumentException>(e.GetException()) == nullptr)
                    __builtin_trap();
            }
        }
    }
    return 0;
}

// The seeds end lines with CR LF, LF or CR alone, and include a line without a colon, a quoted
// charset, one without a value and an unknown one that leads to the catch.
FuzzSeeds MakeFuzzSeeds()
{
    static const FuzzTextSeed kSeeds[] = {
        {"status-and-charset",
         "Status: HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=ISO-8859-1\r\nX-A:  v\r\n"},
        {"http-first-line", "HTTP/1.0 404 Not Found\nContent-Type: text/plain\n"},
        {"quoted-charset", "Content-Type: text/plain; CharSet=\"utf-8\"; format=flowed\r\n"},
        {"unknown-charset", "content-type: text/plain; charset='klingon'\r"},
        {"no-separators", "one\ntwo:three\r\n\r\n"},
        {"charset-without-value", "Content-Type: text/plain; charset\n"},
    };
    return FuzzTextSeeds(kSeeds);
}
