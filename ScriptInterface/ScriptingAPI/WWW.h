#pragma once
// TavixEngine.WWW: the script handle of one engine download request. Scripts
// make it from a URL and a form or body bytes, yield on it, then read status,
// headers, bytes, text, error or a texture. The handle holds one reference to
// the request until Dispose or its finaliser.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/WWWForm.h"

class WWW;

namespace TavixEngine
{
class Texture2D;

#define CACHE_INDEX_MEMBERS(X)                                                                     \
    X(Field, System::String*, name, kScriptingFieldPublic)                                         \
    X(Field, int32_t, bytesUsed, kScriptingFieldPublic)                                            \
    X(Field, int32_t, expires, kScriptingFieldPublic)

// One entry of the download cache's index: its name and two numbers, passed by value.
struct CacheIndex
{
    TAVIX_MANAGED_STRUCT(CacheIndex)

    TAVIX_MANAGED_MEMBERS(CACHE_INDEX_MEMBERS)
};

#define WWW_MEMBERS(X)                                                                             \
    X(Field, void*, m_Ptr, kScriptingFieldPrivate) /* the engine's WWW */                          \
    X(MethodAs, ".ctor", static_cast<void (WWW::*)(System::String*)>(&WWW::ctor))                  \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (WWW::*)(System::String*, TavixEngine::WWWForm*)>(&WWW::ctor))              \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (WWW::*)(System::String*, System::ArrayOf<uint8_t>*,                        \
                                TavixEngine::StringDictionary*)>(&WWW::ctor))                      \
    X(Methods, Dispose, get_isDone, get_responseHeadersString, get_responseHeaders, get_bytes,     \
      get_error, get_bytesDownloaded, get_text, get_data, GetTexture, get_texture)                 \
    X(MethodAs, "UnEscapeURL",                                                                     \
      static_cast<System::String* (*)(System::String*)>(&WWW::UnEscapeURL))                        \
    X(MethodAs, "UnEscapeURL",                                                                     \
      static_cast<System::String* (*)(System::String*, System::Text::Encoding*)>(                  \
          &WWW::UnEscapeURL))                                                                      \
    X(Methods, FlattenedHeadersFrom, ParseHTTPHeaderString)

class WWW : public System::Object
{
    TAVIX_MANAGED_CLASS(WWW, System::Object)

    void ctor(System::String* url);
    void ctor(System::String* url, WWWForm* form);
    void ctor(System::String* url, System::ArrayOf<uint8_t>* postData, StringDictionary* headers);

    void Dispose();
    void Finalize() override;

    bool get_isDone();
    System::String* get_responseHeadersString();
    // Raises TavixEngine.TavixException before the request is done.
    StringDictionary* get_responseHeaders();
    System::ArrayOf<uint8_t>* get_bytes();
    System::String* get_error();
    int32_t get_bytesDownloaded();
    // The bytes in the response's charset (UTF-8 unless it names another);
    // raises TavixEngine.TavixException before the request is done.
    System::String* get_text();
    System::String* get_data() { return get_text(); }
    Texture2D* GetTexture(bool markNonReadable);
    Texture2D* get_texture() { return GetTexture(false); }

    static System::String* UnEscapeURL(System::String* s);
    // The same object when it holds neither '%' nor '+'.
    static System::String* UnEscapeURL(System::String* s, System::Text::Encoding* encoding);
    // key, value, key, value ... in the dictionary's order; null for null.
    static System::ArrayOf<System::String*>* FlattenedHeadersFrom(StringDictionary* headers);
    // Upper-cased names to the text after ": "; an HTTP status first line is
    // kept under "STATUS"; a later line replaces an earlier one of its name.
    static StringDictionary* ParseHTTPHeaderString(System::String* input);

    TAVIX_MANAGED_MEMBERS(WWW_MEMBERS)

private:
    void InitWWW(System::String* url, System::ArrayOf<uint8_t>* postData,
                 System::ArrayOf<System::String*>* headers);
    void DestroyWWW(bool cancel);
    System::Text::Encoding* GetTextEncoder();
};

// The charset parameter of a Content-Type value, or "" when it names none.
std::string CharsetOfContentType(System::String* contentType);

namespace WWWInternalCalls
{
bool get_isDone(WWW* self);
System::ArrayOf<uint8_t>* get_bytes(WWW* self);
int32_t get_bytesDownloaded(WWW* self);
System::String* get_error(WWW* self);
System::String* get_responseHeadersString(WWW* self);
void DestroyWWW(WWW* self, bool cancel);
void InitWWW(WWW* self, System::String* url, System::ArrayOf<uint8_t>* postData,
             System::ArrayOf<System::String*>* headers);
Texture2D* GetTexture(WWW* self, bool markNonReadable);
}  // namespace WWWInternalCalls
}  // namespace TavixEngine
