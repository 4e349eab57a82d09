/*
 * Runs particle systems from loading and playing to their end. Each frame BeginUpdateAll prepares
 * the listed systems on the calling thread and schedules one job per system, SyncJobs waits and
 * finishes them, and EndUpdateAll sends collision messages and unlists systems that are done. A
 * job cuts the frame into steps that age, kill and move particles and then emit new ones. Spawns
 * into other systems are queued during jobs and carried out in FinishUpdate. Simulate takes the
 * same path without a job, and may rebuild particles from emission records instead of stepping
 * them.
 */
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Modules/AppearanceModules.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/MotionModules.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(ParticleSystem);

namespace
{
// Shorter frames are not simulated, which also keeps the emitter velocity's division by dt away
// from zero.
constexpr float kMinFrameDelta = 1e-4f;
constexpr float kMaxStepSize = 0.03f;
constexpr int kMaxJobsOnStack = 124;
constexpr MemLabelIdentifier kParticleLabel = kMemParticles;

// The systems that may need updating, and the frame's job fences.
struct ParticleSystemManager
{
    // A system's m_ListIndex is its slot here. Removal moves the last entry into the gap, so the
    // order is not stable.
    dynamic_array<ParticleSystem*> systems{kMemDynamicArray};
    JobFence fenceCollision;  // list A: systems with collision, finished at once
    JobFence fenceOthers;     // list B: running on while the main thread goes on
    // Set from scheduling until SyncJobs has finished the listed systems, so that a second sync in
    // the same frame does nothing.
    bool updateInFlight = false;

    ParticleSystemManager() { systems.reserve(32); }
};

ParticleSystemManager* s_Manager = nullptr;

// Upper bound for the requests one system can queue in a frame; what exceeds the reserved capacity
// is dropped.
constexpr size_t kMaxSubEmissionQueue = 1024;
constexpr int kMaxDirectChain = 32;

// The systems emitting directly from parent particles on this thread, outer
// first: a system already on the chain takes no further direct emission, so
// sub-emitters that feed each other cannot recurse without end.
thread_local ParticleSystem* t_DirectChain[kMaxDirectChain];
// Number of valid entries in t_DirectChain. EmitFromParticle raises it just before StartParticles
// and lowers it right after, so the two must stay paired.
thread_local int t_DirectChainLength = 0;

bool IsOnDirectChain(const ParticleSystem* system)
{
    for (int i = 0; i < t_DirectChainLength; ++i)
        if (t_DirectChain[i] == system)
            return true;
    return false;
}

// The requires test drops the call at compile time for modules that have no CheckConsistency, so
// such a module needs no empty stub.
template <class Module>
void CheckModule(Module& module)
{
    if constexpr (requires { module.CheckConsistency(); })
        module.CheckConsistency();
}

// The type string serves as the module's name in the stream, so changing it changes the stored
// format. The check follows the transfer so that it sees the values just read.
template <class TransferFunction, class Module>
void TransferModule(TransferFunction& transfer, Module& module)
{
    transfer.Transfer(module, Module::GetTypeString());
    CheckModule(module);
}

// The transform's local-to-world matrix without scale, and the inverse of its rotation.
void CaptureEmitterMatrices(ParticleSystemRuntimeState& state, const Transform& transform)
{
    // With scale left out, the upper 3x3 part is a pure rotation and its transpose is its inverse.
    // The translation is cleared before transposing, which would otherwise carry it into the
    // bottom row.
    state.localToWorld = transform.GetLocalToWorldMatrixNoScale();
    state.worldToLocal = state.localToWorld;
    state.worldToLocal[12] = state.worldToLocal[13] = state.worldToLocal[14] = 0.0f;
    state.worldToLocal.Transpose();
}

bool CurvesIntegrable(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    return x.IsIntegrable() && y.IsIntegrable() && z.IsIntegrable();
}

// The shape module follows its mesh's changes and deletion.
void OnMeshModifiedMessage(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().RebuildMeshData();
}

void OnMeshDeletedMessage(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().ClearMesh();
}
}  // namespace

// One frame's sub-emitter records per kind, and the requests queued during the update.
struct ParticleSystem::SubEmitterFrame
{
    SubEmitterData data[kSubEmitterKindCount][2];
    int count[kSubEmitterKindCount] = {0, 0, 0};
    // Reserved in PrepareForUpdate; TriggerSubEmitter only pushes within that capacity, so the
    // array does not grow inside a job.
    dynamic_array<SubEmitterEmission> queue{kParticleLabel};
};

// Returns false when both spaces match, with both matrices set to identity, so a caller may either
// skip the conversion or apply it without effect. Otherwise a local module in a world simulation
// goes in through localToWorld and back through worldToLocal, and the opposite case swaps the two.
bool GetModuleSpaceMatrices(bool simulationInWorld, bool moduleInWorld,
                            const ParticleSystemRuntimeState& state, Matrix4x4f& toSimulation,
                            Matrix4x4f& fromSimulation)
{
    if (simulationInWorld == moduleInWorld)
    {
        toSimulation.SetIdentity();
        fromSimulation.SetIdentity();
        return false;
    }
    toSimulation = simulationInWorld ? state.localToWorld : state.worldToLocal;
    fromSimulation = simulationInWorld ? state.worldToLocal : state.localToWorld;
    return true;
}

// Values that are not finite numbers read as the lower end.
void ParticleSystemSettings::CheckConsistency()
{
    // Only NaN falls to 0.1 here; positive infinity is clamped to 100000. The lower bound also
    // matters elsewhere, because the length is used as a divisor and as the modulus of fmod.
    lengthInSec = std::isnan(lengthInSec) ? 0.1f : std::clamp(lengthInSec, 0.1f, 100000.0f);
    startDelay = std::isfinite(startDelay) ? std::max(startDelay, 0.0f) : 0.0f;
    speed = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
}

// The modules created with TAVIX_NEW are owned by this object and share one memory label. A module
// added here needs its TAVIX_DELETE with the same label in the destructor.
ParticleSystem::ParticleSystem(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Settings(TAVIX_NEW(ParticleSystemSettings, kParticleLabel)()),
      m_State(TAVIX_NEW(ParticleSystemRuntimeState, kParticleLabel)()), m_ShapeModule(this),
      m_SizeModule(TAVIX_NEW(SizeModule, kParticleLabel)()),
      m_RotationModule(TAVIX_NEW(RotationModule, kParticleLabel)()),
      m_ColorModule(TAVIX_NEW(ColorModule, kParticleLabel)()),
      m_UVModule(TAVIX_NEW(UVModule, kParticleLabel)()),
      m_VelocityModule(TAVIX_NEW(VelocityModule, kParticleLabel)()),
      m_ForceModule(TAVIX_NEW(ForceModule, kParticleLabel)()),
      m_ExternalForcesModule(TAVIX_NEW(ExternalForcesModule, kParticleLabel)()),
      m_ClampVelocityModule(TAVIX_NEW(ClampVelocityModule, kParticleLabel)()),
      m_SizeBySpeedModule(TAVIX_NEW(SizeBySpeedModule, kParticleLabel)()),
      m_RotationBySpeedModule(TAVIX_NEW(RotationBySpeedModule, kParticleLabel)()),
      m_ColorBySpeedModule(TAVIX_NEW(ColorBySpeedModule, kParticleLabel)()),
      m_CollisionModule(TAVIX_NEW(CollisionModule, kParticleLabel)()),
      m_SubModule(TAVIX_NEW(SubModule, kParticleLabel)())
{
}

ParticleSystem::~ParticleSystem()
{
    // A listed system may still be in a running job, so the jobs are waited for before its modules
    // are freed. The sync precedes the removal because SyncJobs finishes only systems that are
    // still in the list.
    if (m_ListIndex >= 0)
    {
        SyncJobs();
        RemoveFromManager();
    }
    FreeSubEmitters();
    TAVIX_DELETE(m_SubModule, kParticleLabel);
    TAVIX_DELETE(m_CollisionModule, kParticleLabel);
    TAVIX_DELETE(m_ColorBySpeedModule, kParticleLabel);
    TAVIX_DELETE(m_RotationBySpeedModule, kParticleLabel);
    TAVIX_DELETE(m_SizeBySpeedModule, kParticleLabel);
    TAVIX_DELETE(m_ClampVelocityModule, kParticleLabel);
    TAVIX_DELETE(m_ExternalForcesModule, kParticleLabel);
    TAVIX_DELETE(m_ForceModule, kParticleLabel);
    TAVIX_DELETE(m_VelocityModule, kParticleLabel);
    TAVIX_DELETE(m_UVModule, kParticleLabel);
    TAVIX_DELETE(m_ColorModule, kParticleLabel);
    TAVIX_DELETE(m_RotationModule, kParticleLabel);
    TAVIX_DELETE(m_SizeModule, kParticleLabel);
    TAVIX_DELETE(m_State, kParticleLabel);
    TAVIX_DELETE(m_Settings, kParticleLabel);
}

void ParticleSystem::InitializeClass()
{
    // Without the manager AddToManager does nothing, so no system would ever be updated.
    if (s_Manager == nullptr)
        s_Manager = TAVIX_NEW(ParticleSystemManager, kParticleLabel)();
    RegisterMessageHandler(ClassID(ParticleSystem), kOnDidModifyMeshDelete, &OnMeshDeletedMessage,
                           ClassID(Mesh));
    RegisterMessageHandler(ClassID(ParticleSystem), kOnDidModifyMesh, &OnMeshModifiedMessage, 0);
}

void ParticleSystem::CleanupClass()
{
    TAVIX_DELETE(s_Manager, kParticleLabel);
    // The null makes later list and sync calls return early, so a system destroyed after this
    // point does not touch the freed list.
    s_Manager = nullptr;
}

template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    ParticleSystemSettings& s = *m_Settings;
    transfer.Transfer(s.lengthInSec, "lengthInSec");
    transfer.Transfer(s.startDelay, "startDelay");
    transfer.Transfer(s.speed, "speed");
    transfer.Transfer(s.randomSeed, "randomSeed");
    transfer.Transfer(s.looping, "looping");
    transfer.Transfer(s.prewarm, "prewarm");
    transfer.Transfer(s.playOnAwake, "playOnAwake");
    transfer.Transfer(s.moveWithTransform, "moveWithTransform");
    transfer.Align();
    s.CheckConsistency();

    TransferModule(transfer, m_InitialModule);
    TransferModule(transfer, m_ShapeModule);
    TransferModule(transfer, m_EmissionModule);
    TransferModule(transfer, *m_SizeModule);
    TransferModule(transfer, *m_RotationModule);
    TransferModule(transfer, *m_ColorModule);
    TransferModule(transfer, *m_UVModule);
    TransferModule(transfer, *m_VelocityModule);
    TransferModule(transfer, *m_ForceModule);
    TransferModule(transfer, *m_ExternalForcesModule);
    TransferModule(transfer, *m_ClampVelocityModule);
    TransferModule(transfer, *m_SizeBySpeedModule);
    TransferModule(transfer, *m_RotationBySpeedModule);
    TransferModule(transfer, *m_ColorBySpeedModule);
    TransferModule(transfer, *m_CollisionModule);
    TransferModule(transfer, *m_SubModule);

    if constexpr (TransferFunction::IsReading())
    {
        // New settings need not match the particles already alive. Setting runtimeModified makes
        // IsCullable refuse until OnAfterLoad in an active scene, or a restarting Play, clears it.
        CheckSupportsProcedural();
        m_State->runtimeModified = true;
    }
}
TAVIX_IMPLEMENT_TRANSFER(ParticleSystem);

