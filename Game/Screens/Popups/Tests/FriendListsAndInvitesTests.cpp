// The friend lists (the picker by value, the checklist under its template in
// reverse order), what they hand the user registry, the selection popups over
// them and the invite screen's two tabs.

#include <gtest/gtest.h>

#include "Game/Screens/Popups/FriendInviteScreen.h"
#include "Game/Screens/Popups/GoalAndMessagePopups.h"
#include "Game/Screens/Popups/Tests/PopupScene.h"
#include "Game/Screens/Widgets/FriendLists.h"

namespace DataTests
{
namespace
{
using Game::Data::ItemViewBase;
using Game::Online::CloudUserRecord;
using Game::Online::UserList;
using TavixEngine::RectTransform;
using TavixEngine::UI::ScrollRect;
using TavixEngine::UI::Toggle;

// Supplies one scroll view and one pool, which the pickers and checklists built here share, so a
// test reads the rows of whichever list it refreshed last. The registry the lists read from comes
// from the base scene.
class FriendListTest : public PopupScene
{
protected:
    void SetUp() override
    {
        PopupScene::SetUp();
        scroll = NewScrollView(200.0f, 100.0f, 200.0f, 300.0f);
        pool = NewRect("Pool", nullptr, 0.0f, 0.0f);
    }
    // The name goes into both the record and its progress, so a list may read either one. The
    // value becomes the score, which decides the picker's order; it stays 0 where order does not
    // depend on it.
    static CloudUserRecord* User(const char* id, const char* name, int64_t value = 0)
    {
        auto* user = New<CloudUserRecord>();
        user->set_Id(Str(id));
        user->set_Name(Str(name));
        user->set_Score(value);
        user->Progress = New<PlayerSaveRecord>();
        user->Progress->PlayerName = Str(name);
        return user;
    }
    static UserList* Users(std::initializer_list<CloudUserRecord*> users)
    {
        auto* list = New<UserList>();
        for (CloudUserRecord* user : users)
            list->Add(user);
        return list;
    }
    // A row prefab of class V with a toggle among its children.
    template <class V>
    V* ToggleRow(const char* name = "Row")
    {
        V* row = NewRowPrefab<V>(name);
        AddScripted<Toggle>(Native(NewRect("Toggle", row->get_transform(), 10, 10)));
        return row;
    }
    FriendPickerList* NewPicker()
    {
        // The object is made inactive, so the fields below are in place before anything could
        // enable the picker. Tests call Refresh themselves or show a popup that owns the picker.
        auto* picker = AddScripted<FriendPickerList>(NewGameObject("Picker", false));
        picker->scrollRect = scroll;
        picker->content = scroll->get_content();
        picker->pool = pool;
        picker->itemPrefab = ToggleRow<ItemViewBase>();
        return picker;
    }
    // The checklist's entry prefab: a name and a detail text and a toggle.
    FriendChecklist* NewChecklist()
    {
        auto* list = AddScripted<FriendChecklist>(NewGameObject("Checklist", false));
        list->Scroll = scroll;
        RectTransform* entry = NewRect("Entry", nullptr, 200, 50);
        // The two text children carry the names the checklist's constants give, as the tests find
        // them again by those names.
        for (const char* child : {kChecklistNameChild, kChecklistDetailChild})
            AddScripted<TavixEngine::UI::Text>(Native(NewRect(child, entry, 100, 20, true, true)));
        AddScripted<Toggle>(Native(NewRect("Toggle", entry, 10, 10)));
        list->EntryPrefab = entry;
        return list;
    }
    // The names of the friends of the picker's rows, top to bottom.
    std::vector<std::string> PickerRows()
    {
        // Reads the friend behind each row, not the row's text, and skips children without an item
        // view.
        std::vector<std::string> names;
        TavixEngine::Transform* content = scroll->get_content();
        for (int32_t i = 0; i < content->get_childCount(); ++i)
            if (auto* view = content->GetChild(i)->GetComponent<ItemViewBase>())
                names.push_back(Utf8(As<FriendListItem>(view->Item)->Friend->get_Name()));
        return names;
    }
    // The children's names of the content, top to bottom.
    std::vector<std::string> Entries()
    {
        // Takes in each child, unlike PickerRows, so a template left in the content is listed too.
        std::vector<std::string> names;
        TavixEngine::Transform* content = scroll->get_content();
        for (int32_t i = 0; i < content->get_childCount(); ++i)
            names.push_back(Utf8(content->GetChild(i)->get_name()));
        return names;
    }
    // The friend sends reported so far, as their counts.
    static std::vector<std::string> Sends()
    {
        std::vector<std::string> counts;
        // Reading the tagged lines also consumes them, so each call reports the sends since the
        // last one. The text is cut from the count to the line's end, which is why the expected
        // values keep the closing brace.
        for (const std::string& line : Tagged())
            if (line.rfind("FriendsSend ", 0) == 0)
                counts.push_back(line.substr(line.find("\"Count\":")));
        return counts;
    }

