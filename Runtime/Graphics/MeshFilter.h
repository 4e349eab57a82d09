#pragma once
// MeshFilter: names the mesh its game object draws. It pushes the mesh into
// the game object's MeshRenderer whenever it changes, is loaded, or a
// renderer is added beside it.

#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Mesh;

class MeshFilter : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(MeshFilter, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void OnAfterLoad(AwakeMode awakeMode) override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMeshPPtr() const { return m_Mesh; }
    // Hands the mesh to the game object's renderer when it has another one.
    void AssignMeshToRenderer();

protected:
    ~MeshFilter() override = default;

private:
    PPtr<Mesh> m_Mesh;
};
