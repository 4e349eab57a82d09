/*
 * Turns render meshes into physics meshes and serves the engine's physics interface on top of the
 * kit objects that PhysicsManager owns. A mesh takes one path: its triangles are extracted and
 * welded, cooked into a memory stream, and that stream is then either read back into a live kit
 * mesh or copied out as bytes that can be loaded later. The interface object is put in its global
 * slot by the registration at file scope, so callers reach it without including the physics
 * headers. Kit objects cross the interface as untyped pointers, so whoever holds one must hand it
 * to the release function of its own kind.
 */
#include "Runtime/Dynamics/PhysicsModule.h"

#include <cstdio>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScripting.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/VertexWelding.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshUtility.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"

namespace
{
// The cast is unchecked: the interface passes bodies as plain components, and the caller must pass
// a Rigidbody.
Rigidbody& BodyOf(Component& body)
{
    return static_cast<Rigidbody&>(body);
}

const char* TopologyName(int32_t topology)
{
    // Indexed directly by the topology value, so the order of the names matters; 2 gives "Quads",
    // while 6 or -1 gives "Unknown type".
    static const char* const kNames[] = {"Triangles", "TriangleStrip", "Quads",
                                         "Lines",     "LineStrip",     "Points"};
    return topology >= 0 && topology <= 5 ? kNames[topology] : "Unknown type";
}

// Appends piece to text with the separator, which goes in only when both are
// non-empty.
void Join(EngineString& text, const char* separator, const EngineString& piece)
{
    if (!text.empty() && !piece.empty())
        text += separator;
    text += piece;
}

// Where the mesh's errors come from: its user's place in the scene, its asset
// path (none in the player) and its name.
EngineString MeshContext(const Mesh& mesh)
{
    EngineString context = FormatSceneHierarchyPath(nullptr);
    Join(context, ", ", "Mesh asset path \"\"");
    Join(context, " ", EngineString("Mesh name \"") + mesh.GetName() + "\"");
    return context;
}

void MeshError(const Mesh& mesh, const EngineString& text)
{
    // The instance ID goes along with the text so that the log entry is tied to the mesh object.
    ErrorStringObject((text + " " + MeshContext(mesh)).c_str(), mesh.GetInstanceID());
}

}  // namespace

// Fills positions and indices with the mesh's welded triangle list. On false the arrays may
// already be partly filled, so callers must not use them. An empty mesh fails silently, while the
// other failures before the weld log an error against the mesh.
bool ExtractCollisionData(const Mesh& mesh, dynamic_array<Vector3f>& positions,
                          dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>* remap)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (mesh.GetVertexData().GetDataPtr() == nullptr)
    {
        MeshError(mesh, "CollisionMeshData couldn't be created because the mesh has been marked "
                        "as non-accessible.");
        return false;
    }
    positions.resize_uninitialized(vertexCount);
    mesh.ExtractVertexArray(positions.data());
    indices.clear();
    const dynamic_array<uint8_t>& buffer = mesh.GetSharedMeshData().indexBuffer;
    for (int s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        char text[512];
        // Covers an empty submesh and an index range that runs past the buffer. Indices are two
        // bytes each, so 6 of them starting at byte 12 need a buffer of at least 24 bytes.
        // Widening to size_t before the sum keeps large values from wrapping in 64-bit builds.
        if (sub.indexCount == 0 ||
            size_t(sub.firstByte) + 2 * size_t(sub.indexCount) > buffer.size())
        {
            std::snprintf(text, sizeof(text),
                          "Failed getting triangles. Submesh %u has no indices.", unsigned(s));
            MeshError(mesh, text);
            return false;
        }
        const auto* source = reinterpret_cast<const uint16_t*>(buffer.data() + sub.firstByte);
        if (sub.topology == kPrimitiveTriangles)
        {
            // Submeshes are appended one after the other, so the result is a single list whose
            // submesh borders are gone.
            const size_t at = indices.size();
            indices.resize_uninitialized(at + sub.indexCount);
            std::memcpy(indices.data() + at, source, 2 * size_t(sub.indexCount));
        }
        else if (sub.topology == kPrimitiveTriangleStrip)
        {
            const size_t at = indices.size();
            // Destripify writes through a raw pointer, so the room must be made first, with three
            // indices for each triangle the count reports.
            indices.resize_uninitialized(at +
                                         3 * size_t(CountTrianglesInStrip(source, sub.indexCount)));
            Destripify(source, sub.indexCount, indices.data() + at);
        }
        else
        {
            std::snprintf(text, sizeof(text),
                          "Failed to extract collision data: Submesh %u uses unsupported primitive "
                          "type \"%s\". Please use either \"%s\" or \"%s\".%s",
                          unsigned(s), TopologyName(sub.topology), "TriangleStrip", "Triangles",
                          sub.topology == kPrimitiveQuads
                              ? " Please make sure you have unchecked \"Keep Quads\" on your "
                                "model's Import Settings."
                              : "");
            MeshError(mesh, text);
            return false;
        }
    }
    dynamic_array<uint16_t> ownRemap(kMemTempAlloc);
    // Welding needs somewhere to put its remap even when the caller wants none. A caller that
    // passes no remap gets true whatever the weld did; one that passes an array gets true only if
    // it holds one entry per vertex counted before the weld.
    dynamic_array<uint16_t>& welded = remap != nullptr ? *remap : ownRemap;
    WeldVertices(positions, indices, welded);
    // A refused weld leaves no remap.
    return remap == nullptr || welded.size() == vertexCount;
}

