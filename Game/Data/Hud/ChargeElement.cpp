/*
 * Gathers awarded points into Charge, announces when the element is full, and empties it once the
 * power-up with its PowerUpId finishes. Start subscribes to both sources, and each award ends in
 * RefreshState, which sets IsCharged and raises either Charged or ChargeChanged. Both events are
 * static, so a listener hears from every element and tells them apart by the one passed to it.
 */
#include "Game/Data/Hud/ChargeElement.h"

#include <cmath>

#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Hud/LevelWidgets.h"
#include "Game/Data/ServiceCalls.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Data
{
using namespace Game::Board;

const char* const kChargedLogText = "ChargeElement: charged";
const char* const kChargeChangedLogText = "ChargeElement: charge changed";

ChargeElementHandler* ChargeElement::Charged = nullptr;
ChargeRatioHandler* ChargeElement::ChargeChanged = nullptr;

void ChargeElement::Start()
{
    // Initialize comes first so that no event subscribed to here reaches the element before it has
    // run.
    Initialize();
    Subscribe();
}

void ChargeElement::ShowButton()
{
    // FindButton does more than search: it also links and refreshes the button it returns.
    PowerUpButton* button = FindButton();
    if (button != nullptr &&
        !(button->get_gameObject()->get_activeInHierarchy() && button->get_enabled()))
        button->get_gameObject()->SetActive(true);
}

void ChargeElement::Subscribe()
{
    g_ServiceCalls.Filled().addPointsAwarded(
        PointsHandler::Bind<&ChargeElement::OnPointsAwarded>(this));
    PowerUp::add_Finished(PowerUpHandler::Bind<&ChargeElement::OnPowerUpFinished>(this));
}

// The handlers are bound anew here, so the methods and the instance must stay the same as in
// Subscribe for the removal to find them.
void ChargeElement::Unsubscribe()
{
    g_ServiceCalls.Filled().removePointsAwarded(
        PointsHandler::Bind<&ChargeElement::OnPointsAwarded>(this));
    PowerUp::remove_Finished(PowerUpHandler::Bind<&ChargeElement::OnPowerUpFinished>(this));
}

void ChargeElement::OnPointsAwarded(float points, ScoreEntryList* entries)
{
    // The first award after the power-up finished is dropped whatever it holds, and that uses up
    // the flag.
    if (SkipNextAward)
        SkipNextAward = false;
    else if (IsFull() || entries == nullptr || entries->get_Count() == 0)
        SkipNextAward = false;
    else
    {
        // Each entry gets an equal share: 30 points over three entries with one match add 10 *
        // MatchWeight + 20 * OtherWeight. The branch above has already ruled out a count of zero.
        const float share = points / float(entries->get_Count());
        for (int32_t i = 0; i < entries->get_Count(); ++i)
            Charge += share * (Matches(entries->get_Item(i)) ? MatchWeight : OtherWeight);
        SkipNextAward = false;
    }
    RefreshState();
}

float ChargeElement::GetChargeRatio()
{
    // A target of zero or less gives 0 instead of a division by zero. The ratio is not capped: a
    // Charge of 15 with a target of 10 gives 1.5.
    return TargetCharge > 0.0f ? std::fabs(Charge / TargetCharge) : 0.0f;
}

void ChargeElement::SetAvailable(bool available)
{
    IsAvailable = available;
    if (PowerUpButton* button = FindButton(); button != nullptr)
        button->IsAvailable = available;
}

bool ChargeElement::Matches(ScoreEntry* entry)
{
    if (entry == nullptr)
        return false;
    if (UseStateFilter && entry->State != FilterState)
        return false;
    // The filters combine, so an entry must pass each one that is switched on; with both off, any
    // non-null entry matches.
    if (UseKindFilter)
        return int32_t(entry->Variant) == FilterKind;
    return true;
}

void ChargeElement::RefreshState()
{
    // An award to an element that is already full still gets here, so Charged is raised again each
    // time and its listeners must tolerate repeats.
    if (IsFull())
    {
        IsCharged = true;
        RaiseCharged();
    }
    else
    {
        IsCharged = false;
        RaiseChargeChanged();
    }
}

void ChargeElement::RaiseCharged()
{
    GameLog::Log(kChargedLogText);
    if (Charged != nullptr)
        Charged->Invoke(this);
}

void ChargeElement::RaiseChargeChanged()
{
    GameLog::Log(kChargeChangedLogText);
    if (ChargeChanged != nullptr)
        ChargeChanged->Invoke(this, GetChargeRatio());
}

PowerUpButton* ChargeElement::FindButton()
{
    if (PowerUpId == nullptr)
        return nullptr;
    // The search runs over the loaded buttons on each call and nothing is cached, so avoid calling
    // it every frame.
    auto* buttons = TavixEngine::Object::FindObjectsOfType(System::TypeOf<PowerUpButton>());
    for (int32_t i = 0; i < buttons->get_Length(); ++i)
    {
        auto* button = As<PowerUpButton>(buttons->Data()[i]);
        if (Live(button) && button->Id != nullptr && button->Id->Equals(PowerUpId))
        {
            button->IsLinked = true;
            button->Refresh();
            return button;
        }
    }
    return nullptr;
}

void ChargeElement::OnPowerUpFinished(PowerUp* powerUp)
{
    // An element that is not charged keeps its partial charge when a power-up finishes, even one
    // with its own id.
    if (!IsCharged)
        return;
    System::String* id = Deref(powerUp)->Id;
    if (id == nullptr || !id->Equals(PowerUpId))
        return;
    // The charge is cleared before the event is raised, because the ratio sent to listeners is
    // computed from it and has to be 0.
    Charge = 0.0f;
    IsCharged = false;
    SkipNextAward = true;
    RaiseChargeChanged();
}

void ChargeElement::add_Charged(ChargeElementHandler* handler)
{
    Charged = ChargeElementHandler::Combine(Charged, handler);
}

void ChargeElement::remove_Charged(ChargeElementHandler* handler)
{
    Charged = ChargeElementHandler::Remove(Charged, handler);
}

void ChargeElement::add_ChargeChanged(ChargeRatioHandler* handler)
{
    ChargeChanged = ChargeRatioHandler::Combine(ChargeChanged, handler);
}

void ChargeElement::remove_ChargeChanged(ChargeRatioHandler* handler)
{
    ChargeChanged = ChargeRatioHandler::Remove(ChargeChanged, handler);
}

// Stores the two values and nothing else; the charge state is not refreshed and no event is
// raised.
void ConfigurableChargeElement::Configure(int32_t setting, int32_t argument)
{
    Setting = setting;
    Argument = argument;
}
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ChargeElementHandler, "Game.Data", "Game.Puzzle",
                                 "ChargeElementHandler", CHARGE_ELEMENT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ChargeRatioHandler, "Game.Data", "Game.Puzzle",
                                 "ChargeRatioHandler", CHARGE_RATIO_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ChargeElement, "Game.Data", "Game.Puzzle",
                                 "ChargeElement", CHARGE_ELEMENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ConfigurableChargeElement, "Game.Data", "Game.Puzzle",
                                 "ConfigurableChargeElement", CONFIGURABLE_CHARGE_ELEMENT_MEMBERS);
