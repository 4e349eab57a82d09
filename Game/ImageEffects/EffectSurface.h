#pragma once
// The graphics calls of the image effects, in one place: blits, temporary
// render textures, materials made from shaders and the values set on them.
// The surface in use forwards each to the scripting interface; a test puts a
// recording one in its place.

#include <cstdint>

#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace TavixEngine
{
class Camera;
class ComputeBuffer;
class Material;
class Mesh;
class Shader;
}  // namespace TavixEngine

namespace Game::ImageEffects
{
using TavixEngine::Material;
using TavixEngine::RenderTexture;
using TavixEngine::RenderTextureFormat;
using TavixEngine::Shader;
using TavixEngine::Texture;

// Whether a managed object still has its engine object.
inline bool Alive(TavixEngine::Object* object)
{
    return TavixEngine::Object::op_Implicit(object);
}

constexpr float kDegreesToRadians = 0.017453292f;
// The smallest positive single-precision value.
constexpr float kSmallestPositive = 1.4e-45f;
// The pass of a blit that draws every pass of the material in turn.
constexpr int32_t kAllPasses = -1;

// Destroys the object at once unless it is gone already.
inline void DestroyIfAlive(TavixEngine::Object* object)
{
    if (Alive(object))
        TavixEngine::Object::DestroyImmediate(object);
}

// Render-texture formats as the effects name them.
constexpr RenderTextureFormat kDepthFormat = RenderTextureFormat(1);
constexpr RenderTextureFormat kHDRFormat = RenderTextureFormat(2);
constexpr RenderTextureFormat kDefaultFormat = RenderTextureFormat(7);
constexpr RenderTextureFormat kHDRDefaultFormat = RenderTextureFormat(9);

// Hide flags of the materials and textures the effects make: not saved and
// kept by the unused-asset unload, and also hidden.
constexpr int32_t kHideFlagsDontSave = 52;
constexpr int32_t kHideFlagsHideAndDontSave = 61;

// A shader property's name, resolved to its ID on first use.
struct PropertyName
{
    const char* text;
    int32_t id = -1;
    int32_t Get();
};

class EffectSurface
{
public:
    virtual ~EffectSurface() = default;

    virtual void Copy(Texture* source, RenderTexture* destination);
    // Pass -1: every pass in turn.
    virtual void Blit(Texture* source, RenderTexture* destination, Material* material,
                      int32_t pass);
    virtual RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depth,
                                        RenderTextureFormat format);
    virtual void ReleaseTemporary(RenderTexture* texture);
    // A render texture of its own (default format; sRGB when rendering is
    // linear), not from the pool.
    virtual RenderTexture* NewRenderTexture(int32_t width, int32_t height, int32_t depth,
                                            RenderTextureFormat format = kDefaultFormat);
    // The next drawing into the texture keeps and blends with its contents.
    virtual void MarkRestoreExpected(RenderTexture* texture);
    // The texture's contents are no longer needed.
    virtual void DiscardContents(RenderTexture* texture);
    virtual void SetAnisoLevel(Texture* texture, int32_t level);
    virtual Material* NewMaterial(Shader* shader);
    virtual void SetFloat(Material* material, PropertyName& name, float value);
    virtual void SetVector(Material* material, PropertyName& name, TavixEngine::Vector4 value);
    virtual void SetColor(Material* material, PropertyName& name, TavixEngine::Color value);
    virtual void SetMatrix(Material* material, PropertyName& name, TavixEngine::Matrix4x4 value);
    virtual void SetTexture(Material* material, PropertyName& name, Texture* value);
    // Every pass, the quad's texture coordinate set j moved by offset j (in
    // texels of the source).
    virtual void BlitMultiTap(Texture* source, RenderTexture* destination, Material* material,
                              System::ArrayOf<TavixEngine::Vector2>* offsets);
    // Makes the pass current for the immediate-mode drawing that follows.
    virtual bool SetPass(Material* material, int32_t pass);
    virtual void SetActive(RenderTexture* texture);
    // Clears the active target's colour.
    virtual void Clear(TavixEngine::Color color);
    // Fills the active target with the camera's skybox (or its background).
    virtual void ClearWithSkybox(bool clearDepth, TavixEngine::Camera* camera);
    // The mesh at the matrix through the current pass.
    virtual void DrawMeshNow(TavixEngine::Mesh* mesh, const TavixEngine::Matrix4x4& matrix);
    // GPU buffers (type bits: 2 append, 256 indirect arguments), filled
    // from integers, bound for random writes, their counts copied and drawn
    // from.
    virtual TavixEngine::ComputeBuffer* NewComputeBuffer(int32_t count, int32_t stride,
                                                         int32_t type);
    virtual void SetBufferData(TavixEngine::ComputeBuffer* buffer, System::ArrayOf<int32_t>* data);
    virtual void ReleaseBuffer(TavixEngine::ComputeBuffer* buffer);
    virtual void SetRandomWriteTarget(int32_t index, TavixEngine::ComputeBuffer* buffer);
    virtual void ClearRandomWriteTargets();
    virtual void CopyCount(TavixEngine::ComputeBuffer* source,
                           TavixEngine::ComputeBuffer* destination, int32_t offset);
    virtual void SetBuffer(Material* material, PropertyName& name,
                           TavixEngine::ComputeBuffer* buffer);
    virtual void DrawProceduralIndirect(int32_t topology, TavixEngine::ComputeBuffer* arguments,
                                        int32_t offset);
};

// The surface the effects draw through (the scripting interface's unless a
// test set another).
EffectSurface& GetEffectSurface();
// Null puts the scripting interface's back.
void SetEffectSurface(EffectSurface* surface);

// A blit through the pass; a pass the material does not have (the blit
// reports it and draws nothing) is followed by a copy, so that the frame
// still shows the source.
void BlitPass(Texture* source, RenderTexture* destination, Material* material, int32_t pass);

// A temporary of at least one pixel a side (the pool takes a side below 1
// as the camera's), without depth.
RenderTexture* TemporaryOfAtLeastOnePixel(int32_t width, int32_t height,
                                          RenderTextureFormat format = kDefaultFormat);

// A pass that reads and writes one texture, which OpenGL ES leaves undefined:
// drawn into a temporary of the texture's size and format and copied back.
void BlitOntoItself(RenderTexture* texture, Material* material, int32_t pass);

// One round of a separable blur: texture blurred through every pass of the
// blur material with the vertical offsets into a new temporary of width by
// height (at least one pixel a side) and the format, then with the
// horizontal offsets into another; each replaces the one before, which goes
// back to the pool. Answers the last.
RenderTexture* BlurBothWays(RenderTexture* texture, int32_t width, int32_t height,
                            RenderTextureFormat format, Material* blur,
                            TavixEngine::Vector4 vertical, TavixEngine::Vector4 horizontal);
}  // namespace Game::ImageEffects
