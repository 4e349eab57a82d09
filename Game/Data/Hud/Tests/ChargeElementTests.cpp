// The charge element: the weighted share of each award, the full charge and
// its events, the power-up's end emptying it with the next award skipped, and
// the button it finds by its power-up's id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Data/Hud/ChargeElement.h"
#include "Game/Data/Hud/LevelWidgets.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;

// The charge events heard, as "charged" and "changed R" lines (R in hundredths).
std::vector<std::string> g_ChargeLines;

class ChargeNotes : public System::Object
{
    TAVIX_MANAGED_CLASS(ChargeNotes, System::Object)

    void Charged(ChargeElement*) { g_ChargeLines.push_back("charged"); }
    void Changed(ChargeElement*, float ratio)
    {
        g_ChargeLines.push_back("changed " + std::to_string(int(ratio * 100.0f + 0.5f)));
    }
};

namespace
{
using Lines = std::vector<std::string>;

class ChargeElementTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        ServicesScene::SetUp();
        ChargeElement::Charged = nullptr;
        ChargeElement::ChargeChanged = nullptr;
        PowerUp::Finished = nullptr;
        g_ChargeLines.clear();
        notes = New<ChargeNotes>();
        ChargeElement::add_Charged(ChargeElementHandler::Bind<&ChargeNotes::Charged>(notes));
        ChargeElement::add_ChargeChanged(ChargeRatioHandler::Bind<&ChargeNotes::Changed>(notes));
        element = AddNew<ChargeElement>("Charge");
        element->PowerUpId = Str("bolt");
        element->UseKindFilter = true;
        element->FilterKind = 2;
        element->MatchWeight = 1.0f;
        element->OtherWeight = 0.5f;
        element->TargetCharge = 1000.0f;
    }
    void TearDown() override
    {
        ChargeElement::Charged = nullptr;
        ChargeElement::ChargeChanged = nullptr;
        PowerUp::Finished = nullptr;
        ServicesScene::TearDown();
    }
    // Entries of these kinds, of state 0.
    static ScoreEntryList* Entries(std::initializer_list<int32_t> kinds)
    {
        auto* list = New<ScoreEntryList>();
        for (int32_t kind : kinds)
            list->Add(New<ScoreEntry>(0, TileKind(kind)));
        return list;
    }
    PowerUp* Finished(const char* id)
    {
        auto* item = AddNew<PowerUp>("Item");
        item->Id = Str(id);
        return item;
    }
    Lines Heard()
    {
        Lines lines = g_ChargeLines;
        g_ChargeLines.clear();
        return lines;
    }

    ChargeNotes* notes = nullptr;
    ChargeElement* element = nullptr;
};

TEST_F(ChargeElementTest, EachEntryAddsItsWeightedShareAndEveryAwardRaisesOneEvent)
{
    // Three pieces worth 200, two of the filtered kind.
    element->OnPointsAwarded(200.0f, Entries({2, 5, 2}));
    const float expected = 200.0f / 3.0f * 1.0f * 2.0f + 200.0f / 3.0f * 0.5f;
    EXPECT_FLOAT_EQ(element->Charge, expected);
    EXPECT_EQ(Heard(), (Lines{"changed 17"}));
    // An empty or missing list adds nothing, and still tells of the state once.
    element->OnPointsAwarded(500.0f, Entries({}));
    element->OnPointsAwarded(500.0f, nullptr);
    EXPECT_FLOAT_EQ(element->Charge, expected);
    EXPECT_EQ(Heard(), (Lines{"changed 17", "changed 17"}));
    // Full: not capped, and further awards add nothing but raise Charged again.
    element->OnPointsAwarded(2000.0f, Entries({2}));
    EXPECT_TRUE(element->IsCharged);
    const float full = element->Charge;
    EXPECT_FLOAT_EQ(full, expected + 2000.0f);
    element->OnPointsAwarded(300.0f, Entries({2, 2}));
    EXPECT_FLOAT_EQ(element->Charge, full);
    EXPECT_EQ(Heard(), (Lines{"charged", "charged"}));
}

