// The JSON library's binary form, as a saved file or Base64 text hands it back.
// Whatever the bytes, loading answers a tree or raises the bad-tag error, the
// end-of-stream error or the base library's error for a bad text length; a
// tree it answers, saved again, loads back into the same compact text.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Fuzz/FuzzSeeds.h"
#include "Game/Json/JsonNode.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemIO.h"

namespace
{
Game::Json::JsonNode* Load(System::ArrayOf<uint8_t>* bytes)
{
    return Game::Json::JsonNode::LoadBinaryFromStream(New<System::IO::MemoryStream>(bytes));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Game::Json::JsonNode;
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(size));
    if (size > 0)
        std::memcpy(bytes->Data(), data, size);
    JsonNode* tree;
    try
    {
        tree = Load(bytes);
    }
    catch (const ScriptingThrownException& e)
    {
        ScriptingClass* klass = e.GetException()->GetScriptingClass();
        if (klass != System::Exception::GetScriptingClassStatic() &&
            klass != System::IO::EndOfStreamException::GetScriptingClassStatic() &&
            klass != System::FormatException::GetScriptingClassStatic())
            __builtin_trap();
        return 0;
    }
    if (tree == nullptr)
        __builtin_trap();
    auto* saved = New<System::IO::MemoryStream>();
    tree->SaveBinaryToStream(saved);
    if (!Load(saved->ToArray())->ToText()->Equals(tree->ToText()))
        __builtin_trap();
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    return {
        {"int32-12", {4, 12, 0, 0, 0}},
        {"empty-object", {2, 0, 0, 0, 0}},
        {"bad-tag", {9}},
        {"float32", {7, 0, 0, 0xC0, 0x3F}},
        {"float64", {5, 156, 117, 0, 136, 60, 228, 55, 126}},
        {"text", {3, 3, '0', '0', '7'}},
        {"boolean", {6, 1}},
        {"array-cut-short", {1, 2, 0, 0, 0, 4, 1}},
        {"object-of-array", FuzzJoin({2, 1, 0, 0, 0, 1, 'k', 1, 2, 0, 0, 0, 6, 0, 3, 1, 'x'})},
        {"long-text-length", {3, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
}
