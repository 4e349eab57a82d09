/*
 * Keeps the project's 2D simulation settings and carries them into Box2D. Values come from the
 * constructor's defaults or a serialized read, CheckConsistency bounds them, and OnAfterLoad hands
 * gravity to the world and the tuning values to the adapter. Changing a field does not reach Box2D
 * by itself; ApplyGravity or ApplySolverSettings has to run afterwards. The class initialiser and
 * cleanup also set the lifetime of the 2D world, which may therefore be absent when a settings
 * object is used.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Physics2D/Angles2D.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(Physics2DSettings);
TAVIX_IMPLEMENT_TRANSFER(Physics2DSettings);

namespace
{
constexpr float kMinimumTuning = 0.0001f;
constexpr float kMaximumTuning = 1000000.0f;

// Below the minimum the minimum, above the maximum the maximum.
float Bounded(float value, float minimum, float maximum)
{
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}
}  // namespace

Physics2DSettings::Physics2DSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(kMemPhysics2D)
{
    SetDefaults();
}

// Transfer knows only the second of the two field names, so the registration lets data stored
// under the first one still load. The world starts with a fixed gravity; the project's own value
// reaches it later through ApplyGravity.
void Physics2DSettings::InitializeClass()
{
    RegisterRenamedField("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    GetGlobalCallbacks().didUnloadScene.Register(&Physics2DWorld::RecreateIfEmpty);
    CreatePhysics2DWorld();
}

void Physics2DSettings::CleanupClass()
{
    GetGlobalCallbacks().didUnloadScene.Unregister(&Physics2DWorld::RecreateIfEmpty);
    DestroyPhysics2DWorld();
}

// The order of the fields and the Align call define the stored layout, so a field moved or
// inserted here changes how existing data is read. Align pads after the three bools, before the
// matrix.
template <class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", kFieldVectorOrColor);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Transfer(m_RaycastsStartInColliders, "m_RaycastsStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kFieldHidden);
    // Queries index rows 0..31: a shorter stored matrix gets the missing rows.
    if constexpr (TransferFunction::IsReading())
        FillLayerCollisionMatrix();
}

// A new row has all 32 bits set, so its layer collides with every layer. A stored matrix of 30
// rows gets rows 30 and 31 this way; rows already present keep their bits, and a longer matrix is
// not cut.
void Physics2DSettings::FillLayerCollisionMatrix()
{
    while (m_LayerCollisionMatrix.size() < kLayerCount)
        m_LayerCollisionMatrix.push_back(0xFFFFFFFFu);
}

void Physics2DSettings::SetDefaults()
{
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_RaycastsHitTriggers = true;
    m_RaycastsStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    // The solver receives the defaults at once, but gravity is only stored here; the world keeps
    // its current gravity until ApplyGravity runs.
    ApplySolverSettings();
    FillLayerCollisionMatrix();
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // At least one iteration of each kind is kept: a stored 0 or -3 becomes 1.
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    // Walking over pointers lets one loop rewrite the members in place. A stored 0 becomes 0.0001
    // and 5000000 becomes 1000000.
    for (float* value : {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection,
                         &m_MaxTranslationSpeed, &m_MaxRotationSpeed, &m_BaumgarteScale,
                         &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep, &m_LinearSleepTolerance,
                         &m_AngularSleepTolerance})
        *value = Bounded(*value, kMinimumTuning, kMaximumTuning);
    // This value has a tighter upper bound than the others, so 3 becomes 1. It is handed to the
    // solver as its linear slop.
    m_MinPenetrationForPenalty = Bounded(m_MinPenetrationForPenalty, kMinimumTuning, 1.0f);
}

void Physics2DSettings::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    ApplyGravity();
    ApplySolverSettings();
}

void Physics2DSettings::ApplyGravity()
{
    // Without a world the gravity simply stays in the field.
    b2World* world = GetBox2DWorld();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // Zero gravity pulls on nothing, so sleeping bodies are left asleep.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    // Box2D does not integrate sleeping bodies, so without the wake a resting body would ignore
    // the new gravity until something else woke it. Bodies with a gravity scale of 0 are passed
    // over because the change cannot move them.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f &&
            !body->IsAwake())
            body->SetAwake(true);  // also restarts the sleep time
}

// Angles are held in degrees and Box2D works in radians, so the three angular values are
// converted: the default correction of 8 degrees becomes about 0.14, and 360 degrees becomes about
// 6.28. The world passed at the end is null when none exists, as the constructor can run without
// one.
void Physics2DSettings::ApplySolverSettings()
{
    Box2DAdapter::SolverSettings solver;
    solver.linearSlop = m_MinPenetrationForPenalty;
    solver.velocityThreshold = m_VelocityThreshold;
    solver.maxLinearCorrection = m_MaxLinearCorrection;
    solver.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians2D;
    solver.maxTranslation = m_MaxTranslationSpeed;
    solver.maxRotation = m_MaxRotationSpeed * kDegreesToRadians2D;
    solver.baumgarte = m_BaumgarteScale;
    solver.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    solver.timeToSleep = m_TimeToSleep;
    solver.linearSleepTolerance = m_LinearSleepTolerance;
    solver.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians2D;
    Box2DAdapter::SetSolverSettings(solver, GetBox2DWorld());
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    TAVIX_FAIL_IF(layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount,
                  FormatString("Failed GetIgnoreLayerCollision : layer numbers must be between "
                               "0 and %d",
                               kLayerCount - 1)
                      .c_str(),
                  false);
    // A set bit means that the pair collides, so a clear bit is the ignored case. With row 3 equal
    // to 0xFFFFFFDF, bit 5 is clear and layers (3, 5) answer true, while (5, 3) depends on row 5.
    // The unsigned 1u keeps the shift for layer 31 well defined.
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

// The pointer is dereferenced with no test here, so the settings must exist. Code that may run
// without them uses GetPhysics2DSettingsPtr and tests the result, as
// Physics2DWorld::RecreateIfEmpty does.
Physics2DSettings& GetPhysics2DSettings()
{
    return *static_cast<Physics2DSettings*>(GetManagerFromContext(kPhysics2DSettingsSlot));
}

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    return static_cast<Physics2DSettings*>(GetManagerPtrFromContext(kPhysics2DSettingsSlot));
}
