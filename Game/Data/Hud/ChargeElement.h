#pragma once
// ChargeElement: the base of a level's charge elements. It fills a charge
// from the points the player scores (each scored piece weighted by a filter
// on its state and kind) and makes its power-up usable once the charge is
// full; when that power-up's effect ends the charge empties, and the award
// its own clearing brings is ignored. ConfigurableChargeElement is the kind
// the level controller configures with the level's charge setting.

#include <cstdint>

#include "Game/Data/Hud/ScoreEntry.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class PowerUp;
}  // namespace Game::Board

namespace Game::Data
{
class ChargeElement;
class PowerUpButton;

// The game log's lines of the two events.
extern const char* const kChargedLogText;
extern const char* const kChargeChangedLogText;

#define CHARGE_ELEMENT_HANDLER_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class ChargeElementHandler final
    : public System::TypedDelegate<ChargeElementHandler, void(ChargeElement*)>
{
    TAVIX_MANAGED_CLASS(ChargeElementHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(CHARGE_ELEMENT_HANDLER_MEMBERS)
};

#define CHARGE_RATIO_HANDLER_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class ChargeRatioHandler final
    : public System::TypedDelegate<ChargeRatioHandler, void(ChargeElement*, float)>
{
    TAVIX_MANAGED_CLASS(ChargeRatioHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(CHARGE_RATIO_HANDLER_MEMBERS)
};

#define CHARGE_ELEMENT_MEMBERS(X)                                                                  \
    X(Field, System::String*, PowerUpId, kScriptingFieldPublic)                                    \
    X(Field, bool, IsCharged, kScriptingFieldPublic)                                               \
    X(Field, bool, IsAvailable, kScriptingFieldPublic)                                             \
    X(Field, int32_t, FilterState, kScriptingFieldPublic)                                          \
    X(Field, int32_t, FilterKind, kScriptingFieldPublic)                                           \
    X(Field, bool, UseStateFilter, kScriptingFieldPublic)                                          \
    X(Field, bool, UseKindFilter, kScriptingFieldPublic)                                           \
    X(Field, float, MatchWeight, kScriptingFieldPublic)                                            \
    X(Field, float, OtherWeight, kScriptingFieldPublic)                                            \
    X(Field, float, TargetCharge, kScriptingFieldPublic)                                           \
    X(Field, float, Charge, kScriptingFieldPublic)                                                 \
    X(Field, bool, SkipNextAward, kScriptingFieldPublic)                                           \
    X(Static, ChargeElementHandler*, Charged, kScriptingFieldPrivate)                              \
    X(Static, ChargeRatioHandler*, ChargeChanged, kScriptingFieldPrivate)                          \
    X(Methods, Start, Initialize, OnDestroy, Show, GetPresentation, ShowButton, Subscribe,         \
      Unsubscribe, OnPointsAwarded, GetChargeRatio, IsFull, SetAvailable, Matches, HasExtra,       \
      RefreshState, RaiseCharged, RaiseChargeChanged, FindButton, OnPowerUpFinished)               \
    X(Events, Charged, ChargeChanged)

class ChargeElement : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ChargeElement, TavixEngine::MonoBehaviour)

    // Initialize, then Subscribe.
    void Start();

    // Virtual operations, in their slot order.
    virtual void Initialize() {}
    // The engine's message when the element goes: Unsubscribe.
    virtual void OnDestroy() { Unsubscribe(); }
    virtual void Show() { ShowButton(); }
    virtual TavixEngine::Object* GetPresentation() { return nullptr; }
    // Activates the power-up's button when it is not both active and enabled.
    virtual void ShowButton();
    // The score manager's PointsAwarded and the power-ups' Finished.
    virtual void Subscribe();
    virtual void Unsubscribe();
    // Shares the points among the entries and adds each one's weighted share
    // (uncapped); a skipped, full or empty award only refreshes the state.
    virtual void OnPointsAwarded(float points, ScoreEntryList* entries);
    // |Charge / TargetCharge| for a positive target, else 0.
    virtual float GetChargeRatio();
    virtual bool IsFull() { return GetChargeRatio() >= 1.0f; }
    // Also the button's availability, when the element has a button.
    virtual void SetAvailable(bool available);
    // The state filter and the kind filter, each while switched on.
    virtual bool Matches(ScoreEntry* entry);
    virtual bool HasExtra() { return false; }
    // Charged when full, else ChargeChanged: exactly one of the two.
    virtual void RefreshState();
    virtual void RaiseCharged();
    virtual void RaiseChargeChanged();

    // The first live button of PowerUpId, marked as linked and refreshed; null when none.
    PowerUpButton* FindButton();
    // A charged element of the finished power-up's id empties and skips the next award.
    void OnPowerUpFinished(Game::Board::PowerUp* powerUp);

    static void add_Charged(ChargeElementHandler* handler);
    static void remove_Charged(ChargeElementHandler* handler);
    static void add_ChargeChanged(ChargeRatioHandler* handler);
    static void remove_ChargeChanged(ChargeRatioHandler* handler);

    TAVIX_MANAGED_MEMBERS(CHARGE_ELEMENT_MEMBERS)
};

#define CONFIGURABLE_CHARGE_ELEMENT_MEMBERS(X)                                                     \
    X(Field, bool, AcceptsSettings, kScriptingFieldPublic)                                         \
    X(Field, int32_t, Setting, kScriptingFieldPublic)                                              \
    X(Field, int32_t, Argument, kScriptingFieldPublic)                                             \
    X(Methods, AcceptsSetting, Configure)

// A charge element that takes the level's charge setting.
class ConfigurableChargeElement : public ChargeElement
{
    TAVIX_MANAGED_CLASS(ConfigurableChargeElement, ChargeElement)

    // Virtual operations, in their slot order.
    virtual bool AcceptsSetting() { return AcceptsSettings; }
    // Keeps the setting and its argument.
    virtual void Configure(int32_t setting, int32_t argument);

    TAVIX_MANAGED_MEMBERS(CONFIGURABLE_CHARGE_ELEMENT_MEMBERS)
};
}  // namespace Game::Data
