/*
 * Keeps the registered vehicles packed in one array, with their wheel query results at the same
 * indices, so that one raycast call and one update call step them all. A vehicle's index also
 * identifies it in queries: index + 1 is stamped into the upper half of word2 on its shapes and
 * wheels, and SuspensionPreFilter lets a wheel's ray pass shapes with its own stamp. Registering
 * or moving a vehicle only marks its index; UpdateVehicles writes the stamps, enlarges the query
 * buffer if needed, then casts and updates. PrepareVehicleRegistry has to come first, since it
 * creates the friction table the update reads.
 */
#include "Runtime/Dynamics/VehicleRegistry.h"

#include <new>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"

namespace
{
constexpr uint32_t kFirstQueryCapacity = 128;
// Spare room added when the buffer is replaced, so that the next few wheels do not replace it
// again.
constexpr uint32_t kQueryHeadroom = 32;
constexpr uint32_t kFirstDirtyBits = 256;

struct Registry
{
    dynamic_array<physics3d::VehicleNoDrive*> vehicles{kMemPhysics};
    dynamic_array<physics3d::VehicleWheelQueryResult> results{kMemPhysics};
    dynamic_array<uint32_t> dirty{kMemPhysics};
    // One byte per vehicle index, nonzero while the index waits in dirty. An index still listed
    // there with a zero byte is skipped.
    dynamic_array<uint8_t> dirtyBits{kMemPhysics};
    // Sum of the wheel counts, each rounded up to a multiple of four, so it can exceed the real
    // number of wheels.
    int totalWheels = 0;
    SuspensionQueryBuffer* buffer = nullptr;
    physics3d::BatchQuery* batchQuery = nullptr;
    physics3d::VehicleDrivableSurfaceToTireFrictionPairs* frictionPairs = nullptr;
};

Registry s_Registry;

// Clears the two low bits: 13 becomes 12. A caller that wants to round up adds 3 first.
int RoundDownToFour(int count)
{
    return count & ~3;
}

// Lists the index for stamping once; the bit set grows to hold it.
void MarkDirty(uint32_t index)
{
    Registry& r = s_Registry;
    if (index >= r.dirtyBits.size())
        r.dirtyBits.resize_initialized(index + 1, 0);
    if (r.dirtyBits[index] != 0)
        return;
    r.dirty.push_back(index);
    r.dirtyBits[index] = 1;
}

// Replaces the upper half and keeps the lower 16 bits, which hold other filter flags: 0x00030010
// with stamp 0x00010000 gives 0x00010010.
uint32_t Stamped(uint32_t word2, uint32_t stamp)
{
    return stamp | (word2 & 0xFFFFu);
}

void StampVehicle(physics3d::VehicleNoDrive& vehicle, uint32_t index)
{
    // One is added so that 0 can mean "no vehicle"; index 2 gives 0x00030000.
    const uint32_t stamp = (index + 1) << 16;
    if (physics3d::RigidDynamic* actor = vehicle.getRigidDynamicActor())
    {
        physics3d::Shape* shapes[8];
        const uint32_t count = actor->getNbShapes();
        // Reads the shapes through a fixed array of eight: 11 shapes take two rounds, of 8 and 3.
        for (uint32_t start = 0; start < count; start += 8)
        {
            const uint32_t batch = actor->getShapes(shapes, 8, start);
            for (uint32_t i = 0; i < batch; ++i)
            {
                physics3d::FilterData data = shapes[i]->getQueryFilterData();
                data.word2 = Stamped(data.word2, stamp);
                shapes[i]->setQueryFilterData(data);
            }
        }
    }
    physics3d::VehicleWheelsSimData& sim = vehicle.getWheelsSimData();
    for (uint32_t wheel = 0; wheel < sim.getNbWheels(); ++wheel)
    {
        physics3d::FilterData data = sim.getSceneQueryFilterData(wheel);
        data.word2 = Stamped(data.word2, stamp);
        sim.setSceneQueryFilterData(wheel, data);
    }
}

void ReplaceQueryBuffer(uint32_t capacity)
{
    Registry& r = s_Registry;
    // The batch query goes first because it was created with pointers into the buffer. Without a
    // scene it stays null, and UpdateVehicles then stops before the raycasts.
    if (r.batchQuery != nullptr)
        r.batchQuery->release();
    if (r.buffer != nullptr)
        TAVIX_FREE(kMemPhysics, r.buffer);
    r.batchQuery = nullptr;
    r.buffer = CreateSuspensionQueryBuffer(capacity);
    if (physics3d::Scene* scene = GetPhysicsScene())
        r.batchQuery = CreateSuspensionBatchQuery(*r.buffer, *scene);
}
}  // namespace

