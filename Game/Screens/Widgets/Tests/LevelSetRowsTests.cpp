// The level list's rows: the progress picture by the highest unlocked level
// and the spots' offsets, the completion mark and the number sign.

#include <gtest/gtest.h>

#include <string>

#include "Game/Data/Levels/LevelTable.h"
#include "Game/Online/Users/UserLists.h"
#include "Game/Screens/Widgets/LevelSetRows.h"
#include "Game/Screens/Widgets/Tests/WidgetPopupScene.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/Image.h"

namespace DataTests
{
using namespace Game::Data;

namespace
{
using TavixEngine::Sprite;

// Drives the level list's rows, progress pictures, spots and signs over a small level table and
// checks what they leave on screen. SetUp makes one group with levels 1-3 in its first set and
// 4-12 in its second; the tests use the second, GetSet(1, 1), so a spot's level is its offset plus
// 4. SetResults fixes the player's last result, from which the unlocked level follows, and Frame
// runs the routines that a Setup call starts. SetUpSpots reads the shared playerMarker and
// signPrefab, so a test assigns playerMarker, and signPrefab if it wants signs, before calling it.
class LevelSetRowsTest : public WidgetPopupScene
{
protected:
    void SetUp() override
    {
        WidgetPopupScene::SetUp();
        // Group 1: levels 1-3, then the set of levels 4-12.
        catalog = CatalogWith(NewTable({{1, {3, 9}}}));
        catalog->EnsureLoaded();
        complete = NewSprite("complete");
    }
    // A row's progress picture with spots of these offsets, each with its own sprite.
    LevelSetProgress* NewProgress(std::initializer_list<int32_t> offsets)
    {
        ::GameObject& object = NewGameObject("Progress", false);
        // The object starts inactive and is switched on only at the end, so the component becomes
        // active with its picture, sprite and spots already in place.
        auto* progress = AddScripted<LevelSetProgress>(object);
        progress->Picture = AddScripted<TavixEngine::UI::Image>(NewGameObject("Picture"));
        progress->CompleteSprite = complete;
        for (int32_t offset : offsets)
        {
            ::GameObject& child = NewGameObject("Spot");
            Managed(child)->get_transform()->SetParent(Managed(object)->get_transform(), false);
            auto* spot = AddScripted<LevelSpot>(child);
            spot->Offset = offset;
            // The name joins the offset with the child count after this spot was added, so spots
            // of equal offset stay distinguishable. With offsets {6, 3, 3, 0} the first 3 is
            // "offset 3 #2" and the second "offset 3 #3".
            spot->ProgressSprite =
                NewSprite("offset " + std::to_string(offset) + " #" +
                          std::to_string(progress->get_transform()->get_childCount()));
        }
        Managed(object)->SetActive(true);
        return progress;
    }
    // Reduces the picture to one string for comparison: "disabled" when the image is off, "none"
    // when it is on without an override sprite, else that sprite's name. The image's base sprite
    // is not looked at.
    static std::string PictureOf(LevelSetProgress* progress)
    {
        TavixEngine::UI::Image* picture = progress->Picture;
        if (!picture->get_enabled())
            return "disabled";
        Sprite* sprite = picture->get_overrideSprite();
        return sprite == nullptr ? "none" : Utf8(sprite->get_name());
    }

