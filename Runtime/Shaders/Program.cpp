#include "Runtime/Shaders/Program.h"

#include <bit>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace Shadron
{
namespace
{
const size_t kMinCacheBuckets = 32;
const uint64_t kShadowKeywordMask = 0x1C0;  // SHADOWS_DEPTH, SHADOWS_SCREEN, SHADOWS_CUBE

// The device keeps every variant when it has no graphics.
bool KeepsEveryVariant()
{
    return GetGfxDevice().GetRenderer() == kGfxRendererNone;
}

bool IsUsable(const SubProgram& variant)
{
    return variant.gpuProgram != nullptr && variant.gpuProgram->IsSupported();
}

uint64_t HashKeywords(const ShaderKeywordSet& keys)
{
    uint64_t h = keys.GetWord(0);
    h = h + (h << 12) + 0x7ED55D16;
    h = h ^ (h >> 19) ^ 0xC761C23C;
    h = h + (h << 5) + 0x165667B1;
    return h;
}

bool Contains(const KeywordSetList& list, const ShaderKeywordSet& keys)
{
    for (const ShaderKeywordSet& entry : list)
        if (entry == keys)
            return true;
    return false;
}
}  // namespace

// ---------------------------------------------------------------- SubProgram

SubProgram::SubProgram(const char* source_, UsedNameSet* passPropertyList_)
    : source(source_), shaderName(ShaderParser::GetCurrentShaderName()), passPropertyList(passPropertyList_)
{
}

void SubProgram::CreateGpuProgram()
{
    if (gpuProgram != nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    GpuProgramCreateOutput output;
    output.parameters = &parameters;
    output.usedNames = passPropertyList;
    output.shaderName = shaderName.c_str();
    gpuProgram = device.CreateGpuProgram(source.c_str(), output);
    if (gpuProgram != nullptr)
        device.SetGpuProgramName(gpuProgram, shaderName.c_str());
    if (output.parameters != nullptr && output.parameters != &parameters)
    {
        parameters = *output.parameters;
        TAVIX_DELETE(output.parameters, kMemGfxDevice);
    }
    if (output.channels != nullptr)
    {
        channels = *output.channels;
        TAVIX_DELETE(output.channels, kMemGfxDevice);
    }
    if (gpuProgram != nullptr)
    {
        EngineString().swap(source);
        EngineString().swap(shaderName);
    }
}

void SubProgram::Release()
{
    if (gpuProgram != nullptr)
        GetGfxDevice().DestroyGpuProgram(gpuProgram);
    gpuProgram = nullptr;
    parameters = GpuProgramParameters();
    EngineString().swap(source);
    EngineString().swap(shaderName);
}

// ---------------------------------------------------------------- Program

Program::Program(int expectedVariants, int programType_) : programType(programType_)
{
    subPrograms.reserve(expectedVariants);
    variantKeys.reserve(expectedVariants);
    ResetCache(kMinCacheBuckets);
}

Program::~Program()
{
    for (SubProgram* variant : subPrograms)
        GetGfxDevice().DestroySubProgram(variant);
}

void Program::DestroyVariant(SubProgram* variant)
{
    GetGfxDevice().DestroySubProgram(variant);
}

void Program::AddSubProgram(SubProgram* variant)
{
    built = true;
    if (variant->gpuProgram == nullptr || variant->gpuProgram->IsSupported() || KeepsEveryVariant())
    {
        subPrograms.push_back(variant);
        variantKeys.push_back(variant->keywords);
        return;
    }
    failedKeys.push_back(variant->keywords);
    variant->Release();
    TAVIX_DELETE(variant, kMemShader);
}

void Program::AddFailedKeywords(const ShaderKeywordSet& keywords)
{
    if (!Contains(failedKeys, keywords))
        failedKeys.push_back(keywords);
}

int Program::FindBestVariant(const ShaderKeywordSet& requested) const
{
    const int words = GetShaderGlobalState().keywordWordCount;
    int best = -1;
    int bestScore = 0;
    for (size_t i = 0; i < variantKeys.size(); ++i)
    {
        const ShaderKeywordSet& key = variantKeys[i];
        if (Contains(failedKeys, key))
            continue;
        int matches = 0;
        int extras = 0;
        for (int w = 0; w < words; ++w)
        {
            matches += std::popcount(key.GetWord(w) & requested.GetWord(w));
            extras += std::popcount(key.GetWord(w) & ~requested.GetWord(w));
        }
        int score = matches - 16 * extras;
        if (best == -1 || score > bestScore)
        {
            best = int(i);
            bestScore = score;
        }
    }
    return best;
}

SubProgram* Program::GetSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& chosen, int& status)
{
    status = kStatusNormal;
    chosen = requested;
    if (passSetting == -1 && subPrograms.empty())
        return nullptr;

    // The empty marker is a keyword set too; it is scored every time.
    const bool cacheable = !IsEmptyMarker(requested);
    if (cacheable)
    {
        const CacheEntry& entry = m_Cache[FindBucket(requested)];
        if (!IsEmptyMarker(entry.key))
        {
            if (entry.variant != nullptr)
                chosen = entry.variant->keywords;
            return entry.variant;
        }
    }

    int index = FindBestVariant(requested);
    SubProgram* variant = index == -1 ? nullptr : subPrograms[index];
    if (variant != nullptr)
    {
        chosen = variant->keywords;
        variant->CreateGpuProgram();
        if (!IsUsable(*variant) && !KeepsEveryVariant())
        {
            AddFailedKeywords(requested);
            AddFailedKeywords(chosen);
            built = true;
            status = kStatusVariantFailed;
            return variant;
        }
    }
    if (cacheable)
        CacheInsert(requested, variant);
    return variant;
}

void Program::RemoveVariants(const KeywordSetList& sets)
{
    ResetCache(kMinCacheBuckets);
    for (const ShaderKeywordSet& keys : sets)
    {
        for (size_t i = 0; i < subPrograms.size();)
        {
            if (!(variantKeys[i] == keys))
            {
                ++i;
                continue;
            }
            DestroyVariant(subPrograms[i]);
            subPrograms[i] = subPrograms.back();
            variantKeys[i] = variantKeys.back();
            subPrograms.pop_back();
            variantKeys.pop_back();
        }
    }
}

void Program::UpdateShadowFlag()
{
    hasShadowVariants = false;
    for (const ShaderKeywordSet& keys : variantKeys)
        if (keys.GetWord(0) & kShadowKeywordMask)
            hasShadowVariants = true;
}

bool Program::IsEmptyMarker(const ShaderKeywordSet& keys)
{
    return keys.GetWord(0) == ~uint64_t(0) && keys.GetWord(1) == 0;
}

size_t Program::FindBucket(const ShaderKeywordSet& keys) const
{
    const size_t mask = m_Cache.size() - 1;
    size_t index = size_t(HashKeywords(keys)) & mask;
    for (size_t step = 1; !IsEmptyMarker(m_Cache[index].key) && !(m_Cache[index].key == keys); ++step)
        index = (index + step) & mask;
    return index;
}

void Program::CacheInsert(const ShaderKeywordSet& keys, SubProgram* variant)
{
    if ((m_CacheCount + 1) * 2 > m_Cache.size())
    {
        size_t buckets = kMinCacheBuckets;
        while ((m_CacheCount + 1) * 2 > buckets)
            buckets *= 2;
        auto old = std::move(m_Cache);
        ResetCache(buckets);
        for (const CacheEntry& entry : old)
            if (!IsEmptyMarker(entry.key))
            {
                m_Cache[FindBucket(entry.key)] = entry;
                ++m_CacheCount;
            }
    }
    CacheEntry& entry = m_Cache[FindBucket(keys)];
    if (IsEmptyMarker(entry.key))
        ++m_CacheCount;
    entry = {keys, variant};
}

void Program::ResetCache(size_t buckets)
{
    ShaderKeywordSet marker;
    for (int i = 0; i < 64; ++i)
        marker.Enable(i);
    m_Cache.assign(buckets, CacheEntry{marker, nullptr});
    m_CacheCount = 0;
}
}  // namespace Shadron
