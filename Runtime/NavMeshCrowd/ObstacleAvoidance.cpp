/*
 * Picks a velocity for one agent by scoring candidate velocities against nearby circles, thick
 * edges and wall segments, and keeping the one with the lowest penalty. A query starts with reset,
 * because the add methods use the agent's position, radius and height; obstacles are added next,
 * and sampleVelocityAdaptive comes last. That method calls prepare to derive edge geometry and
 * scaling factors, then passes its candidates to processSample. Avoidance is solved in the
 * horizontal plane, so two-element arrays hold x and z, while height only decides which slice of
 * an obstacle counts.
 */
#include "Runtime/NavMeshCrowd/ObstacleAvoidance.h"

#include <cfloat>
#include <cmath>

#include "Runtime/NavMeshCrowd/ObstacleShapes.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
inline float Dot2(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1];
}

// Time to the first touch of a circle of radius rad at d (relative) moving at
// -vab; an overlapped circle gives a small positive time growing with depth.
bool SweepCircle(const float* vab, const float* d, float rad, float& t)
{
    // Solves |d - vab * t| = rad as a quadratic in t. For d = (5, 0), rad = 1 and vab = (2, 0): a
    // = 4, b = 10, disc = 4, so t = (10 - 2) / 4 = 2. Relative speeds below 0.01 count as no hit.
    const float a = Dot2(vab, vab);
    if (a < 1e-4f)
        return false;
    const float b = Dot2(vab, d);
    const float disc = b * b - a * (Dot2(d, d) - rad * rad);
    if (disc < 0.0f)
        return false;
    const float root = std::sqrt(disc);
    t = (b - root) / a;
    // A negative entry with a positive exit means the circles overlap now. Entry -1 and exit 3
    // give 2/3, while entry -3 and exit 1 give 6, so leaving by the near side scores better. If
    // both are negative, t stays negative and callers ignore it.
    if (t < 0.0f)
    {
        const float t1 = (b + root) / a;
        if (t1 > 0.0f)
            t = -2.0f * t / t1;
    }
    return true;
}
}  // namespace

void dtObstacleAvoidanceQuery::reset(const float* pos, float radius, float height)
{
    m_ncircles = m_nsegments = m_nedges = 0;
    dtVcopy(m_pos, pos);
    m_radius = radius;
    m_height = height;
}

void dtObstacleAvoidanceQuery::addCircle(const float* pos, const float* vel, float radius,
                                         float weight)
{
    // Once the list is full, further circles are dropped silently, so the order of adding decides
    // which ones count.
    if (m_ncircles >= kMaxItems)
        return;
    Circle& c = m_circles[m_ncircles++];
    c.p[0] = pos[0];
    c.p[1] = pos[2];
    c.vel[0] = vel[0];
    c.vel[1] = vel[2];
    // Growing the obstacle by the agent's radius lets the sweep treat the agent as a point.
    c.rad = m_radius + radius;
    c.weight = weight;
}

void dtObstacleAvoidanceQuery::addSegment(const float* p, const float* q)
{
    if (m_nsegments >= kMaxItems)
        return;
    float t;
    // The limit is a squared distance: 0.05 * 0.05 = 0.0025. A touched wall is kept whichever side
    // the agent is on.
    const bool touch = dtDistancePtSegSqr2D(m_pos, p, q, t) < 0.0025f;
    // Walls count from one side only. For p = (0, 0) and q = (1, 0) in x and z, an agent at z > 0
    // gives a negative value and the wall is dropped.
    if (!touch && (m_pos[0] - p[0]) * (q[2] - p[2]) - (q[0] - p[0]) * (m_pos[2] - p[2]) < 0.0f)
        return;
    Segment& s = m_segments[m_nsegments++];
    s.p[0] = p[0];
    s.p[1] = p[2];
    s.q[0] = q[0];
    s.q[1] = q[2];
    s.scale = 0.5f;
    s.touch = touch ? 1 : 0;
}

