/*
 * Runs the lighting as a queue of commands followed by one solve per update. Host calls store
 * closures in a queue; Flush runs them in order against the maps of systems, probe sets, lights
 * and environments, keyed by GUID. Update flushes first, gathers the maps into a SolveJob, lets
 * the workers take units from its atomic counter, and then swaps each system's irradiance buffers
 * on the calling thread. That swap carries light from one update into the next as bounce, while
 * probe sets start afresh. Adding an object takes effect at once; removals and changes wait for
 * the queue.
 */
#include "Kits/GIKit/GIKitUpdateManager.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Kits/GIKit/GIKitAllocator.h"

namespace Enlighten
{
// One update's work: the systems, then the probe sets, each a unit that one
// worker solves alone. Every unit reads only the update's lights and
// environments and its own object, so the order the workers take them in
// changes nothing.
struct SolveJob final : ITask, IWorkContext
{
    std::vector<CpuSystem*> systems;
    std::vector<ProbeSet*> probeSets;
    std::vector<const EnvironmentTerms*> environments;  // per unit, null for none
    std::vector<SolverLight> lights;
    UpdateManagerWorkerProperties properties;
    // The next unclaimed unit. It can run past count, since each worker that finds nothing left
    // has still added one, so readers compare with >= or < and not with equality.
    std::atomic<size_t> next{0};
    size_t count = 0;

    bool IsDone() const override { return next.load() >= count; }

    int32_t Step(void* argument) override
    {
        static_cast<void>(argument);
        // The atomic add gives each unit to exactly one caller, which is why Solve can write to
        // its object without a lock.
        const size_t unit = next.fetch_add(1);
        if (unit >= count)
            return 0;
        Run(unit);
        return next.load() < count ? 1 : 0;
    }