// Decides whether the particles at a given time can be computed directly from their emission
// instead of step by step. Modules whose effect depends on the path taken, such as collision or
// velocity clamping, rule this out, while rotation, velocity and force may stay if their curves
// can be integrated. The result is cached in m_State and is only as current as the last call.
void ParticleSystem::CheckSupportsProcedural()
{
    const int lifetimeState = m_InitialModule.GetLifeTimeCurve().minMaxState;
    bool supported = m_Settings->moveWithTransform &&
                     (lifetimeState == kMinMaxScalar || lifetimeState == kMinMaxCurve) &&
                     m_EmissionModule.GetEmissionType() != kEmissionTypeDistance &&
                     !m_ExternalForcesModule->GetEnabled() &&
                     !m_ClampVelocityModule->GetEnabled() &&
                     !m_RotationBySpeedModule->GetEnabled() && !m_CollisionModule->GetEnabled() &&
                     !m_SubModule->GetEnabled();
    if (m_RotationModule->GetEnabled())
        supported = supported && m_RotationModule->curve.IsIntegrable();
    if (m_VelocityModule->GetEnabled())
        supported = supported &&
                    CurvesIntegrable(m_VelocityModule->x, m_VelocityModule->y, m_VelocityModule->z);
    // A force drawn anew every frame has no closed form, so it excludes the shortcut even when its
    // curves are integrable.
    if (m_ForceModule->GetEnabled())
        supported = supported &&
                    CurvesIntegrable(m_ForceModule->x, m_ForceModule->y, m_ForceModule->z) &&
                    !m_ForceModule->randomizePerFrame;
    m_State->supportsProcedural = supported;
}

bool ParticleSystem::IsActiveInScene() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void ParticleSystem::CleanupBeforeDestroy()
{
    m_ShapeModule.UnlinkFromMesh();
    Super::CleanupBeforeDestroy();
}

// Gives a game object without a particle renderer one of its own, with an empty material reference
// in slot 0. If adding it fails, the error is logged and the system stays without one.
void ParticleSystem::ResetFromContext()
{
    Super::ResetFromContext();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr ||
        gameObject->QueryComponentDerivedFrom(ClassID(ParticleSystemRenderer)) != nullptr)
        return;
    EngineString error;
    Component* renderer = AddComponent(*gameObject, ClassID(ParticleSystemRenderer), &error);
    if (renderer == nullptr)
    {
        LogString(error.c_str());
        return;
    }
    static_cast<ParticleSystemRenderer*>(renderer)->SetMaterialAt(PPtr<Material>(), 0);
}

void ParticleSystem::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    m_InitialModule.ResetSeed(*m_Settings);
    m_ShapeModule.AwakeFromLoad(*m_Settings);
    if (!IsActiveInScene() || awakeMode == kDefaultAwakeFromLoad)
        return;
    // Captured before playing, because PrepareForUpdate measures the emitter's velocity from the
    // position stored here. A stale matrix would make the first frame look like a sudden jump.
    CaptureEmitterMatrices(*m_State, *GetGameObject().GetTransform());
    m_State->maxSize = 0.0f;
    m_State->runtimeModified = false;
    // Awake mode 16 wakes without playing.
    if (m_Settings->playOnAwake && int(awakeMode) != 16)
        Play(true);
    // Play has usually listed the system already. This catches one that still has particles, or
    // was already playing, but was not started above.
    if ((GetParticleCount() > 0 || m_State->playing) && m_ListIndex < 0)
        AddToManager();
}

// The jobs are synced first, since one of them may be working on the particles cleared here. With
// stopEmitting set, Clear also ends playing, and needRestart makes the next Play begin from time
// zero.
void ParticleSystem::Deactivate(int operation)
{
    Super::Deactivate(operation);
    SyncJobs();
    m_State->needRestart = true;
    m_State->stopEmitting = true;
    Clear(false);
    RemoveFromManager();
}

// Starts or resumes the system. A sub-emitter is only marked as playing, since its particles come
// from its parents. Any other system rewinds its clock, loop count and emission remainder if
// needRestart is set, and otherwise goes on where it stood. A looping prewarmed system is
// fast-forwarded by Simulate instead; Simulate calls back with allowPrewarm false, which keeps the
// two from recursing.
void ParticleSystem::Play(bool allowPrewarm)
{
    if (!IsActiveInScene())
        return;
    ParticleSystemRuntimeState& state = *m_State;
    if (state.isSubEmitter)
    {
        if (state.playing)
            return;
        state.playing = true;
        state.needRestart = true;
    }
    else
    {
        state.stopEmitting = false;
        state.playing = true;
        if (state.needRestart)
        {
            if (!m_Settings->prewarm)
                state.delayLeft = m_Settings->startDelay;
            else if (allowPrewarm && m_Settings->looping)
            {
                // Fast-forwarded, the system continues from the simulated time.
                Simulate(true, 0.0f);
                // Simulate ends with playing off and the system unlisted, so both are restored
                // here.
                state.playing = true;
                if (m_ListIndex < 0)
                    AddToManager();
                return;
            }
            state.timeInCycle = 0.0f;
            state.loopCount = 0;
            state.accumulatedDt = 0.0f;
            state.runtimeModified = false;
            state.emission.Clear();
        }
        // An unseen system gets its start state but is not listed. Cull notes the present time,
        // from which OnRendererBecameVisible later catches up.
        if (state.culled && IsCullable())
        {
            Cull();
            return;
        }
    }
    if (m_ListIndex < 0)
        AddToManager();
}

// Drops live and staged particles and the emission records. If emission has been stopped, nothing
// more can follow, so the system also stops playing and leaves the list; otherwise it goes on
// empty. With updateBounds the frame's temporary data is released too, and the renderer gets the
// new bounds.
void ParticleSystem::Clear(bool updateBounds)
{
    m_Particles.Clear();
    m_ParticlesStaging.Clear();
    m_EmissionRecords.clear();
    if (m_State->stopEmitting)
    {
        m_State->playing = false;
        RemoveFromManager();
    }
    if (updateBounds)
    {
        UpdateBounds();
        FinishUpdate();
    }
}

// A system left paused by Simulate counts as alive even without particles: it is not playing, but
// needRestart is false.
bool ParticleSystem::IsAlive() const
{
    return m_State->playing || !m_State->needRestart || GetParticleCount() > 0;
}

// Tells whether the particles may be thrown away and rebuilt later from elapsed time alone. That
// requires settings that allow it and no change at runtime since the start. Simulate uses the same
// answer to choose between records and real steps.
bool ParticleSystem::IsCullable() const
{
    const ParticleSystemRenderer* renderer = GetRenderer();
    if (renderer != nullptr && renderer->GetRenderMode() == kParticleRenderStretch)
        return false;
    return m_State->supportsProcedural && !m_State->runtimeModified;
}

// Clear leaves playing untouched unless emission was stopped, so the flag still tells
// OnRendererBecameVisible whether there is anything to resume.
void ParticleSystem::Cull()
{
    m_State->culled = true;
    Clear(false);
    m_State->cullTime = GetTimeManager().GetCurTime();
    RemoveFromManager();
}

