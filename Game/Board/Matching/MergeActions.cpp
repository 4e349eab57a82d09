/*
 * Applies matched groups by merging them into one piece rather than clearing them, and picks which
 * piece results. The single-result actions share MergeOntoFirst, which scores, sounds and reports
 * the group before handing it to PieceMerger, and then raise their own static event.
 * SpecialComboAction instead counts the special states in the group, chooses a template from those
 * counts and passes a ComboMergeCompletion to the merger. That completion finishes the job: it
 * configures the result, removes the group and sets the result off. Events go through static
 * delegates, so a subscription covers the whole action class and not one instance.
 */
#include "Game/Board/Matching/MergeActions.h"

#include <string>

#include "Game/Board/Effects/PieceMerger.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/HintingMatchRules.h"
#include "Game/Board/Pieces/AnimatedTiles.h"
#include "Game/Board/Shared/BoardPopups.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/PieceSpec.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
// ColourMergeAction derives from MergeAction but has a Merged of its own, which hides the base's.
// A handler added to MergeAction is therefore not told of colour merges.
GroupActionHandler* MergeAction::Merged = nullptr;
GroupActionHandler* ColourMergeAction::Merged = nullptr;
GroupActionHandler* RandomStateMergeAction::Merged = nullptr;
ComboHandler* SpecialComboAction::Combined = nullptr;

namespace
{
// In seconds per merge; the merger is given the inverse, so 0.2 becomes a rate of 5.
constexpr float kMergeDuration = 0.2f;

// A null or empty group gives a null cell, which callers must test with Live before use.
BoardCell* FirstCell(TileList* group)
{
    return group != nullptr && group->get_Count() > 0 ? Deref(group->get_Item(0))->Cell : nullptr;
}

// A merge action's apply: the group scored, sounded and reported but not
// cleared, then merged onto its first piece, which goes with the group.
void MergeOntoFirst(ScoringGroupAction* action, TileList* group, const char* line, int32_t state,
                    bool takeCellKind, float duration, TavixEngine::GameObject* marker,
                    TavixEngine::GameObject* effect)
{
    GameLog::Log(System::String::New(line));
    // Fetched before the scoring, sound and report run, so nothing they do to the group changes
    // which cell is used.
    BoardCell* cell = FirstCell(group);
    action->AddPoints(group);
    action->PlaySound(group);
    action->RaiseGroupApplied(group);
    // Without a live first cell only the merge is skipped: the points, sound and report have
    // already happened, and the caller still raises Merged.
    if (!Live(cell))
        return;
    // Stays 0 unless the cell's kind is wanted and its tile is live; takeCellKind goes to the
    // merger as well.
    int32_t kind = 0;
    if (takeCellKind && Live(cell->Tile))
        kind = static_cast<int32_t>(cell->Tile->get_Kind());
    PieceMerger::get_Instance()->Merge(group->get_Item(0), group, true, marker, effect, state, kind,
                                       1.0f / duration, takeCellKind, nullptr);
}

// A delegate with no subscribers is null, so the test is needed before Invoke.
void Raise(GroupActionHandler* handler, TileGroupAction* action)
{
    if (handler != nullptr)
        handler->Invoke(action);
}
}  // namespace

void MergeAction::ctor()
{
    ScoringGroupAction::ctor();
    MergeDuration = kMergeDuration;
}

void MergeAction::Apply(TileList* group)
{
    // Merged hands its listeners only the action, so LastGroup is how they find the group. It must
    // be set before the event is raised.
    LastGroup = group;
    MergeOntoFirst(this, group, kMergeApplyLine, SpecialState, false, MergeDuration,
                   MergeMarkerTemplate, MergeEffectTemplate);
    Raise(Merged, this);
}

void MergeAction::add_Merged(GroupActionHandler* handler)
{
    // Delegates are immutable: Combine returns a new one, which has to be stored back or the
    // subscription is lost.
    Merged = GroupActionHandler::Combine(Merged, handler);
}

void MergeAction::remove_Merged(GroupActionHandler* handler)
{
    // Removing the last handler leaves null, which Raise accepts.
    Merged = GroupActionHandler::Remove(Merged, handler);
}

void ColourMergeAction::Apply(TileList* group)
{
    LastGroup = group;
    // Differs from the base only in passing true for takeCellKind, so the kind is read from the
    // first cell's tile.
    MergeOntoFirst(this, group, kMergeApplyLine, SpecialState, true, MergeDuration,
                   MergeMarkerTemplate, MergeEffectTemplate);
    Raise(Merged, this);
}

void ColourMergeAction::add_Merged(GroupActionHandler* handler)
{
    Merged = GroupActionHandler::Combine(Merged, handler);
}

void ColourMergeAction::remove_Merged(GroupActionHandler* handler)
{
    Merged = GroupActionHandler::Remove(Merged, handler);
}

