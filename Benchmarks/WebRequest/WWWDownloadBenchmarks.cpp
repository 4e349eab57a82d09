// 64 MiB from a loopback server: through a download request until it is done
// (the host's URL loading pumped as the run loop does, the bridge storing every
// portion, the archive test, the progress estimate), beside a plain libcurl
// transfer of the same URL into a buffer presized to the length.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstring>
#include <string>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostURLLoading.h"
#include "Runtime/Streaming/WWW.h"
#include "Runtime/Testing/LoopbackHttpServer.h"

namespace
{
constexpr size_t kDownloadSize = 64 * 1024 * 1024;

// One server for both, stopped at exit.
LoopbackHttpServer& Server()
{
    static LoopbackHttpServer server;
    static const bool routed = []
    {
        LoopbackRoute route;
        route.body.resize(kDownloadSize);
        for (size_t i = 0; i < kDownloadSize; ++i)
            route.body[i] = char('a' + i % 23);
        server.Route("/big", route);
        return true;
    }();
    (void)routed;
    return server;
}

void BM_WWWDownload(benchmark::State& state)
{
    const std::string url = Server().Url("/big");
    for (auto _ : state)
    {
        WWW* request = WWW::Create(url.c_str(), nullptr, -1, {}, false, 0, 0, 0);
        while (!request->IsDone())
        {
            HostRunMainThreadTasks();
            HostPumpURLConnections(1.0);
        }
        if (size_t(request->GetDataSize()) != kDownloadSize || request->GetErrorText() != nullptr)
            state.SkipWithError("the download did not arrive whole");
        request->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDownloadSize));
}

size_t Append(char* bytes, size_t size, size_t count, void* buffer)
{
    auto& data = *static_cast<std::vector<char>*>(buffer);
    data.insert(data.end(), bytes, bytes + size * count);
    return size * count;
}

void BM_CurlDownloadBaseline(benchmark::State& state)
{
    const std::string url = Server().Url("/big");
    for (auto _ : state)
    {
        std::vector<char> data;
        data.reserve(kDownloadSize);
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &data);
        if (curl_easy_perform(curl) != CURLE_OK || data.size() != kDownloadSize)
            state.SkipWithError("the download did not arrive whole");
        curl_easy_cleanup(curl);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDownloadSize));
}

BENCHMARK(BM_WWWDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_CurlDownloadBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
TAVIX_BENCHMARK_COMPARE("BM_WWWDownload/iterations:10/real_time",
                        "BM_CurlDownloadBaseline/iterations:10/real_time");
}  // namespace
