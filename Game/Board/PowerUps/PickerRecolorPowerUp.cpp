/*
 * Adds a kind picker to the recolour power-up, extending each base step with its own. Init links
 * the selector to this item and silences the ordinary hints; a chosen kind comes back through
 * SetKind and later picks the effect's texture. While its hint is on, SetHint marks the pieces a
 * recolour could change and schedules a refresh. HidePicker undoes this: it cancels the refresh,
 * enables the hints again and closes the selector.
 */
#include "Game/Board/PowerUps/PickerRecolorPowerUp.h"

#include <algorithm>
#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/HintingMatchRules.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/PowerUps/KindIndicators.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
void PickerRecolorPowerUp::Init()
{
    RecolorPowerUp::Init();
    if (!Live(Picker))
        return;
    Selector = Picker->GetComponent<IndicatorSelector>();
    if (!Live(Selector))
        return;
    // Without this link the selector's choices would not reach SetKind.
    Selector->Listener = this;
    Selector->get_gameObject()->SetActive(true);
    if (Live(Selector->SelectorAnimator))
        Selector->SelectorAnimator->set_enabled(true);
    // Starts the picker with no highlight left over from an earlier use.
    Selector->HideAll();
    if (Live(Selector->ClosedObject))
        Selector->ClosedObject->SetActive(false);
    HintMarkers::SetEnabled(false);
    HintMarkers::HideInLevel();
}

void PickerRecolorPowerUp::SetKind(int32_t kind)
{
    // A separate copy of the kind, kept for SpawnEffect's texture lookup.
    PickedKind = kind;
    RecolorPowerUp::SetKind(kind);
}

void PickerRecolorPowerUp::SetHint(bool on)
{
    // Old markers go first, since the set of pieces to mark may have changed since the last
    // refresh.
    HintMarkers::HideInLevel();
    RecolorPowerUp::SetHint(on);
    SwapController* controller = SwapController::get_Instance();
    Board* board = Live(controller) ? controller->get_Board() : nullptr;
    if (Live(board))
    {
        auto* marked = New<System::Collections::Generic::List<DefaultTile*>>();
        // The board's configured rows, within the board a short one has.
        const int32_t rows = std::min(board->VisibleRows, board->get_Height());
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < board->get_Width(); ++column)
            {
                BoardCell* cell = board->GetCell(row, column);
                DefaultTile* piece = Live(cell) ? cell->get_Tile() : nullptr;
                // Only pieces in state 0 qualify, and one already of the chosen kind is left out
                // because recolouring would not change it.
                if (Live(piece) && piece->State == 0 &&
                    static_cast<int32_t>(piece->get_Kind()) != ChosenKind)
                    marked->Add(piece);
            }
        HintMarkers::Show(marked);
    }
    // Schedules one delayed call by name; turning the hint off adds none, but does not cancel one
    // already pending.
    if (on)
        Invoke(System::String::New(kRefreshHintName), kHintRefreshSeconds);
}

void PickerRecolorPowerUp::SpawnEffect(TavixEngine::GameObject* effectTemplate, bool flip,
                                       TavixEngine::Vector3 position)
{
    RecolorPowerUp::SpawnEffect(effectTemplate, flip, position);
    if (!Live(EffectMaterial))
        return;
    // The kind is used directly as an index: with 4 textures, kinds 0 to 3 fit, while 4 or a
    // negative kind is logged and the material keeps its texture.
    if (KindTextures == nullptr || PickedKind < 0 || PickedKind >= KindTextures->get_Length())
    {
        GameLog::LogError(System::String::New(
            ("PickerRecolorPowerUp: no texture for kind " + std::to_string(PickedKind)).c_str()));
        return;
    }
    if (TavixEngine::Texture* texture = KindTextures->Data()[PickedKind]; Live(texture))
        EffectMaterial->SetTexture(System::String::New(kKindTextureProperty), texture);
}

void PickerRecolorPowerUp::MarkTargets()
{
    if (!Live(TargetMarkerPrefab) || !Live(TargetCell))
        return;
    ExtraEffect = TavixEngine::Object::Instantiate(TargetMarkerPrefab);
    // Takes x and y from the target cell but a fixed depth, so the marker's z does not depend on
    // the cell's.
    TavixEngine::Vector3 at = TargetCell->get_transform()->get_position();
    ExtraEffect->get_transform()->set_position({at.x, at.y, kTargetMarkerDepth});
}

void PickerRecolorPowerUp::HidePicker()
{
    RecolorPowerUp::HidePicker();
    if (!Live(Picker))
        return;
    if (Live(Selector) && Live(Selector->SelectorAnimator))
        Selector->SelectorAnimator->SetTrigger(System::String::New(kPickerCloseTrigger));
    // Cancelled before the markers are hidden, as a pending refresh would otherwise bring them
    // back after the picker has closed.
    CancelInvoke(System::String::New(kRefreshHintName));
    HintMarkers::HideInLevel();
    HintMarkers::SetEnabled(true);
    // Comes last because Close deactivates the selector's object, and the trigger above needs its
    // animator still active.
    if (Live(Selector))
        Selector->Close();
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PickerRecolorPowerUp, "Game.Board", "Game.Puzzle",
                                 "PickerRecolorPowerUp", PICKER_RECOLOR_POWER_UP_MEMBERS);
