#pragma once
// ParticleSystem: the component that owns one particle effect: its settings,
// the sixteen modules, the particle stores and the runtime state that says
// whether it plays and where it is in its cycle. Systems that may need updating
// are listed in the module-wide manager; the player loop's particle hooks
// update the listed systems on the job queue (BeginUpdateAll) and finish their
// frame on the main thread (EndUpdateAll).

#include <cstddef>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

class SizeModule;
class RotationModule;
class ColorModule;
class UVModule;
class VelocityModule;
class ForceModule;
class ExternalForcesModule;
class ClampVelocityModule;
class SizeBySpeedModule;
class RotationBySpeedModule;
class ColorBySpeedModule;
class CollisionModule;
class SubModule;
class ParticleSystemRenderer;
struct MinMaxAABB;
struct SubEmitterData;
struct SubEmitterEmission;

class ParticleSystem : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(ParticleSystem, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit ParticleSystem(MemLabelIdentifier label, ObjectCreationMode mode);

    // The manager lives from InitializeClass to CleanupClass.
    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    // Adds a renderer when the game object has none.
    void ResetFromContext() override;
    void Deactivate(int operation) override;

    // Starts or resumes playing; restarts the cycle while restart-on-play is set.
    void Play(bool allowPrewarm = true);
    // Jumps ahead by one long frame of fixed steps over only the time in which
    // particles alive at the target can have been born (rebuilt in closed form
    // when cullable); ends paused, to be resumed by Play. With restart the cycle
    // starts over first.
    void Simulate(bool restart, float time);
    // Empties both stores; with updateBounds also the bounds and the frame's end.
    void Clear(bool updateBounds = true);
    // Playing, paused after a simulation, or still holding particles.
    bool IsAlive() const;
    bool IsPlaying() const { return m_State->playing; }
    // Cullable: not drawn stretched, procedural-capable and not changed by scripts.
    bool IsCullable() const;

    // From the renderer: off screen a cullable system stops (Cull); back on
    // screen it catches up in closed form, or is cleared when a non-looping
    // cycle has ended meanwhile.
    void OnRendererBecameVisible();
    void OnRendererBecameInvisible();
    void Cull();

    // The particle renderer on the game object, or null.
    ParticleSystemRenderer* GetRenderer() const;
    // The systems on the transform's direct children, in child order.
    void GetChildSystems(dynamic_array<ParticleSystem*>& systems) const;
    // Axis-of-rotation arrays in both stores (mesh particles turn about them).
    void EnsureAxisOfRotation();
    // The bounds drawn by this system's renderer, in its placement frame
    // (position and rotation): this system's and those of child systems
    // without a renderer. firstCall: the box is set rather than merged.
    void ComputeRendererBounds(MinMaxAABB& box, bool firstCall = true) const;

    // What scripts change: the emission switch (marks the system modified).
    void SetEmissionEnabled(bool enabled);
    float GetStartLifetimeScalar() const { return m_InitialModule.GetLifeTimeCurve().scalar; }

    // The player loop's particle hooks, and the wait for running update jobs
    // that every reader of particles from outside the update calls first.
    static void BeginUpdateAll();
    static void BeginUpdateAll(float dt);
    static void EndUpdateAll();
    static void SyncJobs();

    // Swaps the collision event buffers and sends "OnParticleCollision" to
    // both sides once per receiver of the buffer just filled. Handlers may
    // destroy, clear or stop any system: everything is looked up again after
    // each message.
    void SendCollisionMessages();

    // Shares the quality level's particle raycast budget among the listed
    // systems with world collision, in list order.
    static void DistributeRaycastBudget();
    int GetRaycastBudget() const { return m_RaycastBudget; }

    // One system's frame: prepare (main thread), update (any thread), finish.
    void PrepareForUpdate(float dt);
    void Update(float dt);
    void FinishUpdate();

    // One sub-step for the particles [first, count): the modules before the
    // move, lifetimes (dead particles removed), positions and rotations.
    void SimulateParticles(size_t first, float step);

    // Sub-emitters. The frame's records of one kind (built by PrepareForUpdate
    // while the sub-emitter module is enabled, freed by FinishUpdate).
    int GetSubEmitterCount(int kind) const;
    const SubEmitterData& GetSubEmitterData(int kind, int index) const;
    // Counts what one parent particle's event emits into data's system over
    // from..min(length, from + step) and emits it at once outside the frame's
    // update, else queues it while the queue has room. Returns the count.
    int TriggerSubEmitter(EmissionState& accumulator, const SubEmitterData& data,
                          ParticleSystemParticles& particles, int kind, int index, size_t particle,
                          float from, float step, float length);
    // Spawns a request's particles into this system: into the staging store
    // (direct), or into the main store, advanced by whole fixed steps of the
    // time the request waited.
    void EmitFromParticle(const SubEmitterEmission& request, bool toStaging);
    // Playing without emitting by itself, and listed.
    void StartAsSubEmitter();
    size_t GetQueuedSubEmissionCount() const;

    // Equal sub-steps of at most 0.03 seconds (the fixed step when asked).
    static float ComputeStepSize(bool useFixedStep, float dt);

    // The listed systems, in list order.
    static size_t GetListedCount();
    static ParticleSystem* GetListed(size_t index);
    int GetListIndex() const { return m_ListIndex; }
    void AddToManager();
    void RemoveFromManager();

    ParticleSystemSettings& GetSettings() { return *m_Settings; }
    const ParticleSystemSettings& GetSettings() const { return *m_Settings; }
    ParticleSystemRuntimeState& GetState() { return *m_State; }
    const ParticleSystemRuntimeState& GetState() const { return *m_State; }
    ParticleSystemParticles& GetParticles() { return m_Particles; }
    const ParticleSystemParticles& GetParticles() const { return m_Particles; }
    // Particles emitted into this system while it may be updating.
    ParticleSystemParticles& GetStagingParticles() { return m_ParticlesStaging; }
    size_t GetParticleCount() const { return m_Particles.GetParticleCount(); }

    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }

