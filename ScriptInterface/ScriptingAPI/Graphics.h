#pragma once
// TavixEngine.Graphics and its internal calls that draw a texture into a
// render texture (or the screen): the copy blit, the blit through a
// material's passes and the multi-tap blit, each on the whole target (cube
// face -1).

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemObject.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class ComputeBuffer;
class Material;
class Mesh;
class RenderTexture;
class Texture;
struct Matrix4x4;
struct RenderBuffer;

#define GRAPHICS_MEMBERS(X)                                                                        \
    X(MethodAs, "Blit", static_cast<void (*)(Texture*, RenderTexture*)>(&Graphics::Blit))          \
    X(MethodAs, "Blit",                                                                            \
      static_cast<void (*)(Texture*, RenderTexture*, Material*, int32_t)>(&Graphics::Blit))        \
    X(Methods, BlitMultiTap, DrawMeshNow)                                                          \
    X(MethodAs, "SetRenderTarget",                                                                 \
      static_cast<void (*)(RenderTexture*)>(&Graphics::SetRenderTarget))                           \
    X(MethodAs, "SetRenderTarget",                                                                 \
      static_cast<void (*)(RenderTexture*, int32_t, int32_t)>(&Graphics::SetRenderTarget))         \
    X(Methods, SetRandomWriteTarget, ClearRandomWriteTargets, DrawProceduralIndirect)

class Graphics : public System::Object
{
    TAVIX_MANAGED_CLASS(Graphics, System::Object)

    // A copy of source (null: the current target) into destination (null: the
    // screen).
    static void Blit(Texture* source, RenderTexture* destination);
    // Pass -1 draws every pass of the material in turn; the destination
    // becomes the active render target.
    static void Blit(Texture* source, RenderTexture* destination, Material* material,
                     int32_t pass = -1);
    // Every pass of the material, one tap per offset (in texels of the source).
    static void BlitMultiTap(Texture* source, RenderTexture* destination, Material* material,
                             System::ArrayOf<Vector2>* offsets);
    // The texture's colour and depth buffers (mip 0, every face); a null or
    // destroyed texture selects the screen.
    static void SetRenderTarget(RenderTexture* texture);
    static void SetRenderTarget(RenderTexture* texture, int32_t mipLevel, int32_t face);
    // Every sub-mesh of the mesh at the matrix, through the pass that
    // Material.SetPass made current.
    static void DrawMeshNow(Mesh* mesh, const Matrix4x4& matrix);
    // The buffer as random-write target index of the draws that follow
    // (index 1 and up in a fragment shader).
    static void SetRandomWriteTarget(int32_t index, ComputeBuffer* buffer);
    static void ClearRandomWriteTargets();
    // Draws through the current pass with the topology (5 points) and the
    // vertex and instance counts the arguments buffer holds at the offset.
    static void DrawProceduralIndirect(int32_t topology, ComputeBuffer* bufferWithArgs,
                                       int32_t argsOffset = 0);

    TAVIX_MANAGED_MEMBERS(GRAPHICS_MEMBERS)
};

namespace GraphicsInternalCalls
{
void Blit(Texture* source, RenderTexture* destination);
// "Graphics.Blit: material is null" without a material.
void Internal_BlitMaterial(Texture* source, RenderTexture* destination, Material* material,
                           int32_t pass, bool setRenderTarget);
// "Graphics.BlitMultiTap: material is null" without a material, "...: offsets
// is null" without offsets; one tap per offset.
void Internal_BlitMultiTap(Texture* source, RenderTexture* destination, Material* material,
                           System::ArrayOf<Vector2>* offsets);
// The screen as render target.
void Internal_SetNullRT();
// Refuses (logs and answers false, the target unchanged) a pair that mixes a
// render texture's buffer with the screen's.
bool Internal_SetRTSimple(RenderBuffer& color, RenderBuffer& depth, int32_t mipLevel, int32_t face);
// A missing buffer raises System.NullReferenceException "GetRef".
void Internal_SetRandomWriteTargetBuffer(int32_t index, ComputeBuffer* buffer);
void ClearRandomWriteTargets();
void DrawProceduralIndirect(int32_t topology, ComputeBuffer* bufferWithArgs, int32_t argsOffset);
// A null or destroyed mesh raises the empty null reference; before any
// Material.SetPass, or once its shader is gone, "DrawMesh requires
// material.SetPass before!" and nothing is drawn.
void INTERNAL_CALL_Internal_DrawMeshNow2(Mesh* mesh, Matrix4x4& matrix, int32_t materialIndex);
}  // namespace GraphicsInternalCalls
}  // namespace TavixEngine
