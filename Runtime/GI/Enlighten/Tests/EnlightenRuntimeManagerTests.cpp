// The realtime GI runtime over a scene of two systems in one 16 × 16 atlas:
// texels of the solver's closed form, uploads and output versions, the
// lightmap settings' entries, lights and sky kept in line, reloads that read
// nothing, the worker count, clears, refused data, probe sets, and the
// atlas records with their users.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Math/ColorSpace.h"
#include "Kits/GIKit/GIKitData.h"
#include "Kits/GIKit/GIKitSolver.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/GISceneManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
using KitBytes = dynamic_array<uint8_t>;

const float kRadiansPerDegree = 3.14159265358979f / 180.0f;
const Hash128 kAtlasHash(0xa71a5, 1);
// The two default systems are 8 × 8 at (0, 0) and (8, 8), so they fill two diagonal quarters of
// this atlas. The other two quarters stay empty, and tests use them to check for stray writes or
// to place more systems.
const int kAtlasSize = 16;
const int kSystemSize = 8;

// One system to put on disk and into the mapping. The input hash names its files and keys its
// loaded data, while the guid is written inside those files and keys the running system. Tests
// fill this by position, so a new member belongs at the end.
struct SystemLayout
{
    Hash128 input;
    Hash128 guid;
    // The place in the atlas, in texels. WriteSystem also uses it as the world x and z of the
    // input points, so systems apart in the atlas are apart in the world too.
    int x, y;
    // 8 is the resolution the runtime works at. Tests pass 4 or 16 to get a system refused.
    uint32_t environmentResolution = 8;
    int width = kSystemSize, height = kSystemSize;
};

// Light probes of one set per hash, each of two probes.
class TestProbes : public GILightProbesSource
{
public:
    size_t GetProbeSetCount() const override { return sets.size(); }
    Hash128 GetProbeSetHash(size_t index) const override { return sets[index]; }
    // Searches the index and not the sets, so a set added since the last rebuild is not found and
    // firstProbe is left untouched. The answer is the slot times two: the third set starts at
    // probe 4.
    bool FindProbeSet(const Hash128& hash, uint32_t& firstProbe) const override
    {
        for (size_t i = 0; i < indexed.size(); ++i)
            if (indexed[i] == hash)
            {
                firstProbe = uint32_t(i) * 2;
                return true;
            }
        return false;
    }
    int32_t GetProbeCount() const override { return int32_t(sets.size()) * 2; }
    // Copies the current sets into the index. Keeping the two lists apart lets a test overwrite
    // the index alone and play a set that is wanted but not indexed.
    void RebuildProbeSetIndex() override { indexed = sets; }
    // Keeps the pointer without copying, so a test can compare it with the runtime's own buffer.
    void SetDynamicCoefficients(const float* values, int32_t count) override
    {
        coefficients = values;
        attachedCount = count;
    }

    std::vector<Hash128> sets;
    std::vector<Hash128> indexed;
    const float* coefficients = nullptr;
    // Starts at -1 so that a call with a count of zero can be told from no call at all.
    int32_t attachedCount = -1;
};

// A device that stands for a real one in the meta pass: its read-backs give
// every texel of an albedo capture one colour (bytes A, R, G, B; none covered
// by default) and leave emission captures empty, as when no material emits.
class MetaPassTestDevice : public NullGfxDevice
{
public:
    MetaPassTestDevice() { m_Renderer = kGfxRendererOpenGLCore; }
    bool ReadbackImage(ImageReference& image, int, int, int width, int height, int destX,
                       int destY) override
    {
        // The kind of capture is read from the shader globals at the moment of the read-back: x =
        // 1 with y = 0 means albedo. A missing property counts as not albedo and gives empty
        // texels.
        const Vector4f* control = GetShaderGlobalState().globalProperties.FindVector(
            FastPropertyName::NameToIndex("tavix_MetaFragmentControl"));
        const bool albedo = control != nullptr && control->x == 1.0f && control->y == 0.0f;
        // Fills only the destination rectangle and ignores the source position. The offset x * 4
        // takes the image to have four bytes per texel.
        for (int y = destY; y < destY + height; ++y)
            for (int x = destX; x < destX + width; ++x)
                std::memcpy(image.GetRowPtr(y) + x * 4, albedo ? readback : kNothing, 4);
        return true;
    }

    static constexpr uint8_t kNothing[4] = {0, 0, 0, 0};
    uint8_t readback[4] = {0, 0, 0, 0};
};

class EnlightenRuntimeTest : public ::testing::Test
{
protected:
    // Installs the test device before the runtime starts, and makes a light registry only if none
    // exists, remembering that it did. The settings manager is a member, so it is already in place
    // when the body switches realtime lightmaps on.
    EnlightenRuntimeTest()
    {
        m_PreviousDevice = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        if (GetLightRegistryPtr() == nullptr)
        {
            CreateLightRegistry();
            m_MadeRegistry = true;
        }
        // A fresh runtime over a fresh GI scene manager, whatever ran before.
        CleanupEnlightenRuntime();
        GISceneManager::Destroy();
        InitializeEnlightenRuntime();
        m_Settings->m_GISettings.m_EnableRealtimeLightmaps = true;
        // A fixed processor count keeps the worker count, which is derived from it, the same on
        // every machine.
        Manager().SetProcessorCount(4);
        m_Systems = {{Hash128(0x0a, 1), Hash128(0xa, 0xa), 0, 0},
                     {Hash128(0x0b, 2), Hash128(0xb, 0xb), 8, 8}};
    }
    // The runtime goes first, while the lights, registry, device and settings it works with still
    // exist. The objects follow, newest first, and the registry only if this fixture made it. The
    // old device returns before the member device is destroyed.
    ~EnlightenRuntimeTest() override
    {
        CleanupEnlightenRuntime();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectImmediate(*it);
        if (m_MadeRegistry)
            DestroyLightRegistry();
        SetGfxDevice(m_PreviousDevice);
    }

