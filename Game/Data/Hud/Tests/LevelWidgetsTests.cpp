// The in-level widgets: the limit panel's containers, label and view by the
// limit's kind, the score panel's texts and bar, and the power-up bar's
// buttons and first link.

#include <gtest/gtest.h>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Game/Data/Hud/LevelWidgets.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/Text.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::Data;

namespace
{
class LevelWidgetsTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        ServicesScene::SetUp();
        // Both events are static and outlive a test. A handler left by an earlier test would still
        // be called here, and the later checks that an event is null again would fail.
        SceneControllerBase::LimitChanged = nullptr;
        TimeLimit::Tick = nullptr;
        // The score panel's test expects this instance to be null at its end, which tells
        // something only if it is null at the start.
        SingletonBehaviour<GameSoundPlayer>::s_Instance = nullptr;
        SingletonBehaviour<GameSoundPlayer>::s_Quitting = false;
        controller = NewController();
    }
    void TearDown() override
    {
        SceneControllerBase::LimitChanged = nullptr;
        TimeLimit::Tick = nullptr;
        ServicesScene::TearDown();
    }
    TavixEngine::UI::Text* NewText(const char* name)
    {
        return Managed(NewGameObject(name))->AddComponent<TavixEngine::UI::Text>();
    }
    // A panel with both containers, a label and a view prefab for each kind given.
    LevelLimitPanel* NewPanel(std::initializer_list<LimitKind> kinds)
    {
        auto* panel = AddNew<LevelLimitPanel>("Panel");
        panel->LabelText = NewText("Label");
        panel->CountContainer = Managed(NewGameObject("Count"));
        panel->TimeContainer = Managed(NewGameObject("Time"));
        panel->ViewTable = NewAsset<LimitViewTable>();
        // One slot for each kind passed, without removing duplicates, so a repeated kind gives two
        // entries. The test of a kind given twice relies on this.
        panel->ViewTable->Entries = System::ArrayOf<LimitViewEntry*>::New(int32_t(kinds.size()));
        int32_t i = 0;
        for (LimitKind kind : kinds)
        {
            // The new entry goes into the next slot and is then filled through the same pointer:
            // with Steps, Moves and Time, slot 0 gets Steps and slot 2 gets Time.
            auto* entry = panel->ViewTable->Entries->Data()[i++] = New<LimitViewEntry>();
            entry->Kind = kind;
            GameObject& prefab = NewGameObject("ViewPrefab");
            // The view and its label share one object, so the entry needs to point only at the
            // view.
            entry->Prefab = AddScripted<LimitView>(prefab);
            entry->Prefab->Label = AddScripted<TavixEngine::UI::Text>(prefab);
        }
        return panel;
    }

    SwapController* controller = nullptr;
};

TEST_F(LevelWidgetsTest, TheLimitsKindPicksTheContainerTheLabelAndTheView)
{
    struct Case
    {
        // The name picks the limit's class below, counted tells whether the count container or the
        // time container is expected, and shown is the number expected in the view's label.
        const char* limit;
        bool counted;
        const char* label;
        const char* shown;
    };
    // Moves and steps share a container and a label and differ only in the field that is read. The
    // 42.5 seconds set below are expected as 43, so the part of a second is not cut off.
    const Case cases[] = {{"moves", true, kMovesLabelText, "7"},
                          {"steps", true, kMovesLabelText, "7"},
                          {"time", false, kSecondsSinceFirstLaunchAttr, "43"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.limit);
        // The base pointer lets the three classes share the checks below. Each branch casts back
        // to the class it has just created to set that class's own counter.
        LevelLimit* limit = nullptr;
        if (std::string(c.limit) == "moves")
            limit = AddNew<MoveLimit>("Moves"), static_cast<MoveLimit*>(limit)->MovesLeft = 7;
        else if (std::string(c.limit) == "steps")
            limit = AddNew<StepLimit>("Steps"), static_cast<StepLimit*>(limit)->StepsLeft = 7;
        else
            limit = AddNew<TimeLimit>("Time"), static_cast<TimeLimit*>(limit)->TimeLeft = 42.5f;
        // The limit has to be on the controller before Start, because the panel takes it from
        // there.
        controller->Limit = limit;
        LevelLimitPanel* panel = NewPanel({LimitKind::Steps, LimitKind::Moves, LimitKind::Time});
        panel->Start();
        EXPECT_EQ(panel->CountContainer->get_activeSelf(), c.counted);
        EXPECT_EQ(panel->TimeContainer->get_activeSelf(), !c.counted);
        EXPECT_EQ(panel->ActiveContainer, c.counted ? panel->CountContainer : panel->TimeContainer);
        EXPECT_EQ(Utf8(panel->LabelText->get_text()), c.label);
        ASSERT_NE(panel->View, nullptr);
        EXPECT_EQ(panel->View->Limit, limit);
        // The view has to hang below the container that is shown; below the other one it would be
        // hidden along with it.
        EXPECT_EQ(panel->View->get_transform()->get_parent(),
                  panel->ActiveContainer->get_transform());
        // The view is made once; a second show refreshes it.
        LimitView* view = panel->View;
        panel->ShowLimit();
        EXPECT_EQ(panel->View, view);
        EXPECT_EQ(Utf8(view->Label->get_text()), c.shown);
    }
}

