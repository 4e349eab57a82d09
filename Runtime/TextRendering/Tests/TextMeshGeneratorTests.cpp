// The cache of laid-out texts and the text module that runs it.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/DeviceResourceCallbacks.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/ITextRendering.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/TextRendering/Tests/LayoutTestFont.h"
#include "Runtime/TextRendering/TextLayout.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

using namespace TextRenderingPrivate;

namespace
{
const ColorRGBA32 kWhite(255, 255, 255, 255);

// The base members are built in the order clock, time manager, font, and the constructor body then
// empties the shared cache, so each test starts with no entries. The destructor body runs while
// the clock and the time manager still exist.
class TextMeshGeneratorTest : public ::testing::Test
{
protected:
    // Other suites in the same process may leave texts in the shared cache.
    TextMeshGeneratorTest() : m_Font(NewLayoutTestFont()) { FlushTextMeshGenerators(); }
    ~TextMeshGeneratorTest() override
    {
        // The entries were laid out with m_Font, so they go while the font still exists.
        FlushTextMeshGenerators();
        DestroySingleObject(m_Font);
    }

    // The fifth argument passed on, false here, is the one that switches markup on: the material
    // test passes true there and gets its tags read. The text is a C string, so it ends at its
    // first null character.
    TextMeshGenerator* Get(const char* text, int anchor = 0, int alignment = 0,
                           ColorRGBA32 color = kWhite, int fontSize = 0, bool pixelCorrect = false)
    {
        return GetTextMeshGenerator(UTF16String(text), m_Font, anchor, alignment, false,
                                    pixelCorrect, color, fontSize, 0, 4, 1, 0);
    }
    // Moves the frame count alone. No frame step runs, so a test that wants old entries dropped
    // has to call ExpireTextMeshGenerators itself.
    void NextFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Time->Update();
    }

    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    Font* m_Font;
};

TEST_F(TextMeshGeneratorTest, SameSettingsGiveOneEntryAndOneMesh)
{
    TextMeshGenerator* first = Get("ab\ncd");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, first->m_Mesh);
    EXPECT_EQ(first, Get("ab\ncd"));
    EXPECT_EQ(1u, GetTextMeshGenerators().size());

    const Mesh& mesh = *first->m_Mesh;
    // Six quads of four vertices: the five characters, line break included, and the line end. The
    // break and the end draw nothing, so the indices are those of four letters, 4 x 6 = 24.
    EXPECT_EQ(24u, mesh.GetVertexCount());
    EXPECT_EQ(1, mesh.GetSubMeshCount());
    EXPECT_EQ(24u, mesh.GetTotalIndexCount());
    EXPECT_EQ(61, mesh.GetHideFlags());
    // The block is 12 wide and two lines of 12 high.
    EXPECT_EQ(6.0f, mesh.GetBounds().m_Center.x);
    EXPECT_EQ(12.0f, mesh.GetBounds().m_Center.y);
    EXPECT_EQ(6.0f, mesh.GetBounds().m_Extent.x);
    EXPECT_EQ(12.0f, mesh.GetBounds().m_Extent.y);
    // One cursor before each of the five characters and one at the end. Cursors 0 to 2 are on the
    // first line, so cursor 4, between "c" and "d", is one line height down.
    ASSERT_EQ(6u, first->m_CursorPositions.size());
    EXPECT_EQ(12.0f, first->m_CursorPositions[4].y);
}

TEST_F(TextMeshGeneratorTest, AMeshDestroyedUnderTheCacheIsMadeAgainAndNotDestroyedTwice)
{
    TextMeshGenerator* entry = Get("ab");
    ASSERT_NE(nullptr, entry->m_Mesh);
    const uint32_t vertexCount = entry->m_Mesh->GetVertexCount();
    DestroySingleObject(entry->m_Mesh);  // as the engine's clean-up does before the flush
    // The same entry has to come back with a new mesh, so finding an entry is not enough: the
    // lookup must also notice that its mesh is gone.
    EXPECT_EQ(entry, Get("ab"));
    ASSERT_NE(nullptr, entry->m_Mesh);
    EXPECT_EQ(vertexCount, entry->m_Mesh->GetVertexCount());

    // This time no lookup comes between, so the flush meets an entry whose mesh is already
    // destroyed and must still remove the entry.
    DestroySingleObject(entry->m_Mesh);
    FlushTextMeshGenerators();
    EXPECT_EQ(0u, GetTextMeshGenerators().size());
}

TEST_F(TextMeshGeneratorTest, UnusedEntriesExpireAfterFiveFrames)
{
    TextMeshGenerator* white = Get("a");
    TextMeshGenerator* red = Get("a", 0, 0, ColorRGBA32(255, 0, 0, 255));
    EXPECT_NE(white, red);
    // White is asked for once, before the loop, while red is asked for in every frame. After five
    // updates white is five frames old and stays; the sixth update makes it too old.
    for (int frame = 1; frame <= 5; ++frame)
    {
        NextFrames(1);
        Get("a", 0, 0, ColorRGBA32(255, 0, 0, 255));
        ExpireTextMeshGenerators();
    }
    EXPECT_EQ(2u, GetTextMeshGenerators().size());
    NextFrames(1);
    // The request renews red's age, so it has to come before the expiry call.
    Get("a", 0, 0, ColorRGBA32(255, 0, 0, 255));
    ExpireTextMeshGenerators();
    ASSERT_EQ(1u, GetTextMeshGenerators().size());
    EXPECT_EQ(red, GetTextMeshGenerators()[0]);
}

