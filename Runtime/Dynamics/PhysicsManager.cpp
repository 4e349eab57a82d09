#include "Runtime/Dynamics/PhysicsManager.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GlobalCallbacks.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsKitCallbacks.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Utilities/Logging.h"

TAVIX_IMPLEMENT_CLASS(PhysicsManager);
TAVIX_IMPLEMENT_TRANSFER(PhysicsManager);

namespace
{
constexpr int kLayerCount = 32;
constexpr const char* kCouldNotLoadPhysics = "Couldn't load physics";

physics3d::Foundation* s_Foundation = nullptr;
physics3d::Physics* s_Physics = nullptr;
physics3d::Cooking* s_Cooking = nullptr;
physics3d::Scene* s_Scene = nullptr;
physics3d::TolerancesScale s_Scale;

void FatalError(const char* text)
{
    LogMessage(text, 0, "", __LINE__, kError | kFatal, 0, 0, 0);
}

// The kit's first and second materials, made on the first scene creation.
physics3d::Material* KitMaterialAt(uint32_t index)
{
    physics3d::Material* material = nullptr;
    s_Physics->getMaterials(&material, 1, index);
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

void PhysicsFixedUpdateHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->Simulate();
}

void PhysicsNoOpHook()
{
}

void ResizeLayerMatrix(dynamic_array<uint32_t>& matrix)
{
    if (matrix.size() < size_t(kLayerCount))
        matrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
}
}  // namespace

physics3d::Physics* GetPhysicsSDK()
{
    return s_Physics;
}

physics3d::Scene* GetPhysicsScene()
{
    return s_Scene;
}

physics3d::Cooking* GetPhysicsCooking()
{
    return s_Cooking;
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetManagerPtrFromContext(kPhysicsManagerSlot));
}

PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}

PhysicsManager::PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
    if (s_Physics == nullptr)
        return;
    ApplyDefaultMaterial();
    s_Scene->setSimulationEventCallback(nullptr, 0);
    s_Scene->setSimulationEventCallback(this, 0);
    dynamic_array<int, alignof(int)> colliders;
    Object::FindAllDerivedClasses(ClassID(Collider), colliders, true);
    for (int classID : colliders)
        m_ColliderClasses.push_back(classID);
    m_RigidbodyClassPresent = Object::FindClassInfo(ClassID(Rigidbody)) != nullptr;
}

PhysicsManager::~PhysicsManager() = default;

void PhysicsManager::InitializeClass()
{
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    s_Foundation = physics3d::CreateFoundation(physics3d::kVersion, GetPhysicsKitAllocator(),
                                               GetPhysicsErrorStream());
    if (s_Foundation == nullptr)
        FatalError(kCouldNotLoadPhysics);
    s_Scale = physics3d::TolerancesScale{1.0f, 1000.0f, 10.0f};
    s_Physics = s_Foundation != nullptr
                    ? physics3d::CreatePhysics(physics3d::kVersion, *s_Foundation, s_Scale, false)
                    : nullptr;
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

    ModuleFrameHooks& hooks = GetModuleFrameHooks();
    hooks.PhysicsFixedUpdate = &PhysicsFixedUpdateHook;
    // Interpolation, cloth and the first-step reset work on bodies and cloth,
    // which come with their own classes.
    hooks.PhysicsInterpolation = &PhysicsNoOpHook;
    hooks.PhysicsClothUpdate = &PhysicsNoOpHook;
    hooks.PhysicsResetInterpolatedTransforms = &PhysicsNoOpHook;
    GetGlobalCallbacks().didUnloadScene.Register(&PhysicsManager::RecreateEmptyScene);
}

void PhysicsManager::CleanupClass()
{
    ModuleFrameHooks& hooks = GetModuleFrameHooks();
    hooks.PhysicsFixedUpdate = nullptr;
    hooks.PhysicsInterpolation = nullptr;
    hooks.PhysicsClothUpdate = nullptr;
    hooks.PhysicsResetInterpolatedTransforms = nullptr;
    GetGlobalCallbacks().didUnloadScene.Unregister(&PhysicsManager::RecreateEmptyScene);
    if (s_Physics != nullptr)
    {
        for (PhysicMaterial* material : AllPhysicMaterials())
            material->ReleaseKitMaterial();
        s_Scene->setSimulationEventCallback(nullptr, 0);
        ReleasePhysicsScene();
        // The two materials the scene creation made.
        while (physics3d::Material* material = KitMaterialAt(0))
            material->release();
        if (s_Cooking != nullptr)
            s_Cooking->release();
        physics3d::CloseExtensions();
        s_Physics->release();
    }
    if (s_Foundation != nullptr)
        s_Foundation->release();
    s_Cooking = nullptr;
    s_Physics = nullptr;
    s_Foundation = nullptr;
}

