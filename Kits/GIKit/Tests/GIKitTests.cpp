// The GI kit: its record formats, the solver's closed forms for lights, sky
// and bounce, the command queue, probe sets, the material update, and results
// that do not depend on the number of workers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <thread>
#include <vector>

#include "Kits/GIKit/GIKitAllocator.h"
#include "Kits/GIKit/GIKitData.h"
#include "Kits/GIKit/GIKitUpdateManager.h"

using namespace Enlighten;

namespace
{
// The heap allocations this thread makes while counting.
thread_local bool t_CountAllocations = false;
// Both variables are per thread, so what other threads allocate meanwhile stays out of the count.
// A test zeroes the count, sets the flag, makes the call and clears the flag before it checks
// anything.
thread_local int t_Allocations = 0;
}  // namespace

// This test program's own global new and delete, so that a test can count
// what a call allocates.
void* operator new(std::size_t size)
{
    // Array new reaches this function too, since its default version calls the plain one, so a
    // std::vector or a new[] inside the measured call is counted.
    if (t_CountAllocations)
        ++t_Allocations;
    // malloc(0) may return null, which would look like a failed allocation here, while new must
    // give a non-null pointer even for size 0. So 0 is asked for as 1.
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    // Callers of plain new do not test for null, so failure has to leave as an exception.
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept
{
    // Must stay free, the counterpart of the malloc above. It accepts null, as delete must.
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    // The compiler may pick this sized form instead of the plain one, so both have to be replaced
    // together. free does not need the size.
    std::free(memory);
}

namespace
{
// T is deduced from the array and from the list, and both must agree: a list for a uint32_t array
// needs elements such as 1u, or the call does not compile.
template <class T>
void Assign(dynamic_array<T>& values, std::initializer_list<T> list)
{
    values.assign(list.begin(), list.end());
}

// The default GUID of a FlatSystem. A manager refuses a second system of the same GUID, so a test
// that adds several passes its own.
const Guid kSystemGuid(0x1111, 0x2222);
const Guid kEnvironmentGuid(0xe, 0xe);

// A flat square system on y = 0 facing up, one point per texel centre.
struct FlatSystem
{
    SystemCore core{};
    InputWorkspace workspace;

    explicit FlatSystem(int size, float spacing = 1.0f, Guid guid = kSystemGuid)
    {
        // The braces fill the fields in their declared order: the GUID, the environment's
        // resolution, then four sizes. All four are equal here, so there are size × size texels
        // and as many points.
        core = {guid, kEnvironmentResolution, size, size, size, size};
        workspace.guid = guid;
        // Row by row with x running fastest, so point y * size + x belongs to texel (x, y). With
        // size 2 and spacing 1, point 3 lies at (1.5, 0, 1.5).
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                workspace.points.push_back(
                    {{(x + 0.5f) * spacing, 0.0f, (y + 0.5f) * spacing}, {0.0f, 1.0f, 0.0f}});
    }
};

// Holds a manager for the length of a scope and releases it at the end, also when an ASSERT
// returns early. Systems and probe sets the manager accepted are left to it; the tests delete only
// one it refused.
struct Manager
{
    MultithreadCpuUpdateManager* manager;

    explicit Manager(IThreadGroup* group = nullptr)
    {
        UpdateManagerProperties properties;
        properties.threadGroup = group;
        manager = KitNew<MultithreadCpuUpdateManager>(properties);
    }
    ~Manager() { manager->Release(); }
    MultithreadCpuUpdateManager* operator->() { return manager; }

    // Uses EXPECT because ASSERT returns without a value and so only compiles in void functions.
    // Some callers pass a FlatSystem that dies before the next Update, so the tests rely on the
    // manager not reading it after this call.
    CpuSystem* Add(const FlatSystem& flat)
    {
        CpuSystem* system = manager->AllocateSystem(&flat.core, &flat.workspace, nullptr, 1);
        EXPECT_NE(system, nullptr);
        EXPECT_TRUE(manager->AddSystem(system));
        return system;
    }
};

// The direction is the way the light travels, not the way to it: (0, -1, 0) lights a texel that
// faces up.
InputLight Directional(float x, float y, float z, float r, float g, float b)
{
    InputLight light;
    light.type = kDirectionalLight;
    light.direction[0] = x, light.direction[1] = y, light.direction[2] = z;
    light.color[0] = r, light.color[1] = g, light.color[2] = b;
    return light;
}

// A point light whose falloff falls linearly to 0 at its range.
InputLight LinearPointLight(std::initializer_list<float> position,
                            std::initializer_list<float> color, float range)
{
    // Static, because the returned light only points to the table, which has to outlive this call.
    // The lights made here share it.
    static const struct Table
    {
        float values[16];
        Table()
        {
            // The entries rise from 0 to 1 although the light fades with distance, so entry 0
            // belongs to the range and entry 15 to the light itself. At distance 2 of range 4 the
            // factor is 0.5.
            for (int i = 0; i < 16; ++i)
                values[i] = i / 15.0f;
        }
    } s_Linear;
    InputLight light;
    light.type = kPointLight;
    // Each list must hold exactly three values: copy writes as many as it is given, and fewer
    // would leave a component at its default.
    std::copy(position.begin(), position.end(), light.position);
    std::copy(color.begin(), color.end(), light.color);
    light.range = range;
    light.falloffTable = s_Linear.values;
    return light;
}

// Reads a texel of output 0. The pitch counts bytes and a texel takes 4, so (x, y) starts at y *
// pitch + x * 4. The channel must be 0 to 2, as the multiplier is already folded into the decoded
// colour.
float Decoded(const CpuSystem& system, int x, int y, int channel)
{
    float rgb[3];
    DecodeRGBM(system.GetOutputData(0) + y * system.GetOutputPitch(0) + x * 4, kRGBMRange, rgb);
    return rgb[channel];
}

// The error of one RGBM texel holding v: half a byte step of its multiplier.
float RGBMTolerance(float v)
{
    // The smallest multiplier in steps of 1/255 that still covers v. For v at a tenth of the
    // range, 25.5 rounds up to 26, so m = 26/255, about 0.102, and the bound returned is m × range
    // / 255. Bright texels therefore get a wider bound than dark ones.
    const float m = std::ceil(v / kRGBMRange * 255.0f) / 255.0f;
    return m * kRGBMRange / 255.0f + 1e-6f;
}

// Runs each record on a thread of its own, as a host's thread group would.
class ThreadPerRecordGroup : public IThreadGroup
{
public:
    // The count serves twice: it is the number of workers reported to the manager and the number
    // of records Execute reads.
    explicit ThreadPerRecordGroup(int count) : m_Count(count) {}
    // The group deletes itself, so it must be made with new. The tests hand it to a manager, do
    // not delete it, and read its counters only while that manager lives.
    void Release() override { delete this; }
    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    int32_t GetThreadCount() const override { return m_Count; }
    // Blocks until each record has been worked through, so that results are complete when it
    // returns. The array must hold m_Count records.
    void Execute(WorkRecord* records) override
    {
        // Each thread captures its own copy of its record, so the loop variable may move on while
        // the thread starts.
        std::vector<std::thread> threads;
        for (int i = 0; i < m_Count; ++i)
            threads.emplace_back(
                [record = records[i]]
                {
                    // A worker goes on while WorkerStep returns 1 and its task is not done. A
                    // record may carry no task, and then the return value alone ends the loop.
                    while (WorkerStep(record.context, record.argument) == 1 &&
                           !(record.task != nullptr && record.task->IsDone()))
                    {
                    }
                });
        // Joining also makes the workers' writes visible to this thread, which reads the outputs
        // without a lock after Update.
        for (std::thread& thread : threads)
            thread.join();
        // Counted on the calling thread after the joins, so a plain int is enough.
        ++executes;
    }
    int starts = 0, stops = 0, executes = 0;

private:
    int m_Count;
};
}  // namespace

// Writes and reads back three kinds of record through one reused buffer. This needs each Write to
// start the buffer over rather than append, since the reader looks for its header at the front.
TEST(GIKitData, RecordsComeBackAsWritten)
{
    FlatSystem flat(2);
    dynamic_array<uint8_t> bytes(kMemGI);
    WriteSystemCore(flat.core, bytes);
    SystemCore* core = ReadSystemCore(bytes.data(), bytes.size());
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->guid, kSystemGuid);
    // FlatSystem passes kEnvironmentResolution, so this line also pins that constant to 8.
    EXPECT_EQ(core->environmentResolution, 8u);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(GetTextureAlbedoSize(core, w, h));
    EXPECT_EQ(w, 2);
    DeleteSystemCore(core);

    WriteInputWorkspace(flat.workspace, bytes);
    InputWorkspace* workspace = ReadInputWorkspace(bytes.data(), bytes.size());
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(GetNumberOfPointsInInputWorkspace(workspace), 4);
    DebugPoint point;
    // Index 3 is the last of the four points, the centre of texel (1, 1). Index 4 equals the count
    // and is the first one refused.
    ASSERT_TRUE(GetInputWorkspaceDebugPoint(*workspace, 3, point));
    EXPECT_EQ(point.position[0], 1.5f);
    EXPECT_EQ(point.normal[1], 1.0f);
    EXPECT_FALSE(GetInputWorkspaceDebugPoint(*workspace, 4, point));
    // A missing workspace gives -1, which a caller can tell from an empty one.
    EXPECT_EQ(GetNumberOfPointsInInputWorkspace(nullptr), -1);
    DeleteInputWorkspace(workspace);

    ProbeSetCore probes;
    probes.guid = Guid(7, 7);
    probes.environmentResolution = 16;
    // Three floats per probe, so this is a single probe.
    Assign(probes.positions, {1.0f, 2.0f, 3.0f});
    WriteProbeSetCore(probes, bytes);
    ProbeSetCore* read = ReadProbeSetCore(bytes.data(), bytes.size());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->environmentResolution, 16u);
    ASSERT_EQ(read->positions.size(), 3u);
    EXPECT_EQ(read->positions[2], 3.0f);
    DeleteProbeSetCore(read);
}