// The label depends on the limit's kind alone, while the view needs an entry in the table. With a
// time limit and a table that holds only Moves, the label is still set and View stays null.
TEST_F(LevelWidgetsTest, AKindWithoutATableEntryShowsTheLabelAndNoView)
{
    controller->Limit = AddNew<TimeLimit>("Time");
    LevelLimitPanel* panel = NewPanel({LimitKind::Moves});
    panel->Start();
    EXPECT_EQ(Utf8(panel->LabelText->get_text()), kSecondsSinceFirstLaunchAttr);
    EXPECT_EQ(panel->View, nullptr);
    // A kind twice is a fault of the content.
    LevelLimitPanel* twice = NewPanel({LimitKind::Moves, LimitKind::Moves});
    // The table is built directly, without Start, so the exception can come only from the second
    // Moves entry and not from showing a limit.
    BoardTests::ExpectManagedException([&] { twice->BuildViewTable(); },
                                       System::ArgumentException::GetScriptingClassStatic());
}

TEST_F(LevelWidgetsTest, TheViewFollowsTheLimitsChangesWhileThePanelIsEnabled)
{
    auto* moves = AddNew<MoveLimit>("Moves");
    moves->MovesLeft = 5;
    controller->Limit = moves;
    LevelLimitPanel* panel = NewPanel({LimitKind::Moves});
    panel->Start();
    // The counter is lowered before the event is raised, so a view that reads the limit during the
    // event already finds 4 in place of the 5 it started with.
    moves->MovesLeft = 4;
    SceneControllerBase::LimitChanged->Invoke(4);
    EXPECT_EQ(panel->View->Shown, 4);
    // Another time limit's tick is not this panel's.
    TimeLimit::Tick->Invoke(AddNew<TimeLimit>("Other"));
    // No event follows this change. Shown staying at 4 proves that disabling the panel does not
    // refresh the view; a refresh would make it 3.
    moves->MovesLeft = 3;
    panel->set_enabled(false);
    // A delegate becomes null when its last handler is removed, so null here means that the panel
    // took off its own handler and that no other one was left.
    EXPECT_EQ(SceneControllerBase::LimitChanged, nullptr);
    EXPECT_EQ(TimeLimit::Tick, nullptr);
    EXPECT_EQ(panel->View->Shown, 4);
}