namespace
{

// Cooks the mesh into the stream; false when it can't be.
bool Cook(Mesh& mesh, PhysicsMeshKind kind, const Matrix4x4f& transform, int transformType,
          MemoryStream& stream)
{
    physics3d::Cooking* cooking = GetPhysicsCooking();
    if (cooking == nullptr)
        return false;
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    // This runs for convex meshes too, although they use only the points, so a submesh of lines
    // makes a convex cook fail as well.
    if (!ExtractCollisionData(mesh, positions, indices, nullptr))
        return false;
    // The transform is baked into the vertices; type 0 skips the work, and the matrix is then not
    // read.
    if (transformType != 0)
        for (Vector3f& p : positions)
            p = transform.MultiplyPoint3(p);
    // The descriptors only point into the local arrays, which therefore must stay alive and
    // unresized until the cook call returns.
    physics3d::BoundedData points;
    points.count = uint32_t(positions.size());
    points.stride = sizeof(Vector3f);
    points.data = positions.data();
    if (kind == kPhysicsConvexMesh)
    {
        physics3d::ConvexMeshDesc desc;
        desc.points = points;
        desc.flags = physics3d::kConvexComputeConvex;
        desc.vertexLimit = 256;
        return cooking->cookConvexMesh(desc, stream);
    }
    physics3d::TriangleMeshDesc desc;
    desc.points = points;
    // One triangle is three 16-bit indices, or 6 bytes: 36 indices make 12 triangles.
    desc.triangles.count = uint32_t(indices.size() / 3);
    desc.triangles.stride = 3 * sizeof(uint16_t);
    desc.triangles.data = indices.data();
    // A mirroring transform turns the triangles inside out, because the positions were transformed
    // but the index order was not. The flip flag makes up for that.
    desc.flags = uint16_t(
        physics3d::kMesh16BitIndices |
        ((transformType & kOddNegativeScaleTransform) != 0 ? physics3d::kMeshFlipNormals : 0));
    desc.convexEdgeThreshold = 0.001f;
    return cooking->cookTriangleMesh(desc, stream);
}

// The result's real type follows from kind, so the stream must hold data cooked for that same
// kind. Null when the kit is not running.
void* CreateFromStream(PhysicsMeshKind kind, MemoryStream& stream)
{
    physics3d::Physics* physics = GetPhysicsSDK();
    if (physics == nullptr)
        return nullptr;
    if (kind == kPhysicsConvexMesh)
        return physics->createConvexMesh(stream);
    return physics->createTriangleMesh(stream);
}

// The module in its slot from engine initialisation to shutdown; scripts'
// physics calls are registered before any script runs.
void CreatePhysicsModule()
{
    RegisterPhysicsInternalCalls();
    // An already filled slot is kept, so a second call does not replace the module.
    if (GetIPhysics() == nullptr)
        SetIPhysics(TAVIX_NEW(PhysicsModule, kMemPhysics)());
}

void DestroyPhysicsModule()
{
    if (IPhysics* module = GetIPhysics())
    {
        // The slot is emptied before the delete, so GetIPhysics cannot return a module that is
        // being destroyed.
        SetIPhysics(nullptr);
        TAVIX_DELETE(module, kMemPhysics);
    }
}

// Constructing this static object hands both functions to the module registry; nothing else in the
// file calls them.
ModuleRegistration s_PhysicsModule(kModulePhysics, &CreatePhysicsModule, &DestroyPhysicsModule);
}  // namespace

// Cooks and loads in one go, with the stream as the only link between the two steps. The caller
// owns the returned mesh; null means that cooking or loading failed.
void* CreateCookedMesh(Mesh& mesh, PhysicsMeshKind kind, const Matrix4x4f& transform,
                       int transformType)
{
    MemoryStream stream(nullptr, 0);
    if (!Cook(mesh, kind, transform, transformType, stream))
        return nullptr;
    return CreateFromStream(kind, stream);
}

void PhysicsModule::SetRigidbodyState(Component& body, const RigidbodyState& state)
{
    Rigidbody& rigidbody = BodyOf(body);
    rigidbody.SetPosition(state.position);
    rigidbody.SetRotation(state.rotation);
    rigidbody.SetVelocity(state.velocity);
    rigidbody.SetAngularVelocity(state.angularVelocity);
}

