/*
 * Draws the renderers of a GI system through their shaders' meta pass into a flat texture and
 * stores the result as the system's albedo and emission. UpdateSystemAlbedoAndEmission finds the
 * system's buffers and builds one record per renderer; RenderGIImage then has RenderMetaPass draw
 * and read back the image, and has it dilated and halved. RenderMetaObjects does the drawing and
 * passes its settings through the global shader properties and the device's built-in vectors, so
 * these must be set before the draws. UpdateEmissionInAlbedoData takes a shorter way: it writes
 * one material's emission colour through the GI kit without drawing.
 */
#include "Runtime/GI/GIMetaPass.h"

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/Color.h"
#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/GIKit/GIKitData.h"
#include "Runtime/Camera/GISceneMapping.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/GI/GIGuid.h"
#include "Runtime/GI/GIImageFilters.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ScopedDeviceFrame.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ITerrainManager.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
// Scale in x and y, offset in z and w: this one leaves a coordinate unchanged.
const Vector4f kIdentityST(1.0f, 1.0f, 0.0f, 0.0f);
const int kMetaModeAlbedo = 0;
const int kMetaModeEmission = 1;

struct MetaPropertyNames
{
    int oneOverOutputBoost = FastPropertyName::NameToIndex("tavix_OneOverOutputBoost");
    int maxOutputValue = FastPropertyName::NameToIndex("tavix_MaxOutputValue");
    int useLinearSpace = FastPropertyName::NameToIndex("tavix_UseLinearSpace");
};

const MetaPropertyNames& Names()
{
    // Local to the function, so the names are looked up on the first call and not while the
    // program loads.
    static const MetaPropertyNames names;
    return names;
}

float AlbedoBoost()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    const float boost = settings != nullptr ? settings->m_GISettings.m_AlbedoBoost : 1.0f;
    // A missing, zero, negative or NaN boost becomes 1, which lets SetMetaGlobals divide by the
    // result. A boost of 2 is handed to the shaders as 0.5.
    return boost > 0.0f ? boost : 1.0f;
}

void SetMetaGlobals(ShaderGlobalState& state, int mode, uint32_t flags)
{
    Shadron::PropertySheet& sheet = state.globalProperties;
    const bool alternative = (flags & kGIMetaAlternativeVertex) != 0;
    sheet.SetVector(FastPropertyName::NameToIndex("tavix_MetaVertexControl"),
                    Vector4f(alternative ? 1.0f : 0.0f, alternative ? 0.0f : 1.0f, 0.0f, 0.0f));
    // Albedo mode switches albedo output on by itself, whereas emission output depends on the
    // flags alone. Rendering emission with only emission flags therefore gives the control vector
    // (0, 1, 0, 0).
    const bool albedo = (flags & kGIMetaAlbedo) != 0 || mode == kMetaModeAlbedo;
    const bool emission = (flags & (kGIMetaEmissionRealtime | kGIMetaEmissionBaked)) != 0;
    sheet.SetVector(FastPropertyName::NameToIndex("tavix_MetaFragmentControl"),
                    Vector4f(albedo ? 1.0f : 0.0f, emission ? 1.0f : 0.0f, 0.0f, 0.0f));
    sheet.SetFloat(Names().oneOverOutputBoost, 1.0f / AlbedoBoost());
    sheet.SetFloat(Names().maxOutputValue, 0.97f);
    sheet.SetFloat(Names().useLinearSpace,
                   GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.0f);
}

// In emission mode only materials marked for the asked kinds of emission
// draw; bit 2 of their lightmap flags keeps them out of GI altogether.
bool DrawsEmission(const Material& material, uint32_t flags)
{
    const uint32_t marks = material.GetLightmapFlags();
    if ((marks & 4) != 0)
        return false;
    // Marks of 3 draw for either kind of emission. Marks of 2 draw only when baked emission is
    // asked for, and marks of 5 were already turned away by the test above.
    return ((flags & kGIMetaEmissionRealtime) != 0 && (marks & 1) != 0) ||
           ((flags & kGIMetaEmissionBaked) != 0 && (marks & 2) != 0);
}

// One draw of the current record. The material may be null when it comes from a renderer's slot;
// RenderMetaObjects replaces it or skips the draw before using it.
struct MetaDraw
{
    Material* material;
    int subMesh;
};

