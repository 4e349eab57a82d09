/*
 * Turns drags and taps into swaps, activations or events for the board. Subscribe binds the
 * virtual OnDrag and OnTap to the recognisers, so each subclass decides through its overrides what
 * a gesture does, while the base supplies the hit tests, the filter and the controller lookup.
 * Selected carries a piece between steps: DragSwapInput keeps it from one tap to the next, the
 * tap-only kinds just within one tap. Lock and Unlock switch the whole game object, whereas Block
 * leaves it active and only changes a count that the overrides read.
 */
#include "Game/Board/Controller/GestureRouter.h"

#include <cstdlib>
#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/BoardConstants.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/LayerMask.h"

namespace Game::Board
{
using Tavix::Gestures::Gesture;
using Tavix::Gestures::GestureHandler;
using Tavix::Gestures::GesturePhase;

GestureRouter* GestureRouter::Current = nullptr;
FlagHandler* GestureRouter::InputEnabledChanged = nullptr;
GestureHandler* GestureRouter::TapReceived = nullptr;

void GestureRouter::OnTap(Gesture* gesture)
{
    if (TapReceived != nullptr)
        TapReceived->Invoke(gesture);
}

void GestureRouter::Subscribe()
{
    TavixEngine::GameObject* self = get_gameObject();
    DragRecognizer = self->GetComponent<Tavix::Gestures::DragRecognizer>();
    TapRecognizer = self->GetComponent<Tavix::Gestures::TapRecognizer>();
    if (Live(DragRecognizer))
        DragRecognizer->add_OnGesture(GestureHandler::Bind<&GestureRouter::OnDrag>(this));
    if (Live(TapRecognizer))
        TapRecognizer->add_OnGesture(GestureHandler::Bind<&GestureRouter::OnTap>(this));
    Controller = SwapController::get_Instance();
}

void GestureRouter::Unsubscribe()
{
    // The handler bound here is a new one, so removal relies on handlers being matched by target
    // and method. Bind the same members as in Subscribe, or the old handler stays attached.
    if (Live(DragRecognizer))
        DragRecognizer->remove_OnGesture(GestureHandler::Bind<&GestureRouter::OnDrag>(this));
    if (Live(TapRecognizer))
        TapRecognizer->remove_OnGesture(GestureHandler::Bind<&GestureRouter::OnTap>(this));
}

void GestureRouter::SetLayerRaycast(TavixEngine::Component* component, int32_t layer, bool enabled)
{
    // The remainder is taken unsigned, so any layer lands on a bit from 0 to 31: 33 becomes 1 and
    // -1 becomes 31.
    int32_t slot = static_cast<int32_t>(static_cast<uint32_t>(layer) % 32u);
    GameLog::Log((std::string("Gestures on layer ") + std::to_string(layer) + " (" +
                  TavixEngine::LayerMask::LayerToName(slot)->ToUTF8() + ")" +
                  (enabled ? ": on" : ": off"))
                     .c_str());
    auto* raycaster = Deref(Deref(component)->GetComponent<Tavix::Gestures::ScreenRaycaster>());
    int32_t bit = static_cast<int32_t>(1u << slot);
    // The mask names the layers to ignore, so enabling clears the bit. For layer 3 that is the
    // value 8; the bits of the other layers stay as they are.
    if (enabled)
        raycaster->IgnoreLayerMask &= ~bit;
    else
        raycaster->IgnoreLayerMask |= bit;
}

bool GestureRouter::IsOnPiece(Gesture* gesture)
{
    // Only the layer is compared. An object on it may have no DefaultTile of its own, which is why
    // PieceOf looks for the piece separately.
    TavixEngine::GameObject* selection = gesture->get_Selection();
    return Live(selection) &&
           selection->get_layer() == BoardConstants::get_Instance()->get_PieceLayer();
}

DefaultTile* GestureRouter::PieceOf(Gesture* gesture, bool parentLookup)
{
    TavixEngine::GameObject* selection = gesture->get_Selection();
    if (!Live(selection))
        return nullptr;
    auto* piece = selection->GetComponent<DefaultTile>();
    // A component that is not Live is returned as nullptr, so callers can test the result with a
    // plain comparison.
    if (Live(piece) || !parentLookup)
        return Live(piece) ? piece : nullptr;
    TavixEngine::Transform* parent = selection->get_transform()->get_parent();
    piece = Live(parent) ? parent->GetComponent<DefaultTile>() : nullptr;
    return Live(piece) ? piece : nullptr;
}

SwapController* GestureRouter::BoardController()
{
    // A hub enabled before the controller woke takes it at its first gesture.
    if (!Live(Controller))
        Controller = SwapController::get_Instance();
    return Deref(Controller);
}

bool GestureRouter::Allows(DefaultTile* piece, DefaultTile* other, int32_t direction)
{
    // With no filter set, nothing is vetoed.
    return Filter == nullptr || Filter->Invoke(piece, other, direction);
}

void DragSwapInput::OnDrag(Gesture* gesture)
{
    if (BlockCount > 0)
    {
        Selected = nullptr;
        return;
    }
    // Acting only on the Started phase keeps the later phases of the same drag from asking for
    // further swaps.
    if (!IsOnPiece(gesture) || gesture->get_Phase() != GesturePhase::Started)
        return;
    // A drag on a piece drops the choice made by an earlier tap, so the next tap selects afresh.
    Selected = nullptr;
    DefaultTile* piece = PieceOf(gesture, false);
    TavixEngine::Vector2 from = gesture->get_StartPosition();
    TavixEngine::Vector2 to = gesture->get_Position();
    int32_t direction = DirectionOf(to.x - from.x, to.y - from.y);
    if (!Allows(piece, nullptr, direction))
        return;
    BoardController()->SwapInDirection(piece, direction);
}

void DragSwapInput::OnTap(Gesture* gesture)
{
    // Forgetting the earlier choice makes a blocked tap count as a first tap: it can select a
    // piece but not complete a swap.
    if (BlockCount > 0)
        Selected = nullptr;
    if (!IsOnPiece(gesture))
    {
        GestureRouter::OnTap(gesture);
        return;
    }
    if (!Live(Selected))
    {
        Selected = PieceOf(gesture, true);
        if (Selected != nullptr)
            Selected->OnTapped();
        return;
    }
    DefaultTile* tapped = PieceOf(gesture, false);
    if (!Allows(Selected, tapped, kTapSwapDirection))
    {
        Selected = nullptr;
        return;
    }
    if (BoardController()->Swap(Selected, tapped))
    {
        Selected = nullptr;
        return;
    }
    // The swap was refused, so the second piece becomes the selection and the next tap on a piece
    // is paired with it.
    Selected = tapped;
    if (Selected != nullptr)
        Selected->OnTapped();
}

// A tie goes to the horizontal and zero counts as positive: (-5, 5) gives 0, (3, -8) gives 3 and
// (0, 0) gives 2.
int32_t DragSwapInput::DirectionOf(float x, float y)
{
    if (std::abs(x) >= std::abs(y))
        return x >= 0.0f ? kDirectionCodeRight : kDirectionCodeLeft;
    return y >= 0.0f ? kDirectionCodeUp : kDirectionCodeDown;
}

bool TapActivateInput::TapSelected(Gesture* gesture)
{
    if (BlockCount > 0)
        Selected = nullptr;
    if (!IsOnPiece(gesture))
    {
        // The qualified call reaches the base version; a plain OnTap would enter the override
        // again, which calls this method, without end.
        GestureRouter::OnTap(gesture);
        return false;
    }
    Selected = PieceOf(gesture, true);
    if (Selected == nullptr)
        return false;
    Selected->OnTapped();
    if (BoardController()->TryActivateTile(Selected))
    {
        Selected = nullptr;
        return false;
    }
    return true;
}

void TapActivateInput::OnTap(Gesture* gesture)
{
    if (!TapSelected(gesture))
        return;
    // After true, Selected still holds the piece; it is used first and cleared afterwards, so no
    // choice is carried into the next tap.
    Selected->OnTapIgnored();
    Selected = nullptr;
}

TileHandler* TapNotifyInput::TapUnused = nullptr;

void TapNotifyInput::OnTap(Gesture* gesture)
{
    if (!TapSelected(gesture))
        return;
    if (TapUnused != nullptr)
        TapUnused->Invoke(Selected);
    Selected = nullptr;
}

void TapNotifyInput::add_TapUnused(TileHandler* handler)
{
    TapUnused = TileHandler::Combine(TapUnused, handler);
}

void TapNotifyInput::remove_TapUnused(TileHandler* handler)
{
    TapUnused = TileHandler::Remove(TapUnused, handler);
}

void GestureRouter::Lock()
{
    int32_t old = LockCount++;
    if (old < 0)
        return;
    TavixEngine::GameObject* self = get_gameObject();
    // Listeners hear of the change before it happens, and only if the hub is still active, so a
    // nested lock on an inactive hub raises nothing. SetActive(false) then leads to OnDisable,
    // which detaches the gesture handlers.
    if (self->get_activeInHierarchy() && InputEnabledChanged != nullptr)
        InputEnabledChanged->Invoke(false);
    self->SetActive(false);
}

void GestureRouter::Unlock()
{
    int32_t old = LockCount--;
    // After two locks the first Unlock sees 2 and returns with a count of 1; the second sees 1 and
    // switches the hub on. An extra one sees 0 and takes the count to -1, which the reset below
    // brings back to 0.
    if (old > 1)
        return;
    LockCount = 0;
    TavixEngine::GameObject* self = get_gameObject();
    if (!self->get_activeInHierarchy() && InputEnabledChanged != nullptr)
        InputEnabledChanged->Invoke(true);
    self->SetActive(true);
}

void GestureRouter::Unblock()
{
    // Stopping at 0 keeps an extra Unblock from cancelling a later Block.
    if (BlockCount > 0)
        --BlockCount;
}

void GestureRouter::add_InputEnabledChanged(FlagHandler* handler)
{
    // Combine and Remove return the handler to keep, so the result must be stored. With no
    // handlers left it is null, hence the checks before each Invoke.
    InputEnabledChanged = FlagHandler::Combine(InputEnabledChanged, handler);
}

void GestureRouter::remove_InputEnabledChanged(FlagHandler* handler)
{
    InputEnabledChanged = FlagHandler::Remove(InputEnabledChanged, handler);
}

void GestureRouter::add_TapReceived(GestureHandler* handler)
{
    TapReceived = GestureHandler::Combine(TapReceived, handler);
}

void GestureRouter::remove_TapReceived(GestureHandler* handler)
{
    TapReceived = GestureHandler::Remove(TapReceived, handler);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::GestureRouter, "Game.Board", "Game.Puzzle",
                                 "GestureRouter", GESTURE_ROUTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SwapFilter, "Game.Board", "Game.Puzzle", "SwapFilter",
                                 SWAP_FILTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::DragSwapInput, "Game.Board", "Game.Puzzle",
                                 "DragSwapInput", DRAG_SWAP_INPUT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TapActivateInput, "Game.Board", "Game.Puzzle",
                                 "TapActivateInput", TAP_ACTIVATE_INPUT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TapNotifyInput, "Game.Board", "Game.Puzzle",
                                 "TapNotifyInput", TAP_NOTIFY_INPUT_MEMBERS);
