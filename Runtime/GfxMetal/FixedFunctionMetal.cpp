// Fixed-function emulation on the Metal device: the state, and the generated
// programs and constants of draws without a vertex or fragment program.

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxMetal/FixedFunctionShaderMetal.h"
#include "Runtime/GfxMetal/GfxDeviceMetal.h"
#include "Runtime/GfxMetal/GpuProgramMetal.h"

namespace
{
// These must equal the function names that the source generator writes after the vertex and
// fragment keywords.
const char kVertexEntry[] = "ffpMtlVProgMain";
const char kFragmentEntry[] = "ffpMtlFShaderMain";

// The two parameter sets every generated program shares, built once.
struct FixedFunctionParameters
{
    GpuProgramParameters vertex;
    GpuProgramParameters fragment;
    FixedFunctionParameters() { BuildFixedFunctionParametersMetal(vertex, fragment); }
};

// Built by the first call, and C++ guarantees a single construction even if threads race. Later
// calls return the same object, so the addresses SetUpFixedFunction stores in m_StageParams stay
// valid.
FixedFunctionParameters& SharedParameters()
{
    // Never destroyed: a static destructor would free the sets after the
    // memory manager has stopped, where their blocks are lost.
    static FixedFunctionParameters& parameters = *new FixedFunctionParameters;
    return parameters;
}

Vector4f ToVector(const ColorRGBA& color)
{
    return Vector4f(color.r, color.g, color.b, color.a);
}
}  // namespace

// State.

void GfxDeviceMetal::SetLighting(bool on, bool separateSpecular, int colorMaterial)
{
    m_FixedFunction.SetLighting(on, separateSpecular, colorMaterial);
}

void GfxDeviceMetal::SetMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse,
                                 const ColorRGBA& specular, const ColorRGBA& emissive,
                                 float shininess)
{
    m_FixedFunction.SetMaterial(ambient, diffuse, specular, emissive, shininess);
}

void GfxDeviceMetal::SetColor(const ColorRGBA& color)
{
    GetBuiltinVector(kShaderVecGlesFFColor) = ToVector(color);
}

void GfxDeviceMetal::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
}

// Mode 0 reaches the next key as fog mode 0, for which the generator writes no fog code. The other
// fog values stay as they were.
void GfxDeviceMetal::DisableFog()
{
    m_FogParams.mode = 0;
    m_FogParams.density = 0.0f;
}

// Keeps the pointer to the descriptors, not a copy, so the array must outlive the returned object.
TextureCombiners* GfxDeviceMetal::CreateTextureCombiners(int count,
                                                         const TextureCombinerDesc* combiners,
                                                         const Shadron::PropertySheet*, bool, bool)
{
    TextureCombiners* result = TAVIX_NEW(TextureCombiners, kMemGfxDevice)();
    result->count = count;
    result->stages = combiners;
    return result;
}

// Takes the pointer by reference and nulls it, so a second call with the same variable does
// nothing.
void GfxDeviceMetal::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    if (combiners != nullptr)
        TAVIX_DELETE(combiners, kMemGfxDevice);
    combiners = nullptr;
}

void GfxDeviceMetal::SetTextureCombiners(TextureCombiners* combiners,
                                         const Shadron::PropertySheet* props,
                                         const ShaderGlobalState* context)
{
    if (combiners == nullptr)
        return;
    // The clamp keeps the count within the fixed arrays below and turns a negative count into 0.
    const int count = std::clamp(combiners->count, 0, int(kFFMaxTextureUnits));
    TextureCombinerBinding bindings[kFFMaxTextureUnits];
    Vector4f scaleOffsets[kFFMaxTextureUnits];
    Vector4f colors[kFFMaxTextureUnits];
    ResolveTextureCombiners(combiners->stages, count, props, context, bindings, scaleOffsets,
                            colors);
    // The arrays end with this call; the callee copies the colours and scale offsets into
    // m_FFStages by value.
    SetTextureCombinersThreadable(combiners, bindings, scaleOffsets, colors);
}