// Here p and q are x, z pairs, unlike the three-float points of addSegment, but vel still has
// three components. The radius is stored as given, so callers must already have added the agent's
// own.
void dtObstacleAvoidanceQuery::addEdge(const float* p, const float* q, const float* vel,
                                       float radius, float weight)
{
    if (m_nedges >= kMaxItems)
        return;
    Edge& e = m_edges[m_nedges++];
    e.p[0] = p[0];
    e.p[1] = p[1];
    e.q[0] = q[0];
    e.q[1] = q[1];
    e.vel[0] = vel[0];
    e.vel[1] = vel[2];
    e.rad = radius;
    e.weight = weight;
    // Placeholders until prepare fills them in from p and q.
    e.mid[0] = e.mid[1] = e.dir[0] = e.dir[1] = e.halfLength = 0.0f;
}

// Slices the capsule over the agent's height span. Each resulting point becomes a circle, and two
// points are also joined by an edge, which together form a rounded bar; a count of zero adds
// nothing.
void dtObstacleAvoidanceQuery::addCapsuleObstacle(const dtCrowdObstacle& obstacle)
{
    Vector2f points[2];
    float r = 0.0f;
    const int n = CapsuleSliceSegment(
        Vector3f(obstacle.position[0], obstacle.position[1], obstacle.position[2]),
        Vector3f(obstacle.size[0], obstacle.size[1], obstacle.size[2]),
        Vector3f(obstacle.axisY[0], obstacle.axisY[1], obstacle.axisY[2]), m_pos[1],
        m_pos[1] + m_height, points, r);
    for (int i = 0; i < n; ++i)
    {
        const float centre[3] = {points[i].x, 0.0f, points[i].y};
        addCircle(centre, obstacle.velocity, r, 1.0f);
    }
    // addCircle adds m_radius itself but addEdge does not, so it is added here to give both shapes
    // the same thickness.
    if (n >= 2)
        addEdge(&points[0].x, &points[1].x, obstacle.velocity, r + m_radius, 1.0f);
}

// Turns the box's outline within the agent's height span into edges and corner circles, using only
// the sides that face the agent. An empty outline skips both loops, so the modulo never sees zero.
void dtObstacleAvoidanceQuery::addBoxObstacle(const dtCrowdObstacle& obstacle)
{
    float corners[8 * 3];
    dtCalcBoxCorners(corners, obstacle.position, obstacle.size, obstacle.axisX, obstacle.axisY,
                     obstacle.axisZ);
    float offsetEdges[kBoxSliceMaxPoints * 4];
    Vector2f outline[kBoxSliceMaxPoints];
    const int n =
        BoxObstacleOutline(corners, m_pos[1], m_pos[1] + m_height, m_radius, offsetEdges, outline);
    bool cornerUsed[kBoxSliceMaxPoints] = {};
    for (int k = 0; k < n; ++k)
    {
        const Vector2f& u = outline[k];
        const Vector2f& w = outline[(k + 1) % n];
        // The sign test is the reverse of the one in addSegment: here values at or below zero mean
        // the agent is on the facing side.
        bool facing = (m_pos[0] - u.x) * (w.y - u.y) - (w.x - u.x) * (m_pos[2] - u.y) <= 0.0f;
        if (!facing)
        {
            const float* s = &offsetEdges[k * 4];
            const float p[3] = {s[0], 0.0f, s[1]};
            const float q[3] = {s[2], 0.0f, s[3]};
            float t;
            // An agent within 0.05 of the offset edge also counts as facing it, so a side in
            // contact is not lost to the sign test.
            facing = dtDistancePtSegSqr2D(m_pos, p, q, t) < 0.0025f;
        }
        if (!facing)
            continue;
        addEdge(&u.x, &w.x, obstacle.velocity, m_radius, 1.0f);
        // Marking corners first gives a corner shared by two facing sides one circle instead of
        // two.
        cornerUsed[k] = cornerUsed[(k + 1) % n] = true;
    }
    for (int k = 0; k < n; ++k)
        if (cornerUsed[k])
        {
            const float centre[3] = {outline[k].x, 0.0f, outline[k].y};
            // The radius is zero because addCircle supplies the agent's own.
            addCircle(centre, obstacle.velocity, 0.0f, 1.0f);
        }
}