void ParticleSystem::OnRendererBecameInvisible()
{
    const ParticleSystemRenderer* renderer = GetRenderer();
    if (renderer != nullptr && renderer->IsInScene() && !m_State->culled && IsCullable())
        Cull();
}

void ParticleSystem::OnRendererBecameVisible()
{
    ParticleSystemRuntimeState& state = *m_State;
    if (!state.culled)
        return;
    // Must be cleared before Simulate below, because the Play inside it would otherwise cull the
    // system again at once.
    state.culled = false;
    if (state.stopEmitting || !state.playing || !IsCullable())
        return;
    const ParticleSystemSettings& settings = *m_Settings;
    // A one-shot system may have ended while unseen. With a length of 5, a lifetime of 2, culled
    // at time 4 and hidden for 3.5 seconds, 7.5 exceeds 7 and no particle can be left, so it is
    // cleared instead of simulated.
    const double elapsed = GetTimeManager().GetCurTime() - state.cullTime;
    if (!settings.looping &&
        elapsed + state.timeInCycle > double(settings.lengthInSec) + GetStartLifetimeScalar())
    {
        state.needRestart = true;
        state.stopEmitting = true;
        Clear(true);
        return;
    }
    // Total playing time, including finished loops: hidden for 10 seconds after 2 loops of 5
    // seconds and 1.5 seconds into the third gives 21.5.
    const double total =
        elapsed + double(state.loopCount) * settings.lengthInSec + state.timeInCycle;
    Simulate(true, float(total));
    // Simulate has cleared needRestart, so this resumes from the simulated time without rewinding.
    Play(true);
}

ParticleSystemRenderer* ParticleSystem::GetRenderer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<ParticleSystemRenderer*>(
                     gameObject->QueryComponentDerivedFrom(ClassID(ParticleSystemRenderer)))
               : nullptr;
}

// Appends the systems of direct children only and leaves earlier entries in place.
// PrepareForUpdate relies on this to walk deeper levels with one growing list.
void ParticleSystem::GetChildSystems(dynamic_array<ParticleSystem*>& systems) const
{
    const Transform* transform = GetGameObject().GetTransform();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        GameObject* child = transform->GetChild(i).GetGameObjectPtr();
        if (child == nullptr)
            continue;
        if (Component* system = child->QueryComponentExactClass(ClassID(ParticleSystem)))
            systems.push_back(static_cast<ParticleSystem*>(system));
    }
}

// Both stores are switched together, because staged particles are later appended under the main
// store's setting.
void ParticleSystem::EnsureAxisOfRotation()
{
    for (ParticleSystemParticles* particles : {&m_Particles, &m_ParticlesStaging})
        if (!particles->usesAxisOfRotation)
            particles->EnableAxisOfRotation();
}

void ParticleSystem::ComputeRendererBounds(MinMaxAABB& box, bool firstCall) const
{
    // Boxes come into the frame of this system's transform, without scale.
    const Matrix4x4f worldToFrame = GetGameObject().GetTransform()->GetWorldToLocalMatrixNoScale();
    bool empty = firstCall;
    // A child system with its own renderer hands its bounds to that renderer, so here it leaves
    // box untouched.
    if (!firstCall && GetRenderer() != nullptr)
        return;
    ComputeRendererBounds(box, empty, worldToFrame);
}

// Unites the bounds of this system with those of child systems that have no renderer, going down
// recursively, all in the frame of the system where the walk began. While empty is true, box holds
// nothing valid, so the first bounds are assigned rather than encapsulated.
void ParticleSystem::ComputeRendererBounds(MinMaxAABB& box, bool& empty,
                                           const Matrix4x4f& worldToFrame) const
{
    const ParticleSystemRuntimeState& state = *m_State;
    const AABB own((state.boundsMin + state.boundsMax) * 0.5f,
                   (state.boundsMax - state.boundsMin) * 0.5f);
    AABB framed = own;
    // The drawing renderer's own local-space system is in its frame already.
    if (!(empty && m_Settings->moveWithTransform))
    {
        // Bounds of world-space particles need only worldToFrame, while those of a local system
        // first pass through its own transform.
        Matrix4x4f toFrame = worldToFrame;
        if (m_Settings->moveWithTransform)
            toFrame *= GetGameObject().GetTransform()->GetLocalToWorldMatrixNoScale();
        TransformAABB(own, toFrame, framed);
    }
    if (empty)
    {
        box.m_Min = framed.GetMin();
        box.m_Max = framed.GetMax();
        empty = false;
    }
    else
    {
        box.Encapsulate(framed);
    }
    dynamic_array<ParticleSystem*> children(kMemTempAlloc);
    GetChildSystems(children);
    for (ParticleSystem* child : children)
        if (child->GetRenderer() == nullptr)
            child->ComputeRendererBounds(box, empty, worldToFrame);
}

// A change made while running cannot be derived from elapsed time, so the flag stops the system
// from being culled and rebuilt until it restarts.
void ParticleSystem::SetEmissionEnabled(bool enabled)
{
    m_EmissionModule.SetEnabled(enabled);
    m_State->runtimeModified = true;
}

void ParticleSystem::AddToManager()
{
    if (s_Manager == nullptr || m_ListIndex >= 0)
        return;
    m_ListIndex = int(s_Manager->systems.size());
    s_Manager->systems.push_back(this);
}

// Fills the gap with the last system: removing slot 1 of 4 moves slot 3 there. Loops that remove
// while walking must therefore look at the same index again. The system's own index is reset last,
// so removing the last entry works as well.
void ParticleSystem::RemoveFromManager()
{
    if (s_Manager == nullptr || m_ListIndex < 0)
        return;
    dynamic_array<ParticleSystem*>& systems = s_Manager->systems;
    ParticleSystem* last = systems.back();
    systems[size_t(m_ListIndex)] = last;
    last->m_ListIndex = m_ListIndex;
    systems.pop_back();
    m_ListIndex = -1;
}

size_t ParticleSystem::GetListedCount()
{
    return s_Manager != nullptr ? s_Manager->systems.size() : 0;
}

ParticleSystem* ParticleSystem::GetListed(size_t index)
{
    return s_Manager->systems[index];
}

// Longer frames are split into equal steps no longer than kMaxStepSize. For 0.1 seconds, 0.1 /
// 0.03 rounds up to 4, giving steps of 0.025. A frame within the limit is one step.
float ParticleSystem::ComputeStepSize(bool useFixedStep, float dt)
{
    if (useFixedStep)
        return GetTimeManager().GetFixedDeltaTime();
    if (dt <= kMaxStepSize)
        return dt;
    return dt / std::ceil(dt / kMaxStepSize);
}

void ParticleSystem::BeginUpdateAll()
{
    BeginUpdateAll(GetTimeManager().GetDeltaTime());
}

// A job receives a single pointer, so the frame time travels in m_JobFrameTime, set just before
// scheduling.
void ParticleSystem::UpdateJob(void* system)
{
    ParticleSystem& ps = *static_cast<ParticleSystem*>(system);
    ps.Update(ps.m_JobFrameTime);
}

void ParticleSystem::BeginUpdateAll(float dt)
{
    if (s_Manager == nullptr || dt < kMinFrameDelta)
        return;
    dynamic_array<ParticleSystem*>& systems = s_Manager->systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem& system = *systems[i];
        if (!system.IsActiveInScene())
        {
            system.RemoveFromManager();  // the system moved here is examined next
            continue;
        }
        // While jobs run, another system's particles may be in use, so spawns into them are
        // queued. The flag has to be set before PrepareForUpdate, which reserves the queue only
        // when it is on.
        system.m_State->collectSubEmissions = true;
        system.PrepareForUpdate(dt);
        ++i;
    }
    s_Manager->updateInFlight = true;
    DistributeRaycastBudget();

    const size_t count = systems.size();
    JobDescription onStack[kMaxJobsOnStack];
    dynamic_array<JobDescription> inTempMemory(kMemTempJobAlloc);
    JobDescription* jobs = onStack;
    if (count > size_t(kMaxJobsOnStack))
    {
        // The contents need no initial value, since the loop below fills every slot exactly once.
        inTempMemory.resize_uninitialized(count);
        jobs = inTempMemory.data();
    }
    // List A from the front, list B from the back, each in list order.
    size_t collisionCount = 0;
    for (ParticleSystem* system : systems)
        if (system->m_CollisionModule->GetEnabled())
            ++collisionCount;
    // Index b starts where list A ends: of 5 systems with 2 colliding, A fills slots 0 and 1, and
    // B slots 2 to 4.
    size_t a = 0, b = collisionCount;
    for (ParticleSystem* system : systems)
    {
        system->m_JobFrameTime = dt;
        JobDescription job{&UpdateJob, system};
        jobs[system->m_CollisionModule->GetEnabled() ? a++ : b++] = job;
    }
    ScheduleDifferentJobsConcurrent(s_Manager->fenceCollision, jobs, int(collisionCount),
                                    kJobReleaseImmediately);
    ScheduleDifferentJobsConcurrent(s_Manager->fenceOthers, jobs + collisionCount,
                                    int(count - collisionCount));
    // The remaining systems keep running after this returns. Code that touches their particles
    // before the end of the frame has to call SyncJobs first.
    SyncJobFence(s_Manager->fenceCollision);
}

