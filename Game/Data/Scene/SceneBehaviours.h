#pragma once
// The small components scene designers combine: a value broadcaster and its
// receivers, an object that announces itself (the achievements count it),
// components that fire an animator trigger, hide a map object or remove a
// target after a delay, popup triggers that open a popup screen they
// configure, objects shown or hidden by the level the map shows, and a
// power-up inventory whose counts live in the player's progress.

#include <cstdint>

#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemAction.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Animator;
class GameObject;
class Sprite;
}  // namespace TavixEngine

namespace Game::Data
{
// The names the components reach by delayed call and the trigger they fire.
extern const char* const kTriggerOnEventName;
extern const char* const kDelayedFinishName;
extern const char* const kPopupOpenName;

// The first active animator in the behaviour's object or below; null when none.
TavixEngine::Animator* FirstActiveAnimator(TavixEngine::Component* owner);

#define VALUE_RECEIVER_MEMBERS(X) X(Method, Receive)

class ValueReceiver : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ValueReceiver, TavixEngine::MonoBehaviour)

    virtual void Receive(int32_t) {}

    TAVIX_MANAGED_MEMBERS(VALUE_RECEIVER_MEMBERS)
};

#define VALUE_BROADCASTER_MEMBERS(X)                                                               \
    X(Field, System::Collections::Generic::List<ValueReceiver*>*, receivers,                       \
      kScriptingFieldPublic)                                                                       \
    X(Method, Broadcast)

class ValueBroadcaster : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ValueBroadcaster, TavixEngine::MonoBehaviour)

    // Every live receiver in list order.
    void Broadcast(int32_t value);

    TAVIX_MANAGED_MEMBERS(VALUE_BROADCASTER_MEMBERS)
};

#define MAP_OBJECT_HIDER_MEMBERS(X) X(Method, Start)

// Switches off the map's root object at start.
class MapObjectHider : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapObjectHider, TavixEngine::MonoBehaviour)

    void Start();

    TAVIX_MANAGED_MEMBERS(MAP_OBJECT_HIDER_MEMBERS)
};

#define TRIGGER_ON_EVENT_MEMBERS(X) X(Method, OnMouseDown)

// Fires its trigger on the first active animator at or below it when tapped.
class TriggerOnEvent : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TriggerOnEvent, TavixEngine::MonoBehaviour)

    void OnMouseDown();

    TAVIX_MANAGED_MEMBERS(TRIGGER_ON_EVENT_MEMBERS)
};

#define DELAYED_REMOVAL_MEMBERS(X)                                                                 \
    X(Field, float, removalDelay, kScriptingFieldPublic)                                           \
    X(Field, TavixEngine::GameObject*, removalTarget, kScriptingFieldPublic)                       \
    X(Field, System::String*, removalTrigger, kScriptingFieldPublic)                               \
    X(Constructor)                                                                                 \
    X(Methods, Start, Play, Finish)

class DelayedRemoval : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DelayedRemoval, TavixEngine::MonoBehaviour)

    void ctor() { removalDelay = -1.0f; }
    void Start() { Play(); }
    // Finish scheduled after a positive delay; the trigger fired at once.
    virtual void Play();
    // Once: plays, then hides and destroys the target.
    virtual void Finish();

    TAVIX_MANAGED_MEMBERS(DELAYED_REMOVAL_MEMBERS)
};

#define REMOVAL_STARTER_MEMBERS(X) X(Method, OnMouseDown)

// Finishes the first active delayed removal at or below it when tapped.
class RemovalStarter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(RemovalStarter, TavixEngine::MonoBehaviour)

    void OnMouseDown();

    TAVIX_MANAGED_MEMBERS(REMOVAL_STARTER_MEMBERS)
};

