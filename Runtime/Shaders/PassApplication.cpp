// Making a pass current on the device: its programs, render state and
// fixed-function values; the vertex inputs of fixed-function passes; the
// render-state key of the properties a state reads.

#include <cstring>
#include <vector>

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/FixedFunctionState.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/PropertyLookup.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderGraphicsCalls.h"

namespace
{
// Makes a shader pass current on the device. ApplyPass lets PassRenderState::Apply choose one
// program variant per stage through SelectVariants, send the programs and their values, set
// fixed-function values when there is no vertex variant, and then set blend, depth, raster and
// stencil state. The returned channels come from the vertex variant or, failing that, from the
// pass itself, whose bindings ComputeChannels and UpdateChannels maintain. The stencil switch is
// shared by every pass applied here.
bool s_StencilStateEnabled = true;

// The device's stage of each program type (slot 0 stays empty).
const int kProgramStages[Shadron::kProgramTypeCount] = {
    -1, kShaderVertex, kShaderFragment, kShaderGeometry, kShaderHull, kShaderDomain};

// Restarts of one selection before the error shader takes over.
constexpr int kMaxVariantRestarts = 10;

enum : int
{
    kSourcePosition = 0,
    kSourceNormal = 1,
    kSourceColor = 2,
    kSourceTexCoord = 3,
};
}  // namespace

void SetStencilStateEnabled(bool enabled)
{
    s_StencilStateEnabled = enabled;
}

bool IsStencilStateEnabled()
{
    return s_StencilStateEnabled;
}

// Hashes the values the properties have now, not their names, so two sheets that agree on these
// values share a key. The order of the list matters.
uint32_t ComputeStatePropertyHash(const int* properties, size_t count,
                                  const Shadron::PropertySheet* sheet,
                                  const ShaderGlobalState* globalState)
{
    // An empty list has the fixed key 0.
    if (count == 0)
        return 0;
    const Shadron::PropertySheet* globalSheet =
        globalState != nullptr ? &globalState->globalProperties : nullptr;
    float local[500];
    // Declared outside the branch so that values stays valid until the hash. Up to 500 properties
    // use the stack array; 501 go to the heap.
    std::vector<float, stl_allocator<float, kMemTempAlloc>> heap;
    float* values = local;
    if (count > std::size(local))
    {
        heap.resize(count);
        values = heap.data();
    }
    for (size_t i = 0; i < count; ++i)
    {
        int source;
        values[i] = Shadron::FindFloatProperty(sheet, globalSheet, properties[i], source);
    }
    return MurmurHash2A(values, count * sizeof(float), 0x9747B28C);
}

