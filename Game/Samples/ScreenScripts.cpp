#include "Game/Samples/ScreenScripts.h"

#include <string>

#include "Game/Data/Scene/MenuWidgets.h"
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
