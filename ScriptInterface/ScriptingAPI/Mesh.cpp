/*
 * Forwards each scripted mesh member through InternalCall to a function in MeshInternalCalls,
 * which finds the engine mesh behind the managed object and works on that. Vertex, colour and
 * triangle accessors, and the two recalculations, first pass through Accessible: a refused setter
 * logs and changes nothing, and a refused getter logs and returns an empty array. Clear, the
 * bounds and the submesh count skip that gate. Setters hand managed arrays to the engine as a raw
 * pointer and a count, so both sides must agree on element layout. The constructor has to run
 * first, because it creates the engine mesh that the other calls look up.
 */
#include "ScriptInterface/ScriptingAPI/Mesh.h"

#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mesh/Mesh.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
void Mesh::ctor()
{
    // Creates the engine mesh and ties it to this object; before this there is nothing for
    // EngineSelf to find.
    InternalCall(Mesh_Internal_Create)(this);
}

void Mesh::Clear()
{
    Clear(true);
}

void Mesh::Clear(bool keepVertexLayout)
{
    InternalCall(Mesh_Clear)(this, keepVertexLayout);
}

System::ArrayOf<Vector3>* Mesh::get_vertices()
{
    return InternalCall(Mesh_get_vertices)(this);
}

void Mesh::set_vertices(System::ArrayOf<Vector3>* value)
{
    InternalCall(Mesh_set_vertices)(this, value);
}

System::ArrayOf<Vector3>* Mesh::get_normals()
{
    return InternalCall(Mesh_get_normals)(this);
}

void Mesh::set_normals(System::ArrayOf<Vector3>* value)
{
    InternalCall(Mesh_set_normals)(this, value);
}

void Mesh::set_tangents(System::ArrayOf<Vector4>* value)
{
    InternalCall(Mesh_set_tangents)(this, value);
}

void Mesh::set_uv(System::ArrayOf<Vector2>* value)
{
    InternalCall(Mesh_set_uv)(this, value);
}

void Mesh::set_uv2(System::ArrayOf<Vector2>* value)
{
    InternalCall(Mesh_set_uv2)(this, value);
}

void Mesh::set_bounds(Bounds value)
{
    // value is this call's own copy, so the non-const reference the internal call takes cannot
    // reach the caller's bounds.
    InternalCall(Mesh_INTERNAL_set_bounds)(this, value);
}

void Mesh::set_colors(System::ArrayOf<Color>* value)
{
    InternalCall(Mesh_set_colors)(this, value);
}

System::ArrayOf<Color32>* Mesh::get_colors32()
{
    return InternalCall(Mesh_get_colors32)(this);
}

void Mesh::set_colors32(System::ArrayOf<Color32>* value)
{
    InternalCall(Mesh_set_colors32)(this, value);
}

void Mesh::RecalculateBounds()
{
    InternalCall(Mesh_RecalculateBounds)(this);
}

void Mesh::RecalculateNormals()
{
    InternalCall(Mesh_RecalculateNormals)(this);
}

void Mesh::set_triangles(System::ArrayOf<int32_t>* value)
{
    InternalCall(Mesh_set_triangles)(this, value);
}

void Mesh::SetTriangles(System::ArrayOf<int32_t>* triangles, int32_t subMesh)
{
    InternalCall(Mesh_SetTriangles)(this, triangles, subMesh);
}

int32_t Mesh::get_subMeshCount()
{
    return InternalCall(Mesh_get_subMeshCount)(this);
}

void Mesh::set_subMeshCount(int32_t value)
{
    InternalCall(Mesh_set_subMeshCount)(this, value);
}

void Mesh::MarkDynamic()
{
    InternalCall(Mesh_MarkDynamic)(this);
}

