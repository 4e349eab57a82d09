#pragma once
// PreloadData: the objects to read before a scene, stored as the object with
// local identifier 1 of every scene's shared-assets file, and the asset bundles
// whose preload entries also apply.

#include <vector>

#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/SharedName.h"

class PreloadData : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(PreloadData, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    using AssetList = std::vector<PPtr<Object>, stl_allocator<PPtr<Object>, kMemResource>>;
    using NameList = std::vector<SharedName, stl_allocator<SharedName, kMemResource>>;

    explicit PreloadData(MemLabelIdentifier label, ObjectCreationMode mode);

    // The unused-asset scan does not follow the list.
    bool IgnoresReferencesInUnusedAssetScan() const override { return true; }

    AssetList m_Assets;
    NameList m_Dependencies;

protected:
    ~PreloadData() override = default;
};
