/*
 * Draws the in-level screen's limit, score and power-up buttons. Data is pulled through the
 * current SwapController: its limit feeds the limit views, and its board's inventory supplies the
 * counts on the power-up buttons. Static events then drive the redraws, so every subscribing
 * widget must be detached by the same pairing that attached it. The limit panel picks a prefab by
 * the limit's kind and creates one view, which later events only refresh. Widget references are
 * optional for the most part, and a widget that is not Live is skipped.
 */
#include "Game/Data/Hud/LevelWidgets.h"

#include <cmath>
#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Hud/ChargeElement.h"
#include "Game/Data/ServiceCalls.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Data
{
using namespace Game::Board;
using namespace Game::Audio;
using Game::Board::Board;

const char* const kMovesLabelText = "Moves";
const char* const kSecondsSinceFirstLaunchAttr = "Seconds";
const char* const kScoreResetText = "0";
const char* const kHudTextResetText = "";

using System::String;
using TavixEngine::GameObject;
using TavixEngine::Object;

namespace
{
// Callers pass their labels unchecked; the Live test here lets a widget run without one.
void ShowText(TavixEngine::UI::Text* label, String* text)
{
    if (Live(label))
        label->set_text(text);
}

String* NumberText(int32_t number)
{
    return String::New(std::to_string(number).c_str());
}
}  // namespace

PowerUpInventory* CurrentPowerUps()
{
    SwapController* controller = SwapController::get_Instance();
    Board* board = Live(controller) ? controller->get_Board() : nullptr;
    // A break at any link of the chain gives a plain null, so callers compare with nullptr and
    // need no Live test of their own.
    return Live(board) && Live(board->get_PowerUps()) ? board->get_PowerUps() : nullptr;
}

void ChargeDisplay::Bind(ChargeElement* element)
{
    Element = element;
    // Set for a null element too, which tells a display bound to its default from one that was
    // never bound.
    Bound = true;
}

void PowerUpButton::SetUp()
{
    if (Live(Marker))
        Marker->SetActive(false);
    Refresh();
}

void PowerUpButton::SetUpPowerUp(String* id)
{
    // Stored before Refresh, which counts by Id.
    Id = id;
    Refresh();
}

void PowerUpButton::Refresh()
{
    PowerUpInventory* inventory = CurrentPowerUps();
    // No inventory or no id counts as 0, and the label is still rewritten, so an old number cannot
    // stay on it.
    Count = inventory != nullptr && Id != nullptr ? inventory->CountOf(Id) : 0;
    ShowText(CountLabel, NumberText(Count));
}

void LimitView::Start()
{
    // LevelLimitPanel::ShowLimit sets Limit on a new view without refreshing it; this call draws
    // its first number.
    if (Live(Limit))
        Refresh(Limit);
}

void LimitView::Refresh(LevelLimit* limit)
{
    // Kept even when it is not Live: a null limit clears the field but leaves Label and Shown at
    // their last values.
    Limit = limit;
    if (!Live(limit))
        return;
    // Rounded up and held at zero or above: 12.2 seconds left shows 13, 0.3 shows 1, and -0.4
    // shows 0. The display therefore reaches 0 only when no time is left.
    if (auto* time = As<TimeLimit>(limit); Live(time))
        Shown = int32_t(std::ceil(std::fmax(time->get_TimeLeft(), 0.0f)));
    else
        Shown = limit->GetRemaining();
    ShowText(Label, NumberText(Shown));
}

void ScoreBar::ResetBar()
{
    Score = 0.0f;
    LastUpdate = 0.0f;
    ++Resets;
}

void PauseLabel::SetText(String* text)
{
    // The field keeps the text even when the object has no UI text to show it.
    Text = text;
    ShowText(GetComponent<TavixEngine::UI::Text>(), text);
}

void LevelLimitPanel::Start()
{
    // The order matters: the containers and the view both depend on Limit, ShowLimit looks up its
    // prefab in the table, and it parents the view to the container that ShowContainers chose. The
    // limit is read once here, and later events redraw this same one.
    SwapController* controller = SwapController::get_Instance();
    Limit = Live(controller) ? controller->get_Limit() : nullptr;
    BuildViewTable();
    ShowContainers();
    ShowLimit();
}

void LevelLimitPanel::Subscribe()
{
    SceneControllerBase::add_LimitChanged(
        CountHandler::Bind<&LevelLimitPanel::OnLimitChanged>(this));
    TimeLimit::add_Tick(TimeLimitHandler::Bind<&LevelLimitPanel::OnTimeTick>(this));
}

void LevelLimitPanel::Unsubscribe()
{
    // The handlers are bound afresh, so removal depends on their matching the ones from Subscribe
    // by object and method.
    SceneControllerBase::remove_LimitChanged(
        CountHandler::Bind<&LevelLimitPanel::OnLimitChanged>(this));
    TimeLimit::remove_Tick(TimeLimitHandler::Bind<&LevelLimitPanel::OnTimeTick>(this));
}

void LevelLimitPanel::OnLimitChanged(int32_t)
{
    // The event's number is ignored; the view reads the remaining amount from Limit itself. Before
    // Start has made a view there is nothing to redraw.
    if (Live(View))
        View->Refresh(Limit);
}

void LevelLimitPanel::OnLimitUpdated(LevelLimit* limit)
{
    // Tick is a static event, so a limit other than the panel's can arrive here; the comparison
    // keeps it from causing a redraw.
    if (limit == Limit && Live(View))
        View->Refresh(Limit);
}

void LevelLimitPanel::OnTimeTick(TimeLimit* limit)
{
    OnLimitUpdated(limit);
}

void LevelLimitPanel::RefreshTime()
{
    if (Live(As<TimeLimit>(Limit)) && Live(View))
        View->Refresh(Limit);
}

void LevelLimitPanel::BuildViewTable()
{
    // Created before the early return, so a panel without a table has an empty map rather than a
    // null one, and ShowLimit can still set its label.
    ViewPrefabs = New<LimitViewMap>();
    if (!Live(ViewTable) || ViewTable->Entries == nullptr)
        return;
    for (int32_t i = 0; i < ViewTable->Entries->get_Length(); ++i)
    {
        LimitViewEntry* entry = Deref(ViewTable->Entries->Data()[i]);
        ViewPrefabs->Add(entry->Kind, entry);
    }
}

void LevelLimitPanel::ShowContainers()
{
    // With no limit, or one of another kind, both flags are false and both containers are hidden.
    // ActiveContainer then falls to TimeContainer.
    const bool counted = Live(As<MoveLimit>(Limit)) || Live(As<StepLimit>(Limit));
    const bool timed = Live(As<TimeLimit>(Limit));
    if (Live(CountContainer))
        CountContainer->SetActive(counted);
    if (Live(TimeContainer))
        TimeContainer->SetActive(timed);
    ActiveContainer = counted ? CountContainer : TimeContainer;
}

void LevelLimitPanel::ShowLimit()
{
    if (!Live(Limit) || ViewPrefabs == nullptr)
        return;
    LimitKind kind = LimitKind::None;
    const char* label = "";
    // Tested before MoveLimit, so a limit that passes both casts gets the Steps view. The two
    // kinds share one label.
    if (Live(As<StepLimit>(Limit)))
        kind = LimitKind::Steps, label = kMovesLabelText;
    else if (Live(As<MoveLimit>(Limit)))
        kind = LimitKind::Moves, label = kMovesLabelText;
    else if (Live(As<TimeLimit>(Limit)))
        kind = LimitKind::Time, label = kSecondsSinceFirstLaunchAttr;
    ShowText(LabelText, String::New(label));
    LimitViewEntry* entry = nullptr;
    // Null when the kind is not in the table, its entry is null or the entry has no prefab. The
    // label above is set in all these cases.
    LimitView* prefab =
        ViewPrefabs->TryGetValue(kind, entry) && entry != nullptr ? entry->Prefab : nullptr;
    // An existing view is refreshed and kept, so calling this again never adds a second one.
    if (Live(View))
        View->Refresh(Limit);
    if (!Live(prefab) || Live(View))
        return;
    View = TavixEngine::CastTo<LimitView>(Object::Instantiate(prefab));
    // Must be set before the view's Start runs, since Start draws only when it finds a limit.
    View->Limit = Limit;
    TavixEngine::Transform* container = Deref(ActiveContainer)->get_transform();
    if (auto* rect = As<TavixEngine::RectTransform>(View->get_transform()); Live(rect))
    {
        // Passing false keeps the local layout values instead of the world placement; the zero
        // offsets then put the rectangle's corners on its anchors.
        rect->SetParent(container, false);
        rect->set_offsetMin(TavixEngine::Vector2{0.0f, 0.0f});
        rect->set_offsetMax(TavixEngine::Vector2{0.0f, 0.0f});
        rect->set_localScale(TavixEngine::Vector3{1.0f, 1.0f, 0.0f});
    }
    else
        View->get_transform()->SetParent(container);
    // A world position, so it comes after the parenting in both branches and places the view on
    // its container.
    View->get_transform()->set_position(container->get_position());
}

void PowerUpBar::Show()
{
    // Prepare fills the button list that LinkFirst searches. The bar is activated last, so it
    // appears with its buttons already set up.
    Prepare();
    LinkFirst();
    get_gameObject()->SetActive(true);
}

void PowerUpBar::Prepare()
{
    // A new list on each call, so showing the bar again does not collect the same buttons twice.
    Buttons = New<System::Collections::Generic::List<PowerUpButton*>>();
    for (PowerUpButton* button : *get_gameObject()->GetComponentsInChildren<PowerUpButton>(true))
    {
        Buttons->Add(button);
        button->SetUp();
        // SetUp is virtual; hiding the marker here as well holds for overrides that leave it
        // shown.
        if (Live(button->Marker))
            button->Marker->SetActive(false);
    }
    PowerUpInventory* inventory = CurrentPowerUps();
    PowerUp* selected = inventory != nullptr ? inventory->get_Selected() : nullptr;
    if (!Live(selected) || selected->Id == nullptr)
        return;
    // Only the first button with the selected id is set up again; further buttons with that id
    // keep what SetUp gave them.
    for (int32_t i = 0; i < Buttons->get_Count(); ++i)
        if (PowerUpButton* button = Buttons->get_Item(i);
            button->Id != nullptr && button->Id->Equals(selected->Id))
        {
            button->SetUpPowerUp(selected->Id);
            break;
        }
}

void PowerUpBar::LinkFirst()
{
    if (Buttons == nullptr || Buttons->get_Count() == 0)
        return;
    PowerUp* target = Object::FindObjectOfType<PowerUp>();
    // Taken before the search below, because target may afterwards hold an inventory item, which
    // gets Owner but is not activated.
    const bool inScene = Live(target);
    PowerUpInventory* inventory = CurrentPowerUps();
    // Button order wins over inventory order. With buttons B, A and items A, B, the first button's
    // id B skips item A and matches item B; the live target then ends both loops.
    for (int32_t i = 0; !Live(target) && inventory != nullptr && inventory->Items != nullptr &&
                        i < Buttons->get_Count();
         ++i)
    {
        String* id = Buttons->get_Item(i)->Id;
        for (int32_t j = 0; id != nullptr && !Live(target) && j < inventory->Items->get_Count();
             ++j)
            if (PowerUp* item = inventory->Items->get_Item(j);
                Live(item) && item->Id != nullptr && item->Id->Equals(id))
                target = item;
    }
    if (!Live(target))
        return;
    target->Icon = Owner;
    if (inScene)
        target->Activate();
}

void ScorePanel::Subscribe()
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    services.addScoreChanged(ValueHandler::Bind<&ScorePanel::OnScoreChanged>(this));
    services.addStarsChanged(ValueHandler::Bind<&ScorePanel::OnStarsChanged>(this));
}

