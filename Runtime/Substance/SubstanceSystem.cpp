/*
 * Turns changes to procedural materials into jobs, computes them on a worker thread and hands the
 * pixels back to the main thread. A change enters as a pending job, and a rebuild moves that job
 * to the queue; a material without linked data goes through the link queue first. The worker links
 * what waits, takes one queued job at a time into the current slot, runs the kit, whose callbacks
 * fill the job's outputs, and passes the job to the finished list. Update applies finished outputs
 * to the textures and wakes the worker while any list holds work. Removal sweeps the lists in the
 * direction the work flows, so that nothing slips past it.
 */
#include "Runtime/Substance/SubstanceSystem.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/MainThread.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Streaming/ProceduralLoadCalls.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"

namespace
{
// Set by Create and cleared by Destroy; the frame step, the load calls and the kit callbacks all
// reach the system through it.
SubstanceSystem* s_System = nullptr;
ProceduralMaterial* s_MaterialBeingLinked = nullptr;
// Kept outside the object, so that SetUpdatesWaitForWorker works whether or not the system exists.
std::atomic<bool> s_UpdatesWaitForWorker{false};

// Limits one wake of the worker to 40 steps of at most one job each: 100 queued jobs need three
// wakes, for 40, 40 and 20 jobs.
constexpr int kStepsPerWake = 40;
// Update counts down from this to 0 inclusive, so one update applies up to 41 jobs: of 50 finished
// jobs, 9 stay for the next.
constexpr int kFinishedJobsAfterFirst = 40;
// The idle wait polls every millisecond; an update waiting for the worker
// (the virtual clock's) every half millisecond.
constexpr double kIdleWaitStepSeconds = 0.001;
constexpr double kWorkerWaitStepSeconds = 0.0005;

Mutex& InputMutex()
{
    // Constructed on first use, so it does not depend on the order in which static objects are
    // initialised.
    static Mutex s_InputMutex;
    return s_InputMutex;
}

// Whether a material of the batch (any batch for kAnyBatch) is in the list.
constexpr int kAnyBatch = -1;

bool OfBatch(const ProceduralMaterial* material, int batch)
{
    return batch == kAnyBatch || material->GetBatch() == batch;
}

// The two overloads let HasBatch scan the link queue, which holds materials, and the job lists
// with the same code.
const ProceduralMaterial* MaterialOf(const ProceduralMaterial* material)
{
    return material;
}

const ProceduralMaterial* MaterialOf(const SubstanceJob* job)
{
    return job->material;
}

// A list of materials or of jobs.
template <class List>
bool HasBatch(const List& list, int batch)
{
    for (const auto* entry : list)
        if (OfBatch(MaterialOf(entry), batch))
            return true;
    return false;
}

// Returns the first job of the material or null. It takes no lock: the caller must hold the mutex
// of the list, and go on holding it while it uses the job.
template <class List>
SubstanceJob* FindJobOf(const List& jobs, const ProceduralMaterial* material)
{
    for (SubstanceJob* job : jobs)
        if (job->material == material)
            return job;
    return nullptr;
}

void UpdateEveryFrame()
{
    s_System->Update(false);
}

// The lambdas read s_System when they are called, not when the table is built, so the table must
// be installed only while the system exists.
const ProceduralLoadCalls s_LoadCalls = {
    []() { s_System->BeginBatch(); },
    []() { return s_System->IsIdleForCurrentBatch(); },
    [](bool discardQueued) { s_System->Update(discardQueued); },
};

// The pointers in the records are left as they are, so the caller must drop or replace the records
// afterwards, or the same pixels would be freed twice.
void FreePixels(SubstanceJob& job)
{
    for (auto& [texture, record] : job.outputs)
        if (record.pixels != nullptr)
            FreeWithLabel(record.pixels, kMemSubstance);
}

void DeleteJob(SubstanceJob* job, bool freePixels)
{
    if (freePixels)
        FreePixels(*job);
    TAVIX_DELETE(job, kMemSubstance);
}

SubstanceJob* NewJob(ProceduralMaterial* material)
{
    SubstanceJob* job = TAVIX_NEW(SubstanceJob, kMemSubstance)();
    job->material = material;
    return job;
}
}  // namespace

// Takes the idle or the generating level of a material; SetMemoryBudget writes the result into the
// kit's resources.
uint64_t SubstanceSystem::BudgetOfLevel(int level)
{
    switch (level)
    {
        case 0:
            return 67108864;
        case 1:
            return 134217728;
        case 2:
            return 268435456;
        case 3:
            return 0;
        default:
            return 1;
    }
}

