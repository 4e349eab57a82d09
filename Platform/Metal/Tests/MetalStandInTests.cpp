#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Metal/MetalDevice.h"

namespace
{
using namespace Metal;

// The result is null when the device refuses the descriptor, so callers either test it or pass
// values known to be accepted. The defaults describe a single-sampled 2D texture with one level.
Ref<Texture> MakeTexture(Device& device, uint64_t format, uint32_t width, uint32_t height,
                         uint64_t type = kTextureType2D, uint32_t levels = 1, uint32_t samples = 1,
                         uint32_t depth = 1)
{
    TextureDescriptor d;
    d.textureType = type;
    d.pixelFormat = format;
    d.width = width;
    d.height = height;
    d.depth = depth;
    d.mipmapLevelCount = levels;
    d.sampleCount = samples;
    return device.NewTextureWithDescriptor(d);
}

// Fills attachment 0 alone and leaves its resolve texture unset; a pass that resolves has to add
// one before the encoder is made.
Ref<RenderPassDescriptor> ColorPass(Texture* texture, uint64_t load, uint64_t store,
                                    ClearColor clear = {})
{
    Ref<RenderPassDescriptor> pass = MakeRef<RenderPassDescriptor>();
    pass->colorAttachments[0] = MakeRef<RenderPassColorAttachmentDescriptor>();
    pass->colorAttachments[0]->texture = texture;
    pass->colorAttachments[0]->loadAction = load;
    pass->colorAttachments[0]->storeAction = store;
    pass->colorAttachments[0]->clearColor = clear;
    return pass;
}

// Reads level 0 into tightly packed rows. The size takes blockBytes as bytes per pixel, which
// holds for formats with 1 x 1 blocks but not for compressed ones. A 2 x 2 BGRA8 texture gives
// rows of 8 bytes and 16 bytes in all.
std::vector<uint8_t> ReadAll(const Texture& texture)
{
    uint32_t bpp = GetPixelFormatLayout(texture.PixelFormat()).blockBytes;
    std::vector<uint8_t> bytes(texture.Width() * texture.Height() * bpp);
    texture.GetBytes(bytes.data(), texture.Width() * bpp,
                     MakeRegion(0, 0, 0, texture.Width(), texture.Height(), 1), 0);
    return bytes;
}

TEST(MetalStandIn, BundleFindsEachDescriptorClassByName)
{
    Ref<Bundle> bundle = MakeRef<Bundle>();
    // Adding or removing a descriptor class in the bundle means changing this count too.
    ASSERT_EQ(bundle->ClassNames().size(), 14u);
    for (const std::string& name : bundle->ClassNames())
    {
        Class* cls = bundle->ClassNamed(name);
        // Stops the test here, since the next line calls through the pointer.
        ASSERT_NE(cls, nullptr) << name;
        Ref<Object> instance(cls->New());
        EXPECT_NE(instance.Get(), nullptr) << name;
    }
    EXPECT_TRUE(NewInstance<RenderPassDescriptor>(bundle->ClassNamed("MTLRenderPassDescriptor")));
    // An instance of another class is not taken for the one asked for.
    EXPECT_FALSE(NewInstance<RenderPassDescriptor>(bundle->ClassNamed("MTLSamplerDescriptor")));
    EXPECT_EQ(bundle->ClassNamed("MTLNoSuchDescriptor"), nullptr);
}

TEST(MetalStandIn, LibraryGivesTheFunctionsItsSourceDefines)
{
    Ref<Device> device = MakeRef<Device>();
    // The names are chosen to catch loose matching: vprog2 appears only as a call inside helper,
    // and prog is merely the tail of vprog. A plain text search would find both, while a lookup of
    // whole names after vertex or fragment finds neither.
    const std::string source = "vertex Out vprog(In input [[stage_in]])\n{}\n"
                               "fragment half4 fshader(Out input [[stage_in]])\n{}\n"
                               "float helper(float x) { return vprog2(x); }\n";
    Ref<Error> error;
    Ref<Library> library = device->NewLibraryWithSource(source, &error);
    ASSERT_TRUE(library);
    EXPECT_FALSE(error);
    EXPECT_TRUE(library->NewFunctionWithName("vprog"));
    EXPECT_TRUE(library->NewFunctionWithName("fshader"));
    EXPECT_FALSE(library->NewFunctionWithName("helper"));  // not an entry
    EXPECT_FALSE(library->NewFunctionWithName("vprog2"));
    EXPECT_FALSE(library->NewFunctionWithName("prog"));

    // The same source compiled a moment ago, so the failure below can come only from this switch.
    // The error was still empty until then, which shows that the failing call filled it.
    device->SetLibraryCompileFails(true);
    EXPECT_FALSE(device->NewLibraryWithSource(source, &error));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->LocalizedDescription().empty());
    EXPECT_FALSE(error->LocalizedFailureReason().empty());
}