TEST_F(TextMeshGeneratorTest, AnchorNineFindsAnyAnchorAndIsStoredAsZero)
{
    TextMeshGenerator* lowerRight = Get("a", 8, 2);
    // Anchor 9 matches the entry stored with anchor 8, and the alignment is not compared either: 0
    // is asked for and the entry with 2 comes back.
    EXPECT_EQ(lowerRight, Get("a", 9, 0));
    // No entry for "b" exists, so one is made. The anchor falls back to 0, but the requested
    // alignment is kept.
    TextMeshGenerator* fresh = Get("b", 9, 1);
    EXPECT_EQ(0, fresh->m_Anchor);
    EXPECT_EQ(1, fresh->m_Alignment);
}

TEST_F(TextMeshGeneratorTest, AlignmentThreeFollowsTheAnchorsColumn)
{
    TextMeshGenerator* entry = Get("a", 5, 3);
    // The column is the anchor modulo 3: 5 gives 2 and 7 gives 1. It is worked out before the
    // lookup, so asking for alignment 3 or 2 at anchor 5 finds one entry. Anchor 12 is outside 0
    // to 8 and leaves the 3 as it is.
    EXPECT_EQ(2, entry->m_Alignment);
    EXPECT_EQ(entry, Get("a", 5, 2));
    EXPECT_EQ(1, Get("a", 7, 3)->m_Alignment);
    EXPECT_EQ(3, Get("a", 12, 3)->m_Alignment);
}

TEST_F(TextMeshGeneratorTest, BitmapFontDropsSizeOverridesWarningOnce)
{
    // One expected warning covers all three requests: it comes when the entry is made, and the
    // later requests, with size 0 or 20, find that entry.
    TestLog::ExpectWarning("Font size and style overrides are only supported for dynamic fonts.");
    TextMeshGenerator* sized = Get("a", 0, 0, kWhite, 20);
    EXPECT_EQ(0, sized->m_FontSize);
    EXPECT_EQ(sized, Get("a", 0, 0, kWhite, 0));
    EXPECT_EQ(sized, Get("a", 0, 0, kWhite, 20));
}

TEST_F(TextMeshGeneratorTest, CutTextMeshTakesOnlyTheWrittenVertices)
{
    TestLog::ExpectError("String too long for TextMeshGenerator. Cutting off characters.");
    // With its line end this text needs 16384 quads, or 65536 vertices, one quad more than is
    // written. The mesh must be sized by the 65532 written vertices, not by the length of the
    // text.
    const std::string text(16383, '.');
    TextMeshGenerator* entry = Get(text.c_str());
    EXPECT_EQ(4u * 16383, entry->m_Mesh->GetVertexCount());
    EXPECT_EQ(6u * 16382, entry->m_Mesh->GetTotalIndexCount());
}

TEST_F(TextMeshGeneratorTest, MaterialsBecomeSubmeshes)
{
    TextMeshGenerator* entry = GetTextMeshGenerator(
        UTF16String("a<material=2>b</material>"), m_Font, 0, 0, true, false, kWhite, 0, 0, 4, 1, 0);
    // The highest material number sets the count: number 2 needs submeshes 0 to 2, and the unused
    // 1 stays as an empty one, so that a submesh's index is still its material number.
    EXPECT_EQ(3, entry->m_Mesh->GetSubMeshCount());
    EXPECT_EQ(6u, entry->m_Mesh->GetSubMesh(0).indexCount);
    EXPECT_EQ(0u, entry->m_Mesh->GetSubMesh(1).indexCount);
    EXPECT_EQ(6u, entry->m_Mesh->GetSubMesh(2).indexCount);
}

TEST(TextMeshGeneratorOffsetTest, AnchorsPlaceTheBlockInTheRectangle)
{
    // Across, the offset is the rectangle's own left, middle or right (10, 60, 110), whatever the
    // block's width. Down, the block's height of 13 counts: the middle row gives 20 + (50 - 13) /
    // 2 = 38.5, which pixel correction makes 39, and the lower row 20 + 50 - 13 = 57. Anchors
    // outside 0 to 8 give zero, not the rectangle's corner.
    const Rectf rect(10, 20, 100, 50);
    const struct
    {
        int anchor;
        bool pixelCorrect;
        float x, y;
    } cases[] = {
        {0, false, 10, 20},    {1, false, 60, 20},     {2, false, 110, 20}, {3, false, 10, 38.5f},
        {4, false, 60, 38.5f}, {5, false, 110, 38.5f}, {6, false, 10, 57},  {7, false, 60, 57},
        {8, false, 110, 57},   {4, true, 60, 39},      {9, false, 0, 0},    {-1, true, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.anchor);
        TextMeshGenerator entry;
        entry.m_Rect = Rectf(0, 0, 40, 13);
        entry.m_Anchor = c.anchor;
        entry.m_PixelCorrect = c.pixelCorrect;
        const Vector2f offset = entry.GetTextOffset(rect);
        EXPECT_EQ(c.x, offset.x);
        EXPECT_EQ(c.y, offset.y);
    }
}