    ScrollRect* scroll = nullptr;
    RectTransform* pool = nullptr;
};

TEST_F(FriendListTest, AnItemSortsBeforeTheSmallerValuesAndAgainstAnythingElseIsFirst)
{
    auto* five = New<FriendListItem>(User("a", "A", 5));
    // Compared with 9 the item answers 1 and goes after it; compared with 1 it answers -1 and goes
    // before it. An ascending sort therefore puts the largest value on top.
    const std::tuple<int64_t, int32_t> cases[] = {{9, 1}, {5, 0}, {1, -1}};
    for (const auto& [other, expected] : cases)
        EXPECT_EQ(five->CompareTo(New<FriendListItem>(User("b", "B", other))), expected) << other;
    // Another type and null both answer -1, so the item goes ahead of them.
    EXPECT_EQ(five->CompareTo(New<CloudUserRecord>()), -1);
    EXPECT_EQ(five->CompareTo(nullptr), -1);
}

TEST_F(FriendListTest, ThePickerShowsTheLargestValueFirstAndSendsTheCheckedFriendsInRowOrder)
{
    // The ids differ from the value order on purpose: rows run 9, 5, 1, so a send in row order
    // gives the ids 2, 1, 3, while registry order would give 1, 2, 3.
    registry->friends = Users({User("1", "Five", 5), User("2", "Nine", 9), User("3", "One", 1)});
    FriendPickerList* picker = NewPicker();
    picker->Refresh();
    EXPECT_EQ(PickerRows(), (std::vector<std::string>{"Nine", "Five", "One"}));
    // Called to discard earlier lines, so the sends counted below start from zero.
    Tagged();

    // Nothing checked: the registry still hears an empty send.
    picker->SendToSelected();
    // An empty selection is reported with count 0 but requests nothing from the source.
    EXPECT_EQ(registry->source->requested, nullptr);
    EXPECT_EQ(Sends(), (std::vector<std::string>{"\"Count\":\"0\"}"}));

    picker->SetAllSelected(true);
    picker->SendToSelected();
    EXPECT_EQ(registry->source->Requested(), (std::vector<std::string>{"2", "1", "3"}));
    // Row 0 is Nine with id 2, so clearing its toggle leaves 1 and 3.
    scroll->get_content()->GetChild(0)->GetComponentInChildren<Toggle>()->set_isOn(false);
    picker->SendToSelected();
    EXPECT_EQ(registry->source->Requested(), (std::vector<std::string>{"1", "3"}));
    // Index 2 counts in the registry's list, not in the rows: it is One with id 3. The checked
    // rows play no part in a send to a single friend.
    picker->SendToFriend(registry->friends->get_Item(2));
    EXPECT_EQ(registry->source->Requested(), (std::vector<std::string>{"3"}));
    // Four sends were made in all, but the first was consumed by the earlier check, which leaves
    // three.
    EXPECT_EQ(Sends().size(), 3u);

    // No friends: no rows.
    registry->friends = nullptr;
    picker->Refresh();
    // Runs a frame so that removals left to its end are done before the rows are read.
    Frame();
    EXPECT_EQ(PickerRows(), (std::vector<std::string>{}));
}

TEST_F(FriendListTest, TheChecklistKeepsItsTemplateListsTheUsersInReverseAndSendsTheirIds)
{
    // Placed in the content before the first refresh, because the checklist has to leave this
    // child alone and list its entries after it.
    NewRect("Template", scroll->get_content(), 10, 10);
    FriendChecklist* list = NewChecklist();
    registry->friends = Users({User("a", "A"), User("b", "B"), User("c", "C"), User("d", "D")});
    list->Refresh();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Template", "D", "C", "B", "A"}));
    // A normalized position of 1 is the top of the list.
    EXPECT_FLOAT_EQ(scroll->get_verticalNormalizedPosition(), 1.0f);

    // The friends and then the other users; the old entries go at the frame's end.
    registry->friends = Users({User("a", "A"), User("b", "B")});
    registry->others = Users({User("c", "C")});
    list->Refresh();
    // The first refresh had no old entries to remove and needed no frame; this one does, or the
    // four earlier entries would still be counted.
    Frame();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Template", "C", "B", "A"}));
    // Child 0 is the template, so child 1 is the first entry: C, the last of the joined users a,
    // b, c.
    TavixEngine::Transform* entry = scroll->get_content()->GetChild(1);
    EXPECT_EQ(Utf8(entry->Find(Str(kChecklistNameChild))
                       ->GetComponent<TavixEngine::UI::Text>()
                       ->get_text()),
              "C");
    EXPECT_EQ(entry->get_localScale(), (TavixEngine::Vector3{1, 1, 1}));

    Tagged();
    list->SendToSelected();
    EXPECT_EQ(registry->source->Invited(), (std::vector<std::string>{}));
    EXPECT_EQ(Sends(), (std::vector<std::string>{"\"Count\":\"0\"}"}));
    list->SetAllSelected(true);
    list->SendToSelected();
    // The ids go out in the users' order although the entries stand in reverse, unlike the picker,
    // which sends in row order.
    EXPECT_EQ(registry->source->Invited(), (std::vector<std::string>{"a", "b", "c"}));

    // The flag decides: false opens no invite, true opens exactly one.
    list->OpenInvite(false);
    EXPECT_EQ(registry->source->invites, 0);
    list->OpenInvite(true);
    EXPECT_EQ(registry->source->invites, 1);
}

TEST_F(FriendListTest, TheSelectionPopupsSelectThroughTheirListAndSendOnceHidden)
{
    registry->friends = Users({User("1", "Ann", 2), User("2", "Bo", 3)});
    Prefab<FriendSelectPopupA>(50);
    // The popup is fetched before it is shown, so its toggle and list can be set first.
    auto* popup = Cached<FriendSelectPopupA>(50);
    popup->SelectAllToggle = AddNew<Toggle>("All");
    // Without a friend list the toggle does nothing.
    popup->SelectAllToggle->set_isOn(true);
    popup->OnSelectAllChanged();
    popup->FriendList = NewPicker();
    // Showing the popup refreshes its list: Bo with 3 comes before Ann with 2, though the test
    // never calls Refresh.
    Show<FriendSelectPopupA>(50);
    EXPECT_EQ(PickerRows(), (std::vector<std::string>{"Bo", "Ann"}));
    // The toggle is still on from above, so this selects both rows now that there is a list.
    popup->OnSelectAllChanged();
    popup->OnSend();
    EXPECT_EQ(registry->source->requested, nullptr);  // not before the hide's end
    // Ending the animation completes the hide, and with it the send: ids 2 and 1, in row order.
    EndAnimation(popup);
    EXPECT_EQ(registry->source->Requested(), (std::vector<std::string>{"2", "1"}));
    EXPECT_FALSE(Active(popup));

    // B closes alone on a plain hide, without sending.
    Prefab<FriendSelectPopupB>(53);
    auto* other = Show<FriendSelectPopupB>(53);
    other->Hide();
    EndAnimation(other);
    EXPECT_FALSE(Active(other));
}

// Builds on the friend lists' fixture for its users and scroll views, and adds the two tab roots
// the invite screen switches between.
class InviteScreenTest : public FriendListTest
{
protected:
    // A tab root holding an inactive scroll view with a select-all toggle and
    // a count text.
    TavixEngine::GameObject* TabRoot(const char* name, ScrollRect*& view)
    {
        RectTransform* root = NewRect(name, nullptr, 10, 10);
        // Handed back through the reference, so the test can look at a tab's view directly after
        // the screen has switched away from it.
        view = NewScrollView(200.0f, 100.0f, 200.0f, 300.0f);
        view->get_transform()->SetParent(root, false);
        // The toggle and the count text sit under the view with the names from the screen's
        // constants; each tab has its own pair.
        AddScripted<Toggle>(Native(NewRect(kInviteSelectAllChild, view->get_transform(), 10, 10)));
        AddScripted<TavixEngine::UI::Text>(
            Native(NewRect(kInviteCountChild, view->get_transform(), 10, 10, true, true)));
        // Starts inactive, so a view found active later was activated by the screen.
        view->get_gameObject()->SetActive(false);
        return root->get_gameObject();
    }
    static std::vector<std::string> Rows(ScrollRect* view)
    {
        std::vector<std::string> names;
        TavixEngine::Transform* content = view->get_content();
        for (int32_t i = 0; i < content->get_childCount(); ++i)
            names.push_back(Utf8(content->GetChild(i)->get_name()));
        return names;
    }
};

TEST_F(InviteScreenTest, FriendsComeFirstThenTenOrFiveFixedEntriesAndSwitchingTabsEmptiesTheOld)
{
    registry->friends = Users({User("1", "Ann"), User("2", "Bo"), User("3", "Cy")});
    ScrollRect* first = nullptr;
    ScrollRect* second = nullptr;
    // Created inactive and activated once its roots and row prefab are set. Activation alone opens
    // the first tab, as the test calls nothing else before checking the rows.
    GameObject& object = NewGameObject("Invite", false);
    auto* screen = AddScripted<FriendInviteScreen>(object);
    screen->FirstTabRoot = TabRoot("First", first);
    screen->SecondTabRoot = TabRoot("Second", second);
    RectTransform* rowPrefab = NewRect("InviteRow", nullptr, 200, 50);
    AddScripted<TavixEngine::UI::Text>(Native(NewRect("Name", rowPrefab, 100, 20, true, true)));
    AddScripted<Toggle>(Native(NewRect("Toggle", rowPrefab, 10, 10)));
    screen->RowPrefab = rowPrefab;
    Managed(object)->SetActive(true);

    std::vector<std::string> expected = {"Ann", "Bo", "Cy"};
    for (int32_t i = 0; i < kFirstTabEntries; ++i)
        expected.push_back(kInviteEntryNames[i]);
    EXPECT_EQ(Rows(first), expected);
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    // Three friends and ten fixed entries make 13, none of them checked yet.
    EXPECT_EQ(Utf8(screen->CountText->get_text()), "0 / 13");
    TavixEngine::Transform* row = first->get_content()->GetChild(0);
    // The rows' scale is pinned with a z of 0, unlike the checklist's entries, which have 1 on
    // each axis.
    EXPECT_EQ(row->get_localScale(), (TavixEngine::Vector3{1, 1, 0}));
    EXPECT_EQ(Utf8(row->GetComponentInChildren<TavixEngine::UI::Text>()->get_text()), "Ann");
    // Invite numbers start at 1 while the entries are indexed from 0.
    EXPECT_EQ(screen->Entries->get_Item(0)->Invite->Number, 1);

    // Selecting all counts and invites every entry; the screen stays.
    screen->SelectAllToggle->set_isOn(true);
    screen->OnSelectAllChanged();
    EXPECT_EQ(Utf8(screen->CountText->get_text()), "13 / 13");
    // Clears Ann's toggle directly, so the send must read the toggles: 13 entries less one make 12
    // invites.
    row->GetComponentInChildren<Toggle>()->set_isOn(false);
    screen->OnSend();
    EXPECT_EQ(registry->source->invites, 12);
    EXPECT_TRUE(Managed(object)->get_activeSelf());

    screen->OnSecondTab();
    // The old tab's rows are gone once the frame has ended.
    Frame();
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Rows(first), (std::vector<std::string>{}));
    EXPECT_TRUE(second->get_gameObject()->get_activeSelf());
    // The same three friends with five fixed entries make 8, and the count starts again with none
    // selected.
    EXPECT_EQ(Rows(second).size(), 8u);
    EXPECT_EQ(Utf8(screen->CountText->get_text()), "0 / 8");

    // A root without a scroll view leaves the screen as it was.
    screen->OpenTab(NewRect("Empty", nullptr, 1, 1)->get_gameObject());
    EXPECT_EQ(screen->CurrentScroll, second);
}
}  // namespace
}  // namespace DataTests
