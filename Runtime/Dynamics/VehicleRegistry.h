#pragma once
// The vehicles of the physics scene: every rigid body that carries wheel
// colliders owns one kit vehicle, registered here under an index. The index
// + 1 is stamped into the high half of query filter word 2 of the vehicle's
// own shapes and wheels, so that its suspension rays pass through its own
// chassis; every fixed step casts all suspension rays in one batch and
// updates the vehicles before the scene steps. Main thread only.

#include <cstdint>

#include "Kits/Physics3DKit/Vehicles.h"

// The memory of the batch query: the header, then `capacity` ray results and
// as many hits, in one block.
struct SuspensionQueryBuffer
{
    physics3d::RaycastQueryResult* results;
    physics3d::QueryHit* hits;
    physics3d::BatchQueryPreFilterShader preFilter;
    uint32_t reserved[2];
    uint32_t capacity;
};

// The vehicle's index; its wheels' query records are refilled by every update.
int RegisterVehicle(physics3d::VehicleNoDrive& vehicle, physics3d::WheelQueryResult* results,
                    uint32_t count);
// The last vehicle moves into the freed index (its body told of the new index).
void UnregisterVehicle(physics3d::VehicleNoDrive& vehicle, int index);
// The vehicle's shapes and wheels are stamped again at the next update.
void MarkVehicleDirty(int index);
// Stamps, grows the query buffer when the wheels outgrew it, casts the
// suspension rays and updates every vehicle by dt with the scene's gravity.
void UpdateVehicles(float dt);

SuspensionQueryBuffer* CreateSuspensionQueryBuffer(uint32_t capacity);
physics3d::BatchQuery* CreateSuspensionBatchQuery(SuspensionQueryBuffer& buffer,
                                                  physics3d::Scene& scene);
// A suspension ray passes its own vehicle, triggers, what its layer or an
// ignored pair keeps apart and shapes whose detection is off.
int SuspensionPreFilter(physics3d::FilterData wheel, physics3d::FilterData shape,
                        const void* constantBlock, uint32_t constantBlockSize, uint16_t& hitFlags);

// The scene's life cycle: sized with each new scene, emptied with it, freed
// at physics shutdown.
void PrepareVehicleRegistry(physics3d::Scene& scene);
void ReleaseVehicleRegistry();
void FreeVehicleRegistry();

// What the registry holds.
uint32_t GetRegisteredVehicleCount();
physics3d::VehicleNoDrive* GetRegisteredVehicle(uint32_t index);
int GetTotalWheelCount();
uint32_t GetSuspensionQueryCapacity();
