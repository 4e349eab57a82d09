// The triggered popup: set up by the trigger that shows it (the message's key,
// the picture, its own close after the message delay), the key reported when
// it hides, and the follow-up woken after a close button's hide but never
// after the close operation.

#include <gtest/gtest.h>

#include "Game/Data/Scene/SceneBehaviours.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Map/LevelMapNode.h"
#include "Game/Map/LevelMapRoot.h"
#include "Game/Screens/Popups/Tests/PopupScene.h"
#include "Game/Screens/Popups/TriggeredPopup.h"
#include "Game/Screens/Widgets/LocalizedTexts.h"
#include "ScriptInterface/UI/Image.h"

namespace DataTests
{
using namespace Game::Map;

namespace
{
using Game::Data::PopupTrigger;
using Game::Map::LevelMapAvatar;
using Game::Map::LevelMapController;
using Game::Map::LevelMapNode;

// Every test here gets the popup from one prefab made in SetUp, opens it through a trigger or with
// Show directly, and then drives time and the exit animation by hand. Nothing hides for good until
// EndAnimation runs, so checks placed before it see a popup that is still on its way out.
class TriggeredPopupTest : public PopupScene
{
protected:
    void SetUp() override
    {
        PopupScene::SetUp();
        Frames(0.2);  // the clock going, the UI root started
        TriggeredPopup* prefab = Prefab<TriggeredPopup>(kKind);
        GameObject& message = NewGameObject("Message");
        // The message must sit below the prefab's own object, because the popup looks for its
        // LocalizedText with GetComponentInChildren. Without it SetUp would log the missing text
        // error instead of taking the key.
        Managed(message)->get_transform()->SetParent(prefab->get_transform());
        auto* text = AddScripted<LocalizedText>(message);
        text->TextComponent = AddScripted<TavixEngine::UI::Text>(message);
    }
    void TearDown() override
    {
        // The instance pointer is static and outlives the test that set it. Left in place, it
        // would still be found by FindExisting in the next test, where the check for no map would
        // fail.
        SingletonBehaviour<LevelMapController>::s_Instance = nullptr;
        PopupScene::TearDown();
    }
    void Frames(double seconds)
    {
        // Adding 0.5 rounds to the nearest whole number of 0.1 second frames, so a product just
        // under a whole number loses no frame: 0.3 gives 3.5, cut to 3 frames.
        for (int32_t i = 0; i < int32_t(seconds * 10 + 0.5); ++i)
            Frame(0.1);
    }
    // A trigger of the popup with the message key, the message delay and,
    // when asked, an inactive follow-up object with its own trigger.
    PopupTrigger* NewTrigger(float messageDelay, bool followUp)
    {
        auto* trigger = AddNew<PopupTrigger>("Trigger");
        trigger->popupScreenIndex = kKind;
        trigger->autoCloseSeconds = messageDelay;
        trigger->popupContent = Str(kKey);
        if (followUp)
        {
            // Created inactive, so that get_activeSelf tells whether OnHidden woke it.
            GameObject& next = NewGameObject("Next", false);
            auto* nextTrigger = Add<PopupTrigger>(next);
            nextTrigger->popupScreenIndex = kKind;
            nextTrigger->popupContent = Str(kKey);
            trigger->popupReference = Managed(next);
        }
        return trigger;
    }
    TriggeredPopup* Open(PopupTrigger* trigger)
    {
        // Other screens are hidden first, so a popup left open by an earlier round does not stand
        // in the way of the next trigger.
        UIRoot::get_Instance()->HideAllScreens();
        trigger->Open();
        return As<TriggeredPopup>(trigger->openedScreen);
    }
    static TavixEngine::GameObject* FollowUp(PopupTrigger* trigger)
    {
        return trigger->get_FollowUp();
    }