#define POPUP_TRIGGER_MEMBERS(X)                                                                   \
    X(Field, int32_t, popupScreenIndex, kScriptingFieldPublic)                                     \
    X(Field, System::Object*, popupReference, kScriptingFieldPublic)                               \
    X(Field, float, autoCloseSeconds, kScriptingFieldPublic)                                       \
    X(Field, float, popupScaleX, kScriptingFieldPublic)                                            \
    X(Field, float, popupScaleY, kScriptingFieldPublic)                                            \
    X(Field, System::Object*, popupContent, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::MonoBehaviour*, openedScreen, kScriptingFieldPublic)                     \
    X(Field, TavixEngine::Sprite*, popupImage, kScriptingFieldPublic)                              \
    X(Field, float, openDelay, kScriptingFieldPublic)                                              \
    X(Field, float, closeDelay, kScriptingFieldPublic)                                             \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, OnDisable, ScheduleOpen, Open, get_CloseDelay, set_CloseDelay,            \
      ScheduleShow, get_FollowUp, get_MessageDelay, get_MessageKey, get_Picture)

class PopupTrigger : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PopupTrigger, TavixEngine::MonoBehaviour)

    void ctor();
    // Opens after each scene change while enabled.
    void OnEnable();
    void OnDisable();
    void ScheduleOpen(int32_t);
    void ScheduleShow() { ScheduleOpen(0); }
    // The screen of popupScreenIndex shown over the current one through the
    // UI root and kept, and set up with this trigger when it is a
    // TriggeredScreen; a kind without a screen leaves none.
    virtual void Open();
    float get_CloseDelay() { return closeDelay; }
    void set_CloseDelay(float value) { closeDelay = value; }
    // What the triggered popup reads: the object woken after it (the
    // reference), the seconds before it closes by itself (autoCloseSeconds),
    // the key of its message (the content text) and its picture.
    TavixEngine::GameObject* get_FollowUp();
    float get_MessageDelay() { return autoCloseSeconds; }
    System::String* get_MessageKey();
    TavixEngine::Sprite* get_Picture() { return popupImage; }

    TAVIX_MANAGED_MEMBERS(POPUP_TRIGGER_MEMBERS)
};

#define PROGRESS_POPUP_TRIGGER_MEMBERS(X)                                                          \
    X(Field, float, progressAutoClose, kScriptingFieldPublic)                                      \
    X(Constructor)                                                                                 \
    X(Methods, ApplyAutoClose, ApplyAutoCloseBelow)

class ProgressPopupTrigger : public PopupTrigger
{
    TAVIX_MANAGED_CLASS(ProgressPopupTrigger, PopupTrigger)

    void ctor()
    {
        PopupTrigger::ctor();
        progressAutoClose = -2.0f;
    }
    // autoCloseSeconds = progressAutoClose unless it is -2 or below.
    void ApplyAutoClose();
    // The same for a level below the highest one the player unlocked.
    void ApplyAutoCloseBelow(int32_t level);

    TAVIX_MANAGED_MEMBERS(PROGRESS_POPUP_TRIGGER_MEMBERS)
};

class SceneAnnouncer;

#define SCENE_ANNOUNCER_HANDLER_MEMBERS(X)                                                         \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class SceneAnnouncerHandler final
    : public System::TypedDelegate<SceneAnnouncerHandler, void(SceneAnnouncer*)>
{
    TAVIX_MANAGED_CLASS(SceneAnnouncerHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(SCENE_ANNOUNCER_HANDLER_MEMBERS)
};

#define SCENE_ANNOUNCER_MEMBERS(X)                                                                 \
    X(Static, SceneAnnouncerHandler*, Announced, kScriptingFieldPrivate)                           \
    X(Methods, Start, Announce)                                                                    \
    X(Event, Announced)

class SceneAnnouncer : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SceneAnnouncer, TavixEngine::MonoBehaviour)

    // At start, only while Announced has handlers: raises it, then logs and
    // reports the object by name.
    void Start() { Announce(); }
    void Announce();

    static void add_Announced(SceneAnnouncerHandler* handler);
    static void remove_Announced(SceneAnnouncerHandler* handler);

    TAVIX_MANAGED_MEMBERS(SCENE_ANNOUNCER_MEMBERS)
};

