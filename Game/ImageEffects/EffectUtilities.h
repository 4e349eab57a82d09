#pragma once
// What several image effects share besides their bases: the distortion blit
// of the twirl and the vortex, screen-quad drawing through every pass of a
// material, and cached meshes holding one quad (or triangle) per cell of a
// width by height grid, for vertex shaders that place a sprite per texel.

#include "Game/ImageEffects/EffectSurface.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Mesh.h"

namespace TavixEngine
{
class Camera;
}

namespace Game::ImageEffects
{
#define IMAGE_EFFECT_UTILITY_MEMBERS(X) X(Methods, RenderDistortion, Blit, BlitWithMaterial)

class ImageEffectUtility : public System::Object
{
    TAVIX_MANAGED_CLASS(ImageEffectUtility, System::Object)

    // Rotates the source's texels by angle (degrees) within the radius around
    // the centre (in texture coordinates), through every pass. A flipped
    // source (negative texel height) mirrors the centre's y and the angle.
    static void RenderDistortion(Material* material, RenderTexture* source,
                                 RenderTexture* destination, float angle,
                                 TavixEngine::Vector2 center, TavixEngine::Vector2 radius);
    // Kept for old callers.
    static void Blit(RenderTexture* source, RenderTexture* destination);
    static void BlitWithMaterial(Material* material, RenderTexture* source,
                                 RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(IMAGE_EFFECT_UTILITY_MEMBERS)
};

#define EFFECT_DRAW_HELPER_MEMBERS(X)                                                              \
    X(Methods, OnRenderImage, DrawPlaneAlignedWithCamera, DrawBorder, DrawQuad)

class EffectDrawHelper : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(EffectDrawHelper, TavixEngine::MonoBehaviour)

    // Logs a line and draws nothing.
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    // One quad at distance in front of the camera, filling its view.
    static void DrawPlaneAlignedWithCamera(float distance, Texture* source,
                                           RenderTexture* destination, Material* material,
                                           TavixEngine::Camera* camera);
    static void DrawBorder(RenderTexture* destination, Material* material);
    // The source in the rectangle (unit square coordinates) of the destination.
    static void DrawQuad(float x1, float x2, float y1, float y2, Texture* source,
                         RenderTexture* destination, Material* material);

    TAVIX_MANAGED_MEMBERS(EFFECT_DRAW_HELPER_MEMBERS)
};

#define QUAD_MESH_BATCH_MEMBERS(X)                                                                 \
    X(Static, System::ArrayOf<TavixEngine::Mesh*>*, meshes, kScriptingFieldPublic)                 \
    X(Static, int32_t, currentCells, kScriptingFieldPublic)                                        \
    X(Methods, HasMeshes, Cleanup, GetMeshes, GetMesh)

class QuadMeshBatch : public System::Object
{
    TAVIX_MANAGED_CLASS(QuadMeshBatch, System::Object)

    static constexpr int32_t kQuadsPerMesh = 10833;

    static bool HasMeshes();
    static void Cleanup();
    // The cached meshes while the grid has as many cells as last time.
    static System::ArrayOf<TavixEngine::Mesh*>* GetMeshes(int32_t width, int32_t height);
    // count quads for cells offset, offset + 1, ... of the grid.
    static TavixEngine::Mesh* GetMesh(int32_t count, int32_t offset, int32_t width, int32_t height);

    TAVIX_MANAGED_MEMBERS(QUAD_MESH_BATCH_MEMBERS)
};

#define TRIANGLE_MESH_BATCH_MEMBERS(X)                                                             \
    X(Static, System::ArrayOf<TavixEngine::Mesh*>*, meshes, kScriptingFieldPublic)                 \
    X(Static, int32_t, currentCells, kScriptingFieldPublic)                                        \
    X(Methods, HasMeshes, Cleanup, GetMeshes, GetMesh)

class TriangleMeshBatch : public System::Object
{
    TAVIX_MANAGED_CLASS(TriangleMeshBatch, System::Object)

    static constexpr int32_t kTrianglesPerMesh = 21666;

    static bool HasMeshes();
    static void Cleanup();
    static System::ArrayOf<TavixEngine::Mesh*>* GetMeshes(int32_t width, int32_t height);
    static TavixEngine::Mesh* GetMesh(int32_t count, int32_t offset, int32_t width, int32_t height);

    TAVIX_MANAGED_MEMBERS(TRIANGLE_MESH_BATCH_MEMBERS)
};

// How a grid of cells splits into batch meshes of at most perMesh cells: the
// number of meshes, and the cells of mesh index.
int32_t BatchMeshCount(int32_t cells, int32_t perMesh);
int32_t BatchMeshCells(int32_t cells, int32_t perMesh, int32_t index);
}  // namespace Game::ImageEffects
