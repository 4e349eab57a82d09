/*
 * Maps keyword names to indices through one sorted map of owned string copies, and turns texts
 * into bit masks and back. Parsing feeds each word to Create, which finds or registers it;
 * GetNames goes the other way and looks up each set bit with GetName. The map is made at start-up
 * or on first use, whichever comes first. Create also keeps the word count in the global state in
 * step, and GetNames relies on that count.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
// The position is the index, since the names are registered in this order into an empty map. It
// must match BuiltinShaderKeyword: DIRECTIONAL_COOKIE, third here, gets 2, the value of
// kKeywordDirectionalCookie.
constexpr const char* kBuiltinKeywords[kBuiltinKeywordCount] = {
    "SPOT",
    "DIRECTIONAL",
    "DIRECTIONAL_COOKIE",
    "POINT",
    "POINT_COOKIE",
    "SHADOWS_OFF",
    "SHADOWS_DEPTH",
    "SHADOWS_SCREEN",
    "SHADOWS_CUBE",
    "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES",
    "SHADOWS_NATIVE",
    "SHADOWS_SINGLE_CASCADE",
    "LIGHTMAP_OFF",
    "LIGHTMAP_ON",
    "DIRLIGHTMAP_OFF",
    "DIRLIGHTMAP_COMBINED",
    "DIRLIGHTMAP_SEPARATE",
    "DYNAMICLIGHTMAP_OFF",
    "DYNAMICLIGHTMAP_ON",
    "FOG_LINEAR",
    "FOG_EXP",
    "FOG_EXP2",
    "_EMISSION",
    "VERTEXLIGHT_ON",
    "SOFTPARTICLES_ON",
    "HDR_LIGHT_PREPASS_ON",
    "ENABLE_LOD_FADE",
    "TAVIX_HDR_ON",
    "LOD_FADE_PERCENTAGE",
    "LOD_FADE_CROSSFADE",
};

// The scratch copy of a keyword text lives on the stack below this length.
constexpr size_t kStackScratch = 1984;

// Compares characters, not pointers, so that a caller's own string finds the stored copy.
struct NameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

using KeywordMap = std::map<const char*, int32_t, NameLess,
                            stl_allocator<std::pair<const char* const, int32_t>, kMemShader>>;

KeywordMap* s_Keywords = nullptr;

KeywordMap& GetKeywords()
{
    if (s_Keywords == nullptr)
        ShaderKeyword::InitializeBuiltinKeywords();
    return *s_Keywords;
}

void ReportLimit(const char* name, const KeywordMap& keywords)
{
    EngineString message = FormatString(
        "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\nYou will "
        "have to delete some shaders or make them use less keywords.\nKeywords used in project "
        "now:",
        int(kMaxShaderKeywords), name);
    for (const auto& entry : keywords)
    {
        message += ' ';
        message += entry.first;
    }
    LogMessageOnce(message.c_str(), kModeError, 0);
}
}  // namespace

namespace ShaderKeyword
{
void InitializeBuiltinKeywords()
{
    if (s_Keywords != nullptr)
        return;
    // Set before the loop, because Create calls GetKeywords, which would come back here while the
    // pointer is still null.
    s_Keywords = TAVIX_NEW(KeywordMap, kMemShader)();
    for (const char* name : kBuiltinKeywords)
        Create(name);
}

void Cleanup()
{
    if (s_Keywords == nullptr)
        return;
    // The map holds bare pointers and does not free them itself. No key may be compared between
    // this loop and the delete.
    for (const auto& entry : *s_Keywords)
        TAVIX_FREE(kMemShader, const_cast<char*>(entry.first));
    TAVIX_DELETE(s_Keywords, kMemShader);
    s_Keywords = nullptr;
}

int32_t Create(const char* name)
{
    KeywordMap& keywords = GetKeywords();
    auto it = keywords.lower_bound(name);
    if (it != keywords.end() && std::strcmp(it->first, name) == 0)
        return it->second;
    // Known names were answered above, so a full map still finds them. At 128 entries the indices
    // 0 to 127 are all taken.
    if (keywords.size() >= kMaxShaderKeywords)
    {
        ReportLimit(name, keywords);
        return kMaxShaderKeywords - 1;
    }
    const size_t size = std::strlen(name) + 1;
    // The map keeps this pointer as its key, so the text must outlive the caller's, which may be
    // the scratch buffer of ParseShaderKeywordSet.
    char* copy = static_cast<char*>(TAVIX_MALLOC(kMemShader, size));
    std::memcpy(copy, name, size);
    const int32_t index = int32_t(keywords.size());
    keywords.emplace_hint(it, copy, index);
    // Counts the 64-bit words in use: index 63 gives 1, index 64 gives 2.
    GetShaderGlobalState().keywordWordCount = index / 64 + 1;
    return index;
}

const char* GetName(int32_t index)
{
    for (const auto& entry : GetKeywords())
        if (entry.second == index)
            return entry.first;
    return "";
}
}  // namespace ShaderKeyword

ShaderKeywordSet ParseShaderKeywordSet(std::string_view text)
{
    ShaderKeywordSet set;
    char stackScratch[kStackScratch];
    char* scratch = text.size() < kStackScratch
                        ? stackScratch
                        : static_cast<char*>(TAVIX_MALLOC(kMemTempAlloc, text.size() + 1));
    std::memcpy(scratch, text.data(), text.size());
    scratch[text.size()] = '\0';

    char* const end = scratch + text.size();
    // With two blanks between SPOT and POINT, the second round finds a blank at piece itself and
    // enables nothing. After the last word find answers end, where the terminator sits, and piece
    // then steps past end and stops the loop.
    for (char* piece = scratch; piece < end;)
    {
        char* blank = std::find(piece, end, ' ');
        *blank = '\0';
        if (blank != piece)
            set.Enable(ShaderKeyword::Create(piece));
        piece = blank + 1;
    }
    if (scratch != stackScratch)
        TAVIX_FREE(kMemTempAlloc, scratch);
    return set;
}

EngineStringVector ShaderKeywordSet::GetNames() const
{
    EngineStringVector names;
    const int count = GetShaderGlobalState().keywordWordCount * 64;
    for (int index = 0; index < count; ++index)
        if (IsEnabled(index))
            names.emplace_back(ShaderKeyword::GetName(index));
    // Indices follow the order of registration, so sorting makes the result the same whichever
    // keyword was met first.
    std::sort(names.begin(), names.end());
    return names;
}

EngineString ShaderKeywordSet::ToString() const
{
    EngineString text;
    for (const EngineString& name : GetNames())
    {
        if (!text.empty())
            text += ' ';
        text += name;
    }
    return text;
}
