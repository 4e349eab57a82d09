/*
 * Carries script drawing requests to the engine in two layers. The static methods of Graphics fill
 * in defaults and go through InternalCall; the functions in GraphicsInternalCalls turn managed
 * wrappers into engine objects, check them and call the renderer or the graphics device. Wrappers
 * and engine classes share names such as Material and Mesh, so a leading :: marks the engine's.
 * DrawMeshNow also relies on state left by an earlier Material.SetPass.
 */
#include "ScriptInterface/ScriptingAPI/Graphics.h"

#include <cstring>

#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "ScriptInterface/ScriptingAPI/ComputeBuffer.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mesh.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace TavixEngine
{
void Graphics::Blit(Texture* source, RenderTexture* destination)
{
    InternalCall(Graphics_Blit)(source, destination);
}

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, int32_t pass)
{
    // The final true is setRenderTarget, which is why the destination stays the active target
    // after this blit.
    InternalCall(Graphics_Internal_BlitMaterial)(source, destination, material, pass, true);
}

void Graphics::BlitMultiTap(Texture* source, RenderTexture* destination, Material* material,
                            System::ArrayOf<Vector2>* offsets)
{
    InternalCall(Graphics_Internal_BlitMultiTap)(source, destination, material, offsets);
}

void Graphics::DrawMeshNow(Mesh* mesh, const Matrix4x4& matrix)
{
    // The internal call takes a non-const reference, so the const matrix is copied into a local.
    // The -1 passed next is the materialIndex, which selects every sub-mesh.
    Matrix4x4 at = matrix;
    InternalCall(Graphics_INTERNAL_CALL_Internal_DrawMeshNow2)(mesh, at, -1);
}

void Graphics::SetRenderTarget(RenderTexture* texture)
{
    SetRenderTarget(texture, 0, -1);
}

void Graphics::SetRenderTarget(RenderTexture* texture, int32_t mipLevel, int32_t face)
{
    // Has to come before the buffer getters, which are called on the texture itself. It also
    // catches a wrapper that is not null but whose engine object is gone.
    if (EngineOrNull<::RenderTexture>(texture) == nullptr)
    {
        InternalCall(Graphics_Internal_SetNullRT)();
        return;
    }
    RenderBuffer color = texture->get_colorBuffer();
    RenderBuffer depth = texture->get_depthBuffer();
    InternalCall(Graphics_Internal_SetRTSimple)(color, depth, mipLevel, face);
}

void Graphics::SetRandomWriteTarget(int32_t index, ComputeBuffer* buffer)
{
    InternalCall(Graphics_Internal_SetRandomWriteTargetBuffer)(index, buffer);
}

void Graphics::ClearRandomWriteTargets()
{
    InternalCall(Graphics_ClearRandomWriteTargets)();
}

void Graphics::DrawProceduralIndirect(int32_t topology, ComputeBuffer* bufferWithArgs,
                                      int32_t argsOffset)
{
    InternalCall(Graphics_DrawProceduralIndirect)(topology, bufferWithArgs, argsOffset);
}

