#pragma once
// FriendInviteScreen: people to invite, in the scroll view of one of two
// tabs. The social network's friends come first, then fixed entries (ten on
// the first tab, five on the second); each gets a row with a toggle. A
// select-all toggle and a count of selected against all sit with each scroll
// view; the send button hands one invitation per selected entry to the
// registry, and the screen stays.

#include "Game/Services/ScreenBase.h"
#include "Kits/ClassLibrary/GenericList.h"

namespace TavixEngine::UI
{
class ScrollRect;
class Text;
class Toggle;
}  // namespace TavixEngine::UI

namespace Game::Online
{
class InviteRecord;
}

namespace Game::Screens
{
// The names of the fixed entries, the text of every invitation, the children
// of a scroll view that hold its select-all toggle and its count, and the log
// prefix of a sent invitation.
inline constexpr int32_t kFirstTabEntries = 10;
inline constexpr int32_t kSecondTabEntries = 5;
extern const char* const kInviteEntryNames[kFirstTabEntries];
extern const char* const kInviteText;
extern const char* const kInviteSelectAllChild;
extern const char* const kInviteCountChild;
extern const char* const kInviteSendLogPrefix;

#define INVITE_ENTRY_MEMBERS(X)                                                                    \
    X(Field, System::String*, Name, kScriptingFieldPublic)                                         \
    X(Field, Online::InviteRecord*, Invite, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::Transform*, Row, kScriptingFieldPublic)                                  \
    X(Constructor)

class InviteEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(InviteEntry, System::Object)

    // The name, with an invitation of number 1 and the fixed text.
    void ctor(System::String* name);

    TAVIX_MANAGED_MEMBERS(INVITE_ENTRY_MEMBERS)
};

using InviteEntryList = System::Collections::Generic::List<InviteEntry*>;

#define FRIEND_INVITE_SCREEN_MEMBERS(X)                                                            \
    X(Field, TavixEngine::GameObject*, FirstTabRoot, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::GameObject*, SecondTabRoot, kScriptingFieldPublic)                       \
    X(Field, TavixEngine::Transform*, RowPrefab, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::UI::ScrollRect*, CurrentScroll, kScriptingFieldPublic)                   \
    X(Field, TavixEngine::UI::Toggle*, SelectAllToggle, kScriptingFieldPublic)                     \
    X(Field, TavixEngine::UI::Text*, CountText, kScriptingFieldPublic)                             \
    X(Field, InviteEntryList*, Entries, kScriptingFieldPublic)                                     \
    X(Field, bool, FirstTabActive, kScriptingFieldPublic)                                          \
    X(Constructor)                                                                                 \
    X(Methods, OnFirstTab, OnSecondTab, OnSelectAllChanged, OnSend, OpenTab, BuildEntries,         \
      PlaceRows, GetSelectedEntries, WriteCount)

class FriendInviteScreen : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(FriendInviteScreen, Game::Services::ScreenBase)

    void ctor();
    // The base's, then the first tab.
    void OnEnable() override;
    // The base's; the entries and their rows built afresh, the view at its
    // top, the count.
    void Show() override;
    void OnFirstTab();
    void OnSecondTab();
    void OnSelectAllChanged();
    void OnSend();
    // The tab root's scroll view shown in place of the current one (both
    // emptied first); nothing for a root without one.
    void OpenTab(TavixEngine::GameObject* root);
    void BuildEntries();
    void PlaceRows();
    InviteEntryList* GetSelectedEntries();
    void WriteCount();

    TAVIX_MANAGED_MEMBERS(FRIEND_INVITE_SCREEN_MEMBERS)
};
}  // namespace Game::Screens
