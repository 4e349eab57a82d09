/*
 * Converts between managed meshes and the engine filter's reference: setting passes on the mesh's
 * instance ID, and getting resolves the reference and returns the managed object of the mesh it
 * finds.
 */
#include "ScriptInterface/ScriptingAPI/MeshFilter.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Mesh/Mesh.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
Mesh* MeshFilter::get_sharedMesh()
{
    return InternalCall(MeshFilter_get_sharedMesh)(this);
}

void MeshFilter::set_sharedMesh(Mesh* value)
{
    InternalCall(MeshFilter_set_sharedMesh)(this, value);
}

namespace MeshFilterInternalCalls
{
void set_sharedMesh(MeshFilter* self, Mesh* value)
{
    ::Object* mesh = ScriptingObjectGetEnginePtr(value);
    // The filter is given an ID, not a pointer; when no engine object stands behind value, the ID
    // is 0 and the reference is empty.
    EngineSelf<::MeshFilter>(self).SetSharedMesh(
        PPtr<::Mesh>(mesh != nullptr ? mesh->GetInstanceID() : 0));
}

Mesh* get_sharedMesh(MeshFilter* self)
{
    ::Mesh* mesh = EngineSelf<::MeshFilter>(self).GetSharedMeshPPtr();
    return ManagedOf<Mesh>(mesh);
}
}  // namespace MeshFilterInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::MeshFilter, "TavixEngine", "TavixEngine",
                                 "MeshFilter", MESH_FILTER_MEMBERS);