TEST(MetalStandIn, PipelineCreationFailsWhenToldOrWithoutVertexFunction)
{
    Ref<Device> device = MakeRef<Device>();
    Ref<Library> library = device->NewLibraryWithSource("vertex V v(A a)\n", nullptr);
    RenderPipelineDescriptor descriptor;
    Ref<Error> error;
    // The descriptor is still empty here; the missing vertex function is enough to get a null
    // state and an error.
    EXPECT_FALSE(device->NewRenderPipelineStateWithDescriptor(descriptor, &error));
    EXPECT_TRUE(error);
    descriptor.vertexFunction = library->NewFunctionWithName("v");
    descriptor.colorAttachments[0] = MakeRef<RenderPipelineColorAttachmentDescriptor>();
    descriptor.colorAttachments[0]->pixelFormat = kPixelFormatBGRA8Unorm;
    Ref<RenderPipelineState> state =
        device->NewRenderPipelineStateWithDescriptor(descriptor, &error);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->ColorPixelFormat(0), uint64_t(kPixelFormatBGRA8Unorm));
    device->SetPipelineCreationFails(true);
    // The error may still hold the object from the first failure. Without the reset, the last
    // check could pass even if this failure reported nothing.
    error.Reset();
    EXPECT_FALSE(device->NewRenderPipelineStateWithDescriptor(descriptor, &error));
    EXPECT_TRUE(error);
}

TEST(MetalStandIn, TexturesAreRefusedWithoutPixelFormatOrSize)
{
    Ref<Device> device = MakeRef<Device>();
    EXPECT_FALSE(MakeTexture(*device, kPixelFormatInvalid, 4, 4));
    EXPECT_FALSE(MakeTexture(*device, kPixelFormatRGBA8Unorm, 0, 4));
    EXPECT_EQ(device->Refusals().size(), 2u);
    EXPECT_TRUE(MakeTexture(*device, kPixelFormatRGBA8Unorm, 4, 4));
}

TEST(MetalStandIn, ReplacedRegionsReadBackWithTheirRowPitch)
{
    Ref<Device> device = MakeRef<Device>();
    Ref<Texture> texture = MakeTexture(*device, kPixelFormatR8Unorm, 4, 3);
    // Two rows of two pixels at (1, 1), source rows 3 bytes apart.
    const uint8_t source[] = {1, 2, 99, 3, 4, 99};
    // The 99s are padding that the pitch of 3 must skip. In a texture 4 pixels wide, (1, 1) is
    // byte 1 * 4 + 1 = 5, so the rows land at bytes 5 and 6, then 9 and 10.
    texture->ReplaceRegion(MakeRegion(1, 1, 0, 2, 2, 1), 0, source, 3);
    EXPECT_EQ(ReadAll(*texture), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0}));

    uint8_t part[2] = {};
    // Starts at byte 2 * 4 + 2 = 10, the last pixel written above, and runs on into byte 11, which
    // was never written.
    texture->GetBytes(part, 2, MakeRegion(2, 2, 0, 2, 1, 1), 0);
    EXPECT_EQ(part[0], 4);
    EXPECT_EQ(part[1], 0);
    EXPECT_TRUE(device->Refusals().empty());
}