void RandomStateMergeAction::ctor()
{
    ScoringGroupAction::ctor();
    MergeDuration = kMergeDuration;
}

void RandomStateMergeAction::Apply(TileList* group)
{
    LastGroup = group;
    // A draw of 0.3 gives SpecialStateB; 0.5 exactly gives SpecialStateA. The draw is made before
    // the group is looked at, so an Apply that ends without a merge still uses one number of the
    // stream.
    const int32_t state = BoardRandom::Range(0.0f, 1.0f) < 0.5f ? SpecialStateB : SpecialStateA;
    MergeOntoFirst(this, group, kRandomMergeApplyLine, state, false, MergeDuration,
                   MergeMarkerTemplate, MergeEffectTemplate);
    Raise(Merged, this);
}

void RandomStateMergeAction::add_Merged(GroupActionHandler* handler)
{
    Merged = GroupActionHandler::Combine(Merged, handler);
}

void RandomStateMergeAction::remove_Merged(GroupActionHandler* handler)
{
    Merged = GroupActionHandler::Remove(Merged, handler);
}

void ScoredGroupAction::Apply(TileList* group)
{
    // The popup has to come before the base's Apply, which clears the pieces it is placed by. A
    // null or empty group skips the popup but still reaches the base.
    if (group != nullptr && group->get_Count() > 0)
        BoardPopups::ShowPoints(group, Deref(group->get_Item(0))->Cell);
    ScoringGroupAction::Apply(group);
}

void SpecialComboAction::ctor()
{
    TileGroupAction::ctor();
    MergeDuration = kMergeDuration;
}

bool SpecialComboAction::Accepts(TileList* group)
{
    if (group == nullptr || group->get_Count() < MinimumSize)
        return false;
    bool special = false;
    // Stops at the first piece that qualifies; one is enough.
    for (int32_t i = 0; i < group->get_Count() && !special; ++i)
        special = Qualifies(group->get_Item(i));
    if (!special)
        return false;
    // Shown before the enabled test, so a disabled action marks the group and still answers false.
    HintMarkers::Show(group);
    return IsEnabled();
}

bool SpecialComboAction::BothSpecial(DefaultTile* a, DefaultTile* b)
{
    // The special states of the special-group kind; the action's own test is virtual.
    auto special = [](DefaultTile* piece) { return piece->State >= 1 && piece->State <= 4; };
    // The Live tests come first because the lambda reads State without a check. States 4 and 1
    // pass, 4 and 0 do not.
    return Live(a) && Live(b) && special(a) && special(b);
}

void SpecialComboAction::CopyFrom(TileGroupAction* other)
{
    SpecialInGroupAction::CopyFrom(other);
    // As gives null for another kind of action, and then only the base's fields are taken over.
    // The templates are shared by pointer, not cloned.
    if (auto* combo = As<SpecialComboAction>(other))
    {
        ComboTemplate = combo->ComboTemplate;
        PairTemplate11 = combo->PairTemplate11;
        PairTemplate12 = combo->PairTemplate12;
        PairTemplate13 = combo->PairTemplate13;
        PairTemplate14 = combo->PairTemplate14;
    }
}

// Works in three steps: count the special states, choose a result and template from the counts,
// then merge and report. An empty or null group returns before the report, whereas a group without
// a combination is reported with 0.
void SpecialComboAction::Apply(TileList* group)
{
    if (group == nullptr || group->get_Count() == 0)
        return;
    BoardCell* cell = FirstCell(group);
    // Indexed directly by state, so entry 0 stays unused; the range test below also keeps the
    // index within the array.
    int32_t counts[5] = {};
    int32_t colour = 0;
    bool colourFound = false;
    for (int32_t i = 0; i < group->get_Count(); ++i)
    {
        DefaultTile* piece = Deref(group->get_Item(i));
        if (piece->State >= 1 && piece->State <= 4)
            ++counts[piece->State];
        // The first piece of state 4 decides the colour. The flag is separate from the value so
        // that a kind numbered 0 would also count as found.
        if (piece->State == 4 && !colourFound)
        {
            colour = static_cast<int32_t>(piece->get_Kind());
            colourFound = true;
        }
    }
    GameLog::Log(System::String::New((kComboColourLine + std::to_string(colour)).c_str()));
    const int32_t c1 = counts[1], c2 = counts[2], c3 = counts[3], c4 = counts[4];
    int32_t result = 0;
    DefaultTile* templatePiece = nullptr;
    PieceSpec* data = nullptr;
    int32_t value = 0;
    // Writes into the ComboTemplate object itself, and must run before Merge, which reads the
    // template's state and kind. Without a live template, data stays null and Merge stops on the
    // same test.
    auto prepareCombo = [&](int32_t mode)
    {
        templatePiece = ComboTemplate;
        if (!Live(ComboTemplate))
            return;
        ComboTemplate->SetVariant(mode);
        ComboTemplate->set_Kind(static_cast<TileKind>(colour));
        ComboTemplate->TargetKind = colour;
        data = ComboTemplate->DirectionSet;
        value = colour;
    };
    // The order of the branches decides mixed groups. States 4, 1 and 2 give result 1, because the
    // pairing with 1 is tested before the one with 2 or 3; states 1, 1 and 2 give 12, not 13. Two
    // of state 4 without a live PairTemplate14 fall through to the later branches, and alone they
    // end with result 0.
    if (c4 >= 2 && Live(PairTemplate14))
    {
        result = 14;
        templatePiece = PairTemplate14;
    }
    else if (c4 >= 1 && c1 >= 1)
    {
        result = 1;
        prepareCombo(1);
    }
    else if (c4 >= 1 && (c2 >= 1 || c3 >= 1))
    {
        result = 3;
        prepareCombo(3);
    }
    else if (c1 >= 2)
    {
        result = 12;
        templatePiece = PairTemplate12;
    }
    else if (c1 == 1 && (c2 >= 1 || c3 >= 1))
    {
        result = 13;
        templatePiece = PairTemplate13;
    }
    else if (c3 >= 2 || c2 >= 2 || (c2 >= 1 && c3 >= 1))
    {
        result = 11;
        templatePiece = PairTemplate11;
    }
    // Result 0 means no pairing was found, for example one special piece among ordinary ones.
    if (result != 0)
        Merge(cell, group, templatePiece, data, value);
    if (Combined != nullptr)
        Combined->Invoke(this, result);
}

