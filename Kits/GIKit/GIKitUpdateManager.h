#pragma once
// The GI kit's update manager: it owns the systems, probe sets, lights and
// environments added to it, carries out the commands queued for them in
// order, and solves them once per update on the host's worker threads.
//
// All calls come from one thread (the host's main thread). Most operations
// are queued as commands; Flush and Update carry out the queue before they
// return. Update is synchronous: every output (the systems' output texels
// and the probe sets' coefficients) is written when it returns, and the
// results do not depend on how many workers ran it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Kits/GIKit/GIKitData.h"
#include "Kits/GIKit/GIKitSolver.h"

namespace Enlighten
{
class ITask
{
public:
    virtual bool IsDone() const = 0;

protected:
    ~ITask() = default;
};

// Work shared by the workers: each step takes the next piece.
class IWorkContext
{
public:
    // 1 while more work remains, else 0.
    virtual int32_t Step(void* argument) = 0;

protected:
    ~IWorkContext() = default;
};

// What a worker is handed: the kit's work context, a task that says when all
// of it is done, and the argument of the worker step.
struct WorkRecord
{
    IWorkContext* context;
    ITask* task;
    void* argument;
};
static_assert(sizeof(WorkRecord) == 24, "work records lie 24 bytes apart");

// One step of a worker over a work context (0 for none): 1 while more work
// remains.
int32_t WorkerStep(IWorkContext* context, void* argument);

// The host's worker threads: Execute runs records[i] on worker i, for every
// worker, and returns when all are done.
class IThreadGroup
{
public:
    virtual void Release() = 0;
    virtual ~IThreadGroup() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual int32_t GetThreadCount() const = 0;
    virtual void Execute(WorkRecord* records) = 0;
};

// The solver's settings. The values at offsets 0, 12, 20, 24 and the bytes
// are kept but do not change this solver's results.
struct UpdateManagerWorkerProperties
{
    uint32_t updateMode = 1;
    float indirectOutputScale = 1.0f;
    float bounceScale = 0.9f;
    float reserved12 = 0.75f;
    float temporalCoherenceThreshold = 1.0f;
    float reserved20 = 0.0625f;
    float reserved24 = 1.0f;
    uint8_t flags[6] = {0, 0, 1, 1, 1, 0};  // bytes 28 to 33
};
static_assert(offsetof(UpdateManagerWorkerProperties, temporalCoherenceThreshold) == 16 &&
                  offsetof(UpdateManagerWorkerProperties, reserved24) == 24 &&
                  offsetof(UpdateManagerWorkerProperties, flags) == 28,
              "the worker properties' layout");

// The creation record of the update manager.
struct UpdateManagerProperties
{
    void* textureAllocator = nullptr;  // kept; this kit makes no GPU textures
    uint64_t reserved8 = 0;
    uint32_t counts[7] = {6, 6, 1, 1, 4, 0, 0};  // offsets 16 to 40
    uint8_t reserved44[4] = {};
    uint64_t reserved48 = 0;
    IThreadGroup* threadGroup = nullptr;  // owned by the manager once made; may be null
    uint64_t reserved64 = 0;
    uint64_t reserved72 = 0;
    int64_t reserved80 = -1;
    uint32_t reserved88 = 0;
    uint8_t reserved92 = 0;
};
static_assert(offsetof(UpdateManagerProperties, counts) == 16 &&
                  offsetof(UpdateManagerProperties, threadGroup) == 56 &&
                  offsetof(UpdateManagerProperties, reserved80) == 80 &&
                  offsetof(UpdateManagerProperties, reserved92) == 92,
              "the creation record's layout");

// A system's albedo and emission, albedo-size buffers of 4 bytes per texel:
// albedo as linear 8-bit RGBA, emission as RGBM of the given range.
struct SystemAlbedoData
{
    uint64_t reserved = 0;
    const uint8_t* albedo = nullptr;
    const uint8_t* emission = nullptr;
    float emissionRange = 97.0f;
};
static_assert(offsetof(SystemAlbedoData, emissionRange) == 24, "the albedo record's layout");

// A system: the input points of one lightmap rectangle. Output 0 is the
// irradiance as RGBM of range 5, output 1 the directionality (the main
// direction of the direct light as RGB = direction × 0.5 + 0.5, and in A how
// much of the light comes from it); 4 bytes per texel, rows of GetOutputPitch.
class CpuSystem
{
public:
    enum
    {
        kOutputCount = 5
    };