// Valid only between Create and Destroy, as it dereferences the pointer unchecked. Code that may
// run outside that span has to use GetSubstanceSystemPointer and test for null.
SubstanceSystem& GetSubstanceSystem()
{
    return *s_System;
}

SubstanceSystem* GetSubstanceSystemPointer()
{
    return s_System;
}

Mutex& SubstanceSystem::GetInputMutex()
{
    return InputMutex();
}

// Returns a reference to the pointer itself, so callers set and reset the material through it.
ProceduralMaterial*& SubstanceSystem::MaterialBeingLinked()
{
    return s_MaterialBeingLinked;
}

void SubstanceSystem::Create()
{
    TAVIX_FAIL_IF(s_System != nullptr, "The SubstanceSystem can only be initialized once.");
    s_System = TAVIX_NEW(SubstanceSystem, kMemSubstance)();
    // Installed after s_System is set, because UpdateEveryFrame dereferences it without a test.
    InstallFrameStep(FrameStep::ProceduralTexturesUpdate, "TavixSubstance", &UpdateEveryFrame);
    SetProceduralLoadCalls(&s_LoadCalls);
}

void SubstanceSystem::Destroy()
{
    if (s_System != nullptr)
    {
        // The frame step and the load calls are withdrawn before the deletion, so neither can call
        // into a system that is gone.
        RemoveFrameStep(FrameStep::ProceduralTexturesUpdate, "TavixSubstance");
        SetProceduralLoadCalls(nullptr);
    }
    TAVIX_DELETE(s_System, kMemSubstance);
    s_System = nullptr;
}

// Registers the callbacks with the kit but starts no thread. All callbacks are static and find the
// system through s_System, which Create assigns only after this constructor returns; the memory
// callbacks do not need it.
SubstanceSystem::SubstanceSystem()
{
    substanceContextInit(&m_Context, this, kSubstanceContextVersion, 0);
    substanceContextSetCallback(m_Context, kSubstanceCallbackMalloc,
                                reinterpret_cast<void*>(&OnMalloc));
    substanceContextSetCallback(m_Context, kSubstanceCallbackFree,
                                reinterpret_cast<void*>(&OnFree));
    substanceContextSetCallback(m_Context, kSubstanceCallbackTextureInput,
                                reinterpret_cast<void*>(&OnTextureInputRequest));
    substanceContextSetCallback(m_Context, kSubstanceCallbackPassThrough,
                                reinterpret_cast<void*>(&OnPassThrough));
    substanceContextSetCallback(m_Context, kSubstanceCallbackNeedMoreMemory,
                                reinterpret_cast<void*>(&OnNeedMoreMemory));
    substanceContextSetCallback(m_Context, kSubstanceCallbackOutputComputed,
                                reinterpret_cast<void*>(&OnOutputComputed));
    m_Thread.SetName("TavixSubstanceThread");
}

SubstanceSystem::~SubstanceSystem()
{
    if (m_ThreadStarted)
    {
        // The quit flag must be raised before the semaphore: the worker tests it right after
        // waking, and would otherwise go through a pass and sleep again. A worker in the middle of
        // a pass finishes its steps first.
        m_Thread.SignalQuit();
        m_Wake.Signal();
        m_Thread.WaitForExit(false);
    }
    // Only after the worker has exited, since its jobs compute within this context. The lists then
    // need no locks either.
    substanceContextRelease(m_Context);
    for (std::list<SubstanceJob*>* jobs : {&m_PendingJobs, &m_QueuedJobs, &m_FinishedJobs})
        for (SubstanceJob* job : *jobs)
            DeleteJob(job, true);
}

void* SubstanceSystem::ThreadMain(void* argument)
{
    auto* system = static_cast<SubstanceSystem*>(argument);
    while (!system->m_Thread.IsQuitSignaled())
    {
        system->m_Wake.WaitForSignal();
        if (system->m_Thread.IsQuitSignaled())
            break;
        for (int step = 0; step < kStepsPerWake; ++step)
            system->ProcessNextJob();
        // Reopens the wake flag after the pass. A failed exchange reloads the expected value, so
        // the loop ends as soon as one succeeds. A wake requested during the pass gave no signal
        // of its own; work left over is picked up because Update asks again while any list holds
        // some.
        int expected = system->m_WakePending.load();
        while (!system->m_WakePending.compare_exchange_weak(expected, 0))
        {
        }
    }
    return nullptr;
}

