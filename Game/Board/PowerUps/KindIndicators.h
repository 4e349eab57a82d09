#pragma once
// The kind picker of the recolour power-up. KindIndicator is one entry: it
// shows one object when its piece kind is in play (the spawner makes plain
// pieces of it) and another when it is not, and highlights itself when
// chosen. IndicatorSelector holds the entries, highlights the chosen kind,
// tells its recolour item and closes or finishes with its animator's trigger.

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Animator;
}

namespace Game::Board
{
class RecolorPowerUp;

// The trigger the selector fires when it closes or finishes.
extern const char* const kSelectorTrigger;

#define KIND_INDICATOR_MEMBERS(X)                                                                  \
    X(Field, int32_t, IndicatorKind, kScriptingFieldPublic)                                        \
    X(Field, TavixEngine::Component*, InPlayObject, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Component*, AbsentObject, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::GameObject*, IndicatorTarget, kScriptingFieldPublic)                     \
    X(Field, bool, InPlay, kScriptingFieldPrivate)                                                 \
    X(Method, Refresh)                                                                             \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, SetShown)

class KindIndicator : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(KindIndicator, TavixEngine::MonoBehaviour)

    // At start: the scale of a layout entry reset, InPlay set when the
    // spawner makes plain pieces of the kind (never cleared), and the in-play
    // or the absent object shown.
    void Refresh();
    void Start() { Refresh(); }
    // Only for a kind in play with a live highlight.
    void SetShown(bool shown);

    TAVIX_MANAGED_MEMBERS(KIND_INDICATOR_MEMBERS)
};

#define INDICATOR_SELECTOR_MEMBERS(X)                                                              \
    X(Field, System::Collections::Generic::List<KindIndicator*>*, Indicators,                      \
      kScriptingFieldPublic)                                                                       \
    X(Field, TavixEngine::GameObject*, ClosedObject, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::Animator*, SelectorAnimator, kScriptingFieldPublic)                      \
    X(Field, RecolorPowerUp*, Listener, kScriptingFieldPublic)                                     \
    X(Methods, Select, HideAll, SetOthers, SetMatching, Close, Finish)

class IndicatorSelector : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(IndicatorSelector, TavixEngine::MonoBehaviour)

    // Highlights the kind alone and tells the listener, whether or not an
    // entry has the kind.
    void Select(int32_t kind);
    void HideAll();
    // Every live entry of another kind.
    void SetOthers(int32_t kind, bool shown);
    // The first live entry of the kind.
    void SetMatching(int32_t kind, bool shown);
    // The trigger, the closed object shown and the selector's object hidden.
    void Close();
    // The trigger, then the listener's Finish.
    void Finish();

    TAVIX_MANAGED_MEMBERS(INDICATOR_SELECTOR_MEMBERS)

private:
    void FireTrigger();
};
}  // namespace Game::Board
