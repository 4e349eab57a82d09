/*
 * Checks blend trees at two levels: the weight functions are called directly on hand-filled
 * constants, and whole trees are run through TreeRun. TreeRun builds the tree from NodeDesc lists,
 * gives each leaf a clip of a chosen length and evaluates it over the parameters' default values.
 * Results come back as a list of leaves that ends at the first kNoClip entry, together with a
 * blended duration. Child indices refer to positions in the same node list, so the order of nodes
 * in a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Animation/Controller/BlendTree.h"
#include "Runtime/Animation/Controller/ControllerRecords.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"

using namespace movira;

namespace
{
// Parameter ids. The tests need them only to differ from one another.
constexpr uint32_t kX = 1, kY = 2, kP = 3, kQ = 4;
constexpr float kPi = 3.14159265358979323846f;

// Evaluates one tree over parameters and clip lengths (one ClipSet entry per
// leaf, in node order).
class TreeRun
{
public:
    TreeRun(const std::vector<NodeDesc>& nodes, std::vector<ParameterDesc> parameters,
            std::vector<float> clipLengths)
        : m_Lengths(std::move(clipLengths))
    {
        m_Tree = BuildBlendTree(nodes, m_Data);
        // The controller has an empty machine and is built just for its parameter table and
        // default values.
        ControllerConstant* holder =
            BuildController(SingleMachine(std::move(parameters), {}), m_Data);
        m_Constant = holder->m_Values.Get();
        m_Values = holder->m_DefaultValues.Get();
        // Both vectors get their full size first, because the entries store addresses of m_Clips
        // elements that later growth would move.
        m_Clips.resize(m_Lengths.size());
        m_Entries.resize(m_Lengths.size());
        for (size_t i = 0; i < m_Lengths.size(); ++i)
        {
            m_Clips[i].m_StopTime = m_Lengths[i];
            m_Entries[i].m_Clip = &m_Clips[i];
        }
        m_ClipSet.m_ClipCount = uint32_t(m_Entries.size());
        m_ClipSet.m_Clips = m_Entries.data();
        // Leaves room beyond the most leaves the tree can yield at once (4 entries for one leaf),
        // so surplus leaves would be seen and the list can still end in kNoClip.
        m_Output = CreateBlendTreeOutput(2 * CountBlendTreeLeaves(*m_Tree) + 2, m_Heap);
        m_Workspace = CreateBlendTreeWorkspace(m_Tree->m_NodeCount, m_Heap);
    }
    // Only the output and workspace are returned here. The tree and the parameter tables stay with
    // m_Data.
    ~TreeRun()
    {
        DestroyBlendTreeOutput(m_Output, m_Heap);
        DestroyBlendTreeWorkspace(m_Workspace, m_Heap);
    }

    // May be called repeatedly. Each call overwrites the same output, and the workspace keeps what
    // the last run or a test put there.
    const BlendTreeOutput& Run()
    {
        BlendTreeInput input;
        CreateBlendTreeInput(input, m_Constant, m_Values);
        EvaluateBlendTree(*m_Tree, input, *m_Output, *m_Workspace, m_ClipSet, 0);
        return *m_Output;
    }
    // Weight of the leaf playing clip, 0 when it is not produced.
    float WeightOf(uint32_t clip) const
    {
        // Stops at the end mark, so stale entries behind it do not count. Of two leaves with the
        // same clip, the first is reported.
        for (uint32_t i = 0;
             i < m_Output->m_LeafCapacity && m_Output->m_Leaves[i].m_ClipID != kNoClip; ++i)
            if (m_Output->m_Leaves[i].m_ClipID == clip)
                return m_Output->m_Leaves[i].m_Weight;
        return 0;
    }
    BlendTreeWorkspace& Workspace() { return *m_Workspace; }
    uint32_t LeafCount() const
    {
        uint32_t n = 0;
        while (n < m_Output->m_LeafCapacity && m_Output->m_Leaves[n].m_ClipID != kNoClip)
            ++n;
        return n;
    }

private:
    memory::ChainedAllocator m_Data{16 * 1024};
    memory::MoviraAllocator m_Heap{kMemAnimation};
    std::vector<float> m_Lengths;
    std::vector<ClipMuscleConstant> m_Clips;
    std::vector<ClipSetEntry> m_Entries;
    ClipSet m_ClipSet;
    BlendTreeConstant* m_Tree = nullptr;
    const ValueArrayConstant* m_Constant = nullptr;
    const ValueArray* m_Values = nullptr;
    BlendTreeOutput* m_Output = nullptr;
    BlendTreeWorkspace* m_Workspace = nullptr;
};

// Child i is node i + 1, so the children must directly follow the node when it comes first:
// thresholds {0, 1, 2} give children {1, 2, 3}. A nested node needs its children replaced.
NodeDesc OneD(uint32_t parameter, std::vector<float> thresholds)
{
    NodeDesc node;
    node.parameter = parameter;
    node.thresholds = thresholds;
    for (uint32_t i = 0; i < thresholds.size(); ++i)
        node.children.push_back(i + 1);
    return node;
}

TEST(BlendTree, OneDimensionalWeightsTheTwoChildrenAroundTheParameter)
{
    // At 1.5 between thresholds 1 and 2 the upper child gets (1.5 - 1) / (2 - 1) = 0.5. Outside
    // the range the end child takes everything, and exactly on a doubled threshold the later of
    // the two does.
    struct Case
    {
        std::vector<float> thresholds;
        float x;
        std::vector<float> weights;
    } cases[] = {
        {{0, 1, 2}, 1.5f, {0, 0.5f, 0.5f}},
        {{0, 1, 2}, 5, {0, 0, 1}},
        {{0, 1, 2}, -3, {1, 0, 0}},
        {{0, 1, 2}, 1, {0, 1, 0}},
        {{0, 1, 1, 2}, 1, {0, 0, 1, 0}},  // an equal pair divides by nothing
        {{0, 1, 1, 2}, 1.5f, {0, 0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        Blend1dDataConstant data;
        data.m_ChildCount = uint32_t(c.thresholds.size());
        data.m_ChildThresholdArray.Set(const_cast<float*>(c.thresholds.data()));
        // Starts at -1, a value no case expects, so a weight left unwritten is noticed.
        std::vector<float> weights(c.thresholds.size(), -1);
        Compute1dWeights(data, c.x, weights.data());
        for (size_t i = 0; i < weights.size(); ++i)
            EXPECT_FLOAT_EQ(weights[i], c.weights[i]) << "x " << c.x << " child " << i;
    }
}

TEST(BlendTree, DirectNodeNormalisesOnlyASumAboveOne)
{
    // In the first case 0.8 + 0.6 = 1.4 is above one, so both weights are divided by it. In the
    // third the negative weight comes out as 0, yet the 2 stays undivided, which fits a sum of 2 -
    // 1 = 1. With 0.25 twice the weights stay, but the duration is 0.75 / 0.5 = 1.5. No weight at
    // all gives a duration of 1.
    struct Case
    {
        float p, q;
        bool normalized;
        float wp, wq, duration;
    } cases[] = {
        // Clip lengths 1 and 2: the duration is the weighted sum, divided only
        // below a total weight of 1.
        {0.8f, 0.6f, true, 0.8f / 1.4f, 0.6f / 1.4f, (0.8f + 1.2f) / 1.4f},
        {0.8f, 0.6f, false, 0.8f, 0.6f, 0.8f + 1.2f},
        {2, -1, true, 2, 0, 2},
        {0.25f, 0.25f, true, 0.25f, 0.25f, (0.25f + 0.5f) / 0.5f},
        {0, 0, true, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        NodeDesc direct;
        direct.type = kBlendDirect;
        direct.children = {1, 2};
        direct.directParameters = {kP, kQ};
        direct.normalized = c.normalized;
        TreeRun run({direct, Leaf(10), Leaf(11)}, {{kP, kFloatType, c.p}, {kQ, kFloatType, c.q}},
                    {1, 2});
        const BlendTreeOutput& output = run.Run();
        EXPECT_NEAR(run.WeightOf(10), c.wp, 1e-6f) << c.p << ", " << c.q;
        EXPECT_NEAR(run.WeightOf(11), c.wq, 1e-6f) << c.p << ", " << c.q;
        EXPECT_NEAR(output.m_Duration, c.duration, 1e-5f) << c.p << ", " << c.q;
    }
}

TEST(BlendTree, SimpleDirectionalSpreadsTheRestOverEveryChild)
{
    const Vector2f positions[] = {{1, 0}, {0, 1}};
    Blend2dDataConstant data;
    data.m_ChildPositionCount = 2;
    data.m_ChildPositionArray.Set(const_cast<Vector2f*>(positions));
    // At 0.25 the two children take 0.25 each, and the remaining 0.5 is split evenly to make 0.5
    // each. At 0.5 nothing remains, and the result is the same.
    for (float p : {0.25f, 0.5f})
    {
        float weights[2];
        Compute2dSimpleDirectionalWeights(data, p, p, weights);
        EXPECT_FLOAT_EQ(weights[0], 0.5f) << p;
        EXPECT_FLOAT_EQ(weights[1], 0.5f) << p;
    }
    // With two children at the centre, a sample off the centre gives weights that sum to zero,
    // while one on the centre goes wholly to the first of them.
    const Vector2f twoCentres[] = {{0, 0}, {1, 0}, {0, 0}};
    data.m_ChildPositionCount = 3;
    data.m_ChildPositionArray.Set(const_cast<Vector2f*>(twoCentres));
    float weights[3];
    Compute2dSimpleDirectionalWeights(data, 0.5f, 0.5f, weights);
    EXPECT_EQ(weights[0] + weights[1] + weights[2], 0.0f);
    Compute2dSimpleDirectionalWeights(data, 0, 0, weights);
    EXPECT_EQ(weights[0], 1.0f);
}

TEST(BlendTree, FreeformDirectionalOppositeChildStartsBelowOneWholeRadian)
{
    const Vector2f positions[] = {{1, 0}, {-1, 0}};
    const float magnitudes[] = {1, 1};
    MotionNeighborList noNeighbours[2];
    Blend2dDataConstant data;
    data.m_ChildPositionCount = 2;
    data.m_ChildPositionArray.Set(const_cast<Vector2f*>(positions));
    data.m_ChildMagnitudeCount = 2;
    data.m_ChildMagnitudeArray.Set(const_cast<float*>(magnitudes));
    data.m_ChildNeighborListCount = 2;
    data.m_ChildNeighborListArray.Set(noNeighbours);
    float weights[2];
    Vector2f samples[2];
    ComputeFreeformDirectionalWeights(data, 1, 0, weights, samples);
    // The second child lies half a turn from the sample, so its angle is pi.
    EXPECT_FLOAT_EQ(samples[1].x, kPi);
    // The ratio 1 - 3 / pi is about 0.045, small but not zero. Comparing a ratio keeps the check
    // independent of any scaling common to both weights.
    EXPECT_NEAR(weights[1] / weights[0], 1 - 3 / kPi, 1e-6f);
}

TEST(BlendTree, FreeformCartesianWithoutWeightSharesEqually)
{
    const Vector2f positions[] = {{0, 0}, {1, 0}};
    // One entry for each ordered pair of children, with zeros on the diagonal. The other two are
    // the same unit vector in opposite directions.
    const Vector2f pairs[] = {{0, 0}, {-1, 0}, {1, 0}, {0, 0}};
    const float inverses[] = {0, 1, 1, 0};
    // Each child has the other as its only neighbour.
    uint32_t firstNeighbour = 1, secondNeighbour = 0;
    MotionNeighborList neighbours[2];
    neighbours[0].m_Count = 1;
    neighbours[0].m_NeighborArray.Set(&firstNeighbour);
    neighbours[1].m_Count = 1;
    neighbours[1].m_NeighborArray.Set(&secondNeighbour);
    Blend2dDataConstant data;
    data.m_ChildPositionCount = 2;
    data.m_ChildPositionArray.Set(const_cast<Vector2f*>(positions));
    data.m_ChildPairVectorArray.Set(const_cast<Vector2f*>(pairs));
    data.m_ChildPairAvgMagInvArray.Set(const_cast<float*>(inverses));
    data.m_ChildNeighborListArray.Set(neighbours);
    float weights[2];
    Vector2f samples[2];
    // The first child loses 0.25 of the way towards the second, leaving 0.75. The second lies 0.75
    // away and keeps 0.25.
    ComputeFreeformCartesianWeights(data, 0.25f, 0, weights, samples);
    EXPECT_FLOAT_EQ(weights[0], 0.75f);
    EXPECT_FLOAT_EQ(weights[1], 0.25f);
    // Where every band cuts, no child weighs and all share equally.
    const Vector2f apart[] = {{0, 0}, {1, 0}, {1, 0}, {0, 0}};
    // Both vectors now point along +x, so a sample at 3 is past both children: 1 - 3 = -2 for the
    // first and 1 - 2 = -1 for the second.
    data.m_ChildPairVectorArray.Set(const_cast<Vector2f*>(apart));
    ComputeFreeformCartesianWeights(data, 3, 0, weights, samples);
    EXPECT_FLOAT_EQ(weights[0], 0.5f);
    EXPECT_FLOAT_EQ(weights[1], 0.5f);
}

TEST(BlendTree, LeavesOfWeightZeroStillAdvanceTheClipPosition)
{
    // Clips 0.5, 1 and 4 s long; only the third is weighted.
    TreeRun run({OneD(kX, {0, 1, 2}), Leaf(20), Leaf(21), Leaf(22, 2)}, {{kX, kFloatType, 2}},
                {0.5f, 1, 4});
    const BlendTreeOutput& output = run.Run();
    ASSERT_EQ(run.LeafCount(), 1u);
    // Leaf 22 must use the third clip length, although the two leaves before it were skipped. Its
    // duration of 2 gives a time scale of 1 / 2 and a length of 4 * 2 = 8; with the first clip it
    // would be 1.
    EXPECT_EQ(output.m_Leaves[0].m_ClipID, 22u);
    EXPECT_EQ(output.m_Leaves[0].m_TimeScale, 0.5f);
    EXPECT_FLOAT_EQ(output.m_Duration, 8.0f);
}

TEST(BlendTree, ANodeNoNodeListsWeighsNothingWhateverTheWorkspaceHolds)
{
    // Leaf 21 is a node of the tree that no node lists as a child. The
    // workspace is shared by a machine's trees, so it may hold weights that
    // another tree left behind.
    TreeRun run({OneD(kX, {0}), Leaf(20), Leaf(21)}, {{kX, kFloatType, 0}}, {1, 1});
    for (float left : {0.0f, 1.0f, 0.5f})
    {
        // Fills the weights of all three nodes before each run. A leftover weight on leaf 21 would
        // add a second leaf to the output.
        std::fill_n(run.Workspace().m_NodeWeights, 3, left);
        const BlendTreeOutput& output = run.Run();
        ASSERT_EQ(run.LeafCount(), 1u) << "left " << left;
        EXPECT_EQ(output.m_Leaves[0].m_ClipID, 20u);
        EXPECT_EQ(run.WeightOf(21), 0.0f);
        EXPECT_FLOAT_EQ(output.m_Duration, 1.0f);
    }
}

TEST(BlendTree, OneLeafTreeAndMissingParameters)
{
    // The root is itself the leaf, so it has weight 1 without a parent to give it one. Duration
    // 0.5 yields time scale 2 and 3 * 0.5 = 1.5 seconds.
    TreeRun one({Leaf(5, 0.5f)}, {}, {3});
    const BlendTreeOutput& output = one.Run();
    ASSERT_EQ(one.LeafCount(), 1u);
    EXPECT_EQ(output.m_Leaves[0].m_Weight, 1.0f);
    EXPECT_EQ(output.m_Leaves[0].m_TimeScale, 2.0f);
    EXPECT_FLOAT_EQ(output.m_Duration, 1.5f);

    // Without the blend parameter no child weighs and the duration is 1.
    TreeRun missing({OneD(kY, {0, 1}), Leaf(20), Leaf(21)}, {{kX, kFloatType, 0.5f}}, {2, 2});
    // Run comes first, since LeafCount only reads the output it fills.
    EXPECT_EQ(missing.Run().m_Duration, 1.0f);
    EXPECT_EQ(missing.LeafCount(), 0u);
}

TEST(BlendTree, LeafCapacityCountsTwoNeighboursOfAOneDimensionalNode)
{
    NodeDesc direct;
    direct.type = kBlendDirect;
    direct.children = {1, 2, 3};
    NodeDesc nested = OneD(kX, {0, 1});  // children 1, 2: a 1D node of two leaves
    // OneD numbered the children 1 and 2, but as node 1 of the last case this node would then list
    // itself. Its leaves sit at 2 and 3.
    nested.children = {2, 3};
    NodeDesc outer = OneD(kX, {0, 1, 2});
    outer.children = {1, 4, 5};
    // The count is the most leaves that can weigh at once. A 1D node blends at most two
    // neighbouring children, so four leaves count as 2, while a direct node can weigh all of its
    // children.
    struct Case
    {
        std::vector<NodeDesc> nodes;
        uint32_t leaves;
    } cases[] = {
        {{}, 0},
        {{Leaf(0)}, 1},
        {{OneD(kX, {0, 1, 2, 3}), Leaf(0), Leaf(1), Leaf(2), Leaf(3)}, 2},
        {{OneD(kX, {0}), Leaf(0)}, 1},
        {{direct, Leaf(0), Leaf(1), Leaf(2)}, 3},
        // A 1D node over (1D of two leaves), leaf, leaf: 2 + 1 at most.
        {{outer, nested, Leaf(0), Leaf(1), Leaf(2), Leaf(3)}, 3},
    };
    memory::ChainedAllocator data(16 * 1024);
    for (const Case& c : cases)
        EXPECT_EQ(CountBlendTreeLeaves(*BuildBlendTree(c.nodes, data)), c.leaves)
            << c.nodes.size() << " nodes";
}
}  // namespace