    CpuSystem();
    CpuSystem(const CpuSystem&) = delete;
    CpuSystem& operator=(const CpuSystem&) = delete;
    virtual ~CpuSystem();

    // Where output i goes; this base keeps a block of its own.
    virtual void AllocateOutput(int32_t output);
    virtual uint8_t* GetOutputData(int32_t output) const;
    virtual int32_t GetOutputPitch(int32_t output) const;
    virtual void SetOutputUpdated(int32_t output, bool updated);
    // After an update, on the caller's thread: the updated outputs are final.
    virtual void CommitOutputs();

    const Guid& GetGuid() const { return m_Guid; }
    int32_t GetOutputWidth() const { return m_OutputWidth; }
    int32_t GetOutputHeight() const { return m_OutputHeight; }
    bool IsOutputUpdated(int32_t output) const;

    // Setters for set-parameter commands.
    void SetEnvironmentGuid(const Guid& guid);
    void SetAlbedoData(const SystemAlbedoData& data);
    const Guid& GetEnvironmentGuid() const { return m_EnvironmentGuid; }
    bool HasEnvironmentChanged() const { return m_EnvironmentChanged; }

protected:
    bool m_OutputUpdated[kOutputCount] = {};

private:
    friend class MultithreadCpuUpdateManager;
    friend struct SolveJob;

    bool Initialise(const SystemCore& core, const InputWorkspace& workspace,
                    const VisibilityData* visibility);
    void Solve(const SolverLight* lights, size_t lightCount, const EnvironmentTerms* environment,
               const UpdateManagerWorkerProperties& properties);

    Guid m_Guid;
    Guid m_EnvironmentGuid;
    bool m_EnvironmentChanged = false;
    int32_t m_OutputWidth = 0;
    int32_t m_OutputHeight = 0;
    int32_t m_AlbedoWidth = 0;
    int32_t m_AlbedoHeight = 0;
    dynamic_array<InputPoint> m_Points{kMemGI};
    dynamic_array<float> m_SkyVisibility{kMemGI};  // one per point
    dynamic_array<float> m_Albedo{kMemGI};         // 3 per point
    dynamic_array<float> m_Emission{kMemGI};       // 3 per point
    dynamic_array<float> m_Irradiance{kMemGI};     // 3 per point, the last update's
    dynamic_array<float> m_NextIrradiance{kMemGI};
    dynamic_array<uint8_t> m_OwnOutput[kOutputCount];
};

// A probe set: writes 12 floats per probe at its output, per colour (red,
// green, blue) the constant term and the linear terms x, y, z of the
// irradiance over π around the probe.
class ProbeSet
{
public:
    ProbeSet(const ProbeSetCore& core, float* output);
    ProbeSet(const ProbeSet&) = delete;
    ProbeSet& operator=(const ProbeSet&) = delete;

    // Frees a probe set that was never added (or refused).
    void Release();

    const Guid& GetGuid() const { return m_Guid; }
    int32_t GetProbeCount() const { return int32_t(m_Positions.size() / 3); }
    void SetEnvironmentGuid(const Guid& guid);
    const Guid& GetEnvironmentGuid() const { return m_EnvironmentGuid; }

private:
    friend class MultithreadCpuUpdateManager;
    friend struct SolveJob;

    void Solve(const SolverLight* lights, size_t lightCount, const EnvironmentTerms* environment);

    Guid m_Guid;
    Guid m_EnvironmentGuid;
    dynamic_array<float> m_Positions{kMemGI};
    float* m_Output;
};

class MultithreadCpuUpdateManager
{
public:
    // Starts the thread group of the properties, which it owns from now on.
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
    MultithreadCpuUpdateManager(const MultithreadCpuUpdateManager&) = delete;
    MultithreadCpuUpdateManager& operator=(const MultithreadCpuUpdateManager&) = delete;
    virtual ~MultithreadCpuUpdateManager();

    // The system factory: a plain CpuSystem from the kit's allocator.
    virtual CpuSystem* CreateSystemObject();
    virtual void Reserved() {}

    // Carries out the queue, then solves every system and probe set once.
    void Update();
    // Carries out the queue.
    void Flush();
    void ShutdownWorkers();
    // Destroys the manager with all it owns (its memory is the kit allocator's).
    void Release();
    // After everything was removed: forgets lights, environments and the queue.
    void ResetAfterRemovals();

