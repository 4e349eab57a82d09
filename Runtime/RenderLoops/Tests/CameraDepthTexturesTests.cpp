// A camera's depth and depth-normals textures on a recording device: what
// the depth pass draws, what the replacement pass selects, which textures a
// forward or deferred camera renders, the soft particles keyword and the
// depth pass's sort key.

#include <algorithm>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/RenderLoops/Tests/CameraRenderFixture.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
// Opaque objects' shader: a drawing pass and a shadow caster, "RenderType"
// as given (none for an empty one).
std::string CasterShaderText(const std::string& name, const std::string& renderType,
                             bool caster = true)
{
    std::string text = "Shader \"Test/" + name + "\" { SubShader { Tags { \"Queue\"=\"Geometry\"";
    if (!renderType.empty())
        text += " \"RenderType\"=\"" + renderType + "\"";
    text += " } Pass { Tags { \"LightMode\"=\"Always\" } }";
    if (caster)
        text += " Pass { Tags { \"LightMode\"=\"ShadowCaster\" } }";
    return text + " } }";
}

// The built-in depth-normals shader's stand-in: two passes for opaque objects.
const char* const kDepthNormalsShader =
    "Shader \"Hidden/Camera-DepthNormalTexture\" { SubShader { Tags { \"RenderType\"=\"Opaque\" "
    "} Pass { } Pass { } } }";

// Fixture for tests that set up a camera and renderers, render, and then read the trace of draws
// through DrawsInto. The destructor undoes the global state a render can leave behind: keywords,
// current camera, active texture and pooled textures.
class CameraDepthTextureTest : public CameraRenderTest
{
protected:
    CameraDepthTextureTest()
    {
        s_TraceDrawTarget = true;
        AllowRenderTexturesForTests();
        // Rendering switches global keywords such as the soft particles one, so the set found here
        // is put back by the destructor.
        m_SavedKeywords = GetShaderGlobalState().globalKeywords;
        // Deferred cameras render into the image filters' camera texture,
        // which the final chain copies to their target.
        m_Scope.Add("Shader \"Hidden/BlitCopy\" { SubShader { Pass { } } }");
    }
    ~CameraDepthTextureTest() override
    {
        ForgetBlitCopyMaterial();
        GetShaderGlobalState().globalKeywords = m_SavedKeywords;
        GetRenderRegistry().SetCurrentCamera(nullptr);
        // No pooled texture may still be the active target when the pool destroys them below,
        // hence the reset first.
        RenderTexture::SetActive(nullptr);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->DestroyAllTextures();
    }

    Material* CasterMaterial(const std::string& name, const std::string& renderType,
                             bool caster = true)
    {
        Material* material =
            Material::CreateMaterial(m_Scope.Add(CasterShaderText(name, renderType, caster)), 0);
        m_Objects.push_back(material);
        return material;
    }

