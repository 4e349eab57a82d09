// Downloads of the cloud web service as its handler takes their answers into
// its cache folder. The input holds the cached file, the entity tag the
// request sends in "If-None-Match", whether a refused answer is tried again,
// and the answers the web backend gives in turn (each: transferred or not, a
// status, header fields and a body). Every download is reported once with the
// status of its last answer; a download reported saved left the answer's body
// as the cached file, any other left the cached file as it was.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/CloudWebService/CloudServiceHandlerBehaviour.h"
#include "Runtime/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectTypes/Object.h"

namespace
{
using namespace TavixEngine::CloudWebService;

// Reads the input from the front; past its end every read is empty or 0.
struct InputReader
{
    const uint8_t* at;
    const uint8_t* end;
    uint8_t Byte() { return at < end ? *at++ : 0; }
    std::string Text()
    {
        const size_t length = std::min<size_t>(Byte(), size_t(end - at));
        std::string text(reinterpret_cast<const char*>(at), length);
        at += length;
        return text;
    }
};

struct Answer
{
    bool started = true;
    bool transferred = true;
    int status = 200;
    WebHeaderMap headers;
    std::string body;
};

// Gives the answers in turn, again from the first after the last.
class ScriptedBackend final : public IWebRequestBackend
{
public:
    explicit ScriptedBackend(std::vector<Answer> answers) : m_Answers(std::move(answers)) {}
    void Finish() override {}
    bool Start(const std::string&, const WebHeaderMap&, const void*, size_t) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Current = m_Next;
        m_Next = (m_Next + 1) % m_Answers.size();
        return m_Answers[m_Current].started;
    }
    bool IsDone(double) override { return true; }
    const uint8_t* GetResponseBody(size_t& length) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        length = m_Answers[m_Current].body.size();
        return reinterpret_cast<const uint8_t*>(m_Answers[m_Current].body.data());
    }
    bool GetResponseHeaders(WebHeaderMap& headers, int& status) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        headers = m_Answers[m_Current].headers;
        status = m_Answers[m_Current].status;
        return m_Answers[m_Current].transferred;
    }

private:
    std::mutex m_Mutex;
    std::vector<Answer> m_Answers;
    size_t m_Current = 0, m_Next = 0;
};

struct Report
{
    int calls = 0;
    bool saved = false;
    int status = 0;
};
Report s_Report;
std::mutex s_ReportMutex;

uint32_t Pin(ScriptingObjectPtr)
{
    return 1;
}
void Release(uint32_t)
{
}
void Reported(uint32_t, const char*, const char*, const char*, bool saved, int status, int)
{
    std::lock_guard<std::mutex> lock(s_ReportMutex);
    ++s_Report.calls;
    s_Report.saved = saved;
    s_Report.status = status;
}

