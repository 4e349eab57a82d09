/*
 * Saves and loads the two occlusion components and passes a portal's open state to the renderer
 * scene. OnAfterLoad sends IsOpen to the gate, and Deactivate opens it. Both reach the scene only
 * once SetPortalIndex has given the portal an index.
 */
#include "Runtime/Camera/OcclusionComponents.h"

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(OcclusionArea);
TAVIX_IMPLEMENT_CLASS(OcclusionPortal);

OcclusionArea::OcclusionArea(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_Size(1.0f, 1.0f, 1.0f), m_Center(0.0f, 0.0f, 0.0f),
      m_IsViewVolume(true)
{
}

void OcclusionArea::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_IsViewVolume = true;
}

template <class TransferFunction>
void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Size, "m_Size", kFieldVectorOrColor);
    transfer.Transfer(m_Center, "m_Center", kFieldVectorOrColor);
    transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(OcclusionArea);

OcclusionPortal::OcclusionPortal(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_Center(0.0f, 0.0f, 0.0f), m_Size(1.0f, 1.0f, 1.0f), m_Open(true),
      m_PortalIndex(-1)
{
}

template <class TransferFunction>
void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Open, "m_Open");
    // The flag is stored ahead of the vectors here, so the stream is padded before they follow.
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center", kFieldVectorOrColor);
    transfer.Transfer(m_Size, "m_Size", kFieldVectorOrColor);
}
TAVIX_IMPLEMENT_TRANSFER(OcclusionPortal);

// Only a portal on an active game object with m_Open false counts as closed. The null test comes
// first so that IsActive is not called through a null pointer.
bool OcclusionPortal::IsOpen() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject == nullptr || !gameObject->IsActive() || m_Open;
}

void OcclusionPortal::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if (m_PortalIndex != -1)
        GetRendererScene().SetGateState(m_PortalIndex, IsOpen());
}

void OcclusionPortal::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // Passes true rather than IsOpen(), which would still answer false for a closed portal whose
    // game object is active and so leave the gate shut.
    if (m_PortalIndex != -1)
        GetRendererScene().SetGateState(m_PortalIndex, true);
}
