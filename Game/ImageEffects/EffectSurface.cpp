/*
 * Forwards the effects' drawing calls to the engine through one replaceable object, and builds a
 * few blit helpers on top of it. The helpers fetch the object with GetEffectSurface at each call,
 * so a surface put in its place sees their calls too. Property names turn into IDs inside the
 * setters, at first use. Temporaries follow strict ownership: a helper returns to the pool what it
 * borrowed, except for a texture it hands back, which the caller must release.
 */
#include "Game/ImageEffects/EffectSurface.h"

#include <algorithm>

#include "Game/ImageEffects/EffectProperties.h"
#include "ScriptInterface/ScriptingAPI/ComputeBuffer.h"
#include "ScriptInterface/ScriptingAPI/GL.h"
#include "ScriptInterface/ScriptingAPI/Graphics.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"

namespace Game::ImageEffects
{
namespace
{
EffectSurface s_ScriptingSurface;
// Starts at the default surface and falls back to it on null, so GetEffectSurface can dereference
// it without a test. The pointer does not own its target: a surface set from outside must outlive
// its use here.
EffectSurface* s_Surface = &s_ScriptingSurface;
}  // namespace

int32_t PropertyName::Get()
{
    // -1 marks a name not looked up yet. The lookup needs a managed string, so it waits for the
    // first use and is not done while the global names are being constructed. Later calls return
    // the stored ID without making a string.
    if (id == -1)
        id = Shader::PropertyToID(System::String::New(text));
    return id;
}

void EffectSurface::Copy(Texture* source, RenderTexture* destination)
{
    TavixEngine::Graphics::Blit(source, destination);
}

void EffectSurface::Blit(Texture* source, RenderTexture* destination, Material* material,
                         int32_t pass)
{
    TavixEngine::Graphics::Blit(source, destination, material, pass);
}

RenderTexture* EffectSurface::GetTemporary(int32_t width, int32_t height, int32_t depth,
                                           RenderTextureFormat format)
{
    return RenderTexture::GetTemporary(width, height, depth, format);
}

void EffectSurface::ReleaseTemporary(RenderTexture* texture)
{
    RenderTexture::ReleaseTemporary(texture);
}

RenderTexture* EffectSurface::NewRenderTexture(int32_t width, int32_t height, int32_t depth,
                                               RenderTextureFormat format)
{
    return New<RenderTexture>(width, height, depth, format);
}

void EffectSurface::MarkRestoreExpected(RenderTexture* texture)
{
    texture->MarkRestoreExpected();
}

void EffectSurface::DiscardContents(RenderTexture* texture)
{
    texture->DiscardContents();
}

void EffectSurface::SetAnisoLevel(Texture* texture, int32_t level)
{
    texture->set_anisoLevel(level);
}

Material* EffectSurface::NewMaterial(Shader* shader)
{
    return New<Material>(shader);
}

void EffectSurface::SetFloat(Material* material, PropertyName& name, float value)
{
    material->SetFloat(name.Get(), value);
}

void EffectSurface::SetVector(Material* material, PropertyName& name, TavixEngine::Vector4 value)
{
    material->SetVector(name.Get(), value);
}

void EffectSurface::SetColor(Material* material, PropertyName& name, TavixEngine::Color value)
{
    material->SetColor(name.Get(), value);
}

void EffectSurface::SetMatrix(Material* material, PropertyName& name, TavixEngine::Matrix4x4 value)
{
    material->SetMatrix(name.Get(), value);
}

void EffectSurface::SetTexture(Material* material, PropertyName& name, Texture* value)
{
    material->SetTexture(name.Get(), value);
}

void EffectSurface::BlitMultiTap(Texture* source, RenderTexture* destination, Material* material,
                                 System::ArrayOf<TavixEngine::Vector2>* offsets)
{
    TavixEngine::Graphics::BlitMultiTap(source, destination, material, offsets);
}

bool EffectSurface::SetPass(Material* material, int32_t pass)
{
    return material->SetPass(pass);
}

void EffectSurface::SetActive(RenderTexture* texture)
{
    RenderTexture::set_active(texture);
}

void EffectSurface::Clear(TavixEngine::Color color)
{
    // The first flag leaves the depth buffer as it is; the second clears the colour.
    TavixEngine::GL::Clear(false, true, color);
}

void EffectSurface::ClearWithSkybox(bool clearDepth, TavixEngine::Camera* camera)
{
    TavixEngine::GL::ClearWithSkybox(clearDepth, camera);
}

void EffectSurface::DrawMeshNow(TavixEngine::Mesh* mesh, const TavixEngine::Matrix4x4& matrix)
{
    TavixEngine::Graphics::DrawMeshNow(mesh, matrix);
}

TavixEngine::ComputeBuffer* EffectSurface::NewComputeBuffer(int32_t count, int32_t stride,
                                                            int32_t type)
{
    // The type comes in as a plain integer and is cast without a check, so the caller must pass
    // valid type bits.
    return New<TavixEngine::ComputeBuffer>(count, stride, TavixEngine::ComputeBufferType(type));
}

void EffectSurface::SetBufferData(TavixEngine::ComputeBuffer* buffer,
                                  System::ArrayOf<int32_t>* data)
{
    buffer->SetData(data);
}

void EffectSurface::ReleaseBuffer(TavixEngine::ComputeBuffer* buffer)
{
    buffer->Release();
}

void EffectSurface::SetRandomWriteTarget(int32_t index, TavixEngine::ComputeBuffer* buffer)
{
    TavixEngine::Graphics::SetRandomWriteTarget(index, buffer);
}

void EffectSurface::ClearRandomWriteTargets()
{
    TavixEngine::Graphics::ClearRandomWriteTargets();
}

void EffectSurface::CopyCount(TavixEngine::ComputeBuffer* source,
                              TavixEngine::ComputeBuffer* destination, int32_t offset)
{
    TavixEngine::ComputeBuffer::CopyCount(source, destination, offset);
}

void EffectSurface::SetBuffer(Material* material, PropertyName& name,
                              TavixEngine::ComputeBuffer* buffer)
{
    // Binds by the text, making a new managed string on each call. The name's stored ID is neither
    // used nor filled in here.
    material->SetBuffer(System::String::New(name.text), buffer);
}

void EffectSurface::DrawProceduralIndirect(int32_t topology, TavixEngine::ComputeBuffer* arguments,
                                           int32_t offset)
{
    TavixEngine::Graphics::DrawProceduralIndirect(topology, arguments, offset);
}

EffectSurface& GetEffectSurface()
{
    return *s_Surface;
}

void SetEffectSurface(EffectSurface* surface)
{
    s_Surface = surface != nullptr ? surface : &s_ScriptingSurface;
}

// Takes over the texture passed in: it must be a pool temporary, because the first round releases
// it. With input T the vertical round draws T into A and releases T, then the horizontal round
// draws A into B and releases A. B is returned, and the caller must release it and stop using T.
RenderTexture* BlurBothWays(RenderTexture* texture, int32_t width, int32_t height,
                            RenderTextureFormat format, Material* blur,
                            TavixEngine::Vector4 vertical, TavixEngine::Vector4 horizontal)
{
    EffectSurface& surface = GetEffectSurface();
    for (const TavixEngine::Vector4& offsets : {vertical, horizontal})
    {
        surface.SetVector(blur, Properties::separableBlurOffsets, offsets);
        // Requested while the current texture is still held, so the pool cannot hand out the very
        // texture that the blit is about to read.
        RenderTexture* next = TemporaryOfAtLeastOnePixel(width, height, format);
        surface.Blit(texture, next, blur, -1);
        surface.ReleaseTemporary(texture);
        texture = next;
    }
    return texture;
}

RenderTexture* TemporaryOfAtLeastOnePixel(int32_t width, int32_t height, RenderTextureFormat format)
{
    // Sizes that callers divide down can reach 0: a height of 1 halved in integers gives 0, which
    // becomes 1 here. Negative sides become 1 as well.
    return GetEffectSurface().GetTemporary(std::max(width, 1), std::max(height, 1), 0, format);
}

void BlitOntoItself(RenderTexture* texture, Material* material, int32_t pass)
{
    EffectSurface& surface = GetEffectSurface();
    // The same size and format as the texture, so the trip there and back neither rescales nor
    // converts the pixels.
    RenderTexture* copy =
        surface.GetTemporary(texture->get_width(), texture->get_height(), 0, texture->get_format());
    // BlitPass and not a bare Blit: if the material lacks the pass, the copy then holds the
    // unchanged picture, and copying it back leaves the texture as it was instead of filling it
    // with a temporary's leftovers.
    BlitPass(texture, copy, material, pass);
    surface.Copy(copy, texture);
    surface.ReleaseTemporary(copy);
}

void BlitPass(Texture* source, RenderTexture* destination, Material* material, int32_t pass)
{
    EffectSurface& surface = GetEffectSurface();
    surface.Blit(source, destination, material, pass);
    // Valid passes run from -1 to the pass count less one. With three passes, -1 and 2 are left
    // alone, while -2 and 3 get the plain copy.
    if (pass < -1 || pass >= material->get_passCount())
        surface.Copy(source, destination);
}
}  // namespace Game::ImageEffects
