#pragma once
// MessageBanner: short texts shown one after another in a banner view that
// slides in, shows each queued text for a while and slides out once the
// queue is empty. It brings its own host: the object tagged BannerTag, or a
// copy of the banner resource. MessageBannerView is the view it drives.

#include <mutex>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine::UI
{
class Text;
}

namespace Game::Services
{
// The banner host's tag and resource path, the line logged for each text
// shown, and the error of a view id that no view has.
extern const char* const kBannerTag;
extern const char* const kBannerResource;
extern const char* const kBannerNextLogText;
extern const char* const kBannerViewMissingError;

#define MESSAGE_BANNER_VIEW_MEMBERS(X)                                                             \
    X(Field, bool, IsShown, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, Kind, kScriptingFieldPublic)                                                 \
    X(Field, TavixEngine::GameObject*, Panel, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::UI::Text*, Label, kScriptingFieldPublic)                                 \
    X(Field, System::Action*, Shown, kScriptingFieldPrivate)                                       \
    X(Field, System::Action*, Hidden, kScriptingFieldPrivate)                                      \
    X(Method, Awake)                                                                               \
    X(Events, Shown, Hidden)                                                                       \
    X(Methods, SetText, ClearText, Show, Hide)

// One banner view: its kind, by which the banner picks it, and a panel with
// a text, shown and hidden on request. Shown and Hidden are raised once per
// change of state (a handler added twice runs twice).
class MessageBannerView : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MessageBannerView, TavixEngine::MonoBehaviour)

    // The label from the panel's texts; the panel hidden.
    void Awake();
    void add_Shown(System::Action* handler);
    void remove_Shown(System::Action* handler);
    void add_Hidden(System::Action* handler);
    void remove_Hidden(System::Action* handler);
    // Nothing while shown; else the text cleared, Shown raised (its handlers
    // set the text while the panel is still hidden), the panel shown.
    void Show();
    // Nothing while hidden; else the panel hidden, then Hidden.
    void Hide();
    void SetText(System::String* text);
    void ClearText();

    TAVIX_MANAGED_MEMBERS(MESSAGE_BANNER_VIEW_MEMBERS)
};

using BannerViewArray = System::ArrayOf<MessageBannerView*>;

#define MESSAGE_BANNER_MEMBERS(X)                                                                  \
    X(Field, BannerViewArray*, views, kScriptingFieldPrivate)                                      \
    X(Field, bool, showing, kScriptingFieldPrivate)                                                \
    X(Field, System::Collections::Generic::List<System::String*>*, queue, kScriptingFieldPrivate)  \
    X(Field, MessageBannerView*, currentView, kScriptingFieldPrivate)                              \
    X(Field, System::String*, currentText, kScriptingFieldPrivate)                                 \
    X(Field, float, hideDelay, kScriptingFieldPrivate)                                             \
    X(Field, float, nextDelay, kScriptingFieldPrivate)                                             \
    X(Field, System::Action*, Finished, kScriptingFieldPrivate)                                    \
    X(Static, MessageBanner*, instance, kScriptingFieldPrivate)                                    \
    X(Static, bool, quitting, kScriptingFieldPrivate)                                              \
    X(Methods, get_Instance, OnDestroy, Awake)                                                     \
    X(Event, Finished)                                                                             \
    X(Methods, Enqueue, Show, ShowNext, Hide, Refresh, FindView, OnViewShown, OnViewHidden)

class MessageBanner : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MessageBanner, TavixEngine::MonoBehaviour)

    static MessageBanner* get_Instance();
    void OnDestroy() { quitting = true; }
    void Awake();
    void add_Finished(System::Action* handler);
    void remove_Finished(System::Action* handler);
    // Queues the text and, unless a banner is showing, shows it in the view of the kind.
    void Enqueue(System::String* text, int32_t viewId, float seconds);
    void Show(System::String* text, bool add, int32_t viewId, float nextDelay, float hideDelay);
    // The next queued text, staying for its delay.
    void ShowNext();
    void Hide();
    void Refresh();
    MessageBannerView* FindView(int32_t id);
    void OnViewShown();
    void OnViewHidden();
    // The host of a new banner: the tagged object, else a copy of the resource.
    static TavixEngine::GameObject* MakeHost();

    TAVIX_MANAGED_MEMBERS(MESSAGE_BANNER_MEMBERS)

private:
    void ScheduleNext();
    static std::recursive_mutex& InstanceLock()
    {
        static std::recursive_mutex instanceLock;
        return instanceLock;
    }
};
}  // namespace Game::Services
