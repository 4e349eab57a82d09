#include "Runtime/Animation/Controller/BlendTree.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Controller/ControllerRecords.h"
#include "Runtime/Animation/Controller/ParameterValues.h"

namespace movira
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;

float Dot(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}

bool AtOrigin(const Vector2f& v)
{
    return v.x == 0 && v.y == 0;
}

void DivideBySum(float* weights, uint32_t count)
{
    float sum = 0;
    for (uint32_t i = 0; i < count; ++i)
        sum += weights[i];
    for (uint32_t i = 0; i < count; ++i)
        weights[i] = sum > 0 ? weights[i] / sum : 1.0f / float(count);
}

// The clip length of ClipSet entry index, 0 without a clip there.
float ClipLength(const ClipSet& clipSet, uint32_t index)
{
    if (index >= clipSet.m_ClipCount || clipSet.m_Clips[index].m_Clip == nullptr)
        return 0;
    const ClipMuscleConstant& clip = *clipSet.m_Clips[index].m_Clip;
    return clip.m_StopTime - clip.m_StartTime;
}

void ComputeDirectWeights(const BlendTreeNodeConstant& node, const BlendTreeInput& input,
                          float* weights)
{
    const BlendDirectDataConstant& data = *node.m_BlendDirectData.Get();
    float sum = 0;
    for (uint32_t i = 0; i < node.m_ChildCount; ++i)
    {
        float value = 0;
        const uint32_t id = data.m_ChildBlendEventIDArray[i];
        if (id != kNoParameter)
            ReadFloatParameter(input.m_Constant, *input.m_Values, id, value);
        sum += value;
        weights[i] = std::max(value, 0.0f);
    }
    if (data.m_NormalizedBlendValues && sum > 1)
        for (uint32_t i = 0; i < node.m_ChildCount; ++i)
            weights[i] /= sum;
}

// Child weights of an inner node; a missing blend parameter weighs every
// child 0.
void ComputeChildWeights(const BlendTreeNodeConstant& node, const BlendTreeInput& input,
                         BlendTreeWorkspace& workspace)
{
    float* weights = workspace.m_ChildWeights;
    if (node.m_BlendType == kBlendDirect)
        return ComputeDirectWeights(node, input, weights);
    float x = 0, y = 0;
    const bool twoD = node.m_BlendType != kBlend1d;
    if (!ReadFloatParameter(input.m_Constant, *input.m_Values, node.m_BlendEventID, x) ||
        (twoD && !ReadFloatParameter(input.m_Constant, *input.m_Values, node.m_BlendEventYID, y)))
    {
        std::fill_n(weights, node.m_ChildCount, 0.0f);
        return;
    }
    ComputeBlendNodeWeights(node, workspace, weights, x, y);
}
}  // namespace

BlendTreeLeaf* CreateBlendTreeLeaves(uint32_t capacity, memory::Allocator& allocator)
{
    return allocator.ConstructArray<BlendTreeLeaf>(capacity);
}

void CreateBlendTreeInput(BlendTreeInput& input, const ValueArrayConstant* constant,
                          const ValueArray* values)
{
    input.m_Constant = constant;
    input.m_Values = values;
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& allocator)
{
    BlendTreeOutput* output = allocator.Construct<BlendTreeOutput>();
    output->m_Leaves = CreateBlendTreeLeaves(leafCapacity, allocator);
    output->m_LeafCapacity = output->m_Leaves != nullptr ? leafCapacity : 0;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->m_Leaves);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = allocator.Construct<BlendTreeWorkspace>();
    workspace->m_Capacity = nodeCount;
    workspace->m_NodeWeights = allocator.ConstructArray<float>(nodeCount);
    workspace->m_ChildWeights = allocator.ConstructArray<float>(nodeCount);
    workspace->m_CropIndices = allocator.ConstructArray<int32_t>(nodeCount);
    workspace->m_SampleVectors = allocator.ConstructArray<Vector2f>(nodeCount);
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    allocator.Deallocate(workspace->m_NodeWeights);
    allocator.Deallocate(workspace->m_ChildWeights);
    allocator.Deallocate(workspace->m_CropIndices);
    allocator.Deallocate(workspace->m_SampleVectors);
    allocator.Deallocate(workspace);
}

uint32_t CountNodeLeaves(const BlendTreeConstant& tree, uint32_t index)
{
    const BlendTreeNodeConstant& node = *tree.m_NodeArray[index].Get();
    const uint32_t own = node.IsLeaf() ? 1 : 0;
    if (node.m_BlendType == kBlend1d)
    {
        uint32_t best = own, previous = 0;
        for (uint32_t i = 0; i < node.m_ChildCount; ++i)
        {
            const uint32_t count = CountNodeLeaves(tree, node.m_ChildIndices[i]);
            best = std::max(best, previous + count);
            previous = count;
        }
        return best;
    }
    uint32_t total = own;
    for (uint32_t i = 0; i < node.m_ChildCount; ++i)
        total += CountNodeLeaves(tree, node.m_ChildIndices[i]);
    return total;
}

