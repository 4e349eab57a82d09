#pragma once
// AwakeFromLoadQueue: objects just read from files, cloned or activated,
// collected into nine buckets by class so that their after-load calls run in an
// order that lets managers, bodies, colliders, canvases and scripts find what
// they depend on:
//   0 game managers, 1 other objects that are no components, 2 Rigidbody and
//   Rigidbody2D, 3 the Collider2D family, 4 Canvas, 5 GameObject and the other
//   components, 6 Animator, 7 TerrainData, 8 MonoBehaviour.
// Entries are resolved again by instance ID when their call is due, so an
// object destroyed by an earlier call is skipped.
// Objects read from a file (awake mode kDidLoadFromDisk) are first repaired
// where damaged data would crash the player: components missing from their
// game object's list, transforms' dangling child links, game objects' entries
// of components that did not load (RepairLoadedObjects).

#include <cstddef>

#include "Foundation/Allocator/MemoryLabels.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/Serialize/ObjectModelCalls.h"

class Object;

int GetAwakeBucketForClass(int classID);

// A script component's script execution order, from script hosting
// (g_ScriptComponentHooks): 0 unless the ID names a live script component
// whose script gives an order.
int GetScriptExecutionOrder(int instanceID);

class AwakeFromLoadQueue final : public LoadedObjectQueue
{
public:
    enum
    {
        kBucketCount = 9,
        kScriptBucket = 8
    };

    explicit AwakeFromLoadQueue(MemLabelIdentifier label);
    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    // Room for n entries in buckets 1 to 8.
    void Reserve(size_t n) override;
    void Add(Object& object) override;
    // Makes every queued object findable by instance ID (under the object-map lock).
    void RegisterObjects() override;
    // Bucket by bucket, each sorted by ascending instance ID.
    void AwakeByInstanceID(AwakeMode awakeMode);
    // Bucket by bucket in the order of addition, the script bucket sorted by
    // execution order (lower first; equal orders: higher instance ID first);
    // with checkConsistency every object of a bucket is checked before any wakes.
    void AwakeInOrder(AwakeMode awakeMode, bool checkConsistency);
    // The load repairs of every queued object, before any wakes; run by the
    // awakenings with kDidLoadFromDisk.
    void RepairLoadedObjects();
    // One bucket as AwakeInOrder awakens it, without consistency checks or repairs.
    void AwakeBucket(int index, AwakeMode awakeMode);
    void ClearBucket(int index);
    void Clear();

    static void AwakeObject(Object& object, AwakeMode awakeMode);

    size_t GetBucketSize(int index) const { return m_Buckets[index].size(); }
    // The instance ID of entry i of a bucket, in the order of addition.
    int GetInstanceIDInBucket(int index, size_t i) const { return m_Buckets[index][i].instanceID; }

private:
    struct Item
    {
        Object* object;
        int instanceID;
        int classID;
    };
    using Bucket = dynamic_array<Item>;

    static void AwakeBucket(const Bucket& bucket, AwakeMode awakeMode, bool checkConsistency);
    static void SortByExecutionOrder(Bucket& bucket);

    Bucket m_Buckets[kBucketCount];
};
