/*
 * Builds a list of people to invite, shows each as a row with a toggle and sends an invitation for
 * every row switched on. Opening a tab empties the scroll views, makes the tab's view the current
 * one and calls Show, which rebuilds the entries, places their rows and writes the count. Each
 * entry keeps a pointer to its row, and the selection lives only in the row's toggle. Rebuilding
 * therefore starts from the prefab's toggle state and forgets earlier choices.
 */
#include "Game/Screens/Popups/FriendInviteScreen.h"

#include <cstdio>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Screens/Popups/FriendRequestScreen.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/ScrollRect.h"
#include "ScriptInterface/UI/Text.h"
#include "ScriptInterface/UI/Toggle.h"

namespace Game::Screens
{
// The second tab uses the first five of these, so the array must hold at least as many names as
// the larger tab count.
const char* const kInviteEntryNames[kFirstTabEntries] = {"Ada",  "Ben", "Cleo", "Dan", "Eve",
                                                         "Finn", "Gus", "Hana", "Ivo", "Jun"};
const char* const kInviteText = "Come and play Tavix with me!";
const char* const kInviteSelectAllChild = "SelectAll";
const char* const kInviteCountChild = "Count";
const char* const kInviteSendLogPrefix = "Friend invite: inviting ";

using Game::Board::Deref;
using Game::Board::GameLog;
using Game::Board::Live;
using Online::UserKind;
using Online::UserRegistry;
using System::String;
using TavixEngine::Object;
using TavixEngine::Transform;
using TavixEngine::UI::ScrollRect;
using TavixEngine::UI::Toggle;

namespace
{
// Every row of the scroll view's content destroyed, the view hidden.
void Clear(ScrollRect* scroll)
{
    if (!Live(scroll))
        return;
    // The index climbs while childCount is read afresh, so each row is reached only as long as
    // Destroy leaves the child list alone during the loop.
    if (Transform* content = scroll->get_content(); Live(content))
        for (int32_t i = 0; i < content->get_childCount(); ++i)
            Object::Destroy(content->GetChild(i)->get_gameObject());
    scroll->get_gameObject()->SetActive(false);
}

// Null when the child or its component is absent; the code using the toggle and the count label
// checks for that.
template <class T>
T* ChildComponent(Transform* parent, const char* name)
{
    Transform* child = parent->Find(String::New(name));
    return Live(child) ? child->GetComponent<T>() : nullptr;
}
}  // namespace

// Row stays unset until PlaceRows makes one, and an entry without a row counts as not selected.
void InviteEntry::ctor(String* name)
{
    Name = name;
    Invite = New<Online::InviteRecord>(1, String::New(kInviteText));
}

void FriendInviteScreen::ctor()
{
    ScreenBase::ctor();
    // The first opening shows the first tab, and BuildEntries reads this flag to choose ten fixed
    // entries over five.
    FirstTabActive = true;
}

void FriendInviteScreen::OnEnable()
{
    ScreenBase::OnEnable();
    OpenTab(FirstTabRoot);
}

// Old rows are not removed here; OpenTab empties the view before calling this. The entries must
// exist before PlaceRows, and the rows before WriteCount, which reads their toggles.
void FriendInviteScreen::Show()
{
    ScreenBase::Show();
    BuildEntries();
    PlaceRows();
    if (Live(CurrentScroll))
        CurrentScroll->set_verticalNormalizedPosition(1.0f);
    WriteCount();
}

void FriendInviteScreen::OnFirstTab()
{
    if (!Live(FirstTabRoot))
        return;
    // Set before OpenTab, which reaches BuildEntries through Show and needs the new value there.
    FirstTabActive = true;
    OpenTab(FirstTabRoot);
}

void FriendInviteScreen::OnSecondTab()
{
    if (!Live(SecondTabRoot))
        return;
    FirstTabActive = false;
    OpenTab(SecondTabRoot);
}

void FriendInviteScreen::OpenTab(TavixEngine::GameObject* root)
{
    if (!Live(root))
        return;
    // The argument true includes inactive children, which matters because Clear leaves a view's
    // object inactive.
    auto* scrolls = root->GetComponentsInChildren<ScrollRect>(true);
    ScrollRect* scroll = scrolls != nullptr && scrolls->get_Length() > 0 ? (*scrolls)[0] : nullptr;
    if (!Live(scroll))
        return;
    // Both views are emptied because Show adds a full new set of rows. Reopening the current tab
    // clears the same view twice, and SetActive(true) below undoes the hiding.
    Clear(CurrentScroll);
    Clear(scroll);
    CurrentScroll = scroll;
    // The toggle and label belong to one scroll view, so both are looked up again on each switch,
    // before Show writes the count.
    SelectAllToggle = ChildComponent<Toggle>(scroll->get_transform(), kInviteSelectAllChild);
    CountText = ChildComponent<TavixEngine::UI::Text>(scroll->get_transform(), kInviteCountChild);
    scroll->get_gameObject()->SetActive(true);
    Show();
}

// With three friends the first tab gets 3 + 10 = 13 entries and the second 3 + 5 = 8. A friend
// without a progress record still gets an entry, with a null name.
void FriendInviteScreen::BuildEntries()
{
    Entries = New<InviteEntryList>();
    Online::UserList* friends =
        Deref(UserRegistry::get_Instance())->GetUsersOfKind(UserKind::SocialNetwork);
    for (int32_t i = 0; friends != nullptr && i < friends->get_Count(); ++i)
    {
        Game::Data::PlayerSaveRecord* progress = friends->get_Item(i)->Progress;
        Entries->Add(New<InviteEntry>(progress != nullptr ? progress->PlayerName : nullptr));
    }
    const int32_t fixed = FirstTabActive ? kFirstTabEntries : kSecondTabEntries;
    for (int32_t i = 0; i < fixed; ++i)
        Entries->Add(New<InviteEntry>(String::New(kInviteEntryNames[i])));
}

void FriendInviteScreen::PlaceRows()
{
    if (!Live(CurrentScroll) || Entries == nullptr || !Live(RowPrefab))
        return;
    for (int32_t i = 0; i < Entries->get_Count(); ++i)
    {
        InviteEntry* entry = Entries->get_Item(i);
        Transform* row = Object::Instantiate(RowPrefab);
        row->get_gameObject()->set_name(entry->Name);
        row->SetParent(CurrentScroll->get_content(), false);
        row->set_localScale(TavixEngine::Vector3{1.0f, 1.0f, 0.0f});
        // This link is how GetSelectedEntries and OnSelectAllChanged find the toggle again.
        entry->Row = row;
        if (auto* label = row->GetComponentInChildren<TavixEngine::UI::Text>(); Live(label))
            label->set_text(entry->Name);
    }
}

// Reads the toggles anew on each call and returns a new list, in the order of Entries. The result
// is empty, never null, when nothing is on.
InviteEntryList* FriendInviteScreen::GetSelectedEntries()
{
    auto* selected = New<InviteEntryList>();
    for (int32_t i = 0; Entries != nullptr && i < Entries->get_Count(); ++i)
        if (Transform* row = Entries->get_Item(i)->Row; Live(row))
            if (auto* toggle = row->GetComponentInChildren<Toggle>();
                Live(toggle) && toggle->get_isOn())
                selected->Add(Entries->get_Item(i));
    return selected;
}

void FriendInviteScreen::WriteCount()
{
    if (!Live(CountText) || Entries == nullptr || Entries->get_Count() == 0)
        return;
    char text[64];
    // Selected comes first, then the total: two rows on out of 13 pass 2 and 13. A text too long
    // for the buffer is cut short.
    std::snprintf(text, sizeof text, kFriendCountFormat, GetSelectedEntries()->get_Count(),
                  Entries->get_Count());
    CountText->set_text(String::New(text));
}

void FriendInviteScreen::OnSelectAllChanged()
{
    // A missing select-all toggle counts as off, so the rows are switched off.
    const bool on = Live(SelectAllToggle) && SelectAllToggle->get_isOn();
    for (int32_t i = 0; Entries != nullptr && i < Entries->get_Count(); ++i)
        if (Transform* row = Entries->get_Item(i)->Row; Live(row))
            if (auto* toggle = row->GetComponentInChildren<Toggle>(); Live(toggle))
                toggle->set_isOn(on);
    // Written after the loop, so the count covers the final state of all rows.
    WriteCount();
}

// Fixed entries go out just like friends, with the same user kind. The invitation is the record
// made with the entry, so a second press before a rebuild hands over the same object again.
void FriendInviteScreen::OnSend()
{
    InviteEntryList* selected = GetSelectedEntries();
    for (int32_t i = 0; i < selected->get_Count(); ++i)
    {
        InviteEntry* entry = selected->get_Item(i);
        GameLog::Log(String::Concat(String::New(kInviteSendLogPrefix), entry->Name));
        Deref(UserRegistry::get_Instance())
            ->SendInvite(UserKind::SocialNetwork, entry->Invite, false);
    }
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::InviteEntry, "Game.Screens", "Game.Screens",
                                 "InviteEntry", INVITE_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FriendInviteScreen, "Game.Screens", "Game.Screens",
                                 "FriendInviteScreen", FRIEND_INVITE_SCREEN_MEMBERS);
