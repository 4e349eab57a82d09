// Terrain patches drawn on the OpenGL ES devices: two adjacent 65 × 65
// terrains seen from above by an orthographic camera, one pixel a metre, with
// a shader that writes the height as colour and levels 0 to 2 mixed across
// them. No background pixel shows inside the terrains (no crack, also along
// their shared edge), and every pixel's height lies within its patch's stored
// error of the heightmap's interpolated height.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxGLES/Tests/CameraFrameGLESTestFixture.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

using namespace terraintest;

namespace
{
// Draws a synthetic terrain with the real level selection and index stitching, reads the picture
// back, and checks it pixel by pixel against the heightmap. Hills() makes the heights and patch
// errors, which are serialised and read into one TerrainData that both renderers share. The level
// pass then fixes each patch's mode, Render() queues patch renderers on the camera, and the test
// draws that queue itself with the height shader. The order matters: levels before neighbour
// enforcement, enforcement before queueing, and the capture before the frame ends. Blue marks the
// background and red carries the height, so one capture answers both questions.
constexpr int kLevels = 2;
// Must equal 16 << kLevels, since a level-0 patch spans 16 cells: 16 << 2 = 64.
constexpr int kSide = 64;              // metres (and pixels) a terrain
// Both fragment programs divide by a literal 16.0, so a change here has to be made in the shader
// text as well.
constexpr float kHeightRange = 16.0f;  // the heightmap's scale.y

// Height as red: 0 at the bottom of the range, 255 at its top.
const char* const kHeightShader = R"(Shader "Test/Terrain Height" {
    SubShader { Pass { Cull Off
        Program "vp" {
            SubProgram "gles " { Bind "vertex" Vertex "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp float xlv_HEIGHT;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_HEIGHT = (_Object2World * _glesVertex).y; }
#endif
#ifdef FRAGMENT
varying highp float xlv_HEIGHT;
void main() { gl_FragColor = vec4(xlv_HEIGHT / 16.0, 0.0, 0.0, 1.0); }
#endif
" }
            SubProgram "gles3 " { Bind "vertex" Vertex "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp float vs_HEIGHT;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; vs_HEIGHT = (_Object2World * in_POSITION0).y; }
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp float vs_HEIGHT;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vec4(vs_HEIGHT / 16.0, 0.0, 0.0, 1.0); }
#endif
" } }
        Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3 " { "!!GLES3" } }
    } }
})";

// Stays within 0.5 ± 0.4, so heights fall between 1.6 and 14.4 metres and the red channel never
// clips at either end.
float Ground(int x, int z)
{
    return 0.5f + 0.3f * std::sin(float(x) * 0.21f) * std::cos(float(z) * 0.17f) +
           0.1f * std::sin(float(x + 2 * z) * 0.5f);
}

// The heights of the formula, each patch's error the largest difference
// between its samples and the patch's vertex grid (bilinear), folded over its
// children, in metres.
StoredHeightmap Hills()
{
    // A fraction of 1 is stored as 32766, so the formula's 0.1 to 0.9 fits int16_t with room to
    // spare. The same divisor in sample() turns stored values back into fractions.
    StoredHeightmap stored = MakeHeightmap(
        kLevels, [](int x, int z) { return int16_t(std::lround(Ground(x, z) * 32766.0f)); },
        Vector3f(1.0f, kHeightRange, 1.0f));
    const int side = stored.width;
    auto sample = [&](int x, int z)
    { return float(stored.heights[size_t(x) * size_t(side) + size_t(z)]) / 32766.0f; };
    std::vector<std::vector<float>> levelErrors(kLevels + 1);
    size_t index = 0;
    for (int level = 0; level <= kLevels; ++level)
    {
        // Patches a side and samples between neighbouring vertices: 4 and 1 at level 0, 2 and 2 at
        // level 1, 1 and 4 at level 2. Their product stays 4, so each level covers the whole
        // terrain.
        const int n = 1 << (kLevels - level), step = 1 << level;
        for (int pz = 0; pz < n; ++pz)
            for (int px = 0; px < n; ++px)
            {
                float error = 0.0f;
                const int x0 = px * 16 * step, z0 = pz * 16 * step;
                // Level 0 skips the scan and keeps an error of 0, because its vertices are the
                // samples themselves.
                for (int x = x0; level > 0 && x <= x0 + 16 * step; ++x)
                    for (int z = z0; z <= z0 + 16 * step; ++z)
                    {
                        // The clamp to 15 puts the patch's last sample in the last cell with a
                        // fraction of 1. With step 4 and x = x0 + 64, ax is x0 + 60 and fx is 1;
                        // unclamped, ax + step would reach past the heightmap at the terrain's
                        // border.
                        const int ax = x0 + std::min((x - x0) / step, 15) * step;
                        const int az = z0 + std::min((z - z0) / step, 15) * step;
                        const float fx = float(x - ax) / float(step),
                                    fz = float(z - az) / float(step);
                        const float drawn = sample(ax, az) * (1 - fx) * (1 - fz) +
                                            sample(ax + step, az) * fx * (1 - fz) +
                                            sample(ax, az + step) * (1 - fx) * fz +
                                            sample(ax + step, az + step) * fx * fz;
                        error = std::max(error, std::fabs(drawn - sample(x, z)) * kHeightRange);
                    }
                // Taking the maximum with the four children keeps a parent's error from being
                // below a child's. The finer level has 2 * n patches a row, so level-1 patch (1,
                // 0) reads level-0 entries 2, 3, 6 and 7.
                if (level > 0)
                    for (int c = 0; c < 4; ++c)
                        error =
                            std::max(error, levelErrors[level - 1][size_t(
                                                (2 * px + (c & 1)) + (2 * pz + (c >> 1)) * 2 * n)]);
                levelErrors[level].push_back(error);
                // Errors are laid out level by level from the finest, then by z, then by x: 16 + 4
                // + 1 = 21 entries.
                stored.errors[index++] = error;
            }
    }
    return stored;
}

class TerrainPictureGLES : public CameraFrameGLESTest
{
protected:
    void SetUp() override
    {
        m_DisplayWidth = 2 * kSide;
        m_DisplayHeight = kSide;
        SetUpFrame(2 * kSide, kSide);
        m_Global.keywordWordCount = GetShaderGlobalState().keywordWordCount;
    }