void RenderMetaObjects(uint32_t flags, const GIMetaRendererRecords& records, int mode)
{
    // The default material, looked up on first need.
    Material* fallback = nullptr;
    // -2 means not looked up yet, while -1 is a finished lookup that found no meta pass. Keeping
    // them apart limits the lookup to one per call, even when it fails.
    int fallbackPass = -2;
    ShaderGlobalState& state = GetShaderGlobalState();
    SetMetaGlobals(state, mode, flags);
    GfxDevice& device = GetGfxDevice();
    ITerrainManager* terrains = GetITerrainManager();

    dynamic_array<MetaDraw> draws(kMemTempAlloc);
    for (const GIMetaRendererRecord& record : records)
    {
        // The list is shared by all records. An object that is gone, or is neither a mesh renderer
        // nor a terrain, adds nothing to it and is skipped below.
        draws.clear();
        Object* object = Object::IDToPointer(record.instanceID);
        Mesh* mesh = nullptr;
        Mesh* extraStreams = nullptr;
        Material* terrainMaterial = nullptr;
        if (object != nullptr && object->GetClassID() == ClassID(MeshRenderer))
        {
            MeshRenderer& renderer = static_cast<MeshRenderer&>(*object);
            // The renderer's own mesh goes before the shared one; if both are null the record is
            // skipped.
            mesh = renderer.GetMesh() != nullptr ? renderer.GetMesh()
                                                 : renderer.GetSharedMeshPPtr().Deref();
            extraStreams = renderer.GetAdditionalVertexStreams();
            for (int i = 0; i < renderer.GetMaterialCount(); ++i)
                draws.push_back({renderer.GetMaterial(i), renderer.GetSubsetIndex(i)});
        }
        else if (object != nullptr && object->GetClassID() == ClassID(Terrain) &&
                 terrains != nullptr)
        {
            // A terrain is drawn as one proxy mesh with one material, so it takes the same path as
            // a renderer from here on.
            terrainMaterial = terrains->GetSplatBaseMapMaterial(*object);
            mesh = terrains->GetGIProxyMesh(*object);
            if (terrainMaterial != nullptr)
                draws.push_back({terrainMaterial, 0});
        }
        if (draws.empty() || mesh == nullptr)
            continue;

        // Device state, not an argument of the draw: it has to be in place before this record's
        // first SetPass and is overwritten by the next record.
        device.GetBuiltinVector(kShaderVecLightmapST) = record.lightmapST;
        device.GetBuiltinVector(kShaderVecDynamicLightmapST) = record.dynamicLightmapST;
        const int mainTex = terrainMaterial != nullptr
                                ? FastPropertyName::NameToIndex(terrains->GetMainTexPropertyName())
                                : -1;
        // For a terrain, dynamicLightmapST selects the part of the base map that belongs to one
        // chunk. It is written into the material itself, so it has to be undone after the draws.
        if (terrainMaterial != nullptr)
        {
            terrainMaterial->SetTextureScale(mainTex, record.dynamicLightmapST.x,
                                             record.dynamicLightmapST.y);
            terrainMaterial->SetTextureOffset(mainTex, record.dynamicLightmapST.z,
                                              record.dynamicLightmapST.w);
        }
        for (const MetaDraw& draw : draws)
        {
            Material* material = draw.material;
            int pass = GetMetaPassIndex(material);
            if (pass < 0)
            {
                if (fallbackPass == -2)
                {
                    fallback = Material::GetDefaultMaterial();
                    fallbackPass = GetMetaPassIndex(fallback);
                }
                material = fallback;
                pass = fallbackPass;
            }
            if (material == nullptr || pass < 0)
            {
                PrintfConsoleLog("GI: material does not have Meta pass, and could not find "
                                 "default material. Object will not be affecting GI.\n");
                continue;
            }
            // Tested after the replacement above, so for a material without a meta pass the marks
            // of the default material decide.
            if (mode == kMetaModeEmission && !DrawsEmission(*material, flags))
                continue;
            Shader* shader = material->GetShader();
            const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
            // A null result means the pass could not be set, and the draw is left out.
            if (const ChannelAssigns* channels = material->SetPass(pass, state, subShader))
                DrawMeshRaw(*channels, *mesh, draw.subMesh, extraStreams);
        }
        // Resets to scale 1 and offset 0, not to earlier values. The loop above leaves a draw only
        // by continue, so this is reached every time; a return in there would leave the chunk's
        // values on the material.
        if (terrainMaterial != nullptr)
        {
            terrainMaterial->SetTextureScale(mainTex, 1.0f, 1.0f);
            terrainMaterial->SetTextureOffset(mainTex, 0.0f, 0.0f);
        }
    }
}