    // A picture view with a pointer turned by the angles, on an object of its own.
    Game::Online::UserPictureView* NewPictureView(const char* name, bool active,
                                                  TavixEngine::Vector3 pointerAngles)
    {
        ::GameObject& object = NewGameObject(name, false);
        Managed(object)->AddComponent<TavixEngine::RectTransform>();
        auto* view = AddScripted<Game::Online::UserPictureView>(object);
        ::GameObject& pointer = NewGameObject("Pointer");
        Managed(pointer)->get_transform()->SetParent(Managed(object)->get_transform(), false);
        view->Pointer = AddScripted<TavixEngine::UI::Image>(pointer);
        view->Pointer->get_transform()->set_rotation(TavixEngine::Quaternion::Euler(pointerAngles));
        Managed(object)->SetActive(active);
        return view;
    }
    // A spot of the offset under a progress object, with its two markers.
    LevelSpot* NewSpot(TavixEngine::Transform* parent, int32_t offset)
    {
        ::GameObject& object = NewGameObject("Spot", false);
        Managed(object)->AddComponent<TavixEngine::RectTransform>();
        Managed(object)->get_transform()->SetParent(parent, false);
        auto* spot = AddScripted<LevelSpot>(object);
        spot->Offset = offset;
        // Selects MarkerA as the spot's marker, which is why the tests compare Marker with
        // MarkerA.
        spot->UseMarkerA = true;
        // The turned pointer and the position (3, 4, 0) set below are recognisable values, so a
        // test can tell that a replacement marker took its place and angles from this one.
        spot->MarkerA = NewPictureView("MarkerA", true, {0.0f, 30.0f, 20.0f});
        spot->MarkerA->get_transform()->SetParent(spot->get_transform(), false);
        spot->MarkerA->get_transform()->set_localPosition({3.0f, 4.0f, 0.0f});
        spot->MarkerB = NewPictureView("MarkerB", true, {});
        Managed(object)->SetActive(true);
        return spot;
    }
    // A set's spots of these offsets set up through their progress picture,
    // with the player's marker and sign prefabs; the routines run.
    std::vector<LevelSpot*> SetUpSpots(LevelSet* set, std::initializer_list<int32_t> offsets)
    {
        ::GameObject& object = NewGameObject("Progress", false);
        auto* progress = AddScripted<LevelSetProgress>(object);
        std::vector<LevelSpot*> spots;
        for (int32_t offset : offsets)
            spots.push_back(NewSpot(Managed(object)->get_transform(), offset));
        Managed(object)->SetActive(true);
        progress->Setup(set, playerMarker->get_gameObject(), nullptr, signPrefab);
        // Setup leaves its work to routines that spread over several frames. Callers read
        // LevelNumber and Marker right after this method returns, so the frames have to run here.
        for (int i = 0; i < 12; ++i)
            Frame();
        return spots;
    }