#define LEVEL_CONDITION_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Field, System::Collections::Generic::List<int32_t>*, conditionLevels, kScriptingFieldPublic) \
    X(Field, int32_t, forcedLevel, kScriptingFieldPublic)                                          \
    X(Field, bool, useLevelRange, kScriptingFieldPublic)                                           \
    X(Field, int32_t, rangeFirst, kScriptingFieldPublic)                                           \
    X(Field, int32_t, rangeLast, kScriptingFieldPublic)                                            \
    X(Constructor)                                                                                 \
    X(Methods, Start, SetUp, RefreshFromMap, OnDestroy, Detach, Refresh)

class LevelCondition : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelCondition, TavixEngine::MonoBehaviour)

    void ctor() { forcedLevel = -1; }
    // Refreshes from the map, then fills the list from the range when asked.
    void Start() { SetUp(); }
    void SetUp();
    void RefreshFromMap();
    void OnDestroy() { Detach(); }
    void Detach();
    // Shown only for a listed level of a selected button with the flag set,
    // while the player is not on the last level.
    virtual void Refresh(bool flag);
    virtual void ShowOn() = 0;
    virtual void ShowOff() = 0;

    TAVIX_MANAGED_MEMBERS(LEVEL_CONDITION_MEMBERS)

protected:
    // The selected button's level, else the player's current level.
    static int32_t MapLevel();
};

#define LEVEL_CONDITION_OBJECTS_MEMBERS(X)                                                         \
    X(Field, System::Collections::Generic::List<TavixEngine::GameObject*>*, onObjects,             \
      kScriptingFieldPublic)                                                                       \
    X(Field, System::Collections::Generic::List<TavixEngine::GameObject*>*, offObjects,            \
      kScriptingFieldPublic)                                                                       \
    X(Methods, ShowOn, ShowOff, SetState)

class LevelConditionObjects : public LevelCondition
{
    TAVIX_MANAGED_CLASS(LevelConditionObjects, LevelCondition)

    void ShowOn() override { SetState(true); }
    void ShowOff() override { SetState(false); }
    virtual void SetState(bool on);

    TAVIX_MANAGED_MEMBERS(LEVEL_CONDITION_OBJECTS_MEMBERS)
};

#define LEVEL_CONDITION_OBJECTS_ALT_MEMBERS(X)                                                     \
    X(Field, bool, useAlternates, kScriptingFieldPublic)                                           \
    X(Field, System::Collections::Generic::List<TavixEngine::GameObject*>*, altOnObjects,          \
      kScriptingFieldPublic)                                                                       \
    X(Field, System::Collections::Generic::List<TavixEngine::GameObject*>*, altOffObjects,         \
      kScriptingFieldPublic)                                                                       \
    X(Method, Refresh)

class LevelConditionObjectsAlt : public LevelConditionObjects
{
    TAVIX_MANAGED_CLASS(LevelConditionObjectsAlt, LevelConditionObjects)

    // Below the highest unlocked level the alternates take over for good.
    void Refresh(bool flag) override;

    TAVIX_MANAGED_MEMBERS(LEVEL_CONDITION_OBJECTS_ALT_MEMBERS)
};

#define STORED_POWER_UP_INVENTORY_MEMBERS(X) X(Methods, CopyFrom, GetStoredCount, OnItemConsumed)

class StoredPowerUpInventory : public Game::Board::PowerUpInventory
{
    TAVIX_MANAGED_CLASS(StoredPowerUpInventory, Game::Board::PowerUpInventory)

    void CopyFrom(Game::Board::PowerUpInventory* other);
    // The progress manager's count of the item.
    int32_t GetStoredCount(System::String* key) override;
    // The count left stored with the player's progress.
    void OnItemConsumed(Game::Board::PowerUp* item) override;

    TAVIX_MANAGED_MEMBERS(STORED_POWER_UP_INVENTORY_MEMBERS)
};
}  // namespace Game::Data
