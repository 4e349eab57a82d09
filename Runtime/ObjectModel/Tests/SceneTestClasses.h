#pragma once
// Small classes and helpers for the scene tests (game objects, components,
// transforms, the awake queue), registered with the test classes of
// TestClasses.cpp before the registry is initialised (class IDs in
// Runtime/Testing/TestClassIDs.h).
//
//   Component
//     TestComponent: records its calls and the messages it receives
//     TestQuietComponent: handles no message
//     TestLinkComponent: a TestComponent with a stored number and reference
//   GameManager
//     TestManager
//
// Engine classes not built yet that the awake order names (Behaviour,
// GameManager, Rigidbody2D, Collider2D, BoxCollider2D, Rigidbody, Animator,
// MonoBehaviour, TerrainData, Canvas) and the component rule tests name (renderers,
// mesh filter, text mesh, cloth, light, audio, joints, colliders, effectors) get stand-in records,
// as in their rows of ClassIDTable.def, while their code does not exist; the stand-in objects
// record like TestComponent. The unused-asset tests' classes (material, texture, mesh, asset
// bundle) stand in as TestAsset, the mesh renderer as TestMeshRenderer.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/EditorExtension.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/Testing/TestClassIDs.h"

class GameObject;
class Transform;

// Every recorded call, in order: "<label> <event>".
std::vector<std::string>& SceneLog();
// The log so far, which is then emptied.
std::vector<std::string> TakeSceneLog();

class TestComponent : public Component
{
public:
    explicit TestComponent(MemLabelIdentifier label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return kTestComponentClassID; }

    void OnAfterLoad(AwakeMode awakeMode) override;
    void CheckConsistency() override;
    void Deactivate(int operation) override;
    void WillDestroyComponent() override;
    uint32_t GetSupportedMessages() override { return supportedMessages; }
    void SupportedMessagesDidChange(uint32_t mask) override;

    // The name in the log: label when set, else the game object's name.
    std::string LogName() const;
    void Record(const std::string& event) const;

    std::string label;
    uint32_t supportedMessages = 0;
    bool logSupportedMessages = false;
    std::function<void(TestComponent&, int)> onAfterLoad;
    std::function<void(TestComponent&, int)> onDeactivate;
    std::function<void(TestComponent&, const char* message)> onMessage;

protected:
    ~TestComponent() override = default;
};

class TestQuietComponent : public Component
{
public:
    explicit TestQuietComponent(MemLabelIdentifier label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return kTestQuietComponentClassID; }

protected:
    ~TestQuietComponent() override = default;
};

// A recording component with stored state: a number and a reference.
class TestLinkComponent : public TestComponent
{
public:
    using TestComponent::TestComponent;
    int GetClassIDVirtual() const override { return kTestLinkComponentClassID; }
    TAVIX_DECLARE_TRANSFER()

    int number = 0;
    Component* target = nullptr;
};

// A component standing in for an engine class not built yet.
template <int ID>
class StandInComponent : public TestComponent
{
public:
    using TestComponent::TestComponent;
    int GetClassIDVirtual() const override { return ID; }
};

// The mesh renderer's stand-in: its list of materials is stored state.
class TestMeshRenderer : public StandInComponent<ClassID(MeshRenderer)>
{
public:
    using StandInComponent::StandInComponent;
    TAVIX_DECLARE_TRANSFER()

    std::vector<Object*> m_Materials;
};

// An asset standing in for an engine class not built yet, with stored references.
class TestAsset : public NamedObject
{
public:
    using NamedObject::NamedObject;
    TAVIX_DECLARE_TRANSFER()

    std::vector<Object*> references;
    // Runs whenever a reference-visiting transfer walks the asset.
    std::function<void(TestAsset&)> onVisit;
};

template <int ID>
class TestAssetOf : public TestAsset
{
public:
    using TestAsset::TestAsset;
    int GetClassIDVirtual() const override { return ID; }
};

// A non-component object that records its awakening: TestManager, and the
// stand-in of TerrainData.
template <int ID>
class TestRecordingObject : public EditorExtension
{
public:
    explicit TestRecordingObject(MemLabelIdentifier label, ObjectCreationMode mode)
        : EditorExtension(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return ID; }
    void OnAfterLoad(AwakeMode awakeMode) override
    {
        SceneLog().push_back(label + " awake " + std::to_string(awakeMode));
    }
    std::string label;
};

// Registers the classes above; called by the test environment.
void RegisterSceneTestClasses();

// Creates an object of the class with a run-time instance ID.
template <class T>
T& NewTestObject(int classID)
{
    return *static_cast<T*>(
        CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault));
}

// A game object as code creates one: reset, named, awakened with
// kInstantiateOrCreateFromCodeAwakeFromLoad, activated (unless active is
// false), then given a transform of the class.
GameObject& NewGameObject(const char* name, bool active = true,
                          int transformClassID = ClassID(Transform));
Transform& NewTransform(const char* name, Transform* parent = nullptr, bool active = true);
// AddComponentWithoutChecks of the class, which must succeed.
Component& AddTestComponentOfClass(GameObject& gameObject, int classID);
template <class T>
T& AddTestComponent(GameObject& gameObject, int classID = kTestComponentClassID)
{
    return static_cast<T&>(AddTestComponentOfClass(gameObject, classID));
}
// Destroys the game object with its components and all descendants, after
// deactivating it (as destruction does); no messages beyond that.
void DestroyTestHierarchy(GameObject& gameObject);

// Math helpers of the transform tests.
inline Quaternionf AxisAngle(const Vector3f& axis, float angle)
{
    float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

inline void ExpectNear(const Vector3f& actual, const Vector3f& expected, float epsilon = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, epsilon);
    EXPECT_NEAR(actual.y, expected.y, epsilon);
    EXPECT_NEAR(actual.z, expected.z, epsilon);
}

inline void ExpectNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float epsilon)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], epsilon) << "element " << i;
}
