// Materials on the GLES device (Mesa): applying the pass of a shader whose
// fragment program reads N vector properties, alternating two materials so
// that every value changes, beside glUseProgram and N glUniform4fv of the
// same values; setting a material's float beside one assignment into a
// std::map<int, float>; and binding a device texture to a property sheet
// (a plain name, and one whose derived vectors are the device's built-ins)
// beside assigning the slot and its texel-size vector in a std::map. The
// first pair also counts the engine's heap blocks left behind per
// application (live blocks of every allocator but the temporary one).

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/GLES/BenchmarkDevice.h"
#include "Foundation/Allocator/BaseAllocator.h"
#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxGLES/GlslGpuProgramGLES.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
// Three engine operations are timed here, each against a hand-written counterpart. The pass and
// float benchmarks build a MaterialScene, whose Create opens the device, gives a shader the text
// from VectorShader and fills two materials; the scene is usable only once Create has returned
// true. The direct GL benchmark builds the same scene but borrows its linked program, so both
// sides draw on one shader. The property sheet benchmark installs a null device for its duration
// instead. Name lookups and the first application of each material happen before the timed loops.
void StartClasses()
{
    // A function-local static is initialised once per process, so later scenes skip these calls.
    static const bool s_Started = []
    {
        RegisterAllClasses();
        InitializeAllClasses();
        CallClassInitializers();
        return true;
    }();
    (void)s_Started;
}

// N vector properties _V0.. summed by the fragment program, and a float.
std::string VectorShader(int count)
{
    // The sum starts with a constant so that each name can be appended with a leading plus: for
    // count 2 it ends as vec4(0.0) + _V0 + _V1. Every uniform thus feeds the output, and a GLSL
    // compiler has no reason to drop one as unused.
    std::string properties = " _Bench (\"B\", Float) = 0", uniforms, sum = "vec4(0.0)";
    for (int i = 0; i < count; ++i)
    {
        const std::string name = "_V" + std::to_string(i);
        properties += " " + name + " (\"V\", Vector) = (0,0,0,0)";
        uniforms += "uniform vec4 " + name + ";\n";
        sum += " + " + name;
    }
    // The vp text holds both stages, split by the VERTEX and FRAGMENT defines, while the fp entry
    // carries only the header. GLProgram depends on this when it takes the linked program from the
    // vertex slot.
    return "Shader \"Bench/Vectors\" { Properties {" + properties +
           " } SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" Vertex "
           "\"!!GLES3\n"
           "#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\n"
           "void main() { gl_Position = in_POSITION0; }\n#endif\n"
           "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\n" +
           uniforms +
           "layout(location = 0) out vec4 SV_Target0;\nvoid main() { SV_Target0 = " + sum +
           "; }\n#endif\n\" } } Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3\" } } } } }";
}

// Sums the allocation counts, telling the temporary allocator apart by its address. The total
// includes blocks unrelated to materials, so only the difference between two calls is meaningful.
int LiveHeapBlocks()
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* temp = manager.GetTempThreadAllocator();
    int blocks = 0;
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
        if (manager.GetAllocatorAt(i) != temp)
            blocks += manager.GetAllocatorAt(i)->AllocationCount();
    return blocks;
}

// The device, a shader of N vectors and two materials on it with different
// values; removed again at the end.
struct MaterialScene : BenchmarkDevice
{
    Shader* shader = nullptr;
    Material* materials[2] = {};
    std::vector<int> names;
    ShaderGlobalState global;

