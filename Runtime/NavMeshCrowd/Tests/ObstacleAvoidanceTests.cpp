#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "Runtime/NavMeshCrowd/ObstacleAvoidance.h"

namespace
{
const dtObstacleAvoidanceParams kDefault = {0.7f, 0.2f, 0.1f, 2.0f, 7, 3, 3};

struct Sample
{
    float nvel[3];
    int count;
};

Sample SampleOnce(dtObstacleAvoidanceQuery& q, const dtObstacleAvoidanceParams& params,
                  const float* dvel, float vmax = 2.0f)
{
    const float vel[3] = {0, 0, 0};
    Sample s;
    s.count = q.sampleVelocityAdaptive(vel, dvel, params, vmax, 2.0f, s.nvel);
    return s;
}
}  // namespace

TEST(ObstacleAvoidance, NothingToAvoidKeepsTheDesiredVelocity)
{
    dtObstacleAvoidanceQuery q;
    const float pos[3] = {0, 0, 0};
    q.reset(pos, 0.5f, 2);
    const float dvel[3] = {1.25f, 0.5f, -0.75f};
    for (const dtObstacleAvoidanceParams& p :
         {kDefault, dtObstacleAvoidanceParams{0.7f, 0.2f, 0.1f, 2, 5, 2, 0}})
    {
        const Sample s = SampleOnce(q, p, dvel);
        EXPECT_EQ(0, s.count);
        EXPECT_EQ(dvel[0], s.nvel[0]);
        EXPECT_EQ(dvel[1], s.nvel[1]);
        EXPECT_EQ(dvel[2], s.nvel[2]);
    }
}

TEST(ObstacleAvoidance, DepthZeroGivesTheBiasedCentreAndCountsFollowThePattern)
{
    dtObstacleAvoidanceQuery q;
    const float pos[3] = {0, 0, 0};
    q.reset(pos, 0.5f, 2);
    const float other[3] = {0, 0, 10};
    const float still[3] = {0, 0, 0};
    q.addCircle(other, still, 0.5f, 0.5f);
    const float dvel[3] = {1, 0, 2};
    dtObstacleAvoidanceParams flat = kDefault;
    flat.adaptiveDepth = 0;
    const Sample centre = SampleOnce(q, flat, dvel);
    EXPECT_FLOAT_EQ(0.7f * 1 + 0.04f * 2, centre.nvel[0]);
    EXPECT_FLOAT_EQ(0.7f * 2 - 0.04f * 1, centre.nvel[2]);
    EXPECT_EQ(0.0f, centre.nvel[1]);

    const struct
    {
        unsigned char divs, rings, depth;
        int most;
    } cases[] = {{5, 2, 1, 11}, {7, 3, 3, 66}, {0, 0, 2, 4}, {9, 9, 1, 22}};
    for (const auto& c : cases)
    {
        dtObstacleAvoidanceParams p = kDefault;
        p.adaptiveDivs = c.divs;
        p.adaptiveRings = c.rings;
        p.adaptiveDepth = c.depth;
        // vmax far above the pattern's reach: every candidate is scored.
        const float slow[3] = {0.01f, 0, 0};
        EXPECT_EQ(c.most, SampleOnce(q, p, slow, 100.0f).count) << (int)c.divs;
        EXPECT_LE(SampleOnce(q, p, dvel, 2.0f).count, c.most) << (int)c.divs;
    }
}

TEST(ObstacleAvoidance, TouchedWallsCountOnlyWhenMovedInto)
{
    dtObstacleAvoidanceQuery q;
    const float pos[3] = {0, 0, 0.01f};
    q.reset(pos, 0.5f, 2);
    // A wall along x through the origin, the agent 0.01 on its open side (z > 0).
    const float p[3] = {5, 0, 0};
    const float r[3] = {-5, 0, 0};
    q.addSegment(p, r);
    ASSERT_EQ(1, q.getSegmentCount());
    EXPECT_TRUE(q.isSegmentTouched(0));
    // Only the time term counts: into the wall tmin is 0, the largest penalty.
    const dtObstacleAvoidanceParams toiOnly = {0.0f, 0.0f, 0.0f, 2.0f, 4, 1, 1};
    q.prepare(toiOnly, 1.0f, 2.0f);
    const float vel[3] = {0, 0, 0};
    const float into[3] = {0, 0, -1};
    const float along[3] = {1, 0, 0};
    const float away[3] = {0, 0, 1};
    EXPECT_FLOAT_EQ(2.0f / 0.1f, q.processSample(into, vel, into));
    EXPECT_FLOAT_EQ(2.0f / 0.1f, q.processSample(along, vel, along));
    EXPECT_FLOAT_EQ(2.0f / 1.1f, q.processSample(away, vel, away));
    // The sampler turns a desired velocity into the wall away from it, and keeps one away.
    EXPECT_GT(SampleOnce(q, toiOnly, into, 1.0f).nvel[2], 0.0f);
    const Sample kept = SampleOnce(q, toiOnly, away, 1.0f);
    EXPECT_EQ(1.0f, kept.nvel[2]);
    EXPECT_EQ(0.0f, kept.nvel[0]);

    // A wall the agent stands behind and does not touch is not added.
    const float behind[3] = {0, 0, -1};
    q.reset(behind, 0.5f, 2);
    q.addSegment(p, r);
    EXPECT_EQ(0, q.getSegmentCount());
}

TEST(ObstacleAvoidance, AnOverlappedCircleNeverGivesANegativeTime)
{
    // Overlapping another agent: every direction sees a time in [0, horizon],
    // so the penalty stays within weightToi / (1 + 0.1) .. weightToi / 0.1.
    dtObstacleAvoidanceQuery q;
    const float pos[3] = {0, 0, 0};
    q.reset(pos, 0.5f, 2);
    const float other[3] = {0.1f, 0, 0};
    const float still[3] = {0, 0, 0};
    q.addCircle(other, still, 0.5f, 1.0f);
    const dtObstacleAvoidanceParams toiOnly = {0.0f, 0.0f, 0.0f, 2.0f, 7, 3, 3};
    q.prepare(toiOnly, 1.0f, 2.0f);
    float towards = 0, awayFrom = 0;
    for (int k = 0; k < 16; ++k)
    {
        const float a = k * 3.14159265f / 8;
        const float vc[3] = {std::cos(a), 0, std::sin(a)};
        const float penalty = q.processSample(vc, still, vc);
        EXPECT_GE(penalty, 2.0f / 1.1f - 1e-5f) << k;
        EXPECT_LE(penalty, 2.0f / 0.1f) << k;
        if (k == 0)
            towards = penalty;
        if (k == 8)
            awayFrom = penalty;
    }
    EXPECT_GT(towards, awayFrom);  // moving out of the overlap is better
}
