// 10,000 events to a loopback server: added to a cloud service handler, saved
// as a block on the file-system job thread and posted in 100 requests of 100
// events from the web-request job thread (the manager stepped as the player
// loop does), beside a plain loop that posts the same 100 bodies over loopback
// TCP, one connection each as the server wants it, reading each answer whole.
// Both run in repetitions of a few iterations and report the median; add
// --benchmark_enable_random_interleaving=true to interleave them.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/CloudWebService/CloudServiceHandlerBehaviour.h"
#include "Runtime/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/CloudWebService/DataDispatcher.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Testing/LoopbackHttpServer.h"

namespace
{
constexpr int kEvents = 10000;
constexpr int kEventsPerRequest = 100;
constexpr int kRequests = kEvents / kEventsPerRequest;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kIterations = 3;
constexpr int kRepetitions = 9;

// The event texts, made once, and the bodies the handler sends.
const std::vector<std::string>& EventTexts()
{
    static const std::vector<std::string> texts = []
    {
        std::vector<std::string> all;
        for (int i = 0; i < kEvents; ++i)
            all.push_back("{\"name\":\"level_end\",\"level\":" + std::to_string(i % 250) +
                          ",\"score\":" + std::to_string(i * 37 % 100000) + "}");
        return all;
    }();
    return texts;
}

const std::vector<std::string>& Bodies()
{
    static const std::vector<std::string> bodies = []
    {
        std::vector<std::string> all;
        for (int r = 0; r < kRequests; ++r)
        {
            std::string body = "{\"events\":[";
            for (int i = 0; i < kEventsPerRequest; ++i)
                body += (i > 0 ? "," : "") + EventTexts()[size_t(r * kEventsPerRequest + i)];
            all.push_back(body + "]}");
        }
        return all;
    }();
    return bodies;
}

int Reachable()
{
    return 2;
}

std::string TemporaryFolder()
{
    return "/tmp/tavix-cloud-upload-benchmark-" + std::to_string(long(getpid()));
}

void BM_CloudUpload(benchmark::State& state)
{
    EnsureEngineStarted();
    Bodies();
    ScopedManager<CloudWebServicesManager> manager(kCloudWebServicesManagerSlot);
    const std::string folder = TemporaryFolder();
    for (auto _ : state)
    {
        state.PauseTiming();
        LoopbackHttpServer server;
        server.Route("/upload", LoopbackRoute{});
        auto* handler = static_cast<CloudServiceHandlerBehaviour*>(CreateObjectFromClassID(
            ClassID(CloudServiceHandlerBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        CloudServiceStartSettings settings;
        settings.uploadURL = server.Url("/upload");
        settings.dataFolder = folder + "/blocks";
        settings.cacheFolder = folder + "/cache";
        settings.maxEventsPerRequest = kEventsPerRequest;
        settings.flushDelay = 0;
        settings.reachability = &Reachable;
        state.ResumeTiming();

        if (!handler->Start(std::move(settings)))
            state.SkipWithError("the handler did not start");
        for (const std::string& text : EventTexts())
            handler->AddEvent(text, 0);
        // Frames until every piece was accepted and the block deleted. Only the
        // first frame's flush check matters (the upload runs on the job
        // threads), so a frame ends as soon as the last request arrives, and
        // the loop then waits briefly for the last answer and the deleted
        // folder: the finish is seen when it happens, as the baseline's is.
        do
            manager->Update();
        while (!server.WaitForRequests(kRequests, kFrameSeconds));
        while (!handler->GetDispatcher().IsIdle())
            std::this_thread::sleep_for(std::chrono::microseconds(20));

        state.PauseTiming();
        std::vector<LoopbackRequest> requests = server.Requests();
        if (requests.size() != size_t(kRequests) || requests.back().body != Bodies().back())
            state.SkipWithError("the server did not receive the expected bodies");
        DestroySingleObject(handler);
        server.Stop();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEvents);
}

// One POST of the body on a connection of its own.
bool Post(int port, const std::string& body)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        if (fd >= 0)
            close(fd);
        return false;
    }
    std::string request = "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                          "application/json\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n" + body;
    bool ok = send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
    // Read until the answer is whole: its head, then its Content-Length.
    char bytes[4096];
    std::string answer;
    size_t whole = std::string::npos;
    for (ssize_t got; ok && answer.size() < whole && (got = recv(fd, bytes, sizeof(bytes), 0)) > 0;)
    {
        answer.append(bytes, size_t(got));
        size_t headEnd = answer.find("\r\n\r\n");
        size_t length = answer.find("Content-Length: ");
        if (whole == std::string::npos && headEnd != std::string::npos && length < headEnd)
            whole = headEnd + 4 + std::stoul(answer.substr(length + 16));
    }
    close(fd);
    return ok && answer.starts_with("HTTP/1.1 200") && answer.size() >= whole;
}

void BM_PlainPostBaseline(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        LoopbackHttpServer server;
        server.Route("/upload", LoopbackRoute{});
        state.ResumeTiming();

        for (const std::string& body : Bodies())
            if (!Post(server.Port(), body))
                state.SkipWithError("a post failed");

        state.PauseTiming();
        server.Stop();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEvents);
}

BENCHMARK(BM_CloudUpload)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_PlainPostBaseline)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations)
    ->Repetitions(kRepetitions);
TAVIX_BENCHMARK_COMPARE("BM_CloudUpload/iterations:3/repeats:9/real_time",
                        "BM_PlainPostBaseline/iterations:3/repeats:9/real_time",
                        {"items_per_second"});
}  // namespace
