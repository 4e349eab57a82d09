/*
 * Checks the labels that show a piece's kind as a colour or a number, and the colour palette. The
 * fixture gives each label its own grey TextMesh and keeps a pointer to it, so a test can tell an
 * untouched label from a changed one. The colour label learns a kind from the static
 * VariantTile::VariantChosen event, the number label from the piece it is parented to.
 */
#include <gtest/gtest.h>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Pieces/TileLabels.h"
#include "ScriptInterface/ScriptingAPI/TextMesh.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using TavixEngine::Color;
using TavixEngine::TextMesh;

class TileLabelTest : public BoardScene
{
protected:
    void TearDown() override
    {
        // The event is static, so a label that heard no announcement would still be listening in
        // the next test.
        VariantTile::VariantChosen = nullptr;
        BoardScene::TearDown();
    }

    template <class T>
    T* NewLabel(TavixEngine::Transform* parent = nullptr)
    {
        // The object stays inactive until the mesh and its grey are in place, so the label finds
        // both when it wakes.
        GameObject& gameObject = NewGameObject("Label", false);
        if (parent != nullptr)
            Managed(gameObject)->get_transform()->set_parent(parent);
        mesh = Managed(gameObject)->AddComponent<TextMesh>();
        mesh->set_color(kGrey);
        T* label = Add<T>(gameObject);
        Managed(gameObject)->SetActive(true);
        return label;
    }

    VariantTile* NewVariantTile(TileKind kind)
    {
        auto* tile = AddNew<VariantTile>("Piece");
        tile->set_Kind(kind);
        return tile;
    }

    // The mesh keeps whole 255ths.
    static constexpr Color kGrey{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f};
    // Belongs to the latest NewLabel call; read it before making another label.
    TextMesh* mesh = nullptr;
};

// Allows a few units in the last place per channel, enough for different roundings of the same
// fraction.
void ExpectColour(Color actual, Color expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

TEST_F(TileLabelTest, TheColourLabelTakesTheFirstAnnouncedKindOnly)
{
    struct Case
    {
        int32_t first;
        Color expected;
    };
    const Case cases[] = {
        {1, {1.0f, 0.0f, 0.0f, 1.0f}},
        {2, {0.0f, 1.0f, 0.0f, 1.0f}},
        {3, {0.0f, 0.0f, 1.0f, 1.0f}},
        {4, {1.0f, 0.921568632f, 0.0156862754f, 1.0f}},
        {7, kGrey},  // no colour of its own, and the label stops listening all the same
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        NewLabel<TileVariantColourLabel>();
        // Start is called by hand, so both announcements come in this order without a frame.
        NewVariantTile(static_cast<TileKind>(c.first))->Start();
        NewVariantTile(TileKind::Blue)->Start();
        ExpectColour(mesh->get_color(), c.expected);
        EXPECT_EQ(VariantTile::VariantChosen, nullptr);
    }
}

TEST_F(TileLabelTest, TheNumberLabelWritesItsParentPiecesKind)
{
    VariantTile* tile = NewVariantTile(TileKind::Cyan);
    NewLabel<TileVariantNumberLabel>(tile->get_transform());
    Frame();
    EXPECT_EQ(mesh->get_text()->ToUTF8(), "5");

    NewLabel<TileVariantNumberLabel>();  // no parent piece: the text stays
    // Set before the frame in which a label writes, so the dash survives only if this one writes
    // nothing.
    mesh->set_text(System::String::New("-"));
    Frame();
    EXPECT_EQ(mesh->get_text()->ToUTF8(), "-");
}

TEST_F(TileLabelTest, ThePaletteHoldsSixteenOpaqueColoursWithTwoRepeatedPairs)
{
    System::ArrayOf<Color>* colours = ColourPalette::get_Colours();
    ASSERT_EQ(colours->get_Length(), 16);
    ExpectColour((*colours)[0], {221 / 255.0f, 79 / 255.0f, 97 / 255.0f, 1.0f});
    ExpectColour((*colours)[15], {9 / 255.0f, 72 / 255.0f, 83 / 255.0f, 1.0f});
    // Entries 7 and 13 are equal, as are 9 and 11, so a colour does not identify its index.
    ExpectColour((*colours)[7], (*colours)[13]);
    ExpectColour((*colours)[9], (*colours)[11]);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ((*colours)[i].a, 1.0f) << i;
}
}  // namespace
}  // namespace BoardTests
