// The renderers' lightmap keywords and textures, the lightmap decode values,
// the lightmap texture IDs the settings resolve through the texture code, and
// the merge of an additive scene's lightmap settings into the current ones.

#include <cstdint>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureDecodeValues.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

// A null reference, or an object that is not a Texture2D, gives the black texture's ID, so the
// caller gets a texture ID in either case. The reference is typed only as Object, which is why the
// class check has to come before the static_cast.
TextureID ResolveLightmapTexture(const PPtr<Object>& reference)
{
    Object* object = reference;
    if (object != nullptr && IsDerivedFromClassID(object->GetClassID(), ClassID(Texture2D)))
        return static_cast<Texture2D*>(object)->GetTextureID();
    return GetBlackTextureID();
}

namespace
{
// Indices from here up, 0xFFFE and 0xFFFF, are reserved and name no lightmap; real indices lie
// below.
const uint16_t kNoBakedLightmap = 0xFFFE;

bool IsNoLightmap(uint16_t index)
{
    return index >= kNoBakedLightmap;
}

void Bind2D(GfxDevice& device, int slot, TextureID texture)
{
    device.GetBuiltinTexture(slot).SetTexture(texture, kTexDim2D, nullptr, nullptr);
}

// The two reserved values stay as they are, because adding count to them would no longer read as
// "no lightmap". With count 3, index 2 becomes 5 while 0xFFFF stays 0xFFFF.
void ShiftLightmapIndex(BaseRenderer& renderer, int which, int count)
{
    const uint16_t index = renderer.GetLightmapIndex(which);
    if (index < kNoBakedLightmap)
        renderer.SetLightmapIndexInt(int(index) + count, which);
}

// An additive load's lightmap settings join the current ones: the loaded
// renderers' indices move past the current lightmaps, whose list the loaded
// ones extend, and the loaded settings object goes at once.
void MergeAdditiveLightmapSettings(const char*, AwakeFromLoadQueue& queue, int loadMode)
{
    if (loadMode != kSceneLoadAdditive && loadMode != 5)
        return;
    // The settings object can stand in any bucket, behind renderers that need shifting, so the
    // objects are gathered first and changed only once the settings are known.
    dynamic_array<Object*> loaded(kMemTempAlloc);
    LightmapSettings* added = nullptr;
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        for (size_t i = 0; i < queue.GetBucketSize(bucket); ++i)
        {
            // An ID in the queue may have no object behind it; such entries are skipped.
            Object* object = Object::IDToPointer(queue.GetInstanceIDInBucket(bucket, i));
            if (object == nullptr)
                continue;
            loaded.push_back(object);
            // The first settings object found is the one that is merged.
            if (added == nullptr &&
                IsDerivedFromClassID(object->GetClassID(), ClassID(LightmapSettings)))
                added = static_cast<LightmapSettings*>(object);
        }
    if (added == nullptr)
        return;
    LightmapSettings* current = GetLightmapSettingsPtr();
    // When the loaded settings are already the current ones there is nothing to join, and going on
    // would destroy the current settings.
    if (current == added)
        return;
    if (current != nullptr && !added->m_Lightmaps.empty())
    {
        // Read before AppendLightmaps makes the list longer, since the loaded lightmaps start at
        // this position. With 3 current lightmaps, a loaded renderer's index 1 becomes 4, which is
        // where the loaded entry 1 stands after the append.
        const int count = int(current->m_Lightmaps.size());
        if (count != 0)
            for (Object* object : loaded)
                if (IsDerivedFromClassID(object->GetClassID(), ClassID(Renderer)))
                {
                    Renderer& renderer = *static_cast<Renderer*>(object);
                    ShiftLightmapIndex(renderer, 0, count);
                    ShiftLightmapIndex(renderer, 1, count);
                }
        current->AppendLightmaps(added->m_Lightmaps.data(), int(added->m_Lightmaps.size()));
    }
    // Has to follow the append, which reads the list out of this object.
    DestroyObjectImmediate(added);
}

InitCleanupRegistration s_LightmapSetup(
    [](void*)
    {
        CallbackArray<void(const char*, AwakeFromLoadQueue&, int)>& afterAwake =
            GetGlobalCallbacks().didAwakeLoadedObjects;
        // The slots are searched first so that running the initialization again does not register
        // the merge a second time.
        for (int slot = 0; slot < kCallbackArraySize; ++slot)
            if (afterAwake.GetSlot(slot) == &MergeAdditiveLightmapSettings)
                return;
        afterAwake.Register(&MergeAdditiveLightmapSettings);
    },
    [](void*)
    { GetGlobalCallbacks().didAwakeLoadedObjects.Unregister(&MergeAdditiveLightmapSettings); });
}  // namespace

bool HasLightmapTexture(const LightmapSettings* settings, uint16_t staticIndex)
{
    // The index is checked against the entry count before the entry is read. An entry whose
    // texture ID is 0 counts as having no lightmap.
    return settings != nullptr && staticIndex < settings->bakedLightmapEntryCount &&
           settings->bakedLightmapEntries[staticIndex].lightmap != 0;
}