void SubstanceSystem::WakeWorker()
{
    // The worker starts with the first work, so that a process without
    // procedural materials runs no thread for them.
    if (!m_ThreadStarted)
    {
        m_ThreadStarted = true;
        m_Thread.Run(&ThreadMain, this);
        m_Thread.SetPriority(Thread::kLowPriority);
    }
    int expected = 0;
    // Only the change from 0 to 1 signals, so many requests before the worker finishes its pass
    // add up to one signal and the semaphore does not count up.
    if (m_WakePending.compare_exchange_strong(expected, 1))
        m_Wake.Signal();
}

// One step of the worker: links what waits, then computes the oldest queued job. Linking comes
// first because it queues the rebuilds of the materials it has linked, which this same step can
// then take.
void SubstanceSystem::ProcessNextJob()
{
    LinkPendingMaterials();
    SubstanceJob* job = nullptr;
    {
        Mutex::AutoLock queued(m_QueuedMutex);
        if (m_QueuedJobs.empty())
            return;
        // Taken while the queue is still locked, so that the job passes from the queue to the
        // current slot without a moment in which HasWork or RemoveMatching would find it in
        // neither.
        Mutex::AutoLock current(m_CurrentJobMutex);
        job = m_QueuedJobs.front();
        m_CurrentJob = job;
        m_QueuedJobs.pop_front();
    }
    ProceduralMaterial* material = job->material;
    for (const auto& [name, value] : job->inputs)
        ProceduralMaterial::ApplyInput(material, name, value);
    if (material->TakeRelinkRequest())
    {
        // A fixed special input changed: linked again alone, the special
        // inputs pushed like the others from now on.
        Mutex::AutoLock link(m_LinkMutex);
        material->ReleaseLinkedData();
        PackSubstances({material});
    }
    // Entries of the previous job must go, or OnOutputComputed could match an output to a texture
    // that does not belong to this one.
    m_OutputMap.clear();
    const bool produced = material->StartComputation(job->outputs);
    // The flag marks the last material of a linking pass. Once its job is done, the shared handle
    // goes back to the idle budget and the input images pushed under it are released; the flag is
    // cleared so that this happens once per pass.
    if ((material->GetSubstanceFlags() & ProceduralMaterial::kFlagLastOfBatch) != 0)
    {
        SetMemoryBudget(material, false, false);
        if (material->GetLinkedData() != nullptr)
            ReleaseTextureInputsOfHandle(
                static_cast<SubstanceHandle*>(material->GetLinkedData()->handle));
        material->ClearSubstanceFlags(ProceduralMaterial::kFlagLastOfBatch);
    }
    {
        // The job leaves the current slot before it can be freed, and moves to
        // the finished list in one step, so that no reader of the slot sees a
        // freed job and no batch looks idle in between.
        Mutex::AutoLock current(m_CurrentJobMutex);
        if (produced)
        {
            Mutex::AutoLock finished(m_FinishedMutex);
            m_FinishedJobs.push_back(job);
        }
        m_CurrentJob = nullptr;
    }
    // A job that produced nothing never reaches the finished list, so it is freed here, after the
    // current slot has let go of it.
    if (!produced)
        DeleteJob(job, true);
}

void SubstanceSystem::LinkPendingMaterials()
{
    {
        // A cheap look before the link mutex is taken, since this runs on each step of the worker
        // and the queue is often empty.
        Mutex::AutoLock queue(m_LinkQueueMutex);
        if (m_LinkQueue.empty())
            return;
    }
    // Held until the function returns. RemoveMatching takes the same mutex, so a material of the
    // batch cannot be removed while the pass still uses it.
    Mutex::AutoLock link(m_LinkMutex);
    std::vector<ProceduralMaterial*> batch;
    {
        // Read again under the link mutex, because a removal may have emptied the queue since the
        // first look. The copy lets other threads add materials during the linking; those wait for
        // the next pass.
        Mutex::AutoLock queue(m_LinkQueueMutex);
        batch = m_LinkQueue;
    }
    if (batch.empty())
        return;
    PackSubstances(batch);
    for (ProceduralMaterial* material : batch)
    {
        // Materials that load on request are linked but not computed, unless QueueRebuild marked
        // them because somebody has already asked for their outputs.
        if (!material->IsBroken() &&
            ((material->GetSubstanceFlags() & ProceduralMaterial::kFlagGenerateOnceLinked) != 0 ||
             (material->GetLoadingBehavior() != ProceduralMaterial::kLoadOnRequest &&
              material->GetLoadingBehavior() != ProceduralMaterial::kLoadOnRequestCached)))
            QueueRebuild(material);
        // Leaves the link queue only after its rebuild is queued, so that a scan for work does not
        // find the material idle in between. Entries are erased one by one, as new ones may have
        // joined the queue meanwhile.
        Mutex::AutoLock queue(m_LinkQueueMutex);
        m_LinkQueue.erase(std::remove(m_LinkQueue.begin(), m_LinkQueue.end(), material),
                          m_LinkQueue.end());
    }
    ProceduralMaterial* last = batch.back();
    // Set after the rebuilds were queued, yet in time: jobs are taken on this same thread, so none
    // of the batch has run.
    last->AddSubstanceFlags(ProceduralMaterial::kFlagLastOfBatch);
}

