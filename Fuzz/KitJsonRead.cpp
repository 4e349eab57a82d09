// Outside JSON as the kits' reader takes it (the purchase server's replies):
// every text gives a value of the reader's kinds or a clear error, never
// both, and the purchase report's verdict is reached without an exception.

#include <cstddef>
#include <cstdint>

#include "Fuzz/FuzzSeeds.h"
#include "Game/Services/WebRequestManager.h"
#include "GameKits/KitJson/KitJson.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace
{
using Tavix::Json::JsonDictionary;
using Tavix::Json::JsonList;

// Only the reader's kinds, all the way down.
void Check(System::Object* value)
{
    // JSON null arrives as a null pointer and is a valid leaf; returning here also keeps the class
    // lookup below off null.
    if (value == nullptr || As<System::String>(value) != nullptr)
        return;
    // Scalars are matched by exact class, so a boxed 32-bit integer or a float would fall through
    // to the container tests and trap there.
    ScriptingClass* klass = value->GetScriptingClass();
    if (klass == ScriptingClassOfType<bool>() || klass == ScriptingClassOfType<int64_t>() ||
        klass == ScriptingClassOfType<double>())
        return;
    if (auto* list = As<JsonList>(value))
    {
        for (int32_t i = 0; i < list->get_Count(); ++i)
            Check(list->get_Item(i));
        return;
    }
    auto* object = As<JsonDictionary>(value);
    if (object == nullptr)
        __builtin_trap();
    // A null value under a key is accepted by the recursive call, but a null key never is.
    for (auto entry : *object)
    {
        if (entry.key == nullptr)
            __builtin_trap();
        Check(entry.value);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    System::String* text = System::String::New(reinterpret_cast<const char*>(data), size);
    System::Object* value = nullptr;
    System::String* error = nullptr;
    // Both results start as null, so the checks see only what this call stored. Success may still
    // leave value null, since the text "null" is valid JSON, so only error is tested there;
    // failure must leave value null and give a message that isn't empty.
    if (Tavix::Json::KitJson::TryDeserialize(text, value, error))
    {
        if (error != nullptr)
            __builtin_trap();
        Check(value);
    }
    else if (value != nullptr || error == nullptr || error->get_Length() == 0)
        __builtin_trap();
    // Runs on the raw text even when parsing failed, so broken replies reach the verdict too. The
    // verdict itself is ignored; only a thrown exception counts.
    try
    {
        Game::Services::WebRequestManager::IsReportAccepted(true, text, text);
    }
    catch (const ScriptingThrownException&)
    {
        __builtin_trap();
    }
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    using namespace std::string_view_literals;
    // Most entries vary the type of error.code; 99999999999999999999 is above the int64_t maximum
    // of 9223372036854775807, so it can't be kept exactly as one. The sv suffix carries the
    // literal's full length, keeping the bytes after \0.
    static const FuzzTextSeed kSeeds[] = {
        {"accepted", "{}"},
        {"refused", R"({"error": {"code": 17, "message": "receipt already used"}})"},
        {"text-code", R"({"error": {"code": "17"}})"},
        {"fraction-code", R"({"error": {"code": 1.5e3}})"},
        {"wide-code", R"({"error": {"code": 99999999999999999999}})"},
        {"null-code", R"({"error": {"code": null}})"},
        {"text-failure", R"({"error": "later"})"},
        {"list", R"([true, false, null, -0, "a\u00e9\ud83d\ude00", {"k": [[]]}])"},
        {"repeated", R"({"k": 1, "k": {"code": 2}})"},
        {"broken", R"({"error": {"code": 1})"},
        {"control", "\"\x01\""},
        {"zero-bytes", "{\"a\0\": 1}"sv},
        {"deep", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"},
    };
    return FuzzTextSeeds(kSeeds);
}