bool HasUsableDevice()
{
    // The order matters: the device may only be asked for its renderer once it is known to exist.
    return IsGfxDevice() && GetGfxDevice().GetRenderer() != kGfxRendererNone;
}

// width and height are the size drawn, and what destination must hold depends on postProcess. At
// 128 x 128 with one halving it is 64 * 64 * 4 = 16384 bytes, without post-processing all 65536.
// On failure destination is not touched.
bool RenderGIImage(int mode, int width, int height, const GIMetaRendererRecords& records,
                   uint8_t* destination, int downsamples, int dilationPasses, uint32_t flags,
                   bool postProcess, const GIChartMap* chartMap, const EngineString& name)
{
    dynamic_array<uint8_t> image(kMemTempAlloc);
    if (!RenderMetaPass(mode, width, height, records, flags, image))
        return false;
    if (postProcess)
        DilateAndDownsample(image.data(), width, height, downsamples, dilationPasses, destination,
                            chartMap, name);
    else
        std::memcpy(destination, image.data(), size_t(width) * size_t(height) * 4);
    return true;
}

bool RenderNamedGIAlbedo(int width, int height, const GIMetaRendererRecords& records,
                         uint8_t* destination, int downsamples, int dilationPasses, uint32_t flags,
                         bool postProcess, const GIChartMap* chartMap, const EngineString& name)
{
    // UpdateSystemAlbedoAndEmission renders albedo first, so this check also covers the emission
    // it renders afterwards.
    TAVIX_FAIL_IF(!HasUsableDevice(),
                  "Error: Global Illumination requires a graphics device to render albedo.", false);
    return RenderGIImage(kMetaModeAlbedo, width, height, records, destination, downsamples,
                         dilationPasses, flags, postProcess, chartMap, name);
}
}  // namespace

int GetMetaPassIndex(const Material* material)
{
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    // A null material, or one without a shader, is judged by the error shader, so the index
    // returned may belong to a shader the material does not have. Callers must still test the
    // material for null.
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    Shadron::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty())
        return -1;
    const Shadron::SubShader& subShader = runtime->GetActiveSubShader();
    // Walks backwards, so the last meta pass wins: with meta passes at 1 and 3 the result is 3.
    // The index counts within the active subshader, which is why RenderMetaObjects hands that
    // subshader to SetPass as well.
    for (int i = int(subShader.passes.size()) - 1; i >= 0; --i)
        if (subShader.passes[size_t(i)]->lightMode == Shadron::kLightModeMeta)
            return i;
    return -1;
}

bool RenderMetaPass(int mode, int width, int height, const GIMetaRendererRecords& records,
                    uint32_t flags, dynamic_array<uint8_t>& image)
{
    // The bytes are undefined until the readback, so image may be used only when this method
    // returns true.
    image.resize_uninitialized(size_t(width) * size_t(height) * 4);
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    GfxDevice& device = GetGfxDevice();
    ScopedDeviceFrame frame(device);
    if (!frame.CanDraw())
        return false;
    RenderTexture* target =
        pool != nullptr && width > 0 && height > 0
            ? pool->GetTempBuffer(width, height, kDepthBufferNone, kRTFormatARGB32, 0,
                                  mode == kMetaModeEmission
                                      ? TempRenderTexturePool::kReadWriteLinear
                                      : TempRenderTexturePool::kReadWriteDefault,
                                  1)
            : nullptr;
    if (target == nullptr)
        return false;
    RenderTexture::SetActive(target);
    // The zero alpha matters: a texel that no draw reaches keeps it, and dilation recognises gaps
    // by it.
    device.Clear(kGfxClearAll, ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    {
        // The inner scope ends the lifetime of saved before the target is released.
        SavedDeviceMatrices saved(device);
        Matrix4x4f projection;
        // Coordinates from 0 to 1 span the whole target, whatever its size in texels. With the
        // view and world matrices at identity, nothing else moves a vertex.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
        device.SetProjectionMatrix(projection);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);
        RenderMetaObjects(flags, records, mode);
        // Again in wireframe, so that triangles thinner than a texel still
        // cover the texels they cross.
        const bool wireframe = device.GetWireframe();
        device.SetWireframe(true);
        RenderMetaObjects(flags, records, mode);
        device.SetWireframe(wireframe);
        // The view describes image's own memory with rows of width * 4 bytes, so the readback
        // fills image directly. It has to happen while target is still active and not yet
        // released.
        ImageReference view(width, height, width * 4, kTexFormatARGB32, image.data());
        device.ReadbackImage(view, 0, 0, width, height, 0, 0);
    }
    pool->ReleaseTempBuffer(target);
    // A, R, G, B to R, G, B, A.
    for (size_t i = 0; i < image.size(); i += 4)
    {
        // Alpha is kept aside because the next line overwrites it: 255, 10, 20, 30 becomes 10, 20,
        // 30, 255. The filters expect alpha in the fourth byte.
        const uint8_t alpha = image[i];
        image[i] = image[i + 1];
        image[i + 1] = image[i + 2];
        image[i + 2] = image[i + 3];
        image[i + 3] = alpha;
    }
    RenderTexture::SetActive(nullptr);
    return true;
}

