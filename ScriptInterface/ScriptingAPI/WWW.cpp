/*
 * Implements the script-side web request and the engine calls beneath it. The upper half turns
 * constructor arguments into a URL, a body and a flat header array, and turns a finished reply
 * into headers and text. The lower half, WWWInternalCalls, works on the native request kept in
 * m_Ptr, which InitWWW fills and DestroyWWW clears; most calls raise once it is null. Headers and
 * text may be read just after isDone is true, because decoding the text first parses the headers
 * for a charset. A separate hook, installed at startup, lets coroutines wait on a request.
 */
#include "ScriptInterface/ScriptingAPI/WWW.h"

#include <cstring>
#include <string>
#include <utility>

#include "Foundation/Utilities/LeakChecker.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/MainThread.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Kits/ClassLibrary/SystemIO.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Streaming/WWW.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
namespace
{
using System::ArrayOf;
using System::String;
using System::Text::Encoding;
using Bytes = ArrayOf<uint8_t>;

constexpr const char* kStatusLinePrefix = "HTTP/";
constexpr const char* kStatusKey = "STATUS";
// Just the first two units are compared; the array also holds the literal's terminator.
constexpr char16_t kHeaderSeparator[] = u": ";
constexpr const char* kContentTypeKey = "CONTENT-TYPE";
constexpr const char* kCharsetParameter = "charset";
constexpr const char* kNotDoneHeaders = "WWW is not ready downloading yet";
constexpr const char* kNotDoneText = "WWW is not finished downloading yet";
constexpr const char* kNullHeaderInput = "input was null to ParseHTTPHeaderString";
constexpr const char* kUnsupportedEncodingPrefix = "Unsupported encoding: '";
constexpr const char* kUnsupportedEncodingSuffix = "'";

[[noreturn]] void ThrowNotDone(const char* message)
{
    Throw(New<TavixException>(String::New(message)));
}

// The index of ": " in the line, or -1.
int32_t SeparatorIndex(const String* line)
{
    const char16_t* chars = line->GetChars();
    // The bound i + 1 keeps the second comparison inside the text, so an empty or one-character
    // line gives -1.
    for (int32_t i = 0; i + 1 < line->get_Length(); ++i)
        if (chars[i] == kHeaderSeparator[0] && chars[i + 1] == kHeaderSeparator[1])
            return i;
    return -1;
}

// Case-sensitive comparison of UTF-16 units with the bytes of prefix, which therefore has to be
// plain ASCII.
bool StartsWith(const String* text, const char* prefix)
{
    const int32_t length = static_cast<int32_t>(std::strlen(prefix));
    if (text->get_Length() < length)
        return false;
    for (int32_t i = 0; i < length; ++i)
        if (text->GetChars()[i] != static_cast<unsigned char>(prefix[i]))
            return false;
    return true;
}
}  // namespace

void WWW::ctor(String* url)
{
    // A null body stays distinct from an empty one: InitWWW passes length -1 for null and 0 for an
    // empty array.
    InitWWW(url, nullptr, nullptr);
}

void WWW::ctor(String* url, WWWForm* form)
{
    // Checks form here, before its first use, so the next line can use it directly.
    ArrayOf<String*>* headers = FlattenedHeadersFrom(RaiseIfNull(form)->get_headers());
    InitWWW(url, form->get_data(), headers);
}

void WWW::ctor(String* url, Bytes* postData, StringDictionary* headers)
{
    InitWWW(url, postData, FlattenedHeadersFrom(headers));
}

void WWW::Dispose()
{
    // Stops the transfer and gives up the reference. A second call finds m_Ptr already null and
    // does nothing.
    DestroyWWW(true);
}

void WWW::Finalize()
{
    // Gives the reference back without an explicit Cancel; after Dispose there is nothing left to
    // release.
    FinalizeWith(this, [this] { DestroyWWW(false); });
}

void WWW::InitWWW(String* url, Bytes* postData, ArrayOf<String*>* headers)
{
    InternalCall(WWW_InitWWW)(this, url, postData, headers);
}