namespace Shadron
{
const ChannelAssigns* Pass::ApplyPass(uint32_t stateKey, const PropertySheet* sheet,
                                      const ShaderGlobalState* globalState, const Shader* shader)
{
    // A grab pass runs its hook, if set, and then leaves through the next test with null, since it
    // sets no programs or state.
    if (kind == kPassKindGrab)
        if (auto grabPass = g_ShaderGraphicsCalls->grabPass)
            grabPass(grabTextureName);
    if (kind != kPassKindNormal)
        return nullptr;
    const ChannelAssigns* answer = state.Apply(int(stateKey), sheet, globalState, shader);
    GfxDevice& device = GetGfxDevice();
    // Has to follow state.Apply, which sets the shaders: combiners are set only if no fragment
    // shader is active afterwards.
    if (!device.IsShaderActive(kShaderFragment))
        device.SetTextureCombiners(deviceCombiners, sheet, globalState);
    // Null from Apply means no vertex variant was chosen, so the pass's own channels serve.
    // Callers therefore get null only for passes that are not of the normal kind.
    return answer != nullptr ? answer : &channels;
}

// Binds just what the fixed-function setup reads: normals for lighting, vertex colours for
// colorMaterial. With three combiners, the one texture coordinate source feeds TexCoord0,
// TexCoord1 and TexCoord2.
void Pass::ComputeChannels()
{
    channels.Bind(kSourcePosition, kVertexInputPosition);
    if (state.lighting)
        channels.Bind(kSourceNormal, kVertexInputNormal);
    if (state.colorMaterial != 0)
        channels.Bind(kSourceColor, kVertexInputColor);
    for (size_t i = 0; i < textureCombiners.size(); ++i)
        channels.Bind(kSourceTexCoord, kVertexInputTexCoord0 + int(i));
}

void Pass::UpdateChannels(const PropertySheet* sheet)
{
    // Nothing bound yet: the bindings are derived from the state alone, without looking at the
    // sheet.
    if (channels.IsEmpty())
    {
        ComputeChannels();
        return;
    }
    // With a vertex program the general texture coordinate target is removed and not spread over
    // the units.
    if (state.programs[kProgramVertex] != nullptr)
    {
        channels.Unbind(kVertexInputTexCoord);
        return;
    }
    const int source = channels.GetSourceForTarget(kVertexInputTexCoord);
    if (source != ChannelAssigns::kNone)
    {
        // Spreads the general binding over the units whose texture is in the sheet. If the first
        // of two textures is found and the second is not, unit 0 is bound and unit 1 is left
        // alone. A null sheet binds none.
        for (size_t i = 0; i < textureCombiners.size(); ++i)
            if (sheet != nullptr && sheet->FindTexEnv(textureCombiners[i].textureName) != nullptr)
                channels.Bind(source, kVertexInputTexCoord0 + int(i));
        // Once it is removed, a later call finds no source here and spreads nothing again.
        channels.Unbind(kVertexInputTexCoord);
    }
    channels.Bind(kSourcePosition, kVertexInputPosition);
}

// Fills chosen with variants for the wanted keywords and returns true, or with the error shader's
// programs and returns false. A variant that fails restarts the whole selection, so that no stage
// keeps a choice made before the failure.
bool PassRenderState::SelectVariants(const Shader* shader, const ShaderKeywordSet& wanted,
                                     SubProgram* (&chosen)[kProgramTypeCount])
{
    int retries = 0;
    bool restarted = false;
    bool failed = false;
    for (int type = 0; type < kProgramTypeCount; ++type)
    {
        chosen[type] = nullptr;
        if (programs[type] == nullptr)
            continue;
        ShaderKeywordSet found;
        int status = Program::kStatusNormal;
        chosen[type] = programs[type]->GetSubProgram(wanted, found, status);
        if (status != Program::kStatusVariantFailed)
        {
            // A slot with no variant for these keywords would draw without
            // its stage; it counts as failed.
            if (chosen[type] == nullptr)
                failed = true;
            continue;
        }
        // Each program is told of the failure, not just the one that had it, so that all of them
        // select under the same exclusions.
        for (Program* program : programs)
            if (program != nullptr)
            {
                program->AddFailedKeywords(wanted);
                program->AddFailedKeywords(found);
            }
        for (SubProgram*& output : chosen)
            output = nullptr;
        restarted = true;
        // The loop's increment turns -1 into 0, the first slot. Nine failures restart; the tenth
        // marks the selection failed and the loop runs out.
        if (++retries < kMaxVariantRestarts)
            type = -1;
        else
            failed = true;
    }
    if (restarted)
    {
        for (Program* program : programs)
            if (program != nullptr)
                keywordSets.insert(keywordSets.end(), program->failedKeys.begin(),
                                   program->failedKeys.end());
        // Runs after the failed keys have joined keywordSets, and programFailed is read only after
        // it.
        FinishPrograms();
        failed = failed || programFailed;
    }
    // A GLSL fragment program without a vertex program counts as failed rather than being paired
    // with fixed-function vertices.
    if (!failed && chosen[kProgramVertex] == nullptr && chosen[kProgramFragment] != nullptr &&
        chosen[kProgramFragment]->gpuProgram != nullptr &&
        chosen[kProgramFragment]->gpuProgram->GetImplementation() == kGpuProgramGLSL)
        failed = true;
    if (!failed)
        return true;

    // Clears partial choices so that they don't mix with the error shader's stages. If that shader
    // has no usable pass, all slots stay null and Apply takes the fixed-function path.
    for (SubProgram*& output : chosen)
        output = nullptr;
    if (Shader* errorShader = Shader::GetErrorShader())
    {
        RuntimeShader* form = errorShader->GetRuntimeShader();
        if (form != nullptr && !form->subShaders.empty() &&
            form->GetActiveSubShader().passCount > 0)
        {
            PassRenderState& errorState = form->GetActiveSubShader().passes[0]->state;
            for (int type = 0; type < kProgramTypeCount; ++type)
            {
                Program* program = errorState.programs[type];
                if (program == nullptr || program->GetVariantCount() == 0)
                    continue;
                // Takes the first variant whatever the keywords. Its GPU program is created now
                // because Apply reads it right after selection.
                chosen[type] = program->GetVariant(0);
                chosen[type]->CreateGpuProgram();
            }
        }
    }
    // The queue depends on the cause: failed variants that forced a restart lead to a recheck,
    // other failures to the error fallback.
    if (restarted)
        Shader::QueueRecheck(shader);
    else
        Shader::QueueErrorFallback(shader);
    return false;
}

const ChannelAssigns* PassRenderState::Apply(int key, const PropertySheet* sheet,
                                             const ShaderGlobalState* globalState,
                                             const Shader* shader)
{
    GfxDevice& device = GetGfxDevice();
    const PropertySheet* globalSheet =
        globalState != nullptr ? &globalState->globalProperties : nullptr;

    SubProgram* chosen[kProgramTypeCount];
    // Without a passed state, keywords and inherited fog come from the shared global state, but
    // globalSheet stays null.
    const ShaderGlobalState& keywordSource =
        globalState != nullptr ? *globalState : GetShaderGlobalState();
    // The result can be ignored, as chosen is filled or nulled either way.
    SelectVariants(shader, keywordSource.globalKeywords, chosen);
    if (device.IsThreadable())
    {
        GpuProgram* gpuPrograms[kShaderStageCount] = {};
        GpuProgramParameters* params[kShaderStageCount] = {};
        const uint8_t* buffers[kShaderStageCount] = {};
        // Lives outside the loop because buffers points into it until the SetShadersThreadable
        // call.
        std::vector<uint8_t, stl_allocator<uint8_t, kMemTempAlloc, 16>> storage[kShaderStageCount];
        // Starts at 1 because slot 0 maps to stage -1, which would index before the arrays.
        for (int type = 1; type < kProgramTypeCount; ++type)
        {
            SubProgram* variant = chosen[type];
            if (variant == nullptr)
                continue;
            const int stage = kProgramStages[type];
            variant->parameters.Finalize();
            gpuPrograms[stage] = variant->gpuProgram;
            params[stage] = &variant->parameters;
            const uint64_t size = variant->parameters.ValueBytes();
            // A variant without values still passes its program and parameters, with a null
            // buffer.
            if (size == 0)
                continue;
            storage[stage].resize(size);
            variant->parameters.PrepareValues(sheet, globalState, storage[stage].data(),
                                              storage[stage].data(), nullptr, nullptr);
            buffers[stage] = storage[stage].data();
        }
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(gpuPrograms, params,
                                                                       buffers);
    }
    else
    {
        SubProgram* programsByStage[kShaderStageCount] = {};
        const GpuProgramParameters* params[kShaderStageCount] = {};
        for (int type = 1; type < kProgramTypeCount; ++type)
            if (chosen[type] != nullptr)
            {
                programsByStage[kProgramStages[type]] = chosen[type];
                params[kProgramStages[type]] = &chosen[type]->parameters;
            }
        device.SetShadersMainThread(programsByStage, params);
    }

    const bool fixedFunction = chosen[kProgramVertex] == nullptr;
    if (fixedFunction)
    {
        // A pass fog mode of -1 inherits: with a global mode of 2, mode 2 is applied. Mode 0 turns
        // fog off.
        const int mode = fogMode == -1 ? keywordSource.fogMode : fogMode;
        if (mode == 0)
            device.DisableFog();
        else
            FixedFunctionState::ApplyFog(mode, fogStart, fogEnd, fogDensity, fogColor, sheet,
                                         globalState);
        device.SetLighting(lighting, separateSpecular, colorMaterial);
        if (lighting)
            FixedFunctionState::ApplyMaterial(ambient, diffuse, specular, emission, shininess,
                                              sheet, globalState);
        FixedFunctionState::ApplyColor(color, sheet, globalState);
    }

    const DeviceStateBlock* block = nullptr;
    if (dynamicState)
    {
        // Replaces the caller's key, since this state depends on property values that can differ
        // at each application.
        key = int(ComputeStatePropertyHash(stateProperties.data(), stateProperties.size(), sheet,
                                           globalState));
        block = &GetDeviceStates(key, sheet, globalSheet);
    }
    else
    {
        for (const DeviceStateBlock& candidate : deviceStates)
            if (candidate.key == key)
            {
                block = &candidate;
                break;
            }
        // An unknown key takes the first block: with keys 5 and 9, key 7 uses the block of 5.
        // deviceStates must not be empty here.
        if (block == nullptr)
            block = &deviceStates.front();
    }
    FixedFunctionState::ApplyBlendState(block->blend, alphaTestRef, sheet, globalState);
    device.SetDepthState(block->depth);
    device.SetRasterState(block->raster);

    int source;
    // Resolved at each application, as the reference may be a property. The cast below drops the
    // fraction, so 2.9 becomes 2.
    const float reference =
        stencilRef.IsLiteral()
            ? stencilRef.GetLiteral()
            : FindFloatProperty(sheet, globalSheet, stencilRef.GetProperty(), source);
    // With the switch off the block's stencil state is not sent, but the reference still is.
    if (s_StencilStateEnabled)
        device.SetStencilState(block->stencil, int(reference));
    else
        device.SetStencilRefBits(int(reference));

    // Tells ApplyPass to fall back to the pass's own channels.
    if (fixedFunction)
        return nullptr;
    return &chosen[kProgramVertex]->channels;
}
}  // namespace Shadron