void SubstanceSystem::SetUpdatesWaitForWorker(bool wait)
{
    s_UpdatesWaitForWorker.store(wait);
}

// The lists are scanned in the order a job moves through them, pending, queued, current, finished.
// A job that moves on during the scan is therefore met again further along rather than missed.
bool SubstanceSystem::HasWork(unsigned lists, WorkOf of)
{
    const int batch = of == WorkOf::kCurrentBatch ? m_CurrentBatch.load() : kAnyBatch;
    if ((lists & kLinkQueueList) != 0)
    {
        Mutex::AutoLock queue(m_LinkQueueMutex);
        if (HasBatch(m_LinkQueue, batch))
            return true;
    }
    if ((lists & kPendingList) != 0)
    {
        Mutex::AutoLock pending(m_PendingMutex);
        if (HasBatch(m_PendingJobs, batch))
            return true;
    }
    if ((lists & kQueuedList) != 0)
    {
        Mutex::AutoLock queued(m_QueuedMutex);
        if (HasBatch(m_QueuedJobs, batch))
            return true;
    }
    if ((lists & kCurrentJob) != 0)
    {
        Mutex::AutoLock current(m_CurrentJobMutex);
        if (m_CurrentJob != nullptr && OfBatch(m_CurrentJob->material, batch))
            return true;
    }
    if ((lists & kFinishedList) != 0)
    {
        Mutex::AutoLock finished(m_FinishedMutex);
        if (HasBatch(m_FinishedJobs, batch))
            return true;
    }
    return false;
}

void SubstanceSystem::WaitWhileWork(unsigned lists, WorkOf of, WaitStep step)
{
    while (HasWork(lists, of))
    {
        const bool wakeOnly = step == WaitStep::kWakeWorker;
        // Asked for again at each step, because one wake covers a limited number of jobs and a
        // request made during a pass gives no signal. This branch must not call Update, which is
        // itself the caller here.
        if (wakeOnly)
            WakeWorker();
        else if (CurrentThreadIsMainThread())
            Update(false);
        Thread::Sleep(wakeOnly ? kWorkerWaitStepSeconds : kIdleWaitStepSeconds);
    }
}

// The order matters: unclaimed input changes go first, animated materials then queue the work of
// this frame, finished jobs are applied, and only at the end are queued jobs dropped if asked. The
// job being computed and the link queue are not touched by the discard.
void SubstanceSystem::Update(bool discardQueued)
{
    if (HasWork(kAllWorkLists, WorkOf::kEveryBatch))
        WakeWorker();

    {
        // Input changes that no rebuild moved to the queue are dropped.
        Mutex::AutoLock pending(m_PendingMutex);
        for (SubstanceJob* job : m_PendingJobs)
            DeleteJob(job, true);
        m_PendingJobs.clear();
    }

    // While WaitUntilIdle runs, animated materials get no new time: the work they queue could keep
    // their batch from ever becoming idle.
    if (!m_Waiting.load() && !discardQueued)
    {
        Mutex::AutoLock animated(m_AnimatedMutex);
        if (!m_AnimatedMaterials.empty())
            if (auto* clock = static_cast<TimeManager*>(GetManagerPtrFromContext(kTimeManagerSlot)))
            {
                const float time = float(clock->GetCurTime());
                // UpdateTime may queue; the list itself does not change here.
                // The copy's storage is kept from one update to the next.
                std::vector<ProceduralMaterial*> materials;
                materials.swap(m_AnimatedCopy);
                materials.assign(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end());
                for (ProceduralMaterial* material : materials)
                    material->UpdateTime(time);
                materials.clear();
                m_AnimatedCopy.swap(materials);
            }
    }

    // Pending and finished jobs are left out on purpose. The worker does not take pending jobs,
    // and finished ones are removed by this thread just below, so waiting for either here would
    // not end.
    if (s_UpdatesWaitForWorker.load() && !discardQueued)
        WaitWhileWork(kLinkQueueList | kQueuedList | kCurrentJob, WorkOf::kEveryBatch,
                      WaitStep::kWakeWorker);

    for (int left = kFinishedJobsAfterFirst;; --left)
    {
        SubstanceJob* job = nullptr;
        {
            // Locked only to take one job, so the worker can deliver more while textures are
            // updated. Jobs are applied oldest first, so the newest output of a texture is the one
            // that remains.
            Mutex::AutoLock finished(m_FinishedMutex);
            if (m_FinishedJobs.empty())
                break;
            job = m_FinishedJobs.front();
            m_FinishedJobs.pop_front();
        }
        for (auto& [texture, record] : job->outputs)
            if (record.pixels != nullptr)
                texture->ApplyOutput(record);
        // Frees the pixels that ApplyOutput has left in the records, together with the job.
        DeleteJob(job, true);
        if (left == 0)
            break;
    }

    if (discardQueued)
    {
        Mutex::AutoLock queued(m_QueuedMutex);
        for (SubstanceJob* job : m_QueuedJobs)
            DeleteJob(job, true);
        m_QueuedJobs.clear();
    }
}

