// 4x4 products, inverses and vertex kernels of the engine beside a plain
// scalar loop and glm (with its SSE intrinsics), in one run. Items are
// matrices or vertices.

#define GLM_FORCE_INTRINSICS
#define GLM_FORCE_DEFAULT_ALIGNED_GENTYPES
#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Math/VectorKernels.h"

namespace
{
// Compares implementations of the same matrix and vertex work on identical inputs, which come from
// generators with a fixed seed per group of benchmarks. Three small drivers hold the timed loops:
// PerItem calls an operation once per matrix, while PerVertexArray and PerSkinnedArray time one
// pass over a whole vertex array. The engine's kernel benchmarks are templates over a function
// that returns a kernel set, so the active and the scalar set run through the same code. Matrices
// are 16 floats stored column by column, with the translation in elements 12 to 14.
const int kMatrices = 1024;
const int kVertices = 4096;

// Equal counts and seeds give equal matrices, which is how separate benchmarks get the same input
// without sharing any state. The x scale stays between 1.3 and 1.7 and the others are 1.0 and 0.5,
// so no axis collapses and the matrices can be inverted.
std::vector<Matrix4x4f> RandomTransforms(int count, uint32_t seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    std::vector<Matrix4x4f> matrices(count);
    for (Matrix4x4f& m : matrices)
        m.SetTRS(Vector3f(d(engine), d(engine), d(engine)),
                 EulerToQuaternion(Vector3f(d(engine), d(engine), d(engine))),
                 Vector3f(1.5f + d(engine) * 0.1f, 1.0f, 0.5f));
    return matrices;
}

std::vector<float> RandomFloats(int count, uint32_t seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    std::vector<float> values(count);
    for (float& v : values)
        v = d(engine);
    return values;
}

// Both types hold their columns one after another, so a plain copy of the 16 floats is enough and
// nothing is transposed.
glm::mat4 ToGlm(const Matrix4x4f& m)
{
    glm::mat4 g;
    std::memcpy(&g, m.m_Data, sizeof(m.m_Data));
    return g;
}

// Computes a * b: column j of the result is the four columns of a weighted by column j of b. For j
// = 1 and i = 2, out[6] = a[2] * b[4] + a[6] * b[5] + a[10] * b[6] + a[14] * b[7]. The result is
// written while the inputs are still being read, so out must not overlap a or b.
void PlainMultiply(const float* a, const float* b, float* out)
{
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            out[j * 4 + i] = a[i] * b[j * 4] + a[4 + i] * b[j * 4 + 1] + a[8 + i] * b[j * 4 + 2] +
                             a[12 + i] * b[j * 4 + 3];
}

// Textbook inverse through the adjugate.
bool PlainInvert(const float* m, float* out)
{
    // The terms are gathered in a local array and copied out at the end, so out may be the same
    // array as m, and it is left untouched when the function returns false.
    float inv[16];
    // Each entry of inv is a signed 3x3 determinant, already stored in transposed position, so
    // that only the division by the determinant remains. For a diagonal of 2, 4, 5, 1, inv[0] is 4
    // * 5 * 1 = 20 and inv[5] is 2 * 5 * 1 = 10.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first column, reusing four terms computed above. With the diagonal 2, 4,
    // 5, 1 this is 2 * 20 = 40, so out[0] becomes 20 / 40 = 0.5 and out[5] becomes 10 / 40 = 0.25.
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only a determinant of exactly zero is reported as singular; a very small one still goes on
    // to the division.
    if (det == 0.0f)
        return false;
    float s = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] * s;
    return true;
}

// Runs operation(i) for every item i per iteration.
template <class Output, class Operation>
void PerItem(benchmark::State& state, int count, std::vector<Output>& out, Operation operation)
{
    // The operation is a template parameter rather than a std::function, so the compiler can
    // inline it and the loop adds little to the measured work.
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
            operation(i);
        // Passing the output pointer to the benchmark library makes the results count as used;
        // otherwise the compiler could drop the stores of an inlined operation.
        benchmark::DoNotOptimize(out.data());
    }
    // One iteration handles count items, so 1024 matrices per pass are reported as 1024 items and
    // the rates are per matrix.
    state.SetItemsProcessed(state.iterations() * count);
}

// Called while a benchmark is being set up, so the conversion of the inputs stays out of the
// timing.
std::vector<glm::mat4> ToGlm(const std::vector<Matrix4x4f>& matrices)
{
    std::vector<glm::mat4> result;
    for (const Matrix4x4f& m : matrices)
        result.push_back(ToGlm(m));
    return result;
}

using KernelSetGetter = const VectorKernelSet& (*)();

// 4x4 products.

