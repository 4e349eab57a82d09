#pragma once
// TileSpawner: the component beside the Board that knows every tile prefab and
// cell prefab of the level. It answers questions about the tile candidates
// (kinds, states, chances, limits), makes cells, and makes tiles as clones of
// inactive templates that it parks under a hidden holder far from the camera.

#include <climits>

#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Color.h"

namespace Game::Board
{
template <class T>
using List = System::Collections::Generic::List<T>;
template <class K, class V>
using Dictionary = System::Collections::Generic::Dictionary<K, V>;
using KindList = List<TileKind>;
using TileList = List<DefaultTile*>;

// The first prefab of the kind in the state's list (a null entry raises
// System.NullReferenceException); with none, an error line of the maker
// naming the state and the kind, and null.
DefaultTile* FirstPrefabOfKind(const char* maker, TileList* prefabs, int32_t state, TileKind kind);
// Appends the tile to the group's list, made empty first when the key has none.
template <class K>
void AddToGroup(Dictionary<K, TileList*>* groups, K key, DefaultTile* tile)
{
    if (!groups->ContainsKey(key))
        groups->Add(key, New<TileList>());
    groups->get_Item(key)->Add(tile);
}

// What the limit queries answer for no limit.
constexpr int32_t kUnlimited = INT32_MAX;

#define SPAWN_CANDIDATE_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, DefaultTile*, Prefab, kScriptingFieldPublic)                                          \
    /* 0 or less: never drawn at random. */                                                        \
    X(Field, float, Chance, kScriptingFieldPublic)                                                 \
    /* Below 0: no limit. */                                                                       \
    X(Field, int32_t, BoardLimit, kScriptingFieldPublic)                                           \
    X(Field, int32_t, LevelLimit, kScriptingFieldPublic)                                           \
    /* Carried with the row; the spawner does not read it. */                                      \
    X(Field, int32_t, Setting, kScriptingFieldPublic)

// One row of the level's tile list.
struct SpawnCandidate
{
    TAVIX_MANAGED_STRUCT(SpawnCandidate)

