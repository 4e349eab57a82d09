/*
 * Keeps the registry of bundles by name and of streamed scenes, and works out what has to load
 * with an asset and in which order. BuildPreloadList is the entry point for loading: it expands
 * the given IDs with CollectDependencies, which finds bundles by name and asks them for their
 * preloads, then sorts the outcome by script, file and position. The registry holds plain
 * pointers, so a bundle must be removed before it is destroyed. The functions at the end derive
 * archive folder names and recognize serialized files by extension.
 */
#include "Runtime/Streaming/AssetBundleManager.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Foundation/Utilities/PathNameUtility.h"
#include "Foundation/Utilities/Word.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Streaming/DownloadCache.h"
#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/WebStream.h"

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
    dynamic_array<int> candidates(kMemTempAlloc);
    if (bundleNames.empty())
        candidates.assign(objects.begin(), objects.end());
    else
    {
        // The walk follows all objects, even for scriptsOnly; filtering comes later, so scripts
        // reached through other objects are still found. The set's order by ID does not matter,
        // since the records are sorted below.
        IDSet unique;
        CollectDependencies(objects, bundleNames, unique);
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
        // An object without a stored location gets file 0, identifier 0. It stays in the list and
        // sorts by those values.
        if (!manager.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
            identifier = {0, 0};
        records.push_back({instanceID, identifier.serializedFileIndex,
                           identifier.localIdentifierInFile,
                           classID == ClassID(MonoScript) ? -1 : 0});
    }
    // Keys compare as script, file, identifier: (0, 1, 5), (-1, 2, 9), (0, 1, 3) become (-1, 2,
    // 9), (0, 1, 3), (0, 1, 5). The script goes first although its file index is higher.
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

void AssetBundleManager::AddBundle(AssetBundle& bundle)
{
    const char* name = bundle.m_AssetBundleName.c_str();
    // The upper bound puts a bundle behind those already registered under the same name, so
    // FindBundleByName, which takes the lower bound, returns the earliest one.
    auto at = std::upper_bound(m_Bundles.begin(), m_Bundles.end(), name,
                               [](const char* key, const std::pair<SharedName, AssetBundle*>& entry)
                               { return std::strcmp(key, entry.first.c_str()) < 0; });
    m_Bundles.insert(at, {bundle.m_AssetBundleName, &bundle});
}

void AssetBundleManager::AddStreamedScene(const EngineString& sceneName, AssetBundle& bundle)
{
    // A scene name maps to one bundle; a later registration replaces the earlier one.
    m_StreamedScenes[sceneName] = &bundle;
}

void AssetBundleManager::RemoveBundle(AssetBundle& bundle)
{
    // Entries are matched by pointer, so another bundle of the same name stays registered.
    std::erase_if(m_Bundles, [&](const auto& entry) { return entry.second == &bundle; });
    std::erase_if(m_StreamedScenes, [&](const auto& entry) { return entry.second == &bundle; });
}

AssetBundle* AssetBundleManager::FindBundleByName(const char* name) const
{
    auto at = std::lower_bound(m_Bundles.begin(), m_Bundles.end(), name,
                               [](const std::pair<SharedName, AssetBundle*>& entry, const char* key)
                               { return std::strcmp(entry.first.c_str(), key) < 0; });
    if (at == m_Bundles.end() || std::strcmp(at->first.c_str(), name) != 0)
        return nullptr;
    return at->second;
}

void AssetBundleManager::CollectDependencies(const dynamic_array<int>& ids,
                                             const NameList& bundleNames, IDSet& out) const
{
    // Depth first, in list order, like the natural recursion, but on a work
    // list: bundle data can chain preloads deeper than the stack allows.
    struct Frame
    {
        dynamic_array<int> ids;
        const NameList* names;
        size_t next;
    };
    std::vector<Frame> work;
    work.push_back({ids, &bundleNames, 0});
    while (!work.empty())
    {
        Frame& frame = work.back();
        if (frame.next == frame.ids.size())
        {
            work.pop_back();
            continue;
        }
        const int id = frame.ids[frame.next++];
        // Marking an ID before following it ends cycles: if 7 preloads 8 and 8 preloads 7, the
        // second 7 is skipped. An ID the caller already put in out is not followed either.
        if (!out.insert(id).second)
            continue;
        for (const SharedName& name : *frame.names)
        {
            const AssetBundle* bundle = FindBundleByName(name.c_str());
            if (bundle == nullptr)
                continue;
            dynamic_array<int> preloads(kMemTempAlloc);
            if (!bundle->AppendPreloadEntriesOf(id, preloads))
                continue;
            // frame may move when work grows.
            work.push_back({std::move(preloads), &bundle->m_Dependencies, 0});
            // The first bundle that holds the ID wins. Leaving the loop also matters because the
            // push may have invalidated frame; the next round fetches it again.
            break;
        }
    }
}

EngineString AssetBundleManager::GetStreamedScenePath(const EngineString& sceneName) const
{
    auto found = m_StreamedScenes.find(sceneName);
    if (found == m_StreamedScenes.end())
        return EngineString();
    const AssetBundle& bundle = *found->second;
    EngineString source;
    const FileStream* stream =
        bundle.m_WebStream != nullptr ? bundle.m_WebStream->GetFileStream() : nullptr;
    // A memory stream decides the source even when it has no entries; the cache entry and source
    // file are then not tried, and the name stays empty.
    if (stream != nullptr && (stream->GetKind() == FileStream::kCompressedMemory ||
                              stream->GetKind() == FileStream::kUncompressedMemory))
    {
        if (!stream->GetEntries().empty())
            source = stream->GetEntries().front().name;
    }
    else if (bundle.m_CacheEntry != nullptr)
    {
        if (!bundle.m_CacheEntry->GetFileNames().empty())
            source = bundle.m_CacheEntry->GetFileNames().front();
    }
    else if (bundle.m_SourceFile != nullptr)
        source = bundle.m_SourceFile->fileName;
    return AppendPathName(GetArchiveFolderPath(source), EngineString("BuildPlayer-") + sceneName);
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
        // The prefix is tested on the whole name, but the result comes from its last component:
        // "BuildPlayer-Main.sharedAssets" gives "BuildPlayer-Main/", and "BuildPlayer-A/Main.x"
        // gives "Main/".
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
    // The dot is searched for after the last slash, so "v1.2/level0" has no extension and counts
    // as serialized.
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr)
        return true;
    const char* extension = dot + 1;
    return *extension == '\0' || std::strcmp(extension, "assets") == 0 ||
           std::strcmp(extension, "sharedAssets") == 0;
}
