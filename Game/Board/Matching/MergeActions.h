#pragma once
// The group actions that turn a group into a special piece through the piece
// merger instead of clearing it: MergeAction (a piece of SpecialState),
// ColourMergeAction (of the first cell's kind), RandomStateMergeAction (one of
// two states drawn from the board's stream), and SpecialComboAction, which
// picks the combined piece from the special states in the group.
// ScoredGroupAction shows the group's points before it clears it;
// PlainComboAction is the special-group action with nothing of its own.

#include "Game/Board/Matching/GroupActionKinds.h"

namespace Game::Board
{
class PieceSpec;
class TargetKindTile;

inline constexpr const char* kMergeApplyLine = "Merge group applied";
inline constexpr const char* kRandomMergeApplyLine = "Random state merge group applied";
inline constexpr const char* kComboColourLine = "Combination colour ";

#define COMBO_HANDLER_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A combination's report: the action and the result state (0 for no merge).
class ComboHandler final
    : public System::TypedDelegate<ComboHandler, void(TileGroupAction*, int32_t)>
{
    TAVIX_MANAGED_CLASS(ComboHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(COMBO_HANDLER_MEMBERS)
};

#define MERGE_ACTION_MEMBERS(X)                                                                    \
    X(Field, float, MergeDuration, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::GameObject*, MergeMarkerTemplate, kScriptingFieldPublic)                 \
    X(Field, TavixEngine::GameObject*, MergeEffectTemplate, kScriptingFieldPublic)                 \
    X(Field, TileList*, LastGroup, kScriptingFieldPublic)                                          \
    X(Static, GroupActionHandler*, Merged, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Method, Apply)                                                                               \
    X(Event, Merged)

class MergeAction : public SpecialTileAction
{
    TAVIX_MANAGED_CLASS(MergeAction, SpecialTileAction)

    void ctor();

    // The group scored and reported but not cleared, then merged onto its
    // first piece (cleared with it) at 1 / MergeDuration; Merged.
    void Apply(TileList* group) override;

    static void add_Merged(GroupActionHandler* handler);
    static void remove_Merged(GroupActionHandler* handler);

    TAVIX_MANAGED_MEMBERS(MERGE_ACTION_MEMBERS)
};

#define COLOUR_MERGE_ACTION_MEMBERS(X)                                                             \
    X(Static, GroupActionHandler*, Merged, kScriptingFieldPrivate)                                 \
    X(Method, Apply)                                                                               \
    X(Event, Merged)

class ColourMergeAction : public MergeAction
{
    TAVIX_MANAGED_CLASS(ColourMergeAction, MergeAction)

    // As MergeAction, the new piece of the first cell's kind.
    void Apply(TileList* group) override;

    static void add_Merged(GroupActionHandler* handler);
    static void remove_Merged(GroupActionHandler* handler);

    TAVIX_MANAGED_MEMBERS(COLOUR_MERGE_ACTION_MEMBERS)
};

#define RANDOM_STATE_MERGE_ACTION_MEMBERS(X)                                                       \
    X(Field, float, MergeDuration, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::GameObject*, MergeMarkerTemplate, kScriptingFieldPublic)                 \
    X(Field, TavixEngine::GameObject*, MergeEffectTemplate, kScriptingFieldPublic)                 \
    X(Field, TileList*, LastGroup, kScriptingFieldPublic)                                          \
    X(Static, GroupActionHandler*, Merged, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Method, Apply)                                                                               \
    X(Event, Merged)

class RandomStateMergeAction : public RandomSpecialTileAction
{
    TAVIX_MANAGED_CLASS(RandomStateMergeAction, RandomSpecialTileAction)

    void ctor();

    // As MergeAction, of SpecialStateB for a draw below 0.5 from the board's
    // stream, else SpecialStateA.
    void Apply(TileList* group) override;

    static void add_Merged(GroupActionHandler* handler);
    static void remove_Merged(GroupActionHandler* handler);

    TAVIX_MANAGED_MEMBERS(RANDOM_STATE_MERGE_ACTION_MEMBERS)
};

#define SCORED_GROUP_ACTION_MEMBERS(X) X(Method, Apply)

class ScoredGroupAction : public ScoringGroupAction
{
    TAVIX_MANAGED_CLASS(ScoredGroupAction, ScoringGroupAction)

    // The group's points above its first cell, then the base's clear.
    void Apply(TileList* group) override;

    TAVIX_MANAGED_MEMBERS(SCORED_GROUP_ACTION_MEMBERS)
};

class PlainComboAction : public SpecialInGroupAction
{
    TAVIX_MANAGED_CLASS(PlainComboAction, SpecialInGroupAction)
};

#define SPECIAL_COMBO_ACTION_MEMBERS(X)                                                            \
    X(Field, TargetKindTile*, ComboTemplate, kScriptingFieldPublic)                                \
    X(Field, DefaultTile*, PairTemplate11, kScriptingFieldPublic)                                  \
    X(Field, DefaultTile*, PairTemplate12, kScriptingFieldPublic)                                  \
    X(Field, DefaultTile*, PairTemplate13, kScriptingFieldPublic)                                  \
    X(Field, DefaultTile*, PairTemplate14, kScriptingFieldPublic)                                  \
    X(Field, float, MergeDuration, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::GameObject*, MergeMarkerTemplate, kScriptingFieldPublic)                 \
    X(Field, TavixEngine::GameObject*, MergeEffectTemplate, kScriptingFieldPublic)                 \
    X(Static, ComboHandler*, Combined, kScriptingFieldPrivate)                                     \
    X(Constructor)                                                                                 \
    X(Methods, Accepts, Apply, CopyFrom, BothSpecial, Merge)                                       \
    X(Event, Combined)

class SpecialComboAction : public SpecialInGroupAction
{
    TAVIX_MANAGED_CLASS(SpecialComboAction, SpecialInGroupAction)

    void ctor();

    // A group of at least MinimumSize with a special piece: its animated
    // pieces' hint markers are shown and the answer is IsEnabled.
    bool Accepts(TileList* group) override;
    // Picks the result from the group's states and merges the group into it
    // in the first piece's cell; Combined, also for no merge.
    void Apply(TileList* group) override;
    void CopyFrom(TileGroupAction* other) override;
    static bool BothSpecial(DefaultTile* a, DefaultTile* b);
    // The merge onto the cell's piece with the template's state and kind, the
    // completion handing on data and value; nothing without a cell or template.
    void Merge(BoardCell* cell, TileList* group, DefaultTile* templatePiece, PieceSpec* data,
               int32_t value);

    static void add_Combined(ComboHandler* handler);
    static void remove_Combined(ComboHandler* handler);

    TAVIX_MANAGED_MEMBERS(SPECIAL_COMBO_ACTION_MEMBERS)
};

#define COMBO_MERGE_COMPLETION_MEMBERS(X)                                                          \
    X(Field, PieceSpec*, Data, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, Value, kScriptingFieldPrivate)                                               \
    X(Field, TileList*, Group, kScriptingFieldPrivate)                                             \
    X(Method, OnMerged)

// A combination's completion: the target-kind result takes the direction set
// and kind, the rest of the group goes, the result is set off.
class ComboMergeCompletion : public System::Object
{
    TAVIX_MANAGED_CLASS(ComboMergeCompletion, System::Object)

    void OnMerged(DefaultTile* piece);

    TAVIX_MANAGED_MEMBERS(COMBO_MERGE_COMPLETION_MEMBERS)
};
}  // namespace Game::Board