    LevelCatalog* catalog = nullptr;
    Sprite* complete = nullptr;
    Game::Online::UserPictureView* playerMarker = nullptr;
    TavixEngine::GameObject* signPrefab = nullptr;
};

// The picture follows the highest unlocked level (one past the last result).
TEST_F(LevelSetRowsTest, TheProgressPictureIsTheGreatestOffsetNotAboveTheIndex)
{
    // The index is the unlocked level minus 4, the set's first level. A last result of 7 unlocks
    // level 8, so the index is 4 and the greatest offset not above it is 3. A last result of 12 is
    // the set's last level and gives INT32_MAX; 2 unlocks level 3, before the set, and gives -1.
    struct Case
    {
        int32_t lastResult;
        std::initializer_list<int32_t> offsets;
        int32_t index;
        // A valid index can still end in "disabled": at index 1 the offsets 3 and 6 are both too
        // high.
        std::string picture;
    } cases[] = {
        {12, {0, 3, 6}, INT32_MAX, "complete"},  // past the set's last level
        {2, {0, 3, 6}, -1, "disabled"},          // before its first: no spot qualifies
        {7, {0, 3, 6}, 4, "offset 3 #2"},
        {9, {0, 3, 6}, 6, "offset 6 #3"},
        {8, {6, 3, 3, 0}, 5, "offset 3 #2"},  // equal offsets: the first in hierarchy order
        {4, {3, 6}, 1, "disabled"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lastResult);
        SetResults({{c.lastResult, 3}});
        LevelSetProgress* progress = NewProgress(c.offsets);
        progress->Set = catalog->GetSet(1, 1);
        // Calling SetupSpots and Refresh directly gives the picture at once, without running
        // frames for the routine.
        progress->SetupSpots();
        EXPECT_EQ(progress->GetProgressIndex(), c.index);
        progress->Refresh();
        EXPECT_EQ(PictureOf(progress), c.picture);
    }
    LevelSetProgress* empty = NewProgress({0});
    EXPECT_EQ(empty->GetProgressIndex(), -1) << "without a set";
}

// The row hands its set to the picture, whose routine fills it in a few
// frames later; the completion mark waits for the table's last level.
TEST_F(LevelSetRowsTest, ARowFillsItsPictureOverFramesAndMarksTheTableDone)
{
    SetResults({{7, 3}});
    ::GameObject& object = NewGameObject("Row");
    auto* row = AddScripted<LevelSetRow>(object);
    row->Progress = NewProgress({0, 3, 6});
    row->ChecksCompletion = true;
    row->CompletionMark = AddScripted<TavixEngine::UI::Image>(NewGameObject("Done"));
    row->Setup(catalog->GetSet(1, 1), nullptr, nullptr, nullptr);
    // The last result is 7 and the table ends at level 12, so the mark is hidden as soon as Setup
    // returns, while the picture is still waiting.
    EXPECT_FALSE(row->CompletionMark->get_gameObject()->get_activeSelf());
    EXPECT_EQ(row->Progress->Spots, nullptr) << "not before the end of the frame";
    for (int i = 0; i < 8; ++i)
        Frame();
    ASSERT_NE(row->Progress->Spots, nullptr);
    // The third spot has offset 6, and 4 + 6 is level 10.
    EXPECT_EQ(row->Progress->Spots->get_Item(2)->LevelNumber, 10);
    EXPECT_EQ(PictureOf(row->Progress), "offset 3 #2");

    // Level 12 is the table's last, so 11 leaves the mark off and 12 turns it on. A result past
    // the table, 13, still counts as done.
    for (auto [last, done] : {std::pair{11, false}, std::pair{12, true}, std::pair{13, true}})
    {
        SetResults({{last, 3}});
        // The results changed after Setup, so the mark has to be worked out again.
        row->RefreshCompletionMark();
        EXPECT_EQ(row->CompletionMark->get_gameObject()->get_activeSelf(), done) << last;
    }
}

TEST_F(LevelSetRowsTest, ASignShowsItsNumberAndANegativeOneAsZero)
{
    auto* sign = AddNew<LevelSignView>("Sign");
    sign->SetNumber(7);  // no label: nothing
    sign->Label = AddScripted<TavixEngine::UI::Text>(NewGameObject("Label"));
    for (auto [number, text] : {std::pair{7, "7"}, std::pair{0, "0"}, std::pair{-3, "0"}})
    {
        sign->SetNumber(number);
        EXPECT_EQ(Utf8(sign->Label->get_text()), text);
    }
}

// The spot of the player's level (the highest unlocked one, or the last
// result's past the table) gets a new marker in its marker's place, its
// pointer mirrored; the others hide their markers without a friend there.
TEST_F(LevelSetRowsTest, TheSpotOfThePlayersLevelGetsTheMirroredPlayerMarker)
{
    // This view is only the template and stays inactive; the player's spot gets a new marker made
    // from it.
    playerMarker = NewPictureView("Player", false, {});
    struct Case
    {
        int32_t lastResult;
        int32_t markedOffset;  // -1: none
    };
    // A last result of 7 unlocks level 8, offset 4. After 12 there is no next level, so level 12
    // itself is marked, offset 8. A last result of 2 unlocks level 3, which is outside this set,
    // so no spot is marked.
    for (const Case& c : {Case{7, 4}, Case{12, 8}, Case{2, -1}})
    {
        SCOPED_TRACE(c.lastResult);
        SetResults({{c.lastResult, 3}});
        std::vector<LevelSpot*> spots = SetUpSpots(catalog->GetSet(1, 1), {0, 4, 8});
        for (LevelSpot* spot : spots)
        {
            const bool marked = spot->Offset == c.markedOffset;
            EXPECT_EQ(spot->LevelNumber, spot->Offset + 4);
            // An unmarked spot keeps MarkerA as its Marker, so a different pointer means that the
            // spot was given the player's marker.
            EXPECT_EQ(spot->Marker != spot->MarkerA, marked) << spot->Offset;
            // MarkerA is hidden on every spot here for two reasons: on the player's spot it was
            // replaced, and on the others no friend stands at the level.
            EXPECT_EQ(spot->MarkerA->get_gameObject()->get_activeSelf(), false) << spot->Offset;
            if (!marked)
                continue;
            auto* placed = spot->Marker->GetComponent<TavixEngine::RectTransform>();
            EXPECT_EQ(placed->get_parent(), spot->get_transform());
            EXPECT_FLOAT_EQ(placed->get_localPosition().x, 3.0f);
            const TavixEngine::Vector3 angles =
                spot->Marker->Pointer->get_transform()->get_rotation().get_eulerAngles();
            // MarkerA's pointer was turned by (0, 30, 20). Mirrored, y becomes 30 + 180 = 210 and
            // z becomes -20, which reads back as 340.
            EXPECT_NEAR(angles.y, 210.0f, 0.01f);
            EXPECT_NEAR(angles.z, 340.0f, 0.01f);
        }
    }
}

TEST_F(LevelSetRowsTest, ASpotShowsTheFirstFriendStandingAtItsLevel)
{
    // This puts the player at level 3, below the set, so no spot takes the player's marker and the
    // friends' pictures can be seen.
    SetResults({{2, 3}});
    // Level 5 is offset 1 and level 6 is offset 2. Nobody stands at level 4, and of the two
    // friends at level 6 bob is the one expected.
    Friend("ann", 5, 100.0f);
    Friend("bob", 6, 200.0f);
    Friend("cid", 6, 100.0f);
    playerMarker = NewPictureView("Player", false, {});
    std::vector<LevelSpot*> spots = SetUpSpots(catalog->GetSet(1, 1), {0, 1, 2});
    const char* shown[] = {"none", "ann", "bob"};
    for (int32_t i = 0; i < 3; ++i)
    {
        // The spot without a friend still has a Marker, only without a User, so the marker can be
        // followed here without a check.
        Game::Online::CloudUserRecord* user = spots[i]->Marker->User;
        EXPECT_EQ(user != nullptr ? Utf8(user->get_Id()) : std::string("none"), shown[i]);
        EXPECT_EQ(spots[i]->MarkerA->get_gameObject()->get_activeSelf(), i > 0);
    }
}

TEST_F(LevelSetRowsTest, OnlyAnUncompletedLevelThatAsksForOneGetsASign)
{
    playerMarker = NewPictureView("Player", false, {});
    ::GameObject& sign = NewGameObject("Sign");
    Managed(sign)->AddComponent<TavixEngine::RectTransform>();
    AddScripted<LevelSignView>(sign)->Label =
        AddScripted<TavixEngine::UI::Text>(NewGameObject("Label"));
    signPrefab = Managed(sign);
    SetResults({{4, 3}});  // level 4 completed
    struct Case
    {
        int32_t level;
        bool shows;
        int32_t number;
        const char* sign;  // nullptr: none
    };
    // Level 4 asks for a sign but is completed, and level 5 gets none while it does not ask. Once
    // it asks, it shows 9, and -2 is shown as 0.
    for (const Case& c : {Case{4, true, 9, nullptr}, Case{5, false, 9, nullptr},
                          Case{5, true, 9, "9"}, Case{5, true, -2, "0"}})
    {
        Game::Data::LevelDefinition* level = catalog->GetLevel(c.level);
        // The definition belongs to the catalogue that all cases share, so both fields are written
        // in every case. They must be set before SetUpSpots, where the spot decides on its sign.
        level->showsSign = c.shows;
        level->signNumber = c.number;
        // A single spot is enough; level 5 gives offset 1, which puts the spot at the level under
        // test.
        std::vector<LevelSpot*> spots = SetUpSpots(catalog->GetSet(1, 1), {c.level - 4});
        LevelSignView* shown = spots[0]->GetComponentInChildren<LevelSignView>();
        if (c.sign == nullptr)
        {
            EXPECT_EQ(shown, nullptr) << c.level << " " << c.shows;
            continue;
        }
        ASSERT_NE(shown, nullptr) << c.level;
        EXPECT_EQ(Utf8(shown->Label->get_text()), c.sign);
        EXPECT_EQ(shown->get_transform()->get_parent(), spots[0]->get_transform());
    }
}
}  // namespace
}  // namespace DataTests
