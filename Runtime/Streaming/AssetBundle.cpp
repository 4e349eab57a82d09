/*
 * Reads and writes a bundle's index and loads assets through it. A request by name goes to
 * GetPathRange, which finds the matching container entries; WalkRange then loads each entry's
 * preloads and asset and tests the result. An entry's preloads are an index and size into
 * m_PreloadTable. CopyPreloadRange turns them into instance IDs, which the bundle manager expands
 * through m_Dependencies and sorts into load order. While following dependencies, the manager
 * calls back into AppendPreloadEntriesOf of other bundles.
 */
#include "Runtime/Streaming/AssetBundle.h"

#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/StoredOrderVector.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Streaming/AssetBundleManager.h"
#include "Runtime/Streaming/DownloadCache.h"
#include "Runtime/Streaming/WebStream.h"

TAVIX_IMPLEMENT_CLASS(AssetBundle);

AssetBundle::AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
    Object::SetHideFlags(kHideFlagHideAndDontSave);
}

AssetBundle::~AssetBundle()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    // The folder passed to ReleaseInUse comes from the handle, so the delete has to come after it.
    if (m_CacheEntry != nullptr)
    {
        DownloadCache::ReleaseInUse(DownloadCacheRegistry::Get(), m_CacheEntry->GetFolder());
        delete m_CacheEntry;
    }
}

namespace
{
using StoredContainer = StoredOrderMap<EngineString, AssetInfo, kMemTempAlloc>;
using StoredContainerV1 = StoredOrderMap<EngineString, PPtr<Object>, kMemTempAlloc>;

template <class Stored>
void FillContainer(AssetBundle::Container& container, const Stored& stored)
{
    container.clear();
    for (const auto& [key, value] : stored)
    {
        // Version 1 stored a bare reference per key, so its entries get preload size 0, which
        // CopyPreloadRange treats as no range.
        if constexpr (std::is_same_v<Stored, StoredContainerV1>)
            container.emplace(key, AssetInfo{0, 0, value});
        else
            container.emplace(key, value);
    }
}

template <class TransferFunction>
bool ReadsStoredVersion(TransferFunction& transfer, int version)
{
    // A transfer type without IsStoredVersion gives false here and so takes the path of the
    // current layout.
    if constexpr (requires { transfer.IsStoredVersion(version); })
        return transfer.IsStoredVersion(version);
    return false;
}
}  // namespace

template <class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // Remapping needs just the object references; the keys, ranges and bundle names hold none.
    if constexpr (TransferFunction::IsRemapping())
    {
        transfer.Transfer(m_PreloadTable, "m_PreloadTable");
        for (auto& entry : m_Container)
            transfer.Transfer(entry.second.asset, "asset");
        transfer.Transfer(m_MainAsset.asset, "asset");
        return;
    }
    if constexpr (TransferFunction::IsReading())
    {
        // Stored versions 1 and 2 carry no compatibility value, so a bundle read from them ends up
        // with 0, not with the member's default of 1.
        m_RuntimeCompatibility = 0;
        if (ReadsStoredVersion(transfer, 1))
        {
            StoredContainerV1 stored;
            transfer.Transfer(stored, "m_Container");
            FillContainer(m_Container, stored);
            PPtr<Object> main;
            transfer.Transfer(main, "m_MainAsset");
            m_MainAsset = AssetInfo{0, 0, main};
            return;
        }
    }
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    // The entries pass through a temporary that keeps stored order; filling the multimap from it
    // leaves entries with equal keys in that order.
    StoredContainer stored;
    if constexpr (!TransferFunction::IsReading())
        stored.assign(m_Container.begin(), m_Container.end());
    transfer.Transfer(stored, "m_Container");
    if constexpr (TransferFunction::IsReading())
        FillContainer(m_Container, stored);
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    if (!ReadsStoredVersion(transfer, 2))
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(AssetBundle);

