/*
 * Converts the render state of one parsed pass and checks the device state blocks made from it.
 * Each test writes a pass body, lets Converted parse and convert it, sets property values on its
 * sheet and then asks for a block by key. Blocks are cached by key and the block of key 0 is made
 * during conversion, so values set later show up only under a key not used before. The remaining
 * tests cover what lies outside the blocks: registered names, the list of state properties, and
 * blend support under given device capabilities.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
using namespace Shadron;

// The render state of the first pass of a shader text, converted.
struct Converted
{
    // The constructor uses EXPECT and a plain return because the fatal ASSERT macros of gtest
    // cannot be used in a constructor. After a parse failure the state stays unconverted.
    explicit Converted(const std::string& passBody)
    {
        std::string text = "Shader \"Test/State\" { SubShader { Pass { " + passBody + " } } }";
        ShaderErrors errors;
        ParserShader* parsed =
            ParseShaderText(text.data(), text.size(), kGfxRendererOpenGLES3x, &errors);
        EXPECT_NE(parsed, nullptr) << text;
        if (parsed == nullptr)
            return;
        const auto* pass = static_cast<const ParserPass*>(parsed->subShaders[0]->passes[0]);
        state.Convert(pass->state, &names);
        // The tests read the state after the tree is gone, so Convert must leave nothing in it
        // that points into the tree.
        DestroyParserShader(parsed);
    }

    // The sheet is read when the block of this key is first made; a later call with the same key
    // gives the cached block, whatever the sheet holds by then. Key 0 exists before a test can set
    // a value, so values from properties need another key.
    const GfxBlendState& Blend(int key = 0)
    {
        return state.GetDeviceStates(key, &sheet, nullptr).blend->sourceState;
    }
    const GfxDepthState& Depth(int key = 0)
    {
        return state.GetDeviceStates(key, &sheet, nullptr).depth->sourceState;
    }
    const GfxRasterState& Raster(int key = 0)
    {
        return state.GetDeviceStates(key, &sheet, nullptr).raster->sourceState;
    }
    const GfxStencilState& Stencil(int key = 0)
    {
        return state.GetDeviceStates(key, &sheet, nullptr).stencil->sourceState;
    }

    PassRenderState state;
    UsedNameSet names;
    PropertySheet sheet;
};

TEST(PassRenderState, ResolvedValuesAreTruncatedAndClamped)
{
    // One value is fed to three settings at once: the two enumerations are held to their ranges,
    // while the bias may be any int.
    struct Case
    {
        float value;
        int srcBlend;  // 0..10
        int zTest;     // 0..8
        int depthBias;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fraction is cut toward zero, then the range applies: 12.7 becomes 12, which stays 12 as
    // a bias but is 10 as a blend factor and 8 as a depth test. Casting NaN or 1e20 to int is
    // undefined in C++, so fixed results are expected: NaN gives the lowest int, 1e20 the highest.
    const Case cases[] = {
        {12.7f, 10, 8, 12},
        {3.9f, 3, 3, 3},
        {-3.0f, 0, 0, -3},
        {-0.5f, 0, 0, 0},
        {nan, 0, 0, std::numeric_limits<int>::min()},
        {1e20f, 10, 8, std::numeric_limits<int>::max()},
        {-1e20f, 0, 0, std::numeric_limits<int>::min()},
    };
    // Starts at 1 because the block of key 0 was made before the sheet had its values.
    int key = 1;
    for (const Case& c : cases)
    {
        Converted converted("Blend [_Src] Zero ZTest [_ZT] Offset 0, [_Units]");
        converted.sheet.SetFloat(PropertyID("_Src"), c.value);
        converted.sheet.SetFloat(PropertyID("_ZT"), c.value);
        converted.sheet.SetFloat(PropertyID("_Units"), c.value);
        EXPECT_EQ(converted.Blend(key).srcBlend, c.srcBlend) << c.value;
        EXPECT_EQ(converted.Depth(key).depthFunc, c.zTest) << c.value;
        EXPECT_EQ(converted.Raster(key).depthBias, c.depthBias) << c.value;
        ++key;
    }
}

TEST(PassRenderState, TheBlockOfKeyZeroIsMadeAtOnceAndBlocksAreCachedByKey)
{
    Converted converted(
        "Blend SrcAlpha OneMinusSrcAlpha ColorMask RGB AlphaToMask On ZWrite Off Cull Front");
    ASSERT_EQ(converted.state.deviceStates.size(), 1u);
    EXPECT_EQ(converted.state.deviceStates[0].key, 0);
    const GfxBlendState& blend = converted.Blend();
    EXPECT_EQ(blend.srcBlend, 5);
    EXPECT_EQ(blend.dstBlend, 10);
    // 14 is 8 + 4 + 2: the three colour bits are set, and the lowest bit, alpha, is clear.
    EXPECT_EQ(blend.renderTargetWriteMask, 14);
    EXPECT_EQ(blend.alphaToMask, 1);
    EXPECT_EQ(converted.Depth().depthWrite, 0);
    EXPECT_EQ(converted.Raster().cullMode, kCullFront);
    EXPECT_EQ(converted.state.deviceStates.size(), 1u);
    // The second request with key 7 finds the block of the first, so the count goes from 1 to 2
    // and not to 3.
    converted.Blend(7);
    converted.Blend(7);
    EXPECT_EQ(converted.state.deviceStates.size(), 2u);
}

TEST(PassRenderState, ShadowCastersDropTheBiasOfOneOnly)
{
    struct Case
    {
        const char* body;
        int depthBias;
        float slope;
    };
    // The bias is dropped only when the pass is a shadow caster, its tag compared without regard
    // to case, and both offset numbers are 1. Offset 1, 2 on a shadow caster is kept. The first
    // number is the slope factor, the second the constant bias.
    const Case cases[] = {
        {"Tags { \"LightMode\"=\"ShadowCaster\" } Offset 1, 1", 0, 0.0f},
        {"Tags { \"LightMode\"=\"shadowcaster\" } Offset 1, 1", 0, 0.0f},
        {"Tags { \"LightMode\"=\"ForwardBase\" } Offset 1, 1", 1, 1.0f},
        {"Offset 1, 1", 1, 1.0f},
        {"Tags { \"LightMode\"=\"ShadowCaster\" } Offset 1, 2", 2, 1.0f},
    };
    for (const Case& c : cases)
    {
        Converted converted(c.body);
        EXPECT_EQ(converted.Raster().depthBias, c.depthBias) << c.body;
        EXPECT_EQ(converted.Raster().slopeScaledDepthBias, c.slope) << c.body;
    }
}

TEST(PassRenderState, StencilFaces)
{
    struct Case
    {
        const char* body;
        uint8_t enabled;
        uint8_t front[4];  // comp, pass, fail, zFail
        uint8_t back[4];
    };
    // Culling decides which group a face takes. With Comp Less (2), CompFront Equal (3) and
    // CompBack Greater (5), Cull Back gives front 2 and back 5, Cull Front gives front 3 and back
    // 2, and Cull Off gives 2 for both. Without a Cull command the result is that of Cull Back.
    // Where no plain value is given, as in the second case, the front faces use the Front values.
    // Masks alone leave the stencil test disabled.
    const Case cases[] = {
        {"", 0, {8, 0, 0, 0}, {8, 0, 0, 0}},
        {"Cull Back Stencil { CompFront Equal PassFront Replace }", 1, {3, 2, 0, 0}, {8, 0, 0, 0}},
        {"Cull Off Stencil { Comp Less Pass IncrSat Fail Zero ZFail Invert }",
         1,
         {2, 3, 1, 5},
         {2, 3, 1, 5}},
        // Culled back faces take their own group.
        {"Stencil { Comp Less Pass IncrSat Fail Zero ZFail Invert }",
         1,
         {2, 3, 1, 5},
         {8, 0, 0, 0}},
        {"Cull Front Stencil { Comp Less CompFront Equal CompBack Greater }",
         1,
         {3, 0, 0, 0},
         {2, 0, 0, 0}},
        {"Cull Back Stencil { Comp Less CompFront Equal CompBack Greater }",
         1,
         {2, 0, 0, 0},
         {5, 0, 0, 0}},
        {"Cull Off Stencil { Comp Less CompFront Equal CompBack Greater }",
         1,
         {2, 0, 0, 0},
         {2, 0, 0, 0}},
        {"Stencil { ReadMask 3 WriteMask 300 }", 0, {8, 0, 0, 0}, {8, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Converted converted(c.body);
        const GfxStencilState& stencil = converted.Stencil();
        EXPECT_EQ(stencil.stencilEnable, c.enabled) << c.body;
        const uint8_t front[4] = {stencil.stencilFuncFront, stencil.stencilPassOpFront,
                                  stencil.stencilFailOpFront, stencil.stencilZFailOpFront};
        const uint8_t back[4] = {stencil.stencilFuncBack, stencil.stencilPassOpBack,
                                 stencil.stencilFailOpBack, stencil.stencilZFailOpBack};
        // Compared as vectors of int, so that a failure prints numbers and not characters.
        EXPECT_EQ(std::vector<int>(front, front + 4), std::vector<int>(c.front, c.front + 4))
            << c.body;
        EXPECT_EQ(std::vector<int>(back, back + 4), std::vector<int>(c.back, c.back + 4)) << c.body;
    }
    Converted masks("Stencil { ReadMask 3 WriteMask [_W] }");
    masks.sheet.SetFloat(PropertyID("_W"), 300.0f);
    EXPECT_EQ(masks.Stencil(1).readMask, 3);
    // 300 is clamped to 255; cutting it to eight bits would give 44.
    EXPECT_EQ(masks.Stencil(1).writeMask, 255);
}

TEST(PassRenderState, ValuesOutsideTheBlocksAreRegisteredWithTheirSizes)
{
    Converted converted("Color [_Tint] Material { Diffuse (1, [_G], 0, 1) Shininess [_Shine] } "
                        "AlphaTest Greater [_Cut] Blend [_Src] [_Dst] Fog { Density [_D] }");
    EXPECT_TRUE(converted.names.Contains(PropertyID("_Tint")));
    EXPECT_TRUE(converted.names.Contains(PropertyID("_G")));
    EXPECT_TRUE(converted.names.Contains(PropertyID("_Shine")));
    EXPECT_TRUE(converted.names.Contains(PropertyID("_Cut")));
    EXPECT_TRUE(converted.names.Contains(PropertyID("_D")));
    EXPECT_FALSE(converted.names.Contains(PropertyID("_Src")));
    // _Tint is a vector of 16 bytes; _G, _Shine, _Cut and _D are floats of 4 bytes each, 32 in
    // all. _Src and _Dst go into the blend block and are not counted.
    EXPECT_EQ(converted.names.GetByteTotal(), 16u + 4 * 4);
}

TEST(PassRenderState, StatePropertiesAndDynamicState)
{
    PropertySheet defaults;
    defaults.SetFloat(PropertyID("_Declared"), 1.0f);
    std::vector<int, stl_allocator<int, kMemShader>> shaderList{PropertyID("_Declared")};

    Converted declared("Blend [_Declared] Zero ZTest [_Declared] AlphaTest Greater [_Cutoff]");
    declared.state.CollectStateProperties(&defaults, shaderList);
    // _Declared has a default in the shader, so the state is not dynamic. It is used twice but
    // listed once.
    EXPECT_FALSE(declared.state.dynamicState);
    EXPECT_EQ(declared.state.stateProperties.size(), 1u);  // the reference is not a block input

    Converted global("Blend [_GlobalBlend] Zero Stencil { Ref [_Ref] }");
    global.state.CollectStateProperties(&defaults, shaderList);
    EXPECT_TRUE(global.state.dynamicState);
    // _GlobalBlend has no default, which makes the state dynamic, and it joins the shared list
    // behind _Declared. The stencil reference _Ref is not listed.
    EXPECT_EQ(shaderList.size(), 2u);
    EXPECT_EQ(shaderList[1], PropertyID("_GlobalBlend"));
}

TEST(PassRenderState, BlendSupportFollowsTheCapabilities)
{
    struct Case
    {
        int op, opAlpha;
        bool advanced, separate;
        bool supported;
    };
    // An advanced operation needs the capability and the same operation on both sides. Two
    // different operations need separate alpha blending: 0 with 1 fails for that reason alone,
    // since subtraction is available. Operations 5 and 3 fail although both sides agree, with
    // logic operations and min/max switched off.
    const Case cases[] = {
        {21, 0, true, true, false},  // an advanced operation on one side only
        {21, 21, true, true, true},  {21, 21, false, true, false}, {0, 0, false, false, true},
        {0, 1, false, false, false}, {5, 5, false, true, false},   {3, 3, false, true, false},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps saved = GetGraphicsCaps();
        GetGraphicsCaps().supportsAdvancedBlend = c.advanced;
        GetGraphicsCaps().hasSeparateAlphaBlend = c.separate;
        GetGraphicsCaps().hasBlendSubtract = true;
        GetGraphicsCaps().supportsBlendMinMax = false;
        GetGraphicsCaps().hasBlendLogicOps = false;
        Converted converted("BlendOp [_Op], [_OpA]");
        GetShaderGlobalState().globalProperties.SetFloat(PropertyID("_Op"), float(c.op));
        GetShaderGlobalState().globalProperties.SetFloat(PropertyID("_OpA"), float(c.opAlpha));
        // The conversion made the block of key 0 before the global values were set. Emptying the
        // cache makes the next call build it again from them.
        converted.state.deviceStates.clear();
        converted.state.GetDeviceStates(0, nullptr, &GetShaderGlobalState().globalProperties);
        EXPECT_EQ(converted.state.IsBlendSupported(), c.supported) << c.op << " " << c.opAlpha;
        // The capabilities are shared by the whole process. An ASSERT inside this loop would leave
        // the test before they are put back, so the checks use EXPECT.
        GetGraphicsCaps() = saved;
    }
}
}  // namespace
