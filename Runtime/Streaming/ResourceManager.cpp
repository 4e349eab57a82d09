/*
 * Finds assets by name in two sorted tables and loads them. A load by path lowers the path,
 * binary-searches the container, dereferences each candidate, reads its recorded dependencies and
 * then applies the caller's type filter; it relies on SortEntries having run since the lists last
 * changed. Built-in assets come from a fixed list that InitializeResources turns into a table of
 * instance IDs, which GetResource searches by name and class before dereferencing the match.
 */
#include "Runtime/Streaming/ResourceManager.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <strings.h>

#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(ResourceManager);

template <class TransferFunction>
void ResourceManagerDependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Object, "m_Object");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

ResourceManager::ResourceManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

template <class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    // The binary searches below need both lists sorted, and the stored order is not relied on;
    // writing leaves the order as it is.
    if constexpr (TransferFunction::IsReading())
        SortEntries();
}
TAVIX_IMPLEMENT_TRANSFER(ResourceManager);

void ResourceManager::SortEntries()
{
    // Stability matters where several entries share a path: LoadResource returns the first that
    // passes the filter, so their stored order decides which one wins.
    std::stable_sort(m_Container.begin(), m_Container.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
                     [](const ResourceManagerDependency& a, const ResourceManagerDependency& b)
                     { return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID(); });
}

ResourceManager::Range ResourceManager::GetPathRange(const char* path) const
{
    // A lowered copy is searched for, since the stored paths are in lower case: "UI/Icon" finds
    // "ui/icon". Bytes other than A-Z stay as they are, and an unknown path gives an empty range.
    EngineString key(path);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return std::equal_range(m_Container.begin(), m_Container.end(),
                            Container::value_type{key, PPtr<Object>()},
                            [](const auto& a, const auto& b) { return a.first < b.first; });
}

const ResourceManagerDependency* ResourceManager::FindDependencies(int instanceID) const
{
    // The search stops at the first record not below the ID, which may be another asset's: among
    // 10 and 30, a search for 20 stops at 30, and the equality test turns that into null.
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceID,
                                  [](const ResourceManagerDependency& record, int id)
                                  { return record.m_Object.GetInstanceID() < id; });
    return found != m_DependentAssets.end() && found->m_Object.GetInstanceID() == instanceID
               ? &*found
               : nullptr;
}

// Walks the records twice, each time with a fresh visited set, because the second pass must enter
// the assets the first has passed. If A lists B and B lists script S, the first pass reads S and
// the second reads B, then asks for S again. The starting asset itself is not dereferenced here
// unless a dependency leads back to it.
void ResourceManager::PreloadDependencies(int instanceID) const
{
    struct Pass
    {
        const ResourceManager& manager;
        bool scriptsOnly;
        std::set<int> visited;

        static bool IsScript(int id)
        {
            // Uses the class of a live object, or else the class recorded for the serialized one,
            // so that testing an asset does not dereference it.
            if (Object* live = Object::IDToPointer(id))
                return live->GetClassID() == ClassID(MonoScript);
            return GetPersistentManager().GetSerializedClassID(id) == ClassID(MonoScript);
        }

        void Visit(int id)
        {
            if (visited.count(id) != 0)
                return;
            const ResourceManagerDependency* record = manager.FindDependencies(id);
            if (record == nullptr)
                return;
            // Marked before its dependencies are walked, so A to B to A ends at the second A.
            // Assets without a record are not marked, as they lead nowhere.
            visited.insert(id);
            for (const PPtr<Object>& dependency : record->m_Dependencies)
            {
                // The result is dropped; the call is made to get the asset read. A non-script
                // skipped by the first pass is still visited below, since scripts may lie deeper.
                if (!scriptsOnly || IsScript(dependency.GetInstanceID()))
                    dependency.Deref();
                Visit(dependency.GetInstanceID());
            }
        }
    };
    for (bool scriptsOnly : {true, false})
        Pass{*this, scriptsOnly, {}}.Visit(instanceID);
}

// The list is also the visited set, so IDs already in it on entry are skipped with their
// dependencies. If 1 lists 2 and 3, and 2 lists 3, an empty list becomes 1, 2, 3.
void ResourceManager::CollectDependencies(int instanceID, dynamic_array<int>& list) const
{
    if (std::find(list.begin(), list.end(), instanceID) != list.end())
        return;
    list.push_back(instanceID);
    if (const ResourceManagerDependency* record = FindDependencies(instanceID))
        for (const PPtr<Object>& dependency : record->m_Dependencies)
            CollectDependencies(dependency.GetInstanceID(), list);
}

ResourceManager* GetResourceManagerPtr()
{
    return static_cast<ResourceManager*>(GetManagerPtrFromContext(kResourceManagerSlot));
}

Object* FilterByEngineClass(Object* asset, const void* classID)
{
    const int wanted = *static_cast<const int*>(classID);
    // A game object passes here when its own class fits; its components are searched only when it
    // does not.
    if (IsDerivedFromClassID(asset->GetClassID(), wanted))
        return asset;
    if (asset->GetClassID() == ClassID(GameObject))
        return static_cast<GameObject*>(asset)->QueryComponentDerivedFrom(wanted);
    return nullptr;
}

