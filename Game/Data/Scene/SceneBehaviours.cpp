/*
 * Small scene components react to engine callbacks, taps and map changes, and reach the rest of
 * the game through two globals, g_ServiceCalls and g_LevelMapCalls. Delayed work goes through
 * Invoke with a method name: a finished transition schedules PopupTrigger::Open, and
 * DelayedRemoval::Play schedules Finish. LevelCondition reduces map state and player progress to
 * ShowOn or ShowOff, which LevelConditionObjects turns into two object lists switched in opposite
 * directions. SceneAnnouncer shares one static handler chain between its instances.
 * StoredPowerUpInventory reads and writes item counts through the progress service.
 */
#include "Game/Data/Scene/SceneBehaviours.h"

#include <string>

#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/Shared/ActiveObjects.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelMapCalls.h"
#include "Game/Data/ServiceCalls.h"
#include "Game/ServiceAdapters/ServiceAdapters.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"

namespace Game::Data
{
using namespace Game::Board;
using namespace Game::ServiceAdapters;
using System::String;
using TavixEngine::GameObject;

const char* const kTriggerOnEventName = "Fire";
// Invoke finds its target by this text, so renaming DelayedRemoval::Finish or PopupTrigger::Open
// means changing the matching string as well.
const char* const kDelayedFinishName = "Finish";
const char* const kPopupOpenName = "Open";

namespace
{
const char* const kAnnouncedLogText = "Announced: ";
const char* const kForcedLevelLine = "LevelCondition: the level is forced";
const char* const kForcedLevelPrefix = "LevelCondition: forced level ";
const char* const kWatchedObjectName = "LevelConditionProbe";
const char* const kWatchedObjectLine = "LevelCondition: refreshing the probe";
const char* const kNoScreenLine = "PopupTrigger: no screen of kind ";
}  // namespace

TavixEngine::Animator* FirstActiveAnimator(TavixEngine::Component* owner)
{
    TavixEngine::Animator* animator = owner->GetComponentInChildren<TavixEngine::Animator>();
    // A result that fails Live comes back as nullptr, so callers need only a plain pointer test.
    return Live(animator) ? animator : nullptr;
}

void ValueBroadcaster::Broadcast(int32_t value)
{
    // The count is read again on each pass, so a receiver appended during the broadcast still gets
    // the value. A null list sends nothing.
    for (int32_t i = 0; receivers != nullptr && i < receivers->get_Count(); ++i)
        if (ValueReceiver* receiver = receivers->get_Item(i); Live(receiver))
            receiver->Receive(value);
}

void MapObjectHider::Start()
{
    g_LevelMapCalls.Filled().hideMapRoot();
}

void TriggerOnEvent::OnMouseDown()
{
    if (TavixEngine::Animator* animator = FirstActiveAnimator(this))
        animator->SetTrigger(String::New(kTriggerOnEventName));
}

void DelayedRemoval::Play()
{
    // A delay of zero or less, such as the constructor's -1, schedules nothing; the target then
    // stays until something else calls Finish.
    if (removalDelay > 0.0f)
        Invoke(String::New(kDelayedFinishName), removalDelay);
    if (TavixEngine::Animator* animator = FirstActiveAnimator(this))
        animator->SetTrigger(removalTrigger);
}

// Reached by the delayed call or straight from RemovalStarter. The target doubles as the "not done
// yet" mark.
void DelayedRemoval::Finish()
{
    if (!Live(removalTarget))
        return;
    // The local copy keeps the object at hand for the steps after Play, which is virtual and may
    // run subclass code.
    GameObject* target = removalTarget;
    // With a positive delay this schedules Finish once more. That later call ends at the Live test
    // above, because removalTarget is null by then.
    Play();
    target->SetActive(false);
    TavixEngine::Object::Destroy(target);
    removalTarget = nullptr;
}

void RemovalStarter::OnMouseDown()
{
    // The tap does not wait for removalDelay. A Finish that was already scheduled finds no target
    // later and returns.
    if (DelayedRemoval* removal = GetComponentInChildren<DelayedRemoval>(); Live(removal))
        removal->Finish();
}

void PopupTrigger::ctor()
{
    popupScreenIndex = 68;
    autoCloseSeconds = -1.0f;
    popupScaleX = 1.0f;
    popupScaleY = 1.0f;
    openDelay = 0.1f;
    closeDelay = 0.6f;
}

void PopupTrigger::OnEnable()
{
    g_ServiceCalls.Filled().addTransitionFinished(
        CountHandler::Bind<&PopupTrigger::ScheduleOpen>(this));
}

void PopupTrigger::OnDisable()
{
    // The handler is bound anew here, so it must name the same object and method as the one added
    // in OnEnable for the removal to match.
    g_ServiceCalls.Filled().removeTransitionFinished(
        CountHandler::Bind<&PopupTrigger::ScheduleOpen>(this));
}

void PopupTrigger::ScheduleOpen(int32_t)
{
    // openDelay is read at scheduling time; changing it affects the next transition, not an
    // opening already pending.
    Invoke(String::New(kPopupOpenName), openDelay);
}

void PopupTrigger::Open()
{
    // Cleared first so that a failed opening cannot leave the screen of an earlier one in the
    // field.
    openedScreen = nullptr;
    const ServiceCalls& services = g_ServiceCalls.Filled();
    // When showScreen throws, the assignment does not happen and openedScreen keeps the null set
    // above. A throw and a null result therefore share the one path below.
    try
    {
        openedScreen =
            services.showScreen(static_cast<Game::Services::ScreenKind>(popupScreenIndex), false);
    }
    catch (const ScriptingThrownException&)
    {
        // A kind outside the UI root's table.
    }
    if (openedScreen == nullptr)
    {
        // The UI root has no screen for the kind: a missing screen is skipped.
        GameLog::Log(String::Concat(String::New(kNoScreenLine),
                                    String::New(std::to_string(popupScreenIndex).c_str())));
        return;
    }
    services.setUpTriggeredScreen(openedScreen, this);
}

TavixEngine::GameObject* PopupTrigger::get_FollowUp()
{
    // popupReference is declared as a bare System::Object, so its type is settled here on each
    // read, not when the field is set.
    return As<TavixEngine::GameObject>(popupReference);
}

System::String* PopupTrigger::get_MessageKey()
{
    return As<System::String>(popupContent);
}

void ProgressPopupTrigger::ApplyAutoClose()
{
    // -2 is the "not set" mark, because -1 is itself a usable value: progressAutoClose -1 passes
    // the test and is copied, while the constructor's -2 leaves autoCloseSeconds alone.
    if (progressAutoClose > -2.0f)
        autoCloseSeconds = progressAutoClose;
}

void ProgressPopupTrigger::ApplyAutoCloseBelow(int32_t level)
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    // The comparison is strict: with nextLevelNumber 5, level 4 takes the override and level 5
    // does not.
    if (level < services.nextLevelNumber(services.progress()))
        ApplyAutoClose();
}