void PhysicsManager::CreatePhysicsScene(bool adaptiveForce)
{
    physics3d::SceneDesc desc;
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
    s_Scene = s_Physics->createScene(desc);
    s_Scene->setGravity(physics3d::Vec3{0.0f, -9.81f, 0.0f});

    physics3d::Material* first = KitMaterialAt(0);
    if (first == nullptr)
        first = s_Physics->createMaterial(1.0f, 1.0f, 0.01f);
    first->setStaticFriction(1.0f);
    first->setDynamicFriction(1.0f);
    first->setRestitution(0.01f);
    physics3d::Material* second = KitMaterialAt(1);
    if (second == nullptr)
        second = s_Physics->createMaterial(0.0f, 0.0f, 1.0f);
    second->setStaticFriction(0.0f);
    second->setDynamicFriction(0.0f);
    second->setRestitution(1.0f);
    second->setFlags(physics3d::kMaterialDisableFriction);
}

void PhysicsManager::ReleasePhysicsScene()
{
    if (s_Scene == nullptr)
        return;
    s_Scene->release();
    s_Scene = nullptr;
}

void PhysicsManager::RecreateEmptyScene()
{
    if (s_Physics == nullptr)
        return;
    s_Scene->fetchResults(true);
    if (s_Scene->getNbActors(physics3d::kActorRigidDynamic) != 0 ||
        s_Scene->getNbActors(physics3d::kActorRigidStatic) != 0)
        return;
    dynamic_array<PhysicMaterial*> materials = AllPhysicMaterials();
    for (PhysicMaterial* material : materials)
        material->ReleaseKitMaterial();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    s_Scene->setSimulationEventCallback(nullptr, 0);
    ReleasePhysicsScene();
    CreatePhysicsScene(manager != nullptr && manager->m_EnableAdaptiveForce);
    s_Scene->setSimulationEventCallback(nullptr, 0);
    s_Scene->setSimulationEventCallback(manager, 0);
    for (PhysicMaterial* material : materials)
        material->OnAfterLoad(kDefaultAwakeFromLoad);
    if (manager != nullptr)
        manager->OnAfterLoad(kDefaultAwakeFromLoad);
}

void PhysicsManager::CleanupBeforeDestroy()
{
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
    ResizeLayerMatrix(m_LayerCollisionMatrix);
    m_SolverIterationCount = 6;
}

void PhysicsManager::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if (s_Physics == nullptr)
        return;
    s_Scene->setGravity(physics3d::Vec3{m_Gravity.x, m_Gravity.y, m_Gravity.z});
    s_Scene->setBounceThresholdVelocity(m_BounceThreshold);
    if (GetManagerPtrFromContext(kPhysicsManagerSlot) == this)
        ApplyDefaultMaterial();
}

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

void PhysicsManager::SetDefaultContactOffset(float value)
{
    if (s_Physics == nullptr)
        return;
    if (!(value > 0.0f))
    {
        ErrorStringObject("The default contact offset must be greater than zero", GetInstanceID());
        return;
    }
    m_DefaultContactOffset = value;
}

bool PhysicsManager::GetIgnoreLayerCollision(int first, int second) const
{
    if (first < 0 || first >= kLayerCount || second < 0 || second >= kLayerCount)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "layer numbers must be between 0 and %d",
                      kLayerCount - 1);
        ErrorStringObject(text, GetInstanceID());
        return false;
    }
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
    const uintptr_t a = uintptr_t(first.word1) | (uintptr_t(first.word3) << 32);
    const uintptr_t b = uintptr_t(second.word1) | (uintptr_t(second.word3) << 32);
    if (a == 0 || b == 0)
        return false;
    return false;
}

void PhysicsManager::Simulate()
{
    if (s_Physics == nullptr)
        return;
    const float dt = GetTimeManager().GetFixedDeltaTime();
    SimulateAndFetch(*s_Scene, GetSceneCompletionTask(), dt);
    m_SimulatedTime += dt;
}

void PhysicsManager::onConstraintBreak(physics3d::ConstraintInfo*, uint32_t)
{
}

void PhysicsManager::onContact(const physics3d::ContactPairHeader&, const physics3d::ContactPair*,
                               uint32_t)
{
}

void PhysicsManager::onTrigger(physics3d::TriggerPair*, uint32_t)
{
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
        if (s_Physics != nullptr)
        {
            m_SleepThreshold = sleepThreshold;
            m_SolverIterationCount = std::clamp(solverIterations, 1, 100);
        }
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
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kFieldHidden);
    if constexpr (TransferFunction::IsReading())
        ResizeLayerMatrix(m_LayerCollisionMatrix);
}

uint16_t CollisionFilterShader(uint32_t attributes0, physics3d::FilterData data0,
                               uint32_t attributes1, physics3d::FilterData data1,
                               uint16_t& pairFlags, const void*, uint32_t)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool layersIgnored =
        manager != nullptr &&
        manager->GetIgnoreLayerCollision(int(data0.word0 & 0xFF), int(data1.word0 & 0xFF));
    const bool pairIgnored = manager != nullptr && manager->IsColliderPairIgnored(data0, data1);
    if (((data0.word2 | data1.word2) & 0x10) != 0 || layersIgnored || pairIgnored)
        return physics3d::kFilterSuppress;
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
