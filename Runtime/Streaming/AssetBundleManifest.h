#pragma once
// AssetBundleManifest: per bundle index, the bundle's name, content hash and
// the bundles it depends on, and which bundles come in variants. A data class:
// loaded and kept like any asset; nothing queries it.

#include <cstdint>

#include "Foundation/Utilities/Hash128.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/Serialize/SharedName.h"
#include "Runtime/Serialize/StoredOrderVector.h"

struct AssetBundleInfo
{
    Hash128 AssetBundleHash;
    StoredOrderSet<int32_t, kMemResource> AssetBundleDependencies;

    static const char* GetTypeString() { return "AssetBundleInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class AssetBundleManifest : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(AssetBundleManifest, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit AssetBundleManifest(MemLabelIdentifier label, ObjectCreationMode mode);

    // Entries in stored order, repeats included.
    StoredOrderMap<int32_t, AssetBundleInfo, kMemResource> AssetBundleInfos;
    StoredOrderMap<int32_t, SharedName, kMemResource> AssetBundleNames;
    StoredOrderSet<int32_t, kMemResource> AssetBundlesWithVariant;

protected:
    ~AssetBundleManifest() override = default;
};
