#pragma once
// The scrolling lists and the picture of other players: RankingListView (a
// level's leaderboard of the social network, at most MaxEntries rows, with
// the player's own row on top of the list when the player is ranked below
// them), UserListView (friends, other users or both, sorted by name, with a
// selection toggle per row and an invitation of the selected users) and
// UserPictureView (a user's network picture while connected, else the avatar,
// with the frame of the user's avatar; it follows the user's picture updates).

#include <cstdint>

#include "Game/Data/Scene/ListViews.h"
#include "Game/Online/Users/UserRows.h"
#include "Game/Online/Users/UserSource.h"

namespace TavixEngine
{
class Sprite;
namespace UI
{
class Graphic;
}
}  // namespace TavixEngine

namespace Game::Online
{
// The child whose image a picture view takes when its NetworkImage is not set,
// and the user list's log lines (an invited id follows the last).
extern const char* const kNetworkImageChildName;
extern const char* const kSelectAllLogText;
extern const char* const kInviteLogText;
extern const char* const kInviteIdLogText;

using RankingListBase = Game::Data::ListViewBase<RankingEntry, RankingItemView>;

#define RANKING_LIST_VIEW_MEMBERS(X)                                                               \
    X(Field, int32_t, Level, kScriptingFieldPublic)                                                \
    X(Field, RankingItemView*, localRowPrefab, kScriptingFieldPublic)                              \
    X(Field, int32_t, MaxEntries, kScriptingFieldPublic)                                           \
    X(Field, bool, AddLocalRow, kScriptingFieldPublic)                                             \
    X(Constructor)                                                                                 \
    X(Methods, ShowLevel, BuildEntries, AddLocalEntry)

class RankingListView : public RankingListBase
{
    TAVIX_MANAGED_CLASS(RankingListView, RankingListBase)

    void ctor();
    // The rows of the level's leaderboard, rebuilt with the prefab.
    void ShowLevel(RankingItemView* prefab, int32_t level);
    // The social network's leaderboard of Level.
    void LoadItems() override;
    // The player's own row first, when asked, then the ranked rows above it.
    void Populate() override;
    // At most MaxEntries entries of the leaderboard, or the player alone
    // without one; AddLocalRow is kept only while the player has a score of
    // the level and is not among them.
    void BuildEntries(CloudUserRecord* local, UserList* leaderboard);
    // The player's row from localRowPrefab, ranked at the catalogue's current level.
    void AddLocalEntry();

    TAVIX_MANAGED_MEMBERS(RANKING_LIST_VIEW_MEMBERS)
};

enum class UserListMode : int32_t
{
    Friends = 0,
    Others = 1,
    Both = 2,
};
TAVIX_MANAGED_ENUM(UserListMode);

using UserListBase = Game::Data::ListViewBase<UserEntry, UserItemView>;
using UserViewList = System::Collections::Generic::List<UserItemView*>;

#define USER_LIST_VIEW_MEMBERS(X)                                                                  \
    X(Field, UserListMode, Mode, kScriptingFieldPublic)                                            \
    X(Methods, SetAllSelected, GetSelectedViews, IsSelected, InviteSelected)

class UserListView : public UserListBase
{
    TAVIX_MANAGED_CLASS(UserListView, UserListBase)

    // The users of Mode, sorted by name; then their rows.
    void Populate() override;
    // Every row's toggle under the scroll view set, each telling its change.
    void SetAllSelected(bool selected);
    // The rows whose toggle is on.
    UserViewList* GetSelectedViews();
    static bool IsSelected(UserItemView* view);
    // The selected users invited through the social network (none too).
    void InviteSelected();

    TAVIX_MANAGED_MEMBERS(USER_LIST_VIEW_MEMBERS)
};

#define USER_PICTURE_VIEW_MEMBERS(X)                                                               \
    X(Field, TavixEngine::UI::Image*, AvatarImage, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::UI::Image*, NetworkImage, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Object*, unreadReference, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Sprite*, DefaultSprite, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::UI::Image*, FrameImage, kScriptingFieldPublic)                           \
    X(Field, CloudUserRecord*, User, kScriptingFieldPublic)                                        \
    /* The mark that points from the picture at its place; the level spots */                      \
    /* mirror it. */                                                                               \
    X(Field, TavixEngine::UI::Graphic*, Pointer, kScriptingFieldPublic)                            \
    X(Methods, Start, OnDestroy, Attach, Detach, SetUser, Refresh, SetFrame, OnUserPictureReady)

class UserPictureView : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(UserPictureView, TavixEngine::MonoBehaviour)

    void Start() { Attach(); }
    void OnDestroy() { Detach(); }
    // Follows the registry's picture updates; the network image from its child
    // when not set.
    void Attach();
    void Detach();
    void SetUser(CloudUserRecord* user);
    void Refresh() { ShowUser(); }
    // The frame of the user's avatar while connected (else the frame of -1),
    // in the local user's form for the local user.
    void SetFrame(CloudUserRecord* user, bool connected, bool isLocal);
    // The registry's copy of the shown user, once it has a picture.
    void OnUserPictureReady(CloudUserRecord* user);

    TAVIX_MANAGED_MEMBERS(USER_PICTURE_VIEW_MEMBERS)

private:
    void ShowUser();
};
}  // namespace Game::Online