void Start()
{
    static const bool started = []
    {
        FuzzStartClasses();
        auto* manager = static_cast<CloudWebServicesManager*>(CreateObjectFromClassID(
            ClassID(CloudWebServicesManager), 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        manager->OnAfterLoad(kDefaultAwakeFromLoad);
        SetManagerInContext(kCloudWebServicesManagerSlot, manager);
        static const CloudDownloadScriptCalls calls = {&Pin, &Release, &Reported};
        g_CloudDownloadScriptCalls.EntriesForTests() = calls;
        return true;
    }();
    (void)started;
}

const std::string& Folder()
{
    static const std::string folder =
        "/tmp/tavix-cloud-downloads-fuzz-" + std::to_string(static_cast<long>(getpid()));
    return folder;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

int Reachable()
{
    return 2;
}
void NoWait(double)
{
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Start();
    InputReader in{data, data + size};
    const std::string cached = in.Text();
    const std::string sentTag = in.Text();
    const bool retry = (in.Byte() & 1) != 0;
    std::vector<Answer> answers;
    bool anySuccess = false;
    while (in.at < in.end && answers.size() < 8)
    {
        Answer answer;
        const uint8_t flags = in.Byte();
        answer.started = (flags & 1) == 0;
        answer.transferred = (flags & 2) == 0;
        answer.status = int(in.Byte()) | int(in.Byte()) << 8;
        answer.status -= 0x7FFF * ((flags & 4) != 0);
        for (int fields = in.Byte() % 4; fields > 0; --fields)
        {
            std::string name = in.Text();
            answer.headers[name] = in.Text();
        }
        answer.body = in.Text();
        anySuccess = anySuccess ||
                     (answer.started && IsWebRequestSuccess(answer.transferred, answer.status));
        answers.push_back(std::move(answer));
    }
    if (answers.empty())
        answers.emplace_back();
    // Refused answers are tried again without end: only while one succeeds.
    const bool retried = retry && anySuccess;

    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    const std::string cache = Folder() + "/cache";
    fs::create_directories(cache);
    const std::string cachedFile = cache + "/c";
    std::ofstream(cachedFile, std::ios::binary) << cached;

    CloudServiceStartSettings settings;
    settings.serviceName = "fuzz";
    settings.uploadURL = "http://127.0.0.1:9/upload";
    settings.dataFolder = Folder() + "/blocks";
    settings.cacheFolder = cache;
    settings.flushDelay = 0;
    if (retried)
        settings.retryDelays = {0};
    settings.backend = std::make_unique<ScriptedBackend>(answers);
    settings.sleep = &NoWait;
    settings.reachability = &Reachable;
    auto* handler = static_cast<CloudServiceHandlerBehaviour*>(CreateObjectFromClassID(
        ClassID(CloudServiceHandlerBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    if (!handler->Start(std::move(settings)))
        __builtin_trap();
    {
        std::lock_guard<std::mutex> lock(s_ReportMutex);
        s_Report = Report();
    }
    WebHeaderMap headers;
    if (!sentTag.empty())
        headers["If-None-Match"] = sentTag;
    // Any object: the calls above pin nothing.
    auto* listener = reinterpret_cast<ScriptingObjectPtr>(uintptr_t(1));
    if (!handler->QueueDownload("http://127.0.0.1:9/file", headers, "c", listener, "OnDownload"))
        __builtin_trap();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;)
    {
        handler->UpdateHandler();
        std::lock_guard<std::mutex> lock(s_ReportMutex);
        if (s_Report.calls != 0)
            break;
        if (std::chrono::steady_clock::now() > end)
            __builtin_trap();  // a download that never ends
        std::this_thread::yield();
    }
    const Report report = s_Report;
    if (report.calls != 1 || handler->GetDownloadCount() != 0)
        __builtin_trap();
    const std::string after = ReadFile(cachedFile);
    if (report.saved)
    {
        // The answer saved is a successful one, whose status is reported.
        bool found = false;
        for (const Answer& answer : answers)
            found = found || (answer.started && answer.status == report.status &&
                              IsWebRequestSuccess(answer.transferred, answer.status) &&
                              answer.body == after);
        if (!found)
            __builtin_trap();
    }
    else if (after != cached)
        __builtin_trap();
    handler->Shutdown();
    DestroySingleObject(handler);
    fs::remove_all(Folder(), ignored);
    return 0;
}

namespace
{
void AddText(std::vector<uint8_t>& out, std::string_view text)
{
    out.push_back(uint8_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

struct SeedAnswer
{
    uint8_t flags;
    int status;
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    std::string_view body;
};

std::vector<uint8_t> Seed(std::string_view cached, std::string_view tag, bool retry,
                          const std::vector<SeedAnswer>& answers)
{
    std::vector<uint8_t> out;
    AddText(out, cached);
    AddText(out, tag);
    out.push_back(retry ? 1 : 0);
    for (const SeedAnswer& answer : answers)
    {
        out.push_back(answer.flags);
        out.push_back(uint8_t(answer.status));
        out.push_back(uint8_t(answer.status >> 8));
        out.push_back(uint8_t(answer.fields.size()));
        for (const auto& [name, value] : answer.fields)
        {
            AddText(out, name);
            AddText(out, value);
        }
        AddText(out, answer.body);
    }
    return out;
}
}  // namespace

// A fresh answer, one whose tag matches the cached file's, refusals before a
// success with and without retries, a failed transfer with status 200, a
// request that cannot start, and tags in other cases.
FuzzSeeds MakeFuzzSeeds()
{
    return {
        {"fresh", Seed("old", "", false, {{0, 200, {{"ETag", "\"v2\""}}, "new body"}})},
        {"not-modified", Seed("old", "\"v1\"", false, {{0, 304, {{"ETag", "\"v1\""}}, ""}})},
        {"same-tag", Seed("old", "\"v1\"", false, {{0, 200, {{"ETag", "\"v1\""}}, "same"}})},
        {"refused-then-ok",
         Seed("old", "", true, {{0, 500, {}, "error"}, {0, 201, {{"ETAG", "x"}}, "made"}})},
        {"refused", Seed("old", "", false, {{0, 404, {}, "missing"}})},
        {"failed-200", Seed("old", "", false, {{2, 200, {}, "partial"}})},
        {"failed-204", Seed("", "", false, {{2, 204, {}, ""}})},
        {"not-started", Seed("old", "", true, {{1, 0, {}, ""}, {0, 200, {}, "later"}})},
        {"lower-case-tag", Seed("old", "t", false, {{0, 200, {{"etag", "t"}}, "body"}})},
    };
}
