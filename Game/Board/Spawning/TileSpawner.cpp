/*
 * Holds the tile candidates and answers which prefab to use, what limits apply and which kinds
 * exist. Initialise turns the candidate list into lookups by kind and state, gives each prefab its
 * candidate index as Id, and parks inactive copies under a holder object. The Pick methods return
 * prefabs, while SpawnRandom and CloneTemplate lead to new tiles. The lookups, the Ids and the
 * templates are filled by Initialise, so it has to run before the methods that rely on them.
 * FixedCandidates is filled from outside, by the request lists.
 */
#include "Game/Board/Spawning/TileSpawner.h"

#include <algorithm>
#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Spawning/SpawnPicker.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
// The holder is searched for by this name, so one already in the scene is reused, along with its
// position.
const char* const kTemplateHolderName = "TileTemplates";

namespace
{
// Where the holder goes when the spawner makes it: this far from the main camera.
constexpr TavixEngine::Vector3 kHolderOffset{1000.0f, 1000.0f, 1000.0f};
}  // namespace

Dictionary<int32_t, TavixEngine::Color>* TileSpawner::SourceColours = nullptr;

TileSpawner* BoardSpawner()
{
    return Deref(Deref(SwapController::get_Instance())->Board)->Spawner;
}

// Created on first use and then shared, as the field is static.
Dictionary<int32_t, TavixEngine::Color>* TileSpawner::get_SourceColours()
{
    if (SourceColours == nullptr)
        SourceColours = New<Dictionary<int32_t, TavixEngine::Color>>();
    return SourceColours;
}

// Templates is left out because BuildTemplates makes it anew.
void TileSpawner::ctor()
{
    FixedCandidates = New<Dictionary<int32_t, DefaultTile*>>();
    CellPrefabs = New<List<BoardCell*>>();
    CellPrefabsByType = New<Dictionary<BoardCellType, BoardCell*>>();
    Candidates = New<List<SpawnCandidate>>();
    PrefabsByKind = New<Dictionary<TileKind, TileList*>>();
    PrefabsByState = New<Dictionary<int32_t, TileList*>>();
    Prefabs = New<TileList>();
    PrefabsCopy = New<TileList>();
    Spawnable = New<List<SpawnCandidate>>();
}

// The order matters: limits are settled before Spawnable copies the candidates, and Ids are set
// before BuildTemplates uses them as keys. Later calls do nothing, so candidates added afterwards
// reach neither the groups nor the templates.
void TileSpawner::Initialise()
{
    if (Initialised)
        return;
    Initialised = true;
    for (int32_t i = 0; i < CellPrefabs->get_Count(); ++i)
    {
        BoardCell* prefab = CellPrefabs->get_Item(i);
        // The first prefab of a cell type wins; Add with a key already present would raise an
        // error.
        if (Live(prefab) && !CellPrefabsByType->ContainsKey(prefab->CellType))
            CellPrefabsByType->Add(prefab->CellType, prefab);
    }
    for (int32_t i = 0; i < Candidates->get_Count(); ++i)
    {
        DefaultTile* prefab = Candidates->get_Item(i).Prefab;
        AddToGroup(PrefabsByKind, Deref(prefab)->get_Kind(), prefab);
        AddToGroup(PrefabsByState, prefab->get_State(), prefab);
        Prefabs->Add(prefab);
        PrefabsCopy->Add(prefab);
    }
    for (int32_t j = 0; j < Candidates->get_Count(); ++j)
    {
        SpawnCandidate candidate = Candidates->get_Item(j);
        // A missing board limit takes over the level limit: -1 with a level limit of 12 becomes
        // 12, while -1 with -1 stays unlimited. The candidate is a copy, so it must be written
        // back to the list.
        if (candidate.BoardLimit == -1 && candidate.LevelLimit >= 0)
        {
            candidate.BoardLimit = candidate.LevelLimit;
            Candidates->set_Item(j, candidate);
        }
        // GetBoardLimit and GetLevelLimit use this Id as an index into Candidates, so reordering
        // that list later would break them.
        candidate.Prefab->Id = j;
    }
    // Chance only decides membership here: above 0 is in, 0 is out.
    Spawnable->Clear();
    for (int32_t i = 0; i < Candidates->get_Count(); ++i)
        if (Candidates->get_Item(i).Chance > 0.0f)
            Spawnable->Add(Candidates->get_Item(i));
    Board::KindCount = get_KindCount();
    BuildTemplates();
}