float dtObstacleAvoidanceQuery::processSample(const float* vcand, const float* vel,
                                              const float* dvel) const
{
    const float a[2] = {m_pos[0], m_pos[2]};
    const float v[2] = {vel[0], vel[2]};
    const float vc[2] = {vcand[0], vcand[2]};
    // Starting at the horizon means later hits have no effect on the score.
    float tmin = m_horizTime;

    for (int i = 0; i < m_ncircles; ++i)
    {
        const Circle& c = m_circles[i];
        // The weight sets how much of the obstacle's velocity is used. At 1 the candidate is
        // measured against it in full; at 0.5 against the mean of the agent's and the obstacle's
        // velocities, which leaves half of the avoiding to the other side.
        const float vab[2] = {vc[0] - ((1.0f - c.weight) * v[0] + c.weight * c.vel[0]),
                              vc[1] - ((1.0f - c.weight) * v[1] + c.weight * c.vel[1])};
        const float d[2] = {c.p[0] - a[0], c.p[1] - a[1]};
        float t;
        if (SweepCircle(vab, d, c.rad, t) && t >= 0.0f && t < tmin)
            tmin = t;
    }

    for (int i = 0; i < m_nedges; ++i)
    {
        const Edge& e = m_edges[i];
        const float vab[2] = {vc[0] - ((1.0f - e.weight) * v[0] + e.weight * e.vel[0]),
                              vc[1] - ((1.0f - e.weight) * v[1] + e.weight * e.vel[1])};
        float t0;
        // An edge too short to have a direction is swept as a circle around its middle.
        if (e.halfLength < 1e-6f)
        {
            const float d[2] = {e.mid[0] - a[0], e.mid[1] - a[1]};
            if (!SweepCircle(vab, d, e.rad, t0))
                continue;
        }
        else
        {
            // Treats the edge as a rectangle, halfLength by rad, in its own axes and intersects
            // the time spans inside the two slabs. The rounded ends come from the circles that the
            // capsule and box methods add at the end points.
            const float rel[2] = {a[0] - e.mid[0], a[1] - e.mid[1]};
            const float normal[2] = {-e.dir[1], e.dir[0]};
            const float* axes[2] = {e.dir, normal};
            const float halves[2] = {e.halfLength, e.rad};
            float enter = -FLT_MAX, exit = FLT_MAX;
            bool bounded = false, missed = false;
            for (int k = 0; k < 2; ++k)
            {
                const float denom = Dot2(vab, axes[k]);
                const float offset = Dot2(rel, axes[k]);
                if (std::fabs(denom) <= 1e-6f)
                {
                    // Moving along the slab: it holds the agent always or never.
                    missed = missed || std::fabs(offset) > halves[k];
                    continue;
                }
                float ta = (-halves[k] - offset) / denom;
                float tb = (halves[k] - offset) / denom;
                if (ta > tb)
                {
                    const float tmp = ta;
                    ta = tb;
                    tb = tmp;
                }
                enter = dtMax(enter, ta);
                exit = dtMin(exit, tb);
                bounded = true;
            }
            if (!bounded || missed || exit < enter)
                continue;
            t0 = enter;
            // Same remapping of an overlap as in SweepCircle.
            if (t0 < 0.0f && exit > 0.0f)
                t0 = -2.0f * t0 / exit;
            const float hit[2] = {a[0] + t0 * vab[0] - e.p[0], a[1] + t0 * vab[1] - e.p[1]};
            const float projection = Dot2(hit, e.dir) / (2.0f * e.halfLength);
            const float u =
                projection < 0.0f ? 0.0f : (projection > 1.0f ? 2.0f : 2.0f * projection);
            // Hits near the middle are made to look sooner, as going round takes longer there. The
            // factor is 1 at either end and 0.5 at the centre; a hit at t0 = 2 a quarter of the
            // way along has u = 0.5, factor 0.625 and time 1.25.
            t0 *= 0.5f + 0.5f * (1.0f - u) * (1.0f - u);
        }
        if (t0 >= 0.0f && t0 < tmin)
            tmin = t0;
    }

    for (int i = 0; i < m_nsegments; ++i)
    {
        const Segment& s = m_segments[i];
        const float ex = s.q[0] - s.p[0];
        const float ez = s.q[1] - s.p[1];
        if (s.touch)
        {
            // Moving away from a wall the agent touches is free; into it, a hit now.
            if (ez * vc[0] - ex * vc[1] > 0.0f)
                continue;
            // Nothing can be sooner than zero, so the remaining segments need no test. Standing
            // still also lands here, since the test above needs a value greater than zero.
            tmin = 0.0f;
            break;
        }
        // Solves a + t * vc = p + u * e, using vc directly because walls do not move. From (0.5,
        // -2) with vc = (0, 1) and a wall from (0, 0) to (1, 0), det = 1, t = 2 and u = 0.5. A
        // near-zero det means parallel motion, which leaves the time at FLT_MAX.
        const float det = ex * vc[1] - ez * vc[0];
        float time = FLT_MAX;
        if (std::fabs(det) >= 1e-6f)
        {
            const float wx = s.p[0] - a[0];
            const float wz = s.p[1] - a[1];
            const float t = (ex * wz - ez * wx) / det;
            const float u = (vc[0] * wz - vc[1] * wx) / det;
            if (t >= 0.0f && u >= 0.0f && u <= 1.0f)
                time = t;
        }
        // Dividing by 0.5 doubles the time, so a wall weighs less than an obstacle hit at the same
        // moment.
        time /= s.scale;
        tmin = dtMin(tmin, time);
    }

    const float ddx = vc[0] - dvel[0], ddz = vc[1] - dvel[2];
    const float dcx = vc[0] - v[0], dcz = vc[1] - v[1];
    const float vpen = m_params.weightDesVel * (std::sqrt(ddx * ddx + ddz * ddz) * m_invVmax);
    const float vcpen = m_params.weightCurVel * (std::sqrt(dcx * dcx + dcz * dcz) * m_invVmax);
    // The 0.1 keeps the penalty finite: an immediate hit costs 10 times weightToi, and no hit
    // within the horizon about 0.91 times.
    const float tpen = m_params.weightToi / (tmin * m_invHorizTime + 0.1f);
    return vpen + vcpen + tpen;
}

