#include <gtest/gtest.h>

#include <string>

#include "Game/Board/PowerUps/KindIndicators.h"
#include "Game/Board/PowerUps/Tests/PowerUpScene.h"

namespace BoardTests
{
namespace
{
// A picker of indicators for the kinds, each with its in-play, absent and
// highlight objects; the level's spawner makes red, white, blue and yellow.
class KindIndicatorTest : public PowerUpScene
{
protected:
    void SetUp() override
    {
        PowerUpScene::SetUp();
        Lay({"RWBY"});
        selector = AddNew<IndicatorSelector>("Picker");
        selector->Indicators = New<System::Collections::Generic::List<KindIndicator*>>();
    }

    KindIndicator* NewIndicator(TileKind kind)
    {
        auto* indicator = AddNew<KindIndicator>("Indicator");
        indicator->IndicatorKind = static_cast<int32_t>(kind);
        indicator->InPlayObject = NewChild(indicator->get_transform(), "InPlay")->get_transform();
        indicator->AbsentObject = NewChild(indicator->get_transform(), "Absent")->get_transform();
        indicator->IndicatorTarget = NewChild(indicator->get_transform(), "Highlight");
        indicator->IndicatorTarget->SetActive(false);
        selector->Indicators->Add(indicator);
        return indicator;
    }
    // Which highlights are on, one letter per indicator ('.' off).
    std::string Highlights()
    {
        std::string shown;
        for (int32_t i = 0; i < selector->Indicators->get_Count(); ++i)
        {
            KindIndicator* indicator = selector->Indicators->get_Item(i);
            shown += indicator->IndicatorTarget->get_activeSelf()
                         ? TileKindName(static_cast<TileKind>(indicator->IndicatorKind))[0]
                         : '.';
        }
        return shown;
    }

    IndicatorSelector* selector = nullptr;
};

// An indicator of a kind in play shows its in-play object and highlights
// when chosen; one of a kind not in play shows its absent object and ignores
// SetShown.
TEST_F(KindIndicatorTest, AKindNotInPlayIgnoresItsHighlight)
{
    KindIndicator* red = NewIndicator(TileKind::Red);
    KindIndicator* cyan = NewIndicator(TileKind::Cyan);
    Frame(0.01);  // started
    EXPECT_TRUE(red->InPlay);
    EXPECT_TRUE(red->InPlayObject->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(red->AbsentObject->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(cyan->InPlay);
    EXPECT_FALSE(cyan->InPlayObject->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(cyan->AbsentObject->get_gameObject()->get_activeSelf());
    red->SetShown(true);
    cyan->SetShown(true);
    EXPECT_EQ(Highlights(), "R.");
}

// Select highlights the chosen kind alone and tells the recolour item, also
// for a kind that no indicator has; Close hides the picker and shows its
// closed object, Finish releases the item.
TEST_F(KindIndicatorTest, SelectHighlightsTheKindAndTellsTheItem)
{
    for (TileKind kind : {TileKind::Red, TileKind::White, TileKind::Blue})
        NewIndicator(kind);
    Frame(0.01);
    auto* item = NewItem<RecolorPowerUp>("Recolour");
    item->Picker = selector;
    selector->Listener = item;
    selector->ClosedObject = NewChild(templates->get_transform(), "Closed");
    selector->ClosedObject->get_transform()->SetParent(nullptr, false);
    selector->ClosedObject->SetActive(false);

    selector->Select(static_cast<int32_t>(TileKind::White));
    EXPECT_EQ(Highlights(), ".W.");
    EXPECT_EQ(item->ChosenKind, static_cast<int32_t>(TileKind::White));
    EXPECT_TRUE(item->Listening);
    selector->Select(static_cast<int32_t>(TileKind::Yellow));
    EXPECT_EQ(Highlights(), "...");
    EXPECT_EQ(item->ChosenKind, static_cast<int32_t>(TileKind::Yellow));

    selector->Close();
    EXPECT_FALSE(selector->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(selector->ClosedObject->get_activeSelf());
    selector->Finish();
    Frame(0.01);
    EXPECT_FALSE(Live(item));
}
}  // namespace
}  // namespace BoardTests
