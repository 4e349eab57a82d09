#include "Game/Samples/LevelScripts.h"

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Data/Level/LevelWidgets.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/UI/Text.h"

namespace Game::Samples
{
using TavixEngine::Object;

void LimitLabel::OnEnable()
{
    Puzzle::TimeLimit::add_Tick(Puzzle::TimeLimitHandler::Bind<&LimitLabel::OnTick>(this));
}

void LimitLabel::OnDisable()
{
    Puzzle::TimeLimit::remove_Tick(Puzzle::TimeLimitHandler::Bind<&LimitLabel::OnTick>(this));
}

void LimitLabel::Update()
{
    Puzzle::SwapController* controller = Puzzle::SwapController::get_Instance();
    Puzzle::LevelLimit* limit = Object::op_Implicit(controller) ? controller->get_Limit() : nullptr;
    if (!Object::op_Implicit(limit) || !Object::op_Implicit(Label))
        return;
    System::String* text = movesText;
    if (Object::op_Implicit(As<Puzzle::StepLimit>(limit)))
        text = stepsText;
    else if (Object::op_Implicit(As<Puzzle::TimeLimit>(limit)))
        text = secondsText;
    if (text != nullptr && !text->Equals(Label->get_text()))
        Label->set_text(text);
}

void LimitLabel::OnTick(Puzzle::TimeLimit*)
{
    if (Object::op_Implicit(Display))
        Display->Refresh();
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_METADATA(Game::Samples::LimitLabel, "Game.Samples", "Game.Samples",
                             "LimitLabel")
{
    using T = Game::Samples::LimitLabel;
    b.Field("Label", &T::Label);
    b.Field("Display", &T::Display);
    b.Field("movesText", &T::movesText);
    b.Field("stepsText", &T::stepsText);
    b.Field("secondsText", &T::secondsText);
    b.Method("OnEnable", &T::OnEnable);
    b.Method("OnDisable", &T::OnDisable);
    b.Method("Update", &T::Update);
    b.Method("OnTick", &T::OnTick);
}
