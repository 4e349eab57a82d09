#pragma once
// TavixEngine.MeshFilter: the mesh a game object draws, as scripts read and
// set it; setting it hands the mesh to the game object's mesh renderer.

#include "ScriptInterface/ScriptingAPI/Mesh.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
#define MESH_FILTER_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Methods, get_sharedMesh, set_sharedMesh)

class MeshFilter : public Component
{
    TAVIX_MANAGED_CLASS(MeshFilter, Component)

    // Null when the filter names no mesh or its mesh is gone.
    Mesh* get_sharedMesh();
    void set_sharedMesh(Mesh* value);

    TAVIX_MANAGED_MEMBERS(MESH_FILTER_MEMBERS)
};

namespace MeshFilterInternalCalls
{
void set_sharedMesh(MeshFilter* self, Mesh* value);
Mesh* get_sharedMesh(MeshFilter* self);
}  // namespace MeshFilterInternalCalls
}  // namespace TavixEngine
