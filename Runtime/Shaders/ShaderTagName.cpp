/*
 * Keeps one map from words to IDs, counted up from 0 as new words are met. InitializeBuiltinTags
 * must run before any other Intern, while GetName also copes without a map. IDs hold until
 * Cleanup, which drops them all.
 */
#include "Runtime/Shaders/ShaderTagName.h"

#include <map>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Foundation/Utilities/Word.h"

namespace
{
// The place in this list becomes the ID, so the order must follow BuiltinShaderTag.
constexpr const char* kBuiltinTags[kBuiltinTagCount] = {
    "LIGHTMODE",       "SHADOWCASTER",  "SHADOWCOLLECTOR", "Vertex",         "VertexLM",
    "VertexLMRGBM",    "true",          "QUEUE",           "REQUIREOPTIONS", "FORCENOSHADOWCASTING",
    "IGNOREPROJECTOR", "SHADOWSUPPORT",
};

struct CaseInsensitiveLess
{
    bool operator()(const EngineString& a, const EngineString& b) const
    {
        return StrICmp(a.c_str(), b.c_str()) < 0;
    }
};

using TagMap = std::map<EngineString, int, CaseInsensitiveLess,
                        stl_allocator<std::pair<const EngineString, int>, kMemShader>>;

TagMap* s_Tags = nullptr;
}  // namespace

namespace ShaderTagName
{
void InitializeBuiltinTags()
{
    if (s_Tags != nullptr)
        return;
    s_Tags = TAVIX_NEW(TagMap, kMemShader)();
    for (const char* tag : kBuiltinTags)
        Intern(tag);
}

void Cleanup()
{
    TAVIX_DELETE(s_Tags, kMemShader);
    s_Tags = nullptr;
}

int Intern(const char* text)
{
    TAVIX_ASSERT(s_Tags != nullptr);
    EngineString key(text);
    auto it = s_Tags->lower_bound(key);
    // The key found is not less than the word; if the word is not less than the key either, they
    // differ at most in case.
    if (it != s_Tags->end() && !s_Tags->key_comp()(key, it->first))
        return it->second;
    const int id = int(s_Tags->size());
    s_Tags->emplace_hint(it, std::move(key), id);
    return id;
}

EngineString GetName(int id)
{
    if (s_Tags != nullptr)
        for (const auto& [text, tagID] : *s_Tags)
            if (tagID == id)
                return text;
    return "<unknown tag>";
}
}  // namespace ShaderTagName