template <KernelSetGetter Set>
void BM_Multiply4x4_Engine(benchmark::State& state)
{
    // The seeds 1 and 2 are repeated in the plain loop and glm versions below; changing them in
    // one place would make the contenders multiply different matrices.
    auto a = RandomTransforms(kMatrices, 1), b = RandomTransforms(kMatrices, 2);
    std::vector<Matrix4x4f> out(kMatrices);
    // The set is fetched once, outside the loop, so that only the kernel call itself is timed.
    const VectorKernelSet& set = Set();
    PerItem(state, kMatrices, out, [&](int i) { set.multiplyMatrices4x4(&a[i], &b[i], &out[i]); });
    // The label shows which kernel set the getter returned, which the benchmark's name alone does
    // not tell for the active one.
    state.SetLabel(set.name);
}
BENCHMARK_TEMPLATE(BM_Multiply4x4_Engine, GetActiveVectorKernels);
BENCHMARK_TEMPLATE(BM_Multiply4x4_Engine, GetScalarVectorKernels);

void BM_Multiply4x4_PlainLoop(benchmark::State& state)
{
    auto a = RandomTransforms(kMatrices, 1), b = RandomTransforms(kMatrices, 2);
    // A separate output array also meets PlainMultiply's need for a result that does not overlap
    // its inputs.
    std::vector<Matrix4x4f> out(kMatrices);
    PerItem(state, kMatrices, out,
            [&](int i) { PlainMultiply(a[i].m_Data, b[i].m_Data, out[i].m_Data); });
}
BENCHMARK(BM_Multiply4x4_PlainLoop);

void BM_Multiply4x4_Glm(benchmark::State& state)
{
    auto a = ToGlm(RandomTransforms(kMatrices, 1)), b = ToGlm(RandomTransforms(kMatrices, 2));
    std::vector<glm::mat4> out(kMatrices);
    PerItem(state, kMatrices, out, [&](int i) { out[i] = a[i] * b[i]; });
}
BENCHMARK(BM_Multiply4x4_Glm);

// Inverses.

void BM_Invert_Engine(benchmark::State& state)
{
    // All the inverse benchmarks use seed 3, so general and affine inverses work on the same
    // matrices.
    auto m = RandomTransforms(kMatrices, 3);
    std::vector<Matrix4x4f> out(kMatrices);
    // The returned value is marked as used as well as the output, so the work behind it cannot be
    // optimised away.
    PerItem(state, kMatrices, out, [&](int i) { benchmark::DoNotOptimize(m[i].Invert(out[i])); });
}
BENCHMARK(BM_Invert_Engine);

void BM_InvertAffine_Engine(benchmark::State& state)
{
    auto m = RandomTransforms(kMatrices, 3);
    std::vector<Matrix4x4f> out(kMatrices);
    // The affine version can run on the same input as the general one because the matrices are
    // made from translation, rotation and scale only.
    PerItem(state, kMatrices, out,
            [&](int i) { benchmark::DoNotOptimize(m[i].InvertAffine(out[i])); });
}
BENCHMARK(BM_InvertAffine_Engine);

void BM_Invert_PlainLoop(benchmark::State& state)
{
    auto m = RandomTransforms(kMatrices, 3);
    std::vector<Matrix4x4f> out(kMatrices);
    PerItem(state, kMatrices, out,
            [&](int i) { benchmark::DoNotOptimize(PlainInvert(m[i].m_Data, out[i].m_Data)); });
}
BENCHMARK(BM_Invert_PlainLoop);

void BM_Invert_Glm(benchmark::State& state)
{
    auto m = ToGlm(RandomTransforms(kMatrices, 3));
    std::vector<glm::mat4> out(kMatrices);
    PerItem(state, kMatrices, out, [&](int i) { out[i] = glm::inverse(m[i]); });
}
BENCHMARK(BM_Invert_Glm);

void BM_InvertAffine_Glm(benchmark::State& state)
{
    auto m = ToGlm(RandomTransforms(kMatrices, 3));
    std::vector<glm::mat4> out(kMatrices);
    // glm::affineInverse takes the last row to be 0, 0, 0, 1 and does not check it, which matrices
    // made of translation, rotation and scale satisfy.
    PerItem(state, kMatrices, out, [&](int i) { out[i] = glm::affineInverse(m[i]); });
}
BENCHMARK(BM_InvertAffine_Glm);

// Vertex kernels: positions (channels 0) or positions and normals (1) of
// 24-byte source vertices, as the batching code runs them. One item is the
// whole array; items per second are vertices per second.

