// A script's repeated layout request with the same text and settings: the
// text generator answers from its cache, beside the two comparisons that
// answer costs at least (a string comparison and a 96-byte compare).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/TextRendering/Tests/LayoutTestFont.h"
#include "ScriptInterface/ScriptingAPI/TextGenerator.h"

namespace
{
namespace TE = TavixEngine;

const char kText[] = "Level 12: match three gems to clear the ice";

void BM_TextGenerator_CachedPopulate(benchmark::State& state)
{
    BuildScriptWorld();
    TextRenderingPrivate::Font* font = NewLayoutTestFont();
    TE::TextLayoutSettings settings{};
    settings.font = static_cast<TE::Font*>(GetOrCreateScriptingObject(font));
    settings.color = TE::Color{1, 1, 1, 1};
    settings.lineSpacing = 1;
    settings.scaleFactor = 1;
    settings.extents = TE::Vector2{400, 40};
    auto* generator = New<TE::TextGenerator>();
    generator->Populate(System::String::New(kText), settings);
    // An equal text in another string, as a script's rebuilt text would be.
    System::String* text = System::String::New(kText);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator->Populate(text, settings));
    generator->Dispose();
    DestroySingleObject(font);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_TextGenerator_StringAndRecordCompare(benchmark::State& state)
{
    const std::u16string last(kText, kText + sizeof(kText) - 1);
    std::u16string text = last;
    unsigned char lastSettings[96] = {};
    unsigned char settings[96] = {};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(settings);
        const bool same = text == last && std::memcmp(settings, lastSettings, 96) == 0;
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
}  // namespace

BENCHMARK(BM_TextGenerator_CachedPopulate);
BENCHMARK(BM_TextGenerator_StringAndRecordCompare);
TAVIX_BENCHMARK_COMPARE("BM_TextGenerator_CachedPopulate",
                        "BM_TextGenerator_StringAndRecordCompare");
