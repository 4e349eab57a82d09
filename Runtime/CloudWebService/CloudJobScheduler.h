#pragma once
// CloudJobScheduler: the cloud web service client's two job queues of one
// thread each, index 0 for file work and index 1 for web requests. Jobs of
// one queue run one after another, in the order they were scheduled.

namespace TavixEngine::CloudWebService
{
using CloudJobFunction = void (*)(void* data);

enum CloudJobQueueIndex
{
    kFileSystemJobQueue = 0,
    kWebRequestJobQueue = 1,
    kCloudJobQueueCount = 2
};

class ICloudJobScheduler
{
public:
    // False when already initialised.
    virtual bool Initialize() = 0;
    // Joins the threads; jobs not yet started are dropped. False when not
    // initialised.
    virtual bool Shutdown() = 0;
    // False (and nothing runs) for an unknown queue or before Initialize.
    virtual bool ScheduleJob(int queue, CloudJobFunction function, void* data) = 0;
    virtual ~ICloudJobScheduler() = default;
};

class CloudJobQueue;

class CloudJobScheduler final : public ICloudJobScheduler
{
public:
    CloudJobScheduler() = default;
    ~CloudJobScheduler() override;
    CloudJobScheduler(const CloudJobScheduler&) = delete;
    CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;

    bool Initialize() override;
    bool Shutdown() override;
    bool ScheduleJob(int queue, CloudJobFunction function, void* data) override;

    bool IsInitialized() const { return m_Initialized; }

private:
    bool m_Initialized = false;
    CloudJobQueue* m_Queues[kCloudJobQueueCount] = {};
};
}  // namespace TavixEngine::CloudWebService
