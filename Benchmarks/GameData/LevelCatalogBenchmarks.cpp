// The level catalogue's lookups over a 2,000-level table (20 groups of 5 sets
// of 20 levels), as the game makes them: a level by its number (a scan of every
// group and set) and the stars over a group (each level's result looked up in
// the save record's 1,000 results), beside a plain C++ loop doing the same
// scans over nested vectors.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Services/ProgressManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"

namespace
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Services;

// Two worlds hold the same numbering and the same results: CatalogueWorld attaches a LevelCatalog
// and a ProgressManager script to game objects, and PlainTable fills nested vectors. Each
// benchmark builds its world before the timed loop, then asks for a fixed sequence of level
// numbers or group ids, the same one on both sides of a pair. The catalogue side relies on static
// singleton state, which its constructor sets and its destructor partly withdraws before the
// objects go. Results cover the first half of the levels, so groups 1 to 10 have stars and groups
// 11 to 20 have none.
constexpr int kGroups = 20;
constexpr int kSets = 5;
constexpr int kLevels = 20;
constexpr int kTotal = kGroups * kSets * kLevels;
constexpr int kResults = 1000;

// Attaches the script class T to the object and returns its managed instance, not the component.
// The casts are unchecked, so T must be the very class whose scripting class is passed in.
template <class T>
T* AddScript(GameObject& gameObject)
{
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponentWithoutChecks(
        gameObject, ClassID(MonoBehaviour), T::GetScriptingClassStatic(), nullptr, nullptr));
    return static_cast<T*>(static_cast<System::Object*>(behaviour->GetInstance()));
}

// The catalogue, loaded with the table numbered as AssignNumbers numbers it,
// and the progress manager holding results (stars 0 to 3) for the first levels.
struct CatalogueWorld
{
    CatalogueWorld()
    {
        BuildScriptWorld();
        // An earlier run's destroyed managers left their types quitting.
        SingletonBehaviour<ProgressManager>::s_Quitting = false;
        SingletonBehaviour<LevelCatalogBase>::s_Quitting = false;
        LevelCatalog::s_CatalogQuitting = false;
        const char* transform = "Transform";
        objects.push_back(&CreateGameObjectWithComponents("Catalogue", &transform, 1));
        objects.push_back(&CreateGameObjectWithComponents("Progress", &transform, 1));
        catalog = AddScript<LevelCatalog>(*objects[0]);
        progress = AddScript<ProgressManager>(*objects[1]);
        catalog->groupsById = New<LevelGroupMap>();
        int32_t number = 1;
        for (int g = 0; g < kGroups; ++g)
        {
            auto* group = New<LevelGroup>();
            group->groupId = g + 1;
            group->levelSets = New<LevelSetList>();
            for (int s = 0; s < kSets; ++s)
            {
                auto* set = New<LevelSet>();
                set->setIndex = s;
                set->groupId = group->groupId;
                set->setLevels = New<LevelDefinitionList>();
                for (int l = 0; l < kLevels; ++l)
                {
                    auto* level = New<LevelDefinition>();
                    // Numbers start at 1 and run on across sets and groups: the first level of
                    // group 2, set 0 is 101.
                    level->levelNumber = number++;
                    level->groupId = group->groupId;
                    level->setIndex = s;
                    set->setLevels->Add(level);
                }
                group->levelSets->Add(set);
            }
            catalog->groupsById->set_Item(group->groupId, group);
        }
        // The counter has already moved past the last level, so the bound is 2,001 for 2,000
        // levels.
        catalog->levelBound = number;
        catalog->groupCount = kGroups;
        catalog->tableLoaded = true;
        auto* record = New<PlayerSaveRecord>();
        for (int level = 1; level <= kResults; ++level)
        {
            auto* result = New<LevelResultRecord>();
            result->Level = level;
            // The stars cycle 1, 2, 3, 0, so a group of 100 levels with results sums to 25 × 6 =
            // 150.
            result->BestStars = level % 4;
            record->AddLevelResult(result);
        }
        progress->Record = record;
        // Nothing here hands the manager to the catalogue directly; it is published through the
        // singleton's static pointer.
        SingletonBehaviour<ProgressManager>::s_Instance = progress;
    }
    // The static pointer is cleared first, so it doesn't outlast the manager it points to; the
    // objects are destroyed last, the catalogue's before the manager's.
    ~CatalogueWorld()
    {
        SingletonBehaviour<ProgressManager>::s_Instance = nullptr;
        progress->Record = nullptr;  // a destroyed manager stores its record: nothing to store
        for (GameObject* object : objects)
            DestroyObjectImmediate(object);
    }
    // The destructor destroys the game objects, so a copy would destroy them a second time.
    CatalogueWorld(const CatalogueWorld&) = delete;
    CatalogueWorld& operator=(const CatalogueWorld&) = delete;

