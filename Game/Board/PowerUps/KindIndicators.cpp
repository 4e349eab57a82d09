/*
 * Drives the entries of a kind picker and the selector that owns them. An entry asks the current
 * board's spawner whether its kind is in play and remembers a yes; from then on its highlight can
 * be switched. Choosing a kind clears the highlights, lights the matching entry and passes the
 * kind to the listener. Entries must have refreshed while the board was available, or they ignore
 * highlighting.
 */
#include "Game/Board/PowerUps/KindIndicators.h"

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/PowerUps/PowerUpKinds.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"

namespace Game::Board
{
const char* const kSelectorTrigger = "Hide";

namespace
{
// Whether the current board's spawner makes plain pieces of the kind; no
// kind is in play without a board.
bool KindInPlay(int32_t kind)
{
    // Each step is checked in turn, so a missing controller, board or spawner gives false instead
    // of an exception.
    SwapController* controller = SwapController::get_Instance();
    Board* board = Live(controller) ? controller->get_Board() : nullptr;
    TileSpawner* spawner = Live(board) ? board->get_Spawner() : nullptr;
    return Live(spawner) && spawner->HasKindInState(static_cast<TileKind>(kind), 0);
}

void Show(TavixEngine::Component* component, bool shown)
{
    if (Live(component))
        component->get_gameObject()->SetActive(shown);
}
}  // namespace

void KindIndicator::Refresh()
{
    if (auto* layout = GetComponent<TavixEngine::RectTransform>(); Live(layout))
        layout->set_localScale({1.0f, 1.0f, 1.0f});
    // Only ever set, so a later refresh without a board keeps an entry that was once in play.
    if (KindInPlay(IndicatorKind))
        InPlay = true;
    Show(AbsentObject, !InPlay);
    Show(InPlayObject, InPlay);
}

void KindIndicator::SetShown(bool shown)
{
    // An entry whose kind is not in play stays unlit even when its kind is selected.
    if (InPlay && Live(IndicatorTarget))
        IndicatorTarget->SetActive(shown);
}

void IndicatorSelector::Select(int32_t kind)
{
    // Clearing comes first so that the matching entry, lit last, is the one left on. The listener
    // is told after the display is up to date.
    HideAll();
    SetOthers(kind, false);
    SetMatching(kind, true);
    if (Live(Listener))
        Listener->SetKind(kind);
}

void IndicatorSelector::HideAll()
{
    // The null test sits in the loop condition, so a selector without a list does nothing; null or
    // destroyed entries are skipped.
    for (int32_t i = 0; Indicators != nullptr && i < Indicators->get_Count(); ++i)
        if (KindIndicator* indicator = Indicators->get_Item(i); Live(indicator))
            SetMatching(indicator->IndicatorKind, false);
}

void IndicatorSelector::SetOthers(int32_t kind, bool shown)
{
    for (int32_t i = 0; Indicators != nullptr && i < Indicators->get_Count(); ++i)
    {
        KindIndicator* indicator = Indicators->get_Item(i);
        if (Live(indicator) && indicator->IndicatorKind != kind)
            indicator->SetShown(shown);
    }
}

void IndicatorSelector::SetMatching(int32_t kind, bool shown)
{
    for (int32_t i = 0; Indicators != nullptr && i < Indicators->get_Count(); ++i)
    {
        KindIndicator* indicator = Indicators->get_Item(i);
        if (Live(indicator) && indicator->IndicatorKind == kind)
        {
            indicator->SetShown(shown);
            // Stops at the first match: with entries of kinds 2, 3 and 3, asking for 3 changes
            // only the second.
            return;
        }
    }
}

void IndicatorSelector::Close()
{
    // The trigger has to be set while the selector is still active, so its object is hidden last.
    FireTrigger();
    if (Live(ClosedObject))
        ClosedObject->SetActive(true);
    get_gameObject()->SetActive(false);
}

void IndicatorSelector::Finish()
{
    FireTrigger();
    // Unlike Close, this leaves the selector's object active; what follows is up to the listener.
    if (Live(Listener))
        Listener->Finish();
}

void IndicatorSelector::FireTrigger()
{
    if (Live(SelectorAnimator))
        SelectorAnimator->SetTrigger(System::String::New(kSelectorTrigger));
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::KindIndicator, "Game.Board", "Game.Puzzle",
                                 "KindIndicator", KIND_INDICATOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::IndicatorSelector, "Game.Board", "Game.Puzzle",
                                 "IndicatorSelector", INDICATOR_SELECTOR_MEMBERS);
