#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"

#include "Platform/Physics3D/Physics3DTestSeam.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace dynamicstest
{
namespace
{
class DynamicsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { InitializeClassesForTests(); }
    void TearDown() override { CleanupClassesForTests(); }
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new DynamicsEnvironment);
}  // namespace

ScopedPhysicsManager::ScopedPhysicsManager() : m_Manager(NewObjectOfClass<PhysicsManager>())
{
    m_Manager->Reset();
    SetManagerInContext(kPhysicsManagerSlot, m_Manager);
    m_Manager->OnAfterLoad(kDefaultAwakeFromLoad);
}

ScopedPhysicsManager::~ScopedPhysicsManager()
{
    DestroySingleObject(m_Manager);
}

physics3d::Material* KitMaterialAt(uint32_t index)
{
    physics3d::Physics* physics = GetPhysicsSDK();
    physics3d::Material* material = nullptr;
    if (physics == nullptr || physics->getMaterials(&material, 1, index) == 0)
        return nullptr;
    return material;
}

void RestartPhysics(KitFailure failure)
{
    PhysicsManager::CleanupClass();
    physics3d::testing::FailFoundationCreation(failure == KitFailure::kFoundation);
    physics3d::testing::FailPhysicsCreation(failure == KitFailure::kPhysics);
    PhysicsManager::InitializeClass();
    physics3d::testing::FailFoundationCreation(false);
    physics3d::testing::FailPhysicsCreation(false);
}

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