void ParticleSystem::DistributeRaycastBudget()
{
    if (s_Manager == nullptr)
        return;
    dynamic_array<ParticleSystem*>& systems = s_Manager->systems;
    // Quality 0 systems get one ray per particle outside the shared budget. The other
    // world-collision systems that are due this frame are counted here and split the project's
    // budget below.
    int sharers = 0;
    for (ParticleSystem* system : systems)
    {
        const CollisionModule& collision = *system->m_CollisionModule;
        const int quality = collision.quality;
        if (quality != system->m_RaycastQualitySeen)
        {
            // Quality 2 starts by waiting: four frames pass with a budget of 0, the fifth may
            // query, and then the count begins again.
            system->m_RaycastQueryPeriod = system->m_RaycastFramesLeft = quality == 2 ? 4 : 0;
            system->m_RaycastQualitySeen = quality;
        }
        system->m_RaycastBudget = 0;
        if (!system->IsActiveInScene() || !collision.GetEnabled() ||
            collision.type != kCollisionTypeWorld || system->m_RaycastFramesLeft != 0)
            continue;
        if (quality == 0)
            system->m_RaycastBudget = int(system->GetParticleCount());
        else
            ++sharers;
    }
    // Has to pick the same systems that were counted in sharers, or the shares would not add up to
    // the total. The countdown is changed only after both passes for this reason.
    auto isSharing = [](const ParticleSystem& system)
    {
        const CollisionModule& collision = *system.m_CollisionModule;
        return collision.quality != 0 && collision.GetEnabled() &&
               collision.type == kCollisionTypeWorld && system.m_RaycastFramesLeft == 0 &&
               system.IsActiveInScene();
    };
    if (sharers > 0)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        const int total = quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0;
        // An equal share first, then the rest in list order. For a total of 100 and three systems
        // with 10, 50 and 60 particles, the share is 33 and the first pass gives 10, 33 and 33.
        // The remaining 24 become 17 for the second and 7 for the third, ending at 10, 50 and 40.
        const int share = std::max(total / sharers, 0);
        int remaining = total;
        for (ParticleSystem* system : systems)
            if (isSharing(*system))
            {
                system->m_RaycastBudget = std::min(share, int(system->GetParticleCount()));
                remaining = std::max(remaining - system->m_RaycastBudget, 0);
            }
        for (ParticleSystem* system : systems)
            if (isSharing(*system))
            {
                const int more =
                    std::min(int(system->GetParticleCount()) - system->m_RaycastBudget, remaining);
                system->m_RaycastBudget += more;
                remaining -= more;
            }
    }
    // The countdown runs every frame, so a lone quality-2 system also keeps
    // querying one frame in five.
    for (ParticleSystem* system : systems)
        system->m_RaycastFramesLeft = system->m_RaycastFramesLeft != 0
                                          ? system->m_RaycastFramesLeft - 1
                                          : system->m_RaycastQueryPeriod;
}

// Waits for the systems without collision; those with collision were already waited for in
// BeginUpdateAll. Finishing starts only once no job is running, because the queued spawns write
// into the particles of other systems.
void ParticleSystem::SyncJobs()
{
    if (s_Manager == nullptr || !s_Manager->updateInFlight)
        return;
    SyncJobFence(s_Manager->fenceOthers);
    for (ParticleSystem* system : s_Manager->systems)
        system->FinishUpdate();
    s_Manager->updateInFlight = false;
}

void ParticleSystem::EndUpdateAll()
{
    if (s_Manager == nullptr)
        return;
    SyncJobs();
    dynamic_array<ParticleSystem*>& systems = s_Manager->systems;
    // Handlers may change the list: the walk goes over the IDs of the senders.
    dynamic_array<int> senders(kMemTempAlloc);
    for (ParticleSystem* system : systems)
        if (system->IsActiveInScene() && system->m_CollisionModule->GetEnabled() &&
            system->m_CollisionModule->collisionMessages)
            senders.push_back(system->GetInstanceID());
    for (int id : senders)
        if (ParticleSystem* system = PPtr<ParticleSystem>(id))
            system->SendCollisionMessages();
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem& system = *systems[i];
        const ParticleSystemRuntimeState& state = *system.m_State;
        // A system that emits nothing more and has no particles left is done. This also unlists
        // idle sub-emitters, which return through StartAsSubEmitter. The index stays, since the
        // last system now fills this slot.
        if (system.GetParticleCount() == 0 && state.playing && state.stopEmitting)
        {
            system.m_State->playing = false;
            system.RemoveFromManager();
            continue;
        }
        ++i;
    }
}

// Sends two messages per collision, one to this system's object and one to the object that was
// hit. A handler may destroy either of them or this system, so everything is held through PPtr and
// resolved again instead of being kept as raw pointers.
void ParticleSystem::SendCollisionMessages()
{
    m_Particles.SwapCollisionEventBuffers();
    // After the swap the events of the last update lie in the buffer that is not current, so the
    // current one is free for new events.
    const int filled = 1 - m_Particles.currentCollisionEventBuffer;
    const PPtr<ParticleSystem> self(this);
    int lastReceiver = 0;
    for (size_t e = 0;; ++e)
    {
        // The system and its buffer are looked up again after every message.
        ParticleSystem* system = self;
        if (system == nullptr)
            return;
        const dynamic_array<ParticleCollisionEvent>& events =
            system->m_Particles.collisionEvents[filled];
        if (e >= events.size())
            return;
        const int receiverID = events[e].rigidBodyOrColliderInstanceID;
        // Consecutive events with the same receiver are reported once: IDs 7, 7, 9, 7 lead to
        // three message pairs, not four. As the starting value is 0, a leading ID of 0 is skipped
        // as well.
        if (receiverID == lastReceiver)
            continue;
        Component* receiver = PPtr<Component>(receiverID);
        GameObject* receiverObject = receiver != nullptr ? receiver->GetGameObjectPtr() : nullptr;
        GameObject* systemObject = system->GetGameObjectPtr();
        if (receiverObject == nullptr || systemObject == nullptr)
            continue;
        lastReceiver = receiverID;
        const PPtr<GameObject> other(receiverObject);
        MessageData toSystem;
        toSystem.SetData<Object*>(receiverObject, ClassID(GameObject));
        systemObject->SendMessage(kOnParticleCollision, toSystem);
        // The first message may have destroyed either side, so both are looked up again before the
        // second is sent.
        system = self;
        receiverObject = other;
        if (system == nullptr || receiverObject == nullptr || system->GetGameObjectPtr() == nullptr)
            continue;
        MessageData toReceiver;
        toReceiver.SetData<Object*>(system->GetGameObjectPtr(), ClassID(GameObject));
        receiverObject->SendMessage(kOnParticleCollision, toReceiver);
    }
}

// Gathers what the update needs from the transform, renderer, sub-emitters, collision planes and
// wind zones, before the job starts or Simulate steps the system directly. FinishUpdate releases
// the temporary part of it.
void ParticleSystem::PrepareForUpdate(float dt)
{
    ParticleSystemRuntimeState& state = *m_State;
    // Read before CaptureEmitterMatrices overwrites it. Moving 0.5 units in 0.02 seconds gives an
    // emitter velocity of 25; a system that moves with its transform gets zero, as its particles
    // are stored relative to it.
    Vector3f previousPosition = state.localToWorld.GetPosition();
    Transform& transform = *GetGameObject().GetTransform();
    CaptureEmitterMatrices(state, transform);
    state.emitterScale = transform.GetWorldScaleLossy();
    if (state.playing && dt > kMinFrameDelta)
        state.emitterVelocity = m_Settings->moveWithTransform
                                    ? Vector3f(0.0f, 0.0f, 0.0f)
                                    : (state.localToWorld.GetPosition() - previousPosition) / dt;
    MergeStagingParticles();
    // Reset first, so that a system whose renderer is gone does not keep the old stretch settings.
    m_Stretch = StretchSettings();
    if (const ParticleSystemRenderer* renderer = GetRenderer())
    {
        const ParticleSystemRendererData& data = renderer->GetData();
        m_Stretch = {data.renderMode == kParticleRenderStretch, data.velocityScale,
                     data.lengthScale};
        if (data.renderMode == kParticleRenderMesh)
        {
            EnsureAxisOfRotation();
            dynamic_array<ParticleSystem*> children(kMemTempAlloc);
            GetChildSystems(children);
            // Children without a renderer are drawn by this one.
            for (size_t i = 0; i < children.size(); ++i)
            {
                if (children[i]->GetRenderer() != nullptr)
                    continue;
                children[i]->EnsureAxisOfRotation();
                // Appends to the list being walked, so whole branches without renderers are
                // covered. The loop uses an index because growth may move the storage.
                children[i]->GetChildSystems(children);
            }
        }
    }
    if (m_RotationModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled())
        for (ParticleSystemParticles* particles : {&m_Particles, &m_ParticlesStaging})
            if (!particles->usesRotationalSpeed)
                particles->EnableRotationalSpeed();
    if (m_SubModule->GetEnabled())
    {
        const int births = m_SubModule->CountSubEmitters(kSubEmitterBirth);
        if (births > 0)
            for (ParticleSystemParticles* particles : {&m_Particles, &m_ParticlesStaging})
                particles->SetEmitAccumulatorCount(births);
    }
    const int subEmitters = SetupSubEmitters();
    // The capacity is fixed here for the whole frame: 2 sub-emitters with an estimate of 300
    // requests each reserve 600, and 6 with 300 are cut to 1024. This follows SetupSubEmitters,
    // which replaces the frame record holding the queue.
    if (state.collectSubEmissions && m_SubEmitters != nullptr)
        m_SubEmitters->queue.reserve(std::min(
            kMaxSubEmissionQueue, size_t(subEmitters) * size_t(EstimateSubEmissionCapacity(dt))));
    if (m_CollisionModule->GetEnabled())
        m_CollisionModule->PreparePlanes(*m_Settings, state);
    if (m_ExternalForcesModule->GetEnabled())
        m_ExternalForcesModule->PrepareWindZones(*m_Settings, state);
}

