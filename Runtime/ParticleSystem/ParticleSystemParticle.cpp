/*
 * Keeps the parallel particle arrays consistent by sending structural changes through
 * ForEachArray, which visits the arrays that the usage flags and the accumulator count declare
 * present. Growing, removing, swapping and laying over a block thus stay in step when an attribute
 * is added there, but AppendFrom and GetBytesPerParticle list the attributes themselves and must
 * be changed alongside. Collision events are separate: they are collected in the current buffer,
 * sorted there, and then the two buffers change roles.
 */
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"

#include <algorithm>
#include <utility>

namespace
{
template <class T>
void CopyRun(dynamic_array<T>& to, const dynamic_array<T>& from, size_t at)
{
    // The target must already reach at + from.size(); nothing here grows it.
    std::copy(from.begin(), from.end(), to.begin() + at);
}

// The source's run, or the value where the source lacks the array.
template <class T>
void CopyOrFill(dynamic_array<T>& to, const dynamic_array<T>& from, bool copy, size_t at,
                size_t count, const T& value)
{
    if (copy)
        CopyRun(to, from, at);
    else
        std::fill(to.begin() + at, to.begin() + at + count, value);
}

template <class T>
void Lay(dynamic_array<T>& array, uint8_t*& cursor, size_t count)
{
    T* first = reinterpret_cast<T*>(cursor);
    array.assign_external(first, first + count);
    // Moving the shared cursor places the next array directly behind this one. Element sizes are
    // multiples of 4, so a block aligned to 4 bytes keeps all runs aligned.
    cursor += sizeof(T) * count;
}
}  // namespace

// Applies f to every present array (the optional ones when present, the
// accumulators up to their number).
template <class Store, class F>
void ForEachArray(Store& store, F&& f)
{
    // This order is also the memory layout that LayOverBlock produces.
    f(store.position);
    f(store.velocity);
    f(store.animatedVelocity);
    f(store.rotation);
    if (store.usesRotationalSpeed)
        f(store.rotationalSpeed);
    f(store.size);
    f(store.color);
    f(store.randomSeed);
    f(store.lifetime);
    f(store.startLifetime);
    if (store.usesAxisOfRotation)
        f(store.axisOfRotation);
    for (int i = 0; i < store.numEmitAccumulators; ++i)
        f(store.emitAccumulator[i]);
}

void ParticleSystemParticles::SetUsedSize(size_t n)
{
    // Absent arrays are skipped and may keep an outdated length, which is why they are emptied
    // when they are enabled.
    ForEachArray(*this, [n](auto& array) { array.resize_uninitialized(n, true); });
}

void ParticleSystemParticles::EnableRotationalSpeed()
{
    usesRotationalSpeed = true;
    // resize_initialized gives the value to new slots, so the array is emptied first; otherwise
    // leftover values would survive.
    rotationalSpeed.resize_initialized(0);
    rotationalSpeed.resize_initialized(GetParticleCount(), 0.0f);
}

