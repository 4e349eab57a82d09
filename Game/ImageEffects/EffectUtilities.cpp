/*
 * Draws quads, borders and distortions for the effects, and builds the cell meshes that cover a
 * picture with one small quad or triangle per grid cell. The drawing methods share one order: make
 * the destination active, push the matrices, load a projection, draw once per material pass, pop.
 * They leave the destination active on return. The two mesh batches differ only in their corners,
 * indices and cells per mesh; the shared templates split the grid, build the meshes and keep them
 * in each batch's static fields until Cleanup.
 */
#include "Game/ImageEffects/EffectUtilities.h"

#include <algorithm>
#include <cmath>

#include "Game/ImageEffects/EffectProperties.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/GL.h"
#include "ScriptInterface/ScriptingAPI/Material.h"

namespace Game::ImageEffects
{
using TavixEngine::GL;
using TavixEngine::Mesh;
using TavixEngine::Vector2;
using TavixEngine::Vector3;
using TavixEngine::Vector4;

namespace
{
// The z of the quads drawn under LoadOrtho. DrawPlaneAlignedWithCamera does not use it, as its
// quad lies at the distance asked for.
constexpr float kBorderDepth = 0.1f;

// One quad with the texture's corners (0, 1), (1, 1), (1, 0), (0, 0) at
// (x1, y1), (x2, y1), (x2, y2), (x1, y2).
void Quad(float x1, float y1, float x2, float y2, float z)
{
    // Each texture coordinate must come before its vertex, because Vertex3 takes whatever
    // coordinate is current. The v coordinate is 1 at y1 and 0 at y2, so it falls as y rises when
    // y1 is the lower edge.
    GL::TexCoord2(0.0f, 1.0f);
    GL::Vertex3(x1, y1, z);
    GL::TexCoord2(1.0f, 1.0f);
    GL::Vertex3(x2, y1, z);
    GL::TexCoord2(1.0f, 0.0f);
    GL::Vertex3(x2, y2, z);
    GL::TexCoord2(0.0f, 0.0f);
    GL::Vertex3(x1, y2, z);
}

// The grid cell's place in clip space, and its texture coordinate.
Vector2 CellPoint(int32_t cell, int32_t width, int32_t height)
{
    // Cells run row by row. In a grid 4 wide and 2 high, cell 5 is column 1 of row 1 and gives
    // (0.25, 0.5). Both parts start at 0 and stay below 1 for cells inside the grid; CellMesh
    // stretches them to clip space. The width must not be 0, as the integer division would be
    // undefined.
    return Vector2{float(cell % width) / float(width), float(cell / width) / float(height)};
}

// A mesh of count grid cells from offset on, each cell the given corners at
// the cell's point, joined by the given indices into those corners.
template <int32_t Corners, int32_t Indices>
Mesh* CellMesh(int32_t count, int32_t offset, int32_t width, int32_t height,
               const Vector2 (&corners)[Corners], const int32_t (&cellIndices)[Indices])
{
    Mesh* mesh = New<Mesh>();
    // Kept out of saving and of the unused-asset unload, so the mesh lives until something
    // destroys it, which is the task of the batch's Cleanup.
    mesh->set_hideFlags(kHideFlagsDontSave);
    auto* positions = System::ArrayOf<Vector3>::New(count * Corners);
    auto* uv = System::ArrayOf<Vector2>::New(count * Corners);
    auto* uv2 = System::ArrayOf<Vector2>::New(count * Corners);
    auto* indices = System::ArrayOf<int32_t>::New(count * Indices);
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector2 p = CellPoint(offset + i, width, height);
        for (int32_t v = 0; v < Corners; ++v)
        {
            // All corners of a cell get the same position, so the cell has no area in the mesh
            // itself. The vertex shader has to spread them, using the corner in the first
            // coordinate set. The point (0.25, 0.5) becomes (-0.5, 0).
            positions->Data()[Corners * i + v] =
                Vector3{p.x * 2.0f - 1.0f, p.y * 2.0f - 1.0f, 1.0f};
            uv->Data()[Corners * i + v] = corners[v];
            uv2->Data()[Corners * i + v] = p;
        }
        // Shifts the cell's indices past the corners of the cells before it. For quads, cell 2
        // starts at vertex 8 and gets 8, 9, 10 and 9, 10, 11. The count restarts in each mesh,
        // since i does not include the offset.
        for (int32_t k = 0; k < Indices; ++k)
            indices->Data()[Indices * i + k] = Corners * i + cellIndices[k];
    }
    // The vertices go first: the mesh checks the triangle indices and the length of the coordinate
    // arrays against them.
    mesh->set_vertices(positions);
    mesh->set_triangles(indices);
    mesh->set_uv(uv);
    mesh->set_uv2(uv2);
    return mesh;
}

template <class Batch>
System::ArrayOf<Mesh*>* GetBatchMeshes(int32_t width, int32_t height, int32_t perMesh)
{
    const int32_t cells = width * height;
    // HasMeshes is asked as well because the engine may have destroyed a mesh since the last call;
    // a single dead one leads to a new array.
    if (Batch::HasMeshes() && Batch::currentCells == cells)
        return Batch::meshes;
    Batch::currentCells = cells;
    const int32_t count = BatchMeshCount(cells, perMesh);
    Batch::meshes = System::ArrayOf<Mesh*>::New(count);
    // With 10 cells and 4 per mesh there are three meshes, holding 4, 4 and 2 cells and starting
    // at cells 0, 4 and 8.
    for (int32_t k = 0; k < count; ++k)
        (*Batch::meshes)[k] =
            Batch::GetMesh(BatchMeshCells(cells, perMesh, k), k * perMesh, width, height);
    return Batch::meshes;
}

template <class Batch>
bool BatchHasMeshes()
{
    // Null means not built yet or cleaned up. An empty array, made for a grid without cells,
    // counts as present because the loop finds nothing dead in it.
    if (Batch::meshes == nullptr)
        return false;
    for (int32_t i = 0; i < Batch::meshes->get_Length(); ++i)
        if (!Alive((*Batch::meshes)[i]))
            return false;
    return true;
}

template <class Batch>
void CleanupBatch()
{
    if (Batch::meshes == nullptr)
        return;
    // Each slot is set to null after its mesh is destroyed, so code still holding the array finds
    // null there and not a dead mesh.
    for (int32_t i = 0; i < Batch::meshes->get_Length(); ++i)
        if ((*Batch::meshes)[i] != nullptr)
        {
            TavixEngine::Object::DestroyImmediate((*Batch::meshes)[i]);
            (*Batch::meshes)[i] = nullptr;
        }
    // Dropping the array is enough to force a rebuild: HasMeshes then answers false, whatever cell
    // count is still stored.
    Batch::meshes = nullptr;
}
}  // namespace