namespace
{
Object* LoadEntry(const ResourceManager& manager, const PPtr<Object>& entry,
                  ResourceTypeFilter filter, const void* type)
{
    Object* asset = entry.Deref();
    if (asset == nullptr)
        return nullptr;
    // Runs before the filter, so even an asset the filter rejects has its dependencies read.
    manager.PreloadDependencies(asset->GetInstanceID());
    return filter(asset, type);
}

bool IsInFolder(const EngineString& key, const char* folder)
{
    const size_t length = std::strlen(folder);
    if (length == 0)
        return true;
    if (key.size() < length || strncasecmp(key.c_str(), folder, length) != 0)
        return false;
    // The prefix must end at a path boundary: "ui" accepts "ui" and "ui/button" but not "uimenu".
    // A folder given with its closing slash has the boundary already. Testing the size first keeps
    // the index inside the key.
    return key.size() == length || key[length] == '/' || folder[length - 1] == '/';
}
}  // namespace

Object* LoadResource(const ResourceManager& manager, const char* path, ResourceTypeFilter filter,
                     const void* type)
{
    ResourceManager::Range range = manager.GetPathRange(path);
    for (auto entry = range.first; entry != range.second; ++entry)
        if (Object* found = LoadEntry(manager, entry->second, filter, type))
            return found;
    return nullptr;
}

void LoadAllResources(const ResourceManager& manager, const char* folder, ResourceTypeFilter filter,
                      const void* type, dynamic_array<Object*>& out)
{
    for (const auto& entry : manager.m_Container)
        if (IsInFolder(entry.first, folder))
            if (Object* found = LoadEntry(manager, entry.second, filter, type))
                out.push_back(found);
}

// --- Built-in resources ---

namespace
{
// Name alone does not identify a row: "Arial.ttf" stands for a texture, a material and a font, so
// lookups also need the class.
struct BuiltinRow
{
    const char* className;
    int64_t localIdentifier;
    const char* name;
};

const BuiltinRow kBuiltinRows[] = {
    {"Shader", 17, "Internal-ErrorShader.shader"},
    {"Shader", 62, "Camera-DepthNormalTexture.shader"},
    {"Shader", 64, "Internal-PrePassCollectShadows.shader"},
    {"Shader", 65, "Internal-CombineDepthNormals.shader"},
    {"Shader", 66, "Internal-BlitCopy.shader"},
    {"Shader", 68, "Internal-Clear.shader"},
    {"Shader", 69, "Internal-Colored.shader"},
    {"Shader", 102, "Internal-Flare.shader"},
    {"Shader", 105, "Internal-Halo.shader"},
    {"Shader", 9000, "Internal-GUITextureClip.shader"},
    {"Shader", 9001, "Internal-GUITextureClipText.shader"},
    {"Shader", 9002, "Internal-GUITexture.shader"},
    {"Shader", 9003, "Internal-GUITextureBlit.shader"},
    {"Shader", 10101, "Font.shader"},
    {"Shader", 10753, "Sprites-Default.shader"},
    {"Texture2D", 10001, "Soft.psd"},
    {"Texture2D", 10103, "Arial.ttf"},
    {"Texture2D", 11001, "GameSkin/box.png"},
    {"Texture2D", 11002, "GameSkin/button active.png"},
    {"Texture2D", 11003, "GameSkin/button hover.png"},
    {"Texture2D", 11004, "GameSkin/button on hover.png"},
    {"Texture2D", 11005, "GameSkin/button on.png"},
    {"Texture2D", 11006, "GameSkin/button.png"},
    {"Texture2D", 11007, "GameSkin/horizontal scrollbar thumb.png"},
    {"Texture2D", 11008, "GameSkin/horizontal scrollbar.png"},
    {"Texture2D", 11009, "GameSkin/horizontalslider.png"},
    {"Texture2D", 11010, "GameSkin/slider thumb active.png"},
    {"Texture2D", 11011, "GameSkin/slider thumb.png"},
    {"Texture2D", 11012, "GameSkin/slidert humb hover.png"},
    {"Texture2D", 11013, "GameSkin/toggle active.png"},
    {"Texture2D", 11014, "GameSkin/toggle hover.png"},
    {"Texture2D", 11015, "GameSkin/toggle on hover.png"},
    {"Texture2D", 11016, "GameSkin/toggle on.png"},
    {"Texture2D", 11017, "GameSkin/toggle on active.png"},
    {"Texture2D", 11018, "GameSkin/toggle.png"},
    {"Texture2D", 11019, "GameSkin/vertical scrollbar thumb.png"},
    {"Texture2D", 11020, "GameSkin/vertical scrollbar.png"},
    {"Texture2D", 11021, "GameSkin/verticalslider.png"},
    {"Texture2D", 11022, "GameSkin/window on.png"},
    {"Texture2D", 11023, "GameSkin/window.png"},
    {"Texture2D", 11024, "GameSkin/textfield.png"},
    {"Texture2D", 11025, "GameSkin/textfield on.png"},
    {"Texture2D", 11026, "GameSkin/textfield hover.png"},
    {"Material", 10100, "Arial.ttf"},
    {"Material", 10754, "Sprites-Default.mat"},
    {"Font", 10102, "Arial.ttf"},
    {"Mesh", 10200, "Sphere.fbx"},
    {"Mesh", 10202, "Cube.fbx"},
    {"Mesh", 10203, "Cylinder.fbx"},
    {"Mesh", 10204, "Plane.fbx"},
    {"Mesh", 10205, "Capsule.fbx"},
    {"Mesh", 10206, "New-Cylinder.fbx"},
    {"Mesh", 10207, "New-Sphere.fbx"},
    {"Mesh", 10208, "New-Capsule.fbx"},
    {"Mesh", 10209, "New-Plane.fbx"},
    {"Mesh", 10210, "Quad.fbx"},
    {"Mesh", 10211, "icosphere.fbx"},
    {"Mesh", 10212, "icosahedron.fbx"},
    {"Mesh", 10213, "pyramid.fbx"},
    {"MonoBehaviour", 11000, "GameSkin/GameSkin.guiskin"},
    {"MonoScript", 11998, "DeveloperConsole"},
    {"MonoScript", 11999, "UserAuthorizationDialog"},
    {"MonoScript", 12001, "GUISkin"},
};

// Asked for before the table is built (graphics start-up).
const char* const kEarlyResources[] = {
    "Internal-Halo.shader", "Internal-GUITexture.shader", "Soft.psd",
    "UI/UI-Default.shader", "UI/UI-DefaultFont.shader",   "Normal-Diffuse.shader"};

// Takes the name and class apart, so that the sort and the search can share one order; they must
// agree or lower_bound could miss entries.
bool ResourceLess(const BuiltinResourceManager::Resource& a, const char* name, int classID)
{
    const int order = std::strcmp(a.name, name);
    return order < 0 || (order == 0 && a.classID < classID);
}

BuiltinResourceManager* s_BuiltinResources = nullptr;
InitCleanupRegistration
    s_BuiltinResourcesRegistration([](void*) { s_BuiltinResources = new BuiltinResourceManager; },
                                   [](void*)
                                   {
                                       delete s_BuiltinResources;
                                       s_BuiltinResources = nullptr;
                                   },
                                   0);
}  // namespace

