#pragma once
// SpreadingTile: a piece (state 28) that grows over the board. Every few
// counted turns SpreadController has one spreader with room, drawn from the
// board's stream, take over an orthogonal neighbour: the neighbour's piece
// leaves and a new spreading piece takes its cell. A turn counts when the
// level limit's remaining value changed, or when a power-up other than the
// recolouring one was used; losing a spreader skips the next spread. The
// controller is made from a spreader's template when the scene has none;
// Spread tells the goals how many spreaders there are after each spread.

#include "Game/Board/Pieces/DefaultTile.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Board
{
class PowerUp;
class SpreadController;
class SpreadingTile;

// The state of the spreading pieces.
inline constexpr int32_t kSpreadingTileState = 28;

using SpreaderList = System::Collections::Generic::List<DefaultTile*>;
using SpreadCellList = System::Collections::Generic::List<BoardCell*>;

#define SPREADING_TILE_HANDLER_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class SpreadingTileHandler final
    : public System::TypedDelegate<SpreadingTileHandler, void(SpreadingTile*)>
{
    TAVIX_MANAGED_CLASS(SpreadingTileHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(SPREADING_TILE_HANDLER_MEMBERS)
};

#define SPREAD_HANDLER_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// The spreaders' count after a spread, and the spreaders.
class SpreadHandler final
    : public System::TypedDelegate<SpreadHandler, void(int32_t, SpreaderList*)>
{
    TAVIX_MANAGED_CLASS(SpreadHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(SPREAD_HANDLER_MEMBERS)
};

#define SPREADING_TILE_MEMBERS(X)                                                                  \
    X(Field, SpreadController*, ControllerPrefab, kScriptingFieldPublic)                           \
    X(Field, DefaultTile*, ReplacedPiece, kScriptingFieldPrivate)                                  \
    X(Field, TavixEngine::GameObject*, ReplacedObject, kScriptingFieldPrivate)                     \
    X(Field, TavixEngine::AudioClip*, SpreadSound, kScriptingFieldPublic)                          \
    X(Static, SpreadingTileHandler*, SpreaderRemoved, kScriptingFieldPrivate)                      \
    /* The input locks that spreads took and no spreader's state exit gave */                      \
    /* back yet: one exit gives back one, and none is given back that a */                         \
    /* spread did not take. */                                                                     \
    X(Static, int32_t, PendingUnlocks, kScriptingFieldPrivate)                                     \
    X(Method, Awake)                                                                               \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Methods, OnDestroy, PlayClearEffect, OnAnimatorStateExit, Prepare, OnSpawned,                \
      EnsureController, CreateController, TrySpread, GetSpreadTargets, HasSpreadTarget,            \
      CanReplace, SpreadTo, PlayClearReaction, SetReplacedObject)                                  \
    X(Event, SpreaderRemoved)

class SpreadingTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(SpreadingTile, DefaultTile)

    void Awake() override { DefaultTile::Awake(); }
    // The base's, then: the object this piece took the place of goes, and
    // SpreaderRemoved is raised.
    void OnDestroy() override;
    void PlayClearEffect(bool useEffect, float delay) override;
    // The replaced object goes when this piece took over a piece; then the
    // base; then one of the input locks that spreads took is given back.
    void OnAnimatorStateExit(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo state,
                             int32_t layer) override;

    // Own virtual operations, in their slot order (Prepare is the base's).
    void Prepare() override { EnsureController(); }
    // The piece appears in play: made ready, its spread sound registered and played.
    virtual void OnSpawned();
    // Makes the controller from ControllerPrefab when the scene has none.
    virtual void EnsureController();
    virtual void CreateController();
    // Spreads into one of its targets drawn from the board's stream; false without one.
    virtual bool TrySpread();
    // The orthogonal neighbours it may take over, in neighbour order; null
    // without a cell or neighbours.
    virtual SpreadCellList* GetSpreadTargets();
    virtual bool HasSpreadTarget();
    // A cell with a piece of state 0 or 36 and no cover layer left.
    virtual bool CanReplace(BoardCell* cell);
    // The cell's piece leaves (its object kept until the new piece lets it
    // go) and a new piece like this one takes the cell, under an input lock.
    virtual bool SpreadTo(BoardCell* cell);
    // The clear trigger and the clear effect's sound.
    virtual void PlayClearReaction();

    void SetReplacedObject(DefaultTile* piece);
    // The engine's start: the base's, then OnSpawned.
    void Start();

    static void add_SpreaderRemoved(SpreadingTileHandler* handler);
    static void remove_SpreaderRemoved(SpreadingTileHandler* handler);

    TAVIX_MANAGED_MEMBERS(SPREADING_TILE_MEMBERS)

private:
    void DestroyReplacedObject();
};

#define SPREAD_CONTROLLER_MEMBERS(X)                                                               \
    X(Field, int32_t, TurnsPerSpread, kScriptingFieldPublic)                                       \
    X(Field, bool, SkipAfterLoss, kScriptingFieldPublic)                                           \
    X(Field, bool, KeepCounting, kScriptingFieldPublic)                                            \
    X(Field, bool, SkipNext, kScriptingFieldPublic)                                                \
    X(Field, bool, SpreaderTargeted, kScriptingFieldPublic)                                        \
    X(Field, int32_t, TurnCount, kScriptingFieldPublic)                                            \
    X(Field, int32_t, LastLimitValue, kScriptingFieldPublic)                                       \
    /* Stored; nothing reads it. */                                                                \
    X(Field, TavixEngine::Object*, SpareRef, kScriptingFieldPublic)                                \
    X(Field, SpreaderList*, found, kScriptingFieldPrivate)                                         \
    X(Static, SpreadingTileHandler*, SpreadDone, kScriptingFieldPrivate)                           \
    X(Static, SpreadHandler*, Spread, kScriptingFieldPrivate)                                      \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnDisable, Subscribe, Unsubscribe, SpreadTurn, CurrentLimitValue,            \
      OnSpreaderRemoved, TrySpreadSome, GetSpreaders, GetReadySpreaders, OnPlayStarted,            \
      OnPowerUpActivated, OnPowerUpDeactivated)                                                    \
    X(Method, AddIfSpreader, kScriptingMethodPrivate)                                              \
    X(Events, SpreadDone, Spread)