    std::vector<GameObject*> objects;
    LevelCatalog* catalog;
    ProgressManager* progress;
};

// The same table and results as plain vectors.
struct PlainLevel
{
    int32_t number;
    int32_t groupId;
};
struct PlainGroup
{
    int32_t id;
    std::vector<std::vector<PlainLevel>> sets;
};
struct PlainResult
{
    int32_t level;
    int32_t stars;
};
struct PlainTable
{
    PlainTable()
    {
        // Counted in the same nesting order as CatalogueWorld, so a number names the same group
        // and set in both tables.
        int32_t number = 1;
        for (int g = 0; g < kGroups; ++g)
        {
            PlainGroup group{g + 1, {}};
            for (int s = 0; s < kSets; ++s)
            {
                std::vector<PlainLevel> set;
                for (int l = 0; l < kLevels; ++l)
                    set.push_back({number++, group.id});
                group.sets.push_back(std::move(set));
            }
            groups.push_back(std::move(group));
        }
        for (int level = 1; level <= kResults; ++level)
            results.push_back({level, level % 4});
    }
    // Stops at the first match, or returns null after all 100 levels of the group. The pointer
    // looks into the table's own vectors.
    const PlainLevel* FindInGroup(const PlainGroup& group, int32_t number) const
    {
        for (const auto& set : group.sets)
            for (const PlainLevel& level : set)
                if (level.number == number)
                    return &level;
        return nullptr;
    }
    // The catalogue's two passes: the group of the number, then the level in it.
    const PlainLevel* GetLevel(int32_t number) const
    {
        // The first pass doesn't stop at a match, so the position in the table hardly changes the
        // cost: level 1 takes 1 + 1,900 comparisons and 1 more in the second pass, level 1,920
        // takes 1,900 + 20 and then 20.
        const PlainGroup* found = nullptr;
        for (const PlainGroup& group : groups)
            if (FindInGroup(group, number) != nullptr)
                found = &group;
        return found != nullptr ? FindInGroup(*found, number) : nullptr;
    }
    int32_t GroupStars(int32_t id) const
    {
        // The cost depends on the group. Level n up to 1,000 is found after n comparisons, so
        // group 1 takes 5,050, while a group above 10 scans all 1,000 results for each of its 100
        // levels and sums to 0.
        int32_t stars = 0;
        for (const PlainGroup& group : groups)
            if (group.id == id)
                for (const auto& set : group.sets)
                    for (const PlainLevel& level : set)
                        for (const PlainResult& result : results)
                            if (result.level == level.number)
                            {
                                stars += result.stars;
                                break;
                            }
        return stars;
    }

    std::vector<PlainGroup> groups;
    std::vector<PlainResult> results;
};

// Spreads the lookups over the table: i = 0, 1, 2 give 1, 1,920, 1,839. 7,919 shares no factor
// with 2,000, so 2,000 calls in a row visit each level once.
int32_t NumberAt(int64_t i)
{
    return int32_t(1 + (i * 7919) % kTotal);
}

void BM_LevelCatalogGetLevel(benchmark::State& state)
{
    CatalogueWorld world;
    int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(world.catalog->GetLevel(NumberAt(i++)));
}

void BM_PlainGetLevel(benchmark::State& state)
{
    PlainTable table;
    int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.GetLevel(NumberAt(i++)));
}

void BM_LevelCatalogGetGroupStars(benchmark::State& state)
{
    CatalogueWorld world;
    // The counter's remainder plus 1 gives ids 1 to 20 in turn, mixing the groups with and without
    // results evenly.
    int32_t group = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(world.catalog->GetGroupStars(1 + group++ % kGroups));
}

void BM_PlainGroupStars(benchmark::State& state)
{
    PlainTable table;
    int32_t group = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.GroupStars(1 + group++ % kGroups));
}
}  // namespace

BENCHMARK(BM_LevelCatalogGetLevel);
BENCHMARK(BM_PlainGetLevel);
BENCHMARK(BM_LevelCatalogGetGroupStars);
BENCHMARK(BM_PlainGroupStars);
// The strings must equal the registered names, which BENCHMARK takes from the functions, so
// renaming a function means changing them here too.
TAVIX_BENCHMARK_COMPARE("BM_LevelCatalogGetLevel", "BM_PlainGetLevel");
TAVIX_BENCHMARK_COMPARE("BM_LevelCatalogGetGroupStars", "BM_PlainGroupStars");
