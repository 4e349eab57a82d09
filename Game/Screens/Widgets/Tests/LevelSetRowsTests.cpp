// The level list's rows: the progress picture by the highest unlocked level
// and the spots' offsets, the completion mark and the number sign.

#include <gtest/gtest.h>

#include <string>

#include "Game/Screens/Widgets/LevelSetRows.h"
#include "Game/Screens/Widgets/Tests/WidgetPopupScene.h"
#include "Runtime/UI/Image.h"

namespace DataTests
{
namespace
{
using TavixEngine::Sprite;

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
        auto* progress = AddScripted<LevelSetProgress>(object);
        progress->Picture = AddScripted<TavixEngine::UI::Image>(NewGameObject("Picture"));
        progress->CompleteSprite = complete;
        for (int32_t offset : offsets)
        {
            ::GameObject& child = NewGameObject("Spot");
            Managed(child)->get_transform()->SetParent(Managed(object)->get_transform(), false);
            auto* spot = AddScripted<LevelSpot>(child);
            spot->Offset = offset;
            spot->ProgressSprite =
                NewSprite("offset " + std::to_string(offset) + " #" +
                          std::to_string(progress->get_transform()->get_childCount()));
        }
        Managed(object)->SetActive(true);
        return progress;
    }
    static std::string PictureOf(LevelSetProgress* progress)
    {
        TavixEngine::UI::Image* picture = progress->Picture;
        if (!picture->get_enabled())
            return "disabled";
        Sprite* sprite = picture->get_overrideSprite();
        return sprite == nullptr ? "none" : Utf8(sprite->get_name());
    }

    LevelCatalog* catalog = nullptr;
    Sprite* complete = nullptr;
};

// The picture follows the highest unlocked level (one past the last result).
TEST_F(LevelSetRowsTest, TheProgressPictureIsTheGreatestOffsetNotAboveTheIndex)
{
    struct Case
    {
        int32_t lastResult;
        std::initializer_list<int32_t> offsets;
        int32_t index;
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
    EXPECT_FALSE(row->CompletionMark->get_gameObject()->get_activeSelf());
    EXPECT_EQ(row->Progress->Spots, nullptr) << "not before the end of the frame";
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_NE(row->Progress->Spots, nullptr);
    EXPECT_EQ(row->Progress->Spots->get_Item(2)->LevelNumber, 10);
    EXPECT_EQ(PictureOf(row->Progress), "offset 3 #2");

    for (auto [last, done] : {std::pair{11, false}, std::pair{12, true}, std::pair{13, true}})
    {
        SetResults({{last, 3}});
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
}  // namespace
}  // namespace DataTests