// Stores both pointers without copying what they point at, so the vehicle and its results must
// stay alive until it is unregistered. The returned index holds until another vehicle's removal
// moves this one.
int RegisterVehicle(physics3d::VehicleNoDrive& vehicle, physics3d::WheelQueryResult* results,
                    uint32_t count)
{
    Registry& r = s_Registry;
    // The total is already a multiple of four, so adding 3 and rounding down rounds this vehicle's
    // count up: 8 + 5 + 3 = 16 stays 16.
    r.totalWheels = RoundDownToFour(r.totalWheels + int(vehicle.getNbWheels()) + 3);
    const uint32_t index = uint32_t(r.vehicles.size());
    r.vehicles.push_back(&vehicle);
    r.results.push_back(physics3d::VehicleWheelQueryResult{results, count});
    MarkDirty(index);
    return int(index);
}

// Expects the vehicle's current index and the wheel count it was registered with. The vehicle
// itself is not freed here.
void UnregisterVehicle(physics3d::VehicleNoDrive& vehicle, int index)
{
    Registry& r = s_Registry;
    // Takes off the same rounded count that registering added: 16 - 3 = 13 becomes 12, four less.
    r.totalWheels = RoundDownToFour(r.totalWheels - int(vehicle.getNbWheels()));
    const uint32_t last = uint32_t(r.vehicles.size()) - 1;
    if (uint32_t(index) != last)
    {
        r.vehicles[size_t(index)] = r.vehicles[last];
        r.results[size_t(index)] = r.results[last];
        // The moved vehicle's shapes and wheels still carry the stamp of its old index, so they
        // need a new one, and its body has to learn the index it will be addressed by.
        MarkDirty(uint32_t(index));
        physics3d::VehicleNoDrive& moved = *r.vehicles[size_t(index)];
        if (auto* body = static_cast<Rigidbody*>(moved.getRigidDynamicActor()->userData))
            body->SetVehicleIndex(index);
    }
    // Cancels a stamp still pending for the slot that disappears.
    if (last < r.dirtyBits.size())
        r.dirtyBits[last] = 0;
    r.vehicles.resize_uninitialized(last);
    r.results.resize_uninitialized(last);
}

void MarkVehicleDirty(int index)
{
    // A body without a vehicle has index -1, which is ignored.
    if (index >= 0)
        MarkDirty(uint32_t(index));
}

void UpdateVehicles(float dt)
{
    Registry& r = s_Registry;
    for (uint32_t index : r.dirty)
    {
        // An index can be listed twice when its slot was dropped and filled again between updates.
        // The first entry stamps it and clears the byte, and the second is skipped here.
        if (index >= r.dirtyBits.size() || r.dirtyBits[index] == 0)
            continue;
        r.dirtyBits[index] = 0;
        if (index < r.vehicles.size())
            StampVehicle(*r.vehicles[index], index);
    }
    r.dirty.clear();

    if (r.buffer == nullptr || r.buffer->capacity < uint32_t(r.totalWheels))
        ReplaceQueryBuffer(uint32_t(r.totalWheels) + kQueryHeadroom);
    physics3d::Scene* scene = GetPhysicsScene();
    if (r.vehicles.empty() || scene == nullptr || r.batchQuery == nullptr)
        return;
    // Must run before the update below, which works from the hits these rays find.
    physics3d::VehicleSuspensionRaycasts(*r.batchQuery, uint32_t(r.vehicles.size()),
                                         r.vehicles.data(), r.buffer->capacity, r.buffer->results,
                                         nullptr);
    physics3d::VehicleUpdates(dt, scene->getGravity(), *r.frictionPairs,
                              uint32_t(r.vehicles.size()), r.vehicles.data(), r.results.data(),
                              nullptr);
}

SuspensionQueryBuffer* CreateSuspensionQueryBuffer(uint32_t capacity)
{
    // One block holds the header, the results and the hits, so a single free releases all three.
    // The extra 16 bytes cover rounding the header size up to the next multiple of 16.
    const size_t size =
        sizeof(SuspensionQueryBuffer) +
        capacity * (sizeof(physics3d::RaycastQueryResult) + sizeof(physics3d::QueryHit)) + 16;
    auto* block = static_cast<uint8_t*>(TAVIX_MALLOC_ALIGNED(kMemPhysics, size, 16));
    auto* buffer = new (block) SuspensionQueryBuffer{};
    uint8_t* at = block + ((sizeof(SuspensionQueryBuffer) + 15) & ~size_t(15));
    buffer->results = reinterpret_cast<physics3d::RaycastQueryResult*>(at);
    for (uint32_t i = 0; i < capacity; ++i)
        new (&buffer->results[i]) physics3d::RaycastQueryResult();
    buffer->hits = reinterpret_cast<physics3d::QueryHit*>(
        at + capacity * sizeof(physics3d::RaycastQueryResult));
    for (uint32_t i = 0; i < capacity; ++i)
        new (&buffer->hits[i]) physics3d::QueryHit();
    buffer->preFilter = &SuspensionPreFilter;
    buffer->reserved[0] = buffer->reserved[1] = 0;
    buffer->capacity = capacity;
    return buffer;
}

