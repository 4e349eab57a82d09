// The offer screen and its picture carousel in the level tests' scene: the
// pages in name order, paging with and without wrapping and while a change
// runs, the buy area and price shown at start, and a purchase that records
// the avatar only for the offer's own product.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Screens/Popups/OfferScreen.h"
#include "Game/Screens/Widgets/PageCarousel.h"
#include "Game/Screens/Widgets/StatusWidgets.h"
#include "Game/Screens/Widgets/UtilityBehaviours.h"
#include "Game/Services/ProgressManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Services;

namespace
{
using Game::Screens::OfferScreen;
using Game::Screens::PageCarousel;
using Game::Screens::PriceLabel;

class OfferScreenTest : public LevelScene
{
protected:
    void SetUp() override
    {
        CreateScreenManager();
        GetScreenManager().SetScreenSize(640, 960);
        LevelScene::SetUp();
        TavixEngine::PlayerPrefs::DeleteAll();
        SingletonBehaviour<OrientationWatcher>::s_Instance = nullptr;
        SingletonBehaviour<OrientationWatcher>::s_Quitting = false;
        SetResults({{10, 3}});
        store = StoreManager::get_Instance();
        // The carousel's table, its pages in its own order.
        auto* table = NewAsset<Game::Screens::NamedEntryTable>();
        table->Entries = System::ArrayOf<Game::Screens::NamedEntry*>::New(3);
        int32_t slot = 0;
        for (const char* name : {"Ape", "Bear", "Cat"})
        {
            auto* entry = New<Game::Screens::NamedEntry>();
            entry->Name = Str(name);
            entry->Value = Managed(NewGameObject(name, false));
            (*table->Entries)[slot++] = entry;
        }
        AddResource((std::string(Game::Screens::kPageResourceFolder) + "/" +
                     Game::Screens::kPageResourceName)
                        .c_str(),
                    table);
    }
    void TearDown() override
    {
        TavixEngine::PlayerPrefs::DeleteAll();
        SingletonBehaviour<UIRoot>::s_Instance = nullptr;
        SingletonBehaviour<OrientationWatcher>::s_Instance = nullptr;
        LevelScene::TearDown();
        ReleaseScreenManager();
    }
    PageCarousel* NewCarousel()
    {
        auto* carousel = AddNew<PageCarousel>("Carousel");
        carousel->PageParent = Managed(NewGameObject("Pages"))->get_transform();
        return carousel;
    }
    // The names of the copies under the carousel's parent.
    static std::string Shown(PageCarousel* carousel)
    {
        std::string names;
        TavixEngine::Transform* parent = carousel->PageParent;
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
            names += (names.empty() ? "" : " ") +
                     Utf8(parent->GetChild(i)->get_gameObject()->get_name());
        return names;
    }
    // The offer bundle in the catalogue, with its prices.
    void Bundle(const char* displayPrice, const char* price = "4.99")
    {
        auto* bundle = New<StoreProductRecord>();
        bundle->ProductId = Str(Game::Screens::kOfferProductId);
        bundle->Kind = ProductKind::Kind5;
        bundle->ThirdText = Str(kOfferBundleData);
        bundle->PriceText = Str(price);
        bundle->FourthText = displayPrice != nullptr ? Str(displayPrice) : nullptr;
        store->AddProduct(bundle);
    }
    // An offer screen (inactive until asked), with its buy area, carousel and label.
    OfferScreen* NewScreen(int32_t minimumLevel, bool active = true)
    {
        GameObject& object = NewGameObject("Offer", false);
        auto* screen = AddScripted<OfferScreen>(object);
        screen->MinimumLevel = minimumLevel;
        screen->OfferObject = Managed(NewGameObject("Buy area"));
        screen->Carousel = NewCarousel();
        screen->PriceLabel = AddNew<PriceLabel>("Price");
        if (active)
            Managed(object)->SetActive(true);
        return screen;
    }

