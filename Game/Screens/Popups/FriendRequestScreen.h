#pragma once
// FriendRequestScreen (42/43): the player picks friends from tabbed friend
// lists and sends them a request. Each newly shown tab starts with every
// friend selected; a count shows the selected against all; tab 1 opens the
// social network's own invite instead of a list.

#include <cstdint>

#include "Game/Screens/Popups/AccountPopups.h"
#include "Kits/ClassLibrary/GenericList.h"

namespace TavixEngine
{
class Sprite;
namespace UI
{
class Toggle;
}
}  // namespace TavixEngine

namespace Game::Online
{
class UserListView;
}

namespace Game::Screens
{
// The count format (selected, total) and the send button's two log texts.
extern const char* const kFriendCountFormat;
extern const char* const kFriendRequestSendLogText;
extern const char* const kFriendRequestNoneWarning;
// The palette entries of the selected and the other tabs' effect colour.
constexpr int32_t kSelectedTabColour = 15;
constexpr int32_t kOtherTabColour = 14;

using FriendTabList = System::Collections::Generic::List<Online::UserListView*>;

#define FRIEND_REQUEST_SCREEN_MEMBERS(X)                                                           \
    X(Field, TavixEngine::UI::Toggle*, SelectAllToggle, kScriptingFieldPublic)                     \
    X(Field, TavixEngine::UI::Text*, CountText, kScriptingFieldPublic)                             \
    X(Field, FriendTabList*, Tabs, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::Sprite*, UnselectedTabSprite, kScriptingFieldPublic)                     \
    X(Field, TavixEngine::Sprite*, SelectedTabSprite, kScriptingFieldPublic)                       \
    X(Field, int32_t, CurrentTabIndex, kScriptingFieldPublic)                                      \
    X(Field, Online::UserListView*, CurrentTab, kScriptingFieldPublic)                             \
    X(Constructor)                                                                                 \
    X(Methods, SelectTab, OnSelectAllChanged, OnSend)

class FriendRequestScreen : public ClosingPopup
{
    TAVIX_MANAGED_CLASS(FriendRequestScreen, ClosingPopup)
    TAVIX_SCREEN_PAIR(42)

    void ctor() { CurrentTabIndex = -1; }
    // The base's, Show, tab 0.
    void OnEnable() override;
    // The base's; the next tab selection takes effect again.
    void Show() override;

    // Tab 1 opens the network's invite; another index shows its list.
    void SelectTab(int32_t index);
    void OnSelectAllChanged();
    // The selected friends' requests; a warning with none.
    void OnSend();

    TAVIX_MANAGED_MEMBERS(FRIEND_REQUEST_SCREEN_MEMBERS)

private:
    void ActivateTab(Online::UserListView* view);
    void WriteCount();
    // The tab's scroll view shown (its rows rebuilt) or hidden.
    static void ShowList(Online::UserListView* view, bool shown);
    void SetTabLook(Online::UserListView* view, bool selected);
};
}  // namespace Game::Screens