void WWW::DestroyWWW(bool cancel)
{
    InternalCall(WWW_DestroyWWW)(this, cancel);
}

bool WWW::get_isDone()
{
    return InternalCall(WWW_get_isDone)(this);
}

String* WWW::get_responseHeadersString()
{
    return InternalCall(WWW_get_responseHeadersString)(this);
}

Bytes* WWW::get_bytes()
{
    return InternalCall(WWW_get_bytes)(this);
}

String* WWW::get_error()
{
    return InternalCall(WWW_get_error)(this);
}

int32_t WWW::get_bytesDownloaded()
{
    return InternalCall(WWW_get_bytesDownloaded)(this);
}

Texture2D* WWW::GetTexture(bool markNonReadable)
{
    return InternalCall(WWW_GetTexture)(this, markNonReadable);
}

StringDictionary* WWW::get_responseHeaders()
{
    // An unfinished request raises here, so callers never see a partial header set.
    if (!get_isDone())
        ThrowNotDone(kNotDoneHeaders);
    return ParseHTTPHeaderString(get_responseHeadersString());
}

String* WWW::get_text()
{
    // Checked here as well as in get_responseHeaders, which GetTextEncoder calls, so that the
    // message speaks of the text.
    if (!get_isDone())
        ThrowNotDone(kNotDoneText);
    Bytes* bytes = get_bytes();
    return GetTextEncoder()->GetString(bytes, 0, bytes->get_Length());
}

// Extracts the charset name, or an empty string if there is none. From text/html; charset="utf-8";
// x=1 the part after the equals sign is "utf-8"; x=1, the cut at the semicolon leaves "utf-8" in
// quotes, and trimming leaves utf-8.
std::string CharsetOfContentType(String* contentType)
{
    int32_t at = System::Text::IndexOfIgnoringCase(contentType, kCharsetParameter);
    if (at < 0)
        return "";
    // The search starts at the charset word, so an equals sign in an earlier parameter isn't taken
    // for this one.
    int32_t equals = System::Text::IndexOfFrom(contentType, u'=', at);
    if (equals < 0)
        return "";
    // Cut at a further parameter first, so that a quoted name followed by
    // one loses both its quotes.
    String* name = contentType->Substring(equals + 1);
    int32_t semicolon = name->IndexOf(u';');
    if (semicolon >= 0)
        name = name->Substring(0, semicolon);
    static constexpr char16_t kQuotes[] = {u'\'', u'"'};
    // The order matters: blanks outside the quotes go first, or the quotes wouldn't be at the
    // ends; the last Trim removes blanks that were inside them.
    return System::Text::TrimUnits(name->Trim(), kQuotes, 2)->Trim()->ToUTF8();
}

Encoding* WWW::GetTextEncoder()
{
    String* contentType = nullptr;
    // The key is in upper case because ParseHTTPHeaderString stores names that way.
    if (get_responseHeaders()->TryGetValue(String::New(kContentTypeKey), contentType))
    {
        std::string name = CharsetOfContentType(contentType);
        if (!name.empty())
        {
            try
            {
                return Encoding::GetEncoding(String::New(name.c_str(), name.size()));
            }
            catch (const ScriptingThrownException& e)
            {
                // An unknown encoding name is logged and falls through to UTF-8, so the text can
                // still be read. Any other exception travels on to the caller.
                if (As<System::ArgumentException>(e.GetException()) == nullptr)
                    throw;
                std::string line = kUnsupportedEncodingPrefix + name + kUnsupportedEncodingSuffix;
                Debug::Log(String::New(line.c_str(), line.size()));
            }
        }
    }
    return Encoding::get_UTF8();
}

String* WWW::UnEscapeURL(String* s)
{
    return UnEscapeURL(s, Encoding::get_UTF8());
}