    // Units number the systems first and the probe sets after them. With 2 systems and 3 probe
    // sets, unit 3 is probeSets[1], while its environment is environments[3], as that list spans
    // both kinds.
    void Run(size_t unit)
    {
        if (unit < systems.size())
            systems[unit]->Solve(lights.data(), lights.size(), environments[unit], properties);
        else
            probeSets[unit - systems.size()]->Solve(lights.data(), lights.size(),
                                                    environments[unit]);
    }
};

int32_t WorkerStep(IWorkContext* context, void* argument)
{
    return context != nullptr ? context->Step(argument) : 0;
}

namespace
{
// Deletes the object as well as its map entry; the map holds plain pointers, so erasing alone
// would leak. An unknown GUID is ignored, so removing twice does no harm.
template <class Object>
void EraseObject(std::map<Guid, Object*>& objects, const Guid& guid)
{
    auto it = objects.find(guid);
    if (it == objects.end())
        return;
    KitDelete(it->second);
    objects.erase(it);
}
}  // namespace

// --- CpuSystem ---------------------------------------------------------------

CpuSystem::CpuSystem()
{
    for (dynamic_array<uint8_t>& output : m_OwnOutput)
        output = dynamic_array<uint8_t>(kMemGI);
}

CpuSystem::~CpuSystem() = default;

// Needs the size set by Initialise, so it comes after it. The block holds 4 zeroed bytes per
// texel: 64 × 32 texels take 8192 bytes.
void CpuSystem::AllocateOutput(int32_t output)
{
    if (output < 0 || output >= kOutputCount)
        return;
    m_OwnOutput[output].resize_initialized(size_t(m_OutputWidth) * size_t(m_OutputHeight) * 4, 0);
}

// Null means the output has no memory. Solve relies on that: it passes the null on to the solver
// and leaves the output's updated flag alone.
uint8_t* CpuSystem::GetOutputData(int32_t output) const
{
    if (output < 0 || output >= kOutputCount || m_OwnOutput[output].empty())
        return nullptr;
    return const_cast<uint8_t*>(m_OwnOutput[output].data());
}

int32_t CpuSystem::GetOutputPitch(int32_t output) const
{
    // Asks the virtual GetOutputData, so a subclass that overrides only the data still gets a
    // tightly packed pitch here. One with padded rows must override this too.
    return GetOutputData(output) != nullptr ? m_OutputWidth * 4 : 0;
}

void CpuSystem::SetOutputUpdated(int32_t output, bool updated)
{
    if (output >= 0 && output < kOutputCount)
        m_OutputUpdated[output] = updated;
}

bool CpuSystem::IsOutputUpdated(int32_t output) const
{
    return output >= 0 && output < kOutputCount && m_OutputUpdated[output];
}

void CpuSystem::CommitOutputs()
{
    for (bool& updated : m_OutputUpdated)
        updated = false;
}

// Setting the same GUID again doesn't raise the changed flag. Once raised, it stays up until the
// end of the next Update.
void CpuSystem::SetEnvironmentGuid(const Guid& guid)
{
    if (guid == m_EnvironmentGuid)
        return;
    m_EnvironmentGuid = guid;
    m_EnvironmentChanged = true;
}

// Resamples the albedo-size buffers to one value per input point, taking the nearest texel without
// filtering. Points lie row by row in output order, so a point's index gives its output texel.
void CpuSystem::SetAlbedoData(const SystemAlbedoData& data)
{
    if (m_AlbedoWidth <= 0 || m_AlbedoHeight <= 0 || m_OutputWidth <= 0)
        return;
    const size_t count = m_Points.size();
    for (size_t i = 0; i < count; ++i)
    {
        // The albedo texel over the point's output texel.
        const size_t x = i % size_t(m_OutputWidth) * size_t(m_AlbedoWidth) / size_t(m_OutputWidth);
        const size_t y =
            i / size_t(m_OutputWidth) * size_t(m_AlbedoHeight) / size_t(m_OutputHeight);
        // Byte offset of the texel. With a 4 × 4 output and 8 × 8 albedo, point 5 is output texel
        // (1, 1), which maps to albedo texel (2, 2) and offset (2 × 8 + 2) × 4 = 72.
        const size_t texel = (y * size_t(m_AlbedoWidth) + x) * 4;
        // A null buffer leaves the earlier values in place, so albedo and emission can be set
        // separately.
        if (data.albedo != nullptr)
            for (int c = 0; c < 3; ++c)
                m_Albedo[i * 3 + c] = data.albedo[texel + c] / 255.0f;
        if (data.emission != nullptr)
            DecodeRGBM(data.emission + texel, data.emissionRange, &m_Emission[i * 3]);
    }
}

// Checks everything before it stores anything. The size test matters most: later code indexes all
// per-point arrays by the same i without further checks.
bool CpuSystem::Initialise(const SystemCore& core, const InputWorkspace& workspace,
                           const VisibilityData* visibility)
{
    const uint64_t texels = uint64_t(core.outputWidth) * uint64_t(core.outputHeight);
    if (core.outputWidth <= 0 || core.outputHeight <= 0 || workspace.points.size() != texels ||
        !(workspace.guid == core.guid))
        return false;
    if (visibility != nullptr && !visibility->skyVisibility.empty() &&
        visibility->skyVisibility.size() != texels)
        return false;
    m_Guid = core.guid;
    m_OutputWidth = core.outputWidth;
    m_OutputHeight = core.outputHeight;
    m_AlbedoWidth = core.albedoWidth;
    m_AlbedoHeight = core.albedoHeight;
    m_Points.assign(workspace.points.begin(), workspace.points.end());
    // Without sky data every point gets 1, so the solver can always read one value per point.
    if (visibility != nullptr && !visibility->skyVisibility.empty())
        m_SkyVisibility.assign(visibility->skyVisibility.begin(), visibility->skyVisibility.end());
    else
        m_SkyVisibility.resize_initialized(size_t(texels), 1.0f);
    // Zero albedo and emission mean the system bounces nothing until SetAlbedoData runs. Both
    // irradiance buffers need the same size because Update swaps them.
    for (dynamic_array<float>* values : {&m_Albedo, &m_Emission, &m_Irradiance, &m_NextIrradiance})
        values->resize_initialized(size_t(texels) * 3, 0.0f);
    return true;
}

// Reads m_Irradiance, the last update's result, and writes m_NextIrradiance. Keeping the two apart
// means the bounce comes from a finished state. It runs on whichever thread claims the unit, and
// so do the virtual output methods it calls.
void CpuSystem::Solve(const SolverLight* lights, size_t lightCount,
                      const EnvironmentTerms* environment,
                      const UpdateManagerWorkerProperties& properties)
{
    const size_t count = m_Points.size();
    // What the system sent out in the last update, spread over all of it.
    double bounced[3] = {};
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            bounced[c] +=
                double(m_Irradiance[i * 3 + c]) * m_Albedo[i * 3 + c] + m_Emission[i * 3 + c];
    float bounce[3];
    // The mean over all points, scaled. If each point has irradiance 2, albedo 0.5 and emission
    // 0.1, the mean is 1.1, and a bounceScale of 0.9 gives 0.99. A system without points skips the
    // division by zero.
    for (int c = 0; c < 3; ++c)
        bounce[c] = count != 0 ? float(bounced[c] / double(count)) * properties.bounceScale : 0.0f;

    uint8_t* irradianceOutput = GetOutputData(0);
    uint8_t* directionOutput = GetOutputData(1);
    PointsToSolve points;
    // The points are passed as a pointer to the first position, so finding the next one depends on
    // the size of InputPoint. A change to that struct stops the build here.
    static_assert(sizeof(InputPoint) == 6 * sizeof(float), "points are 6 floats");
    points.positions = m_Points.empty() ? nullptr : m_Points[0].position;
    points.count = count;
    points.skyVisibility = m_SkyVisibility.data();
    points.lights = lights;
    points.lightCount = lightCount;
    points.environment = environment;
    for (int c = 0; c < 3; ++c)
        points.bounce[c] = bounce[c];
    points.outputScale = properties.indirectOutputScale;
    points.width = m_OutputWidth;
    points.irradiance = m_NextIrradiance.data();
    points.output0 = irradianceOutput;
    points.pitch0 = GetOutputPitch(0);
    points.output1 = directionOutput;
    points.pitch1 = GetOutputPitch(1);
    SolvePoints(points);
    if (irradianceOutput != nullptr)
        SetOutputUpdated(0, true);
    if (directionOutput != nullptr)
        SetOutputUpdated(1, true);
}

// --- ProbeSet ----------------------------------------------------------------

ProbeSet::ProbeSet(const ProbeSetCore& core, float* output) : m_Guid(core.guid), m_Output(output)
{
    // The positions are copied, but the output is only a borrowed pointer. Its 12 floats per probe
    // must stay valid for as long as the set is solved.
    m_Positions.assign(core.positions.begin(), core.positions.end());
}

// Only for a set the manager doesn't hold. Deleting an added one here would leave its pointer in
// m_ProbeSets, so that one goes through EnqueueRemoveProbeSet.
void ProbeSet::Release()
{
    KitDelete(this);
}

void ProbeSet::SetEnvironmentGuid(const Guid& guid)
{
    m_EnvironmentGuid = guid;
}

void ProbeSet::Solve(const SolverLight* lights, size_t lightCount,
                     const EnvironmentTerms* environment)
{
    const int32_t count = GetProbeCount();
    for (int32_t p = 0; p < count; ++p)
    {
        // A copy, so each probe adds its lights to the bare environment and the shared terms stay
        // unchanged for other workers.
        EnvironmentTerms terms = environment != nullptr ? *environment : EnvironmentTerms();
        const float* position = &m_Positions[size_t(p) * 3];
        // A light's clamped cosine: a quarter of its colour constant, half of
        // it along its direction.
        for (size_t l = 0; l < lightCount; ++l)
        {
            float color[3];
            float toLight[3];
            if (!EvaluateLightAt(lights[l], position, color, toLight))
                continue;
            for (int c = 0; c < 3; ++c)
            {
                // A light of red 2 straight along y adds 0.5 to red's constant and 1 to its y
                // term.
                terms.constant[c] += color[c] * 0.25f;
                for (int axis = 0; axis < 3; ++axis)
                    terms.linear[c][axis] += color[c] * 0.5f * toLight[axis];
            }
        }
        // Four floats per colour: probe 2 owns floats 24 to 35, with green's constant at 28 and
        // its z term at 31.
        float* out = m_Output + size_t(p) * 12;
        for (int c = 0; c < 3; ++c)
        {
            out[c * 4] = terms.constant[c];
            for (int axis = 0; axis < 3; ++axis)
                out[c * 4 + 1 + axis] = terms.linear[c][axis];
        }
    }
}

// --- MultithreadCpuUpdateManager ---------------------------------------------

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
    : m_ThreadGroup(properties.threadGroup)
{
    // Without a thread group the manager still works: Update then solves everything on the calling
    // thread.
    if (m_ThreadGroup != nullptr)
    {
        m_ThreadGroup->Start();
        m_WorkersRunning = true;
    }
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    // No worker is using these objects now, since Execute returns only when the workers are done.
    DestroyObjects();
    if (m_ThreadGroup != nullptr)
        m_ThreadGroup->Release();
}

void MultithreadCpuUpdateManager::DestroyObjects()
{
    for (auto& [guid, system] : m_Systems)
        KitDelete(system);
    m_Systems.clear();
    for (auto& [guid, probeSet] : m_ProbeSets)
        KitDelete(probeSet);
    m_ProbeSets.clear();
}

// A subclass can return its own kind of system. AllocateSystem then runs Initialise on it, and the
// manager frees it with KitDelete, so it must come from the matching allocator.
CpuSystem* MultithreadCpuUpdateManager::CreateSystemObject()
{
    return KitNew<CpuSystem>();
}

void MultithreadCpuUpdateManager::Enqueue(std::function<void()> command)
{
    m_Queue.push_back(std::move(command));
}

// The unnamed pointer is never read; its type picks the overload, which lets the
// EnqueueSetParameter template look up either kind of object.
CpuSystem* MultithreadCpuUpdateManager::Find(const Guid& guid, CpuSystem*) const
{
    auto it = m_Systems.find(guid);
    return it != m_Systems.end() ? it->second : nullptr;
}

ProbeSet* MultithreadCpuUpdateManager::Find(const Guid& guid, ProbeSet*) const
{
    auto it = m_ProbeSets.find(guid);
    return it != m_ProbeSets.end() ? it->second : nullptr;
}

void MultithreadCpuUpdateManager::Flush()
{
    // A command may queue others; they run in the same flush.
    for (size_t i = 0; i < m_Queue.size(); ++i)
    {
        // Moved out before it runs: a command that queues another may make the vector reallocate,
        // which would destroy the function while it executes.
        std::function<void()> command = std::move(m_Queue[i]);
        command();
    }
    m_Queue.clear();
}

// The order is fixed: flush, gather, solve, then commit. The job points into the maps, which stay
// unchanged until the solve is over because only queued commands and direct calls on this thread
// alter them.
void MultithreadCpuUpdateManager::Update()
{
    Flush();
    SolveJob job;
    job.properties = m_Properties;
    // Type -1 marks a light the solver refused. It stays in the map, so HasLight still finds it,
    // but it sheds no light.
    for (auto& [guid, light] : m_Lights)
        if (light.type != -1)
            job.lights.push_back(light);
    auto environmentOf = [this](const Guid& guid) -> const EnvironmentTerms*
    {
        auto it = m_Environments.find(guid);
        return it != m_Environments.end() ? &it->second.terms : nullptr;
    };
    // Systems go in before probe sets, and each adds its environment in the same step, null
    // included. Run depends on this order.
    for (auto& [guid, system] : m_Systems)
    {
        job.systems.push_back(system);
        job.environments.push_back(environmentOf(system->GetEnvironmentGuid()));
    }
    for (auto& [guid, probeSet] : m_ProbeSets)
    {
        job.probeSets.push_back(probeSet);
        job.environments.push_back(environmentOf(probeSet->GetEnvironmentGuid()));
    }
    job.count = job.systems.size() + job.probeSets.size();

    const int32_t workers = m_ThreadGroup != nullptr ? m_ThreadGroup->GetThreadCount() : 0;
    if (job.count != 0 && m_WorkersRunning && workers > 0)
    {
        // Every worker gets the same job, and the shared counter divides the work. Execute reads
        // one record per worker, hence the vector's size.
        std::vector<WorkRecord> records(size_t(workers), WorkRecord{&job, &job, nullptr});
        m_ThreadGroup->Execute(records.data());
    }
    // Whatever the workers left (none when they ran), on this thread.
    while (WorkerStep(&job, nullptr) == 1)
    {
    }

    // Starts only after all units are solved. The swap makes the new irradiance the source of the
    // next bounce. CommitOutputs comes last, so an override already sees the new irradiance in
    // place and the environment flag cleared.
    for (CpuSystem* system : job.systems)
    {
        system->m_Irradiance.swap(system->m_NextIrradiance);
        system->m_EnvironmentChanged = false;
        system->CommitOutputs();
    }
}

// Later updates still work, solved on the calling thread. The group itself is kept until the
// destructor releases it, and a second call does nothing.
void MultithreadCpuUpdateManager::ShutdownWorkers()
{
    if (m_ThreadGroup != nullptr && m_WorkersRunning)
        m_ThreadGroup->Stop();
    m_WorkersRunning = false;
}

void MultithreadCpuUpdateManager::Release()
{
    KitDelete(this);
}

// Queued commands are dropped, not run, and objects still held are deleted. The worker properties
// and the two counters keep their values.
void MultithreadCpuUpdateManager::ResetAfterRemovals()
{
    m_Queue.clear();
    DestroyObjects();
    m_Lights.clear();
    m_Environments.clear();
}

CpuSystem* MultithreadCpuUpdateManager::AllocateSystem(const SystemCore* core,
                                                       const InputWorkspace* workspace,
                                                       const VisibilityData* visibility,
                                                       int32_t flags)
{
    static_cast<void>(flags);
    if (core == nullptr || workspace == nullptr)
        return nullptr;
    CpuSystem* system = CreateSystemObject();
    // A system that fails its checks is deleted here. One that passes belongs to the caller until
    // AddSystem returns true.
    if (system != nullptr && !system->Initialise(*core, *workspace, visibility))
    {
        KitDelete(system);
        return nullptr;
    }
    return system;
}

ProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const ProbeSetCore* core, int32_t reserved0,
                                                        int32_t reserved1, int32_t reserved2,
                                                        float* output)
{
    static_cast<void>(reserved0);
    static_cast<void>(reserved1);
    static_cast<void>(reserved2);
    // A null output is accepted for a set without probes, as nothing would be written to it.
    if (core == nullptr || (output == nullptr && !core->positions.empty()))
        return nullptr;
    return KitNew<ProbeSet>(*core, output);
}

