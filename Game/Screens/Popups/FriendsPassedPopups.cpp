/*
 * Shows whom the player has beaten on a level, from a handover that travels through preferences.
 * The opener stores friend ids and a level; on showing, the popup takes them out, looks the ids up
 * in the user registry and fills its texts and pictures from the result. Each popup has its own
 * pair of keys, so neither uses up the other's handover. Refresh works only from the fields
 * ReadHandover has set, so the reading must come first. Both popups lead back to the map's current
 * node when they hide.
 */
#include "Game/Screens/Popups/FriendsPassedPopups.h"

#include <string>

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Screens/Popups/StorePopups.h"
#include "Game/Screens/Widgets/WidgetHelpers.h"
#include "Game/Services/ScoreManager.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
const char* const FriendsPassedPopup::PassedIdsKey = "FriendsPassedIds";
const char* const FriendsPassedPopup::PassedLevelKey = "FriendsPassedLevel";
// ReadHandover splits at the first character of this text alone, so it must stay one character
// long, and one that no id contains.
const char* const FriendsPassedPopup::IdSeparator = ",";
const char* const FriendPassedPopup::PassedIdKey = "FriendPassedId";
const char* const FriendPassedPopup::PassedLevelKey = "FriendPassedLevel";

namespace
{
const char* const kScoreLabelKey = "PASSED_SCORE";
const char* const kFirstSentenceKey = "PASSED_FIRST";
const char* const kOthersSentenceKey = "PASSED_OTHERS";
const char* const kAndSentenceKey = "PASSED_AND";
const char* const kLevelSentenceKey = "PASSED_LEVEL";
const char* const kSingleSentenceKey = "PASSED_ONE";
const char* const kConnectedTitleKey = "PASSED_TITLE_FRIENDS";
const char* const kGuestTitleKey = "PASSED_TITLE_PLAYERS";
const char* const kQuoteOpen = "\"";
const char* const kQuoteClose = "\"";
const char* const kSeparator = ": ";
const char* const kJoiner = " ";
const char* const kScoreFormat = "{0}";

using Game::Board::Deref;
using Game::Board::Live;
using Game::Data::AnimatedBehaviourCallback;
using Online::CloudUserRecord;
using Online::UserKind;
using Online::UserRegistry;
using System::String;
using TavixEngine::PlayerPrefs;

String* Format(String* format, String* argument)
{
    auto* args = System::ArrayOf<System::Object*>::New(1);
    (*args)[0] = argument;
    return TavixEngine::ApiString::Format(format, args);
}

String* LocalizedWith(const char* key, String* argument)
{
    return Format(LocalizedOrKey(String::New(key)), argument);
}

// The score in the fixed format, or plainly when that gives nothing.
String* ScoreText(float score)
{
    String* plain = System::SingleToText(score);
    String* formatted = Format(String::New(kScoreFormat), plain);
    return formatted != nullptr && formatted->get_Length() > 0 ? formatted : plain;
}

String* Quoted(String* name)
{
    return String::Concat(String::Concat(String::New(kQuoteOpen), name), String::New(kQuoteClose));
}

String* Joined(String* head, String* tail)
{
    return String::Concat(String::Concat(head, String::New(kJoiner)), tail);
}

// Reading also deletes the entry, so a handover serves one show. A missing entry gives null.
String* TakeText(const char* key)
{
    String* name = String::New(key);
    String* text = PlayerPrefs::GetString(name, nullptr);
    PlayerPrefs::DeleteKey(name);
    return text;
}

// Deletes the entry like TakeText. A missing one gives -1, which leaves level 0 usable as a real
// number.
int32_t TakeLevel(const char* key)
{
    String* name = String::New(key);
    const int32_t level = PlayerPrefs::GetInt(name, -1);
    PlayerPrefs::DeleteKey(name);
    return level;
}

bool IsSet(String* text)
{
    return text != nullptr && text->get_Length() > 0;
}

void OpenCurrentNode()
{
    Game::Map::LevelMapController* map = Deref(Game::Map::LevelMapController::get_Instance());
    map->OpenLevelNode(map->CurrentNode);
}

UserRegistry* Registry()
{
    return Deref(UserRegistry::get_Instance());
}
}  // namespace

void ShowUserPicture(TavixEngine::UI::Image* placeholder, TavixEngine::UI::Image* picture,
                     CloudUserRecord* user)
{
    // Without a user both images keep what they show.
    if (user == nullptr)
        return;
    TavixEngine::Sprite* sprite = user->GetPicture();
    for (TavixEngine::UI::Image* image : {placeholder, picture})
        if (Live(image))
            image->set_overrideSprite(sprite);
    // The sprite is set on both images either way, but the placeholder gives way only once the
    // user's own image is there.
    if (!Live(user->get_Image()))
        return;
    if (Live(placeholder))
        placeholder->get_gameObject()->SetActive(false);
    if (Live(picture))
        picture->get_gameObject()->SetActive(true);
}