bool RenderGIAlbedo(int width, int height, const GIMetaRendererRecords& records,
                    uint8_t* destination, int downsamples, int dilationPasses, uint32_t flags,
                    bool postProcess, const GIChartMap* chartMap)
{
    return RenderNamedGIAlbedo(width, height, records, destination, downsamples, dilationPasses,
                               flags, postProcess, chartMap, EngineString());
}

bool RenderGIEmission(int width, int height, const GIMetaRendererRecords& records,
                      uint8_t* destination, int downsamples, int dilationPasses, uint32_t flags,
                      bool postProcess, const GIChartMap* chartMap)
{
    return RenderGIImage(kMetaModeEmission, width, height, records, destination, downsamples,
                         dilationPasses, flags, postProcess, chartMap, EngineString());
}

bool UpdateSystemAlbedoAndEmission(const Hash128& systemGuid, bool withEmission, bool includeBaked)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (manager == nullptr || settings == nullptr)
        return false;
    // The caller knows the system by its GUID, while the data store and the scene mapping are
    // searched by input hash.
    const Hash128 inputHash = manager->FindInputHashForGuid(systemGuid);
    RadiosityData* data = manager->GetDataStore().FindSystemData(inputHash);
    int32_t width = 0, height = 0;
    if (data == nullptr || !data->GetAlbedoSize(width, height) || width <= 0 || height <= 0)
        return false;
    uint8_t* albedo = data->GetAlbedoBuffer();
    uint8_t* emission = data->GetEmissionBuffer();
    // Emission is needed even when withEmission is false, because it is then cleared.
    if (albedo == nullptr || emission == nullptr)
        return false;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    dynamic_array<uint8_t> scratch(kMemTempAlloc);
    // Large enough for one finished image: a 64 x 32 system is drawn at 128 x 64 and halved once,
    // back to 8192 bytes. Rendering here first keeps a failed render from touching the system's
    // buffers.
    scratch.resize_uninitialized(bytes);

    const GISceneMapping& mapping = settings->GetGISceneMapping();
    // The mapping names systems by their input hash.
    const int systemIndex = mapping.FindSystemIndexByHash(inputHash);
    const GISceneMapping::System* system = mapping.FindSystemByHash(inputHash);
    GIMetaRendererRecords records(kMemTempAlloc);
    ITerrainManager* terrains = GetITerrainManager();
    // With no system found the records stay empty, and the render yields an image of zeros instead
    // of a failure.
    if (system != nullptr)
        for (uint32_t i = 0; i < system->rendererSize; ++i)
        {
            const size_t index = size_t(system->rendererIndex) + i;
            // Guards against a renderer range that runs past the end of the list; the entries
            // before the end are still used.
            if (index >= mapping.m_Renderers.size())
                break;
            const GISceneMapping::RendererEntry& entry = mapping.m_Renderers[index];
            GIMetaRendererRecord record{entry.renderer.GetInstanceID(),
                                        GISceneMapping::GetDynamicLightmapST(nullptr, entry),
                                        kIdentityST};
            Object* object = Object::IDToPointer(record.instanceID);
            int first = 0, across = 0, down = 0;
            // A terrain is split into across * down chunks, each with its own system, numbered in
            // a row from first. Only if this system is one of them does the record need the
            // chunk's part of the terrain.
            if (object != nullptr && object->GetClassID() == ClassID(Terrain) &&
                mapping.FindTerrainRecord(record.instanceID, &first, &across, &down) &&
                across > 0 && down > 0 && systemIndex >= first &&
                systemIndex < first + across * down)
            {
                // Chunks run row by row. With 4 across, 2 down and first 10, system 15 is chunk 5,
                // in column 1 of row 1, which gives scale (0.25, 0.5) and offset (0.25, 0.5).
                const int chunk = systemIndex - first;
                record.dynamicLightmapST = Vector4f(1.0f / float(across), 1.0f / float(down),
                                                    float(chunk % across) / float(across),
                                                    float(chunk / across) / float(down));
                const Vector4f c =
                    terrains != nullptr ? terrains->GetChunkDynamicUVST(*object) : kIdentityST;
                const Vector4f st = record.lightmapST;
                // Joins two transforms into one, c applied first and st second. With scale 0.5 and
                // offset 0.25 in st, and 0.8 and 0.1 in c, the result is scale 0.4 and offset 0.25
                // + 0.5 * 0.1 = 0.3.
                record.lightmapST =
                    Vector4f(st.x * c.x, st.y * c.y, st.z + st.x * c.z, st.w + st.y * c.w);
            }
            records.push_back(record);
        }

    const EngineString name = GIGuidToString(systemGuid);
    if (!RenderNamedGIAlbedo(width * 2, height * 2, records, scratch.data(), 1, 1, kGIMetaAlbedo,
                             true, data->chartMap, name))
        return false;
    std::memcpy(albedo, scratch.data(), bytes);
    // Clearing the buffer keeps emission from an earlier update from staying in the system.
    if (!withEmission)
    {
        std::memset(emission, 0, bytes);
        return true;
    }
    const uint32_t emissionFlags =
        includeBaked ? kGIMetaEmissionRealtime | kGIMetaEmissionBaked : kGIMetaEmissionRealtime;
    // The same records and chart map as for albedo, so both images line up texel by texel. If this
    // fails, the new albedo is already stored and emission keeps its former content.
    if (!RenderGIImage(kMetaModeEmission, width * 2, height * 2, records, scratch.data(), 1, 1,
                       emissionFlags, true, data->chartMap, name))
        return false;
    std::memcpy(emission, scratch.data(), bytes);
    return true;
}

