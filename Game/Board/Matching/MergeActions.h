#pragma once
// The group actions that turn a group into a special piece through the piece
// merger instead of clearing it: MergeAction (a piece of SpecialState),
// ColourMergeAction (of the first cell's kind), RandomStateMergeAction (one of
// two states drawn from the board's stream), and SpecialComboAction, which
// picks the combined piece from the special states in the group.
// ScoredGroupAction shows the group's points before it clears it;
// PlainComboAction is the special-group action with nothing of its own.

#include "Game/Board/Matching/GroupActionKinds.h"

namespace Game::Puzzle
{
class PieceSpec;
class TargetKindTile;

inline constexpr const char* kMergeApplyLine = "Merge group applied";
inline constexpr const char* kRandomMergeApplyLine = "Random state merge group applied";
inline constexpr const char* kComboColourLine = "Combination colour ";

// A combination's report: the action and the result state (0 for no merge).
class ComboHandler final
    : public System::TypedDelegate<ComboHandler, void(TileGroupAction*, int32_t)>
{
    TAVIX_MANAGED_CLASS(ComboHandler, System::MulticastDelegate)
};

class MergeAction : public SpecialTileAction
{
    TAVIX_MANAGED_CLASS(MergeAction, SpecialTileAction)

    void ctor();

    // The group scored and reported but not cleared, then merged onto its
    // first piece (cleared with it) at 1 / MergeDuration; Merged.
    void Apply(TileList* group) override;

    static void add_Merged(GroupActionHandler* handler);
    static void remove_Merged(GroupActionHandler* handler);

    float MergeDuration;
    TavixEngine::GameObject* MergeMarkerTemplate;
    TavixEngine::GameObject* MergeEffectTemplate;
    TileList* LastGroup;

    static GroupActionHandler* Merged;
};

class ColourMergeAction : public MergeAction
{
    TAVIX_MANAGED_CLASS(ColourMergeAction, MergeAction)

    // As MergeAction, the new piece of the first cell's kind.
    void Apply(TileList* group) override;

    static void add_Merged(GroupActionHandler* handler);
    static void remove_Merged(GroupActionHandler* handler);

    static GroupActionHandler* Merged;
};

class RandomStateMergeAction : public RandomSpecialTileAction
{
    TAVIX_MANAGED_CLASS(RandomStateMergeAction, RandomSpecialTileAction)

    void ctor();

    // As MergeAction, of SpecialStateB for a draw below 0.5 from the board's
    // stream, else SpecialStateA.
    void Apply(TileList* group) override;

    static void add_Merged(GroupActionHandler* handler);
    static void remove_Merged(GroupActionHandler* handler);

    float MergeDuration;
    TavixEngine::GameObject* MergeMarkerTemplate;
    TavixEngine::GameObject* MergeEffectTemplate;
    TileList* LastGroup;

    static GroupActionHandler* Merged;
};

class ScoredGroupAction : public ScoringGroupAction
{
    TAVIX_MANAGED_CLASS(ScoredGroupAction, ScoringGroupAction)

    // The group's points above its first cell, then the base's clear.
    void Apply(TileList* group) override;
};

class PlainComboAction : public SpecialInGroupAction
{
    TAVIX_MANAGED_CLASS(PlainComboAction, SpecialInGroupAction)
};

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

    TargetKindTile* ComboTemplate;
    DefaultTile* PairTemplate11;
    DefaultTile* PairTemplate12;
    DefaultTile* PairTemplate13;
    DefaultTile* PairTemplate14;
    float MergeDuration;
    TavixEngine::GameObject* MergeMarkerTemplate;
    TavixEngine::GameObject* MergeEffectTemplate;

    static ComboHandler* Combined;
};

// A combination's completion: the target-kind result takes the direction set
// and kind, the rest of the group goes, the result is set off.
class ComboMergeCompletion : public System::Object
{
    TAVIX_MANAGED_CLASS(ComboMergeCompletion, System::Object)

    void OnMerged(DefaultTile* piece);

    PieceSpec* Data;
    int32_t Value;
    TileList* Group;
};
}  // namespace Game::Puzzle