template <class Transform>
void PerVertexArray(benchmark::State& state, Transform transform)
{
    // Six floats per vertex, the position and then the normal, make the 24-byte stride: 4096
    // vertices take 98304 bytes.
    auto source = RandomFloats(kVertices * 6, 4);
    // Sized for positions and normals. With channels 0 the plain loop and glm versions fill only
    // the first half, as they pack three floats per vertex.
    std::vector<float> out(kVertices * 6);
    Matrix4x4f m = RandomTransforms(1, 5)[0];
    for (auto _ : state)
    {
        // The pointers are passed by value, so a transform may advance its own copies and the next
        // pass still starts at the first vertex.
        transform(int(state.range(0)), source.data(), m, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// Adapts the byte-pointer interface of the kernels to the float arrays of PerVertexArray. The
// kernel is looked up in the table inside the timed pass, but only once for 4096 vertices.
template <KernelSetGetter Set>
void BM_TransformVertices_Engine(benchmark::State& state)
{
    const VectorKernelSet& set = Set();
    PerVertexArray(state,
                   [&](int channels, const float* source, const Matrix4x4f& m, float* out)
                   {
                       const uint8_t* src = reinterpret_cast<const uint8_t*>(source);
                       // The source is given as a begin and end pointer, the end lying kVertices *
                       // 24 bytes further on, so it must change together with the vertex layout.
                       set.transformVertices[TransformVerticesKernelIndex(channels, 0)](
                           src, src + kVertices * 24, nullptr, m, reinterpret_cast<uint8_t*>(out),
                           24, nullptr);
                   });
    state.SetLabel(set.name);
}
BENCHMARK_TEMPLATE(BM_TransformVertices_Engine, GetActiveVectorKernels)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_TransformVertices_Engine, GetScalarVectorKernels)->Arg(0)->Arg(1);

void BM_TransformVertices_PlainLoop(benchmark::State& state)
{
    PerVertexArray(state,
                   [](int channels, const float* v, const Matrix4x4f& matrix, float* o)
                   {
                       const float* m = matrix.m_Data;
                       for (int i = 0; i < kVertices; ++i, v += 6)
                       {
                           // Row r of the matrix is read as elements r, 4 + r, 8 + r and 12 + r.
                           // The last one is the translation, added as if the position had a
                           // fourth component of 1.
                           for (int r = 0; r < 3; ++r)
                               *o++ = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r];
                           // Normals go through the 3x3 part alone, without translation, and are
                           // not normalised afterwards. The output pointer moves only when
                           // something is written, so positions alone are packed at 12 bytes per
                           // vertex.
                           if (channels == 1)
                               for (int r = 0; r < 3; ++r)
                                   *o++ = m[r] * v[3] + m[4 + r] * v[4] + m[8 + r] * v[5];
                       }
                   });
}
BENCHMARK(BM_TransformVertices_PlainLoop)->Arg(0)->Arg(1);

void BM_TransformVertices_Glm(benchmark::State& state)
{
    PerVertexArray(state,
                   [](int channels, const float* v, const Matrix4x4f& matrix, float* o)
                   {
                       // This conversion falls inside the timed pass, but happens once for the
                       // whole array and not per vertex.
                       glm::mat4 m = ToGlm(matrix);
                       glm::mat3 linear(m);
                       for (int i = 0; i < kVertices; ++i, v += 6)
                       {
                           // The fourth component of 1 brings in the translation column.
                           glm::vec4 p = m * glm::vec4(v[0], v[1], v[2], 1.0f);
                           o[0] = p.x, o[1] = p.y, o[2] = p.z;
                           o += 3;
                           if (channels == 1)
                           {
                               glm::vec3 n = linear * glm::vec3(v[3], v[4], v[5]);
                               // Written component by component because an aligned glm::vec3 takes
                               // up 16 bytes, while the output holds 12 per normal.
                               o[0] = n.x, o[1] = n.y, o[2] = n.z;
                               o += 3;
                           }
                       }
                   });
}
BENCHMARK(BM_TransformVertices_Glm)->Arg(0)->Arg(1);

// Four-bone skinning of position-normal vertices.

struct SkinData
{
    // The 64 bones must match the modulus used for the indices in the constructor, which keeps
    // them between 0 and 63.
    std::vector<Matrix4x4f> bones = RandomTransforms(64, 6);
    std::vector<float> vertices = RandomFloats(kVertices * 6, 7);
    std::vector<BoneInfluence4> influences;
    // The count is given in parentheses because braces would choose the initializer-list
    // constructor and make a vector with a single element.
    std::vector<float> out = std::vector<float>(kVertices * 6);

    SkinData()
    {
        std::mt19937 engine(8);
        for (int i = 0; i < kVertices; ++i)
        {
            BoneInfluence4 influence;
            for (int k = 0; k < 4; ++k)
            {
                // Four equal weights add up to 1, so the blend is an average of the four matrices.
                // An index may be drawn twice for one vertex, in which case that bone simply
                // counts double.
                influence.weight[k] = 0.25f;
                influence.index[k] = int32_t(engine() % 64);
            }
            influences.push_back(influence);
        }
    }
};

// Builds fresh but identical data for each benchmark, outside the timing. The callable reads
// bones, vertices and influences and writes only to out, so repeated passes do the same work.
template <class Skin>
void PerSkinnedArray(benchmark::State& state, Skin skin)
{
    SkinData data;
    for (auto _ : state)
    {
        skin(data);
        benchmark::DoNotOptimize(data.out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

template <KernelSetGetter Set>
void BM_Skin4BonesPN_Engine(benchmark::State& state)
{
    const VectorKernelSet& set = Set();
    // The kernel takes its bones and influences as plain pointers without counts; the vertex range
    // alone carries an end, so there must be one influence per vertex.
    PerSkinnedArray(state,
                    [&](SkinData& data)
                    {
                        const uint8_t* src = reinterpret_cast<const uint8_t*>(data.vertices.data());
                        set.skin[2][1](data.bones.data(), src, src + kVertices * 24,
                                       data.influences.data(),
                                       reinterpret_cast<uint8_t*>(data.out.data()));
                    });
    state.SetLabel(set.name);
}
BENCHMARK_TEMPLATE(BM_Skin4BonesPN_Engine, GetActiveVectorKernels);
BENCHMARK_TEMPLATE(BM_Skin4BonesPN_Engine, GetScalarVectorKernels);

void BM_Skin4BonesPN_PlainLoop(benchmark::State& state)
{
    PerSkinnedArray(state,
                    [](SkinData& data)
                    {
                        const float* v = data.vertices.data();
                        float* o = data.out.data();
                        for (int i = 0; i < kVertices; ++i, v += 6, o += 6)
                        {
                            const BoneInfluence4& influence = data.influences[i];
                            float s[16];
                            // Blends the four bone matrices element by element before touching the
                            // vertex. With weights of 0.25 and the values 1, 2, 3 and 6 in one
                            // element, the blend holds 3. The bottom row is blended too, though
                            // the transform below does not read it.
                            for (int e = 0; e < 16; ++e)
                            {
                                s[e] = 0.0f;
                                for (int k = 0; k < 4; ++k)
                                    s[e] += data.bones[influence.index[k]].m_Data[e] *
                                            influence.weight[k];
                            }
                            // Position and normal use the same blended matrix; only the position
                            // adds the translation in s[12 + r].
                            for (int r = 0; r < 3; ++r)
                            {
                                o[r] = s[r] * v[0] + s[4 + r] * v[1] + s[8 + r] * v[2] + s[12 + r];
                                o[3 + r] = s[r] * v[3] + s[4 + r] * v[4] + s[8 + r] * v[5];
                            }
                        }
                    });
}
BENCHMARK(BM_Skin4BonesPN_PlainLoop);

void BM_Skin4BonesPN_Glm(benchmark::State& state)
{
    // Builds a temporary SkinData just for its bones. The seeds are fixed, so they equal those
    // PerSkinnedArray makes, and the influence indices from there fit this converted copy. ToGlm
    // returns a vector of its own, so the temporary may go away.
    std::vector<glm::mat4> bones = ToGlm(SkinData().bones);
    PerSkinnedArray(state,
                    [&](SkinData& data)
                    {
                        const float* v = data.vertices.data();
                        float* o = data.out.data();
                        for (int i = 0; i < kVertices; ++i, v += 6, o += 6)
                        {
                            const BoneInfluence4& influence = data.influences[i];
                            // Scales and adds whole matrices, the same blend as the element loop
                            // in the plain version.
                            glm::mat4 s = bones[influence.index[0]] * influence.weight[0] +
                                          bones[influence.index[1]] * influence.weight[1] +
                                          bones[influence.index[2]] * influence.weight[2] +
                                          bones[influence.index[3]] * influence.weight[3];
                            glm::vec4 p = s * glm::vec4(v[0], v[1], v[2], 1.0f);
                            // A fourth component of 0 cancels the translation, so the normal can
                            // use the 4x4 blend without a separate 3x3 matrix.
                            glm::vec4 n = s * glm::vec4(v[3], v[4], v[5], 0.0f);
                            o[0] = p.x, o[1] = p.y, o[2] = p.z, o[3] = n.x, o[4] = n.y, o[5] = n.z;
                        }
                    });
}
BENCHMARK(BM_Skin4BonesPN_Glm);
}  // namespace
