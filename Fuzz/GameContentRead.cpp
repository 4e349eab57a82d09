// The game's content assets as its classes read them: the level table (its
// groups, sets and level definitions, boards named by resource) and the
// catalogues (named values, level ranges, product displays, prefab lists,
// charge elements, keyed texts), their fields read by an untrusted stored type
// tree from untrusted data. The head byte's low bits pick the asset. Whatever
// the bytes, no call the game makes on the asset raises: the table numbers its
// levels from 1 in group, set and level order, each group's levels lie
// between its first and last numbers (where it has both), and every set finds
// its own levels.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Fuzz/FuzzPhysics.h"
#include "Fuzz/ScriptFieldInput.h"
#include "Game/Data/Content/ContentAssets.h"
#include "Game/Data/Content/ElementStyleTable.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace
{
using namespace Game::Data;
using System::String;

// The input's first byte picks one of these: its low seven bits are taken modulo kAssetCount, so 9
// reads as 2, kLevelRanges. The order is therefore part of the input format, and a value put in
// the middle changes what stored inputs mean. kAssetCount stays last, because it is both that
// modulus and the length of the cache array.
enum Asset : uint8_t
{
    kLevelTable,
    kNamedValues,
    kLevelRanges,
    kProductDisplays,
    kPrefabs,
    kChargeElements,
    kKeyedTexts,
    kAssetCount,
};

// Pairs an asset with its class. The default stands for kKeyedTexts, so a new asset without a case
// here and in Look is silently treated as a keyed text table.
ScriptingClassPtr AssetClass(uint8_t asset)
{
    switch (asset)
    {
        case kLevelTable:
            return LevelTable::GetScriptingClassStatic();
        case kNamedValues:
            return NamedValueTable::GetScriptingClassStatic();
        case kLevelRanges:
            return LevelRangeTable::GetScriptingClassStatic();
        case kProductDisplays:
            return ProductDisplayTable::GetScriptingClassStatic();
        case kPrefabs:
            return PrefabList::GetScriptingClassStatic();
        case kChargeElements:
            return ChargeElementCatalog::GetScriptingClassStatic();
        default:
            return KeyedTextTable::GetScriptingClassStatic();
    }
}

// One script cache per asset class, kept for the process.
MonoScriptCache* CacheOf(uint8_t asset)
{
    // Indexed by Asset and zero at the start; a slot is filled the first time its asset is asked
    // for, by an input or by a seed.
    static MonoScriptCache* caches[kAssetCount] = {};
    // The flag is shared with the physics helpers, and setting it here keeps the script world from
    // being built again on later calls.
    if (!g_FuzzPhysicsStarted)
    {
        BuildScriptWorld("Game.Data.dll");
        g_FuzzPhysicsStarted = true;  // the physics scene goes at the clean-up
        SetConsolePrintCallback(&FuzzQuiet);
    }
    if (caches[asset] == nullptr)
    {
        // The extra reference is not given back here, so the cached pointer stays valid for every
        // later input.
        caches[asset] = MonoScriptCache::Create(AssetClass(asset), 0);
        MonoScriptCache::Retain(caches[asset]);
    }
    return caches[asset];
}

// The keys the lookups are asked for.
const std::vector<String*>& Probes()
{
    // Built once. "a" and "level" are also names in the seed catalogues, so the lookups see hits
    // as well as misses; the null entry asks how a lookup takes a missing key.
    static const std::vector<String*> probes = []
    {
        std::vector<String*> made = {String::New(""), String::New("a"), String::New("level"),
                                     nullptr};
        // The vector outlives every input, so each string gets a pinned handle that keeps it alive
        // and in place. The handles are not freed here, and null needs none.
        for (String* text : made)
            if (text != nullptr)
                ScriptRuntimeGCHandleNewPinned(text);
        return made;
    }();
    return probes;
}

// Numbers the table, then walks groups, sets and levels in order while counting along in expected.
// Lists and their entries may be null, as they come from the input; null entries are skipped and
// take no number.
void PlayLevels(LevelTable* table)
{
    // This has to run before the walk: the group order, level numbers, group ids and set indexes
    // checked below are those it leaves behind. Its result is the number after the last level.
    const int32_t bound = table->AssignNumbers();
    int32_t expected = 1;
    for (int32_t g = 0; table->levelGroups != nullptr && g < table->levelGroups->get_Count(); ++g)
    {
        LevelGroup* group = table->levelGroups->get_Item(g);
        if (group == nullptr)
            continue;
        // Only a result above 0 is out of order, so neighbours that compare equal pass. The
        // previous entry is handed over unchecked and may be null, which the comparison has to
        // take.
        if (g > 0 && CompareLevelGroups(table->levelGroups->get_Item(g - 1), group) > 0)
            __builtin_trap();  // unsorted
        group->GetMapPath();
        group->GetMarkedLevels();
        const int32_t first = group->GetFirstLevelNumber(), last = group->GetLastLevelNumber();
        // Any group found will do, not necessarily this one, because two groups in the input may
        // carry the same id.
        if (table->FindGroup(group->groupId) == nullptr)
            __builtin_trap();
        for (int32_t k = 0; group->levelSets != nullptr && k < group->levelSets->get_Count(); ++k)
        {
            LevelSet* set = group->levelSets->get_Item(k);
            if (set == nullptr)
                continue;
            if (group->GetSet(k) == nullptr)
                __builtin_trap();
            // The results of these calls are dropped; they are made because a raise in any of them
            // ends in the trap of the caller.
            set->GetIconPath();
            set->GetBackdropPath();
            set->GetMarkedLevels();
            set->GetLevelCount();
            set->GetFirstLevelNumber();
            set->GetHighestLevelNumber();
            for (int32_t i = 0; set->setLevels != nullptr && i < set->setLevels->get_Count(); ++i)
            {
                LevelDefinition* level = set->setLevels->get_Item(i);
                if (level == nullptr)
                    continue;
                // The increment sits in the first operand, so it happens for each level that is
                // not null, whatever the other operands give. The set index is compared with k,
                // the place in the list, which counts null sets too.
                if (level->levelNumber != expected++ || level->groupId != group->groupId ||
                    level->setIndex != k)
                    __builtin_trap();
                // A group whose first or last set ends without a level has no such number.
                if (first > 0 && last > 0 &&
                    (level->levelNumber < first || level->levelNumber > last))
                    __builtin_trap();
                // Numbers do not repeat within the table, so the lookup must give back this very
                // object and not merely some level.
                if (set->FindLevel(level->levelNumber) != level)
                    __builtin_trap();
                // The cast turns a negative star count into a huge one, so a single comparison
                // holds the result to 0 through 3. The level's own two-star score tries the exact
                // threshold.
                for (float score : {-1.0f, 0.0f, level->twoStarScore, 1e30f})
                    if (unsigned(level->GetStarsForScore(score)) > 3)
                        __builtin_trap();
                level->GetBoardPath();
                level->GetBackdropPath();
                level->GetBoardName();
            }
        }
        group->GetLevelCount();
    }
    // An empty table gives 1. The first seed holds 3 + 1 + 0 + 3 = 7 levels, so its bound must be
    // 8.
    if (bound != expected)
        __builtin_trap();
    // Indexes that may name no set at all; the answer is ignored, but it must come without a
    // raise.
    table->FindSet(0, 0);
    table->FindSet(-1, 1 << 30);
}

// Makes the game's calls on one asset. The casts hold only because the object was made from
// AssetClass with the same asset value. Exceptions are left to the caller, which traps on them.
void Look(uint8_t asset, System::Object* object)
{
    switch (asset)
    {
        case kLevelTable:
            PlayLevels(static_cast<LevelTable*>(object));
            break;
        case kNamedValues:
        {
            auto* table = static_cast<NamedValueTable*>(object);
            table->GetKeys();
            for (String* key : Probes())
            {
                table->Find(key);
                table->GetValue(key);
            }
            break;
        }
        case kLevelRanges:
        {
            auto* table = static_cast<LevelRangeTable*>(object);
            // A table without ranges raises by design.
            if (table->Ranges != nullptr && table->Ranges->get_Length() != 0)
                for (int32_t level : {-1, 0, 1, 50, 1 << 30})
                    table->GetForLevel(level);
            break;
        }
        case kProductDisplays:
            for (String* key : Probes())
                static_cast<ProductDisplayTable*>(object)->Find(key);
            break;
        case kPrefabs:
        {
            auto* list = static_cast<PrefabList*>(object);
            for (int32_t i = 0; list->Prefabs != nullptr && i < list->Prefabs->get_Length(); ++i)
                list->GetAt(i);
            break;
        }
        case kChargeElements:
            for (String* key : Probes())
            {
                static_cast<ChargeElementCatalog*>(object)->FindByName(key);
                static_cast<ChargeElementCatalog*>(object)->FindByAltName(key);
            }
            break;
        default:
        {
            auto* table = static_cast<KeyedTextTable*>(object);
            // Find must give a text for every key, present or not. The seed holds keys 1, 1 and 7,
            // so 0, -1 and 1 << 30 miss there and 1 meets a duplicate.
            for (int32_t key : {0, 1, -1, 1 << 30})
                if (KeyedText* text = table->Find(key); text == nullptr)
                    __builtin_trap();
            break;
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The top bit is masked off since it does not choose the asset: 0x80 and 0x00 both give the
    // level table.
    const uint8_t asset = uint8_t((data[0] & 0x7F) % kAssetCount);
    System::Object* object = ScriptingObjectNew(AssetClass(asset));
    // The reader gets the whole input, head byte included. A negative result means the fields were
    // not read, and the object is then dropped without a check.
    if (ReadScriptFieldInput(data, size, object, CacheOf(asset)) >= 0)
    {
        try
        {
            Look(asset, object);
        }
        catch (const ScriptingThrownException&)
        {
            __builtin_trap();
        }
    }
    return 0;
}

namespace
{
// Builds an input that the entry point can read back. The head is passed apart from the asset so
// that it can carry the top bit as well; its low seven bits must still pick the same asset, or the
// data would be read into another class.
std::vector<uint8_t> Written(uint8_t head, System::Object* object, uint8_t asset)
{
    TypeTree tree;
    std::vector<uint8_t> bytes = WriteScriptFieldData(object, CacheOf(asset), tree);
    return ScriptFieldInput(head, tree, bytes);
}

// Each pair is a group id and the level count of each of its sets: {3, {2, 1}} makes group 3 with
// a set of two levels and a set of one. Level numbers, group ids and set indexes on the levels are
// left for AssignNumbers.
LevelTable* Table(std::initializer_list<std::pair<int32_t, std::vector<int32_t>>> groups)
{
    auto* table = static_cast<LevelTable*>(ScriptingObjectNew(AssetClass(kLevelTable)));
    table->levelGroups = New<LevelGroupList>();
    for (const auto& [id, sets] : groups)
    {
        auto* group = New<LevelGroup>();
        group->groupId = id;
        group->mapResourceName = String::New("Map");
        group->levelSets = New<LevelSetList>();
        for (int32_t count : sets)
        {
            auto* set = New<LevelSet>();
            set->setIconName = String::New("icon");
            set->setLevels = New<LevelDefinitionList>();
            for (int32_t i = 0; i < count; ++i)
            {
                auto* level = New<LevelDefinition>();
                level->boardResourceName = String::New("Board");
                level->oneStarScore = 100;
                level->twoStarScore = 200;
                level->threeStarScore = 300;
                // Only the first level of a set is marked, so a set without levels has no marked
                // one.
                level->markedLevel = i == 0;
                set->setLevels->Add(level);
            }
            group->levelSets->Add(set);
        }
        table->levelGroups->Add(group);
    }
    return table;
}
}  // namespace

// Each asset as the engine writes it, in both byte orders for the table: a
// table of unsorted groups with an empty group and set, and catalogues of a
// few entries each.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzSeeds seeds;
    // Group 2 has no sets, and group 5 starts with a set of no levels, which reaches the case of a
    // group without a usable first number.
    LevelTable* table = Table({{3, {2, 1}}, {1, {1}}, {2, {}}, {5, {0, 3}}});
    seeds.push_back({"level-table", Written(kLevelTable, table, kLevelTable)});
    seeds.push_back({"level-table-swapped", Written(0x80 | kLevelTable, table, kLevelTable)});
    seeds.push_back({"empty-table", Written(kLevelTable, Table({}), kLevelTable)});

    auto* values = static_cast<NamedValueTable*>(ScriptingObjectNew(AssetClass(kNamedValues)));
    values->Entries = System::ArrayOf<NamedValue*>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* value = New<NamedValue>();
        value->Key = String::New(i == 0 ? "a" : "level");
        (*values->Entries)[i] = value;
    }
    seeds.push_back({"named-values", Written(kNamedValues, values, kNamedValues)});

    auto* ranges = static_cast<LevelRangeTable*>(ScriptingObjectNew(AssetClass(kLevelRanges)));
    ranges->Ranges = System::ArrayOf<LevelRange*>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* range = New<LevelRange>();
        range->Min = 1 + 10 * i;
        range->Max = 10 + 10 * i;
        (*ranges->Ranges)[i] = range;
    }
    seeds.push_back({"level-ranges", Written(kLevelRanges, ranges, kLevelRanges)});

    auto* products =
        static_cast<ProductDisplayTable*>(ScriptingObjectNew(AssetClass(kProductDisplays)));
    products->Entries = System::ArrayOf<ProductDisplay*>::New(1);
    auto* product = New<ProductDisplay>();
    product->ProductId = String::New("a");
    product->Caption = String::New("Coins");
    (*products->Entries)[0] = product;
    seeds.push_back({"product-displays", Written(kProductDisplays, products, kProductDisplays)});

    auto* prefabs = static_cast<PrefabList*>(ScriptingObjectNew(AssetClass(kPrefabs)));
    // The three elements are left unset, so GetAt is asked for entries that hold no prefab.
    prefabs->Prefabs = System::ArrayOf<TavixEngine::Object*>::New(3);
    seeds.push_back({"prefabs", Written(kPrefabs, prefabs, kPrefabs)});

    auto* elements =
        static_cast<ChargeElementCatalog*>(ScriptingObjectNew(AssetClass(kChargeElements)));
    elements->Entries = System::ArrayOf<ElementPrefabEntry*>::New(1);
    auto* element = New<ElementPrefabEntry>();
    // The two names differ, so each probe hits through one of the two lookups and misses through
    // the other.
    element->Name = String::New("a");
    element->AltName = String::New("level");
    (*elements->Entries)[0] = element;
    seeds.push_back({"charge-elements", Written(kChargeElements, elements, kChargeElements)});

    auto* texts = static_cast<KeyedTextTable*>(ScriptingObjectNew(AssetClass(kKeyedTexts)));
    texts->Items = New<System::Collections::Generic::List<KeyedText*>>();
    for (int32_t key : {1, 1, 7})
    {
        auto* text = New<KeyedText>();
        text->Key = key;
        text->Text = String::New("title");
        texts->Items->Add(text);
    }
    seeds.push_back({"keyed-texts", Written(kKeyedTexts, texts, kKeyedTexts)});
    return seeds;
}
