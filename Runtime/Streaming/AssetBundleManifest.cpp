/*
 * Streams the manifest's three tables, which are keyed by bundle index; each AssetBundleInfo
 * writes its hash and then its dependencies as part of the info table.
 */
#include "Runtime/Streaming/AssetBundleManifest.h"

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(AssetBundleManifest);

AssetBundleManifest::AssetBundleManifest(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
    Object::SetHideFlags(kHideFlagHideAndDontSave);
}

template <class TransferFunction>
void AssetBundleInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(AssetBundleHash, "AssetBundleHash");
    transfer.Transfer(AssetBundleDependencies, "AssetBundleDependencies");
}

template <class TransferFunction>
void AssetBundleManifest::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The tables refer to bundles by integer index, not by object reference, so remapping has
    // nothing to visit beyond what the base class handles.
    if constexpr (TransferFunction::IsRemapping())
        return;
    // Stream order differs from declaration order.
    transfer.Transfer(AssetBundleNames, "AssetBundleNames");
    transfer.Transfer(AssetBundlesWithVariant, "AssetBundlesWithVariant");
    transfer.Transfer(AssetBundleInfos, "AssetBundleInfos");
}
TAVIX_IMPLEMENT_TRANSFER(AssetBundleManifest);
