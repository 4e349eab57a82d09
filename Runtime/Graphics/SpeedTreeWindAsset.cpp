/*
 * Ties a stored wind description to the wind manager for the asset's lifetime: loading registers
 * m_Wind, cleanup unregisters it, and without a manager both steps are skipped.
 */
#include "Runtime/Graphics/SpeedTreeWindAsset.h"

#include "Runtime/Graphics/SpeedTreeWindManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(SpeedTreeWindAsset);
TAVIX_IMPLEMENT_TRANSFER(SpeedTreeWindAsset);

SpeedTreeWindAsset::SpeedTreeWindAsset(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

template <class TransferFunction>
void SpeedTreeWindAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Wind, "m_Wind");
}

void SpeedTreeWindAsset::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if (SpeedTreeWindManager* manager = GetSpeedTreeWindManager())
        manager->RegisterWind(m_Wind);
}

void SpeedTreeWindAsset::CleanupBeforeDestroy()
{
    // Unregisters before the base class cleans up, the reverse of the order in OnAfterLoad.
    if (SpeedTreeWindManager* manager = GetSpeedTreeWindManager())
        manager->UnregisterWind(m_Wind);
    Super::CleanupBeforeDestroy();
}