void ScorePanel::Unsubscribe()
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    services.removeScoreChanged(ValueHandler::Bind<&ScorePanel::OnScoreChanged>(this));
    services.removeStarsChanged(ValueHandler::Bind<&ScorePanel::OnStarsChanged>(this));
}

void ScorePanel::OnScoreChanged(float score)
{
    ShowText(ScoreText, System::SingleToText(score));
    if (Live(ScoreBar))
    {
        // Both bar values take the score here, while a star change passes only through UpdateBar.
        // After a score of 1200 and then 2 stars, a plain ScoreBar holds Score 1200 and LastUpdate
        // 2.
        ScoreBar->SetScore(score);
        ScoreBar->UpdateBar(score);
    }
}

void ScorePanel::OnStarsChanged(float stars)
{
    if (Live(ScoreBar))
        ScoreBar->UpdateBar(stars);
    // The sound player is looked up only when a clip is set, so a panel without one does not need
    // the player.
    if (Live(StarClip))
        Deref(GameSoundPlayer::get_Instance())->PlayClip(StarClip);
}

void ScorePanel::ResetView()
{
    ShowText(ScoreText, String::New(kScoreResetText));
    if (Live(ScoreBar))
        ScoreBar->ResetBar();
}

TAVIX_MANAGED_ENUM_METADATA(LimitKind, "Game.Data", "Game.Puzzle", "LimitKind");
void HudElement::ResetAndShow()
{
    // State is reset before display, so an override that draws from the state sees the fresh
    // values, and the object becomes active only after both.
    ResetState();
    ResetDisplay();
    get_gameObject()->SetActive(true);
}