// Each case takes an intact record, damages it in one place and expects the reader to return null.
// The last case damages nothing and only picks the wrong reader.
TEST(GIKitData, DamagedRecordsAreRefused)
{
    FlatSystem flat(2);
    dynamic_array<uint8_t> core(kMemGI), workspace(kMemGI), albedo(kMemGI);
    WriteSystemCore(flat.core, core);
    WriteInputWorkspace(flat.workspace, workspace);
    // The smallest useful record: one texel and one material, so 0 is the only valid index.
    // Writing 1 into the texel's entry then names a material that does not exist.
    AlbedoWorkspace material;
    material.width = material.height = 1;
    material.materials.push_back(Guid(1, 1));
    material.texelMaterials.push_back(0);
    WriteAlbedoWorkspace(material, albedo);

    struct Case
    {
        const char* what;
        dynamic_array<uint8_t>* record;
        size_t offset;  // a byte to change, or the size to cut to
        int value;      // -1: cut there, -2: as written
        // A plain function pointer, so the reader lambdas below must not capture anything.
        bool (*read)(const dynamic_array<uint8_t>&);
    };
    // Deletes the result whether or not the read worked, so the refused cases also check that
    // deleting null is allowed.
    auto readCore = [](const dynamic_array<uint8_t>& b)
    {
        SystemCore* c = ReadSystemCore(b.data(), b.size());
        DeleteSystemCore(c);
        return c != nullptr;
    };
    auto readWorkspace = [](const dynamic_array<uint8_t>& b)
    {
        InputWorkspace* w = ReadInputWorkspace(b.data(), b.size());
        DeleteInputWorkspace(w);
        return w != nullptr;
    };
    auto readAlbedo = [](const dynamic_array<uint8_t>& b)
    {
        AlbedoWorkspace* a = ReadAlbedoWorkspace(b.data(), b.size());
        DeleteAlbedoWorkspace(a);
        return a != nullptr;
    };
    // The offsets depend on the records' byte layout, little-endian, and must move with it. The
    // point count sits at bytes 24 to 27: 5 in byte 24 claims one point more than the four
    // present, and 0x80 in byte 27 adds 2^31. Byte 31 is likewise the top byte of the width, so
    // 0x80 there makes it negative.
    const Case cases[] = {
        {"core cut short", &core, core.size() - 1, -1, readCore},
        {"core of another kind", &core, 16, 'X', readCore},
        {"core of another version", &core, 20, 2, readCore},
        {"core with a negative width", &core, 31, 0x80, readCore},
        {"workspace cut before its header ends", &workspace, 10, -1, readWorkspace},
        {"workspace claiming more points", &workspace, 24, 5, readWorkspace},
        {"workspace claiming 2^31 points", &workspace, 27, 0x80, readWorkspace},
        {"albedo texel naming no material", &albedo, albedo.size() - 4, 1, readAlbedo},
        {"workspace record read as a core", &workspace, 0, -2, readCore},
    };
    // The intact records must read first, or a refusal below could come from a faulty writer
    // instead of the damage.
    EXPECT_TRUE(readCore(core));
    EXPECT_TRUE(readWorkspace(workspace));
    EXPECT_TRUE(readAlbedo(albedo));
    for (const Case& c : cases)
    {
        // Works on a copy, because several cases start from the same record.
        dynamic_array<uint8_t> damaged = *c.record;
        if (c.value == -1)
            damaged.resize_uninitialized(c.offset);
        else if (c.value >= 0)
            damaged[c.offset] = uint8_t(c.value);
        EXPECT_FALSE(c.read(damaged)) << c.what;
    }
    // A null pointer is refused even when the size claims there is data.
    EXPECT_EQ(ReadSystemCore(nullptr, 100), nullptr);
}

