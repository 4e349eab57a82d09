// The kits' JSON reader: the kinds of value each JSON form becomes, and a
// clear error for texts that are no JSON.

#include <gtest/gtest.h>

#include <string>

#include "GameKits/KitJson/KitJson.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace
{
using System::Object;
using System::String;
using Tavix::Json::JsonDictionary;
using Tavix::Json::JsonList;
using Tavix::Json::KitJson;

// Compares the class exactly, with no conversion between kinds: a boxed int64_t is no double here.
// The null test must come first, since the class is read through the pointer.
template <typename T>
bool Is(Object* value)
{
    return value != nullptr && value->GetScriptingClass() == ScriptingClassOfType<T>();
}

// Reads the box as a T without checking its class, so the caller must have asked Is<T> before, as
// Describe does.
template <typename T>
T Unboxed(Object* value)
{
    return *static_cast<T*>(ScriptRuntimeUnbox(value));
}

// The value as a short text of its kinds: i:64-bit, d:double, b:bool, s:text.
std::string Describe(Object* value)
{
    if (value == nullptr)
        return "null";
    if (Is<int64_t>(value))
        return "i:" + std::to_string(Unboxed<int64_t>(value));
    if (Is<double>(value))
    {
        char text[32];
        // %g keeps six significant digits, so 1e3 prints as d:1000 and 9223372036854775808 as
        // d:9.22337e+18; the expected texts are written to match.
        std::snprintf(text, sizeof text, "d:%g", Unboxed<double>(value));
        return text;
    }
    if (Is<bool>(value))
        return Unboxed<bool>(value) ? "b:true" : "b:false";
    if (auto* text = As<String>(value))
        return "s:" + text->ToUTF8();
    // Lists and dictionaries describe their elements by recursion: [1,[true]] gives
    // [i:1,[b:true]].
    if (auto* list = As<JsonList>(value))
    {
        std::string out = "[";
        for (int32_t i = 0; i < list->get_Count(); ++i)
            out += (i > 0 ? "," : "") + Describe(list->get_Item(i));
        return out + "]";
    }
    if (auto* object = As<JsonDictionary>(value))
    {
        std::string out = "{";
        bool first = true;
        // Entries come in the dictionary's own order, which the expected text with four names
        // relies on.
        for (auto entry : *object)
        {
            out += (first ? "" : ",") + entry.key->ToUTF8() + "=" + Describe(entry.value);
            first = false;
        }
        return out + "}";
    }
    return "?";
}

TEST(KitsJsonReader, EachFormBecomesItsKindOfValue)
{
    struct Case
    {
        const char* json;
        const char* value;
    } cases[] = {
        {R"({"a": 1, "b": "x", "c": true, "d": null})", "{a=i:1,b=s:x,c=b:true,d=null}"},
        {"[0, -7, 2.5, 1e3, 9223372036854775807]", "[i:0,i:-7,d:2.5,d:1000,i:9223372036854775807]"},
        // Beyond the 64-bit range a whole number is a double.
        {"[9223372036854775808, -9223372036854775809]", "[d:9.22337e+18,d:-9.22337e+18]"},
        {R"({"k": 1, "k": 2})", "{k=i:2}"},
        {R"({"error": {"code": 12}})", "{error={code=i:12}}"},
        {R"("caf\u00e9")", "s:caf\xC3\xA9"},
        {" false ", "b:false"},
        {"null", "null"},
    };
    for (const Case& c : cases)
    {
        Object* value = nullptr;
        String* error = nullptr;
        ASSERT_TRUE(KitJson::TryDeserialize(String::New(c.json), value, error)) << c.json;
        EXPECT_EQ(error, nullptr);
        EXPECT_EQ(Describe(value), c.value) << c.json;
        EXPECT_EQ(Describe(KitJson::Deserialize(String::New(c.json))), c.value);
    }
}

TEST(KitsJsonReader, TextsThatAreNoJsonGiveAClearErrorAndNoValue)
{
    // Covers cut-off texts, a missing colon, a trailing comma, content after a complete value,
    // single quotes and a raw control character inside a string.
    for (const char* json : {"", "{", "{\"a\" 1}", "[1,]", "tru", "1 2", "{\"a\":1}}", "'x'",
                             "\"\x01\"", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})
    {
        // A made-up pointer that is not followed; it is there so that the null check below shows
        // the call cleared it.
        Object* value = reinterpret_cast<Object*>(1);
        String* error = nullptr;
        EXPECT_FALSE(KitJson::TryDeserialize(String::New(json), value, error)) << json;
        EXPECT_EQ(value, nullptr);
        // An ASSERT, because the next check reads through error.
        ASSERT_NE(error, nullptr) << json;
        EXPECT_GT(error->get_Length(), 0);
        EXPECT_EQ(KitJson::Deserialize(String::New(json)), nullptr);
    }
    Object* value = nullptr;
    String* error = nullptr;
    EXPECT_FALSE(KitJson::TryDeserialize(nullptr, value, error));
    EXPECT_NE(error, nullptr);
    // Nesting past the reader's depth is refused, not followed.
    EXPECT_EQ(KitJson::Deserialize(String::New(std::string(5000, '[').c_str())), nullptr);
}
}  // namespace
