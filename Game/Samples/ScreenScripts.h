#pragma once
// The screens sample's scripts (assembly Game.Samples). DateSample: its
// button opens the native date picker on 7 March 2015 for the sample's
// DatePicker, and the chosen day is written into a text as MM-dd-yyyy and
// logged ("Date chosen 12-31-2015"). RankingSample: the user registry loaded
// with invented players before the ranking list starts, and the rows whose
// content shows logged whenever they change ("Rows shown 0 1 2").
// ScreenFlowSample: the UI root's screens and the scene transition manager
// driven on a frame count of its own. FadingTransitionEffect: a transition
// effect whose image fades in and out.

#include "Game/Services/SceneTransitionManager.h"
#include "Kits/ClassLibrary/SystemDateTime.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine::UI
{
class Graphic;
class Text;
}  // namespace TavixEngine::UI

namespace Game::Services
{
class ScreenBase;
}  // namespace Game::Services

namespace Game::Samples
{
#define DATE_SAMPLE_MEMBERS(X)                                                                     \
    X(Field, TavixEngine::UI::Text*, Label, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::GameObject*, Receiver, kScriptingFieldPublic)                            \
    X(Methods, OnEnable, OnDisable, OnPickTapped, OnDateChosen)

class DateSample : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DateSample, TavixEngine::MonoBehaviour)

    void OnEnable();
    void OnDisable();
    // The button's handler.
    void OnPickTapped();
    void OnDateChosen(System::DateTime date);

    TAVIX_MANAGED_MEMBERS(DATE_SAMPLE_MEMBERS)
};

#define RANKING_SAMPLE_MEMBERS(X)                                                                  \
    X(Field, TavixEngine::Transform*, Rows, kScriptingFieldPublic)                                 \
    X(Field, System::String*, shown, kScriptingFieldPrivate)                                       \
    X(Methods, Awake, Update)

class RankingSample : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(RankingSample, TavixEngine::MonoBehaviour)

    void Awake();
    void Update();

    TAVIX_MANAGED_MEMBERS(RANKING_SAMPLE_MEMBERS)
};

#define SCREEN_FLOW_SAMPLE_MEMBERS(X)                                                              \
    X(Field, int32_t, FirstKind, kScriptingFieldPublic)                                            \
    X(Field, int32_t, PopupKind, kScriptingFieldPublic)                                            \
    X(Field, int32_t, ShowFrame, kScriptingFieldPublic)                                            \
    X(Field, int32_t, PopupFrame, kScriptingFieldPublic)                                           \
    X(Field, int32_t, CloseFrame, kScriptingFieldPublic)                                           \
    X(Field, int32_t, ChangeFrame, kScriptingFieldPublic)                                          \
    X(Field, int32_t, TargetScene, kScriptingFieldPublic)                                          \
    X(Field, int32_t, frame, kScriptingFieldPrivate)                                               \
    X(Field, Game::Services::ScreenBase*, popup, kScriptingFieldPrivate)                           \
    X(Methods, Awake, OnDestroy, Update)

// Kept across loads, it counts the frames it updates: at ShowFrame the UI
// root shows FirstKind, at PopupFrame PopupKind over it (the first stays
// active below), at CloseFrame the popup closes, which shows the first
// again, and at ChangeFrame the transition manager changes to TargetScene.
// Each screen shown and the end of the change are logged with the frame
// ("Screen flow 131 shown 3", "Screen flow 250 finished scene 1").
class ScreenFlowSample : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ScreenFlowSample, TavixEngine::MonoBehaviour)

    void Awake();
    void OnDestroy();
    void Update();
    void OnScreenShown(Game::Services::ScreenBase* screen);
    void OnTransitionFinished(int32_t scene);

    TAVIX_MANAGED_MEMBERS(SCREEN_FLOW_SAMPLE_MEMBERS)
};

#define FADING_TRANSITION_EFFECT_MEMBERS(X)                                                        \
    X(Field, TavixEngine::UI::Graphic*, Image, kScriptingFieldPublic)                              \
    X(Field, float, FadeSeconds, kScriptingFieldPublic)                                            \
    X(Field, float, alpha, kScriptingFieldPrivate)                                                 \
    X(Field, float, direction, kScriptingFieldPrivate)                                             \
    X(Method, Update)

// An effect whose image fades in over FadeSeconds when shown, which ends its
// opening (the change loads then), and out when hidden, which ends its
// closing. Its animator only takes the manager's triggers.
class FadingTransitionEffect : public Game::Services::TransitionEffect
{
    TAVIX_MANAGED_CLASS(FadingTransitionEffect, Game::Services::TransitionEffect)

    void Show() override;
    void Hide() override;
    void Update();
    void SetAlpha(float value);

    TAVIX_MANAGED_MEMBERS(FADING_TRANSITION_EFFECT_MEMBERS)
};
}  // namespace Game::Samples
