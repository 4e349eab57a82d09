#pragma once
// Blend trees at run time: parameter values in, weighted leaf clips and a
// blended duration out. The records are made once per state machine motion
// set; evaluation allocates nothing.

#include <cstdint>

#include "Runtime/Animation/Constants/BlendTreeConstant.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Constants/ValueArray.h"

namespace movira
{
struct ClipSet;

struct BlendTreeInput
{
    const ValueArrayConstant* m_Constant = nullptr;
    const ValueArray* m_Values = nullptr;
};

struct BlendTreeLeaf
{
    float m_Weight = 0;
    uint32_t m_ClipID = 0;  // kNoClip ends the produced leaves
    float m_TimeScale = 1;
    uint8_t m_Mirror = 0;
    float m_CycleOffset = 0;
};

struct BlendTreeOutput
{
    BlendTreeLeaf* m_Leaves = nullptr;
    uint32_t m_LeafCapacity = 0;
    float m_Duration = 0;
};

// Scratch sized to the largest node count of the trees it serves.
struct BlendTreeWorkspace
{
    uint32_t m_Capacity = 0;
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    int32_t* m_CropIndices = nullptr;
    Vector2f* m_SampleVectors = nullptr;
};

BlendTreeLeaf* CreateBlendTreeLeaves(uint32_t capacity, memory::Allocator& allocator);
void CreateBlendTreeInput(BlendTreeInput& input, const ValueArrayConstant* constant,
                          const ValueArray* values);
// The record and its leaves; the Destroy functions free both and accept null.
BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

// How many leaves the tree can weight at once: a 1D node weights at most two
// neighbouring children, every other node all of them.
uint32_t CountBlendTreeLeaves(const BlendTreeConstant& tree);
uint32_t CountNodeLeaves(const BlendTreeConstant& tree, uint32_t node);

// Fills output with the leaves of positive weight in node order and the
// tree's duration; leafBase is the ClipSet entry of the tree's first leaf.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input,
                       BlendTreeOutput& output, BlendTreeWorkspace& workspace,
                       const ClipSet& clipSet, uint32_t leafBase);

// One weight per child of a 1D or 2D node at (x, y).
void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace,
                             float* weights, float x, float y);
void Compute1dWeights(const Blend1dDataConstant& data, float x, float* weights);
float Weight1dChild(const float* thresholds, uint32_t count, uint32_t child, float x);
void Compute2dSimpleDirectionalWeights(const Blend2dDataConstant& data, float x, float y,
                                       float* weights);
void ComputeFreeformDirectionalWeights(const Blend2dDataConstant& data, float x, float y,
                                       float* weights, Vector2f* sampleVectors);
void ComputeFreeformCartesianWeights(const Blend2dDataConstant& data, float x, float y,
                                     float* weights, Vector2f* sampleVectors);
// The gradient band weight of child i against neighbour j, over the sample
// vectors (angle, magnitude difference) of every child.
float ComputeBandWeightPolar(const Blend2dDataConstant& data, uint32_t i, uint32_t j,
                             const Vector2f* sampleVectors, float x, float y);
}  // namespace movira
