// The prompt gate's level rule: due strictly above the remote threshold with
// ads on and the prompt not blocked, until PromptDone is 1.

#include <gtest/gtest.h>

#include <string>

#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Services/AnalyticsNames.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/PromptGate.h"
#include "Game/Services/Tests/ServicesScene.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;

namespace
{
// Asks the gate whether the prompt is due for combinations of ads settings, last level and stored
// answer. SetUp drops a gate left by another test and hands the progress manager a new record,
// whose results LastLevel rewrites from case to case. The settings go in through the file store
// and the answer through the preferences, so the gate reads all its inputs afresh at every
// question. After the table come the gate without settings, with another rule and with none.
class PromptGateTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        ServicesScene::SetUp();
        SingletonBehaviour<PromptGate>::s_Instance = nullptr;
        SingletonBehaviour<PromptGate>::s_Quitting = false;
        record = New<PlayerSaveRecord>();
        record->Initialise();
        ProgressManager::get_Instance()->Record = record;
    }
    void TearDown() override
    {
        SingletonBehaviour<PromptGate>::s_Instance = nullptr;
        ServicesScene::TearDown();
    }
    // Clears the list first, because a higher level from an earlier case would otherwise remain
    // the last one. A negative level leaves the list empty, which the rule takes as level -1.
    void LastLevel(int32_t level)
    {
        record->LevelResults->Clear();
        if (level < 0)
            return;
        auto* result = New<LevelResultRecord>();
        result->Level = level;
        record->AddLevelResult(result);
    }

    PlayerSaveRecord* record = nullptr;
};

TEST_F(PromptGateTest, ThePromptIsDueAboveTheThresholdUntilItWasDealtWith)
{
    struct Case
    {
        int32_t threshold;
        int32_t last;  // -1: no result
        bool enabled;
        bool blocked;
        int32_t done;  // -1: not stored
        bool due;
    };
    // Level 10 against a threshold of 10 is not due, 11 is. Without a result the level counts as
    // -1, so -1 holds the prompt back and -2 lets it through. A stored 1 ends it; 0 and 2 do not.
    for (const Case& c : {Case{10, 10, true, false, -1, false}, Case{10, 11, true, false, -1, true},
                          Case{-1, -1, true, false, -1, false}, Case{-2, -1, true, false, -1, true},
                          Case{10, 11, false, false, -1, false},
                          Case{10, 11, true, true, -1, false}, Case{10, 11, true, false, 1, false},
                          Case{10, 11, true, false, 2, true}, Case{10, 11, true, false, 0, true}})
    {
        SCOPED_TRACE(std::to_string(c.threshold) + " " + std::to_string(c.last) + " " +
                     std::to_string(c.done));
        auto* ads = New<AdsConfig>();
        ads->PromptFromLevel = c.threshold;
        ads->Enabled = c.enabled;
        ads->PromptBlocked = c.blocked;
        JsonFileStore::get_Instance()->set_AdsConfig(ads);
        LastLevel(c.last);
        // Removed for every case, so that -1 means a missing key and not the value of the case
        // before.
        TavixEngine::PlayerPrefs::DeleteKey(Str(AnalyticsNames::kPromptDoneKey));
        if (c.done >= 0)
            TavixEngine::PlayerPrefs::SetInt(Str(AnalyticsNames::kPromptDoneKey), c.done);
        EXPECT_EQ(PromptGate::get_Instance()->IsDue(), c.due);
    }
    // Without the remote ads settings it is never due.
    JsonFileStore::get_Instance()->set_AdsConfig(nullptr);
    // The last case was due with the same level and stored value, so the missing settings alone
    // change the answer.
    EXPECT_FALSE(PromptGate::get_Instance()->IsDue());
    // The gate's rule can be replaced; Init brings the level rule back.
    auto* ads = New<AdsConfig>();
    ads->Enabled = true;
    JsonFileStore::get_Instance()->set_AdsConfig(ads);
    LastLevel(20);
    // The plain rule answers false although level 20 is due by the level rule.
    PromptGate::get_Instance()->Rule = New<IPromptRule>();
    EXPECT_FALSE(PromptGate::get_Instance()->IsDue());
    PromptGate::get_Instance()->Init();
    EXPECT_TRUE(PromptGate::get_Instance()->IsDue());
    PromptGate::get_Instance()->Rule = nullptr;
    // A null rule does not fall back to the level rule, so Init or another rule has to come before
    // the next question.
    BoardTests::ExpectManagedException([] { PromptGate::get_Instance()->IsDue(); },
                                       System::NullReferenceException::GetScriptingClassStatic());
}
}  // namespace
}  // namespace DataTests
