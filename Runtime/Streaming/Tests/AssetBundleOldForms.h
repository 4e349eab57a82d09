#pragma once
// Older stored forms of an asset bundle, as their writers laid them out: the
// tests and the fuzz seeds make version 1 and 2 data from them.

#include <vector>

#include "Runtime/Serialize/StoredOrderVector.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Streaming/AssetBundle.h"

namespace AssetBundleOldForms
{
inline SharedName Name(const char* text)
{
    SharedName name;
    name.Assign(text, kMemResource);
    return name;
}

inline AssetInfo Info(int index, int size, int asset)
{
    return AssetInfo{index, size, PPtr<Object>(asset)};
}

struct BundleVersion1
{
    EngineString m_Name{"old"};
    StoredOrderMap<EngineString, PPtr<Object>> m_Container{{"b", PPtr<Object>(0)},
                                                           {"a", PPtr<Object>(0)}};
    PPtr<Object> m_MainAsset;
    static const char* GetTypeString() { return "AssetBundle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
    }
};

struct BundleVersion2
{
    EngineString m_Name{"mid"};
    dynamic_array<PPtr<Object>> m_PreloadTable;
    StoredOrderMap<EngineString, AssetInfo> m_Container{{"a", Info(0, 0, 0)}};
    AssetInfo m_MainAsset{0, 0, PPtr<Object>()};
    SharedName m_AssetBundleName = Name("mid");
    std::vector<SharedName> m_Dependencies{Name("dep")};
    bool m_IsStreamedSceneAssetBundle = true;
    static const char* GetTypeString() { return "AssetBundle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_PreloadTable, "m_PreloadTable");
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
        transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
        transfer.Align();
    }
};

}  // namespace AssetBundleOldForms