int32_t BatchMeshCount(int32_t cells, int32_t perMesh)
{
    // Division rounded up: 10 cells at 4 per mesh give 13 / 4 = 3, and 8 cells give 11 / 4 = 2. No
    // cells, or a negative number, give 0. The cells per mesh must be positive.
    return cells <= 0 ? 0 : (cells + perMesh - 1) / perMesh;
}

int32_t BatchMeshCells(int32_t cells, int32_t perMesh, int32_t index)
{
    // A full mesh, the remainder for the last one, and 0 past the end: for 10 cells at 4 per mesh,
    // index 2 gives 2, and index 3 gives -2, raised to 0.
    return std::clamp(cells - index * perMesh, 0, perMesh);
}

void ImageEffectUtility::RenderDistortion(Material* material, RenderTexture* source,
                                          RenderTexture* destination, float angle, Vector2 center,
                                          Vector2 radius)
{
    // A negative texel height marks a source stored upside down. Mirroring the centre (0.3 becomes
    // 0.7) and reversing the angle keeps the distortion the same on screen. This must come before
    // the matrix and the values below are made from them; the caller's own values are untouched,
    // being passed by value.
    if (source->get_texelSize().y < 0.0f)
    {
        center.y = 1.0f - center.y;
        angle = -angle;
    }
    const TavixEngine::Matrix4x4 rotation = TavixEngine::Matrix4x4::TRS(
        Vector3{0.0f, 0.0f, 0.0f}, TavixEngine::Quaternion::Euler(0.0f, 0.0f, angle),
        Vector3{1.0f, 1.0f, 1.0f});
    EffectSurface& surface = GetEffectSurface();
    surface.SetMatrix(material, Properties::rotationMatrix, rotation);
    surface.SetVector(material, Properties::centerRadius,
                      Vector4{center.x, center.y, radius.x, radius.y});
    surface.SetFloat(material, Properties::angle, angle * kDegreesToRadians);
    surface.Blit(source, destination, material, -1);
}