// Must run after the last edge is added and before any scoring. Both vmax and horizon are divided
// by here, so the caller rules out values near zero first.
void dtObstacleAvoidanceQuery::prepare(const dtObstacleAvoidanceParams& params, float vmax,
                                       float horizon)
{
    for (int i = 0; i < m_nedges; ++i)
    {
        Edge& e = m_edges[i];
        e.mid[0] = (e.p[0] + e.q[0]) * 0.5f;
        e.mid[1] = (e.p[1] + e.q[1]) * 0.5f;
        const float dx = e.q[0] - e.p[0], dz = e.q[1] - e.p[1];
        const float length = std::sqrt(dx * dx + dz * dz);
        // Avoids dividing by a vanishing length; the zero halfLength then selects the circle test
        // in processSample.
        if (length < 1e-6f)
        {
            e.dir[0] = e.dir[1] = 0.0f;
            e.halfLength = 0.0f;
        }
        else
        {
            e.dir[0] = dx / length;
            e.dir[1] = dz / length;
            e.halfLength = length * 0.5f;
        }
    }
    m_params = params;
    m_horizTime = horizon;
    m_invHorizTime = 1.0f / horizon;
    m_invVmax = 1.0f / vmax;
}

// Searches coarse to fine: each pass scores a pattern of points around the current centre, moves
// to the best and halves the pattern. Returns the number of candidates scored, which is 0 on the
// early exits. nvel must not share storage with vel or dvel, because it is cleared before they are
// read.
int dtObstacleAvoidanceQuery::sampleVelocityAdaptive(const float* vel, const float* dvel,
                                                     const dtObstacleAvoidanceParams& params,
                                                     float vmax, float horizon, float* nvel)
{
    if (horizon < 1e-5f || (m_ncircles == 0 && m_nsegments == 0))
    {
        dtVcopy(nvel, dvel);
        return 0;
    }
    dtVset(nvel, 0, 0, 0);
    if (vmax < 1e-5f)
        return 0;

    prepare(params, vmax, horizon);

    // The clamps limit the pattern to 1 + 7 * 3 = 22 points, centre included.
    const int divs = dtClamp((int)params.adaptiveDivs, 1, 7);
    const int rings = dtClamp((int)params.adaptiveRings, 1, 3);
    float pattern[kMaxPatternPoints * 2];
    int npat = 0;
    pattern[npat * 2 + 0] = 0.0f;
    pattern[npat * 2 + 1] = 0.0f;
    ++npat;
    const float da = (1.0f / (float)divs) * 3.14159265f * 2.0f;
    const float heading = std::atan2(dvel[2], dvel[0]);
    for (int j = 0; j < rings; ++j)
    {
        // Rings run from the outside in: two rings have radii 1 and 0.5. Odd rings are turned by
        // half a step so their points fall between the spokes of their neighbours.
        const float r = (float)(rings - j) / (float)rings;
        const float a0 = heading + ((j & 1) ? da * 0.5f : 0.0f);
        for (int k = 0; k < divs; ++k)
        {
            const float angle = a0 + (float)k * da;
            pattern[npat * 2 + 0] = std::cos(angle) * r;
            pattern[npat * 2 + 1] = std::sin(angle) * r;
            ++npat;
        }
    }

    // The centre starts at a fraction of the desired velocity, nudged sideways by 4 percent of it,
    // so the candidates do not lie symmetrically about the desired direction.
    float c[2] = {params.velBias * dvel[0] + 0.04f * dvel[2],
                  params.velBias * dvel[2] - 0.04f * dvel[0]};
    if (params.adaptiveDepth == 0)
    {
        dtVset(nvel, c[0], 0.0f, c[1]);
        return 0;
    }
    // With vmax = 2, velBias = 0.5 and a desired speed of 2, the centre lies at speed 1 and the
    // outer ring has radius 1, reaching from about standstill to full speed.
    float cr = vmax * (1.0f - params.velBias);
    const float maxLengthSqr = dtSqr(vmax + 0.001f);
    int ns = 0;
    for (int k = 0; k < params.adaptiveDepth; ++k)
    {
        float minPenalty = FLT_MAX;
        float best[2] = {0.0f, 0.0f};
        for (int l = 0; l < npat; ++l)
        {
            float vcand[3];
            // The very first candidate is the exact desired velocity, exempt from the speed limit,
            // so a clear path can return it unchanged.
            if (k == 0 && l == 0)
                dtVset(vcand, dvel[0], 0.0f, dvel[2]);
            else
            {
                dtVset(vcand, c[0] + pattern[l * 2 + 0] * cr, 0.0f, c[1] + pattern[l * 2 + 1] * cr);
                if (dtSqr(vcand[0]) + dtSqr(vcand[2]) > maxLengthSqr)
                    continue;
            }
            const float penalty = processSample(vcand, vel, dvel);
            ++ns;
            if (penalty < minPenalty)
            {
                minPenalty = penalty;
                best[0] = vcand[0];
                best[1] = vcand[2];
            }
        }
        c[0] = best[0];
        c[1] = best[1];
        // The next pass looks half as far around the new centre, so each extra level of depth
        // doubles the precision for at most 22 more scores.
        cr *= 0.5f;
    }
    dtVset(nvel, c[0], 0.0f, c[1]);
    return ns;
}
