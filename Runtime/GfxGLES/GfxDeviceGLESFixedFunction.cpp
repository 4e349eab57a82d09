// The GLES device's fixed-function state and its emulation before draws:
// built-in values from the state, and the generated program of its key.

#include <algorithm>
#include <cmath>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"

namespace
{
// The shader type fixed-function stages bind their textures with.
constexpr int kFixedFunctionTextureStage = 2;

Vector4f ToVector(const ColorRGBA& color)
{
    return Vector4f(color.r, color.g, color.b, color.a);
}
}  // namespace

void GfxDeviceGLES::SetLighting(bool on, bool separateSpecular, int colorMaterial)
{
    m_FixedFunction.SetLighting(on, separateSpecular, colorMaterial);
}

void GfxDeviceGLES::SetMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse,
                                const ColorRGBA& specular, const ColorRGBA& emissive,
                                float shininess)
{
    m_FixedFunction.SetMaterial(ambient, diffuse, specular, emissive, shininess);
}

void GfxDeviceGLES::SetColor(const ColorRGBA& color)
{
    // The stored colour feeds kShaderVecGlesFFColor in WriteFixedFunctionValues, and the
    // immediate-mode colour is set along with it so that the two agree.
    m_FixedFunction.color = color;
    ImmediateColor(color.r, color.g, color.b, color.a);
}

void GfxDeviceGLES::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
}

void GfxDeviceGLES::DisableFog()
{
    if (m_FogParams.mode == 0)
        return;
    // The mode is also an input of the program key, so turning fog off can select a different
    // generated program at the next lookup.
    m_FogParams.mode = 0;
    m_FogParams.density = 0.0f;
}

void GfxDeviceGLES::DisableLights(int count)
{
    const int lights =
        std::clamp(count, 0, std::min(m_GL.Caps().maxVertexLights, int(kMaxSupportedVertexLights)));
    m_FixedFunction.lightCount = lights;
    // Clearing runs to kMaxSupportedVertexLights and not to the device's own limit, so no slot
    // keeps an old light. With a count of 2, slots 0 and 1 stay and the rest turn black.
    for (int i = lights; i < kMaxSupportedVertexLights; ++i)
    {
        GetBuiltinVector(kShaderVecLightColor0 + i) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        // The direction has unit length even for an unused light, so normalising it does not
        // divide by zero.
        GetBuiltinVector(kShaderVecLightPosition0 + i) = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
    }
}

void GfxDeviceGLES::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light >= kMaxSupportedVertexLights)
        return;
    // The type goes into the state the program key is made from, while the light's values go out
    // through WriteLightParams. The number of active lights is not touched here; DisableLights
    // sets it.
    m_FixedFunction.lightTypes[light] = data.type;
    WriteLightParams(light, data);
}

void GfxDeviceGLES::SetAmbient(const ColorRGBA& ambient)
{
    GetBuiltinVector(kShaderVecLightModelAmbient) = ToVector(ambient);
}

TextureCombiners* GfxDeviceGLES::CreateTextureCombiners(int count,
                                                        const TextureCombinerDesc* combiners,
                                                        const Shadron::PropertySheet*, bool, bool)
{
    // Position, colour and normal take three attributes, each stage one more.
    if (count < 0 || count + 3 >= m_GL.Caps().gles.maxVertexAttribs)
        return nullptr;
    TextureCombiners* result = TAVIX_NEW(TextureCombiners, kMemGfxDevice)();
    result->count = count;
    // Only the pointer is stored, so the caller's array must outlive this object:
    // SetTextureCombinersThreadable reads the stages again on each call.
    result->stages = combiners;
    return result;
}

void GfxDeviceGLES::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    if (combiners != nullptr)
        TAVIX_DELETE(combiners, kMemGfxDevice);
    // The parameter is a reference, so the caller is left with null and may call again.
    combiners = nullptr;
}

void GfxDeviceGLES::SetTextureCombiners(TextureCombiners* combiners,
                                        const Shadron::PropertySheet* props,
                                        const ShaderGlobalState* context)
{
    if (combiners == nullptr)
        return;
    // Keeps the resolved stages within the three local arrays. SetTextureCombinersThreadable
    // applies the same limit and the device's unit limit on top, so it reads no entry that was not
    // filled here.
    const int count = std::min<int>(combiners->count, kFFMaxTextureUnits);
    TextureCombinerBinding bindings[kFFMaxTextureUnits];
    Vector4f scaleOffsets[kFFMaxTextureUnits];
    Vector4f colors[kFFMaxTextureUnits];
    ResolveTextureCombiners(combiners->stages, count, props, context, bindings, scaleOffsets,
                            colors);
    SetTextureCombinersThreadable(combiners, bindings, scaleOffsets, colors);
}

