// What lights ask of the graphics library: texture sizes, the built-in
// attenuation texture, the scene's render settings and its halo and flare
// managers. The render settings class installs them (LightGraphics.h).

#include "Runtime/Graphics/LightGraphics.h"
#include "Runtime/ObjectTypes/ClassIDs.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Graphics/Halo.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
// Only objects derived from Texture have a size here; for others the result is false and width and
// height stay untouched. The class test must come before the cast, which checks nothing itself.
bool LightTextureSize(const Object& object, int& width, int& height)
{
    if (!IsDerivedFromClassID(object.GetClassID(), ClassID(Texture)))
        return false;
    const Texture& texture = static_cast<const Texture&>(object);
    width = texture.GetDataWidth();
    height = texture.GetDataHeight();
    return true;
}

// Hands out an instance ID rather than a pointer, with 0 standing for no texture.
int32_t LightAttenuationTexture()
{
    const Texture2D* texture = GetAttenuationTexture();
    return texture != nullptr ? texture->GetInstanceID() : 0;
}

// Without a settings object this returns false before writing a field, so the caller's values stay
// as they were. A missing spot cookie is no failure and gives ID 0.
bool LightSceneSettings(LightSceneValues& values)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return false;
    const Texture2D* spotCookie = settings->GetSpotCookie();
    values.spotCookie = spotCookie != nullptr ? spotCookie->GetInstanceID() : 0;
    values.haloStrength = settings->m_HaloStrength;
    values.flareStrength = settings->m_FlareStrength;
    values.flareFadeSpeed = settings->m_FlareFadeSpeed;
    return true;
}

// The result is the handle that UpdateLightHalo and DeleteLightHalo take, or 0 when there is no
// halo manager.
int AddLightHalo()
{
    HaloManager* manager = GetHaloManagerPtr();
    return manager != nullptr ? manager->AddHalo() : 0;
}

void UpdateLightHalo(int handle, const ColorRGBA32& color, uint32_t layers,
                     const Vector3f& position, float size)
{
    // The manager is looked up on each call, so an update without one does nothing.
    if (HaloManager* manager = GetHaloManagerPtr())
        manager->UpdateHalo(handle, color, layers, position, size);
}

void DeleteLightHalo(int handle)
{
    if (HaloManager* manager = GetHaloManagerPtr())
        manager->DeleteHalo(handle);
}

int AddLightFlare()
{
    return GetFlareManager().AddFlare();
}

// The object passed as flare must really be a Flare: unlike LightTextureSize, this casts without a
// class test.
void UpdateLightFlare(int slot, const Object& flare, const Vector3f& position, bool directional,
                      const ColorRGBA& color, uint32_t layers, uint32_t ignoreLayers,
                      float brightness, float fadeSpeed)
{
    GetFlareManager().UpdateFlare(slot, static_cast<const Flare*>(&flare), position, directional,
                                  color, layers, ignoreLayers, brightness, fadeSpeed);
}

void RemoveLightFlare(int slot)
{
    GetFlareManager().RemoveFlare(slot);
}

}  // namespace

// The table is filled completely before the single Install call hands it over under its name.
void InstallLightGraphicsHooks()
{
    LightGraphicsHooks hooks;
    hooks.getTextureSize = &LightTextureSize;
    hooks.getAttenuationTexture = &LightAttenuationTexture;
    hooks.getSceneValues = &LightSceneSettings;
    hooks.addHalo = &AddLightHalo;
    hooks.updateHalo = &UpdateLightHalo;
    hooks.deleteHalo = &DeleteLightHalo;
    hooks.addFlare = &AddLightFlare;
    hooks.updateFlare = &UpdateLightFlare;
    hooks.removeFlare = &RemoveLightFlare;
    g_LightGraphicsHooks.Install("TavixGraphics", hooks);
}

// Installs a default-made table under the same name that InstallLightGraphicsHooks uses.
void RemoveLightGraphicsHooks()
{
    g_LightGraphicsHooks.Install("TavixGraphics", {});
}
