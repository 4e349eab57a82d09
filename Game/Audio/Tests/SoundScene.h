#pragma once
// The sound tests' scene: the data scene with the sound player and the
// progress manager afresh (a save record with default settings, so sound and
// music are on), and audio clips made by name, destroyed after the test.

#include <vector>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Data/Tests/DataScene.h"
#include "Game/Services/ProgressManager.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/ScriptingAPI/AudioClip.h"

namespace DataTests
{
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
    void TearDown() override
    {
        for (::Object* clip : m_Clips)
            DestroySingleObject(clip);
        DataScene::TearDown();
    }
    TavixEngine::AudioClip* NewClip(const char* name)
    {
        ::Object* clip =
            CreateObjectFromClassID(ClassID(AudioClip), 0, kMemBaseObject, kCreateObjectDefault);
        clip->SetName(name);
        m_Clips.push_back(clip);
        return static_cast<TavixEngine::AudioClip*>(GetOrCreateScriptingObject(clip));
    }

    std::vector<::Object*> m_Clips;
};
}  // namespace DataTests
