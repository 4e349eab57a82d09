// The level start popup's booster panel in the services' level scene: the
// store's boosters (kind 3) as item views with the owned counts, owned ones
// toggled into the stored selection, the third closing the panel of a level
// of a nonzero kind with its hide animation and then telling the owner, an
// unowned booster refused with a warning, and the panel hidden without
// boosters or on a level that shows none.

#include <gtest/gtest.h>

#include <string>

#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Screens/InLevel/Tests/HudScene.h"
#include "Game/Screens/Widgets/BoosterPanel.h"
#include "Game/Screens/Widgets/TileIcons.h"
#include "Game/Services/PendingBoosters.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/ScreenBase.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Selectable.h"
#include "ScriptInterface/UI/Text.h"

namespace DataTests
{
// Drives a booster panel by calling its methods directly instead of sending input or playing
// animations. The fixture fills the store and the save record, NewPanel assembles the objects, and
// Setup ties the panel to a level and an owner; only after that do the tests click views through
// ViewOf. Selection is checked in three places that must agree: the view's flag and sprite, the
// panel's Selected list, and the ID list in the player preferences. Closing takes two steps, a
// pending nextExitCallback and then the animator's state exit, which the tests deliver by hand.
#define BOOSTER_PANEL_OWNER_MEMBERS(X)                                                             \
    X(Field, int32_t, closed, kScriptingFieldPublic)                                               \
    X(Field, Game::Screens::BoosterPanel*, closedPanel, kScriptingFieldPublic)                     \
    X(Method, OnBoosterPanelClosed)

// The popup that owns the panel: counts the closings it hears of.
class BoosterPanelOwner : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BoosterPanelOwner, TavixEngine::MonoBehaviour)

    void OnBoosterPanelClosed(Game::Screens::BoosterPanel* panel)
    {
        // A count rather than a flag, so a closing reported twice would fail the checks for
        // exactly 1.
        ++closed;
        closedPanel = panel;
    }

    // The same member list goes to the class body here and to the registration below, so a new
    // field or method is added to the list once and reaches both.
    TAVIX_MANAGED_MEMBERS(BOOSTER_PANEL_OWNER_MEMBERS)
};
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::BoosterPanelOwner, "Game.Screens.Tests", "DataTests",
                                 "BoosterPanelOwner", BOOSTER_PANEL_OWNER_MEMBERS);

namespace DataTests
{
namespace
{
using namespace Game::Screens;
using TavixEngine::PlayerPrefs;

class BoosterPanelTest : public HudScene
{
protected:
    // Makes four store products but gives the player only three of them, two of each. Rocket is
    // therefore the known but unowned booster, with a count of 0.
    void SetUp() override
    {
        HudScene::SetUp();
        // With this flag set, level 1 closes the panel on the third selection. The test of the
        // other behaviour clears it on level 2.
        catalog->GetLevel(1)->levelPrefFlag = true;
        store = StoreManager::get_Instance();
        for (const char* id : {"Hammer", "Bomb", "Swap", "Rocket"})
        {
            auto* product = New<StoreProductRecord>();
            product->ProductId = Str(id);
            product->Kind = ProductKind::Kind3;
            store->AddProduct(product);
        }
        PlayerSaveRecord* record = ProgressManager::get_Instance()->GetSaveRecord();
        for (const char* id : {"Hammer", "Bomb", "Swap"})
            record->AddItem(New<OwnedItemRecord>(Str(id), OwnedItemKind::Kind0, 2));
        // Two distinct sprites shared by the views, so comparing pointers is enough to tell which
        // state a view shows.
        normal = NewSprite("Normal");
        selected = NewSprite("Selected");
        owner = AddNew<BoosterPanelOwner>("Popup");
    }
    // The panel with its body, decoration, animator and a view per id, each
    // view with a count label and a selectable whose image shows its state.
    BoosterPanel* NewPanel(std::initializer_list<const char*> ids)
    {
        // Views are created in the order of the IDs, and the tests rely on ItemViews keeping it:
        // index 3 of Hammer, Bomb, Swap, Rocket is Rocket. ItemViews, the panel's Animator and
        // each view's Selectable are not assigned here, although the tests read them once Setup
        // has run.
        GameObject& object = NewGameObject("Boosters");
        auto* panel = AddScripted<BoosterPanel>(object);
        Managed(object)->AddComponent<TavixEngine::Animator>();
        TavixEngine::Transform* transform = Managed(object)->get_transform();
        panel->Body = NewChild(transform, "Body")->get_transform();
        panel->Decoration = NewChild(transform, "Decoration")->get_transform();
        for (const char* id : ids)
        {
            TavixEngine::GameObject* child = NewChild(transform, id);
            auto* view = child->AddComponent<BoosterItemView>();
            view->ProductId = Str(id);
            view->NormalSprite = normal;
            view->SelectedSprite = selected;
            TavixEngine::GameObject* button = NewChild(child->get_transform(), "Button");
            button->AddComponent<TavixEngine::UI::Image>();
            button->AddComponent<TavixEngine::UI::Selectable>();
            view->CountLabel =
                NewChild(child->get_transform(), "Count")->AddComponent<TavixEngine::UI::Text>();
        }
        return panel;
    }
    // Used only after Setup; a test that needs a view earlier has to look it up among the panel's
    // children.
    static BoosterItemView* ViewOf(BoosterPanel* panel, int32_t i)
    {
        return panel->ItemViews->get_Item(i);
    }
    static TavixEngine::Sprite* StateSprite(BoosterItemView* view)
    {
        return view->Selectable->get_image()->get_sprite();
    }
    // A missing key reads as "-", which cannot be confused with a list of the product IDs used
    // here.
    static std::string Stored()
    {
        return Utf8(PlayerPrefs::GetString(Str(Game::Services::kPendingBoosterIdsKey), Str("-")));
    }
    // Reads the body's own active flag. The panel object has a separate one, and the tests check
    // the two independently.
    static bool BodyShown(BoosterPanel* panel)
    {
        return panel->Body->get_gameObject()->get_activeSelf();
    }

