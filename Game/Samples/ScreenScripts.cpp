#include "Game/Samples/ScreenScripts.h"

#include <string>

#include "Game/Data/Scene/MenuWidgets.h"
#include "Game/Online/Users/GeneratedUserSource.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Debug.h"
#include "Runtime/UI/Text.h"

namespace Game::Samples
{
using Puzzle::DateChosenHandler;
using Puzzle::DatePicker;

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
    auto* generated =
        static_cast<Online::GeneratedUserSource*>(registry->sources->get_Item(UserKind::Generated));
    generated->GeneratePlayers = true;
    // The load cached the players of before; fetched again, the invented
    // players stand in for the social network.
    registry->friendsByKind = nullptr;
    registry->GetFriends(UserKind::Generated);
}

void RankingSample::Update()
{
    std::string text = "Rows shown";
    for (int32_t i = 0; TavixEngine::Object::op_Implicit(Rows) && i < Rows->get_childCount(); ++i)
    {
        auto* row = Rows->GetChild(i)->GetComponent<Puzzle::ItemViewBase>();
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
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_METADATA(Game::Samples::DateSample, "Game.Samples", "Game.Samples",
                             "DateSample")
{
    using D = Game::Samples::DateSample;
    b.Field("Label", &D::Label);
    b.Field("Receiver", &D::Receiver);
    b.Method("OnEnable", &D::OnEnable);
    b.Method("OnDisable", &D::OnDisable);
    b.Method("OnPickTapped", &D::OnPickTapped);
    b.Method("OnDateChosen", &D::OnDateChosen);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Samples::RankingSample, "Game.Samples", "Game.Samples",
                             "RankingSample")
{
    using R = Game::Samples::RankingSample;
    b.Field("Rows", &R::Rows);
    b.Field("shown", &R::shown, kScriptingFieldPrivate);
    b.Method("Awake", &R::Awake);
    b.Method("Update", &R::Update);
}
