#include "Runtime/Streaming/AssetBundleManager.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/Word.h"

namespace
{
struct PreloadRecord
{
    int32_t instanceID;
    int32_t fileIndex;
    int64_t localIdentifier;
    int32_t scriptKey;  // -1 for script assets: they sort first
};
}  // namespace

void AssetBundleManager::BuildPreloadList(const NameList& bundleNames, dynamic_array<int>& objects,
                                          bool scriptsOnly) const
{
    if (objects.empty())
        return;
    // No bundle is registered, so each object brings only itself.
    dynamic_array<int> candidates(kMemTempAlloc);
    if (bundleNames.empty())
        candidates.assign(objects.begin(), objects.end());
    else
    {
        std::set<int> unique(objects.begin(), objects.end());
        for (int instanceID : unique)
            candidates.push_back(instanceID);
    }

    PersistentManager& manager = GetPersistentManager();
    dynamic_array<PreloadRecord> records(kMemTempAlloc);
    records.reserve(candidates.size());
    for (int instanceID : candidates)
    {
        const int classID = manager.GetSerializedClassID(instanceID);
        if (scriptsOnly && classID != ClassID(MonoScript))
            continue;
        SerializedObjectIdentifier identifier;
        if (!manager.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
            identifier = {0, 0};
        records.push_back({instanceID, identifier.serializedFileIndex,
                           identifier.localIdentifierInFile,
                           classID == ClassID(MonoScript) ? -1 : 0});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const PreloadRecord& a, const PreloadRecord& b)
                     {
                         if (a.scriptKey != b.scriptKey)
                             return a.scriptKey < b.scriptKey;
                         if (a.fileIndex != b.fileIndex)
                             return a.fileIndex < b.fileIndex;
                         return a.localIdentifier < b.localIdentifier;
                     });
    objects.clear();
    for (const PreloadRecord& record : records)
        objects.push_back(record.instanceID);
}

AssetBundleManager& GetAssetBundleManager()
{
    static AssetBundleManager s_Manager;
    return s_Manager;
}

EngineString GetArchiveFolderName(const EngineString& fileName)
{
    if (BeginsWith(fileName, "CustomAssetBundle") || BeginsWith(fileName, "CAB"))
        return fileName + "/";
    if (BeginsWith(fileName, "BuildPlayer"))
    {
        const char* text = fileName.c_str();
        const char* slash = std::strrchr(text, '/');
        EngineString last(slash != nullptr ? slash + 1 : text);
        const size_t dot = last.rfind('.');
        if (dot != EngineString::npos)
            last.resize(dot);
        return last + "/";
    }
    return EngineString();
}

EngineString GetArchiveFolderPath(const EngineString& fileName)
{
    return EngineString("archive:/") + GetArchiveFolderName(fileName);
}

bool IsSerializedFileName(const EngineString& fileName)
{
    const char* text = fileName.c_str();
    const char* slash = std::strrchr(text, '/');
    const char* name = slash != nullptr ? slash + 1 : text;
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr)
        return true;
    const char* extension = dot + 1;
    return *extension == '\0' || std::strcmp(extension, "assets") == 0 ||
           std::strcmp(extension, "sharedAssets") == 0;
}
