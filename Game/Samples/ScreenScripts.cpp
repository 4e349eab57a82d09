/*
 * Stages input for the sample scenes and logs what comes back. Two of the scripts subscribe to
 * static events and unsubscribe with the same method and object, so each such pair has to change
 * together. The ranking script polls its rows instead and logs on a difference. The fading effect
 * is a small state machine: Show and Hide set a direction, Update moves the alpha, and the end of
 * a fade is reported through OnOpened or OnClosed.
 */
#include "Game/Samples/ScreenScripts.h"

#include <algorithm>
#include <string>

#include "Game/Data/Scene/MenuWidgets.h"
#include "Game/Online/Users/GeneratedUserSource.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/UIRoot.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/UI/Graphic.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Samples
{
using Game::Data::DateChosenHandler;
using Game::Data::DatePicker;

void DateSample::OnEnable()
{
    DatePicker::add_DateChosen(DateChosenHandler::Bind<&DateSample::OnDateChosen>(this));
}

void DateSample::OnDisable()
{
    DatePicker::remove_DateChosen(DateChosenHandler::Bind<&DateSample::OnDateChosen>(this));
}

void DateSample::OnPickTapped()
{
    System::DateTime start;
    start.ctor(2015, 3, 7, 0, 0, 0, System::DateTimeKind::Local);
    DatePicker::Show(start, Receiver);
}

void DateSample::OnDateChosen(System::DateTime date)
{
    // Upper-case MM is the month in .NET format strings, lower-case mm the minutes; 7 March 2015
    // gives 03-07-2015. Without a label the date is still logged.
    System::String* text = date.ToString(System::String::New("MM-dd-yyyy"));
    if (TavixEngine::Object::op_Implicit(Label))
        Label->set_text(text);
    TavixEngine::Debug::Log(System::String::New(("Date chosen " + text->ToUTF8()).c_str()));
}

void RankingSample::Awake()
{
    using Online::UserKind;
    Online::UserRegistry* registry = Online::UserRegistry::get_Instance();
    registry->Load();
    // The cast is unchecked, so the source stored under Generated must really be a
    // GeneratedUserSource. Its flag has to be set before GetFriends asks for the players again.
    auto* generated =
        static_cast<Online::GeneratedUserSource*>(registry->sources->get_Item(UserKind::Generated));
    generated->GeneratePlayers = true;
    // The load cached the players of before; fetched again, the invented
    // players stand in for the social network.
    registry->friendsByKind = nullptr;
    registry->GetFriends(UserKind::Generated);
}

// Builds the whole line anew in each update and compares it with the last one logged, so a steady
// list logs once. The numbers are the rows' Index values, not their child positions; without Rows
// the line is just "Rows shown".
void RankingSample::Update()
{
    std::string text = "Rows shown";
    for (int32_t i = 0; TavixEngine::Object::op_Implicit(Rows) && i < Rows->get_childCount(); ++i)
    {
        auto* row = Rows->GetChild(i)->GetComponent<Game::Data::ItemViewBase>();
        if (TavixEngine::Object::op_Implicit(row) &&
            TavixEngine::Object::op_Implicit(row->contentRoot) &&
            row->contentRoot->get_activeSelf())
            text += " " + std::to_string(row->Index);
    }
    if (shown != nullptr && shown->ToUTF8() == text)
        return;
    shown = System::String::New(text.c_str());
    TavixEngine::Debug::Log(shown);
}

void ScreenFlowSample::Awake()
{
    // The frame count and the popup reference have to outlive the scene change that Update starts
    // at ChangeFrame.
    TavixEngine::Object::DontDestroyOnLoad(get_gameObject());
    Game::Services::UIRoot::add_ScreenShown(
        Game::Services::ScreenHandler::Bind<&ScreenFlowSample::OnScreenShown>(this));
    Game::Services::SceneTransitionManager::add_TransitionFinished(
        Game::Board::CountHandler::Bind<&ScreenFlowSample::OnTransitionFinished>(this));
}

void ScreenFlowSample::OnDestroy()
{
    Game::Services::UIRoot::remove_ScreenShown(
        Game::Services::ScreenHandler::Bind<&ScreenFlowSample::OnScreenShown>(this));
    Game::Services::SceneTransitionManager::remove_TransitionFinished(
        Game::Board::CountHandler::Bind<&ScreenFlowSample::OnTransitionFinished>(this));
}

void ScreenFlowSample::Update()
{
    ++frame;
    Game::Services::UIRoot* root = Game::Services::UIRoot::get_Instance();
    // At most one branch runs per update: with ShowFrame and PopupFrame both 60, only the first
    // screen is shown. CloseFrame has to come after PopupFrame, where popup is set.
    if (frame == ShowFrame)
        root->ShowScreen(Game::Services::ScreenKind(FirstKind), true);
    else if (frame == PopupFrame)
        popup = root->ShowScreen(Game::Services::ScreenKind(PopupKind), false);
    else if (frame == CloseFrame && TavixEngine::Object::op_Implicit(popup))
        root->CloseScreen(popup, false);
    else if (frame == ChangeFrame)
        Game::Services::SceneTransitionManager::get_Instance()->LoadLevel(TargetScene, false);
}

void ScreenFlowSample::OnScreenShown(Game::Services::ScreenBase* screen)
{
    TavixEngine::Debug::Log(System::String::New(
        ("Screen flow " + std::to_string(frame) + " shown " +
         std::to_string(
             int32_t(screen != nullptr ? screen->ScreenIndex : Game::Services::ScreenKind::None)))
            .c_str()));
}

void ScreenFlowSample::OnTransitionFinished(int32_t scene)
{
    TavixEngine::Debug::Log(System::String::New(
        ("Screen flow " + std::to_string(frame) + " finished scene " + std::to_string(scene))
            .c_str()));
}

void FadingTransitionEffect::Show()
{
    TransitionEffect::Show();
    SetAlpha(0.0f);
    direction = 1.0f;
}

// Leaves the alpha where it is, so hiding during a fade-in fades out from the value reached,
// whereas Show restarts at 0.
void FadingTransitionEffect::Hide()
{
    TransitionEffect::Hide();
    direction = -1.0f;
}

void FadingTransitionEffect::Update()
{
    if (direction == 0.0f)
        return;
    // A FadeSeconds of 0 or less makes the step 1, a fade done in one update. With 0.5 seconds and
    // a frame of 0.02 the alpha moves by 0.04.
    const float step = FadeSeconds > 0.0f ? TavixEngine::Time::get_deltaTime() / FadeSeconds : 1.0f;
    SetAlpha(std::clamp(alpha + direction * step, 0.0f, 1.0f));
    // The clamp gives exactly 0 or 1 at the ends, so these equality tests can be relied on.
    if (alpha == 1.0f && direction > 0.0f)
    {
        // Cleared before the callback, so that a Hide called from within OnOpened keeps the
        // direction it sets.
        direction = 0.0f;
        OnOpened();
    }
    else if (alpha == 0.0f && direction < 0.0f)
    {
        direction = 0.0f;
        OnClosed();
    }
}

void FadingTransitionEffect::SetAlpha(float value)
{
    // Stored before the image test, so a fade without an image still runs to its end and reports
    // it.
    alpha = value;
    if (!TavixEngine::Object::op_Implicit(Image))
        return;
    TavixEngine::Color color = Image->get_color();
    color.a = value;
    Image->set_color(color);
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::DateSample, "Game.Samples", "Game.Samples",
                                 "DateSample", DATE_SAMPLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::RankingSample, "Game.Samples", "Game.Samples",
                                 "RankingSample", RANKING_SAMPLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::ScreenFlowSample, "Game.Samples", "Game.Samples",
                                 "ScreenFlowSample", SCREEN_FLOW_SAMPLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::FadingTransitionEffect, "Game.Samples",
                                 "Game.Samples", "FadingTransitionEffect",
                                 FADING_TRANSITION_EFFECT_MEMBERS);