protected:
    ~ParticleSystem() override;

private:
    friend struct ParticleSystemTestAccess;
    friend class CollisionModule;  // kills the particles it stops

    // After each read: whether the system can be estimated in closed form.
    void CheckSupportsProcedural();
    void UpdateFrame(bool useFixedStep, bool procedural, float dt);
    void UpdateSteps(float step, bool procedural);
    // The window of a fast-forward to time T, the cycle time it starts at and
    // the primed emission; false when nothing would be alive or the floats
    // cannot step through it.
    bool ComputePrewarmWindow(float T, float& length);
    float GetLongestSubEmitterLifetime(float lifetime, int depth) const;
    void AddEmissionRecord(int rateCount, int total, float t1, float step);
    void RegenerateFromRecords();
    void AdvanceTime(float step);
    void UpdateModulesPreSimulation(ParticleSystemParticles& particles, size_t first, size_t end,
                                    float dt);
    void Emit(int rateCount, int total, float t1, float step, float backlog);
    void StartParticles(ParticleSystemParticles& particles, size_t first, int rateCount,
                        const Vector3f& emitterVelocity, const EmissionState& accumulator,
                        float step, float t1, float backlog, const Matrix4x4f& emitter);
    void UpdateBounds();
    void MergeStagingParticles();
    // Death sub-emitters, then the last particle moves into the slot.
    void KillParticle(ParticleSystemParticles& particles, size_t index);
    // The sub-emitter records of the frame; the number built.
    int SetupSubEmitters();
    int EstimateSubEmissionCapacity(float dt) const;
    void EmitQueuedSubEmissions();
    void FreeSubEmitters();
    bool IsActiveInScene() const;
    static void UpdateJob(void* system);
    void ComputeRendererBounds(MinMaxAABB& box, bool& empty, const Matrix4x4f& toFrame) const;

    // The renderer's stretch settings as of the last PrepareForUpdate, for the
    // bounds of the update job.
    struct StretchSettings
    {
        bool stretch = false;
        float velocityScale = 0.0f;
        float lengthScale = 0.0f;
    };
    StretchSettings m_Stretch;

    ParticleSystemParticles m_Particles;
    ParticleSystemParticles m_ParticlesStaging;
    ParticleSystemSettings* m_Settings;
    ParticleSystemRuntimeState* m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule* m_SizeModule;
    RotationModule* m_RotationModule;
    ColorModule* m_ColorModule;
    UVModule* m_UVModule;
    VelocityModule* m_VelocityModule;
    ForceModule* m_ForceModule;
    ExternalForcesModule* m_ExternalForcesModule;
    ClampVelocityModule* m_ClampVelocityModule;
    SizeBySpeedModule* m_SizeBySpeedModule;
    RotationBySpeedModule* m_RotationBySpeedModule;
    ColorBySpeedModule* m_ColorBySpeedModule;
    CollisionModule* m_CollisionModule;
    SubModule* m_SubModule;

    dynamic_array<EmissionRecord> m_EmissionRecords{kMemParticles};
    struct SubEmitterFrame;
    SubEmitterFrame* m_SubEmitters = nullptr;

    float m_JobFrameTime = 1.0f;
    int m_RaycastBudget = 0;  // this frame's collision raycasts
    int m_RaycastQualitySeen = -1;
    int m_RaycastQueryPeriod = 0;
    int m_RaycastFramesLeft = 0;
    int m_ListIndex = -1;
};
