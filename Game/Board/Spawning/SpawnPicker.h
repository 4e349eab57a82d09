#pragma once
// The spawn balancers. Both count, per slot, the tiles on the board now and
// those that appeared since they were enabled, and weigh each slot by
// (1 - its share of the board) x its base chance. SpawnPicker, the one in use,
// counts per candidate of the tile spawner and draws restricted by kind, state,
// both or neither, honouring excluded kinds and the candidates' limits, with
// the spawner's own random picks as fallbacks. SpawnWeightTable counts per
// tile kind and only keeps its counts.

#include "Game/Board/Spawning/TileSpawner.h"

namespace Game::Board
{
class BoardBuilder;

#define SPAWN_PICK_ENTRY_MEMBERS(X)                                                                \
    X(Field, int32_t, CandidateIndex, kScriptingFieldPublic)                                       \
    X(Field, float, Weight, kScriptingFieldPublic)                                                 \
    X(Constructor)                                                                                 \
    X(Method, CompareTo)

// One weighted candidate prepared for a draw; sorts by weight, largest first.
class SpawnPickEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(SpawnPickEntry, System::Object)

    void ctor(int32_t index, float weight)
    {
        CandidateIndex = index;
        Weight = weight;
    }
    // Below 0 when this entry sorts first: the larger weight; any entry before null.
    int32_t CompareTo(SpawnPickEntry* other);

    TAVIX_MANAGED_MEMBERS(SPAWN_PICK_ENTRY_MEMBERS)
};

#define SPAWN_PICKER_MEMBERS(X)                                                                    \
    X(Field, List<SpawnCandidate>*, Candidates, kScriptingFieldPrivate)                            \
    X(Field, List<SpawnPickEntry*>*, Entries, kScriptingFieldPrivate)                              \
    X(Field, (Dictionary<int32_t, int32_t>*), OnBoardCounts, kScriptingFieldPrivate)               \
    X(Field, (Dictionary<int32_t, int32_t>*), LevelCounts, kScriptingFieldPrivate)                 \
    X(Field, float, Total, kScriptingFieldPrivate)                                                 \
    X(Field, (Dictionary<int32_t, float>*), Weights, kScriptingFieldPrivate)                       \
    X(Field, float, WeightSum, kScriptingFieldPrivate)                                             \
    X(Field, TileSpawner*, Spawner, kScriptingFieldPrivate)                                        \
    X(Static, SpawnPicker*, Instance, kScriptingFieldPrivate)                                      \
    X(Constructor)                                                                                 \
    X(Method, OnEnable, kScriptingMethodPrivate)                                                   \
    X(Method, OnDisable, kScriptingMethodPrivate)                                                  \
    X(Methods, get_Instance, get_Total, set_Total, GetOnBoardCount, GetLevelCount, PickAny,        \
      PickOfKind, PickOfState, PickOfStateAndKind, BuildEntries, FilterCandidates,                 \
      PickFallbackAny, PickFallbackOfKind, PickFallbackOfState, PickFallbackOfStateAndKind)        \
    X(Method, OnTileAdded, kScriptingMethodPrivate)                                                \
    X(Method, OnTileRemoved, kScriptingMethodPrivate)                                              \
    X(Method, OnBuildStarted, kScriptingMethodPrivate)                                             \
    X(Method, OnBoardReady, kScriptingMethodPrivate)

