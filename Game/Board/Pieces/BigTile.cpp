/*
 * Joins several one-cell parts into a single piece that breaks only after each part has been hit.
 * The leader finds the other parts through its cell's neighbours and gives each one a Leader
 * pointer and a PartIndex, which route hits back to it. ClearAllowed is the switch of the whole
 * scheme: while it is off, Clear counts as a hit, and once it is on, Clear reaches the base. The
 * last hit switches it on for the leader, and the leader's DestroyAfter does the same for the
 * other parts.
 */
#include "Game/Board/Pieces/BigTile.h"

#include <string>

#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Shared/AnimatorNames.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace Game::Board
{
using TileList = System::Collections::Generic::List<DefaultTile*>;

// Linking follows the base call on each refresh. LinkParts starts from a new list, so repeated
// calls do not add a part twice.
void BigTile::RefreshMoveRoutine()
{
    DefaultTile::RefreshMoveRoutine();
    LinkParts();
}

BigTile* BigTile::BigTileIn(BoardCell* cell)
{
    if (!Live(cell))
        return nullptr;
    DefaultTile* tile = cell->get_Tile();
    if (!Live(tile))
        return nullptr;
    return As<BigTile>(tile);
}

// Run by each part, but a part that does not lead only gets an empty Parts list and returns. Its
// Leader and PartIndex are written by the leader's own run, whichever of the two comes first.
void BigTile::LinkParts()
{
    if (State == kBigTileLeaderState)
    {
        ClearAllowed = false;
        IsLeader = true;
    }
    Tall = false;
    Parts = New<TileList>();
    // A piece not placed yet is linked once the board places it.
    if (!IsLeader || !Live(Cell))
        return;

    BoardCell* right = Cell->get_Right();
    BoardCell* below = Cell->get_Down();
    BoardCell* belowRight = Live(below) ? below->get_Right() : nullptr;
    BigTile* parts[3] = {BigTileIn(right), BigTileIn(below), BigTileIn(belowRight)};
    // All three neighbours are needed. If one is missing, nothing is linked and Parts stays empty,
    // so no half-built piece points to this leader.
    if (parts[0] == nullptr || parts[1] == nullptr || parts[2] == nullptr)
    {
        GameLog::LogError(
            (std::string("A big piece lacks a part beside it: ") + get_name()->ToUTF8()).c_str());
        return;
    }

    BigTile* extraLeft = nullptr;
    BigTile* extraRight = nullptr;
    // Safe without a test because the check above found a part in the cell below. Only kind 1
    // looks for a third row.
    BoardCell* twoBelow = below->get_Down();
    if (Live(twoBelow) && get_Kind() == static_cast<TileKind>(1))
    {
        extraLeft = BigTileIn(twoBelow);
        extraRight = BigTileIn(twoBelow->get_Right());
    }

    PartIndex = 0;
    // Indices follow the layout: 0 is the leader, 1 the right part, 2 the one below, 3 the one
    // below right, and 4 and 5 the third row from left to right. PartTrigger picks the animation
    // by these numbers.
    for (int32_t i = 0; i < 3; ++i)
    {
        parts[i]->Leader = this;
        parts[i]->PartIndex = i + 1;
        Parts->Add(parts[i]);
    }
    // The third row counts only as a pair; a single extra part is neither linked nor waited for.
    if (extraLeft != nullptr && extraRight != nullptr)
    {
        Tall = true;
        extraLeft->Leader = this;
        extraLeft->PartIndex = 4;
        extraRight->Leader = this;
        extraRight->PartIndex = 5;
        Parts->Add(extraLeft);
        Parts->Add(extraRight);
    }
    TileAnimator = GetComponentInChildren<TavixEngine::Animator>();
}

void BigTile::Clear(bool force, float delay)
{
    if (ClearAllowed)
        DefaultTile::Clear(force, delay);
    else
        Hit();
}

void BigTile::OnNeighbourMatch(TileGroupAction* action, TileList* group)
{
    DefaultTile::OnNeighbourMatch(action, group);
    Hit();
}

// The reaction plays on a part's first hit only, but the completion test runs on each hit. With
// four parts, three already hit, a repeated hit on one of them changes nothing, and the hit on the
// fourth clears the leader.
void BigTile::Hit()
{
    BigTile* leader = IsLeader ? this : Leader;
    if (!PartHit && Live(leader))
        leader->PlayHitReaction(leader, PartIndex);
    PartHit = true;
    Clearable = false;
    if (!Live(leader) || !AllPartsHit(leader))
        return;
    // Has to come before Clear: with the switch off, the leader's Clear would call Hit, find all
    // parts hit and call Clear again without end.
    leader->ClearAllowed = true;
    leader->Clear(true, 0.0f);
}

const char* BigTile::PartTrigger(int32_t partIndex)
{
    static const char* const triggers[] = {"P0", "P1", "P2", "P3", "P4", "P5"};
    return partIndex >= 1 && partIndex <= 5 ? triggers[partIndex] : triggers[0];
}

// Works on the leader's animator and sounds because the whole picture belongs to the leader;
// LinkParts fetches an animator for the leader alone.
void BigTile::PlayHitReaction(BigTile* leader, int32_t partIndex)
{
    if (Live(leader->TileAnimator))
        leader->TileAnimator->SetTrigger(System::String::New(PartTrigger(partIndex)));
    auto* sounds = leader->HitSounds;
    if (sounds == nullptr || sounds->get_Count() == 0)
        return;
    // The upper bound is exclusive, so three sounds give an index from 0 to 2.
    TavixEngine::AudioClip* clip =
        sounds->get_Item(TavixEngine::Random::Range(0, sounds->get_Count()));
    if (Live(clip))
        BoardSounds::Play(clip);
}

// Parts does not contain the leader, so its own PartHit is added at the end. With an empty or null
// list, that flag alone decides.
bool BigTile::AllPartsHit(BigTile* leader)
{
    bool all = true;
    if (leader->Parts != nullptr)
        for (int32_t i = 0; i < leader->Parts->get_Count(); ++i)
            if (auto* part = As<BigTile>(leader->Parts->get_Item(i)))
                all = all && part->PartHit;
    return all && leader->PartHit;
}

void BigTile::PlayClearEffect(bool useEffect, float delay)
{
    // A leader forced to clear before all parts were hit skips the break and plays just the base's
    // effect.
    if (IsLeader && AllPartsHit(this))
        PlayBreak();
    DefaultTile::PlayClearEffect(useEffect, delay);
}

void BigTile::PlayBreak()
{
    if (Live(TileAnimator))
        TileAnimator->SetTrigger(System::String::New(kClearTrigger));
    if (Live(ClearEffect) && Live(ClearEffect->Sound))
        BoardSounds::Play(ClearEffect->Sound);
}

void BigTile::DestroyAfter(bool flag, float delay)
{
    if (Parts != nullptr)
        for (int32_t i = 0; i < Parts->get_Count(); ++i)
            if (auto* part = As<BigTile>(Parts->get_Item(i)); Live(part))
            {
                // Without this, the part's Clear would only register a hit and the part would stay
                // on the board. The other parts have empty lists of their own, so this does not
                // run back to the leader.
                part->ClearAllowed = true;
                part->Clear(true, 0.0f);
            }
    DefaultTile::DestroyAfter(flag, delay);
}

// Skips the counting of hits: with the switch on, Clear goes straight to the base, whichever parts
// are still unhit.
void BigTile::ForceClear()
{
    ClearAllowed = true;
    Clear(true, 0.0f);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BigTile, "Game.Board", "Game.Puzzle", "BigTile",
                                 BIG_TILE_MEMBERS);