AssetBundle::Range AssetBundle::GetPathRange(const EngineString& name) const
{
    EngineString request(name);
    for (char& c : request)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
    if (request.find('/') == EngineString::npos)
    {
        // The first key in byte order whose file name matches replaces the request, so same-named
        // files in other folders are not returned. For the key "assets/units/hero.prefab", start
        // is 13: "Hero" compares with the 4 characters up to the dot at 17, "hero.prefab" with all
        // 11 to the end.
        const bool hasExtension = request.find('.') != EngineString::npos;
        for (const auto& entry : m_Container)
        {
            const EngineString& key = entry.first;
            const size_t slash = key.rfind('/');
            const size_t start = slash == EngineString::npos ? 0 : slash + 1;
            size_t end = key.size();
            if (!hasExtension)
            {
                // A dot before start belongs to a folder: in "v1.2/hero" the dot is at 2 and start
                // is 5, so the whole of "hero" is compared.
                const size_t dot = key.rfind('.');
                if (dot != EngineString::npos && dot >= start)
                    end = dot;
            }
            if (end - start == request.size() &&
                std::memcmp(key.data() + start, request.data(), request.size()) == 0)
            {
                request = key;
                break;
            }
        }
    }
    return m_Container.equal_range(request);
}

void AssetBundle::CopyPreloadRange(const AssetInfo& info, dynamic_array<int>& out) const
{
    if (info.preloadSize <= 0)
        return;
    // The sum is taken in 64 bits because two large int32 values from bundle data could overflow.
    // A range 8+5 in a table of 10 entries is reported, and entries 8 and 9 are still appended.
    const int64_t first = info.preloadIndex;
    const int64_t end = first + int64_t(info.preloadSize);
    const int64_t tableSize = int64_t(m_PreloadTable.size());
    if (first < 0 || end > tableSize)
    {
        char text[256];
        std::snprintf(text, sizeof(text),
                      "AssetBundle '%s': preload range %d+%d reaches outside its %lld entries",
                      m_AssetBundleName.c_str(), info.preloadIndex, info.preloadSize,
                      static_cast<long long>(tableSize));
        ErrorString(text);
    }
    for (int64_t i = first < 0 ? 0 : first; i < end && i < tableSize; ++i)
        out.push_back(m_PreloadTable[size_t(i)].GetInstanceID());
}

bool AssetBundle::AppendPreloadEntriesOf(int instanceID, dynamic_array<int>& out) const
{
    bool found = false;
    for (const auto& entry : m_Container)
    {
        if (entry.second.asset.GetInstanceID() != instanceID)
            continue;
        // An entry with an empty range still counts as found, which tells CollectDependencies that
        // this bundle holds the asset and ends its search there.
        found = true;
        CopyPreloadRange(entry.second, out);
    }
    return found;
}

void AssetBundle::LoadPreloadRange(const AssetInfo& info, bool scriptsOnly)
{
    dynamic_array<int> objects(kMemTempAlloc);
    CopyPreloadRange(info, objects);
    GetAssetBundleManager().BuildPreloadList(m_Dependencies, objects, scriptsOnly);
    for (int instanceID : objects)
        (void)PPtr<Object>(instanceID).Deref();
}

void AssetBundle::WalkRange(Range range, const TypeTest& test, bool firstOnly,
                            std::vector<Object*>& results)
{
    for (auto it = range.first; it != range.second; ++it)
    {
        const AssetInfo& info = it->second;
        // Script assets load before the asset itself, so that its script classes are known when it
        // is created. The full range waits until the object has passed the test, which spares
        // rejected entries the cost of their other preloads.
        LoadPreloadRange(info, true);
        Object* object = info.asset.Deref();
        if (object == nullptr || !test(*object))
            continue;
        LoadPreloadRange(info, false);
        results.push_back(object);
        if (firstOnly)
            return;
    }
}

Object* AssetBundle::LoadAsset(const EngineString& name, const TypeTest& test)
{
    std::vector<Object*> results;
    WalkRange(GetPathRange(name), test, true, results);
    return results.empty() ? nullptr : results.front();
}

void AssetBundle::LoadAssetWithSubAssets(const EngineString& name, const TypeTest& test,
                                         std::vector<Object*>& results)
{
    // Matches are appended; whatever the caller already has in results stays.
    WalkRange(name.empty() ? GetContainerRange() : GetPathRange(name), test, false, results);
}