String* ConnectionTitle()
{
    const bool connected = Registry()->IsConnected(UserKind::SocialNetwork);
    return LocalizedOrKey(String::New(connected ? kConnectedTitleKey : kGuestTitleKey));
}

void FriendsPassedPopup::OnEnable()
{
    ScreenBase::OnEnable();
    Show();
}

void FriendsPassedPopup::Show()
{
    // The handover is taken before the base shows the screen, and Refresh comes last because it
    // needs the friends and the level found here.
    ReadHandover();
    ScreenBase::Show();
    Refresh();
}

String* FriendsPassedPopup::JoinBeatenIds(int32_t level, float score)
{
    Online::UserList* users = Registry()->GetUsersWithScore(UserKind::SocialNetwork, level);
    std::string ids;
    for (int32_t i = 0; users != nullptr && i < users->get_Count(); ++i)
    {
        CloudUserRecord* user = users->get_Item(i);
        // Only a strictly lower result counts as beaten. With a score of 500, friends at 300, 500
        // and 700 give just the id of the one at 300.
        if (user == nullptr || !(user->GetLevelScore(level) < score))
            continue;
        // The separator goes in front of every id but the first, so the text has none at its end
        // to be read back as an empty id.
        if (!ids.empty())
            ids += IdSeparator;
        ids += Deref(user->get_Id())->ToUTF8();
    }
    return String::New(ids.c_str());
}

// Has to run before the popup is enabled, since OnEnable leads straight to the reading. A second
// call replaces a handover not yet read.
void FriendsPassedPopup::StoreHandover(String* ids, int32_t level)
{
    PlayerPrefs::SetString(String::New(PassedIdsKey), ids);
    PlayerPrefs::SetInt(String::New(PassedLevelKey), level);
}

void FriendsPassedPopup::ReadHandover()
{
    IdsText = TakeText(PassedIdsKey);
    // The level is needed before the sort below, which compares the friends by their results on
    // it.
    LevelNumber = TakeLevel(PassedLevelKey);
    // A new list each time, so that a show without a handover lists nobody.
    PassedFriends = New<Online::UserList>();
    if (IdsText != nullptr)
    {
        const std::string ids = IdsText->ToUTF8();
        size_t start = 0;
        while (start <= ids.size())
        {
            // When no separator is left, find gives npos and the minimum turns it into the end of
            // the text. For "7,12" the first pass takes "7" and moves start to 2; the second takes
            // "12" and moves it to 5, past the size of 4, which ends the loop.
            const size_t comma = std::min(ids.find(*IdSeparator, start), ids.size());
            String* id = String::New(ids.substr(start, comma - start).c_str());
            // Ids the registry doesn't know are dropped, so the list can be shorter than the
            // handover.
            if (CloudUserRecord* user = Registry()->FindUser(UserKind::SocialNetwork, id))
                PassedFriends->Add(user);
            start = comma + 1;
        }
        PassedFriends->Sort(New<Online::LevelScoreComparer>(LevelNumber)->AsComparison());
    }
    if (LevelNumber >= 0)
        Level = Deref(Game::Data::LevelCatalog::get_Instance())->GetLevel(LevelNumber);
}

void FriendsPassedPopup::Refresh()
{
    ShowUserPicture(PlayerPlaceholder, PlayerPicture,
                    Registry()->GetLocalUser(UserKind::SocialNetwork));
    // The field ScoreText hides the helper function of the same name inside this class, which is
    // why the calls to the helper are fully qualified.
    if (Live(ScoreText))
        ScoreText->set_text(String::Concat(
            String::Concat(LocalizedOrKey(String::New(kScoreLabelKey)), String::New(kSeparator)),
            ::Game::Screens::ScoreText(
                Deref(Game::Services::ScoreManager::get_Instance())->get_Score())));
    const int32_t count = PassedFriends != nullptr ? PassedFriends->get_Count() : 0;
    // The last entry of the sorted list is the friend the picture, the score line and the first
    // sentence are about.
    CloudUserRecord* last = count > 0 ? PassedFriends->get_Item(count - 1) : nullptr;
    if (last != nullptr && Live(FriendPicture))
        ShowUserPicture(FriendPlaceholder, FriendPicture, last);
    // Without a friend or a level the score line and the message keep their texts.
    if (last != nullptr && Level != nullptr)
    {
        String* name = last->get_Name();
        String* score = ::Game::Screens::ScoreText(last->GetLevelScore(Level->levelNumber));
        if (Live(FriendLine))
            FriendLine->set_text(
                String::Concat(String::Concat(name, String::New(kSeparator)), score));
        QuotedName = Quoted(name);
        String* message = LocalizedWith(kFirstSentenceKey, QuotedName);
        // The first sentence has named one friend already, so the others number count - 1: five
        // friends give 4 here. Two friends are both named, the second being entry 0, and a single
        // friend goes straight on to the level sentence.
        if (count > 2)
            message = Joined(message, LocalizedWith(kOthersSentenceKey, DecimalText(count - 1)));
        else if (count == 2)
            message =
                Joined(message, LocalizedWith(kAndSentenceKey,
                                              Quoted(PassedFriends->get_Item(0)->get_Name())));
        message =
            Joined(message, LocalizedWith(kLevelSentenceKey, DecimalText(Level->levelNumber)));
        if (Live(Message))
            Message->set_text(message);
    }
    if (Live(Title))
        Title->set_text(ConnectionTitle());
}

