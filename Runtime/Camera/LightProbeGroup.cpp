/*
 * Registers LightProbeGroup with the object model and serializes it with nothing beyond its base
 * class's data.
 */
#include "Runtime/Camera/LightProbeGroup.h"

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(LightProbeGroup);

template <class TransferFunction>
void LightProbeGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(LightProbeGroup);
