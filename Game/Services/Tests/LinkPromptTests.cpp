// The link prompt's schedule over the player preferences: the first offer at
// the trigger level, later ones every interval above it, none once done, and
// the counter and flags read back by a new prompt.

#include <gtest/gtest.h>

#include <vector>

#include "Game/Services/LinkPrompt.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace DataTests
{
namespace
{
using TavixEngine::PlayerPrefs;

class LinkPromptTest : public ServicesScene
{
protected:
    void TearDown() override
    {
        LinkPrompt::Instance = nullptr;
        ServicesScene::TearDown();
    }
    LinkPrompt* NewPrompt()
    {
        auto* prompt = AddNew<LinkPrompt>("Prompt");
        prompt->Initialise();
        return prompt;
    }
    static int32_t Stored(const char* key) { return PlayerPrefs::GetInt(Str(key), 0); }
};

TEST_F(LinkPromptTest, TheFirstOfferComesAtTheTriggerLevelAndLaterOnesEveryIntervalAboveIt)
{
    struct Step
    {
        int32_t level;
        bool asks;
        int32_t counter;  // after the check
    };
    struct Case
    {
        int32_t counter;  // stored before
        int32_t first;
        std::vector<Step> steps;
    } cases[] = {
        // Fresh: levels 1 to 7 count, 8 offers.
        {0, 0, {{1, false, 1}, {7, false, 2}, {8, true, 0}}},
        // No offer yet and the counter at 5: any level above the trigger offers.
        {5, 0, {{12, true, 0}}},
        // After the first: at or below the trigger only counts; above, once the counter is 3.
        {0, 1, {{8, false, 1}, {9, false, 2}, {5, false, 3}, {9, true, 0}, {9, false, 1}}},
    };
    for (const Case& c : cases)
    {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(Str(kLinkPromptCounterKey), c.counter);
        PlayerPrefs::SetInt(Str(kLinkPromptFirstKey), c.first);
        LinkPrompt* prompt = NewPrompt();
        EXPECT_EQ(LinkPrompt::get_Instance(), prompt);
        for (const Step& step : c.steps)
        {
            EXPECT_EQ(prompt->ShouldAsk(step.level), step.asks) << c.counter << " " << step.level;
            EXPECT_EQ(Stored(kLinkPromptCounterKey), step.counter) << step.level;
        }
        EXPECT_EQ(Stored(kLinkPromptFirstKey), 1);
    }
}

TEST_F(LinkPromptTest, OnceDoneItNeverAsksAgainAlsoAfterARestart)
{
    LinkPrompt* prompt = NewPrompt();
    EXPECT_EQ(prompt->TriggerLevel, 8);
    EXPECT_EQ(prompt->Interval, 3);
    prompt->ShouldAsk(2);
    prompt->MarkDone();
    for (int32_t level : {8, 9, 20})
        EXPECT_FALSE(prompt->ShouldAsk(level));
    EXPECT_EQ(Stored(kLinkPromptCounterKey), 1);
    LinkPrompt* restarted = NewPrompt();
    EXPECT_TRUE(restarted->Done);
    EXPECT_EQ(restarted->AskCounter, 1);
    EXPECT_FALSE(restarted->ShouldAsk(8));
}
}  // namespace
}  // namespace DataTests