void ParticleSystem::Update(float dt)
{
    UpdateFrame(false, false, dt);
}

// Scales the frame by the playback speed, stores it in accumulatedDt and lets UpdateSteps consume
// it in whole steps; what is left waits for the next frame. A speed of 0 gives a step of 0, and
// the call returns with particles and bounds unchanged.
void ParticleSystem::UpdateFrame(bool useFixedStep, bool procedural, float dt)
{
    ParticleSystemRuntimeState& state = *m_State;
    const ParticleSystemSettings& settings = *m_Settings;
    // A fixed-step run, which is how Simulate calls this, gets no ray budget, whatever the last
    // frame distributed.
    state.raycastBudget = useFixedStep ? 0 : m_RaycastBudget;
    const float scaled = std::max(settings.speed, 0.0f) * dt;
    const float step = ComputeStepSize(useFixedStep, scaled);
    if (step < 1e-5f)
        return;
    if (state.playing)
    {
        state.accumulatedDt += scaled;
        // Distance emission is computed once for the whole frame, as the emitter's movement is
        // measured per frame. UpdateSteps leaves this type out, so nothing is emitted twice.
        if (m_EmissionModule.GetEmissionType() == kEmissionTypeDistance && !state.stopEmitting)
        {
            // The cycle time once all pending time is used up: 4.9 with 0.3 pending in a 5 second
            // loop ends at 0.2, while a one-shot system stops at 5.
            float end = state.accumulatedDt + state.timeInCycle;
            end = settings.looping ? std::fmod(end, settings.lengthInSec)
                                   : std::min(end, settings.lengthInSec);
            if (m_EmissionModule.GetEnabled())
            {
                EmissionModule::Count count = m_EmissionModule.ComputeEmissionCount(
                    state.emission, state.emitterVelocity, state.timeInCycle, end, scaled,
                    settings.lengthInSec);
                Emit(count.continuous, count.total, end, scaled, 0.0f);
            }
        }
        UpdateSteps(step, procedural);
        // The steps have only recorded and aged emissions, so the particles are built here once,
        // at their final age.
        if (procedural)
            RegenerateFromRecords();
    }
    UpdateBounds();
}

void ParticleSystem::UpdateSteps(float step, bool procedural)
{
    ParticleSystemRuntimeState& state = *m_State;
    const ParticleSystemSettings& settings = *m_Settings;
    // The start delay uses up pending time first. With 0.05 left and 0.08 pending, the delay ends
    // and 0.03 remains to simulate; with 0.02 pending, all of it is used up and 0.03 of delay
    // stays.
    if (state.delayLeft > 0.0f)
    {
        state.delayLeft -= state.accumulatedDt;
        state.accumulatedDt = state.delayLeft < 0.0f ? -state.delayLeft : 0.0f;
        state.delayLeft = std::max(state.delayLeft, 0.0f);
    }
    if (state.accumulatedDt < step)
        return;
    // One less than the number of steps, so that backlog counts the steps still to come: four
    // steps give 3, 2, 1 and 0. StartParticles uses it to move new particles back to where the
    // emitter was at that time.
    const int n = int(state.accumulatedDt / step) - 1;
    for (int i = 0; state.accumulatedDt >= step; ++i)
    {
        const float t0 = state.timeInCycle;
        AdvanceTime(step);
        const float t1 = state.timeInCycle;
        // Set before the emission below, so the step that reaches the end emits nothing. Live
        // particles are still simulated until they die.
        if (!settings.looping && t1 >= settings.lengthInSec)
        {
            state.needRestart = true;
            state.stopEmitting = true;
        }
        const float backlog = float(n - i);
        if (procedural)
            for (EmissionRecord& record : m_EmissionRecords)
                record.age += step;
        else
            SimulateParticles(0, step);
        // Emission comes after the older particles have moved, because StartParticles takes each
        // new one through its own part of the step. In the opposite order SimulateParticles would
        // move it a second time.
        if (m_EmissionModule.GetEmissionType() != kEmissionTypeDistance && !state.stopEmitting)
        {
            EmissionModule::Count count{0, 0};
            if (m_EmissionModule.GetEnabled())
                count = m_EmissionModule.ComputeEmissionCount(state.emission, state.emitterVelocity,
                                                              t0, t1, step, settings.lengthInSec);
            if (procedural)
                AddEmissionRecord(count.continuous, count.total, t1, step);
            else
                Emit(count.continuous, count.total, t1, step, backlog);
        }
        state.accumulatedDt -= step;
        // Particles staged by direct sub-emission during this step join the main store now and are
        // simulated from the next step on.
        MergeStagingParticles();
        if (!procedural && state.accumulatedDt >= step && m_ExternalForcesModule->GetEnabled())
            UpdateBounds();
    }
}

// Moves the system by the given time without a job and leaves it paused. With restart it rewinds,
// resets the seeds, and replaces the time by the shorter window that still matters for living
// particles. Without restart it steps on from the present state.
void ParticleSystem::Simulate(bool restart, float time)
{
    ParticleSystemRuntimeState& state = *m_State;
    bool procedural = false;
    if (restart)
    {
        m_InitialModule.ResetSeed(*m_Settings);
        m_ShapeModule.ResetSeed(*m_Settings);
        state.needRestart = true;
        state.stopEmitting = true;
        Clear(true);
        Play(false);
        // The delay is paid from the requested time: 3 seconds with a delay of 1 leave 2 to
        // simulate.
        if (state.delayLeft > 0.0f)
        {
            const float delay = state.delayLeft;
            state.delayLeft = std::max(delay - time, 0.0f);
            time = std::max(time - delay, 0.0f);
        }
        float length;
        if (!ComputePrewarmWindow(time, length))
        {
            state.needRestart = true;
            state.stopEmitting = true;
            Clear(true);
            return;
        }
        time = length;
        procedural = IsCullable();
    }
    else
    {
        state.playing = true;
    }
    // This runs on the caller's thread, so spawns go straight into the staging store of the
    // sub-systems instead of the queue. They can then age along with the parent's steps if the
    // sub-system is this one.
    state.collectSubEmissions = false;
    PrepareForUpdate(time);
    UpdateFrame(true, procedural, time);
    FinishUpdate();
    // This state means paused: not playing and not listed, yet needing no restart, so a later Play
    // continues from here.
    state.playing = false;
    state.needRestart = false;
    RemoveFromManager();
}

// Finds the last stretch before time T that must really be simulated, as older particles are dead
// by then. With T = 12, a lifetime L of 3 and a cycle D of 5, it starts at S = 9, which is 4
// seconds into a cycle, and lasts 3. The rest r of T over the fixed step s is added to the length.
// Returns false if nothing would be left to show.
bool ParticleSystem::ComputePrewarmWindow(float T, float& length)
{
    const ParticleSystemSettings& settings = *m_Settings;
    ParticleSystemRuntimeState& state = *m_State;
    const float s = GetTimeManager().GetFixedDeltaTime();
    float L = m_InitialModule.GetLifeTimeCurve().GetMinMax().second;
    const float D = settings.lengthInSec;
    // A one-shot system with a length of 5 and a lifetime of 2 has no particles of its own after 7
    // seconds.
    if (!settings.looping && L + D < T)
        return false;
    if (m_SubModule->GetEnabled())
        L = std::max(L, GetLongestSubEmitterLifetime(L, 0));
    const float r = std::fmod(T, s);
    const float S = T - L - r;
    length = r + L;
    float start = 0.0f, end = 0.0f;
    float sign = 1.0f;
    // Without prewarm nothing exists before time 0, so the window is cut to T: T = 1 with a
    // lifetime of 3 runs 1 second from the start. With prewarm the start is moved into an earlier
    // cycle: T = 0, lifetime 3 and cycle 5 begin at 2 and reach the cycle's end after 3 seconds.
    if (!settings.prewarm && S < 0.0f)
        length = std::min(length, T);
    else
    {
        if (!settings.prewarm)
            length = std::min(length, T);
        sign = S < 0.0f ? -1.0f : 1.0f;
        start = S;
        while (start < 0.0f)
            start += D;
        end = start + std::fabs(S);
    }
    state.timeInCycle = std::fmod(start, D);
    // If adding a step no longer changes start or end at float precision, the loop below could
    // stand still at one value and never finish.
    TAVIX_FAIL_IF_OBJECT(!(start + s > start) || !(end + s > end),
                         "Precision issue while prewarming particle system - 'Duration' or "
                         "'Start Lifetime' is likely a too large value.",
                         GetInstanceID(), false);
    // Runs the emission count over the time S covers, without spawning, just to get the fraction
    // carried into the window. For a negative S the run leads up to time 0, so the complement is
    // taken: starting with it, the emission arrives there with nothing left over.
    EmissionState primed;
    for (float c = start; c + 1e-4f < end; c += s)
        m_EmissionModule.ComputeEmissionCount(primed, Vector3f(0.0f, 0.0f, 0.0f), std::fmod(c, D),
                                              std::fmod(c + s, D), s, D);
    state.emission.remainder = (sign > 0.0f ? primed.remainder : 1.0f - primed.remainder) + 1e-4f;
    return true;
}