    EnlightenRuntimeManager& Manager() { return *GetEnlightenRuntimeManager(); }
    // The folder that belongs to the scene path the tests load: level.scene beside GI/level.
    // Changing either name alone would leave the load without its files.
    EngineString Folder() const { return EngineString((m_Temp.Path() + "/GI/level").c_str()); }

    // Creates the directories on the way to the file. A failed ASSERT here returns from this
    // helper only; the calling test runs on with the failure recorded.
    void Write(const Hash128& hash, const char* kind, const void* bytes, size_t size)
    {
        const std::string path = m_Temp.Path() + "/GI/level/" + MakeGIFileName(hash, kind).c_str();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(WriteBytesToFile(bytes, size, path.c_str()));
    }
    void Write(const Hash128& hash, const char* kind, const KitBytes& bytes)
    {
        Write(hash, kind, bytes.data(), bytes.size());
    }
    // Every file of one flat system on y = 0 facing up.
    void WriteSystem(const SystemLayout& layout)
    {
        Enlighten::SystemCore core{layout.guid,  layout.environmentResolution,
                                   layout.width, layout.height,
                                   layout.width, layout.height};
        Enlighten::InputWorkspace workspace;
        workspace.guid = layout.guid;
        // One input point per texel, row by row, so point y * width + x belongs to texel (x, y).
        // The systems are flat and share one plane, which is why the direct light on them has a
        // simple closed form.
        for (int y = 0; y < layout.height; ++y)
            for (int x = 0; x < layout.width; ++x)
                workspace.points.push_back(
                    {{float(layout.x + x), 0.0f, float(layout.y + y)}, {0.0f, 1.0f, 0.0f}});
        Enlighten::VisibilityData visibility;
        visibility.guid = layout.guid;
        KitBytes bytes(kMemGI);
        Enlighten::WriteInputWorkspace(workspace, bytes);
        Write(layout.input, "iws.neo", bytes);
        Enlighten::WriteVisibilityData(visibility, bytes);
        KitBytes sized(kMemGI);
        // The visibility file starts with the length of its payload as a 4-byte integer. The
        // length leaves out those four bytes themselves, so it is taken before the sized copy is
        // built.
        const int32_t length = int32_t(bytes.size());
        sized.resize_uninitialized(4 + bytes.size());
        std::memcpy(sized.data(), &length, 4);
        std::memcpy(sized.data() + 4, bytes.data(), bytes.size());
        Write(layout.input, "vis", sized);
        Enlighten::WriteSystemCore(core, bytes);
        Write(layout.input, "rsc.neo", bytes);
        Enlighten::AlbedoWorkspace albedo;
        albedo.guid = layout.guid;
        albedo.width = layout.width;
        albedo.height = layout.height;
        // A single material covers the whole system, as every texel holds index 0. The emission
        // test names this same hash in its renderer entry; the two must stay equal or the emission
        // finds no texels.
        albedo.materials.push_back(Hash128(0x3a7, 0));
        albedo.texelMaterials.resize_initialized(size_t(layout.width * layout.height), 0);
        Enlighten::WriteAlbedoWorkspace(albedo, bytes);
        Write(layout.input, "taw", bytes);
        // Normals and charts: the sizes, then 4-byte texels (normals 0x11 each).
        std::vector<int32_t> texels(size_t(2 + layout.width * layout.height), 0x11111111);
        // For an 8 × 8 system the file is 2 + 64 integers, 264 bytes. Since all four bytes of a
        // normal are 0x11, the directionality check may look at any of them.
        texels[0] = layout.width;
        texels[1] = layout.height;
        Write(layout.input, "rnt", texels.data(), texels.size() * 4);
        // One chart, at the size the meta pass draws at.
        std::vector<int32_t> charts(size_t(2 + 4 * layout.width * layout.height), 0);
        // Twice the width and twice the height make four times the texels, hence the factor 4 in
        // the array size: 2 + 256 integers for an 8 × 8 system.
        charts[0] = layout.width * 2;
        charts[1] = layout.height * 2;
        Write(layout.input, "ecm", charts.data(), charts.size() * 4);
    }
    // The scene's mapping of the systems, all in one atlas, and their files.
    void MakeScene()
    {
        // Starts from an empty mapping, so a test may change m_Systems and call this again. For
        // the same reason renderers and terrain chunks must be added after the call, or they are
        // lost.
        GISceneMapping& mapping = m_Settings->GetGISceneMapping();
        mapping = GISceneMapping();
        mapping.m_SystemAtlases.push_back({m_AtlasSize, kAtlasHash, 0});
        for (const SystemLayout& layout : m_Systems)
        {
            mapping.m_Systems.push_back({0, 0, 0, layout.x, layout.y, layout.input, layout.guid});
            WriteSystem(layout);
        }
        mapping.RebuildLookup();
    }
    // Runs a frame through the scene manager, as the engine would, so the phases the runtime asks
    // for matter. With realtime lightmaps off it asks for none.
    void Frame() { GISceneManager::Get()->Update(); }