    // The prefab and the triggers share this index; a trigger with another one would not open the
    // popup prepared in SetUp.
    static constexpr int32_t kKind = 68;
    static constexpr const char* kKey = "TERMS_MESSAGE";
};

TEST_F(TriggeredPopupTest, TheTriggerSetsThePopupUpAndOnlyAMessageDelayClosesItByItself)
{
    for (float delay : {0.0f, 0.5f})
    {
        SCOPED_TRACE(delay);
        TriggeredPopup* popup = Open(NewTrigger(delay, false));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Utf8(popup->Message->get_Key()), kKey);
        EXPECT_EQ(Utf8(popup->Message->TextComponent->get_text()),
                  "Please accept our terms of use to play.");
        // One second is ten frames, well past the 0.5 delay. With a delay of 0 SetUp queues no
        // close, so Closing must still be false after the same wait.
        Frames(1.0);
        EXPECT_EQ(popup->Closing, delay > 0.0f);
    }
}

TEST_F(TriggeredPopupTest,
       TheHideReportsTheKeyAndTheCloseButtonWakesTheFollowUpButTheCloseOperationNever)
{
    PopupTrigger* trigger = NewTrigger(0.0f, true);
    TriggeredPopup* popup = Open(trigger);
    // Called for its effect alone, before the close whose report is read below.
    Tagged();
    popup->CloseByTrigger();
    EXPECT_TRUE(popup->Closing);
    std::vector<std::string> tagged = Tagged();
    ASSERT_FALSE(tagged.empty());
    EXPECT_NE(tagged.back().find(kKey), std::string::npos) << tagged.back();
    // The report carries the message key, not the localised text the player sees.
    EXPECT_EQ(tagged.back().find("Please accept"), std::string::npos) << tagged.back();
    EndAnimation(popup);
    EXPECT_FALSE(Active(popup));
    // CloseByTrigger set Closing before the hide, so OnHidden passes over the follow-up even
    // though the trigger has one.
    EXPECT_FALSE(FollowUp(trigger)->get_activeSelf());

    // The close button hides; the follow-up wakes and opens its popup after its delay.
    trigger = NewTrigger(0.0f, true);
    popup = Open(trigger);
    // Closing was true after the first half; SetUp clears it, and a flag left over would keep
    // OnHidden from waking this follow-up.
    EXPECT_FALSE(popup->Closing);
    // With a live follow-up the button only hides, so Closing stays false and OnHidden takes the
    // follow-up branch.
    popup->OnCloseButton();
    EndAnimation(popup);
    EXPECT_TRUE(FollowUp(trigger)->get_activeSelf());
    auto* next = FollowUp(trigger)->GetComponent<PopupTrigger>();
    Frames(0.3);
    EXPECT_NE(next->openedScreen, nullptr);
}

TEST_F(TriggeredPopupTest, WithoutATriggerTheCloseCallbackOnlyWarns)
{
    auto* popup = Show<TriggeredPopup>(kKind);
    popup->Hide();
    // Expected only now because the warning comes from OnHidden, which runs when the exit
    // animation ends and not during Hide.
    TestLog::ExpectWarning(Utf8(popup->get_gameObject()->get_name()) + kTriggeredNoTriggerWarning);
    EndAnimation(popup);
    EXPECT_FALSE(Active(popup));
}
TEST_F(TriggeredPopupTest, TheMapContinuesWithTheAvatarBelowItsNodeOrWithItsInputAndIsNeverMade)
{
    auto* popup = Show<TriggeredPopup>(kKind);
    popup->ContinueMap();  // no map here: none is made
    EXPECT_EQ(SingletonBehaviour<LevelMapController>::s_Instance, nullptr);

    auto* map = Add<LevelMapController>(NewGameObject("Map", false));
    SingletonBehaviour<LevelMapController>::s_Instance = map;
    // Input starts disabled so that the check below can only pass through ResumeInput, the branch
    // taken while the map has no avatar.
    map->InputEnabled = false;
    popup->ContinueMap();
    EXPECT_TRUE(map->InputEnabled);

    // With this record the current level is 3: a node at 3 is not above it and the avatar stays, a
    // node at 4 is and the avatar walks on.
    ProgressManager::get_Instance()->GetSaveRecord()->HighestLevel = 3;
    map->Avatar = Add<LevelMapAvatar>(NewGameObject("Avatar", false));
    map->CurrentNode = Add<LevelMapNode>(NewGameObject("Node", false));
    for (const auto& [nodeLevel, walks] : {std::pair{3, false}, std::pair{4, true}})
    {
        // Reset for each pair, so the flag read afterwards was set by this ContinueMap call.
        map->Avatar->set_OpenOnArrival(false);
        map->CurrentNode->LevelNumber = nodeLevel;
        popup->ContinueMap();
        EXPECT_EQ(map->Avatar->get_OpenOnArrival(), walks) << nodeLevel;
    }
}
}  // namespace
}  // namespace DataTests