String* WWW::UnEscapeURL(String* s, Encoding* encoding)
{
    // With neither escape character there is nothing to decode, so the same string comes back,
    // null included. A plus sign counts because URL encoding uses it for a space.
    if (s == nullptr || (s->IndexOf(u'%') < 0 && s->IndexOf(u'+') < 0))
        return s;
    return WWWTranscoder::URLDecode(s, encoding);
}

// Turns the dictionary into name, value, name, value, the pairing InitWWW reads back: A=1 and B=2
// become A, 1, B, 2. Null stays null and means no headers.
ArrayOf<String*>* WWW::FlattenedHeadersFrom(StringDictionary* headers)
{
    if (headers == nullptr)
        return nullptr;
    auto* flat = ArrayOf<String*>::New(headers->get_Count() * 2);
    int32_t i = 0;
    for (auto entry : *headers)
    {
        flat->Data()[i++] = entry.key->ToString();
        flat->Data()[i++] = entry.value->ToString();
    }
    return flat;
}

// Builds a dictionary from raw header text, with names in upper case. Lines without the separator
// are skipped, and a repeated name keeps its last value.
StringDictionary* WWW::ParseHTTPHeaderString(String* input)
{
    if (input == nullptr)
        Throw(New<System::ArgumentException>(String::New(kNullHeaderInput)));
    auto* result = New<StringDictionary>();
    auto* reader = New<System::IO::StringReader>(input);
    bool first = true;
    // ReadLine returns null at the end of the input; a blank line is an empty string, so it
    // doesn't end the loop.
    while (String* line = reader->ReadLine())
    {
        // The exchange stands first so that it runs on every line and clears the flag, even if the
        // first line is no status line. HTTP/1.1 200 OK is stored whole under STATUS.
        if (std::exchange(first, false) && StartsWith(line, kStatusLinePrefix))
        {
            result->set_Item(String::New(kStatusKey), line);
            continue;
        }
        int32_t separator = SeparatorIndex(line);
        if (separator < 0)
            continue;
        // The 2 skips the colon and the blank. In Content-Type: text/html the separator is at 12,
        // so the name is units 0 to 11 and the value starts at 14.
        result->set_Item(System::Text::ToUpper(line->Substring(0, separator)),
                         line->Substring(separator + 2));
    }
    return result;
}

namespace
{
// Adapts the hook's signature to the native method, which takes the resume function first. request
// has to point to a native WWW, since the cast can't check it.
void WaitForRequest(void* request, ::Object* behaviour, ::Coroutine* coroutine,
                    void (*resume)(::Object*, void*), void (*cleanup)(void*))
{
    static_cast<::WWW*>(request)->ResumeCoroutineWhenDone(resume, behaviour, coroutine, cleanup);
}

// Installs the hook at initialisation and replaces it with an empty set at cleanup, so no pointer
// to WaitForRequest stays registered.
InitCleanupRegistration
    s_CoroutineWait([](void*)
                    { g_CoroutineWebRequestCalls.Install("TavixScriptingAPI", {&WaitForRequest}); },
                    [](void*) { g_CoroutineWebRequestCalls.Install("TavixScriptingAPI", {}); });
}  // namespace

