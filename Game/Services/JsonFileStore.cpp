#include "Game/Services/JsonFileStore.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::AdsConfig, "Game.Data", "Game.Puzzle", "AdsConfig")
{
    using R = Game::Puzzle::AdsConfig;
    b.Field("Enabled", &R::Enabled);
    b.Field("PromptBlocked", &R::PromptBlocked);
    b.Field("PromptFromLevel", &R::PromptFromLevel);
    b.Field("SamplePercent", &R::SamplePercent);
    b.Method(".ctor", &R::ctor);
    b.Method("get_Enabled", &R::get_Enabled);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::AchievementConfig, "Game.Data", "Game.Puzzle",
                             "AchievementConfig")
{
    using R = Game::Puzzle::AchievementConfig;
    b.Field("Switch", &R::Switch);
    b.Method("get_Switch", &R::get_Switch);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::JsonFileStore, "Game.Data", "Game.Puzzle",
                             "JsonFileStore")
{
    using S = Game::Puzzle::JsonFileStore;
    b.Field("NoticeShown", &S::NoticeShown);
    b.Field("LoadFailed", &S::LoadFailed);
    b.Field("AdsConfig", &S::AdsConfig);
    b.Field("AchievementConfig", &S::AchievementConfig);
    b.Method("get_AdsConfig", &S::get_AdsConfig);
    b.Method("set_AdsConfig", &S::set_AdsConfig);
    b.Method("get_AchievementConfig", &S::get_AchievementConfig);
    b.Method("set_AchievementConfig", &S::set_AchievementConfig);
}