class SpawnPicker : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SpawnPicker, TavixEngine::MonoBehaviour)

    void ctor();

    // Becomes the instance, takes the spawner beside it, copies its candidates
    // with zero counts and subscribes to the tile and builder events.
    void OnEnable();
    void OnDisable();

    static SpawnPicker* get_Instance() { return Instance; }
    float get_Total() { return Total; }
    // Stores the total and recomputes every weight.
    void set_Total(float value);
    int32_t GetOnBoardCount(DefaultTile* tile) { return OnBoardCounts->get_Item(Deref(tile)->Id); }
    int32_t GetLevelCount(DefaultTile* tile) { return LevelCounts->get_Item(Deref(tile)->Id); }

    // Weighted draws: a candidate index, or -1. Without excluded kinds an
    // exhausted draw falls back to the spawner's own picks.
    int32_t PickAny(KindList* excludedKinds);
    int32_t PickOfKind(TileKind kind, KindList* excludedKinds);
    int32_t PickOfState(int32_t state, KindList* excludedKinds);
    // Walks the entries of the last draw as they stand; without weights the
    // spawner's first prefab of both, limits untested.
    int32_t PickOfStateAndKind(int32_t state, TileKind kind, KindList* excludedKinds,
                               bool useWeights);

    // The live candidates with a chance above 0 and an allowed kind, heaviest first.
    void BuildEntries(KindList* excludedKinds);
    // The live candidates of an allowed kind; all of them when none remains.
    List<SpawnCandidate>* FilterCandidates(KindList* excludedKinds);

    // The fallbacks test the counts the other way round from the draws: the
    // on-board count against the level limit, the level count against the
    // board limit. The repeating one answers -1 once no candidate passes.
    int32_t PickFallbackAny();
    int32_t PickFallbackOfKind(TileKind kind);
    int32_t PickFallbackOfState(int32_t state);
    int32_t PickFallbackOfStateAndKind(int32_t state, TileKind kind, bool checkLimits);

    // Tiles of candidate -1 are not counted; the on-board count stays at 0 or
    // more, the total moves even for a candidate not counted.
    void OnTileAdded(DefaultTile* tile);
    void OnTileRemoved(DefaultTile* tile);
    void OnBuildStarted() {}
    void OnBoardReady(BoardBuilder* builder);

    TAVIX_MANAGED_MEMBERS(SPAWN_PICKER_MEMBERS)

private:
    // Which candidates a weighted draw accepts.
    enum class Match
    {
        Any,
        Kind,
        State,
    };
    int32_t PickWeighted(Match match, TileKind kind, int32_t state, KindList* excludedKinds);
    // Walks Entries from r: -1 when exhausted.
    int32_t WalkEntries(float r, KindList* excludedKinds, bool pickAny,
                        bool (*accepts)(DefaultTile*, TileKind, int32_t), TileKind kind,
                        int32_t state);
    // The fallbacks' test of a spawner prefab.
    bool WithinLimitsOfFallback(DefaultTile* prefab);
    // The prefab's index when it passes, else that of any spawnable prefab, untested.
    int32_t IndexWithinLimitsOrAny(DefaultTile* prefab);
    void Subscribe(bool on);
};

#define SPAWN_WEIGHT_TABLE_MEMBERS(X)                                                              \
    X(Field, float, Total, kScriptingFieldPrivate)                                                 \
    X(Field, System::ArrayOf<int32_t>*, OnBoardCounts, kScriptingFieldPrivate)                     \
    X(Field, System::ArrayOf<int32_t>*, LevelCounts, kScriptingFieldPrivate)                       \
    X(Field, System::ArrayOf<float>*, Weights, kScriptingFieldPrivate)                             \
    X(Field, float, WeightSum, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, KindCount, kScriptingFieldPrivate)                                           \
    X(Field, TileSpawner*, Spawner, kScriptingFieldPrivate)                                        \
    X(Static, SpawnWeightTable*, Instance, kScriptingFieldPrivate)                                 \
    X(Method, OnEnable, kScriptingMethodPrivate)                                                   \
    X(Method, OnDisable, kScriptingMethodPrivate)                                                  \
    X(Methods, get_Instance, set_Total, Pick)                                                      \
    X(Method, OnTileAdded, kScriptingMethodPrivate)                                                \
    X(Method, OnTileRemoved, kScriptingMethodPrivate)                                              \
    X(Method, Setup)                                                                               \
    X(Method, OnBoardReady, kScriptingMethodPrivate)                                               \
    X(Method, SetSpawnerFromBoard)

class SpawnWeightTable : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SpawnWeightTable, TavixEngine::MonoBehaviour)

    void OnEnable();
    void OnDisable();

    static SpawnWeightTable* get_Instance() { return Instance; }
    // Stores the total and recomputes every weight.
    void set_Total(float value);
    // A kind index; -1 once no kind is within its level limit.
    int32_t Pick();

    // Only tiles of state 0 count, in the slot of their kind.
    void OnTileAdded(DefaultTile* tile);
    void OnTileRemoved(DefaultTile* tile);
    // Reads the spawner from the board, sizes the slots and sets each weight to
    // the base chance of its kind.
    void Setup();
    void OnBoardReady(BoardBuilder* builder);
    void SetSpawnerFromBoard();

    TAVIX_MANAGED_MEMBERS(SPAWN_WEIGHT_TABLE_MEMBERS)

private:
    void Subscribe(bool on);
};
}  // namespace Game::Board
