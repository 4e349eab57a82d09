// The list rows: a store product's row and its purchase, the user row's name
// and kept frame, the user event row's texts localised by kind, and the
// ranking row's rank texts, score and the player's own colour.

#include <gtest/gtest.h>

#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Online/Cloud/CloudUserRecord.h"
#include "Game/Online/Users/Tests/RegistryScene.h"
#include "Game/Online/Users/UserRows.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/StoreManager.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"

namespace OnlineTests
{
using namespace Game::Data;
using namespace Game::Services;

namespace
{
using DataTests::Str;
using DataTests::Utf8;
using Game::Data::ProductEntry;
using Game::Data::ProductItemView;
using Game::Data::StoreProductRecord;
using Game::Services::ProgressManager;
using Game::Services::StoreManager;
using TavixEngine::UI::Image;
using TavixEngine::UI::Text;

// Builds each row by hand, without a list around it. A test sets the text and image fields it
// wants to check, fills an entry, calls SetData and reads the shown values back from those same
// objects.
class UserRowsTest : public RegistryScene
{
protected:
    // A row of class V with a text on a child of its own first (the index's).
    template <class V>
    V* Row()
    {
        ::GameObject& object = NewGameObject("Row");
        V* row = Add<V>(object);
        ::GameObject& index = NewGameObject("Index");
        // No field of the row is given this text, yet the product test expects its index in it, so
        // the row has to find it below its own transform.
        Managed(index)->get_transform()->SetParent(row->get_transform());
        m_Index = Add<Text>(index);
        // A separate object under no parent, so that a test can read its active flag by itself.
        row->contentRoot = Managed(NewGameObject("Content"));
        return row;
    }
    Text* NewText() { return Add<Text>(NewGameObject("Text")); }
    Image* NewImage() { return Add<Image>(NewGameObject("Image")); }
    CloudUserRecord* User(const char* id, const char* name)
    {
        auto* user = New<CloudUserRecord>();
        user->set_Id(Str(id));
        user->set_Name(Str(name));
        return user;
    }

