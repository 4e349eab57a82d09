// The scrolling lists: rows built per item in item order before or after the
// content's own children, the pool and its recycling, the scroll position
// reset, the rows rebuilt on an orientation change, and the culling of a
// row's content by the content's offset.

#include <gtest/gtest.h>

#include "Game/Data/Scene/ListViews.h"
#include "Game/Data/Scene/Tests/ListScene.h"
#include "Game/Data/Tests/DataScene.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;

namespace
{
using Lines = std::vector<std::string>;
using TavixEngine::Vector2;
using TavixEngine::Vector3;
using TavixEngine::UI::ScrollRect;

// Each test gets a vertical scroll view with an empty content and an empty pool. NewList only
// wires a list to them; the tests decide when it builds.
class ListViewTest : public ListScene<DataScene>
{
protected:
    void SetUp() override
    {
        ListScene<DataScene>::SetUp();
        // Content 300 high in a view 100 high leaves 200 to scroll, so a normalized position can
        // be set and read back.
        m_Scroll = NewScrollView(200.0f, 100.0f, 200.0f, 300.0f);
        m_Content = m_Scroll->get_content();
        m_Pool = NewRect("Pool", nullptr, 0.0f, 0.0f);
    }
    // A list over the scroll view with that many items; not built yet.
    SimpleListView* NewList(int32_t items, bool insertAtTop = true)
    {
        ::GameObject& object = NewGameObject("List", false);
        // The list's object starts inactive, so no frame builds rows behind a test's back; tests
        // that need the list enabled switch it on themselves.
        auto* list = AddScripted<SimpleListView>(object);
        list->scrollRect = m_Scroll;
        list->content = m_Content;
        list->pool = m_Pool;
        list->itemPrefab = NewRowPrefab<ItemViewBase>();
        list->insertAtTop = insertAtTop;
        list->items = New<SimpleListView::ItemList>();
        for (int32_t i = 0; i < items; ++i)
        {
            auto* item = New<SimpleListItem>();
            // No row has this index, so finding 0, 1, 2 later shows that building the list wrote
            // them.
            item->Index = -1;
            list->items->Add(item);
        }
        return list;
    }
    // The child carries no row component, so Children shows it by its bare name, without the "#"
    // of a row.
    TavixEngine::GameObject* NewChild(const char* name)
    {
        return NewRect(name, m_Content, 10.0f, 10.0f)->get_gameObject();
    }