bool UpdateEmissionInAlbedoData(const Hash128& key, RadiosityData& data, const ColorRGBA& color)
{
    int32_t width = 0, height = 0;
    uint8_t* emission = data.GetEmissionBuffer();
    // GetAlbedoSize also fills in width and height, so it has to run before they are used below.
    if (!data.GetAlbedoSize(width, height) || emission == nullptr ||
        data.albedoWorkspace == nullptr)
        return false;
    Enlighten::AlbedoWorkspace* workspace = Enlighten::ReadAlbedoWorkspace(
        data.albedoWorkspace->bytes.data(), data.albedoWorkspace->bytes.size());
    if (workspace == nullptr)
        return false;
    // The three colour channels are converted to linear; alpha is passed on unchanged.
    const float linear[4] = {GammaToLinearSpace(color.r), GammaToLinearSpace(color.g),
                             GammaToLinearSpace(color.b), color.a};
    const size_t size = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(*workspace);
    // A size of 0 still allocates 8 bytes, so that the kit is given a real pointer; the size
    // passed along remains the computed one.
    void* lookup = TAVIX_MALLOC_ALIGNED(kMemTempAlloc, size != 0 ? size : 8, 8);
    // Only the emission buffer is handed over, so the system's albedo is not changed. The result
    // is kept in written so that the lookup memory and the workspace are both released before
    // returning, whether or not the update succeeded.
    const bool written = Enlighten::UpdateMaterialInAlbedoTextures(
        *workspace, nullptr, emission, width, height, key, nullptr, linear, 97.0f, lookup, size);
    TAVIX_FREE(kMemTempAlloc, lookup);
    Enlighten::DeleteAlbedoWorkspace(workspace);
    return written;
}
