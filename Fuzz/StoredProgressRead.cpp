// The player's save record as stored texts reach it: the progress manager's
// own (the preferences' "SaveRecord") and friends' and cloud progress (parsed
// or null, then read). A text gives a record or null, never an exception; a
// record's level results are in level order with one result a level, its
// highest level is the last result's, and its coins are never negative.

#include <cstddef>
#include <cstdint>

#include "Fuzz/FuzzSeeds.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Data/Records/RecordJson.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace
{
using Game::Data::LevelResultList;
using Game::Data::PlayerSaveRecord;

void Check(PlayerSaveRecord* record)
{
    if (record == nullptr)
        return;
    if (record->get_Coins() < 0)
        __builtin_trap();
    LevelResultList* results = record->get_LevelResults();
    if (results == nullptr || results->get_Count() == 0)
        return;
    for (int32_t i = 0; i < results->get_Count(); ++i)
        if (results->get_Item(i) == nullptr ||
            (i > 0 && results->get_Item(i - 1)->Level >= results->get_Item(i)->Level))
            __builtin_trap();
    if (record->HighestLevel != results->get_Item(results->get_Count() - 1)->Level)
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    System::String* text = System::String::New(reinterpret_cast<const char*>(data), size);
    try
    {
        Check(Game::Services::ProgressManager::ReadStoredText(text));
        Check(PlayerSaveRecord::FromJson(Game::Data::RecordJson::ParseOrNull(text)));
    }
    catch (const ScriptingThrownException&)
    {
        __builtin_trap();
    }
    return 0;
}

// A record as the game writes it, results out of order and repeated, texts
// where objects go, numbers as texts, huge and negative counts, a cut text.
FuzzSeeds MakeFuzzSeeds()
{
    static const FuzzTextSeed kSeeds[] = {
        {"whole",
         R"({"name":"Avatar0","shownName":"Player","counter":"5","counterMax":"5",)"
         R"("counterInterval":"1800","coins":"10","settings":{"sound":"True","music":"True",)"
         R"("notifications":"True"},"levels":[{"id":"1","group":"1","value":"0",)"
         R"("score":"3000","stars":"2","attempts":"1"}],"items":[{"id":"hammer","type":"1",)"
         R"("count":"3"}],"flagA":"False","choice":"-1"})"},
        {"results-out-of-order",
         R"({"levels":[{"id":9,"stars":1},{"id":2},{"id":9,"stars":3},{"id":-4},{"id":2}]})"},
        {"results-not-objects", R"({"levels":[1,"a",null,[],{"id":"x"}]})"},
        {"levels-an-object", R"({"levels":{"id":1}})"},
        {"negative-counts", R"({"counter":-9,"counterMax":-3,"coins":-100})"},
        {"huge-counts", R"({"counter":99999999999,"coins":1e300,"counterInterval":"9e99"})"},
        {"array", "[]"},
        {"number", "12"},
        {"text", R"("Ann")"},
        {"cut-short", R"({"name": "Ann", "levels": [{"id": "1", "stars": "2")"},
        {"extra-closing", R"({"name": "Ann"}]])"},
        {"empty", ""},
    };
    return FuzzTextSeeds(kSeeds);
}
