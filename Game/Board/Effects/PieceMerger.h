#pragma once
// PieceMerger: draws a group of pieces together onto a target piece and puts
// a new piece of a given state and kind in the target's cell. The input hub is
// locked while a merge runs (once per merge, released once at its end); the
// pieces swell, then gather at the target while they shrink, then the group
// is removed, the target released (and cleared when asked), the end effect
// played and the completion called with the new piece.

#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace Game::Board
{
class BoardCell;
class DefaultTile;
class FlagHandler;

using MergeGroup = System::Collections::Generic::List<DefaultTile*>;

// Fired on the first animator under each piece as the merge starts.
inline constexpr const char* kMergeTrigger = "Merge";
// The head of the line logged as a merge places its new piece.
inline constexpr const char* kMergeLine = "Merged a group into";

#define PIECE_MERGER_MEMBERS(X)                                                                    \
    /* The last merge's cell; each running merge keeps its own. */                                 \
    X(Field, BoardCell*, mergeCell, kScriptingFieldPrivate)                                        \
    X(Field, System::Collections::Generic::List<TavixEngine::GameObject*>*, markers,               \
      kScriptingFieldPrivate)                                                                      \
    X(Field, TavixEngine::GameObject*, mergeEffectPrefab, kScriptingFieldPrivate)                  \
    X(Field, float, growStep, kScriptingFieldPrivate)                                              \
    X(Field, float, shrinkStep, kScriptingFieldPrivate)                                            \
    X(Field, float, growLimit, kScriptingFieldPrivate)                                             \
    X(Field, float, shrinkFloor, kScriptingFieldPrivate)                                           \
    X(Static, FlagHandler*, Merged, kScriptingFieldPrivate)                                        \
    X(Constructor)                                                                                 \
    X(Methods, Merge, PreparePieces, AddMarkers, ForgetMarkers, TriggerPieceAnimator)              \
    X(Method, FinishMerge, kScriptingMethodPrivate)                                                \
    X(Event, Merged)

class PieceMerger : public SingletonBehaviour<PieceMerger>
{
    TAVIX_MANAGED_CLASS(PieceMerger, SingletonBehaviour<PieceMerger>)

    void ctor();

    // Nothing for a missing or empty group or a dead target; an effect
    // template replaces the kept one; nothing more (no lock) for a target
    // already removed from the board. A speed not above 0 becomes 1.
    void Merge(DefaultTile* target, MergeGroup* group, bool clearTarget,
               TavixEngine::GameObject* markerPrefab, TavixEngine::GameObject* effectPrefab,
               int32_t state, int32_t kind, float speed, bool takeCellKind,
               TileHandler* completion);
    // The target, then every other piece of the group: not clearable,
    // reporting, detached from play.
    static void PreparePieces(MergeGroup* group, DefaultTile* target);
    // A marker copy under each piece of the group, kept in markers.
    void AddMarkers(MergeGroup* group, TavixEngine::GameObject* markerPrefab);
    // The marker copies stay under their pieces.
    void ForgetMarkers() { markers = nullptr; }
    static void TriggerPieceAnimator(DefaultTile* piece);
    // The new piece in cell (none without a live cell), the group removed, the
    // target released and, with clearTarget, cleared; the end effect; the
    // completion; Merged.
    void FinishMerge(BoardCell* cell, int32_t state, int32_t kind, bool takeCellKind,
                     MergeGroup* group, DefaultTile* target, bool clearTarget,
                     TileHandler* completion);

    static void add_Merged(FlagHandler* handler);
    static void remove_Merged(FlagHandler* handler);

    TAVIX_MANAGED_MEMBERS(PIECE_MERGER_MEMBERS)
};

#define PIECE_MERGE_ROUTINE_MEMBERS(X)                                                             \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, PieceMerger*, owner, kScriptingFieldPrivate)                                          \
    X(Field, MergeGroup*, group, kScriptingFieldPrivate)                                           \
    X(Field, DefaultTile*, target, kScriptingFieldPrivate)                                         \
    X(Field, BoardCell*, cell, kScriptingFieldPrivate)                                             \
    X(Field, TavixEngine::Vector3, point, kScriptingFieldPrivate)                                  \
    X(Field, System::ArrayOf<float>*, distances, kScriptingFieldPrivate)                           \
    X(Field, float, speed, kScriptingFieldPrivate)                                                 \
    X(Field, float, scale, kScriptingFieldPrivate)                                                 \
    X(Field, bool, clearTarget, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, kind, kScriptingFieldPrivate)                                                \
    X(Field, bool, takeCellKind, kScriptingFieldPrivate)                                           \
    X(Field, TileHandler*, completion, kScriptingFieldPrivate)                                     \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// One merge: swell, gather, finish; one step a frame.
class PieceMergeRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(PieceMergeRoutine, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}
    ManagedRoutine Steps();
    // `state` is the merged piece's; the routine's own is `step`.
    static int32_t& RoutineStep(PieceMergeRoutine& self) { return self.step; }

    // Moves every live piece a step towards the point; whether one moved.
    bool GatherStep();
    void ScaleAll();

    TAVIX_MANAGED_MEMBERS(PIECE_MERGE_ROUTINE_MEMBERS)
};
}  // namespace Game::Board