class SpreadController : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SpreadController, TavixEngine::MonoBehaviour)

    void ctor()
    {
        TurnsPerSpread = 1;
        SkipAfterLoss = true;
        LastLimitValue = -1;
    }

    // Virtual operations, in their slot order.
    // Subscribed, and the limit's remaining value noted.
    virtual void Start();
    virtual void OnDisable();
    virtual void Subscribe();
    virtual void Unsubscribe();
    // After a settled turn that changed the limit's remaining value (input
    // not locked): a counted turn, and a spread once TurnsPerSpread are counted.
    virtual void SpreadTurn();
    // The remaining value of the controller's limit; -1 without one.
    virtual int32_t CurrentLimitValue();
    virtual void OnSpreaderRemoved(SpreadingTile* piece);
    // Up to five ready spreaders tried in drawn order; true once one spread.
    virtual bool TrySpreadSome();
    // The spreaders in the rows in play, in walk order.
    virtual SpreaderList* GetSpreaders();
    // The spreaders with a target; null without spreaders.
    virtual SpreaderList* GetReadySpreaders();

    void OnPlayStarted();
    void OnPowerUpActivated(PowerUp* item);
    void OnPowerUpDeactivated(PowerUp* item);
    void AddIfSpreader(BoardCell* cell);

    static void add_SpreadDone(SpreadingTileHandler* handler);
    static void remove_SpreadDone(SpreadingTileHandler* handler);
    static void add_Spread(SpreadHandler* handler);
    static void remove_Spread(SpreadHandler* handler);

    TAVIX_MANAGED_MEMBERS(SPREAD_CONTROLLER_MEMBERS)
};
}  // namespace Game::Board