bool SubstanceSystem::IsIdleForCurrentBatch()
{
    return !HasWork(kAllWorkLists, WorkOf::kCurrentBatch);
}

void SubstanceSystem::WaitUntilIdle()
{
    // Tells Update to leave animated materials alone for the duration of the wait. Only materials
    // of the current load batch are waited for.
    m_Waiting.store(true);
    WaitWhileWork(kAllWorkLists, WorkOf::kCurrentBatch, WaitStep::kRunUpdate);
    m_Waiting.store(false);
}

// Puts the value where the next computation will find it: in the material if it is not linked yet,
// else in its queued or pending job. A second value under the same name replaces the first, so
// setting 1 and then 2 before the job runs computes only 2. A change that ends up pending needs a
// QueueRebuild before the next Update, which drops pending jobs.
void SubstanceSystem::QueueInputChange(ProceduralMaterial* material, const std::string& name,
                                       const SubstanceValue& value)
{
    if (material->IsBroken() || material->IsRemoved())
        return;
    if (material->GetLinkedData() == nullptr)
    {
        ProceduralMaterial::ApplyInput(material, name, value);
        return;
    }
    {
        Mutex::AutoLock queued(m_QueuedMutex);
        if (SubstanceJob* job = FindJobOf(m_QueuedJobs, material))
        {
            job->inputs[name] = value;
            return;
        }
    }
    {
        Mutex::AutoLock pending(m_PendingMutex);
        if (SubstanceJob* job = FindJobOf(m_PendingJobs, material))
        {
            job->inputs[name] = value;
            return;
        }
    }
    {
        // A material can already have linked data and still be in the link queue, as the worker
        // removes it only after queueing its rebuild. The value then goes straight into the
        // material.
        Mutex::AutoLock queue(m_LinkQueueMutex);
        if (std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material) != m_LinkQueue.end())
        {
            ProceduralMaterial::ApplyInput(material, name, value);
            return;
        }
    }
    SubstanceJob* job = NewJob(material);
    job->inputs[name] = value;
    Mutex::AutoLock pending(m_PendingMutex);
    m_PendingJobs.push_back(job);
}

// Moves the pending job of the material, with its collected inputs, to the queue, or queues an
// empty job if there is none. A material without linked data is sent to be linked instead, and
// LinkPendingMaterials calls back here afterwards.
void SubstanceSystem::QueueRebuild(ProceduralMaterial* material)
{
    if (material->IsBroken() || material->IsRemoved())
        return;
    if (material->GetLinkedData() == nullptr)
    {
        // Without this flag, LinkPendingMaterials would link a material that loads on request but
        // not compute it, and this request would be lost.
        if (material->GetLoadingBehavior() == ProceduralMaterial::kLoadOnRequest ||
            material->GetLoadingBehavior() == ProceduralMaterial::kLoadOnRequestCached)
            material->AddSubstanceFlags(ProceduralMaterial::kFlagGenerateOnceLinked);
        QueueLink(material);
        return;
    }
    {
        Mutex::AutoLock queued(m_QueuedMutex);
        // One queued job is enough: later input changes are written into it until the worker takes
        // it.
        if (FindJobOf(m_QueuedJobs, material) != nullptr)
            return;
    }
    Mutex::AutoLock pending(m_PendingMutex);
    SubstanceJob* job = FindJobOf(m_PendingJobs, material);
    if (job != nullptr)
        m_PendingJobs.remove(job);
    else
        job = NewJob(material);
    // Taken with the pending mutex still held, so the job is in one of the two lists for whoever
    // scans them.
    Mutex::AutoLock queued(m_QueuedMutex);
    m_QueuedJobs.push_back(job);
}