TEST(MetalStandIn, SlicesAndLevelsOfCubeAndVolumeTexturesAreSeparate)
{
    Ref<Device> device = MakeRef<Device>();
    Ref<Texture> cube = MakeTexture(*device, kPixelFormatR8Unorm, 4, 4, kTextureTypeCube, 3);
    ASSERT_EQ(cube->SliceCount(), 6u);
    const uint8_t value[4] = {7, 7, 7, 7};
    // Level 1 of a 4 x 4 cube is 2 x 2, so the four bytes fill that level of face 5 exactly. The
    // checks then look at the neighbouring face and the neighbouring level for stray writes.
    cube->ReplaceRegion(MakeRegion(0, 0, 0, 2, 2, 1), 1, 5, value, 2, 4);
    EXPECT_EQ(cube->Image(1, 5)[3], 7);
    EXPECT_EQ(cube->Image(1, 4)[3], 0);
    EXPECT_EQ(cube->Image(0, 5)[3], 0);

    Ref<Texture> volume = MakeTexture(*device, kPixelFormatR8Unorm, 2, 2, kTextureType3D, 1, 1, 4);
    // A volume has one slice; its planes are picked by the z origin of the region, here plane 2 of
    // 4.
    volume->ReplaceRegion(MakeRegion(0, 0, 2, 2, 2, 1), 0, 0, value, 2, 4);
    EXPECT_EQ(volume->Image(0, 0, 2)[0], 7);
    EXPECT_EQ(volume->Image(0, 0, 1)[0], 0);
    EXPECT_TRUE(device->Refusals().empty());
}

TEST(MetalStandIn, CompressedLevelsTakeWholeBlocks)
{
    Ref<Device> device = MakeRef<Device>();
    // A 4 x 4 PVRTC 4bpp level still holds 2 x 2 blocks of 8 bytes.
    Ref<Texture> texture = MakeTexture(*device, kPixelFormatPVRTC_RGBA_4BPP, 4, 4);
    // By size alone 4 x 4 pixels are one block of 8 bytes; the minimum of two blocks in each
    // direction makes it 2 * 2 * 8 = 32.
    ASSERT_EQ(texture->ImageBytes(0), 32u);
    std::vector<uint8_t> blocks(32);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = uint8_t(i + 1);
    // Both pitches are 0, and the blocks are still expected to arrive in order without gaps.
    texture->ReplaceRegion(MakeRegion(0, 0, 0, 4, 4, 1), 0, 0, blocks.data(), 0, 0);
    EXPECT_EQ(std::memcmp(texture->Image(0, 0), blocks.data(), 32), 0);
    EXPECT_TRUE(device->Refusals().empty());
    // A region that splits a block is refused.
    texture->ReplaceRegion(MakeRegion(2, 0, 0, 2, 4, 1), 0, 0, blocks.data(), 0, 0);
    EXPECT_EQ(device->Refusals().size(), 1u);
}

// A region that must be refused by a 4 x 4 RGBA8 2D texture with two levels. The name is printed
// when a check fails, as the cases share one loop.
struct OutsideCase
{
    const char* name;
    Region region;
    uint32_t level;
    uint32_t slice;
};