    // The turn takes +z to (0, -sin, cos): 60 degrees gives (0, -0.866, 0.5). The cosine against
    // an upward normal is therefore the sine of the angle. The light joins m_Objects, which the
    // destructor empties.
    Light& AddSun(float degrees, const ColorRGBA& color, float intensity)
    {
        // Turned about x from looking down +z: 90 degrees looks straight down.
        const float half = degrees * kRadiansPerDegree * 0.5f;
        Light& light = NewLightObject(m_Objects, kLightDirectional, Vector3f(0, 5, 0),
                                      Quaternionf(std::sin(half), 0.0f, 0.0f, std::cos(half)));
        light.SetColor(color);
        light.SetIntensity(intensity);
        // Must follow the setters; a test that recolours the light later calls it again before the
        // next frame.
        light.UpdateDerivedState();
        return light;
    }

    // Null when no record exists for the atlas, which is itself a result some tests check. The
    // texel helpers below use the answer unchecked, so call them only while the atlas is there.
    GIAtlasTextures* Atlas()
    {
        auto it = Manager().GetAtlasTextures().find(kAtlasHash);
        return it != Manager().GetAtlasTextures().end() ? it->second : nullptr;
    }
    // A texel of atlas texture 0, decoded.
    float AtlasTexel(int x, int y, int channel)
    {
        Texture2D* texture = PPtr<Texture2D>(Atlas()->textures[0]).Deref();
        // The row length is kAtlasSize and not m_AtlasSize, so this and AtlasBytes are for the 16
        // × 16 atlas only.
        const uint8_t* texel = texture->GetPixelData()->GetImageData(0) + (y * kAtlasSize + x) * 4;
        float rgb[3];
        Enlighten::DecodeRGBM(texel, Enlighten::kRGBMRange, rgb);
        return rgb[channel];
    }
    // Returns a copy, so that the bytes of one frame can be compared with those of a later one
    // after the texture has been overwritten.
    std::vector<uint8_t> AtlasBytes(int index)
    {
        Texture2D* texture = PPtr<Texture2D>(Atlas()->textures[index]).Deref();
        const uint8_t* pixels = texture->GetPixelData()->GetImageData(0);
        return std::vector<uint8_t>(pixels, pixels + kAtlasSize * kAtlasSize * 4);
    }

    // Declared first and so destroyed last, after the settings and the temporary directory.
    MetaPassTestDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    bool m_MadeRegistry = false;
    TestTempDirectory m_Temp;
    ScopedManager<LightmapSettings> m_Settings{kLightmapSettingsSlot};
    std::vector<GameObject*> m_Objects;
    std::vector<SystemLayout> m_Systems;
    // Read by MakeScene; a test that wants another size sets it before that call.
    int m_AtlasSize = kAtlasSize;
};

// The error one RGBM texel may carry. The shared multiplier is rounded up to a whole byte, and one
// step of a colour byte is then worth multiplier × range / 255. A further 1/255 is slack: for a
// value of 0 it is all that remains, for a value equal to the range the step is range / 255.
float TexelTolerance(float value)
{
    return std::ceil(value / Enlighten::kRGBMRange * 255.0f) / 255.0f * Enlighten::kRGBMRange /
               255.0f +
           1.0f / 255.0f;
}
}  // namespace

