/*
 * Decides which passes and subshaders of a shader the device can run, then which subshader is
 * active and which one serves each render path. RemoveUnsupportedSubShaders comes first: it
 * resolves the light mode of the passes it visits and drops what cannot run. SelectActiveSubShader
 * then summarises the surviving passes through AnalyzeLightModes and picks by LOD and order. Tags
 * drive most choices and are compared as interned IDs, with -1 for an absent tag. Passes are
 * reference counted, and in each subshader the first passCount entries are the ones in use.
 */
#include "Runtime/Shaders/RuntimeShader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/HashFunctions.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/Word.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/PropertyLookup.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderTagName.h"

namespace
{
// Indexed by ShaderLightMode, so the order must follow the enum: entry 4 is kLightModeForwardBase.
// A missing entry would compile as a null pointer and reach StrICmp in ResolveLightMode.
const char* const kLightModeNames[Shadron::kLightModeCount] = {
    "ALWAYS",      "VERTEX",       "VERTEXLM",     "VERTEXLMRGBM",    "FORWARDBASE", "FORWARDADD",
    "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED",    "META"};
// Maps a light mode to its RenderPath index. The value 5 equals kRenderPathCount, so its bit lies
// outside the loops over the paths.
const int kLightModePathBits[Shadron::kLightModeCount] = {5, 0, 1, 1, 2, 2, 3, 3, 5, 5, 4, 5};

// Uses find because operator[] would insert the missing tag. A stored value must never be -1, or
// it would read as absent.
int FindTag(const Shadron::ShaderTagMap& tags, int name)
{
    auto it = tags.find(name);
    return it == tags.end() ? -1 : it->second;
}

// The message is a printf format whose first %s takes the shader name and whose second, if
// present, takes argument. The name is the parser's current one, so the text is right only while
// that still names this shader.
void PrintShaderWarning(const char* message, const char* argument = nullptr)
{
    PrintfConsole("WARNING: Shader ");
    PrintfConsole(message, ShaderParser::GetCurrentShaderName(), argument);
}
}  // namespace

namespace Shadron
{
// There is no range check, so the mode must be a valid enum value. ResolveLightMode ensures that
// by replacing an unknown mode with kLightModeAlways.
int LightModePathBit(int lightMode)
{
    return kLightModePathBits[lightMode];
}

// ---------------------------------------------------------------- Pass

Pass::Pass(int kind_) : kind(kind_)
{
}

// The combiners are made on demand by IsSupported and belong to the pass, so a pass that never got
// that far has none to delete.
Pass::~Pass()
{
    if (deviceCombiners != nullptr)
        GetGfxDevice().DeleteTextureCombiners(deviceCombiners);
}

// The test sees the count before the decrement: with two holders it reads 2 and the pass stays,
// with one it reads 1 and the pass is deleted. The caller must not touch the pass afterwards.
void Pass::Release()
{
    if (referenceCount-- == 1)
        TAVIX_DELETE(this, kMemShader);
}

int Pass::GetTag(int name) const
{
    return FindTag(tags, name);
}

// Must run before lightMode or softVegetation is read. An untagged pass becomes Vertex if it uses
// lighting, otherwise Always.
void Pass::ResolveLightMode()
{
    int value = GetTag(kTagLightMode);
    if (value == -1)
    {
        lightMode = state.lighting ? kLightModeVertex : kLightModeAlways;
    }
    else
    {
        EngineString text = ShaderTagName::GetName(value);
        // Here -1 both keeps the search going and marks a name that was not found. It must not
        // survive this method, since lightMode later indexes kLightModePathBits.
        lightMode = -1;
        for (int i = 0; i < kLightModeCount && lightMode == -1; ++i)
            if (StrICmp(text.c_str(), kLightModeNames[i]) == 0)
                lightMode = i;
        if (lightMode == -1)
        {
            ErrorString(("Invalid lightMode: " + text).c_str());
            lightMode = kLightModeAlways;
        }
    }
    int options = GetTag(kTagRequireOptions);
    // Searches for a substring of the upper-cased text, so the option is found in any letter case
    // and among other options.
    softVegetation =
        options != -1 && ToUpper(ShaderTagName::GetName(options).c_str()).find("SOFTVEGETATION") !=
                             EngineString::npos;
}

// Reads the tag and not lightMode, so the answer does not depend on ResolveLightMode having run.
bool Pass::IsShadowPass() const
{
    int value = GetTag(kTagLightMode);
    return value == kTagValueShadowCaster || value == kTagValueShadowCollector;
}

// Besides testing, a successful call on a normal pass leaves deviceCombiners set. Later calls
// repeat the cheap checks and then reuse them, even if they bring a different sheet.
bool Pass::IsSupported(const PropertySheet* sheet)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (kind == kPassKindGrab)
        return caps.renderTextureSupportCount >= 1 && caps.supportsGrabPass;
    if (kind != kPassKindNormal)
        return false;

