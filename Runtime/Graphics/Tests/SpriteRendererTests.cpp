// The sprite renderer on the recording device: its vertex colour, texture
// properties, transform type and bounds, the single draw's vertices, and how
// runs of sprites break into dynamic batches.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Kept at file scope because the colour space callback captures nothing and has to read its answer
// from somewhere.
int32_t s_ColorSpace = kGammaColorSpace;

// Keeps a list of the game objects and sprites its helpers create, so that a test can make as many
// as it likes and leave their destruction to TearDown.
class SpriteRendererTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        UseColorSpace(kGammaColorSpace);
    }
    void TearDown() override
    {
        // Game objects go first, newest to oldest, so the renderers are gone before the sprites
        // they refer to are destroyed below.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectImmediate(*it);
        Renderer::UpdateDirtyRenderers();
        for (Sprite* sprite : m_Sprites)
            DestroySingleObject(sprite);
        // The callback table is global, so the entry is cleared rather than left for the next
        // test.
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
        TextureTest::TearDown();
    }

    // May be called again in the middle of a test; the callback reads the variable at each call,
    // so the new space applies from then on.
    static void UseColorSpace(int32_t colorSpace)
    {
        s_ColorSpace = colorSpace;
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return s_ColorSpace; };
    }

    // Each call makes a separate game object, so one test can hold hundreds of renderers.
    SpriteRenderer& NewRenderer(const char* name = "S")
    {
        const char* components[] = {"Transform", "SpriteRenderer"};
        GameObject& gameObject = CreateGameObjectWithHideFlags(name, true, 0, components, 2);
        m_GameObjects.push_back(&gameObject);
        return *static_cast<SpriteRenderer*>(
            gameObject.QueryComponentExactClass(ClassID(SpriteRenderer)));
    }
    Sprite& NewQuadSprite(Texture2D& texture, const Rectf& rect)
    {
        Sprite* sprite = NewObjectOfClass<Sprite>();
        m_Sprites.push_back(sprite);
        // The pivot is the centre and 100 pixels make one unit: a 64 x 32 rectangle spans x from
        // -0.32 to 0.32 and y from -0.16 to 0.16.
        sprite->Initialize(&texture, rect, Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect,
                           Vector4f(0, 0, 0, 0), 100.0f);
        sprite->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return *sprite;
    }
    // A sprite of count triangles over a fan of count + 2 vertices.
    Sprite& NewFanSprite(Texture2D& texture, uint32_t triangles)
    {
        // Starts as a loaded quad and then has its geometry replaced, so the texture and the rest
        // of the render data stay valid. 1,000 triangles give 1,002 vertices and 3,000 indices;
        // indices are 16 bits, which limits the count to 65,534.
        Sprite& sprite = NewQuadSprite(texture, Rectf(0, 0, 16, 16));
        SpriteRenderData& data = sprite.GetRenderData();
        data.vertices.resize_initialized(triangles + 2, SpriteVertex{});
        data.indices.clear();
        for (uint32_t t = 0; t < triangles; ++t)
        {
            // Every triangle shares vertex 0; triangle 2, for example, is 0, 3, 4.
            data.indices.push_back(0);
            data.indices.push_back(uint16_t(t + 1));
            data.indices.push_back(uint16_t(t + 2));
        }
        return sprite;
    }

    std::vector<GameObject*> m_GameObjects;
    std::vector<Sprite*> m_Sprites;
};

// Arguments of a recorded call, split at the commas.
std::vector<std::string> Arguments(const EngineString& call)
{
    // Takes the text after the first parenthesis and drops the last character, which must be the
    // closing one. "F(1, 2)" gives "1" and "2"; a call without arguments gives one empty string,
    // not an empty list.
    std::string text(call.c_str());
    text = text.substr(text.find('(') + 1);
    text.pop_back();
    std::vector<std::string> arguments;
    size_t start = 0;
    for (size_t comma; (comma = text.find(", ", start)) != std::string::npos; start = comma + 2)
        arguments.push_back(text.substr(start, comma - start));
    arguments.push_back(text.substr(start));
    return arguments;
}