TEST_F(TextMeshGeneratorTest, CursorPositionsAreClampedAndOffset)
{
    TextMeshGenerator* entry = Get("ab");
    const Rectf rect(10, 20, 100, 50);
    // "ab" has cursors 0 to 2, 6 apart from x = 10. Indices below 0 act as 0 and those above 2 act
    // as 2, so 1000 gives 10 + 12 = 22.
    const struct
    {
        int index;
        float x;
    } cases[] = {{-5, 10}, {0, 10}, {1, 16}, {2, 22}, {3, 22}, {1000, 22}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        const Vector2f position = entry->GetCursorPosition(rect, c.index);
        EXPECT_EQ(c.x, position.x);
        EXPECT_EQ(20.0f, position.y);
    }
}

TEST_F(TextMeshGeneratorTest, CursorIndexAtAPoint)
{
    // Lines "abc" (cursors 0 to 3) and "de" (4 to 6) of 12, from (10, 20).
    TextMeshGenerator* entry = Get("abc\nde");
    const Rectf rect(10, 20, 100, 50);
    // The height picks the line first, then the nearest cursor on it wins. At (17, 37) the second
    // line, from 32 to 44, is hit; 17 is 7 into it, nearer the cursor at 6 than the one at 12,
    // which gives 5. Above or below the text, x has no say.
    const struct
    {
        float x, y;
        int index;
    } cases[] = {
        {0, 25, 0},                             // left of the first line
        {200, 25, 3},                           // right of it: its line end
        {17, 25, 1},                            // nearer the second cursor
        {0, 37, 4},                             // left of the second line
        {200, 37, 6}, {17, 37, 5}, {50, 0, 0},  // above the text
        {50, 500, 6},                           // below it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(c.index, entry->GetCursorIndexAtPosition(rect, Vector2f(c.x, c.y)));
    }
}

// Notes whether the module was running before the test and puts that state back afterwards. This
// destructor runs before the base class's, so the module is restored before the last flush and
// before the font goes.
class TextRenderingModuleTest : public TextMeshGeneratorTest
{
protected:
    TextRenderingModuleTest() { m_WasStarted = GetITextRendering() != nullptr; }
    ~TextRenderingModuleTest() override
    {
        // The test may have left the module in the wanted state already, so creating or destroying
        // it a second time has to be harmless.
        if (m_WasStarted)
            CreateTextRenderingModule();
        else
            DestroyTextRenderingModule();
    }
    bool m_WasStarted = false;
};

TEST_F(TextRenderingModuleTest, InterfaceExistsOnlyWhileTheModuleRuns)
{
    // Gives a known start, whether or not the module was running.
    DestroyTextRenderingModule();
    EXPECT_EQ(nullptr, GetITextRendering());
    EXPECT_EQ(nullptr, GetFrameStep(FrameStep::TextCacheUpdate));
    CreateTextRenderingModule();
    ASSERT_NE(nullptr, GetITextRendering());
    EXPECT_NE(nullptr, GetFrameStep(FrameStep::TextCacheUpdate));
    TextMeshGenerator* entry = GetITextRendering()->GetTextMeshGenerator(
        UTF16String("ab"), m_Font, 0, 0, false, false, kWhite, 0, 0, 4, 1, 0);
    ASSERT_NE(nullptr, entry);
    // Cursor 1 is one 6-wide cell in, and the empty rectangle at the origin adds nothing.
    EXPECT_EQ(6.0f, GetITextRendering()->GetCursorPosition(*entry, Rectf(0, 0, 0, 0), 1).x);
    DestroyTextRenderingModule();
    EXPECT_EQ(nullptr, GetITextRendering());
    EXPECT_EQ(0u, GetTextMeshGenerators().size());
}

TEST_F(TextRenderingModuleTest, SceneLoadsAndDeviceReleasesDropTheLayouts)
{
    // The module has to run here, as it is what ties the cache to the two callbacks invoked below.
    CreateTextRenderingModule();
    TextMeshGenerator* first = Get("a");
    GetGlobalCallbacks().didLoadScene.Invoke();
    EXPECT_EQ(0u, GetTextMeshGenerators().size());
    // The cache is filled again before each event, so that an empty cache afterwards is the work
    // of that event and not of the one before.
    Get("a");
    GetDeviceResourceCallbacks().releaseResources.Invoke();
    EXPECT_EQ(0u, GetTextMeshGenerators().size());
    Get("a");
    RebuildAllTextMeshes();
    EXPECT_EQ(0u, GetTextMeshGenerators().size());
    (void)first;
}
}  // namespace