    ShaderGlobalState m_Global;
};

TEST_P(TerrainPictureGLES, MixedLevelsAcrossTwoTerrainsShowNoCrackAndStayWithinTheirErrors)
{
    if (device == nullptr)
        return;
    TerrainData* data = ReadTerrainData(TerrainBytes(Hills()));
    m_Objects.push_back(data);
    const Heightmap& heightmap = data->GetHeightmap();
    TerrainRenderer left(data, Vector3f(0.0f, 0.0f, 0.0f));
    // Sharing the data means the heights at x = 64 on the left differ from those at x = 0 on the
    // right. Seen straight down, that vertical step opens no gap.
    TerrainRenderer right(data, Vector3f(float(kSide), 0.0f, 0.0f));
    // The first argument is the terrain towards x - 1 and the third the one towards x + 1. Both
    // directions are linked because each renderer looks up patches across the edge on its own.
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    right.SetNeighbors(&left, nullptr, nullptr, nullptr);

    // A view near the left terrain's far corner and the smallest scale (of
    // powers of two) that mixes all three levels.
    const Vector3f view(0.0f, 5.0f, 0.0f);
    std::set<int> levels;
    // A larger scale makes patches split from further away, so doubling moves from roots alone
    // towards finer levels. The loop stops with the renderers still holding the modes of the last
    // scale tried, and those are the modes drawn below.
    for (float scale = 1.0f; scale < 1e7f && levels.size() < 3; scale *= 2.0f)
    {
        // Both terrains need fresh modes before either enforces neighbour levels, as enforcement
        // reads across the shared edge. The view is made relative to each terrain, and -1 sets no
        // limit on the finest level.
        for (TerrainRenderer* renderer : {&left, &right})
            renderer->ComputeLODFromView(view - renderer->GetPosition(), scale, -1, 0.0f);
        left.EnforceNeighborLevels();
        right.EnforceNeighborLevels();
        levels.clear();
        for (TerrainRenderer* renderer : {&left, &right})
            for (const QuadTreeNode& patch : renderer->GetPatches())
                if (patch.mode == QuadTreeNode::kDrawn)
                    levels.insert(patch.level);
    }
    ASSERT_EQ(levels, (std::set<int>{0, 1, 2}));

    // Looking down with +z up the screen, one metre a pixel.
    const char* components[] = {"Transform", "Camera"};
    GameObject& viewer = CreateGameObjectWithHideFlags("Camera", true, 0, components, 2);
    m_Objects.push_back(&viewer);
    // The centre of the 128 × 64 metre area; the ground lies 35.6 to 48.4 metres below, well
    // inside the far plane.
    viewer.GetTransform()->SetPosition(Vector3f(float(kSide), 50.0f, float(kSide) / 2.0f));
    // A quarter turn about x: forward (0, 0, 1) becomes (0, -1, 0) and up (0, 1, 0) becomes (0, 0,
    // 1).
    viewer.GetTransform()->SetRotation(Quaternionf(0.70710677f, 0.0f, 0.0f, 0.70710677f));
    auto& camera = *static_cast<Camera*>(viewer.QueryComponentExactClass(ClassID(Camera)));
    camera.SetOrthographic(true);
    // The size is half the view's height, so 32 gives 64 metres over 64 pixels.
    camera.SetOrthographicSize(float(kSide) / 2.0f);
    camera.SetFarClipPlane(200.0f);

    Material* material = Material::CreateMaterial(m_Scope->Add(kHeightShader), 0);
    m_Objects.push_back(material);
    // The splat list is empty, so the patches are drawn with the last argument, the height
    // material.
    left.Render(camera, 0, false, 0, nullptr, nullptr, 0, material);
    right.Render(camera, 0, false, 0, nullptr, nullptr, 0, material);

    BeginDrawing();
    // The shader writes 0 to blue, so any blue left in a pixel means that no triangle covered it.
    device->Clear(kGfxClearAll, ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    device->SetProjectionMatrix(camera.GetProjectionMatrix());
    device->SetViewMatrix(camera.GetWorldToCameraMatrix());
    const ChannelAssigns* channels = material->SetPass(0, m_Global);
    ASSERT_NE(channels, nullptr);
    for (const SceneNode& entry : camera.GetIntermediateRenderers().GetEntries())
    {
        device->SetWorldMatrix(entry.renderer->GetTransformInfo().worldMatrix);
        entry.renderer->Render(0, *channels);
    }
    std::vector<uint8_t> pixels(size_t(2 * kSide) * kSide * 4);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 2 * kSide, kSide, pixels.data()));
    device->EndFrame();
    camera.ReleaseIntermediateRenderers();