// Adds up lifetimes along chains of sub-emitters, since the last descendant can be born when its
// parent dies: 3 for the parent, 2 for its sub-emitter and 1 for the next give 6. Returns 0 if
// there are none, so the caller takes the maximum with its own lifetime. A system that refers to
// itself is skipped.
float ParticleSystem::GetLongestSubEmitterLifetime(float lifetime, int depth) const
{
    // Chains through several systems are cut off at a fixed depth.
    constexpr int kMaxDepth = 8;
    float longest = 0.0f;
    if (depth >= kMaxDepth)
        return longest;
    ParticleSystem* systems[6];
    const int count = m_SubModule->GetAllSubEmitters(systems);
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystem& sub = *systems[i];
        if (&sub == this)
            continue;
        const float b = lifetime + sub.m_InitialModule.GetLifeTimeCurve().GetMinMax().second;
        longest = std::max({longest, b, sub.GetLongestSubEmitterLifetime(b, depth + 1)});
    }
    return longest;
}

// Notes one step's emission for RegenerateFromRecords instead of creating particles. The particle
// limit applies to the sum of the records: with a limit of 1000 and 990 recorded, an emission of
// 25 is stored as 10. Nothing is stored if no room is left.
void ParticleSystem::AddEmissionRecord(int rateCount, int total, float t1, float step)
{
    int64_t sum = 0;
    for (const EmissionRecord& record : m_EmissionRecords)
        sum += record.count;
    const int64_t wanted =
        std::min<int64_t>(std::max(m_InitialModule.GetMaxNumParticles(), 0), int64_t(total) + sum);
    if (wanted <= sum)
        return;
    const EmissionState& accumulator = m_State->emission;
    m_EmissionRecords.push_back(EmissionRecord{t1, 0.0f, accumulator.remainder,
                                               accumulator.interval * step, int(wanted - sum),
                                               int64_t(rateCount)});
}

// Rebuilds the main store from the records, each particle directly at its present age. Start speed
// and gravity give p + v * a + g * a * a / 2, and the rotation, velocity and force modules then
// add their integrated parts. This is only valid where CheckSupportsProcedural allowed it.
void ParticleSystem::RegenerateFromRecords()
{
    const ParticleSystemSettings& settings = *m_Settings;
    const ParticleSystemRuntimeState& state = *m_State;
    ParticleSystemParticles& p = m_Particles;
    p.Clear();
    Matrix4x4f emitter;
    if (settings.moveWithTransform)
        emitter.SetIdentity();
    else
        emitter = state.localToWorld;
    const Vector3f g = m_InitialModule.GetGravity(settings, state);
    const MinMaxCurve& speed = m_InitialModule.GetSpeedCurve();
    for (size_t r = 0; r < m_EmissionRecords.size();)
    {
        const EmissionRecord record = m_EmissionRecords[r];
        const size_t first = p.GetParticleCount();
        m_InitialModule.StartFromRecord(settings, p, emitter, record);
        if (p.GetParticleCount() == first)
        {
            // All of the record's particles died: the last record is examined next.
            m_EmissionRecords[r] = m_EmissionRecords.back();
            m_EmissionRecords.pop_back();
            continue;
        }
        if (m_ShapeModule.GetEnabled())
            m_ShapeModule.Start(state, p, emitter, first);
        const float t = record.time / settings.lengthInSec;
        for (size_t i = first; i < p.GetParticleCount(); ++i)
        {
            const size_t h = i - first;
            const float rand = ParticleRandomFloat(p.randomSeed[i], kParticleRandomStartSpeed);
            p.velocity[i] *= speed.Evaluate(t, rand);
            // Particles from the rate were born at different moments within the step, so the later
            // indexes are older: with age 1, remainder 0.5 and 0.01 per particle, index 2 is 1.025
            // old. Those beyond rateCount all have the record's age.
            const float a =
                int64_t(h) < record.rateCount
                    ? record.age + (float(h) + record.remainder) * record.timePerParticle
                    : record.age;
            p.position[i] += p.velocity[i] * a + g * (0.5f * a * a);
            p.velocity[i] += g * a;
        }
        ++r;
    }
    if (m_RotationModule->GetEnabled())
        m_RotationModule->UpdateProcedural(p);
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->UpdateProcedural(settings, state, p);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->UpdateProcedural(settings, state, p);
}

// Advances the cycle clock and the waiting time of queued sub-emissions; a request queued later in
// this step starts counting with the next one. A loop wraps only past its length, so 4.99 plus
// 0.03 in a 5 second cycle becomes 0.02. A one-shot system stays at its length, which UpdateSteps
// tests for.
void ParticleSystem::AdvanceTime(float step)
{
    ParticleSystemRuntimeState& state = *m_State;
    const ParticleSystemSettings& settings = *m_Settings;
    state.timeInCycle += step;
    if (m_SubEmitters != nullptr)
        for (SubEmitterEmission& request : m_SubEmitters->queue)
            request.age += step;
    if (settings.looping)
    {
        if (state.timeInCycle > settings.lengthInSec)
        {
            state.timeInCycle -= settings.lengthInSec;
            ++state.loopCount;
        }
    }
    else
    {
        state.timeInCycle = std::min(state.timeInCycle, settings.lengthInSec);
    }
}

// Applies the modules that shape velocity and rotation before particles move. Clamping follows the
// velocity and force modules so that it acts on their result, and rotation by speed follows the
// clamping. StartParticles calls this for single new particles with only part of a step.
void ParticleSystem::UpdateModulesPreSimulation(ParticleSystemParticles& p, size_t first,
                                                size_t end, float dt)
{
    const ParticleSystemSettings& settings = *m_Settings;
    const ParticleSystemRuntimeState& state = *m_State;
    m_InitialModule.Update(settings, state, p, first, end, dt);
    if (m_RotationModule->GetEnabled())
        m_RotationModule->Update(settings, state, p, first, end);
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->Update(settings, state, p, first, end);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->Update(settings, state, p, first, end, dt);
    if (m_ExternalForcesModule->GetEnabled())
        m_ExternalForcesModule->Update(settings, state, p, first, end, dt);
    if (m_ClampVelocityModule->GetEnabled())
        m_ClampVelocityModule->Update(settings, state, p, first, end);
    if (m_RotationBySpeedModule->GetEnabled())
        m_RotationBySpeedModule->Update(settings, state, p, first, end);
}

// Simulates the particles from first to the end for one step; a first above 0 lets
// EmitFromParticle catch up new particles without touching older ones. Dying particles are removed
// before the move, so their death emission starts where they stood at the end of the last step.
void ParticleSystem::SimulateParticles(size_t first, float step)
{
    ParticleSystemParticles& p = m_Particles;
    UpdateModulesPreSimulation(p, first, p.GetParticleCount(), step);
    for (size_t i = first; i < p.GetParticleCount();)
    {
        p.lifetime[i] -= step;
        if (p.lifetime[i] < 0.0f)
            KillParticle(p, i);  // the last particle moved here is examined next
        else
            ++i;
    }
    // Counted after the kills, which have shortened the store.
    const size_t count = p.GetParticleCount();
    Vector3f* position = p.position.data();
    const Vector3f* velocity = p.velocity.data();
    const Vector3f* animated = p.animatedVelocity.data();
    for (size_t i = first; i < count; ++i)
        position[i] += (velocity[i] + animated[i]) * step;
    if (p.usesRotationalSpeed)
        for (size_t i = first; i < count; ++i)
            p.rotation[i] += p.rotationalSpeed[i] * step;
    if (m_SubModule->GetEnabled())
        m_SubModule->UpdateBirth(*this, p, first, count, step);
    if (m_CollisionModule->GetEnabled())
        m_CollisionModule->Update(*this, *m_Settings, *m_State, p, first, step);
}

void ParticleSystem::Emit(int rateCount, int total, float t1, float step, float backlog)
{
    if (total <= 0)
        return;
    const size_t first = m_Particles.GetParticleCount();
    const size_t limit = size_t(std::max(m_InitialModule.GetMaxNumParticles(), 0));
    // Staging merges may already have passed the limit: never shrink the store.
    if (first >= limit)
        return;
    // Only as many particles start as fit: with a limit of 1000 and 990 alive, a total of 25 adds
    // 10.
    m_Particles.SetUsedSize(std::min(limit, first + size_t(total)));
    Matrix4x4f emitter;
    if (m_Settings->moveWithTransform)
        emitter.SetIdentity();
    else
        emitter = m_State->localToWorld;
    StartParticles(m_Particles, first, rateCount, m_State->emitterVelocity, m_State->emission, step,
                   t1, backlog, emitter);
}

