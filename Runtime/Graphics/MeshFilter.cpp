/*
 * Holds a mesh reference and passes it to the MeshRenderer on the same game object. A new mesh
 * goes over directly in SetSharedMesh, while loading and the added-component message go through
 * AssignMeshToRenderer, which first compares.
 */
#include "Runtime/Graphics/MeshFilter.h"

#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(MeshFilter);

namespace
{
void OnDidAddComponentMessage(Object* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

MeshRenderer* RendererOf(const GameObject& gameObject)
{
    // The exact class match makes the cast valid; a renderer of a derived class is not found.
    return static_cast<MeshRenderer*>(gameObject.QueryComponentExactClass(ClassID(MeshRenderer)));
}
}  // namespace

void MeshFilter::InitializeClass()
{
    // Lets data saved with the field name m_LodMesh load into m_Mesh.
    RegisterRenamedField("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterMessageHandler(ClassID(MeshFilter), kOnDidAddComponent, &OnDidAddComponentMessage,
                           kOnDidAddComponent.parameterKind);
}

MeshFilter::MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

template <class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", kFieldScript);
}
TAVIX_IMPLEMENT_TRANSFER(MeshFilter);

void MeshFilter::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    const GameObject* gameObject = GetGameObjectPtr();
    // Without a game object the mesh is just kept; AssignMeshToRenderer can hand it over later.
    if (gameObject == nullptr)
        return;
    if (MeshRenderer* renderer = RendererOf(*gameObject))
        renderer->SetSharedMesh(m_Mesh);
}

void MeshFilter::AssignMeshToRenderer()
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    MeshRenderer* renderer = RendererOf(*gameObject);
    // Skips the call when the renderer already has this mesh, as this can run repeatedly.
    if (renderer != nullptr && renderer->GetSharedMeshPPtr() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
}
