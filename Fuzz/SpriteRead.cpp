// Stored sprites and sprite renderers over untrusted bytes. The first byte
// picks the reader (value % 3: 0 native, 1 byte-swapped, 2 matched against the
// class's own type tree) and the class (value / 3 % 2: sprite, sprite
// renderer); the rest is the stored form. Whatever the bytes, a sprite leaves
// loading with whole triangles whose indices stay below its vertex count, and
// drawing it alone and in a batch on the null device stays inside its
// vertices; a sprite renderer loads, refreshes its texture and draws.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzDevice.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/ObjectStreams.h"

namespace
{
ChannelAssigns SpriteChannels()
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputPosition);
    channels.Bind(kShaderChannelColor, kVertexInputColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexInputTexCoord0);
    return channels;
}

void Draw(SpriteRenderer& renderer)
{
    const ChannelAssigns channels = SpriteChannels();
    renderer.Render(0, channels);
    Matrix4x4f matrix;
    matrix.SetIdentity();
    BatchInstanceData entries[2] = {{matrix, &renderer, 0, 0}, {matrix, &renderer, 0, 0}};
    renderer.RenderBatch({entries, 2, true}, channels);
}

void CheckSprite(Sprite& sprite)
{
    sprite.OnAfterLoad(kDidLoadFromDisk);
    const SpriteRenderData& data = sprite.GetRenderData();
    if (data.indices.size() % 3 != 0)
        __builtin_trap();
    for (uint16_t index : data.indices)
        if (index >= data.vertices.size())
            __builtin_trap();
    sprite.GetBounds();
    sprite.GetInnerUV();
    SpriteRenderer* renderer = FuzzNewObject<SpriteRenderer>();
    renderer->SetSprite(PPtr<Sprite>(&sprite));
    Draw(*renderer);
    DestroySingleObject(renderer);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClassesWithNullDevice();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    if (data[0] / 3 % 2 == 0)
    {
        Sprite* sprite = FuzzNewObject<Sprite>();
        FuzzReadObject(reader, data + 1, size - 1, *sprite, &FuzzNewObject<Sprite>);
        CheckSprite(*sprite);
        DestroySingleObject(sprite);
    }
    else
    {
        SpriteRenderer* renderer = FuzzNewObject<SpriteRenderer>();
        FuzzReadObject(reader, data + 1, size - 1, *renderer, &FuzzNewObject<SpriteRenderer>);
        renderer->OnAfterLoad(kDidLoadFromDisk);
        Draw(*renderer);
        DestroySingleObject(renderer);
    }
    return 0;
}

// A quad sprite and a tight one made by the engine, and a sprite renderer
// with a tint, in each reader's form.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClassesWithNullDevice();
    Texture2D* texture = FuzzNewObject<Texture2D>();
    texture->InitTexture(64, 64, kTexFormatRGBA32, 0, 1, 0);
    uint8_t* pixels = texture->GetPixelData()->GetData();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pixels[(y * 64 + x) * 4 + 3] =
                (x - 32) * (x - 32) + (y - 32) * (y - 32) < 400 ? 255 : 0;
    Sprite* quad = FuzzNewObject<Sprite>();
    quad->SetName("quad");
    quad->Initialize(texture, Rectf(8, 8, 40, 20), Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect,
                     Vector4f(1, 2, 3, 4), 100.0f);
    Sprite* tight = FuzzNewObject<Sprite>();
    tight->Initialize(texture, Rectf(0, 0, 64, 64), Vector2f(0.25f, 0.5f), 1, kSpriteMeshTypeTight,
                      Vector4f(0, 0, 0, 0), 32.0f);
    SpriteRenderer* renderer = FuzzNewObject<SpriteRenderer>();
    renderer->SetColor(ColorRGBA(1, 0.5f, 0.25f, 0.75f));
    const std::vector<uint8_t> quadBytes = WriteObjectToBytes(*quad);
    const std::vector<uint8_t> tightBytes = WriteObjectToBytes(*tight);
    const std::vector<uint8_t> rendererBytes = WriteObjectToBytes(*renderer);
    DestroySingleObject(renderer);
    DestroySingleObject(tight);
    DestroySingleObject(quad);
    DestroySingleObject(texture);
    return {
        {"quad-native", FuzzJoin({0}, quadBytes)},
        {"quad-swapped", FuzzJoin({1}, quadBytes)},
        {"quad-type-tree", FuzzJoin({2}, quadBytes)},
        {"tight-native", FuzzJoin({0}, tightBytes)},
        {"tight-type-tree", FuzzJoin({2}, tightBytes)},
        {"renderer-native", FuzzJoin({3}, rendererBytes)},
        {"renderer-type-tree", FuzzJoin({5}, rendererBytes)},
    };
}
