/*
 * Shows game state in small menu widgets and passes the player's input on. The sound follower and
 * the coins label read the current value once, then follow changes through an event until they are
 * disabled or destroyed. A date request goes through the bridge to native functions, and the
 * answer comes back as text to OnDateChosen, which checks it before raising the static DateChosen
 * event. The level set button needs its set before it can refresh its lock, icon, title and stars.
 * The product list filters and sorts store products, then leaves building the rows to its base
 * class.
 */
#include "Game/Data/Scene/MenuWidgets.h"

#include <cstdio>
#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Data/ServiceCalls.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioSource.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"

// The date picker plug-in's entries, in the front end that the player links;
// a program without them (a test of its own may stand in) calls nothing.
extern "C" __attribute__((weak)) void PickerPluginSetTarget(const char* objectName);
extern "C" __attribute__((weak)) void PickerPluginShowDatePicker(const char* methodName,
                                                                 const char* initialDate);

namespace Game::Data
{
using namespace Game::Board;
using namespace Game::Audio;
using System::String;

// Must stay equal to the name of DatePicker's method, because the picker finds the method by this
// text.
const char* const kDatePickerCallbackName = "OnDateChosen";
const char* const kDateChosenLogText = "DatePicker: chosen ";
const char* const kPickerReceiverLogText = "DatePickerBridge: receiver ";
const char* const kPickerShowLogText = "DatePickerBridge: show ";
const char* const kUnreadableDateLogText = "DatePicker: not a date of the form MM-dd-yyyy: ";
const char* const kNoPickerLogText = "DatePickerBridge: no date picker linked in";
const char* const kStarsFormat = "{0}/{1}";

namespace
{
std::string Utf8(String* text)
{
    return text != nullptr ? text->ToUTF8() : std::string();
}

void LogWith(const char* line, String* text)
{
    GameLog::Log(String::Concat(String::New(line), text));
}

// The digits of text[at, at + count) as a number; false when one is no digit.
bool ReadDigits(const std::string& text, size_t at, size_t count, int32_t* value)
{
    *value = 0;
    // Does no bounds check, so the caller must make sure the text reaches at + count. "07" gives
    // 0, then 0 * 10 + 7 = 7.
    for (size_t i = at; i < at + count; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

bool IsLeapYear(int32_t year)
{
    // 2024 and 2000 are leap years, while 1900 is not: it divides by 100 but not by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "MM-dd-yyyy" of a day that exists.
bool ReadPickedDate(const std::string& text, int32_t* year, int32_t* month, int32_t* day)
{
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The length test comes first because the indexing and ReadDigits after it rely on ten
    // characters being there.
    if (text.size() != 10 || text[2] != '-' || text[5] != '-' || !ReadDigits(text, 0, 2, month) ||
        !ReadDigits(text, 3, 2, day) || !ReadDigits(text, 6, 4, year))
        return false;
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1)
        return false;
    // The month was checked above, so the index stays within 0 to 11. For February 2024 this gives
    // 28 + 1 = 29, so "02-29-2024" passes and "02-29-2023" fails.
    const int32_t days = kDays[*month - 1] + (*month == 2 && IsLeapYear(*year) ? 1 : 0);
    return *day <= days;
}

String* Formatted(const char* format, int32_t first, int32_t second)
{
    std::string text = format;
    // Replaces the first occurrence of each mark, three characters long; 7 and 15 turn "{0}/{1}"
    // into "7/15". The digits put in first cannot form the second mark.
    const std::pair<const char*, int32_t> marks[] = {{"{0}", first}, {"{1}", second}};
    for (auto [mark, value] : marks)
        if (size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, 3, std::to_string(value));
    return String::New(text.c_str());
}
}  // namespace

void SoundSettingFollower::Apply()
{
    // A source assigned beforehand is kept; the component lookup runs only when there is no live
    // one.
    if (!Live(Target))
        Target = GetComponent<TavixEngine::AudioSource>();
    const ServiceCalls& services = g_ServiceCalls.Filled();
    SetEnabled(services.settings(services.progress())->SoundEnabled);
}

// Applying on each enable picks up a setting that changed while the follower was disabled and
// unsubscribed.
void SoundSettingFollower::OnEnable()
{
    Apply();
    Subscribe();
}

void SoundSettingFollower::SetEnabled(bool enabled)
{
    if (Live(Target))
        Target->set_enabled(enabled);
}

void SoundSettingFollower::Subscribe()
{
    GameSoundPlayer::get_Instance()->add_FirstSwitchEvent(
        SoundSwitchHandler::Bind<&SoundSettingFollower::OnSoundSwitched>(this));
}

void SoundSettingFollower::Unsubscribe()
{
    // The handler is bound anew here, so removal relies on it matching the one Subscribe added:
    // same object, same method.
    if (Live(GameSoundPlayer::s_Instance))
        GameSoundPlayer::s_Instance->remove_FirstSwitchEvent(
            SoundSwitchHandler::Bind<&SoundSettingFollower::OnSoundSwitched>(this));
}

void DatePickerBridge::SetReceiver(String* name)
{
    LogWith(kPickerReceiverLogText, name);
    // A weak function that nothing defines has a null address, so this test must come before the
    // call.
    if (PickerPluginSetTarget == nullptr)
        return GameLog::Log(kNoPickerLogText);
    // The converted string is a temporary that lives until the call returns, so the pointer is
    // valid only during the call.
    PickerPluginSetTarget(Utf8(name).c_str());
}

void DatePickerBridge::ShowPicker(String* callbackName, String* date)
{
    LogWith(kPickerShowLogText, date);
    if (PickerPluginShowDatePicker == nullptr)
        return GameLog::Log(kNoPickerLogText);
    PickerPluginShowDatePicker(Utf8(callbackName).c_str(), Utf8(date).c_str());
}

// Static, so all pickers share one handler chain; it is null while nobody is subscribed.
DateChosenHandler* DatePicker::DateChosen = nullptr;

void DatePicker::Show(System::DateTime date, TavixEngine::GameObject* receiver)
{
    char text[16];
    // 5 March 2024 becomes "20240305"; the answer uses another form, "03-05-2024".
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.get_Year(), date.get_Month(),
                  date.get_Day());
    if (!Live(receiver))
        return;
    // The receiver is named before the picker opens, so that the answer has a target.
    DatePickerBridge::SetReceiver(receiver->get_name());
    DatePickerBridge::ShowPicker(String::New(kDatePickerCallbackName), String::New(text));
}

void DatePicker::OnDateChosen(String* text)
{
    LogWith(kDateChosenLogText, text);
    if (text == nullptr || text->get_Length() == 0)
        return;
    int32_t year = 0, month = 0, day = 0;
    // Checking here means the DateTime below is built only from a day that exists, with a year
    // from 1 to 9999.
    if (!ReadPickedDate(text->ToUTF8(), &year, &month, &day))
        return LogWith(kUnreadableDateLogText, text);
    System::DateTime chosen;
    chosen.ctor(year, month, day, 0, 0, 0, System::DateTimeKind::Local);
    if (DateChosen != nullptr)
        DateChosen->Invoke(chosen);
}

void DatePicker::add_DateChosen(DateChosenHandler* handler)
{
    DateChosen = DateChosenHandler::Combine(DateChosen, handler);
}

void DatePicker::remove_DateChosen(DateChosenHandler* handler)
{
    DateChosen = DateChosenHandler::Remove(DateChosen, handler);
}

void LevelSetBadge::SetUp(int32_t groupId, int32_t setIndex)
{
    GroupId = groupId;
    SetIndex = setIndex;
}

// A null set returns before Refresh, because ShowLock needs a set. MaxStars is worked out first
// since ShowStars prints it: five levels give 15.
void LevelSetButton::SetLevelSet(LevelSet* set)
{
    MaxStars = 0;
    Set = set;
    if (set == nullptr)
        return;
    MaxStars = 3 * set->GetLevelCount();
    Refresh();
}

void LevelSetButton::Refresh()
{
    ShowLock();
    ShowIcon();
    ShowTitle();
    ShowStars();
}

void LevelSetButton::ShowLock()
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    const int32_t next = services.nextLevelNumber(services.progress());
    // With a first level of 21, the set is locked while the next level is 20 and unlocked from 21
    // on.
    const bool unlocked = next >= Deref(Set)->GetFirstLevelNumber();
    if (Live(UnlockedView))
        UnlockedView->get_gameObject()->SetActive(unlocked);
    if (Live(LockedView))
        LockedView->get_gameObject()->SetActive(!unlocked);
}

void LevelSetButton::ShowIcon()
{
    String* name = Set != nullptr ? Set->setIconName : nullptr;
    if (!Live(IconImage) || name == nullptr || name->get_Length() == 0)
        return;
    // Loads only while no live sprite is held, so repeated refreshes do not load again.
    if (!Live(IconSprite))
        IconSprite = As<TavixEngine::Sprite>(
            TavixEngine::Resources::Load(name, System::TypeOf<TavixEngine::Sprite>()));
    IconImage->set_overrideSprite(IconSprite);
}

void LevelSetButton::ShowTitle()
{
    if (Live(TitleText))
        TitleText->set_text(Set != nullptr ? Set->setTitle : nullptr);
}

void LevelSetButton::ShowStars()
{
    if (!Live(StarsText))
        return;
    const ServiceCalls& services = g_ServiceCalls.Filled();
    int32_t earned = 0;
    LevelDefinitionList* levels = Set != nullptr ? Set->setLevels : nullptr;
    // A missing list counts as empty and null levels are skipped. Best results of 3, 2 and 0 on
    // three levels show as "5/9".
    for (int32_t i = 0; levels != nullptr && i < levels->get_Count(); ++i)
        if (LevelDefinition* level = levels->get_Item(i))
            earned += services.bestStars(services.progress(), level->levelNumber);
    StarsText->set_text(Formatted(kStarsFormat, earned, MaxStars));
}

// Refresh does not call this, so the badge is set up separately, once Set has been assigned.
void LevelSetButton::SetUpBadge()
{
    auto* badge = get_gameObject()->GetComponentInChildren<LevelSetBadge>();
    if (Live(badge))
        badge->SetUp(Deref(Set)->groupId, Set->setIndex);
}

// Init calls this after LoadItems, which is empty in the base, so the items are gathered here. A
// new list each time keeps a repeated Init from adding the same products twice.
void ProductListView::Populate()
{
    items = New<ItemList>();
    const ServiceCalls& services = g_ServiceCalls.Filled();
    ProductList* products = services.productsOfKind(services.store(), ProductKind::Kind0);
    for (int32_t i = 0; products != nullptr && i < products->get_Count(); ++i)
    {
        StoreProductRecord* product = products->get_Item(i);
        // Keeps a product only if it is special and its excluded flag is off.
        if (product == nullptr || !product->get_IsSpecial() || product->ExcludedFlag)
            continue;
        auto* entry = New<ProductEntry>();
        entry->Product = product;
        items->Add(entry);
    }
    // Sorting must come before the base call, which numbers the items by position and creates
    // their rows in that order. The list holds no null entries, so Compare can dereference both
    // sides.
    items->Sort(System::Comparison<ProductEntry*>::Bind<&ProductListView::Compare>());
    ProductListBase::Populate();
}

int32_t ProductListView::Compare(ProductEntry* a, ProductEntry* b)
{
    return a->CompareTo(b);
}

void CoinsLabel::Start()
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    services.addCoinsChanged(System::ActionOf<int32_t>::Bind<&CoinsLabel::OnCoinsChanged>(this));
    // Calls the handler directly so that the label shows the current amount without waiting for a
    // change.
    OnCoinsChanged(services.coins(services.progress()));
}