// Draws from all prefabs evenly, so candidates with a Chance of 0 can appear too.
DefaultTile* TileSpawner::SpawnRandom()
{
    return Spawn<DefaultTile>(Prefabs->get_Item(BoardRandom::Range(0, Prefabs->get_Count())));
}

// Sets the Id to the first candidate of the same state and kind, so two prefabs sharing both end
// up with the same Id. It writes to the prefab itself, not to a copy.
DefaultTile* TileSpawner::WithIdentifier(DefaultTile* prefab)
{
    prefab->Id = IndexOfCandidate(prefab->get_State(), prefab->get_Kind());
    return prefab;
}

// Each spawnable prefab is equally likely, whatever its Chance. The exclusion is a preference: if
// every spawnable kind is excluded, or only one prefab exists, the first pick is returned all the
// same. Null comes back only when nothing is spawnable.
DefaultTile* TileSpawner::PickRandomPrefabExcept(KindList* excludedKinds)
{
    int32_t count = Spawnable->get_Count();
    if (count == 0)
        return nullptr;
    auto excluded = [&](int32_t i)
    {
        return excludedKinds != nullptr &&
               excludedKinds->Contains(Deref(Spawnable->get_Item(i).Prefab)->get_Kind());
    };
    int32_t pick = BoardRandom::Range(0, count);
    if (excluded(pick) && count > 1)
    {
        // Draw again only while some spawnable kind is allowed, or this never ends.
        bool anyAllowed = false;
        for (int32_t i = 0; i < count && !anyAllowed; ++i)
            anyAllowed = !excluded(i);
        while (anyAllowed && excluded(pick))
            pick = BoardRandom::Range(0, count);
    }
    return WithIdentifier(Spawnable->get_Item(pick).Prefab);
}

DefaultTile* TileSpawner::PickUniformly(TileList* prefabs)
{
    if (prefabs == nullptr || prefabs->get_Count() == 0)
        return nullptr;
    return WithIdentifier(prefabs->get_Item(BoardRandom::Range(0, prefabs->get_Count())));
}

// A kind without a group leaves the list null, which PickUniformly answers with null.
DefaultTile* TileSpawner::PickRandomPrefabOfKind(TileKind kind)
{
    TileList* prefabs = nullptr;
    PrefabsByKind->TryGetValue(kind, prefabs);
    return PickUniformly(prefabs);
}

DefaultTile* TileSpawner::PickRandomPrefabOfState(int32_t state)
{
    TileList* prefabs = nullptr;
    PrefabsByState->TryGetValue(state, prefabs);
    return PickUniformly(prefabs);
}

// Takes the first match in candidate order, with no random draw.
DefaultTile* TileSpawner::PickPrefabOfStateAndKind(int32_t state, TileKind kind)
{
    int32_t index = IndexOfCandidate(state, kind);
    return index < 0 ? nullptr : GetPrefabAt(index);
}

int32_t TileSpawner::IndexOfKindInCandidates(TileKind kind)
{
    for (int32_t i = 0; i < Candidates->get_Count(); ++i)
        if (Deref(Candidates->get_Item(i).Prefab)->get_Kind() == kind)
            return i;
    return -1;
}

int32_t TileSpawner::PickAnyIndex()
{
    return Deref(SpawnPicker::get_Instance())->PickAny(nullptr);
}

// Kinds come in the order of their first prefab, and one that appears in several states is listed
// once.
KindList* TileSpawner::GetKinds()
{
    auto* kinds = New<KindList>();
    for (int32_t i = 0; i < Prefabs->get_Count(); ++i)
    {
        TileKind kind = Deref(Prefabs->get_Item(i))->get_Kind();
        if (!kinds->Contains(kind))
            kinds->Add(kind);
    }
    GameLog::Log(("TileSpawner: " + std::to_string(kinds->get_Count()) + " kinds").c_str());
    return kinds;
}

KindList* TileSpawner::GetKindsOfState(int32_t state)
{
    auto* kinds = New<KindList>();
    for (int32_t i = 0; i < Prefabs->get_Count(); ++i)
    {
        DefaultTile* prefab = Deref(Prefabs->get_Item(i));
        if (prefab->get_State() == state && !kinds->Contains(prefab->get_Kind()))
            kinds->Add(prefab->get_Kind());
    }
    GameLog::Log(("TileSpawner: " + std::to_string(kinds->get_Count()) + " kinds in state " +
                  std::to_string(state))
                     .c_str());
    return kinds;
}

// Reads the groups, so it finds nothing before Initialise, whereas HasKindInState scans Candidates
// directly.
bool TileSpawner::HasKind(TileKind kind)
{
    return PrefabsByKind->ContainsKey(kind);
}