TEST_F(EnlightenRuntimeTest, ASunLightsBothSystemsOfTheAtlasByTheClosedForm)
{
    MakeScene();
    AddSun(60.0f, ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f), 1.5f);
    Manager().OnSceneLoaded(EngineString((m_Temp.Path() + "/level.scene").c_str()));
    ASSERT_EQ(Manager().GetSystems().size(), 2u);
    ASSERT_NE(Atlas(), nullptr);
    EXPECT_EQ(Manager().GetAtlasTextures().size(), 1u);
    EXPECT_EQ(Atlas()->users.load(), 4) << "two systems, two outputs each";

    // The entries name the atlas's textures.
    ASSERT_EQ(m_Settings->realtimeLightmapEntryCount, 1u);
    const LightmapSettings::RealtimeLightmapEntry& entry = m_Settings->GetRealtimeLightmapEntry(0);
    EXPECT_EQ(entry.firstOutput, PPtr<Texture2D>(Atlas()->textures[0]).Deref()->GetTextureID());
    EXPECT_EQ(entry.directionality, PPtr<Texture2D>(Atlas()->textures[2]).Deref()->GetTextureID());

    // Taken after the load, so that only the frame is measured. Two systems write in that frame,
    // yet the version rises by one.
    const uint32_t version = Manager().GetOutputVersion();
    Frame();
    EXPECT_EQ(Manager().GetOutputVersion(), version + 1);
    for (bool modified : Atlas()->modified)
        EXPECT_FALSE(modified);
    // Colour × intensity made linear, times the cosine to the sun.
    const float cosine = std::sin(60.0f * kRadiansPerDegree);
    // The conversion applies to the product of colour and intensity: 1 × 1.5, 0.5 × 1.5 and 0.25 ×
    // 1.5 give 1.5, 0.75 and 0.375. Converting the colour first and scaling afterwards would give
    // other numbers.
    const float expected[3] = {GammaToLinearSpace(1.5f) * cosine,
                               GammaToLinearSpace(0.75f) * cosine,
                               GammaToLinearSpace(0.375f) * cosine};
    for (const SystemLayout& layout : m_Systems)
        for (int c = 0; c < 3; ++c)
        {
            // All three channels share the multiplier that the largest one sets, so red's
            // tolerance holds for green and blue as well.
            EXPECT_NEAR(AtlasTexel(layout.x + 3, layout.y + 5, c), expected[c],
                        TexelTolerance(expected[0]));
            EXPECT_NEAR(AtlasTexel(layout.x + 7, layout.y + 7, c), expected[c],
                        TexelTolerance(expected[0]));
        }
    EXPECT_EQ(AtlasTexel(12, 2, 0), 0.0f) << "no system lies there";
    // The directionality holds the normals copied in at each system's place.
    const std::vector<uint8_t> directionality = AtlasBytes(2);
    // Texel (9, 9) is the second system's own (1, 1), at byte (9 × 16 + 9) × 4 = 612. Texel (12,
    // 2) lies in an empty quarter and must still be zero.
    EXPECT_EQ(directionality[(9 * kAtlasSize + 9) * 4], 0x11);
    EXPECT_EQ(directionality[(2 * kAtlasSize + 12) * 4], 0);

    // A frame that wrote outputs raises the version by exactly one.
    Frame();
    EXPECT_EQ(Manager().GetOutputVersion(), version + 2);
}

TEST_F(EnlightenRuntimeTest, LightsAndSkyReachTheKitAsTheyChange)
{
    MakeScene();
    Light& sun = AddSun(90.0f, ColorRGBA(1, 1, 1, 1), 1.0f);
    Manager().OnSceneLoaded(EngineString((m_Temp.Path() + "/level.scene").c_str()));
    Frame();
    HLRTManager* kit = Manager().GetUpdateManager();
    ASSERT_EQ(kit->GetLightCount(), 1u);
    // The key follows from the light's data, so recolouring the sun gives it a new key. The kit
    // then sees one light removed and another added, and the count stays at 1 throughout.
    const Hash128 before = Manager().GetLightSet().begin()->key;
    EXPECT_TRUE(kit->HasLight(before));
    EXPECT_NEAR(AtlasTexel(1, 1, 0), 1.0f, TexelTolerance(1.0f));

    sun.SetColor(ColorRGBA(1, 0, 0, 1));
    sun.UpdateDerivedState();
    Frame();
    ASSERT_EQ(kit->GetLightCount(), 1u);
    const Hash128 after = Manager().GetLightSet().begin()->key;
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(kit->HasLight(after));
    EXPECT_FALSE(kit->HasLight(before));
    EXPECT_EQ(AtlasTexel(1, 1, 1), 0.0f);

    // A zero sky removes the kit's sky, renders nothing, invalidates nothing.
    kit->Flush();
    // Both counters are read just after a flush, so work still queued from the frame is not
    // mistaken for an effect of the sky.
    const uint32_t invalidated = kit->GetInvalidateCount();
    const uint32_t changes = kit->GetEnvironmentChangeCount();
    Manager().OnEnvironmentChanged(Hash128());
    kit->Flush();
    EXPECT_EQ(kit->GetInvalidateCount(), invalidated);
    EXPECT_EQ(kit->GetEnvironmentChangeCount(), changes + 1);
    EXPECT_FALSE(kit->HasEnvironment(Manager().GetEnvironmentGuid()));
}

TEST_F(EnlightenRuntimeTest, TheSameSceneAgainReadsNothingAndKeepsTheKitObjects)
{
    MakeScene();
    const EngineString scene((m_Temp.Path() + "/level.scene").c_str());
    Manager().OnSceneLoaded(scene);
    // A copy of the map from guid to system pointer. Comparing it later shows that the very same
    // objects are kept, not equal ones built anew.
    const auto systems = Manager().GetSystems();
    std::filesystem::remove_all(m_Temp.Path() + "/GI");
    Manager().OnSceneLoaded(scene);  // a read would log failures
    EXPECT_EQ(Manager().GetSystems(), systems);
    EXPECT_EQ(Manager().GetUpdateManager()->GetSystemCount(), 2u);

    // Realtime lightmaps off: no frame calls, and other data is not read.
    m_Settings->m_GISettings.m_EnableRealtimeLightmaps = false;
    EXPECT_EQ(Manager().GetUpdatePhases(), 0);
    // MakeScene writes all the files again, including the third system's. The data is there to be
    // read, so a store still holding two systems shows that the load passed it by.
    m_Systems.push_back({Hash128(0x0c, 3), Hash128(0xc, 0xc), 0, 8});
    MakeScene();
    Manager().OnSceneLoaded(scene);
    EXPECT_EQ(Manager().GetDataStore().GetSystemCount(), 2u);
    EXPECT_EQ(Manager().GetSystems(), systems);
}

