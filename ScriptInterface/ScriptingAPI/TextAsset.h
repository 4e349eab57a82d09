#pragma once
// TavixEngine.TextAsset: a text asset as scripts read it, as text (up to its
// first zero byte) or as the full block of bytes. Its text form is its text.

#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
#define TEXT_ASSET_MEMBERS(X) X(Method, ToString)

class TextAsset : public Object
{
    TAVIX_MANAGED_CLASS(TextAsset, Object)

    System::String* get_text();
    System::ArrayOf<uint8_t>* get_bytes();
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(TEXT_ASSET_MEMBERS)
};

namespace TextAssetInternalCalls
{
System::ArrayOf<uint8_t>* get_bytes(TextAsset* self);
System::String* get_text(TextAsset* self);
}  // namespace TextAssetInternalCalls
}  // namespace TavixEngine
