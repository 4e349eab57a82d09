#include "Game/Data/Scene/SceneBehaviours.h"

#include <string>

#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/Shared/ActiveObjects.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelMapCalls.h"
#include "Game/Data/ServiceCalls.h"
#include "Game/Data/Services/ServiceAdapters.h"
#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Animator.h"
#include "Runtime/ScriptingAPI/Sprite.h"

namespace Game::Puzzle
{
using System::String;
using TavixEngine::GameObject;

const char* const kTriggerOnEventName = "Fire";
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
    return Live(animator) ? animator : nullptr;
}

void ValueBroadcaster::Broadcast(int32_t value)
{
    for (int32_t i = 0; receivers != nullptr && i < receivers->get_Count(); ++i)
        if (ValueReceiver* receiver = receivers->get_Item(i); Live(receiver))
            receiver->Receive(value);
}

void MapObjectHider::Start()
{
    GetLevelMapCalls().hideMapRoot();
}

void TriggerOnEvent::OnMouseDown()
{
    if (TavixEngine::Animator* animator = FirstActiveAnimator(this))
        animator->SetTrigger(String::New(kTriggerOnEventName));
}

void DelayedRemoval::Play()
{
    if (removalDelay > 0.0f)
        Invoke(String::New(kDelayedFinishName), removalDelay);
    if (TavixEngine::Animator* animator = FirstActiveAnimator(this))
        animator->SetTrigger(removalTrigger);
}

void DelayedRemoval::Finish()
{
    if (!Live(removalTarget))
        return;
    GameObject* target = removalTarget;
    Play();
    target->SetActive(false);
    TavixEngine::Object::Destroy(target);
    removalTarget = nullptr;
}

void RemovalStarter::OnMouseDown()
{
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
    GetServiceCalls().addTransitionFinished(CountHandler::Bind<&PopupTrigger::ScheduleOpen>(this));
}

void PopupTrigger::OnDisable()
{
    GetServiceCalls().removeTransitionFinished(
        CountHandler::Bind<&PopupTrigger::ScheduleOpen>(this));
}

void PopupTrigger::ScheduleOpen(int32_t)
{
    Invoke(String::New(kPopupOpenName), openDelay);
}

