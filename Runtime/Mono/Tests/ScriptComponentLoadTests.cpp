/*
 * Loads script components from files that the tests write themselves, and checks their managed
 * instances, fields and references. The file tests share one path: build game objects with
 * scripts, write them, destroy the originals, load the file with fresh instance IDs, and integrate
 * the loaded objects. Because the originals are gone before the load, the values checked
 * afterwards have to come from the file. Loaded game objects are added to the fixture's list so
 * that TearDown destroys them. One test uses no file and calls the producer step directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace ScriptTests
{
// The list is expanded twice, in the class body and in the registration, so a field added here
// reaches both. The fields have the base class type, which is why the tests cast instances before
// storing them.
#define REFERRER_MEMBERS(X)                                                                        \
    X(Field, TavixEngine::MonoBehaviour*, peer, kScriptingFieldPublic)                             \
    X(Field, System::ArrayOf<TavixEngine::MonoBehaviour*>*, peers, kScriptingFieldPublic)

// Script components that point at each other.
class Referrer : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Referrer, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(REFERRER_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(Referrer, "Assembly-Game", "Game", "Referrer", REFERRER_MEMBERS);

#define PACER_MEMBERS(X)                                                                           \
    X(Field, float, speed, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, laps, kScriptingFieldPublic)

// Two scripts whose fields differ in names, kinds and number.
class Pacer : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Pacer, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(PACER_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(Pacer, "Assembly-Game", "Game", "Pacer", PACER_MEMBERS);

// Three integers against Pacer's float and integer, so reading a Keeper with Pacer's fields would
// match no name and leave one field over.
#define KEEPER_MEMBERS(X)                                                                          \
    X(Field, int32_t, lives, kScriptingFieldPublic)                                                \
    X(Field, int32_t, stars, kScriptingFieldPublic)                                                \
    X(Field, int32_t, level, kScriptingFieldPublic)

class Keeper : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Keeper, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(KEEPER_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(Keeper, "Assembly-Game", "Game", "Keeper", KEEPER_MEMBERS);
}  // namespace ScriptTests

namespace
{
using ScriptTests::Referrer;

Referrer* ReferrerOf(MonoBehaviour& behaviour)
{
    // The cast is unchecked, so the component's script must be Referrer.
    return static_cast<Referrer*>(behaviour.GetInstance());
}

// The type IDs of a written file's type table (version 15, no type trees).
std::vector<int32_t> StoredTypeIDs(const std::vector<uint8_t>& bytes)
{
    // The version text has no fixed length, so the scan looks for its closing zero byte and the
    // later offsets are counted from there.
    size_t at = 20;
    while (at < bytes.size() && bytes[at] != 0)
        ++at;
    at += 1 + 4 + 1;  // the version text's end, the platform, the type tree flag
    // Copied with memcpy because the offset depends on the length of the version text and need not
    // be aligned for an integer.
    auto i32 = [&](size_t offset)
    {
        int32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    };
    std::vector<int32_t> ids;
    const int32_t count = i32(at);
    at += 4;
    // The second condition stops the walk at the end of the data if the stored count is larger
    // than the entries that are there.
    for (int32_t i = 0; i < count && at + 4 <= bytes.size(); ++i)
    {
        ids.push_back(i32(at));
        // An entry is its four-byte ID followed by 32 bytes if the ID is negative and 16
        // otherwise, so the step is 36 or 20 bytes. A wrong step would make every later ID
        // garbage.
        at += 4 + (ids.back() < 0 ? 32 : 16);
    }
    // Sorted so that callers need not know the order in the file; they must list the expected IDs
    // in ascending order. Duplicates are kept, so a class with two entries shows up as two.
    std::sort(ids.begin(), ids.end());
    return ids;
}

MonoBehaviour* ScriptOf(GameObject& gameObject)
{
    // Returns the first script component and passes over other kinds, such as the Transform each
    // test object starts with. Callers that put several scripts on one object would see only the
    // first.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (MonoBehaviour* script = MonoBehaviour::FromObject(&gameObject.GetComponentAtIndex(i)))
            return script;
    return nullptr;
}
// A scene of one game object with a script component, and its script asset,
// written to a file and loaded as a scene on a thread of its own: the component's managed
// instance is made while it is read there, its fields are read into it, and it
// wakes on the main thread.
TEST_F(ScriptComponentTest, AScriptComponentLoadedOnTheLoadingThreadWakesWhenIntegrated)
{
    TestPersistentManager manager;
    TestTempDirectory folder;
    const std::string path = folder / "scene";

    MonoScript* script = CreateMonoScriptForClass(TestWorld::GameClass("Recorder"));
    // Checked at the end through the loaded component, which shows that the order travels with the
    // script asset in the file.
    script->SetExecutionOrder(5);
    GameObject& written = NewGameObject("Loaded");
    EngineString error;
    // Added by script asset instead of by class, so that the component refers to the very asset
    // that goes into the file.
    auto* writtenScript = static_cast<MonoBehaviour*>(
        AddComponentWithoutChecks(written, ClassID(MonoBehaviour), nullptr, script, &error));
    static_cast<ScriptTests::Recorder*>(writtenScript->GetInstance())->score = 42;
    SerializedFileContents file{path, {}};
    file.objects.push_back({1, script});
    file.objects.push_back({2, &written});
    // The script has path ID 1 and the game object 2, so the components follow from 3: the
    // Transform, then the script component at 4.
    for (int i = 0; i < written.GetComponentCount(); ++i)
        file.objects.push_back({int64_t(3 + i), &written.GetComponentAtIndex(i)});
    ASSERT_TRUE(WriteSerializedFiles(&file, 1, false));
    DestroyObjectImmediate(&written);
    DestroySingleObject(script);
    // Discards the calls logged by the original objects, which would otherwise appear in the
    // checks on the loaded ones.
    TakeLog();

    PersistentManager& persistent = GetPersistentManager();
    dynamic_array<int> ids(kMemTempAlloc);
    // Starts as a failure, so the assert below cannot pass unless the loader has stored a result.
    FileLoadResult result = FileLoadResult::kFailed;
    std::thread loader(
        [&]
        {
            // The load creates managed instances on this thread, so the thread is attached to the
            // scripting domain first. It is detached on the same thread before it ends.
            AttachCurrentThreadToScripts(ScriptingDomainGet());
            LoadProgress progress;
            result = persistent.LoadFileCompletelyThreaded(
                path, nullptr, ids, -1, PersistentManager::kLoadFlagFreshInstanceIDs, progress);
            DetachCurrentThreadFromScripts();
        });
    // The thread writes result and ids through references without a lock, so neither may be read
    // before the join.
    loader.join();
    ASSERT_EQ(result, FileLoadResult::kLoaded);
    EXPECT_EQ(TakeLog(), Lines{});  // nothing wakes on the loading side
    // Back on the main thread, integration is what runs Awake and OnEnable. Start is absent from
    // the log until a frame runs.
    persistent.IntegrateAllThreadedObjects();
    EXPECT_EQ(TakeLog(), (Lines{"Loaded.Awake", "Loaded.OnEnable"}));

    MonoBehaviour* loaded = nullptr;
    for (int id : ids)
        if (Object* object = Object::IDToPointer(id);
            object->GetClassID() == ClassID(MonoBehaviour))
            loaded = static_cast<MonoBehaviour*>(object);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(loaded->GetInstance()), TestWorld::GameClass("Recorder"));
    EXPECT_EQ(static_cast<ScriptTests::Recorder*>(loaded->GetInstance())->score, 42);
    EXPECT_EQ(GetScriptExecutionOrder(loaded->GetInstanceID()), 5);
    EXPECT_EQ(loaded->GetGameObject().QueryComponentOfClassOrScript(ClassID(MonoBehaviour),
                                                                    loaded->GetScript().Deref()),
              loaded);
    // The fixture did not create this object, so its ID is added by hand for TearDown to destroy
    // it.
    m_GameObjects.push_back(loaded->GetGameObject().GetInstanceID());
    // The default frame lasts one fixed step of 0.02 seconds, which is why exactly one FixedUpdate
    // is expected. Start comes before it, although Update runs later in the frame.
    Frame();
    EXPECT_EQ(TakeLog(),
              (Lines{"Loaded.Start", "Loaded.FixedUpdate", "Loaded.Update", "Loaded.LateUpdate"}));
}

// With type trees each script's components are read against that script's own
// fields, whichever script's component the load reads first.
TEST_F(ScriptComponentTest, ComponentsOfTwoScriptsWithTypeTreesReadEveryFieldOfBoth)
{
    using ScriptTests::Keeper;
    using ScriptTests::Pacer;
    // If the load kept the fields of the first script it met and used them for the second, the
    // second component would come out wrong. Each script therefore takes a turn at being read
    // first.
    for (bool pacerFirst : {true, false})
    {
        SCOPED_TRACE(pacerFirst ? "pacer read first" : "keeper read first");
        TestPersistentManager manager;
        TestTempDirectory folder;
        const std::string path = folder / "scene";

        MonoScript* pacerScript = CreateMonoScriptForClass(TestWorld::GameClass("Pacer"));
        MonoScript* keeperScript = CreateMonoScriptForClass(TestWorld::GameClass("Keeper"));
        GameObject& pacing = NewGameObject("Pacing");
        GameObject& keeping = NewGameObject("Keeping");
        auto* pacer = static_cast<Pacer*>(AddScript(pacing, "Pacer")->GetInstance());
        pacer->speed = 2.5f;
        pacer->laps = 9;
        auto* keeper = static_cast<Keeper*>(AddScript(keeping, "Keeper")->GetInstance());
        keeper->lives = 5;
        keeper->stars = 3;
        keeper->level = 42;

        // The pacer's objects come first in the file; the load reads in the
        // order of the path IDs it is given.
        SerializedFileContents file{path, {}};
        // Path IDs 1 and 2 go to the script assets. Each game object then takes three, for itself,
        // its Transform and its script: 3, 4, 5 for pacing and 6, 7, 8 for keeping.
        std::vector<int64_t> pathIDs[2];  // pacing's, keeping's
        int64_t next = 1;
        file.objects.push_back({next++, pacerScript});
        file.objects.push_back({next++, keeperScript});
        for (int owner = 0; owner < 2; ++owner)
        {
            GameObject* gameObject = owner == 0 ? &pacing : &keeping;
            pathIDs[owner].push_back(next);
            file.objects.push_back({next++, gameObject});
            for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            {
                pathIDs[owner].push_back(next);
                file.objects.push_back({next++, &gameObject->GetComponentAtIndex(i)});
            }
        }
        ASSERT_TRUE(WriteSerializedFiles(&file, 1, true));
        // Without type trees the types stay one per class, as the data
        // builder's files have them.
        std::vector<std::vector<uint8_t>> plain;
        file.path = folder / "plain";
        ASSERT_TRUE(WriteSerializedFilesToMemory(&file, 1, false, plain));
        file.path = path;
        // Eight objects yield four entries: the two script components share one although their
        // scripts differ. The expected list is in ascending order because StoredTypeIDs sorts its
        // result.
        EXPECT_EQ(StoredTypeIDs(plain[0]),
                  (std::vector<int32_t>{ClassID(GameObject), ClassID(Transform),
                                        ClassID(MonoBehaviour), ClassID(MonoScript)}));
        DestroyObjectImmediate(&pacing);
        DestroyObjectImmediate(&keeping);
        DestroySingleObject(pacerScript);
        DestroySingleObject(keeperScript);
        TakeLog();

        // Both script assets are read before any component. With the pacer first the order is 1 to
        // 8; with the keeper first it is 1, 2, 6, 7, 8, 3, 4, 5.
        std::vector<int64_t> order = {1, 2};
        for (int owner : pacerFirst ? std::vector<int>{0, 1} : std::vector<int>{1, 0})
            order.insert(order.end(), pathIDs[owner].begin(), pathIDs[owner].end());
        PersistentManager& persistent = GetPersistentManager();
        dynamic_array<int> ids(kMemTempAlloc);
        LoadProgress progress;
        // This load runs on the test's own thread, so no thread is attached or joined here.
        ASSERT_EQ(persistent.LoadFileCompletelyThreaded(
                      path, order.data(), ids, int(order.size()),
                      PersistentManager::kLoadFlagFreshInstanceIDs, progress),
                  FileLoadResult::kLoaded);
        persistent.IntegrateAllThreadedObjects();
        Pacer* readPacer = nullptr;
        Keeper* readKeeper = nullptr;
        for (int id : ids)
        {
            auto* gameObject = dynamic_cast<GameObject*>(Object::IDToPointer(id));
            if (gameObject == nullptr)
                continue;
            // Added before the asserts below, so that TearDown destroys the object even if one of
            // them ends the test early.
            m_GameObjects.push_back(id);
            MonoBehaviour* script = ScriptOf(*gameObject);
            ASSERT_NE(script, nullptr);
            // The name decides which unchecked cast is applied, so it must match the script that
            // was put on that object above.
            if (std::string(gameObject->GetName()) == "Pacing")
                readPacer = static_cast<Pacer*>(script->GetInstance());
            else
                readKeeper = static_cast<Keeper*>(script->GetInstance());
        }
        ASSERT_NE(readPacer, nullptr);
        ASSERT_NE(readKeeper, nullptr);
        EXPECT_EQ(readPacer->speed, 2.5f);
        EXPECT_EQ(readPacer->laps, 9);
        EXPECT_EQ(readKeeper->lives, 5);
        EXPECT_EQ(readKeeper->stars, 3);
        EXPECT_EQ(readKeeper->level, 42);
        TakeLog();
        // TearDown destroys game objects only, so the loaded script assets are destroyed here,
        // before the next round creates its own.
        for (int id : ids)
            if (auto* asset = dynamic_cast<MonoScript*>(Object::IDToPointer(id)))
                DestroySingleObject(asset);
    }
}

// The loader's producer gives a component its script and instance before its
// data is read; the read of the same script then keeps that instance.
TEST_F(ScriptComponentTest, TheProducerMakesTheInstanceBeforeTheRead)
{
    MonoScript* script = CreateMonoScriptForClass(TestWorld::GameClass("Runner"));
    // The component is made bare, with neither a game object nor a script, so the instance checked
    // below can only come from the producer call.
    auto* behaviour = static_cast<MonoBehaviour*>(
        CreateObjectFromClassID(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    MonoBehaviour::ProduceForLoad(*behaviour, script->GetInstanceID(), script);
    ScriptingObjectPtr instance = behaviour->GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(instance), TestWorld::GameClass("Runner"));
    // Setting the script again takes the place of the read. A new instance at this point would
    // break anything that already points at the first one, so the pointer itself is compared.
    behaviour->SetScript(script);
    EXPECT_EQ(behaviour->GetInstance(), instance);
    // The component goes before the script asset it uses.
    DestroySingleObject(behaviour);
    DestroySingleObject(script);
}
// A script field's reference to a script component stored later in the same
// file (read after it) reaches that component's instance, in a single field and
// in an array, with and without type trees; a reference back keeps working.
// A copy of the loaded first object refers to the later component's copy when
// that component sits on an inactive child of it, else to the loaded one.
TEST_F(ScriptComponentTest, ReferencesToScriptComponentsStoredLaterInTheFileLoad)
{
    struct Case
    {
        const char* name;
        bool typeTrees;
        // Decides whether the second object is an inactive child of the first or an active root of
        // its own.
        bool inactiveChild;
    };
    const Case cases[] = {{"streamed", false, false},
                          {"type trees", true, false},
                          {"streamed, inactive child", false, true},
                          {"type trees, inactive child", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestPersistentManager manager;
        TestTempDirectory folder;
        const std::string path = folder / "scene";

        MonoScript* script = CreateMonoScriptForClass(TestWorld::GameClass("Referrer"));
        GameObject& first = NewGameObject("First");
        // The second argument is the active state, so the object starts inactive exactly when it
        // is about to become a child.
        GameObject& second = NewGameObject("Second", !c.inactiveChild);
        if (c.inactiveChild)
            second.GetTransform()->SetParent(first.GetTransform());
        MonoBehaviour* early = AddScript(first, "Referrer");
        MonoBehaviour* late = AddScript(second, "Referrer");
        auto* lateManaged = static_cast<TavixEngine::MonoBehaviour*>(late->GetInstance());
        auto* earlyManaged = static_cast<TavixEngine::MonoBehaviour*>(early->GetInstance());
        // The first component points at the later one, its array holds the later one and then
        // itself, and the later one points back. One file thus covers a forward reference, a self
        // reference and a backward reference.
        ReferrerOf(*early)->peer = lateManaged;
        ReferrerOf(*early)->peers = System::ArrayOf<TavixEngine::MonoBehaviour*>::New(2);
        ReferrerOf(*early)->peers->Data()[0] = lateManaged;
        ReferrerOf(*early)->peers->Data()[1] = earlyManaged;
        ReferrerOf(*late)->peer = earlyManaged;

        SerializedFileContents file{path, {}};
        int64_t next = 1;
        // The script gets path ID 1, the first object and its components 2 to 4, and the second
        // object and its components 5 to 7. The component at 4 therefore refers to one at 7 that
        // has not been read yet.
        file.objects.push_back({next++, script});
        for (GameObject* gameObject : {&first, &second})
        {
            file.objects.push_back({next++, gameObject});
            for (int i = 0; i < gameObject->GetComponentCount(); ++i)
                file.objects.push_back({next++, &gameObject->GetComponentAtIndex(i)});
        }
        ASSERT_TRUE(WriteSerializedFiles(&file, 1, c.typeTrees));
        // As a root the second object has to be destroyed by itself; as a child it goes with the
        // first.
        if (!c.inactiveChild)
            DestroyObjectImmediate(&second);
        DestroyObjectImmediate(&first);  // with its child
        DestroySingleObject(script);
        TakeLog();

        PersistentManager& persistent = GetPersistentManager();
        dynamic_array<int> ids(kMemTempAlloc);
        LoadProgress progress;
        ASSERT_EQ(
            persistent.LoadFileCompletelyThreaded(
                path, nullptr, ids, -1, PersistentManager::kLoadFlagFreshInstanceIDs, progress),
            FileLoadResult::kLoaded);
        persistent.IntegrateAllThreadedObjects();

        MonoBehaviour* loadedEarly = nullptr;
        MonoBehaviour* loadedLate = nullptr;
        for (int id : ids)
        {
            auto* gameObject = dynamic_cast<GameObject*>(Object::IDToPointer(id));
            if (gameObject == nullptr)
                continue;
            m_GameObjects.push_back(id);
            (std::string(gameObject->GetName()) == "First" ? loadedEarly : loadedLate) =
                ScriptOf(*gameObject);
        }
        ASSERT_NE(loadedEarly, nullptr);
        ASSERT_NE(loadedLate, nullptr);
        ASSERT_NE(loadedEarly->GetInstance(), nullptr);
        ASSERT_NE(loadedLate->GetInstance(), nullptr);
        Referrer* readEarly = ReferrerOf(*loadedEarly);
        // Compared with the loaded component's instance, so a reference that resolved to null or
        // to some other object fails.
        EXPECT_EQ(readEarly->peer, loadedLate->GetInstance());
        ASSERT_NE(readEarly->peers, nullptr);
        ASSERT_EQ(readEarly->peers->get_Length(), 2);
        EXPECT_EQ(readEarly->peers->Data()[0], loadedLate->GetInstance());
        EXPECT_EQ(readEarly->peers->Data()[1], loadedEarly->GetInstance());
        EXPECT_EQ(ReferrerOf(*loadedLate)->peer, loadedEarly->GetInstance());

        // Only the first object is copied. A child under it is copied along, while a separate
        // second object is not.
        auto* copy = static_cast<GameObject*>(InstantiateObject(loadedEarly->GetGameObject()));
        ASSERT_NE(copy, nullptr);
        m_GameObjects.push_back(copy->GetInstanceID());
        MonoBehaviour* copiedEarly = ScriptOf(*copy);
        // The child is the only one, so it is at index 0 in the copy. Without a child the expected
        // target is the loaded component itself, since references that lead out of the copied
        // objects are left as they are.
        MonoBehaviour* copiedLate =
            c.inactiveChild ? ScriptOf(copy->GetTransform()->GetChild(0).GetGameObject())
                            : loadedLate;
        ASSERT_NE(copiedEarly, nullptr);
        ASSERT_NE(copiedLate, nullptr);
        EXPECT_EQ(ReferrerOf(*copiedEarly)->peer, copiedLate->GetInstance());
        ASSERT_NE(ReferrerOf(*copiedEarly)->peers, nullptr);
        EXPECT_EQ(ReferrerOf(*copiedEarly)->peers->Data()[0], copiedLate->GetInstance());
        // The component's reference to itself must lead to the copy in all four cases, because the
        // component is always among the copied objects.
        EXPECT_EQ(ReferrerOf(*copiedEarly)->peers->Data()[1], copiedEarly->GetInstance());
        TakeLog();
        // The list holds the loaded objects, so this reaches the script asset from the file. It is
        // destroyed last, after the copies that use it have been checked.
        for (int id : ids)
            if (auto* asset = dynamic_cast<MonoScript*>(Object::IDToPointer(id)))
                DestroySingleObject(asset);
    }
}
}  // namespace
