/*
 * Sets up the engine state that physics tests run in and gives them ways to build objects and
 * watch messages. A global environment registers the recording listener class before the engine's
 * own setup; Listen then adds such a component, and RecordPhysicsMessage turns what reaches it
 * into strings a test can compare. ScopedPhysicsManager puts a manager in its slot, and the two
 * fixtures build on it, destroying what they made while that manager still lives. RestartPhysics
 * and StoredPhysicsSettings serve tests of startup failures and of the serialized settings.
 */
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"

#include <cmath>

#include "Kits/Physics3DKit/Physics3DTestSeam.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "Runtime/Testing/TestScriptManager.h"
#include "ScriptInterface/ScriptingAPI/ControllerColliderHit.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace dynamicstest
{
namespace
{
// Turns a message into one string, the message name followed by what its parameter kind offers. A
// collision with "Wall" at 4 contacts ends in " Wall 4"; a float stays out of the string and
// overwrites the listener's value. A kind without a branch here records the bare name.
void RecordPhysicsMessage(Object* receiver, int messageID, MessageData& data)
{
    auto& listener = *static_cast<TestPhysicsListener*>(receiver);
    std::string event = GetMessageHandler().GetMessageName(messageID);
    if (data.parameterKind == ClassID(Collider))
        event += std::string(" ") + data.GetData<Object*>()->GetName();
    else if (data.parameterKind == kMessageParameterFloat)
        listener.value = data.GetData<float>();
    else if (data.parameterKind == kMessageParameterVelocityChange)
        event += " " + std::to_string(int(std::lround(data.GetData<Vector3f*>()->y * 100)));
    else if (data.parameterKind == kMessageParameterCollision)
    {
        const auto* record = data.GetData<CollisionRecord*>();
        // The record names its sides first and second, not mine and other. When swapped is set,
        // the other side is the first collider.
        const Object* other = record->swapped ? static_cast<Object*>(record->firstCollider)
                                              : static_cast<Object*>(record->secondCollider);
        event += std::string(" ") + other->GetName() + " " + std::to_string(record->contactCount);
    }
    else if (data.parameterKind == kMessageParameterManagedObject)
    {
        // A controller's hit: the name of what it hit.
        const auto* hit = reinterpret_cast<const TavixEngine::ControllerColliderHit*>(
            reinterpret_cast<ScriptingObjectPtr>(data.managedObject));
        const auto* collider = static_cast<const TavixEngine::Object*>(hit->m_Collider);
        event += std::string(" ") + static_cast<Object*>(collider->GetNativeAddress())->GetName();
    }
    // Stored before the callback runs, so the callback finds its own message at the back of the
    // list.
    listener.messages.push_back(event);
    if (listener.onMessage != nullptr)
        listener.onMessage(listener);
}

void RegisterTestPhysicsListener()
{
    // The listener's registration names Component as its base, so that must be registered first,
    // and not a second time if it already is.
    if (Object::FindClassInfo(ClassID(Component)) == nullptr)
        Component::RegisterClassInfo();
    RegisterClassInfo(kTestPhysicsListenerClassID, ClassID(Component), "TestPhysicsListener",
                      sizeof(TestPhysicsListener),
                      &ClassRegistrationDetail::ProduceObject<TestPhysicsListener>, false);
}

void InitializeTestPhysicsListener()
{
    // Each message is registered with its own parameter kind, the value RecordPhysicsMessage
    // branches on. A message added here with a new kind needs a branch there to record more than
    // its name.
    for (const MessageIdentifier* message :
         {&kOnTriggerEnter, &kOnTriggerStay, &kOnTriggerExit, &kOnCollisionEnter, &kOnCollisionStay,
          &kOnCollisionExit, &kOnDidVelocityChange, &kOnJointBreak, &kOnControllerColliderHit})
        RegisterMessageHandler(kTestPhysicsListenerClassID, *message, &RecordPhysicsMessage,
                               message->parameterKind);
}

// With a script manager, so that engine objects have script objects.
class DynamicsEnvironment : public EngineScriptsEnvironment
{
public:
    void SetUp() override
    {
        // Comes before the base setup, so that the listener is already registered when the base
        // brings the classes up.
        RegisterClass(kTestPhysicsListenerClassID, &RegisterTestPhysicsListener,
                      &InitializeTestPhysicsListener, nullptr, nullptr);
        EngineScriptsEnvironment::SetUp();
    }
};

// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new DynamicsEnvironment);
}  // namespace

ScopedPhysicsManager::ScopedPhysicsManager() : m_Manager(NewObjectOfClass<PhysicsManager>())
{
    m_Manager->Reset();
    // In the slot before OnAfterLoad, so that code which looks the manager up while it awakes
    // finds this one.
    SetManagerInContext(kPhysicsManagerSlot, m_Manager);
    m_Manager->OnAfterLoad(kDefaultAwakeFromLoad);
}

ScopedPhysicsManager::~ScopedPhysicsManager()
{
    DestroySingleObject(m_Manager);
}

GameObject& MakeObject(const char* name, const Vector3f& position,
                       std::initializer_list<const char*> components)
{
    // Transform always leads the list, even when no components are asked for, because the position
    // is set through it below.
    std::vector<const char*> names = {"Transform"};
    names.insert(names.end(), components.begin(), components.end());
    GameObject& gameObject = CreateGameObjectWithComponents(name, names.data(), int(names.size()));
    gameObject.GetTransform()->SetPosition(position);
    return gameObject;
}

// Runs before the fixture's members are destroyed, so m_Manager still exists here. A test that
// destroys one of these objects itself has to take it out of m_Objects first.
void PhysicsObjectsTest::TearDown()
{
    for (GameObject* gameObject : m_Objects)
        DestroyObjectImmediate(gameObject);
}

GameObject& PhysicsObjectsTest::Make(const char* name, const Vector3f& position,
                                     std::initializer_list<const char*> components)
{
    GameObject& gameObject = MakeObject(name, position, components);
    m_Objects.push_back(&gameObject);
    return gameObject;
}

void PhysicsModuleTest::SetUp()
{
    m_Previous = GetIPhysics();
    SetIPhysics(&m_Module);
}

// Goes from users to what they use: game objects first, as their colliders may refer to the
// meshes, then the meshes, and the previous module goes back last so that both are torn down with
// this one in place.
void PhysicsModuleTest::TearDown()
{
    PhysicsObjectsTest::TearDown();
    for (Mesh* mesh : m_Meshes)
        DestroySingleObject(mesh);
    SetIPhysics(m_Previous);
}

Mesh& PhysicsModuleTest::NewMesh(
    const char* name, const std::vector<Vector3f>& positions,
    const std::vector<std::pair<int, std::vector<uint16_t>>>& subMeshes)
{
    auto* mesh = static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    m_Meshes.push_back(mesh);
    mesh->SetName(name);
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    // The count comes before the indices, since SetIndices addresses a sub-mesh by its number. In
    // each pair, first is the topology and second the index list.
    mesh->SetSubMeshCount(uint32_t(subMeshes.size()), false);
    for (size_t i = 0; i < subMeshes.size(); ++i)
        mesh->SetIndices(subMeshes[i].second.data(), uint32_t(subMeshes[i].second.size()),
                         uint32_t(i), subMeshes[i].first, kMeshIndices16Bit);
    return *mesh;
}

TestPhysicsListener& Listen(GameObject& gameObject, uint32_t supported)
{
    auto* listener = static_cast<TestPhysicsListener*>(
        AddComponentWithoutChecks(gameObject, kTestPhysicsListenerClassID, nullptr));
    listener->supported = supported;
    // The game object has to gather the mask again now that it is set. A test that changes
    // supported later must repeat this call.
    gameObject.UpdateSupportedMessages();
    return *listener;
}

// Asks for one material starting at index; a returned count of 0 means the index is past the end.
// Also null when there is no physics object, as after a failed start.
physics3d::Material* KitMaterialAt(uint32_t index)
{
    physics3d::Physics* physics = GetPhysicsSDK();
    physics3d::Material* material = nullptr;
    if (physics == nullptr || physics->getMaterials(&material, 1, index) == 0)
        return nullptr;
    return material;
}

// The failure switches are set between cleanup and initialisation, so they affect this start
// alone, and are cleared afterwards so that the next one can succeed. With kNone both are false
// throughout.
void RestartPhysics(KitFailure failure)
{
    PhysicsManager::CleanupClass();
    physics3d::testing::FailFoundationCreation(failure == KitFailure::kFoundation);
    physics3d::testing::FailPhysicsCreation(failure == KitFailure::kPhysics);
    PhysicsManager::InitializeClass();
    physics3d::testing::FailFoundationCreation(false);
    physics3d::testing::FailPhysicsCreation(false);
}

// The order of the writes is the format. The two flags share one padded block, and the matrix is
// preceded by its length: by default 32, then 32 entries of 0xFFFFFFFF.
void StoredPhysicsSettings::Write(ByteBuilder& b) const
{
    b.F32(gravity[0]).F32(gravity[1]).F32(gravity[2]);
    b.Reference(0, 0);
    b.F32(bounceThreshold).F32(sleepThreshold).F32(contactOffset).I32(solverIterations);
    b.U8(raycastsHitTriggers).U8(adaptiveForce).Align();
    b.I32(int32_t(matrix.size()));
    for (uint32_t entry : matrix)
        b.U32(entry);
}
}  // namespace dynamicstest
