// JSON texts as the game reads them (its save record, catalogue texts, web
// replies). Whatever the text, the parser answers a tree, none, or raises one
// of its three errors (a general exception, or the base library's exception
// for a bad \u escape); a tree it answers, written compact, parses again.

#include <cstddef>
#include <cstdint>

#include "Fuzz/FuzzSeeds.h"
#include "Game/Json/JsonNode.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Game::Json::JsonNode;
    System::String* text = System::String::New(reinterpret_cast<const char*>(data), size);
    JsonNode* tree;
    try
    {
        tree = JsonNode::Parse(text);
    }
    catch (const ScriptingThrownException& e)
    {
        ScriptingClass* klass = e.GetException()->GetScriptingClass();
        if (klass != System::Exception::GetScriptingClassStatic() &&
            klass != System::FormatException::GetScriptingClassStatic() &&
            klass != System::ArgumentOutOfRangeException::GetScriptingClassStatic())
            __builtin_trap();
        return 0;
    }
    if (tree == nullptr)
        return 0;
    try
    {
        if (JsonNode::Parse(tree->ToText()) == nullptr)
            __builtin_trap();
        tree->ToIndentedText(System::String::New(""));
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
    static const FuzzTextSeed kSeeds[] = {
        {"empty", ""},
        {"bare-number", "5"},
        {"scalars", R"({"a": 5, "b": "x"})"},
        {"empty-string", R"({"a": ""})"},
        {"unclosed", R"({"a": 1)"},
        {"too-many-closing", "{}}"},
        {"unbalanced-quotes", "{\"a"},
        {"spaced-keys", R"({" k ": 1, " m ": 2})"},
        {"repeated-key", R"({"k": [1], "k": 3})"},
        {"spaced-word", R"({"a": tr ue})"},
        {"unicode-escape", R"({"a": "\u0041"})"},
        {"bad-unicode-escape", R"(["\u00G1", "\u41)"},
        {"bracket-closes-object", R"({"a": "1"])"},
        {"escapes", R"(["\"\\\/\b\f\n\r\t", x\yz])"},
        {"zero-bytes", "{\"a\0\": \"\0\"}"sv},
        {"save-record",
         R"({"name":"Player","shownName":"Player","counter":"5","counterMax":"5",)"
         R"("counterInterval":"1800","coins":"10","settings":{"sound":"True","music":"True",)"
         R"("notifications":"True"},"levels":[{"id":"1","group":"0","value":"0","score":"7000.5",)"
         R"("stars":"1","attempts":"2"}],"items":[{"id":"hammer","type":"1","count":"3"}],)"
         R"("flagA":"False","flagB":"False","flagC":"False","flagD":"False","flagE":"False",)"
         R"("choice":"-1"})"},
    };
    return FuzzTextSeeds(kSeeds);
}