physics3d::BatchQuery* CreateSuspensionBatchQuery(SuspensionQueryBuffer& buffer,
                                                  physics3d::Scene& scene)
{
    physics3d::BatchQueryDesc desc;
    desc.filterShaderData = nullptr;
    desc.filterShaderDataSize = 0;
    desc.preFilterShader = buffer.preFilter;
    desc.postFilterShader = nullptr;
    desc.userRaycastResultBuffer = buffer.results;
    desc.userRaycastHitBuffer = buffer.hits;
    desc.raycastResultBufferSize = buffer.capacity;
    desc.raycastHitBufferSize = buffer.capacity;
    return physics3d::CreateBatchQuery(scene, desc);
}

int SuspensionPreFilter(physics3d::FilterData wheel, physics3d::FilterData shape, const void*,
                        uint32_t, uint16_t&)
{
    // The test for 0 matters: without it, a wheel with no stamp would pass through every shape
    // that has none either.
    const uint32_t own = wheel.word2 >> 16;
    if (own != 0 && own == (shape.word2 >> 16))
        return physics3d::kQueryNoHit;
    if (const Collider* collider = ColliderOf(shape))
        if (collider->SupportsIsTrigger() && collider->GetIsTrigger())
            return physics3d::kQueryNoHit;
    // This flag sits in the lower half of word2, which stamping leaves as it was. Set on either
    // side, it rules out the hit.
    if (((wheel.word2 | shape.word2) & 0x10u) != 0)
        return physics3d::kQueryNoHit;
    if (const PhysicsManager* manager = GetPhysicsManagerPtr())
        if (manager->GetIgnoreLayerCollision(int(wheel.word0 & 0xFF), int(shape.word0 & 0xFF)) ||
            manager->IsColliderPairIgnored(wheel, shape))
            return physics3d::kQueryNoHit;
    return physics3d::kQueryBlock;
}

void PrepareVehicleRegistry(physics3d::Scene& scene)
{
    Registry& r = s_Registry;
    r.vehicles.reserve(256);
    r.results.reserve(256);
    r.dirty.reserve(256);
    r.dirtyBits.resize_initialized(kFirstDirtyBits, 0);
    r.totalWheels = 0;
    r.buffer = CreateSuspensionQueryBuffer(kFirstQueryCapacity);
    r.batchQuery = CreateSuspensionBatchQuery(*r.buffer, scene);
    r.frictionPairs = physics3d::VehicleDrivableSurfaceToTireFrictionPairs::allocate(1, 1);
    const physics3d::Material* noMaterial = nullptr;
    const uint32_t surfaceType = 0;
    r.frictionPairs->setup(1, 1, &noMaterial, &surfaceType);
}

// Also frees the vehicles that are still registered, so those must not be unregistered or freed
// again afterwards.
void ReleaseVehicleRegistry()
{
    Registry& r = s_Registry;
    if (r.buffer != nullptr)
        TAVIX_FREE(kMemPhysics, r.buffer);
    r.buffer = nullptr;
    if (r.batchQuery != nullptr)
        r.batchQuery->release();
    r.batchQuery = nullptr;
    if (r.frictionPairs != nullptr)
        r.frictionPairs->release();
    r.frictionPairs = nullptr;
    for (physics3d::VehicleNoDrive* vehicle : r.vehicles)
        vehicle->free();
    r.vehicles.clear();
    r.results.clear();
    r.dirty.clear();
    r.dirtyBits.clear_dealloc();
    r.totalWheels = 0;
}

// Gives back the array storage that ReleaseVehicleRegistry keeps. It frees no vehicles, so it
// belongs after that call.
void FreeVehicleRegistry()
{
    Registry& r = s_Registry;
    r.vehicles.clear_dealloc();
    r.results.clear_dealloc();
    r.dirty.clear_dealloc();
    r.dirtyBits.clear_dealloc();
}

uint32_t GetRegisteredVehicleCount()
{
    return uint32_t(s_Registry.vehicles.size());
}

physics3d::VehicleNoDrive* GetRegisteredVehicle(uint32_t index)
{
    return index < s_Registry.vehicles.size() ? s_Registry.vehicles[index] : nullptr;
}

int GetTotalWheelCount()
{
    return s_Registry.totalWheels;
}

uint32_t GetSuspensionQueryCapacity()
{
    return s_Registry.buffer != nullptr ? s_Registry.buffer->capacity : 0;
}