// Stores the stages that the next key and draw setup read. A null argument leaves the earlier
// stages in force. The count is also limited by the device: 3 descriptors on hardware with 2 image
// units leave at most 2 stages.
void GfxDeviceMetal::SetTextureCombinersThreadable(TextureCombiners* combiners,
                                                   const TextureCombinerBinding* bindings,
                                                   const Vector4f* scaleOffsets,
                                                   const Vector4f* colors)
{
    if (combiners == nullptr)
        return;
    const int count = std::clamp(std::min(combiners->count, gGraphicsCaps.maxTextureImageUnits), 0,
                                 int(kFFMaxTextureUnits));
    m_FFStageCount = count;
    for (int i = 0; i < count; ++i)
    {
        const TextureCombinerBinding& binding = bindings[i];
        // Unit i serves as both texture and sampler index, matching the [[texture(i)]] and
        // [[sampler(i)]] slots of the generated fragment function. The low four bits of the flags
        // are the texture dimension, kept below to tell cube maps apart.
        SetTexture(kShaderFragment, i, i, binding.texture, binding.flags & 0xF, binding.mipBias);
        const TextureCombinerDesc& desc = combiners->stages[i];
        FixedFunctionStage& stage = m_FFStages[i];
        stage.color = colors[i];
        stage.scaleOffset = scaleOffsets[i];
        stage.colorCombiner = desc.colorCombiner;
        stage.alphaCombiner = desc.alphaCombiner;
        stage.dimension = uint8_t(binding.flags & 0xF);
        // Defers the choice: SetUpFixedFunction then reads the lightmap scale and offset at draw
        // time instead of the value resolved here.
        stage.defaultScaleOffset = desc.usesLightmapMatrix;
    }
}

// Keeps the lights below startLight and resets the rest to black with position (0, 0, 1, 0). With
// a limit of 8, startLight 2 resets lights 2 to 7. The count stored here goes into the key's
// lighting part, so it also affects which program is used.
void GfxDeviceMetal::DisableLights(int startLight)
{
    const int maxLights = std::min(gGraphicsCaps.maxVertexLights, int(kMaxSupportedVertexLights));
    m_FixedFunction.lightCount = std::clamp(startLight, 0, maxLights);
    for (int i = m_FixedFunction.lightCount; i < maxLights; ++i)
    {
        GetBuiltinVector(kShaderVecLightColor0 + i) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        GetBuiltinVector(kShaderVecLightPosition0 + i) = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
    }
}

void GfxDeviceMetal::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 ||
        light >= std::min(gGraphicsCaps.maxVertexLights, int(kMaxSupportedVertexLights)))
        return;
    // The type is kept with the fixed-function state because it selects shader code through the
    // key, while the light's values are passed on separately. lightCount is not raised here;
    // DisableLights sets it.
    m_FixedFunction.lightTypes[light] = data.type;
    WriteLightParams(light, data);
}

void GfxDeviceMetal::SetAmbient(const ColorRGBA& ambient)
{
    GetBuiltinVector(kShaderVecLightModelAmbient) = ToVector(ambient);
}

// With a count of 0 the next key has no texture units, and the fragment program starts from the
// interpolated vertex colour without combiners.
void GfxDeviceMetal::ClearFixedFunctionStages()
{
    std::memset(m_FFStages, 0, sizeof(m_FFStages));
    m_FFStageCount = 0;
}

void GfxDeviceMetal::ReleaseFixedFunctionPrograms()
{
    // Entries can be null, because SetUpFixedFunction also stores the result of a failed creation.
    for (auto& entry : m_FFVertexPrograms)
        if (entry.second != nullptr)
            TAVIX_DELETE(entry.second, kMemGfxDevice);
    for (auto& entry : m_FFFragmentPrograms)
        if (entry.second != nullptr)
            TAVIX_DELETE(entry.second, kMemGfxDevice);
    m_FFVertexPrograms.clear();
    m_FFFragmentPrograms.clear();
}

// The draw's programs and constants.

FixedFunctionKey GfxDeviceMetal::GetFixedFunctionKey(const ChannelAssigns& channels) const
{
    FixedFunctionKey key;
    // Zeroes the combiner words of unused units too, so leftovers cannot make two equal states
    // look different.
    std::memset(&key, 0, sizeof(key));
    uint8_t flags = FillFixedFunctionLighting(m_FixedFunction, key);
    key.textureUnitCount = uint8_t(m_FFStageCount);
    for (int i = 0; i < m_FFStageCount; ++i)
    {
        // One bit per unit: cube maps on units 0 and 2 give 1 + 4 = 5.
        if (m_FFStages[i].dimension == kTexDimCube)
            key.cubeMapUnits |= uint8_t(1u << i);
        key.colorCombiners[i] = m_FFStages[i].colorCombiner;
        key.alphaCombiners[i] = m_FFStages[i].alphaCombiner;
    }
    // Negative modes count as no fog.
    key.fogMode = int8_t(std::max(m_FogParams.mode, 0));
    // Without a blend state the value is 0, for which no alpha test is generated.
    key.alphaTest = int8_t(m_Blend != nullptr ? m_Blend->sourceState.alphaTest : 0);
    if (!m_VertexColorPresent)
        flags |= kFFNoVertexColor;
    // Looks for an input below the generic ones that is fed from the mesh's normal channel.
    // Without the flag the generator declares no normal attribute and leaves out the per-light
    // code.
    for (int t = 0; t < kVertexInputGeneric0; ++t)
        if ((channels.GetTargetMap() & (1u << t)) != 0 &&
            channels.GetSourceForTarget(t) == kShaderChannelNormal)
            flags |= kFFHasNormals;
    key.flags = flags;
    return key;
}