    TAVIX_MANAGED_MEMBERS(SPAWN_CANDIDATE_MEMBERS)
};

#define TILE_SPAWNER_MEMBERS(X)                                                                    \
    X(Field, (Dictionary<int32_t, DefaultTile*>*), FixedCandidates, kScriptingFieldPrivate)        \
    X(Field, (Dictionary<int32_t, DefaultTile*>*), Templates, kScriptingFieldPrivate)              \
    X(Field, TavixEngine::GameObject*, TemplateHolder, kScriptingFieldPrivate)                     \
    X(Field, List<BoardCell*>*, CellPrefabs, kScriptingFieldPublic)                                \
    X(Field, (Dictionary<BoardCellType, BoardCell*>*), CellPrefabsByType, kScriptingFieldPrivate)  \
    X(Field, List<SpawnCandidate>*, Candidates, kScriptingFieldPublic)                             \
    X(Field, (Dictionary<TileKind, TileList*>*), PrefabsByKind, kScriptingFieldPrivate)            \
    X(Field, (Dictionary<int32_t, TileList*>*), PrefabsByState, kScriptingFieldPrivate)            \
    X(Field, TileList*, Prefabs, kScriptingFieldPrivate)                                           \
    X(Field, TileList*, PrefabsCopy, kScriptingFieldPrivate)                                       \
    X(Field, List<SpawnCandidate>*, Spawnable, kScriptingFieldPrivate)                             \
    X(Field, bool, Initialised, kScriptingFieldPrivate)                                            \
    X(Static, (Dictionary<int32_t, TavixEngine::Color>*), SourceColours, kScriptingFieldPublic)    \
    X(Constructor)                                                                                 \
    /* The engine runs it when the component starts. */                                            \
    X(MethodAs, "Start", &TileSpawner::Initialise, kScriptingMethodPrivate)                        \
    X(Method, HasCellPrefab)                                                                       \
    X(MethodAs, "CreateCell",                                                                      \
      static_cast<Game::Board::BoardCell* (TileSpawner::*)(Game::Board::BoardCellType)>(           \
          &TileSpawner::CreateCell))                                                               \
    X(MethodAs, "Create", &TileSpawner::Create<Game::Board::DefaultTile>)                          \
    X(MethodAs, "Spawn", &TileSpawner::Spawn<Game::Board::DefaultTile>)                            \
    X(MethodAs, "PickWeightedPrefab", &TileSpawner::PickWeightedPrefab<Game::Board::DefaultTile>)  \
    X(MethodAs, "PickRandomPrefab",                                                                \
      static_cast<Game::Board::DefaultTile* (TileSpawner::*)(KindList*)>(                          \
          &TileSpawner::PickRandomPrefab<Game::Board::DefaultTile>))                               \
    X(MethodAs, "FindPrefab", &TileSpawner::FindPrefab<Game::Board::DefaultTile>)                  \
    X(MethodAs, "FindPrefabOfVariant",                                                             \
      &TileSpawner::FindPrefabOfVariant<Game::Board::DefaultTile>)                                 \
    X(MethodAs, "PickRandomOfVariant",                                                             \
      &TileSpawner::PickRandomOfVariant<Game::Board::DefaultTile>)                                 \
    X(MethodAs, "PickRandomOfKind", &TileSpawner::PickRandomOfKind<Game::Board::DefaultTile>)      \
    X(MethodAs, "PrefabAt", &TileSpawner::PrefabAt<Game::Board::DefaultTile>)                      \
    X(Methods, SpawnRandom, PickRandomPrefabExcept, PickRandomPrefabOfKind,                        \
      PickRandomPrefabOfState, PickPrefabOfStateAndKind, GetPrefabAt, GetKinds, GetKindsOfState,   \
      HasKind, HasKindInState, GetKindAt, IndexOfKind, GetRandomKind, get_KindCount,               \
      FindCandidate, FindCandidateOfKind, IndexOfCandidate, GetChance, GetBoardLimit,              \
      GetLevelLimit, GetBoardLimitOfKind, GetLevelLimitOfKind, GetKindsOfFixed, get_SourceColours, \
      get_HasTemplateHolder, get_PrefabsByState, BuildTemplates, AddTemplate, ParkTemplate,        \
      CloneTemplate)

class TileSpawner : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileSpawner, TavixEngine::MonoBehaviour)

    void ctor();

    // Run once, when the component starts or when a board built before its
    // start asks first: cell prefabs by type, prefabs by kind and state,
    // limits and identifiers, the spawnable candidates, the board's kind
    // count, then the templates.
    void Initialise();

    virtual bool HasCellPrefab(BoardCellType type) { return CellPrefabsByType->ContainsKey(type); }
    BoardCell* CreateCell(BoardCellType type) { return CreateCell<BoardCell>(type); }
    template <class T>
    T* CreateCell(BoardCellType type)
    {
        return TavixEngine::CastTo<T>(TavixEngine::Object::Instantiate(
            static_cast<TavixEngine::Object*>(CellPrefabsByType->get_Item(type))));
    }

    // The first prefab of the kind in the state's list, made with Spawn; with
    // none (or no list for the state) an error line naming both and null.
    template <class T>
    T* Create(int32_t state, TileKind kind)
    {
        TileList* prefabs = nullptr;
        PrefabsByState->TryGetValue(state, prefabs);
        DefaultTile* prefab = FirstPrefabOfKind("TileSpawner", prefabs, state, kind);
        return prefab == nullptr ? nullptr : Spawn<T>(prefab);
    }
    // A clone of the template under the prefab's identifier (made when
    // missing); the prefab itself is instantiated while there are no templates.
    template <class T>
    T* Spawn(DefaultTile* prefab)
    {
        if (!Live(prefab))
            return nullptr;
        if (Templates == nullptr)
            return TavixEngine::CastTo<T>(
                TavixEngine::Object::Instantiate(static_cast<TavixEngine::Object*>(prefab)));
        DefaultTile* parked = nullptr;
        if (!Templates->TryGetValue(prefab->Id, parked))
            parked = AddTemplate(prefab);
        return TavixEngine::CastTo<T>(CloneTemplate(parked));
    }
    // The prefab of the balancer's unrestricted weighted draw; null when it draws nothing.
    template <class T>
    T* PickWeightedPrefab()
    {
        int32_t index = PickAnyIndex();
        return index < 0 ? nullptr : TavixEngine::CastTo<T>(GetPrefabAt(index));
    }
    DefaultTile* SpawnRandom();

    // A uniformly drawn spawnable candidate's prefab, drawn again while its
    // kind is excluded and some spawnable candidate's kind is not. Its
    // identifier is set to the candidate index of its state and kind. Null
    // when nothing is spawnable.
    DefaultTile* PickRandomPrefabExcept(KindList* excludedKinds);
    // A uniformly drawn prefab of the kind (of the state), identifier set; null when none.
    DefaultTile* PickRandomPrefabOfKind(TileKind kind);
    DefaultTile* PickRandomPrefabOfState(int32_t state);
    // The first candidate prefab with both; null when none.
    DefaultTile* PickPrefabOfStateAndKind(int32_t state, TileKind kind);
    DefaultTile* GetPrefabAt(int32_t index) { return Candidates->get_Item(index).Prefab; }

    // The same lookups typed: a prefab of another class is a cast failure,
    // none stays null.
    template <class T>
    T* FindPrefab(int32_t state, TileKind kind)
    {
        return Typed<T>(PickPrefabOfStateAndKind(state, kind));
    }
    template <class T>
    T* FindPrefabOfVariant(TileKind kind)
    {
        int32_t index = IndexOfKindInCandidates(kind);
        return index < 0 ? nullptr : Typed<T>(GetPrefabAt(index));
    }
    template <class T>
    T* PickRandomPrefab(KindList* excludedKinds)
    {
        return Typed<T>(PickRandomPrefabExcept(excludedKinds));
    }
    template <class T>
    T* PickRandomOfVariant(TileKind kind)
    {
        return Typed<T>(PickRandomPrefabOfKind(kind));
    }
    template <class T>
    T* PickRandomOfKind(int32_t state)
    {
        return Typed<T>(PickRandomPrefabOfState(state));
    }
    template <class T>
    T* PrefabAt(int32_t index)
    {
        return Typed<T>(GetPrefabAt(index));
    }

    // The distinct kinds of the prefabs, in order of first appearance; each
    // call logs the count.
    KindList* GetKinds();
    KindList* GetKindsOfState(int32_t state);
    bool HasKind(TileKind kind);
    bool HasKindInState(TileKind kind, int32_t state);
    TileKind GetKindAt(int32_t index) { return GetKinds()->get_Item(index); }
    int32_t IndexOfKind(TileKind kind) { return GetKinds()->IndexOf(kind); }
    TileKind GetRandomKind();
    int32_t get_KindCount() { return GetKinds()->get_Count(); }

    // The first candidate with that prefab (engine equality); all zero when none.
    SpawnCandidate FindCandidate(DefaultTile* prefab);
    // The first candidate of the kind whose level limit is not 0; all zero when none.
    SpawnCandidate FindCandidateOfKind(TileKind kind);
    int32_t IndexOfCandidate(int32_t state, TileKind kind);
    float GetChance(int32_t index) { return Candidates->get_Item(index).Chance; }

    // The limits of the tile's candidate; kUnlimited for none. The level
    // limit is the larger of the two, the level limit of a kind the smaller.
    int32_t GetBoardLimit(DefaultTile* tile);
    int32_t GetLevelLimit(DefaultTile* tile);
    int32_t GetBoardLimitOfKind(TileKind kind);
    int32_t GetLevelLimitOfKind(TileKind kind);

    // The kinds of the learnt prefabs under the indices, in array order; null
    // for a missing or empty array.
    KindList* GetKindsOfFixed(System::ArrayOf<int32_t>* indices);

    bool get_HasTemplateHolder() { return Live(TemplateHolder); }
    Dictionary<int32_t, TileList*>* get_PrefabsByState() { return PrefabsByState; }

    // Template operations, in their slot order.
    virtual void BuildTemplates();
    virtual DefaultTile* AddTemplate(DefaultTile* prefab);
    virtual void ParkTemplate(DefaultTile* tile);
    virtual DefaultTile* CloneTemplate(DefaultTile* parked);

    // The colours of the cells' request lists, by list id; made on first use.
    static Dictionary<int32_t, TavixEngine::Color>* get_SourceColours();
    TAVIX_MANAGED_MEMBERS(TILE_SPAWNER_MEMBERS)

private:
    template <class T>
    static T* Typed(DefaultTile* prefab)
    {
        return prefab == nullptr ? nullptr : TavixEngine::CastTo<T>(prefab);
    }
    int32_t IndexOfKindInCandidates(TileKind kind);
    int32_t PickAnyIndex();
    DefaultTile* PickUniformly(TileList* prefabs);
    DefaultTile* WithIdentifier(DefaultTile* prefab);
};

// The tile spawner of the current swap controller's board.
TileSpawner* BoardSpawner();

// The name of the object that holds the parked templates.
extern const char* const kTemplateHolderName;
}  // namespace Game::Board