void PopupTrigger::Open()
{
    openedScreen = nullptr;
    ServiceCalls& services = GetServiceCalls();
    try
    {
        openedScreen = services.showScreen(static_cast<ScreenKind>(popupScreenIndex), false);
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
    return As<TavixEngine::GameObject>(popupReference);
}

System::String* PopupTrigger::get_MessageKey()
{
    return As<System::String>(popupContent);
}

void ProgressPopupTrigger::ApplyAutoClose()
{
    if (progressAutoClose > -2.0f)
        autoCloseSeconds = progressAutoClose;
}

void ProgressPopupTrigger::ApplyAutoCloseBelow(int32_t level)
{
    ServiceCalls& services = GetServiceCalls();
    if (level < services.nextLevelNumber(services.progress()))
        ApplyAutoClose();
}

SceneAnnouncerHandler* SceneAnnouncer::Announced = nullptr;

void SceneAnnouncer::Announce()
{
    if (Announced == nullptr)
        return;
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
    conditionLevels = New<System::Collections::Generic::List<int32_t>>();
    for (int32_t level = rangeFirst; level <= rangeLast; ++level)
        conditionLevels->Add(level);
}

void LevelCondition::RefreshFromMap()
{
    Refresh(GetLevelMapCalls().conditionFlag());
}

void LevelCondition::Detach()
{
    const LevelMapCalls& calls = GetLevelMapCalls();
    if (calls.hasChangeHandlers())
        calls.removeChangeHandler(System::ActionOf<bool>::Bind<&LevelCondition::Refresh>(this));
}

int32_t LevelCondition::MapLevel()
{
    int32_t level = 0;
    ServiceCalls& services = GetServiceCalls();
    return GetLevelMapCalls().selectedLevel(&level)
               ? level
               : services.currentLevelNumber(services.progress());
}

void LevelCondition::Refresh(bool flag)
{
    int32_t level = MapLevel();
    if (forcedLevel >= 0)
    {
        GameLog::LogError(String::New(kForcedLevelLine));
        GameLog::LogError(String::Concat(String::New(kForcedLevelPrefix),
                                         String::New(std::to_string(forcedLevel).c_str())));
        GameLog::LogError(String::New(kForcedLevelLine));
        level = forcedLevel;
    }
    if (get_gameObject()->get_name()->Equals(String::New(kWatchedObjectName)))
        GameLog::Log(String::New(kWatchedObjectLine));
    const bool selected = GetLevelMapCalls().selectedLevel(nullptr);
    if (conditionLevels != nullptr && conditionLevels->Contains(level) && selected && flag)
    {
        LevelCatalog* catalog = LevelCatalog::get_Instance();
        ServiceCalls& services = GetServiceCalls();
        const int32_t current = services.currentLevelNumber(services.progress());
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
    SetActiveAll(onObjects, on);
    SetActiveAll(offObjects, !on);
}

void LevelConditionObjectsAlt::Refresh(bool flag)
{
    ServiceCalls& services = GetServiceCalls();
    if (useAlternates && MapLevel() < services.nextLevelNumber(services.progress()))
    {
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
    ServiceCalls& services = GetServiceCalls();
    return services.itemCount(services.progress(), key);
}

void StoredPowerUpInventory::OnItemConsumed(PowerUp* item)
{
    PowerUpInventory::OnItemConsumed(item);
    int32_t count = 0;
    if (Counts != nullptr && Live(item) && item->Id != nullptr &&
        Counts->TryGetValue(item->Id, count))
    {
        ServiceCalls& services = GetServiceCalls();
        services.setItemCount(services.progress(), item->Id, count, true);
    }
}
}  // namespace Game::Puzzle

using namespace Game::Puzzle;

TAVIX_MANAGED_CLASS_METADATA(ValueReceiver, "Game.Data", "Game.Puzzle", "ValueReceiver")
{
    b.Method("Receive", &ValueReceiver::Receive);
}

TAVIX_MANAGED_CLASS_METADATA(ValueBroadcaster, "Game.Data", "Game.Puzzle", "ValueBroadcaster")
{
    b.Field("receivers", &ValueBroadcaster::receivers);
    b.Method("Broadcast", &ValueBroadcaster::Broadcast);
}

TAVIX_MANAGED_CLASS_METADATA(MapObjectHider, "Game.Data", "Game.Puzzle", "MapObjectHider")
{
    b.Method("Start", &MapObjectHider::Start);
}

TAVIX_MANAGED_CLASS_METADATA(TriggerOnEvent, "Game.Data", "Game.Puzzle", "TriggerOnEvent")
{
    b.Method("OnMouseDown", &TriggerOnEvent::OnMouseDown);
}

TAVIX_MANAGED_CLASS_METADATA(DelayedRemoval, "Game.Data", "Game.Puzzle", "DelayedRemoval")
{
    using T = DelayedRemoval;
    b.Field("removalDelay", &T::removalDelay);
    b.Field("removalTarget", &T::removalTarget);
    b.Field("removalTrigger", &T::removalTrigger);
    b.Method(".ctor", &T::ctor);
    b.Method("Start", &T::Start);
    b.Method("Play", &T::Play);
    b.Method("Finish", &T::Finish);
}

TAVIX_MANAGED_CLASS_METADATA(RemovalStarter, "Game.Data", "Game.Puzzle", "RemovalStarter")
{
    b.Method("OnMouseDown", &RemovalStarter::OnMouseDown);
}

TAVIX_MANAGED_CLASS_METADATA(PopupTrigger, "Game.Data", "Game.Puzzle", "PopupTrigger")
{
    using T = PopupTrigger;
    b.Field("popupScreenIndex", &T::popupScreenIndex);
    b.Field("popupReference", &T::popupReference);
    b.Field("autoCloseSeconds", &T::autoCloseSeconds);
    b.Field("popupScaleX", &T::popupScaleX);
    b.Field("popupScaleY", &T::popupScaleY);
    b.Field("popupContent", &T::popupContent);
    b.Field("openedScreen", &T::openedScreen);
    b.Field("popupImage", &T::popupImage);
    b.Field("openDelay", &T::openDelay);
    b.Field("closeDelay", &T::closeDelay);
    b.Method(".ctor", &T::ctor);
    b.Method("OnEnable", &T::OnEnable);
    b.Method("OnDisable", &T::OnDisable);
    b.Method("ScheduleOpen", &T::ScheduleOpen);
    b.Method("Open", &T::Open);
    b.Method("get_CloseDelay", &T::get_CloseDelay);
    b.Method("set_CloseDelay", &T::set_CloseDelay);
    b.Method("ScheduleShow", &T::ScheduleShow);
    b.Method("get_FollowUp", &T::get_FollowUp);
    b.Method("get_MessageDelay", &T::get_MessageDelay);
    b.Method("get_MessageKey", &T::get_MessageKey);
    b.Method("get_Picture", &T::get_Picture);
}

TAVIX_MANAGED_CLASS_METADATA(ProgressPopupTrigger, "Game.Data", "Game.Puzzle",
                             "ProgressPopupTrigger")
{
    using T = ProgressPopupTrigger;
    b.Field("progressAutoClose", &T::progressAutoClose);
    b.Method(".ctor", &T::ctor);
    b.Method("ApplyAutoClose", &T::ApplyAutoClose);
    b.Method("ApplyAutoCloseBelow", &T::ApplyAutoCloseBelow);
}

TAVIX_MANAGED_CLASS_METADATA(SceneAnnouncerHandler, "Game.Data", "Game.Puzzle",
                             "SceneAnnouncerHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &SceneAnnouncerHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(SceneAnnouncer, "Game.Data", "Game.Puzzle", "SceneAnnouncer")
{
    using T = SceneAnnouncer;
    b.StaticField("Announced", &T::Announced, kScriptingFieldPrivate);
    b.Method("Start", &T::Start);
    b.Method("Announce", &T::Announce);
    b.Method("add_Announced", &T::add_Announced);
    b.Method("remove_Announced", &T::remove_Announced);
}

TAVIX_MANAGED_CLASS_METADATA(LevelCondition, "Game.Data", "Game.Puzzle", "LevelCondition")
{
    using T = LevelCondition;
    b.Flags(kScriptingTypeAbstract);
    b.Field("conditionLevels", &T::conditionLevels);
    b.Field("forcedLevel", &T::forcedLevel);
    b.Field("useLevelRange", &T::useLevelRange);
    b.Field("rangeFirst", &T::rangeFirst);
    b.Field("rangeLast", &T::rangeLast);
    b.Method(".ctor", &T::ctor);
    b.Method("Start", &T::Start);
    b.Method("SetUp", &T::SetUp);
    b.Method("RefreshFromMap", &T::RefreshFromMap);
    b.Method("OnDestroy", &T::OnDestroy);
    b.Method("Detach", &T::Detach);
    b.Method("Refresh", &T::Refresh);
}

TAVIX_MANAGED_CLASS_METADATA(LevelConditionObjects, "Game.Data", "Game.Puzzle",
                             "LevelConditionObjects")
{
    using T = LevelConditionObjects;
    b.Field("onObjects", &T::onObjects);
    b.Field("offObjects", &T::offObjects);
    b.Method("ShowOn", &T::ShowOn);
    b.Method("ShowOff", &T::ShowOff);
    b.Method("SetState", &T::SetState);
}

TAVIX_MANAGED_CLASS_METADATA(LevelConditionObjectsAlt, "Game.Data", "Game.Puzzle",
                             "LevelConditionObjectsAlt")
{
    using T = LevelConditionObjectsAlt;
    b.Field("useAlternates", &T::useAlternates);
    b.Field("altOnObjects", &T::altOnObjects);
    b.Field("altOffObjects", &T::altOffObjects);
    b.Method("Refresh", &T::Refresh);
}

TAVIX_MANAGED_CLASS_METADATA(StoredPowerUpInventory, "Game.Data", "Game.Puzzle",
                             "StoredPowerUpInventory")
{
    using T = StoredPowerUpInventory;
    b.Method("CopyFrom", &T::CopyFrom);
    b.Method("GetStoredCount", &T::GetStoredCount);
    b.Method("OnItemConsumed", &T::OnItemConsumed);
}