// (vertex count, index count) of every dynamic batch begun.
std::vector<std::pair<int, int>> Batches(const RecordingGfxDevice& device)
{
    std::vector<std::pair<int, int>> batches;
    for (const EngineString& call : device.GetCalls("BeginDynamicBatching"))
    {
        // The device records the vertex count as the fifth argument and the index count as the
        // sixth; a change to that order has to be followed here.
        const std::vector<std::string> arguments = Arguments(call);
        batches.emplace_back(std::stoi(arguments[4]), std::stoi(arguments[5]));
    }
    return batches;
}

Vector4f TexelSize(const PropertyBlock& block)
{
    // Returns -1 in every component when the property is absent, to tell that apart from the zeros
    // written for a sprite without a texture.
    const float* words = block.FindVector(FastPropertyName::NameToIndex("_MainTex_TexelSize"));
    return words != nullptr ? Vector4f(words[0], words[1], words[2], words[3])
                            : Vector4f(-1, -1, -1, -1);
}

// All bits set (no texture's ID) when the block has no "_MainTex".
TextureID MainTexture(const PropertyBlock& block)
{
    TextureID texture = ~TextureID(0);
    // The block stores the ID's bits in float words, so they are copied as bytes; a numeric
    // conversion would change them.
    if (const float* words = block.FindProperty(FastPropertyName::NameToIndex("_MainTex"), 1, 1))
        std::memcpy(&texture, words, sizeof(texture));
    return texture;
}

// Position, colour and the first texture coordinate are always bound, as a plain sprite shader
// needs them; the two flags add the rest.
ChannelAssigns PassChannels(bool normals, bool tangents)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputPosition);
    channels.Bind(kShaderChannelColor, kVertexInputColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexInputTexCoord0);
    if (normals)
        channels.Bind(kShaderChannelNormal, kVertexInputNormal);
    if (tangents)
        channels.Bind(kShaderChannelTangent, kVertexInputGeneric0);
    return channels;
}
}  // namespace

TEST_F(SpriteRendererTest, ConstructionTurnsShadowsAndProbesOff)
{
    SpriteRenderer& renderer = NewRenderer();
    EXPECT_EQ(renderer.GetRendererType(), kRendererSprite);
    EXPECT_EQ(renderer.GetCastShadows(), 0);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(renderer.GetReflectionProbeUsage(), 0);
    EXPECT_EQ(renderer.GetLightProbeUsage(), 0u);
    EXPECT_EQ(renderer.GetColor(), ColorRGBA(1, 1, 1, 1));
    EXPECT_TRUE(renderer.CanBatch());
}

TEST_F(SpriteRendererTest, TheDefaultMaterialLoadsWithGraphicsAndFillsANewRenderersSlot)
{
    const CallbackArray<void()>& graphics = GetGlobalCallbacks().initializedEngineGraphics;
    bool registered = false;
    // Every slot is searched because the test depends only on the callback being registered, not
    // on its place among the others.
    for (int i = 0; i < kCallbackArraySize; ++i)
        registered = registered || graphics.GetSlot(i) == &SpriteRenderer::LoadDefaultMaterial;
    EXPECT_TRUE(registered);
    // Not loaded here: a renderer added at run time gets one empty slot.
    SpriteRenderer& renderer = NewRenderer();
    renderer.ResetFromContext();
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    // Instance ID 0 is the null reference, so the slot exists but holds no material.
    EXPECT_EQ(renderer.GetMaterialID(0).GetInstanceID(), 0);
}

TEST_F(SpriteRendererTest, VertexColourIsLinearisedInLinearSpace)
{
    // In linear space 0.5 becomes about 0.214, and 0.214 * 255 rounds to 55, while alpha is not
    // converted and gives 128. A channel of 0.02 becomes about 0.0015 and rounds to 0. Values
    // outside 0 to 1 are clamped, so 1.5 gives 255 and -1 gives 0.
    struct Case
    {
        int32_t colorSpace;
        ColorRGBA color;
        ColorRGBA32 bytes;
    } cases[] = {
        {kLinearColorSpace, ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f), ColorRGBA32(55, 55, 55, 128)},
        {kGammaColorSpace, ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f), ColorRGBA32(128, 128, 128, 128)},
        {kLinearColorSpace, ColorRGBA(1.5f, 0.02f, 1.0f, 1.0f), ColorRGBA32(255, 0, 255, 255)},
        {kGammaColorSpace, ColorRGBA(-1.0f, 0.0f, 2.0f, 0.25f), ColorRGBA32(0, 0, 255, 64)},
    };
    SpriteRenderer& renderer = NewRenderer();
    for (const Case& c : cases)
    {
        UseColorSpace(c.colorSpace);
        renderer.SetColor(c.color);
        EXPECT_EQ(renderer.GetVertexColor(), c.bytes.AsUInt32()) << c.color.r;
    }
}

