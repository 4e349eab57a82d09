// The effect bases: the support checks by platform, the materials they make
// and keep, switching off for a missing or unsupported shader, and the
// copy that a switched-off frame makes.

#include <gtest/gtest.h>

#include "Game/ImageEffects/CameraEffects.h"
#include "Game/ImageEffects/ScreenEffects.h"
#include "Game/ImageEffects/Tests/EffectTestScene.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"

namespace EffectTests
{
namespace
{
using namespace Game::ImageEffects;
using Lines = std::vector<std::string>;

// Gives an object's text exactly as the effects put it into their log messages, so that the
// expected messages can be built from the object itself.
std::string Text(TavixEngine::Object* object)
{
    return object->ToString()->ToUTF8();
}

// Counts the logged reports of one log type that contain a piece of text. The parameter called
// type is that text; the log type is the parameter wanted. Matching a part is enough, so a caller
// may leave out the effect's name to count the message for all effects.
int Count(const std::string& type, LogType wanted)
{
    int count = 0;
    for (const TestLog::Report& report : TestLog::Reports())
        if (report.type == wanted && report.message.find(type) != std::string::npos)
            ++count;
    return count;
}

// Reaches the shared base code mainly through Fisheye, one concrete effect, while the simpler base
// is tested through SepiaTone. Tests change the graphics capabilities first and only then run the
// check, on a new effect for each case, because a failed check leaves its mark in two places,
// enabled and isSupported.
class EffectBaseTest : public EffectScene
{
};

TEST_F(EffectBaseTest, TheComputeFlagNeedsShaderLevel50AndComputeShaders)
{
    struct Case
    {
        int level;
        bool compute;
        bool flag;
    };
    // Both conditions are needed: 49 with compute support fails on the level, 50 without it fails
    // on compute. VerifySupport succeeds in all four cases, so lacking compute never switches the
    // effect off.
    for (const Case& c : {Case{49, true, false}, Case{50, true, true}, Case{50, false, false},
                          Case{30, false, false}})
    {
        SCOPED_TRACE(c.level);
        GetGraphicsCaps().shaderLevel = c.level;
        GetGraphicsCaps().supportsComputeShaders = c.compute;
        auto* effect = AddEffect<Fisheye>(NewEye());
        EXPECT_TRUE(effect->VerifySupport());
        EXPECT_EQ(effect->HasComputeSupport(), c.flag);
    }
}

TEST_F(EffectBaseTest, TheDepthRequestAddsBitOneOnlyWhenTheDepthFormatExists)
{
    struct Case
    {
        bool depthFormat;
        bool answer;
        int mode;  // from 2 (depth and normals)
    };
    for (const Case& c : {Case{false, false, 2}, Case{true, true, 3}})
    {
        SCOPED_TRACE(c.depthFormat);
        // Index 1 is the depth format. Without it the request fails and the effect goes off.
        GetGraphicsCaps().supportsRenderTextureFormat[1] = c.depthFormat;
        GameObject& eye = NewEye();
        // Starting from 2 shows that the request adds a bit and does not overwrite: 2 | 1 is 3
        // where depth is available, and the mode stays 2 where the request fails.
        CameraOf(eye)->SetDepthTextureMode(2);
        auto* effect = AddEffect<Fisheye>(eye);
        EXPECT_EQ(effect->VerifySupport(true), c.answer);
        EXPECT_EQ(effect->get_enabled(), c.answer);
        EXPECT_EQ(effect->isSupported, c.answer);
        EXPECT_EQ(CameraOf(eye)->GetDepthTextureMode(), c.mode);
    }
    // Without a camera the request is skipped.
    EXPECT_TRUE(AddEffect<Fisheye>(NewEye(false))->VerifySupport(true));
}

TEST_F(EffectBaseTest, AnHDRNeedWithoutTheHalfFloatFormatSwitchesOffAfterTheOneArgumentCheck)
{
    // Index 2 is the half-float format. Its absence alone is harmless: the one-argument check
    // succeeds and merely records supportsHDR as false. Only the two-argument form, which asks for
    // HDR, turns it into a failure.
    GetGraphicsCaps().supportsRenderTextureFormat[2] = false;
    auto* effect = AddEffect<Fisheye>(NewEye());
    EXPECT_TRUE(effect->VerifySupport(false));
    EXPECT_FALSE(effect->supportsHDR);
    EXPECT_FALSE(effect->VerifySupport(false, true));
    EXPECT_FALSE(effect->get_enabled());
    EXPECT_FALSE(effect->isSupported);

    GetGraphicsCaps().supportsRenderTextureFormat[2] = true;
    // A new effect, because the first has already been switched off and marked unsupported.
    auto* other = AddEffect<Fisheye>(NewEye());
    EXPECT_TRUE(other->VerifySupport(false, true));
    EXPECT_TRUE(other->get_enabled());
}

TEST_F(EffectBaseTest, APlatformWithoutImageEffectsSwitchesOff)
{
    // This one capability at 0 is enough to fail even the plain check, which asks for neither
    // depth nor HDR.
    GetGraphicsCaps().npotRenderTextureSupport = 0;
    auto* effect = AddEffect<Fisheye>(NewEye());
    EXPECT_FALSE(effect->VerifySupport());
    EXPECT_FALSE(effect->get_enabled());
}

TEST_F(EffectBaseTest, EnsureMaterialKeepsTheMaterialOfItsShaderAndMakesOneForAnother)
{
    auto* effect = AddEffect<Fisheye>(NewEye());
    TavixEngine::Shader* first = NewShader("Test/First", 1);
    TavixEngine::Shader* second = NewShader("Test/Second", 1);
    // The second argument is the material the caller holds so far. EnsureMaterial returns it if it
    // already uses the given shader and otherwise makes a new one, so callers must store the
    // result.
    Material* made = effect->EnsureMaterial(first, nullptr);
    ASSERT_TRUE(Alive(made));
    EXPECT_EQ(made->get_shader(), first);
    EXPECT_EQ(ScriptingObjectGetEnginePtr(made)->GetHideFlags(), 52);
    // An effect can ask on every frame without piling up materials; the total of 2 checked below
    // confirms that these three calls made none.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(effect->EnsureMaterial(first, made), made);
    Material* other = effect->EnsureMaterial(second, made);
    EXPECT_NE(other, made);
    EXPECT_EQ(other->get_shader(), second);
    EXPECT_TRUE(Alive(made));  // a replaced material is not destroyed
    EXPECT_EQ(surface.materialsMade, 2);
    EXPECT_TRUE(effect->get_enabled());
}

TEST_F(EffectBaseTest, AMissingOrUnsupportedShaderSwitchesTheEffectOff)
{
    // Both failures return null, switch the effect off and leave one ordinary log entry, not a
    // warning. The missing shader is reported with the effect's text, the refused one with the
    // text of both shader and effect.
    auto* missing = AddEffect<Fisheye>(NewEye());
    EXPECT_EQ(missing->EnsureMaterial(nullptr, nullptr), nullptr);
    EXPECT_FALSE(missing->get_enabled());
    EXPECT_FALSE(missing->isSupported);
    EXPECT_EQ(Count("Missing shader in " + Text(missing), kLogTypeLog), 1);

    auto* unsupported = AddEffect<Fisheye>(NewEye());
    // The last argument makes the shader one that the device does not support, which the assertion
    // confirms before the test relies on it.
    TavixEngine::Shader* shader = NewShader("Test/Refused", 1, false);
    ASSERT_FALSE(shader->get_isSupported());
    EXPECT_EQ(unsupported->EnsureMaterial(shader, nullptr), nullptr);
    EXPECT_FALSE(unsupported->get_enabled());
    EXPECT_EQ(Count("The shader " + Text(shader) + " on effect " + Text(unsupported) +
                        " is not supported on this platform!",
                    kLogTypeLog),
              1);
    EXPECT_EQ(surface.materialsMade, 0);
}

TEST_F(EffectBaseTest, CreateMaterialForLeavesTheEffectOn)
{
    // CreateMaterialFor is the lenient counterpart of EnsureMaterial: it too returns null for a
    // missing or refused shader, but enabled and isSupported stay true, so an effect can do
    // without an optional shader.
    auto* effect = AddEffect<Fisheye>(NewEye());
    // Asked frame after frame for an optional shader it lacks: logged once.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(effect->CreateMaterialFor(nullptr, nullptr), nullptr);
    EXPECT_EQ(effect->CreateMaterialFor(NewShader("Test/Refused", 1, false), nullptr), nullptr);
    EXPECT_TRUE(effect->get_enabled());
    EXPECT_TRUE(effect->isSupported);
    // Three requests, one entry. The text searched for leaves out the effect's name, so a repeat
    // in any wording after "in" would be counted too.
    EXPECT_EQ(Count("Missing shader in ", kLogTypeLog), 1);
    Material* made = effect->CreateMaterialFor(NewShader("Test/Made", 1), nullptr);
    EXPECT_TRUE(Alive(made));
}

TEST_F(EffectBaseTest, AFrameWithoutItsShaderCopiesTheSourceAndWarns)
{
    auto* effect = AddEffect<Fisheye>(NewEye());
    RenderTexture* source = NewTexture("src", 16, 16);
    RenderTexture* destination = NewTexture("dst", 16, 16);
    const std::string warning = "The image effect " + Text(effect) +
                                " has been disabled as it's not supported on the current platform.";
    // Fisheye has no shader here, so its first frame fails the check. The frame must still deliver
    // a picture, hence the plain copy from source to destination as its only line.
    TestLog::ExpectWarning(warning);
    EXPECT_EQ(Render(effect, source, destination), Lines{"copy src -> dst"});
    EXPECT_FALSE(effect->get_enabled());

    // Enabled again on a platform that still lacks it: off again, warned again.
    TestLog::ExpectWarning(warning);
    // Enabling sets isSupported back to true, so the verdict is not permanent: the next frame
    // checks again, fails again and gives a second warning, which needs its own expectation.
    effect->set_enabled(true);
    EXPECT_TRUE(effect->isSupported);
    EXPECT_EQ(Render(effect, source, destination), Lines{"copy src -> dst"});
    EXPECT_FALSE(effect->get_enabled());
}

TEST_F(EffectBaseTest, CheckOutdatedShaderIsFalseForEveryShader)
{
    auto* effect = AddEffect<Fisheye>(NewEye());
    EXPECT_FALSE(effect->CheckOutdatedShader(NewShader("Test/Old", 1)));
    EXPECT_TRUE(effect->get_enabled());
    // The answer is false both times, so it tells the caller nothing about support. The difference
    // lies in the side effect: a refused shader switches the effect off, a supported one leaves it
    // on.
    EXPECT_FALSE(effect->CheckOutdatedShader(NewShader("Test/OldRefused", 1, false)));
    EXPECT_FALSE(effect->get_enabled());
}

TEST_F(EffectBaseTest, TheBasePrepareResourcesWarnsThatTheEffectShouldHaveItsOwn)
{
    GameObject& eye = NewEye();
    // Creates an effect of the base class itself, by its scripting class, so that no derived class
    // supplies its own PrepareResources.
    auto* effect =
        static_cast<EffectBase*>(AddEffectOfClass(eye, EffectBase::GetScriptingClassStatic()));
    TestLog::ExpectWarning("CheckResources () for " + Text(effect) + " should be overwritten.");
    // The qualified name calls the base version directly, without virtual dispatch. It warns but
    // still returns true, so an effect that lacks its own version is not switched off by this.
    EXPECT_TRUE(effect->EffectBase::PrepareResources());
}

TEST_F(EffectBaseTest, ASimpleEffectKeepsOneHiddenMaterialUntilItIsDisabled)
{
    GameObject& eye = NewEye();
    auto* effect = AddEffect<SepiaTone>(eye);
    effect->shader = NewShader("Test/Sepia", 1);
    effect->Start();
    EXPECT_TRUE(effect->get_enabled());
    // The material is made on first request and then kept. Its flags, 61, are the 52 of the other
    // base's materials plus the bits 1 and 8.
    Material* first = effect->GetMaterial();
    EXPECT_EQ(ScriptingObjectGetEnginePtr(first)->GetHideFlags(), 61);
    EXPECT_EQ(effect->GetMaterial(), first);
    // Disabling destroys the material, so a pointer to it must not be kept across a switch-off.
    // The next GetMaterial makes a new one, even though the effect is still disabled.
    effect->set_enabled(false);
    EXPECT_FALSE(Alive(first));
    Material* second = effect->GetMaterial();
    EXPECT_TRUE(Alive(second));
    EXPECT_NE(second, first);

    // No shader, or one the device refuses: off at start.
    for (TavixEngine::Shader* shader :
         {static_cast<TavixEngine::Shader*>(nullptr), NewShader("Test/SepiaRefused", 1, false)})
    {
        // A new effect for each shader, since the test expects Start to switch it off. Here the
        // check happens in Start, before any frame is drawn.
        auto* off = AddEffect<SepiaTone>(NewEye());
        off->shader = shader;
        off->Start();
        EXPECT_FALSE(off->get_enabled());
    }
}
}  // namespace
}  // namespace EffectTests
