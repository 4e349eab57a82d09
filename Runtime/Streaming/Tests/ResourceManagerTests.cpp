// Loads by resource path and the built-in resource table, over assets written
// to files by the test and read back on demand.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Streaming/LoadOperation.h"
#include "Runtime/Streaming/PreloadData.h"
#include "Runtime/Streaming/ResourceManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
// Component list for CreateGameObjectWithComponents; the count of 1 passed beside it has to match
// its length.
const char* const kTransform[] = {"Transform"};

// Fixture whose assets exist only in a file once SetUp is done. The objects are created, written
// and destroyed again, so a test that finds one in memory knows that a load has read it back.
class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The assets by name: path IDs 1.. in this order in one file.
        SerializedFileContents file{m_Folder / "resources.assets", {}};
        // Keeps what was created so that the originals can be destroyed after writing.
        std::vector<Object*> made;
        // Path IDs follow the order of the calls: the ID is the object count before the push plus
        // one, which equals the count after it. "sword" gets 1, "c" 7, "shared data" 8, "holder" 9
        // and "holder transform" 10.
        auto add = [&](const std::string& name, Object* object)
        {
            // The game object got its name at creation, and NameOf reads the transform's name from
            // its game object, so neither is named here.
            if (object->GetClassID() == ClassID(PreloadData))
                object->SetName(name.c_str());
            file.objects.push_back({int64_t(file.objects.size()) + 1, object});
            made.push_back(object);
            m_PathIDs[name] = int64_t(file.objects.size());
        };
        for (const char* name : {"sword", "shield", "extra", "upper", "a", "b", "c", "shared data"})
            add(name, NewObject(ClassID(PreloadData)));
        GameObject& holder = CreateGameObjectWithComponents("holder", kTransform, 1);
        add("holder", &holder);
        add("holder transform", holder.GetTransform());
        EXPECT_TRUE(WriteSerializedFiles(&file, 1, false));
        // Only the PreloadData objects go one by one. The transform belongs to the holder and goes
        // with it through DestroyObjectImmediate below.
        for (Object* object : made)
            if (object->GetClassID() == ClassID(PreloadData))
                DestroySingleObject(object);
        DestroyObjectImmediate(&holder);

        m_Resources = static_cast<ResourceManager*>(NewObject(ClassID(ResourceManager)));
        // The keys are chosen for their edges: "itemsextra/x" begins with the text "items" but is
        // not in that folder, "Stored/Upper" has capitals in the key itself, and "shared" stands
        // for two objects of different classes. b, c and the transform get no entry and are
        // reachable only through other objects.
        const std::pair<const char*, const char*> entries[] = {
            {"items/sword", "sword"},
            {"items/shield", "shield"},
            {"itemsextra/x", "extra"},
            {"Stored/Upper", "upper"},
            {"shared", "holder"},
            {"shared", "shared data"},
            {"chain", "a"},
        };
        for (auto [path, name] : entries)
            m_Resources->m_Container.push_back({path, PPtr<Object>(ID(name))});
        // a needs b and c, b needs a (a cycle), c needs b.
        m_Resources->m_DependentAssets.push_back({PPtr<Object>(ID("a")), {}});
        m_Resources->m_DependentAssets.back().m_Dependencies = {PPtr<Object>(ID("b")),
                                                                PPtr<Object>(ID("c"))};
        m_Resources->m_DependentAssets.push_back({PPtr<Object>(ID("b")), {}});
        m_Resources->m_DependentAssets.back().m_Dependencies = {PPtr<Object>(ID("a"))};
        m_Resources->m_DependentAssets.push_back({PPtr<Object>(ID("c")), {}});
        m_Resources->m_DependentAssets.back().m_Dependencies = {PPtr<Object>(ID("b"))};
        // Has to follow the filling of both tables, which are written above in no sorted order.
        // The container then runs "Stored/Upper", "chain", "items/shield", "items/sword",
        // "itemsextra/x", "shared", because capitals sort before small letters and '/' before 'e'.
        m_Resources->SortEntries();
    }

    // Only the asynchronous test puts the manager into the context. It is taken out before it is
    // destroyed, so the context never keeps a pointer to a dead object.
    void TearDown() override
    {
        if (GetManagerPtrFromContext(kResourceManagerSlot) == m_Resources)
            SetManagerInContext(kResourceManagerSlot, nullptr);
        DestroySingleObject(m_Resources);
    }

    static Object* NewObject(int classID)
    {
        return CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    }

    // Turns an asset's name into its instance ID without reading the asset; the dependency test
    // relies on this when it checks that nothing is in memory yet. The name must be one that SetUp
    // added, since at() throws for others.
    int ID(const std::string& name)
    {
        return GetPersistentManager().PathIDToInstanceID(m_Folder / "resources.assets",
                                                         m_PathIDs.at(name));
    }

    // Gives each result as text, so that a table row can expect "null" for a failed load. A
    // transform is described through its game object, which tells it apart from the "holder"
    // object itself.
    static std::string NameOf(Object* object)
    {
        if (object == nullptr)
            return "null";
        if (object->GetClassID() == ClassID(Transform))
            return std::string(static_cast<Component*>(object)->GetGameObject().GetName()) +
                   " transform";
        return object->GetName();
    }

    TestPersistentManager m_Persistent;
    TestTempDirectory m_Folder;
    std::map<std::string, int64_t> m_PathIDs;
    // Created in SetUp and destroyed in TearDown; the tests borrow it.
    ResourceManager* m_Resources = nullptr;
};

