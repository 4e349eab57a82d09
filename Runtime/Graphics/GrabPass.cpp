#include "Runtime/Graphics/GrabPass.h"

#include "Foundation/Math/Rect.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderCalls.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Shaders/ShaderGraphicsCalls.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
struct NamedGrab
{
    int name;
    PPtr<RenderTexture> texture;
};

// Main thread only.
PPtr<RenderTexture> s_Unnamed;
dynamic_array<NamedGrab>& NamedGrabs()
{
    // Never destroyed: a static destructor would free it after the memory
    // manager has stopped, where the block is lost.
    static dynamic_array<NamedGrab>& grabs = *new dynamic_array<NamedGrab>(kMemShader);
    return grabs;
}

bool IsHDREnabled(const Camera& camera)
{
    const auto isHDREnabled = g_CameraRenderCalls->isHDREnabled;
    return isHDREnabled != nullptr && isHDREnabled(camera);
}

// A shader's grab pass runs through the shaders' calls into this library.
[[maybe_unused]] const bool s_ShaderGraphicsCallsInstalled =
    (g_ShaderGraphicsCalls.Install("TavixGraphics", {&GrabPass::Apply}), true);

RenderTexture* NewGrabTexture(const Camera& camera, int width, int height)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* texture =
        pool->GetTempBuffer(width, height, kDepthBuffer24,
                            IsHDREnabled(camera) ? kRTFormatDefaultHDR : kRTFormatDefault, 0, 0, 1);
    if (texture != nullptr)
        texture->SetName("GrabPass Temp");
    return texture;
}

void Copy(const Camera& camera, RenderTexture& texture)
{
    const RectInt pixels = RoundRectToPixels(camera.GetRenderRectangle());
    texture.GrabPixels(pixels.x, pixels.y, pixels.width, pixels.height);
    texture.CorrectVerticalTexelSize(false);
}

void Release(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->ReleaseTempBuffer(texture);
}
}  // namespace

namespace GrabPass
{
void Apply(int grabTextureName)
{
    Camera* camera = GetRenderRegistry().GetCurrentCamera();
    if (camera == nullptr)
        return;
    int width, height;
    if (RenderTexture* active = RenderTexture::GetActive())
    {
        width = active->GetWidth();
        height = active->GetHeight();
    }
    else
    {
        const Rectf target = camera->GetTargetRect(false);
        width = int(unsigned(target.width + 0.5f));
        height = int(unsigned(target.height + 0.5f));
    }

    RenderTexture* texture = nullptr;
    if (grabTextureName == -1)
    {
        Release(s_Unnamed);
        texture = NewGrabTexture(*camera, width, height);
        s_Unnamed = texture;
        if (texture != nullptr)
            Copy(*camera, *texture);
    }
    else
    {
        NamedGrab* entry = nullptr;
        for (NamedGrab& grab : NamedGrabs())
            if (grab.name == grabTextureName)
            {
                entry = &grab;
                break;
            }
        texture = entry != nullptr ? static_cast<RenderTexture*>(entry->texture) : nullptr;
        if (texture == nullptr)
        {
            texture = NewGrabTexture(*camera, width, height);
            if (entry != nullptr)
                entry->texture = texture;
            else
                NamedGrabs().push_back(NamedGrab{grabTextureName, PPtr<RenderTexture>(texture)});
            if (texture != nullptr)
                Copy(*camera, *texture);
        }
    }
    if (texture == nullptr)
        return;
    texture->SetFilterMode(1);
    texture->SetGlobalShaderProperty(
        grabTextureName != -1 ? grabTextureName : FastPropertyName::NameToIndex("_GrabTexture"));
}

void ReleaseGrabTextures()
{
    Release(s_Unnamed);
    s_Unnamed = PPtr<RenderTexture>();
    for (NamedGrab& grab : NamedGrabs())
        Release(grab.texture);
    NamedGrabs().clear();
}

void ResetGrabTextures()
{
    s_Unnamed = PPtr<RenderTexture>();
    NamedGrabs().clear_dealloc();
}

RenderTexture* GetUnnamedTexture()
{
    return s_Unnamed;
}

RenderTexture* GetNamedTexture(int name)
{
    for (const NamedGrab& grab : NamedGrabs())
        if (grab.name == name)
            return grab.texture;
    return nullptr;
}
}  // namespace GrabPass