TEST(GIKitSolver, LightsGiveTheirClosedForms)
{
    // A point light 2 above texel (1, 1)'s corner of a 4 × 4 flat system, of
    // range 4 and a falloff table falling linearly to 0 at the range.
    const InputLight point = LinearPointLight({2.0f, 2.0f, 2.0f}, {3.0f, 1.5f, 0.5f}, 4.0f);

    Manager manager;
    FlatSystem flat(4);
    CpuSystem* system = manager.Add(flat);
    manager->EnqueueUpdateLight(Guid(1, 0), point, 1, 0, 0, 1);
    manager->Update();
    // At texel (1, 1) dx and dz are -0.5, so the distance is √4.5 = 2.121, the cosine 0.943 and
    // the falloff 0.470. Red is then 3 × 0.943 × 0.470, about 1.33. The cosine is height over
    // distance because the normal points straight up.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const float dx = x + 0.5f - 2.0f, dz = y + 0.5f - 2.0f;
            const float distance = std::sqrt(dx * dx + 4.0f + dz * dz);
            const float cosine = 2.0f / distance;
            const float falloff = distance < 4.0f ? 1.0f - distance / 4.0f : 0.0f;
            for (int c = 0; c < 3; ++c)
            {
                const float expected = point.color[c] * cosine * falloff;
                // The three channels share one multiplier, so the weak ones carry the error of the
                // strongest. The bound is therefore taken from the light's largest component, 3.
                EXPECT_NEAR(Decoded(*system, x, y, c), expected, RGBMTolerance(3.0f))
                    << x << "," << y << " channel " << c;
            }
        }

    // A directional light at 60° from the normal: colour × cos 60° everywhere.
    manager->EnqueueRemoveLight(Guid(1, 0));
    // sin 60°, so (s, -0.5, 0) has length 1 and its reverse makes a cosine of 0.5 with the upward
    // normal. Red 2 becomes 1 and green 1 becomes 0.5.
    const float s = std::sqrt(3.0f) / 2.0f;
    manager->EnqueueUpdateLight(Guid(2, 0), Directional(s, -0.5f, 0.0f, 2.0f, 1.0f, 0.0f), 1, 0, 0,
                                1);
    manager->Update();
    EXPECT_NEAR(Decoded(*system, 3, 2, 0), 1.0f, RGBMTolerance(1.0f));
    EXPECT_NEAR(Decoded(*system, 0, 0, 1), 0.5f, RGBMTolerance(1.0f));
    EXPECT_EQ(Decoded(*system, 1, 1, 2), 0.0f);
    // The directionality points to the light, all of the light from there.
    const uint8_t* direction = system->GetOutputData(1);
    // A direction component d from -1 to 1 is stored as (d × 0.5 + 0.5) × 255. Here x = -0.866
    // gives about 17 and y = 0.5 gives about 191.
    EXPECT_NEAR(direction[0], (-s * 0.5f + 0.5f) * 255.0f, 1.0f);
    EXPECT_NEAR(direction[1], (0.5f * 0.5f + 0.5f) * 255.0f, 1.0f);
    EXPECT_EQ(direction[3], 255);
}