// Reads the same four values that SetRigidbodyState writes, so a state taken here can be handed
// back there.
void PhysicsModule::GetRigidbodyState(Component& body, RigidbodyState& state)
{
    const Rigidbody& rigidbody = BodyOf(body);
    state.position = rigidbody.GetPosition();
    state.rotation = rigidbody.GetRotation();
    state.velocity = rigidbody.GetVelocity();
    state.angularVelocity = rigidbody.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Component& body)
{
    return BodyOf(body).GetVelocity();
}

void PhysicsModule::SetClothSkinnedVertices(Cloth& cloth, const void* vertices, const void* normals,
                                            const void* tangents, int stride, bool first)
{
    cloth.ApplySkinnedInput(vertices, normals, tangents, stride);
    // The results are read back only for the first input, and after that input has been applied.
    if (first)
        cloth.ReadBackResults();
}

AABB PhysicsModule::GetClothWorldBounds(Cloth& cloth)
{
    return cloth.GetBounds();
}

Vector3f PhysicsModule::GetGravity()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without a manager gravity is zero, not the manager's default.
    return manager != nullptr ? manager->GetGravity() : Vector3f(0, 0, 0);
}

ScriptingObjectPtr PhysicsModule::CreateCollisionScriptObject(const CollisionRecord& record)
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::CreateCollisionScriptObject(record);
}

void* PhysicsModule::CreatePhysicsMesh(Mesh& mesh, PhysicsMeshKind kind,
                                       const Matrix4x4f& transform, int flags)
{
    return CreateCookedMesh(mesh, kind, transform, flags);
}

bool PhysicsModule::CookMesh(Mesh& mesh, PhysicsMeshKind kind, int target,
                             dynamic_array<uint8_t>& bytes)
{
    // Cleared before anything can fail, so a false result always leaves the array empty.
    bytes.clear();
    physics3d::Cooking* cooking = GetPhysicsCooking();
    if (cooking == nullptr)
        return false;
    // The cooking object is shared, so its parameters are changed for this one cook and put back
    // afterwards, whether it worked or not. Any new early return between the two setParams calls
    // would leave the target platform set for later cooks.
    const physics3d::CookingParams saved = cooking->getParams();
    physics3d::CookingParams params = saved;
    params.targetPlatform = target;
    cooking->setParams(params);
    MemoryStream stream(nullptr, 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    // Transform type 0 cooks the vertices as the mesh stores them; the identity matrix only fills
    // the parameter.
    const bool cooked = Cook(mesh, kind, identity, 0, stream);
    // The stream ends with this call, so its written bytes are copied out.
    if (cooked)
        bytes.assign(stream.GetData(), stream.GetData() + stream.GetWriteLength());
    cooking->setParams(saved);
    return cooked;
}

void* PhysicsModule::CreateHeightField(const PhysicsHeightFieldDescription& description)
{
    physics3d::Physics* physics = GetPhysicsSDK();
    if (physics == nullptr || description.format != kPhysicsHeightFieldFormatS16WithMaterials)
        return nullptr;
    // The samples are passed to the kit as raw memory, so both sample structures must have the
    // same layout; this checks their size only.
    static_assert(sizeof(PhysicsHeightFieldSample) == sizeof(physics3d::HeightFieldSample));
    physics3d::HeightFieldDesc kit;
    kit.nbRows = description.rows;
    kit.nbColumns = description.columns;
    // The description must supply rows times columns samples: 513 by 513 means 263169.
    kit.samples.count = description.rows * description.columns;
    kit.samples.stride = description.sampleStride;
    kit.samples.data = description.samples;
    return physics->createHeightField(kit);
}

namespace
{
void ReleaseKitHeightField(void* heightField)
{
    if (heightField != nullptr)
        static_cast<physics3d::HeightField*>(heightField)->release();
}
}  // namespace

void PhysicsModule::ReleaseHeightField(void* heightField)
{
    ReleaseKitHeightField(heightField);
}

IPhysics::HeightFieldRelease PhysicsModule::GetHeightFieldRelease() const
{
    // A plain function pointer, so a height field can be released through it without going through
    // the module object.
    return &ReleaseKitHeightField;
}

void PhysicsModule::ReleaseTriangleMesh(void* triangleMesh)
{
    if (triangleMesh != nullptr)
        static_cast<physics3d::TriangleMesh*>(triangleMesh)->release();
}

void PhysicsModule::ReleaseConvexMesh(void* convexMesh)
{
    if (convexMesh != nullptr)
        static_cast<physics3d::ConvexMesh*>(convexMesh)->release();
}

void* PhysicsModule::CreateMeshFromMemory(PhysicsMeshKind kind, const void* data, size_t length)
{
    // The stream takes a 32-bit length. A larger one would be cut by the cast, 0x100000000
    // becoming 0, so it is refused.
    if (data == nullptr || length > 0xFFFFFFFFu)
        return nullptr;
    MemoryStream stream(static_cast<const uint8_t*>(data), uint32_t(length));
    return CreateFromStream(kind, stream);
}