TEST(MetalStandIn, RegionsOutsideTheTextureAreRefused)
{
    // The first case reaches 3 + 2 = 5 in a width of 4, and level 1 is 2 x 2, too small for 3 x 3.
    // The huge origin guards the bounds check itself: in 32 bits 0xFFFFFFFF + 2 wraps to 1, which
    // would seem to fit.
    const OutsideCase cases[] = {
        {"past the right edge", MakeRegion(3, 0, 0, 2, 1, 1), 0, 0},
        {"past the bottom", MakeRegion(0, 4, 0, 1, 1, 1), 0, 0},
        {"empty", MakeRegion(0, 0, 0, 0, 1, 1), 0, 0},
        {"level beyond the chain", MakeRegion(0, 0, 0, 1, 1, 1), 2, 0},
        {"level smaller than the region", MakeRegion(0, 0, 0, 3, 3, 1), 1, 0},
        {"slice beyond a 2D texture", MakeRegion(0, 0, 0, 1, 1, 1), 0, 1},
        {"depth beyond a 2D texture", MakeRegion(0, 0, 1, 1, 1, 1), 0, 0},
        {"huge origin", MakeRegion(0xFFFFFFFFu, 0, 0, 2, 1, 1), 0, 0},
    };
    for (const OutsideCase& c : cases)
    {
        // A new device for each case starts the refusal count at zero again.
        Ref<Device> device = MakeRef<Device>();
        Ref<Texture> texture =
            MakeTexture(*device, kPixelFormatRGBA8Unorm, 4, 4, kTextureType2D, 2);
        // A non-zero fill, so that any byte written despite the refusal differs from the zeros a
        // new texture holds.
        std::vector<uint8_t> bytes(256, 0xAB);
        texture->ReplaceRegion(c.region, c.level, c.slice, bytes.data(), 0, 0);
        EXPECT_EQ(device->Refusals().size(), 1u) << c.name;
        // The shorter overloads take no slice. The case with slice 1 has a region that is valid in
        // slice 0, so they would accept it.
        if (c.slice == 0)
        {
            texture->ReplaceRegion(c.region, c.level, bytes.data(), 0);
            texture->GetBytes(bytes.data(), 16, c.region, c.level);
            // One refusal from the call with a slice, plus one each from the write and the read
            // here.
            EXPECT_EQ(device->Refusals().size(), 3u) << c.name;
        }
        for (uint32_t level = 0; level < 2; ++level)
            for (uint64_t i = 0; i < texture->ImageBytes(level); ++i)
                ASSERT_EQ(texture->Image(level, 0)[i], 0) << c.name;
    }
}

TEST(MetalStandIn, ClearLoadActionFillsTheAttachment)
{
    Ref<Device> device = MakeRef<Device>();
    Ref<Texture> color = MakeTexture(*device, kPixelFormatBGRA8Unorm, 2, 2);
    Ref<CommandBuffer> buffer = device->NewCommandQueue()->MakeCommandBuffer();
    Ref<RenderCommandEncoder> encoder = buffer->MakeRenderCommandEncoder(
        *ColorPass(color.Get(), kLoadActionClear, kStoreActionStore, {1.0, 0.5, 0.0, 1.0}));
    ASSERT_TRUE(encoder);
    encoder->EndEncoding();
    // Half green is 0.5 * 255 = 127.5, which rounds up to 128.
    const std::vector<uint8_t> pixel = {0, 128, 255, 255};  // blue, green, red, alpha
    std::vector<uint8_t> all = ReadAll(*color);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(std::vector<uint8_t>(all.begin() + p * 4, all.begin() + p * 4 + 4), pixel);

    // A load action keeps the contents.
    encoder = buffer->MakeRenderCommandEncoder(
        *ColorPass(color.Get(), kLoadActionLoad, kStoreActionStore, {0, 0, 0, 0}));
    // The pass carries an all-zero clear colour, so a clear made by mistake would show as changed
    // bytes below.
    encoder->EndEncoding();
    EXPECT_EQ(ReadAll(*color), all);
    EXPECT_TRUE(device->Refusals().empty());
}

