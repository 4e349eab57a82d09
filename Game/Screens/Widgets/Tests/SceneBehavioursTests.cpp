// The content asset preparer, the main scene button and the store's
// development panel in the level tests' scene.

#include <gtest/gtest.h>

#include <string>

#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Screens/Widgets/SceneBehaviours.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/StoreManager.h"
#include "GameKits/StoreKit/StoreKit.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ManagedGUI/Tests/ScopedGUIClicks.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Services;

namespace
{
using namespace Game::Screens;

using SceneBehavioursTest = LevelScene;

// With nothing set the preparer does nothing; with a table it numbers its
// levels in group order.
TEST_F(SceneBehavioursTest, ThePreparerNumbersTheLevelTable)
{
    AddNew<ContentAssetPreparer>("Empty");
    Frame(1.0 / 60);

    LevelTable* table = NewTable({{2, {2}}, {1, {1, 2}}});
    ::GameObject& object = NewGameObject("Preparer", false);
    Add<ContentAssetPreparer>(object)->Levels = table;
    Managed(object)->SetActive(true);
    Frame(1.0 / 60);
    ASSERT_EQ(table->levelGroups->get_Item(0)->groupId, 1);
    LevelSet* second = table->levelGroups->get_Item(0)->levelSets->get_Item(1);
    EXPECT_EQ(second->setLevels->get_Item(1)->levelNumber, 3);
    EXPECT_EQ(table->levelGroups->get_Item(1)
                  ->levelSets->get_Item(0)
                  ->setLevels->get_Item(0)
                  ->levelNumber,
              4);
}

// The button changes to scene 1, and does nothing while scene 1 is shown.
TEST_F(SceneBehavioursTest, TheMainSceneButtonChangesToSceneOneUnlessShown)
{
    SingletonBehaviour<SceneTransitionManager>::s_Instance = nullptr;
    SingletonBehaviour<SceneTransitionManager>::s_Quitting = false;
    TestLog::ExpectError(std::string(kTransitionEffectMissingError) + kTransitionResourcePrefix +
                         kTransitionEffectNames[0]);
    auto* manager = AddNew<SceneTransitionManager>("Transitions");
    auto* button = AddNew<MainSceneButton>("Button");
    manager->CurrentLevel = 1;
    button->Press();
    EXPECT_FALSE(manager->busy);
    manager->CurrentLevel = 0;
    button->Press();
    EXPECT_TRUE(manager->busy);
    EXPECT_EQ(manager->TargetLevel, 1);
}

// The store panel on a narrow and a wide screen: its list button logs no
// product before the store manager has a catalogue and one line per store
// product after it; its buy button asks the store for the coin pack once. On
// the wide screen the column's buttons are twice as large, so the clicks
// land further out.
TEST_F(SceneBehavioursTest, TheStorePanelListsTheStoreProductsAndBuysTheCoinPackOnce)
{
    const struct
    {
        int width;
        float x, listY, buyY;
    } screens[] = {{640, 100.0f, 20.0f, 70.0f}, {1024, 300.0f, 60.0f, 150.0f}};
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.width);
        const bool ownsScreen = GetScreenManagerPtr() == nullptr;
        if (ownsScreen)
            CreateScreenManager();
        GetScreenManager().SetScreenSize(screen.width, 960);
        Tavix::Store::StoreKit::Close();
        {
            ScopedGUIClicks gui;
            const size_t before = TestLog::Reports().size();
            const auto productLines = [before]
            {
                std::vector<std::string> lines;
                const std::vector<TestLog::Report> reports = TestLog::Reports();
                for (size_t i = before; i < reports.size(); ++i)
                    if (reports[i].message.rfind(kStoreDebugProductPrefix, 0) == 0)
                        lines.push_back(reports[i].message);
                return lines;
            };
            SingletonBehaviour<StoreManager>::s_Instance = nullptr;
            SingletonBehaviour<StoreManager>::s_Quitting = false;
            auto* early = AddNew<StoreDebugPanel>("Early");
            Frame(1.0 / 60);
            ScopedGUIClicks::Click(screen.x, screen.listY);
            EXPECT_EQ(productLines(), std::vector<std::string>{});
            TavixEngine::Object::Destroy(early->get_gameObject());

            auto* catalogue = NewAsset<StoreCatalogAsset>();
            catalogue->StoreProducts = New<StoreRecordList>();
            for (const char* id : {"coins.pile", "coins.chest"})
            {
                auto* product = New<StoreProductWithTexts>();
                product->ProductId = Str(id);
                product->Kind = ProductKind::Kind0;
                product->PriceText = Str("0.99");
                product->Quantity = 100;
                product->FirstExtraText = Str((std::string("com.tavix.") + id).c_str());
                catalogue->StoreProducts->Add(product);
            }
            AddResource(kStoreCatalogPath, catalogue);
            AddNew<StoreDebugPanel>("Panel");
            Frame(1.0 / 60);
            ScopedGUIClicks::Click(screen.x, screen.listY);
            EXPECT_EQ(productLines(),
                      (std::vector<std::string>{"Store product: com.tavix.coins.pile",
                                                "Store product: com.tavix.coins.chest"}));

            System::String* reason = nullptr;
            ASSERT_TRUE(Tavix::Store::StoreKit::Load(
                Str(R"({"products": [{"id": "com.tavix.coins.pile"}], "purchase": "ok"})"), reason))
                << Utf8(reason);
            ScopedGUIClicks::Click(screen.x, screen.buyY);
            int purchases = 0;
            Tavix::Store::TextList* calls = Tavix::Store::StoreKit::get_Calls();
            for (int32_t i = 0; calls != nullptr && i < calls->get_Count(); ++i)
                purchases += Utf8(calls->get_Item(i)).rfind("purchase ", 0) == 0;
            EXPECT_EQ(purchases, 1);
            TavixEngine::Object::Destroy(StoreManager::get_Instance()->get_gameObject());
            Frame(1.0 / 60);
            RemoveResources();
        }
        Tavix::Store::StoreKit::Close();
        if (ownsScreen)
            ReleaseScreenManager();
    }
}
}  // namespace
}  // namespace DataTests