    StoreManager* store = nullptr;
};

TEST_F(OfferScreenTest, TheCarouselPagesInTableOrderWrappingAroundAndIgnoresChangesWhileBusy)
{
    PageCarousel* carousel = NewCarousel();
    carousel->Reload();
    ASSERT_EQ(carousel->Pages->get_Count(), 3);
    EXPECT_EQ(Utf8(carousel->get_CurrentPage()->get_name()), "Ape");
    carousel->ShowCurrentNow();
    EXPECT_EQ(Shown(carousel), "Ape(Clone)");
    EXPECT_FALSE(carousel->Busy);

    struct Step
    {
        bool next;
        bool wrap;
        int32_t from;
        int32_t to;
    } steps[] = {
        {true, true, 2, 0},  {false, true, 0, 2},  {true, true, 0, 1},
        {true, false, 2, 2}, {false, false, 0, 0}, {false, false, 2, 1},
    };
    for (const Step& step : steps)
    {
        carousel->Wrap = step.wrap;
        carousel->Select(step.from);
        step.next ? carousel->Next() : carousel->Previous();
        EXPECT_EQ(carousel->get_CurrentIndex(), step.to) << step.from << " " << step.next;
        EXPECT_TRUE(carousel->Busy);
        // A change while one runs is ignored.
        carousel->Next();
        EXPECT_EQ(carousel->get_CurrentIndex(), step.to);
        int frames = 0;
        while (carousel->Busy && frames < 200)
        {
            Frame(0.05);
            ++frames;
        }
        // The change takes four frames, then pauses 0.2 s before the next one is taken.
        EXPECT_FALSE(carousel->Busy);
        EXPECT_GE(frames, 8);
        EXPECT_LE(frames, 10);
    }
    Frame();
    EXPECT_EQ(Shown(carousel), "Bear(Clone)");  // the last change's page alone
}

// Without a table there are no pages: a change shows nothing and still ends.
TEST_F(OfferScreenTest, ACarouselWithoutItsTableShowsNoPageAndEndsItsChange)
{
    PageCarousel* carousel = NewCarousel();
    carousel->ResourceName = Str("Missing");
    carousel->Reload();
    EXPECT_EQ(carousel->Pages->get_Count(), 0);
    EXPECT_EQ(carousel->get_CurrentPage(), nullptr);
    carousel->ShowCurrent();
    for (int i = 0; i < 12; ++i)
        Frame(0.05);
    EXPECT_FALSE(carousel->Busy);
    EXPECT_EQ(Shown(carousel), "");
    carousel->Busy = true;
    carousel->ShowCurrentNow();
    EXPECT_FALSE(carousel->Busy);
    EXPECT_EQ(Shown(carousel), "");
}

TEST_F(OfferScreenTest, TheBuyAreaAndPriceFollowTheBundleAndTheMinimumLevel)
{
    struct Case
    {
        bool bundle;
        const char* displayPrice;
        int32_t minimumLevel;  // the last level is 10
        bool buyArea;
        const char* price;
    } cases[] = {
        {true, "$4.99", 8, true, "$4.99"},    {true, "$4.99", 10, true, "$4.99"},
        {true, "", 8, true, "4.99"},         // no display price: the plain price
        {true, nullptr, 11, false, "4.99"},  // above the last level: hidden
        {false, nullptr, 1, false, "<null>"},
    };
    for (const Case& c : cases)
    {
        store->Products->Clear();
        if (c.bundle)
            Bundle(c.displayPrice);
        OfferScreen* screen = NewScreen(c.minimumLevel);
        screen->Start();
        EXPECT_EQ(screen->OfferObject->get_activeSelf(), c.buyArea) << c.minimumLevel;
        EXPECT_EQ(Utf8(screen->PriceLabel->Text), c.price) << c.minimumLevel;
        EXPECT_EQ(int32_t(screen->GetPortraitIndex()), 73);
        EXPECT_EQ(int32_t(screen->GetLandscapeIndex()), 74);
    }
}

TEST_F(OfferScreenTest, BuyingTheOfferKeepsTheChosenAvatarAndOnlyTheOffersPurchaseCounts)
{
    Bundle("$0", "0");
    OfferScreen* screen = NewScreen(1);
    screen->Start();
    EXPECT_EQ(screen->Carousel->Pages->get_Count(), 3);  // reloaded when shown
    screen->Carousel->Select(2);
    // Another product's purchase while the screen listens only removes its
    // handlers (the store is busy with it, so the offer waits).
    store->SetPurchaseInProgress(true);
    screen->OnBuy();
    store->FinishPurchase(Str("coins"), false, PaymentKind::Coins);
    EXPECT_EQ(TavixEngine::PlayerPrefs::GetInt(Str(Game::Screens::kOfferPurchasedKey), 0), 0);
    EXPECT_EQ(StoreManager::PurchaseFinished, nullptr);
    EXPECT_EQ(TavixEngine::PlayerPrefs::GetInt(Str(Game::Screens::kOfferChoiceKey), -1), 2);
    // A failed purchase removes them too.
    screen->OnBuy();
    store->OnPurchaseFailed(Str("declined"));
    EXPECT_EQ(StoreManager::PurchaseFinished, nullptr);
    EXPECT_EQ(StoreManager::PurchaseFailed, nullptr);

    // The offer itself, paid at once: bought flag, avatar, the record stored.
    screen->OnBuy();
    EXPECT_EQ(TavixEngine::PlayerPrefs::GetInt(Str(Game::Screens::kOfferPurchasedKey), 0), 1);
    PlayerSaveRecord* record = ProgressManager::get_Instance()->GetSaveRecord();
    EXPECT_EQ(record->ChoiceIndex, 2);
    EXPECT_NE(Utf8(TavixEngine::PlayerPrefs::GetString(Str(kSaveRecordKey), Str("")))
                  .find("\"choice\":\"2\""),
              std::string::npos);
    EXPECT_EQ(StoreManager::PurchaseFinished, nullptr);
    // Disabled, the screen listens to nothing.
    screen->OnBuy();
    screen->get_gameObject()->SetActive(false);
    EXPECT_EQ(StoreManager::PurchaseFinished, nullptr);
    EXPECT_EQ(StoreManager::PurchaseCancelled, nullptr);
}
}  // namespace
}  // namespace DataTests
