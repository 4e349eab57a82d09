#pragma once
// Physics2DSettings: the project's 2D physics settings (global manager slot
// 16): gravity, the default material, the solver's iteration counts and tuning
// values, the query switches and the 32 x 32 layer collision matrix. Loading
// applies the gravity to the world and hands the tuning values to Box2D's
// layer; the class initialiser creates the 2D world.

#include <cstdint>

#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectTypes/PPtr.h"

class PhysicsMaterial2D;

class Physics2DSettings : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(Physics2DSettings, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    enum
    {
        kLayerCount = 32
    };

    explicit Physics2DSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    // ApplyGravity, then ApplySolverSettings.
    void OnAfterLoad(AwakeMode awakeMode) override;
    // Iteration counts at least 1, the tuning values in their ranges.
    void CheckConsistency() override;
    void Reset() override { SetDefaults(); }

    // The defaults, handed to Box2D's layer; the matrix filled up to 32 rows.
    void SetDefaults();
    // The world's gravity; when it is not (0, 0) every sleeping dynamic body
    // that gravity moves is woken.
    void ApplyGravity();
    void ApplySolverSettings();

    // Whether layers a and b never collide (entry a alone is read); layers
    // outside 0..31 are reported and answer false.
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    const Vector2f& GetGravity() const { return m_Gravity; }
    PPtr<PhysicsMaterial2D> GetDefaultMaterial() const { return m_DefaultMaterial; }
    int GetVelocityIterations() const { return m_VelocityIterations; }
    int GetPositionIterations() const { return m_PositionIterations; }
    float GetVelocityThreshold() const { return m_VelocityThreshold; }
    float GetMaxLinearCorrection() const { return m_MaxLinearCorrection; }
    float GetMaxAngularCorrection() const { return m_MaxAngularCorrection; }
    float GetMaxTranslationSpeed() const { return m_MaxTranslationSpeed; }
    float GetMaxRotationSpeed() const { return m_MaxRotationSpeed; }
    float GetMinPenetrationForPenalty() const { return m_MinPenetrationForPenalty; }
    float GetBaumgarteScale() const { return m_BaumgarteScale; }
    float GetBaumgarteTimeOfImpactScale() const { return m_BaumgarteTimeOfImpactScale; }
    float GetTimeToSleep() const { return m_TimeToSleep; }
    float GetLinearSleepTolerance() const { return m_LinearSleepTolerance; }
    float GetAngularSleepTolerance() const { return m_AngularSleepTolerance; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    bool GetRaycastsStartInColliders() const { return m_RaycastsStartInColliders; }
    bool GetChangeStopsCallbacks() const { return m_ChangeStopsCallbacks; }
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const
    {
        return m_LayerCollisionMatrix;
    }

protected:
    ~Physics2DSettings() override = default;

private:
    friend struct Physics2DSettingsTestAccess;

    void FillLayerCollisionMatrix();

    Vector2f m_Gravity;
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int32_t m_VelocityIterations;
    int32_t m_PositionIterations;
    float m_VelocityThreshold;
    float m_MaxLinearCorrection;
    float m_MaxAngularCorrection;  // degrees
    float m_MaxTranslationSpeed;
    float m_MaxRotationSpeed;  // degrees
    float m_MinPenetrationForPenalty;
    float m_BaumgarteScale;
    float m_BaumgarteTimeOfImpactScale;
    float m_TimeToSleep;
    float m_LinearSleepTolerance;
    float m_AngularSleepTolerance;  // degrees
    bool m_RaycastsHitTriggers;
    bool m_RaycastsStartInColliders;
    bool m_ChangeStopsCallbacks;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
};

Physics2DSettings& GetPhysics2DSettings();
Physics2DSettings* GetPhysics2DSettingsPtr();