void BuiltinResourceManager::InitializeResources()
{
    m_ResourcePath = "Library/tavix default resources";
    m_AllowAllResources = true;
    // Emptied first, so a repeated call rebuilds the table instead of doubling it.
    m_Resources.clear();
    PersistentManager& persistent = GetPersistentManager();
    for (const BuiltinRow& row : kBuiltinRows)
        m_Resources.push_back(
            {row.name, Object::NameToClassID(row.className), row.localIdentifier,
             persistent.PathIDToInstanceID(m_ResourcePath.c_str(), row.localIdentifier)});
    std::sort(m_Resources.begin(), m_Resources.end(),
              [](const Resource& a, const Resource& b)
              { return ResourceLess(a, b.name, b.classID); });
}

int BuiltinResourceManager::FindInstanceID(int classID, const char* name) const
{
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), classID,
                                  [name](const Resource& entry, int id)
                                  { return ResourceLess(entry, name, id); });
    // The search may stop at a neighbour, such as the same name under another class, so both parts
    // of the key are checked.
    return found != m_Resources.end() && found->classID == classID &&
                   std::strcmp(found->name, name) == 0
               ? found->instanceID
               : 0;
}

Object* BuiltinResourceManager::GetResource(int classID, const char* name)
{
    // Until the table is built, a name outside the early list gives null with no error; the others
    // go on to the lookup.
    if (!m_AllowAllResources &&
        std::none_of(std::begin(kEarlyResources), std::end(kEarlyResources),
                     [name](const char* early) { return std::strcmp(early, name) == 0; }))
        return nullptr;
    Object* object = PPtr<Object>(FindInstanceID(classID, name)).Deref();
    if (object != nullptr && IsDerivedFromClassID(object->GetClassID(), classID))
        return object;
    ErrorString(
        FormatString("The resource %s could not be loaded from the resource file!", name).c_str());
    return nullptr;
}

void BuiltinResourceManager::UnloadAllResources()
{
    // Only objects that are already live are destroyed, so none is read just for that. The IDs
    // come from the table, which is why it is cleared only afterwards.
    for (const Resource& resource : m_Resources)
        if (Object* object = Object::IDToPointer(resource.instanceID))
            DestroyObjectImmediate(object);
    m_Resources.clear();
    // The table is gone: lookups are as before it was built, not errors for every name.
    m_AllowAllResources = false;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Valid only between the registration's two callbacks, which create and delete the manager.
    return *s_BuiltinResources;
}
