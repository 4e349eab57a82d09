// Stored 2D physics settings, 2D materials and 2D rigid bodies over untrusted
// bytes. The first byte picks the reader (value % 3: 0 native, 1 byte-swapped,
// 2 matched against the class's own type tree) and the class (value / 3 % 3:
// the settings, a material, a rigid body); the rest is the stored form.
// Whatever the bytes, what the object writes reads back into an object that
// writes the same bytes; after the consistency pass the settings keep 32
// matrix rows and iteration counts of at least 1 and a material no negative
// friction; a rigid body's setters keep its mass in [0.0001, 1000000] and its
// gravity scale a number (never NaN).

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/ObjectStreams.h"

namespace
{
template <class T>
T* ReadChecked(int reader, const uint8_t* data, size_t size)
{
    T* object = FuzzNewObject<T>();
    FuzzReadObject(reader, data, size, *object, &FuzzNewObject<T>);
    FuzzCheckRoundTrip(*object);
    return object;
}

void PlaySettings(int reader, const uint8_t* data, size_t size)
{
    Physics2DSettings* settings = ReadChecked<Physics2DSettings>(reader, data, size);
    settings->CheckConsistency();
    if (settings->GetLayerCollisionMatrix().size() < 32 || settings->GetVelocityIterations() < 1 ||
        settings->GetPositionIterations() < 1)
        __builtin_trap();
    for (int layer = 0; layer < 32; ++layer)
        (void)settings->GetIgnoreLayerCollision(layer, 31 - layer);
    settings->OnAfterLoad(kDidLoadFromDisk);
    DestroySingleObject(settings);
}

void PlayMaterial(int reader, const uint8_t* data, size_t size)
{
    PhysicsMaterial2D* material = ReadChecked<PhysicsMaterial2D>(reader, data, size);
    material->CheckConsistency();
    if (material->GetFriction() < 0.0f || material->GetBounciness() > 100000.0f)
        __builtin_trap();
    DestroySingleObject(material);
}

void PlayBody(int reader, const uint8_t* data, size_t size)
{
    // Detached: its stored game object reference is never followed.
    Rigidbody2D* body = ReadChecked<Rigidbody2D>(reader, data, size);
    body->SetMass(body->GetMass());
    body->SetGravityScale(body->GetGravityScale());
    const float mass = body->GetMass();
    if (!(mass >= 0.0001f && mass <= 1000000.0f) ||
        body->GetGravityScale() != body->GetGravityScale())
        __builtin_trap();
    DestroySingleObject(body);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClasses();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    switch (data[0] / 3 % 3)
    {
        case 0:
            PlaySettings(reader, data + 1, size - 1);
            break;
        case 1:
            PlayMaterial(reader, data + 1, size - 1);
            break;
        default:
            PlayBody(reader, data + 1, size - 1);
            break;
    }
    return 0;
}

// Default settings, a named material, and a detached body of mass 3 that
// starts asleep, in each reader's form.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClasses();
    Physics2DSettings* settings = FuzzNewObject<Physics2DSettings>();
    PhysicsMaterial2D* material = FuzzNewObject<PhysicsMaterial2D>();
    material->SetName("ice");
    Rigidbody2D* body = FuzzNewObject<Rigidbody2D>();
    body->SetMass(3.0f);
    body->SetSleepingMode(Rigidbody2D::kStartAsleep);
    const std::vector<uint8_t> settingsBytes = WriteObjectToBytes(*settings);
    const std::vector<uint8_t> materialBytes = WriteObjectToBytes(*material);
    const std::vector<uint8_t> bodyBytes = WriteObjectToBytes(*body);
    DestroySingleObject(body);
    DestroySingleObject(material);
    DestroySingleObject(settings);
    FuzzSeeds seeds;
    const char* const readers[] = {"native", "swapped", "type-tree"};
    const std::pair<const char*, const std::vector<uint8_t>*> kinds[] = {
        {"settings", &settingsBytes}, {"material", &materialBytes}, {"body", &bodyBytes}};
    for (int kind = 0; kind < 3; ++kind)
        for (int reader = 0; reader < 3; ++reader)
            seeds.push_back({std::string(kinds[kind].first) + "-" + readers[reader],
                             FuzzJoin({uint8_t(kind * 3 + reader)}, *kinds[kind].second)});
    return seeds;
}
