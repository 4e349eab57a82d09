#pragma once
// TavixEngine.GL: immediate-mode drawing with the pass that Material.SetPass
// made current (quads, triangles, strips and lines), the device's matrices
// and their save stacks.

#include "Kits/ClassLibrary/SystemObject.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"

namespace TavixEngine
{
class Camera;

#define GL_MEMBERS(X)                                                                              \
    X(Methods, Begin, End, Vertex3, TexCoord2, MultiTexCoord2, LoadOrtho, LoadIdentity,            \
      LoadProjectionMatrix, PushMatrix, PopMatrix, Clear, ClearWithSkybox, GetGPUProjectionMatrix)

class GL : public System::Object
{
    TAVIX_MANAGED_CLASS(GL, System::Object)

    static constexpr int32_t LINES = 1;
    static constexpr int32_t TRIANGLES = 4;
    static constexpr int32_t TRIANGLE_STRIP = 5;
    static constexpr int32_t QUADS = 7;

    // Another mode raises TavixException "Invalid mode for GL.Begin".
    static void Begin(int32_t mode);
    static void End();
    static void Vertex3(float x, float y, float z);
    // Every texture unit's coordinates.
    static void TexCoord2(float x, float y);
    static void MultiTexCoord2(int32_t unit, float x, float y);
    // The unit square's orthographic projection (near -1, far 100).
    static void LoadOrtho();
    // The identity view matrix.
    static void LoadIdentity();
    static void LoadProjectionMatrix(Matrix4x4 matrix);
    static void PushMatrix();
    static void PopMatrix();
    // The current target's depth (and stencil) and colour as asked.
    static void Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth = 1.0f);
    // Fills the active target with the camera's background colour, then its
    // skybox where it has one.
    static void ClearWithSkybox(bool clearDepth, Camera* camera);
    // The projection as the device takes it (into a render texture or the
    // screen): its clip depth range and, where the device flips, its y.
    static Matrix4x4 GetGPUProjectionMatrix(Matrix4x4 projection, bool renderIntoTexture);

    TAVIX_MANAGED_MEMBERS(GL_MEMBERS)
};

namespace GLInternalCalls
{
void Begin(int32_t mode);
void End();
void Vertex3(float x, float y, float z);
void TexCoord2(float x, float y);
void MultiTexCoord2(int32_t unit, float x, float y);
void LoadOrtho();
void LoadIdentity();
void INTERNAL_CALL_LoadProjectionMatrix(Matrix4x4& matrix);
void INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, Color& color, float depth);
void ClearWithSkybox(bool clearDepth, Camera* camera);
Matrix4x4 INTERNAL_CALL_GetGPUProjectionMatrix(Matrix4x4& projection, bool renderIntoTexture);
// The device's view, world and projection matrices, in that order, each onto
// its stack.
void PushMatrix();
// Pops the world, view and projection stacks, then sets the device's view,
// world and projection matrices from their tops.
void PopMatrix();
}  // namespace GLInternalCalls
}  // namespace TavixEngine