// Initializes the particles from first on and takes each through the part of the step it has
// already lived. Emit and sub-emission share this code; for the latter, v is the parent's velocity
// and the accumulator comes from the request.
void ParticleSystem::StartParticles(ParticleSystemParticles& p, size_t first, int rateCount,
                                    const Vector3f& v, const EmissionState& accumulator, float step,
                                    float t1, float backlog, const Matrix4x4f& emitter)
{
    const ParticleSystemSettings& settings = *m_Settings;
    const ParticleSystemRuntimeState& state = *m_State;
    m_InitialModule.Start(settings, p, emitter, first, t1);
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.Start(state, p, emitter, first);

    const float t = t1 / settings.lengthInSec;
    const Vector3f inherited = v * m_InitialModule.GetInheritVelocity();
    const MinMaxCurve& speed = m_InitialModule.GetSpeedCurve();
    for (size_t i = first; i < p.GetParticleCount(); ++i)
    {
        float r = ParticleRandomFloat(p.randomSeed[i], kParticleRandomStartSpeed);
        // The start speed scales the velocity set up by the initial and shape modules, so it has
        // to come after them. Inherited velocity is added afterwards and is not scaled.
        p.velocity[i] *= speed.Evaluate(t, r);
        p.velocity[i] += inherited;
    }

    const float interval = accumulator.interval;
    const float remainder = accumulator.remainder;
    const bool births = m_SubModule->GetEnabled();
    for (size_t i = first; i < p.GetParticleCount();)
    {
        const size_t k = i - first;
        // The share of the step since this particle's birth. With remainder 0.5 and interval 0.25,
        // index 1 gives 0.375, or 0.0075 seconds of a 0.02 second step. Particles beyond rateCount
        // are born at the step's end and get 0.
        const float f = k < size_t(std::max(rateCount, 0))
                            ? std::clamp((float(k) + remainder) * interval, 0.0f, 1.0f)
                            : 0.0f;
        const float dt = f * step;
        UpdateModulesPreSimulation(p, i, i + 1, dt);
        // The emitter matrix holds the position at the end of the frame, so the particle is moved
        // back along the emitter's path: by 2.375 steps for f = 0.375 with two steps still to
        // come.
        p.position[i] -= v * ((f + backlog) * step);
        p.lifetime[i] -= dt;
        if (p.lifetime[i] < 0.0f)
        {
            KillParticle(p, i);
            // The index is not advanced, because the last particle now occupies this slot.
            continue;
        }
        p.position[i] += (p.velocity[i] + p.animatedVelocity[i]) * (f * step);
        if (p.usesRotationalSpeed)
            p.rotation[i] += f * p.rotationalSpeed[i] * step;
        if (births)
            m_SubModule->UpdateBirth(*this, p, i, i + 1, dt);
        ++i;
    }
}

// Stores the box of this system's particles in simulation space, enlarged by their size; without
// particles it is a point at the origin. A system that can be rebuilt gets a box derived from its
// settings instead of its current particles.
void ParticleSystem::UpdateBounds()
{
    ParticleSystemRuntimeState& state = *m_State;
    const ParticleSystemParticles& p = m_Particles;
    if (p.GetParticleCount() == 0)
    {
        state.boundsMin = state.boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    MinMaxAABB box;
    // The same conditions as IsCullable, but with the stretch setting copied in PrepareForUpdate,
    // since this may run inside a job.
    const bool cullable = !m_Stretch.stretch && state.supportsProcedural && !state.runtimeModified;
    if (cullable)
    {
        const float lifetime = m_InitialModule.GetLifeTimeCurve().GetMinMax().second;
        const auto [speedMin, speedMax] = m_InitialModule.GetSpeedCurve().GetMinMax();
        // Distances along z without other influences: a lifetime of 5 and speeds from 1 to 3 give
        // 5 and 15, so the box reaches from 0 to 15.
        const float nearTravel = lifetime * speedMin;
        const float farTravel = lifetime * speedMax;
        box.m_Min = box.m_Max = Vector3f(0.0f, 0.0f, 0.0f);
        box.Encapsulate(Vector3f(0.0f, 0.0f, nearTravel));
        box.Encapsulate(Vector3f(0.0f, 0.0f, farTravel));
        if (m_ShapeModule.GetEnabled())
        {
            MinMaxAABB shape;
            m_ShapeModule.CalculateProceduralBounds(shape, state.emitterScale, nearTravel,
                                                    farTravel);
            box.Encapsulate(shape.m_Min);
            box.Encapsulate(shape.m_Max);
        }
        const Vector3f gravity = m_InitialModule.GetGravity(*m_Settings, state);
        for (int axis = 0; axis < 3; ++axis)
        {
            // Gravity widens only the side it pulls towards: -9.81 over a lifetime of 2 lowers the
            // minimum by 19.62 and leaves the maximum alone.
            float fall = 0.5f * gravity[axis] * lifetime * lifetime;
            if (fall > 0.0f)
                box.m_Max[axis] += fall;
            else
                box.m_Min[axis] += fall;
        }
        MinMaxAABB extent;
        if (m_VelocityModule->GetEnabled())
        {
            m_VelocityModule->CalculateProceduralBounds(extent, state.localToWorld, lifetime);
            // Offsets from the modules add to the motion so far, so minimum is added to minimum
            // and maximum to maximum rather than uniting the boxes.
            box.m_Min += extent.m_Min;
            box.m_Max += extent.m_Max;
        }
        if (m_ForceModule->GetEnabled())
        {
            m_ForceModule->CalculateProceduralBounds(extent, state.localToWorld, lifetime);
            box.m_Min += extent.m_Min;
            box.m_Max += extent.m_Max;
        }
    }
    else
    {
        box.Init();
        for (size_t i = 0; i < p.GetParticleCount(); ++i)
            box.Encapsulate(p.position[i]);
        // Stretched particles also reach back to their tails.
        if (m_Stretch.stretch)
            for (size_t i = 0; i < p.GetParticleCount(); ++i)
            {
                // The tail lies behind the particle by velocity scale times velocity plus length
                // scale times size. At speed 4 with scales 0.5 and 2 and size 1, that is 2 + 2 = 4
                // units. Very slow particles are skipped to avoid dividing by almost zero.
                const Vector3f velocity = p.velocity[i] + p.animatedVelocity[i];
                const float speedSquared = SqrMagnitude(velocity);
                if (speedSquared > 1e-5f)
                    box.Encapsulate(p.position[i] - velocity * (m_Stretch.velocityScale +
                                                                m_Stretch.lengthScale * p.size[i] /
                                                                    std::sqrt(speedSquared)));
            }
    }
    // The box so far holds only particle centres, so it grows by the largest possible size: a
    // start size of 2 and a size curve up to 1.5 give 0.71 * 2 * 1.5 = 2.13. A larger maxSize in
    // the state takes precedence.
    float pad = 0.71f * m_InitialModule.GetSizeCurve().GetMinMax().second;
    if (m_SizeModule->GetEnabled())
        pad *= m_SizeModule->curve.GetMinMax().second;
    if (m_SizeBySpeedModule->GetEnabled())
        pad *= m_SizeBySpeedModule->curve.GetMinMax().second;
    pad = std::max(pad, state.maxSize);
    const Vector3f grow(pad, pad, pad);
    state.boundsMin = box.m_Min - grow;
    state.boundsMax = box.m_Max + grow;
}

// Moves staged particles behind the live ones. This happens between steps because adding them
// during a loop over m_Particles could move the arrays it is reading.
void ParticleSystem::MergeStagingParticles()
{
    const size_t staged = m_ParticlesStaging.GetParticleCount();
    if (staged == 0)
        return;
    const size_t first = m_Particles.GetParticleCount();
    m_Particles.SetUsedSize(first + staged);
    m_Particles.AppendFrom(m_ParticlesStaging, first, m_Particles.usesAxisOfRotation,
                           m_Particles.numEmitAccumulators > 0);
    m_ParticlesStaging.Clear();
}

// Ends a frame once no job is using the particles. The queued spawns must go first, because their
// queue belongs to the record freed next. Merging comes before the bounds go to the renderer.
// Clear and Simulate also call this directly.
void ParticleSystem::FinishUpdate()
{
    EmitQueuedSubEmissions();
    FreeSubEmitters();
    m_State->collectSubEmissions = false;
    m_CollisionModule->FreePlanes();
    m_ExternalForcesModule->FreeWindZones();
    MergeStagingParticles();
    if (ParticleSystemRenderer* renderer = GetRenderer())
    {
        MinMaxAABB box;
        ComputeRendererBounds(box);
        renderer->SetBounds(AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f));
    }
}

int ParticleSystem::GetSubEmitterCount(int kind) const
{
    return m_SubEmitters != nullptr ? m_SubEmitters->count[kind] : 0;
}

// Valid only between SetupSubEmitters and FreeSubEmitters, with index below GetSubEmitterCount,
// which returns 0 when there is no record. Callers loop up to that count instead of testing for
// null.
const SubEmitterData& ParticleSystem::GetSubEmitterData(int kind, int index) const
{
    return m_SubEmitters->data[kind][index];
}

size_t ParticleSystem::GetQueuedSubEmissionCount() const
{
    return m_SubEmitters != nullptr ? m_SubEmitters->queue.size() : 0;
}

void ParticleSystem::FreeSubEmitters()
{
    TAVIX_DELETE(m_SubEmitters, kParticleLabel);
    m_SubEmitters = nullptr;
}

