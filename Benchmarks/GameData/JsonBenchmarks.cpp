// The game's JSON library on a save record text with 1,000, 2,000 and 4,000
// level results: parsing it into the document tree, and writing the tree back
// compact, beside the engine's C++ JSON reader reading the same text. Both of
// the library's passes are linear: the 4,000 ÷ 1,000 ratios show it. The
// parsed tree of 100,000 results read into a save record, beside the C++
// reader parsing that text.

#include <benchmark/benchmark.h>

#include <string>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Utilities/JSONReader.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Json/JsonNode.h"

using namespace Game::Json;

namespace
{
using Game::Json::JsonNode;

// A save record as the game writes it, with n level results.
std::string SaveRecordText(int n)
{
    std::string text =
        R"({"name":"Player","shownName":"Player","counter":"5","counterMax":"5",)"
        R"("counterInterval":"1800","coins":"10","settings":{"sound":"True","music":"True",)"
        R"("notifications":"True"},"levels":[)";
    for (int level = 1; level <= n; ++level)
    {
        if (level > 1)
            text += ',';
        text += R"({"id":")" + std::to_string(level) + R"(","group":")" +
                std::to_string(level / 20) + R"(","value":"0","score":")" +
                std::to_string(7000 + level * 13) + R"(.5","stars":")" + std::to_string(level % 4) +
                R"(","attempts":")" + std::to_string(1 + level % 7) + R"("})";
    }
    text += R"(],"items":[{"id":"hammer","type":"1","count":"3"}],"flagA":"False",)"
            R"("flagB":"False","flagC":"False","flagD":"False","flagE":"False","choice":"-1"})";
    return text;
}

void BM_JsonNodeParse(benchmark::State& state)
{
    const std::string text = SaveRecordText(int(state.range(0)));
    System::String* managed = System::String::New(text.c_str(), text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonNode::Parse(managed));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_JsonNodeWriteCompact(benchmark::State& state)
{
    const std::string text = SaveRecordText(int(state.range(0)));
    JsonNode* tree = JsonNode::Parse(System::String::New(text.c_str(), text.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(tree->ToText());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_JSONReaderParse(benchmark::State& state)
{
    const std::string text = SaveRecordText(int(state.range(0)));
    for (auto _ : state)
    {
        JSONValue value;
        benchmark::DoNotOptimize(ParseJSON(text, value));
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The parsed save record read into a record with its results (sorted once,
// the first of each level kept).
void BM_SaveRecordRead(benchmark::State& state)
{
    const std::string text = SaveRecordText(int(state.range(0)));
    JsonNode* tree = JsonNode::Parse(System::String::New(text.c_str(), text.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(Game::Data::PlayerSaveRecord::FromJson(tree));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
}  // namespace

BENCHMARK(BM_SaveRecordRead)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JSONReaderParse)
    ->Name("BM_JSONReaderParse/large")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
TAVIX_BENCHMARK_COMPARE("BM_SaveRecordRead/100000", "BM_JSONReaderParse/large/100000");
// Growth: n log n work gives about 4.5.
TAVIX_BENCHMARK_COMPARE("BM_SaveRecordRead/100000", "BM_SaveRecordRead/25000");
BENCHMARK(BM_JsonNodeParse)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_JsonNodeWriteCompact)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_JSONReaderParse)->Arg(1000)->Arg(2000)->Arg(4000);
TAVIX_BENCHMARK_COMPARE("BM_JsonNodeParse/1000", "BM_JSONReaderParse/1000");
TAVIX_BENCHMARK_COMPARE("BM_JsonNodeParse/4000", "BM_JSONReaderParse/4000");
TAVIX_BENCHMARK_COMPARE("BM_JsonNodeWriteCompact/1000", "BM_JSONReaderParse/1000");
TAVIX_BENCHMARK_COMPARE("BM_JsonNodeWriteCompact/4000", "BM_JSONReaderParse/4000");
// Growth: linear work gives 4.
TAVIX_BENCHMARK_COMPARE("BM_JsonNodeParse/4000", "BM_JsonNodeParse/1000");
TAVIX_BENCHMARK_COMPARE("BM_JsonNodeWriteCompact/4000", "BM_JsonNodeWriteCompact/1000");
TAVIX_BENCHMARK_COMPARE("BM_JSONReaderParse/4000", "BM_JSONReaderParse/1000");
