#pragma once
// The program of one pass slot: its compiled variants, each made for one
// keyword set. A draw asks for the variant that best fits the keywords that
// are on; answers are cached per requested set, GPU programs are created on
// first use, and variants the device refuses are skipped from then on.

#include <cstdint>
#include <vector>

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Foundation/Utilities/ThreadSharedObject.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class GpuProgram;
class Object;

namespace Shadron
{
struct ParserProgram;
struct ParserChannels;
struct ParserSubProgram;

class SubProgram
{
public:
    // shaderName is the name of the shader being read.
    SubProgram(const char* source, UsedNameSet* passPropertyList);
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    // Creates the GPU program once; the text and name are freed when it exists.
    void CreateGpuProgram();
    // Marks the GPU program unsupported when the variant reads more textures
    // than the device has units.
    void CheckTextureUnits();
    // Deletes the GPU program and frees what the variant holds; the devices
    // call it when they destroy the variant.
    void Release();

    GpuProgramParameters parameters;
    ChannelAssigns channels;
    GpuProgram* gpuProgram = nullptr;
    ShaderKeywordSet keywords;
    EngineString source;
    EngineString shaderName;
    UsedNameSet* passPropertyList;
};

using KeywordSetList = std::vector<ShaderKeywordSet, stl_allocator<ShaderKeywordSet, kMemShader>>;

class Program : public ThreadSharedObject
{
public:
    enum Status
    {
        kStatusNormal = 0,
        kStatusVariantFailed = 2,  // the chosen variant cannot run here; ask again
    };

    Program(int expectedVariants, int programType);

    // Takes the variant; a variant whose GPU program is unsupported is freed.
    void AddSubProgram(SubProgram* variant);
    // The variant that best fits requested (null when none); chosen gets its keywords.
    SubProgram* GetSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& chosen,
                              int& status);
    // The index of the best-scoring variant not failed, -1 when none.
    int FindBestVariant(const ShaderKeywordSet& requested) const;
    void AddFailedKeywords(const ShaderKeywordSet& keywords);
    // Destroys the variants of these keyword sets and empties the cache.
    void RemoveVariants(const KeywordSetList& sets);
    bool HasVariants() const { return built && !subPrograms.empty(); }
    void UpdateShadowFlag();

    int GetVariantCount() const { return int(subPrograms.size()); }
    SubProgram* GetVariant(int index) const { return subPrograms[index]; }
    int GetCacheBucketCount() const { return int(m_Cache.size()); }

    std::vector<SubProgram*, stl_allocator<SubProgram*, kMemShader>> subPrograms;  // owned
    KeywordSetList variantKeys;
    int passSetting = -1;
    int programType;
    KeywordSetList failedKeys;
    bool built = false;
    bool hasShadowVariants = false;

protected:
    ~Program() override;

private:
    struct CacheEntry
    {
        ShaderKeywordSet key;
        SubProgram* variant;
    };

    static bool IsEmptyMarker(const ShaderKeywordSet& keys)
    {
        return keys.GetWord(0) == ~uint64_t(0) && keys.GetWord(1) == 0;
    }
    size_t FindBucket(const ShaderKeywordSet& keys) const;
    // Scores the request, makes the chosen variant's GPU program and caches the answer.
    SubProgram* ChooseVariant(const ShaderKeywordSet& requested, ShaderKeywordSet& chosen,
                              int& status);
    void CacheInsert(const ShaderKeywordSet& keys, SubProgram* variant);
    void ResetCache(size_t buckets);
    void DestroyVariant(SubProgram* variant);

    std::vector<CacheEntry, stl_allocator<CacheEntry, kMemShader>> m_Cache;
    size_t m_CacheCount = 0;
};

// A cached answer costs one probe of the table, here, without a call. The
// cache holds answers only while variants exist or passSetting is set, and
// the empty marker is never stored, so both are answered by ChooseVariant.
inline SubProgram* Program::GetSubProgram(const ShaderKeywordSet& requested,
                                          ShaderKeywordSet& chosen, int& status)
{
    const CacheEntry& entry = m_Cache[FindBucket(requested)];
    if (IsEmptyMarker(entry.key))
        return ChooseVariant(requested, chosen, status);
    status = kStatusNormal;
    chosen = entry.variant != nullptr ? entry.variant->keywords : requested;
    return entry.variant;
}

inline size_t Program::FindBucket(const ShaderKeywordSet& keys) const
{
    // The table's mixing of the first word.
    uint64_t h = keys.GetWord(0);
    h = h + (h << 12) + 0x7ED55D16;
    h = h ^ (h >> 19) ^ 0xC761C23C;
    h = h + (h << 5) + 0x165667B1;
    const size_t mask = m_Cache.size() - 1;
    size_t index = size_t(h) & mask;
    for (size_t step = 1; !(m_Cache[index].key == keys) && !IsEmptyMarker(m_Cache[index].key);
         ++step)
        index = (index + step) & mask;
    return index;
}

// The program of one pass slot from its parsed variants: the ones this device
// runs, the first made on the device at once. Unknown formats are reported
// for shader (may be null). The caller owns the reference.
Program* CreateProgram(const ParserProgram& parsed, int programType, int passSetting,
                       UsedNameSet* passProperties, const Object* shader);
// One variant with its keywords, vertex inputs and parameters; the parameters
// naming properties go into passProperties.
SubProgram* CreateSubProgram(const ParserSubProgram& parsed, UsedNameSet* passProperties);
// The parsed vertex input bindings that fit the device's channels and inputs.
void CopyChannels(const ParserChannels& parsed, ChannelAssigns& channels);
}  // namespace Shadron