void SubstanceSystem::QueueLink(ProceduralMaterial* material)
{
    if (material->IsBroken() || material->IsRemoved() || material->GetLinkedData() != nullptr)
        return;
    {
        // Inputs collected in a pending job are applied to the material now, so that they are not
        // lost when the job is deleted.
        Mutex::AutoLock pending(m_PendingMutex);
        if (SubstanceJob* job = FindJobOf(m_PendingJobs, material))
        {
            for (const auto& [name, value] : job->inputs)
                ProceduralMaterial::ApplyInput(material, name, value);
            m_PendingJobs.remove(job);
            DeleteJob(job, true);
        }
    }
    Mutex::AutoLock queue(m_LinkQueueMutex);
    if (std::find(m_LinkQueue.begin(), m_LinkQueue.end(), material) == m_LinkQueue.end())
        m_LinkQueue.push_back(material);
}

void SubstanceSystem::AddAnimatedMaterial(ProceduralMaterial* material)
{
    if ((material->GetSubstanceFlags() & ProceduralMaterial::kFlagAnimated) == 0 ||
        material->IsRemoved())
        return;
    Mutex::AutoLock animated(m_AnimatedMutex);
    if (std::find(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), material) ==
        m_AnimatedMaterials.end())
        m_AnimatedMaterials.push_back(material);
}

// Takes the matching materials out of all lists, then waits for the worker if its job is affected.
// The link queue is cleared before the job queue, because a linking pass queues new jobs. The
// finished list comes after the wait, because the job waited for ends up there and would otherwise
// keep pointing at a removed material.
template <class Match>
void SubstanceSystem::RemoveMatching(Match match, ProceduralMaterial* waitFor,
                                     SubstanceArchive* package)
{
    {
        Mutex::AutoLock animated(m_AnimatedMutex);
        m_AnimatedMaterials.erase(
            std::remove_if(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), match),
            m_AnimatedMaterials.end());
        // Waits for a linking pass in progress to end, so that its materials are no longer used by
        // it and the jobs it queued are found below.
        Mutex::AutoLock link(m_LinkMutex);
        Mutex::AutoLock queue(m_LinkQueueMutex);
        m_LinkQueue.erase(std::remove_if(m_LinkQueue.begin(), m_LinkQueue.end(), match),
                          m_LinkQueue.end());
    }
    {
        Mutex::AutoLock queued(m_QueuedMutex);
        for (auto it = m_QueuedJobs.begin(); it != m_QueuedJobs.end();)
            if (match((*it)->material))
            {
                DeleteJob(*it, true);
                it = m_QueuedJobs.erase(it);
            }
            else
                ++it;
    }
    {
        Mutex::AutoLock pending(m_PendingMutex);
        for (auto it = m_PendingJobs.begin(); it != m_PendingJobs.end();)
            if (match((*it)->material))
            {
                DeleteJob(*it, true);
                it = m_PendingJobs.erase(it);
            }
            else
                ++it;
    }
    // While the worker computes with the same kit handle (or package), wait.
    for (;;)
    {
        m_CurrentJobMutex.Lock();
        const ProceduralMaterial* current =
            m_CurrentJob != nullptr ? m_CurrentJob->material : nullptr;
        bool shares = false;
        if (current != nullptr && waitFor != nullptr)
            shares = current == waitFor || (current->GetLinkedData() != nullptr &&
                                            current->GetLinkedData() == waitFor->GetLinkedData());
        else if (current != nullptr && package != nullptr)
            shares = current->GetPackage() == package;
        // Released before the sleep, or the worker could not clear the current slot and the wait
        // would not end.
        m_CurrentJobMutex.Unlock();
        if (!shares)
            break;
        Thread::Sleep(0.001);
    }
    {
        Mutex::AutoLock finished(m_FinishedMutex);
        for (auto it = m_FinishedJobs.begin(); it != m_FinishedJobs.end();)
            if (match((*it)->material))
            {
                DeleteJob(*it, true);
                it = m_FinishedJobs.erase(it);
            }
            else
                ++it;
    }
    Mutex::AutoLock budget(m_BudgetMutex);
    // SetBudgetForCurrentJob would otherwise lower the budget through a material that has been
    // removed.
    if (m_BudgetMaterial != nullptr && match(m_BudgetMaterial))
        m_BudgetMaterial = nullptr;
}

