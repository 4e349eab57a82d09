#pragma once
// The particles of one system as parallel arrays, one per attribute, all of the
// same length. rotationalSpeed and axisOfRotation exist only once enabled; up to
// two emission accumulators serve the birth sub-emitters. A particle is removed
// by moving the last one into its slot, so loops that remove examine the same
// slot again and particle order is not stable.

#include <cstddef>
#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"

// One particle collision, in world space.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;             // never 0
    int32_t rigidBodyOrColliderInstanceID;  // receives the collision message
};

struct ParticleSystemParticles
{
    static constexpr int kMaxEmitAccumulators = 2;

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<float> rotation;
    dynamic_array<float> rotationalSpeed;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float> lifetime;
    dynamic_array<float> startLifetime;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> emitAccumulator[kMaxEmitAccumulators];

    bool usesRotationalSpeed = false;
    bool usesAxisOfRotation = false;
    int numEmitAccumulators = 0;

    // Collision events: one buffer being filled, the other holding the last frame's.
    dynamic_array<ParticleCollisionEvent> collisionEvents[2];
    int currentCollisionEventBuffer = 0;
    bool collisionMessagesWanted = false;

    size_t GetParticleCount() const { return position.size(); }
    // Every present array gets length n; existing values stay, new slots are
    // the caller's to fill. Capacity never shrinks.
    void SetUsedSize(size_t n);
    void Clear() { SetUsedSize(0); }

    // Both only while the array is absent.
    void EnableRotationalSpeed();
    void EnableAxisOfRotation();
    // Arrays beyond those present are created at the current length, all 0.
    void SetEmitAccumulatorCount(int n);

    void CopyParticle(size_t to, size_t from);
    void SwapParticles(size_t i, size_t j);
    // Moves the last particle into slot i and shortens the store by one.
    void RemoveParticle(size_t i)
    {
        size_t last = GetParticleCount() - 1;
        if (i != last)
            CopyParticle(i, last);
        SetUsedSize(last);
    }
    // Copies all of source's particles into slots at.. (already sized); the axis
    // arrays and the accumulators only when asked.
    void AppendFrom(const ParticleSystemParticles& source, size_t at, bool withAxis,
                    bool withAccumulators);

    // Bytes that LayOverBlock needs per particle.
    static size_t GetBytesPerParticle(bool rotationalSpeed, bool axisOfRotation, int accumulators);
    // Lays the arrays over one caller-owned block of count particles, each
    // attribute as one run in the store's order; the arrays do not own it.
    void LayOverBlock(void* block, size_t count, bool rotationalSpeed, bool axisOfRotation,
                      int accumulators);

    void SetCollisionMessagesWanted(bool wanted);
    void AddCollisionEvent(const ParticleCollisionEvent& event)
    {
        collisionEvents[currentCollisionEventBuffer].push_back(event);
    }
    // The buffer being filled, ascending by receiving instance ID.
    void SortCollisionEvents();
    // The other buffer becomes the one being filled and is emptied.
    void SwapCollisionEventBuffers();
    void ReleaseCollisionEvents();
};
