// The map's level numbers built from digit prefabs, and the camera placed by
// the level range of the catalogue's current level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Map/LevelMapRoot.h"
#include "Game/Map/MapCamera.h"
#include "Game/Map/MapDigits.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace DataTests
{
using namespace Game::Data;
using namespace Game::Map;

namespace
{
using TavixEngine::Vector3;

// Fixture for the digit display. It reads results back as child names and local positions, so each
// test can compare a whole row at once.
class MapDigitsTest : public LevelScene
{
protected:
    // A display whose set has a prefab named by each digit but the missing one.
    DigitNumberDisplay* NewDisplay(float spacing, int missing = -1)
    {
        // Slot d holds the prefab named by the digit d, so a copy's name later tells which digit
        // was placed. The missing index is skipped, which leaves that slot unassigned.
        auto* digits = NewAsset<DigitPrefabSet>();
        digits->Prefabs = System::ArrayOf<TavixEngine::GameObject*>::New(10);
        for (int d = 0; d < 10; ++d)
            if (d != missing)
                (*digits->Prefabs)[d] = Managed(NewGameObject(std::to_string(d).c_str()));
        auto* display = AddNew<DigitNumberDisplay>("Number");
        display->Digits = digits;
        display->Spacing = spacing;
        return display;
    }
    // Each child's name and local x, in child order.
    static std::vector<std::pair<std::string, float>> Shown(DigitNumberDisplay* display)
    {
        // The names carry the "(Clone)" ending that instantiating a prefab adds, so the expected
        // rows spell it out.
        std::vector<std::pair<std::string, float>> shown;
        TavixEngine::Transform* t = display->get_transform();
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            shown.emplace_back(Utf8(t->GetChild(i)->get_gameObject()->get_name()),
                               t->GetChild(i)->get_localPosition().x);
        return shown;
    }
    using Row = std::vector<std::pair<std::string, float>>;
};

TEST_F(MapDigitsTest, ANumbersDigitsAreCentredOnTheDisplay)
{
    // The expected x of digit i out of n is (i - (n - 1) / 2) * spacing. For 45 at spacing 0.5
    // that gives -0.25 and 0.25, and for 120 at spacing 1 it gives -1, 0 and 1.
    struct Case
    {
        int32_t number;
        float spacing;
        int missing;
        Row shown;
    };
    // Zero and negative numbers are expected to show nothing at all, not a "0" or a sign. In the
    // 121 case the row still counts as three places wide, so the two ones stay at -1 and 1 instead
    // of closing up.
    const Case cases[] = {
        {120, 1.0f, -1, {{"1(Clone)", -1.0f}, {"2(Clone)", 0.0f}, {"0(Clone)", 1.0f}}},
        {7, 2.0f, -1, {{"7(Clone)", 0.0f}}},
        {45, 0.5f, -1, {{"4(Clone)", -0.25f}, {"5(Clone)", 0.25f}}},
        {0, 1.0f, -1, {}},
        {-3, 1.0f, -1, {}},
        // A digit without a prefab leaves its place empty.
        {121, 1.0f, 2, {{"1(Clone)", -1.0f}, {"1(Clone)", 1.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.number);
        // A fresh display for each case keeps the digits of an earlier number out of the child
        // list.
        DigitNumberDisplay* display = NewDisplay(c.spacing, c.missing);
        display->Show(c.number);
        // The floats are compared exactly, which works because each expected position is a binary
        // fraction. A new case with a spacing such as 0.1 could fail on rounding alone.
        EXPECT_EQ(Shown(display), c.shown);
    }
}

TEST_F(MapDigitsTest, ClearDestroysEveryDigit)
{
    DigitNumberDisplay* display = NewDisplay(1.0f);
    display->Show(98);
    // The digits are collected before Clear, because the emptied transform can no longer lead to
    // them.
    std::vector<TavixEngine::GameObject*> digits;
    TavixEngine::Transform* t = display->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        digits.push_back(t->GetChild(i)->get_gameObject());
    // An assertion that stops the test: with an empty list the loop below would pass without
    // checking anything.
    ASSERT_EQ(digits.size(), 2u);
    display->Clear();
    Frame();  // destruction completes at the end of the frame
    // The pointers themselves stay non-null after destruction, so the object's own conversion to
    // bool is asked whether it still lives.
    for (TavixEngine::GameObject* digit : digits)
        EXPECT_FALSE(TavixEngine::Object::op_Implicit(digit));
    EXPECT_EQ(t->get_childCount(), 0);
}

// Fixture for the camera placer: a root with two anchors, a placer on its own camera and helpers
// that read back what Refresh changed.
class MapCameraTest : public LevelScene
{
protected:
    // Adds the anchor to the root's list as well, so the root must already have its CameraAnchors
    // list.
    MapCameraAnchor* NewAnchor(LevelMapRoot* root, int32_t first, int32_t last, float fov,
                               Vector3 at, Vector3 offset)
    {
        auto* anchor = AddNew<MapCameraAnchor>("Anchor");
        anchor->FirstLevel = first;
        anchor->LastLevel = last;
        anchor->FieldOfView = fov;
        anchor->Offset = offset;
        anchor->get_transform()->set_position(at);
        root->CameraAnchors->Add(anchor);
        return anchor;
    }
    LevelMapRoot* NewRoot()
    {
        auto* root = AddNew<LevelMapRoot>("Map");
        root->CameraAnchors = New<MapCameraAnchorList>();
        // The order matters: the anchor added first is the one expected for a level that no range
        // covers.
        NewAnchor(root, 1, 20, 40.0f, {0, 0, -10}, {0, 0, 0});
        // With its offset this anchor should put the camera at (0 + 1, 30 + 2, -10 + 3) = (1, 32,
        // -7).
        NewAnchor(root, 21, 40, 50.0f, {0, 30, -10}, {1, 2, 3});
        return root;
    }
    // A placer on a camera, with its four objects, all active.
    MapCameraPlacer* NewPlacer()
    {
        ::GameObject& eyes = NewGameObject("Eyes", false);
        // The member follows the newest placer, so a test that makes several always reads the
        // camera of the last one.
        m_Camera = Managed(eyes)->AddComponent<TavixEngine::Camera>();
        MapCameraPlacer* placer = Add<MapCameraPlacer>(eyes);
        placer->MapObjectA = Managed(NewGameObject("MapA"));
        placer->MapObjectB = Managed(NewGameObject("MapB"));
        placer->FallbackObjectA = AddNew<DigitNumberDisplay>("FallbackA");  // any component
        placer->FallbackObjectB = AddNew<DigitNumberDisplay>("FallbackB");
        return placer;
    }
    // The order is map A, map B, fallback A, fallback B. The fallbacks are held as components, so
    // their state is read through their game objects.
    static std::vector<bool> Shown(MapCameraPlacer* placer)
    {
        return {placer->MapObjectA->get_activeSelf(), placer->MapObjectB->get_activeSelf(),
                placer->FallbackObjectA->get_gameObject()->get_activeSelf(),
                placer->FallbackObjectB->get_gameObject()->get_activeSelf()};
    }

    // The game log's warnings of an uncovered level so far.
    static size_t Warnings()
    {
        size_t warnings = 0;
        // Only the start of a line is compared, so the level number and the ending don't matter
        // here. The count covers the log so far, and callers take the difference around a call.
        for (const std::string& line : LogLines())
            warnings += line.rfind(kNoCameraAnchorWarning, 0) == 0 ? 1 : 0;
        return warnings;
    }

    TavixEngine::Camera* m_Camera = nullptr;
};

TEST_F(MapCameraTest, TheAnchorOfTheCurrentLevelsRangePlacesTheCamera)
{
    struct Case
    {
        int32_t level;
        float fov;
        Vector3 at;
        size_t warnings;
    };
    // Levels 20 and 21 sit on either side of the border between the two ranges and 40 is the last
    // one covered, so both ends of a range count as inside it.
    const Case cases[] = {
        {1, 40.0f, {0, 0, -10}, 0},  {20, 40.0f, {0, 0, -10}, 0}, {21, 50.0f, {1, 32, -7}, 0},
        {40, 50.0f, {1, 32, -7}, 0}, {99, 40.0f, {0, 0, -10}, 1},  // beyond every range: the first,
                                                                   // with a warning
    };
    LevelMapRoot* root = NewRoot();
    LevelCatalog* catalog = CatalogWith(NewTable({{1, {20, 20}}}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        catalog->set_CurrentLevel(c.level);
        MapCameraPlacer* placer = NewPlacer();
        const size_t warningsBefore = Warnings();
        // The warning has to be announced before Refresh, which is the call that logs it.
        if (c.warnings != 0)
            TestLog::ExpectWarning(kNoCameraAnchorWarning + std::to_string(c.level) +
                                   kNoCameraAnchorWarningEnd);
        placer->Refresh();
        // The test never hands the root to the placer, so this shows that Refresh found it by
        // itself.
        EXPECT_EQ(placer->MapRoot, root);
        EXPECT_EQ(m_Camera->get_fieldOfView(), c.fov);
        const Vector3 at = m_Camera->get_transform()->get_position();
        EXPECT_EQ(std::vector<float>({at.x, at.y, at.z}),
                  std::vector<float>({c.at.x, c.at.y, c.at.z}));
        EXPECT_EQ(Warnings() - warningsBefore, c.warnings);
        EXPECT_EQ(Shown(placer), (std::vector<bool>{true, true, false, false}));
    }
}

TEST_F(MapCameraTest, WithoutAMapRootTheFallbackObjectsShowAndTheCameraStays)
{
    CatalogWith(NewTable({{1, {20}}}))->set_CurrentLevel(3);
    MapCameraPlacer* placer = NewPlacer();
    // 33 differs from both anchors' fields of view, 40 and 50, so a placement made by mistake
    // would show.
    m_Camera->set_fieldOfView(33.0f);
    placer->Refresh();
    EXPECT_EQ(placer->Anchor, nullptr);
    EXPECT_EQ(m_Camera->get_fieldOfView(), 33.0f);
    // NewPlacer leaves all four objects active, so the two map objects must have been switched off
    // by Refresh.
    EXPECT_EQ(Shown(placer), (std::vector<bool>{false, false, true, true}));
    // Dismissed, the placer's object goes inactive.
    placer->Dismiss();
    EXPECT_FALSE(placer->get_gameObject()->get_activeSelf());
}
}  // namespace
}  // namespace DataTests