void SubstanceSystem::RemoveMaterial(ProceduralMaterial* material)
{
    if (material->IsRemoved())
        return;
    RemoveMatching([material](const ProceduralMaterial* other) { return other == material; },
                   material, nullptr);
    // Set last; from here on the queueing methods ignore the material, and a second removal
    // returns at once.
    material->AddSubstanceFlags(ProceduralMaterial::kFlagRemoved);
}

void SubstanceSystem::RemoveMaterialOfTexture(ProceduralTexture* texture)
{
    if (ProceduralMaterial* material = texture->GetSubstanceMaterial())
        RemoveMaterial(material);
}

// Unlike RemoveMaterial, this does not flag the materials as removed, so they can be queued again.
void SubstanceSystem::RemovePackage(SubstanceArchive* package)
{
    RemoveMatching([package](const ProceduralMaterial* material)
                   { return material->GetPackage() == package; },
                   nullptr, package);
}

// Writes the budget of the chosen level to the kit handle, which the materials linked together
// share. A material without a handle is left alone.
void SubstanceSystem::SetMemoryBudget(ProceduralMaterial* material, bool useGeneratingLevel,
                                      bool raiseLevel)
{
    SubstanceLinkedData* linked = material->GetLinkedData();
    if (linked == nullptr || linked->handle == nullptr)
        return;
    SubstanceHardwareResources resources = {};
    resources.bytes[kSubstanceCoreBytesOffset] = 9;
    for (size_t core = 1; core < 32; ++core)
        resources.bytes[kSubstanceCoreBytesOffset + core] = 1;
    // Raised before the budget is read, so the new level applies at once: from level 0 the budget
    // goes from 67108864 to 134217728 bytes. There is no upper limit here, so the caller must stop
    // at 3; level 4 would give a budget of 1 byte.
    if (raiseLevel)
        material->SetGeneratingBudgetLevel(material->GetGeneratingBudgetLevel() + 1);
    const uint64_t budget = BudgetOfLevel(useGeneratingLevel ? material->GetGeneratingBudgetLevel()
                                                             : material->GetIdleBudgetLevel());
    std::memcpy(resources.bytes + kSubstanceBudgetOffset, &budget, sizeof(budget));
    auto* handle = static_cast<SubstanceHandle*>(linked->handle);
    if (substanceHandleSetHardwareResources(handle, 0, &resources, nullptr, 0) != kSubstanceOK)
        ErrorStringObject("Failed to set substance memory budget", material->GetInstanceID());
    // Starting the handle puts the new resources into effect. It is skipped when the level is
    // raised, as that request comes from a kit callback.
    if (!raiseLevel && substanceHandleStart(handle, 0) != kSubstanceOK)
        ErrorStringObject("Failed to update substance memory budget", material->GetInstanceID());
}

// Needs a current job. If the last budget went to another handle, that handle is first put back to
// its idle level, so that only the one in use keeps the generating budget. Materials with the same
// linked data share the handle, so nothing is lowered between them.
void SubstanceSystem::SetBudgetForCurrentJob()
{
    Mutex::AutoLock budget(m_BudgetMutex);
    ProceduralMaterial* material = m_CurrentJob->material;
    if (m_BudgetMaterial != nullptr &&
        m_BudgetMaterial->GetLinkedData() != material->GetLinkedData())
        SetMemoryBudget(m_BudgetMaterial, false, false);
    m_BudgetMaterial = material;
    SetMemoryBudget(material, true, false);
}

void SubstanceSystem::RecordTextureInputUse(SubstanceHandle* handle, ProceduralMaterial* material)
{
    m_TextureInputUsers[handle].insert(material->GetInstanceID());
}

void SubstanceSystem::ReleaseTextureInputsOfHandle(SubstanceHandle* handle)
{
    auto found = m_TextureInputUsers.find(handle);
    if (found == m_TextureInputUsers.end())
        return;
    // By instance ID: a material destroyed since is no longer found.
    for (int instanceID : found->second)
    {
        Object::LockObjectMap();
        Object* object = Object::IDToPointer(instanceID);
        Object::UnlockObjectMap();
        if (object != nullptr &&
            IsDerivedFromClassID(object->GetClassID(), ClassID(ProceduralMaterial)))
            static_cast<ProceduralMaterial*>(object)->FreeTextureInputImages();
    }
    found->second.clear();
}