SceneAnnouncerHandler* SceneAnnouncer::Announced = nullptr;

void SceneAnnouncer::Announce()
{
    // Without handlers the log line and the analytics event are left out too, not just the call.
    if (Announced == nullptr)
        return;
    // Handlers run before the object is logged and reported, so one that throws keeps both from
    // happening.
    Announced->Invoke(this);
    String* name = get_gameObject()->get_name();
    GameLog::Log(String::Concat(String::New(kAnnouncedLogText), name));
    AnalyticsEvents::TagObjectEvent(name, String::New(""));
}

void SceneAnnouncer::add_Announced(SceneAnnouncerHandler* handler)
{
    Announced = SceneAnnouncerHandler::Combine(Announced, handler);
}

void SceneAnnouncer::remove_Announced(SceneAnnouncerHandler* handler)
{
    Announced = SceneAnnouncerHandler::Remove(Announced, handler);
}

void LevelCondition::SetUp()
{
    RefreshFromMap();
    if (!useLevelRange)
        return;
    // The range replaces any list set beforehand. Both ends count: 5 to 8 gives 5, 6, 7, 8. A
    // first level above the last gives an empty list, which matches no level.
    conditionLevels = New<System::Collections::Generic::List<int32_t>>();
    for (int32_t level = rangeFirst; level <= rangeLast; ++level)
        conditionLevels->Add(level);
}

void LevelCondition::RefreshFromMap()
{
    // Refresh is virtual, so this also runs the list swap of LevelConditionObjectsAlt.
    Refresh(g_LevelMapCalls.Filled().conditionFlag());
}

void LevelCondition::Detach()
{
    const LevelMapCalls& calls = g_LevelMapCalls.Filled();
    if (calls.hasChangeHandlers())
        calls.removeChangeHandler(System::ActionOf<bool>::Bind<&LevelCondition::Refresh>(this));
}

int32_t LevelCondition::MapLevel()
{
    int32_t level = 0;
    const ServiceCalls& services = g_ServiceCalls.Filled();
    // selectedLevel both answers and fills level, and it runs before level is read. The initial 0
    // is not returned when it answers false, since the current level is used instead.
    return g_LevelMapCalls.Filled().selectedLevel(&level)
               ? level
               : services.currentLevelNumber(services.progress());
}