    // Without fixed function, both a vertex and a fragment program are required, as nothing else
    // could stand in for the missing one.
    if (!caps.hasFixedFunction &&
        (state.programs[kProgramVertex] == nullptr || state.programs[kProgramFragment] == nullptr))
    {
        PrintShaderWarning(
            "Unsupported: '%s' - Pass '%s' has no shader programs (Fixed-Function not supported)\n",
            name.c_str());
        return false;
    }
    if (!state.IsBlendSupported())
        return false;

    const int kMaxCombiners = 4;
    if (textureCombiners.size() > size_t(kMaxCombiners))
    {
        PrintfConsole("WARNING: Shader ");
        PrintfConsole("Unsupported: '%s' - Too many SetTexture combiners used (maximum is %d)\n",
                      ShaderParser::GetCurrentShaderName(), kMaxCombiners);
        return false;
    }
    if (deviceCombiners != nullptr)
        return true;
    bool vertexColorOrLighting = state.lighting || state.programs[kProgramVertex] != nullptr ||
                                 (channels.GetTargetMap() & (1u << 1)) != 0 ||
                                 state.colorMaterial != 0;
    deviceCombiners =
        GetGfxDevice().CreateTextureCombiners(int(textureCombiners.size()), textureCombiners.data(),
                                              sheet, vertexColorOrLighting, state.separateSpecular);
    if (deviceCombiners != nullptr)
        return true;
    PrintShaderWarning("Unsupported: '%s' - Invalid texture combiner\n");
    return false;
}

// Works in two rounds: the first picks the variants and adds up their value bytes, the second
// writes pass pointer, keywords and values into one block to hash. Since the pointer is part of
// the input, a hash means nothing outside the current run.
uint32_t Pass::ComputeShadowCasterHash(const ShaderKeywordSet& keywords, const PropertySheet* sheet,
                                       const ShaderGlobalState* globalState)
{
    SubProgram* variants[kProgramTypeCount] = {};
    size_t size = 8 + sizeof(ShaderKeywordSet);
    for (int type = 0; type < kProgramTypeCount; ++type)
    {
        Program* program = state.programs[type];
        if (program == nullptr)
            continue;
        ShaderKeywordSet chosen;
        int status;
        variants[type] = program->GetSubProgram(keywords, chosen, status);
        if (variants[type] != nullptr)
            size += variants[type]->parameters.ValueBytes();
    }
    alignas(16) uint8_t local[2000];
    std::vector<uint8_t, stl_allocator<uint8_t, kMemTempAlloc>> heap;
    uint8_t* buffer = local;
    // Up to 1984 bytes stay on the stack: 1984 + 15 is 1999, which is not above the limit, while
    // 1985 goes to the heap.
    if (size + 15 > sizeof(local) - 1)
    {
        heap.resize(size);
        buffer = heap.data();
    }
    // Clears the block first so that bytes no value writes, such as gaps, are the same each time
    // and equal inputs hash equally.
    memset(buffer, 0, size);
    const Pass* self = this;
    memcpy(buffer, &self, 8);
    memcpy(buffer + 8, &keywords, sizeof(ShaderKeywordSet));
    uint8_t* write = buffer + 8 + sizeof(ShaderKeywordSet);
    // Each call returns where the next variant starts, so the order of program types is fixed and
    // the total must match the sizes added up above.
    for (SubProgram* variant : variants)
        if (variant != nullptr)
            write = variant->parameters.PrepareValues(sheet, globalState, write, buffer, nullptr,
                                                      nullptr);
    return MurmurHash2A(buffer, size, 0x9747B28C);
}

// ---------------------------------------------------------------- SubShader

SubShader::SubShader(const SubShader& source)
    : passes(source.passes), passCount(source.passCount), tags(source.tags), lod(source.lod),
      castsShadows(source.castsShadows), shadowCasterPass(source.shadowCasterPass)
{
    // Covers the whole vector, not just passCount, because passes set aside behind the count are
    // copied too and the destructor releases them all.
    for (Pass* pass : passes)
        pass->AddRef();
}

SubShader::~SubShader()
{
    for (Pass* pass : passes)
        pass->Release();
}

