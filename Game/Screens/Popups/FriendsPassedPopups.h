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

namespace Game::Puzzle
{
class LevelDefinition;
}

namespace Game::Screens
{
// A picture and its placeholder, both given the user's picture; the picture
// shown in place of the placeholder once the user's picture has arrived.
void ShowUserPicture(TavixEngine::UI::Image* placeholder, TavixEngine::UI::Image* picture,
                     Online::CloudUserRecord* user);
// The title of the connection: one key when connected, the other otherwise.
System::String* ConnectionTitle();

class FriendsPassedPopup : public Puzzle::ScreenBase
{
    TAVIX_MANAGED_CLASS(FriendsPassedPopup, Puzzle::ScreenBase)

    void ctor() { LevelNumber = -1; }

    Puzzle::ScreenKind GetPortraitIndex() override { return Puzzle::ScreenKind(40); }
    Puzzle::ScreenKind GetLandscapeIndex() override { return Puzzle::ScreenKind(41); }
    // The base's, then Show.
    void OnEnable() override;
    // The handover read, the base's, the refresh.
    void Show() override;
    // The base's, closing at the end; the map's current node opened at once.
    void Hide() override;
    // The base's; the handover written back, then the pair of the orientation.
    void OnOrientationChanged(Puzzle::ScreenOrientationMode mode) override;
    void OnSend();
    void ReadHandover();
    void Refresh();
    void CloseAfterHide(Puzzle::AnimatedBehaviour*) { Close(false, nullptr); }

    // The ids of the social network's users with a result on the level
    // below the score, joined with IdSeparator; empty for none.
    static System::String* JoinBeatenIds(int32_t level, float score);
    // The handover the popup reads when it shows.
    static void StoreHandover(System::String* ids, int32_t level);

    static const char* const PassedIdsKey;
    static const char* const PassedLevelKey;
    static const char* const IdSeparator;

    TavixEngine::UI::Text* ScoreText;
    TavixEngine::UI::Image* PlayerPlaceholder;
    TavixEngine::UI::Image* PlayerPicture;
    TavixEngine::UI::Text* FriendLine;
    TavixEngine::UI::Text* Message;
    TavixEngine::UI::Image* FriendPlaceholder;
    TavixEngine::UI::Image* FriendPicture;
    TavixEngine::UI::Text* Title;
    System::String* QuotedName;
    Puzzle::LevelDefinition* Level;
    Online::UserList* PassedFriends;
    System::String* IdsText;
    int32_t LevelNumber;
};

class FriendPassedPopup : public Puzzle::ScreenBase
{
    TAVIX_MANAGED_CLASS(FriendPassedPopup, Puzzle::ScreenBase)

    Puzzle::ScreenKind GetPortraitIndex() override { return Puzzle::ScreenKind(38); }
    Puzzle::ScreenKind GetLandscapeIndex() override { return Puzzle::ScreenKind(39); }
    // The base's, then Show.
    void OnEnable() override;
    // The base's, the handover read, the refresh.
    void Show() override;
    // The base's; at its end the map's current node opened, then the close.
    void Hide() override;
    void OnSend();
    void ReadHandover();
    void Refresh();
    void OpenNodeAndClose(Puzzle::AnimatedBehaviour* behaviour);

    static const char* const PassedIdKey;
    static const char* const PassedLevelKey;

    TavixEngine::UI::Text* FriendName;
    TavixEngine::UI::Text* Message;
    TavixEngine::UI::Image* FriendPlaceholder;
    TavixEngine::UI::Image* FriendPicture;
    TavixEngine::UI::Image* PlayerPlaceholder;
    TavixEngine::UI::Image* PlayerPicture;
    TavixEngine::UI::Text* Title;
    System::String* QuotedName;
    Online::CloudUserRecord* Friend;
    Puzzle::LevelDefinition* Level;
};
}  // namespace Game::Screens
