// The reward chest, the delayed notice, the hint, the loading bar and the
// timed overlay in the popups' scene, on the fixture's frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Data/Content/PictureCatalog.h"
#include "Game/Screens/Popups/SmallPopups.h"
#include "Game/Screens/Popups/Tests/PopupScene.h"
#include "Game/Services/JsonFileStore.h"
#include "Game/Services/TimedRewardManager.h"
#include "Platform/Host/HostURL.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/UI/Image.h"

namespace DataTests
{
namespace
{
using Game::Services::TimedRewardManager;
using TavixEngine::Sprite;
using TavixEngine::UI::Image;

// Adds to the popup scene a reward manager that starts anew for a test, and a list of the native
// sprites made for it, which TearDown destroys.
class SmallPopupsTest : public PopupScene
{
protected:
    void SetUp() override
    {
        PopupScene::SetUp();
        FreshRewards();
        ProgressManager::get_Instance()->GetSaveRecord()->Initialise();
        Frame();  // the UI root's start empties its history
    }
    void TearDown() override
    {
        FreshRewards();
        for (::Object* object : m_Made)
            DestroySingleObject(object);
        PopupScene::TearDown();
    }
    static void FreshRewards()
    {
        // These three are static and outlive a test's scene, so they are reset both before and
        // after a test. Otherwise a manager or a claim listener left by one test would reach the
        // next.
        SingletonBehaviour<TimedRewardManager>::s_Instance = nullptr;
        SingletonBehaviour<TimedRewardManager>::s_Quitting = false;
        TimedRewardManager::RewardClaimed = nullptr;
    }
    TavixEngine::GameObject* NewObject(const char* name) { return Managed(NewGameObject(name)); }
    Sprite* NewSprite()
    {
        ::Object* sprite =
            CreateObjectFromClassID(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault);
        // The native object is kept for TearDown, while the caller gets its scripting wrapper.
        m_Made.push_back(sprite);
        return static_cast<Sprite*>(GetOrCreateScriptingObject(sprite));
    }
    // The timed rewards: coins of 10, 20 and 30, or none.
    TimedRewardManager* Rewards(bool any)
    {
        // With any false the loop ends before its first product, yet both loads below still run,
        // so the manager is then loaded with an empty offer.
        for (int32_t i = 0; any && i < 3; ++i)
            Product(Game::Services::kRewardProductIds[i], ProductKind::Kind0, "0", 10 * (i + 1))
                ->ExcludedFlag = true;
        // The products are made before this point, so that LoadRewardList runs with them in place.
        TimedRewardManager* rewards = TimedRewardManager::get_Instance();
        rewards->LoadRewardList();
        rewards->LoadLastClaimTime();
        return rewards;
    }
    RewardChestPopup* ChestPopup()
    {
        Prefab<RewardChestPopup>(19);
        // The cached popup is filled before Show, so the image and the three sprites are there
        // when it opens.
        auto* popup = Cached<RewardChestPopup>(19);
        popup->ChestImage = AddNew<Image>("Chest");
        popup->ChestSprites = System::ArrayOf<Sprite*>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            (*popup->ChestSprites)[i] = NewSprite();
        Show<RewardChestPopup>(19);
        return popup;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    std::vector<::Object*> m_Made;
};

TEST_F(SmallPopupsTest, AChestShowsItsSpriteClaimsOnceAndTheClaimTimeIsThePopups)
{
    Rewards(true);
    struct Case
    {
        int32_t chest;
        int32_t sprite;  // -1: none
    } cases[] = {{2, 2}, {0, 0}, {3, -1}};
    for (const Case& c : cases)
    {
        // A round must not see the claim of the one before: the screens are hidden, the stored
        // values deleted, and the claim time loaded again after the deletion so that the manager's
        // own copy follows.
        UIRoot::get_Instance()->HideAllScreens();
        PlayerPrefs::DeleteAll();
        TimedRewardManager::get_Instance()->LoadLastClaimTime();
        RewardChestPopup* popup = ChestPopup();
        // Clearing the override makes the null expected for chest 3 meaningful. That index is one
        // past the last of the three sprites, so no picture is set, but the claim still goes
        // through.
        popup->ChestImage->set_overrideSprite(nullptr);
        const int32_t coins = Coins();
        popup->OnChest(c.chest);
        EXPECT_EQ(popup->ChestImage->get_overrideSprite(),
                  c.sprite >= 0 ? (*popup->ChestSprites)[c.sprite] : nullptr);
        const int32_t claimed = Coins() - coins;
        const std::vector<std::string> tagged = Tagged();
        // A match of rfind at position 0 means that the line begins with the prefix. Other tagged
        // lines may be present; exactly one claim line must be.
        EXPECT_EQ(std::count_if(tagged.begin(), tagged.end(),
                                [](const std::string& line)
                                { return line.rfind("RewardClaim ", 0) == 0; }),
                  1);
        // Which of the three rewards is given is not fixed, so any of their amounts passes, and
        // the later taps are compared with the amount seen here.
        EXPECT_TRUE(claimed == 10 || claimed == 20 || claimed == 30) << claimed;
        // A tick is 100 ns, so dividing by 10000000 compares the two times in whole seconds.
        EXPECT_EQ(TimedRewardManager::get_Instance()->GetLastClaimTime().get_Ticks() / 10000000,
                  System::DateTime::get_Now().get_Ticks() / 10000000);
        // Further taps of the same showing claim nothing.
        popup->OnChest(1);
        popup->OnChest(c.chest);
        EXPECT_EQ(Coins() - coins, claimed);
    }
}

TEST_F(SmallPopupsTest, WithoutRewardsTheChestStillOpensButGrantsAndStoresNothing)
{
    Rewards(false);
    RewardChestPopup* popup = ChestPopup();
    popup->RewardLabel = AddNew<TavixEngine::UI::Text>("Label");
    // The marker text shows whether OnChest writes the label: without a reward it must still read
    // the same afterwards.
    popup->RewardLabel->set_text(Str("prefab"));
    const int32_t coins = Coins();
    popup->OnChest(1);
    EXPECT_EQ(popup->ChestImage->get_overrideSprite(), (*popup->ChestSprites)[1]);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Utf8(popup->RewardLabel->get_text()), "prefab");
    EXPECT_FALSE(PlayerPrefs::HasKey(Str(Game::Services::kLastClaimTimeKey)));
    Frames(300);  // no close was scheduled
    // The 300 frames are well beyond the 160 in which the delayed notice passes its 3 s, so a
    // scheduled close would have shown by now.
    EXPECT_EQ(Current(), 19);
}

TEST_F(SmallPopupsTest, TheDelayedNoticeCopiesItsPrefabOnceAndLeadsToTheResult)
{
    Placeholder(13);
    Prefab<DelayedNoticePopup>(15);
    auto* popup = Cached<DelayedNoticePopup>(15);
    // The prefab is set before the show, because showing the popup is what makes the copy in
    // Instance.
    popup->Prefab = Managed(NewGameObject("Notice"));
    Show<DelayedNoticePopup>(15);
    TavixEngine::GameObject* copy = popup->Instance;
    ASSERT_NE(copy, nullptr);
    // The popup made this copy, not the fixture, so its id is added to the fixture's list by hand.
    m_GameObjects.push_back(copy->GetInstanceID());
    popup->Show();
    EXPECT_EQ(popup->Instance, copy);
    Frames(160);  // hidden after 3 s
    EndAnimation(popup);
    // The end of the hide alone does not change the screen; the result comes after a further
    // delay.
    EXPECT_EQ(Current(), 15);
    Frames(20);  // and the result 0.3 s after the hide
    EXPECT_EQ(Current(), 13);
}

TEST_F(SmallPopupsTest, AHintKeyOfTwoEntriesShowsTheSecondsSprite)
{
    Prefab<HintPopup>(35);
    auto* popup = Show<HintPopup>(35);
    popup->PictureImage = AddNew<Image>("Picture");
    // The picture starts inactive, so that its being active later can only come from ShowHint.
    popup->PictureImage->get_gameObject()->SetActive(false);
    auto* table = TavixEngine::ScriptableObject::CreateInstance<Game::Data::PictureCatalog>();
    table->Entries = System::ArrayOf<Game::Data::NamedPicture*>::New(3);
    // The key "swap" stands at 0 and 2. The later entry wins, so the sprite expected below is that
    // of index 2.
    const char* keys[] = {"swap", "bomb", "swap"};
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* entry = New<Game::Data::NamedPicture>();
        entry->Key = Str(keys[i]);
        entry->Picture = NewSprite();
        (*table->Entries)[i] = entry;
    }
    popup->ShowHint(Str("swap"));  // no table yet: nothing
    EXPECT_FALSE(popup->PictureImage->get_gameObject()->get_activeSelf());
    popup->Pictures = table;
    popup->ShowHint(Str("swap"));
    EXPECT_TRUE(popup->PictureImage->get_gameObject()->get_activeSelf());
    EXPECT_EQ(popup->PictureImage->get_overrideSprite(), (*table->Entries)[2]->Picture);
    // The test created this table itself and destroys it once the checks are done.
    TavixEngine::Object::DestroyImmediate(table);
}

TEST_F(SmallPopupsTest, TheLoadingBarShowsItsTargetAboutAHundredFramesAfterEnable)
{
    for (bool alternate : {false, true})
    {
        UIRoot::get_Instance()->HideAllScreens();
        Placeholder(62);
        Placeholder(64);
        Prefab<LoadingBarPopup>(63);
        auto* popup = Cached<LoadingBarPopup>(63);
        popup->FillBar = AddNew<Image>("Bar");
        popup->AlternateTarget = alternate;
        Show<LoadingBarPopup>(63);
        int frames = 0;
        // The limit of 200 frames keeps a bar that never finishes from hanging the test; it then
        // fails the checks below instead.
        while (Current() == 63 && frames < 200)
        {
            Frame();
            ++frames;
        }
        // One frame of slack is allowed: the screen may change on frame 100 or 101.
        EXPECT_GE(frames, 100);
        EXPECT_LE(frames, 101);
        EXPECT_EQ(Current(), alternate ? 64 : 62);
    }
}

TEST_F(SmallPopupsTest, OnlyTheFirstShowingOfATimedOverlayWithAutoHideTimesOut)
{
    auto* overlay = AddNew<TimedOverlay>("Overlay");
    overlay->Show();
    Frames(200);
    EXPECT_TRUE(overlay->get_gameObject()->get_activeSelf());  // no auto-hide: never

    // The showing above had no auto-hide and does not count as the first one, so this showing
    // still times out, between 140 and 160 frames. The next one, with the flag still set, stays.
    overlay->AutoHide = true;
    overlay->Show();
    Frames(140);
    EXPECT_TRUE(overlay->get_gameObject()->get_activeSelf());
    Frames(20);
    EXPECT_FALSE(overlay->get_gameObject()->get_activeSelf());
    overlay->Show();
    Frames(200);
    EXPECT_TRUE(overlay->get_gameObject()->get_activeSelf());
}

TEST_F(SmallPopupsTest, TheAutoClosePopupHidesItselfAfterItsDelay)
{
    Prefab<AutoClosePopup>(17);
    auto* popup = Show<AutoClosePopup>(17);
    Frames(140);
    // Ending the animation this early proves that no hide has begun, since a popup already hiding
    // would close here.
    EndAnimation(popup);
    EXPECT_TRUE(Active(popup));
    Frames(20);  // 3 s after its show
    EndAnimation(popup);
    EXPECT_FALSE(Active(popup));
}

// The opener below is a lambda without captures, so it records the addresses through this
// variable.
std::vector<std::string> g_LinkUrls;

TEST_F(SmallPopupsTest, TheLinkPopupHidesItsObjectWhileTheUpdateNoticeRepeatsAndOpensItsAddress)
{
    Prefab<LinkPopup>(63);
    auto* popup = Cached<LinkPopup>(63);
    popup->HiddenObject = NewObject("Hidden");
    auto* store = Game::Services::JsonFileStore::get_Instance();
    for (bool repeat : {false, true})
    {
        UIRoot::get_Instance()->HideAllScreens();
        // The object is made active again before each showing, so its state afterwards tells what
        // the popup did: hidden with Repeat set, left alone without it.
        popup->HiddenObject->SetActive(true);
        store->set_UpdateNotice(New<Game::Services::UpdateNotice>());
        store->get_UpdateNotice()->Repeat = repeat;
        Show<LinkPopup>(63);
        EXPECT_EQ(popup->HiddenObject->get_activeSelf(), !repeat) << repeat;
    }
    HostSetURLOpener(
        [](const char* url)
        {
            g_LinkUrls.push_back(url);
            return true;
        });
    popup->OnLink();
    // The opener is taken away before the check, so it does not stay installed for later tests.
    HostSetURLOpener(nullptr);
    EXPECT_EQ(g_LinkUrls, (std::vector<std::string>{kLinkPopupUrl}));
}
}  // namespace
}  // namespace DataTests