TEST(MetalStandIn, MultisampleResolveFillsTheResolveTexture)
{
    Ref<Device> device = MakeRef<Device>();
    Ref<Texture> msaa =
        MakeTexture(*device, kPixelFormatRGBA8Unorm, 2, 2, kTextureType2DMultisample, 1, 4);
    Ref<Texture> resolved = MakeTexture(*device, kPixelFormatRGBA8Unorm, 2, 2);
    Ref<RenderPassDescriptor> pass =
        ColorPass(msaa.Get(), kLoadActionClear, kStoreActionMultisampleResolve, {0, 1, 0, 1});
    // The multisampled texture cannot be read back, so the clear is observed through this one.
    pass->colorAttachments[0]->resolveTexture = resolved;
    Ref<CommandBuffer> buffer = device->NewCommandQueue()->MakeCommandBuffer();
    Ref<RenderCommandEncoder> encoder = buffer->MakeRenderCommandEncoder(*pass);
    // Byte 1 is the green of the first pixel, which the clear colour sets to 255 once the resolve
    // has happened.
    EXPECT_EQ(ReadAll(*resolved)[1], 0);  // only when the pass ends
    encoder->EndEncoding();
    EXPECT_EQ(ReadAll(*resolved), (std::vector<uint8_t>{0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0,
                                                        255, 0, 255, 0, 255}));
    // A multisampled texture cannot be read directly.
    std::vector<uint8_t> bytes(64);
    msaa->GetBytes(bytes.data(), 8, MakeRegion(0, 0, 0, 2, 2, 1), 0);
    EXPECT_EQ(device->Refusals().size(), 1u);
}

TEST(MetalStandIn, EncodersAreRefusedWhileAnotherIsOpenAndAfterTheirEnd)
{
    Ref<Device> device = MakeRef<Device>();
    Ref<Texture> color = MakeTexture(*device, kPixelFormatBGRA8Unorm, 2, 2);
    Ref<CommandBuffer> buffer = device->NewCommandQueue()->MakeCommandBuffer();
    Ref<RenderPassDescriptor> pass = ColorPass(color.Get(), kLoadActionLoad, kStoreActionStore);
    Ref<RenderCommandEncoder> first = buffer->MakeRenderCommandEncoder(*pass);
    ASSERT_TRUE(first);
    // An open render encoder blocks both kinds of encoder; each attempt returns null and adds a
    // refusal.
    EXPECT_FALSE(buffer->MakeRenderCommandEncoder(*pass));
    EXPECT_FALSE(buffer->MakeBlitCommandEncoder());
    EXPECT_EQ(device->Refusals().size(), 2u);

    first->EndEncoding();
    // The draw and the second end are both refused, taking the total from 2 to 4, and the refused
    // draw is not counted by the encoder.
    first->DrawPrimitives(kPrimitiveTypeTriangle, 0, 3);
    first->EndEncoding();
    EXPECT_EQ(first->DrawCount(), 0);
    EXPECT_EQ(device->Refusals().size(), 4u);
    EXPECT_TRUE(buffer->MakeBlitCommandEncoder());
}

TEST(MetalStandIn, DrawsAreRecordedNotRasterised)
{
    Ref<Device> device = MakeRef<Device>();
    Ref<Texture> color = MakeTexture(*device, kPixelFormatR8Unorm, 2, 1);
    // Six 16-bit indices take 12 bytes.
    Ref<Buffer> indices = device->NewBufferWithLength(12, 0);
    // The call log names a buffer by its label, so the text searched for below depends on it.
    indices->SetLabel("quad indices");
    Ref<CommandBuffer> buffer = device->NewCommandQueue()->MakeCommandBuffer();
    Ref<RenderCommandEncoder> encoder = buffer->MakeRenderCommandEncoder(
        *ColorPass(color.Get(), kLoadActionClear, kStoreActionStore));
    encoder->DrawIndexedPrimitives(kPrimitiveTypeTriangle, 6, kIndexTypeUInt16, indices.Get(), 0);
    encoder->EndEncoding();
    EXPECT_EQ(encoder->DrawCount(), 1);
    // The arguments are logged as numbers in call order: 3 is the triangle type, 6 the index
    // count, 0 the 16-bit index type, then the buffer's label and offset 0.
    EXPECT_EQ(device->CountCalls(
                  "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset: 3 6 0 "
                  "quad indices 0"),
              1);
    // The pixels keep their clear value, as the draw touches none of them.
    EXPECT_EQ(ReadAll(*color), (std::vector<uint8_t>{0, 0}));
}