void ParticleSystemParticles::EnableAxisOfRotation()
{
    usesAxisOfRotation = true;
    axisOfRotation.resize_initialized(0);
    // Up is the default axis here, in AppendFrom and in the mesh drawing, so a missing axis acts
    // the same in all three.
    axisOfRotation.resize_initialized(GetParticleCount(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleSystemParticles::SetEmitAccumulatorCount(int n)
{
    n = std::clamp(n, 0, kMaxEmitAccumulators);
    // Lowering the count leaves the array's contents in place; raising it again empties and zeroes
    // the array, so an accumulator never resumes an old value.
    for (int i = numEmitAccumulators; i < n; ++i)
    {
        emitAccumulator[i].resize_initialized(0);
        emitAccumulator[i].resize_initialized(GetParticleCount(), 0.0f);
    }
    numEmitAccumulators = n;
}

void ParticleSystemParticles::CopyParticle(size_t to, size_t from)
{
    ForEachArray(*this, [to, from](auto& array) { array[to] = array[from]; });
}

void ParticleSystemParticles::SwapParticles(size_t i, size_t j)
{
    ForEachArray(*this, [i, j](auto& array) { std::swap(array[i], array[j]); });
}

void ParticleSystemParticles::AppendFrom(const ParticleSystemParticles& source, size_t at,
                                         bool withAxis, bool withAccumulators)
{
    const size_t n = source.GetParticleCount();
    CopyRun(position, source.position, at);
    CopyRun(velocity, source.velocity, at);
    CopyRun(animatedVelocity, source.animatedVelocity, at);
    CopyRun(rotation, source.rotation, at);
    // The target's flags decide whether an array is written, and the source's flags whether it is
    // copied or filled. Attributes that only the source has are dropped.
    if (usesRotationalSpeed)
        CopyOrFill(rotationalSpeed, source.rotationalSpeed, source.usesRotationalSpeed, at, n,
                   0.0f);
    CopyRun(size, source.size, at);
    CopyRun(color, source.color, at);
    CopyRun(randomSeed, source.randomSeed, at);
    CopyRun(lifetime, source.lifetime, at);
    CopyRun(startLifetime, source.startLifetime, at);
    if (usesAxisOfRotation)
        CopyOrFill(axisOfRotation, source.axisOfRotation, withAxis && source.usesAxisOfRotation, at,
                   n, Vector3f(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < numEmitAccumulators; ++i)
        CopyOrFill(emitAccumulator[i], source.emitAccumulator[i],
                   withAccumulators && i < source.numEmitAccumulators, at, n, 0.0f);
}

size_t ParticleSystemParticles::GetBytesPerParticle(bool rotationalSpeed, bool axisOfRotation,
                                                    int accumulators)
{
    // Three vectors and six 4-byte values, colour and seed among them, make 60 bytes; an axis
    // raises that to 72. The sum must match what ForEachArray visits, or LayOverBlock runs past
    // the block.
    size_t bytes = 3 * sizeof(Vector3f) + 6 * sizeof(float);
    if (rotationalSpeed)
        bytes += sizeof(float);
    if (axisOfRotation)
        bytes += sizeof(Vector3f);
    return bytes + size_t(std::clamp(accumulators, 0, kMaxEmitAccumulators)) * sizeof(float);
}

void ParticleSystemParticles::LayOverBlock(void* block, size_t count, bool withRotationalSpeed,
                                           bool withAxisOfRotation, int accumulators)
{
    uint8_t* cursor = static_cast<uint8_t*>(block);
    // The flags come first because ForEachArray reads them. For 10 particles without optional
    // arrays, position starts at byte 0, velocity at 120, animated velocity at 240 and rotation at
    // 360, and the block ends at 600.
    usesRotationalSpeed = withRotationalSpeed;
    usesAxisOfRotation = withAxisOfRotation;
    numEmitAccumulators = std::clamp(accumulators, 0, kMaxEmitAccumulators);
    ForEachArray(*this, [&](auto& array) { Lay(array, cursor, count); });
}

void ParticleSystemParticles::SetCollisionMessagesWanted(bool wanted)
{
    collisionMessagesWanted = wanted;
    if (!wanted)
    {
        collisionEvents[0].clear();
        collisionEvents[1].clear();
    }
}

void ParticleSystemParticles::SortCollisionEvents()
{
    dynamic_array<ParticleCollisionEvent>& events = collisionEvents[currentCollisionEventBuffer];
    // Grouping by receiver lets one receiver's events be read as a run; the stable sort keeps them
    // in the order they were added.
    std::stable_sort(events.begin(), events.end(),
                     [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b)
                     { return a.rigidBodyOrColliderInstanceID < b.rigidBodyOrColliderInstanceID; });
}

void ParticleSystemParticles::SwapCollisionEventBuffers()
{
    // Flips between 0 and 1. Sorting works on the buffer being filled, so it has to happen before
    // this swap to affect the events just collected.
    currentCollisionEventBuffer = 1 - currentCollisionEventBuffer;
    collisionEvents[currentCollisionEventBuffer].clear();
}

void ParticleSystemParticles::ReleaseCollisionEvents()
{
    collisionEvents[0].clear_dealloc();
    collisionEvents[1].clear_dealloc();
}
