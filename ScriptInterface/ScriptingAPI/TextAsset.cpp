/*
 * Gives scripts the contents of a text asset, which the engine holds as one string. The
 * script-side methods go through the internal call table to the functions below, which read the
 * engine object afresh on each call and keep no copy.
 */
#include "ScriptInterface/ScriptingAPI/TextAsset.h"

#include <cstring>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/TextAsset.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
System::String* TextAsset::get_text()
{
    return InternalCall(TextAsset_get_text)(this);
}

System::ArrayOf<uint8_t>* TextAsset::get_bytes()
{
    return InternalCall(TextAsset_get_bytes)(this);
}

System::String* TextAsset::ToString()
{
    return get_text();
}

namespace TextAssetInternalCalls
{
System::ArrayOf<uint8_t>* get_bytes(TextAsset* self)
{
    const EngineString& script = EngineSelf<::TextAsset>(self).GetScript();
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(script.size()));
    // An empty asset still gives an array, of length zero, and not null. Callers own the array:
    // writing to it leaves the asset as it was.
    if (!script.empty())
        std::memcpy(bytes->Data(), script.data(), script.size());
    return bytes;
}

System::String* get_text(TextAsset* self)
{
    // The text ends at the first zero byte.
    return System::String::New(EngineSelf<::TextAsset>(self).GetScript().c_str());
}
}  // namespace TextAssetInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::TextAsset, "TavixEngine", "TavixEngine", "TextAsset",
                                 TEXT_ASSET_MEMBERS);
