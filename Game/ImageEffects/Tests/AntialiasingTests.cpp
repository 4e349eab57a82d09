// Antialiasing as its callback runs, against the recording surface: each
// mode's passes and values, the automatic choice of the first filter the
// platform runs, and the frames that copy because a filter cannot run.

#include <gtest/gtest.h>

#include "Game/ImageEffects/Antialiasing.h"
#include "Game/ImageEffects/Tests/EffectTestScene.h"
#include "Runtime/Testing/LogCapture.h"

namespace EffectTests
{
namespace
{
using namespace Game::ImageEffects;
using Lines = std::vector<std::string>;

// Holds one effect and two 64x32 textures, rebuilt for each test. The effect starts without
// shaders, so a test calls GiveShaders before it renders. Render returns the calls recorded during
// the callback as lines of text; comparing the whole list also catches extra calls and a wrong
// order.
class AntialiasingTest : public EffectScene
{
protected:
    void SetUp() override
    {
        // Runs first, so that the scene is set up before the textures and the effect are made.
        EffectScene::SetUp();
        source = NewTexture("src", 64, 32);
        destination = NewTexture("dst", 64, 32);
        effect = AddEffect<Antialiasing>(NewEye());
    }
    // The seven filters' shaders; those of the modes not in usable cannot run.
    void GiveShaders(std::vector<int32_t> usable = {0, 1, 2, 3, 4, 5, 6})
    {
        auto make = [&](const char* name, int32_t mode, int passes)
        {
            // A mode left out of the list still gets a shader, but one marked as unable to run, so
            // the field is not null.
            const bool runs = std::find(usable.begin(), usable.end(), mode) != usable.end();
            return NewShader(name, passes, runs);
        };
        // The last number is the pass count and has to cover the passes the tests expect: two for
        // edge normals (0 and 1), three for edge directed (0 to 2).
        effect->lumaDirectedShader = make("Test/LumaDirected", 0, 1);
        effect->edgeThresholdShader = make("Test/EdgeThreshold", 1, 1);
        effect->wideSpanShader = make("Test/WideSpan", 2, 1);
        effect->narrowSpanShader = make("Test/NarrowSpan", 3, 1);
        effect->edgeNormalsShader = make("Test/EdgeNormals", 4, 2);
        effect->supersampleShader = make("Test/Supersample", 5, 1);
        effect->edgeDirectedShader = make("Test/EdgeDirected", 6, 3);
    }

    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    Antialiasing* effect = nullptr;
};

TEST_F(AntialiasingTest, EachModeDrawsItsFilterWithItsValues)
{
    GiveShaders();
    struct Case
    {
        int32_t mode;
        bool flag;  // show normals (mode 4) or sharp (mode 6)
        Lines lines;
    };
    // Mode 2 raises the source's anisotropic level for its blit and puts it back afterwards, so
    // both lines belong to the case. The numbers for modes 1 and 4 are the effect's defaults, as
    // nothing here sets them. Mode 6 has its own test because it draws through a temporary.
    const Case cases[] = {
        {0, false, {"blit src -> dst Test/LumaDirected pass -1"}},
        {1,
         false,
         {"set Test/EdgeThreshold _EdgeThresholdMin 0.05",
          "set Test/EdgeThreshold _EdgeThreshold 0.2", "set Test/EdgeThreshold _EdgeSharpness 4",
          "blit src -> dst Test/EdgeThreshold pass -1"}},
        {2, false, {"aniso src 4", "blit src -> dst Test/WideSpan pass -1", "aniso src 0"}},
        {3, false, {"blit src -> dst Test/NarrowSpan pass -1"}},
        {4,
         false,
         {"aniso src 0", "set Test/EdgeNormals _OffsetScale 0.2",
          "set Test/EdgeNormals _BlurRadius 18", "blit src -> dst Test/EdgeNormals pass 0"}},
        {4,
         true,
         {"aniso src 0", "set Test/EdgeNormals _OffsetScale 0.2",
          "set Test/EdgeNormals _BlurRadius 18", "blit src -> dst Test/EdgeNormals pass 1"}},
        {5, false, {"blit src -> dst Test/Supersample pass -1"}},
    };
    // The result is dropped because a first render also records material lines, which would break
    // the exact match of the first case.
    Render(effect, source, destination);  // makes the materials
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        effect->mode = c.mode;
        effect->showGeneratedNormals = c.flag;
        EXPECT_EQ(Render(effect, source, destination), c.lines);
    }
}

TEST_F(AntialiasingTest, TheEdgeDirectedFilterGoesThroughASourceSizedTemporary)
{
    GiveShaders();
    effect->mode = AntialiasingMode::EdgeDirected;
    Render(effect, source, destination);
    for (bool sharp : {false, true})
    {
        SCOPED_TRACE(sharp);
        effect->edgeDirectedSharp = sharp;
        const Lines lines = Render(effect, source, destination);
        // Stops the test on a wrong count, because the lines are indexed below.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], "aniso src 0");
        // The temporary's name is read from the record, not assumed. "temporary " is 10 characters
        // long, so the name runs from index 10 to the next space: with a space at 14, the length
        // is 14 - 10 = 4.
        const std::string edges = lines[1].substr(10, lines[1].find(' ', 10) - 10);
        EXPECT_EQ(lines[1], "temporary " + edges + " 64x32 depth 0 format 7");
        EXPECT_EQ(lines[2], "blit src -> " + edges + " Test/EdgeDirected pass 0");
        EXPECT_EQ(lines[3],
                  "blit " + edges + " -> dst Test/EdgeDirected pass " + (sharp ? "2" : "1"));
        EXPECT_EQ(lines[4], "release " + edges);
    }
}

TEST_F(AntialiasingTest, TheAutomaticModeTakesTheFirstFilterThatRunsAndKeepsIt)
{
    // Mode 3 is the first usable one. Mode 5 is included because the effect switches itself off
    // without it.
    GiveShaders({3, 5});
    const Lines first = Render(effect, source, destination);
    EXPECT_EQ(effect->mode, AntialiasingMode::NarrowSpan);
    EXPECT_EQ(first.back(), "blit src -> dst Test/NarrowSpan pass -1");
    // A filter that runs later does not change the choice.
    effect->lumaDirectedShader = NewShader("Test/LumaDirected", 1);
    // The first render replaced Automatic with the chosen number, so mode 0 is not taken now
    // although it could run.
    Render(effect, source, destination);
    EXPECT_EQ(effect->mode, AntialiasingMode::NarrowSpan);

    struct Case
    {
        std::vector<int32_t> usable;
        int32_t chosen;
    };
    // The lowest usable mode wins, and with none usable the choice falls to 5. ChooseMode is
    // called directly because a render without mode 5 would switch the effect off before choosing.
    for (const Case& c : {Case{{0, 1, 2, 3, 4, 5, 6}, 0}, Case{{4, 5, 6}, 4}, Case{{5, 6}, 5},
                          Case{{6}, 6}, Case{{}, 5}})
    {
        SCOPED_TRACE(c.chosen);
        GiveShaders(c.usable);
        // The previous case left its choice in the field, so it is reset each time.
        effect->mode = AntialiasingMode::Automatic;
        effect->ChooseMode();
        EXPECT_EQ(effect->mode, c.chosen);
    }
}

TEST_F(AntialiasingTest, WithoutTheSupersamplingFilterTheEffectSwitchesOffBeforeChoosing)
{
    GiveShaders({6});
    TestLog::ExpectWarning("The image effect " + effect->ToString()->ToUTF8() +
                           " has been disabled as it's not supported on the current platform.");
    // The usable filter's material is still made before the effect gives up, and the picture is
    // passed on unchanged.
    EXPECT_EQ(Render(effect, source, destination),
              (Lines{"material Test/EdgeDirected", "copy src -> dst"}));
    EXPECT_FALSE(effect->get_enabled());
    EXPECT_EQ(effect->mode, AntialiasingMode::Automatic);
}

TEST_F(AntialiasingTest, AModeWhoseFilterCannotRunCopiesThePicture)
{
    // Mode 5 stays usable so that the effect as a whole counts as supported and only the selected
    // filter is at fault.
    GiveShaders({5});
    effect->mode = AntialiasingMode::Supersample;
    Render(effect, source, destination);  // makes the one material
    // Modes 0 to 4 and 6 have shaders that cannot run; 9 matches no filter at all and takes the
    // same path.
    for (int32_t mode : {0, 1, 2, 3, 4, 6, 9})
    {
        SCOPED_TRACE(mode);
        effect->mode = mode;
        // The single line also shows that no value or anisotropic level is set before the copy.
        EXPECT_EQ(Render(effect, source, destination), (Lines{"copy src -> dst"}));
        EXPECT_TRUE(effect->get_enabled());
    }
}
}  // namespace
}  // namespace EffectTests
