/*
 * Shows one page at a time under PageParent, copied from prefabs listed in a loaded table. Reload
 * fills the prefab list, Select picks an entry, and ShowCurrent starts a routine that clears the
 * old page, then creates, places and activates the new one over several frames. Busy is set while
 * that routine runs and makes Next, Previous and ShowCurrent return at once, so changes don't
 * overlap.
 */
#include "Game/Screens/Widgets/PageCarousel.h"

#include "Game/Board/Shared/PathUtil.h"
#include "Game/Screens/Widgets/UtilityBehaviours.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Screens
{
const char* const kPageResourceFolder = "Pages";
const char* const kPageResourceName = "Avatars";

using System::String;
using TavixEngine::GameObject;
using TavixEngine::Object;

namespace
{
// Busy stays set for this long after the page is shown, which also limits how fast pages can be
// turned.
constexpr float kPageChangePauseSeconds = 0.2f;
}  // namespace

void PageCarousel::ctor()
{
    ResourceFolder = String::New(kPageResourceFolder);
    ResourceName = String::New(kPageResourceName);
    Wrap = true;
}

void PageCarousel::Start()
{
    // Reload must come first: it selects the page that ShowCurrent copies.
    Reload();
    ShowCurrent();
}

void PageCarousel::Reload()
{
    Table = As<NamedEntryTable>(
        TavixEngine::Resources::Load(Game::Board::PathUtil::Combine(ResourceFolder, ResourceName),
                                     System::TypeOf<NamedEntryTable>()));
    CurrentIndex = 0;
    BuildPages();
    Select(CurrentIndex);
    Busy = false;
}

void PageCarousel::BuildPages()
{
    Pages = New<PagePrefabList>();
    // A table that failed to load, or is of another type, leaves an empty page list.
    NameList* names = Table != nullptr ? Table->GetNames() : nullptr;
    for (int32_t i = 0; names != nullptr && i < names->get_Count(); ++i)
    {
        Object* value = Table->GetValue(names->get_Item(i));
        // An entry may be a component or a game object. Any other value is added as null, so page
        // indexes stay in step with the names.
        if (auto* component = As<TavixEngine::Component>(value))
            Pages->Add(component->get_gameObject());
        else
            Pages->Add(As<GameObject>(value));
    }
}

void PageCarousel::Select(int32_t index)
{
    // An index out of range keeps the current selection. With Wrap off, this is what stops Next at
    // the last page and Previous at the first.
    if (index < 0 || Pages == nullptr || index >= Pages->get_Count())
        return;
    CurrentPage = Pages->get_Item(index);
    CurrentIndex = index;
}

void PageCarousel::ShowCurrent()
{
    if (!Object::op_Implicit(PageParent) || Busy)
        return;
    Busy = true;
    auto* routine = New<PageChangeRoutine>();
    routine->carousel = this;
    StartCoroutine(routine);
}

// Does the routine's work in a single call, with no waits between the steps.
void PageCarousel::ShowCurrentNow()
{
    ClearPages();
    if (GameObject* page = NewPage())
    {
        PlacePage(page);
        ShowPage(page);
    }
    Busy = false;
}

GameObject* PageCarousel::NewPage()
{
    // The prefab itself is left untouched; a null result means no page is selected.
    return Object::op_Implicit(CurrentPage) ? Object::Instantiate(CurrentPage) : nullptr;
}

void PageCarousel::PlacePage(GameObject* page)
{
    TavixEngine::Transform* transform = page->get_transform();
    transform->SetParent(PageParent, false);
    transform->set_localScale(TavixEngine::Vector3{1.0f, 1.0f, 1.0f});
    transform->set_localPosition(TavixEngine::Vector3{0.0f, 0.0f, 0.0f});
    if (auto* rect = As<TavixEngine::RectTransform>(transform))
    {
        // Zero offsets put the page's edges on its anchors, so a page with stretched anchors fills
        // the parent.
        rect->set_offsetMax(TavixEngine::Vector2{0.0f, 0.0f});
        rect->set_offsetMin(TavixEngine::Vector2{0.0f, 0.0f});
    }
}

void PageCarousel::ShowPage(GameObject* page)
{
    page->SetActive(true);
}

void PageCarousel::Next()
{
    if (Busy)
        return;
    int32_t index = CurrentIndex + 1;
    // With three pages, Next from index 2 gives 3 and wraps to 0, while Previous from 0 gives 2.
    // In an empty list Select refuses either result.
    if (Wrap && Pages != nullptr && index >= Pages->get_Count())
        index = 0;
    Select(index);
    ShowCurrent();
}

void PageCarousel::Previous()
{
    if (Busy)
        return;
    int32_t index = CurrentIndex - 1;
    if (Wrap && Pages != nullptr && CurrentIndex <= 0)
        index = Pages->get_Count() - 1;
    Select(index);
    ShowCurrent();
}

void PageCarousel::ClearPages()
{
    if (!Object::op_Implicit(PageParent))
        return;
    // Runs backwards, so the indexes still to visit stay valid even if a child leaves the list.
    for (int32_t i = PageParent->get_childCount() - 1; i >= 0; --i)
        Object::Destroy(PageParent->GetChild(i)->get_gameObject());
}

ManagedRoutine PageChangeRoutine::Steps()
{
    // Tested again in each step, because the page or its parent may be destroyed between frames.
    auto placed = [this]
    {
        return TavixEngine::Object::op_Implicit(page) &&
               TavixEngine::Object::op_Implicit(carousel->PageParent);
    };
    // One step a frame; Current stays the end of frame until the pause.
    auto* endOfFrame = New<TavixEngine::WaitForEndOfFrame>();
    co_yield endOfFrame;
    carousel->ClearPages();
    co_yield endOfFrame;
    page = carousel->NewPage();
    co_yield endOfFrame;
    if (placed())
        carousel->PlacePage(page);
    co_yield endOfFrame;
    if (placed())
        carousel->ShowPage(page);
    co_yield New<TavixEngine::WaitForSeconds>(kPageChangePauseSeconds);
    // Reached even when no page could be made, so the carousel accepts input again.
    carousel->Busy = false;
    current = nullptr;
}

void PageChangeRoutine::Reset()
{
    System::ThrowNotSupportedException();
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::PageCarousel, "Game.Screens", "Game.Screens",
                                 "PageCarousel", PAGE_CAROUSEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::PageChangeRoutine, "Game.Screens", "Game.Screens",
                                 "PageChangeRoutine", PAGE_CHANGE_ROUTINE_MEMBERS);