// Call this before RemoveUnsupportedPasses sets passes aside. With A in use and S behind it,
// adding B gives A, S, B with a count of 2, which would bring S back into use.
void SubShader::AddPass(Pass* pass)
{
    passes.push_back(pass);
    ++passCount;
}

int SubShader::GetTag(int name) const
{
    return FindTag(tags, name);
}

// The index must be below passCount. The pointer is saved before the erase because the slot then
// holds the next pass.
void SubShader::RemovePass(size_t index)
{
    Pass* pass = passes[index];
    passes.erase(passes.begin() + index);
    --passCount;
    pass->Release();
}

// A first loop drops or sets aside passes, a second drops those sharing a render path with a
// dropped one, and the end decides whether the remainder is usable. On false the subshader may
// already be partly stripped, so the caller should discard it.
bool SubShader::RemoveUnsupportedPasses(const PropertySheet* sheet, bool& shadowPassSeen)
{
    if (passes.empty())
    {
        PrintShaderWarning("Unsupported: '%s' - All passes removed\n");
        return false;
    }
    uint32_t removedPaths = 0;
    bool warned = false;
    // The index advances only past a supported pass, because a removal moves the next pass into
    // the same slot.
    for (size_t i = 0; i < size_t(passCount);)
    {
        Pass* pass = passes[i];
        pass->ResolveLightMode();
        bool shadow = pass->IsShadowPass();
        if (pass->IsSupported(sheet))
        {
            shadowPassSeen |= shadow;
            ++i;
            continue;
        }
        if (shadow)
        {
            // One unsupported shadow pass is tolerated if no shadow pass was seen before it, in
            // this subshader or one visited earlier. Otherwise the whole subshader fails.
            if (shadowPassSeen)
                return false;
            // Kept referenced behind the counted passes, so the first
            // passCount passes are the supported ones.
            passes.erase(passes.begin() + i);
            passes.push_back(pass);
            --passCount;
            shadowPassSeen = true;
            continue;
        }
        int mode = pass->GetTag(kTagLightMode);
        if (mode == kTagValueVertexLMRGBM)
        {
            RemovePass(i);
        }
        else if (mode == -1 || mode == kTagValueVertex || mode == kTagValueVertexLM)
        {
            // With fixed function available, a failing vertex or untagged pass rejects the whole
            // subshader. Without it, the pass is only removed and the outcome is settled after the
            // loops.
            if (GetGraphicsCaps().hasFixedFunction)
                return false;
            PrintShaderWarning("Unsupported: '%s' - Pass '%s' removed.\n", pass->name.c_str());
            RemovePass(i);
            warned = true;
        }
        else
        {
            // Remembers the path, since half a path is of no use: if a ForwardAdd pass fails, bit
            // 2 is set and a supported ForwardBase pass goes as well.
            removedPaths |= 1u << LightModePathBit(pass->lightMode);
            RemovePass(i);
        }
    }
    if (removedPaths != 0)
    {
        for (size_t i = 0; i < size_t(passCount);)
        {
            if (removedPaths & (1u << LightModePathBit(passes[i]->lightMode)))
                RemovePass(i);
            else
                ++i;
        }
    }
    if (passCount == 0)
    {
        PrintShaderWarning("Unsupported: '%s' - All passes removed\n");
        return false;
    }
    // After a warned removal the subshader survives only if nothing but shadow passes is left, and
    // it is then marked as needing a default pass.
    if (warned)
    {
        bool onlyShadowPasses = true;
        for (int i = 0; i < passCount; ++i)
            onlyShadowPasses &= passes[i]->IsShadowPass();
        if (onlyShadowPasses)
        {
            needsDefaultPass = true;
            return true;
        }
        PrintShaderWarning("Unsupported: '%s' - Has unsupported passes\n");
        return false;
    }
    return true;
}