// Takes effect at once, whereas removal waits in the queue. While a removal is still queued, a new
// system of the same GUID is refused, so replacing one needs a Flush in between. After false the
// caller still owns the system.
bool MultithreadCpuUpdateManager::AddSystem(CpuSystem* system)
{
    if (system == nullptr || HasSystem(system->GetGuid()))
        return false;
    m_Systems[system->GetGuid()] = system;
    // Solve fills outputs 0 and 1; the others get no memory here.
    system->AllocateOutput(0);
    system->AllocateOutput(1);
    return true;
}

bool MultithreadCpuUpdateManager::AddProbeSet(ProbeSet* probeSet)
{
    if (probeSet == nullptr || HasProbeSet(probeSet->GetGuid()))
        return false;
    m_ProbeSets[probeSet->GetGuid()] = probeSet;
    return true;
}

// The system lives on until the command runs, so pointers to it are good up to the next Flush or
// Update.
void MultithreadCpuUpdateManager::EnqueueRemoveSystem(const Guid& guid, int32_t reserved)
{
    static_cast<void>(reserved);
    Enqueue([this, guid] { EraseObject(m_Systems, guid); });
}

void MultithreadCpuUpdateManager::EnqueueRemoveProbeSet(const Guid& guid, int32_t reserved)
{
    static_cast<void>(reserved);
    Enqueue([this, guid] { EraseObject(m_ProbeSets, guid); });
}

