#pragma once
// The sound tests' scene: the data scene with the sound player and the
// progress manager afresh (a save record with default settings, so sound and
// music are on).

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Data/Tests/DataScene.h"
#include "Game/Services/ProgressManager.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::Data;
using namespace Game::Services;

class SoundScene : public DataScene
{
protected:
    void SetUp() override
    {
        DataScene::SetUp();
        SingletonBehaviour<GameSoundPlayer>::s_Instance = nullptr;
        SingletonBehaviour<GameSoundPlayer>::s_Quitting = false;
        SingletonBehaviour<ProgressManager>::s_Instance = nullptr;
        SingletonBehaviour<ProgressManager>::s_Quitting = false;
        auto* record = New<PlayerSaveRecord>();
        record->set_Settings(New<PlayerSettingsRecord>());
        ProgressManager::get_Instance()->Record = record;
    }
};
}  // namespace DataTests