// Needs lightMode resolved and looks only at counted passes. It can run again after each change,
// as the path flags, shadowCasterPass and queue are reset first.
void SubShader::AnalyzeLightModes()
{
    renderPaths = 0;
    hasForwardAdd = false;
    forwardAddShadows = false;
    hasLitPass = false;
    bool alwaysPass = false;
    for (int i = 0; i < passCount; ++i)
    {
        const Pass& pass = *passes[i];
        int mode = pass.lightMode;
        if ((mode >= kLightModeVertex && mode <= kLightModePrePassFinal) ||
            mode == kLightModeDeferred)
            renderPaths |= 1 << LightModePathBit(mode);
        // 0xD has bits 0, 2 and 3 set: vertex, forward and pre-pass. Lightmapped vertex and
        // deferred passes alone do not count. A ForwardBase pass gives 1 << 2 = 4, and 4 & 0xD is
        // not zero.
        if (renderPaths & 0xD)
            hasLitPass = true;
        if (mode == kLightModeAlways)
            alwaysPass = true;
        if (mode == kLightModeForwardAdd)
        {
            hasForwardAdd = true;
            if (pass.state.AnyProgramFlagged() || pass.GetTag(kTagShadowSupport) != -1)
                forwardAddShadows = true;
        }
    }
    // Bits 0 and 2 let a subshader with only Always passes serve the vertex and forward paths.
    // This comes after the loop, so hasLitPass stays false.
    if (renderPaths == 0 && alwaysPass)
        renderPaths = 5;

    shadowCasterPass = -1;
    for (int i = 0; i < passCount && shadowCasterPass == -1; ++i)
    {
        int value = passes[i]->GetTag(kTagLightMode);
        if (value != -1 && StrICmp(ShaderTagName::GetName(value).c_str(), "SHADOWCASTER") == 0)
            shadowCasterPass = i;
    }
    // Only ever switches casting off, and copies of the subshader inherit the result.
    if (GetTag(kTagForceNoShadowCasting) == kTagValueTrue)
        castsShadows = false;

    queue = -1;
    int queueValue = GetTag(kTagQueue);
    if (queueValue != -1)
    {
        EngineString text = ShaderTagName::GetName(queueValue);
        if (!RuntimeShader::ParseQueue(text.c_str(), queue))
        {
            queue = -1;
            ErrorString(("Undefined Queue: '" + text + "'").c_str());
        }
    }
}

// ---------------------------------------------------------------- RuntimeShader

RuntimeShader::RuntimeShader()
{
    // The array has no initializer in the class, and -1 means that no subshader serves the path.
    std::fill(std::begin(renderPathSubShader), std::end(renderPathSubShader), -1);
}

RuntimeShader::~RuntimeShader()
{
    if (defaultProperties != nullptr)
        defaultProperties->Release(kMemShader);
    for (SubShader* subShader : subShaders)
        TAVIX_DELETE(subShader, kMemShader);
}

// Matches a queue name as a prefix in any letter case, then reads an optional signed offset:
// "Geometry+1" gives 2001 and "Transparent-10" gives 2990. Text after the digits is ignored. On
// failure queue is left unchanged.
bool RuntimeShader::ParseQueue(const char* text, int& queue)
{
    struct QueueName
    {
        const char* name;
        int value;
    };
    static const QueueName kNames[] = {{"BACKGROUND", 1000},
                                       {"GEOMETRY", 2000},
                                       {"ALPHATEST", 2450},
                                       {"TRANSPARENT", 3000},
                                       {"OVERLAY", 4000}};
    EngineString upper = ToUpper(text);
    for (const QueueName& entry : kNames)
    {
        size_t length = strlen(entry.name);
        if (upper.compare(0, length, entry.name) != 0)
            continue;
        const char* rest = upper.c_str() + length;
        if (*rest == '\0')
        {
            queue = entry.value;
            return true;
        }
        char* end = nullptr;
        long offset = strtol(rest, &end, 10);
        // No digits were read, so a text such as "GeometryX" is not taken for the queue GEOMETRY.
        if (end == rest)
            continue;
        // Saturates rather than wrapping for offsets beyond the int range.
        long long sum =
            (long long)entry.value + std::clamp<long long>(offset, -(1LL << 40), 1LL << 40);
        // The inner clamp keeps the addition from overflowing, and this one fits the sum to int:
        // "Geometry+3000000000" ends at INT_MAX.
        queue = int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
        return true;
    }
    return false;
}