// Leaves one keyword enabled in each of three groups: directional, baked and dynamic. Each group
// is first disabled as a whole, because the state is global and still holds what the previous
// renderer enabled. For example, static index 2, no dynamic index and mode 1 outside the suspended
// GI mode give directional combined, lightmap on and dynamic lightmap off.
void SetupRendererLightmaps(const LightmapSettings* settings, ShaderGlobalState& state,
                            uint16_t staticIndex, uint16_t dynamicIndex)
{
    ShaderKeywordSet& keywords = state.globalKeywords;
    const int mode = settings != nullptr ? settings->m_LightmapsMode : 0;

    keywords.Disable(kKeywordDirLightmapOff);
    keywords.Disable(kKeywordDirLightmapCombined);
    keywords.Disable(kKeywordDirLightmapSeparate);
    int directional = kKeywordDirLightmapOff;
    // A renderer with neither a baked nor a dynamic lightmap keeps the directional keyword off,
    // whatever the mode says.
    if (settings != nullptr && !(IsNoLightmap(staticIndex) && dynamicIndex == kLightmapIndexNone))
    {
        // While suspended, the separate keyword is not chosen: a lightmaps mode of 2 gives
        // combined and the others stay off. Otherwise 2 gives separate and 1 gives combined.
        if (settings->GetRuntimeGIMode() == LightmapSettings::kGIModeSuspended)
            directional =
                settings->GetLightmapsMode() == 2 ? kKeywordDirLightmapCombined : directional;
        else if (mode == 2)
            directional = kKeywordDirLightmapSeparate;
        else if (mode == 1)
            directional = kKeywordDirLightmapCombined;
    }
    keywords.Enable(directional);

    keywords.Disable(kKeywordLightmapOff);
    keywords.Disable(kKeywordLightmapOn);
    // The off case binds nothing, so the texture slots keep their earlier textures and the keyword
    // alone tells the shader not to use them.
    if (settings == nullptr || IsNoLightmap(staticIndex))
        keywords.Enable(kKeywordLightmapOff);
    else
    {
        keywords.Enable(kKeywordLightmapOn);
        const LightmapSettings::BakedLightmapEntry& entry =
            settings->GetBakedLightmapEntry(staticIndex);
        GfxDevice& device = GetGfxDevice();
        Bind2D(device, kShaderTexLightmap, entry.lightmap);
        Bind2D(device, kShaderTexLightmapInd, entry.indirectLightmap);
    }

    keywords.Disable(kKeywordDynamicLightmapOff);
    keywords.Disable(kKeywordDynamicLightmapOn);
    if (settings == nullptr || dynamicIndex == kLightmapIndexNone)
        keywords.Enable(kKeywordDynamicLightmapOff);
    else
    {
        keywords.Enable(kKeywordDynamicLightmapOn);
        const LightmapSettings::RealtimeLightmapEntry& entry =
            settings->GetRealtimeLightmapEntry(dynamicIndex);
        GfxDevice& device = GetGfxDevice();
        Bind2D(device, kShaderTexDynamicLightmap, entry.firstOutput);
        // The number of textures grows with the mode: 0 binds the first output, 1 adds the second,
        // and 2 adds the directionality as well.
        if (mode != 0)
            Bind2D(device, kShaderTexDynamicDirectionality, entry.secondOutput);
        if (mode == 2)
            Bind2D(device, kShaderTexDynamicNormal, entry.directionality);
    }
}

// The first lightmap speaks for the whole list, since there is a single decode vector; the
// lightmaps are expected to share its encoding.
Vector4f GetLightmapDecodeValues(const LightmapSettings* settings)
{
    const Object* lightmap = settings != nullptr && !settings->m_Lightmaps.empty()
                                 ? static_cast<Object*>(settings->m_Lightmaps[0].m_Lightmap)
                                 : nullptr;
    if (lightmap != nullptr && IsDerivedFromClassID(lightmap->GetClassID(), ClassID(Texture2D)))
        return static_cast<const Texture2D*>(lightmap)->GetDecodeValues();
    // Reached for null settings, an empty list, or a first entry that is missing or not a
    // Texture2D.
    return GetTextureDecodeValues(0, false, 1.0f);
}

Vector4f GetDynamicLightmapDecodeValues()
{
    // The color spaces differ only in the second component: 1 in linear space, otherwise 1/2.2,
    // about 0.4545.
    return GetActiveColorSpace() == kLinearColorSpace ? Vector4f(5.0f, 1.0f, 0.0f, 0.0f)
                                                      : Vector4f(5.0f, 0.45454547f, 0.0f, 0.0f);
}

void SetupBuiltinLightmapParams(const LightmapSettings* settings, GfxDevice& device)
{
    // The device hands out references to its vectors, so these assignments write the shader
    // parameters directly. Null settings are allowed, as the baked values then fall back.
    device.GetBuiltinVector(kShaderVecLightmapHDR) = GetLightmapDecodeValues(settings);
    device.GetBuiltinVector(kShaderVecDynamicLightmapHDR) = GetDynamicLightmapDecodeValues();
}
