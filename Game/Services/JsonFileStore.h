#pragma once
// JsonFileStore: the game's remotely configured settings. So far the records
// it keeps (the ads settings and the achievement switch), which the ads
// adapter and the achievements read; either may be absent.

#include "Game/Board/Shared/SingletonBehaviour.h"

namespace Game::Puzzle
{
class AdsConfig : public System::Object
{
    TAVIX_MANAGED_CLASS(AdsConfig, System::Object)

    void ctor()
    {
        PromptFromLevel = 8;
        SamplePercent = 100;
    }
    bool get_Enabled() { return Enabled; }

    bool Enabled;
    bool PromptBlocked;
    int32_t PromptFromLevel;
    int32_t SamplePercent;
};

class AchievementConfig : public System::Object
{
    TAVIX_MANAGED_CLASS(AchievementConfig, System::Object)

    bool get_Switch() { return Switch; }

    bool Switch;
};

class JsonFileStore : public SingletonBehaviour<JsonFileStore>
{
    TAVIX_MANAGED_CLASS(JsonFileStore, SingletonBehaviour<JsonFileStore>)

    Puzzle::AdsConfig* get_AdsConfig() { return AdsConfig; }
    void set_AdsConfig(Puzzle::AdsConfig* value) { AdsConfig = value; }
    Puzzle::AchievementConfig* get_AchievementConfig() { return AchievementConfig; }
    void set_AchievementConfig(Puzzle::AchievementConfig* value) { AchievementConfig = value; }

    bool NoticeShown;
    bool LoadFailed;
    Puzzle::AdsConfig* AdsConfig;
    Puzzle::AchievementConfig* AchievementConfig;
};
}  // namespace Game::Puzzle
