#pragma once
// 3D physics in tests: every class initialised (so the kit runs), a physics
// manager in its slot, the kit's materials and a fresh start of the kit.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Math/Vector3.h"
#include "Kits/Physics3DKit/Physics3D.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/TestClassIDs.h"

class Mesh;

// A component that records the physics messages its game object receives,
// with the other collider's name or the collision's other side (a float
// parameter goes to `value`); `supported` is the mask it answers for its game
// object.
class TestPhysicsListener : public Component
{
public:
    TestPhysicsListener(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return kTestPhysicsListenerClassID; }
    uint32_t GetSupportedMessages() override { return supported; }

    std::vector<std::string> messages;
    float value = 0.0f;
    uint32_t supported = 0;
    // Run inside every message (a destroy attempt, say).
    void (*onMessage)(TestPhysicsListener&) = nullptr;

protected:
    ~TestPhysicsListener() override = default;
};

namespace dynamicstest
{
// A new active game object at a position with a transform and the named components.
GameObject& MakeObject(const char* name, const Vector3f& position,
                       std::initializer_list<const char*> components);
TestPhysicsListener& Listen(GameObject& gameObject, uint32_t supported = 0x3);

// A physics manager in slot 9 while it lives (the slot emptied after).
class ScopedPhysicsManager
{
public:
    ScopedPhysicsManager();
    ~ScopedPhysicsManager();
    ScopedPhysicsManager(const ScopedPhysicsManager&) = delete;
    ScopedPhysicsManager& operator=(const ScopedPhysicsManager&) = delete;
    PhysicsManager* operator->() const { return m_Manager; }
    PhysicsManager& operator*() const { return *m_Manager; }

private:
    PhysicsManager* m_Manager;
};

// A test with a physics manager and the game objects it made, destroyed after.
class PhysicsObjectsTest : public ::testing::Test
{
protected:
    void TearDown() override;
    // A new active game object with a transform and the named components.
    GameObject& Make(const char* name, const Vector3f& position,
                     std::initializer_list<const char*> components = {"BoxCollider"});
    template <class T>
    T& Get(GameObject& gameObject)
    {
        return *static_cast<T*>(gameObject.QueryComponentDerivedFrom(T::kClassID));
    }

    ScopedPhysicsManager m_Manager;
    std::vector<GameObject*> m_Objects;
};

// The same with the physics module in the IPhysics slot and the meshes it made
// destroyed after.
class PhysicsModuleTest : public PhysicsObjectsTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A new mesh of the positions and of one triangle sub-mesh per index list
    // (each with its topology).
    Mesh& NewMesh(const char* name, const std::vector<Vector3f>& positions,
                  const std::vector<std::pair<int, std::vector<uint16_t>>>& subMeshes);

    PhysicsModule m_Module;
    IPhysics* m_Previous = nullptr;
    std::vector<Mesh*> m_Meshes;
};

// The kit's material at an index of the physics object's list (null past the end).
physics3d::Material* KitMaterialAt(uint32_t index);

// The physics class cleanup and initialiser again, the chosen kit object
// failing to start (none: a normal start).
enum class KitFailure
{
    kNone,
    kFoundation,
    kPhysics,
};
void RestartPhysics(KitFailure failure);

// The stored form of a physics manager (little-endian or big-endian).
struct StoredPhysicsSettings
{
    float gravity[3] = {0.0f, -9.81f, 0.0f};
    float bounceThreshold = 2.0f;
    float sleepThreshold = 0.005f;
    float contactOffset = 0.01f;
    int32_t solverIterations = 6;
    bool raycastsHitTriggers = true;
    bool adaptiveForce = false;
    std::vector<uint32_t> matrix = std::vector<uint32_t>(32, 0xFFFFFFFFu);
    void Write(ByteBuilder& bytes) const;
};
}  // namespace dynamicstest