// Selects or creates the two programs for the current state, lays out their constants and fills in
// the built-in values. Returns false, with the stage programs and parameters cleared, when either
// program is null. A null is cached like any other result, so that key is not compiled again until
// the maps are released.
bool GfxDeviceMetal::SetUpFixedFunction(const ChannelAssigns& channels)
{
    const FixedFunctionKey key = GetFixedFunctionKey(channels);
    auto vertex = m_FFVertexPrograms.find(key);
    auto fragment = m_FFFragmentPrograms.find(key);
    if (vertex == m_FFVertexPrograms.end() && fragment == m_FFFragmentPrograms.end())
    {
        // One library for both stages.
        Metal::Ref<Metal::Library> library =
            CompileMetalLibrary(GenerateFixedFunctionSourceMetal(key).c_str());
        vertex = m_FFVertexPrograms
                     .emplace(key, GpuProgramMetal::CreateFromLibrary(kShaderVertex, library.Get(),
                                                                      kVertexEntry))
                     .first;
        fragment = m_FFFragmentPrograms
                       .emplace(key, GpuProgramMetal::CreateFromLibrary(
                                         kShaderFragment, library.Get(), kFragmentEntry))
                       .first;
    }
    else if (vertex == m_FFVertexPrograms.end())
        vertex = m_FFVertexPrograms
                     .emplace(key, GpuProgramMetal::Create(
                                       kShaderVertex,
                                       GenerateFixedFunctionVertexSourceMetal(key).c_str(),
                                       kVertexEntry))
                     .first;
    else if (fragment == m_FFFragmentPrograms.end())
        fragment = m_FFFragmentPrograms
                       .emplace(key, GpuProgramMetal::Create(
                                         kShaderFragment,
                                         GenerateFixedFunctionFragmentSourceMetal(key).c_str(),
                                         kFragmentEntry))
                       .first;

    // Cleared before the null check, so a failed setup cannot leave the previous draw's programs
    // in place.
    for (int stage = 0; stage < kGraphicsStageCount; ++stage)
    {
        m_Programs[stage] = nullptr;
        m_StageParams[stage] = nullptr;
    }
    if (vertex->second == nullptr || fragment->second == nullptr)
        return false;
    FixedFunctionParameters& parameters = SharedParameters();
    m_Programs[kShaderVertex] = vertex->second;
    m_Programs[kShaderFragment] = fragment->second;
    m_StageParams[kShaderVertex] = &parameters.vertex;
    m_StageParams[kShaderFragment] = &parameters.fragment;

    // The layout has to be finished before values are applied, since FinishLayout may switch to
    // another buffer. Each shared set holds exactly one constant buffer, so front() gives the
    // whole size of the stage's region.
    m_ConstantRing.BeginBlock();
    m_ConstantRing.AddRegion(kShaderVertex, parameters.vertex.GetConstantBuffers().front().size);
    m_ConstantRing.AddRegion(kShaderFragment,
                             parameters.fragment.GetConstantBuffers().front().size);
    m_ConstantRing.FinishLayout();

    // Copies the stage state into the built-in vectors, which must happen before the apply calls
    // below take their values from the device.
    for (int i = 0; i < m_FFStageCount; ++i)
    {
        const FixedFunctionStage& stage = m_FFStages[i];
        GetBuiltinVector(kShaderVecGlesTextureEnvColor0 + i) = stage.color;
        GetBuiltinVector(kShaderVecGlesTextureST0 + i) =
            stage.defaultScaleOffset ? GetBuiltinVector(kShaderVecLightmapST) : stage.scaleOffset;
    }
    WriteFixedFunctionLightingValues(*this, m_FixedFunction);
    WriteFixedFunctionFogValues(*this, m_FogParams);
    vertex->second->ApplyBuiltinParameters(parameters.vertex, *this);
    fragment->second->ApplyBuiltinParameters(parameters.fragment, *this);
    return true;
}
