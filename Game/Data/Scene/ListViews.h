#pragma once
// ListViewBase<TItem, TView>: a scrolling list that builds one row (a TView,
// an ItemViewBase) per item under a scroll view's content, keeps spare rows
// inactive under a pool, and builds itself again at start and at every
// orientation change. Subclasses fill `items` in LoadItems. SimpleListView
// lists plain entries on plain rows.

#include <cstdint>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/View/BoardView.h"
#include "Game/Data/Scene/ListRows.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/ScrollRect.h"

namespace Game::Data
{
// The log line of a scroll (the position's two coordinates follow).
extern const char* const kScrollLogFormat;
// Above this vertical position the list is near its top, below the other near its bottom.
inline constexpr float kNearTopPosition = 0.8f;
inline constexpr float kNearBottomPosition = 0.2f;
// The rows Prewarm puts in the pool.
inline constexpr int32_t kPrewarmedRows = 3;

// The scroll log line of a position.
void LogScroll(TavixEngine::Vector2 position);

#define LIST_VIEW_BASE_MEMBERS(X)                                                                  \
    X(GenericArgument, ScriptingClassOfType<TItem>)                                                \
    X(GenericArgument, ScriptingClassOfType<TView>)                                                \
    X(Field, TavixEngine::UI::ScrollRect*, scrollRect, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::RectTransform*, content, kScriptingFieldPublic)                          \
    X(Field, TView*, itemPrefab, kScriptingFieldPublic)                                            \
    X(Field, bool, insertAtTop, kScriptingFieldPublic)                                             \
    X(Field, TavixEngine::Transform*, pool, kScriptingFieldPublic)                                 \
    X(Field, ItemList*, items, kScriptingFieldPublic)                                              \
    X(Constructor)                                                                                 \
    X(Methods, Init, Refresh, OnScrollChanged, ClearViews, LoadItems, ResetScroll, Populate,       \
      Prewarm, CreateView, ReturnToPool, Recycle, TakeFromPool, IsNearTop, IsNearBottom, AddView,  \
      Start, OnEnable, OnDisable, OnOrientationChanged)

template <class TItem, class TView>
class ListViewBase : public TavixEngine::MonoBehaviour
{
public:
    using ItemList = System::Collections::Generic::List<TItem*>;

    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(ListViewBase, TavixEngine::MonoBehaviour, "Game.Data",
                                             "Game.Puzzle", "ListViewBase`2",
                                             LIST_VIEW_BASE_MEMBERS)

    void ctor() { insertAtTop = true; }