// The requested class takes part in the search along with the path: an entry that the filter
// refuses does not end it, so the second "shared" entry can still be found.
TEST_F(ResourceManagerTest, LoadFindsTheFirstEntryOfTheRequestedType)
{
    struct Case
    {
        const char* path;
        int classID;
        const char* expected;
    };
    const Case cases[] = {
        {"items/sword", ClassID(PreloadData), "sword"},
        {"ITEMS/Sword", ClassID(PreloadData), "sword"},      // any case finds the lower-case key
        {"items/sword", ClassID(NamedObject), "sword"},      // a base class of the asset
        {"items/sword", ClassID(Transform), "null"},         // the only entry is of another type
        {"shared", ClassID(PreloadData), "shared data"},     // the game object is passed over
        {"shared", ClassID(Transform), "holder transform"},  // a game object's component
        {"shared", ClassID(GameObject), "holder"},
        {"Stored/Upper", ClassID(PreloadData), "null"},  // keys are matched lower-cased
        {"missing", ClassID(PreloadData), "null"},
        {"items", ClassID(PreloadData), "null"},  // a folder is no path
    };
    // The filter gets the wanted class through an untyped pointer, so classID has to stay alive
    // during the call.
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(LoadResource(*m_Resources, c.path, &FilterByEngineClass, &c.classID)),
                  c.expected)
            << c.path << " as class " << c.classID;
}

// A folder matches whole path parts: "items" takes "items/sword" but not "itemsextra/x", and
// "item" takes nothing. An empty folder takes the whole container, where the class filter alone
// decides. b and c do not appear in that list, as they are dependencies without entries.
TEST_F(ResourceManagerTest, LoadAllTakesEveryEntryBelowAFolderIgnoringCase)
{
    struct Case
    {
        const char* folder;
        int classID;
        std::vector<std::string> expected;  // in container order
    };
    const Case cases[] = {
        {"items", ClassID(PreloadData), {"shield", "sword"}},
        {"items/", ClassID(PreloadData), {"shield", "sword"}},
        {"ITEMS", ClassID(PreloadData), {"shield", "sword"}},
        {"items/sword", ClassID(PreloadData), {"sword"}},
        {"stored", ClassID(PreloadData), {"upper"}},  // found by the folder walk only
        {"item", ClassID(PreloadData), {}},
        {"", ClassID(Transform), {"holder transform"}},
        {"", ClassID(PreloadData), {"upper", "a", "shield", "sword", "extra", "shared data"}},
    };
    for (const Case& c : cases)
    {
        // A new array for each case keeps one case's results out of the next.
        dynamic_array<Object*> found(kMemTempAlloc);
        LoadAllResources(*m_Resources, c.folder, &FilterByEngineClass, &c.classID, found);
        std::vector<std::string> names;
        for (Object* object : found)
            names.push_back(NameOf(object));
        EXPECT_EQ(names, c.expected) << "'" << c.folder << "'";
    }
}

// From a the list gains b and c. The way back from b to a and the one from c to b meet assets
// already listed, so the walk ends with three IDs.
TEST_F(ResourceManagerTest, DependencyClosuresEndAtCyclesAndListEachAssetOnce)
{
    dynamic_array<int> list(kMemTempAlloc);
    m_Resources->CollectDependencies(ID("a"), list);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()),
              (std::vector<int>{ID("a"), ID("b"), ID("c")}));

    // Collecting the closure yields IDs only and reads no asset. This check must stay ahead of the
    // load below, which brings all three into memory.
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(Object::IDToPointer(ID(name)), nullptr) << name;
    int classID = ClassID(PreloadData);
    EXPECT_EQ(NameOf(LoadResource(*m_Resources, "chain", &FilterByEngineClass, &classID)), "a");
    for (const char* name : {"b", "c"})
        EXPECT_NE(Object::IDToPointer(ID(name)), nullptr) << name << " read with its dependent";
}

