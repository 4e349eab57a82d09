/*
 * Seeds a player's progress, starts the map's screen and lives widget, and links gestures and
 * buttons to the map and screen services. MapProgress does its seeding in Awake, so the results
 * are in place before the Start of behaviours that wake with it. MapStarter and MapWatch both show
 * the main screen and tick the lives widget, the first by a direct call to the screen and the
 * second by method name. MapWatch also logs what the screen and avatar events report, from its
 * Start until it is destroyed.
 */
#include "Game/Samples/MapScripts.h"

#include <string>

#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Data/Scene/MenuWidgets.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Map/LevelMapNode.h"
#include "Game/Map/LevelMapRoot.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/ScreenBase.h"
#include "GameKits/Gestures/Gestures.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Samples
{
using System::String;

void MapProgress::Awake()
{
    Game::Services::ProgressManager* progress = Game::Services::ProgressManager::get_Instance();
    Game::Data::PlayerSaveRecord* record = progress->GetSaveRecord();
    // Level 4 gets 3 - 3 % 3 = 3 stars and 4000, level 5 gets 3 - 4 % 3 = 2 stars and 5000. A
    // completedLevels of 0 or less records nothing.
    for (int32_t level = 1; level <= completedLevels; ++level)
        progress->SetLevelResult(level, 3 - (level - 1) % 3, 1000.0f * float(level));
    record->CounterMax = maxLives;
    progress->SetLives(maxLives);
    const std::string text =
        "Map progress: levels 1 to " + std::to_string(completedLevels) + " done";
    TavixEngine::Debug::Log(String::New(text.c_str(), text.size()));
}

void MapStarter::Start()
{
    if (TavixEngine::Object::op_Implicit(mainScreen))
        mainScreen->Show();
    // The widget is held as a plain MonoBehaviour, so Tick is found by name: renaming it in the
    // widget would still compile here, but the ticks would stop. The first one is due without
    // delay.
    if (TavixEngine::Object::op_Implicit(livesWidget))
        livesWidget->InvokeRepeating(String::New("Tick"), 0.0f, 1.0f);
}

void MapStarter::OpenShop()
{
    Game::Data::CoinsLabel::OpenShop();
}

void MapTapForwarder::Start()
{
    // The recogniser has to be on this same game object; without one no tap reaches the map.
    if (auto* taps = GetComponent<Tavix::Gestures::TapRecognizer>();
        TavixEngine::Object::op_Implicit(taps))
        taps->add_OnGesture(Tavix::Gestures::GestureHandler::Bind<&MapTapForwarder::OnTap>(this));
}

void MapTapForwarder::OnTap(Tavix::Gestures::Gesture* tap)
{
    // Any current screen swallows the tap, so touching a screen does not also act on the map
    // beneath it.
    if (Game::Services::UIRoot::get_Instance()->get_CurrentScreen() != nullptr)
        return;
    if (Game::Map::LevelMapController* map = Game::Map::LevelMapController::get_Instance())
        map->HandleMapTap(tap);
}

void MapWatch::Start()
{
    // Both subscriptions are made before the main screen is asked to show, so its own showing can
    // be logged too.
    Game::Services::UIRoot::add_ScreenShown(
        Game::Services::ScreenHandler::Bind<&MapWatch::OnScreenShown>(this));
    Game::Map::LevelMapAvatar::AddArrivedHandler(
        Game::Map::AvatarArrivedHandler::Bind<&MapWatch::OnAvatarArrived>(this));
    // mainScreen is typed as a MonoBehaviour here, so Show is reached by name through Invoke and
    // not called directly.
    if (TavixEngine::Object::op_Implicit(mainScreen))
        mainScreen->Invoke(String::New("Show"), 0.0f);
    if (TavixEngine::Object::op_Implicit(livesWidget))
    {
        livesWidget->Invoke(String::New("Refresh"), 0.0f);
        livesWidget->InvokeRepeating(String::New("Tick"), 0.0f, 1.0f);
    }
}

void MapWatch::OnDestroy()
{
    // These events are static and outlast this object, so both handlers must be taken off before
    // it goes. Binding the same method and object again names the handler to remove.
    Game::Services::UIRoot::remove_ScreenShown(
        Game::Services::ScreenHandler::Bind<&MapWatch::OnScreenShown>(this));
    Game::Map::LevelMapAvatar::RemoveArrivedHandler(
        Game::Map::AvatarArrivedHandler::Bind<&MapWatch::OnAvatarArrived>(this));
}

void MapWatch::OnAvatarArrived(Game::Map::LevelMapAvatar*, Game::Map::LevelMapNode* node)
{
    // An arrival without a node is logged as level -1.
    const std::string text = "Map avatar arrived at " +
                             std::to_string(node != nullptr ? node->LevelNumber : -1) +
                             " in frame " + std::to_string(TavixEngine::Time::get_frameCount());
    TavixEngine::Debug::Log(String::New(text.c_str(), text.size()));
}

void MapWatch::OpenScreen(int32_t kind)
{
    // kind must be the number of a ScreenKind value, as the cast checks nothing.
    Game::Services::UIRoot::get_Instance()->ShowScreen(Game::Services::ScreenKind(kind), false);
}

void MapWatch::Dismiss()
{
    // Read before the announcement, which may close the screen, so the log tells what the dismiss
    // found.
    const bool open = Game::Services::UIRoot::get_Instance()->get_CurrentScreen() != nullptr;
    TavixEngine::Debug::Log(String::New(open ? "Map dismiss over a screen" : "Map dismiss"));
    Game::Services::ScreenOpenNotifier::AnnounceScreenOpen();
}

void MapWatch::OnScreenShown(Game::Services::ScreenBase* screen)
{
    const std::string text = "Map screen shown " + std::to_string(int32_t(screen->ScreenIndex));
    TavixEngine::Debug::Log(String::New(text.c_str(), text.size()));
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::MapProgress, "Game.Samples", "Game.Samples",
                                 "MapProgress", MAP_PROGRESS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::MapStarter, "Game.Samples", "Game.Samples",
                                 "MapStarter", MAP_STARTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::MapTapForwarder, "Game.Samples", "Game.Samples",
                                 "MapTapForwarder", MAP_TAP_FORWARDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::MapWatch, "Game.Samples", "Game.Samples",
                                 "MapWatch", MAP_WATCH_MEMBERS);
