/*
 * Builds the programs of a shader stage from parsed data and picks the variant that best fits a
 * set of keywords. CreateProgram turns each usable parsed entry into a SubProgram, but only the
 * first entry gets its GPU program at once; the others wait until ChooseVariant selects them.
 * Variants that turn out unusable leave their keywords in failedKeys, which the scoring skips.
 * subPrograms and variantKeys run in parallel, index by index, and the cache holds plain pointers
 * to the variants, so both must be kept in step whenever a variant is removed.
 */
#include "Runtime/Shaders/Program.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace Shadron
{
namespace
{
// Bucket counts start here and only double, so they stay powers of two.
const size_t kMinCacheBuckets = 32;
const uint64_t kShadowKeywordMask = 0x1C0;  // SHADOWS_DEPTH, SHADOWS_SCREEN, SHADOWS_CUBE
// A device of this renderer code reads a variant's parameters from its program.
const int kRendererWithoutParsedParameters = 15;

// The device keeps every variant when it has no graphics.
bool KeepsEveryVariant()
{
    return GetGfxDevice().GetRenderer() == kGfxRendererNone;
}

// A missing GPU program counts as unusable, so the question makes sense only after
// CreateGpuProgram has run.
bool IsUsable(const SubProgram& variant)
{
    return variant.gpuProgram != nullptr && variant.gpuProgram->IsSupported();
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
    : source(source_), shaderName(ShaderParser::GetCurrentShaderName()),
      passPropertyList(passPropertyList_)
{
}

// Does nothing once a GPU program exists. After a failed creation the source is still there, so a
// later call tries again.
void SubProgram::CreateGpuProgram()
{
    if (gpuProgram != nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    GpuProgramCreateOutput output;
    // The device may fill these parameters in place or put an object of its own into the output;
    // both outcomes are handled below.
    output.parameters = &parameters;
    output.usedNames = passPropertyList;
    output.shaderName = shaderName.c_str();
    gpuProgram = device.CreateGpuProgram(source.c_str(), output);
    if (gpuProgram != nullptr)
        device.SetGpuProgramName(gpuProgram, shaderName.c_str());
    // A different pointer means the device allocated the parameters itself. They are copied and
    // then deleted here, as this side owns them; the address check keeps the member itself from
    // being deleted.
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
        // Swapping with a temporary gives the memory back, which clearing the string need not do.
        // The text is no longer needed once the GPU program exists.
        EngineString().swap(source);
        EngineString().swap(shaderName);
    }
    // Has to come last, because the texture list may just have been replaced by the device's.
    CheckTextureUnits();
}

// Marks the GPU program unsupported when it has more textures than units. The limit is raised to
// at least 0 before the cast, since -1 as size_t would be a huge number and let everything
// through.
void SubProgram::CheckTextureUnits()
{
    if (gpuProgram != nullptr && parameters.GetTextureParams().size() >
                                     size_t(std::max(GetGraphicsCaps().maxTextureUnits, 0)))
        gpuProgram->MarkNotSupported();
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

// Takes ownership of the variant. One with no GPU program yet is accepted, as it can be judged
// only when chosen. One already known to be unsupported is deleted here, so the caller must not
// use the pointer afterwards.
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

// Returns an index into subPrograms, or -1 when there are no variants or all their keys have
// failed.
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
        // One unrequested keyword costs as much as 16 matches. For a request of A, B and C, a
        // variant with A and B scores 2, while one with A, B, C and D scores 3 - 16 = -13 and
        // loses.
        int score = matches - 16 * extras;
        // The test for -1 lets the first candidate in even with a negative score. Only a higher
        // score replaces it, so the earliest variant wins a tie.
        if (best == -1 || score > bestScore)
        {
            best = int(i);
            bestScore = score;
        }
    }
    return best;
}

// Sets chosen to the keywords of the variant found, or to the request when there is none. The
// result may be null, and a returned variant stays owned by the program.
SubProgram* Program::ChooseVariant(const ShaderKeywordSet& requested, ShaderKeywordSet& chosen,
                                   int& status)
{
    status = kStatusNormal;
    chosen = requested;
    if (passSetting == -1 && subPrograms.empty())
        return nullptr;

    // The empty marker is a keyword set too; it is scored every time.
    const bool cacheable = !IsEmptyMarker(requested);
    int index = FindBestVariant(requested);
    SubProgram* variant = index == -1 ? nullptr : subPrograms[index];
    if (variant != nullptr)
    {
        chosen = variant->keywords;
        variant->CreateGpuProgram();
        if (!IsUsable(*variant) && !KeepsEveryVariant())
        {
            // Both sets are recorded, so the next call scores without this variant and can fall
            // back to another. The failed result is returned before the cache insert and is not
            // remembered.
            AddFailedKeywords(requested);
            AddFailedKeywords(chosen);
            built = true;
            status = kStatusVariantFailed;
            return variant;
        }
    }
    // A null result is stored too, so that a request without a match is remembered as such.
    if (cacheable)
        CacheInsert(requested, variant);
    return variant;
}

void Program::RemoveVariants(const KeywordSetList& sets)
{
    // Cached entries point straight at variants, so they have to go before any variant is
    // destroyed.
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
            // The last variant fills the gap and both arrays shrink together. The index stays put,
            // because the entry just moved in has not been compared yet. Order is not kept, which
            // can change who wins a tie in FindBestVariant.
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

void Program::CacheInsert(const ShaderKeywordSet& keys, SubProgram* variant)
{
    // Keeps at least half the buckets empty: 32 buckets take 16 entries, and the 17th gives 34 >
    // 32 and grows the table to 64.
    if ((m_CacheCount + 1) * 2 > m_Cache.size())
    {
        size_t buckets = kMinCacheBuckets;
        while ((m_CacheCount + 1) * 2 > buckets)
            buckets *= 2;
        auto old = std::move(m_Cache);
        // The new size is worked out beforehand because this call sets the count to 0; the loop
        // then counts the entries again as it moves them.
        ResetCache(buckets);
        for (const CacheEntry& entry : old)
            if (!IsEmptyMarker(entry.key))
            {
                m_Cache[FindBucket(entry.key)] = entry;
                ++m_CacheCount;
            }
    }
    // The bucket is looked up after any growth, since the table may have been replaced. The count
    // rises only for an empty bucket, so storing a known key again just overwrites it.
    CacheEntry& entry = m_Cache[FindBucket(keys)];
    if (IsEmptyMarker(entry.key))
        ++m_CacheCount;
    entry = {keys, variant};
}

// An empty bucket is one whose key has keywords 0 to 63 all enabled. A real request equal to that
// marker would look like an empty bucket, which is why ChooseVariant does not cache it.
void Program::ResetCache(size_t buckets)
{
    ShaderKeywordSet marker;
    for (int i = 0; i < 64; ++i)
        marker.Enable(i);
    m_Cache.assign(buckets, CacheEntry{marker, nullptr});
    m_CacheCount = 0;
}

// ---------------------------------------------------------------- Building

namespace
{
void AddValueParams(GpuProgramParameters& parameters, const ParserList<ParserParam>& vectors,
                    const ParserList<ParserParam>& matrices, int constantBuffer, UsedNameSet* used)
{
    for (const ParserParam& param : vectors)
        parameters.AddVectorParam(param.index, param.type, param.count, param.name.c_str(),
                                  constantBuffer, used);
    for (const ParserParam& param : matrices)
        parameters.AddMatrixParam(param.index, param.type, param.name.c_str(), param.count, 4,
                                  constantBuffer, used);
}

// Whole 16-byte rows; sizes out of the int range stay inside it.
int RoundConstantBufferSize(int size)
{
    // The sum is done in 64 bits so that a size near INT_MAX cannot overflow. 20 becomes 35 and
    // then 32, a negative size ends as 0, and the top result is 2147483632.
    const int64_t rounded = (int64_t(size) + 15) & ~int64_t(15);
    return int(std::clamp<int64_t>(rounded, 0, INT_MAX & ~15));
}

// The bind point of the last bind naming the buffer, -1 when none does.
int FindBindPoint(const ParserSubProgram& parsed, const EngineString& name)
{
    int bindPoint = -1;
    for (const ParserConstantBufferBind& bind : parsed.constantBufferBinds)
        if (bind.name == name)
            bindPoint = bind.bindPoint;
    return bindPoint;
}

}  // namespace

void CopyChannels(const ParserChannels& parsed, ChannelAssigns& channels)
{
    // Runs to the smaller of the two target counts, and a source outside the channel range is
    // skipped, so bad parsed data binds nothing.
    for (int target = 0; target < kParserChannelTargets && target < kVertexInputCount; ++target)
    {
        const int source = parsed.sources[target];
        if ((parsed.targetMask >> target & 1) && source >= 0 && source < kShaderChannelCount)
            channels.Bind(source, target);
    }
    // Sources flagged in the mask are also bound with target -1, which names no particular vertex
    // input.
    for (int source = 0; source < kShaderChannelCount; ++source)
        if (parsed.sourceMask >> source & 1)
            channels.Bind(source, -1);
}

SubProgram* CreateSubProgram(const ParserSubProgram& parsed, UsedNameSet* passProperties)
{
    SubProgram* variant = TAVIX_NEW(SubProgram, kMemShader)(parsed.source.c_str(), passProperties);
    variant->keywords = parsed.keywords;
    // The variant leaves with just its source and keywords; its parameters and channels come from
    // the device when CreateGpuProgram runs.
    if (GetGfxDevice().GetRenderer() == kRendererWithoutParsedParameters)
        return variant;

    if (variant->channels.IsEmpty())
    {
        CopyChannels(parsed.channels, variant->channels);
        // With no parsed binding at all, the vertex channel still goes to input 0, so the channel
        // set is not left empty.
        if (variant->channels.IsEmpty())
            variant->channels.Bind(kShaderChannelVertex, 0);
    }

    GpuProgramParameters& parameters = variant->parameters;
    AddValueParams(parameters, parsed.vectorParams, parsed.matrixParams, -1, passProperties);
    for (const ParserConstantBuffer& buffer : parsed.constantBuffers)
    {
        const int nameID = FastPropertyName::NameToIndex(buffer.name.c_str());
        const int size = RoundConstantBufferSize(buffer.size);
        // The index returned here ties the values added below to this buffer, whereas the loose
        // values above were added with -1.
        const int index =
            parameters.AddConstantBuffer(nameID, size, FindBindPoint(parsed, buffer.name));
        GetGfxDevice().RegisterConstantBuffer(nameID, size);
        AddValueParams(parameters, buffer.vectorParams, buffer.matrixParams, index, passProperties);
    }
    for (const ParserTextureParam& texture : parsed.textureParams)
        parameters.AddTextureParam(texture.index, texture.samplerIndex, texture.name.c_str(),
                                   texture.dimension, passProperties);
    for (const ParserBufferParam& buffer : parsed.bufferParams)
        parameters.AddBufferParam(buffer.index, buffer.name.c_str(), passProperties, -1);
    // Comes after the last parameter has been added.
    parameters.Finalize();
    variant->CheckTextureUnits();
    return variant;
}

Program* CreateProgram(const ParserProgram& parsed, int programType, int passSetting,
                       UsedNameSet* passProperties, const Object* shader)
{
    // The parsed count is only an upper bound for the reserve, as entries may be skipped below.
    Program* program = TAVIX_NEW(Program, kMemShader)(int(parsed.subPrograms.size()), programType);
    program->passSetting = passSetting;
    // Native shadow variants are left out when the device lacks that kind of shadow map, but kept
    // when there is no graphics device at all.
    const bool skipNativeShadows = GetGfxDevice().GetRenderer() != kGfxRendererNone &&
                                   !GetGraphicsCaps().supportsNativeShadowMaps;
    for (size_t i = 0; i < parsed.subPrograms.size(); ++i)
    {
        const ParserSubProgram& parsedVariant = *parsed.subPrograms[i];
        if (skipNativeShadows && parsedVariant.keywords.IsEnabled(kKeywordShadowsNative))
            continue;
        switch (CheckGpuProgramFormat(parsedVariant.source.c_str()))
        {
            case kGpuProgramFormatUsable:
            {
                SubProgram* variant = CreateSubProgram(parsedVariant, passProperties);
                // Creating the first one right away lets AddSubProgram reject it if unsupported,
                // and its keywords then reach the pass through failedKeys. If entry 0 is skipped,
                // no other entry takes its place.
                if (i == 0)
                    variant->CreateGpuProgram();
                program->AddSubProgram(variant);
                break;
            }
            case kGpuProgramFormatSkipped:
                break;
            case kGpuProgramFormatUnknown:
                // An unknown format costs only this variant and the loop goes on. If none remain,
                // the program is still returned, and SetProgram then marks the pass as failed.
                ErrorStringObject(
                    FormatString("Failed to create a shader variant in '%s'. You probably have "
                                 "precompiled shader asset from an old Tavix version.",
                                 shader != nullptr ? shader->GetName() : "<unknown shader>")
                        .c_str(),
                    shader != nullptr ? shader->GetInstanceID() : 0);
                break;
        }
    }
    return program;
}
}  // namespace Shadron
