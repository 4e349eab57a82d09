/*
 * Turns a wish for a tile into a tile on the board. CreateTile draws a request at random,
 * ResolveTile maps it to a prefab through the spawner and the SpawnPicker, and the board builder
 * then makes a tile of that prefab's state and kind. Requests with an open goal are passed over,
 * and failed ones are tracked so that the draw loop can end. The spawner's FixedCandidates is
 * shared state: CreateTile adds to it and ResolveTile reads it first, so a learnt index skips the
 * draw.
 */
#include "Game/Board/Spawning/TileRequest.h"

#include <string>
#include <vector>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Spawning/SpawnPicker.h"
#include "Game/Board/Spawning/TileDropper.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace Game::Board
{
namespace
{
constexpr const char* kFixedPrefabTwiceError = "TileRequestList: the prefab is already learnt for "
                                               "another fixed index; learning index ";

// A goal that is not live holds nothing back, so such a request counts as ready.
bool WaitsForGoal(TileRequest* request)
{
    return Live(request->Goal) && !request->Goal->get_IsCompleted();
}
}  // namespace

// With AnyKind and AnyState set, ResolveTile ignores Kind and State; they count only once the
// matching flag is cleared. A FixedIndex of -1 means the request has none.
void TileRequest::ApplyDefaults()
{
    State = 0;
    Kind = TileKind::None;
    AnyKind = true;
    AnyState = true;
    FixedIndex = -1;
    ExcludedIds = System::ArrayOf<int32_t>::New(0);
    Goal = nullptr;
    Delay = 1.0f;
}

void TileRequest::ctor(int32_t state)
{
    ApplyDefaults();
    State = state;
}

void TileRequest::ctor(int32_t state, TileKind kind)
{
    ApplyDefaults();
    State = state;
    Kind = kind;
}

void TileRequest::ctor(int32_t state, TileKind kind, bool anyKind)
{
    ctor(state, kind);
    AnyKind = anyKind;
}

void TileRequest::ctor(int32_t state, TileKind kind, bool anyKind, int32_t fixedIndex)
{
    ctor(state, kind, anyKind);
    FixedIndex = fixedIndex;
}

// AnyState plays no part here: state 1 with any kind equals state 1 with a fixed kind, but not
// state 2.
bool TileRequest::Equals(System::Object* other)
{
    auto* request = As<TileRequest>(other);
    return request != nullptr && request->State == State &&
           (request->Kind == Kind || request->AnyKind || AnyKind);
}

DefaultTile* TileRequest::ResolveTile(TileRequest* request, bool useExclusions, bool useWeights)
{
    TileSpawner* spawner = Deref(BoardSpawner());
    Deref(request);
    DefaultTile* learnt = nullptr;
    // A learnt prefab wins over everything else: neither the exclusions nor the kind and state
    // flags are looked at.
    if (request->FixedIndex != -1 &&
        spawner->FixedCandidates->TryGetValue(request->FixedIndex, learnt))
        return learnt;
    KindList* excluded = useExclusions ? spawner->GetKindsOfFixed(request->ExcludedIds) : nullptr;
    SpawnPicker* picker = Deref(SpawnPicker::get_Instance());
    int32_t index;
    if (request->AnyKind && request->AnyState)
        index = picker->PickAny(excluded);
    else if (request->AnyState)
        index = picker->PickOfKind(request->Kind, excluded);
    else if (request->AnyKind)
        index = picker->PickOfState(request->State, excluded);
    else
    {
        // With both kind and state fixed there is no other kind to fall back on, so an excluded
        // kind ends the search before any draw.
        if (excluded != nullptr && excluded->Contains(request->Kind))
            return nullptr;
        index = picker->PickOfStateAndKind(request->State, request->Kind, excluded, useWeights);
    }
    return index == -1 ? nullptr : spawner->GetPrefabAt(index);
}

void TileRequestList::ctor()
{
    Advance = true;
    UsesLeft = -1;
    // Requests that are already there stay; otherwise the list starts with one default request,
    // which accepts any kind and state.
    if (Requests == nullptr || Requests->get_Count() == 0)
    {
        Requests = New<List<TileRequest*>>();
        Requests->Add(New<TileRequest>());
    }
}

void TileRequestList::ctor(List<TileRequestList*>* owner)
{
    ctor();
    Owner = owner;
}

DefaultTile* TileRequestList::CreateTile(bool silent, List<TileRequest*>* pool,
                                         TileDropper* dropper)
{
    // The pool shrinks as requests fail, so it starts as a copy and Requests stays whole. A pool
    // passed in by the caller is itself shortened.
    if (pool == nullptr)
    {
        pool = New<List<TileRequest*>>();
        for (int32_t i = 0; Requests != nullptr && i < Requests->get_Count(); ++i)
            pool->Add(Requests->get_Item(i));
    }
    // Requests that failed in this call once the pool is empty, by index.
    std::vector<bool> failed;
    DefaultTile* prefab = nullptr;
    for (;;)
    {
        if (Requests == nullptr || Requests->get_Count() == 0)
            return nullptr;
        bool useExclusions = pool->get_Count() > 0;
        List<TileRequest*>* source = useExclusions ? pool : Requests;
        // Marks from earlier passes survive the resize, which only adds unset ones.
        if (!useExclusions)
            failed.resize(static_cast<size_t>(Requests->get_Count()));
        // This check ends the loop: without it, a source holding only waiting or failed requests
        // would be drawn from forever. A pool left with nothing but waiting requests gives null
        // and does not fall back to Requests.
        bool drawable = false;
        for (int32_t i = 0; i < source->get_Count() && !drawable; ++i)
            drawable = !WaitsForGoal(Deref(source->get_Item(i))) &&
                       (useExclusions || !failed[static_cast<size_t>(i)]);
        if (!drawable)
            return nullptr;
        // The draw covers the whole source, so a request marked as failed may come up again and
        // gets another try while some other request is still unmarked.
        int32_t drawn = BoardRandom::Range(0, source->get_Count());
        Current = source->get_Item(drawn);
        if (WaitsForGoal(Current))
            continue;
        bool useWeights = dropper != nullptr && dropper->UseWeights;
        prefab = TileRequest::ResolveTile(Current, useExclusions, useWeights);
        // The exact class is compared, and only a dropper without AllowRestricted refuses; a call
        // without a dropper takes any prefab.
        bool accepted = prefab != nullptr &&
                        (dropper == nullptr || dropper->AllowRestricted ||
                         prefab->GetScriptingClass() != RestrictedTile::GetScriptingClassStatic());
        if (accepted)
            break;
        if (useExclusions)
            pool->Remove(Current);
        else
            failed[static_cast<size_t>(drawn)] = true;
    }
    LastState = prefab->get_State();
    LastKind = prefab->get_Kind();
    TileSpawner* spawner = BoardSpawner();
    bool learn = Current->FixedIndex != -1 &&
                 !Deref(spawner)->FixedCandidates->ContainsKey(Current->FixedIndex);
    // Only a list in a non-empty owner counts down. From 2, the first tile leaves 1 and the second
    // reaches 0 and removes the list; from -1 the count moves on to -2 and away from 0. The use is
    // spent before the builder runs, even if that returns null.
    if (Owner != nullptr && Owner->get_Count() > 0 && --UsesLeft == 0)
        RemoveFromOwner();
    BoardBuilder* builder = Deref(Deref(SwapController::get_Instance())->Builder);
    DefaultTile* result = builder->InstantiateTile(LastState, LastKind, silent);
    if (learn && result != nullptr)
    {
        // The lookup goes by the state and kind of the tile the builder returned, not by the
        // prefab drawn above.
        DefaultTile* learnt =
            spawner->PickPrefabOfStateAndKind(result->get_State(), result->get_Kind());
        if (spawner->FixedCandidates->ContainsValue(learnt))
            GameLog::LogError(
                (kFixedPrefabTwiceError + std::to_string(Current->FixedIndex)).c_str());
        spawner->FixedCandidates->Add(Current->FixedIndex, learnt);
    }
    return result;
}

void TileRequestList::RemoveFromOwner()
{
    if (Owner != nullptr && Owner->Contains(this))
        Owner->Remove(this);
}

// Requests must not be null here, unlike in the other queries. The result stays null until the
// first match, so callers have to test it.
List<TileRequest*>* TileRequestList::MatchingRequests(List<TileRequest*>* others)
{
    Deref(others);
    List<TileRequest*>* matching = nullptr;
    for (int32_t i = 0; i < Requests->get_Count(); ++i)
    {
        TileRequest* request = Deref(Requests->get_Item(i));
        for (int32_t j = 0; j < others->get_Count(); ++j)
        {
            if (!request->Equals(others->get_Item(j)))
                continue;
            if (matching == nullptr)
                matching = New<List<TileRequest*>>(5);
            matching->Add(request);
        }
    }
    return matching;
}

// A result of -1 stands both for an empty list and for a first request without a fixed index.
int32_t TileRequestList::FirstFixedIndex()
{
    if (Requests == nullptr || Requests->get_Count() == 0)
        return -1;
    return Deref(Requests->get_Item(0))->FixedIndex;
}

// A list without requests is never ready.
bool TileRequestList::IsReady()
{
    for (int32_t i = 0; Requests != nullptr && i < Requests->get_Count(); ++i)
        if (!WaitsForGoal(Deref(Requests->get_Item(i))))
            return true;
    return false;
}

bool TileRequestList::IsSingleFixedKind()
{
    return Requests != nullptr && Requests->get_Count() == 1 &&
           !Deref(Requests->get_Item(0))->AnyKind;
}

TileKind TileRequestList::RandomCandidateKind()
{
    return Deref(BoardSpawner())->GetRandomKind();
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileRequest, "Game.Board", "Game.Puzzle",
                                 "TileRequest", TILE_REQUEST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileRequestList, "Game.Board", "Game.Puzzle",
                                 "TileRequestList", TILE_REQUEST_LIST_MEMBERS);