// Run this again whenever the subshader list or the LOD limit changes, since the results are
// stored as indices into the list.
void RuntimeShader::SelectActiveSubShader()
{
    anyLitPass = false;
    for (SubShader* subShader : subShaders)
    {
        subShader->AnalyzeLightModes();
        anyLitPass |= subShader->hasLitPass;
    }

    int limit = maximumLOD == -1 ? GetGlobalMaximumLOD() : maximumLOD;
    activeSubShader = -1;
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        renderPathSubShader[path] = -1;
        for (int i = 0; i < int(subShaders.size()); ++i)
        {
            const SubShader& subShader = *subShaders[i];
            // Lower indices win among those within the limit: with LODs 300 and 200 and a limit of
            // 200, index 1 is chosen.
            if (subShader.passCount < 1 || subShader.lod > limit)
                continue;
            if (activeSubShader < 0)
                activeSubShader = i;
            if (subShader.renderPaths & (1 << path))
            {
                renderPathSubShader[path] = i;
                break;
            }
        }
    }
    // A path gives way if a lower-numbered path is served by an earlier subshader. If vertex uses
    // subshader 0 and deferred uses 1, deferred goes back to -1.
    for (int path = 2; path < kRenderPathCount; ++path)
    {
        int index = renderPathSubShader[path];
        if (index == -1)
            continue;
        for (int earlier = 0; earlier < path; ++earlier)
        {
            int other = renderPathSubShader[earlier];
            if (other != -1 && other < index)
            {
                renderPathSubShader[path] = -1;
                break;
            }
        }
    }
    // Falls back to index 0 if no subshader qualifies. That index may not exist, so the list size
    // is checked before it is used.
    if (activeSubShader < 0)
        activeSubShader = 0;

    // Restores the defaults before the early return, so an empty shader does not keep values from
    // a previous selection.
    queue = 2000;
    ignoreProjector = false;
    disableBatching = 0;
    if (activeSubShader >= int(subShaders.size()))
        return;
    const SubShader& active = *subShaders[activeSubShader];
    int queueValue = active.GetTag(kTagQueue);
    if (queueValue != -1)
    {
        EngineString text = ShaderTagName::GetName(queueValue);
        int parsed = 0;
        if (ParseQueue(text.c_str(), parsed))
            queue = parsed;
        else
            ErrorString(("Undefined Queue: '" + text + "'").c_str());
    }
    ignoreProjector = active.GetTag(kTagIgnoreProjector) == kTagValueTrue;
    int batching = active.GetTag(ShaderTagName::Intern("DisableBatching"));
    if (batching == kTagValueTrue)
        disableBatching = 1;
    else if (batching != -1 && batching == ShaderTagName::Intern("LodFading"))
        disableBatching = 2;
}

int RuntimeShader::GetTag(int name, bool activeOnly) const
{
    if (activeOnly)
        return activeSubShader < int(subShaders.size()) ? subShaders[activeSubShader]->GetTag(name)
                                                        : -1;
    for (const SubShader* subShader : subShaders)
    {
        int value = subShader->GetTag(name);
        if (value != -1)
            return value;
    }
    return -1;
}

// A subshader without a queue of its own takes the shader's, which SelectActiveSubShader derives
// from the active subshader. The index is not checked.
int RuntimeShader::GetSubShaderSetting(int subShader) const
{
    int value = subShaders[subShader]->queue;
    return value == -1 ? queue : value;
}

// The returned pointer refers to the stored string and is valid only while the dependency list is
// unchanged.
const char* RuntimeShader::FindDependencyShaderName(const char* name) const
{
    for (const ShaderDependency& dependency : dependencies)
        if (dependency.name == name)
            return dependency.shaderName.c_str();
    return nullptr;
}

PropertySheet* RuntimeShader::MakeProperties() const
{
    if (defaultProperties == nullptr)
        return TAVIX_NEW(PropertySheet, kMemShader)();
    return TAVIX_NEW(PropertySheet, kMemShader)(*defaultProperties);
}

void RuntimeShader::SetStateKey(uint32_t key, const PropertySheet* sheet,
                                const ShaderGlobalState* globalState)
{
    const PropertySheet* globalSheet =
        globalState != nullptr ? &globalState->globalProperties : nullptr;
    // Passes set aside behind passCount get no device states, and a pass shared by several
    // subshaders is visited once for each.
    for (SubShader* subShader : subShaders)
        for (int i = 0; i < subShader->passCount; ++i)
            subShader->passes[i]->state.GetDeviceStates(int(key), sheet, globalSheet);
}

// Walks from the back so that an erase does not move unvisited entries, and so that shadowPassSeen
// tells a subshader about those after it. Stored subshader indices are stale until
// SelectActiveSubShader runs.
void RuntimeShader::RemoveUnsupportedSubShaders()
{
    bool shadowPassSeen = false;
    for (size_t i = subShaders.size(); i-- > 0;)
    {
        if (subShaders[i]->RemoveUnsupportedPasses(defaultProperties, shadowPassSeen))
            continue;
        TAVIX_DELETE(subShaders[i], kMemShader);
        subShaders.erase(subShaders.begin() + i);
    }
}
}  // namespace Shadron

// Soft vegetation is bit 0. The flag behind it is false until ResolveLightMode has run.
uint32_t GetPassRequiredFeatures(const Shadron::Pass& pass)
{
    return pass.softVegetation ? 1u : 0u;
}

uint32_t GetAvailablePassFeatures()
{
    return QualitySettings::GetPassFeatureMask();
}
