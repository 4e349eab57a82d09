/*
 * Runs pieces that take on another figure and kind after each turn that changes the level's limit.
 * A piece picks its first variant when enabled and makes sure the scene has one
 * ChameleonController. That controller listens for the board settling, compares the remaining
 * limit with the last value it saw, and starts a cycle that locks gestures, lets each chameleon
 * change in its own coroutine, then unlocks and searches for matches. VariantIndex names the
 * figure on show until a change has finished. The cycle's fixed wait has to outlast the longest
 * single change.
 */
#include "Game/Board/Pieces/ChameleonTile.h"

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LevelLimit.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Shared/AnimatorNames.h"
#include "Game/Board/Shared/BoardConstants.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace Game::Board
{
namespace
{
// The trigger of a figure change, on the figure's animator.
constexpr const char* kChangeTrigger = "Change";
// The change's drawn wait before the sound and the trigger, and the wait
// after them before the figure switches.
constexpr float kMaxChangeDelay = 0.25f;
// The longest change takes 0.25 + 0.5 = 0.75 seconds, which fits into kCycleSeconds. Raising
// either wait past that sum would let the controller search for matches while figures are still
// switching.
constexpr float kFigureDelay = 0.5f;
// The controller gives the board back this long after the changes started:
// longer than any change takes.
constexpr float kCycleSeconds = 1.0f;
// Figures whose kind would be 0.
constexpr int32_t kKindlessVariantA = 0;
constexpr int32_t kKindlessVariantB = 4;
}  // namespace

// Variant and kind share the same number where a kind exists; 0, 4 and anything above 7 give None.
// PickVariant relies on this match when it turns a kind back into a variant.
TileKind ChameleonTile::KindOfVariant(int32_t variant)
{
    switch (variant)
    {
        case 1:
        case 2:
        case 3:
        case 5:
        case 6:
        case 7:
            return static_cast<TileKind>(variant);
        default:
            return TileKind::None;
    }
}

// Answers false when the controller, its board or the spawner is missing, so no variant is
// acceptable until the board is set up.
bool ChameleonTile::IsKindInPlay(int32_t variant)
{
    SwapController* controller = SwapController::get_Instance();
    Game::Board::Board* board = Live(controller) ? controller->get_Board() : nullptr;
    TileSpawner* spawner = Live(board) ? board->get_Spawner() : nullptr;
    return Live(spawner) && spawner->HasKindInState(KindOfVariant(variant), 0);
}

void ChameleonTile::Awake()
{
    DefaultTile::Awake();
    TileAnimator = GetComponentInChildren<TavixEngine::Animator>();
    TavixEngine::Transform* self = get_transform();
    // The figure is by convention the first child. Without children both Figure and FigureAnimator
    // stay null.
    Figure = self->get_childCount() > 0 ? self->GetChild(0) : nullptr;
    FigureAnimator = Live(Figure) ? Figure->GetComponent<TavixEngine::Animator>() : nullptr;
    if (Live(ChangeSound))
        BoardSounds::Register(ChangeSound, 1);
}

// The order matters: PickVariant may set the kind, and the animator parameter sent afterwards has
// to carry that new kind.
void ChameleonTile::OnEnable()
{
    DefaultTile::OnEnable();
    EnsureController();
    PickVariant();
    if (Live(TileAnimator))
        TileAnimator->SetInteger(System::String::New(kKindParameter),
                                 static_cast<int32_t>(get_Kind()));
}

// Keeps a single controller for all chameleons. A second one would also listen for settled turns
// and start a second change on each piece. Without a prefab, nothing is created and the pieces
// keep their first figure.
void ChameleonTile::EnsureController()
{
    if (Live(TavixEngine::Object::FindObjectOfType<ChameleonController>()) ||
        !Live(ControllerPrefab))
        return;
    CreateController();
}

void ChameleonTile::CreateController()
{
    ChameleonController* controller = TavixEngine::Object::Instantiate(ControllerPrefab);
    // A template kept switched off in the scene makes a copy that is off too.
    Deref(controller)->get_gameObject()->SetActive(true);
}

void ChameleonTile::PlayClearEffect(bool useEffect, float delay)
{
    SetRaised(true);
    FireTrigger(TileAnimator, kClearTrigger);
    DefaultTile::PlayClearEffect(useEffect, delay);
}

void ChameleonTile::OnTapIgnored()
{
    FireTrigger(TileAnimator, kTapTrigger);
    DefaultTile::OnTapIgnored();
}

void ChameleonTile::ShowMarker()
{
    ShowAnimatorMarker(TileAnimator, true);
    DefaultTile::ShowMarker();
}

void ChameleonTile::HideMarker()
{
    ShowAnimatorMarker(TileAnimator, false);
    DefaultTile::HideMarker();
}

void ChameleonTile::OnAnimatorStateExit(TavixEngine::Animator* animator,
                                        TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    DefaultTile::OnAnimatorStateExit(animator, state, layer);
}

// The cheap comparisons come first, so the spawner is asked only about variants that have a kind
// and differ from the current one.
bool ChameleonTile::IsAcceptable(int32_t variant)
{
    return variant != VariantIndex && variant != kKindlessVariantA &&
           variant != kKindlessVariantB && IsKindInPlay(variant);
}

// Tests the same condition as the draw loop in DrawVariant, so a true answer guarantees that the
// loop can end. A null or empty Variants array gives false.
bool ChameleonTile::HasAcceptableVariant()
{
    const int32_t count = Variants != nullptr ? Variants->get_Length() : 0;
    for (int32_t variant = 0; variant < count; ++variant)
        if (IsAcceptable(variant))
            return true;
    return false;
}

int32_t ChameleonTile::DrawVariant()
{
    // Checked first: a level without another figure in play would draw for ever.
    if (!HasAcceptableVariant())
    {
        GameLog::LogWarning("A chameleon piece has no other figure of a kind in play");
        return -1;
    }
    int32_t variant;
    // Draws again until the variant fits, which gives each acceptable figure the same chance. With
    // eight figures, variant 2 on show and kinds 1, 2 and 3 in play, the loop ends on 1 or 3. The
    // upper bound is exclusive, so the index stays inside the array.
    do
        variant = BoardRandom::Range(0, Variants->get_Length());
    while (!IsAcceptable(variant));
    return variant;
}

void ChameleonTile::PickVariant()
{
    // A piece that already has a kind keeps it, and only VariantIndex is brought in line: kind 5
    // means variant 5. No figure is switched on in this case.
    if (get_Kind() != TileKind::None)
    {
        VariantIndex = static_cast<int32_t>(get_Kind());
        return;
    }
    int32_t variant = DrawVariant();
    // Without an acceptable variant the piece stays without a kind, and VariantIndex keeps its
    // value.
    if (variant < 0)
        return;
    if (TavixEngine::GameObject* figure = (*Variants)[variant]; Live(figure))
        figure->SetActive(true);
    set_Kind(KindOfVariant(variant));
    VariantIndex = variant;
}

// The variant is drawn now, but VariantIndex changes only at the end of the coroutine. A second
// call during that time would still compare with the old figure.
void ChameleonTile::ChangeToRandomVariant()
{
    int32_t variant = DrawVariant();
    if (variant >= 0)
        StartCoroutine(ChangeVariant(variant));
}

System::Collections::IEnumerator* ChameleonTile::ChangeVariant(int32_t variant)
{
    return New<ChameleonChangeRoutine>(this, variant);
}

// Finds the figure to hide through VariantIndex, so it has to run before that field takes the new
// value. Indices outside the array and dead entries are skipped, on the hiding and on the showing
// side alike.
void ChameleonTile::ShowFigure(int32_t variant)
{
    const int32_t count = Variants != nullptr ? Variants->get_Length() : 0;
    if (VariantIndex >= 0 && VariantIndex < count && Live((*Variants)[VariantIndex]))
        (*Variants)[VariantIndex]->SetActive(false);
    if (variant >= 0 && variant < count && Live((*Variants)[variant]))
        (*Variants)[variant]->SetActive(true);
}

ManagedRoutine ChameleonChangeRoutine::Steps()
{
    // The new kind holds from the start, before the picture changes, so board logic that runs
    // during the waits already sees it.
    owner->set_Kind(ChameleonTile::KindOfVariant(variant));
    // The random wait staggers the chameleons, which all start in the same loop, so their sounds
    // and animations do not coincide.
    co_yield New<TavixEngine::WaitForSeconds>(BoardRandom::Range(0.0f, kMaxChangeDelay));
    if (Live(owner->ChangeSound))
        BoardSounds::Play(owner->ChangeSound);
    FireTrigger(owner->FigureAnimator, kChangeTrigger);
    co_yield New<TavixEngine::WaitForSeconds>(kFigureDelay);
    // The figure switches half a second into the change animation. The kind is then set once more,
    // which overrides any other kind given to the piece during the waits.
    owner->ShowFigure(variant);
    owner->set_Kind(ChameleonTile::KindOfVariant(variant));
    owner->VariantIndex = variant;
    current = nullptr;
}

void ChameleonController::Start()
{
    Subscribe();
    // Remembers the limit at the start, so a board that settles before the first move does not
    // trigger a change.
    LastLimitValue = CurrentLimitValue();
    SwapController* controller = SwapController::get_Instance();
    if (Live(controller) && Live(controller->get_Rules()))
        controller->get_Rules()->FindMatches();
    BoardReports::EvaluateCellComponents();
}

void ChameleonController::OnDisable()
{
    Unsubscribe();
}

void ChameleonController::Subscribe()
{
    SwapController::add_AfterBoardSettled(
        System::Action::Bind<&ChameleonController::OnTurnSettled>(this));
}

void ChameleonController::Unsubscribe()
{
    // This is a new delegate, not the one that was added; removal works because delegates with the
    // same target and method count as equal.
    SwapController::remove_AfterBoardSettled(
        System::Action::Bind<&ChameleonController::OnTurnSettled>(this));
}

// The value -1 stands for no limit. It then equals the remembered -1 on each turn, so chameleons
// do not change in such a level.
int32_t ChameleonController::CurrentLimitValue()
{
    SwapController* controller = SwapController::get_Instance();
    LevelLimit* limit = Live(controller) ? controller->get_Limit() : nullptr;
    return Live(limit) ? limit->GetRemaining() : -1;
}

// A changed limit marks a spent move. If it was 20 and a swap leaves 19, the cycle runs and stores
// 19; settling again at 19, for instance after matches the change itself caused, does nothing.
void ChameleonController::OnTurnSettled()
{
    SwapController* controller = SwapController::get_Instance();
    if (!Live(controller) || controller->get_InputLocked() || CurrentLimitValue() == LastLimitValue)
        return;
    ChameleonList* chameleons = GetChameleons();
    if (chameleons->get_Count() > 0)
        StartCoroutine(ChangeAll(chameleons));
}

// Works only while GetChameleons has a list in the found field, since the callback receives
// nothing but the cell.
void ChameleonController::AddIfChameleon(BoardCell* cell)
{
    if (!Live(cell))
        return;
    DefaultTile* tile = cell->get_Tile();
    if (Live(tile) && Live(As<ChameleonTile>(tile)))
        found->Add(tile);
}

ChameleonList* ChameleonController::GetChameleons()
{
    found = New<ChameleonList>();
    SwapController* controller = SwapController::get_Instance();
    if (Live(controller) && Live(controller->get_Board()))
        controller->get_Board()->ForEachCell(
            CellAction::Bind<&ChameleonController::AddIfChameleon>(this), true);
    // The field is emptied before returning, so the controller keeps no hold on the list and the
    // next walk starts with a new one.
    ChameleonList* chameleons = found;
    found = nullptr;
    return chameleons;
}

System::Collections::IEnumerator* ChameleonController::ChangeAll(ChameleonList* chameleons)
{
    return New<ChameleonCycleRoutine>(this, chameleons);
}

ManagedRoutine ChameleonCycleRoutine::Steps()
{
    if (chameleons != nullptr && chameleons->get_Count() != 0)
    {
        // The activity count and the gesture lock are taken together and given back after the
        // wait. Each needs its counterpart below, or the board would stay busy or locked.
        BoardActivityCounter::get_Instance()->Increment();
        Deref(GestureRouter::get_Instance())->Lock();
        co_yield BoardConstants::get_Instance()->get_EndOfFrame();
        // The list was built before the wait for the end of the frame, so each entry is tested
        // again; a piece destroyed in between is skipped.
        for (int32_t i = 0; i < chameleons->get_Count(); ++i)
            if (auto* chameleon = As<ChameleonTile>(chameleons->get_Item(i)); Live(chameleon))
                chameleon->ChangeToRandomVariant();
        co_yield New<TavixEngine::WaitForSeconds>(kCycleSeconds);
        // Stored before the match search below, so the settling that follows from new matches is
        // not taken for another spent move.
        owner->LastLimitValue = owner->CurrentLimitValue();
        Deref(GestureRouter::get_Instance())->Unlock();
        BoardActivityCounter::get_Instance()->Decrement();
        SwapController* controller = SwapController::get_Instance();
        // The new kinds may have formed groups without any swap, so matches are searched once the
        // changes are complete and the board is released.
        if (Live(controller) && Live(controller->get_Rules()))
            controller->get_Rules()->FindMatches();
        BoardReports::EvaluateCellComponents();
    }
    current = nullptr;
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ChameleonTile, "Game.Board", "Game.Puzzle",
                                 "ChameleonTile", CHAMELEON_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ChameleonController, "Game.Board", "Game.Puzzle",
                                 "ChameleonController", CHAMELEON_CONTROLLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ChameleonChangeRoutine, "Game.Board", "Game.Puzzle",
                                 "ChameleonChangeRoutine", CHAMELEON_CHANGE_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ChameleonCycleRoutine, "Game.Board", "Game.Puzzle",
                                 "ChameleonCycleRoutine", CHAMELEON_CYCLE_ROUTINE_MEMBERS);
