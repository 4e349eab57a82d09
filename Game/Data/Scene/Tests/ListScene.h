#pragma once
// What the tests of the scrolling lists build on a scene: a portrait screen
// and the orientation watcher afresh, rectangle transforms of a size, a scroll
// view over a content, and row prefabs (an inactive row of class V with an
// index text and a content object).

#include <string>
#include <vector>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/View/BoardView.h"
#include "Game/Data/Scene/ListRows.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/ScrollRect.h"
#include "ScriptInterface/UI/Text.h"

namespace DataTests
{
// Builds on the fixture's scene; the objects it makes go with the fixture's.
template <class Fixture>
class ListScene : public Fixture
{
protected:
    void SetUp() override
    {
        CreateScreenManager();
        GetScreenManager().SetScreenSize(640, 960);
        Fixture::SetUp();
        ResetWatcher();
    }
    void TearDown() override
    {
        ResetWatcher();
        Fixture::TearDown();
        ReleaseScreenManager();
    }
    static void ResetWatcher()
    {
        Game::Board::OrientationWatcher::s_Instance = nullptr;
        Game::Board::OrientationWatcher::s_Quitting = false;
    }

    // A rectangle of that size at the parent's origin, anchored and pivoted at
    // its lower left corner; with a canvas renderer for a graphic.
    TavixEngine::RectTransform* NewRect(const char* name, TavixEngine::Transform* parent,
                                        float width, float height, bool active = true,
                                        bool renderer = false)
    {
        const char* components[] = {"RectTransform", "CanvasRenderer"};
        ::GameObject& gameObject =
            CreateGameObjectWithHideFlags(name, active, 0, components, renderer ? 2 : 1);
        this->m_GameObjects.push_back(gameObject.GetInstanceID());
        auto* rect = static_cast<TavixEngine::RectTransform*>(
            GetOrCreateScriptingObject(gameObject.GetTransform()));
        if (parent != nullptr)
            rect->SetParent(parent, false);
        rect->set_anchorMin(TavixEngine::Vector2{0.0f, 0.0f});
        rect->set_anchorMax(TavixEngine::Vector2{0.0f, 0.0f});
        rect->set_pivot(TavixEngine::Vector2{0.0f, 0.0f});
        rect->set_anchoredPosition(TavixEngine::Vector2{0.0f, 0.0f});
        rect->set_sizeDelta(TavixEngine::Vector2{width, height});
        return rect;
    }
    static ::GameObject& Native(TavixEngine::Component* component)
    {
        return *static_cast<::GameObject*>(component->get_gameObject()->GetNativeAddress());
    }
    // A scroll view of the viewport's size whose content (of its own size) is
    // its child; vertical only unless horizontal.
    TavixEngine::UI::ScrollRect* NewScrollView(float viewWidth, float viewHeight,
                                               float contentWidth, float contentHeight,
                                               bool horizontal = false)
    {
        TavixEngine::RectTransform* view = NewRect("Viewport", nullptr, viewWidth, viewHeight);
        TavixEngine::RectTransform* content = NewRect("Content", view, contentWidth, contentHeight);
        auto* scroll = this->template Add<TavixEngine::UI::ScrollRect>(Native(view));
        scroll->set_content(content);
        scroll->set_horizontal(horizontal);
        scroll->set_vertical(!horizontal);
        return scroll;
    }
    // An inactive row of class V, 100 high, with a text on its first child
    // and its content object on its second.
    template <class V>
    V* NewRowPrefab(const char* name = "Row")
    {
        TavixEngine::RectTransform* rect = NewRect(name, nullptr, 200.0f, 100.0f, false);
        V* row = this->template AddScripted<V>(Native(rect));
        TavixEngine::RectTransform* index = NewRect("Index", rect, 50.0f, 20.0f, true, true);
        this->template AddScripted<TavixEngine::UI::Text>(Native(index));
        row->contentRoot = NewRect("Content", rect, 200.0f, 100.0f)->get_gameObject();
        return row;
    }
    // The index text of a row (its first text, inactive ones included).
    static std::string IndexText(Game::Data::ItemViewBase* row)
    {
        auto* texts =
            row->get_gameObject()->template GetComponentsInChildren<TavixEngine::UI::Text>(true);
        if (texts == nullptr || texts->get_Length() == 0)
            return "<none>";
        System::String* text = (*texts)[0]->get_text();
        return text != nullptr ? text->ToUTF8() : std::string("<null>");
    }
    // The transform's children in order: a row as "#" and its index text, any
    // other child by its name; an inactive one marked "-".
    static std::vector<std::string> Children(TavixEngine::Transform* parent)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
        {
            TavixEngine::Transform* child = parent->GetChild(i);
            auto* row = child->template GetComponent<Game::Data::ItemViewBase>();
            std::string name = row != nullptr ? "#" + IndexText(row) : child->get_name()->ToUTF8();
            names.push_back(child->get_gameObject()->get_activeSelf() ? name : "-" + name);
        }
        return names;
    }
};
}  // namespace DataTests