void HudTextElement::Reset()
{
    ShowText(Label, String::New(kHudTextResetText));
    // Only the display is reset; ResetState is left to ResetAndShow.
    ResetDisplay();
}

void HudLimitDisplay::Attach()
{
    HudElement::Attach();
    // Each Attach needs one Detach, since a second Attach would add the handler again. Attaching
    // draws nothing by itself.
    LevelLimit::add_Changed(System::Action::Bind<&HudLimitDisplay::Refresh>(this));
}

void HudLimitDisplay::Detach()
{
    // Undone in the reverse order of Attach: the event is dropped first, then the base clears
    // Attached.
    LevelLimit::remove_Changed(System::Action::Bind<&HudLimitDisplay::Refresh>(this));
    HudElement::Detach();
}

void HudLimitDisplay::Refresh()
{
    // Looked up on every call, so the view follows the current controller's limit, unlike
    // LevelLimitPanel, which keeps the limit it found in Start.
    SwapController* controller = SwapController::get_Instance();
    if (Live(View) && Live(controller))
        View->Refresh(controller->get_Limit());
}

}  // namespace Game::Data

// Each registration names the same member list macro that the class body expands in the header, so
// both sides work from one list.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ChargeDisplay, "Game.Data", "Game.Puzzle",
                                 "ChargeDisplay", CHARGE_DISPLAY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::PowerUpButton, "Game.Data", "Game.Puzzle",
                                 "PowerUpButton", GAME_PUZZLE_POWER_UP_BUTTON_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LimitView, "Game.Data", "Game.Puzzle", "LimitView",
                                 LIMIT_VIEW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ScoreBar, "Game.Data", "Game.Puzzle", "ScoreBar",
                                 SCORE_BAR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::PauseLabel, "Game.Data", "Game.Puzzle", "PauseLabel",
                                 PAUSE_LABEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LimitViewEntry, "Game.Data", "Game.Puzzle",
                                 "LimitViewEntry", LIMIT_VIEW_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LimitViewTable, "Game.Data", "Game.Puzzle",
                                 "LimitViewTable", LIMIT_VIEW_TABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelLimitPanel, "Game.Data", "Game.Puzzle",
                                 "LevelLimitPanel", LEVEL_LIMIT_PANEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::PowerUpBar, "Game.Data", "Game.Puzzle", "PowerUpBar",
                                 POWER_UP_BAR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ScorePanel, "Game.Data", "Game.Puzzle", "ScorePanel",
                                 SCORE_PANEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::HudElement, "Game.Data", "Game.Puzzle", "HudElement",
                                 HUD_ELEMENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::HudTextElement, "Game.Data", "Game.Puzzle",
                                 "HudTextElement", HUD_TEXT_ELEMENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::HudLimitDisplay, "Game.Data", "Game.Puzzle",
                                 "HudLimitDisplay", HUD_LIMIT_DISPLAY_MEMBERS);