bool TileSpawner::HasKindInState(TileKind kind, int32_t state)
{
    return IndexOfCandidate(state, kind) >= 0;
}

// Kinds are equally likely however many prefabs they have: with three prefabs of one kind and one
// of another, each kind has a chance of one half. At least one prefab is needed.
TileKind TileSpawner::GetRandomKind()
{
    KindList* kinds = GetKinds();
    return kinds->get_Item(BoardRandom::Range(0, kinds->get_Count()));
}

// With no match the result is a default candidate, not an error, so callers have to check it.
SpawnCandidate TileSpawner::FindCandidate(DefaultTile* prefab)
{
    for (int32_t i = 0; i < Candidates->get_Count(); ++i)
        if (TavixEngine::Object::op_Equality(Candidates->get_Item(i).Prefab, prefab))
            return Candidates->get_Item(i);
    return {};
}

// Candidates with a LevelLimit of 0 are passed over, so a later one of the same kind can be
// returned.
SpawnCandidate TileSpawner::FindCandidateOfKind(TileKind kind)
{
    for (int32_t i = 0; i < Candidates->get_Count(); ++i)
    {
        SpawnCandidate candidate = Candidates->get_Item(i);
        if (candidate.LevelLimit != 0 && Deref(candidate.Prefab)->get_Kind() == kind)
            return candidate;
    }
    return {};
}

int32_t TileSpawner::IndexOfCandidate(int32_t state, TileKind kind)
{
    for (int32_t i = 0; i < Candidates->get_Count(); ++i)
    {
        DefaultTile* prefab = Deref(Candidates->get_Item(i).Prefab);
        if (prefab->get_Kind() == kind && prefab->get_State() == state)
            return i;
    }
    return -1;
}

// The tile's Id must be a valid candidate index; the -1 that WithIdentifier sets when it finds no
// match does not qualify.
int32_t TileSpawner::GetBoardLimit(DefaultTile* tile)
{
    SpawnCandidate candidate = Candidates->get_Item(Deref(tile)->Id);
    return candidate.BoardLimit >= 0 ? candidate.BoardLimit : kUnlimited;
}

int32_t TileSpawner::GetLevelLimit(DefaultTile* tile)
{
    SpawnCandidate candidate = Candidates->get_Item(Deref(tile)->Id);
    return candidate.LevelLimit < 0 ? kUnlimited
                                    : std::max(candidate.BoardLimit, candidate.LevelLimit);
}

// The first candidate of the kind that has a limit decides: with board limits -1 and then 4, the
// result is 4.
int32_t TileSpawner::GetBoardLimitOfKind(TileKind kind)
{
    for (int32_t i = 0; i < Candidates->get_Count(); ++i)
    {
        SpawnCandidate candidate = Candidates->get_Item(i);
        if (Deref(candidate.Prefab)->get_Kind() == kind && candidate.BoardLimit >= 0)
            return candidate.BoardLimit;
    }
    return kUnlimited;
}

int32_t TileSpawner::GetLevelLimitOfKind(TileKind kind)
{
    for (int32_t i = 0; i < Candidates->get_Count(); ++i)
    {
        SpawnCandidate candidate = Candidates->get_Item(i);
        if (Deref(candidate.Prefab)->get_Kind() == kind && candidate.LevelLimit >= 0)
            return std::min(candidate.BoardLimit, candidate.LevelLimit);
    }
    return kUnlimited;
}

// Null means that no indices were given; an empty list means that none of them has been learnt
// yet. A kind is listed twice if two learnt indices share it.
KindList* TileSpawner::GetKindsOfFixed(System::ArrayOf<int32_t>* indices)
{
    if (indices == nullptr || indices->get_Length() == 0)
        return nullptr;
    auto* kinds = New<KindList>();
    for (int32_t index : *indices)
    {
        DefaultTile* prefab = nullptr;
        if (FixedCandidates->TryGetValue(index, prefab))
            kinds->Add(Deref(prefab)->get_Kind());
    }
    return kinds;
}

