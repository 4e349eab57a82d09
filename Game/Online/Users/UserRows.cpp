/*
 * Orders and draws the rows of user lists, event lists and score rankings. Each view's SetData
 * hands the entry to ItemViewBase, then fills texts, avatar and frame from the entry's user
 * record. Whether the registry has the social network's source decides which of two avatar images
 * is active and whether the frame follows the user's own choice. The user and ranking views
 * subscribe to the registry's static picture notification when enabled, match an incoming record
 * to their row by user id, and redraw only the picture parts through Refresh.
 */
#include "Game/Online/Users/UserRows.h"

#include <cstdio>
#include <string>

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/AssetCache.h"
#include "Game/Online/Cloud/CloudUserRecord.h"
#include "Game/Online/Users/UserRegistry.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"
#include "ScriptInterface/UI/Toggle.h"

namespace Game::Online
{
// {0} is the place counted from 1 and {1} the name; these marks are filled by Formatted, while the
// score pattern below goes to snprintf.
const char* const kRankFormat = "{0}. {1}";
const char* const kUnrankedFormat = "{0}";
const char* const kRankScoreFormat = "%.0f";

using Game::Board::Live;
using System::String;

namespace
{
// The text with each "{n}" replaced by the n-th argument.
String* Formatted(String* format, std::initializer_list<std::string> arguments)
{
    // A null format counts as empty text, so the result is an empty string rather than null.
    std::string text = format != nullptr ? format->ToUTF8() : std::string();
    int n = 0;
    for (const std::string& argument : arguments)
    {
        const std::string mark = "{" + std::to_string(n++) + "}";
        // The search resumes behind the inserted argument, so a name that itself contains the mark
        // is not expanded again and the loop ends. Example: "{0}. {1}" with "3" and "Ann" becomes
        // "3. {1}", then "3. Ann".
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + argument.size()))
            text.replace(at, mark.size(), argument);
    }
    return String::New(text.c_str());
}

std::string Text(String* text)
{
    return text != nullptr ? text->ToUTF8() : std::string();
}

// Whether the registry has the social network's source.
bool NetworkShown()
{
    UserRegistry* registry = UserRegistry::get_Instance();
    return registry != nullptr && registry->HasSource(UserKind::SocialNetwork);
}

// Exactly one of the two images is active, the other hidden, and both get the same picture. The
// callers pass opposite values: the user rows show image A when the network is present, the
// ranking rows show image B. A null user clears the override on both.
void ShowAvatars(TavixEngine::UI::Image* a, TavixEngine::UI::Image* b, CloudUserRecord* user,
                 bool aShown)
{
    TavixEngine::Sprite* picture = user != nullptr ? user->GetPicture() : nullptr;
    for (TavixEngine::UI::Image* image : {a, b})
        if (Live(image))
        {
            image->set_overrideSprite(picture);
            image->get_gameObject()->SetActive(image == a ? aShown : !aShown);
        }
}

TavixEngine::Sprite* FrameOf(CloudUserRecord* user, bool shown, bool own)
{
    // Progress is read without a check when shown is true, so callers must test it first. Without
    // the network each user gets id -1 instead of their own choice.
    const int32_t id = shown ? user->Progress->ChoiceIndex : -1;
    return Game::Data::AssetCache::get_Instance()->Get(id, true, own);
}
}  // namespace

int32_t UserEntry::CompareTo(System::Object* other)
{
    // An entry of another type, or null, sorts after this one; RankingEntry does the reverse.
    auto* entry = As<UserEntry>(other);
    if (entry == nullptr)
        return -1;
    const auto nameOf = [](UserEntry* e)
    { return e->User != nullptr ? e->User->get_Name() : nullptr; };
    return CompareNames(nameOf(this), nameOf(entry));
}

int32_t RankingEntry::CompareTo(System::Object* other)
{
    auto* entry = As<RankingEntry>(other);
    if (entry == nullptr)
        return 1;
    // Highest score first: 300 against 200 gives -1, which puts the 300 ahead. Equal scores give
    // 0, so their order is left to the sort.
    return entry->Score < Score ? -1 : (Score < entry->Score ? 1 : 0);
}

