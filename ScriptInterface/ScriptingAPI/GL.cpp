/*
 * Gives scripts immediate-mode drawing, matrix loading and target clearing on the current graphics
 * device. The GL methods only forward through InternalCall; the functions in GLInternalCalls
 * translate the script values, such as modes, matrices and clear flags, and call the device.
 * Drawing runs as Begin, then coordinates and vertices, then End, with the pass set beforehand.
 * Matrix changes act on the device at once, and PushMatrix and PopMatrix handle the view, world
 * and projection stacks together.
 */
#include "ScriptInterface/ScriptingAPI/GL.h"

#include <cstring>

#include "Foundation/Math/Color.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/Graphics/RenderTargetClear.h"
#include "Runtime/Graphics/Skybox.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
void GL::Begin(int32_t mode)
{
    InternalCall(GL_Begin)(mode);
}

void GL::End()
{
    InternalCall(GL_End)();
}

void GL::Vertex3(float x, float y, float z)
{
    InternalCall(GL_Vertex3)(x, y, z);
}

void GL::TexCoord2(float x, float y)
{
    InternalCall(GL_TexCoord2)(x, y);
}

void GL::MultiTexCoord2(int32_t unit, float x, float y)
{
    InternalCall(GL_MultiTexCoord2)(unit, x, y);
}

void GL::LoadOrtho()
{
    InternalCall(GL_LoadOrtho)();
}

void GL::LoadIdentity()
{
    InternalCall(GL_LoadIdentity)();
}

void GL::LoadProjectionMatrix(Matrix4x4 matrix)
{
    // matrix is this method's own copy, so the reference that the internal call takes cannot reach
    // the caller's value.
    InternalCall(GL_INTERNAL_CALL_LoadProjectionMatrix)(matrix);
}

void GL::PushMatrix()
{
    InternalCall(GL_PushMatrix)();
}

void GL::PopMatrix()
{
    InternalCall(GL_PopMatrix)();
}

void GL::ClearWithSkybox(bool clearDepth, Camera* camera)
{
    InternalCall(GL_ClearWithSkybox)(clearDepth, camera);
}

Matrix4x4 GL::GetGPUProjectionMatrix(Matrix4x4 projection, bool renderIntoTexture)
{
    return InternalCall(GL_INTERNAL_CALL_GetGPUProjectionMatrix)(projection, renderIntoTexture);
}

void GL::Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth)
{
    InternalCall(GL_INTERNAL_CALL_Internal_Clear)(clearDepth, clearColor, backgroundColor, depth);
}

namespace GLInternalCalls
{
void Begin(int32_t mode)
{
    // Has no initial value: each accepted case must set it, and the default case raises before it
    // is read.
    int primitive;
    switch (mode)
    {
        case GL::LINES:
            primitive = kPrimitiveLines;
            break;
        case GL::TRIANGLES:
            primitive = kPrimitiveTriangles;
            break;
        case GL::TRIANGLE_STRIP:
            primitive = kPrimitiveTriangleStrip;
            break;
        case GL::QUADS:
            primitive = kPrimitiveQuads;
            break;
        // Script modes are not consecutive, so values between them, such as 2, 3 or 6, end here
        // too.
        default:
            Throw(New<TavixException>(System::String::New("Invalid mode for GL.Begin")));
    }
    // The vertex channels come from the script pass record, so the pass has to be set before
    // Begin.
    GetGfxDevice().ImmediateBegin(primitive, GetScriptPassRecord().channels);
}

void End()
{
    GetGfxDevice().ImmediateEnd();
}

void Vertex3(float x, float y, float z)
{
    GetGfxDevice().ImmediateVertex(x, y, z);
}

void TexCoord2(float x, float y)
{
    GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0f);
}

void MultiTexCoord2(int32_t unit, float x, float y)
{
    GetGfxDevice().ImmediateTexCoord(unit, x, y, 0.0f);
}

void LoadOrtho()
{
    LoadFullScreenOrthoMatrix(false, GetGfxDevice(), -1.0f, 100.0f);
}

void LoadIdentity()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    // Replaces the view matrix only; world and projection stay as they were.
    GetGfxDevice().SetViewMatrix(identity);
}

void INTERNAL_CALL_LoadProjectionMatrix(Matrix4x4& matrix)
{
    // Guards the raw copy below: both sides must be 16 floats, 64 bytes, with nothing added to the
    // script struct.
    static_assert(sizeof(Matrix4x4) == sizeof(float) * 16);
    Matrix4x4f projection;
    std::memcpy(projection.GetPtr(), &matrix, sizeof(matrix));
    GetGfxDevice().SetProjectionMatrix(projection);
}

void INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, Color& color, float depth)
{
    // Bit 1 is colour, and 6 covers depth and stencil together. Colour and depth give 7, depth
    // alone gives 6, and neither gives 0.
    const uint32_t flags = (clearColor ? 1u : 0u) | (clearDepth ? 6u : 0u);
    ClearRenderTarget(flags, ColorRGBA(color.r, color.g, color.b, color.a), depth, 0,
                      &GetShaderGlobalState());
}

void ClearWithSkybox(bool clearDepth, Camera* camera)
{
    // A null camera skips the pointer lookup and meets the same check as a camera without an
    // engine object.
    auto* engine =
        camera != nullptr ? static_cast<::Camera*>(ScriptingObjectGetEnginePtr(camera)) : nullptr;
    TAVIX_FAIL_IF(engine == nullptr, "GL.ClearWithSkybox needs a camera");
    // Colour is cleared whatever the arguments, and depth, when asked for, goes to 1. This must
    // precede the skybox, which the clear would otherwise wipe out.
    ClearRenderTarget(1u | (clearDepth ? 6u : 0u), engine->GetBackgroundColor(), 1.0f, 0,
                      &GetShaderGlobalState());
    Skybox::RenderSkybox(engine->GetSkyboxMaterial(), *engine);
}

Matrix4x4 INTERNAL_CALL_GetGPUProjectionMatrix(Matrix4x4& projection, bool renderIntoTexture)
{
    Matrix4x4f matrix;
    std::memcpy(matrix.GetPtr(), &projection, sizeof(projection));
    GfxDevice& device = GetGfxDevice();
    // Converts the local copy in place. The y flip needs both conditions: a render texture as the
    // target and a device that inverts its projection for one.
    device.CalculateDeviceProjectionMatrix(matrix, device.UsesOpenGLConventions(),
                                           renderIntoTexture && device.GetInvertProjectionMatrix());
    Matrix4x4 result;
    std::memcpy(&result, matrix.GetPtr(), sizeof(result));
    return result;
}

void PushMatrix()
{
    // Each call adds one entry to all three stacks and PopMatrix removes one from each, so calls
    // must pair up to keep their depths level.
    GfxDevice& device = GetGfxDevice();
    GetViewMatrixStack().Push(device.GetViewMatrix());
    GetWorldMatrixStack().Push(device.GetWorldMatrix());
    GetProjectionMatrixStack().Push(device.GetProjectionMatrix());
}

void PopMatrix()
{
    GetWorldMatrixStack().Pop();
    GetViewMatrixStack().Pop();
    GetProjectionMatrixStack().Pop();
    GfxDevice& device = GetGfxDevice();
    // The tops are read only after all three pops, and each device matrix is set from its own
    // stack.
    device.SetViewMatrix(GetViewMatrixStack().GetTop());
    device.SetWorldMatrix(GetWorldMatrixStack().GetTop());
    device.SetProjectionMatrix(GetProjectionMatrixStack().GetTop());
}
}  // namespace GLInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GL, "TavixEngine", "TavixEngine", "GL", GL_MEMBERS);
