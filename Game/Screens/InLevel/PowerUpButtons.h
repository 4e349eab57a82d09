#pragma once
// The in-level bar's power-up button: one item of the board's power-up
// inventory with its icon, the uses the player owns and, for an item earned
// through the level's charge element, a charge bar. A tap selects the item
// (a second tap deselects it), turns a full charge into one use first, or
// opens the store's product detail when the player owns none; the button
// shows the item's information panel while it is selected, follows the
// power-ups' start, cancel and finish, the purchases and the tutorial's
// pointers. It extends the least button the bar and the charge element
// know: its Id is the item's key, its Count the uses last read and its
// CountLabel the plain counter's label.

#include <cstdint>

#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Game/Data/Hud/LevelWidgets.h"
#include "Game/Services/StoreManager.h"

namespace TavixEngine
{
class AudioClip;
class RectTransform;
class Sprite;
namespace UI
{
class Button;
class Image;
}  // namespace UI
}  // namespace TavixEngine

namespace Game::Board
{
class PowerUp;
}  // namespace Game::Board

namespace Game::Services
{
class ScreenBase;
class TutorialPopup;
}  // namespace Game::Services

namespace Game::Screens
{
// The six items of the information panel, each with its title, its
// description's localisation key and two palette colours; the repeating
// fill's and the settled power-up's method names.
struct PowerUpInfo
{
    const char* id;
    const char* title;
    const char* descriptionKey;
    int32_t colour;
    int32_t outlineColour;
};
extern const PowerUpInfo kPowerUpInfos[6];
extern const char* const kAnimateChargeMethod;
extern const char* const kPowerUpSettledMethod;

#define GAME_SCREENS_POWER_UP_BUTTON_MEMBERS(X)                                                    \
    X(Field, TavixEngine::Component*, SelectionMark, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::UI::Text*, TitleLabel, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::UI::Text*, DescriptionLabel, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::GameObject*, InfoPanel, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::UI::Image*, Icon, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::Sprite*, AvailableSprite, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Sprite*, UnavailableSprite, kScriptingFieldPublic)                       \
    X(Field, TavixEngine::Component*, LockedMark, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::GameObject*, PlainCounter, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::GameObject*, ChargeBar, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::GameObject*, ChargedMark, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::UI::Text*, ChargeCountLabel, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::RectTransform*, ChargeFill, kScriptingFieldPublic)                       \
    X(Field, System::String*, ProductId, kScriptingFieldPublic)                                    \
    X(Field, TavixEngine::UI::Button*, Button, kScriptingFieldPrivate)                             \
    X(Field, bool, Charged, kScriptingFieldPrivate)                                                \
    X(Field, bool, ShowCount, kScriptingFieldPublic)                                               \
    X(Field, bool, UsesCharge, kScriptingFieldPublic)                                              \
    X(Field, float, FillShown, kScriptingFieldPrivate)                                             \
    X(Field, float, FillTarget, kScriptingFieldPrivate)                                            \
    X(Field, TavixEngine::GameObject*, TutorialMark, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::GameObject*, PanelExtra, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::AudioClip*, ChargedSound, kScriptingFieldPublic)                         \
    X(Field, bool, Ready, kScriptingFieldPrivate)                                                  \
    X(Field, bool, Busy, kScriptingFieldPrivate)                                                   \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, OnDisable, UpdateAvailability, UpdateCount, UpdateIcon, SetCharge,        \
      AnimateCharge, RestoreCount, ShowInfo, HideHighlights, OnClick, OnPowerUpSettled)

class PowerUpButton : public Game::Data::PowerUpButton
{
    TAVIX_MANAGED_CLASS(PowerUpButton, Game::Data::PowerUpButton)

    void ctor() { ShowCount = true; }

    // The bar's set-up: the base's, and the information panel hidden.
    void SetUp() override;
    // The button disabled, the availability, count and icon; ready once play is on.
    void Refresh() override;

    void OnEnable();
    void OnDisable();
    void UpdateAvailability();
    void UpdateCount();
    void UpdateIcon();
    // The fill moves towards this item's meter's fraction (a lower one at
    // once), with the charged mark when full.
    void SetCharge(Game::Data::ChargeElement* meter, float fraction);
    // One step of 0.01 of the fill, never past the target.
    void AnimateCharge();
    void RestoreCount();
    void ShowInfo(System::String* selectedId);
    void HideHighlights();
    void OnClick();

    void OnInputLocked();
    void OnPlayBegan();
    void OnScreenHidden(Game::Services::ScreenBase* screen);
    void OnPowerUpStarted(Game::Board::PowerUp* powerUp);
    void OnPowerUpCancelled(Game::Board::PowerUp* powerUp);
    void OnPowerUpFinished(Game::Board::PowerUp* powerUp);
    void OnPowerUpSettled();
    void OnChargeChanged(Game::Data::ChargeElement* meter, float fraction);
    void OnChargeFull(Game::Data::ChargeElement* meter) { SetCharge(meter, 1.0f); }
    void OnPurchaseFinished(System::String* productId, bool success,
                            Game::Data::PaymentKind payment);
    void OnHintShown(Game::Services::TutorialPopup* hint);
    void OnHintHidden(Game::Services::TutorialPopup* hint, bool flag);

    TAVIX_MANAGED_MEMBERS(GAME_SCREENS_POWER_UP_BUTTON_MEMBERS)

private:
    // The count dictionary of the board's inventory when it holds the key.
    Game::Board::PowerUpCounts* CountsWithKey();
    bool IsOwn(Game::Board::PowerUp* powerUp);
    bool PointsHere(Game::Services::TutorialPopup* hint);
    void SetButtonEnabled(bool enabled);
};
}  // namespace Game::Screens
