/*
 * Stores shader variants with their keywords as text, and draws them once on request. WarmUp
 * prepares a vertex chunk and a matrix, then ForEachVariantPass picks a pass for each usable
 * variant and hands it to WarmUpVariantPass, which sets the keywords, applies the pass and draws.
 * The keywords travel through the global shader state, so WarmUp saves them before the walk and
 * puts them back after it. GraphicsSettings::WarmUpPreloadedShaders starts this for the
 * collections listed in the settings.
 */
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include <cstring>
#include <type_traits>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ScopedDeviceFrame.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/PropertyLookup.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

TAVIX_IMPLEMENT_CLASS(ShaderVariantCollection);

namespace
{
// The warm-up chunk: three vertices at the origin in the layout of position,
// normal, colour, two texture coordinates and tangent.
constexpr uint32_t kWarmUpChannels = 0x9F;
// Bytes per vertex, which must agree with the layout of kWarmUpChannels; three vertices take 180
// bytes.
constexpr uint32_t kWarmUpStride = 60;
constexpr uint32_t kWarmUpVertices = 3;
constexpr int32_t kTriangleStrip = 1;

CachedMeshVertexFormat s_WarmUpFormat{kWarmUpChannels};
}  // namespace

template <class TransferFunction>
void ShaderVariantCollection::VariantInfo::Transfer(TransferFunction& transfer)
{
    // A keyword's index can depend on the order of registration in the running process, so names
    // are stored and not bits.
    EngineString text;
    if constexpr (!TransferFunction::IsReading())
        text = keywords.ToString();
    transfer.Transfer(text, "keywords");
    if constexpr (TransferFunction::IsReading())
    {
        // When a type tree read reports that the field was not read, the keywords already held
        // stay; parsing the text regardless would replace them.
        bool stored = true;
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
            stored = transfer.DidReadLastField();
        if (stored)
            keywords = ParseShaderKeywordSet(text);
    }
    transfer.Transfer(passType, "passType");
}

template <class TransferFunction>
void ShaderVariantCollection::ShaderInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(variants, "variants");
}

template <class TransferFunction>
void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders");
}
TAVIX_IMPLEMENT_TRANSFER(ShaderVariantCollection);

ShaderVariantCollection::ShaderVariantCollection(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

void ShaderVariantCollection::WarmUp()
{
    if (m_WarmedUp)
        return;
    // Set ahead of the checks below, so an empty collection or a frame that cannot draw uses up
    // the one attempt too.
    m_WarmedUp = true;
    if (m_Shaders.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    ScopedDeviceFrame frame(device);
    if (!frame.CanDraw())
        return;

    // Stays null when there is no renderer or no chunk could be reserved, and then the walk is
    // skipped.
    DynamicVBO* chunk = nullptr;
    if (device.GetRenderer() != kGfxRendererNone)
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        void* vertices = nullptr;
        if (vbo.ReserveChunk(kWarmUpStride, kWarmUpVertices, 0, kTriangleStrip, &vertices, nullptr))
        {
            std::memset(vertices, 0, kWarmUpStride * kWarmUpVertices);
            vbo.CommitChunk(kWarmUpVertices, 0);
            chunk = &vbo;
        }
    }
    if (chunk != nullptr)
    {
        // Puts the matrices back at the end of this block, so it has to stand before the new
        // matrix is loaded.
        SavedDeviceMatrices savedMatrices(device);
        LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
        ShaderGlobalState& global = GetShaderGlobalState();
        // A copy, not a reference, because each variant drawn overwrites the global set.
        const ShaderKeywordSet savedKeywords = global.globalKeywords;
        ForEachVariantPass(&WarmUpVariantPass, *chunk, nullptr);
        global.globalKeywords = savedKeywords;
    }
}

void ShaderVariantCollection::WarmUpVariantPass(Shader& shader, int, Shadron::Pass& pass,
                                                const VariantInfo& variant,
                                                DynamicVBO& vertexBuffer, void*)
{
    ShaderGlobalState& global = GetShaderGlobalState();
    // Replaces the whole set, so keywords left by the scene or the previous variant do not take
    // part. It must come before ApplyPass, which is handed this state.
    global.globalKeywords = variant.keywords;
    const ChannelAssigns* channels =
        pass.ApplyPass(0, shader.GetRuntimeShader()->defaultProperties, &global, &shader);
    if (channels == nullptr)
        return;
    // The declaration depends on the channels this pass reads, so it is looked up for each pass,
    // while the vertices stay the same.
    VertexDeclaration* declaration =
        s_WarmUpFormat.Get()->GetVertexDeclaration(channels->GetSourceMap());
    vertexBuffer.DrawCommittedChunk(channels, declaration);
}

void ShaderVariantCollection::ForEachVariantPass(VariantPassFunction function,
                                                 DynamicVBO& vertexBuffer, void* userData)
{
    const int maximumLOD = Shadron::GetGlobalMaximumLOD();
    for (const auto& [reference, info] : m_Shaders)
    {
        Shader* shader = reference.Deref();
        if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
            continue;
        Shadron::RuntimeShader& runtime = *shader->GetRuntimeShader();
        for (const VariantInfo& variant : info.variants)
        {
            // The cast lets one comparison reject both ends: a pass type of -1 becomes 4294967295,
            // far above the count.
            if (uint32_t(variant.passType) >= uint32_t(Shadron::kLightModeCount))
                continue;
            for (size_t s = 0; s < runtime.subShaders.size(); ++s)
            {
                Shadron::SubShader& subShader = *runtime.subShaders[s];
                if (subShader.lod > maximumLOD || subShader.passCount == 0)
                    continue;
                Shadron::Pass* found = nullptr;
                for (Shadron::Pass* pass : subShader.passes)
                    if (pass->lightMode == variant.passType)
                    {
                        found = pass;
                        break;
                    }
                if (found == nullptr)
                    continue;
                // The search ends at this subshader whatever the kind of its pass. If subshader 0
                // is over the LOD limit, 1 lacks the light mode and 2 has it in a pass of another
                // kind, nothing is called and subshader 3 is not tried.
                if (found->kind == Shadron::kPassKindNormal)
                    function(*shader, int(s), *found, variant, vertexBuffer, userData);
                break;
            }
        }
    }
}

// Declared with the settings, which sit below the shaders and cannot reach them.
void GraphicsSettings::WarmUpPreloadedShaders()
{
    for (const PPtr<Object>& reference : m_PreloadedShaders)
    {
        if (reference.IsNull())
            continue;
        // The settings list plain objects, so the reference is made again as a collection from its
        // instance ID, and a null result is passed over. A collection listed twice is drawn once,
        // as the second WarmUp returns at once.
        if (auto* collection = PPtr<ShaderVariantCollection>(reference.GetInstanceID()).Deref())
            collection->WarmUp();
    }
}