    // Stops at the first step that fails and leaves the later pointers null, which the destructor
    // allows for. The caller must then return without using the scene.
    bool Create(benchmark::State& state, int count)
    {
        StartClasses();
        if (!Open(state))
            return false;
        shader = static_cast<Shader*>(
            CreateObjectFromClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript(VectorShader(count).c_str());
        if (!shader->IsSupported())
            return Fail(state, "the shader does not build");
        global.keywordWordCount = GetShaderGlobalState().keywordWordCount;
        for (int i = 0; i < count; ++i)
            names.push_back(FastPropertyName::NameToIndex(("_V" + std::to_string(i)).c_str()));
        for (int m = 0; m < 2; ++m)
        {
            materials[m] = Material::CreateMaterial(shader, 0);
            // Vector i is (1, i, 0.5, 1) in the first material and (2, i, 0.5, 1) in the second.
            // Only the first component differs, but that is enough to make every vector change on
            // a switch.
            for (int i = 0; i < count; ++i)
                materials[m]->SetColor(names[size_t(i)],
                                       ColorRGBA(float(m + 1), float(i), 0.5f, 1.0f));
            // Applied once here so that any first-use work falls outside the timed loops.
            materials[m]->SetPass(0, global);
        }
        return true;
    }

    // Valid only after Create has succeeded: the path through the active subshader, its first pass
    // and variant 0 is followed without null checks, and the cast assumes a program made by the
    // GLES device.
    GLuint GLProgram() const
    {
        Shadron::Program* program = shader->GetRuntimeShader()
                                        ->GetActiveSubShader()
                                        .passes[0]
                                        ->state.programs[Shadron::kProgramVertex];
        return static_cast<GlslGpuProgramGLES*>(program->GetVariant(0)->gpuProgram)->GetGLProgram();
    }

    // This body runs before the BenchmarkDevice base is destroyed, so the objects go while the
    // base still exists. The materials go before the shader they were created from.
    ~MaterialScene()
    {
        for (Material* material : materials)
            if (material != nullptr)
                DestroySingleObject(material);
        if (shader != nullptr)
            DestroySingleObject(shader);
    }
};

void BM_Material_SetPassVectors(benchmark::State& state)
{
    MaterialScene scene;
    if (!scene.Create(state, int(state.range(0))))
        return;
    const int before = LiveHeapBlocks();
    for (auto _ : state)
    {
        // Create applied the second material last, so even the first timed call is a switch, and
        // each later call follows the other material.
        benchmark::DoNotOptimize(scene.materials[0]->SetPass(0, scene.global));
        benchmark::DoNotOptimize(scene.materials[1]->SetPass(0, scene.global));
    }
    scene.device->GL().gl.glFinish();
    // Each iteration applies two materials, hence the factor 2: 10 more live blocks after 1000
    // iterations give 0.005 per application.
    state.counters["heap_blocks_left_per_pass"] =
        double(LiveHeapBlocks() - before) / double(2 * state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_Material_SetPassVectors)->Arg(1)->Arg(4)->Arg(16)->Arg(64);

void BM_DirectGL_UseProgramAndUniforms(benchmark::State& state)
{
    MaterialScene scene;
    const int count = int(state.range(0));
    if (!scene.Create(state, count))
        return;
    const GLuint program = scene.GLProgram();
    std::vector<GLint> locations;
    for (int i = 0; i < count; ++i)
        locations.push_back(glGetUniformLocation(program, ("_V" + std::to_string(i)).c_str()));
    // The same values as the two materials hold.
    std::vector<float> values[2];
    // The vectors lie end to end, four floats each, so vector 3 starts at float 12; the upload
    // loop below uses the same 4 * i offset.
    for (int m = 0; m < 2; ++m)
        for (int i = 0; i < count; ++i)
            values[m].insert(values[m].end(), {float(m + 1), float(i), 0.5f, 1.0f});
    for (auto _ : state)
        for (int m = 0; m < 2; ++m)
        {
            glUseProgram(program);
            for (int i = 0; i < count; ++i)
                glUniform4fv(locations[size_t(i)], 1, values[m].data() + 4 * i);
        }
    glFinish();
    glUseProgram(0);
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_DirectGL_UseProgramAndUniforms)->Arg(1)->Arg(4)->Arg(16)->Arg(64);

// Google Benchmark appends the argument to the run's name, so these strings must follow the Arg
// lists above.
TAVIX_BENCHMARK_COMPARE("BM_Material_SetPassVectors/1", "BM_DirectGL_UseProgramAndUniforms/1");
TAVIX_BENCHMARK_COMPARE("BM_Material_SetPassVectors/4", "BM_DirectGL_UseProgramAndUniforms/4");
TAVIX_BENCHMARK_COMPARE("BM_Material_SetPassVectors/16", "BM_DirectGL_UseProgramAndUniforms/16");
TAVIX_BENCHMARK_COMPARE("BM_Material_SetPassVectors/64", "BM_DirectGL_UseProgramAndUniforms/64");

// A material of 16 vector properties and a float, of which one existing float is set.
void BM_Material_SetFloat(benchmark::State& state)
{
    MaterialScene scene;
    if (!scene.Create(state, 16))
        return;
    Material& material = *scene.materials[0];
    const int name = FastPropertyName::NameToIndex("_Bench");
    float value = 0.0f;
    for (auto _ : state)
    {
        material.SetFloat(name, value);
        value += 1.0f;
    }
    benchmark::DoNotOptimize(material.GetFloat(name));
}
BENCHMARK(BM_Material_SetFloat);

void BM_StdMap_AssignFloat(benchmark::State& state)
{
    std::map<int, float> floats;
    for (int i = 0; i < 17; ++i)
        floats[FastPropertyName::NameToIndex(("_V" + std::to_string(i)).c_str())] = 0.0f;
    const int name = FastPropertyName::NameToIndex("_Bench");
    // Inserted before the loop, so the timed assignment overwrites an existing node and never
    // allocates one.
    floats[name] = 0.0f;
    float value = 0.0f;
    for (auto _ : state)
    {
        floats[name] = value;
        benchmark::DoNotOptimize(floats);
        value += 1.0f;
    }
}
BENCHMARK(BM_StdMap_AssignFloat);

TAVIX_BENCHMARK_COMPARE("BM_Material_SetFloat", "BM_StdMap_AssignFloat");

// Argument 0: "_Bound", whose derived vectors are the sheet's; 1:
// "_GUIClipTexture", whose texel size and decode values are the device's.
const char* BoundTextureName(const benchmark::State& state)
{
    return state.range(0) == 0 ? "_Bound" : "_GUIClipTexture";
}

void BM_PropertySheet_SetTextureWithSize(benchmark::State& state)
{
    GfxDevice* previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    NullGfxDevice device;
    SetGfxDevice(&device);
    {
        // The inner scope destroys the sheet while the null device is still current.
        Shadron::PropertySheet sheet;
        const int name = FastPropertyName::NameToIndex(BoundTextureName(state));
        int size = 16;
        for (auto _ : state)
        {
            // The ID changes along with the size, so each call replaces both the texture and its
            // texel size: 16 gives 1/16 = 0.0625, 32 gives 0.03125.
            sheet.SetTextureWithSize(name, TextureID(size), size, size, 1.0f / float(size),
                                     1.0f / float(size), 1.0f, 1.0f);
            size = size == 16 ? 32 : 16;
        }
        benchmark::DoNotOptimize(sheet.FindTexEnv(name));
    }
    // Puts back the earlier device, or null if there was none, before the local one goes out of
    // scope.
    SetGfxDevice(previous);
}
BENCHMARK(BM_PropertySheet_SetTextureWithSize)->Arg(0)->Arg(1);

void BM_StdMap_AssignTextureSlot(benchmark::State& state)
{
    struct Slot
    {
        TextureID texture;
        Vector4f scaleOffset, texelSize, decode;
    };
    std::map<int, Slot> slots;
    const int name = FastPropertyName::NameToIndex(BoundTextureName(state));
    int size = 16;
    for (auto _ : state)
    {
        // Only the first iteration inserts the slot; later ones find it and overwrite all four
        // members.
        Slot& slot = slots[name];
        slot.texture = TextureID(size);
        slot.texelSize = Vector4f(1.0f / float(size), 1.0f / float(size), float(size), float(size));
        slot.scaleOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
        slot.decode = Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
        benchmark::DoNotOptimize(slots);
        size = size == 16 ? 32 : 16;
    }
}
BENCHMARK(BM_StdMap_AssignTextureSlot)->Arg(0)->Arg(1);

TAVIX_BENCHMARK_COMPARE("BM_PropertySheet_SetTextureWithSize/0", "BM_StdMap_AssignTextureSlot/0");
TAVIX_BENCHMARK_COMPARE("BM_PropertySheet_SetTextureWithSize/1", "BM_StdMap_AssignTextureSlot/1");
}  // namespace