TEST(MetalStandIn, BlitCopiesRegionsAndMakesMipmaps)
{
    Ref<Device> device = MakeRef<Device>();
    Ref<Texture> source = MakeTexture(*device, kPixelFormatR8Unorm, 4, 4, kTextureType2D, 3);
    std::vector<uint8_t> ramp(16);
    for (int i = 0; i < 16; ++i)
        ramp[i] = uint8_t(i * 16);
    source->ReplaceRegion(MakeRegion(0, 0, 0, 4, 4, 1), 0, ramp.data(), 4);
    Ref<Texture> destination = MakeTexture(*device, kPixelFormatR8Unorm, 2, 2);
    Ref<CommandBuffer> buffer = device->NewCommandQueue()->MakeCommandBuffer();
    Ref<BlitCommandEncoder> blit = buffer->MakeBlitCommandEncoder();
    // Pixel (x, y) of the ramp holds 16 * (4y + x), so the square at (1, 2) starts with 16 * 9 =
    // 144 and its second row with 16 * 13 = 208.
    blit->CopyFromTexture(source.Get(), 0, 0, {1, 2, 0}, {2, 2, 1}, destination.Get(), 0, 0,
                          {0, 0, 0});
    blit->GenerateMipmapsForTexture(source.Get());
    blit->EndEncoding();
    EXPECT_EQ(ReadAll(*destination), (std::vector<uint8_t>{144, 160, 208, 224}));
    // Level 1: the means of each 2 x 2 square; level 2 their mean.
    const uint8_t* level1 = source->Image(1, 0);
    EXPECT_EQ(level1[0], 40);   // (0 + 16 + 64 + 80) / 4
    EXPECT_EQ(level1[3], 200);  // (160 + 176 + 224 + 240) / 4
    // The four means of level 1 are 40, 72, 168 and 200; their sum 480 divided by 4 is 120.
    EXPECT_EQ(source->Image(2, 0)[0], 120);
    // Formats must match.
    Ref<Texture> other = MakeTexture(*device, kPixelFormatRGBA8Unorm, 2, 2);
    blit = buffer->MakeBlitCommandEncoder();
    blit->CopyFromTexture(source.Get(), 0, 0, {0, 0, 0}, {2, 2, 1}, other.Get(), 0, 0, {0, 0, 0});
    blit->EndEncoding();
    // The only refusal of the test, so the earlier copy and the mipmaps were accepted.
    EXPECT_EQ(device->Refusals().size(), 1u);
}

TEST(MetalStandIn, CommittedBuffersCompleteOnAnotherThreadInOrder)
{
    Ref<Device> device = MakeRef<Device>();
    Ref<CommandQueue> queue = device->NewCommandQueue();
    std::atomic<int> completed{0};
    std::atomic<bool> otherThread{false};
    std::vector<int> order;
    std::mutex orderMutex;
    const std::thread::id main = std::this_thread::get_id();
    Ref<CommandBuffer> last;
    for (int i = 0; i < 3; ++i)
    {
        // The reference to the previous buffer is dropped here although it may not have completed
        // yet; its handler is still expected to run.
        last = queue->MakeCommandBuffer();
        // Added before the commit, so that it is in place when the buffer completes. The locals
        // are captured by reference and must outlive the handlers, which the wait below ensures; i
        // is copied because the loop changes it.
        last->AddCompletedHandler(
            [&, i](CommandBuffer&)
            {
                otherThread = std::this_thread::get_id() != main;
                // The handlers run away from the test's thread, so the vector needs the lock; the
                // counter and the flag are atomic instead.
                std::lock_guard<std::mutex> lock(orderMutex);
                order.push_back(i);
                ++completed;
            });
        last->Commit();
    }
    // Waiting for the last buffer is enough for all three, because buffers complete in commit
    // order and the wait returns after the handlers have run.
    last->WaitUntilCompleted();
    EXPECT_EQ(last->Status(), uint64_t(kCommandBufferStatusCompleted));
    EXPECT_EQ(completed.load(), 3);
    EXPECT_TRUE(otherThread.load());
    std::lock_guard<std::mutex> lock(orderMutex);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // A second commit is refused.
    last->Commit();
    EXPECT_EQ(device->Refusals().size(), 1u);
}
}  // namespace
