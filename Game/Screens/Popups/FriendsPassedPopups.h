#pragma once
// The popups that tell whose score the player has just beaten on a level:
// FriendsPassedPopup (40/41: the friends handed over by id, highest score
// first, with a message naming the lowest and counting the others) and
// FriendPassedPopup (38/39: one friend). The opener writes the ids and the
// level into preferences; the popup reads and deletes them. Closing reopens
// the map's current node.

#include <cstdint>

#include "Game/Online/Users/UserSource.h"
#include "Game/Services/ScreenBase.h"

namespace TavixEngine::UI
{
class Image;
class Text;
}  // namespace TavixEngine::UI

namespace Game::Data
{
class LevelDefinition;
}  // namespace Game::Data

namespace Game::Screens
{
// A picture and its placeholder, both given the user's picture; the picture
// shown in place of the placeholder once the user's picture has arrived.
void ShowUserPicture(TavixEngine::UI::Image* placeholder, TavixEngine::UI::Image* picture,
                     Online::CloudUserRecord* user);
// The title of the connection: one key when connected, the other otherwise.
System::String* ConnectionTitle();

#define FRIENDS_PASSED_POPUP_MEMBERS(X)                                                            \
    X(Field, TavixEngine::UI::Text*, ScoreText, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::UI::Image*, PlayerPlaceholder, kScriptingFieldPublic)                    \
    X(Field, TavixEngine::UI::Image*, PlayerPicture, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::UI::Text*, FriendLine, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::UI::Text*, Message, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::UI::Image*, FriendPlaceholder, kScriptingFieldPublic)                    \
    X(Field, TavixEngine::UI::Image*, FriendPicture, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::UI::Text*, Title, kScriptingFieldPublic)                                 \
    X(Field, System::String*, QuotedName, kScriptingFieldPrivate)                                  \
    X(Field, Game::Data::LevelDefinition*, Level, kScriptingFieldPrivate)                          \
    X(Field, Online::UserList*, PassedFriends, kScriptingFieldPrivate)                             \
    X(Field, System::String*, IdsText, kScriptingFieldPrivate)                                     \
    X(Field, int32_t, LevelNumber, kScriptingFieldPrivate)                                         \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, Show, Hide, OnOrientationChanged, OnSend, ReadHandover, JoinBeatenIds,    \
      StoreHandover, Refresh, CloseAfterHide)

class FriendsPassedPopup : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(FriendsPassedPopup, Game::Services::ScreenBase)

    void ctor() { LevelNumber = -1; }

    Game::Services::ScreenKind GetPortraitIndex() override
    {
        return Game::Services::ScreenKind(40);
    }
    Game::Services::ScreenKind GetLandscapeIndex() override
    {
        return Game::Services::ScreenKind(41);
    }
    // The base's, then Show.
    void OnEnable() override;
    // The handover read, the base's, the refresh.
    void Show() override;
    // The base's, closing at the end; the map's current node opened at once.
    void Hide() override;
    // The base's; the handover written back, then the pair of the orientation.
    void OnOrientationChanged(Game::Board::ScreenOrientationMode mode) override;
    void OnSend();
    void ReadHandover();
    void Refresh();
    void CloseAfterHide(Game::Data::AnimatedBehaviour*) { Close(false, nullptr); }

    // The ids of the social network's users with a result on the level
    // below the score, joined with IdSeparator; empty for none.
    static System::String* JoinBeatenIds(int32_t level, float score);
    // The handover the popup reads when it shows.
    static void StoreHandover(System::String* ids, int32_t level);

    static const char* const PassedIdsKey;
    static const char* const PassedLevelKey;
    static const char* const IdSeparator;

    TAVIX_MANAGED_MEMBERS(FRIENDS_PASSED_POPUP_MEMBERS)
};

#define FRIEND_PASSED_POPUP_MEMBERS(X)                                                             \
    X(Field, TavixEngine::UI::Text*, FriendName, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::UI::Text*, Message, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::UI::Image*, FriendPlaceholder, kScriptingFieldPublic)                    \
    X(Field, TavixEngine::UI::Image*, FriendPicture, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::UI::Image*, PlayerPlaceholder, kScriptingFieldPublic)                    \
    X(Field, TavixEngine::UI::Image*, PlayerPicture, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::UI::Text*, Title, kScriptingFieldPublic)                                 \
    X(Field, System::String*, QuotedName, kScriptingFieldPrivate)                                  \
    X(Field, Online::CloudUserRecord*, Friend, kScriptingFieldPrivate)                             \
    X(Field, Game::Data::LevelDefinition*, Level, kScriptingFieldPrivate)                          \
    X(Methods, OnEnable, Show, Hide, OnSend, ReadHandover, Refresh, OpenNodeAndClose)

class FriendPassedPopup : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(FriendPassedPopup, Game::Services::ScreenBase)

    Game::Services::ScreenKind GetPortraitIndex() override
    {
        return Game::Services::ScreenKind(38);
    }
    Game::Services::ScreenKind GetLandscapeIndex() override
    {
        return Game::Services::ScreenKind(39);
    }
    // The base's, then Show.
    void OnEnable() override;
    // The base's, the handover read, the refresh.
    void Show() override;
    // The base's; at its end the map's current node opened, then the close.
    void Hide() override;
    void OnSend();
    void ReadHandover();
    void Refresh();
    void OpenNodeAndClose(Game::Data::AnimatedBehaviour* behaviour);

    static const char* const PassedIdKey;
    static const char* const PassedLevelKey;

    TAVIX_MANAGED_MEMBERS(FRIEND_PASSED_POPUP_MEMBERS)
};
}  // namespace Game::Screens