uint32_t CountBlendTreeLeaves(const BlendTreeConstant& tree)
{
    return tree.m_NodeCount == 0 ? 0 : CountNodeLeaves(tree, 0);
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input,
                       BlendTreeOutput& output, BlendTreeWorkspace& workspace,
                       const ClipSet& clipSet, uint32_t leafBase)
{
    for (uint32_t i = 0; i < output.m_LeafCapacity; ++i)
        output.m_Leaves[i].m_ClipID = kNoClip;
    output.m_Duration = 0;
    if (tree.m_NodeCount == 0)
    {
        output.m_Duration = 1;
        return;
    }

    // The workspace is shared by the machine's trees: a node that no node lists
    // as a child must weigh 0, not what the last tree left there.
    float* nodeWeights = workspace.m_NodeWeights;
    nodeWeights[0] = 1;
    std::fill_n(nodeWeights + 1, tree.m_NodeCount - 1, 0.0f);
    uint32_t leafPosition = 0, leafCount = 0;
    float totalWeight = 0;
    for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[n].Get();
        const float weight = nodeWeights[n];
        if (node.IsLeaf())
        {
            if (weight > 0)
            {
                if (leafCount < output.m_LeafCapacity)
                {
                    BlendTreeLeaf& leaf = output.m_Leaves[leafCount++];
                    leaf.m_Weight = weight;
                    leaf.m_ClipID = node.m_ClipID;
                    leaf.m_TimeScale = node.m_Duration != 0 ? 1.0f / node.m_Duration : 1.0f;
                    leaf.m_CycleOffset = node.m_CycleOffset;
                    leaf.m_Mirror = node.m_Mirror;
                }
                output.m_Duration +=
                    std::fabs(ClipLength(clipSet, leafBase + leafPosition) * node.m_Duration) *
                    weight;
                totalWeight += weight;
            }
            ++leafPosition;
        }
        if (node.m_ChildCount > 0)
        {
            ComputeChildWeights(node, input, workspace);
            for (uint32_t c = 0; c < node.m_ChildCount; ++c)
                nodeWeights[node.m_ChildIndices[c]] = workspace.m_ChildWeights[c] * weight;
        }
    }
    if (totalWeight == 0)
        output.m_Duration = 1;
    else if (totalWeight < 1)
        output.m_Duration /= totalWeight;
}

void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace,
                             float* weights, float x, float y)
{
    switch (node.m_BlendType)
    {
        case kBlend1d:
            Compute1dWeights(*node.m_Blend1dData.Get(), x, weights);
            break;
        case kBlend2dSimpleDirectional:
            Compute2dSimpleDirectionalWeights(*node.m_Blend2dData.Get(), x, y, weights);
            break;
        case kBlend2dFreeformDirectional:
            ComputeFreeformDirectionalWeights(*node.m_Blend2dData.Get(), x, y, weights,
                                              workspace.m_SampleVectors);
            break;
        case kBlend2dFreeformCartesian:
            ComputeFreeformCartesianWeights(*node.m_Blend2dData.Get(), x, y, weights,
                                            workspace.m_SampleVectors);
            break;
        default:
            break;
    }
}

float Weight1dChild(const float* t, uint32_t count, uint32_t i, float x)
{
    // Equal neighbouring thresholds share no range: the child gets 0 there.
    if (x >= t[i])
    {
        if (i + 1 == count)
            return 1;
        if (x > t[i + 1] || t[i] == t[i + 1])
            return 0;
        return (x - t[i + 1]) / (t[i] - t[i + 1]);
    }
    if (i == 0)
        return 1;
    if (t[i - 1] > x || t[i - 1] == t[i])
        return 0;
    return (x - t[i - 1]) / (t[i] - t[i - 1]);
}

void Compute1dWeights(const Blend1dDataConstant& data, float x, float* weights)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0)
        return;
    const float* t = data.m_ChildThresholdArray.Get();
    x = std::clamp(x, t[0], std::max(t[0], t[n - 1]));
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = Weight1dChild(t, n, i, x);
}