    // The draws into the named texture, in order.
    static std::vector<std::string> DrawsInto(const std::string& texture)
    {
        std::vector<std::string> draws;
        // The leading " @" anchors the match to a whole name, so looking for "Depth" does not pick
        // up draws into "Deferred Depth". An entry "draw caster @Camera DepthTexture" comes back
        // as "draw caster".
        const std::string suffix = " @" + texture;
        for (const std::string& entry : Draws())
            if (entry.size() > suffix.size() &&
                entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
                draws.push_back(entry.substr(0, entry.size() - suffix.size()));
        return draws;
    }

    // The name of the texture published under the property while the scene
    // draws ("" for none).
    std::string& WatchPublished(const char* property)
    {
        // Each string has its own heap allocation, so the reference returned and the one held by
        // the callback stay valid when later calls make the vector grow.
        m_Published.push_back(std::make_unique<std::string>());
        std::string& seen = *m_Published.back();
        const int name = FastPropertyName::NameToIndex(property);
        // The property is looked up while the scene draws because the camera gives its textures
        // back by the end of the render. The watcher must therefore be added before rendering and
        // read after it.
        AddRenderable(property, 2000).onRender = [&seen, name]
        {
            const Shadron::TexEnv* slot = GetShaderGlobalState().globalProperties.FindTexEnv(name);
            seen = slot != nullptr && slot->texture != nullptr ? slot->texture->GetName() : "";
        };
        return seen;
    }

    ShaderKeywordSet m_SavedKeywords;
    std::vector<std::unique_ptr<std::string>> m_Published;
};

// Of the four renderers, the depth pass takes the one that has a shadow-caster pass, an opaque
// material and is not shadows-only. The other three each fail on a different point, so a filter
// loosened by mistake adds a name to the expected list.
TEST_F(CameraDepthTextureTest, TheDepthTextureHoldsOpaqueShadowCastersOnly)
{
    Camera& camera = NewClearingCamera();
    camera.SetDepthTextureMode(kDepthTextureModeDepth);
    Material* opaque = CasterMaterial("Opaque", "Opaque");
    Material* transparent = CasterMaterial("Transparent", "Transparent");
    transparent->SetCustomRenderQueue(3000);
    AddRenderer("caster", Vector3f(0.0f, 0.0f, 0.0f), {opaque});
    AddRenderer("transparent", Vector3f(1.0f, 0.0f, 0.0f), {transparent});
    AddRenderer("no caster", Vector3f(2.0f, 0.0f, 0.0f),
                {CasterMaterial("Plain", "Opaque", false)});
    AddRenderer("shadows only", Vector3f(3.0f, 0.0f, 0.0f), {opaque}).SetCastShadows(3);
    std::string& published = WatchPublished("_CameraDepthTexture");

    CullAndRender(camera);

    EXPECT_EQ(DrawsInto("Camera DepthTexture"), (std::vector<std::string>{"draw caster"}));
    EXPECT_EQ(published, "Camera DepthTexture");
    EXPECT_NE(std::find(s_Trace.begin(), s_Trace.end(), "Clear 7 1"), s_Trace.end())
        << "cleared to white";
    EXPECT_TRUE(DrawsInto("Camera DepthNormalsTexture").empty());
    // Given back at the end of the render.
    EXPECT_EQ(camera.GetDepthTexture(), nullptr);
    EXPECT_EQ(GetTempRenderTexturePool()->GetInUseCount(), 0u);
}

// The replacement shader has a sub-shader for "Opaque" alone, so materials tagged "Transparent" or
// not tagged find no match and are not drawn. Unlike in the depth texture, the shadows-only
// renderer does appear here, as its material carries the matching tag.
TEST_F(CameraDepthTextureTest, TheDepthNormalsTextureDrawsWhatTheRenderTypeSelects)
{
    Camera& camera = NewClearingCamera();  // at z = -10 looking down +z
    camera.SetDepthTextureMode(kDepthTextureModeDepthNormals);
    Shader* depthNormals = m_Scope.Add(kDepthNormalsShader);
    Material* opaque = CasterMaterial("Opaque", "Opaque");
    // Added before the near one so that the order of adding cannot pass for the sorted order. From
    // the camera at z = -10 the distances are 14 here, 10 for near and 18 for shadows only.
    AddRenderer("far", Vector3f(0.0f, 0.0f, 4.0f), {opaque});
    AddRenderer("near", Vector3f(1.0f, 0.0f, 0.0f), {opaque});
    AddRenderer("transparent", Vector3f(2.0f, 0.0f, 0.0f),
                {CasterMaterial("Transparent", "Transparent")});
    AddRenderer("untagged", Vector3f(3.0f, 0.0f, 0.0f), {CasterMaterial("Untagged", "")});
    AddRenderer("shadows only", Vector3f(-1.0f, 0.0f, 8.0f), {opaque}).SetCastShadows(3);
    std::string& published = WatchPublished("_CameraDepthNormalsTexture");

    CullAndRender(camera);

    // Both passes of the selected sub-shader, nearest first, shadows-only
    // renderers too.
    EXPECT_EQ(DrawsInto("Camera DepthNormalsTexture"),
              (std::vector<std::string>{"draw near", "draw near", "draw far", "draw far",
                                        "draw shadows only", "draw shadows only"}));
    EXPECT_EQ(published, "Camera DepthNormalsTexture");
    EXPECT_NE(std::find(s_Trace.begin(), s_Trace.end(), "Clear 7 0.5"), s_Trace.end());
    EXPECT_TRUE(DrawsInto("Camera DepthTexture").empty());

    // Without the shader there is no depth-normals texture.
    m_Scope.Destroy(depthNormals);
    // Drops the first render's entries, which the check below would otherwise still find.
    s_Trace.clear();
    CullAndRender(camera);
    EXPECT_TRUE(DrawsInto("Camera DepthNormalsTexture").empty());
    EXPECT_EQ(GetTempRenderTexturePool()->GetInUseCount(), 0u);
}

TEST_F(CameraDepthTextureTest, DeferredCamerasLeaveToTheirLoopWhatTheyCanMake)
{
    m_Scope.Add(kDepthNormalsShader);
    AddRenderer("caster", Vector3f(0.0f, 0.0f, 0.0f), {CasterMaterial("Opaque", "Opaque")});
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsDeferredShadingPath = true;
    Camera& camera = NewClearingCamera();
    camera.SetOrthographic(false);  // the deferred paths need a perspective camera

    // Mode is a bit mask: 1 asks for depth, 2 for depth-normals, 3 for both. On the deferred path
    // with packed depth-stencil textures neither camera texture is rendered, even for mode 3;
    // without them a depth texture is rendered even for mode 0, and depth-normals still is not. In
    // the forward rows the textures follow the mode.
    struct Case
    {
        int path;
        int mode;
        bool depthStencilTextures;
        bool depth, depthNormals;
    } cases[] = {
        {kRenderPathDeferred, 3, true, false, false},
        {kRenderPathDeferred, 2, false, true, false},  // no packed depth: depth asked for
        {kRenderPathDeferred, 0, false, true, false},
        {kRenderPathForward, 3, true, true, true},
        {kRenderPathForward, 0, true, false, false},
    };
    for (const Case& c : cases)
    {
        camera.SetRenderingPath(c.path);
        camera.SetDepthTextureMode(c.mode);
        caps.supportsDepthStencilRenderTextures = c.depthStencilTextures;
        s_Trace.clear();
        CullAndRender(camera);
        const std::string name = "path " + std::to_string(c.path) + " mode " +
                                 std::to_string(c.mode) + " packed " +
                                 std::to_string(c.depthStencilTextures);
        // Compares whether anything was drawn, not how often, since depth-normals draws come in
        // two passes.
        EXPECT_EQ(!DrawsInto("Camera DepthTexture").empty(), c.depth) << name;
        EXPECT_EQ(!DrawsInto("Camera DepthNormalsTexture").empty(), c.depthNormals) << name;
    }
}

TEST_F(CameraDepthTextureTest, SoftParticlesNeedAPerspectiveCameraWithADepthTexture)
{
    UseQualitySettings().softParticles = true;
    GetGraphicsCaps().supportsLegacyDeferredPath = true;
    Camera& camera = NewClearingCamera();
    // Mode 1 with perspective turns the keyword on; the same mode with an orthographic camera does
    // not, and neither does depth-normals alone (2) or no texture (0) on the forward path. The
    // order matters too: a false row right after a true one shows that rendering also clears the
    // keyword.
    struct Case
    {
        bool orthographic;
        int path;
        int mode;
        bool keyword;
    } cases[] = {
        {false, kRenderPathForward, 1, true},  {true, kRenderPathForward, 1, false},
        {false, kRenderPathForward, 2, false}, {false, kRenderPathForward, 0, false},
        {false, kRenderPathPrePass, 0, true},  // the deferred loop makes the depth
    };
    for (const Case& c : cases)
    {
        camera.SetOrthographic(c.orthographic);
        camera.SetRenderingPath(c.path);
        camera.SetDepthTextureMode(c.mode);
        CullAndRender(camera);
        EXPECT_EQ(GetShaderGlobalState().globalKeywords.IsEnabled(kKeywordSoftParticlesOn),
                  c.keyword)
            << "orthographic " << c.orthographic << " path " << c.path << " mode " << c.mode;
    }
}

// The key is packed from the top as sub-shader index in bits 27-31, batch mesh ID in bits 19-26,
// depth in bits 9-18 and material bits in 4-8. The equality checks leave the other arguments at
// zero, and 0.0f has no bits set, so just the tested field shows.
TEST(DepthPassSortKey, SubShaderThenBatchMeshAndDepthThenMaterial)
{
    EXPECT_EQ(MakeDepthPassSortKey(3, 0, 0.0f, 0), 3u << 27);
    EXPECT_EQ(MakeDepthPassSortKey(31, 0, 0.0f, 0), 31u << 27);
    // The batch mesh ID from bit 19, the float's high bits below it, both
    // within bits 9-26.
    EXPECT_EQ(MakeDepthPassSortKey(0, 5, 0.0f, 0), 5u << 19);
    // Nine set bits go in and eight come out: the ID is cut so that it cannot spill into the
    // sub-shader index.
    EXPECT_EQ(MakeDepthPassSortKey(0, 0x1FF, 0.0f, 0), 0xFFu << 19);
    // -2.0f has the bit pattern 0xC0000000; shifted right by 13 it is 0x60000, so the sign lands
    // on bit 18 with the exponent below it. For negative floats a larger magnitude gives a larger
    // pattern: -1.0f gives 0x5FC00 and -8.0f gives 0x60800, so the nearer one has the smaller key.
    EXPECT_EQ(MakeDepthPassSortKey(0, 0, -2.0f, 0), (0xC0000000u >> 13) & 0x07FFFE00u);
    // Bits 1-5 of the instance ID, at bits 4-8.
    EXPECT_EQ(MakeDepthPassSortKey(0, 0, 0.0f, 0x3F), 0x1Fu << 4);
    EXPECT_EQ(MakeDepthPassSortKey(0, 0, 0.0f, 0x41), 0u);
    // In front of the camera, nearer sorts first.
    EXPECT_LT(MakeDepthPassSortKey(0, 0, -1.0f, 0), MakeDepthPassSortKey(0, 0, -8.0f, 0));
}

TEST_F(CameraDepthTextureTest, TheDepthPassDrawsNearestFirst)
{
    Camera& camera = NewClearingCamera();
    camera.SetDepthTextureMode(kDepthTextureModeDepth);
    Material* opaque = CasterMaterial("Opaque", "Opaque");
    // Distances from the camera are 16, 13 and 10, added farthest first. The key keeps one
    // mantissa bit of the depth, which still tells them apart: 10 is 1.25 x 8, 13 is 1.625 x 8 and
    // 16 is 1 x 16. Depths of 10 and 11 would share their bits.
    AddRenderer("far", Vector3f(0.0f, 0.0f, 6.0f), {opaque});
    AddRenderer("middle", Vector3f(1.0f, 0.0f, 3.0f), {opaque});
    AddRenderer("near", Vector3f(2.0f, 0.0f, 0.0f), {opaque});
    CullAndRender(camera);
    EXPECT_EQ(DrawsInto("Camera DepthTexture"),
              (std::vector<std::string>{"draw near", "draw middle", "draw far"}));
}

TEST_F(CameraDepthTextureTest, ForwardDrawnObjectsJoinTheDeferredLoopsTextures)
{
    m_Scope.Add(kDepthNormalsShader);
    AddRenderer("forward", Vector3f(0.0f, 0.0f, 0.0f), {CasterMaterial("Opaque", "Opaque")});
    Camera& camera = NewClearingCamera();
    CullResults results;
    camera.Cull(results);
    // This render is there to fill the camera's render loop; the cases below pass its opaque list
    // on instead of rendering the camera again.
    camera.Render(results, GetShaderGlobalState(), kRenderFlagSetRenderTarget);
    const RenderNodeList& nodes = camera.GetRenderLoop().opaque;
    ASSERT_EQ(nodes.size(), 1u);

    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    RenderTexture* depth = pool.GetTempBuffer(64, 64, kDepthBuffer24, kRTFormatDepth, 0, 1, 1);
    RenderTexture* depthNormals = pool.GetTempBuffer(64, 64, 0, kRTFormatARGB32, 0, 1, 1);
    ASSERT_TRUE(depth != nullptr && depthNormals != nullptr);
    depth->SetName("Deferred Depth");
    depthNormals->SetName("Deferred DepthNormals");

    // The rows fit two rules. Depth is drawn when packed depth-stencil textures are supported, a
    // depth texture is passed and skipDepth is off, even for mode 2. Depth-normals are drawn when
    // the mode includes 2 and both textures are passed, whatever skipDepth says; the last row
    // passes depth-normals without depth and gets nothing.
    struct Case
    {
        int mode;
        bool packedDepthStencil, skipDepth, withDepthNormals, withDepth;
        bool drawsDepth, drawsDepthNormals;
    } cases[] = {
        {3, true, false, true, true, true, true},
        {3, false, false, true, true, false, true},  // no packed depth: the loop's depth stays
        {3, true, true, true, true, false, true},    // the left-overs skip the depth
        {1, true, false, true, true, true, false},
        {2, true, false, false, true, false, false},
        {3, true, false, true, false, false, false},  // nothing without a depth texture
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().supportsDepthStencilRenderTextures = c.packedDepthStencil;
        camera.SetDepthTextureMode(c.mode);
        s_Trace.clear();
        RenderForwardObjectsIntoDepthTextures(
            camera, c.withDepth ? depth : nullptr, c.withDepthNormals ? depthNormals : nullptr,
            nodes, nullptr, -1, false, c.skipDepth, true, GetShaderGlobalState());
        const std::string name = "mode " + std::to_string(c.mode) + " packed " +
                                 std::to_string(c.packedDepthStencil) + " skip " +
                                 std::to_string(c.skipDepth);
        EXPECT_EQ(DrawsInto("Deferred Depth"), c.drawsDepth
                                                   ? std::vector<std::string>{"draw forward"}
                                                   : std::vector<std::string>{})
            << name;
        // Both passes of the depth-normals shader.
        const std::vector<std::string> twice = {"draw forward", "draw forward"};
        EXPECT_EQ(DrawsInto("Deferred DepthNormals"),
                  c.drawsDepthNormals ? twice : std::vector<std::string>{})
            << name;
    }
    pool.ReleaseTempBuffer(depth);
    pool.ReleaseTempBuffer(depthNormals);
}
TEST_F(CameraDepthTextureTest, TheCameraEventsZeroToThreeRunAroundThePasses)
{
    Camera& camera = NewClearingCamera();
    camera.SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeDepthNormals);
    m_Scope.Add(kDepthNormalsShader);
    AddRenderer("caster", Vector3f(0.0f, 0.0f, 0.0f), {CasterMaterial("Opaque", "Opaque")});
    // Each event's buffer clears to its own depth, 0.125, 0.25, 0.375 and 0.5 for events 0 to 3,
    // so a trace entry tells which event ran. The values are exact binary fractions and print
    // without rounding.
    for (int event = 0; event < 4; ++event)
        camera.GetCommandBuffers().GetList(event).push_back(
            ClearBuffer("Depth event", 0.125f * float(event + 1)));
    CullAndRender(camera);

    std::vector<std::string> order;
    // rfind with position 0 is a prefix test. It keeps the events' "Clear 1" entries and the
    // draws, and drops clears the trace writes as "Clear 7", such as those of the depth passes.
    for (const std::string& entry : s_Trace)
        if (entry.rfind("Clear 1", 0) == 0 || entry.rfind("draw", 0) == 0)
            order.push_back(entry);
    // Events 0 and 1 enclose the single depth draw, 2 and 3 the two depth-normals passes, and the
    // scene's own draw to the screen comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"Clear 1 0.125", "draw caster @Camera DepthTexture",
                                               "Clear 1 0.25", "Clear 1 0.375",
                                               "draw caster @Camera DepthNormalsTexture",
                                               "draw caster @Camera DepthNormalsTexture",
                                               "Clear 1 0.5", "draw caster @screen"}));
}
}  // namespace