void LevelCondition::Refresh(bool flag)
{
    int32_t level = MapLevel();
    // 0 counts as forced; only negative values, such as the constructor's -1, turn this off.
    // Forcing replaces the level alone: the list, selection and flag tests below still apply, so a
    // forced 12 that is not listed ends in ShowOff.
    if (forcedLevel >= 0)
    {
        GameLog::LogError(String::New(kForcedLevelLine));
        GameLog::LogError(String::Concat(String::New(kForcedLevelPrefix),
                                         String::New(std::to_string(forcedLevel).c_str())));
        GameLog::LogError(String::New(kForcedLevelLine));
        level = forcedLevel;
    }
    // Only adds a log line for the object of that name; the outcome is the same for it as for
    // others.
    if (get_gameObject()->get_name()->Equals(String::New(kWatchedObjectName)))
        GameLog::Log(String::New(kWatchedObjectLine));
    // Null asks only whether a button is selected. MapLevel may have fallen back to the player's
    // current level, which must not count as a selection.
    const bool selected = g_LevelMapCalls.Filled().selectedLevel(nullptr);
    if (conditionLevels != nullptr && conditionLevels->Contains(level) && selected && flag)
    {
        LevelCatalog* catalog = LevelCatalog::get_Instance();
        const ServiceCalls& services = g_ServiceCalls.Filled();
        const int32_t current = services.currentLevelNumber(services.progress());
        // With levelBound 50, a player on level 48 gets ShowOn and one on 49 gets ShowOff. No live
        // catalog also means ShowOff.
        if (Live(catalog) && current < catalog->levelBound - 1)
            ShowOn();
        else
            ShowOff();
        return;
    }
    ShowOff();
}

void LevelConditionObjects::SetState(bool on)
{
    // The two lists get opposite states. An object placed in both ends up as offObjects says,
    // because that call comes last.
    SetActiveAll(onObjects, on);
    SetActiveAll(offObjects, !on);
}

void LevelConditionObjectsAlt::Refresh(bool flag)
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    if (useAlternates && MapLevel() < services.nextLevelNumber(services.progress()))
    {
        // The swap has to precede the base Refresh, whose ShowOn or ShowOff works on onObjects and
        // offObjects. The original lists are not kept, so later refreshes stay with the
        // alternates.
        onObjects = altOnObjects;
        offObjects = altOffObjects;
    }
    LevelConditionObjects::Refresh(flag);
}

void StoredPowerUpInventory::CopyFrom(PowerUpInventory* other)
{
    PowerUpInventory* source = Deref(other);
    Items = source->Items;
    Counts = source->Counts;
    Selected = source->Selected;
}

int32_t StoredPowerUpInventory::GetStoredCount(String* key)
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    // Asks the progress service each time and does not look at this inventory's own Counts.
    return services.itemCount(services.progress(), key);
}

void StoredPowerUpInventory::OnItemConsumed(PowerUp* item)
{
    // The base class goes first so that the lookup below sees Counts after it has handled the
    // item.
    PowerUpInventory::OnItemConsumed(item);
    int32_t count = 0;
    // Nothing is stored for an item without an Id or without an entry in Counts; the 0 in count is
    // not written in that case.
    if (Counts != nullptr && Live(item) && item->Id != nullptr &&
        Counts->TryGetValue(item->Id, count))
    {
        const ServiceCalls& services = g_ServiceCalls.Filled();
        services.setItemCount(services.progress(), item->Id, count, true);
    }
}
}  // namespace Game::Data

using namespace Game::Data;

// The member lists are the header's X-macros, which the class bodies expand as well. Fields are
// declared only there, so a new field belongs in its list.
TAVIX_MANAGED_CLASS_REGISTRATION(ValueReceiver, "Game.Data", "Game.Puzzle", "ValueReceiver",
                                 VALUE_RECEIVER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ValueBroadcaster, "Game.Data", "Game.Puzzle", "ValueBroadcaster",
                                 VALUE_BROADCASTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(MapObjectHider, "Game.Data", "Game.Puzzle", "MapObjectHider",
                                 MAP_OBJECT_HIDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TriggerOnEvent, "Game.Data", "Game.Puzzle", "TriggerOnEvent",
                                 TRIGGER_ON_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(DelayedRemoval, "Game.Data", "Game.Puzzle", "DelayedRemoval",
                                 DELAYED_REMOVAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(RemovalStarter, "Game.Data", "Game.Puzzle", "RemovalStarter",
                                 REMOVAL_STARTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(PopupTrigger, "Game.Data", "Game.Puzzle", "PopupTrigger",
                                 POPUP_TRIGGER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ProgressPopupTrigger, "Game.Data", "Game.Puzzle",
                                 "ProgressPopupTrigger", PROGRESS_POPUP_TRIGGER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SceneAnnouncerHandler, "Game.Data", "Game.Puzzle",
                                 "SceneAnnouncerHandler", SCENE_ANNOUNCER_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SceneAnnouncer, "Game.Data", "Game.Puzzle", "SceneAnnouncer",
                                 SCENE_ANNOUNCER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(LevelCondition, "Game.Data", "Game.Puzzle", "LevelCondition",
                                 LEVEL_CONDITION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(LevelConditionObjects, "Game.Data", "Game.Puzzle",
                                 "LevelConditionObjects", LEVEL_CONDITION_OBJECTS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(LevelConditionObjectsAlt, "Game.Data", "Game.Puzzle",
                                 "LevelConditionObjectsAlt", LEVEL_CONDITION_OBJECTS_ALT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(StoredPowerUpInventory, "Game.Data", "Game.Puzzle",
                                 "StoredPowerUpInventory", STORED_POWER_UP_INVENTORY_MEMBERS);
