#pragma once
// Shader keywords: each keyword name gets a small index the first time it is
// met (at most 128 of them), and a set of keywords is a 128-bit mask. The 31
// built-in keywords have fixed indices that render code tests directly.
// No lock: used on the main thread.

#include <cstdint>
#include <string_view>

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/Word.h"

enum BuiltinShaderKeyword : int32_t
{
    kKeywordSpot = 0,
    kKeywordDirectional,
    kKeywordDirectionalCookie,
    kKeywordPoint,
    kKeywordPointCookie,
    kKeywordShadowsOff,
    kKeywordShadowsDepth,
    kKeywordShadowsScreen,
    kKeywordShadowsCube,
    kKeywordShadowsSoft,
    kKeywordShadowsSplitSpheres,
    kKeywordShadowsNative,
    kKeywordShadowsSingleCascade,
    kKeywordLightmapOff,
    kKeywordLightmapOn,
    kKeywordDirLightmapOff,
    kKeywordDirLightmapCombined,
    kKeywordDirLightmapSeparate,
    kKeywordDynamicLightmapOff,
    kKeywordDynamicLightmapOn,
    kKeywordFogLinear,
    kKeywordFogExp,
    kKeywordFogExp2,
    kKeywordEmission,
    kKeywordVertexLightOn,
    kKeywordSoftParticlesOn,
    kKeywordHDRLightPrepassOn,
    kKeywordEnableLODFade,
    kKeywordHDROn,
    kKeywordLODFadePercentage,
    kKeywordLODFadeCrossfade,
    kBuiltinKeywordCount,
    kMaxShaderKeywords = 128,
};

class ShaderKeywordSet
{
public:
    void Enable(int index) { m_Bits[index >> 6] |= uint64_t(1) << (index & 63); }
    void Disable(int index) { m_Bits[index >> 6] &= ~(uint64_t(1) << (index & 63)); }
    bool IsEnabled(int index) const { return (m_Bits[index >> 6] >> (index & 63)) & 1; }
    bool IsEmpty() const { return (m_Bits[0] | m_Bits[1]) == 0; }
    void Reset() { m_Bits[0] = m_Bits[1] = 0; }
    uint64_t GetWord(int word) const { return m_Bits[word]; }
    void SetWord(int word, uint64_t bits) { m_Bits[word] = bits; }

    // The names of the set keywords, sorted byte-wise.
    EngineStringVector GetNames() const;
    // GetNames joined with single blanks: the form materials store.
    EngineString ToString() const;

    friend bool operator==(const ShaderKeywordSet&, const ShaderKeywordSet&) = default;

private:
    uint64_t m_Bits[2] = {};
};

// Splits at the blank 0x20 only (a tab belongs to the word), skips empty
// pieces, and registers every new name.
ShaderKeywordSet ParseShaderKeywordSet(std::string_view text);

namespace ShaderKeyword
{
// The shader system's start-up and clean-up.
void InitializeBuiltinKeywords();
void Cleanup();

// The index of name, registered when new. Past the limit the name is not
// registered: the limit is reported once and 127 is answered.
int32_t Create(const char* name);
// The name of an index; "" when none has it.
const char* GetName(int32_t index);
}  // namespace ShaderKeyword