TEST_F(ChargeElementTest, TheFiltersAndTheTargetDecideWhatCountsAndWhenItIsFull)
{
    struct Case
    {
        bool useState, useKind;
        int32_t state, kind;
        float target;
        float charge;  // after 300 points for one piece of state 1, kind 2
        bool charged;
    };
    const Case cases[] = {
        {false, false, 0, 0, 300.0f, 300.0f, true},  // no filter: every piece matches
        {true, false, 1, 0, 1000.0f, 300.0f, false},
        {true, false, 4, 0, 1000.0f, 150.0f, false},  // another state: the other weight
        {true, true, 1, 3, 1000.0f, 150.0f, false},   // right state, another kind
        {false, true, 0, 2, 0.0f, 300.0f, false},     // no target: never full
        {false, true, 0, 2, -10.0f, 300.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        element->Charge = 0.0f;
        element->IsCharged = false;
        element->UseStateFilter = c.useState;
        element->UseKindFilter = c.useKind;
        element->FilterState = c.state;
        element->FilterKind = c.kind;
        element->TargetCharge = c.target;
        auto* entries = New<ScoreEntryList>();
        entries->Add(New<ScoreEntry>(1, TileKind(2)));
        element->OnPointsAwarded(300.0f, entries);
        EXPECT_FLOAT_EQ(element->Charge, c.charge);
        EXPECT_EQ(element->IsCharged, c.charged);
        if (c.target <= 0.0f)
        {
            EXPECT_EQ(element->GetChargeRatio(), 0.0f);
        }
    }
    EXPECT_FALSE(element->Matches(nullptr));
}

TEST_F(ChargeElementTest, TheMatchingPowerUpEmptiesACharge_AndExactlyOneAwardIsSkipped)
{
    Frame();  // started: the score manager's awards and the power-ups' ends heard
    ScoreManager::PointsAwarded->Invoke(1500.0f, Entries({2}));
    ASSERT_TRUE(element->IsCharged);
    Heard();
    // Another item's end, or any end while not charged, changes nothing.
    PowerUp::Finished->Invoke(Finished("other"));
    EXPECT_TRUE(element->IsCharged);
    EXPECT_EQ(Heard(), Lines{});
    PowerUp::Finished->Invoke(Finished("bolt"));
    EXPECT_FALSE(element->IsCharged);
    EXPECT_EQ(element->Charge, 0.0f);
    EXPECT_EQ(Heard(), (Lines{"changed 0"}));
    PowerUp::Finished->Invoke(Finished("bolt"));
    EXPECT_EQ(Heard(), Lines{});
    // The item's own clearing, however large, is ignored; the next one counts.
    ScoreManager::PointsAwarded->Invoke(5000.0f, Entries({2}));
    EXPECT_EQ(element->Charge, 0.0f);
    ScoreManager::PointsAwarded->Invoke(100.0f, Entries({2}));
    EXPECT_FLOAT_EQ(element->Charge, 100.0f);
    EXPECT_EQ(Heard(), (Lines{"changed 0", "changed 10"}));
    // Gone: nothing reaches it.
    TavixEngine::Object::DestroyImmediate(element->get_gameObject());
    EXPECT_EQ(ScoreManager::PointsAwarded, nullptr);
    EXPECT_EQ(PowerUp::Finished, nullptr);
}

TEST_F(ChargeElementTest, TheButtonOfThePowerUpIsLinkedGivenTheAvailabilityAndShown)
{
    auto* other = AddNew<PowerUpButton>("Other");
    other->Id = Str("fire");
    auto* button = AddNew<PowerUpButton>("Button");
    button->Id = Str("bolt");
    button->set_enabled(false);
    element->SetAvailable(true);
    EXPECT_TRUE(element->IsAvailable);
    EXPECT_TRUE(button->IsAvailable);
    EXPECT_TRUE(button->IsLinked);
    EXPECT_FALSE(other->IsLinked);
    element->Show();
    EXPECT_TRUE(button->get_gameObject()->get_activeSelf());
    element->PowerUpId = nullptr;
    EXPECT_EQ(element->FindButton(), nullptr);
    element->SetAvailable(false);
    EXPECT_FALSE(element->IsAvailable);
    EXPECT_TRUE(button->IsAvailable);
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::ChargeNotes, "Game.Data.Tests", "DataTests",
                                 "ChargeNotes", TAVIX_NO_MEMBERS);
