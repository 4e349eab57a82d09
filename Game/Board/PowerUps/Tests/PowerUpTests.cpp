#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Game/Board/PowerUps/Tests/PowerUpScene.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace BoardTests
{
namespace
{
// What the notes and the stored counts below hold (managed objects keep no
// C++ containers).
std::string g_Notes;
std::map<std::string, int32_t> g_Stored;
}  // namespace

#define ITEM_NOTES_MEMBERS(X) X(Field, float, start, kScriptingFieldPublic)

// Notes the item's steps and events with the time since Use, e.g. "Apply@1.00".
class ItemNotes : public System::Object
{
    TAVIX_MANAGED_CLASS(ItemNotes, System::Object)

    void Add(const char* what, float now)
    {
        char at[16];
        std::snprintf(at, sizeof at, "@%.2f ", static_cast<double>(now - start));
        g_Notes += std::string(what) + at;
    }
    void Consumed(PowerUp*) { g_Notes += "Consumed "; }
    void Activated(PowerUp*) { g_Notes += "Activated "; }
    void Armed(PowerUp*) { g_Notes += "Armed "; }
    void Finished(PowerUp*) { g_Notes += "Finished "; }
    void Deactivated(PowerUp*) { g_Notes += "Deactivated "; }
    void Listen()
    {
        PowerUp::add_Consumed(PowerUpHandler::Bind<&ItemNotes::Consumed>(this));
        PowerUp::add_Activated(PowerUpHandler::Bind<&ItemNotes::Activated>(this));
        PowerUp::add_Armed(PowerUpHandler::Bind<&ItemNotes::Armed>(this));
        PowerUp::add_Finished(PowerUpHandler::Bind<&ItemNotes::Finished>(this));
        PowerUp::add_Deactivated(PowerUpHandler::Bind<&ItemNotes::Deactivated>(this));
    }
    static std::string Take() { return std::exchange(g_Notes, {}); }

    TAVIX_MANAGED_MEMBERS(ITEM_NOTES_MEMBERS)
};

#define PROBE_ITEM_MEMBERS(X)                                                                      \
    X(Field, ItemNotes*, notes, kScriptingFieldPublic)                                             \
    X(Methods, ShowProps, MarkTargets, Apply, Deactivate)

// An item that notes its named steps.
class ProbeItem : public PowerUp
{
    TAVIX_MANAGED_CLASS(ProbeItem, PowerUp)

    void ShowProps() { notes->Add("ShowProps", TavixEngine::Time::get_time()); }
    void MarkTargets() { notes->Add("MarkTargets", TavixEngine::Time::get_time()); }
    void Apply() override
    {
        notes->Add("Apply", TavixEngine::Time::get_time());
        PowerUp::Apply();
    }
    void Deactivate() override
    {
        notes->Add("Deactivate", TavixEngine::Time::get_time());
        PowerUp::Deactivate();
    }

    TAVIX_MANAGED_MEMBERS(PROBE_ITEM_MEMBERS)
};

// The player's stored counts, by key.
class StoredCounts : public System::Object
{
    TAVIX_MANAGED_CLASS(StoredCounts, System::Object)

    int32_t Count(System::String* key) { return g_Stored[key->ToUTF8()]; }
};

namespace
{
using System::String;

class PowerUpTest : public PowerUpScene
{
protected:
    void SetUp() override
    {
        PowerUpScene::SetUp();
        g_Notes.clear();
        g_Stored.clear();
        notes = New<ItemNotes>();
        Lay({"RWBYRWBY", "WBYRWBYR", "BYRWBYRW", "YRWBYRWB"});
    }

    ProbeItem* NewProbe()
    {
        auto* item = NewItem<ProbeItem>("Probe");
        item->notes = notes;
        return item;
    }

    // An inventory over templates of the keys, with the player's stored counts.
    PowerUpInventory* NewInventory(std::initializer_list<std::pair<const char*, int32_t>> stock)
    {
        stored = New<StoredCounts>();
        BoardReports::ItemCounter = ItemCountQuery::Bind<&StoredCounts::Count>(stored);
        auto* inventory = AddNew<PowerUpInventory>("Inventory");
        inventory->Items = New<System::Collections::Generic::List<PowerUp*>>();
        for (const auto& [key, count] : stock)
        {
            g_Stored[key] = count;
            auto* item = NewItem<AreaClearPowerUp>(key);
            item->get_transform()->SetParent(templates->get_transform(), false);
            inventory->Items->Add(item);
        }
        return inventory;
    }

    static TavixEngine::Vector3 Position(TavixEngine::GameObject* object)
    {
        return object->get_transform()->get_position();
    }

    ItemNotes* notes = nullptr;
    StoredCounts* stored = nullptr;
};

// With the default delays the effect comes at once, the three named steps a
// second after Use and Deactivate three seconds after Apply; the item holds
// one unit of the board activity counter from Use to Deactivate.
TEST_F(PowerUpTest, TheStepsRunOnTheirDefaultDelays)
{
    ProbeItem* item = NewProbe();
    item->EffectPrefab = NewTemplate("Effect");
    item->EffectAnchor = CellAt(2, 3)->get_transform();
    notes->Listen();
    notes->start = Now();
    item->Use(false);
    ASSERT_TRUE(Live(item->Effect));
    EXPECT_EQ(Position(item->Effect).y, -2.0f);
    EXPECT_EQ(Position(item->Effect).z, kEffectDepth);
    EXPECT_TRUE(item->get_InUse());
    EXPECT_EQ(Counter()->get_Count(), 1);
    EXPECT_EQ(notes->Take(), "Consumed Activated ");
    for (int i = 0; i < 4 * 64 + 32; ++i)
        Frame(1.0 / 64);  // exact steps: each delay ends on a frame
    EXPECT_EQ(notes->Take(),
              "ShowProps@1.00 MarkTargets@1.00 Apply@1.00 Deactivate@4.00 Deactivated ");
    EXPECT_FALSE(item->get_InUse());
    EXPECT_EQ(Counter()->get_Count(), 0);
}

// A flipped effect is turned half round about the vertical axis; either way it
// stands level with its anchor at the effect depth, at the given x.
TEST_F(PowerUpTest, AFlippedEffectTurnsHalfRoundAndStandsLevelWithItsAnchor)
{
    for (bool flip : {false, true})
    {
        ProbeItem* item = NewProbe();
        item->EffectAnchor = CellAt(3, 1)->get_transform();
        item->SpawnEffect(NewTemplate("Effect"), flip, {5.0f, 7.0f, 2.0f});
        TavixEngine::Quaternion turn = item->Effect->get_transform()->get_rotation();
        EXPECT_EQ(std::fabs(turn.y), flip ? 1.0f : 0.0f) << flip;
        EXPECT_EQ(std::fabs(turn.w), flip ? 0.0f : 1.0f) << flip;
        TavixEngine::Vector3 at = Position(item->Effect);
        EXPECT_EQ(at.x, 5.0f);
        EXPECT_EQ(at.y, -3.0f);
        EXPECT_EQ(at.z, kEffectDepth);
    }
}

// Whichever way an item ends, the board gets its unit and its gravity back
// and admits a swap again; an item never used gives back nothing, so the unit
// of another activity still counts.
TEST_F(PowerUpTest, EveryEndGivesTheUnitAndTheGravityBack)
{
    enum class End
    {
        UsedToTheEnd,
        CancelledBeforeUse,
        FinishedInUse,
        CancelledInUse,
    };
    int32_t column = 0;
    for (End end :
         {End::UsedToTheEnd, End::CancelledBeforeUse, End::FinishedInUse, End::CancelledInUse})
    {
        auto* item = NewItem<SingleClearPowerUp>("Single");
        item->Arm();
        if (end != End::CancelledBeforeUse)
        {
            Tap(1, column++);
            EXPECT_EQ(Counter()->get_Count(), 1);
            EXPECT_FALSE(controller->get_GravityOn());
        }
        if (end == End::UsedToTheEnd)
            Run(4.5);
        else
            Run(0.5);
        if (end == End::CancelledBeforeUse || end == End::CancelledInUse)
            item->Cancel();
        if (end == End::FinishedInUse)
            item->Finish();
        Run(0.1);
        EXPECT_EQ(Counter()->get_Count(), 0) << static_cast<int>(end);
        EXPECT_TRUE(controller->get_GravityOn()) << static_cast<int>(end);
        EXPECT_TRUE(SwapController::CanSwap(At(3, 0), CellAt(3, 1))) << static_cast<int>(end);
    }

    Counter()->Increment();  // a piece falls somewhere
    NewItem<SingleClearPowerUp>("Single")->Cancel();
    EXPECT_EQ(Counter()->get_Count(), 1);
}

// The shake moves the main camera around the origin within 3.49 times its
// magnitude, keeps its depth, and puts it back exactly where it was.
TEST_F(PowerUpTest, TheShakeKeepsTheDepthAndReturnsTheCamera)
{
    const char* components[] = {"Transform", "Camera"};
    ::GameObject& object = CreateGameObjectWithHideFlags("Camera", true, 0, components, 2);
    m_GameObjects.push_back(object.GetInstanceID());
    object.SetTag(kMainCameraTag);
    auto* camera = static_cast<TavixEngine::Camera*>(
        GetOrCreateScriptingObject(object.QueryComponentExactClass(ClassID(Camera))));
    const TavixEngine::Vector3 start = {1.25f, 2.5f, -10.0f};
    camera->get_transform()->set_position(start);
    ProbeItem* item = NewProbe();
    item->ShakeDuration = 0.25f;
    item->ShakeMagnitude = 0.5f;
    item->StartShake();
    bool moved = false;
    for (int i = 0; i < 12; ++i)
    {
        Frame(0.02);
        TavixEngine::Vector3 at = camera->get_transform()->get_position();
        EXPECT_EQ(at.z, start.z);
        EXPECT_LE(std::fabs(at.x), 3.49f * 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(at.y), 3.49f * 0.5f + 1e-5f);
        moved = moved || at.x != start.x;
    }
    Frame(0.02);
    EXPECT_TRUE(moved);
    TavixEngine::Vector3 end = camera->get_transform()->get_position();
    EXPECT_EQ(end.x, start.x);
    EXPECT_EQ(end.y, start.y);
    EXPECT_EQ(end.z, start.z);
    object.SetTag(0);
}

// Spending the last item takes the count from 1 to 0, and then a Select of
// its key spawns and arms nothing; a count at 0 stays there; a listener sees
// Consumed before Activated.
TEST_F(PowerUpTest, TheLastItemSpentLeavesNothingToSelect)
{
    PowerUpInventory* inventory = NewInventory({{"Area", 1}, {"Line", 0}});
    Frame(0.01);  // started: the counts are built
    EXPECT_EQ(inventory->CountOf(String::New("Area")), 1);
    notes->Listen();
    inventory->Select(String::New("Area"));
    PowerUp* first = inventory->get_Selected();
    ASSERT_TRUE(Live(first));
    EXPECT_NE(first, inventory->Items->get_Item(0));
    EXPECT_EQ(notes->Take(), "Armed ");
    Tap(2, 2);
    EXPECT_EQ(notes->Take(), "Consumed Activated ");
    EXPECT_EQ(inventory->CountOf(String::New("Area")), 0);

    for (const char* key : {"Area", "Line", "Unknown"})
    {
        inventory->Select(String::New(key));
        EXPECT_EQ(inventory->get_Selected(), first) << key;
    }
    EXPECT_EQ(notes->Take(), "");
    // Another copy spent without the inventory: the count stays at 0, and the
    // stored count is left alone.
    PowerUp* copy = inventory->Spawn<PowerUp>(String::New("Area"));
    copy->Activate();
    EXPECT_EQ(notes->Take(), "Consumed Activated ");
    EXPECT_EQ(inventory->CountOf(String::New("Area")), 0);
    EXPECT_EQ(g_Stored["Area"], 1);
    copy->Cancel();
    Run(4.5);
    inventory->ReleaseSelected();
    EXPECT_EQ(inventory->get_Selected(), nullptr);
    EXPECT_EQ(notes->Take(), "Deactivated Deactivated Finished ");
    Frame(0.01);
    EXPECT_FALSE(Live(first));
}

// A second Select overwrites Selected; the first item stays armed.
TEST_F(PowerUpTest, ASecondSelectKeepsTheFirstItemArmed)
{
    PowerUpInventory* inventory = NewInventory({{"Area", 2}});
    inventory->BuildCounts();
    inventory->Select(String::New("Area"));
    auto* first = static_cast<AreaClearPowerUp*>(inventory->get_Selected());
    inventory->Select(String::New("Area"));
    auto* second = static_cast<AreaClearPowerUp*>(inventory->get_Selected());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->Listening);
    EXPECT_TRUE(second->Listening);
}

// Spawn answers null for a key no item has, and a copy of another class is a cast failure.
TEST_F(PowerUpTest, SpawnFindsTheFirstItemOfTheKey)
{
    PowerUpInventory* inventory = NewInventory({{"Area", 1}});
    EXPECT_EQ(inventory->Spawn<PowerUp>(String::New("None")), nullptr);
    EXPECT_TRUE(inventory->HasItem(String::New("Area")));
    EXPECT_FALSE(inventory->HasItem(String::New("None")));
    ExpectManagedException([&] { inventory->Spawn<RecolorPowerUp>(String::New("Area")); },
                           System::InvalidCastException::GetScriptingClassStatic());
}

// GetPowerUp hands out the first item of a shared key itself, not a copy.
TEST_F(PowerUpTest, GetPowerUpGivesTheFirstItemOfTheKeyItself)
{
    PowerUpInventory* inventory = NewInventory({{"Area", 1}, {"Area", 1}});
    PowerUp* first = inventory->Items->get_Item(0);
    EXPECT_EQ(inventory->GetPowerUp<PowerUp>(String::New("Area")), first);
    EXPECT_EQ(inventory->GetPowerUp<PowerUp>(String::New("None")), nullptr);
    ExpectManagedException([&] { inventory->GetPowerUp<RecolorPowerUp>(String::New("Area")); },
                           System::InvalidCastException::GetScriptingClassStatic());
}

// A key twice, or no item list: the failure is logged and the counts keep
// what was added before it.
TEST_F(PowerUpTest, AFailedCountKeepsWhatCameBefore)
{
    PowerUpInventory* inventory = NewInventory({{"Area", 2}, {"Area", 5}, {"Line", 1}});
    TestLog::ExpectError("ArgumentException: An item with the same key has already been added.");
    TestLog::ExpectError(kCountsBuildError);
    int errors = ErrorLines();
    inventory->BuildCounts();
    EXPECT_EQ(inventory->Counts->get_Count(), 1);
    EXPECT_EQ(inventory->CountOf(String::New("Area")), 5);

    inventory->Items = nullptr;
    TestLog::ExpectError("NullReferenceException");
    TestLog::ExpectError(kCountsBuildError);
    inventory->BuildCounts();
    EXPECT_EQ(inventory->Counts->get_Count(), 0);
    EXPECT_EQ(ErrorLines() - errors, 2);  // the exceptions are reported apart
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::ItemNotes, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "ItemNotes", ITEM_NOTES_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::ProbeItem, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "ProbeItem", PROBE_ITEM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::StoredCounts, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "StoredCounts", TAVIX_NO_MEMBERS);