// Without this, the coins event would keep a handler bound to a destroyed label.
void CoinsLabel::OnDestroy()
{
    g_ServiceCalls.Filled().removeCoinsChanged(
        System::ActionOf<int32_t>::Bind<&CoinsLabel::OnCoinsChanged>(this));
}

void CoinsLabel::OnCoinsChanged(int32_t coins)
{
    if (Live(CoinsText))
        CoinsText->set_text(String::New(std::to_string(coins).c_str()));
}

void CoinsLabel::OpenShop()
{
    g_ServiceCalls.Filled().showForOrientation(Game::Services::ScreenKind(9),
                                               Game::Services::ScreenKind(10), false);
}
}  // namespace Game::Data

// The member list is the header macro that the class body also expands, so both follow from one
// edit.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::SoundSettingFollower, "Game.Data", "Game.Puzzle",
                                 "SoundSettingFollower", SOUND_SETTING_FOLLOWER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::DatePickerBridge, "Game.Data", "Game.Puzzle",
                                 "DatePickerBridge", DATE_PICKER_BRIDGE_MEMBERS);

// Has no members of its own to list; Bind, Combine, Remove and Invoke come from its base.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::DateChosenHandler, "Game.Data", "Game.Puzzle",
                                 "DateChosenHandler", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::DatePicker, "Game.Data", "Game.Puzzle", "DatePicker",
                                 DATE_PICKER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelSetBadge, "Game.Data", "Game.Puzzle",
                                 "LevelSetBadge", LEVEL_SET_BADGE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelSetButton, "Game.Data", "Game.Puzzle",
                                 "LevelSetButton", LEVEL_SET_BUTTON_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ProductListView, "Game.Data", "Game.Puzzle",
                                 "ProductListView", PRODUCT_LIST_VIEW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::CoinsLabel, "Game.Data", "Game.Puzzle", "CoinsLabel",
                                 COINS_LABEL_MEMBERS);