void SpecialComboAction::Merge(BoardCell* cell, TileList* group, DefaultTile* templatePiece,
                               PieceSpec* data, int32_t value)
{
    // Holds what OnMerged needs once the merger calls back, since Apply's locals are gone if that
    // happens after it returns.
    auto* completion = New<ComboMergeCompletion>();
    completion->Data = data;
    completion->Value = value;
    completion->Group = group;
    if (!Live(cell) || !Live(templatePiece))
        return;
    // Passes false where MergeOntoFirst passes true, and a completion where it passes null:
    // OnMerged collects and destroys the group's members.
    PieceMerger::get_Instance()->Merge(
        cell->Tile, group, false, MergeMarkerTemplate, MergeEffectTemplate, templatePiece->State,
        static_cast<int32_t>(templatePiece->get_Kind()), 1.0f / MergeDuration, true,
        TileHandler::Bind<&ComboMergeCompletion::OnMerged>(completion));
}

void SpecialComboAction::add_Combined(ComboHandler* handler)
{
    Combined = ComboHandler::Combine(Combined, handler);
}

void SpecialComboAction::remove_Combined(ComboHandler* handler)
{
    Combined = ComboHandler::Remove(Combined, handler);
}

void ComboMergeCompletion::OnMerged(DefaultTile* piece)
{
    // Data is set only for results 1 and 3, so pair results keep their own settings. These fields
    // must be in place before Clear sets the piece off.
    if (Data != nullptr)
        if (auto* target = As<TargetKindTile>(piece); Live(target))
        {
            target->DirectionSet = Data;
            target->TargetKind = Value;
        }
    for (int32_t i = 0; Group != nullptr && i < Group->get_Count(); ++i)
        if (DefaultTile* member = Group->get_Item(i); Live(member))
        {
            // Collect needs the piece alive, so it comes before Destroy. Members already gone are
            // skipped by the Live test.
            member->Collect(false);
            TavixEngine::Object::Destroy(member->get_gameObject());
        }
    // Tested on its own, because the group is removed even when no live result piece was handed
    // in.
    if (Live(piece))
        piece->Clear(true, 0.0f);
}
}  // namespace Game::Board

// The registrations reuse the member lists that the class declarations expand, so a member added
// to a list reaches both places.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ComboHandler, "Game.Board", "Game.Puzzle",
                                 "ComboHandler", COMBO_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::MergeAction, "Game.Board", "Game.Puzzle",
                                 "MergeAction", MERGE_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ColourMergeAction, "Game.Board", "Game.Puzzle",
                                 "ColourMergeAction", COLOUR_MERGE_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::RandomStateMergeAction, "Game.Board", "Game.Puzzle",
                                 "RandomStateMergeAction", RANDOM_STATE_MERGE_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ScoredGroupAction, "Game.Board", "Game.Puzzle",
                                 "ScoredGroupAction", SCORED_GROUP_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PlainComboAction, "Game.Board", "Game.Puzzle",
                                 "PlainComboAction", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpecialComboAction, "Game.Board", "Game.Puzzle",
                                 "SpecialComboAction", SPECIAL_COMBO_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ComboMergeCompletion, "Game.Board", "Game.Puzzle",
                                 "ComboMergeCompletion", COMBO_MERGE_COMPLETION_MEMBERS);