void TileSpawner::BuildTemplates()
{
    Templates = New<Dictionary<int32_t, DefaultTile*>>();
    TemplateHolder = TavixEngine::GameObject::Find(System::String::New(kTemplateHolderName));
    if (!Live(TemplateHolder))
    {
        // Making the holder needs a main camera, since its position is taken from there.
        TemplateHolder = New<TavixEngine::GameObject>(System::String::New(kTemplateHolderName));
        TavixEngine::Transform* holder = TemplateHolder->get_transform();
        holder->SetAsFirstSibling();
        holder->set_position(
            Deref(TavixEngine::Camera::get_main())->get_transform()->get_position() +
            kHolderOffset);
    }
    TavixEngine::Transform* holder = TemplateHolder->get_transform();
    // Old children go first, so a reused holder does not collect templates. Counting down keeps
    // the remaining indices valid if a child leaves the holder at once.
    for (int32_t i = holder->get_childCount() - 1; i >= 0; --i)
        TavixEngine::Object::Destroy(holder->GetChild(i)->get_gameObject());
    for (int32_t i = 0; i < Prefabs->get_Count(); ++i)
    {
        DefaultTile* prefab = Prefabs->get_Item(i);
        // A prefab listed twice among the candidates has a single Id and so gets a single
        // template.
        if (!Templates->ContainsKey(Deref(prefab)->Id))
            AddTemplate(prefab);
    }
}

DefaultTile* TileSpawner::AddTemplate(DefaultTile* prefab)
{
    if (!Live(prefab))
        return nullptr;
    DefaultTile* parked = TavixEngine::Object::Instantiate(prefab);
    ParkTemplate(parked);
    // The key is the Id the clone carries over from its prefab, which is why Initialise numbers
    // the prefabs first.
    Templates->set_Item(parked->Id, parked);
    return parked;
}

void TileSpawner::ParkTemplate(DefaultTile* tile)
{
    TavixEngine::Transform* holder = Deref(TemplateHolder)->get_transform();
    tile->get_gameObject()->SetActive(false);
    TavixEngine::Transform* transform = tile->get_transform();
    transform->set_parent(holder);
    transform->set_position(holder->get_position());
    // ClearEffect now points at the component on the effect prefab, and stays so unless the steps
    // below replace it with a parked copy.
    if (Live(tile->ClearEffectPrefab))
        tile->ClearEffect = tile->ClearEffectPrefab->GetComponent<TileEffect>();
    TileEffect* effect = tile->ClearEffect;
    if (!Live(effect) || !tile->UseClearEffect || !effect->UseAsTemplate ||
        !Live(tile->ClearEffectPrefab))
        return;
    TavixEngine::GameObject* copy = TavixEngine::Object::Instantiate(tile->ClearEffectPrefab);
    TavixEngine::Transform* copyTransform = copy->get_transform();
    copyTransform->set_parent(holder);
    copyTransform->set_position(holder->get_position());
    copy->SetActive(false);
    tile->ClearEffect = copy->GetComponent<TileEffect>();
    // The flag is cleared on the copy only; the prefab keeps its own, so parking another tile with
    // the same effect makes another copy.
    Deref(tile->ClearEffect)->UseAsTemplate = false;
}

// The tile comes from the template stored under the Id of the argument, but the effect comes from
// the argument itself. Templates are parked inactive, so the new tile has to be switched on.
DefaultTile* TileSpawner::CloneTemplate(DefaultTile* parked)
{
    DefaultTile* tile = TavixEngine::Object::Instantiate(Templates->get_Item(Deref(parked)->Id));
    tile->get_gameObject()->SetActive(true);
    if (Live(parked->ClearEffect))
    {
        TileEffect* effect = TavixEngine::Object::Instantiate(parked->ClearEffect);
        // Each tile gets an effect of its own and carries it as a child, so tiles do not share the
        // parked one.
        effect->get_transform()->set_parent(tile->get_transform());
        tile->ClearEffect = effect;
    }
    return tile;
}

// The first prefab of the kind wins. The state is only used in the error text, so the caller must
// pass the list of that state; a null list is reported like one without a match.
DefaultTile* FirstPrefabOfKind(const char* maker, TileList* prefabs, int32_t state, TileKind kind)
{
    for (int32_t i = 0; prefabs != nullptr && i < prefabs->get_Count(); ++i)
        if (Deref(prefabs->get_Item(i))->get_Kind() == kind)
            return prefabs->get_Item(i);
    std::string text = std::string(maker) + ": no prefab of state " + std::to_string(state) +
                       " and kind " + std::to_string(static_cast<int32_t>(kind));
    GameLog::LogError(text.c_str());
    return nullptr;
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpawnCandidate, "Game.Board", "Game.Puzzle",
                                 "SpawnCandidate", SPAWN_CANDIDATE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileSpawner, "Game.Board", "Game.Puzzle",
                                 "TileSpawner", TILE_SPAWNER_MEMBERS);
