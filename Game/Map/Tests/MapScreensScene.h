#pragma once
// The map scene with the UI root in portrait on a 640 x 960 screen, and no
// preferences, screens, transition handlers or transition values left from
// before or after.

#include "Game/Map/Tests/MapScene.h"
#include "Game/Services/GroupTransitionScreen.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace DataTests
{
class MapScreensScene : public MapScene
{
protected:
    void SetUp() override
    {
        CreateScreenManager();
        GetScreenManager().SetScreenSize(640, 960);
        MapScene::SetUp();
        Reset();
        OrientationWatcher::get_Instance()->Mode = ScreenOrientationMode::Portrait;
        UIRoot::get_Instance()->Initialise();
    }
    void TearDown() override
    {
        Reset();
        MapScene::TearDown();
        ReleaseScreenManager();
    }
    static void Reset()
    {
        TavixEngine::PlayerPrefs::DeleteAll();
        ResetScreens();
        SceneTransitionManager::TransitionFinished = nullptr;
        GroupTransitionScreen::Configure(-1, -1, true, false);
    }
};
}  // namespace DataTests
