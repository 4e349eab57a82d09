/*
 * Keeps a label in step with the kind of limit the current level has, and points a board's camera
 * and canvas at the main camera. The label is polled: Update compares the wanted key with shownKey
 * and writes text only when they differ. OnEnable and a language change both clear shownKey, which
 * makes the next Update write again. Clock ticks take a separate path, straight to the limit
 * display.
 */
#include "Game/Samples/LevelScripts.h"

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/View/BoardView.h"
#include "Game/Data/Hud/LevelWidgets.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Samples
{
using Tavix::Localisation::LanguageManager;
using TavixEngine::Object;

void LimitLabel::OnEnable()
{
    // The language may have changed while this was disabled and not listening, so the label has to
    // be written afresh.
    shownKey = nullptr;
    Game::Board::TimeLimit::add_Tick(
        Game::Board::TimeLimitHandler::Bind<&LimitLabel::OnTick>(this));
    LanguageManager::add_LanguageChanged(
        System::Action::Bind<&LimitLabel::OnLanguageChanged>(this));
}

void LimitLabel::OnDisable()
{
    Game::Board::TimeLimit::remove_Tick(
        Game::Board::TimeLimitHandler::Bind<&LimitLabel::OnTick>(this));
    // The handler is removed only while a language manager exists, so disabling does not depend on
    // one still being there.
    if (LanguageManager::get_HasInstance())
        LanguageManager::remove_LanguageChanged(
            System::Action::Bind<&LimitLabel::OnLanguageChanged>(this));
}

void LimitLabel::Update()
{
    Game::Board::SwapController* controller = Game::Board::SwapController::get_Instance();
    Game::Board::LevelLimit* limit =
        Object::op_Implicit(controller) ? controller->get_Limit() : nullptr;
    if (!Object::op_Implicit(limit) || !Object::op_Implicit(Label))
        return;
    // movesKey is the fallback: any limit that is neither a StepLimit nor a TimeLimit shows it.
    System::String* key = movesKey;
    if (Object::op_Implicit(As<Game::Board::StepLimit>(limit)))
        key = stepsKey;
    else if (Object::op_Implicit(As<Game::Board::TimeLimit>(limit)))
        key = secondsKey;
    if (key == nullptr || key->Equals(shownKey))
        return;
    // Stored before the lookup, so a key without a translation is looked up once and not on each
    // frame; the label then shows the key itself.
    shownKey = key;
    System::String* text = LanguageManager::get_Instance()->GetTextValue(key);
    Label->set_text(text != nullptr ? text : key);
}

void LimitLabel::OnTick(Game::Board::TimeLimit*)
{
    if (Object::op_Implicit(Display))
        Display->Refresh();
}

void MainCameraLink::Awake()
{
    TavixEngine::Camera* main = TavixEngine::Camera::get_main();
    // The board camera must sit on this same game object; without one only the canvas is linked.
    if (auto* camera = GetComponent<Game::Board::BoardCamera>(); Object::op_Implicit(camera))
        camera->ViewCamera = main;
    if (Object::op_Implicit(Canvas))
        Canvas->set_worldCamera(main);
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::LimitLabel, "Game.Samples", "Game.Samples",
                                 "LimitLabel", LIMIT_LABEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::MainCameraLink, "Game.Samples", "Game.Samples",
                                 "MainCameraLink", MAIN_CAMERA_LINK_MEMBERS);