void SubstanceSystem::AddCachedOutputsToCurrentJob(
    std::map<ProceduralTexture*, SubstanceOutputRecord>& outputs)
{
    // If the caller passes the job's own map, freeing the old pixels would destroy the very
    // outputs to be kept. With no current job, the caller keeps its outputs.
    if (m_CurrentJob == nullptr || &m_CurrentJob->outputs == &outputs)
        return;
    FreePixels(*m_CurrentJob);
    m_CurrentJob->outputs.swap(outputs);
    // After the swap this map holds the old records, whose pixels were just freed; clearing it
    // leaves the caller no dangling pointers. The new pixels now belong to the job.
    outputs.clear();
}

// Returns null when memory runs out, after logging an error, and leaves the reaction to the kit.
// The label is the one FreePixels and OnFree release with.
void* SubstanceSystem::OnMalloc(size_t size, size_t alignment)
{
    void* memory = AllocateWithLabel(size, int(alignment), kMemSubstance,
                                     kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        ErrorString("Could not allocate memory in OnMalloc (SubstanceSystem)");
    return memory;
}

void SubstanceSystem::OnFree(void* pointer)
{
    FreeWithLabel(pointer, kMemSubstance);
}

// Finds the texture by way of the output's UID in the output map and stores the pixels in the
// current job, from where Update applies them. Outputs that are not in the map are ignored.
void SubstanceSystem::OnOutputComputed(SubstanceHandle* handle, uint32_t outputIndex, size_t)
{
    SubstanceSystem& system = GetSubstanceSystem();
    SubstanceOutputDesc description;
    if (substanceHandleGetOutputDesc(handle, outputIndex, &description) != kSubstanceOK)
        return;
    auto found = system.m_OutputMap.find(description.uid);
    if (found == system.m_OutputMap.end())
        return;
    ProceduralTexture* texture = found->second;
    // The texture may have been given another linked UID since the map was filled; its pixels
    // would then belong to a different output.
    if (texture->GetLinkedUID() != description.uid)
    {
        WarningString(FormatString("Received Substance output %08x with no associated texture",
                                   description.uid)
                          .c_str());
        return;
    }
    SubstanceOutputRecord& record = system.m_CurrentJob->outputs[texture];
    // An output can arrive more than once in a job, or after cached pixels were put in its place;
    // the earlier pixels are freed before the record is overwritten.
    if (record.pixels != nullptr)
        FreeWithLabel(record.pixels, kMemSubstance);
    record = {};
    if (substanceHandleGetOutputs(handle, kSubstanceByUID, description.uid, 1, &record) !=
        kSubstanceOK)
        ErrorStringObject("Failed to retrieve substance texture data",
                          system.m_CurrentJob->material->GetInstanceID());
}

void SubstanceSystem::OnTextureInputRequest(SubstanceHandle*, size_t, uint32_t index, size_t,
                                            SubstanceTextureInputDesc* request)
{
    SubstanceSystem& system = GetSubstanceSystem();
    ApplyTextureInput(system.m_CurrentJob->material, index, request);
}

void SubstanceSystem::OnNeedMoreMemory(SubstanceHandle*, size_t)
{
    SubstanceSystem& system = GetSubstanceSystem();
    ProceduralMaterial* material = system.m_CurrentJob->material;
    // Level 3 already means no limit, and one step beyond it would fall to the 1 byte default of
    // BudgetOfLevel.
    if (material->GetGeneratingBudgetLevel() != 3)
        system.SetMemoryBudget(material, true, true);
}

size_t SubstanceSystem::OnPassThrough(size_t value)
{
    return value;
}

size_t SubstanceSystem::GetFinishedJobCount()
{
    Mutex::AutoLock finished(m_FinishedMutex);
    return m_FinishedJobs.size();
}

size_t SubstanceSystem::GetQueuedJobCount()
{
    Mutex::AutoLock queued(m_QueuedMutex);
    return m_QueuedJobs.size();
}

bool SubstanceSystem::IsComputing(const ProceduralMaterial* material)
{
    Mutex::AutoLock current(m_CurrentJobMutex);
    return m_CurrentJob != nullptr && m_CurrentJob->material == material;
}

size_t SubstanceSystem::GetPendingJobCount()
{
    Mutex::AutoLock pending(m_PendingMutex);
    return m_PendingJobs.size();
}

// The system takes over the job: Update or the destructor deletes it and its remaining pixels
// under kMemSubstance, so both must be allocated with that label.
void SubstanceSystem::AddFinishedJobForTests(SubstanceJob* job)
{
    Mutex::AutoLock finished(m_FinishedMutex);
    m_FinishedJobs.push_back(job);
}
