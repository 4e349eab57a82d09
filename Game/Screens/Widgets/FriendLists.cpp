/*
 * Builds two kinds of friend list from the user registry and sends to the entries that are
 * switched on. The selection is held in the toggles themselves, not in the items, so it is read
 * from the scene objects at the moment of sending. The picker goes from row objects back to their
 * items, while the checklist goes from its items to the entry objects they point to. Checklist
 * entries therefore have to be created from the current Items before selecting or sending has
 * anything to work on.
 */
#include "Game/Screens/Widgets/FriendLists.h"

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/ScrollRect.h"
#include "ScriptInterface/UI/Text.h"
#include "ScriptInterface/UI/Toggle.h"

namespace Game::Screens
{
const char* const kPickerSelectAllLogText = "Friend picker: every friend toggled";
const char* const kPickerSendLogText = "Friend picker: sending to the selected friends";
const char* const kChecklistSelectAllLogText = "Friend checklist: every entry toggled";
const char* const kChecklistSendLogText = "Friend checklist: sending to the checked users";
const char* const kChecklistSentLogPrefix = "Friend checklist: sending to ";
const char* const kChecklistNameChild = "Name";
const char* const kChecklistDetailChild = "Detail";

using Game::Board::GameLog;
using Game::Board::Live;
using Game::Data::ItemViewBase;
using Online::CloudUserRecord;
using Online::UserKind;
using Online::UserList;
using Online::UserRegistry;
using System::String;
using TavixEngine::Object;
using TavixEngine::RectTransform;
using TavixEngine::Transform;
using TavixEngine::UI::Toggle;

namespace
{
Toggle* ToggleOf(TavixEngine::Component* owner)
{
    return Live(owner) ? owner->GetComponentInChildren<Toggle>() : nullptr;
}

// A missing or dead toggle counts as off, so callers need no check of their own.
bool IsOn(Toggle* toggle)
{
    return Live(toggle) && toggle->get_isOn();
}

// An entry without the named child, or whose child has no Text, is left as it is, so a prefab may
// leave out either label.
void SetText(Transform* entry, const char* child, String* text)
{
    Transform* found = entry->Find(String::New(child));
    if (!Live(found))
        return;
    if (auto* label = found->GetComponent<TavixEngine::UI::Text>(); Live(label))
        label->set_text(text);
}
}  // namespace

void FriendListItem::ctor(CloudUserRecord* record)
{
    Friend = record;
    // An item without a record gets 0 and so sorts after the friends with a positive score.
    Value = record != nullptr ? record->get_Score() : 0;
}

int32_t FriendListItem::CompareTo(System::Object* other)
{
    auto* item = As<FriendListItem>(other);
    if (item == nullptr)
        return -1;
    // The order is reversed to put large values first: an item of 10 compared with one of 30 gives
    // 1 and goes after it. Comparing avoids a subtraction, whose 64-bit result might not fit the
    // int32_t returned.
    return item->Value > Value ? 1 : item->Value < Value ? -1 : 0;
}

void FriendPickerList::LoadItems()
{
    // Starts from a new list, so a reload does not add to the earlier items; when the registry
    // returns null the list stays empty.
    items = New<FriendItemList>();
    UserList* friends =
        Game::Board::Deref(UserRegistry::get_Instance())->GetFriends(UserKind::SocialNetwork);
    for (int32_t i = 0; friends != nullptr && i < friends->get_Count(); ++i)
        items->Add(New<FriendListItem>(friends->get_Item(i)));
    // A stable sort, so that friends of one value keep the registry's order.
    for (int32_t i = 1; i < items->get_Count(); ++i)
        for (int32_t j = i; j > 0 && items->get_Item(j - 1)->CompareTo(items->get_Item(j)) > 0; --j)
        {
            // The item moves up by swaps until the one before it is not smaller. Values 5, 9, 7
            // become 9, 5, 7 and then 9, 7, 5.
            FriendListItem* moved = items->get_Item(j);
            items->set_Item(j, items->get_Item(j - 1));
            items->set_Item(j - 1, moved);
        }
}

FriendViewList* FriendPickerList::GetSelectedViews()
{
    auto* views = New<FriendViewList>();
    // Follows the child order of content. Children without a view, or whose toggle is off or
    // missing, are left out, and a dead content gives an empty list rather than null.
    for (int32_t i = 0; Live(content) && i < content->get_childCount(); ++i)
        if (auto* view = content->GetChild(i)->GetComponent<ItemViewBase>(); IsViewSelected(view))
            views->Add(view);
    return views;
}

bool FriendPickerList::IsViewSelected(ItemViewBase* view)
{
    return Live(view) && IsOn(ToggleOf(view));
}

void FriendPickerList::SetAllSelected(bool on)
{
    GameLog::Log(kPickerSelectAllLogText);
    // Works on the rows present under content, so an item that has no row is not affected.
    for (int32_t i = 0; Live(content) && i < content->get_childCount(); ++i)
        if (auto* view = content->GetChild(i)->GetComponent<ItemViewBase>(); Live(view))
            if (Toggle* toggle = ToggleOf(view); Live(toggle))
                toggle->set_isOn(on);
}

void FriendPickerList::SendToSelected()
{
    GameLog::Log(kPickerSendLogText);
    auto* records = New<UserList>();
    FriendViewList* views = GetSelectedViews();
    // Gets from each selected row back to its friend through the view's Item. Items of another
    // type and items without a record are skipped, so the list sent can be shorter than the
    // selection.
    for (int32_t i = 0; i < views->get_Count(); ++i)
        if (auto* item = As<FriendListItem>(views->get_Item(i)->Item);
            item != nullptr && item->Friend != nullptr)
            records->Add(item->Friend);
    // Called even when nothing is selected, with an empty list.
    Game::Board::Deref(UserRegistry::get_Instance())
        ->SendToRecords(UserKind::SocialNetwork, records);
}

void FriendPickerList::SendToFriend(CloudUserRecord* record)
{
    if (record != nullptr)
        Game::Board::Deref(UserRegistry::get_Instance())
            ->SendToUser(UserKind::SocialNetwork, record);
}

void FriendChecklistItem::ctor()
{
    // Both texts start as non-null strings, so an item whose user has no name can still be passed
    // to set_name and SetText.
    Name = String::New("");
    Detail = String::New("");
}

void FriendChecklist::Refresh()
{
    // Clearing has to come before CreateEntries, since it would destroy the new entries too, and
    // BuildItems has to come between them because CreateEntries reads the new Items.
    ClearEntries();
    BuildItems();
    CreateEntries();
    ScrollToTop();
}

void FriendChecklist::ClearEntries()
{
    if (!Live(Scroll) || !Live(Scroll->get_content()))
        return;
    RectTransform* content = Scroll->get_content();
    // Stops at 1 to keep the template at child 0. Going from the last child down keeps the
    // remaining indices valid even if a child leaves the list during the loop.
    for (int32_t i = content->get_childCount() - 1; i >= 1; --i)
        Object::Destroy(content->GetChild(i)->get_gameObject());
}

void FriendChecklist::BuildItems()
{
    Items = New<ChecklistItemList>();
    UserList* users =
        Game::Board::Deref(UserRegistry::get_Instance())->GetUsersOfKind(UserKind::SocialNetwork);
    for (int32_t i = 0; users != nullptr && i < users->get_Count(); ++i)
    {
        CloudUserRecord* user = users->get_Item(i);
        auto* item = New<FriendChecklistItem>();
        if (user != nullptr && user->get_Name() != nullptr)
            item->Name = user->get_Name();
        // A null user still gets an item, so Items matches the registry's list index for index;
        // SendToSelected later skips such an item.
        item->User = user;
        Items->Add(item);
    }
}

void FriendChecklist::CreateEntries()
{
    // Returning here leaves the items with no Entry, and the selection methods then treat them as
    // not checked.
    if (!Live(Scroll) || Items == nullptr || !Live(EntryPrefab))
        return;
    for (int32_t i = Items->get_Count() - 1; i >= 0; --i)
    {
        FriendChecklistItem* item = Items->get_Item(i);
        RectTransform* entry = Object::Instantiate(EntryPrefab);
        entry->get_gameObject()->set_name(item->Name);
        entry->SetParent(Scroll->get_content(), true);
        // Set after SetParent, because keeping the world placement through a change of parent can
        // alter the local scale.
        entry->set_localScale(TavixEngine::Vector3{1.0f, 1.0f, 1.0f});
        // This link is how SetAllSelected and IsItemSelected reach the entry's toggle.
        item->Entry = entry;
        FillEntry(item, entry);
    }
}

void FriendChecklist::FillEntry(FriendChecklistItem* item, RectTransform* entry)
{
    if (item == nullptr || !Live(entry))
        return;
    SetText(entry, kChecklistNameChild, item->Name);
    SetText(entry, kChecklistDetailChild, item->Detail);
}

void FriendChecklist::ScrollToTop()
{
    // The position is normalized: 1 is the top and 0 the bottom.
    if (Live(Scroll))
        Scroll->set_verticalNormalizedPosition(1.0f);
}

void FriendChecklist::SetAllSelected(bool on)
{
    GameLog::Log(kChecklistSelectAllLogText);
    // Goes through Items and not the content's children, so the template child's toggle is left
    // alone. With Items still null nothing happens beyond the log line.
    for (int32_t i = 0; Items != nullptr && i < Items->get_Count(); ++i)
        if (Toggle* toggle = ToggleOf(Items->get_Item(i)->Entry); Live(toggle))
            toggle->set_isOn(on);
}

ChecklistItemList* FriendChecklist::GetSelectedItems()
{
    // The list is new but holds the same item objects as Items, in the same order.
    auto* selected = New<ChecklistItemList>();
    for (int32_t i = 0; Items != nullptr && i < Items->get_Count(); ++i)
        if (IsItemSelected(Items->get_Item(i)))
            selected->Add(Items->get_Item(i));
    return selected;
}

bool FriendChecklist::IsItemSelected(FriendChecklistItem* item)
{
    return item != nullptr && IsOn(ToggleOf(item->Entry));
}

void FriendChecklist::SendToSelected()
{
    GameLog::Log(kChecklistSendLogText);
    auto* ids = New<Online::TextList>();
    ChecklistItemList* selected = GetSelectedItems();
    for (int32_t i = 0; i < selected->get_Count(); ++i)
    {
        FriendChecklistItem* item = selected->get_Item(i);
        GameLog::Log(String::Concat(String::New(kChecklistSentLogPrefix), item->Name));
        // The name is logged before this check, so an item without a user appears in the log but
        // adds no id.
        if (item->User != nullptr)
            ids->Add(item->User->get_Id());
    }
    // Reached with an empty id list as well, when no entry is checked.
    Game::Board::Deref(UserRegistry::get_Instance())->SendToIds(UserKind::SocialNetwork, ids);
}

void FriendChecklist::OpenInvite(bool open)
{
    // Passing false does nothing; each call with true hands the registry a newly made invite
    // record.
    if (open)
        Game::Board::Deref(UserRegistry::get_Instance())
            ->SendInvite(UserKind::SocialNetwork, New<Online::InviteRecord>(), false);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FriendListItem, "Game.Screens", "Game.Screens",
                                 "FriendListItem", FRIEND_LIST_ITEM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FriendPickerList, "Game.Screens", "Game.Screens",
                                 "FriendPickerList", FRIEND_PICKER_LIST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FriendChecklistItem, "Game.Screens", "Game.Screens",
                                 "FriendChecklistItem", FRIEND_CHECKLIST_ITEM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FriendChecklist, "Game.Screens", "Game.Screens",
                                 "FriendChecklist", FRIEND_CHECKLIST_MEMBERS);