    StoreManager* store = nullptr;
    TavixEngine::Sprite* normal = nullptr;
    TavixEngine::Sprite* selected = nullptr;
    BoosterPanelOwner* owner = nullptr;
};

TEST_F(BoosterPanelTest, ThreeOwnedBoostersCloseThePanelWithItsAnimationAndAreStored)
{
    // Leaves a value behind for Setup to clear; without it the check after Setup could pass with
    // nothing done.
    PlayerPrefs::SetString(Str(Game::Services::kPendingBoosterIdsKey), Str("Old"));
    BoosterPanel* panel = NewPanel({"Hammer", "Bomb", "Swap", "Rocket"});
    panel->Setup(1, owner);
    // Set-up clears what an earlier popup stored, and opens the panel.
    EXPECT_EQ(Stored(), "");
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(BodyShown(panel));
    // Fatal on a mismatch, because the lines below index views 0 to 3.
    ASSERT_EQ(panel->ItemViews->get_Count(), 4);
    EXPECT_EQ(Utf8(ViewOf(panel, 0)->CountLabel->get_text()), "2");
    EXPECT_EQ(Utf8(ViewOf(panel, 3)->CountLabel->get_text()), "0");
    EXPECT_EQ(StateSprite(ViewOf(panel, 0)), normal);

    // Two selections are stored in click order, joined by a comma, and leave no closing pending.
    // Only the third sets nextExitCallback.
    ViewOf(panel, 0)->OnClick();
    ViewOf(panel, 1)->OnClick();
    EXPECT_EQ(Stored(), "Hammer,Bomb");
    EXPECT_TRUE(ViewOf(panel, 0)->IsSelected);
    EXPECT_EQ(StateSprite(ViewOf(panel, 0)), selected);
    EXPECT_EQ(panel->nextExitCallback, nullptr);
    ViewOf(panel, 2)->OnClick();
    // The third stays selected; the hide animation runs, and its end tells the owner.
    EXPECT_TRUE(ViewOf(panel, 2)->IsSelected);
    EXPECT_EQ(Stored(), "Hammer,Bomb,Swap");
    EXPECT_NE(panel->nextExitCallback, nullptr);
    EXPECT_EQ(owner->closed, 0);
    // Stands in for the animator reaching the end of the hide state. Until this call the owner has
    // heard nothing, which the count of 0 just above confirms.
    panel->OnAnimatorStateExit(panel->Animator, TavixEngine::AnimatorStateInfo{}, 0);
    EXPECT_EQ(owner->closed, 1);
    EXPECT_EQ(owner->closedPanel, panel);
}

TEST_F(BoosterPanelTest, ASelectedBoosterTappedAgainLeavesTheStoredSelection)
{
    BoosterPanel* panel = NewPanel({"Hammer", "Bomb"});
    panel->Setup(1, owner);
    ViewOf(panel, 0)->OnClick();
    ViewOf(panel, 1)->OnClick();
    // Taps the first of two selected boosters, so the entry removed is not simply the last one
    // added: "Hammer,Bomb" becomes "Bomb".
    ViewOf(panel, 0)->OnClick();
    EXPECT_FALSE(ViewOf(panel, 0)->IsSelected);
    EXPECT_EQ(StateSprite(ViewOf(panel, 0)), normal);
    EXPECT_EQ(Stored(), "Bomb");
    EXPECT_EQ(panel->Selected->get_Count(), 1);
}

TEST_F(BoosterPanelTest, AnUnownedBoosterIsRefusedWithAWarning)
{
    BoosterPanel* panel = NewPanel({"Hammer", "Rocket"});
    panel->Setup(1, owner);
    // The expected text is the fixed warning followed by the product ID, and it is announced
    // before the click that logs it.
    TestLog::ExpectWarning(std::string(kUnownedBoosterWarning) + "Rocket");
    ViewOf(panel, 1)->OnClick();
    EXPECT_FALSE(ViewOf(panel, 1)->IsSelected);
    EXPECT_EQ(StateSprite(ViewOf(panel, 1)), normal);
    EXPECT_EQ(panel->Selected->get_Count(), 0);
    EXPECT_EQ(Stored(), "");
}

TEST_F(BoosterPanelTest, OnALevelOfKindZeroThePanelClosesAtOnceAndStaysOpenWhenOpened)
{
    catalog->GetLevel(2)->levelPrefFlag = false;
    BoosterPanel* panel = NewPanel({"Hammer", "Bomb", "Swap"});
    panel->Setup(2, owner);
    // The panel is shown and plays its closing.
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    // No view has been clicked yet, so the pending closing comes from Setup itself.
    ASSERT_NE(panel->nextExitCallback, nullptr);
    panel->OnAnimatorStateExit(panel->Animator, TavixEngine::AnimatorStateInfo{}, 0);
    EXPECT_EQ(owner->closed, 1);
    // Its open button opens it; three boosters then leave it open.
    ViewOf(panel, 0)->OpensPanel = true;
    // The request opens the panel because this view's OpensPanel was set just before.
    ViewOf(panel, 0)->RequestPanelState();
    EXPECT_TRUE(BodyShown(panel));
    for (int32_t i = 0; i < 3; ++i)
        ViewOf(panel, i)->OnClick();
    EXPECT_EQ(Stored(), "Hammer,Bomb,Swap");
    // The same three clicks on level 1 would leave a callback here. Null also shows that the one
    // set during Setup is gone.
    EXPECT_EQ(panel->nextExitCallback, nullptr);
    // Takes effect without an animator exit: the body is off and the animator disabled as soon as
    // the call returns.
    panel->HideImmediately();
    EXPECT_FALSE(BodyShown(panel));
    EXPECT_FALSE(panel->Animator->get_enabled());
}

TEST_F(BoosterPanelTest, WithoutBoostersOrOnALevelThatShowsNoneThePanelIsHidden)
{
    catalog->GetLevel(3)->showDetailsPanel = false;
    struct Case
    {
        const char* name;
        int32_t level;
        bool products;
    };
    // The case without products must come last. It changes the kind of all four products in the
    // shared store and does not restore them, so a later case would find the panel hidden for that
    // reason instead of its own.
    for (const Case& c : {Case{"no boosters shown", 3, true}, Case{"no level", 9, true},
                          Case{"no products", 1, false}})
    {
        SCOPED_TRACE(c.name);
        if (!c.products)
            for (const char* id : {"Hammer", "Bomb", "Swap", "Rocket"})
                store->GetProduct(Str(id))->Kind = ProductKind::Kind2;
        // A fresh panel for each case, so one hidden by an earlier case cannot make the check
        // pass.
        BoosterPanel* panel = NewPanel({"Hammer"});
        panel->Setup(c.level, owner);
        EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
    }
}

TEST_F(BoosterPanelTest, TheItemIconsFollowTheSelection)
{
    auto* table = NewAsset<ItemIconTable>();
    table->Entries = System::ArrayOf<ItemIcon*>::New(1);
    // The array and the local pointer share one entry, so the icons set below are the ones the
    // table hands out and Find can be checked by pointer.
    ItemIcon* icon = table->Entries->Data()[0] = New<ItemIcon>();
    icon->Id = Str("Bomb");
    icon->Icon = NewSprite("Bomb");
    icon->SelectedIcon = NewSprite("Bomb on");
    EXPECT_EQ(table->Find(Str("Bomb")), icon);
    EXPECT_EQ(table->Find(Str("Hammer")), nullptr);
    BoosterPanel* panel = NewPanel({"Bomb"});
    // Found among the children so that the table and the icon image are in place before Setup,
    // after which the plain icon is expected.
    BoosterItemView* view = panel->GetComponentInChildren<BoosterItemView>();
    view->IconTable = table;
    view->Icon = NewChild(view->get_transform(), "Icon")->AddComponent<TavixEngine::UI::Image>();
    panel->Setup(1, owner);
    EXPECT_EQ(view->Icon->get_sprite(), icon->Icon);
    // Bomb is owned, so the click is accepted, and a single selection does not close the panel.
    // The second click returns the view to its plain icon.
    view->OnClick();
    EXPECT_EQ(view->Icon->get_sprite(), icon->SelectedIcon);
    view->OnClick();
    EXPECT_EQ(view->Icon->get_sprite(), icon->Icon);
}
}  // namespace
}  // namespace DataTests
