#include "Game/Board/PowerUps/KindIndicators.h"

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/PowerUps/PowerUpKinds.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Animator.h"
#include "Runtime/ScriptingAPI/RectTransform.h"

namespace Game::Puzzle
{
const char* const kSelectorTrigger = "Hide";

namespace
{
// Whether the current board's spawner makes plain pieces of the kind; no
// kind is in play without a board.
bool KindInPlay(int32_t kind)
{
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
    if (KindInPlay(IndicatorKind))
        InPlay = true;
    Show(AbsentObject, !InPlay);
    Show(InPlayObject, InPlay);
}

void KindIndicator::SetShown(bool shown)
{
    if (InPlay && Live(IndicatorTarget))
        IndicatorTarget->SetActive(shown);
}

void IndicatorSelector::Select(int32_t kind)
{
    HideAll();
    SetOthers(kind, false);
    SetMatching(kind, true);
    if (Live(Listener))
        Listener->SetKind(kind);
}

void IndicatorSelector::HideAll()
{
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
            return;
        }
    }
}

void IndicatorSelector::Close()
{
    FireTrigger();
    if (Live(ClosedObject))
        ClosedObject->SetActive(true);
    get_gameObject()->SetActive(false);
}

void IndicatorSelector::Finish()
{
    FireTrigger();
    if (Live(Listener))
        Listener->Finish();
}

void IndicatorSelector::FireTrigger()
{
    if (Live(SelectorAnimator))
        SelectorAnimator->SetTrigger(System::String::New(kSelectorTrigger));
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::KindIndicator, "Game.Board", "Game.Puzzle",
                             "KindIndicator")
{
    using K = Game::Puzzle::KindIndicator;
    b.Field("IndicatorKind", &K::IndicatorKind);
    b.Field("InPlayObject", &K::InPlayObject);
    b.Field("AbsentObject", &K::AbsentObject);
    b.Field("IndicatorTarget", &K::IndicatorTarget);
    b.Field("InPlay", &K::InPlay, kScriptingFieldPrivate);
    b.Method("Refresh", &K::Refresh);
    b.Method("Start", &K::Start, kScriptingMethodPrivate);
    b.Method("SetShown", &K::SetShown);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::IndicatorSelector, "Game.Board", "Game.Puzzle",
                             "IndicatorSelector")
{
    using S = Game::Puzzle::IndicatorSelector;
    b.Field("Indicators", &S::Indicators);
    b.Field("ClosedObject", &S::ClosedObject);
    b.Field("SelectorAnimator", &S::SelectorAnimator);
    b.Field("Listener", &S::Listener);
    b.Method("Select", &S::Select);
    b.Method("HideAll", &S::HideAll);
    b.Method("SetOthers", &S::SetOthers);
    b.Method("SetMatching", &S::SetMatching);
    b.Method("Close", &S::Close);
    b.Method("Finish", &S::Finish);
}