void MultithreadCpuUpdateManager::EnqueueUpdateLight(const Guid& guid, const InputLight& light,
                                                     int32_t a, int32_t b, int32_t c, int32_t d)
{
    static_cast<void>(a);
    static_cast<void>(b);
    static_cast<void>(c);
    static_cast<void>(d);
    // Prepared now: the record's falloff table need not outlive the call.
    SolverLight prepared;
    // A refused light is still queued, so it replaces an earlier light of the same GUID instead of
    // leaving the old one shining.
    if (!PrepareSolverLight(light, prepared))
        prepared.type = -1;
    Enqueue([this, guid, prepared] { m_Lights[guid] = prepared; });
}

void MultithreadCpuUpdateManager::EnqueueRemoveLight(const Guid& guid)
{
    Enqueue([this, guid] { m_Lights.erase(guid); });
}

void MultithreadCpuUpdateManager::EnqueueUpdateEnvironment(const Guid& guid, uint32_t resolution,
                                                           const float* texels)
{
    Environment environment;
    // Reduced to its terms during the call, so the command carries no texels and the caller may
    // free them afterwards.
    ComputeEnvironmentTerms(texels, resolution, environment.terms);
    Enqueue([this, guid, environment] { m_Environments[guid] = environment; });
}

void MultithreadCpuUpdateManager::EnqueueRemoveEnvironment(const Guid& guid)
{
    Enqueue(
        [this, guid]
        {
            // An unknown GUID changes nothing, so no system is marked.
            if (m_Environments.erase(guid) == 0)
                return;
            // The systems keep the GUID. Update gives them a null environment until one is added
            // under it again.
            for (auto& [key, system] : m_Systems)
                if (system->GetEnvironmentGuid() == guid)
                    system->m_EnvironmentChanged = true;
        });
}

