#pragma once
// Shared pieces of the cloud client's tests: a job scheduler that keeps jobs
// until the test runs them, and whole-file helpers.

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/CloudWebService/CloudJobScheduler.h"

namespace CloudTests
{
class RecordingScheduler final : public TavixEngine::CloudWebService::ICloudJobScheduler
{
public:
    struct Job
    {
        int queue;
        TavixEngine::CloudWebService::CloudJobFunction function;
        void* data;
    };

    bool Initialize() override { return true; }
    bool Shutdown() override { return true; }
    bool ScheduleJob(int queue, TavixEngine::CloudWebService::CloudJobFunction function,
                     void* data) override
    {
        jobs.push_back({queue, function, data});
        return true;
    }
    // Runs the jobs in order, also those they schedule.
    void RunAll()
    {
        while (!jobs.empty())
        {
            Job job = jobs.front();
            jobs.erase(jobs.begin());
            job.function(job.data);
        }
    }

    std::vector<Job> jobs;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
}  // namespace CloudTests