TEST_F(EnlightenRuntimeTest, WorkerCountFollowsTheCPUUsageAndResultsDoNot)
{
    struct Case
    {
        int32_t usage;
        int32_t processors;
        int32_t workers;
    };
    // The count is the usage's share of the processors, with the usage held to 0 to 100 and at
    // least one worker: 50% of 6 is 3, 250% of 4 counts as 100% and gives 4, and -10% of 8 gives
    // 1.
    const Case cases[] = {{0, 4, 1}, {100, 4, 4}, {250, 4, 4}, {50, 6, 3}, {-10, 8, 1}, {25, 8, 2}};
    for (const Case& c : cases)
    {
        m_Settings->m_RuntimeCPUUsage = c.usage;
        EXPECT_EQ(Manager().ComputeWorkerThreadCount(c.processors), c.workers)
            << c.usage << "% of " << c.processors;
    }

    MakeScene();
    AddSun(50.0f, ColorRGBA(1, 0.8f, 0.6f, 1), 2.0f);
    m_Settings->m_RuntimeCPUUsage = 25;  // one worker of four processors
    Manager().OnSceneLoaded(EngineString((m_Temp.Path() + "/level.scene").c_str()));
    Frame();
    Frame();
    EXPECT_EQ(Manager().GetWorkerThreadCount(), 1);
    const std::vector<uint8_t> alone = AtlasBytes(0);
    EXPECT_EQ(Manager().GetUpdateManager()->GetThreadGroup()->GetThreadCount(), 1);

    // A change at run time: a new update manager next frame, every object again.
    m_Settings->m_RuntimeCPUUsage = 100;
    Frame();
    Frame();
    EXPECT_EQ(Manager().GetWorkerThreadCount(), 4);
    EXPECT_EQ(Manager().GetUpdateManager()->GetThreadGroup()->GetThreadCount(), 4);
    EXPECT_EQ(Manager().GetUpdateManager()->GetSystemCount(), 2u);
    EXPECT_EQ(Manager().GetUpdateManager()->GetLightCount(), 1u);
    // Compared byte for byte with the single worker's output, so the way work is split among
    // threads must not alter even the rounding.
    EXPECT_EQ(AtlasBytes(0), alone);
}

TEST_F(EnlightenRuntimeTest, ClearForgetsTheSceneButKeepsTheUpdateManager)
{
    MakeScene();
    Manager().OnSceneLoaded(EngineString((m_Temp.Path() + "/level.scene").c_str()));
    Frame();
    HLRTManager* kit = Manager().GetUpdateManager();
    Manager().Clear();
    // A cleared runtime holds the all-ones hash, not the zero hash that stands for no sky, so
    // whichever sky comes next differs from it.
    EXPECT_EQ(Manager().GetEnvironmentGuid(), Hash128(~0ull, ~0ull));
    EXPECT_EQ(Manager().GetEnvironmentResolution(), 8u);
    EXPECT_EQ(Manager().GetUpdateManager(), kit);
    EXPECT_EQ(kit->GetSystemCount(), 0u);
    EXPECT_TRUE(Manager().GetAtlasTextures().empty()) << "its systems were gone";
    EXPECT_EQ(Manager().GetDataStore().GetSystemCount(), 0u);
}

TEST_F(EnlightenRuntimeTest, RefusedAndUnmappedSystemsLeaveTheOthers)
{
    // These two take the free quarters of the atlas but with resolutions 4 and 16, so it is the
    // resolution that gets them refused and not their place.
    m_Systems.push_back({Hash128(0x0c, 3), Hash128(0xc, 0xc), 8, 0, 4});
    m_Systems.push_back({Hash128(0x0d, 4), Hash128(0xd, 0xd), 0, 8, 16});
    MakeScene();
    // A system whose data is loaded but that the mapping no longer lists.
    const SystemLayout unmapped{Hash128(0x0e, 5), Hash128(0xe, 0xe), 0, 0};
    // Writes the files only. The layout is not in m_Systems, so the mapping made above does not
    // know it.
    WriteSystem(unmapped);
    dynamic_array<Hash128> extra(kMemTempAlloc);
    extra.push_back(unmapped.input);
    Manager().LoadSystemData(Folder(), extra);

    // At the load and again at the frame: refused systems stay wanted.
    for (int i = 0; i < 4; ++i)
        TestLog::ExpectError("Error adding system: Environment resolution is not matching.");
    // Two refused systems at two attempts make the four errors above; the summary error comes once
    // per attempt, hence two. All are announced before the calls that log them.
    for (int i = 0; i < 2; ++i)
        TestLog::ExpectError(
            "EnlightenRuntimeManager::RepairSystemState - Failed to update GI systems.");
    Manager().OnSceneLoaded(EngineString((m_Temp.Path() + "/level.scene").c_str()));
    // The unmapped system's data went with the reload's clear; load it again.
    Manager().LoadSystemData(Folder(), extra);
    Frame();
    EXPECT_EQ(Manager().GetUpdateManager()->GetSystemCount(), 2u);
    // Loaded data alone makes no running system: the store knows the input hash, while no system
    // carries the guid.
    EXPECT_NE(Manager().GetCurrentSystems().Find(unmapped.input), nullptr);
    EXPECT_EQ(Manager().GetSystems().count(unmapped.guid), 0u);
}

