#pragma once
// PageCarousel: pages through full-panel pages (help pages, avatar pictures)
// one at a time under a parent. Its pages are the values of a named entry
// table loaded from the resources, in the table's order; Next and Previous
// wrap around when Wrap is set, and each change builds the page over four
// frames in a coroutine, then pauses 0.2 s, during which further changes are
// ignored.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class GameObject;
class Transform;
}  // namespace TavixEngine

namespace Game::Screens
{
using PagePrefabList = System::Collections::Generic::List<TavixEngine::GameObject*>;

// The default resources folder and name of the pages.
extern const char* const kPageResourceFolder;
extern const char* const kPageResourceName;

class NamedEntryTable;

#define PAGE_CAROUSEL_MEMBERS(X)                                                                   \
    X(Field, System::String*, ResourceFolder, kScriptingFieldPublic)                               \
    X(Field, System::String*, ResourceName, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::Transform*, PageParent, kScriptingFieldPublic)                           \
    X(Field, bool, Wrap, kScriptingFieldPublic)                                                    \
    X(Field, NamedEntryTable*, Table, kScriptingFieldPrivate)                                      \
    X(Field, PagePrefabList*, Pages, kScriptingFieldPrivate)                                       \
    X(Field, bool, Busy, kScriptingFieldPrivate)                                                   \
    X(Field, TavixEngine::GameObject*, CurrentPage, kScriptingFieldPrivate)                        \
    X(Field, int32_t, CurrentIndex, kScriptingFieldPrivate)                                        \
    X(Constructor)                                                                                 \
    X(Methods, Start, Reload, BuildPages, Select, ShowCurrent, ShowCurrentNow, Next, Previous,     \
      ClearPages, get_CurrentPage, set_CurrentPage, get_CurrentIndex, set_CurrentIndex)

class PageCarousel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PageCarousel, TavixEngine::MonoBehaviour)

    void ctor();
    // Reload, then the first page shown.
    void Start();
    // The table loaded again from the resources, its pages built and the
    // first one selected.
    void Reload();
    // The table's values by its names, in order (none without a table or names).
    void BuildPages();
    // Nothing for an index outside the pages.
    void Select(int32_t index);
    // The current page built under PageParent in the coroutine, unless busy
    // or without a parent.
    void ShowCurrent();
    // The same at once.
    void ShowCurrentNow();
    // The next page (the first after the last with Wrap), then shown; nothing while busy.
    void Next();
    void Previous();
    // Destroys what PageParent holds.
    void ClearPages();

    TavixEngine::GameObject* get_CurrentPage() { return CurrentPage; }
    void set_CurrentPage(TavixEngine::GameObject* value) { CurrentPage = value; }
    int32_t get_CurrentIndex() { return CurrentIndex; }
    void set_CurrentIndex(int32_t value) { CurrentIndex = value; }

    TAVIX_MANAGED_MEMBERS(PAGE_CAROUSEL_MEMBERS)

    // The copy of the current page, none without one.
    TavixEngine::GameObject* NewPage();
    // The copy under the parent, at its origin, filling it, then shown.
    void PlacePage(TavixEngine::GameObject* page);
    void ShowPage(TavixEngine::GameObject* page);
};

#define PAGE_CHANGE_ROUTINE_MEMBERS(X)                                                             \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, PageCarousel*, carousel, kScriptingFieldPrivate)                                      \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, TavixEngine::GameObject*, page, kScriptingFieldPrivate)                               \
    X(Native, ManagedRoutine, routine)

// PageCarousel::ShowCurrent's steps, an end of frame apart: the old page
// cleared, the new one made, placed and shown, then a pause of 0.2 s before
// the carousel takes another change.
class PageChangeRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(PageChangeRoutine, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    // Raises System.NotSupportedException.
    void Reset() override;
    ManagedRoutine Steps();
    static int32_t& RoutineStep(PageChangeRoutine& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(PAGE_CHANGE_ROUTINE_MEMBERS)
};
}  // namespace Game::Screens
