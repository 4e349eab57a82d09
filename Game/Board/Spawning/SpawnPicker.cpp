/*
 * Chooses what to spawn next by weighted random draws that favour what is scarce on the board.
 * Tile events keep counts per candidate, or per kind in the weight table, and each change of the
 * total recomputes the weights from those counts. A draw scales a random number by the weight sum
 * and walks the list, subtracting weights until an acceptable item within its limits is reached.
 * When the walk finds nothing, fallback draws ignore the weights. Both classes publish themselves
 * through a static instance while enabled, and their spawner must be set before tiles are counted
 * or drawn.
 */
#include "Game/Board/Spawning/SpawnPicker.h"

#include <string>

#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace Game::Board
{
namespace
{
constexpr const char* kPickerBoardReadyLog = "SpawnPicker: board ready";
constexpr const char* kWeightTableBoardReadyLog = "SpawnWeightTable: board ready";
// Tiles of this state are traced when the unrestricted draw meets them.
constexpr int32_t kTracedState = 29;
constexpr const char* kTracedStateLog = "SpawnPicker: traced state, on board and in level:";

int32_t CompareEntries(SpawnPickEntry* a, SpawnPickEntry* b)
{
    return Deref(a)->CompareTo(b);
}

// These tests share one signature so that the walk can take any of them as a function pointer;
// each ignores the arguments it has no use for.
bool AcceptsAny(DefaultTile*, TileKind, int32_t)
{
    return true;
}
bool AcceptsKind(DefaultTile* prefab, TileKind kind, int32_t)
{
    return prefab->get_Kind() == kind;
}
bool AcceptsState(DefaultTile* prefab, TileKind, int32_t state)
{
    return prefab->get_State() == state;
}
bool AcceptsStateAndKind(DefaultTile* prefab, TileKind kind, int32_t state)
{
    return prefab->get_State() == state && prefab->get_Kind() == kind;
}

// A null list excludes nothing, and the prefab is then not even looked at.
bool Excludes(KindList* excludedKinds, DefaultTile* prefab)
{
    return excludedKinds != nullptr && excludedKinds->Contains(Deref(prefab)->get_Kind());
}

}  // namespace

SpawnPicker* SpawnPicker::Instance = nullptr;
SpawnWeightTable* SpawnWeightTable::Instance = nullptr;

// Puts the heavier entry first: 0.8 against 0.3 gives -1. Equal weights give 0.
int32_t SpawnPickEntry::CompareTo(SpawnPickEntry* other)
{
    if (other == nullptr)
        return 1;
    if (Weight > other->Weight)
        return -1;
    return Weight < other->Weight ? 1 : 0;
}

void SpawnPicker::ctor()
{
    // Made once here and refilled by BuildEntries, unlike the tables, which OnEnable makes anew.
    Entries = New<List<SpawnPickEntry*>>();
}

// Sets up the tables that share one key, the candidate's index in the spawner's list. With three
// candidates the keys are 0, 1 and 2 in each table, and tiles carry the same number in Id.
void SpawnPicker::OnEnable()
{
    Instance = this;
    Spawner = GetComponent<TileSpawner>();
    OnBoardCounts = New<Dictionary<int32_t, int32_t>>();
    LevelCounts = New<Dictionary<int32_t, int32_t>>();
    Weights = New<Dictionary<int32_t, float>>();
    // A fresh copy, so that enabling again keeps index = candidate index.
    Candidates = New<List<SpawnCandidate>>();
    List<SpawnCandidate>* source = Deref(Spawner)->Candidates;
    for (int32_t i = 0; i < source->get_Count(); ++i)
    {
        SpawnCandidate candidate = source->get_Item(i);
        Candidates->Add(candidate);
        // With nothing counted yet, the weight is the bare chance.
        Weights->Add(i, candidate.Chance);
        OnBoardCounts->Add(i, 0);
        LevelCounts->Add(i, 0);
    }
    // Subscribed last, so that a tile event finds the tables filled.
    Subscribe(true);
}

void SpawnPicker::OnDisable()
{
    Instance = nullptr;
    Subscribe(false);
}

// One method handles both directions, which keeps the added and removed handlers in step. A
// handler added here must also be removed here, or a disabled picker would go on counting.
void SpawnPicker::Subscribe(bool on)
{
    TileHandler* added = TileHandler::Bind<&SpawnPicker::OnTileAdded>(this);
    TileHandler* removed = TileHandler::Bind<&SpawnPicker::OnTileRemoved>(this);
    System::Action* started = System::Action::Bind<&SpawnPicker::OnBuildStarted>(this);
    BuilderHandler* ready = BuilderHandler::Bind<&SpawnPicker::OnBoardReady>(this);
    if (on)
    {
        DefaultTile::add_TileSpawned(added);
        DefaultTile::add_TileRemoved(removed);
        BoardBuilder::add_BuildStarted(started);
        BoardBuilder::add_BoardReady(ready);
    }
    else
    {
        DefaultTile::remove_TileSpawned(added);
        DefaultTile::remove_TileRemoved(removed);
        BoardBuilder::remove_BuildStarted(started);
        BoardBuilder::remove_BoardReady(ready);
    }
}

void SpawnPicker::OnBoardReady(BoardBuilder*)
{
    GameLog::Log(kPickerBoardReadyLog);
    // Candidates stays the copy taken on enabling, so an index means the same prefab only while
    // this spawner lists its candidates in the same order.
    Spawner = BoardSpawner();
}

// Stores the total and recomputes each weight as (1 - count / total) * chance. With 5 of 20 tiles
// and a chance of 0.8, the share is 0.25 and the weight 0.6. Callers change the counts first,
// because the weights are read from them here.
void SpawnPicker::set_Total(float value)
{
    Total = value;
    for (int32_t i = 0; i < Candidates->get_Count(); ++i)
    {
        // A total of 0 would divide by zero; a share of 0 brings the weight back to the full
        // chance.
        float share = value != 0.0f ? static_cast<float>(OnBoardCounts->get_Item(i)) / value : 0.0f;
        float weight = 1.0f - share;
        Weights->set_Item(i, weight * Candidates->get_Item(i).Chance);
    }
}

void SpawnPicker::OnTileAdded(DefaultTile* tile)
{
    int32_t i = Deref(tile)->Id;
    // An Id of -1 marks a tile that belongs to no candidate, so it enters neither the counts nor
    // the total. The removal handler skips it in the same way, which keeps the two balanced.
    if (i == -1)
        return;
    int32_t count = 0;
    if (OnBoardCounts->TryGetValue(i, count) && count < 0)
        OnBoardCounts->set_Item(i, 0);
    OnBoardCounts->set_Item(i, OnBoardCounts->get_Item(i) + 1);
    // Removal does not lower this count, so it covers tiles that have since left the board.
    LevelCounts->set_Item(i, LevelCounts->get_Item(i) + 1);
    set_Total(Total + 1.0f);
}

void SpawnPicker::OnTileRemoved(DefaultTile* tile)
{
    int32_t i = Deref(tile)->Id;
    if (i == -1)
        return;
    int32_t count = 0;
    if (OnBoardCounts->TryGetValue(i, count))
        OnBoardCounts->set_Item(i, count - 1 < 0 ? 0 : count - 1);
    set_Total(Total - 1.0f);
}

// Rebuilds the sorted list that the walk goes through, leaving out candidates without a positive
// chance, with a dead prefab or of an excluded kind.
void SpawnPicker::BuildEntries(KindList* excludedKinds)
{
    Entries->Clear();
    for (auto weight : *Weights)
    {
        SpawnCandidate candidate = Candidates->get_Item(weight.key);
        // Written as a negated comparison, so a chance that is not a number is dropped as well.
        if (!(candidate.Chance > 0.0f) || !Live(candidate.Prefab) ||
            Excludes(excludedKinds, candidate.Prefab))
            continue;
        Entries->Add(New<SpawnPickEntry>(weight.key, weight.value));
    }
    // Heaviest first, so the walk meets the likeliest candidates early.
    Entries->Sort(System::Comparison<SpawnPickEntry*>::Bind<&CompareEntries>());
}

// May return the picker's own list instead of a copy, so a caller that edits the result would
// change the index order that the tables depend on.
List<SpawnCandidate>* SpawnPicker::FilterCandidates(KindList* excludedKinds)
{
    if (Candidates == nullptr)
        return nullptr;
    if (excludedKinds == nullptr)
        return Candidates;
    auto* filtered = New<List<SpawnCandidate>>();
    for (int32_t i = 0; i < Candidates->get_Count(); ++i)
    {
        SpawnCandidate candidate = Candidates->get_Item(i);
        if (Live(candidate.Prefab) && !Excludes(excludedKinds, candidate.Prefab))
            filtered->Add(candidate);
    }
    // If the exclusions leave nothing, the full list is returned, excluded kinds included; callers
    // get an empty list only when there are no candidates at all.
    return filtered->get_Count() > 0 ? filtered : Candidates;
}

// Finds where r lands among the entries and returns that candidate's index, or -1. With weights
// 0.5 and 0.3 and r at 0.6, the first entry is passed and leaves 0.1, which falls within the
// second.
int32_t SpawnPicker::WalkEntries(float r, KindList* excludedKinds, bool pickAny,
                                 bool (*accepts)(DefaultTile*, TileKind, int32_t), TileKind kind,
                                 int32_t state)
{
    TileSpawner* spawner = Deref(Spawner);
    for (int32_t n = 0; n < Entries->get_Count(); ++n)
    {
        int32_t i = Deref(Entries->get_Item(n))->CandidateIndex;
        DefaultTile* prefab = Deref(Candidates->get_Item(i).Prefab);
        if (pickAny && prefab->get_State() == kTracedState)
        {
            GameLog::Log(kTracedStateLog);
            GameLog::Log(std::to_string(OnBoardCounts->get_Item(i)).c_str());
            GameLog::Log(std::to_string(LevelCounts->get_Item(i)).c_str());
        }
        // Asks the spawner for its present chance, not the copy taken on enabling, so a candidate
        // switched to 0 since then is passed over. Its weight is not subtracted from r.
        if (pickAny && spawner->FindCandidate(prefab).Chance == 0.0f)
            continue;
        // Read from the table; the weight stored in the entry only served the sorting.
        float weight = Weights->get_Item(i);
        // An entry refused for its limits still uses up its weight. With r at 0.4 and a full entry
        // of 0.5, r drops to -0.1, and the next entry of positive weight that is accepted and
        // within its limits is taken.
        if (accepts(prefab, kind, state) && r <= weight &&
            OnBoardCounts->get_Item(i) < spawner->GetBoardLimit(prefab) &&
            LevelCounts->get_Item(i) < spawner->GetLevelLimit(prefab))
        {
            if (excludedKinds == nullptr)
                return i;
            // Tests the spawner's prefab at this index, which need not be the one in Candidates
            // that BuildEntries tested.
            if (Excludes(excludedKinds, spawner->GetPrefabAt(i)))
                continue;
            return i;
        }
        r -= weight;
    }
    return -1;
}

// Common path of the draws for any tile, a kind or a state: build the entries, sum their weights,
// walk them, then fall back.
int32_t SpawnPicker::PickWeighted(Match match, TileKind kind, int32_t state,
                                  KindList* excludedKinds)
{
    BuildEntries(excludedKinds);
    WeightSum = 0.0f;
    // The sum covers all entries, not just the matching ones, so a draw for a kind can miss. With
    // 0.6 for the wanted kind, 0.4 for another and r at 0.8, the first entry is passed and the
    // second refused, which gives -1.
    for (int32_t n = 0; n < Entries->get_Count(); ++n)
        WeightSum += Weights->get_Item(Entries->get_Item(n)->CandidateIndex);
    float r = BoardRandom::get_value() * WeightSum;
    auto accepts = match == Match::Any    ? &AcceptsAny
                   : match == Match::Kind ? &AcceptsKind
                                          : &AcceptsState;
    int32_t picked = WalkEntries(r, excludedKinds, match == Match::Any, accepts, kind, state);
    // With exclusions a miss goes back to the caller as -1, since the fallbacks below know nothing
    // of the excluded kinds.
    if (picked != -1 || excludedKinds != nullptr)
        return picked;
    switch (match)
    {
        case Match::Any:
            return PickFallbackAny();
        case Match::Kind:
            return PickFallbackOfKind(kind);
        case Match::State:
            return PickFallbackOfState(state);
    }
    return -1;
}

int32_t SpawnPicker::PickAny(KindList* excludedKinds)
{
    return PickWeighted(Match::Any, TileKind::None, 0, excludedKinds);
}

int32_t SpawnPicker::PickOfKind(TileKind kind, KindList* excludedKinds)
{
    return PickWeighted(Match::Kind, kind, 0, excludedKinds);
}

int32_t SpawnPicker::PickOfState(int32_t state, KindList* excludedKinds)
{
    return PickWeighted(Match::State, TileKind::None, state, excludedKinds);
}

int32_t SpawnPicker::PickOfStateAndKind(int32_t state, TileKind kind, KindList* excludedKinds,
                                        bool useWeights)
{
    // Without weights the spawner's matching prefab is taken whatever its counts, and no weighted
    // draw is made.
    if (!useWeights)
        return PickFallbackOfStateAndKind(state, kind, false);
    WeightSum = 0.0f;
    for (int32_t i = 0; i < Candidates->get_Count(); ++i)
        WeightSum += Weights->get_Item(i);
    float r = BoardRandom::get_value() * WeightSum;
    int32_t picked = WalkEntries(r, excludedKinds, false, &AcceptsStateAndKind, kind, state);
    if (picked != -1 || excludedKinds != nullptr)
        return picked;
    return PickFallbackOfStateAndKind(state, kind, true);
}

bool SpawnPicker::WithinLimitsOfFallback(DefaultTile* prefab)
{
    TileSpawner* spawner = Deref(Spawner);
    // Id must already hold a candidate index, because it is the key into both count tables.
    int32_t i = prefab->Id;
    return OnBoardCounts->get_Item(i) < spawner->GetLevelLimit(prefab) &&
           LevelCounts->get_Item(i) < spawner->GetBoardLimit(prefab);
}

int32_t SpawnPicker::PickFallbackAny()
{
    TileSpawner* spawner = Deref(Spawner);
    // The draw gives each spawnable prefab the index of the first candidate of
    // its state and kind: stop when none of those passes, or this never ends.
    bool anyPasses = false;
    List<SpawnCandidate>* spawnable = spawner->Spawnable;
    for (int32_t n = 0; n < spawnable->get_Count() && !anyPasses; ++n)
    {
        DefaultTile* prefab = Deref(spawnable->get_Item(n).Prefab);
        // Written into the prefab itself, so the Id stays set after this method ends.
        prefab->Id = spawner->IndexOfCandidate(prefab->get_State(), prefab->get_Kind());
        anyPasses = WithinLimitsOfFallback(prefab);
    }
    if (!anyPasses)
        return -1;
    // Nothing in this loop changes the counts, so a prefab that was refused stays refused and the
    // loop waits for a different one.
    for (;;)
    {
        DefaultTile* prefab = spawner->PickRandomPrefabExcept(nullptr);
        if (WithinLimitsOfFallback(prefab))
            return prefab->Id;
    }
}

int32_t SpawnPicker::PickFallbackOfKind(TileKind kind)
{
    return IndexWithinLimitsOrAny(Deref(Spawner)->PickRandomPrefabOfKind(kind));
}

int32_t SpawnPicker::PickFallbackOfState(int32_t state)
{
    return IndexWithinLimitsOrAny(Deref(Spawner)->PickRandomPrefabOfState(state));
}

// Keeps the drawn prefab if it exists and is within its limits; otherwise takes a random one,
// which is not checked against the limits. The result is -1 only if that draw gives null or a
// prefab whose Id is -1.
int32_t SpawnPicker::IndexWithinLimitsOrAny(DefaultTile* prefab)
{
    if (prefab != nullptr && WithinLimitsOfFallback(prefab))
        return prefab->Id;
    // Used without a check here because both callers have already dereferenced it.
    DefaultTile* any = Spawner->PickRandomPrefabExcept(nullptr);
    return any != nullptr ? any->Id : -1;
}

int32_t SpawnPicker::PickFallbackOfStateAndKind(int32_t state, TileKind kind, bool checkLimits)
{
    TileSpawner* spawner = Deref(Spawner);
    DefaultTile* prefab = spawner->PickPrefabOfStateAndKind(state, kind);
    // With checkLimits false a match is returned even when its counts are full.
    if (prefab != nullptr && (!checkLimits || WithinLimitsOfFallback(prefab)))
        return prefab->Id;
    auto* only = New<KindList>();
    only->Add(kind);
    DefaultTile* other = spawner->PickRandomPrefabExcept(only);
    return other != nullptr ? other->Id : -1;
}

// Creates the count arrays with the present KindCount. The weights and the spawner come from
// Setup, which runs when a build starts, so that event has to arrive before tiles are counted.
void SpawnWeightTable::OnEnable()
{
    Instance = this;
    OnBoardCounts = System::ArrayOf<int32_t>::New(KindCount);
    LevelCounts = System::ArrayOf<int32_t>::New(KindCount);
    Subscribe(true);
}

void SpawnWeightTable::OnDisable()
{
    Instance = nullptr;
    Subscribe(false);
}

void SpawnWeightTable::Subscribe(bool on)
{
    TileHandler* added = TileHandler::Bind<&SpawnWeightTable::OnTileAdded>(this);
    TileHandler* removed = TileHandler::Bind<&SpawnWeightTable::OnTileRemoved>(this);
    System::Action* setup = System::Action::Bind<&SpawnWeightTable::Setup>(this);
    BuilderHandler* ready = BuilderHandler::Bind<&SpawnWeightTable::OnBoardReady>(this);
    if (on)
    {
        DefaultTile::add_TileSpawned(added);
        // Cleared and removed tiles share one handler, so either event lowers the board count.
        DefaultTile::add_TileCleared(removed);
        DefaultTile::add_TileRemoved(removed);
        BoardBuilder::add_BuildStarted(setup);
        BoardBuilder::add_BoardReady(ready);
    }
    else
    {
        DefaultTile::remove_TileSpawned(added);
        DefaultTile::remove_TileCleared(removed);
        DefaultTile::remove_TileRemoved(removed);
        BoardBuilder::remove_BuildStarted(setup);
        BoardBuilder::remove_BoardReady(ready);
    }
}

void SpawnWeightTable::OnBoardReady(BoardBuilder*)
{
    GameLog::Log(kWeightTableBoardReadyLog);
}

void SpawnWeightTable::SetSpawnerFromBoard()
{
    Spawner = BoardSpawner();
}

// Starts a build with fresh arrays, one slot per kind. The spawner is fetched first because it
// supplies the number of kinds that sizes them.
void SpawnWeightTable::Setup()
{
    SetSpawnerFromBoard();
    KindCount = Deref(Spawner)->get_KindCount();
    OnBoardCounts = System::ArrayOf<int32_t>::New(KindCount);
    LevelCounts = System::ArrayOf<int32_t>::New(KindCount);
    Weights = System::ArrayOf<float>::New(KindCount);
    // The counts are all 0 at this point, so each weight starts as the full chance of its kind.
    for (int32_t i = 0; i < KindCount; ++i)
        (*Weights)[i] = Spawner->FindCandidateOfKind(Spawner->GetKindAt(i)).Chance;
}

// Same formula as the picker's, but per kind: 3 of 12 tiles with a chance of 1 give a weight of
// 0.75. Needs the spawner and the arrays from Setup as soon as there is a kind.
void SpawnWeightTable::set_Total(float value)
{
    Total = value;
    for (int32_t i = 0; i < KindCount; ++i)
    {
        float share = value != 0.0f ? static_cast<float>((*OnBoardCounts)[i]) / value : 0.0f;
        float weight = 1.0f - share;
        (*Weights)[i] = weight * Spawner->FindCandidateOfKind(Spawner->GetKindAt(i)).Chance;
    }
}

void SpawnWeightTable::OnTileAdded(DefaultTile* tile)
{
    // Only tiles of state 0 are counted, here and on removal, so the total is the sum over these
    // tiles alone.
    if (Deref(tile)->get_State() != 0)
        return;
    int32_t slot = Deref(Spawner)->IndexOfKind(tile->get_Kind());
    if ((*OnBoardCounts)[slot] < 0)
        (*OnBoardCounts)[slot] = 0;
    ++(*OnBoardCounts)[slot];
    ++(*LevelCounts)[slot];
    // Comes after the counts are raised, because it derives the weights from them.
    set_Total(Total + 1.0f);
}

void SpawnWeightTable::OnTileRemoved(DefaultTile* tile)
{
    if (Deref(tile)->get_State() != 0)
        return;
    int32_t slot = Deref(Spawner)->IndexOfKind(tile->get_Kind());
    // The level count is left as it is, so removing a tile does not free a place under the level
    // limit.
    if (--(*OnBoardCounts)[slot] < 0)
        (*OnBoardCounts)[slot] = 0;
    set_Total(Total - 1.0f);
}

// Returns the slot of a kind, or -1 when each kind has reached its level limit. The walk follows
// the spawner's kind order, without sorting or exclusions.
int32_t SpawnWeightTable::Pick()
{
    TileSpawner* spawner = Deref(Spawner);
    WeightSum = 0.0f;
    for (int32_t i = 0; i < KindCount; ++i)
        WeightSum += (*Weights)[i];
    float r = BoardRandom::get_value() * WeightSum;
    for (int32_t i = 0; i < KindCount; ++i)
    {
        TileKind kind = spawner->GetKindAt(i);
        int32_t slot = spawner->IndexOfKind(kind);
        if (r <= (*Weights)[i] && (*OnBoardCounts)[slot] < spawner->GetBoardLimitOfKind(kind) &&
            (*LevelCounts)[slot] < spawner->GetLevelLimitOfKind(kind))
            return slot;
        // A kind at its limit also uses up its weight, which moves the draw on to later kinds.
        r -= (*Weights)[i];
    }
    // Draw kinds until one is within its level limit; none may be.
    bool anyPasses = false;
    for (int32_t i = 0; i < KindCount && !anyPasses; ++i)
        anyPasses = (*LevelCounts)[i] < spawner->GetLevelLimitOfKind(spawner->GetKindAt(i));
    if (!anyPasses)
        return -1;
    // This second draw ignores the weights and the board limit and checks the level limit alone,
    // so a kind that is full on the board can still be returned.
    for (;;)
    {
        TileKind kind = spawner->GetRandomKind();
        int32_t slot = spawner->IndexOfKind(kind);
        if ((*LevelCounts)[slot] < spawner->GetLevelLimitOfKind(kind))
            return slot;
    }
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpawnPickEntry, "Game.Board", "Game.Puzzle",
                                 "SpawnPickEntry", SPAWN_PICK_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpawnPicker, "Game.Board", "Game.Puzzle",
                                 "SpawnPicker", SPAWN_PICKER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpawnWeightTable, "Game.Board", "Game.Puzzle",
                                 "SpawnWeightTable", SPAWN_WEIGHT_TABLE_MEMBERS);
