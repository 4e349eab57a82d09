/*
 * Shows, hides and reuses the game's screens, which are instantiated from prefabs under the
 * resource folders. Two collections drive it: a history list, whose last entry is the current
 * screen, and a cache with one screen per kind. Showing a screen takes it from the cache or loads
 * it, activates it, then puts it in both collections; closing one takes it off the history and
 * shows the entry that is now last. Trimming the cache destroys only screens the history doesn't
 * hold, so a screen must enter the history before it is cached. Listeners hear of shows and hides
 * through static events, and a small notifier tells its own listeners whether a screen is open.
 */
#include "Game/Services/UIRoot.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/View/BoardView.h"
#include "Game/Services/AnalyticsReports.h"
#include "Game/Services/ScreenBase.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/GraphicRaycaster.h"

namespace Game::Services
{
using namespace Game::Board;

// Indexed by the ScreenKind value, so the order matters: kind 8 loads "Screens/Screen8". An entry
// inserted in the middle would shift every later kind to another prefab.
const char* const kScreenPaths[kScreenKindCount] = {
    "Screens/Screen0",  "Screens/Screen1",  "Screens/Screen2",  "Screens/Screen3",
    "Screens/Screen4",  "Screens/Screen5",  "Screens/Screen6",  "Screens/Screen7",
    "Screens/Screen8",  "Screens/Screen9",  "Screens/Screen10", "Screens/Screen11",
    "Screens/Screen12", "Screens/Screen13", "Screens/Screen14", "Screens/Screen15",
    "Screens/Screen16", "Screens/Screen17", "Screens/Screen18", "Screens/Screen19",
    "Screens/Screen20", "Screens/Screen21", "Screens/Screen22", "Screens/Screen23",
    "Screens/Screen24", "Screens/Screen25", "Screens/Screen26", "Screens/Screen27",
    "Screens/Screen28", "Screens/Screen29", "Screens/Screen30", "Screens/Screen31",
    "Screens/Screen32", "Screens/Screen33", "Screens/Screen34", "Screens/Screen35",
    "Screens/Screen36", "Screens/Screen37", "Screens/Screen38", "Screens/Screen39",
    "Screens/Screen40", "Screens/Screen41", "Screens/Screen42", "Screens/Screen43",
    "Screens/Screen44", "Screens/Screen45", "Screens/Screen46", "Screens/Screen47",
    "Screens/Screen48", "Screens/Screen49", "Screens/Screen50", "Screens/Screen51",
    "Screens/Screen52", "Screens/Screen53", "Screens/Screen54", "Screens/Screen55",
    "Screens/Screen56", "Screens/Screen57", "Screens/Screen58", "Screens/Screen59",
    "Screens/Screen60", "Screens/Screen61", "Screens/Screen62", "Screens/Screen63",
    "Screens/Screen64", "Screens/Screen65", "Screens/Screen66", "Screens/Screen67",
    "Screens/Screen68", "Screens/Screen69", "Screens/Screen70", "Screens/Screen71",
    "Screens/Screen72", "Screens/Screen73", "Screens/Screen74", "Screens/Screen75",
    "Screens/Screen76", "Screens/Screen77", "Screens/Screen78", "Screens/Screen79"};
const char* const kScreensRootName = "Screens";

// Each event is null until a handler is added and again after the last one is removed, hence the
// null test before every Invoke.
ScreenHandler* UIRoot::ScreenShown = nullptr;
ScreenHandler* UIRoot::ScreenHidden = nullptr;
System::ArrayOf<System::String*>* UIRoot::ScreenPaths = nullptr;
FlagHandler* ScreenOpenNotifier::ScreenOpenChanged = nullptr;

using TavixEngine::GameObject;
using TavixEngine::Object;

namespace
{
// A screen of the list, compared by identity.
bool Holds(ScreenList* list, ScreenBase* screen)
{
    // A null list counts as empty, so without a history TrimCache treats every cached screen as
    // unused.
    for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
        if (list->get_Item(i) == screen)
            return true;
    return false;
}
}  // namespace

void UIRoot::cctor()
{
    ScreenPaths = System::ArrayOf<System::String*>::New(kScreenKindCount);
    for (int32_t i = 0; i < kScreenKindCount; ++i)
        (*ScreenPaths)[i] = System::String::New(kScreenPaths[i]);
}

void UIRoot::Initialise()
{
    // A show before the start made the root and its containers: keep them.
    if (History == nullptr)
        History = New<ScreenList>();
    if (Cache == nullptr)
        Cache = New<ScreenCache>();
}

// Returns a cached screen that is still alive, marked as reused, or else a new instance of the
// kind's prefab. The result is null for None, for a missing prefab and for a prefab without a
// ScreenBase; callers must test for it. Neither the history nor the cache's entries change here.
ScreenBase* UIRoot::GetScreen(ScreenKind kind)
{
    if (kind == ScreenKind::None)
        return nullptr;
    ScreenBase* cached = nullptr;
    // A destroyed screen can still have its entry in the cache; the Live test sends such a kind on
    // to a fresh load.
    if (Cache != nullptr && Cache->TryGetValue(kind, cached) && Live(cached))
    {
        cached->set_IsReused(true);
        return cached;
    }
    System::String* path = (*Deref(ScreenPaths))[int32_t(kind)];
    auto* prefab = As<GameObject>(TavixEngine::Resources::Load(path));
    if (!Live(prefab))
    {
        const std::string line =
            "No screen prefab for kind " + std::to_string(int32_t(kind)) + " at " + path->ToUTF8();
        GameLog::LogError(line.c_str());
        return nullptr;
    }
    ScreenBase* screen = prefab->GetComponent<ScreenBase>();
    if (!Live(screen))
        return nullptr;
    // Instantiating the component clones its whole object and returns the ScreenBase of the clone.
    return Object::Instantiate(screen);
}

ScreenBase* UIRoot::get_CurrentScreen()
{
    if (History == nullptr || History->get_Count() == 0)
        return nullptr;
    return History->get_Item(History->get_Count() - 1);
}

// With hideCurrent the current screen leaves the history, so a later close doesn't come back to
// it. With A, B in the history, showing C gives A, C with the flag and A, B, C without it.
ScreenBase* UIRoot::ShowScreen(ScreenKind kind, bool hideCurrent)
{
    ScreenBase* screen = GetScreen(kind);
    if (screen == nullptr)
        return nullptr;
    ScreenBase* current = get_CurrentScreen();
    if (hideCurrent && Live(current))
    {
        SetRaycasterEnabled(current, false);
        HideScreen(current, false);
    }
    // A reused screen may have had its raycaster switched off when it was hidden, so it is
    // switched on at each show.
    SetRaycasterEnabled(screen, true);
    AttachCamera(screen);
    screen->get_gameObject()->SetActive(true);
    // The history comes before the cache: AddToCache may trim, and would destroy the new screen if
    // the history didn't hold it yet.
    PushHistory(screen);
    AddToCache(screen);
    // Raised last, when the screen is active and already the current one for any handler that
    // asks.
    if (ScreenShown != nullptr)
        ScreenShown->Invoke(screen);
    ServiceRegistry::GeneralReports::ReportScreenView(kind);
    return screen;
}

void UIRoot::ShowOrientedScreen(bool hideCurrent)
{
    switch (Deref(OrientationWatcher::get_Instance())->get_Mode())
    {
        case ScreenOrientationMode::Landscape:
            ShowScreen(ScreenKind(8), hideCurrent);
            break;
        case ScreenOrientationMode::Portrait:
            ShowScreen(ScreenKind(7), hideCurrent);
            break;
        default:
            break;
    }
}

// The screen gets no history entry and raises no event; it waits inactive in the cache for a later
// GetScreen of its kind.
void UIRoot::PreloadScreen(ScreenKind kind)
{
    ScreenBase* screen = GetScreen(kind);
    if (screen == nullptr)
        return;
    screen->get_gameObject()->SetActive(false);
    AddToCache(screen);
}

// Returns the screen shown in its place, or null when the history is empty afterwards, as it
// always is with clearHistory.
ScreenBase* UIRoot::CloseScreen(ScreenBase* screen, bool clearHistory)
{
    if (!Live(screen))
        return nullptr;
    HideScreen(screen, clearHistory);
    if (History == nullptr || History->get_Count() == 0)
        return nullptr;
    ScreenBase* last = History->get_Item(History->get_Count() - 1);
    const ScreenKind kind = Deref(last)->GetCurrentIndex();
    // The last screen may now name another kind than the one it was cached under. Its entry is
    // then dropped, and ShowScreen pushes the screen of the new kind instead. With an unchanged
    // kind, the entry stays and PushHistory adds no second one.
    if (kind != last->ScreenIndex)
        History->RemoveAt(History->get_Count() - 1);
    return ShowScreen(kind, false);
}

void UIRoot::CloseAll()
{
    if (History != nullptr && History->get_Count() > 0)
        Deref(History->get_Item(0))->Close(true, nullptr);
}

void UIRoot::HideScreen(ScreenBase* screen, bool clearHistory)
{
    if (Live(screen))
    {
        screen->get_gameObject()->SetActive(false);
        // Removed before the event, so handlers no longer find this entry in the history.
        RemoveFromHistory(screen);
        if (ScreenHidden != nullptr)
            ScreenHidden->Invoke(screen);
    }
    // Runs even when the given screen is null or destroyed. The other screens are deactivated
    // without a ScreenHidden event.
    if (clearHistory)
        HideAllScreens();
}

void UIRoot::AttachCamera(ScreenBase* screen)
{
    auto* canvases =
        Deref(screen)->get_gameObject()->GetComponentsInChildren<TavixEngine::Canvas>(false);
    if (canvases == nullptr || canvases->get_Length() == 0)
        return;
    // The camera is searched for through its marker and then kept for later screens.
    if (UICamera == nullptr)
        if (auto* marker = Object::FindObjectOfType<UICameraMarker>(); Live(marker))
            UICamera = marker->GetComponent<TavixEngine::Camera>();
    (*canvases)[0]->set_worldCamera(UICamera);
}

void UIRoot::SetRaycasterEnabled(TavixEngine::Component* component, bool enabled)
{
    auto* raycaster =
        Deref(component)->get_gameObject()->GetComponent<TavixEngine::UI::GraphicRaycaster>();
    if (Live(raycaster))
        raycaster->set_enabled(enabled);
}

void UIRoot::AddToCache(ScreenBase* screen)
{
    if (Cache == nullptr)
        Cache = New<ScreenCache>();
    if (!Live(ScreensRoot))
    {
        // An existing object of this name is adopted before a new one is made.
        ScreensRoot = GameObject::Find(System::String::New(kScreensRootName));
        if (ScreensRoot == nullptr)
        {
            ScreensRoot = New<GameObject>(System::String::New(kScreensRootName));
            ScreensRoot->get_transform()->SetAsFirstSibling();
        }
    }
    ScreenBase* held = nullptr;
    // A live screen already cached under this index keeps its place. A destroyed one is replaced
    // through set_Item, which overwrites the key where an Add would fail on the duplicate.
    if (Live(screen) && !(Cache->TryGetValue(screen->ScreenIndex, held) && Live(held)))
    {
        Cache->set_Item(screen->ScreenIndex, screen);
        screen->get_transform()->SetParent(ScreensRoot->get_transform(), true);
    }
    TrimCache();
}

void UIRoot::ClearCache()
{
    if (Cache != nullptr)
        Cache->Clear();
}

// Does nothing up to ten entries. Beyond that it drops every screen outside the history, not just
// the surplus: with 11 cached and 3 of them in the history, 8 go and 3 stay.
void UIRoot::TrimCache()
{
    constexpr int32_t kKeptScreens = 10;
    if (Cache == nullptr || Cache->get_Count() <= kKeptScreens)
        return;
    if (History != nullptr && History->get_Count() >= Cache->get_Count())
        return;
    // Keys are collected first and removed after the loop, because a dictionary must not change
    // while it is being enumerated.
    auto* gone = New<System::Collections::Generic::List<ScreenKind>>();
    for (auto entry : *Cache)
    {
        if (Holds(History, entry.value))
            continue;
        if (Live(entry.value))
            Object::DestroyImmediate(entry.value->get_gameObject());
        gone->Add(entry.key);
    }
    for (int32_t i = 0; i < gone->get_Count(); ++i)
        Cache->Remove(gone->get_Item(i));
}

void UIRoot::PushHistory(ScreenBase* screen)
{
    if (!Live(screen))
        return;
    if (History == nullptr)
        History = New<ScreenList>();
    // Only the last entry is compared, so showing the current screen again adds nothing, while a
    // screen deeper in the list gets a further entry on top.
    if (get_CurrentScreen() != screen)
        History->Add(screen);
}

void UIRoot::RemoveFromHistory(ScreenBase* screen)
{
    if (History != nullptr)
        History->Remove(screen);
}

void UIRoot::HideAllScreens()
{
    if (History == nullptr)
        return;
    for (int32_t i = 0; i < History->get_Count(); ++i)
        if (ScreenBase* screen = History->get_Item(i); Live(screen))
            screen->get_gameObject()->SetActive(false);
    History->Clear();
}

void UIRoot::add_ScreenShown(ScreenHandler* handler)
{
    ScreenShown = ScreenHandler::Combine(ScreenShown, handler);
}

void UIRoot::remove_ScreenShown(ScreenHandler* handler)
{
    ScreenShown = ScreenHandler::Remove(ScreenShown, handler);
}

void UIRoot::add_ScreenHidden(ScreenHandler* handler)
{
    ScreenHidden = ScreenHandler::Combine(ScreenHidden, handler);
}

void UIRoot::remove_ScreenHidden(ScreenHandler* handler)
{
    ScreenHidden = ScreenHandler::Remove(ScreenHidden, handler);
}

void ScreenOpenNotifier::add_ScreenOpenChanged(FlagHandler* handler)
{
    ScreenOpenChanged = FlagHandler::Combine(ScreenOpenChanged, handler);
}

void ScreenOpenNotifier::remove_ScreenOpenChanged(FlagHandler* handler)
{
    ScreenOpenChanged = FlagHandler::Remove(ScreenOpenChanged, handler);
}

// Open means that the history has a last entry. Handlers are called on every announcement, even
// when the value is the same as before.
void ScreenOpenNotifier::AnnounceScreenOpen()
{
    const bool open = Deref(UIRoot::get_Instance())->get_CurrentScreen() != nullptr;
    if (ScreenOpenChanged != nullptr)
        ScreenOpenChanged->Invoke(open);
}

TAVIX_MANAGED_ENUM_METADATA(ScreenKind, "Game.Data", "Game.Puzzle", "ScreenKind");
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::ScreenHandler, "Game.Data", "Game.Puzzle",
                                 "ScreenHandler", SCREEN_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::UICameraMarker, "Game.Data", "Game.Puzzle",
                                 "UICameraMarker", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::UIRoot, "Game.Data", "Game.Puzzle", "UIRoot",
                                 UI_ROOT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::ScreenOpenNotifier, "Game.Data", "Game.Puzzle",
                                 "ScreenOpenNotifier", SCREEN_OPEN_NOTIFIER_MEMBERS);
