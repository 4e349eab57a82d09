/*
 * Checks the order in which the load queue wakes objects: bucket by bucket according to class,
 * then by a rule within the bucket, which is execution order for scripts and instance ID for
 * loaded objects. The helpers make labelled objects that write to one shared scene log when they
 * are checked or awoken. A test adds them to a queue out of order, wakes the queue and compares
 * the log, which TakeSceneLog also empties for the next comparison. The queue does not own the
 * objects, so each test destroys its own at the end.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/ObjectModel/Tests/TestClasses.h"

namespace
{
using Log = std::vector<std::string>;

// Canvas, Animator and MonoBehaviour have buckets of their own instead of the one Behaviour gets,
// while BoxCollider2D shares the bucket of Collider2D. The class name is printed on failure
// because the loop would otherwise not tell which row was wrong.
TEST(AwakeFromLoadQueue, BucketOfAClass)
{
    struct Case
    {
        int classID;
        int bucket;
    } cases[] = {
        {kTestManagerClassID, 0},  // derived from GameManager
        {ClassID(EditorExtension), 1}, {ClassID(NamedObject), 1},   {kTestNamedClassID, 1},
        {ClassID(Rigidbody), 2},       {ClassID(Rigidbody2D), 2},   {ClassID(BoxCollider2D), 3},
        {ClassID(Collider2D), 3},      {ClassID(Canvas), 4},        {ClassID(GameObject), 5},
        {ClassID(Transform), 5},       {ClassID(RectTransform), 5}, {kTestComponentClassID, 5},
        {ClassID(Behaviour), 5},       {ClassID(Animator), 6},      {ClassID(TerrainData), 7},
        {ClassID(MonoBehaviour), 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetAwakeBucketForClass(c.classID), c.bucket) << Object::ClassIDToName(c.classID);
}

// A recording object of the class, labelled; the stand-in classes record like TestComponent.
Object& Recording(int classID, const std::string& label, int instanceID = 0)
{
    // With the default ID of 0 the object still ends up with a distinct run-time ID, which the
    // script test relies on when it keys a map by it.
    Object* object =
        CreateObjectFromClassID(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
    // The label belongs to the concrete recording class, not to Object, so the cast has to match
    // what the factory built for this ID. A static_cast does not notice a mismatch: a class
    // recorded by something other than TestComponent needs its own branch here.
    if (classID == kTestManagerClassID)
        static_cast<TestRecordingObject<kTestManagerClassID>*>(object)->label = label;
    else if (classID == ClassID(TerrainData))
        static_cast<TestRecordingObject<ClassID(TerrainData)>*>(object)->label = label;
    else
        static_cast<TestComponent*>(object)->label = label;
    return *object;
}

// A recording object of class EditorExtension's test subclass, for bucket 1.
Object& RecordingOther(const std::string& label)
{
    using Other = TestRecordingObject<kTestBaseClassID>;
    // Built directly through the class's producer instead of by class ID, so the instance ID has
    // to be assigned by hand below.
    auto* object = static_cast<Other*>(
        ClassRegistrationDetail::ProduceObject<Other>(kMemBaseObject, kCreateObjectDefault));
    object->label = label;
    Object::AssignNewInstanceID(object);
    return *object;
}

TEST(AwakeFromLoadQueue, AwakesBucketByBucket)
{
    // Listed from bucket 8 down to bucket 0, so waking in the order of adding would give exactly
    // the reverse of the expected log.
    std::vector<Object*> objects = {
        &Recording(ClassID(MonoBehaviour), "script"),
        &Recording(ClassID(TerrainData), "terrain data"),
        &Recording(ClassID(Animator), "animator"),
        &Recording(kTestComponentClassID, "component"),
        &Recording(ClassID(Canvas), "canvas"),
        &Recording(ClassID(BoxCollider2D), "collider 2D"),
        &Recording(ClassID(Rigidbody), "rigid body"),
        &RecordingOther("other"),
        &Recording(kTestManagerClassID, "manager"),
    };
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(objects.size());
    for (Object* object : objects)
        queue.Add(*object);
    // The number in each log entry is the awake mode passed here. With false as the second
    // argument no "check" entries are written before the awakes.
    queue.AwakeInOrder(kInstantiateOrCreateFromCodeAwakeFromLoad, false);
    EXPECT_EQ(TakeSceneLog(), (Log{"manager awake 4", "other awake 4", "rigid body awake 4",
                                   "collider 2D awake 4", "canvas awake 4", "component awake 4",
                                   "animator awake 4", "terrain data awake 4", "script awake 4"}));
    for (Object* object : objects)
        DestroySingleObject(object);
}

// The hook is a plain function pointer and cannot capture the map, so it reaches it through this
// pointer, which must be set before the hook is called.
std::map<int, int>* g_ExecutionOrders = nullptr;

int ExecutionOrderOf(Object& script)
{
    auto it = g_ExecutionOrders->find(script.GetInstanceID());
    return it != g_ExecutionOrders->end() ? it->second : 0;  // no script: 0
}

TEST(AwakeFromLoadQueue, ScriptsAwakeByExecutionOrderThenDescendingInstanceID)
{
    // The order of creation matters: IDs go down, so the missing script has a higher ID than the
    // two zeros, and the older zero a higher one than the newer.
    Object& early = Recording(ClassID(MonoBehaviour), "early");
    Object& missing = Recording(ClassID(MonoBehaviour), "missing script");
    Object& olderZero = Recording(ClassID(MonoBehaviour), "older zero");
    Object& newerZero = Recording(ClassID(MonoBehaviour), "newer zero");
    Object& late = Recording(ClassID(MonoBehaviour), "late");
    // The missing script is left out on purpose. Its lookup gives 0, so it competes with the two
    // zeros on instance ID alone and, being the oldest of the three, wakes before them.
    std::map<int, int> orders = {{early.GetInstanceID(), -100},
                                 {olderZero.GetInstanceID(), 0},
                                 {newerZero.GetInstanceID(), 0},
                                 {late.GetInstanceID(), 5}};
    g_ExecutionOrders = &orders;
    // The previous hook is kept so that it can be put back for the tests that run later in the
    // same process.
    const auto installed =
        std::exchange(g_ScriptComponentHooks.EntriesForTests().executionOrder, &ExecutionOrderOf);
    EXPECT_EQ(GetScriptExecutionOrder(early.GetInstanceID()), -100);
    EXPECT_EQ(GetScriptExecutionOrder(0), 0);

    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (Object* object : {&late, &olderZero, &missing, &newerZero, &early})
        queue.Add(*object);
    queue.AwakeInOrder(kActivateAwakeFromLoad, false);
    // Run-time IDs decrease: among equal orders the one made earlier has the higher ID and wakes
    // first.
    EXPECT_EQ(TakeSceneLog(), (Log{"early awake 8", "missing script awake 8", "older zero awake 8",
                                   "newer zero awake 8", "late awake 8"}));
    // Without a hook the order falls back to 0, even for the script whose map entry says -100.
    g_ScriptComponentHooks.EntriesForTests().executionOrder = nullptr;
    EXPECT_EQ(GetScriptExecutionOrder(early.GetInstanceID()), 0);
    g_ScriptComponentHooks.EntriesForTests().executionOrder = installed;
    for (Object* object : {&late, &olderZero, &missing, &newerZero, &early})
        DestroySingleObject(object);
}

TEST(AwakeFromLoadQueue, ObjectsDestroyedByAnEarlierAwakeAreSkipped)
{
    auto& first = static_cast<TestComponent&>(Recording(kTestComponentClassID, "first"));
    Object& second = Recording(kTestComponentClassID, "second");
    Object& third = Recording(kTestComponentClassID, "third");
    // Destroys an object that is still waiting in the queue, in the same bucket and behind the one
    // being awoken.
    first.onAfterLoad = [&](TestComponent&, int) { DestroySingleObject(&second); };
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (Object* object : {static_cast<Object*>(&first), &second, &third})
        queue.Add(*object);
    // With true, all queued objects are checked before the first one is awoken. That is why
    // "second" has a check entry but no awake entry.
    queue.AwakeInOrder(kDidLoadFromDisk, true);
    EXPECT_EQ(TakeSceneLog(), (Log{"first check", "second check", "third check", "first awake 3",
                                   "third awake 3"}));
    // The second object was already destroyed by the callback, so only the other two are left to
    // destroy.
    DestroySingleObject(&first);
    DestroySingleObject(&third);
}

TEST(AwakeFromLoadQueue, LoadedObjectsAreRegisteredThenAwokenByInstanceID)
{
    // Read on a loading thread: named but not yet in the map.
    auto make = [](int classID, int instanceID, const char* label) -> Object&
    {
        Object* object = CreateObjectFromClassID(classID, instanceID, kMemBaseObject,
                                                 kCreateObjectFromNonMainThread);
        static_cast<TestComponent*>(object)->label = label;
        return *object;
    };
    Object& body = make(ClassID(Rigidbody), 7005, "body 7005");
    Object& high = make(kTestComponentClassID, 7003, "component 7003");
    Object& low = make(kTestComponentClassID, 7001, "component 7001");
    AwakeFromLoadQueue queue(kMemTempAlloc);
    // Added as 7003, 7005, 7001. The body wakes first despite the highest ID because bucket 2
    // comes before bucket 5; the two components then follow in ascending ID, 7001 before 7003.
    for (Object* object : {&high, &body, &low})
        queue.Add(*object);
    EXPECT_EQ(Object::IDToPointer(7001), nullptr);
    // Registration is a separate step that has to precede waking if an awake is to find other
    // loaded objects by ID.
    queue.RegisterObjects();
    EXPECT_EQ(Object::IDToPointer(7001), &low);
    EXPECT_EQ(Object::IDToPointer(7005), &body);
    queue.AwakeByInstanceID(kDidLoadFromDisk);
    EXPECT_EQ(TakeSceneLog(),
              (Log{"body 7005 awake 3", "component 7001 awake 3", "component 7003 awake 3"}));

    // Clearing forgets the entries but leaves the objects alive: the second awake logs nothing,
    // and the objects still have to be destroyed below.
    queue.Clear();
    EXPECT_EQ(queue.GetBucketSize(5), 0u);
    queue.AwakeByInstanceID(kDidLoadFromDisk);
    EXPECT_TRUE(TakeSceneLog().empty());
    for (Object* object : {&high, &body, &low})
        DestroySingleObject(object);
}
}  // namespace
