/*
 * Sorts objects into buckets by class and makes their after-load calls bucket by bucket, lowest
 * index first. Add stores each object's pointer and instance ID; RegisterObjects works on the
 * pointers, while repairs and awakenings look each entry up by ID and pass over those that are
 * gone, so entries have to be registered by then. For objects loaded from disk the awakenings of
 * the whole queue first repair the entire load. Awakening one bucket by index leaves that to the
 * caller, and AwakeObject takes a single object through the same steps without a queue.
 */
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"

#include <algorithm>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/PPtr.h"

namespace
{
// The repairs every object read from a file gets before any of them wakes, in
// this order over the whole load: each component is listed by the game object
// it names; each transform drops dangling links to its children and is listed
// by its parent (merging transforms walks those links); each game object drops
// the component entries that did not load and the rest of its consistency
// step. Damaged files would otherwise leave null entries and dangling links
// that crash the player later.
enum LoadRepairStep
{
    kListComponents,
    kRepairTransforms,
    kRepairGameObjects,
};
constexpr LoadRepairStep kLoadRepairSteps[] = {kListComponents, kRepairTransforms,
                                               kRepairGameObjects};

// Called with every object for every step; an object whose class the step does not concern is left
// alone.
void RepairLoadedObject(Object& object, LoadRepairStep step)
{
    const int classID = object.GetClassID();
    switch (step)
    {
        // The class ID check is what makes the static_cast valid.
        case kListComponents:
            if (IsDerivedFromClassID(classID, ClassID(Component)))
                static_cast<Component&>(object).AttachToUnlistingGameObject(false);
            break;
        case kRepairTransforms:
            if (IsDerivedFromClassID(classID, ClassID(Transform)))
                object.CheckConsistency();
            break;
        // Compares for the exact class, where the other two steps also take derived classes.
        case kRepairGameObjects:
            if (classID == ClassID(GameObject))
                object.CheckConsistency();
            break;
    }
}
}  // namespace

// The order of the tests matters. Animator, MonoBehaviour, the rigid bodies, Collider2D and Canvas
// are components too, and would land in bucket 5 if the general Component test came first. A class
// that matches nothing goes to bucket 1.
int GetAwakeBucketForClass(int classID)
{
    if (classID == ClassID(Animator))
        return 6;
    if (classID == ClassID(MonoBehaviour))
        return 8;
    if (classID == ClassID(TerrainData))
        return 7;
    if (classID == ClassID(Rigidbody2D) || classID == ClassID(Rigidbody))
        return 2;
    if (IsDerivedFromClassID(classID, ClassID(Collider2D)))
        return 3;
    if (classID == ClassID(GameObject))
        return 5;
    if (classID == ClassID(Canvas))
        return 4;
    if (IsDerivedFromClassID(classID, ClassID(Component)))
        return 5;
    if (IsDerivedFromClassID(classID, ClassID(GameManager)))
        return 0;
    return 1;
}

int GetScriptExecutionOrder(int instanceID)
{
    Object* object = InstanceIDToObject(instanceID);
    // The hook may be unset, in which case all scripts share order 0 and sort by instance ID
    // alone.
    const auto executionOrder = g_ScriptComponentHooks->executionOrder;
    if (object == nullptr || executionOrder == nullptr ||
        !IsDerivedFromClassID(object->GetClassID(), ClassID(MonoBehaviour)))
        return 0;
    return executionOrder(*object);
}

// One initialiser for each of the kBucketCount buckets, so that all of them allocate under the
// caller's label. A further bucket needs a further entry here.
AwakeFromLoadQueue::AwakeFromLoadQueue(MemLabelIdentifier label)
    : m_Buckets{Bucket(label), Bucket(label), Bucket(label), Bucket(label), Bucket(label),
                Bucket(label), Bucket(label), Bucket(label), Bucket(label)}
{
}

void AwakeFromLoadQueue::Reserve(size_t n)
{
    // How the n objects will spread over the classes is not known, so each of these buckets gets
    // room for all of them. Bucket 0 grows as needed.
    for (int i = 1; i < kBucketCount; ++i)
        m_Buckets[i].reserve(n);
}

void AwakeFromLoadQueue::Add(Object& object)
{
    int classID = object.GetClassID();
    // The ID is stored beside the pointer because the pointer may dangle once awakenings or
    // repairs have destroyed the object.
    m_Buckets[GetAwakeBucketForClass(classID)].push_back(
        Item{&object, object.GetInstanceID(), classID});
}

