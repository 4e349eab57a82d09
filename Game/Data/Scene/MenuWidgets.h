#pragma once
// The small widgets of the menus and the level map: SoundSettingFollower
// (an audio source switched with the player's sound setting), DatePicker
// with DatePickerBridge (the native date picker, which answers through the
// send-message queue), LevelSetButton (one set of levels on the map: lock,
// icon, title and stars) with its least LevelSetBadge, ProductListView (the
// coin packs the store sells, by price) and CoinsLabel (the coins, and the
// shop's shortcut).

#include <cstdint>

#include "Game/Data/Scene/ListViews.h"
#include "Kits/ClassLibrary/SystemAction.h"
#include "Kits/ClassLibrary/SystemDateTime.h"

namespace TavixEngine
{
class AudioSource;
class Sprite;
}  // namespace TavixEngine

namespace Game::Data
{
class LevelSet;

// The method the picker calls back on the receiver, and the log lines of a
// chosen date, a receiver and a show (each followed by its text).
extern const char* const kDatePickerCallbackName;
extern const char* const kDateChosenLogText;
extern const char* const kPickerReceiverLogText;
extern const char* const kPickerShowLogText;
// A chosen date that is not MM-dd-yyyy.
extern const char* const kUnreadableDateLogText;
// A picker entry the player did not link.
extern const char* const kNoPickerLogText;
// The stars of a set: "{0}" earned of "{1}".
extern const char* const kStarsFormat;

#define SOUND_SETTING_FOLLOWER_MEMBERS(X)                                                          \
    X(Field, TavixEngine::AudioSource*, Target, kScriptingFieldPublic)                             \
    X(Methods, Apply, OnEnable, OnDisable, SetEnabled, OnSoundSwitched, Subscribe, Unsubscribe)

class SoundSettingFollower : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SoundSettingFollower, TavixEngine::MonoBehaviour)

    // The object's audio source when none is set, switched with the setting.
    void Apply();
    void OnEnable();
    void OnDisable() { Unsubscribe(); }

    // Virtual operations, in their slot order.
    virtual void SetEnabled(bool enabled);
    virtual void OnSoundSwitched(bool enabled) { SetEnabled(enabled); }
    virtual void Subscribe();
    // Only while the game's sound player exists.
    virtual void Unsubscribe();

    TAVIX_MANAGED_MEMBERS(SOUND_SETTING_FOLLOWER_MEMBERS)
};

#define DATE_PICKER_BRIDGE_MEMBERS(X) X(Methods, SetReceiver, ShowPicker)

// The native date picker plug-in, whose two entries the player links in.
class DatePickerBridge : public System::Object
{
    TAVIX_MANAGED_CLASS(DatePickerBridge, System::Object)

    // The name of the game object that gets the answer.
    static void SetReceiver(System::String* name);
    // Opens the picker on the date (yyyyMMdd; today when empty or unreadable);
    // the answer goes to the receiver's method of that name.
    static void ShowPicker(System::String* callbackName, System::String* date);

    TAVIX_MANAGED_MEMBERS(DATE_PICKER_BRIDGE_MEMBERS)
};

class DateChosenHandler final
    : public System::TypedDelegate<DateChosenHandler, void(System::DateTime)>
{
    TAVIX_MANAGED_CLASS(DateChosenHandler, System::MulticastDelegate)
};

#define DATE_PICKER_MEMBERS(X)                                                                     \
    X(Static, DateChosenHandler*, DateChosen, kScriptingFieldPublic)                               \
    X(Methods, Show, OnDateChosen)                                                                 \
    X(Event, DateChosen)

class DatePicker : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DatePicker, TavixEngine::MonoBehaviour)

    // The picker on the date, answering the receiver's DatePicker; nothing
    // without a receiver.
    static void Show(System::DateTime date, TavixEngine::GameObject* receiver);
    // The picker's answer, "MM-dd-yyyy" (empty when cancelled): DateChosen
    // with that day at midnight; any other text is logged and raises nothing.
    void OnDateChosen(System::String* text);

    static void add_DateChosen(DateChosenHandler* handler);
    static void remove_DateChosen(DateChosenHandler* handler);

    TAVIX_MANAGED_MEMBERS(DATE_PICKER_MEMBERS)
};

#define LEVEL_SET_BADGE_MEMBERS(X)                                                                 \
    X(Field, int32_t, GroupId, kScriptingFieldPublic)                                              \
    X(Field, int32_t, SetIndex, kScriptingFieldPublic)                                             \
    X(Method, SetUp)

// The badge of a level set; the map's screens complete it.
class LevelSetBadge : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelSetBadge, TavixEngine::MonoBehaviour)

    virtual void SetUp(int32_t groupId, int32_t setIndex);

    TAVIX_MANAGED_MEMBERS(LEVEL_SET_BADGE_MEMBERS)
};

#define LEVEL_SET_BUTTON_MEMBERS(X)                                                                \
    X(Field, TavixEngine::Object*, unreadReference, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Component*, UnlockedView, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Component*, LockedView, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::UI::Image*, IconImage, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::UI::Text*, TitleText, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Text*, StarsText, kScriptingFieldPublic)                             \
    X(Field, int32_t, MaxStars, kScriptingFieldPublic)                                             \
    X(Field, LevelSet*, Set, kScriptingFieldPublic)                                                \
    X(Field, TavixEngine::Sprite*, IconSprite, kScriptingFieldPublic)                              \
    X(Methods, SetLevelSet, Refresh, ShowLock, ShowIcon, ShowTitle, ShowStars, SetUpBadge)

class LevelSetButton : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelSetButton, TavixEngine::MonoBehaviour)

    // Three stars a level; the button shows the set.
    void SetLevelSet(LevelSet* set);
    void Refresh();
    // Unlocked once the next level to play reaches the set's first level.
    void ShowLock();
    // The set's icon, loaded from the resources once.
    void ShowIcon();
    void ShowTitle();
    // The best stars of the set's levels and MaxStars, in kStarsFormat.
    void ShowStars();
    // The first badge among the children gets the set's group and index.
    void SetUpBadge();

    TAVIX_MANAGED_MEMBERS(LEVEL_SET_BUTTON_MEMBERS)
};

using ProductListBase = ListViewBase<ProductEntry, ProductItemView>;

#define PRODUCT_LIST_VIEW_MEMBERS(X) X(Method, AfterPopulate)

class ProductListView : public ProductListBase
{
    TAVIX_MANAGED_CLASS(ProductListView, ProductListBase)

    // The store products of kind 0 that are not reward-eligible, by price;
    // then their rows.
    void Populate() override;
    virtual void AfterPopulate() {}

private:
    static int32_t Compare(ProductEntry* a, ProductEntry* b);

    TAVIX_MANAGED_MEMBERS(PRODUCT_LIST_VIEW_MEMBERS)
};

#define COINS_LABEL_MEMBERS(X)                                                                     \
    X(Field, TavixEngine::UI::Text*, CoinsText, kScriptingFieldPublic)                             \
    X(Methods, Start, OnDestroy, OnCoinsChanged, OpenShop)

class CoinsLabel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CoinsLabel, TavixEngine::MonoBehaviour)

    void Start();
    void OnDestroy();
    void OnCoinsChanged(int32_t coins);
    // The shop (screen kinds 9 and 10) over the current screen.
    static void OpenShop();

    TAVIX_MANAGED_MEMBERS(COINS_LABEL_MEMBERS)
};
}  // namespace Game::Data