    // Virtual operations, in their slot order.
    // The prefab (when given) becomes itemPrefab; the rows are built afresh.
    virtual void Init(TView* prefab)
    {
        if (prefab != nullptr)
            itemPrefab = prefab;
        ClearViews();
        LoadItems();
        Populate();
        Prewarm();
        ResetScroll();
    }
    virtual void Refresh() { Init(itemPrefab); }
    // One more row at the end near the bottom, or before the others near the top.
    virtual void OnScrollChanged(TavixEngine::Vector2 position)
    {
        LogScroll(position);
        if (IsNearBottom())
            AddView(false);
        else if (IsNearTop())
            AddView(true);
    }
    // Every row under the content, destroyed at the end of the frame.
    virtual void ClearViews()
    {
        if (!Game::Board::Live(content))
            return;
        for (int32_t i = content->get_childCount() - 1; i >= 0; --i)
            if (TavixEngine::Transform* child = content->GetChild(i);
                Game::Board::Live(child->GetComponent<TView>()))
                TavixEngine::Object::Destroy(child->get_gameObject());
    }
    virtual void LoadItems() {}
    // The left end of a horizontal list, the top of a vertical one.
    virtual void ResetScroll()
    {
        if (!Game::Board::Live(scrollRect))
            return;
        if (scrollRect->get_horizontal())
        {
            scrollRect->set_horizontalNormalizedPosition(0.0f);
            Game::Board::Deref(content)->set_anchoredPosition(TavixEngine::Vector2{0.0f, 0.0f});
        }
        else
            scrollRect->set_verticalNormalizedPosition(1.0f);
    }
    // One row per item, numbered, in item order before (insertAtTop) or after
    // the children the content has.
    virtual void Populate()
    {
        const int32_t count = Game::Board::Deref(items)->get_Count();
        for (int32_t n = 0; n < count; ++n)
        {
            const int32_t i = insertAtTop ? count - 1 - n : n;
            TItem* item = items->get_Item(i);
            Game::Board::Deref(item)->Index = i;
            CreateView(item, insertAtTop, content, nullptr);
        }
    }
    virtual void Prewarm()
    {
        for (int32_t i = 0; i < kPrewarmedRows; ++i)
            CreateView(nullptr, false, pool, nullptr)->get_gameObject()->SetActive(false);
    }
    // A copy of the prefab (itemPrefab when none) that knows the scroll view,
    // active under the parent, first or last, showing the item.
    virtual TView* CreateView(TItem* item, bool atTop, TavixEngine::Transform* parent,
                              TView* prefab)
    {
        TView* view = TavixEngine::Object::Instantiate(prefab != nullptr ? prefab : itemPrefab);
        view->scrollRect = scrollRect;
        view->viewport = Viewport();
        Place(view, parent, atTop);
        view->SetData(item);
        return view;
    }
    virtual void ReturnToPool(TView* view)
    {
        Game::Board::Deref(view)->get_transform()->SetParent(pool, true);
        view->get_gameObject()->SetActive(false);
    }
    // The row at the other end goes to the pool, a pooled one to this end.
    virtual void Recycle(bool atTop)
    {
        TView* view = TakeFromPool();
        const int32_t children = Game::Board::Deref(content)->get_childCount();
        TavixEngine::Transform* child = content->GetChild(atTop ? children - 1 : 0);
        ReturnToPool(child->GetComponent<TView>());
        view->scrollRect = scrollRect;
        Place(view, content, atTop);
    }
    // The pool's last row, or a new inactive-to-be one under the pool.
    virtual TView* TakeFromPool()
    {
        if (const int32_t pooled = Game::Board::Deref(pool)->get_childCount(); pooled > 0)
            return pool->GetChild(pooled - 1)->GetComponent<TView>();
        return CreateView(nullptr, false, pool, nullptr);
    }
    virtual bool IsNearTop()
    {
        return Game::Board::Deref(scrollRect)->get_verticalNormalizedPosition() > kNearTopPosition;
    }
    virtual bool IsNearBottom()
    {
        return Game::Board::Deref(scrollRect)->get_verticalNormalizedPosition() <
               kNearBottomPosition;
    }
    // An empty row while the content has fewer rows than there are items.
    virtual void AddView(bool atTop)
    {
        if (Game::Board::Deref(content)->get_childCount() < Game::Board::Deref(items)->get_Count())
            CreateView(nullptr, atTop, content, nullptr);
    }

    void Start() { Refresh(); }
    void OnEnable()
    {
        Game::Board::OrientationWatcher::get_Instance()->add_Changed(OrientationHandlerOf());
    }
    void OnDisable()
    {
        if (Game::Board::Live(Game::Board::OrientationWatcher::s_Instance))
            Game::Board::OrientationWatcher::s_Instance->remove_Changed(OrientationHandlerOf());
    }
    void OnOrientationChanged(Game::Board::ScreenOrientationMode) { Refresh(); }

    TAVIX_MANAGED_MEMBERS(LIST_VIEW_BASE_MEMBERS)

private:
    // The parent of the scroll view's content, as a rectangle transform.
    TavixEngine::RectTransform* Viewport()
    {
        if (!Game::Board::Live(scrollRect) || !Game::Board::Live(scrollRect->get_content()))
            return nullptr;
        return As<TavixEngine::RectTransform>(scrollRect->get_content()->get_parent());
    }
    void Place(TView* view, TavixEngine::Transform* parent, bool atTop)
    {
        TavixEngine::Transform* transform = view->get_transform();
        transform->SetParent(parent, true);
        transform->set_localScale(TavixEngine::Vector3{1.0f, 1.0f, 1.0f});
        view->get_gameObject()->SetActive(true);
        if (atTop)
            transform->SetAsFirstSibling();
        else
            transform->SetAsLastSibling();
    }
    Game::Board::OrientationHandler* OrientationHandlerOf()
    {
        return Game::Board::OrientationHandler::template Bind<&ListViewBase::OnOrientationChanged>(
            this);
    }
};

// An entry without fields of its own.
class SimpleListItem : public ListItemBase
{
    TAVIX_MANAGED_CLASS(SimpleListItem, ListItemBase)
};

using SimpleListViewBase = ListViewBase<SimpleListItem, ItemViewBase>;

class SimpleListView : public SimpleListViewBase
{
    TAVIX_MANAGED_CLASS(SimpleListView, SimpleListViewBase)
};
}  // namespace Game::Data
