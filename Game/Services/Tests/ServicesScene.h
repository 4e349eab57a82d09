/*
 * Gives each service test a known starting state by clearing what outlives a scene: static
 * singleton slots, static events, stored preferences and the SDK bridges. Reset does this and runs
 * on both sides of a test, after the base scene is set up and before it is torn down, so nothing
 * leaks in or out. ResetScreens is not part of it; a test that uses the screens calls it itself.
 */
#pragma once
// The service tests' scene: the level tests' scene with the score manager,
// the service registry and its SDK bridges afresh, and no move count
// installed in the board's reports.

#include "Game/Board/Shared/BoardReports.h"
#include "Game/Board/View/BoardView.h"
#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/ServiceAdapters/ServiceAdapters.h"
#include "Game/Services/JsonFileStore.h"
#include "Game/Services/ScoreManager.h"
#include "Game/Services/ServiceRegistry.h"
#include "Game/Services/UIRoot.h"
#include "GameKits/ServiceSdks/ServiceSdks.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::ServiceAdapters;
using namespace Game::Services;

// The UI root, the orientation watcher and the screen-open notifier afresh.
inline void ResetScreens()
{
    SingletonBehaviour<UIRoot>::s_Instance = nullptr;
    // Instance and quitting flag are cleared as a pair: with the flag left on, a singleton would
    // not be made again on request.
    SingletonBehaviour<UIRoot>::s_Quitting = false;
    SingletonBehaviour<OrientationWatcher>::s_Instance = nullptr;
    SingletonBehaviour<OrientationWatcher>::s_Quitting = false;
    SingletonBehaviour<ScreenOpenNotifier>::s_Instance = nullptr;
    SingletonBehaviour<ScreenOpenNotifier>::s_Quitting = false;
    UIRoot::ScreenShown = UIRoot::ScreenHidden = nullptr;
    ScreenOpenNotifier::ScreenOpenChanged = nullptr;
}

class ServicesScene : public LevelScene
{
protected:
    void SetUp() override
    {
        LevelScene::SetUp();
        // Runs after the base SetUp, so that anything the base scene left in these statics is gone
        // too.
        Reset();
    }
    void TearDown() override
    {
        Reset();
        LevelScene::TearDown();
    }
    static void Reset()
    {
        Tavix::ServiceSdks::ResetServiceSdks();
        TavixEngine::PlayerPrefs::DeleteAll();
        SingletonBehaviour<ScoreManager>::s_Instance = nullptr;
        SingletonBehaviour<ScoreManager>::s_Quitting = false;
        SingletonBehaviour<ServiceRegistry>::s_Instance = nullptr;
        SingletonBehaviour<ServiceRegistry>::s_Quitting = false;
        SingletonBehaviour<JsonFileStore>::s_Instance = nullptr;
        SingletonBehaviour<JsonFileStore>::s_Quitting = false;
        SingletonBehaviour<AdsGate>::s_Instance = nullptr;
        SingletonBehaviour<AdsGate>::s_Quitting = false;
        // The handlers belong to objects of the test just ended; left in place, the next test's
        // events would still call them.
        ScoreManager::ScoreChanged = ScoreManager::StarsChanged = nullptr;
        ScoreManager::PointsAwarded = nullptr;
        BoardReports::MoveCounter = nullptr;
    }
};
}  // namespace DataTests
