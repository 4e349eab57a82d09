/*
 * Fills the ranking and user lists from the user registry and shows a single user's picture and
 * frame. For a ranking, the entries are built from the level's leaderboard first, which also
 * settles whether the player needs a separate row; populating then adds that row ahead of the
 * others. The user list gathers and sorts its users, and later reads the selection back from the
 * rows' toggles to send invitations. The picture view listens to the registry's static picture
 * event between Attach and Detach, and takes over a record whose id matches its own user's.
 */
#include "Game/Online/Users/UserLists.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/AssetCache.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Online/Cloud/CloudUserRecord.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Toggle.h"

namespace Game::Online
{
// Has to match the name of the child object: under another name Attach does not find the image,
// and the view goes on without it.
const char* const kNetworkImageChildName = "NetworkImage";
const char* const kSelectAllLogText = "UserListView: select all";
const char* const kInviteLogText = "UserListView: inviting the selected users";
const char* const kInviteIdLogText = "UserListView: inviting ";

using Game::Board::Deref;
using Game::Board::GameLog;
using Game::Board::Live;
using System::String;
using TavixEngine::UI::Image;
using TavixEngine::UI::Toggle;

namespace
{
// Ordinal text equality; two nulls are equal.
bool SameText(String* a, String* b)
{
    return a == b || (a != nullptr && a->Equals(b));
}

// A missing record matches nothing, not even another missing one, so a player who is not logged in
// is never taken for the shown user.
bool SameId(CloudUserRecord* a, CloudUserRecord* b)
{
    return a != nullptr && b != nullptr && SameText(a->get_Id(), b->get_Id());
}

// The row's own toggle, else the first among its children.
Toggle* ToggleOf(UserItemView* view)
{
    // The result can still be null when the row has no toggle at all, so callers check it with
    // Live.
    if (Live(view->SelectionToggle))
        return view->SelectionToggle;
    return view->get_gameObject()->GetComponentInChildren<Toggle>();
}

int32_t CompareUserEntries(UserEntry* a, UserEntry* b)
{
    return a->CompareTo(b);
}
}  // namespace

void RankingListView::ctor()
{
    RankingListBase::ctor();
    MaxEntries = 10;
    AddLocalRow = true;
}

void RankingListView::ShowLevel(RankingItemView* prefab, int32_t level)
{
    // Set before Init, because loading the entries and their scores reads Level.
    Level = level;
    Init(prefab);
}

void RankingListView::LoadItems()
{
    RankingListBase::LoadItems();
    UserRegistry* registry = UserRegistry::get_Instance();
    CloudUserRecord* local = registry->GetLocalUser(UserKind::SocialNetwork);
    BuildEntries(local, registry->GetLevelLeaderboard(UserKind::SocialNetwork, Level));
}

// Makes at most MaxEntries entries and settles AddLocalRow. With ten entries allowed, a scoring
// player in fourth place is among them and needs no further row; one in twelfth place is not
// reached by the loop and keeps the separate row.
void RankingListView::BuildEntries(CloudUserRecord* local, UserList* leaderboard)
{
    // A new list even when nothing follows, so entries of a level shown earlier do not stay.
    items = New<ItemList>();
    // AddLocalRow keeps its value here. When it is still true from the constructor, AddLocalEntry
    // can fall back to the generated player.
    if (local == nullptr)
        return;
    const float localScore = local->GetLevelScore(Level);
    // A player without a score on this level gets no separate row.
    AddLocalRow = localScore > 0.0f;
    const auto add = [this, local](int32_t index, CloudUserRecord* user, float score)
    {
        auto* entry = New<RankingEntry>();
        entry->Index = index;
        entry->User = user;
        entry->LocalUser = local;
        entry->Score = score;
        items->Add(entry);
    };
    if (leaderboard != nullptr && leaderboard->get_Count() > 0)
    {
        for (int32_t i = 0; i < leaderboard->get_Count() && i < MaxEntries; ++i)
        {
            CloudUserRecord* user = leaderboard->get_Item(i);
            // Compared by id, since the leaderboard may hold another record object for the same
            // player.
            if (SameText(Deref(user)->get_Id(), local->get_Id()))
                AddLocalRow = false;
            add(i, user, user->GetLevelScore(Level));
        }
    }
    else if (localScore > 0.0f)
    {
        // On an empty leaderboard the player's own score is the only entry and takes the first
        // place, index 0.
        add(0, local, localScore);
        AddLocalRow = false;
    }
}

void RankingListView::Populate()
{
    // Has to come after BuildEntries, which sets the flag, and puts the player's row into the
    // content before the base adds its own.
    if (AddLocalRow)
        AddLocalEntry();
    RankingListBase::Populate();
}

void RankingListView::AddLocalEntry()
{
    UserRegistry* registry = UserRegistry::get_Instance();
    CloudUserRecord* network = registry->GetLocalUser(UserKind::SocialNetwork);
    CloudUserRecord* user =
        network != nullptr ? network : registry->GetLocalUser(UserKind::Generated);
    if (user == nullptr)
        return;
    auto* entry = New<RankingEntry>();
    entry->User = user;
    entry->Score = user->GetLevelScore(Level);
    // Stays null when the generated player stands in, so such a row has no network player to be
    // compared with.
    entry->LocalUser = network;
    entry->Index =
        registry->IndexOfUser(UserKind::SocialNetwork, user,
                              Game::Data::LevelCatalog::get_Instance()->get_CurrentLevel());
    // The view is made directly with its own prefab; the entry never enters items, so the base
    // does not show it a second time.
    CreateView(entry, true, content, localRowPrefab);
}

void UserListView::Populate()
{
    items = New<ItemList>();
    UserRegistry* registry = UserRegistry::get_Instance();
    UserList* friends = registry->GetFriends(UserKind::SocialNetwork);
    UserList* others = registry->GetOtherUsers(UserKind::SocialNetwork);
    // Unused places stay null and are skipped below; a mode outside the three therefore gives an
    // empty list.
    UserList* lists[2] = {nullptr, nullptr};
    switch (Mode)
    {
        case UserListMode::Friends:
            lists[0] = friends;
            break;
        case UserListMode::Others:
            lists[0] = others;
            break;
        case UserListMode::Both:
            lists[0] = friends;
            lists[1] = others;
            break;
        default:
            break;
    }
    for (UserList* users : lists)
        for (int32_t i = 0; users != nullptr && i < users->get_Count(); ++i)
        {
            auto* entry = New<UserEntry>();
            entry->User = users->get_Item(i);
            items->Add(entry);
        }
    // Sorted before the base makes the rows. In the mode with both lists, friends and others are
    // ordered together, not one group after the other.
    items->Sort(System::Comparison<UserEntry*>::Bind<&CompareUserEntries>());
    UserListBase::Populate();
}

void UserListView::SetAllSelected(bool selected)
{
    GameLog::Log(kSelectAllLogText);
    // Works on the rows that exist now; the false leaves out inactive ones.
    auto* views = Deref(scrollRect)->get_gameObject()->GetComponentsInChildren<UserItemView>(false);
    for (int32_t i = 0; views != nullptr && i < views->get_Length(); ++i)
        if (Toggle* toggle = ToggleOf((*views)[i]); Live(toggle))
            toggle->set_isOn(selected);
}

// A destroyed row, or one without a toggle, counts as not selected.
bool UserListView::IsSelected(UserItemView* view)
{
    if (!Live(view))
        return false;
    Toggle* toggle = ToggleOf(view);
    return Live(toggle) && toggle->get_isOn();
}

// The selection is stored nowhere else: it is read from the toggles at each call, and the result
// follows the order of the rows.
UserViewList* UserListView::GetSelectedViews()
{
    auto* selected = New<UserViewList>();
    auto* views = Deref(scrollRect)->get_gameObject()->GetComponentsInChildren<UserItemView>(false);
    for (int32_t i = 0; views != nullptr && i < views->get_Length(); ++i)
        if (IsSelected((*views)[i]))
            selected->Add((*views)[i]);
    return selected;
}

void UserListView::InviteSelected()
{
    GameLog::Log(kInviteLogText);
    auto* ids = New<TextList>();
    UserViewList* selected = GetSelectedViews();
    for (int32_t i = 0; i < selected->get_Count(); ++i)
    {
        CloudUserRecord* user = selected->get_Item(i)->RowUser();
        String* id = user != nullptr ? user->get_Id() : nullptr;
        GameLog::Log(String::Concat(String::New(kInviteIdLogText), id));
        ids->Add(id);
    }
    // Called even when nothing is selected, with an empty list.
    UserRegistry::get_Instance()->InviteUsers(UserKind::SocialNetwork, ids);
}

// Each call needs a matching Detach: the event is static and outlives the view, and would go on
// calling it.
void UserPictureView::Attach()
{
    UserRegistry::add_UserPictureReady(
        UserHandler::Bind<&UserPictureView::OnUserPictureReady>(this));
    // An image assigned beforehand wins over the lookup by name.
    if (Live(NetworkImage))
        return;
    if (TavixEngine::Transform* child = get_transform()->Find(String::New(kNetworkImageChildName));
        Live(child))
        NetworkImage = child->GetComponent<Image>();
}

void UserPictureView::Detach()
{
    // This handler is a new object; it matches the added one because both bind the same method to
    // the same view.
    UserRegistry::remove_UserPictureReady(
        UserHandler::Bind<&UserPictureView::OnUserPictureReady>(this));
}

void UserPictureView::SetUser(CloudUserRecord* user)
{
    User = user;
    Refresh();
}

void UserPictureView::ShowUser()
{
    const auto show = [this](TavixEngine::Sprite* picture, bool connected)
    {
        // Both images get the sprite, and then only one is left active: the network image when
        // connected, otherwise the avatar.
        for (Image* image : {AvatarImage, NetworkImage})
            if (Live(image))
                image->set_overrideSprite(picture);
        if (Live(AvatarImage))
            AvatarImage->get_gameObject()->SetActive(!connected);
        if (Live(NetworkImage))
            NetworkImage->get_gameObject()->SetActive(connected);
    };
    if (User == nullptr)
    {
        show(DefaultSprite, false);
        // With no user SetFrame returns at once, so the frame stays as it was.
        SetFrame(nullptr, false, false);
        return;
    }
    UserRegistry* registry = UserRegistry::get_Instance();
    const bool isLocal = SameId(registry->GetLocalUser(UserKind::SocialNetwork), User);
    // Both are needed: while the picture is not loaded, or the network is not connected, the
    // avatar image is used.
    const bool connected =
        Live(User->get_Image()) && registry->IsConnected(UserKind::SocialNetwork);
    show(User->GetPicture(), connected);
    SetFrame(User, connected, isLocal);
}

void UserPictureView::SetFrame(CloudUserRecord* user, bool connected, bool isLocal)
{
    if (!Live(FrameImage) || user == nullptr || user->Progress == nullptr)
        return;
    // The chosen frame is used only along with a network picture; otherwise -1 is asked for.
    const int32_t id = connected ? user->Progress->ChoiceIndex : -1;
    FrameImage->set_overrideSprite(Game::Data::AssetCache::get_Instance()->Get(id, true, isLocal));
}

void UserPictureView::OnUserPictureReady(CloudUserRecord* user)
{
    // The event is raised for other users as well. SameId also rejects a null user, so it must
    // come before the read of the image.
    if (User == nullptr || !SameId(user, User) || !Live(user->get_Image()))
        return;
    // The event's record can be another object with the same id; it is kept because it is the one
    // known to have the picture.
    User = user;
    Refresh();
}

TAVIX_MANAGED_ENUM_METADATA(UserListMode, "Game.Online", "Game.Online", "UserListMode");
}  // namespace Game::Online

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::RankingListView, "Game.Online", "Game.Online",
                                 "RankingListView", RANKING_LIST_VIEW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::UserListView, "Game.Online", "Game.Online",
                                 "UserListView", USER_LIST_VIEW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::UserPictureView, "Game.Online", "Game.Online",
                                 "UserPictureView", USER_PICTURE_VIEW_MEMBERS);