void FriendsPassedPopup::Hide()
{
    ScreenBase::Hide();
    // The node opens at once below, while the popup itself closes only when its hide has ended.
    nextExitCallback = AnimatedBehaviourCallback::Bind<&FriendsPassedPopup::CloseAfterHide>(this);
    OpenCurrentNode();
}

void FriendsPassedPopup::OnOrientationChanged(Game::Board::ScreenOrientationMode mode)
{
    ScreenBase::OnOrientationChanged(mode);
    // Reading deleted the handover, and the screen for the other orientation reads it anew when it
    // shows. It must be back in preferences before ShowScreenForOrientation, or that screen would
    // list nobody. The original text is written, including ids that found no user.
    if (IdsText != nullptr && LevelNumber >= 0)
    {
        PlayerPrefs::SetString(String::New(PassedIdsKey), IdsText);
        PlayerPrefs::SetInt(String::New(PassedLevelKey), LevelNumber);
    }
    ShowScreenForOrientation(GetPortraitIndex(), GetLandscapeIndex(), true, true, mode);
}

void FriendsPassedPopup::OnSend()
{
    // With no friend or no level no notice goes out, but the popup still hides.
    if (PassedFriends != nullptr && PassedFriends->get_Count() > 0 && Level != nullptr)
        Registry()->SendPassedNotice(UserKind::SocialNetwork, PassedFriends->get_Item(0)->get_Id(),
                                     Level->levelNumber);
    Hide();
}

void FriendPassedPopup::OnEnable()
{
    ScreenBase::OnEnable();
    Show();
}

void FriendPassedPopup::Show()
{
    ScreenBase::Show();
    ReadHandover();
    Refresh();
}

void FriendPassedPopup::ReadHandover()
{
    // Both entries are taken before either is judged, so an incomplete handover leaves nothing
    // behind for a later show.
    String* id = TakeText(PassedIdKey);
    const int32_t level = TakeLevel(PassedLevelKey);
    // Friend and Level are set on every reading, to null where the handover gives nothing, so no
    // value survives from an earlier show.
    Friend = IsSet(id) ? Registry()->FindUser(UserKind::SocialNetwork, id) : nullptr;
    Level =
        level != -1 ? Deref(Game::Data::LevelCatalog::get_Instance())->GetLevel(level) : nullptr;
}

void FriendPassedPopup::Refresh()
{
    // The message needs the friend alone; the level matters only to OnSend.
    if (Friend != nullptr)
    {
        if (Live(FriendName))
            FriendName->set_text(Friend->get_Name());
        QuotedName = Quoted(Friend->get_Name());
        if (Live(Message))
            Message->set_text(LocalizedWith(kSingleSentenceKey, QuotedName));
        ShowUserPicture(FriendPlaceholder, FriendPicture, Friend);
    }
    ShowUserPicture(PlayerPlaceholder, PlayerPicture,
                    Registry()->GetLocalUser(UserKind::SocialNetwork));
    if (Live(Title))
        Title->set_text(ConnectionTitle());
}

void FriendPassedPopup::Hide()
{
    ScreenBase::Hide();
    // Here the node waits for the end of the hide as well: OpenNodeAndClose opens it and then
    // closes the popup, unlike FriendsPassedPopup, which opens it when the hide starts.
    nextExitCallback = AnimatedBehaviourCallback::Bind<&FriendPassedPopup::OpenNodeAndClose>(this);
}

void FriendPassedPopup::OpenNodeAndClose(Game::Data::AnimatedBehaviour*)
{
    OpenCurrentNode();
    Close(false, nullptr);
}

void FriendPassedPopup::OnSend()
{
    if (Friend != nullptr && Level != nullptr)
        Registry()->SendPassedNoticeSingle(UserKind::SocialNetwork, Friend->get_Id(),
                                           Level->levelNumber);
    Hide();
}
}  // namespace Game::Screens

// The member list is the same macro that declares the fields in the class, so a member added there
// reaches the registration too.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FriendsPassedPopup, "Game.Screens", "Game.Screens",
                                 "FriendsPassedPopup", FRIENDS_PASSED_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FriendPassedPopup, "Game.Screens", "Game.Screens",
                                 "FriendPassedPopup", FRIEND_PASSED_POPUP_MEMBERS);