void ImageEffectUtility::Blit(RenderTexture* source, RenderTexture* destination)
{
    GetEffectSurface().Copy(source, destination);
}

void ImageEffectUtility::BlitWithMaterial(Material* material, RenderTexture* source,
                                          RenderTexture* destination)
{
    GetEffectSurface().Blit(source, destination, material, -1);
}

void EffectDrawHelper::OnRenderImage(RenderTexture*, RenderTexture*)
{
    TavixEngine::Debug::Log(System::String::New("EffectDrawHelper draws nothing by itself"));
}

void EffectDrawHelper::DrawPlaneAlignedWithCamera(float distance, Texture* source,
                                                  RenderTexture* destination, Material* material,
                                                  TavixEngine::Camera* camera)
{
    EffectSurface& surface = GetEffectSurface();
    surface.SetActive(destination);
    surface.SetTexture(material, Properties::mainTexture, source);
    GL::PushMatrix();
    GL::LoadIdentity();
    // Just the camera's projection is loaded over an identity matrix, so the vertices are in view
    // space, where the camera looks along negative z. The plane therefore follows the camera
    // wherever it stands.
    GL::LoadProjectionMatrix(camera->get_projectionMatrix());
    const float half = camera->get_fieldOfView() * 0.5f * kDegreesToRadians;
    // The cotangent of half the vertical field of view, so distance / c is half the height of the
    // view at that distance. At 90 degrees, aspect 2 and distance 10, c is 1 and the plane spans
    // -20 to 20 across and -10 to 10 upwards. A field of view of 0 would divide by zero.
    const float c = std::cos(half) / std::sin(half);
    const float a = camera->get_aspect();
    const float left = a / -c * distance, right = a / c * distance;
    const float bottom = 1.0f / -c * distance, top = 1.0f / c * distance;
    for (int32_t pass = 0; pass < material->get_passCount(); ++pass)
    {
        surface.SetPass(material, pass);
        GL::Begin(GL::QUADS);
        Quad(left, bottom, right, top, -distance);
        GL::End();
    }
    GL::PopMatrix();
}

void EffectDrawHelper::DrawBorder(RenderTexture* destination, Material* material)
{
    EffectSurface& surface = GetEffectSurface();
    surface.SetActive(destination);
    GL::PushMatrix();
    GL::LoadOrtho();
    // One texel as a fraction of the target, since LoadOrtho spans 0 to 1: for 200 by 100 pixels,
    // dx is 0.005 and dy is 0.01.
    const float dx = 1.0f / float(destination->get_width());
    const float dy = 1.0f / float(destination->get_height());
    for (int32_t pass = 0; pass < material->get_passCount(); ++pass)
    {
        surface.SetPass(material, pass);
        GL::Begin(GL::QUADS);
        // Left, right, bottom and top edges in turn. Each strip runs the full length of its side,
        // so the corner texels are drawn twice in a pass, which shows only if the pass blends.
        Quad(0.0f, 0.0f, dx, 1.0f, kBorderDepth);
        Quad(1.0f - dx, 0.0f, 1.0f, 1.0f, kBorderDepth);
        Quad(0.0f, 0.0f, 1.0f, dy, kBorderDepth);
        Quad(0.0f, 1.0f - dy, 1.0f, 1.0f, kBorderDepth);
        GL::End();
    }
    GL::PopMatrix();
}

