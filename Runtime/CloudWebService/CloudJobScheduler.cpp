#include "Runtime/CloudWebService/CloudJobScheduler.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Threads/Thread.h"

namespace TavixEngine::CloudWebService
{
namespace
{
const char* const kQueueNames[kCloudJobQueueCount] = {"CloudJobScheduler::FileSystemJobQueue",
                                                      "CloudJobScheduler::WWWJobQueue"};
}  // namespace

// One worker thread over a list of jobs.
class CloudJobQueue
{
public:
    explicit CloudJobQueue(const char* name)
    {
        m_Thread.SetName(name);
        m_Thread.SetPriority(Thread::kBelowNormalPriority);
        m_Thread.Run(&CloudJobQueue::Work, this);
    }
    ~CloudJobQueue()
    {
        Close();
        Join();
    }
    CloudJobQueue(const CloudJobQueue&) = delete;
    CloudJobQueue& operator=(const CloudJobQueue&) = delete;

    // False once the queue is closed.
    bool Schedule(CloudJobFunction function, void* data)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Quit)
                return false;
            m_Jobs.push_back({function, data});
        }
        m_Changed.notify_one();
        return true;
    }

    // Drops the jobs not yet started and refuses new ones; the running job
    // finishes, then the thread ends.
    void Close()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
            m_Jobs.clear();
        }
        m_Changed.notify_one();
    }
    void Join() { m_Thread.WaitForExit(true); }

private:
    struct Job
    {
        CloudJobFunction function;
        void* data;
    };

    static void* Work(void* self)
    {
        CloudJobQueue& queue = *static_cast<CloudJobQueue*>(self);
        for (;;)
        {
            Job job;
            {
                std::unique_lock<std::mutex> lock(queue.m_Mutex);
                queue.m_Changed.wait(lock, [&] { return queue.m_Quit || !queue.m_Jobs.empty(); });
                if (queue.m_Quit)
                    return nullptr;
                job = queue.m_Jobs.front();
                queue.m_Jobs.pop_front();
            }
            job.function(job.data);
        }
    }

    Thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<Job> m_Jobs;
    bool m_Quit = false;
};

CloudJobScheduler::~CloudJobScheduler()
{
    Shutdown();
}

bool CloudJobScheduler::Initialize()
{
    if (m_Initialized)
        return false;
    for (int i = 0; i < kCloudJobQueueCount; ++i)
        m_Queues[i] = TAVIX_NEW(CloudJobQueue, kMemNetwork)(kQueueNames[i]);
    m_Initialized = true;
    return true;
}

bool CloudJobScheduler::Shutdown()
{
    if (!m_Initialized)
        return false;
    // Every queue is closed before any is joined, and all are joined before
    // any goes away: a job still running on one may schedule onto the other,
    // which then drops it.
    for (CloudJobQueue* queue : m_Queues)
        queue->Close();
    for (CloudJobQueue* queue : m_Queues)
        queue->Join();
    for (CloudJobQueue*& queue : m_Queues)
    {
        TAVIX_DELETE(queue, kMemNetwork);
        queue = nullptr;
    }
    m_Initialized = false;
    return true;
}

bool CloudJobScheduler::ScheduleJob(int queue, CloudJobFunction function, void* data)
{
    if (queue < 0 || queue >= kCloudJobQueueCount || function == nullptr)
        return false;
    CloudJobQueue* target = m_Queues[queue];
    return target != nullptr && target->Schedule(function, data);
}
}  // namespace TavixEngine::CloudWebService
