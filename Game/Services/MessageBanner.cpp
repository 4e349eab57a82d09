/*
 * Runs a queue of texts through one banner view at a time. Enqueue starts a run by opening the
 * view; its Shown event leads to OnViewShown, which schedules ShowNext, and ShowNext keeps
 * rescheduling itself until the queue is empty and Hide is scheduled instead. The view's Hidden
 * event then reaches OnViewHidden, which ends the run and raises Finished. The showing flag spans
 * the whole run, so a text queued meanwhile joins the queue and does not open the view again.
 */
#include "Game/Services/MessageBanner.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Services
{
using namespace Game::Board;

const char* const kBannerTag = "MessageBanner";
const char* const kBannerResource = "Banners/MessageBanner";
const char* const kBannerNextLogText = "MessageBanner: next text";
const char* const kBannerViewMissingError = "MessageBanner: no banner view of the id";

MessageBanner* MessageBanner::instance = nullptr;
bool MessageBanner::quitting = false;

using System::String;
using TavixEngine::GameObject;

namespace
{
// The delayed invokes' method names.
constexpr const char* kShowNextName = "ShowNext";
// Invoke finds its method by this text, so renaming ShowNext or Hide means changing the matching
// constant too.
constexpr const char* kHideName = "Hide";
}  // namespace

void MessageBannerView::add_Shown(System::Action* handler)
{
    // Combine returns the joined delegate and leaves its arguments as they were, so the result has
    // to be stored back.
    Shown = System::Action::Combine(Shown, handler);
}

void MessageBannerView::remove_Shown(System::Action* handler)
{
    Shown = System::Action::Remove(Shown, handler);
}

void MessageBannerView::add_Hidden(System::Action* handler)
{
    Hidden = System::Action::Combine(Hidden, handler);
}

void MessageBannerView::remove_Hidden(System::Action* handler)
{
    Hidden = System::Action::Remove(Hidden, handler);
}

void MessageBannerView::Awake()
{
    if (!Live(Panel))
        return;
    Label = Panel->GetComponentInChildren<TavixEngine::UI::Text>();
    Panel->SetActive(false);
}

void MessageBannerView::Show()
{
    if (IsShown)
        return;
    // Set before Shown is raised, so a handler that calls Show again returns at once and cannot
    // raise the event in a loop.
    IsShown = true;
    ClearText();
    if (Shown != nullptr)
        Shown->Invoke();
    if (Live(Panel))
        Panel->SetActive(true);
}

void MessageBannerView::Hide()
{
    if (!IsShown)
        return;
    IsShown = false;
    if (Live(Panel))
        Panel->SetActive(false);
    // Raised last, when IsShown is already false and the panel is off, so a handler may open the
    // view again straight away.
    if (Hidden != nullptr)
        Hidden->Invoke();
}

void MessageBannerView::SetText(String* text)
{
    if (Live(Label))
        Label->set_text(text);
}

void MessageBannerView::ClearText()
{
    SetText(String::New(""));
}

GameObject* MessageBanner::MakeHost()
{
    // An object already carrying the tag is preferred, so the resource is loaded and copied only
    // when there is none.
    if (GameObject* tagged = GameObject::FindGameObjectWithTag(String::New(kBannerTag)))
        return tagged;
    auto* prefab = As<GameObject>(TavixEngine::Resources::Load(String::New(kBannerResource)));
    return TavixEngine::Object::Instantiate(Deref(prefab));
}

MessageBanner* MessageBanner::get_Instance()
{
    // The lock is recursive, so the thread that holds it can ask for the instance again without
    // blocking itself.
    return FindOrMakeSingleton<MessageBanner>(instance, quitting, InstanceLock(), &MakeHost);
}

void MessageBanner::Awake()
{
    TavixEngine::Object::DontDestroyOnLoad(get_gameObject());
    views = get_gameObject()->GetComponentsInChildren<MessageBannerView>(true);
    // The first view is only a starting value: Enqueue and Show pick the view by its id.
    currentView = views != nullptr && views->get_Length() > 0 ? (*views)[0] : nullptr;
    queue = New<System::Collections::Generic::List<String*>>();
    showing = false;
}

void MessageBanner::add_Finished(System::Action* handler)
{
    Finished = System::Action::Combine(Finished, handler);
}

void MessageBanner::remove_Finished(System::Action* handler)
{
    Finished = System::Action::Remove(Finished, handler);
}

void MessageBanner::Enqueue(String* text, int32_t viewId, float seconds)
{
    currentView = FindView(viewId);
    Deref(queue)->Add(text);
    // The text is in the queue already, so add is false; true would show it twice. The same
    // seconds serve as both delays, and they are used only when this call starts a run.
    if (!showing)
        Show(text, false, viewId, seconds, seconds);
}

void MessageBanner::Show(String* text, bool add, int32_t viewId, float nextDelay_, float hideDelay_)
{
    currentView = FindView(viewId);
    showing = true;
    hideDelay = hideDelay_;
    nextDelay = nextDelay_;
    if (add)
        Deref(queue)->Add(text);
    // Without a view nothing would ever clear showing and no text would show again.
    if (!Live(currentView))
    {
        GameLog::LogError(kBannerViewMissingError);
        // Cleared before the throw, which leaves the method, so that a later Enqueue can start a
        // run.
        showing = false;
        ThrowNullReference();
    }
    if (currentView->IsShown)
    {
        // An open view returns early from its own Show and raises no Shown, so the next text is
        // started directly.
        ShowNext();
        return;
    }
    // Subscribed before the call because the view raises Shown inside Show, not later.
    currentView->add_Shown(System::Action::Bind<&MessageBanner::OnViewShown>(this));
    currentView->Show();
}

void MessageBanner::OnViewShown()
{
    // The handler serves one opening. Left in place, it would run twice at the next one and
    // schedule ShowNext twice.
    currentView->remove_Shown(System::Action::Bind<&MessageBanner::OnViewShown>(this));
    // The view turns its panel on only after the Shown handlers return, so the delay puts the text
    // in once the panel is up.
    Invoke(String::New(kShowNextName), 0.1f);
}

void MessageBanner::ShowNext()
{
    if (queue == nullptr || queue->get_Count() == 0)
        return;
    GameLog::Log(kBannerNextLogText);
    currentText = queue->get_Item(0);
    // Removed before ScheduleNext, which decides by what is left in the queue. The text stays in
    // currentText, from where Refresh can set it again.
    queue->RemoveAt(0);
    Deref(currentView)->SetText(currentText);
    ScheduleNext();
}

void MessageBanner::ScheduleNext()
{
    // With A and B queued, a next delay of 2 and a hide delay of 3, A stays 2 seconds because B is
    // waiting; B leaves the queue empty and stays 3 seconds before Hide.
    if (queue->get_Count() == 0)
        Invoke(String::New(kHideName), hideDelay);
    else
        Invoke(String::New(kShowNextName), nextDelay);
}

void MessageBanner::Hide()
{
    // A view that is hidden already raises nothing: the banner ends all the same.
    if (!Deref(currentView)->IsShown)
    {
        // Called directly, without subscribing first; removing a handler that was not added
        // changes nothing.
        OnViewHidden();
        return;
    }
    currentView->add_Hidden(System::Action::Bind<&MessageBanner::OnViewHidden>(this));
    currentView->Hide();
}

void MessageBanner::Refresh()
{
    ScheduleNext();
    Deref(currentView)->SetText(currentText);
}

MessageBannerView* MessageBanner::FindView(int32_t id)
{
    // The first live view of the kind wins when several share it. A null array or no match gives
    // null, which Show reports as an error.
    for (int32_t i = 0; views != nullptr && i < views->get_Length(); ++i)
        if (Live((*views)[i]) && (*views)[i]->Kind == id)
            return (*views)[i];
    return nullptr;
}

void MessageBanner::OnViewHidden()
{
    // Cleared before Finished is raised, so a handler that calls Enqueue starts a new run and does
    // not just add to the queue of the ended one.
    showing = false;
    currentView->remove_Hidden(System::Action::Bind<&MessageBanner::OnViewHidden>(this));
    if (Finished != nullptr)
        Finished->Invoke();
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::MessageBannerView, "Game.Data", "Game.Puzzle",
                                 "MessageBannerView", MESSAGE_BANNER_VIEW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::MessageBanner, "Game.Data", "Game.Puzzle",
                                 "MessageBanner", MESSAGE_BANNER_MEMBERS);