TEST_F(SpriteRendererTest, SpriteTextureGoesIntoTheRenderersBlock)
{
    Texture2D& texture = NewTexture(256, 128, kTexFormatRGBA32, false);
    Sprite& sprite = NewQuadSprite(texture, Rectf(0, 0, 32, 32));
    SpriteRenderer& renderer = NewRenderer();
    renderer.SetSprite(PPtr<Sprite>(&sprite));
    ASSERT_NE(renderer.GetPropertyBlock(), nullptr);
    // The size is that of the whole 256 x 128 texture, not of the sprite's 32 x 32 rectangle.
    EXPECT_EQ(TexelSize(*renderer.GetPropertyBlock()), Vector4f(1.0f / 256, 1.0f / 128, 256, 128));
    EXPECT_EQ(MainTexture(*renderer.GetPropertyBlock()), texture.GetTextureID());

    // A sprite without its texture clears both.
    Sprite& orphan = NewQuadSprite(texture, Rectf(0, 0, 8, 8));
    orphan.GetRenderData().texture = PPtr<Texture2D>();
    renderer.SetSprite(PPtr<Sprite>(&orphan));
    // Zeros, not the helper's -1, show that the property is still in the block and was
    // overwritten, so nothing of the previous sprite's texture remains.
    EXPECT_EQ(TexelSize(*renderer.GetPropertyBlock()), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(MainTexture(*renderer.GetPropertyBlock()), TextureID());
}

TEST_F(SpriteRendererTest, OnlyAChangedSpriteMarksTheRendererDirty)
{
    Texture2D& texture = NewTexture(64, 64, kTexFormatRGBA32, false);
    Sprite& sprite = NewQuadSprite(texture, Rectf(0, 0, 64, 32));
    SpriteRenderer& renderer = NewRenderer();
    renderer.SetSprite(PPtr<Sprite>(&sprite));
    AABB bounds;
    // Asking for the bounds also brings them up to date, which is what lets the next checks tell a
    // new change from the first one. 64 x 32 pixels at 100 per unit give half extents of 0.32 and
    // 0.16.
    renderer.GetWorldAABB(bounds);
    EXPECT_FLOAT_EQ(bounds.m_Extent.x, 0.32f);
    EXPECT_FLOAT_EQ(bounds.m_Extent.y, 0.16f);
    EXPECT_FALSE(renderer.IsBoundsDirty());
    // Setting the sprite it already has must leave the bounds clean.
    renderer.SetSprite(PPtr<Sprite>(&sprite));
    EXPECT_FALSE(renderer.IsBoundsDirty());
    uint32_t indexCount = 0, vertexCount = 0;
    EXPECT_TRUE(renderer.GetMeshCounts(indexCount, vertexCount));
    EXPECT_EQ(indexCount, 6u);
    EXPECT_EQ(vertexCount, 4u);
    renderer.SetSprite(PPtr<Sprite>());
    EXPECT_TRUE(renderer.IsBoundsDirty());
    const SpriteVertex* vertices = nullptr;
    const uint16_t* indices = nullptr;
    EXPECT_FALSE(renderer.GetMeshCounts(indexCount, vertexCount));
    EXPECT_FALSE(renderer.GetMeshPointers(vertices, indices));
    // The counts still held 6 and 4 from the successful call, so a sum of zero shows that the
    // failing call resets them.
    EXPECT_EQ(indexCount + vertexCount, 0u);
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(indices, nullptr);
    renderer.GetWorldAABB(bounds);
    EXPECT_EQ(bounds.m_Extent, Vector3f(0, 0, 0));
}

TEST_F(SpriteRendererTest, MirroredSpritesKeepTheirWinding)
{
    // Unit, mirrored and uniform scales all expect the same transform type, so neither the sign
    // nor the uniformity of the scale may affect it.
    const std::pair<Vector3f, uint32_t> scales[] = {
        {Vector3f(1, 1, 1), kNonUniformScaleTransform},
        {Vector3f(-1, 1, 1), kNonUniformScaleTransform},
        {Vector3f(2, 2, 2), kNonUniformScaleTransform},
        {Vector3f(-1, -1, -1), kNonUniformScaleTransform},
    };
    for (auto [scale, type] : scales)
    {
        SpriteRenderer& renderer = NewRenderer();
        renderer.GetGameObject().GetTransform()->SetLocalScale(scale);
        // The scale was changed on the transform directly, so the renderer is marked by hand
        // before its info is updated and read.
        renderer.SetTransformDirty();
        renderer.UpdateTransformInfo();
        EXPECT_EQ(renderer.GetTransformInfo().transformType, type) << scale.x;
    }
}

TEST_F(SpriteRendererTest, ChannelMaskAndSingleDrawVertices)
{
    // The stride is in bytes: position 12, colour 4 and texture coordinate 8 make 24; a normal
    // adds 12 and a tangent 16. In the mask the normal adds 0x02 and the tangent 0x80.
    struct Case
    {
        bool normals, tangents;
        uint32_t mask, stride;
    } cases[] = {
        {false, false, 0x0d, 24},
        {true, false, 0x0f, 36},
        {true, true, 0x8f, 52},
        {false, true, 0x8f, 52},  // tangents come with normals
    };
    Texture2D& texture = NewTexture(256, 256, kTexFormatRGBA32, false);
    Sprite& sprite = NewQuadSprite(texture, Rectf(10, 20, 100, 50));
    SpriteRenderer& renderer = NewRenderer();
    renderer.SetSprite(PPtr<Sprite>(&sprite));
    renderer.SetColor(ColorRGBA(1, 0.5f, 0, 1));
    for (const Case& c : cases)
    {
        const ChannelAssigns channels = PassChannels(c.normals, c.tangents);
        EXPECT_EQ(SpriteRenderer::GetVertexChannelMask(channels), c.mask);
        // Forgets the calls of the previous case, so the single draw counted below belongs to this
        // one.
        m_Device.ClearCalls();
        renderer.Render(0, channels);
        ASSERT_EQ(m_Device.GetCalls("DrawBuffers").size(), 1u) << c.mask;

        auto& vbo = static_cast<GenericDynamicVBO&>(m_Device.GetDynamicVBO());
        // Four vertices of stride bytes fill exactly stride floats: for 24, 4 * 24 = 96 bytes or
        // 24 floats.
        std::vector<float> words(c.stride);
        // The qualified name skips virtual dispatch and reaches the base device's buffer memory
        // directly, here to read back what was drawn.
        std::memcpy(
            words.data(),
            m_Device.NullGfxDevice::BeginVertexBufferWrite(vbo.GetVertexBuffer(), 0, c.stride * 4),
            c.stride * 4);
        // Vertex 0 with the identity: position, [normal], colour, uv, [tangent].
        size_t at = 0;
        // The 100 x 50 rectangle is 1 x 0.5 units around its centre, so vertex 0 is the top left
        // corner at (-0.5, 0.25).
        EXPECT_EQ(words[at], -0.5f);
        EXPECT_EQ(words[at + 1], 0.25f);
        at += 3;
        // A pass that binds only tangents still gets normals, so the later offsets move in that
        // case too.
        if (c.normals || c.tangents)
        {
            EXPECT_EQ(std::vector<float>(words.begin() + at, words.begin() + at + 3),
                      (std::vector<float>{0, 0, -1}));
            at += 3;
        }
        uint32_t color;
        // The colour is four packed bytes in a float-sized word and is compared as bits.
        std::memcpy(&color, &words[at], 4);
        EXPECT_EQ(color, ColorRGBA32(255, 128, 0, 255).AsUInt32());
        at += 1;
        EXPECT_FLOAT_EQ(words[at], 10.0f / 256);
        // Vertex 0 is at the top of the rectangle, hence 20 + 50 = 70 pixels from the bottom of
        // the texture.
        EXPECT_FLOAT_EQ(words[at + 1], 70.0f / 256);
        at += 2;
        if (c.tangents)
        {
            EXPECT_EQ(std::vector<float>(words.begin() + at, words.begin() + at + 4),
                      (std::vector<float>{1, 0, 0, -1}));
        }
        // Confirms that the walk used up the whole vertex; with tangents that is 3 + 3 + 1 + 2 + 4
        // = 13 words, or 52 bytes.
        EXPECT_EQ(at + (c.tangents ? 4 : 0), c.stride / 4);
    }
}

TEST_F(SpriteRendererTest, RunsBreakIntoBatchesOfAtMost2048Indices)
{
    Texture2D& texture = NewTexture(64, 64, kTexFormatRGBA32, false);
    Sprite& quad = NewQuadSprite(texture, Rectf(0, 0, 8, 8));
    Sprite& large = NewFanSprite(texture, 1000);  // 3,000 indices
    Sprite& empty = NewQuadSprite(texture, Rectf(0, 0, 8, 8));
    // Keeps its four vertices but has no indices, so there is nothing to draw.
    empty.GetRenderData().indices.clear();

    struct Case
    {
        const char* name;
        std::vector<Sprite*> run;
        std::vector<std::pair<int, int>> batches;  // vertices, indices
    };
    std::vector<Sprite*> quads400(400, &quad);
    std::vector<Sprite*> aroundLarge(10, &quad);
    aroundLarge.push_back(&large);
    aroundLarge.insert(aroundLarge.end(), 5, &quad);
    std::vector<Sprite*> withGaps = {&quad, nullptr, &empty, &quad};
    // 341 quads use 2,046 indices and one more would pass 2,048, so 400 split into 341 and 59. The
    // 3,000-index sprite exceeds the limit by itself: the ten quads before it are closed off, it
    // is drawn alone, and the five after it start a new batch. Skipped sprites do not split a
    // batch, so the last run stays whole with two quads.
    const Case cases[] = {
        {"400 quads", quads400, {{1364, 2046}, {236, 354}}},
        {"a large sprite alone", aroundLarge, {{40, 60}, {1002, 3000}, {20, 30}}},
        {"unresolved and empty sprites skipped", withGaps, {{8, 12}}},
    };
    const ChannelAssigns channels = PassChannels(false, false);
    for (const Case& c : cases)
    {
        std::vector<BatchInstanceData> entries;
        for (Sprite* sprite : c.run)
        {
            // Every entry gets its own renderer, even where the sprite repeats, since an entry
            // refers to a renderer and not to a sprite.
            SpriteRenderer& renderer = NewRenderer();
            renderer.SetSprite(PPtr<Sprite>(sprite));
            Matrix4x4f matrix;
            matrix.SetTranslate(Vector3f(float(entries.size()), 0, 0));
            entries.push_back({matrix, &renderer, 0, 0});
        }
        m_Device.ClearCalls();
        // One renderer, the first of the run, draws all the entries. The last field is false here;
        // the next test passes true and expects fence calls.
        entries[0].renderer->RenderBatch({entries.data(), int(entries.size()), false}, channels);
        EXPECT_EQ(Batches(m_Device), c.batches) << c.name;
        // Each batch begun must also be ended and must cost exactly one draw.
        EXPECT_EQ(m_Device.GetCalls("EndDynamicBatching").size(), c.batches.size()) << c.name;
        EXPECT_EQ(m_Device.GetCalls("DrawBuffers").size(), c.batches.size()) << c.name;
    }
}

TEST_F(SpriteRendererTest, BatchedVerticesArePlacedOnTheCPUAndFenced)
{
    Texture2D& texture = NewTexture(64, 64, kTexFormatRGBA32, false);
    Sprite& quad = NewQuadSprite(texture, Rectf(0, 0, 100, 100));
    std::vector<BatchInstanceData> entries;
    for (int i = 0; i < 2; ++i)
    {
        SpriteRenderer& renderer = NewRenderer();
        renderer.SetSprite(PPtr<Sprite>(&quad));
        renderer.SetColor(i == 0 ? ColorRGBA(0, 0, 1, 1) : ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f));
        Matrix4x4f matrix;
        // The quads are one unit wide and centred at x = 10 and x = 20, far enough apart to show
        // which matrix placed a vertex.
        matrix.SetTranslate(Vector3f(10.0f * float(i + 1), 0, 0));
        entries.push_back({matrix, &renderer, 0, 0});
    }
    // Each sprite's vertices carry its own tint, linearised in linear space.
    UseColorSpace(kLinearColorSpace);
    const ChannelAssigns channels = PassChannels(false, false);
    m_Device.ClearCalls();
    entries[0].renderer->RenderBatch({entries.data(), 2, true}, channels);
    // The first renderer's block, then the batch drawn with the identity.
    const RecordingGfxDevice::CallList calls = m_Device.GetCalls();
    // Index of the first recorded call that begins with the prefix, or -1. The prefixes include
    // the parenthesis, so a longer function name cannot match.
    auto position = [&](const char* prefix)
    {
        for (size_t i = 0; i < calls.size(); ++i)
            if (std::strncmp(calls[i].c_str(), prefix, std::strlen(prefix)) == 0)
                return int(i);
        return -1;
    };
    EXPECT_LT(position("SetShaders("), position("BeginDynamicBatching("));
    // The fence is obtained before the batch begins and inserted only after it has ended, so it
    // comes after the draw that it covers.
    EXPECT_LT(position("GetNextCommandFence("), position("BeginDynamicBatching("));
    EXPECT_LT(position("EndDynamicBatching(0)"), position("InsertCommandFence("));

    auto& vbo = static_cast<GenericDynamicVBO&>(m_Device.GetDynamicVBO());
    // Has to match the 24-byte layout of a pass without normals and tangents, because the buffer
    // is copied over it as raw bytes.
    struct Vertex
    {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    Vertex vertices[8];
    std::memcpy(
        vertices,
        m_Device.NullGfxDevice::BeginVertexBufferWrite(vbo.GetVertexBuffer(), 0, sizeof(vertices)),
        sizeof(vertices));
    // Vertices 0 to 3 belong to the first quad and 4 to 7 to the second: the left edge of the
    // first is 10 - 0.5 and the right edge of the second 20 + 0.5.
    EXPECT_EQ(vertices[0].x, 9.5f);
    EXPECT_EQ(vertices[5].x, 20.5f);
    EXPECT_EQ(vertices[3].color, ColorRGBA32(0, 0, 255, 255).AsUInt32());
    EXPECT_EQ(vertices[4].color, ColorRGBA32(55, 55, 55, 128).AsUInt32());
    EXPECT_EQ(vertices[7].color, ColorRGBA32(55, 55, 55, 128).AsUInt32());
    uint16_t indices[12];
    std::memcpy(
        indices,
        m_Device.NullGfxDevice::BeginIndexBufferWrite(vbo.GetIndexBuffer(), 0, sizeof(indices)),
        sizeof(indices));
    // The second quad repeats the first one's pattern with 4 added, the number of vertices written
    // before it.
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 12),
              (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
}

TEST_F(SpriteRendererTest, StoredFormFollowsTheRendererFields)
{
    Texture2D& texture = NewTexture(64, 64, kTexFormatRGBA32, false);
    Sprite& sprite = NewQuadSprite(texture, Rectf(0, 0, 8, 8));
    SpriteRenderer& renderer = NewRenderer();
    renderer.SetSprite(PPtr<Sprite>(&sprite));
    renderer.SetColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1));
    const StreamBytes bytes = WriteObjectStream(renderer);
    // Only the end of the stream is compared, so the fields stored before the sprite and colour
    // can change without breaking this test. The colour is stored as four floats, not as packed
    // bytes.
    ByteBuilder tail;
    tail.Reference(sprite.GetInstanceID(), 0).F32(0.25f).F32(0.5f).F32(0.75f).F32(1);
    // Stops the test if the stream is shorter than the tail, since the iterator arithmetic below
    // would then start before its beginning.
    ASSERT_GE(bytes.size(), tail.Get().size());
    EXPECT_EQ(StreamBytes(bytes.end() - tail.Get().size(), bytes.end()), tail.Get());

    TypeTree tree;
    GenerateObjectTypeTree(renderer, tree, kNoTransferOptions);
    // Each lookup overwrites the flags, so they are checked straight after the node they belong
    // to.
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_Sprite", &flags), "PPtr<Sprite>");
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(NodeAt(tree, "m_Sprite.m_FileID", &flags), "int");
    EXPECT_EQ(flags, uint32_t(kFieldHidden));
    EXPECT_EQ(NodeAt(tree, "m_Color", &flags), "ColorRGBA");
    EXPECT_EQ(flags, kFieldVectorOrColor | kFieldAlignAfter);
}