// Only counts. Update solves every object each time, so there is nothing to mark for a new solve.
void MultithreadCpuUpdateManager::EnqueueEnvironmentChanged()
{
    Enqueue([this] { ++m_EnvironmentChangeCount; });
}

void MultithreadCpuUpdateManager::EnqueueInvalidateAll(int32_t reserved)
{
    static_cast<void>(reserved);
    Enqueue([this] { ++m_InvalidateCount; });
}

bool MultithreadCpuUpdateManager::SetWorkerProperties(
    const UpdateManagerWorkerProperties* properties)
{
    if (properties == nullptr)
        return false;
    // A NaN bounceScale would make the bounce NaN, and the irradiance fed back each update could
    // then keep it alive. Refusing the record leaves the earlier settings in force.
    for (float value : {properties->indirectOutputScale, properties->bounceScale,
                        properties->temporalCoherenceThreshold})
        if (!std::isfinite(value))
            return false;
    const UpdateManagerWorkerProperties copy = *properties;
    Enqueue([this, copy] { m_Properties = copy; });
    return true;
}

// The pointer is written when the command runs, so result must stay valid until the next Flush or
// Update. If Update runs it, the values are those of the update before, as the queue goes first.
void MultithreadCpuUpdateManager::EnqueueCopyInputLighting(const Guid& guid,
                                                           InputLightingBuffer** result)
{
    if (result == nullptr)
        return;
    *result = nullptr;
    Enqueue(
        [this, guid, result]
        {
            const CpuSystem* system = Find(guid, static_cast<CpuSystem*>(nullptr));
            if (system == nullptr)
                return;
            const size_t count = system->m_Points.size();
            // One block holds the record and, right behind it, 4 floats per point, so a single
            // free releases both. For 100 points the values take 1600 bytes.
            void* block = GetMemoryAllocator().Allocate(
                sizeof(InputLightingBuffer) + count * 4 * sizeof(float), 16);
            if (block == nullptr)
                return;
            auto* buffer = static_cast<InputLightingBuffer*>(block);
            buffer->system = guid;
            buffer->pointCount = int32_t(count);
            buffer->values = reinterpret_cast<float*>(buffer + 1);
            for (size_t i = 0; i < count; ++i)
            {
                // Widens 3 floats per point to 4: point 2 is read from float 6 and written from
                // float 8, with 1 as its fourth value.
                std::memcpy(buffer->values + i * 4, &system->m_Irradiance[i * 3],
                            3 * sizeof(float));
                buffer->values[i * 4 + 3] = 1.0f;
            }
            *result = buffer;
        });
}
}  // namespace Enlighten