TEST_F(EnlightenRuntimeTest, ProbeSetsNeedTheirIndexAndTheirResolution)
{
    // Writes one probe-set file. The default of two probes is what TestProbes keeps for each set;
    // a larger count makes a set that does not fit its slot.
    auto writeProbes = [&](const Hash128& hash, uint64_t guid, uint32_t resolution, int count = 2)
    {
        Enlighten::ProbeSetCore core;
        core.guid = Hash128(guid, guid);
        core.environmentResolution = resolution;
        core.positions.resize_initialized(size_t(count) * 3, 1.0f);
        KitBytes bytes(kMemGI);
        Enlighten::WriteProbeSetCore(core, bytes);
        Write(hash, "rpc.neo", bytes);
    };
    const Hash128 good(0x51, 1), refused(0x52, 2), tooMany(0x53, 3);
    writeProbes(good, 0x510, 8);
    writeProbes(refused, 0x520, 16);
    // Three probes where the light probes keep two, at the buffer's end
    // (mended: not allocated rather than written past the buffer).
    writeProbes(tooMany, 0x530, 8, 3);
    TestProbes probes;
    // The order fixes the first probes: 0, 2 and 4 of six. Three probes from probe 4 would need a
    // seventh, and this is why the oversized set comes last.
    probes.sets = {good, refused, tooMany};
    Manager().SetLightProbes(&probes);
    MakeScene();
    AddSun(90.0f, ColorRGBA(1, 1, 1, 1), 1.0f);
    // At the load and again at the frame: a refused set stays wanted.
    for (int i = 0; i < 2; ++i)
    {
        TestLog::ExpectError("Error adding probe set: Environment resolution is not matching.");
        TestLog::ExpectError("Error adding probe set: Failed to allocate probe set.");
    }
    Manager().OnSceneLoaded(EngineString((m_Temp.Path() + "/level.scene").c_str()));
    EXPECT_EQ(probes.attachedCount, 6);
    EXPECT_EQ(probes.coefficients, Manager().GetProbeCoefficients().data());
    EXPECT_EQ(Manager().GetUpdateManager()->GetProbeSetCount(), 1u);
    Frame();
    // The sun from above: a quarter of its colour constant, half along +Y.
    const float* first = Manager().GetProbeCoefficients().data();
    EXPECT_FLOAT_EQ(first[0], 0.25f);
    EXPECT_FLOAT_EQ(first[2], 0.5f);
    EXPECT_EQ(first[24], 0.0f) << "the refused set's probes stay dark";
    EXPECT_EQ(first[48], 0.0f) << "and so do the oversized set's";

    // A wanted set the index lacks blocks every probe-set change.
    probes.indexed = {refused, tooMany};
    const uint32_t before = Manager().GetUpdateManager()->GetInvalidateCount();
    // Dropping a loaded set gives the next frame a change to make. The index now lacks the good
    // set, which is still wanted, so nothing may be added, removed or invalidated. This relies on
    // the frame not rebuilding the index.
    Manager().GetDataStore().GetLoadedProbeSets().Remove(refused);
    Frame();
    EXPECT_EQ(Manager().GetUpdateManager()->GetProbeSetCount(), 1u);
    EXPECT_EQ(Manager().GetUpdateManager()->GetInvalidateCount(), before);
    // The probes are a local of this test and the runtime outlives it, so they are detached before
    // they go out of scope.
    Manager().SetLightProbes(nullptr);
}

TEST_F(EnlightenRuntimeTest, AtlasRecordsCountTheirUsersAndGoWithTheLast)
{
    // One system placed beyond its atlas (mended: no output), one missing
    // from the mapping.
    m_Systems[1].x = 12;
    // The second system now spans columns 12 to 19 of an atlas that ends at 15.
    MakeScene();
    Manager().OnSceneLoaded(EngineString((m_Temp.Path() + "/level.scene").c_str()));
    auto* inside = static_cast<AtlasedSystem*>(Manager().GetSystems().at(m_Systems[0].guid));
    auto* outside = static_cast<AtlasedSystem*>(Manager().GetSystems().at(m_Systems[1].guid));
    EXPECT_NE(inside->GetOutputData(0), nullptr);
    // The pitch is that of an atlas row, 16 × 4 = 64 bytes, and not of the system's own 8 texels,
    // since the output is written in place.
    EXPECT_EQ(inside->GetOutputPitch(0), kAtlasSize * 4);
    EXPECT_EQ(outside->GetOutputData(0), nullptr);
    EXPECT_EQ(outside->GetOutputPitch(0), 0);
    EXPECT_EQ(outside->GetAtlas(), nullptr);
    EXPECT_EQ(Atlas()->users.load(), 2);

    // Never given a place in an atlas, so allocating an output must leave it with no data and a
    // zero pitch.
    AtlasedSystem stray;
    stray.AllocateOutput(0);
    EXPECT_EQ(stray.GetOutputData(0), nullptr);
    EXPECT_EQ(stray.GetOutputPitch(0), 0);

    // Output 3 marks texture 0.
    Frame();
    // The frame before this has uploaded the textures and cleared their flags, so a flag found set
    // afterwards comes from this commit.
    inside->SetOutputUpdated(3, true);
    inside->CommitOutputs();
    EXPECT_TRUE(Atlas()->modified[0]);
    EXPECT_FALSE(Atlas()->modified[1]);

    // The last system gone: the record and its three textures go next frame.
    const int32_t ids[3] = {Atlas()->textures[0], Atlas()->textures[1], Atlas()->textures[2]};
    m_Settings->m_GISettings.m_EnableRealtimeLightmaps = false;
    // Called directly, because with realtime lightmaps off the runtime asks for no frame phases
    // and Frame would not reach it. The texture IDs were copied beforehand, as the record holding
    // them is destroyed here.
    Manager().Update();
    EXPECT_EQ(Atlas(), nullptr);
    for (int32_t id : ids)
        EXPECT_EQ(PPtr<Texture2D>(id).Deref(), nullptr);
}