void AwakeFromLoadQueue::RegisterObjects()
{
    // The lock is taken once for the whole queue. The loop has to use the stored pointers, as the
    // objects cannot be found by ID before this.
    Object::LockObjectMap();
    for (const Bucket& bucket : m_Buckets)
        for (const Item& item : bucket)
            Object::SetClassIDAndRegister(item.object);
    Object::UnlockObjectMap();
}

void AwakeFromLoadQueue::RepairLoadedObjects()
{
    // The step is the outermost loop: one repair is finished for the whole load before the next
    // begins. Each object is looked up again every time, since an earlier repair may have
    // destroyed it.
    for (LoadRepairStep step : kLoadRepairSteps)
        for (const Bucket& bucket : m_Buckets)
            for (const Item& item : bucket)
                if (Object* object = Object::IDToPointer(item.instanceID))
                    RepairLoadedObject(*object, step);
}

void AwakeFromLoadQueue::AwakeByInstanceID(AwakeMode awakeMode)
{
    if (awakeMode == kDidLoadFromDisk)
        RepairLoadedObjects();
    for (Bucket& bucket : m_Buckets)
    {
        // Applies to the script bucket as well: execution order plays no part on this path.
        std::sort(bucket.begin(), bucket.end(),
                  [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
        AwakeBucket(bucket, awakeMode, false);
    }
}

void AwakeFromLoadQueue::AwakeInOrder(AwakeMode awakeMode, bool checkConsistency)
{
    if (awakeMode == kDidLoadFromDisk)
        RepairLoadedObjects();
    for (int i = 0; i < kBucketCount; ++i)
    {
        if (i == kScriptBucket)
            SortByExecutionOrder(m_Buckets[i]);
        AwakeBucket(m_Buckets[i], awakeMode, checkConsistency);
    }
}

void AwakeFromLoadQueue::AwakeBucket(const Bucket& bucket, AwakeMode awakeMode,
                                     bool checkConsistency)
{
    if (checkConsistency)
    {
        // A pass of its own, so that no object of the bucket wakes while another is still
        // unchecked.
        for (size_t i = 0; i < bucket.size(); ++i)
            if (Object* object = InstanceIDToObject(bucket[i].instanceID))
                object->CheckConsistency();
    }
    // Entries are reached by index and the size is read on every round, so the loop holds no
    // iterator that a growing bucket would invalidate.
    for (size_t i = 0; i < bucket.size(); ++i)
        if (Object* object = InstanceIDToObject(bucket[i].instanceID))
            object->OnAfterLoad(awakeMode);
}

void AwakeFromLoadQueue::SortByExecutionOrder(Bucket& bucket)
{
    struct Keyed
    {
        int order;
        Item item;
    };
    // The order of each script is fetched once up front. The comparison then works on fixed keys,
    // and the hook is not called again for every comparison.
    dynamic_array<Keyed> keyed(bucket.get_memory_label());
    keyed.reserve(bucket.size());
    for (const Item& item : bucket)
        keyed.push_back(Keyed{GetScriptExecutionOrder(item.instanceID), item});
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed& a, const Keyed& b)
              {
                  if (a.order != b.order)
                      return a.order < b.order;
                  // Orders 0, 0 and -100 for IDs 10, 12 and 5 give the sequence 5, 12, 10.
                  return a.item.instanceID > b.item.instanceID;
              });
    for (size_t i = 0; i < keyed.size(); ++i)
        bucket[i] = keyed[i].item;
}

void AwakeFromLoadQueue::AwakeBucket(int index, AwakeMode awakeMode)
{
    if (index == kScriptBucket)
        SortByExecutionOrder(m_Buckets[index]);
    AwakeBucket(m_Buckets[index], awakeMode, false);
}

void AwakeFromLoadQueue::ClearBucket(int index)
{
    m_Buckets[index].clear_dealloc();
}

void AwakeFromLoadQueue::Clear()
{
    for (Bucket& bucket : m_Buckets)
        bucket.clear_dealloc();
}

void AwakeFromLoadQueue::AwakeObject(Object& object, AwakeMode awakeMode)
{
    if (awakeMode == kDidLoadFromDisk)
    {
        // Read before the repairs, because a repair may destroy the object and the reference could
        // then no longer be used.
        const int instanceID = object.GetInstanceID();
        for (LoadRepairStep step : kLoadRepairSteps)
            if (Object* alive = Object::IDToPointer(instanceID))
                RepairLoadedObject(*alive, step);
        // The object did not survive its repairs, so the reference is dead and must not be woken.
        if (Object::IDToPointer(instanceID) == nullptr)
            return;
    }
    object.OnAfterLoad(awakeMode);
}