namespace GraphicsInternalCalls
{
// Nothing is refused here, as a null on either side has a meaning of its own. The :: in the body
// is needed: a bare Blit would find this function before the engine's.
void Blit(Texture* source, RenderTexture* destination)
{
    ::Blit(EngineOrNull<::Texture>(source), EngineOrNull<::RenderTexture>(destination));
}

void Internal_BlitMaterial(Texture* source, RenderTexture* destination, Material* material,
                           int32_t pass, bool setRenderTarget)
{
    ::Material* engineMaterial = EngineOrNull<::Material>(material);
    // Guards the dereference of engineMaterial below. Source and destination are not checked and
    // go on as null when they have no engine object.
    TAVIX_FAIL_IF(engineMaterial == nullptr, "Graphics.Blit: material is null");
    BlitWithMaterial(EngineOrNull<::Texture>(source), EngineOrNull<::RenderTexture>(destination),
                     *engineMaterial, pass, setRenderTarget, -1);
}

void Internal_BlitMultiTap(Texture* source, RenderTexture* destination, Material* material,
                           System::ArrayOf<Vector2>* offsets)
{
    ::Material* engineMaterial = EngineOrNull<::Material>(material);
    TAVIX_FAIL_IF(engineMaterial == nullptr, "Graphics.BlitMultiTap: material is null");
    TAVIX_FAIL_IF(offsets == nullptr, "Graphics.BlitMultiTap: offsets is null");
    // The array's elements are read in place as engine vectors, without a copy, so both types must
    // have the same size or every offset after the first would be misread.
    static_assert(sizeof(Vector2) == sizeof(::Vector2f));
    BlitMultiTap(EngineOrNull<::Texture>(source), EngineOrNull<::RenderTexture>(destination),
                 *engineMaterial, offsets->get_Length(),
                 reinterpret_cast<const ::Vector2f*>(offsets->Data()), -1);
}
void INTERNAL_CALL_Internal_DrawMeshNow2(Mesh* mesh, Matrix4x4& matrix, int32_t materialIndex)
{
    ::Mesh& engineMesh = EngineSelf<::Mesh>(mesh);
    const ScriptPassRecord& record = GetScriptPassRecord();
    // Both conditions are needed: channels shows that a pass was recorded, and looking the shader
    // up by instance ID shows that it still exists, since it can be destroyed after SetPass.
    TAVIX_FAIL_IF(record.channels == nullptr ||
                      ::Object::IDToPointer(record.shaderInstanceID) == nullptr,
                  "DrawMesh requires material.SetPass before!");
    static_assert(sizeof(Matrix4x4) == sizeof(float) * 16);
    Matrix4x4f at;
    // Copies the 16 floats as they lie, with no transposing, so both matrix types have to store
    // their elements in the same order. The assertion above checks only the size.
    std::memcpy(at.GetPtr(), &matrix, sizeof(matrix));
    ::DrawMeshNow(*record.channels, engineMesh, at, materialIndex);
}
void Internal_SetNullRT()
{
    ::RenderTexture::SetActive(nullptr, 0, -1, 0);
}

bool Internal_SetRTSimple(RenderBuffer& color, RenderBuffer& depth, int32_t mipLevel, int32_t face)
{
    // A buffer counts as a texture's only while its instance ID still resolves to a live render
    // texture; otherwise it is taken as the screen's.
    auto ofTexture = [](const RenderBuffer& buffer)
    { return PPtr<::RenderTexture>(buffer.m_RenderTextureInstanceID).Deref() != nullptr; };
    const bool colorOfTexture = ofTexture(color);
    const bool depthOfTexture = ofTexture(depth);
    // Two texture buffers or two screen buffers pass. In a mixed pair the message names the
    // screen's half: colour from a texture with depth from the screen reports the depth buffer.
    TAVIX_FAIL_IF(colorOfTexture != depthOfTexture,
                  colorOfTexture ? "SetRenderTarget can only mix color & depth buffers from "
                                   "RenderTextures. You're trying to set depth buffer from the "
                                   "screen."
                                 : "SetRenderTarget can only mix color & depth buffers from "
                                   "RenderTextures. You're trying to set color buffer from the "
                                   "screen.",
                  false);
    ::Graphics::SetRenderTargetSimple(
        {color.m_RenderTextureInstanceID, reinterpret_cast<RenderSurfaceHandle>(color.m_BufferPtr)},
        {depth.m_RenderTextureInstanceID, reinterpret_cast<RenderSurfaceHandle>(depth.m_BufferPtr)},
        mipLevel, face);
    return true;
}

void Internal_SetRandomWriteTargetBuffer(int32_t index, ComputeBuffer* buffer)
{
    // The missing record is raised as a managed exception before the device is reached, unlike the
    // logged failures of the other calls here.
    if (ComputeBufferRecordOf(buffer) == nullptr)
        RaiseNullReferenceException("GetRef");
    GetGfxDevice().SetRandomWriteTargetBuffer(index, DeviceBufferOf(buffer));
}

void ClearRandomWriteTargets()
{
    GetGfxDevice().ClearRandomWriteTargets();
}

void DrawProceduralIndirect(int32_t topology, ComputeBuffer* bufferWithArgs, int32_t argsOffset)
{
    const ComputeBufferID arguments = DeviceBufferOf(bufferWithArgs);
    // A buffer without a device object shows up as ID 0. The offset must be tested while still
    // signed: -4 cast to uint32_t below would become 4294967292. Both cases share one message.
    TAVIX_FAIL_IF(arguments == 0 || argsOffset < 0,
                  "Graphics.DrawProceduralIndirect with null buffer");
    GetGfxDevice().DrawNullGeometryIndirect(topology, arguments, uint32_t(argsOffset));
}
}  // namespace GraphicsInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Graphics, "TavixEngine", "TavixEngine", "Graphics",
                                 GRAPHICS_MEMBERS);