namespace MeshInternalCalls
{
namespace
{
// The engine mesh when scripts may touch its data; otherwise the refusal is
// reported ("access vertices", "call RecalculateBounds()") and null answered.
::Mesh* Accessible(Mesh* self, const char* what)
{
    ::Mesh& mesh = EngineSelf<::Mesh>(self);
    if (mesh.CanAccessFromScript())
        return &mesh;
    // what must complete the sentence: "access normals" on a mesh named Rock reads "Not allowed to
    // access normals on mesh 'Rock'".
    ErrorStringObject(FormatString("Not allowed to %s on mesh '%s'", what, mesh.GetName()).c_str(),
                      mesh.GetInstanceID());
    return nullptr;
}

// Pairs with Count: a null array gives a null pointer here and 0 there, so the setters pass an
// empty range to the engine instead of dereferencing null.
template <class T>
const T* Elements(System::ArrayOf<T>* array)
{
    return array != nullptr ? array->Data() : nullptr;
}

template <class T>
uint32_t Count(System::ArrayOf<T>* array)
{
    return array != nullptr ? uint32_t(array->get_Length()) : 0;
}

// One element per vertex from a float × 3 channel; empty without one.
System::ArrayOf<Vector3>* ChannelAsVectors(::Mesh& mesh, int channel)
{
    StrideIterator<Vector3f> values =
        mesh.GetChannelIterator<Vector3f>(channel, kChannelFormatFloat, 3);
    if (values.IsNull())
        return System::ArrayOf<Vector3>::New(0);
    const uint32_t count = mesh.GetVertexCount();
    auto* array = System::ArrayOf<Vector3>::New(int32_t(count));
    // Copied one element at a time because the engine values are reached through a stride
    // iterator, which may step over other channels, while the managed array is tightly packed.
    for (uint32_t v = 0; v < count; ++v)
        std::memcpy(&array->Data()[v], &values[v], sizeof(Vector3));
    return array;
}

// The set is 0 for uv and 1 for uv2; what names the property in the refusal message.
void SetUVs(Mesh* self, System::ArrayOf<Vector2>* value, int set, const char* what)
{
    if (::Mesh* mesh = Accessible(self, what))
        mesh->SetUVChannel(set, reinterpret_cast<const Vector2f*>(Elements(value)), Count(value));
}
}  // namespace

// The setters and get_colors32 reinterpret managed arrays as engine arrays, so equal sizes are
// needed to keep element i at the same offset on both sides. Only sizes are checked here: the
// order of the components has to match as well, and a change to either type must keep it.
static_assert(sizeof(Vector3) == sizeof(Vector3f) && sizeof(Vector2) == sizeof(Vector2f) &&
              sizeof(Vector4) == sizeof(Vector4f) && sizeof(Color) == sizeof(ColorRGBA) &&
              sizeof(Color32) == sizeof(ColorRGBA32));

int32_t get_subMeshCount(Mesh* self)
{
    // No access check: the count can be read even when the vertex data is closed to scripts.
    return EngineSelf<::Mesh>(self).GetSubMeshCount();
}

void Clear(Mesh* self, bool keepVertexLayout)
{
    EngineSelf<::Mesh>(self).Clear(keepVertexLayout);
}

void INTERNAL_set_bounds(Mesh* self, Bounds& value)
{
    // Centre and extents go across as they are, with no conversion to minimum and maximum corners.
    EngineSelf<::Mesh>(self).SetBounds(
        AABB(Vector3f(value.m_Center.x, value.m_Center.y, value.m_Center.z),
             Vector3f(value.m_Extents.x, value.m_Extents.y, value.m_Extents.z)));
}

void Internal_Create(Mesh* self)
{
    auto* mesh = static_cast<::Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    // The order matters: the mesh is reset to its initial state first, then linked to the managed
    // object, so the link already exists when OnAfterLoad runs.
    mesh->Reset();
    ConnectScriptingObject(self, mesh);
    mesh->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void MarkDynamic(Mesh* self)
{
    ::Mesh& mesh = EngineSelf<::Mesh>(self);
    // Refuses silently, unlike the calls that go through Accessible and log an error.
    if (mesh.CanAccessFromScript())
        mesh.MarkDynamic();
}

void RecalculateBounds(Mesh* self)
{
    if (::Mesh* mesh = Accessible(self, "call RecalculateBounds()"))
        mesh->RecalculateBounds();
}

void RecalculateNormals(Mesh* self)
{
    if (::Mesh* mesh = Accessible(self, "call RecalculateNormals()"))
        mesh->RecalculateNormals();
}

void SetTriangles(Mesh* self, System::ArrayOf<int32_t>* triangles, int32_t subMesh)
{
    // The index is cast to unsigned, so -1 reaches the engine as 4294967295.
    if (::Mesh* mesh = Accessible(self, "call SetTriangles()"))
        mesh->SetTrianglesChecked(Elements(triangles), Count(triangles), uint32_t(subMesh));
}

void set_colors(Mesh* self, System::ArrayOf<Color>* value)
{
    if (::Mesh* mesh = Accessible(self, "access colors"))
        mesh->SetColors(reinterpret_cast<const ColorRGBA*>(Elements(value)), Count(value));
}

void set_colors32(Mesh* self, System::ArrayOf<Color32>* value)
{
    if (::Mesh* mesh = Accessible(self, "access colors"))
        mesh->SetColors32(reinterpret_cast<const ColorRGBA32*>(Elements(value)), Count(value));
}

void set_normals(Mesh* self, System::ArrayOf<Vector3>* value)
{
    if (::Mesh* mesh = Accessible(self, "access normals"))
        mesh->SetNormals(reinterpret_cast<const Vector3f*>(Elements(value)), Count(value));
}

void set_subMeshCount(Mesh* self, int32_t value)
{
    ::Mesh& mesh = EngineSelf<::Mesh>(self);
    // Tested before the cast below, which would turn -1 into a request for 4294967295 submeshes.
    TAVIX_FAIL_IF_OBJECT(value < 0, "subMeshCount can't be set to negative value",
                         mesh.GetInstanceID());
    mesh.SetSubMeshCount(uint32_t(value), true);
}

void set_tangents(Mesh* self, System::ArrayOf<Vector4>* value)
{
    if (::Mesh* mesh = Accessible(self, "access tangents"))
        mesh->SetTangents(reinterpret_cast<const Vector4f*>(Elements(value)), Count(value));
}

void set_triangles(Mesh* self, System::ArrayOf<int32_t>* value)
{
    if (::Mesh* mesh = Accessible(self, "access triangles"))
    {
        // Assigning triangles replaces the whole index list: the mesh is cut to one submesh first,
        // so that submesh 0 exists and none of the old ones remain. SetTriangles leaves the count
        // alone.
        mesh->SetSubMeshCount(1, true);
        mesh->SetTrianglesChecked(Elements(value), Count(value), 0);
    }
}

void set_uv(Mesh* self, System::ArrayOf<Vector2>* value)
{
    SetUVs(self, value, 0, "access uv");
}

void set_uv2(Mesh* self, System::ArrayOf<Vector2>* value)
{
    SetUVs(self, value, 1, "access uv2");
}

void set_vertices(Mesh* self, System::ArrayOf<Vector3>* value)
{
    if (::Mesh* mesh = Accessible(self, "access vertices"))
        mesh->SetVertices(reinterpret_cast<const Vector3f*>(Elements(value)), Count(value));
}

System::ArrayOf<Color32>* get_colors32(Mesh* self)
{
    ::Mesh* mesh = Accessible(self, "access colors");
    // A refusal and a missing colour channel both give an empty array, never null; only the logged
    // error tells them apart.
    if (mesh == nullptr || !mesh->GetVertexData().HasChannel(kShaderChannelColor))
        return System::ArrayOf<Color32>::New(0);
    // GetColors32 gets no length, so the array must have room for one colour per vertex before the
    // call.
    auto* colors = System::ArrayOf<Color32>::New(int32_t(mesh->GetVertexCount()));
    mesh->GetColors32(reinterpret_cast<ColorRGBA32*>(colors->Data()));
    return colors;
}

System::ArrayOf<Vector3>* get_normals(Mesh* self)
{
    ::Mesh* mesh = Accessible(self, "access normals");
    return mesh != nullptr ? ChannelAsVectors(*mesh, kShaderChannelNormal)
                           : System::ArrayOf<Vector3>::New(0);
}

System::ArrayOf<Vector3>* get_vertices(Mesh* self)
{
    ::Mesh* mesh = Accessible(self, "access vertices");
    return mesh != nullptr ? ChannelAsVectors(*mesh, kShaderChannelVertex)
                           : System::ArrayOf<Vector3>::New(0);
}
}  // namespace MeshInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Mesh, "TavixEngine", "TavixEngine", "Mesh",
                                 MESH_MEMBERS);
