/*
 * Runs a trigger's popup from set-up to what follows its hide. SetUp copies the trigger's content
 * and may queue a timed close; that close and the close button both end in Hide, which binds
 * OnHidden to the end of the exit animation. OnHidden then either wakes the follow-up or queues
 * ContinueMap, with the Closing flag deciding whether a follow-up may still run.
 */
#include "Game/Screens/Popups/TriggeredPopup.h"

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Scene/SceneBehaviours.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Map/LevelMapNode.h"
#include "Game/Map/LevelMapRoot.h"
#include "Game/Screens/Widgets/LocalizedTexts.h"
#include "Game/Services/AnalyticsReports.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/UI/Image.h"

namespace Game::Screens
{
// Invoke finds its target by name, so this and the next string must match methods listed in
// TRIGGERED_POPUP_MEMBERS.
const char* const kTriggeredCloseName = "CloseByTrigger";
const char* const kTriggeredContinueName = "ContinueMap";
const char* const kTriggeredNoTextError = ": the popup has no localised text";
const char* const kTriggeredNoTriggerWarning = ": the popup closed without a trigger";

using Game::Board::GameLog;
using Game::Board::Live;
using Game::Data::AnimatedBehaviour;
using Game::Data::AnimatedBehaviourCallback;
using Game::Data::PopupTrigger;
using System::String;

void TriggeredPopup::OnEnable()
{
    ScreenBase::OnEnable();
    ScreenBase::Show();
}

void TriggeredPopup::SetUp(PopupTrigger* trigger)
{
    // A cached popup set up by the next trigger is not closing any more.
    Closing = false;
    Trigger = trigger;
    // Without a trigger the message and picture keep their earlier values and no close is queued.
    if (Trigger == nullptr)
        return;
    if (Trigger->get_MessageDelay() > 0.0f)
        Invoke(String::New(kTriggeredCloseName), Trigger->get_MessageDelay());
    Message = GetComponentInChildren<LocalizedText>();
    if (Live(Message))
        Message->set_Key(Trigger->get_MessageKey());
    else
        GameLog::LogError(
            String::Concat(get_gameObject()->get_name(), String::New(kTriggeredNoTextError)));
    if (Live(Trigger->get_Picture()))
        Picture = Trigger->get_Picture();
    Refresh();
}

void TriggeredPopup::Refresh()
{
    if (Live(Message))
        Message->Subscribe();
    if (Live(PictureImage))
        PictureImage->set_sprite(Picture);
}

void TriggeredPopup::CloseByTrigger()
{
    // Set before the hide, since OnHidden reads it to skip the follow-up.
    Closing = true;
    // Must come before the Invoke below, which it would otherwise cancel too.
    CancelInvoke();
    Hide();
    Invoke(String::New(kTriggeredContinueName),
           Trigger != nullptr ? Trigger->get_CloseDelay() : 0.0f);
}

void TriggeredPopup::OnCloseButton()
{
    if (Trigger != nullptr && Live(Trigger->get_FollowUp()))
        Hide();
    else
        CloseByTrigger();
    // Drops a timed close still waiting from SetUp, and also the continuation CloseByTrigger has
    // just queued; OnHidden queues that one again once the popup is hidden.
    CancelInvoke();
}

void TriggeredPopup::Hide()
{
    ScreenBase::Hide();
    // Without a trigger a null key is reported.
    Game::Services::ServiceRegistry::GeneralReports::ReportPopupValue(
        Trigger != nullptr ? Trigger->get_MessageKey() : nullptr);
    nextExitCallback = AnimatedBehaviourCallback::Bind<&TriggeredPopup::OnHidden>(this);
}

void TriggeredPopup::OnHidden(AnimatedBehaviour*)
{
    Close(true, nullptr);
    TavixEngine::GameObject* followUp = Trigger != nullptr ? Trigger->get_FollowUp() : nullptr;
    if (Live(followUp) && !Closing)
    {
        followUp->SetActive(true);
        if (auto* next = followUp->GetComponent<PopupTrigger>(); Live(next))
            next->ScheduleShow();
        // The map is not continued here, as the follow-up's own popup comes next.
        return;
    }
    if (Trigger != nullptr || Closing)
    {
        Invoke(String::New(kTriggeredContinueName),
               Trigger != nullptr ? Trigger->get_CloseDelay() : 0.0f);
        return;
    }
    GameLog::LogWarning(
        String::Concat(get_gameObject()->get_name(), String::New(kTriggeredNoTriggerWarning)));
}

void TriggeredPopup::ContinueMap()
{
    // Found, not made: outside the map scene there is nothing to continue.
    Game::Map::LevelMapController* map = Game::Map::LevelMapController::FindExisting();
    if (!Live(map))
        return;
    if (!Live(map->Avatar))
        return map->ResumeInput();
    // A node at level 4 with the player at 3 sends the avatar on; at 3 and 3 nothing happens.
    if (Live(map->CurrentNode) &&
        Game::Services::ProgressManager::get_Instance()->GetCurrentLevelNumber() <
            map->CurrentNode->LevelNumber)
    {
        map->Avatar->set_OpenOnArrival(true);
        map->Avatar->RaiseArrived();
    }
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TriggeredPopup, "Game.Screens", "Game.Screens",
                                 "TriggeredPopup", TRIGGERED_POPUP_MEMBERS);