void EffectDrawHelper::DrawQuad(float x1, float x2, float y1, float y2, Texture* source,
                                RenderTexture* destination, Material* material)
{
    EffectSurface& surface = GetEffectSurface();
    surface.SetActive(destination);
    surface.SetTexture(material, Properties::mainTexture, source);
    GL::PushMatrix();
    GL::LoadOrtho();
    for (int32_t pass = 0; pass < material->get_passCount(); ++pass)
    {
        surface.SetPass(material, pass);
        GL::Begin(GL::QUADS);
        // The order changes here: this method takes both x values and then both y values, while
        // Quad takes one corner and then the opposite one.
        Quad(x1, y1, x2, y2, kBorderDepth);
        GL::End();
    }
    GL::PopMatrix();
}

System::ArrayOf<Mesh*>* QuadMeshBatch::meshes = nullptr;
// The grid size the meshes were built for. It means something only while the array is there, as
// Cleanup does not reset it.
int32_t QuadMeshBatch::currentCells = 0;

bool QuadMeshBatch::HasMeshes()
{
    return BatchHasMeshes<QuadMeshBatch>();
}

void QuadMeshBatch::Cleanup()
{
    CleanupBatch<QuadMeshBatch>();
}

System::ArrayOf<Mesh*>* QuadMeshBatch::GetMeshes(int32_t width, int32_t height)
{
    return GetBatchMeshes<QuadMeshBatch>(width, height, kQuadsPerMesh);
}

Mesh* QuadMeshBatch::GetMesh(int32_t count, int32_t offset, int32_t width, int32_t height)
{
    static const Vector2 kCorners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Two triangles sharing the edge between corners 1 and 2. They wind in opposite directions, so
    // the shader has to draw both faces for the whole quad to show.
    static const int32_t kIndices[6] = {0, 1, 2, 1, 2, 3};
    return CellMesh(count, offset, width, height, kCorners, kIndices);
}

System::ArrayOf<Mesh*>* TriangleMeshBatch::meshes = nullptr;
int32_t TriangleMeshBatch::currentCells = 0;

bool TriangleMeshBatch::HasMeshes()
{
    return BatchHasMeshes<TriangleMeshBatch>();
}

void TriangleMeshBatch::Cleanup()
{
    CleanupBatch<TriangleMeshBatch>();
}

System::ArrayOf<Mesh*>* TriangleMeshBatch::GetMeshes(int32_t width, int32_t height)
{
    return GetBatchMeshes<TriangleMeshBatch>(width, height, kTrianglesPerMesh);
}

Mesh* TriangleMeshBatch::GetMesh(int32_t count, int32_t offset, int32_t width, int32_t height)
{
    // One triangle per cell, the first of the two that make up the quad batch's cell, so cell 3 of
    // a mesh uses vertices 9, 10 and 11.
    static const Vector2 kCorners[3] = {{0, 0}, {1, 0}, {0, 1}};
    static const int32_t kIndices[3] = {0, 1, 2};
    return CellMesh(count, offset, width, height, kCorners, kIndices);
}
}  // namespace Game::ImageEffects

// The registrations stand outside the namespace and so spell out each class in full. Each ties its
// class to the member list that the header defines as a macro.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::ImageEffectUtility, "Game.ImageEffects",
                                 "Game.ImageEffects", "ImageEffectUtility",
                                 IMAGE_EFFECT_UTILITY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::EffectDrawHelper, "Game.ImageEffects",
                                 "Game.ImageEffects", "EffectDrawHelper",
                                 EFFECT_DRAW_HELPER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::QuadMeshBatch, "Game.ImageEffects",
                                 "Game.ImageEffects", "QuadMeshBatch", QUAD_MESH_BATCH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::TriangleMeshBatch, "Game.ImageEffects",
                                 "Game.ImageEffects", "TriangleMeshBatch",
                                 TRIANGLE_MESH_BATCH_MEMBERS);