// A total order in three steps: letters without case, then length, then case. A null name comes
// before any other and two nulls are equal. Only A to Z are folded; other UTF-8 bytes compare by
// value, as unsigned, so accented letters follow the ASCII ones.
int32_t CompareNames(String* a, String* b)
{
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    const std::string x = a->ToUTF8();
    const std::string y = b->ToUTF8();
    const auto folded = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    // The letters first, whatever their case; then the first difference of case.
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (folded(x[i]) != folded(y[i]))
            return folded(x[i]) < folded(y[i]) ? -1 : 1;
    // One name is the start of the other here, so the shorter goes first whatever its case: "Ann"
    // precedes "anna".
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    // The names now have equal length and differ at most in the case of ASCII letters, so "ann"
    // precedes "Ann", and 0 means identical bytes.
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i])
            return x[i] > y[i] ? -1 : 1;  // lower case ('a') before upper case ('A')
    return 0;
}

void UserItemView::OnEnable()
{
    ItemViewBase::OnEnable();
    Subscribe();
}

void UserItemView::Subscribe()
{
    // The notification is static and holds a reference to this view until Unsubscribe takes it
    // out.
    UserRegistry::add_UserPictureReady(UserHandler::Bind<&UserItemView::OnUserUpdated>(this));
}

void UserItemView::Unsubscribe()
{
    // The method and object must be the same as in Subscribe for the removal to find the handler.
    UserRegistry::remove_UserPictureReady(UserHandler::Bind<&UserItemView::OnUserUpdated>(this));
}

CloudUserRecord* UserItemView::RowUser()
{
    auto* entry = As<UserEntry>(Item);
    return entry != nullptr ? entry->User : nullptr;
}

void UserItemView::SetData(Game::Data::ListItemBase* entry)
{
    ItemViewBase::SetData(entry);
    // RowUser reads Item, not the argument, so the base call has to come first.
    CloudUserRecord* user = RowUser();
    if (user == nullptr)
        return;
    Refresh(user);
    if (Live(NameText))
        NameText->set_text(user->get_Name());
    if (Live(ExtraText))
        ExtraText->set_text(String::New(""));
}

void UserItemView::Refresh(CloudUserRecord* user)
{
    const bool shown = NetworkShown();
    if (user != nullptr)
        ShowAvatars(AvatarImageA, AvatarImageB, user, shown);
    UpdateFrame(user, shown);
}

void UserItemView::UpdateFrame(CloudUserRecord* user, bool shown)
{
    // A record without progress has no choice to read, so the frame keeps its present sprite.
    if (Live(FrameImage) && user != nullptr && user->Progress != nullptr)
        FrameImage->set_overrideSprite(FrameOf(user, shown, false));
}

void UserItemView::OnUserUpdated(CloudUserRecord* record)
{
    CloudUserRecord* user = RowUser();
    if (user == nullptr || record == nullptr || user->get_Id() == nullptr ||
        !user->get_Id()->Equals(record->get_Id()))
        return;
    // Only the image is copied; the row keeps its own record, and with it the name and progress it
    // was filled with.
    user->set_Image(record->get_Image());
    Refresh(user);
}

CloudUserRecord* UserEventItemView::RowUser()
{
    auto* entry = As<UserEventEntry>(Item);
    return entry != nullptr && entry->Event != nullptr ? entry->Event->User : nullptr;
}

void UserEventItemView::SetData(Game::Data::ListItemBase* entry)
{
    ItemViewBase::SetData(entry);
    // A null user is accepted: Refresh then leaves avatar and frame alone, while the event texts
    // below are still set.
    Refresh(RowUser());
    if (Live(NameText))
        NameText->set_text(EventText(1));
    if (Live(ExtraText))
        ExtraText->set_text(EventText(2));
}

// Looks up the pair of text keys for the event's kind and translates the first for n = 1, the
// second for any other n. Null when there is no catalogue, event or entry for the kind.
String* UserEventItemView::EventText(int32_t n)
{
    auto* entry = As<UserEventEntry>(Item);
    if (!Live(Texts) || entry == nullptr || entry->Event == nullptr)
        return nullptr;
    Game::Data::MessageTextEntry* keys = Texts->Find(entry->Event->Kind);
    if (keys == nullptr)
        return nullptr;
    String* text = Tavix::Localisation::LanguageManager::get_Instance()->GetTextValue(
        n == 1 ? keys->firstKey : keys->secondKey);
    const int32_t kind = entry->Event->Kind;
    // Only kinds 0 to 3 get the user's name put in for {0}; other kinds return the translation
    // unchanged. A missing user gives an empty name.
    if (text == nullptr || text->get_Length() == 0 || kind < 0 || kind > 3)
        return text;
    CloudUserRecord* user = entry->Event->User;
    return Formatted(text, {Text(user != nullptr ? user->get_Name() : nullptr)});
}