    // Replaced by each Row call, so it belongs to the row made last.
    Text* m_Index = nullptr;
};

TEST_F(UserRowsTest, AProductRowShowsItsPriceWithoutADetailAndBuysItsProduct)
{
    auto* product = New<StoreProductRecord>();
    product->ProductId = Str("coins");
    product->ProductName = Str("BUTTON_OK");  // a key of the localisation kit
    product->PriceText = Str("0.99");
    product->Quantity = 250;
    StoreManager::get_Instance()->AddProduct(product);
    auto* row = Row<ProductItemView>();
    row->DetailText = NewText();
    row->TitleText = NewText();
    row->QuantityText = NewText();
    ProgressManager::get_Instance()->GetSaveRecord();
    // Later balances are compared with this one, so the test does not depend on how many coins a
    // record starts with.
    const int32_t coins = ProgressManager::get_Instance()->GetCoins();
    row->OnBuy();  // no entry yet: nothing bought
    EXPECT_EQ(ProgressManager::get_Instance()->GetCoins(), coins);

    auto* entry = New<ProductEntry>();
    entry->Index = 4;
    // The entry takes the product the manager gives back for the id, so the text changed further
    // down is changed on the very object that the row shows.
    entry->Product = StoreManager::get_Instance()->GetProduct(Str("coins"));
    row->SetData(entry);
    EXPECT_EQ(row->Index, 4);
    EXPECT_EQ(Utf8(m_Index->get_text()), "4");
    // Showing a product switches the row's content root off.
    EXPECT_FALSE(row->contentRoot->get_activeSelf());
    EXPECT_EQ(Utf8(row->DetailText->get_text()), "0.99");
    EXPECT_EQ(Utf8(row->QuantityText->get_text()), "250");
    EXPECT_EQ(Utf8(row->TitleText->get_text()), "OK");
    // FourthText was unset for the first SetData, which fell back to the price 0.99. Once set it
    // wins over the price, but only after SetData is called again.
    entry->Product->FourthText = Str("Best value");
    row->SetData(entry);
    EXPECT_EQ(Utf8(row->DetailText->get_text()), "Best value");
    row->OnBuy();  // a coin product: granted at once
    // The 250 is the Quantity of the product: one purchase adds it exactly once.
    EXPECT_EQ(ProgressManager::get_Instance()->GetCoins(), coins + 250);
}

TEST_F(UserRowsTest, UserRowsShowTheNameAndKeepTheFrameOfAUserWithoutARecord)
{
    auto* row = Row<UserItemView>();
    row->NameText = NewText();
    row->ExtraText = NewText();
    row->FrameImage = NewImage();
    TavixEngine::Sprite* frame = NewSprite(8);
    // Put there beforehand as a marker: without a Progress there is no frame to choose, and the
    // row must leave this sprite alone instead of clearing it.
    row->FrameImage->set_overrideSprite(frame);
    auto* entry = New<UserEntry>();
    entry->User = User("20", "Bo");
    // Cleared explicitly, because the missing progress is the case under test.
    entry->User->Progress = nullptr;
    row->SetData(entry);
    EXPECT_EQ(Utf8(row->NameText->get_text()), "Bo");
    EXPECT_EQ(Utf8(row->ExtraText->get_text()), "");
    EXPECT_EQ(row->FrameImage->get_overrideSprite(), frame);
}

TEST_F(UserRowsTest, AnEventsTextsTakeTheUsersNameOnlyForTheFirstFourKinds)
{
    auto* row = Row<UserEventItemView>();
    row->NameText = NewText();
    row->ExtraText = NewText();
    row->Texts = Add<Game::Data::MessageTextTable>(NewGameObject("Texts"));
    row->Texts->entries = New<System::Collections::Generic::List<Game::Data::MessageTextEntry*>>();
    // One kind from each side of the limit, 0 within the first four and 5 beyond them. Both get
    // the same keys, so a difference in the shown text can only come from the kind.
    for (int32_t kind : {0, 5})
    {
        auto* keys = New<Game::Data::MessageTextEntry>();
        keys->kind = kind;
        keys->firstKey = Str("STORY_RESULT_TEXT");  // "I scored on level {0}!"
        keys->secondKey = Str("ASK_TITLE");
        row->Texts->entries->Add(keys);
    }
    // Kind 0 fills the placeholder with the user's name, while kind 5 shows the localised text
    // with its {0} still in it.
    const std::pair<int32_t, const char*> cases[] = {{0, "I scored on level Bo!"},
                                                     {5, "I scored on level {0}!"}};
    for (auto [kind, first] : cases)
    {
        auto* event = New<UserEvent>();
        event->User = User("20", "Bo");
        event->Kind = kind;
        auto* entry = New<UserEventEntry>();
        entry->Event = event;
        row->SetData(entry);
        EXPECT_EQ(Utf8(row->NameText->get_text()), first) << kind;
        // The second text is the same for both kinds.
        EXPECT_EQ(Utf8(row->ExtraText->get_text()), "A life, please?") << kind;
    }
}

TEST_F(UserRowsTest, ARankingRowShowsTheRankScoreAndThePlayersOwnColour)
{
    auto* row = Row<RankingItemView>();
    row->RankText = NewText();
    row->ScoreText = NewText();
    row->BackgroundImage = NewImage();
    CloudUserRecord* player = User("10", "Ann");
    struct Case
    {
        int32_t rank;
        const char* user;
        const char* text;
        bool own;
    };
    // The index counts from zero, so 2 shows as "3." and 0 as "1."; a negative index stands for no
    // rank and leaves the bare name.
    const Case cases[] = {
        {2, "20", "3. Bo", false}, {-1, "20", "Bo", false}, {0, "10", "1. Bo", true}};
    for (const Case& c : cases)
    {
        auto* entry = New<RankingEntry>();
        entry->Index = c.rank;
        // The record is a new one named Bo even when its id is the player's 10, while the player
        // is Ann. The own colour therefore has to follow from equal ids, not from the same object
        // or name.
        entry->User = User(c.user, "Bo");
        entry->LocalUser = player;
        entry->Score = 1500.0f;
        row->SetData(entry);
        EXPECT_EQ(Utf8(row->RankText->get_text()), c.text);
        EXPECT_EQ(Utf8(row->ScoreText->get_text()), "1500");
        // The red channel is enough to tell the two backgrounds apart: 0.08 for the player's own
        // row, 0.6 for others.
        EXPECT_FLOAT_EQ(row->BackgroundImage->get_color().r, c.own ? 0.08f : 0.6f) << c.text;
    }
}
}  // namespace
}  // namespace OnlineTests