    ScrollRect* m_Scroll = nullptr;
    TavixEngine::RectTransform* m_Content = nullptr;
    TavixEngine::RectTransform* m_Pool = nullptr;
};

TEST_F(ListViewTest, AnEmptyListMakesNoRowsYetScrollsToTheTopAndPrewarmsThePool)
{
    SimpleListView* list = NewList(0);
    // Moved to the bottom first, so that the 1 read after Init is the list's own doing.
    m_Scroll->set_verticalNormalizedPosition(0.0f);
    ASSERT_FLOAT_EQ(m_Scroll->get_verticalNormalizedPosition(), 0.0f);
    list->Init(nullptr);
    EXPECT_EQ(Children(m_Content), Lines{});
    EXPECT_FLOAT_EQ(m_Scroll->get_verticalNormalizedPosition(), 1.0f);
    // Three rows wait in the pool even with no items. They are inactive, hence the "-", and show
    // index 0, which a row has before it gets an entry.
    EXPECT_EQ(Children(m_Pool), (Lines{"-#0", "-#0", "-#0"}));
}

TEST_F(ListViewTest, RowsStandInItemOrderBeforeOrAfterTheContentsOwnChildren)
{
    const std::pair<bool, Lines> cases[] = {
        {true, {"#0", "#1", "#2", "X", "Y"}},
        {false, {"X", "Y", "#0", "#1", "#2"}},
    };
    for (const auto& [insertAtTop, expected] : cases)
    {
        SCOPED_TRACE(insertAtTop);
        // Goes from the last child down: DestroyImmediate removes a child at once, and counting
        // upwards would skip every second one.
        for (int32_t i = m_Content->get_childCount() - 1; i >= 0; --i)
            TavixEngine::Object::DestroyImmediate(m_Content->GetChild(i)->get_gameObject());
        NewChild("X");
        NewChild("Y");
        SimpleListView* list = NewList(3, insertAtTop);
        // The null argument leaves the items already set on the list in place, and the three rows
        // come from those.
        list->Init(nullptr);
        EXPECT_EQ(Children(m_Content), expected);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(list->items->get_Item(i)->Index, i);
        // Every row knows the scroll view and its viewport.
        auto* row = m_Content->GetChild(insertAtTop ? 0 : 2)->GetComponent<ItemViewBase>();
        EXPECT_EQ(row->scrollRect, m_Scroll);
        EXPECT_EQ(row->viewport, m_Scroll->get_transform());
        EXPECT_EQ(row->get_transform()->get_localScale(), (Vector3{1.0f, 1.0f, 1.0f}));
    }
}

TEST_F(ListViewTest, AddViewAddsAnEmptyRowOnlyWhileRowsAreFewerThanItems)
{
    SimpleListView* list = NewList(2);
    list->Init(nullptr);
    // Two rows already stand for two items, so nothing is added. A third item makes room for
    // exactly one more row, and the last call is refused again.
    list->AddView(true);
    EXPECT_EQ(m_Content->get_childCount(), 2);
    list->items->Add(New<SimpleListItem>());
    list->AddView(false);
    EXPECT_EQ(m_Content->get_childCount(), 3);
    list->AddView(false);
    EXPECT_EQ(m_Content->get_childCount(), 3);
}

TEST_F(ListViewTest, TheEdgesOfTheScrollAreStrictlyBeyondEightAndTwoTenths)
{
    SimpleListView* list = NewList(2);
    list->Init(nullptr);
    const struct
    {
        float position;
        bool top, bottom;
    } cases[] = {{1.0f, true, false},  {0.81f, true, false}, {0.8f, false, false},
                 {0.5f, false, false}, {0.2f, false, false}, {0.19f, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        m_Scroll->set_verticalNormalizedPosition(c.position);
        // The position is turned into a place of the content and back, so this makes sure the
        // value under test really arrived before the edges are judged.
        ASSERT_FLOAT_EQ(m_Scroll->get_verticalNormalizedPosition(), c.position);
        EXPECT_EQ(list->IsNearTop(), c.top);
        EXPECT_EQ(list->IsNearBottom(), c.bottom);
    }
    // Near the bottom a scroll adds a row at the end, near the top before the others.
    list->items->Add(New<SimpleListItem>());
    list->items->Add(New<SimpleListItem>());
    // The last case left the scroll at 0.19, so the vector agrees with it. From two rows and four
    // items, this call adds a row at the end (#0 #1 #0) and the next one adds a row in front (#0
    // #0 #1 #0).
    list->OnScrollChanged(Vector2{0.0f, 0.19f});
    m_Scroll->set_verticalNormalizedPosition(0.9f);
    list->OnScrollChanged(Vector2{0.0f, 0.9f});
    list->OnScrollChanged(Vector2{0.0f, 0.9f});  // as many rows as items: none
    // The empty rows show the index they start with.
    EXPECT_EQ(Children(m_Content), (Lines{"#0", "#0", "#1", "#0"}));
    // A row added by scrolling has no entry yet, only its place.
    EXPECT_EQ(m_Content->GetChild(0)->GetComponent<ItemViewBase>()->Item, nullptr);
    // The last call added no row but still logged its position.
    EXPECT_EQ(LogLines().back(), "ListView: scrolled to (0, 0.9)");
}

TEST_F(ListViewTest, RecyclingMovesTheFarRowToThePoolAndThePoolsLastRowToThisEnd)
{
    SimpleListView* list = NewList(3);
    list->Init(nullptr);
    // The pool's third and last row is the one to be taken, and the content's last row is the one
    // to be given up.
    auto* pooled = m_Pool->GetChild(2)->GetComponent<ItemViewBase>();
    auto* last = m_Content->GetChild(2)->GetComponent<ItemViewBase>();
    // Cleared so that the check after recycling shows the row was connected to the scroll view
    // again.
    pooled->scrollRect = nullptr;
    list->Recycle(true);
    // The pooled row must be taken before the far row goes in. The other way round the far row
    // would be the pool's last and come straight back, giving #2 #0 #1.
    EXPECT_EQ(Children(m_Content), (Lines{"#0", "#0", "#1"}));
    EXPECT_EQ(m_Content->GetChild(0)->GetComponent<ItemViewBase>(), pooled);
    EXPECT_EQ(pooled->scrollRect, m_Scroll);
    EXPECT_EQ(Children(m_Pool), (Lines{"-#0", "-#0", "-#2"}));
    EXPECT_EQ(m_Pool->GetChild(2)->GetComponent<ItemViewBase>(), last);
    // The other direction gives up the first row and takes the pool's last, which is the #2 from
    // before, so the original order returns.
    list->Recycle(false);
    EXPECT_EQ(Children(m_Content), (Lines{"#0", "#1", "#2"}));
}

TEST_F(ListViewTest, AnEmptyPoolGivesANewRowUnderThePool)
{
    SimpleListView* list = NewList(1);
    list->Prewarm();
    // Child 0 each time: every removal moves the remaining rows down by one.
    for (int32_t i = 0; i < 3; ++i)
        TavixEngine::Object::DestroyImmediate(m_Pool->GetChild(0)->get_gameObject());
    ItemViewBase* taken = list->TakeFromPool();
    // The new row is made under the pool like the others, so moving it into the content is left to
    // the caller.
    EXPECT_EQ(taken->get_transform()->get_parent(), m_Pool);
    EXPECT_EQ(m_Pool->get_childCount(), 1);
}

TEST_F(ListViewTest, AHorizontalListStartsAtItsLeftEndWithTheContentAtItsAnchor)
{
    m_Scroll->set_horizontal(true);
    m_Content->set_sizeDelta(Vector2{600.0f, 100.0f});
    m_Content->set_anchoredPosition(Vector2{-150.0f, 30.0f});
    // The list is never built: resetting the scroll needs no rows. Both coordinates have to return
    // to 0, the 30 across the scroll direction as well.
    NewList(0)->ResetScroll();
    EXPECT_EQ(m_Content->get_anchoredPosition(), (Vector2{0.0f, 0.0f}));
}

TEST_F(ListViewTest, AnOrientationChangeBuildsTheRowsAgainAndTheOldOnesGoAtTheFramesEnd)
{
    SimpleListView* list = NewList(2);
    list->get_gameObject()->SetActive(true);  // enabled: follows the orientation
    Frame();                                  // started: built
    ASSERT_EQ(m_Content->get_childCount(), 2);
    auto* first = m_Content->GetChild(0)->GetComponent<ItemViewBase>();
    OrientationWatcher* watcher = OrientationWatcher::s_Instance;
    ASSERT_TRUE(Game::Board::Live(watcher));
    // Picks whichever mode is not the current one, so that this is a real change whatever the
    // screen gave at the start.
    watcher->SetMode(watcher->get_Mode() == ScreenOrientationMode::Portrait
                         ? ScreenOrientationMode::Landscape
                         : ScreenOrientationMode::Portrait);
    // Destroyed rows stay children until the frame ends, so two old and two new ones stand side by
    // side here.
    EXPECT_EQ(m_Content->get_childCount(), 4);
    Frame();
    EXPECT_EQ(Children(m_Content), (Lines{"#0", "#1"}));
    EXPECT_FALSE(Game::Board::Live(first));
    // Disabled, it no longer follows.
    list->get_gameObject()->SetActive(false);
    watcher->SetMode(ScreenOrientationMode::Unknown);
    Frame();
    EXPECT_EQ(m_Content->get_childCount(), 2);
}

TEST_F(ListViewTest, DisablingWithoutAnOrientationWatcherMakesNone)
{
    SimpleListView* list = NewList(0);
    list->get_gameObject()->SetActive(true);
    // With the watcher destroyed and its static pointer cleared, a list that unsubscribes through
    // a getter that creates one on demand would bring it back; the pointer must still be null
    // afterwards.
    TavixEngine::Object::DestroyImmediate(OrientationWatcher::s_Instance->get_gameObject());
    OrientationWatcher::s_Instance = nullptr;
    list->get_gameObject()->SetActive(false);
    EXPECT_EQ(OrientationWatcher::s_Instance, nullptr);
    EXPECT_EQ(ErrorLines(), 0);
}

class RowCullingTest : public ListScene<DataScene>
{
protected:
    // A row 100 along the scroll axis in a viewport of 400, at offset 300
    // (local y -300, or x 300 for a horizontal scroll view).
    ItemViewBase* NewRow(bool horizontal)
    {
        m_Scroll = horizontal ? NewScrollView(400.0f, 100.0f, 2000.0f, 100.0f, true)
                              : NewScrollView(100.0f, 400.0f, 100.0f, 2000.0f);
        TavixEngine::RectTransform* rect =
            horizontal ? NewRect("Row", m_Scroll->get_content(), 100.0f, 50.0f)
                       : NewRect("Row", m_Scroll->get_content(), 50.0f, 100.0f);
        rect->set_localPosition(horizontal ? Vector3{300.0f, 0.0f, 0.0f}
                                           : Vector3{0.0f, -300.0f, 0.0f});
        auto* row = Add<ItemViewBase>(Native(rect));
        row->scrollRect = m_Scroll;
        // The scroll view's own rectangle is the viewport, and its size along the scroll axis goes
        // into the bounds.
        row->viewport = static_cast<TavixEngine::RectTransform*>(m_Scroll->get_transform());
        row->contentRoot = NewRect("Content", rect, 10.0f, 10.0f)->get_gameObject();
        return row;
    }
    // The content moved to the scroll offset.
    void ScrollTo(float offset, bool horizontal)
    {
        // The signs differ because y points up: scrolling down moves the content up, while
        // scrolling right moves it to the left.
        m_Scroll->get_content()->set_localPosition(horizontal ? Vector3{-offset, 0.0f, 0.0f}
                                                              : Vector3{0.0f, offset, 0.0f});
    }

    ScrollRect* m_Scroll = nullptr;
};

TEST_F(RowCullingTest, ARowShowsItsContentOnlyStrictlyWithinAViewportAndARowOfItsOffset)
{
    for (bool horizontal : {false, true})
    {
        SCOPED_TRACE(horizontal);
        ItemViewBase* row = NewRow(horizontal);
        // Start and Update are called by hand, so no frame has to pass and each step can be
        // checked alone.
        row->Start();
        ASSERT_TRUE(row->measured);
        EXPECT_FLOAT_EQ(row->RowOffset(), 300.0f);
        // Both bounds lie one viewport and one row away from the row's offset: 300 - 400 - 100 =
        // -200 and 300 + 400 + 100 = 800.
        EXPECT_FLOAT_EQ(row->lowerBound, -200.0f);
        EXPECT_FLOAT_EQ(row->upperBound, 800.0f);
        // The bounds themselves count as outside. The order takes the content from hidden to shown
        // and back to hidden, so both switches are exercised.
        const std::pair<float, bool> cases[] = {{-200.0f, false}, {800.0f, false},
                                                {0.0f, true},     {799.0f, true},
                                                {-199.0f, true},  {1200.0f, false}};
        for (auto [offset, shown] : cases)
        {
            SCOPED_TRACE(offset);
            ScrollTo(offset, horizontal);
            EXPECT_FLOAT_EQ(row->ContentOffset(), offset);
            row->Update();
            EXPECT_EQ(row->contentRoot->get_activeSelf(), shown);
        }
    }
}

TEST_F(RowCullingTest, ARowWithoutASizeStaysHiddenUntilTheFrameItHasOne)
{
    ItemViewBase* row = NewRow(false);
    auto* rect = static_cast<TavixEngine::RectTransform*>(row->get_transform());
    // Height 0 along the scroll axis gives no bounds to work out, so the row keeps waiting, frame
    // after frame.
    rect->set_sizeDelta(Vector2{50.0f, 0.0f});
    row->SetData(nullptr);
    Frame();
    Frame();
    EXPECT_FALSE(row->measured);
    EXPECT_FALSE(row->contentRoot->get_activeSelf());
    rect->set_sizeDelta(Vector2{50.0f, 100.0f});
    // Measuring and culling take separate frames: this one sets the bounds while the content stays
    // hidden, and the next one shows it.
    Frame();  // measured
    EXPECT_TRUE(row->measured);
    EXPECT_FLOAT_EQ(row->upperBound, 800.0f);
    EXPECT_FALSE(row->contentRoot->get_activeSelf());
    Frame();  // culled: the content at offset 0 is in view
    EXPECT_TRUE(row->contentRoot->get_activeSelf());
}

TEST_F(RowCullingTest, AnEntryGivesItsIndexToTheFirstTextAndNoEntryShowsTheLastOneAgain)
{
    ItemViewBase* row = NewRow(false);
    TavixEngine::RectTransform* label =
        NewRect("Label", row->get_transform(), 10.0f, 10.0f, true, true);
    // The label is switched off before it gets its text, so the row must look among inactive
    // children too.
    label->get_gameObject()->SetActive(false);
    auto* text = Add<TavixEngine::UI::Text>(Native(label));
    auto* entry = New<SimpleListItem>();
    entry->Index = 7;
    row->SetData(entry);
    EXPECT_EQ(row->Index, 7);
    EXPECT_EQ(row->Item, entry);
    EXPECT_EQ(text->get_text()->ToUTF8(), "7");
    // Overwriting the text and showing the content make the next call's work visible: without an
    // entry the row writes its kept index 7 again, drops the Item and hides the content.
    text->set_text(Str("changed"));
    row->contentRoot->SetActive(true);
    row->SetData(nullptr);
    EXPECT_EQ(row->Index, 7);
    EXPECT_EQ(row->Item, nullptr);
    EXPECT_EQ(text->get_text()->ToUTF8(), "7");
    EXPECT_FALSE(row->contentRoot->get_activeSelf());
    // A row without a text shows none.
    TavixEngine::Object::DestroyImmediate(label->get_gameObject());
    // Setting an entry has to work without any text to write to.
    row->SetData(entry);
    EXPECT_EQ(IndexText(row), "<none>");
}
}  // namespace
}  // namespace DataTests
