/*
 * Runs the physics kit for the engine: it creates the kit's shared objects and scenes, steps them
 * from frame hooks and turns the results into transforms and messages. The kit objects live in
 * file statics set up by InitializeClass and torn down by CleanupClass; where the kit failed to
 * load, s_Physics stays null and the methods that need it return early. In a fixed step the kit's
 * callbacks put contacts, triggers and broken joints into lists, and once the results are fetched
 * and the body poses written, these lists are sent out as messages and emptied. Between steps,
 * transforms may show interpolated poses, which are replaced by the simulated ones on reset. Cloth
 * has a second scene, made on demand and released when no cloth is left in it.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include "Kits/Physics3DKit/Cloth.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"

#include <algorithm>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsKitCallbacks.h"
#include "Runtime/Dynamics/PhysicsRaycast.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/VehicleRegistry.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "ScriptInterface/ScriptingAPI/Collision.h"

TAVIX_IMPLEMENT_CLASS(PhysicsManager);
TAVIX_IMPLEMENT_TRANSFER(PhysicsManager);

namespace
{
// A row of the layer matrix is one 32-bit word with one bit per layer, so this count is tied to
// the width of uint32_t and cannot grow without a wider row type.
constexpr int kLayerCount = 32;
constexpr const char* kCouldNotLoadPhysics = "Couldn't load physics";

// These are shared by the whole process rather than owned by a manager. s_Physics doubles as the
// sign that the kit is usable, and s_Scene exists while s_Physics does, except during a rebuild or
// the cleanup. s_ClothScene is null until GetClothScene makes it.
physics3d::Foundation* s_Foundation = nullptr;
physics3d::Physics* s_Physics = nullptr;
physics3d::Cooking* s_Cooking = nullptr;
physics3d::Scene* s_Scene = nullptr;
physics3d::Scene* s_ClothScene = nullptr;
physics3d::TolerancesScale s_Scale;
PhysicsRaycast* s_Raycast = nullptr;

void FatalError(const char* text)
{
    LogMessage(text, 0, "", __LINE__, kError | kFatal, 0, 0, 0);
}

// The kit's first and second materials, made on the first scene creation.
physics3d::Material* KitMaterialAt(uint32_t index)
{
    physics3d::Material* material = nullptr;
    s_Physics->getMaterials(&material, 1, index);
    // Null means that fewer than index + 1 materials exist, which CreatePhysicsScene takes as the
    // order to create one and CleanupClass as the end of its release loop.
    return s_Physics->getNbMaterials() > index ? material : nullptr;
}

// Every loaded physic material.
dynamic_array<PhysicMaterial*> AllPhysicMaterials()
{
    dynamic_array<Object*, alignof(Object*)> objects;
    Object::FindAllDerivedObjects(ClassID(PhysicMaterial), &objects, false);
    dynamic_array<PhysicMaterial*> materials(kMemTempAlloc);
    for (Object* object : objects)
        materials.push_back(static_cast<PhysicMaterial*>(object));
    return materials;
}

// InitializeClass installs the hooks whether or not a manager exists yet, so each hook looks the
// manager up on every call and does nothing without one.
void PhysicsFixedUpdateHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->Simulate();
}

void PhysicsInterpolationHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->InterpolatePoses();
}

void PhysicsResetInterpolationHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ResetInterpolatedPoses();
}

void PhysicsClothHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        // UpdateCloth hands m_ClothRenderers to the skinning code to be filled, and
        // FinishClothSkinning uploads and clears it. The second call must follow even when the
        // first returns early, for example at a delta time of zero, or the list would carry over
        // into the next update.
        manager->UpdateCloth();
        manager->FinishClothSkinning();
    }
}

// The body a collider's messages go to, or the collider itself without one.
Component& OwnerOf(Collider& collider)
{
    if (Rigidbody* body = collider.GetRigidbody())
        return *body;
    return collider;
}

// Callers pass either a collider or a body and null for the other; a null argument matches
// nothing. The body test follows the pointers in the entry, so both colliders must still exist.
bool Involves(const TriggerPairEntry& entry, const Collider* collider, const Rigidbody* body)
{
    if (collider != nullptr && (entry.first == collider || entry.second == collider))
        return true;
    // Without the null test, a null body would match any pair in which one collider has no
    // rigidbody.
    return body != nullptr &&
           (entry.first->GetRigidbody() == body || entry.second->GetRigidbody() == body);
}

// A missing or static actor counts as standing still, so the relative velocity of a body hitting
// static geometry is simply the body's own. The type test also guards the cast below it.
Vector3f DynamicVelocity(const physics3d::RigidActor* actor)
{
    if (actor == nullptr || actor->getConcreteType() != physics3d::kConcreteRigidDynamic)
        return Vector3f(0, 0, 0);
    return EngineVector(static_cast<const physics3d::RigidDynamic*>(actor)->getLinearVelocity());
}

// Unpacks the record pointer that SendCollisionMessages placed in the message data; the record is
// valid while that message is being sent.
ScriptingObjectPtr CollisionForScripts(const MessageData& data)
{
    return CreateCollisionScriptObject(*data.GetData<const CollisionRecord*>());
}

// Fills a short matrix up to 32 rows and leaves the rows already there alone. A new row has all
// bits set, which means its layer collides with every layer: a stored matrix of 8 rows gains rows
// 8 to 31 this way.
void ResizeLayerMatrix(dynamic_array<uint32_t>& matrix)
{
    if (matrix.size() < size_t(kLayerCount))
        matrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
}
}  // namespace

ScriptingObjectPtr CreateCollisionScriptObject(const CollisionRecord& collision)
{
    // The record's contacts pointer must be set before this call; SendCollisionMessages does so
    // just before it sends the record.
    const CollisionRecord* record = &collision;
    NativeContact contacts[16];
    // The same limit of 16 as the contact buffer in onContact, and the size of the array on this
    // stack frame. The native collision points into that array, so it must not be used after this
    // function returns.
    const int count = std::min(int(record->contactCount), 16);
    for (int i = 0; i < count; ++i)
    {
        const ContactPointRecord& contact = record->contacts[size_t(i)];
        contacts[i] = NativeContact{contact.first, contact.second, contact.point, contact.normal};
    }
    const NativeCollision native{
        record->swapped != 0,   record->firstBody,        record->secondBody, record->firstCollider,
        record->secondCollider, record->relativeVelocity, contacts,           count};
    return CreateScriptCollision(native);
}

namespace
{
// The main scene's description (the cloth scene starts from it).
physics3d::SceneDesc MainSceneDescription(bool adaptiveForce)
{
    // Distances and speeds are given as fractions of s_Scale, so InitializeClass has to set the
    // scale before a scene is described.
    physics3d::SceneDesc desc;
    // A starting value: OnAfterLoad replaces it in the main scene with the manager's own gravity.
    desc.gravity = physics3d::Vec3{0.0f, -9.81f, 0.0f};
    desc.filterShader = &CollisionFilterShader;
    desc.meshContactMargin = 0.01f * s_Scale.length;
    desc.frictionType = 0;
    desc.contactCorrelationDistance = 0.025f * s_Scale.length;
    desc.bounceThresholdVelocity = 0.2f * s_Scale.speed;
    desc.frictionOffsetThreshold = 0.04f * s_Scale.length;
    desc.flags =
        uint16_t(physics3d::kSceneEnableCCD | (adaptiveForce ? physics3d::kSceneAdaptiveForce : 0));
    desc.cpuDispatcher = &GetPhysicsJobDispatcher();
    desc.staticStructure = 1;
    desc.dynamicStructure = 1;
    desc.dynamicTreeRebuildRateHint = 100;
    desc.solverBatchSize = 128;
    desc.nbContactDataBlocks = 0;
    desc.maxNbContactDataBlocks = 65536;
    desc.contactReportStreamBufferSize = 8192;
    desc.ccdMaxPasses = 1;
    desc.simulationOrder = 0;
    desc.wakeCounterResetValue = 20.0f * 0.02f;
    return desc;
}

}  // namespace

physics3d::Physics* GetPhysicsSDK()
{
    return s_Physics;
}

// Do not keep this pointer across a scene unload: RecreateEmptyScene may release the scene and put
// a new one in its place.
physics3d::Scene* GetPhysicsScene()
{
    return s_Scene;
}

physics3d::Cooking* GetPhysicsCooking()
{
    return s_Cooking;
}

// Creates the cloth scene on the first call and returns the same one afterwards. Without the kit
// or the main scene the result is null, so callers have to test it. UpdateCloth may release the
// scene again, after which the next call makes a fresh one.
physics3d::Scene* GetClothScene()
{
    if (s_ClothScene != nullptr || s_Physics == nullptr || s_Scene == nullptr)
        return s_ClothScene;
    physics3d::SceneDesc desc = MainSceneDescription(false);
    desc.gravity = physics3d::Vec3{0.0f, 0.0f, 0.0f};
    // The kit's default filter stands in for CollisionFilterShader here, so the layer matrix and
    // the ignored collider pairs have no effect in this scene.
    desc.filterShader = &physics3d::DefaultSimulationFilterShader;
    desc.flags = 0;
    s_ClothScene = s_Physics->createScene(desc);
    if (s_ClothScene != nullptr)
        if (const PhysicsManager* manager = GetPhysicsManagerPtr())
            s_ClothScene->setGravity(KitVector(manager->GetGravity()));
    return s_ClothScene;
}

void PhysicsManager::UpdateCloth()
{
    if (s_ClothScene == nullptr)
        return;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(0, &m_ClothRenderers);
    // The last cloth is gone, so the scene goes too instead of being simulated empty;
    // GetClothScene builds another when one is asked for.
    if (s_ClothScene->getNbActors(physics3d::kActorCloth) == 0)
    {
        s_ClothScene->release();
        s_ClothScene = nullptr;
        return;
    }
    const float dt = GetTimeManager().GetDeltaTime();
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times; the cloth keeps its last results.
    if (!(dt > 0.0f))
        return;
    SimulateAndFetch(*s_ClothScene, GetClothCompletionTask(), dt);
    const uint32_t count = s_ClothScene->getNbActors(physics3d::kActorCloth);
    dynamic_array<physics3d::Cloth*> cloths(count, kMemTempAlloc);
    s_ClothScene->getCloths(cloths.data(), count);
    // The user data of a kit cloth is the engine's Cloth. Results are read back after
    // SimulateAndFetch has returned, when the new state is in place.
    for (physics3d::Cloth* cloth : cloths)
        static_cast<Cloth*>(cloth->userData)->ReadBackResults();
}

void PhysicsManager::FinishClothSkinning()
{
    SkinnedMeshRenderer::UploadClothSkinnedVertices(m_ClothRenderers.data(),
                                                    m_ClothRenderers.size());
    m_ClothRenderers.clear();
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetManagerPtrFromContext(kPhysicsManagerSlot));
}

// Joins the two 32-bit halves into a pointer: word1 = 0x10 and word3 = 0x1 give 0x100000010. Both
// words zero give null, meaning that the filter data names no collider.
Collider* ColliderOf(const physics3d::FilterData& data)
{
    return reinterpret_cast<Collider*>(uintptr_t(data.word1) | (uintptr_t(data.word3) << 32));
}

// Dereferences without a test, so it may be called only while a manager sits in the context slot;
// elsewhere use GetPhysicsManagerPtr.
PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}

PhysicsManager::PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
    m_RayHitScratch.resize_initialized(128);
    m_ScriptHits.reserve(128);
    // Without the kit the manager still exists with a full layer matrix, so settings can be loaded
    // and queried, but it is not connected to a scene.
    if (s_Physics == nullptr)
        return;
    ApplyDefaultMaterial();
    s_Scene->setSimulationEventCallback(nullptr, 0);
    // From here the kit reports its events to this object. The scene has one receiver, so a
    // manager constructed later takes over, which is why CleanupBeforeDestroy checks who holds the
    // place.
    s_Scene->setSimulationEventCallback(this, 0);
    dynamic_array<int, alignof(int)> colliders;
    Object::FindAllDerivedClasses(ClassID(Collider), colliders, true);
    // Collected once, here. SetColliderTransformMessages switches messages for exactly these
    // classes, so a collider class has to be registered before the manager is constructed.
    for (int classID : colliders)
        m_ColliderClasses.push_back(classID);
    m_RigidbodyClassPresent = Object::FindClassInfo(ClassID(Rigidbody)) != nullptr;
}

PhysicsManager::~PhysicsManager() = default;

// Each stage needs the one before it: foundation, physics, extensions and cooking, scene,
// controller manager. The frame hooks and callbacks come last, so nothing can call in before the
// scene stands.
void PhysicsManager::InitializeClass()
{
    // Lets data stored under the field name m_BounceTreshold load into m_BounceThreshold.
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    s_Foundation = physics3d::CreateFoundation(physics3d::kVersion, GetPhysicsKitAllocator(),
                                               GetPhysicsErrorStream());
    if (s_Foundation == nullptr)
        FatalError(kCouldNotLoadPhysics);
    // Set before the physics object, the cooking parameters and the scene are made, because all
    // three take their sizes from it and have to agree.
    s_Scale = physics3d::TolerancesScale{1.0f, 1000.0f, 10.0f};
    s_Physics = s_Foundation != nullptr
                    ? physics3d::CreatePhysics(physics3d::kVersion, *s_Foundation, s_Scale, false)
                    : nullptr;
    // After a failed load no hook, raycast interface or callback is installed, and the null
    // s_Physics makes the other methods return early.
    if (s_Physics == nullptr)
    {
        FatalError(kCouldNotLoadPhysics);
        return;
    }
    if (!physics3d::InitExtensions(s_Physics))
        FatalError("PxInitExtensions failed!");
    physics3d::CookingParams params;
    params.targetPlatform = 3;
    params.skinWidth = 0.025f * s_Scale.length;
    params.areaTestEpsilon = 0.06f * s_Scale.length * s_Scale.length;
    params.scale = s_Scale;
    s_Cooking = physics3d::CreateCooking(physics3d::kVersion, *s_Foundation, params);
    CreatePhysicsScene(false);
    CreateControllerManager();
    s_Raycast = TAVIX_NEW(PhysicsRaycast, kMemPhysics)();
    SetIRaycast(s_Raycast);
    InstallFrameStep(FrameStep::PhysicsFixedUpdate, "TavixDynamics", &PhysicsFixedUpdateHook);
    InstallFrameStep(FrameStep::PhysicsInterpolation, "TavixDynamics", &PhysicsInterpolationHook);
    InstallFrameStep(FrameStep::PhysicsClothUpdate, "TavixDynamics", &PhysicsClothHook);
    InstallFrameStep(FrameStep::PhysicsResetInterpolatedTransforms, "TavixDynamics",
                     &PhysicsResetInterpolationHook);
    GetGlobalCallbacks().didUnloadScene.Register(&PhysicsManager::RecreateEmptyScene);
    g_ScriptCollisionCalls.Install("TavixDynamics", {&CollisionForScripts});
}

void PhysicsManager::CleanupClass()
{
    // The hooks and callbacks go first, so that no frame step or scene unload reaches objects that
    // are being released below.
    RemoveFrameStep(FrameStep::PhysicsFixedUpdate, "TavixDynamics");
    RemoveFrameStep(FrameStep::PhysicsInterpolation, "TavixDynamics");
    RemoveFrameStep(FrameStep::PhysicsClothUpdate, "TavixDynamics");
    RemoveFrameStep(FrameStep::PhysicsResetInterpolatedTransforms, "TavixDynamics");
    GetGlobalCallbacks().didUnloadScene.Unregister(&PhysicsManager::RecreateEmptyScene);
    g_ScriptCollisionCalls.Install("TavixDynamics", {});
    if (s_Raycast != nullptr)
    {
        // The interface is withdrawn before the object is deleted, so it never points at freed
        // memory.
        SetIRaycast(nullptr);
        TAVIX_DELETE(s_Raycast, kMemPhysics);
        s_Raycast = nullptr;
    }
    if (s_Physics != nullptr)
    {
        // Engine materials give up their kit materials first. The loop further down then releases
        // whatever stands at index 0 until the kit has no material left, and must not take one
        // that an engine object still refers to.
        for (PhysicMaterial* material : AllPhysicMaterials())
            material->ReleaseKitMaterial();
        s_Scene->setSimulationEventCallback(nullptr, 0);
        ReleaseControllerManager();
        ReleasePhysicsScene();
        FreeVehicleRegistry();
        // The two materials the scene creation made.
        while (physics3d::Material* material = KitMaterialAt(0))
            material->release();
        if (s_Cooking != nullptr)
            s_Cooking->release();
        // The rest goes in the reverse order of creation: extensions before physics, physics
        // before the foundation on which it was built.
        physics3d::CloseExtensions();
        s_Physics->release();
    }
    if (s_Foundation != nullptr)
        s_Foundation->release();
    // Nulled so that the tests at the head of the other methods see the kit as absent from now on.
    s_Cooking = nullptr;
    s_Physics = nullptr;
    s_Foundation = nullptr;
}

// Builds the main scene and sets the two basic materials, creating them where they are missing. It
// is also used to rebuild the scene, so it finds materials from the first call and resets them
// instead of adding more.
void PhysicsManager::CreatePhysicsScene(bool adaptiveForce)
{
    const physics3d::SceneDesc desc = MainSceneDescription(adaptiveForce);
    s_Scene = s_Physics->createScene(desc);
    s_Scene->setGravity(physics3d::Vec3{0.0f, -9.81f, 0.0f});

    // The basic materials are known by their index alone, so these two must be the first in the
    // kit's list. Any kit material made before them would be taken for the default one.
    physics3d::Material* first = KitMaterialAt(0);
    if (first == nullptr)
        first = s_Physics->createMaterial(1.0f, 1.0f, 0.01f);
    // Set even on a reused material, since ApplyDefaultMaterial may have changed it. The values
    // last until ApplyDefaultMaterial runs again.
    first->setStaticFriction(1.0f);
    first->setDynamicFriction(1.0f);
    first->setRestitution(0.01f);
    // Looked up after the first is certain to exist, so a material created here lands at index 1.
    // It has no friction and full restitution.
    physics3d::Material* second = KitMaterialAt(1);
    if (second == nullptr)
        second = s_Physics->createMaterial(0.0f, 0.0f, 1.0f);
    second->setStaticFriction(0.0f);
    second->setDynamicFriction(0.0f);
    second->setRestitution(1.0f);
    second->setFlags(physics3d::kMaterialDisableFriction);
    RecreateControllerManager();
    PrepareVehicleRegistry(*s_Scene);
}

// Releases what depends on the main scene before the scene itself: the vehicles, then the cloth
// scene. Calling it without a scene does nothing.
void PhysicsManager::ReleasePhysicsScene()
{
    if (s_Scene == nullptr)
        return;
    ReleaseVehicleRegistry();
    if (s_ClothScene != nullptr)
    {
        s_ClothScene->fetchResults(false);
        s_ClothScene->release();
        s_ClothScene = nullptr;
    }
    s_Scene->release();
    s_Scene = nullptr;
}

// Runs after a scene unload and swaps the kit scene for a fresh one if it is empty. The trigger
// pairs are dropped in either case.
void PhysicsManager::RecreateEmptyScene()
{
    if (s_Physics == nullptr)
        return;
    PhysicsManager* current = GetPhysicsManagerPtr();
    if (current != nullptr)
    {
        current->m_TriggerStay.clear();
        current->m_TriggerOther.clear();
    }
    // Waits for any simulation still in progress; actors may not be counted or the scene released
    // while it runs.
    s_Scene->fetchResults(true);
    // Remaining actors belong to this kit scene and would lose it, so a scene with a single static
    // or dynamic actor is kept.
    if (s_Scene->getNbActors(physics3d::kActorRigidDynamic) != 0 ||
        s_Scene->getNbActors(physics3d::kActorRigidStatic) != 0)
        return;
    // The list is kept because the same materials are loaded again below. Their kit materials are
    // released before the rebuild, so the basic pair can be found at indices 0 and 1.
    dynamic_array<PhysicMaterial*> materials = AllPhysicMaterials();
    for (PhysicMaterial* material : materials)
        material->ReleaseKitMaterial();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    s_Scene->setSimulationEventCallback(nullptr, 0);
    ReleasePhysicsScene();
    // This is where m_EnableAdaptiveForce takes effect: InitializeClass passes false, so a changed
    // setting waits for a rebuild.
    CreatePhysicsScene(manager != nullptr && manager->m_EnableAdaptiveForce);
    s_Scene->setSimulationEventCallback(nullptr, 0);
    s_Scene->setSimulationEventCallback(manager, 0);
    for (PhysicMaterial* material : materials)
        material->OnAfterLoad(kDefaultAwakeFromLoad);
    // A new scene starts with the fixed gravity and threshold of its description and with reset
    // basic materials; this puts the manager's settings back.
    if (manager != nullptr)
        manager->OnAfterLoad(kDefaultAwakeFromLoad);
}

void PhysicsManager::CleanupBeforeDestroy()
{
    m_InterpolatedBodies.clear();
    m_DeferredErrors.clear();
    for (dynamic_array<Rigidbody*>& bucket : m_DepthBuckets)
        bucket.clear();
    m_CollisionRecords.clear();
    m_CollisionContacts.clear();
    // Another manager may have registered itself since, and its registration must survive the end
    // of this one.
    if (s_Scene != nullptr && s_Scene->getSimulationEventCallback() == this)
        s_Scene->setSimulationEventCallback(nullptr, 0);
    Super::CleanupBeforeDestroy();
}

void PhysicsManager::Reset()
{
    if (s_Physics == nullptr)
        return;
    Super::Reset();
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_BounceThreshold = 2.0f;
    // Rows already present keep their bits, so a reset does not clear layer pairs that were set to
    // be ignored.
    ResizeLayerMatrix(m_LayerCollisionMatrix);
    m_SolverIterationCount = 6;
    m_TriggerStay.clear();
    m_TriggerOther.clear();
}

void PhysicsManager::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if (s_Physics == nullptr)
        return;
    s_Scene->setGravity(KitVector(m_Gravity));
    s_Scene->setBounceThresholdVelocity(m_BounceThreshold);
    // The basic kit material is shared by the whole process, so only the manager in the context
    // slot may write its settings into it.
    if (GetManagerPtrFromContext(kPhysicsManagerSlot) == this)
        ApplyDefaultMaterial();
}

// Writes the chosen material into kit material 0 instead of replacing it, so shapes that already
// use it follow the change. With no material chosen, the fallback is friction 0.6 and no bounce.
void PhysicsManager::ApplyDefaultMaterial()
{
    m_DefaultMaterialCache = m_DefaultMaterial.Deref();
    physics3d::Material* first = s_Physics != nullptr ? KitMaterialAt(0) : nullptr;
    if (first == nullptr)
        return;
    if (m_DefaultMaterialCache != nullptr)
    {
        m_DefaultMaterialCache->ApplyToKitMaterial(first);
        return;
    }
    first->setStaticFriction(0.6f);
    first->setDynamicFriction(0.6f);
    first->setRestitution(0.0f);
}

// Zero, negative values and NaN are reported and leave the old offset in place. Without the kit
// the value is dropped silently.
void PhysicsManager::SetDefaultContactOffset(float value)
{
    if (s_Physics == nullptr)
        return;
    TAVIX_FAIL_IF_OBJECT(!(value > 0.0f), "The default contact offset must be greater than zero",
                         GetInstanceID());
    m_DefaultContactOffset = value;
}

// A set bit means that the layers collide, so the answer is the inverse of the bit. With row 3 at
// 0xFFFFFFDF, bit 5 is clear and the pair (3, 5) is ignored. A layer outside 0 to 31 is reported
// and counts as not ignored.
bool PhysicsManager::GetIgnoreLayerCollision(int first, int second) const
{
    TAVIX_FAIL_IF_OBJECT(
        first < 0 || first >= kLayerCount || second < 0 || second >= kLayerCount,
        FormatString("layer numbers must be between 0 and %d", kLayerCount - 1).c_str(),
        GetInstanceID(), false);
    return (m_LayerCollisionMatrix[size_t(first)] & (1u << second)) == 0;
}

void PhysicsManager::SetIgnoreLayerCollision(int first, int second, bool ignore)
{
    if (first < 0 || first >= kLayerCount || second < 0 || second >= kLayerCount)
        return;
    if (ignore)
        m_LayerCollisionMatrix[size_t(first)] &= ~(1u << second);
    else
        m_LayerCollisionMatrix[size_t(first)] |= 1u << second;
}

bool PhysicsManager::IsColliderPairIgnored(const physics3d::FilterData& first,
                                           const physics3d::FilterData& second) const
{
    // The collider's address: low half in word 1, high half in word 3. Until
    // colliders exist no filter data names one.
    const Collider* a = ColliderOf(first);
    const Collider* b = ColliderOf(second);
    if (a == nullptr || b == nullptr)
        return false;
    // Asking one side is enough, because IgnoreCollision writes the mark into both colliders.
    return a->IsIgnoringCollision(b);
}

// Both colliders need a shape, since the actors whose filtering is reset are reached through it.
void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    TAVIX_FAIL_IF_OBJECT(a.GetShape() == nullptr || b.GetShape() == nullptr,
                         "Ignore collision failed. Both colliders need to be activated when "
                         "calling IgnoreCollision",
                         a.GetInstanceID());
    // Resetting the filtering makes the kit evaluate the actors' pairs anew, so a call that
    // changes nothing stops here.
    if (a.IsIgnoringCollision(&b) == ignore)
        return;
    // The kit keeps earlier filter decisions, so without the reset a pair already touching would
    // go on as before. The marks set just below are in place by the time the next simulation runs
    // the filter.
    s_Scene->resetFiltering(*a.GetShape()->getActor());
    s_Scene->resetFiltering(*b.GetShape()->getActor());
    a.SetIgnoreCollision(&b, ignore);
    b.SetIgnoreCollision(&a, ignore);
}

// Keeps at most one message per collider: a new one replaces the old and goes to the front. The
// collider is held as a bare pointer, so RemoveDeferredError has to be called before the collider
// is destroyed, and the text must outlive the entry too.
void PhysicsManager::AddDeferredError(Collider& collider, const char* message)
{
    RemoveDeferredError(collider);
    m_DeferredErrors.insert(m_DeferredErrors.begin(), DeferredError{&collider, message});
}

void PhysicsManager::RemoveDeferredError(const Collider& collider)
{
    for (size_t i = 0; i < m_DeferredErrors.size(); ++i)
        if (m_DeferredErrors[i].collider == &collider)
        {
            m_DeferredErrors.erase(m_DeferredErrors.begin() + i);
            return;
        }
}

const char* PhysicsManager::GetDeferredError(const Collider& collider) const
{
    for (const DeferredError& error : m_DeferredErrors)
        if (error.collider == &collider)
            return error.message;
    return nullptr;
}

void PhysicsManager::LogDeferredErrors()
{
    // Taken first: logging may reach code that queues again.
    if (m_DeferredErrors.empty())
        return;
    dynamic_array<DeferredError> errors(kMemTempAlloc);
    errors.assign(m_DeferredErrors.begin(), m_DeferredErrors.end());
    m_DeferredErrors.clear();
    for (const DeferredError& error : errors)
    {
        EngineString context = FormatSceneHierarchyPath(error.collider);
        // The exact class is tested because the cast below is unchecked. A mesh collider with a
        // mesh adds the mesh name to the log line.
        if (error.collider->GetClassID() == ClassID(MeshCollider))
            if (const Mesh* mesh = static_cast<MeshCollider*>(error.collider)->GetSharedMesh())
            {
                if (!context.empty())
                    context += ", ";
                context +=
                    EngineString("Mesh asset path \"\" Mesh name \"") + mesh->GetName() + "\"";
            }
        ErrorStringObject((EngineString(error.message) + " " + context).c_str(),
                          error.collider->GetInstanceID());
    }
}

void PhysicsManager::Simulate()
{
    // Logged before the test for the kit, so the errors appear even when physics could not be
    // loaded.
    LogDeferredErrors();
    if (s_Physics == nullptr)
        return;
    SimulateFixedStep(GetTimeManager().GetFixedDeltaTime());
}

// Advances the world by dt in a fixed order: save the starting poses, simulate, write the new
// poses to the transforms, then send the messages. Handlers therefore see the positions of the
// finished step.
void PhysicsManager::SimulateFixedStep(float dt)
{
    LogDeferredErrors();
    if (s_Physics == nullptr)
        return;
    for (RigidbodyInterpolationInfo* info : m_InterpolatedBodies)
    {
        // A body excluded from interpolation since the last step takes part again from this one
        // on.
        info->skip = 0;
        // Mode 1 blends from the pose before the step to the one after it, so the former has to be
        // saved now, before the kit overwrites it. Mode 2 works from velocities and needs no
        // start.
        if (info->body->GetInterpolation() == 1 && info->body->GetActor() != nullptr)
        {
            const physics3d::Transform pose = info->body->GetActor()->getGlobalPose();
            info->position = EngineVector(pose.p);
            info->rotation = EngineRotation(pose.q);
        }
    }
    UpdateVehicles(dt);
    SimulateAndFetch(*s_Scene, GetSceneCompletionTask(), dt);
    m_SimulatedTime += dt;

    // Parents before their children, so that children inherit the new poses.
    SetColliderTransformMessages(false);
    for (dynamic_array<Rigidbody*>& bucket : m_DepthBuckets)
        for (Rigidbody* body : bucket)
        {
            physics3d::RigidDynamic* actor = body->GetActor();
            if (actor == nullptr || actor->isSleeping())
                continue;
            // Comes before the pose is read, so a correction made to the actor reaches the
            // transform in this step and not the next.
            if (body->GetConstraints() != 0)
                body->ApplyConstraints();
            if ((body->GetPoseFromTransformFlags() & 1u) != 0)
                continue;
            const physics3d::Transform pose = actor->getGlobalPose();
            GameObject& gameObject = body->GetGameObject();
            gameObject.GetTransform()->SetPositionAndRotation(EngineVector(pose.p),
                                                              EngineRotation(pose.q));
            if ((gameObject.GetSupportedMessages() & 0x20) != 0)
            {
                Vector3f velocity = EngineVector(actor->getLinearVelocity());
                MessageData data;
                data.SetData<Vector3f*>(&velocity, kMessageParameterVelocityChange);
                gameObject.SendMessage(kOnDidVelocityChange, data);
            }
        }
    // Switched on again before any handler runs, so that a transform moved by a handler is
    // reported to its colliders as usual.
    SetColliderTransformMessages(true);

    // The loops below hold bare pointers to colliders, bodies and joints; an immediate destruction
    // from a handler would leave them dangling.
    SetDestroyImmediateDisallowed(true);
    ProcessTriggerRecords();
    SendTriggerStay();
    SendCollisionMessages();
    ProcessJointBreaks();
    SetDestroyImmediateDisallowed(false);
}

// Puts the simulated pose back over the one shown by InterpolatePosesAt, so later code does not
// take a drawn position for the real one. Sleeping bodies are left as they are.
void PhysicsManager::ResetInterpolatedPoses()
{
    for (RigidbodyInterpolationInfo* info : m_InterpolatedBodies)
    {
        physics3d::RigidDynamic* actor = info->body->GetActor();
        if (actor == nullptr || actor->isSleeping())
            continue;
        const physics3d::Transform pose = actor->getGlobalPose();
        info->body->GetGameObject().GetTransform()->SetPositionAndRotation(EngineVector(pose.p),
                                                                           EngineRotation(pose.q));
    }
}

void PhysicsManager::InterpolatePoses()
{
    if (!m_RigidbodyClassPresent || m_InterpolatedBodies.empty())
        return;
    const TimeManager& time = GetTimeManager();
    // The time since the last fixed step. At time 1.03 with the last step at 1.02 and a step of
    // 0.02, since is 0.01 and the blend factor becomes 0.5.
    InterpolatePosesAt(float(time.GetCurTime()) - float(time.GetFixedTime()),
                       time.GetFixedDeltaTime());
}

void PhysicsManager::InterpolatePosesAt(float since, float fixed)
{
    // The poses written here are for show. With the messages on, they would be carried back into
    // the kit's shapes and bodies and disturb the simulation.
    SetColliderTransformMessages(false);
    GetMessageHandler().SetMessageEnabled(ClassID(Rigidbody), kOnTransformChanged.messageID, false);
    // Clamped, so a late frame shows the newest pose and does not run past it. A step length of
    // zero gives 1, the simulated pose itself.
    const float t = fixed > 0.0f ? std::clamp(since / fixed, 0.0f, 1.0f) : 1.0f;
    for (RigidbodyInterpolationInfo* info : m_InterpolatedBodies)
    {
        physics3d::RigidDynamic* actor = info->body->GetActor();
        if (info->skip != 0 || actor == nullptr || actor->isSleeping())
            continue;
        const physics3d::Transform pose = actor->getGlobalPose();
        const Vector3f position = EngineVector(pose.p);
        const Quaternionf rotation = EngineRotation(pose.q);
        Vector3f shown;
        Quaternionf turned;
        // Mode 2 runs ahead of the newest pose by the current velocity. It uses since unclamped,
        // so the shown pose keeps moving however late the next step is.
        if (info->body->GetInterpolation() == 2)
        {
            shown = position + EngineVector(actor->getLinearVelocity()) * since;
            const Vector3f omega = EngineVector(actor->getAngularVelocity());
            const float w = Magnitude(omega);
            turned = rotation;
            // Below this speed there is no usable axis and the division by w would fail, so the
            // simulated rotation is used as it is.
            if (w > 0.00001f)
            {
                // A rotation quaternion takes half the angle. An angular velocity of (0, 2, 0)
                // over 0.01 seconds gives half = 0.01 and the quaternion (0, sin 0.01, 0, cos
                // 0.01), a turn of 0.02 radians about y.
                const float half = since * w * 0.5f;
                const Vector3f axis = omega * (std::sin(half) / w);
                Quaternionf q(axis.x, axis.y, axis.z, std::cos(half));
                q = Magnitude(q) < 0.00001f ? Quaternionf(0, 0, 0, 1) : Normalize(q);
                turned = q * rotation;
            }
        }
        else
        {
            // At t = 0 this is the saved start and at t = 1 the newest pose: from 0 to 2 with t =
            // 0.25 it shows 0.5. The picture thus trails the simulation by up to one step.
            shown = position * t + info->position * (1.0f - t);
            turned = Slerp(info->rotation, rotation, t);
        }
        info->body->GetGameObject().GetTransform()->SetPositionAndRotation(shown, turned);
    }
    SetColliderTransformMessages(true);
    GetMessageHandler().SetMessageEnabled(ClassID(Rigidbody), kOnTransformChanged.messageID, true);
}

// A plain switch, not a counter: of two nested users, the inner one turns the messages on again
// for both. Each false must be followed by a true.
void PhysicsManager::SetColliderTransformMessages(bool on)
{
    m_ColliderTransformMessages = on;
    MessageHandler& handler = GetMessageHandler();
    for (int classID : m_ColliderClasses)
        handler.SetMessageEnabled(classID, kOnTransformChanged.messageID, on);
}

void PhysicsManager::SetRigidbodyDepth(int depth, Rigidbody& body)
{
    // Depths from 63 on share the last bucket used here, where parents are no longer certain to
    // precede their children; a depth of 70 is reported and stored as 63.
    if (depth >= 63)
    {
        ErrorStringObject("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies "
                          "might look strange",
                          body.GetInstanceID());
        depth = 63;
    }
    // Removed from its old bucket first, so a body stands in one bucket at most and gets one pose
    // per step. RemoveFromDepthBuckets relies on this when it stops at the first match.
    RemoveFromDepthBuckets(body);
    m_DepthBuckets[std::max(depth, 0)].push_back(&body);
}

void PhysicsManager::RemoveFromDepthBuckets(Rigidbody& body)
{
    for (dynamic_array<Rigidbody*>& bucket : m_DepthBuckets)
        for (size_t i = 0; i < bucket.size(); ++i)
            if (bucket[i] == &body)
            {
                bucket.erase(bucket.begin() + i);
                return;
            }
}

// Keeps the address of the caller's info, which must stay in place until RemoveInterpolationInfo
// is called with the same object.
void PhysicsManager::AddInterpolationInfo(RigidbodyInterpolationInfo& info)
{
    m_InterpolatedBodies.insert(m_InterpolatedBodies.begin(), &info);
}

void PhysicsManager::RemoveInterpolationInfo(RigidbodyInterpolationInfo& info)
{
    for (size_t i = 0; i < m_InterpolatedBodies.size(); ++i)
        if (m_InterpolatedBodies[i] == &info)
        {
            m_InterpolatedBodies.erase(m_InterpolatedBodies.begin() + i);
            return;
        }
}

// Notes broken joints by instance ID, not by pointer: ProcessJointBreaks runs after other
// handlers, which may have destroyed the joint by then.
void PhysicsManager::onConstraintBreak(physics3d::ConstraintInfo* constraints, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        auto* kitJoint = static_cast<physics3d::Joint*>(constraints[i].externalReference);
        auto* joint = kitJoint != nullptr ? static_cast<Object*>(kitJoint->userData) : nullptr;
        const int id = joint != nullptr ? joint->GetInstanceID() : 0;
        if (id != 0 && Object::IDToPointer(id) != nullptr)
            m_BrokenJoints.push_back(id);
    }
}

// Copies the kit's report into records of the engine's own, because the kit's contact data is
// valid only during the callback. Nothing is sent from here, since the scene must not be changed
// during a callback.
void PhysicsManager::onContact(const physics3d::ContactPairHeader& header,
                               const physics3d::ContactPair* pairs, uint32_t count)
{
    if ((header.flags & (physics3d::kRemovedActor0 | physics3d::kRemovedActor1)) != 0 || count == 0)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const physics3d::ContactPair& pair = pairs[i];
        // The user data of a removed shape may no longer be readable, so the pair is left out.
        if ((pair.flags & (physics3d::kRemovedShape0 | physics3d::kRemovedShape1)) != 0)
            continue;
        CollisionRecord& record = m_CollisionRecords.emplace_back();
        record.events = pair.events;
        record.firstBody = static_cast<Rigidbody*>(header.actors[0]->userData);
        record.secondBody = static_cast<Rigidbody*>(header.actors[1]->userData);
        record.firstCollider = static_cast<Collider*>(pair.shapes[0]->userData);
        record.secondCollider = static_cast<Collider*>(pair.shapes[1]->userData);
        // Stored as an index because m_CollisionContacts may move in memory while it grows.
        // SendCollisionMessages turns it into a pointer once the list is complete.
        record.firstContact = uint32_t(m_CollisionContacts.size());
        if (pair.pointCount > 0)
        {
            const physics3d::ContactPointData* points = m_ContactPoints;
            const uint32_t extracted = pair.extractContacts(m_ContactPoints, 16);
            const bool impulses = (pair.flags & physics3d::kContactPairHasImpulses) != 0;
            for (uint32_t p = 0; p < extracted; ++p)
            {
                const Vector3f normal = EngineVector(points[p].normal);
                m_CollisionContacts.push_back(
                    ContactPointRecord{record.firstCollider, record.secondCollider,
                                       EngineVector(points[p].position), normal});
                // Sums the impulses along their normals: two points with normal (0, 1, 0) and
                // impulses 2 and 3 give (0, 5, 0). Without impulse data the sum is left alone.
                if (impulses)
                    record.totalImpulse += normal * points[p].impulse;
            }
            record.contactCount = extracted;
        }
        record.relativeVelocity =
            DynamicVelocity(header.actors[0]) - DynamicVelocity(header.actors[1]);
    }
}

void PhysicsManager::onTrigger(physics3d::TriggerPair* pairs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const physics3d::TriggerPair& pair = pairs[i];
        if ((pair.flags & (physics3d::kRemovedTriggerShape | physics3d::kRemovedOtherShape)) != 0)
        {
            // The shapes may be gone: found by their identities alone.
            for (TriggerPairSet* set : {&m_TriggerStay, &m_TriggerOther})
                for (auto it = set->begin(); it != set->end();)
                    it = it->first.first == pair.triggerShape && it->first.second == pair.otherShape
                             ? set->erase(it)
                             : std::next(it);
            continue;
        }
        m_TriggerRecords.push_back(
            TriggerPairRecord{pair.status, static_cast<Collider*>(pair.triggerShape->userData),
                              static_cast<Collider*>(pair.otherShape->userData)});
    }
}

// Works on the reports queued by onTrigger, after the poses have been written. The pair is entered
// into or taken out of the sets before its message goes out.
void PhysicsManager::ProcessTriggerRecords()
{
    for (const TriggerPairRecord& record : m_TriggerRecords)
    {
        physics3d::Shape* triggerShape = record.trigger->GetShape();
        physics3d::Shape* otherShape = record.other->GetShape();
        // A collider may have lost its shape since the report was queued; such a pair sends
        // nothing.
        if (triggerShape == nullptr || otherShape == nullptr)
            continue;
        const TriggerPairKey key{record.trigger->GetInstanceID(), record.other->GetInstanceID(),
                                 triggerShape, otherShape};
        const MessageIdentifier* message = nullptr;
        if (record.status == physics3d::kEventTouchLost)
        {
            // Erased from both sets, because StayTriggersForRigidbody and StayTriggersForCollider
            // copy a pair to the stay set and leave it in the other one as well.
            m_TriggerStay.erase(key);
            m_TriggerOther.erase(key);
            message = &kOnTriggerExit;
        }
        else if (record.status == physics3d::kEventTouchFound)
        {
            // If either owner's object listens for the message behind this bit, the pair joins the
            // set that SendTriggerStay walks every step. The rest are parked in m_TriggerOther, at
            // no cost per step.
            const bool stay =
                (OwnerOf(*record.other).GetGameObject().GetSupportedMessages() & 0x200) != 0 ||
                (OwnerOf(*record.trigger).GetGameObject().GetSupportedMessages() & 0x200) != 0;
            (stay ? m_TriggerStay : m_TriggerOther)[key] =
                TriggerPairEntry{true, record.trigger, record.other};
            message = &kOnTriggerEnter;
        }
        if (message != nullptr)
            SendTriggerMessage(*record.trigger, *record.other, *message);
    }
    m_TriggerRecords.clear();
}

// Tells both sides, each with the other's collider. For a trigger a on object A and a collider b
// on child C of body B, A gets b and B gets a; C hears of it only if b is itself a trigger.
void PhysicsManager::SendTriggerMessage(Collider& a, Collider& b, const MessageIdentifier& message)
{
    auto send = [&message](GameObject& receiver, Collider& argument)
    {
        MessageData data;
        data.SetData<Object*>(&argument, ClassID(Collider));
        receiver.SendMessage(message, data);
    };
    send(a.GetGameObject(), b);
    Component& target = OwnerOf(b);
    send(target.GetGameObject(), a);
    if (&target.GetGameObject() != &b.GetGameObject() && b.GetIsTrigger())
        send(b.GetGameObject(), a);
    // The body behind the first collider is told too, unless it sits on the same game object,
    // which has already had the message.
    if (Rigidbody* body = a.GetRigidbody())
        if (&body->GetGameObject() != &a.GetGameObject())
            send(body->GetGameObject(), b);
}

// Runs right after ProcessTriggerRecords, so a pair entered in this step gets its enter message
// and its first stay message in the same step.
void PhysicsManager::SendTriggerStay()
{
    for (auto it = m_TriggerStay.begin(); it != m_TriggerStay.end();)
    {
        TriggerPairEntry& entry = it->second;
        entry.isNew = false;
        // The key holds the shapes that touched. A collider that has since lost or replaced its
        // shape no longer matches, and the pair is dropped without a message.
        if (entry.first->GetShape() == it->first.first &&
            entry.second->GetShape() == it->first.second && it->first.first != nullptr &&
            it->first.second != nullptr)
        {
            SendTriggerMessage(*entry.first, *entry.second, kOnTriggerStay);
            ++it;
        }
        else
            it = m_TriggerStay.erase(it);
    }
}

void PhysicsManager::SendCollisionMessages()
{
    const std::pair<uint32_t, const MessageIdentifier*> messages[] = {
        {physics3d::kEventTouchFound, &kOnCollisionEnter},
        {physics3d::kEventTouchLost, &kOnCollisionExit},
        {physics3d::kEventTouchPersists, &kOnCollisionStay},
    };
    // Taken out while they go, so that they stay where they are whatever the
    // handlers do; their room is kept for the next step's reports.
    dynamic_array<CollisionRecord> records(kMemPhysics);
    dynamic_array<ContactPointRecord> contacts(kMemPhysics);
    records.swap(m_CollisionRecords);
    contacts.swap(m_CollisionContacts);
    for (CollisionRecord& record : records)
    {
        // The contact list has stopped growing, so its address can now be handed out.
        record.contacts = contacts.data() + record.firstContact;
        // A record may carry several event bits and then sends one message for each, in the order
        // enter, exit, stay.
        for (const auto& [bit, message] : messages)
        {
            if ((record.events & bit) == 0)
                continue;
            MessageData data;
            data.SetData<CollisionRecord*>(&record, kMessageParameterCollision);
            // Both sides get the same record. The message data holds its address, so changing
            // swapped is enough for the second receiver to read the collision from its own side.
            record.swapped = 0;
            Component* first = record.firstBody != nullptr
                                   ? static_cast<Component*>(record.firstBody)
                                   : record.firstCollider;
            first->GetGameObject().SendMessage(*message, data);
            record.swapped = 1;
            Component* second = record.secondBody != nullptr
                                    ? static_cast<Component*>(record.secondBody)
                                    : record.secondCollider;
            second->GetGameObject().SendMessage(*message, data);
        }
    }
    records.clear();
    contacts.clear();
    // Given back only if no handler caused new reports in the meantime; those must wait for the
    // next step and not be overwritten.
    if (m_CollisionRecords.empty())
        m_CollisionRecords.swap(records);
    if (m_CollisionContacts.empty())
        m_CollisionContacts.swap(contacts);
}

// Each broken joint tells its game object the force it broke under, then is
// destroyed; one a script destroyed meanwhile is skipped.
void PhysicsManager::ProcessJointBreaks()
{
    for (const int id : m_BrokenJoints)
    {
        Joint* joint = PPtr<Joint>(id).Deref();
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr &&
            joint->GetGameObject().IsActive())
        {
            Vector3f force, torque;
            joint->GetAppliedForces(force, torque);
            MessageData data;
            data.SetData<float>(Magnitude(force), kMessageParameterFloat);
            joint->GetGameObject().SendMessage(kOnJointBreak, data);
        }
        // Looked up again, because the handler of the break message may have destroyed the joint.
        joint = PPtr<Joint>(id).Deref();
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            // The ban on immediate destruction is lifted for this one call and restored at once,
            // since further handlers follow in the loop.
            SetDestroyImmediateDisallowed(false);
            DestroyObjectImmediate(joint, true);
            SetDestroyImmediateDisallowed(true);
        }
    }
    m_BrokenJoints.clear();
}

// Gives the body's parked pairs stay messages from the next SendTriggerStay on. They are copied,
// not moved, so the loop does not alter the set it walks.
void PhysicsManager::StayTriggersForRigidbody(Rigidbody& body)
{
    for (const auto& [key, entry] : m_TriggerOther)
        if (Involves(entry, nullptr, &body))
            m_TriggerStay[key] = TriggerPairEntry{true, entry.first, entry.second};
}

void PhysicsManager::StayTriggersForCollider(Collider& collider)
{
    for (const auto& [key, entry] : m_TriggerOther)
        if (Involves(entry, &collider, nullptr))
            m_TriggerStay[key] = TriggerPairEntry{true, entry.first, entry.second};
}

// Has to run while the colliders of the parked pairs still exist, since the test asks each of them
// for its rigidbody.
void PhysicsManager::ForgetTriggersOfRigidbody(Rigidbody& body)
{
    for (auto it = m_TriggerOther.begin(); it != m_TriggerOther.end();)
        it = Involves(it->second, nullptr, &body) ? m_TriggerOther.erase(it) : std::next(it);
}

void PhysicsManager::ForgetTriggersOfCollider(Collider& collider)
{
    for (auto it = m_TriggerOther.begin(); it != m_TriggerOther.end();)
        it = Involves(it->second, &collider, nullptr) ? m_TriggerOther.erase(it) : std::next(it);
}

template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", kFieldScript | kFieldVectorOrColor);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kFieldScript);
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold", kFieldScript);
    if constexpr (TransferFunction::IsReading())
    {
        // A field the stored tree lacks keeps its value: each starts as the current one.
        float sleepThreshold = m_SleepThreshold;
        transfer.Transfer(sleepThreshold, "m_SleepThreshold");
        float contactOffset = m_DefaultContactOffset;
        transfer.Transfer(contactOffset, "m_DefaultContactOffset");
        int solverIterations = m_SolverIterationCount;
        transfer.Transfer(solverIterations, "m_SolverIterationCount");
        // Values read go through locals so that they can be checked first. The solver count is
        // held between 1 and 100: a stored 0 becomes 1 and 250 becomes 100. Without the kit, both
        // of these settings keep their current values.
        if (s_Physics != nullptr)
        {
            m_SleepThreshold = sleepThreshold;
            m_SolverIterationCount = std::clamp(solverIterations, 1, 100);
        }
        // Goes through the setter, which refuses an offset that is not above zero. An unchanged
        // value skips the call.
        if (contactOffset != m_DefaultContactOffset)
            SetDefaultContactOffset(contactOffset);
    }
    else
    {
        transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
        transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
        transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
    }
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    // Alignment and field order are part of the stored layout, so reading and writing must pass
    // through here alike.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kFieldHidden);
    if constexpr (TransferFunction::IsReading())
        ResizeLayerMatrix(m_LayerCollisionMatrix);
}

// The kit calls this during simulation, possibly on job threads, so it reads the manager and the
// colliders without changing them. The layer matrix and the ignore marks must therefore hold still
// while a step runs.
uint16_t CollisionFilterShader(uint32_t attributes0, physics3d::FilterData data0,
                               uint32_t attributes1, physics3d::FilterData data1,
                               uint16_t& pairFlags, const void*, uint32_t)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool layersIgnored =
        manager != nullptr &&
        manager->GetIgnoreLayerCollision(int(data0.word0 & 0xFF), int(data1.word0 & 0xFF));
    const bool pairIgnored = manager != nullptr && manager->IsColliderPairIgnored(data0, data1);
    // One of three reasons is enough: the 0x10 bit on either side, the layer matrix or the pair's
    // own mark. The pair then gets no contacts and no reports, and pairFlags is left as it was.
    if (((data0.word2 | data1.word2) & 0x10) != 0 || layersIgnored || pairIgnored)
        return physics3d::kFilterSuppress;
    // The low byte of word0 is the layer and the bits above it are pair flags requested by the
    // shape: 0x0405 means layer 5 and flags 0x04. A request from either side counts for the pair.
    uint32_t flags = (data0.word0 | data1.word0) >> 8;
    if (((attributes0 | attributes1) & physics3d::kFilterAttributeTrigger) != 0)
        flags += physics3d::kPairNotifyTouchFound | physics3d::kPairNotifyTouchLost;
    else
        flags += physics3d::kPairSolveContact | physics3d::kPairDetectDiscreteContact;
    if (((data0.word2 & (data1.word2 >> 2)) | (data1.word2 & (data0.word2 >> 2))) & 0x3FF3)
        flags += physics3d::kPairSolveContact | physics3d::kPairDetectCCDContact;
    pairFlags = uint16_t(flags);
    return 0;
}