// The spot hangs 1 above the centre of texel (0, 0) and shines straight down. A texel d off the
// axis is then seen at tangent d and cosine 1 / √(1 + d²), which is where the expected values come
// from.
TEST(GIKitSolver, SpotConesCutAndBlend)
{
    InputLight spot;
    spot.type = kSpotLight;
    spot.position[0] = 0.5f, spot.position[1] = 1.0f, spot.position[2] = 0.5f;
    spot.direction[1] = -1.0f;
    spot.color[0] = spot.color[1] = spot.color[2] = 1.0f;
    spot.range = 100.0f;
    // Cone angles are measured from edge to edge, hence twice the arc tangent of the half width.
    spot.coneAngle = 2.0f * std::atan(1.5f);         // the edge at 1.5 off the axis
    spot.derivedConeAngle = 2.0f * std::atan(0.5f);  // full light within 0.5
    const float ones[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // A table of ones takes distance out of the result, leaving only the cone and the cosine.
    spot.falloffTable = ones;

    Manager manager;
    FlatSystem flat(3);  // texel centres at 0.5, 1.5 and 2.5
    CpuSystem* system = manager.Add(flat);
    manager->EnqueueUpdateLight(Guid(1, 0), spot, 1, 0, 0, 1);
    manager->Update();
    EXPECT_NEAR(Decoded(*system, 0, 0, 0), 1.0f, RGBMTolerance(1.0f));  // on the axis
    EXPECT_EQ(Decoded(*system, 2, 2, 0), 0.0f);  // 2√2 off the axis: outside
    // One off the axis: between the cones, linear in the cosine.
    const float cosine = 1.0f / std::sqrt(2.0f);
    // With numbers: cosine 0.707, outer 0.555 and inner 0.894 give a cone factor of 0.449. Times
    // the texel's own cosine that is about 0.317.
    const float outer = 1.0f / std::sqrt(1.0f + 2.25f), inner = 1.0f / std::sqrt(1.25f);
    const float cone = (cosine - outer) / (inner - outer);
    EXPECT_NEAR(Decoded(*system, 1, 0, 0), cone * cosine, RGBMTolerance(1.0f));
}

// Points are solved in runs where the build can: every point's irradiance
// and bytes are those it gets when solved alone, at a light's own position,
// past a range, on a cone's edge, facing away, under a sky it partly sees,
// with bounce, saturated, in runs across rows and in the short run at the end.
TEST(GIKitSolver, PointsLitTogetherMatchPointsLitAlone)
{
    // One point light on a grid point, one above the grid reaching only part of it.
    const InputLight onGrid = LinearPointLight({1.0f, 0.0f, 1.0f}, {0.9f, 0.6f, 0.3f}, 2.5f);
    const InputLight above = LinearPointLight({2.0f, 1.0f, 0.5f}, {0.4f, 0.8f, 0.6f}, 2.5f);
    // The first light lies exactly on point 18, at (1, 0, 1), where its distance is 0. This spot
    // is 2 above the grid with a half angle of 45°, so its edge has radius 2 and passes through
    // the same point.
    InputLight hard;  // a spot with a hard edge and no falloff
    hard.type = kSpotLight;
    hard.position[0] = 3.0f, hard.position[1] = 2.0f, hard.position[2] = 1.0f;
    hard.direction[1] = -1.0f;
    hard.color[0] = hard.color[1] = hard.color[2] = 0.7f;
    hard.range = 6.0f;
    // Equal inner and outer angles leave a blend of zero width, so the solver must not depend on
    // dividing by it.
    hard.coneAngle = hard.derivedConeAngle = 2.0f * std::atan(1.0f);
    InputLight soft = hard;
    soft.position[0] = 0.0f;
    // From a height of 2, the blend runs from 0.5 to 2 off the axis.
    soft.derivedConeAngle = 2.0f * std::atan(0.25f);
    soft.falloffTable = above.falloffTable;
    const InputLight sun = Directional(0.3f, -0.9f, 0.3f, 0.5f, 0.4f, 0.3f);
    std::vector<SolverLight> lights(5);
    // ASSERT rather than EXPECT, because the solves below read all five entries.
    ASSERT_TRUE(PrepareSolverLight(onGrid, lights[0]));
    ASSERT_TRUE(PrepareSolverLight(above, lights[1]));
    ASSERT_TRUE(PrepareSolverLight(hard, lights[2]));
    ASSERT_TRUE(PrepareSolverLight(soft, lights[3]));
    ASSERT_TRUE(PrepareSolverLight(sun, lights[4]));

    // 4 × 5 + 3 points on a half-unit grid; every third faces down.
    const size_t count = 23;
    // Six floats per point: the position, then the normal. 23 points make five runs of four and a
    // rest of three.
    std::vector<float> positions;
    for (size_t i = 0; i < count; ++i)
    {
        const float facing = i % 3 == 2 ? -1.0f : 1.0f;
        positions.insert(positions.end(),
                         {0.5f * float(i % 8), 0.0f, 0.5f * float(i / 8), 0.0f, facing, 0.0f});
    }
    // The values cycle through 0, 1/3, 2/3 and 1, so the four points of a run each see a different
    // share of the sky.
    std::vector<float> visibility;
    for (size_t i = 0; i < count; ++i)
        visibility.push_back(float(i % 4) / 3.0f);
    EnvironmentTerms sky;
    sky.constant[0] = 0.2f, sky.constant[1] = 0.3f, sky.constant[2] = 0.1f;
    sky.linear[0][1] = 0.25f, sky.linear[1][0] = -0.1f, sky.linear[2][2] = 0.4f;
    // Rows of 6 texels: runs of four points cross rows.
    auto solve = [&](size_t first, size_t n, float* irradiance, uint8_t* out0, uint8_t* out1)
    {
        // The pitch follows the width, so rows are packed without gaps and point i has its bytes
        // at 4 * i for any width. This is what makes the 6-wide and the 1-wide outputs comparable.
        // Point 6 opens the second row, so the run of points 4 to 7 crosses it.
        const int32_t width = int32_t(std::min<size_t>(n, 6));
        PointsToSolve points{};
        points.positions = positions.data() + first * 6;
        points.count = n;
        points.skyVisibility = visibility.data() + first;
        points.lights = lights.data();
        points.lightCount = lights.size();
        points.environment = &sky;
        points.bounce[0] = 0.05f, points.bounce[1] = 0.1f;
        points.outputScale = 3.0f;
        points.width = width;
        points.irradiance = irradiance + first * 3;
        points.output0 = out0 + first * 4;
        points.pitch0 = width * 4;
        points.output1 = out1 + first * 4;
        points.pitch1 = width * 4;
        SolvePoints(points);
    };
    std::vector<float> together(count * 3), alone(count * 3);
    std::vector<uint8_t> together0(count * 4), together1(count * 4), alone0(count * 4),
        alone1(count * 4);
    // One call for the whole set, then one call per point into the same offsets of the other
    // buffers.
    solve(0, count, together.data(), together0.data(), together1.data());
    for (size_t i = 0; i < count; ++i)
        solve(i, 1, alone.data(), alone0.data(), alone1.data());
    // Compares bits, not values: == would take 0 and -0 as equal and a NaN as different from
    // itself.
    for (size_t i = 0; i < count * 3; ++i)
        EXPECT_EQ(std::memcmp(&together[i], &alone[i], 4), 0)
            << "point " << i / 3 << " channel " << i % 3 << ": " << together[i] << " vs "
            << alone[i];
    EXPECT_EQ(together0, alone0);
    EXPECT_EQ(together1, alone1);
    // Some points are lit directly and some are not, some saturate.
    size_t lit = 0, saturated = 0;
    // Guards against agreement on trivial data. The fourth byte of output 1 is above 0 where
    // direct light arrives, and the fourth byte of output 0 is the multiplier, 255 at its limit.
    for (size_t i = 0; i < count; ++i)
    {
        lit += together1[i * 4 + 3] > 0 ? 1 : 0;
        saturated += together0[i * 4 + 3] == 255 ? 1 : 0;
    }
    EXPECT_GT(lit, 4u);
    EXPECT_LT(lit, count);
    EXPECT_GT(saturated, 0u);
}

// A solve on a thread that solved as many lights before allocates nothing: the
// workers solve every system at every update.
TEST(GIKitSolver, AWarmSolveAllocatesNothing)
{
    // Lights, points and buffers are set up before counting starts, so only the solve itself can
    // allocate in the counted part.
    std::vector<SolverLight> lights(3);
    ASSERT_TRUE(PrepareSolverLight(LinearPointLight({1, 1, 1}, {1, 0.5f, 0.2f}, 3), lights[0]));
    ASSERT_TRUE(PrepareSolverLight(Directional(0, -1, 0, 0.3f, 0.3f, 0.3f), lights[1]));
    ASSERT_TRUE(PrepareSolverLight(LinearPointLight({3, 1, 0}, {0.2f, 0.5f, 1}, 3), lights[2]));
    const size_t count = 9;
    std::vector<float> positions;
    for (size_t i = 0; i < count; ++i)
        positions.insert(positions.end(), {float(i % 3), 0, float(i / 3), 0, 1, 0});
    const std::vector<float> visibility(count, 0.5f);
    std::vector<float> irradiance(count * 3);
    std::vector<uint8_t> output0(count * 4), output1(count * 4);
    PointsToSolve points{};
    points.positions = positions.data();
    points.count = count;
    points.skyVisibility = visibility.data();
    points.lights = lights.data();
    points.lightCount = lights.size();
    points.width = 3;
    points.irradiance = irradiance.data();
    points.output0 = output0.data();
    points.pitch0 = 12;
    points.output1 = output1.data();
    points.pitch1 = 12;
    // The warm-up: storage the solver keeps on this thread may grow here, uncounted.
    SolvePoints(points);
    // Copied before counting begins, as the copy allocates.
    const std::vector<float> first = irradiance;
    t_Allocations = 0;
    t_CountAllocations = true;
    SolvePoints(points);
    // Switched off before the checks, because the test library may allocate as well.
    t_CountAllocations = false;
    EXPECT_EQ(t_Allocations, 0);
    EXPECT_EQ(irradiance, first);
}

TEST(GIKitSolver, SkyAndBounceAddUp)
{
    // A uniform sky of radiance 0.4 lights any normal by 0.4.
    std::vector<float> sky(6 * 8 * 8 * 4);
    // Six faces of 8 × 8 texels with four floats each. The fourth is no part of the radiance.
    for (size_t i = 0; i < sky.size(); i += 4)
        sky[i] = sky[i + 1] = sky[i + 2] = 0.4f, sky[i + 3] = 1.0f;
    EnvironmentTerms terms;
    ComputeEnvironmentTerms(sky.data(), 8, terms);
    const float normals[2][3] = {{0, 1, 0}, {0.6f, 0, -0.8f}};
    for (const float* n : normals)
    {
        float rgb[3];
        EvaluateEnvironment(terms, n, rgb);
        EXPECT_NEAR(rgb[0], 0.4f, 0.004f);
    }
    // A sky lit only on +Y: more for a normal up than sideways, none down.
    std::fill(sky.begin(), sky.end(), 0.0f);
    // The faces follow one another at 64 texels each, so floats 512 to 767 are the third face, +Y.
    for (size_t i = 2 * 64 * 4; i < 3 * 64 * 4; ++i)
        sky[i] = 1.0f;
    ComputeEnvironmentTerms(sky.data(), 8, terms);
    float up[3], side[3], down[3];
    const float nUp[3] = {0, 1, 0}, nSide[3] = {1, 0, 0}, nDown[3] = {0, -1, 0};
    EvaluateEnvironment(terms, nUp, up);
    EvaluateEnvironment(terms, nSide, side);
    EvaluateEnvironment(terms, nDown, down);
    // The sideways normal is square to the lit face, so the linear part adds nothing and the mean
    // remains: one cube face of six, 1/6. The downward result must be exactly 0, not slightly
    // negative.
    EXPECT_GT(up[0], side[0]);
    EXPECT_NEAR(side[0], 1.0f / 6.0f, 0.01f);  // the mean over the sphere
    EXPECT_EQ(down[0], 0.0f);

    // The system: sky visibility 0.5 halves the sky; the second update adds
    // the bounce of the first's irradiance × albedo 0.5 × bounce scale 0.9.
    Manager manager;
    FlatSystem flat(2);
    VisibilityData visibility;
    visibility.guid = kSystemGuid;
    Assign(visibility.skyVisibility, {0.5f, 0.5f, 0.5f, 0.5f});
    CpuSystem* system = manager->AllocateSystem(&flat.core, &flat.workspace, &visibility, 1);
    ASSERT_TRUE(manager->AddSystem(system));
    std::fill(sky.begin(), sky.end(), 1.0f);
    manager->EnqueueUpdateEnvironment(kEnvironmentGuid, 8, sky.data());
    manager->EnqueueSetParameter(kSystemGuid, &CpuSystem::SetEnvironmentGuid, kEnvironmentGuid);
    // Four RGBA texels of 128, so the albedo is 128/255, about 0.502. The data only points to
    // these bytes, which stay alive through both updates.
    std::vector<uint8_t> albedo(16, 128);
    SystemAlbedoData data;
    data.albedo = albedo.data();
    manager->EnqueueSetParameter(kSystemGuid, &CpuSystem::SetAlbedoData, data);
    manager->Update();
    // There is no earlier irradiance to bounce yet, so only the sky shows: 1 × 0.5. The second
    // update expects about 0.726.
    EXPECT_NEAR(Decoded(*system, 1, 1, 0), 0.5f, 0.01f);
    manager->Update();
    EXPECT_NEAR(Decoded(*system, 1, 1, 0), 0.5f + 0.9f * (128 / 255.0f) * 0.5f, 0.01f);
}

// Follows one manager through its life: commands show no effect until Flush or Update runs the
// queue. The steps build on each other, so their order matters.
TEST(GIKitUpdateManager, CommandsWaitForTheQueue)
{
    Manager manager;
    FlatSystem flat(2);
    CpuSystem* system = manager.Add(flat);
    // A second system of one GUID is refused and stays the caller's.
    CpuSystem* second = manager->AllocateSystem(&flat.core, &flat.workspace, nullptr, 1);
    EXPECT_FALSE(manager->AddSystem(second));
    KitDelete(second);
    EXPECT_TRUE(manager->HasSystem(kSystemGuid));

    manager->EnqueueSetParameter(kSystemGuid, &CpuSystem::SetEnvironmentGuid, kEnvironmentGuid);
    // No system has this GUID. The command still counts as queued, and Flush has to get past it to
    // the next one.
    manager->EnqueueSetParameter(Guid(9, 9), &CpuSystem::SetEnvironmentGuid, kEnvironmentGuid);
    manager->EnqueueInvalidateAll(-1);
    EXPECT_FALSE(system->GetEnvironmentGuid() == kEnvironmentGuid);
    EXPECT_EQ(manager->GetQueuedCommandCount(), 3u);
    manager->Flush();
    EXPECT_EQ(manager->GetQueuedCommandCount(), 0u);
    EXPECT_EQ(system->GetEnvironmentGuid(), kEnvironmentGuid);
    EXPECT_EQ(manager->GetInvalidateCount(), 1u);

    // Removing the environment marks its users as changed.
    std::vector<float> sky(6 * 64 * 4, 0.0f);
    manager->EnqueueUpdateEnvironment(kEnvironmentGuid, 8, sky.data());
    manager->Update();
    // Update clears the changed mark. The removal below is therefore run with Flush, which runs
    // the commands without clearing the mark first.
    EXPECT_FALSE(system->HasEnvironmentChanged());
    manager->EnqueueRemoveEnvironment(kEnvironmentGuid);
    manager->Flush();
    EXPECT_FALSE(manager->HasEnvironment(kEnvironmentGuid));
    EXPECT_TRUE(system->HasEnvironmentChanged());

    // A light of an existing GUID is replaced.
    manager->EnqueueUpdateLight(Guid(1, 0), Directional(0, -1, 0, 1, 1, 1), 1, 0, 0, 1);
    // Both commands wait in the queue together and run in order, so the second colour wins and the
    // count stays at one light.
    manager->EnqueueUpdateLight(Guid(1, 0), Directional(0, -1, 0, 2, 2, 2), 1, 0, 0, 1);
    manager->Update();
    EXPECT_EQ(manager->GetLightCount(), 1u);
    EXPECT_NEAR(Decoded(*system, 0, 0, 0), 2.0f, RGBMTolerance(2.0f));

    InputLightingBuffer* lit = nullptr;
    // The command writes the pointer only when the queue runs, so lit has to live until the Flush.
    // The buffer then belongs to the test, which deletes it.
    manager->EnqueueCopyInputLighting(kSystemGuid, &lit);
    manager->Flush();
    ASSERT_NE(lit, nullptr);
    float rgba[4];
    ASSERT_TRUE(GetInputWorkspaceLitDebugPoint(flat.workspace, 3, *lit, rgba));
    // Exactly 2, with no tolerance, because this buffer holds floats and not RGBM bytes.
    EXPECT_EQ(rgba[0], 2.0f);
    EXPECT_EQ(rgba[3], 1.0f);
    DeleteInputLightingBuffer(lit);

    UpdateManagerWorkerProperties properties;
    // A NaN and a null pointer are both refused. The same struct is then repaired and accepted.
    properties.bounceScale = std::nanf("");
    EXPECT_FALSE(manager->SetWorkerProperties(&properties));
    EXPECT_FALSE(manager->SetWorkerProperties(nullptr));
    properties.bounceScale = 0.5f;
    // Halves the light's 2 to 1 in the output. The changed bounce scale does not show, as this
    // system was given no albedo.
    properties.indirectOutputScale = 0.5f;
    EXPECT_TRUE(manager->SetWorkerProperties(&properties));
    manager->Update();
    EXPECT_EQ(manager->GetWorkerProperties().bounceScale, 0.5f);
    EXPECT_NEAR(Decoded(*system, 0, 0, 0), 1.0f, RGBMTolerance(1.0f));

    manager->EnqueueRemoveSystem(kSystemGuid, 0);
    manager->Flush();
    EXPECT_FALSE(manager->HasSystem(kSystemGuid));
    EXPECT_EQ(manager->GetSystemCount(), 0u);
}

TEST(GIKitUpdateManager, ProbeSetsWriteTwelveFloatsPerProbe)
{
    Manager manager;
    ProbeSetCore core;
    core.guid = Guid(5, 5);
    Assign(core.positions, {0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f});
    // Twelve floats of -1 in front serve as a guard, then twelve for each of the two probes.
    std::vector<float> coefficients(2 * 12 + 12, -1.0f);
    // A probe set without a place to write to is refused.
    EXPECT_EQ(manager->AllocateProbeSet(&core, 0, 0, 4, nullptr), nullptr);
    ProbeSet* probes = manager->AllocateProbeSet(&core, 0, 0, 4, coefficients.data() + 12);
    ASSERT_NE(probes, nullptr);
    ASSERT_TRUE(manager->AddProbeSet(probes));
    // A white-ish light from +Y: a quarter constant, half along y, per colour.
    manager->EnqueueUpdateLight(Guid(1, 0), Directional(0, -1, 0, 4, 2, 1), 1, 0, 0, 1);
    manager->Update();
    const float colors[3] = {4, 2, 1};
    for (int probe = 0; probe < 2; ++probe)
        for (int c = 0; c < 3; ++c)
        {
            // Four floats per colour: the constant, then x, y and z. Blue of probe 1 starts at 12
            // + 12 + 8 = 32. Red 4 gives 1, 0, 2, 0, which floats hold exactly, so no tolerance is
            // needed.
            const float* v = coefficients.data() + 12 + probe * 12 + c * 4;
            EXPECT_EQ(v[0], colors[c] * 0.25f);
            EXPECT_EQ(v[1], 0.0f);
            EXPECT_EQ(v[2], colors[c] * 0.5f);
            EXPECT_EQ(v[3], 0.0f);
        }
    EXPECT_EQ(coefficients[11], -1.0f) << "nothing before the output position";
    EXPECT_EQ(coefficients[0], -1.0f);
}

// Runs the same scene without workers and with 1, 3 and 8, and compares the output bytes. Seven
// systems are more than some groups have threads and fewer than others, so workers both share out
// the systems and run short of them.
TEST(GIKitUpdateManager, ResultsDoNotDependOnTheWorkers)
{
    auto run = [](IThreadGroup* group)
    {
        Manager manager(group);
        std::vector<CpuSystem*> systems;
        for (uint64_t i = 0; i < 7; ++i)
        {
            // The GUIDs start at 1. Two of them equal those of the lights below, which does no
            // harm because systems and lights are looked up separately.
            FlatSystem flat(5, 0.7f, Guid(i + 1, 0));
            systems.push_back(manager.Add(flat));
        }
        const InputLight point = LinearPointLight({1.0f, 1.5f, 2.0f}, {2.0f, 2.0f, 2.0f}, 5.0f);
        manager->EnqueueUpdateLight(Guid(1, 0), point, 1, 0, 0, 1);
        manager->EnqueueUpdateLight(Guid(2, 0), Directional(0.3f, -0.9f, 0.1f, 0.5f, 0.7f, 0.2f), 1,
                                    0, 0, 1);
        std::vector<uint8_t> albedo(25 * 4, 200);
        SystemAlbedoData data;
        data.albedo = albedo.data();
        for (uint64_t i = 0; i < 7; ++i)
            manager->EnqueueSetParameter(Guid(i + 1, 0), &CpuSystem::SetAlbedoData, data);
        std::vector<uint8_t> texels;
        // Three updates let the bounce of one feed the next, so a difference in one update would
        // carry on into the result.
        for (int update = 0; update < 3; ++update)
            manager->Update();
        // Copies both outputs, 5 rows of 20 bytes each, while the manager still lives: the
        // lambda's return releases it.
        for (CpuSystem* system : systems)
            for (int output = 0; output < 2; ++output)
                texels.insert(texels.end(), system->GetOutputData(output),
                              system->GetOutputData(output) + 25 * 4);
        return texels;
    };
    const std::vector<uint8_t> alone = run(nullptr);
    for (int workers : {1, 3, 8})
    {
        // A new group for each run, because the manager takes the old one with it.
        auto* group = new ThreadPerRecordGroup(workers);
        EXPECT_EQ(run(group), alone) << workers << " workers";
    }
}

TEST(GIKitUpdateManager, StartsItsWorkersAndStopsThemOnce)
{
    // Not deleted here: the group goes when the manager does, so its counters are read inside the
    // block.
    auto* group = new ThreadPerRecordGroup(2);
    {
        Manager manager(group);
        EXPECT_EQ(group->starts, 1);
        manager.Add(FlatSystem(2));
        manager->Update();
        EXPECT_EQ(group->executes, 1);
        manager->ShutdownWorkers();
        // The second call finds the workers already stopped and must not call Stop again.
        manager->ShutdownWorkers();
        EXPECT_EQ(group->stops, 1);
        // Without workers the update still runs, on the caller's thread.
        manager->Update();
        EXPECT_EQ(group->executes, 1);
    }
}

// Texel 0 uses material 1 of the list, Guid(1, 0), and texel 1 uses none, so an update of that
// GUID may write only the first four bytes. A null albedo buffer leaves the emission as the only
// output.
TEST(GIKitData, MaterialUpdateWritesOnlyItsTexels)
{
    AlbedoWorkspace workspace;
    workspace.width = 2;
    workspace.height = 1;
    Assign(workspace.materials, {Guid(3, 0), Guid(1, 0)});
    Assign(workspace.texelMaterials, {1u, uint32_t(kNoMaterial)});
    // The caller provides the scratch memory, sized by this function. One byte less is refused
    // below.
    std::vector<uint8_t> lookup(CalcMaterialGuidsLookupWorkspaceSize(workspace));
    std::vector<uint8_t> emission(8, 0);
    // 9.7 is a tenth of the range of 97.
    const float color[4] = {9.7f, 0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(UpdateMaterialInAlbedoTextures(workspace, nullptr, emission.data(), 2, 1,
                                               Guid(1, 0), nullptr, color, 97.0f, lookup.data(),
                                               lookup.size()));
    float rgb[3];
    DecodeRGBM(emission.data(), 97.0f, rgb);
    EXPECT_NEAR(rgb[0], 9.7f, 97.0f / 255.0f);
    EXPECT_EQ(emission[7], 0) << "the texel of no material";

    struct Case
    {
        const char* what;
        Guid material;
        int width;
        size_t lookupSize;
    };
    // Each case changes one argument of the call accepted above, so a refusal can only come from
    // that argument.
    const Case refused[] = {
        {"a material not in the workspace", Guid(2, 0), 2, lookup.size()},
        {"a buffer of another size", Guid(1, 0), 1, lookup.size()},
        {"a lookup workspace too small", Guid(1, 0), 2, lookup.size() - 1},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(UpdateMaterialInAlbedoTextures(workspace, nullptr, emission.data(), c.width, 1,
                                                    c.material, nullptr, color, 97.0f,
                                                    lookup.data(), c.lookupSize))
            << c.what;
}
