/*
 * Pairs a managed class that holds no mesh data with free functions that do the work on the engine
 * mesh. Each class method has a counterpart in MeshInternalCalls that takes the managed object as
 * self, and the two Clear overloads share one. A new scripted method therefore needs a declaration
 * in the class, an entry in MESH_MEMBERS and an internal function.
 */
#pragma once
// TavixEngine.Mesh: a mesh that scripts build and change. Its data lives in
// the engine; every access to vertices and indices asks the engine mesh
// whether scripts may touch it.

#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
// Clear is overloaded, so each entry casts the member pointer to choose one overload; the Methods
// list takes bare names and suits only methods with a single signature.
#define MESH_MEMBERS(X)                                                                            \
    X(Constructor)                                                                                 \
    X(MethodAs, "Clear", static_cast<void (Mesh::*)()>(&Mesh::Clear))                              \
    X(MethodAs, "Clear", static_cast<void (Mesh::*)(bool)>(&Mesh::Clear))                          \
    X(Methods, get_vertices, set_vertices, get_normals, set_normals, set_tangents, set_uv,         \
      set_uv2, set_bounds, set_colors, get_colors32, set_colors32, RecalculateBounds,              \
      RecalculateNormals, set_triangles, SetTriangles, get_subMeshCount, set_subMeshCount,         \
      MarkDynamic)

class Mesh : public Object
{
    TAVIX_MANAGED_CLASS(Mesh, Object)

    void ctor();
    // Keeps the vertex layout.
    void Clear();
    void Clear(bool keepVertexLayout);

    // Builds a new array on each call. Changes to it do not reach the mesh until it is assigned
    // back, and a loop should read it once, not per element.
    System::ArrayOf<Vector3>* get_vertices();
    // A null array counts as one with no elements; this holds for the other array setters too.
    void set_vertices(System::ArrayOf<Vector3>* value);
    System::ArrayOf<Vector3>* get_normals();
    void set_normals(System::ArrayOf<Vector3>* value);
    void set_tangents(System::ArrayOf<Vector4>* value);
    void set_uv(System::ArrayOf<Vector2>* value);
    void set_uv2(System::ArrayOf<Vector2>* value);
    void set_bounds(Bounds value);
    void set_colors(System::ArrayOf<Color>* value);
    // Also a fresh copy; empty when the mesh has no colour channel.
    System::ArrayOf<Color32>* get_colors32();
    void set_colors32(System::ArrayOf<Color32>* value);
    void RecalculateBounds();
    void RecalculateNormals();
    // Reduces the mesh to a single submesh, then fills it.
    void set_triangles(System::ArrayOf<int32_t>* value);
    // Fills one submesh and keeps the submesh count.
    void SetTriangles(System::ArrayOf<int32_t>* triangles, int32_t subMesh);
    int32_t get_subMeshCount();
    // A negative count is refused.
    void set_subMeshCount(int32_t value);
    void MarkDynamic();

    TAVIX_MANAGED_MEMBERS(MESH_MEMBERS)
};

namespace MeshInternalCalls
{
int32_t get_subMeshCount(Mesh* self);
void Clear(Mesh* self, bool keepVertexLayout);
void INTERNAL_set_bounds(Mesh* self, Bounds& value);
void Internal_Create(Mesh* self);
void MarkDynamic(Mesh* self);
void RecalculateBounds(Mesh* self);
void RecalculateNormals(Mesh* self);
void SetTriangles(Mesh* self, System::ArrayOf<int32_t>* triangles, int32_t subMesh);
void set_colors(Mesh* self, System::ArrayOf<Color>* value);
void set_colors32(Mesh* self, System::ArrayOf<Color32>* value);
void set_normals(Mesh* self, System::ArrayOf<Vector3>* value);
void set_subMeshCount(Mesh* self, int32_t value);
void set_tangents(Mesh* self, System::ArrayOf<Vector4>* value);
void set_triangles(Mesh* self, System::ArrayOf<int32_t>* value);
void set_uv(Mesh* self, System::ArrayOf<Vector2>* value);
void set_uv2(Mesh* self, System::ArrayOf<Vector2>* value);
void set_vertices(Mesh* self, System::ArrayOf<Vector3>* value);
System::ArrayOf<Color32>* get_colors32(Mesh* self);
System::ArrayOf<Vector3>* get_normals(Mesh* self);
System::ArrayOf<Vector3>* get_vertices(Mesh* self);
}  // namespace MeshInternalCalls
}  // namespace TavixEngine