TEST_F(LevelWidgetsTest, TheScorePanelShowsTheScoreAndTheStarsWithoutAClipPlayNothing)
{
    // StarClip is left unset on purpose: the star change below must then reach the bar without
    // asking for a sound.
    auto* panel = AddNew<ScorePanel>("Score");
    panel->ScoreText = NewText("ScoreText");
    panel->ScoreBar = AddNew<ScoreBar>("Bar");
    panel->Start();
    EXPECT_EQ(Utf8(panel->ScoreText->get_text()), "0");
    // Exactly one reset: Start resets the view once, and enabling the panel adds no second reset.
    EXPECT_EQ(panel->ScoreBar->Resets, 1);
    // One event has to reach the text, the bar's score and the bar's last update. 1250.5 has an
    // exact binary form, so comparing the floats for equality is sound.
    ScoreManager::ScoreChanged->Invoke(1250.5f);
    EXPECT_EQ(Utf8(panel->ScoreText->get_text()), "1250.5");
    EXPECT_EQ(panel->ScoreBar->Score, 1250.5f);
    EXPECT_EQ(panel->ScoreBar->LastUpdate, 1250.5f);
    ScoreManager::StarsChanged->Invoke(2.0f);
    // Scores and star counts go through the same bar update, so the 2 replaces the 1250.5 kept
    // before.
    EXPECT_EQ(panel->ScoreBar->LastUpdate, 2.0f);
    // No clip: no sound player was asked for, and no warning of a missing clip.
    EXPECT_EQ(SingletonBehaviour<GameSoundPlayer>::s_Instance, nullptr);
    panel->set_enabled(false);
    EXPECT_EQ(ScoreManager::ScoreChanged, nullptr);
    EXPECT_EQ(ScoreManager::StarsChanged, nullptr);
}

TEST_F(LevelWidgetsTest, TheBarPreparesEveryButtonAndLinksTheInventorysFirstPowerUp)
{
    Board* board = NewBoard({"#"});
    // The bar finds the inventory through the controller and its board, so both links must be in
    // place before Show.
    controller->Board = board;
    auto* inventory = board->get_gameObject()->AddComponent<PowerUpInventory>();
    board->set_PowerUps(inventory);
    inventory->Items = New<System::Collections::Generic::List<PowerUp*>>();
    for (const char* id : {"fire", "bolt"})
    {
        auto* item = AddNew<PowerUp>(id);
        item->Id = Str(id);
        item->get_gameObject()->SetActive(false);  // prefabs: not the scene's power-up
        inventory->Items->Add(item);
    }
    inventory->Counts = New<PowerUpCounts>();
    // Only bolt gets a count. The fire button therefore covers a power-up that has no entry, which
    // has to read as 0.
    inventory->Counts->set_Item(Str("bolt"), 2);
    // Items were added as fire, then bolt, so index 1 is bolt.
    inventory->Selected = inventory->Items->get_Item(1);

    auto* bar = AddNew<PowerUpBar>("Bar");
    // Owner is what the linked power-up receives as its Icon. The bar itself serves as an object
    // that the checks at the end can recognise.
    bar->Owner = bar;
    // The null id comes first to show that such a button is passed over. Bolt precedes fire here
    // but follows it in the inventory, so linking bolt proves that the order of the buttons
    // decides.
    const char* ids[] = {nullptr, "bolt", "fire"};
    PowerUpButton* buttons[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        // The middle button, the one for bolt, is made inactive. A search that skipped inactive
        // children would miss it, giving two buttons and linking fire instead.
        buttons[i] = Add<PowerUpButton>(NewGameObject("Button", i != 1));
        buttons[i]->get_transform()->SetParent(bar->get_transform());
        buttons[i]->Id = ids[i] != nullptr ? Str(ids[i]) : nullptr;
        buttons[i]->Marker = Managed(NewGameObject("Marker"));
    }
    // Hidden first, so that the check after Show proves that Show activates the bar.
    bar->get_gameObject()->SetActive(false);
    bar->Show();
    EXPECT_TRUE(bar->get_gameObject()->get_activeSelf());
    ASSERT_EQ(bar->Buttons->get_Count(), 3);  // the inactive one too
    for (PowerUpButton* button : buttons)
        EXPECT_FALSE(button->Marker->get_activeSelf());
    EXPECT_EQ(buttons[1]->Count, 2);
    EXPECT_EQ(buttons[2]->Count, 0);
    // The first button with an id names the linked power-up.
    EXPECT_EQ(inventory->Items->get_Item(1)->Icon, bar);
    EXPECT_EQ(inventory->Items->get_Item(0)->Icon, nullptr);
}
}  // namespace
}  // namespace DataTests