void GfxDeviceGLES::SetTextureCombinersThreadable(TextureCombiners* combiners,
                                                  const TextureCombinerBinding* bindings,
                                                  const Vector4f* scaleOffsets,
                                                  const Vector4f* colors)
{
    if (combiners == nullptr)
        return;
    const int count = std::clamp(std::min<int>(combiners->count, m_GL.Caps().maxTextureImageUnits),
                                 0, int(kFFMaxTextureUnits));
    // Rebuilt from nothing so that bits of earlier combiners do not linger.
    // WriteFixedFunctionValues reads bit i back for stage i.
    m_FixedFunction.lightmapStages = 0;
    for (int i = 0; i < count; ++i)
    {
        const TextureCombinerDesc& stage = combiners->stages[i];
        const TextureCombinerBinding& binding = bindings[i];
        // Stage i uses unit i for both texture and sampler. Only the low four bits of flags are
        // passed on, so 0x23 arrives as 3.
        SetTexture(kFixedFunctionTextureStage, i, i, binding.texture, binding.flags & 0xF,
                   binding.mipBias);
        if (stage.usesLightmapMatrix)
            m_FixedFunction.lightmapStages |= 1u << i;
        TextureUnitGLES& unit = m_TextureUnits.units[i];
        const Vector4f& color = colors[i];
        const Vector4f& scaleOffset = scaleOffsets[i];
        unit.texEnvColor[0] = color.x;
        unit.texEnvColor[1] = color.y;
        unit.texEnvColor[2] = color.z;
        unit.texEnvColor[3] = color.w;
        unit.texScaleOffset[0] = scaleOffset.x;
        unit.texScaleOffset[1] = scaleOffset.y;
        unit.texScaleOffset[2] = scaleOffset.z;
        unit.texScaleOffset[3] = scaleOffset.w;
        unit.colorCombiner = int32_t(stage.colorCombiner);
        unit.alphaCombiner = int32_t(stage.alphaCombiner);
    }
    // Units from this index on still hold values from earlier combiners, so readers have to stop
    // at this count.
    m_TextureUnits.unitsInUse = count;
    // Dropping the current program is what puts the device in fixed-function mode: the stage
    // values stored above are only written out while m_CurrentProgram is null.
    ResetProgramState();
    m_TextureUnits.SetActiveUnit(m_GL, 0);
}

void GfxDeviceGLES::GetFixedFunctionKey(FixedFunctionKey& key) const
{
    // Collects the inputs that live outside the fixed-function state and the texture units. A
    // setting that changes the generated program has to reach the key, or Lookup would return a
    // program made for other settings. Without a blend state the alpha test counts as 0.
    FixedFunctionDrawInputs inputs;
    inputs.fogMode = m_FogParams.mode;
    inputs.alphaTest = m_BlendState != nullptr ? m_BlendState->sourceState.alphaTest : 0;
    inputs.vertexColor = m_VertexColorBound;
    FillFixedFunctionKey(m_FixedFunction, m_TextureUnits, inputs, m_GL.Caps(), key);
}

void GfxDeviceGLES::ReleaseCachedGLPrograms()
{
    m_FixedFunctionPrograms.Release(m_GL);
    // Nothing may keep reading the released programs' tables.
    if (m_CurrentProgram == nullptr)
        ResetProgramState();
}

void GfxDeviceGLES::WriteFixedFunctionValues()
{
    const FixedFunctionState& state = m_FixedFunction;
    WriteFixedFunctionLightingValues(*this, state);
    WriteFixedFunctionFogValues(*this, m_FogParams);

    GetBuiltinVector(kShaderVecGlesAlphaTestReference) =
        Vector4f(m_AlphaRef, m_AlphaRef, m_AlphaRef, m_AlphaRef);

    // Lighting, fog and the alpha reference are written in both modes, while the colour and stage
    // values below are for fixed-function mode alone.
    if (m_CurrentProgram != nullptr)
        return;
    GetBuiltinVector(kShaderVecGlesFFColor) = ToVector(state.color);
    const int units = std::clamp(m_TextureUnits.unitsInUse, 0, int(kFFMaxTextureUnits));
    for (int i = 0; i < units; ++i)
    {
        const TextureUnitGLES& unit = m_TextureUnits.units[i];
        GetBuiltinVector(kShaderVecGlesTextureEnvColor0 + i) = Vector4f(
            unit.texEnvColor[0], unit.texEnvColor[1], unit.texEnvColor[2], unit.texEnvColor[3]);
        // With lightmapStages at 2, stage 0 uses its own scale and offset and stage 1 takes the
        // shared lightmap one.
        GetBuiltinVector(kShaderVecGlesTextureST0 + i) =
            (state.lightmapStages >> i) & 1
                ? GetBuiltinVector(kShaderVecLightmapST)
                : Vector4f(unit.texScaleOffset[0], unit.texScaleOffset[1], unit.texScaleOffset[2],
                           unit.texScaleOffset[3]);
    }
}

bool GfxDeviceGLES::ApplyFixedFunctionKeyProgram()
{
    FixedFunctionKey key;
    GetFixedFunctionKey(key);
    FixedFunctionProgramGLES* program = m_FixedFunctionPrograms.Lookup(*this, key);
    // On failure the matrix slots and uniform cache are left as they were, and the caller learns
    // of it from the result.
    if (program == nullptr)
        return false;
    ApplyFixedFunctionProgram(*this, *program);
    // The slots and the cache lie inside the cached program, so both pointers depend on it staying
    // alive. ReleaseCachedGLPrograms resets them for that reason.
    SetPerDrawMatrixSlots(kShaderVertex, program->params.GetPerDrawMatrixSlots());
    m_CurrentUniformCache = &program->uniformCache;
    return true;
}