namespace WWWInternalCalls
{
namespace
{
constexpr const char* kCachedDataText =
    "WWWCached data can only be accessed using the assetBundle property!";

::WWW& Request(WWW* self)
{
    // m_Ptr is null after DestroyWWW, so using a disposed object raises a script exception instead
    // of reading through null.
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("WWW class has already been disposed.");
    return *static_cast<::WWW*>(self->m_Ptr);
}

std::string UTF8Of(String* text)
{
    return text != nullptr ? text->ToUTF8() : std::string();
}

// Gives back a reference. The last one cancels the connection, which only
// the main thread may do; off it the release waits for the main thread.
void ReleaseRequest(::WWW* request)
{
    if (CurrentThreadIsMainThread())
        request->Release();
    else
        HostPostMainThreadTask([request] { request->Release(); });
}
}  // namespace

bool get_isDone(WWW* self)
{
    return Request(self).IsDone();
}

Bytes* get_bytes(WWW* self)
{
    ::WWW& request = Request(self);
    TAVIX_FAIL_IF(request.GetKind() == ::WWW::kCachedDownload, kCachedDataText, nullptr);
    if (request.GetAccessPolicy() != 1)
        RaiseSecurityException("No valid crossdomain policy available to allow access");
    // Still loading without an error gives an empty array, not null. With an error it goes on and
    // copies whatever data has arrived.
    if (request.GetErrorText() == nullptr && !request.IsDone())
        return Bytes::New(0);
    const int32_t size = request.GetDataSize();
    auto* bytes = Bytes::New(size);
    // With no data the copy is skipped, so the source pointer isn't used.
    if (size > 0)
        std::memcpy(bytes->Data(), request.GetData(), static_cast<size_t>(size));
    return bytes;
}

int32_t get_bytesDownloaded(WWW* self)
{
    return Request(self).GetDataSize();
}

String* get_error(WWW* self)
{
    const char* error = Request(self).GetErrorText();
    // Null tells the script that there is no error.
    return error != nullptr ? String::New(error) : nullptr;
}

String* get_responseHeadersString(WWW* self)
{
    return String::New(Request(self).GetResponseHeaderText().c_str());
}

void DestroyWWW(WWW* self, bool cancel)
{
    // Clears m_Ptr while taking it, so the reference is given back once even if both Dispose and
    // the finalizer run.
    auto* request = static_cast<::WWW*>(std::exchange(RaiseIfNull(self)->m_Ptr, nullptr));
    if (request == nullptr)
        return;
    // Has to come before the release, which may drop the last reference and leave request invalid.
    if (cancel)
        request->Cancel();
    ReleaseRequest(request);
}

void InitWWW(WWW* self, String* url, Bytes* postData, ArrayOf<String*>* headers)
{
    std::string urlText = UTF8Of(url);
    WWWHeaders map;
    // Reads name and value in pairs; the bound i + 1 leaves out a last name that has no value.
    if (headers != nullptr)
        for (int32_t i = 0; i + 1 < headers->get_Length(); i += 2)
        {
            std::string name = UTF8Of(headers->Data()[i]);
            std::string value = UTF8Of(headers->Data()[i + 1]);
            map[EngineString(name.c_str())] = EngineString(value.c_str());
        }
    const uint8_t* data = postData != nullptr ? postData->Data() : nullptr;
    // -1 marks a request without a body, as 0 is the length of a real but empty one.
    const int length = postData != nullptr ? postData->get_Length() : -1;
    RaiseIfNull(self)->m_Ptr = ::WWW::Create(urlText.c_str(), data, length, map, false, 0, 0, 0);
    // Released by Dispose or the finalizer.
    IgnoreLeakOfManagedOwned(self->m_Ptr);
}

Texture2D* GetTexture(WWW* self, bool markNonReadable)
{
    ::WWW& request = Request(self);
    TAVIX_FAIL_IF(request.GetKind() == ::WWW::kCachedDownload, kCachedDataText, nullptr);
    auto* texture = static_cast<::Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // An unfinished request still yields a texture, loaded from no data, so the script gets an
    // object rather than null.
    if (!request.IsDone())
        texture->LoadImage(nullptr, 0, 0, false);
    else
    {
        texture->LoadImage(request.GetData(), static_cast<size_t>(request.GetDataSize()), 0,
                           markNonReadable);
        // Where get_bytes raises for this policy, the image is still loaded and the texture is
        // marked as not readable instead.
        if (request.GetAccessPolicy() != 1)
            texture->SetReadAllowed(false);
    }
    return ManagedOf<Texture2D>(texture);
}
}  // namespace WWWInternalCalls
}  // namespace TavixEngine

// Placed outside the namespace, where the bare name WWW would mean the native class, so the script
// types are written with their namespace.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::CacheIndex, "TavixEngine", "TavixEngine",
                                 "CacheIndex", CACHE_INDEX_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::WWW, "TavixEngine", "TavixEngine", "WWW",
                                 WWW_MEMBERS);
