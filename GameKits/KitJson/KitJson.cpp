/*
 * Turns a JSON text into managed values in two steps: ParseJSON builds a JSONValue tree from the
 * UTF-8 form, and that tree is then converted to plain objects. Deserialize runs the same path as
 * TryDeserialize but drops the error, so a caller who must tell a JSON null from a refused text
 * needs TryDeserialize.
 */
#include "GameKits/KitJson/KitJson.h"

#include <string>

#include "Foundation/Utilities/JSONReader.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/MatchMessages.h"

namespace Tavix::Json
{
using System::Object;
using System::String;

namespace
{
constexpr const char* kNullText = "The JSON text is null";
}  // namespace

Object* KitJson::Deserialize(String* json)
{
    Object* value = nullptr;
    String* error = nullptr;
    return TryDeserialize(json, value, error) ? value : nullptr;
}

bool KitJson::TryDeserialize(String* json, Object*& value, String*& error)
{
    // Both outputs are cleared first, so a refused text leaves no old value behind and an accepted
    // one no old error.
    value = nullptr;
    error = nullptr;
    if (json == nullptr)
    {
        error = String::New(kNullText);
        return false;
    }
    const std::string utf8 = json->ToUTF8();
    JSONValue parsed;
    EngineString reason;
    if (!ParseJSON(utf8, parsed, &reason))
    {
        error = String::New(reason.c_str(), reason.size());
        return false;
    }
    value = TavixEngine::Networking::Match::JSONValueToObject(
        parsed, TavixEngine::Networking::Match::JSONWideWholeNumbers::Double);
    return true;
}
}  // namespace Tavix::Json

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Json::KitJson, "Tavix.Json", "Tavix.Json", "KitJson",
                                 KIT_JSON_MEMBERS);