TEST_F(EnlightenRuntimeTest, DebugTexturesShowTheLitPointsAndTheTerrainsOutput)
{
    // Ten input points: 3 × 4 texels, the last two black.
    m_Systems = {{Hash128(0x0a, 1), Hash128(0xa, 0xa), 0, 0, 8, 5, 2}};
    MakeScene();
    AddSun(90.0f, ColorRGBA(1, 1, 1, 1), 1.0f);
    Manager().OnSceneLoaded(EngineString((m_Temp.Path() + "/level.scene").c_str()));
    Frame();
    const Hash128 guid = m_Systems[0].guid;
    Texture2D* points = Manager().CreateGIDebugTexture(guid, 7);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetDataWidth(), 3);
    EXPECT_EQ(points->GetDataHeight(), 4);
    EXPECT_STREQ(points->GetName(), "Tavix GI textype:7 (3x4)");
    std::vector<ColorRGBA32> texels(12);
    ASSERT_TRUE(points->GetPixels32(0, texels.data(), 12));
    // Rows are three texels long, so the tenth point is texel 9, the first of the last row, and
    // texels 10 and 11 are padding.
    EXPECT_EQ(texels[9].r, 255);
    for (int i : {10, 11})
        EXPECT_EQ(texels[size_t(i)].r + texels[size_t(i)].g + texels[size_t(i)].b, 0) << i;
    // The caller owns the debug texture and must destroy it.
    DestroySingleObject(points);
    for (int kind : {0, 5, 6})
        EXPECT_EQ(Manager().CreateGIDebugTexture(guid, kind), nullptr) << kind;

    // The version follows the outputs.
    const Hash128 version = Manager().GetGIDebugTextureVersion(guid, 3);
    // Asking twice without a frame gives the same hash. The frame below changes it although the
    // light stays the same, so the version tells that outputs were written, not that they differ.
    EXPECT_EQ(Manager().GetGIDebugTextureVersion(guid, 3), version);
    Frame();
    EXPECT_FALSE(Manager().GetGIDebugTextureVersion(guid, 3) == version);
}

TEST_F(EnlightenRuntimeTest, ATerrainsOutputDebugTextureSharesTheChunkBorders)
{
    // 2 × 2 chunks of 16 × 16 sharing their borders in a 32 × 32 atlas.
    m_AtlasSize = 32;
    m_Systems.clear();
    // Neighbours start 15 texels apart but are 16 wide, so column 15 and row 15 belong to both.
    // The four chunks start at (0, 0), (15, 0), (0, 15) and (15, 15).
    for (int j = 0; j < 4; ++j)
        m_Systems.push_back(
            {Hash128(0x70 + j, 1), Hash128(0x7a + j, 2), (j % 2) * 15, (j / 2) * 15, 8, 16, 16});
    MakeScene();
    m_Settings->GetGISceneMapping().m_TerrainChunks.push_back({0, 2, 2});
    Manager().OnSceneLoaded(EngineString((m_Temp.Path() + "/level.scene").c_str()));
    Frame();
    Texture2D* output = Manager().CreateGIDebugTexture(m_Systems[0].guid, 3);
    ASSERT_NE(output, nullptr);
    // One chunk's guid brings up the whole terrain: 2 × 16 texels less the shared one is 31.
    EXPECT_EQ(output->GetDataWidth(), 31);
    EXPECT_EQ(output->GetDataHeight(), 31);
    DestroySingleObject(output);
}

TEST_F(EnlightenRuntimeTest, TheScenesLightProbesTakeTheCoefficients)
{
    const Hash128 set(0x61, 1);
    Enlighten::ProbeSetCore core;
    core.guid = Hash128(0x610, 0x610);
    core.environmentResolution = 8;
    core.positions.resize_initialized(6, 1.0f);
    KitBytes bytes(kMemGI);
    Enlighten::WriteProbeSetCore(core, bytes);
    Write(set, "rpc.neo", bytes);

    LightProbes* probes = NewObjectOfClass<LightProbes>();
    // The set's range and the two positions must agree with the two probes in the file, whose six
    // floats are three for each.
    probes->GetData().m_ProbeSets.push_back({set, 0, 2});
    probes->GetData().m_Positions.resize_initialized(2, Vector3f(1, 1, 1));
    m_Settings->m_LightProbes = probes;
    MakeScene();
    AddSun(90.0f, ColorRGBA(1, 1, 1, 1), 1.0f);
    Manager().OnSceneLoaded(EngineString((m_Temp.Path() + "/level.scene").c_str()));
    // The probes point into the runtime's own buffer, so later frames show through without another
    // hand-over, and the pointer must be withdrawn before that buffer goes.
    EXPECT_EQ(probes->GetDynamicCoefficients(), Manager().GetProbeCoefficients().data());
    EXPECT_EQ(Manager().GetUpdateManager()->GetProbeSetCount(), 1u);
    Frame();
    EXPECT_FLOAT_EQ(probes->GetDynamicCoefficients()[12], 0.25f) << "the second probe";
    // Shut down while the probes still exist, so that the runtime can take its pointer back from
    // them. The settings let go of the object before it is destroyed.
    CleanupEnlightenRuntime();
    EXPECT_EQ(probes->GetDynamicCoefficients(), nullptr) << "detached";
    m_Settings->m_LightProbes = nullptr;
    DestroySingleObject(probes);
}