TEST_F(ResourceManagerTest, AnAsynchronousLoadReadsTheClosureOnceOrIsDoneAtOnce)
{
    // CreateLoadResourceOperation is given no manager, so the fixture's one is registered in the
    // context first.
    SetManagerInContext(kResourceManagerSlot, m_Resources);
    // A path without an entry still answers an operation, not null. It is complete from the start
    // and leaves the preload manager idle, and it is released like the others.
    LoadResourceOperation* none = CreateLoadResourceOperation("missing");
    EXPECT_TRUE(none->IsDone());
    EXPECT_FLOAT_EQ(none->GetProgress(), 1.0f);
    EXPECT_FALSE(GetPreloadManager().IsLoading());
    none->Release();

    // The capital letter shows that this way of loading ignores case too.
    LoadResourceOperation* chain = CreateLoadResourceOperation("Chain");
    EXPECT_EQ(std::vector<int>(chain->GetInstanceIDs().begin(), chain->GetInstanceIDs().end()),
              (std::vector<int>{ID("a"), ID("b"), ID("c")}));
    // Seven container entries plus the dependencies b and c make the nine IDs expected below. The
    // holder's transform is not among them, yet it is expected in memory after the load because it
    // comes with its game object.
    LoadResourceOperation* all = CreateLoadResourceOperation("");
    // Every asset of the container, each once, assets before their dependencies.
    EXPECT_EQ(all->GetInstanceIDs().size(), 9u);
    // The ID lists can be checked before this, but the loaded objects only after it. Both
    // operations contain a, b and c.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(chain->IsDone());
    EXPECT_TRUE(all->IsDone());
    for (const char* name : {"a", "b", "c", "sword", "holder", "holder transform"})
        EXPECT_NE(Object::IDToPointer(ID(name)), nullptr) << name;
    chain->Release();
    all->Release();
}

class BuiltinResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The built-in resource file: "GUISkin" (a script asset where the table
        // has one) and a script asset where the table lists a script component.
        const std::string file = m_Folder / "builtin";
        // The remap comes before the write, so the logical path leads to a file in the temporary
        // folder both when writing and when loading.
        GetPersistentManager().SetPathRemap("Library/tavix default resources", file);
        Object* script =
            CreateObjectFromClassID(ClassID(MonoScript), 0, kMemBaseObject, kCreateObjectDefault);
        Object* misplaced =
            CreateObjectFromClassID(ClassID(MonoScript), 0, kMemBaseObject, kCreateObjectDefault);
        // The path IDs tie these objects to entries of the built-in table, so they cannot be
        // renumbered freely.
        SerializedFileContents contents{"Library/tavix default resources",
                                        {{12001, script}, {11000, misplaced}}};
        EXPECT_TRUE(WriteSerializedFiles(&contents, 1, false));
        DestroySingleObject(script);
        DestroySingleObject(misplaced);
    }

    TestPersistentManager m_Persistent;
    TestTempDirectory m_Folder;
    BuiltinResourceManager m_Builtin;
};

TEST_F(BuiltinResourceTest, ResourcesAreFoundByNameAndClassAndAWrongClassIsReported)
{
    // Before the table is built only a few names are looked up; none of these.
    EXPECT_EQ(m_Builtin.GetResource(ClassID(MonoScript), "GUISkin"), nullptr);

    // Names outside the early few are looked up only after this call, so it divides the silent
    // null above from the results below.
    m_Builtin.InitializeResources();
    EXPECT_EQ(m_Builtin.GetResourcePath(), "Library/tavix default resources");
    Object* skin = m_Builtin.GetResource(ClassID(MonoScript), "GUISkin");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetInstanceID(), m_Builtin.FindInstanceID(ClassID(MonoScript), "GUISkin"));
    // The expectation is registered before the call that logs the error.
    TestLog::ExpectError("The resource GUISkin could not be loaded from the resource file!");
    EXPECT_EQ(m_Builtin.GetResource(ClassID(TextAsset), "GUISkin"), nullptr)
        << "a base class finds no entry of its own";

    struct Case
    {
        int classID;
        const char* name;
    };
    // Each row fails for a different reason but logs the same text with its own name.
    for (const Case& c :
         {Case{ClassID(MonoBehaviour), "GameSkin/GameSkin.guiskin"},  // stored as a script
          Case{ClassID(MonoScript), "DeveloperConsole"},              // not in the file
          Case{ClassID(MonoBehaviour), "GUISkin"},                    // no such entry
          Case{ClassID(MonoScript), "guiskin"}})                      // names are exact
    {
        TestLog::ExpectError(std::string("The resource ") + c.name +
                             " could not be loaded from the resource file!");
        EXPECT_EQ(m_Builtin.GetResource(c.classID, c.name), nullptr) << c.name;
    }
    // Asking for an ID alone reports an unknown name by 0, and no error is expected, unlike with
    // GetResource.
    EXPECT_EQ(m_Builtin.FindInstanceID(ClassID(MonoScript), "NoSuchResource"), 0);

    // The ID is copied first because unloading destroys the object that skin points to.
    const int skinID = skin->GetInstanceID();
    m_Builtin.UnloadAllResources();
    EXPECT_EQ(Object::IDToPointer(skinID), nullptr);
    EXPECT_EQ(m_Builtin.GetResourceCount(), 0u);
    // Back to the state before the table was built: a name outside the few
    // early ones is not looked up, so no error for it.
    EXPECT_EQ(m_Builtin.GetResource(ClassID(MonoScript), "GUISkin"), nullptr);
}
}  // namespace
