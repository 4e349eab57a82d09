/*
 * Builds small sets of assets, scene objects, managers and managed wrappers, runs
 * UnloadUnusedAssets over them and checks which objects are left. Liveness is asked by instance
 * ID, because the pointer to a deleted object must not be used; the IDs are therefore gathered
 * before a collection. Every test runs twice, with the batch-delete thread stopped and running,
 * and destroys what the collections spared. The script test shares its data with the hook
 * functions through ScriptWorld, and the global hooks and static fields it sets are reset
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Kits/ClassLibrary/SystemObject.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/ObjectModel/BatchDelete.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/ScriptingHooks.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"

// Managed classes of the script cases: the engine-object wrapper and a script
// whose field references another wrapper.
namespace UnloadTests
{
// Each X entry gives kind, type, name and access; the list is used twice, for the class body and
// for the registration, so a member is added here once.
#define ENGINE_OBJECT_MEMBERS(X)                                                                   \
    X(Field, int32_t, m_InstanceID, kScriptingFieldPrivate)                                        \
    X(Field, void*, m_CachedPtr, kScriptingFieldPrivate)                                           \
    X(Static, EngineObject*, s_Asset, kScriptingFieldPublic)                                       \
    X(Static, EngineObject*, s_Behaviour, kScriptingFieldPublic)

// Managed counterpart of a native object, tied to it by instance ID and pointer. Its two static
// fields serve the script test as references that do not start from any object.
class EngineObject : public System::Object
{
    TAVIX_MANAGED_CLASS(EngineObject, System::Object)

    TAVIX_MANAGED_MEMBERS(ENGINE_OBJECT_MEMBERS)
};

#define SCRIPT_MEMBERS(X) X(Field, EngineObject*, target, kScriptingFieldPublic)

// Adds one reference field, which lets a test check that the fields of a live script are followed
// to a further wrapper.
class Script : public EngineObject
{
    TAVIX_MANAGED_CLASS(Script, EngineObject)

    TAVIX_MANAGED_MEMBERS(SCRIPT_MEMBERS)
};
}  // namespace UnloadTests

UnloadTests::EngineObject* UnloadTests::EngineObject::s_Asset = nullptr;
UnloadTests::EngineObject* UnloadTests::EngineObject::s_Behaviour = nullptr;

TAVIX_MANAGED_CLASS_REGISTRATION(UnloadTests::EngineObject, "UnloadTests", "UnloadTests",
                                 "EngineObject", ENGINE_OBJECT_MEMBERS);
// The script runtime and this class must agree on where the ID lies; a field placed before
// m_InstanceID would shift it.
TAVIX_ASSERT_MANAGED_OFFSET(UnloadTests::EngineObject, m_InstanceID,
                            kScriptingEngineObjectInstanceIDOffset)

TAVIX_MANAGED_CLASS_REGISTRATION(UnloadTests::Script, "UnloadTests", "UnloadTests", "Script",
                                 SCRIPT_MEMBERS);

namespace
{
// The text with each whole number written '#' and each digit of a fraction '#'.
std::string NumberShape(const std::string& text)
{
    // "12.345 ms" becomes "#.### ms": a whole number gives one mark however long it is, a fraction
    // one mark for each digit, so the number of decimals is still checked while the values are
    // not.
    std::string shape;
    bool fraction = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        bool afterDigit = i > 0 && isDigit(text[i - 1]);
        if (!isDigit(text[i]))
        {
            // Only a dot straight after a digit opens a fraction; any other character that is not
            // a digit closes it.
            fraction = text[i] == '.' && afterDigit;
            shape += text[i];
        }
        else if (fraction || !afterDigit)
        {
            shape += '#';
        }
    }
    return shape;
}

using UnloadTests::EngineObject;
using UnloadTests::Script;

// The script runtime runs for the whole test executable.
InitCleanupRegistration s_ScriptRuntime([](void*) { ScriptRuntimeInitialize("Unload Tests"); },
                                        [](void*) { ScriptRuntimeCleanup(); }, 10);

constexpr int kNeverUnload = kHideFlagDontUnloadUnusedAsset;

bool Alive(int instanceID)
{
    // A lookup that does not load: an asset unloaded back to its file counts as gone, though
    // dereferencing a PPtr to it would load it again.
    return Object::IDToPointer(instanceID) != nullptr;
}

// Makes a test asset that holds plain pointers to what it references; the caller has to destroy it
// if no collection does.
TestAsset& NewAsset(int classID, const char* name, std::vector<Object*> references = {},
                    int hideFlags = 0)
{
    auto& asset = NewTestObject<TestAsset>(classID);
    asset.SetName(name);
    asset.references = std::move(references);
    asset.SetHideFlags(hideFlags);
    return asset;
}

template <class T = EngineObject>
T* WrapperOf(Object& object)
{
    // Fills in only the managed side of the link. The native object is not told of the wrapper
    // here; that takes a call of SetCachedScriptingObject.
    T* wrapper = New<T>();
    wrapper->m_InstanceID = object.GetInstanceID();
    wrapper->m_CachedPtr = &object;
    return wrapper;
}

// Runs each test with and without the batch-delete thread. Objects that other
// tests left alive are flagged never to unload for the test's duration, and the
// console is captured.
class UnloadUnusedAssetsTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Game objects and components are passed over and keep their flags; the other objects
        // found become roots for the test, since a collection could otherwise take them and upset
        // the deletion counts.
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindAllDerivedObjects(ClassID(Object), &objects, false);
        for (Object* object : objects)
        {
            if (object->GetClassID() == ClassID(GameObject) ||
                IsDerivedFromClassID(object->GetClassID(), ClassID(Component)))
                continue;
            // The old flags are noted first, by instance ID, so that TearDown can restore them
            // without touching an object that has gone in the meantime.
            m_Protected.push_back({object->GetInstanceID(), object->GetHideFlags()});
            object->SetHideFlags(object->GetHideFlags() | kNeverUnload);
        }
        if (GetParam())
            StartBatchDeleteThread();
    }

    void TearDown() override
    {
        // TearDown runs even when a failed ASSERT ends a test early, so the next test starts with
        // an empty hook table.
        g_UnloadScriptingHooks.EntriesForTests() = {};
        if (GetParam())
            StopBatchDeleteThread();
        for (const auto& [instanceID, hideFlags] : m_Protected)
            if (Object* object = Object::IDToPointer(instanceID))
                object->SetHideFlags(hideFlags);
    }

    // Collects, then answers which of the objects survived.
    static std::vector<bool> Survivors(const std::vector<int>& instanceIDs,
                                       bool includeScripts = true)
    {
        UnloadUnusedAssets(includeScripts);
        std::vector<bool> alive;
        for (int instanceID : instanceIDs)
            alive.push_back(Alive(instanceID));
        return alive;
    }

    std::vector<std::pair<int, int>> m_Protected;
    ConsoleCapture m_Console;
};

TEST_P(UnloadUnusedAssetsTest, UnreferencedTextureAndMaterialGoReferencedOnesStay)
{
    TestAsset& texture = NewAsset(ClassID(Texture2D), "Texture");
    TestAsset& material = NewAsset(ClassID(Material), "Material", {&texture});
    TestAsset& looseTexture = NewAsset(ClassID(Texture2D), "Loose texture");
    TestAsset& looseMaterial = NewAsset(ClassID(Material), "Loose material", {&looseTexture});
    GameObject& scene = NewGameObject("Renderer");
    auto& renderer = AddTestComponent<TestMeshRenderer>(scene, ClassID(MeshRenderer));
    renderer.m_Materials = {&material};
    // All four IDs are taken now, since two of these references dangle after the collection.
    const int ids[] = {texture.GetInstanceID(), material.GetInstanceID(),
                       looseTexture.GetInstanceID(), looseMaterial.GetInstanceID()};

    const int before = Object::GetLoadedObjectCount();
    // Pointers do not convert to int, so the braces choose the range constructor of the vector and
    // pass all four IDs. The loose material's reference does not save the loose texture, as
    // nothing reaches the material itself.
    EXPECT_EQ(Survivors({ids, ids + 4}), (std::vector<bool>{true, true, false, false}));
    const int after = Object::GetLoadedObjectCount();
    EXPECT_EQ(after, before - 2);
    const std::string console = ConsoleCapture::Text();
    // The part before "Total" is compared in full, with the object count taken after the
    // deletions; the timings differ from run to run, so only their shape is compared.
    const std::string first = console.substr(0, console.find("Total"));
    EXPECT_EQ(first, "\nUnloading 2 unused Assets to reduce memory usage. Loaded Objects now: " +
                         std::to_string(after) + ".\n");
    EXPECT_EQ(NumberShape(console.substr(first.size())),
              "Total: #.###### ms (FindLiveObjects: #.###### ms CreateObjectMapping: #.###### ms "
              "MarkObjects: #.###### ms  DeleteObjects: #.###### ms)\n\n");

    // The renderer takes another material: the old one and its texture go.
    TestAsset& replacement = NewAsset(ClassID(Material), "Replacement");
    renderer.m_Materials = {&replacement};
    EXPECT_EQ(Survivors({ids[0], ids[1], replacement.GetInstanceID()}),
              (std::vector<bool>{false, false, true}));

    DestroyObjectImmediate(&scene);
    DestroySingleObject(&replacement);
}

// The same example through files: a scene whose renderer uses a material of a
// shared-assets file, from which unreferenced assets were loaded as well.
TEST_P(UnloadUnusedAssetsTest, AfterAFileLoadUnreferencedAssetsGoReferencedOnesStay)
{
    TestPersistentManager manager;
    TestTempDirectory folder;
    const std::string shared = folder / "sharedassets0.assets";
    const std::string level = folder / "level0";
    {
        // These originals only serve to write the files; they are destroyed at the end of the
        // block, so that what is found later was loaded.
        TestAsset& texture = NewAsset(ClassID(Texture2D), "Texture");
        TestAsset& material = NewAsset(ClassID(Material), "Material", {&texture});
        TestAsset& looseTexture = NewAsset(ClassID(Texture2D), "Loose texture");
        TestAsset& looseMaterial = NewAsset(ClassID(Material), "Loose material", {&looseTexture});
        GameObject& scene = NewGameObject("Renderer");
        auto& renderer = AddTestComponent<TestMeshRenderer>(scene, ClassID(MeshRenderer));
        renderer.m_Materials = {&material};
        std::vector<SerializedFileContents> files = {
            {shared, {{1, &texture}, {2, &material}, {3, &looseTexture}, {4, &looseMaterial}}},
            {level, {{1, &scene}}}};
        // The game object has file ID 1, so its components follow from 2: index 0 gets 2, index 1
        // gets 3.
        for (int i = 0; i < scene.GetComponentCount(); ++i)
            files[1].objects.push_back({i + 2, &scene.GetComponentAtIndex(i)});
        ASSERT_TRUE(WriteSerializedFiles(files.data(), files.size(), false));
        DestroyObjectImmediate(&scene);
        for (Object* asset :
             {static_cast<Object*>(&texture), static_cast<Object*>(&material),
              static_cast<Object*>(&looseTexture), static_cast<Object*>(&looseMaterial)})
            DestroySingleObject(asset);
    }

    PersistentManager& persistent = GetPersistentManager();
    dynamic_array<int> assets(kMemTempAlloc), sceneObjects(kMemTempAlloc);
    LoadProgress progress;
    ASSERT_EQ(persistent.LoadFileCompletelyThreaded(shared, nullptr, assets, -1, 0, progress),
              FileLoadResult::kLoaded);
    ASSERT_EQ(persistent.LoadFileCompletelyThreaded(level, nullptr, sceneObjects, -1,
                                                    PersistentManager::kLoadFlagFreshInstanceIDs,
                                                    progress),
              FileLoadResult::kLoaded);
    persistent.IntegrateAllThreadedObjects();
    ASSERT_EQ(assets.size(), 4u);
    auto* loadedScene = static_cast<GameObject*>(Object::IDToPointer(sceneObjects[0]));
    ASSERT_NE(loadedScene, nullptr);
    EXPECT_TRUE(Object::IDToPointer(assets[1])->IsPersistent());

    // The IDs follow the order in the file: texture, material, loose texture, loose material.
    EXPECT_EQ(Survivors({assets.begin(), assets.end()}),
              (std::vector<bool>{true, true, false, false}));
    // Index 0 is the transform, index 1 the renderer that was added after it.
    auto& renderer = static_cast<TestMeshRenderer&>(loadedScene->GetComponentAtIndex(1));
    ASSERT_EQ(renderer.m_Materials.size(), 1u);
    EXPECT_EQ(renderer.m_Materials[0], Object::IDToPointer(assets[1]));

    // Unloaded, not destroyed: referenced again, an asset loads from its file
    // under the same instance ID, and so does what it references.
    auto* material = static_cast<TestAsset*>(PPtr<Object>(assets[3]).Deref());
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Loose material");
    ASSERT_EQ(material->references.size(), 1u);
    ASSERT_NE(material->references[0], nullptr);
    EXPECT_EQ(material->references[0]->GetInstanceID(), assets[2]);
    EXPECT_STREQ(static_cast<TestAsset*>(material->references[0])->GetName(), "Loose texture");

    DestroyObjectImmediate(loadedScene);
    TakeSceneLog();
}

TEST_P(UnloadUnusedAssetsTest, RootsKeepWhatTheyReach)
{
    // Never-unload objects are roots, and their references are followed.
    TestAsset& mesh = NewAsset(ClassID(Mesh), "Mesh");
    TestAsset& keptMesh = NewAsset(ClassID(Mesh), "Kept mesh", {}, kNeverUnload);
    // Has no flag and no referrer and is still kept: its class alone makes it a root.
    TestAsset& bundle = NewAsset(ClassID(AssetBundle), "Bundle");
    // Referenced by a texture that is kept, yet it goes: the collector does not follow references
    // out of a texture.
    TestAsset& onlyFromTexture = NewAsset(ClassID(Mesh), "Behind a texture");
    TestAsset& texture = NewAsset(ClassID(Texture2D), "Texture", {&onlyFromTexture});
    TestAsset& keptMaterial =
        NewAsset(ClassID(Material), "Kept material", {&texture}, kNeverUnload);

    // A manager's references.
    TestAsset& managerTexture = NewAsset(ClassID(Texture2D), "Manager texture");
    TestAsset& manager = NewAsset(ClassID(Material), "Manager", {&managerTexture});
    Object* previousManager = GetManagerFromContext(kResourceManagerSlot);
    // Sitting in a manager slot makes this asset a root; it has neither a flag nor another
    // referrer.
    SetManagerInContext(kResourceManagerSlot, &manager);

    // Loaded objects (persistent, inactive like a prefab's) are reached through
    // the hierarchy from a scene component that references one of them.
    Transform& loaded = NewTransform("Loaded", nullptr, false);
    Transform& child = NewTransform("Child", &loaded, false);
    TestAsset& childMaterial = NewAsset(ClassID(Material), "Child material");
    auto& childRenderer =
        AddTestComponent<TestMeshRenderer>(child.GetGameObject(), ClassID(MeshRenderer));
    childRenderer.m_Materials = {&childMaterial};
    // Once marked persistent, these five no longer stay by themselves as scene objects do and need
    // a reference.
    std::vector<Object*> persistent = {&loaded.GetGameObject(), &loaded, &child.GetGameObject(),
                                       &child, &childRenderer};
    for (Object* each : persistent)
        each->SetIsPersistent(true);
    Transform& scene = NewTransform("Scene");
    auto& link =
        AddTestComponent<TestLinkComponent>(scene.GetGameObject(), kTestLinkComponentClassID);
    // This single reference carries the chain: Loaded, its child, the child's renderer and the
    // renderer's material.
    link.target = &loaded;

    struct Case
    {
        Object* object;
        bool kept;
    } cases[] = {
        {&mesh, false},          {&keptMesh, true},
        {&bundle, true},         {&onlyFromTexture, false},
        {&texture, true},        {&keptMaterial, true},
        {&managerTexture, true}, {&manager, true},
        {&childMaterial, true},  {&childRenderer, true},
    };
    std::vector<int> ids;
    for (const Case& c : cases)
        ids.push_back(c.object->GetInstanceID());
    std::vector<const char*> names;
    for (const Case& c : cases)
        names.push_back(c.object->GetName());
    const std::vector<bool> alive = Survivors(ids);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(alive[i], cases[i].kept) << names[i];

    // Without the scene's reference the loaded objects go too.
    link.target = nullptr;
    const int childMaterialID = childMaterial.GetInstanceID();
    // Appended behind the ten case IDs, so the loop below runs over the last five entries, 10 to
    // 14.
    for (Object* each : persistent)
        ids.push_back(each->GetInstanceID());
    UnloadUnusedAssets(true);
    EXPECT_FALSE(Alive(childMaterialID));
    for (size_t i = ids.size() - persistent.size(); i < ids.size(); ++i)
        EXPECT_FALSE(Alive(ids[i]));

    // The slot is given back before the test's manager is destroyed, or the context would keep a
    // dangling pointer.
    SetManagerInContext(kResourceManagerSlot, previousManager);
    DestroyObjectImmediate(&scene.GetGameObject());
    for (Object* each : {static_cast<Object*>(&keptMesh), static_cast<Object*>(&bundle),
                         static_cast<Object*>(&texture), static_cast<Object*>(&keptMaterial),
                         static_cast<Object*>(&managerTexture), static_cast<Object*>(&manager)})
        DestroySingleObject(each);
}

// Script hosting as the collector sees it, for the script cases.
struct ScriptWorld
{
    // The hook functions below capture nothing, so they find the running test's world through this
    // pointer. It does not own the world, and is null again once the script test has finished.
    static ScriptWorld*& Current()
    {
        static ScriptWorld* world = nullptr;
        return world;
    }

    // Instance ID of the one component for which the hooks report a script and a coroutine; others
    // get 0 or no visit.
    int behaviourWithScript = 0;
    int scriptID = 0;
    // Handle whose target is visited as the component's coroutine; it has to stay valid until the
    // last collection.
    ScriptingGCHandle coroutine = 0;
    std::vector<std::pair<int, bool>> notified;  // (instance ID, alive when notified)
};

// Filled by position, so the order has to match the members of UnloadScriptingHooks: the wrapper
// base class, the script's instance ID for a component or 0, the visit to its coroutines, and the
// notice before deletion.
const UnloadScriptingHooks kUnloadHooks = {
    []() -> ScriptingClassPtr { return EngineObject::GetScriptingClassStatic(); },
    [](Object* behaviour)
    {
        ScriptWorld& world = *ScriptWorld::Current();
        return behaviour->GetInstanceID() == world.behaviourWithScript ? world.scriptID : 0;
    },
    [](Object* behaviour, void (*visit)(ScriptingObjectPtr, void*), void* context)
    {
        ScriptWorld& world = *ScriptWorld::Current();
        if (behaviour->GetInstanceID() == world.behaviourWithScript)
            visit(ScriptingGCHandleGetTarget(world.coroutine), context);
    },
    [](Object* behaviour)
    {
        // Looks the object up at the moment of the call, which shows whether the notice comes
        // before the deletion.
        ScriptWorld::Current()->notified.push_back(
            {behaviour->GetInstanceID(), Alive(behaviour->GetInstanceID())});
        return true;
    },
};

// Lets native objects hold and update managed wrappers: make a pinned handle, free it, write the
// instance ID, write the native pointer. The casts only bridge two pointer types for the same
// object.
const ScriptingHooks kWrapperHooks = {
    [](ScriptingObject* wrapper)
    { return ScriptingGCHandleNewPinned(reinterpret_cast<ScriptingObjectPtr>(wrapper)); },
    &ScriptingGCHandleFree,
    [](ScriptingObject* wrapper, int instanceID)
    { ScriptingObjectSetInstanceID(reinterpret_cast<ScriptingObjectPtr>(wrapper), instanceID); },
    [](ScriptingObject* wrapper, Object* object)
    { ScriptingObjectSetEnginePtr(reinterpret_cast<ScriptingObjectPtr>(wrapper), object); },
};

TEST_P(UnloadUnusedAssetsTest, ScriptsKeepWhatTheyReach)
{
    ScriptWorld world;
    ScriptWorld::Current() = &world;
    g_UnloadScriptingHooks.EntriesForTests() = kUnloadHooks;
    g_ScriptingHooks.EntriesForTests() = kWrapperHooks;

    // Reached from static fields: an asset and a detached script component.
    TestAsset& staticTexture = NewAsset(ClassID(Texture2D), "Static texture");
    auto& keptBehaviour = NewTestObject<Component>(ClassID(MonoBehaviour));
    EngineObject::s_Asset = WrapperOf(staticTexture);
    EngineObject::s_Behaviour = WrapperOf(keptBehaviour);
    // Reached by nothing: deleted after its notification.
    auto& looseBehaviour = NewTestObject<Component>(ClassID(MonoBehaviour));
    // A scene script: its script, its fields and its coroutines keep objects.
    GameObject& scene = NewGameObject("Scripted");
    Component& behaviour = AddTestComponentOfClass(scene, ClassID(MonoBehaviour));
    TestAsset& script = NewAsset(ClassID(Mesh), "Script");
    TestAsset& fieldMaterial = NewAsset(ClassID(Material), "Field material");
    TestAsset& coroutineTexture = NewAsset(ClassID(Texture2D), "Coroutine texture");
    Script* managed = WrapperOf<Script>(behaviour);
    managed->target = WrapperOf(fieldMaterial);
    // Completes the link from the native side; through it the fields of the managed script, here
    // target, can be reached from the component.
    behaviour.SetCachedScriptingObject(reinterpret_cast<ScriptingObject*>(managed));
    world.behaviourWithScript = behaviour.GetInstanceID();
    world.scriptID = script.GetInstanceID();
    // The handle keeps the wrapper from the managed collector, since no field refers to it; it is
    // freed at the end.
    world.coroutine = ScriptingGCHandleNewPinned(WrapperOf(coroutineTexture));

    const std::vector<int> ids = {staticTexture.GetInstanceID(),  keptBehaviour.GetInstanceID(),
                                  looseBehaviour.GetInstanceID(), script.GetInstanceID(),
                                  fieldMaterial.GetInstanceID(),  coroutineTexture.GetInstanceID()};
    EXPECT_EQ(Survivors(ids), (std::vector<bool>{true, true, false, true, true, true}));
    EXPECT_EQ(world.notified, (std::vector<std::pair<int, bool>>{{ids[2], true}}));

    // Without the scripts only the scene script's own component stays.
    world.notified.clear();
    EXPECT_EQ(Survivors(ids, false), (std::vector<bool>{false, false, false, false, false, false}));
    // Static fields no longer count, so the kept component goes and is notified; the loose one
    // already went in the first round.
    EXPECT_EQ(world.notified, (std::vector<std::pair<int, bool>>{{ids[1], true}}));
    EXPECT_TRUE(Alive(behaviour.GetInstanceID()));

    // Static fields outlive the test and would lead later collections to wrappers of deleted
    // objects.
    EngineObject::s_Asset = nullptr;
    EngineObject::s_Behaviour = nullptr;
    ScriptingGCHandleFree(world.coroutine);
    // Destroyed while the wrapper hooks are still set, because its component has a wrapper
    // attached.
    DestroyObjectImmediate(&scene);
    g_ScriptingHooks.EntriesForTests() = {};
    ScriptWorld::Current() = nullptr;
}

TEST_P(UnloadUnusedAssetsTest, AnObjectMadeDuringTheCollectionIsReportedAndTheCollectionCompletes)
{
    TestAsset& unused = NewAsset(ClassID(Mesh), "Unused");
    // Never unloaded and therefore visited during marking, which is when its callback runs.
    TestAsset& loader = NewAsset(ClassID(Material), "Loader", {}, kNeverUnload);
    int madeID = 0;
    loader.onVisit = [&](TestAsset&)
    {
        if (madeID == 0)
            madeID = NewAsset(ClassID(Texture2D), "Made while marking").GetInstanceID();
    };
    TestLog::ExpectError("UnloadUnusedAssets incorrect caused some assets to load. This can easily "
                         "cause deadlocks or crashes.");
    EXPECT_EQ(Survivors({unused.GetInstanceID()}), std::vector<bool>{false});
    ASSERT_NE(madeID, 0);
    // Not among the objects examined: left alone.
    EXPECT_TRUE(Alive(madeID));

    // The callback refers to locals of this test and is dropped before the cleanup.
    loader.onVisit = nullptr;
    DestroySingleObject(Object::IDToPointer(madeID));
    DestroySingleObject(&loader);
}

INSTANTIATE_TEST_SUITE_P(BatchDeleteThread, UnloadUnusedAssetsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Running" : "Stopped"; });
}  // namespace