TEST_F(EnlightenRuntimeTest, AnimatedEmissionReachesTheKitAndLightsItsSystem)
{
    MakeScene();
    // The first system's one renderer entry (no object: instance ID 0), whose
    // material is the one every texel of the system's albedo workspace names.
    GISceneMapping& mapping = m_Settings->GetGISceneMapping();
    mapping.m_Renderers.push_back({PPtr<Object>(), Vector4f(1, 1, 0, 0), 0, Hash128(0x3a7, 0)});
    mapping.m_Systems[0].rendererSize = 1;
    // The entry was added after MakeScene built the lookup, so it has to be built again before the
    // load.
    mapping.RebuildLookup();
    Manager().OnSceneLoaded(EngineString((m_Temp.Path() + "/level.scene").c_str()));
    Frame();
    EXPECT_EQ(AtlasTexel(1, 1, 0), 0.0f) << "no light, no emission";
    const uint32_t albedoVersion = Manager().GetAlbedoVersion();

    // Grey 0.5 (0.214 linear) as RGBM of range 97 comes back as 0.2133; the
    // system sends out its mean at bounce scale 1.
    EXPECT_TRUE(Manager().UpdateRendererEmission(nullptr, ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f)));
    Frame();
    EXPECT_EQ(Manager().GetAlbedoVersion(), albedoVersion + 1);
    // The rounding at work: 0.214 of range 97 needs a multiplier byte of 1, which stands for 97 /
    // 255 = 0.3804. The colour byte becomes 143, and 143 / 255 × 0.3804 is 0.2133.
    EXPECT_NEAR(AtlasTexel(1, 1, 0), 0.2133f, TexelTolerance(0.2133f));
    EXPECT_EQ(AtlasTexel(9, 9, 0), 0.0f) << "the other system emits nothing";
    Frame();
    EXPECT_EQ(Manager().GetAlbedoVersion(), albedoVersion + 1) << "sent once";

    // ID 0 matches the renderer entry without an object. An ID that the mapping does not list
    // answers false.
    EXPECT_TRUE(Manager().MarkRendererSystemDirty(0));
    EXPECT_FALSE(Manager().MarkRendererSystemDirty(12345));
}

TEST_F(EnlightenRuntimeTest, CapturedAlbedoBouncesTheSunsLight)
{
    // A white sun straight down gives every texel 1. What the meta pass
    // captured sends back its albedo times the last update's irradiance,
    // averaged over the system, at bounce scale 1.
    struct Case
    {
        const char* name;
        uint8_t argb[4];
        uint8_t albedo;
        float secondFrame;
    };
    const Case cases[] = {
        {"nothing drawn", {0, 0, 0, 0}, 0, 1.0f},
        {"grey drawn", {255, 128, 128, 128}, 128, 1.0f + 128.0f / 255.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh runtime for each case: a scene that is already loaded is not read again, so the
        // second case would keep the first one's albedo. The processor count is set again because
        // the manager is new.
        CleanupEnlightenRuntime();
        GISceneManager::Destroy();
        InitializeEnlightenRuntime();
        Manager().SetProcessorCount(4);
        // Set before the load, because the capture happens during it; the albedo buffer is checked
        // before any frame has run.
        std::memcpy(m_Device.readback, c.argb, 4);
        MakeScene();
        // The sun outlives the runtime of the first case. Adding it again would double the light.
        if (m_Objects.empty())
            AddSun(90.0f, ColorRGBA(1, 1, 1, 1), 1.0f);
        Manager().OnSceneLoaded(EngineString((m_Temp.Path() + "/level.scene").c_str()));
        RadiosityData* data = Manager().GetDataStore().FindSystemData(m_Systems[0].input);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetAlbedoBuffer()[(3 * kSystemSize + 5) * 4], c.albedo);
        EXPECT_EQ(data->GetEmissionBuffer()[0], 0) << "no material emits";
        // No earlier irradiance exists yet, so nothing bounces in this frame. The second adds 128
        // / 255 × 1 and reaches about 1.502; a third would reach about 1.754, so the number of
        // frames is part of the expected value.
        Frame();
        EXPECT_NEAR(AtlasTexel(3, 5, 1), 1.0f, TexelTolerance(1.0f)) << "direct light only";
        Frame();
        EXPECT_NEAR(AtlasTexel(3, 5, 1), c.secondFrame, TexelTolerance(c.secondFrame));
        EXPECT_NEAR(AtlasTexel(11, 13, 1), c.secondFrame, TexelTolerance(c.secondFrame));
    }
}
