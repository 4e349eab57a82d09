#pragma once
// The friend lists of the request, invite and selection screens, each entry
// with a toggle. FriendPickerList is a list view of the social network's
// friends, the highest Value first; FriendChecklist fills a scroll view below
// its first (template) child with one named entry per user. Both select or
// clear every entry and hand the selected friends to the user registry.

#include "Game/Data/Scene/ListViews.h"
#include "Game/Online/Users/UserRecords.h"
#include "Kits/ClassLibrary/GenericList.h"

namespace TavixEngine
{
class RectTransform;
namespace UI
{
class ScrollRect;
class Toggle;
}  // namespace UI
}  // namespace TavixEngine

namespace Game::Screens
{
// The lists' log lines (a sent entry's name follows the last), and the
// children of a checklist entry that show its name and its detail.
extern const char* const kPickerSelectAllLogText;
extern const char* const kPickerSendLogText;
extern const char* const kChecklistSelectAllLogText;
extern const char* const kChecklistSendLogText;
extern const char* const kChecklistSentLogPrefix;
extern const char* const kChecklistNameChild;
extern const char* const kChecklistDetailChild;

#define FRIEND_LIST_ITEM_MEMBERS(X)                                                                \
    X(Field, int64_t, Value, kScriptingFieldPublic)                                                \
    X(Field, Online::CloudUserRecord*, Friend, kScriptingFieldPublic)                              \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (FriendListItem::*)(Game::Online::CloudUserRecord*)>(                       \
          &FriendListItem::ctor))                                                                  \
    X(Method, CompareTo)

class FriendListItem : public Game::Data::ListItemBase
{
    TAVIX_MANAGED_CLASS(FriendListItem, Game::Data::ListItemBase)

    void ctor() {}
    void ctor(Online::CloudUserRecord* record);
    // -1 against anything else; otherwise the larger Value sorts first.
    int32_t CompareTo(System::Object* other);

    TAVIX_MANAGED_MEMBERS(FRIEND_LIST_ITEM_MEMBERS)
};

using FriendItemList = System::Collections::Generic::List<FriendListItem*>;
using FriendPickerBase = Game::Data::ListViewBase<FriendListItem, Game::Data::ItemViewBase>;
using FriendViewList = System::Collections::Generic::List<Game::Data::ItemViewBase*>;

#define FRIEND_PICKER_LIST_MEMBERS(X)                                                              \
    X(Methods, LoadItems, SetAllSelected, SendToSelected, SendToFriend, GetSelectedViews,          \
      IsViewSelected, get_Items)

class FriendPickerList : public FriendPickerBase
{
    TAVIX_MANAGED_CLASS(FriendPickerList, FriendPickerBase)

    // The social network's friends, sorted by FriendListItem's order, so that
    // the base's refresh builds their rows.
    void LoadItems() override;
    void SetAllSelected(bool on);
    // The friends of the rows whose toggle is on, in row order.
    void SendToSelected();
    void SendToFriend(Online::CloudUserRecord* record);
    FriendViewList* GetSelectedViews();
    static bool IsViewSelected(Game::Data::ItemViewBase* view);

    FriendItemList* get_Items() { return items; }

    TAVIX_MANAGED_MEMBERS(FRIEND_PICKER_LIST_MEMBERS)
};

#define FRIEND_CHECKLIST_ITEM_MEMBERS(X)                                                           \
    X(Field, System::String*, Name, kScriptingFieldPublic)                                         \
    X(Field, System::String*, Detail, kScriptingFieldPublic)                                       \
    X(Field, TavixEngine::RectTransform*, Entry, kScriptingFieldPublic)                            \
    X(Field, Online::CloudUserRecord*, User, kScriptingFieldPublic)                                \
    X(MethodAs, ".ctor", static_cast<void (FriendChecklistItem::*)()>(&FriendChecklistItem::ctor))

class FriendChecklistItem : public System::Object
{
    TAVIX_MANAGED_CLASS(FriendChecklistItem, System::Object)

    void ctor();

    TAVIX_MANAGED_MEMBERS(FRIEND_CHECKLIST_ITEM_MEMBERS)
};

using ChecklistItemList = System::Collections::Generic::List<FriendChecklistItem*>;

#define FRIEND_CHECKLIST_MEMBERS(X)                                                                \
    X(Field, TavixEngine::UI::ScrollRect*, Scroll, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::RectTransform*, EntryPrefab, kScriptingFieldPublic)                      \
    X(Field, ChecklistItemList*, Items, kScriptingFieldPublic)                                     \
    X(Methods, Refresh, ClearEntries, BuildItems, CreateEntries, FillEntry, ScrollToTop,           \
      SetAllSelected, SendToSelected, GetSelectedItems, IsItemSelected, OpenInvite)

class FriendChecklist : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(FriendChecklist, TavixEngine::MonoBehaviour)

    void Refresh();
    // Every entry after the content's first child destroyed.
    void ClearEntries();
    void BuildItems();
    // One entry per item, from the last item to the first.
    void CreateEntries();
    void FillEntry(FriendChecklistItem* item, TavixEngine::RectTransform* entry);
    void ScrollToTop();
    void SetAllSelected(bool on);
    // The ids of the checked users, in Items order.
    void SendToSelected();
    ChecklistItemList* GetSelectedItems();
    static bool IsItemSelected(FriendChecklistItem* item);
    void OpenInvite(bool open);

    TAVIX_MANAGED_MEMBERS(FRIEND_CHECKLIST_MEMBERS)
};
}  // namespace Game::Screens