void Compute2dSimpleDirectionalWeights(const Blend2dDataConstant& data, float x, float y,
                                       float* weights)
{
    const uint32_t n = data.m_ChildPositionCount;
    const Vector2f* c = data.m_ChildPositionArray.Get();
    std::fill_n(weights, n, 0.0f);
    if (n == 0)
        return;
    if (n == 1)
    {
        weights[0] = 1;
        return;
    }
    if (x == 0 && y == 0)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (AtOrigin(c[i]))
            {
                weights[i] = 1;
                return;
            }
        std::fill_n(weights, n, 1.0f / float(n));
        return;
    }

    int32_t centre = -1, left = -1, right = -1;
    float leftBest = -100000.0f, rightBest = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (AtOrigin(c[i]))
        {
            if (centre != -1)
                return;  // two centres: every weight stays 0
            centre = int32_t(i);
            continue;
        }
        const float length = std::sqrt(Dot(c[i], c[i]));
        const float ux = c[i].x / length, uy = c[i].y / length;
        const float d = ux * x + uy * y;
        const float s = ux * y - uy * x;
        if (s > 0)
        {
            if (d > leftBest)
                leftBest = d, left = int32_t(i);
        }
        else if (d > rightBest)
            rightBest = d, right = int32_t(i);
    }

    float rest = 1;
    if (left != -1 && right != -1)
    {
        const Vector2f a = c[left], b = c[right];
        const float det = a.x * b.y - a.y * b.x;
        float wa = (b.y * x - b.x * y) / det;
        float wb = (a.x * y - a.y * x) / det;
        rest = 1 - wa - wb;
        if (rest < 0)
        {
            rest = 0;
            const float sum = wa + wb;
            wa /= sum;
            wb /= sum;
        }
        else if (rest > 1)
        {
            rest = 1;
            wa = wb = 0;
        }
        weights[left] = wa;
        weights[right] = wb;
    }
    if (centre != -1)
        weights[centre] = rest;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += rest / float(n);
}

float ComputeBandWeightPolar(const Blend2dDataConstant& data, uint32_t i, uint32_t j,
                             const Vector2f* samples, float x, float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    const uint32_t k = i + n * j;
    const Vector2f pair = data.m_ChildPairVectorArray[k];
    const float inverse = data.m_ChildPairAvgMagInvArray[k];
    float va = pair.x;
    const float vr = pair.y;
    float a = samples[i].x;
    const float d = samples[i].y;
    const Vector2f* c = data.m_ChildPositionArray.Get();
    if (AtOrigin(c[i]))
        va = samples[j].x;
    else if (AtOrigin(c[j]))
        va = a;
    else if (va == 0 || (x == 0 && y == 0))
        a = va;
    return 1 - (va * a + vr * inverse * d) / (va * va + vr * vr);
}

void ComputeFreeformDirectionalWeights(const Blend2dDataConstant& data, float x, float y,
                                       float* weights, Vector2f* samples)
{
    const uint32_t n = data.m_ChildPositionCount;
    const Vector2f* c = data.m_ChildPositionArray.Get();
    const float r = std::sqrt(x * x + y * y);
    const Vector2f p{x, y};
    for (uint32_t i = 0; i < n; ++i)
    {
        const float magnitude = data.m_ChildMagnitudeArray[i];
        if (r == 0 || AtOrigin(c[i]))
        {
            samples[i] = Vector2f{0, r - magnitude};
            continue;
        }
        const float cosine =
            std::clamp(Dot(c[i], p) / (r * std::sqrt(Dot(c[i], c[i]))), -1.0f, 1.0f);
        float angle = std::acos(cosine);
        if (c[i].x * y - c[i].y * x < 0)
            angle = -angle;
        samples[i] = Vector2f{angle, r - magnitude};
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        float weight = 1 - std::fabs(std::trunc(samples[i].x)) / kPi;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t m = 0; m < neighbours.m_Count; ++m)
        {
            const float h =
                ComputeBandWeightPolar(data, i, neighbours.m_NeighborArray[m], samples, x, y);
            if (h <= 0)
            {
                weight = 0;
                break;
            }
            weight = std::min(weight, h);
        }
        weights[i] = weight;
    }
    DivideBySum(weights, n);
}

void ComputeFreeformCartesianWeights(const Blend2dDataConstant& data, float x, float y,
                                     float* weights, Vector2f* samples)
{
    const uint32_t n = data.m_ChildPositionCount;
    const Vector2f* c = data.m_ChildPositionArray.Get();
    for (uint32_t i = 0; i < n; ++i)
        samples[i] = Vector2f{x - c[i].x, y - c[i].y};
    for (uint32_t i = 0; i < n; ++i)
    {
        float weight = 1;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t m = 0; m < neighbours.m_Count; ++m)
        {
            const uint32_t j = neighbours.m_NeighborArray[m];
            if (j == i)
                continue;
            const uint32_t k = i + n * j;
            const float h = 1 - data.m_ChildPairAvgMagInvArray[k] *
                                    Dot(samples[i], data.m_ChildPairVectorArray[k]);
            if (h < 0)
            {
                weight = 0;
                break;
            }
            weight = std::min(weight, h);
        }
        weights[i] = weight;
    }
    DivideBySum(weights, n);
}
}  // namespace movira
