#pragma once
// AssetBundle: indexes the assets stored with it by name. Each container entry
// names an asset and a range of the preload table: the objects that must load
// with it. Scripts ask a bundle for assets by name and type.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/SharedName.h"

class WebStream;
class DownloadCacheEntryHandle;

struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;  // 0 or less: no range
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

// The file a bundle came from; only its name is read.
struct AssetBundleSourceFile
{
    EngineString fileName;
};

class AssetBundle : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(AssetBundle, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    // Keys ordered byte by byte; equal keys keep their insertion order.
    using Container =
        std::multimap<EngineString, AssetInfo, std::less<EngineString>,
                      stl_allocator<std::pair<const EngineString, AssetInfo>, kMemResource>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;
    using NameList = std::vector<SharedName, stl_allocator<SharedName, kMemResource>>;

    explicit AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode);

    bool IgnoresReferencesInUnusedAssetScan() const override { return true; }

    // The entries for an asset name: a name without '/' may match a key by
    // its file name (with or without extension), then the key must match
    // exactly. Keys are lower case with '/' separators.
    Range GetPathRange(const EngineString& name) const;
    Range GetContainerRange() const { return {m_Container.begin(), m_Container.end()}; }

    // The class test for a loaded object; LoadAsset and friends take one so
    // that scripts pass their requested class.
    using TypeTest = std::function<bool(Object&)>;
    // The first loaded object of the name that passes the test, or null.
    Object* LoadAsset(const EngineString& name, const TypeTest& test);
    // Every loaded object of the name that passes the test; an empty name
    // walks the whole container.
    void LoadAssetWithSubAssets(const EngineString& name, const TypeTest& test,
                                std::vector<Object*>& results);
    // Loads the entry's preload range, expanded through the bundles this one
    // depends on, in file order.
    void LoadPreloadRange(const AssetInfo& info, bool scriptsOnly);
    // Appends the preload range of every container entry whose asset is
    // instanceID; whether any entry matched.
    bool AppendPreloadEntriesOf(int instanceID, dynamic_array<int>& out) const;

    uint32_t m_RuntimeCompatibility = 1;
    AssetInfo m_MainAsset;
    dynamic_array<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    WebStream* m_WebStream = nullptr;                  // holds one reference
    DownloadCacheEntryHandle* m_CacheEntry = nullptr;  // owned
    AssetBundleSourceFile* m_SourceFile = nullptr;     // not owned
    SharedName m_AssetBundleName;
    NameList m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;

protected:
    ~AssetBundle() override;

private:
    // Appends the instance IDs of the range that lie inside the preload
    // table; a range reaching outside it is reported once.
    void CopyPreloadRange(const AssetInfo& info, dynamic_array<int>& out) const;
    void WalkRange(Range range, const TypeTest& test, bool firstOnly,
                   std::vector<Object*>& results);
};