// Builds the frame's records anew from the systems that resolve now and returns how many there
// are, which scales the queue's capacity. Returns 0 and leaves no record when the module is off.
int ParticleSystem::SetupSubEmitters()
{
    FreeSubEmitters();
    if (!m_SubModule->GetEnabled())
        return 0;
    m_SubEmitters = TAVIX_NEW(SubEmitterFrame, kParticleLabel)();
    int built = 0;
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
    {
        ParticleSystem* systems[2];
        const int count = m_SubModule->GetSubEmitters(kind, systems);
        m_SubEmitters->count[kind] = count;
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& sub = *systems[i];
            SubEmitterData& data = m_SubEmitters->data[kind][i];
            // A copy, so that the update reads no settings from another system while that one may
            // be running in its own job.
            data.emission = sub.m_EmissionModule;
            data.startLifetime = sub.GetStartLifetimeScalar();
            data.startDelay = sub.m_Settings->startDelay;
            data.lengthInSec = sub.m_Settings->looping ? std::numeric_limits<float>::max()
                                                       : sub.m_Settings->lengthInSec;
            data.system = &sub;
            ParticleSystemRuntimeState& subState = *sub.m_State;
            // From here on the sub-system emits only on behalf of its parents: stopEmitting
            // silences its own emission, isSubEmitter changes how Play treats it, and
            // runtimeModified keeps it from being culled and rebuilt from time alone.
            subState.stopEmitting = true;
            subState.runtimeModified = true;
            subState.isSubEmitter = true;
            ++built;
        }
    }
    return built;
}

// Estimates how many requests one sub-emitter may get in this frame by assuming one for each live
// particle in every step. For 100 particles and four steps emitting 10 each, 110 + 120 + 130 + 140
// = 500, and 5 + 500 + 140 gives 645. The loop ends early once the sum reaches the queue's limit.
int ParticleSystem::EstimateSubEmissionCapacity(float dt) const
{
    const float s = ComputeStepSize(false, dt);
    const int current = int(GetParticleCount());
    if (s > dt || !(s > 0.0f))
        return 5 + current;
    const ParticleSystemSettings& settings = *m_Settings;
    // A copy is advanced here, so the estimate does not use up any of the real emission.
    EmissionState accumulator = m_State->emission;
    float t = m_State->timeInCycle;
    float r = dt;
    int64_t d = current, sum = 0;
    do
    {
        r -= s;
        float next = t + (dt - r);
        next = settings.looping ? std::fmod(next, settings.lengthInSec)
                                : std::min(next, settings.lengthInSec);
        const float step = settings.looping ? s : next - t;
        if (m_EmissionModule.GetEnabled())
            d += m_EmissionModule
                     .ComputeEmissionCount(accumulator, m_State->emitterVelocity, t, next, step,
                                           settings.lengthInSec)
                     .total;
        sum += d;
        t = next;
    } while (r >= s && sum < int64_t(kMaxSubEmissionQueue));
    return int(std::min<int64_t>(5 + sum + d, int64_t(kMaxSubEmissionQueue)));
}

// Triggers the death emission before the removal, because it reads the particle's position and
// velocity. RemoveParticle then puts the last particle into this slot, so a caller's loop must not
// advance its index. Each death starts with a new accumulator, so no fraction passes from one
// particle to the next.
void ParticleSystem::KillParticle(ParticleSystemParticles& p, size_t index)
{
    for (int i = 0; i < GetSubEmitterCount(kSubEmitterDeath); ++i)
    {
        EmissionState accumulator;
        TriggerSubEmitter(accumulator, m_SubEmitters->data[kSubEmitterDeath][i], p,
                          kSubEmitterDeath, i, index, 0.0f, 1e-4f, 1.0f);
    }
    p.RemoveParticle(index);
}

// Computes what a sub-emitter releases for one parent over the time from "from" on, and passes it
// on as a request. The accumulator is updated for the caller, which UpdateBirth stores back per
// particle. Returns the number computed, even if the request is then dropped.
int ParticleSystem::TriggerSubEmitter(EmissionState& accumulator, const SubEmitterData& data,
                                      ParticleSystemParticles& p, int kind, int index,
                                      size_t particle, float from, float step, float length)
{
    Vector3f position = p.position[particle];
    Vector3f velocity = p.velocity[particle] + p.animatedVelocity[particle];
    if (m_Settings->moveWithTransform)
    {
        // Requests are kept in world space, since the receiving system may simulate in a different
        // space from this one.
        position = m_State->localToWorld.MultiplyPoint3(position);
        velocity = m_State->localToWorld.MultiplyVector3(velocity);
    }
    if (!data.emission.GetEnabled())
        return 0;
    const float to = std::min(length, from + step);
    const EmissionModule::Count count =
        data.emission.ComputeEmissionCount(accumulator, velocity, from, to, step, length);
    if (count.total <= 0)
        return 0;
    const SubEmitterEmission request{accumulator, position,         velocity, kind, index,
                                     count.total, count.continuous, step,     to,   0.0f};
    // Direct emission is used by Simulate, and queuing by the frame jobs. A full queue drops the
    // request rather than allocating.
    if (!m_State->collectSubEmissions)
        data.system->EmitFromParticle(request, true);
    else if (m_SubEmitters != nullptr &&
             m_SubEmitters->queue.size() < m_SubEmitters->queue.capacity())
        m_SubEmitters->queue.push_back(request);
    return count.total;
}

void ParticleSystem::EmitQueuedSubEmissions()
{
    if (m_SubEmitters == nullptr || m_SubEmitters->queue.empty())
        return;
    for (const SubEmitterEmission& request : m_SubEmitters->queue)
    {
        // The references are resolved again: a system may have gone meanwhile.
        ParticleSystem* systems[2];
        if (request.index < m_SubModule->GetSubEmitters(request.kind, systems))
            systems[request.index]->EmitFromParticle(request, false);
    }
    m_SubEmitters->queue.clear();
}

// Creates the requested particles in this system, with an emitter placed at the parent and facing
// along its velocity. Direct requests go to the staging store and take part in the chain check.
// Queued ones go to the main store and are then simulated for the time they waited.
void ParticleSystem::EmitFromParticle(const SubEmitterEmission& request, bool toStaging)
{
    if (request.total <= 0)
        return;
    if (toStaging && (IsOnDirectChain(this) || t_DirectChainLength == kMaxDirectChain))
        return;

    Vector3f velocity = request.velocity;
    const float speed = Magnitude(velocity);
    const Vector3f d = speed > 1e-5f ? velocity / speed : Vector3f(0.0f, 0.0f, 0.0f);
    // Chooses an up vector away from the main directions: motion along z gets y as up, and motion
    // along y gets z. If no rotation can be built, the emitter keeps the identity orientation.
    const float t = std::fabs(d.z);
    Matrix3x3f rotation;
    Matrix4x4f emitter;
    if (LookRotationToMatrix(d, Vector3f(0.0f, t, 1.0f - t), rotation))
        emitter = Matrix4x4f(rotation);
    else
        emitter.SetIdentity();
    emitter[12] = request.position.x;
    emitter[13] = request.position.y;
    emitter[14] = request.position.z;
    if (m_Settings->moveWithTransform)
    {
        Matrix4x4f local = m_State->worldToLocal;
        local *= emitter;
        emitter = local;
        velocity = m_State->worldToLocal.MultiplyVector3(velocity);
    }
    const ParticleSystemSettings& settings = *m_Settings;
    const float time =
        settings.looping ? std::fmod(request.time, settings.lengthInSec) : request.time;

    ParticleSystemParticles& store = toStaging ? m_ParticlesStaging : m_Particles;
    const size_t before = store.GetParticleCount();
    const size_t limit = size_t(std::max(m_InitialModule.GetMaxNumParticles(), 0));
    // Like Emit: a store past its limit takes nothing and is never shrunk.
    if (before >= limit)
        return;
    store.SetUsedSize(std::min(limit, before + size_t(request.total)));
    if (toStaging)
        t_DirectChain[t_DirectChainLength++] = this;
    // With the parent's velocity as v, rate particles are spread along the path it covered during
    // the step. The backlog is 0 because the request already holds the parent's position at that
    // step.
    StartParticles(store, before, request.rateCount, velocity, request.accumulator, request.step,
                   time, 0.0f, emitter);
    if (toStaging)
        --t_DirectChainLength;
    const size_t first = std::min(store.GetParticleCount(), before);
    // A store that was empty may belong to a system that has stopped and left the list, so it is
    // started again to get updates.
    if (first == 0)
        StartAsSubEmitter();
    const float fixedStep = GetTimeManager().GetFixedDeltaTime();
    if (toStaging || !(fixedStep > 1e-4f))
        return;
    // Makes up for the time spent in the queue in whole fixed steps: an age of 0.05 with steps of
    // 0.02 runs two and drops the last 0.01. Older particles are left out, as their own job has
    // already moved them.
    for (float age = request.age; age >= fixedStep; age -= fixedStep)
        SimulateParticles(first, fixedStep);
}

// Playing with stopEmitting set means that the particles are updated but the system emits none of
// its own. EndUpdateAll unlists it again once it is empty.
void ParticleSystem::StartAsSubEmitter()
{
    if (!IsActiveInScene())
        return;
    m_State->playing = true;
    m_State->stopEmitting = true;
    if (m_ListIndex < 0)
        AddToManager();
}