void RankingItemView::OnEnable()
{
    ItemViewBase::OnEnable();
    Subscribe();
}

void RankingItemView::Subscribe()
{
    UserRegistry::add_UserPictureReady(UserHandler::Bind<&RankingItemView::OnUserUpdated>(this));
}

void RankingItemView::Unsubscribe()
{
    UserRegistry::remove_UserPictureReady(UserHandler::Bind<&RankingItemView::OnUserUpdated>(this));
}

void RankingItemView::SetData(Game::Data::ListItemBase* entry)
{
    ItemViewBase::SetData(entry);
    auto* ranking = As<RankingEntry>(entry);
    if (ranking == nullptr)
        return;
    Index = ranking->Index;
    Refresh(ranking);
    const std::string name = Text(ranking->User != nullptr ? ranking->User->get_Name() : nullptr);
    // Index counts from 0, so 0 shows as "1. Ann"; a negative index means no place and shows the
    // name alone.
    if (Live(RankText))
        RankText->set_text(
            Index >= 0 ? Formatted(String::New(kRankFormat), {std::to_string(Index + 1), name})
                       : Formatted(String::New(kUnrankedFormat), {name}));
    if (Live(ScoreText))
    {
        char score[32];
        // The score is shown without decimals, so 12345.6 becomes "12346". snprintf cuts anything
        // beyond 31 characters instead of overrunning the buffer.
        std::snprintf(score, sizeof score, kRankScoreFormat, double(ranking->Score));
        ScoreText->set_text(String::New(score));
    }
}

void RankingItemView::Refresh(RankingEntry* entry)
{
    const bool shown = NetworkShown();
    CloudUserRecord* user = entry->User;
    CloudUserRecord* local = entry->LocalUser;
    // The player's own row is recognised by id, not by pointer, so it still matches after
    // OnUserUpdated has swapped the record.
    const bool own = user != nullptr && local != nullptr && user->get_Id() != nullptr &&
                     user->get_Id()->Equals(local->get_Id());
    ShowAvatars(AvatarImageA, AvatarImageB, user, !shown);
    UpdateFrameAndColour(user, shown, own);
}

void RankingItemView::UpdateFrameAndColour(CloudUserRecord* user, bool shown, bool own)
{
    if (Live(FrameImage) && user != nullptr && user->Progress != nullptr)
        FrameImage->set_overrideSprite(FrameOf(user, shown, own));
    // The background does not depend on a user: a row without one gets the red of the other
    // players, and only the player's own row is teal.
    if (Live(BackgroundImage))
        BackgroundImage->set_color(own ? TavixEngine::Color{0.08f, 0.4f, 0.46f, 1.0f}
                                       : TavixEngine::Color{0.6f, 0.17f, 0.33f, 1.0f});
}

void RankingItemView::OnUserUpdated(CloudUserRecord* record)
{
    auto* entry = As<RankingEntry>(Item);
    if (entry == nullptr || entry->User == nullptr || record == nullptr ||
        record->get_Image() == nullptr || entry->User->get_Id() == nullptr ||
        !entry->User->get_Id()->Equals(record->get_Id()))
        return;
    // Unlike the user rows, the entry takes over the whole new record, so a record without an
    // image is turned away above. Place, name and score texts stay as SetData wrote them.
    entry->User = record;
    Refresh(entry);
}
}  // namespace Game::Online

// The registrations stand at global scope, hence the full C++ names. The quoted names are
// independent of them: renaming a C++ class does not change the name it is registered under.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::UserEntry, "Game.Online", "Game.Online", "UserEntry",
                                 USER_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::UserEvent, "Game.Online", "Game.Online", "UserEvent",
                                 USER_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::UserEventEntry, "Game.Online", "Game.Online",
                                 "UserEventEntry", USER_EVENT_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::RankingEntry, "Game.Online", "Game.Online",
                                 "RankingEntry", RANKING_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::UserItemView, "Game.Online", "Game.Online",
                                 "UserItemView", USER_ITEM_VIEW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::UserEventItemView, "Game.Online", "Game.Online",
                                 "UserEventItemView", USER_EVENT_ITEM_VIEW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::RankingItemView, "Game.Online", "Game.Online",
                                 "RankingItemView", RANKING_ITEM_VIEW_MEMBERS);