    // Pixel (i, j) from the bottom left looks at the world point (i + 0.5, j + 0.5).
    int cracks = 0, wrong = 0;
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < 2 * kSide; ++i)
        {
            const uint8_t* rgba = &pixels[(size_t(j) * 2 * kSide + size_t(i)) * 4];
            if (rgba[2] != 0)
            {
                // The count goes on after the messages stop at ten, so the final check still
                // reports the full number.
                if (cracks++ < 10)
                    ADD_FAILURE() << "background at pixel " << i << ", " << j;
                continue;
            }
            const TerrainRenderer& owner = i < kSide ? left : right;
            const float x = float(i % kSide) + 0.5f, z = float(j) + 0.5f;
            const float expected =
                heightmap.GetInterpolatedHeight(x / float(kSide), z / float(kSide));
            // The drawn patch under the pixel, and what its level allows.
            float allowed = 0.0f;
            // Drawn patches do not overlap, and the half-open ranges give a point on a border to
            // one patch only. At x = 40.5 a level-1 patch spans 32 metres, so patch.x = 1 matches;
            // patch.y runs along z.
            for (const QuadTreeNode& patch : owner.GetPatches())
            {
                const float span = float(16 << patch.level);
                if (patch.mode == QuadTreeNode::kDrawn && x >= float(patch.x) * span &&
                    x < float(patch.x + 1) * span && z >= float(patch.y) * span &&
                    z < float(patch.y + 1) * span)
                    allowed = heightmap.GetMaximumHeightError(patch.x, patch.y, patch.level);
            }
            // One colour step, and at level 0 the triangles' diagonal: the
            // height change across the pixel's cell.
            const int cx = int(x), cz = int(z);
            // Interpolation blends four corners while a triangle uses three, so the two can differ
            // even where the patch error is 0.
            const float cell = std::max(
                {std::fabs(heightmap.GetHeight(cx + 1, cz) - heightmap.GetHeight(cx, cz)),
                 std::fabs(heightmap.GetHeight(cx, cz + 1) - heightmap.GetHeight(cx, cz)),
                 std::fabs(heightmap.GetHeight(cx + 1, cz + 1) - heightmap.GetHeight(cx, cz))});
            const float drawn = float(rgba[0]) / 255.0f * kHeightRange;
            // The last term is one step of the 8-bit red channel, 16 / 255 or about 0.063 metres.
            const float tolerance = allowed + cell + kHeightRange / 255.0f;
            if (std::fabs(drawn - expected) > tolerance && wrong++ < 10)
                ADD_FAILURE() << "pixel " << i << ", " << j << ": height " << drawn << " against "
                              << expected << " within " << tolerance;
        }
    EXPECT_EQ(cracks, 0);
    EXPECT_EQ(wrong, 0);
}

TAVIX_INSTANTIATE_GLES_VERSIONS(TerrainPictureGLES);
}  // namespace