    bool HasSystem(const Guid& guid) const { return m_Systems.count(guid) != 0; }
    bool HasProbeSet(const Guid& guid) const { return m_ProbeSets.count(guid) != 0; }

    // A new system (not added yet); null when the data is missing, does not
    // fit together (one input point per output texel) or cannot be allocated.
    CpuSystem* AllocateSystem(const SystemCore* core, const InputWorkspace* workspace,
                              const VisibilityData* visibility, int32_t flags);
    // A new probe set writing 12 floats per probe from output; null without
    // data or output.
    ProbeSet* AllocateProbeSet(const ProbeSetCore* core, int32_t reserved0, int32_t reserved1,
                               int32_t reserved2, float* output);
    // False (and nothing kept) when an object of the GUID is present or null.
    bool AddSystem(CpuSystem* system);
    bool AddProbeSet(ProbeSet* probeSet);

    void EnqueueRemoveSystem(const Guid& guid, int32_t reserved);
    void EnqueueRemoveProbeSet(const Guid& guid, int32_t reserved);
    // When the command is carried out, setter runs on the system or probe set
    // of the GUID (nothing when there is none).
    template <class Object, class Value>
    void EnqueueSetParameter(const Guid& guid, void (Object::*setter)(const Value&),
                             const Value& value)
    {
        Enqueue(
            [this, guid, setter, value]
            {
                if (Object* object = Find(guid, static_cast<Object*>(nullptr)))
                    (object->*setter)(value);
            });
    }
    // Makes or replaces the light of the GUID.
    void EnqueueUpdateLight(const Guid& guid, const InputLight& light, int32_t a, int32_t b,
                            int32_t c, int32_t d);
    void EnqueueRemoveLight(const Guid& guid);
    // Copies resolution² × 6 texels of 4 floats.
    void EnqueueUpdateEnvironment(const Guid& guid, uint32_t resolution, const float* texels);
    // Releases the environment and marks every object using it as changed.
    void EnqueueRemoveEnvironment(const Guid& guid);
    void EnqueueEnvironmentChanged();
    void EnqueueInvalidateAll(int32_t reserved);
    // Copies the values and queues them; false for null or values not finite.
    bool SetWorkerProperties(const UpdateManagerWorkerProperties* properties);
    // Stores a new buffer of the system's last lit input points at *result
    // (null when there is no such system); the caller deletes it.
    void EnqueueCopyInputLighting(const Guid& guid, InputLightingBuffer** result);

    // What the manager holds, for the host's tests and tools.
    size_t GetSystemCount() const { return m_Systems.size(); }
    size_t GetProbeSetCount() const { return m_ProbeSets.size(); }
    size_t GetLightCount() const { return m_Lights.size(); }
    bool HasLight(const Guid& guid) const { return m_Lights.count(guid) != 0; }
    bool HasEnvironment(const Guid& guid) const { return m_Environments.count(guid) != 0; }
    size_t GetQueuedCommandCount() const { return m_Queue.size(); }
    uint32_t GetInvalidateCount() const { return m_InvalidateCount; }
    uint32_t GetEnvironmentChangeCount() const { return m_EnvironmentChangeCount; }
    const UpdateManagerWorkerProperties& GetWorkerProperties() const { return m_Properties; }
    IThreadGroup* GetThreadGroup() const { return m_ThreadGroup; }

private:
    struct Environment
    {
        EnvironmentTerms terms;
    };

    void Enqueue(std::function<void()> command);
    CpuSystem* Find(const Guid& guid, CpuSystem*) const;
    ProbeSet* Find(const Guid& guid, ProbeSet*) const;
    void DestroyObjects();

    IThreadGroup* m_ThreadGroup;
    bool m_WorkersRunning = false;
    std::map<Guid, CpuSystem*> m_Systems;
    std::map<Guid, ProbeSet*> m_ProbeSets;
    std::map<Guid, SolverLight> m_Lights;  // a light the solver cannot take has type -1
    std::map<Guid, Environment> m_Environments;
    std::vector<std::function<void()>> m_Queue;
    UpdateManagerWorkerProperties m_Properties;
    uint32_t m_InvalidateCount = 0;
    uint32_t m_EnvironmentChangeCount = 0;
};
}  // namespace Enlighten
