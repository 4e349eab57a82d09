#pragma once
// Chooses one agent's velocity for one update: candidates on an adaptive
// polar pattern around the desired velocity, each scored by its deviation from
// the desired and the current velocity and by its time to the first collision
// with moving circles, obstacle edges and walls. Horizontal only (x, z); a
// fixed-size record meant for the stack.

// An obstacle the crowd avoids without carving. size: capsule (radius, half
// height, radius) or box half extents; extents: the world box around it.
struct dtCrowdObstacle
{
    enum
    {
        kFree = 0,
        kCapsule = 1,
        kBox = 2
    };

    float position[3];
    float velocity[3];
    float size[3];
    float extents[3];
    float axisX[3];
    float axisY[3];
    float axisZ[3];
    int shape;
    int nextFree;
};

struct dtObstacleAvoidanceParams
{
    float velBias;
    float weightDesVel;
    float weightCurVel;
    float weightToi;
    unsigned char adaptiveDivs;
    unsigned char adaptiveRings;
    unsigned char adaptiveDepth;
};

class dtObstacleAvoidanceQuery
{
public:
    enum
    {
        kMaxItems = 104,
        kMaxPatternPoints = 1 + 3 * 7
    };

    void reset(const float* pos, float radius, float height);
    void addCircle(const float* pos, const float* vel, float radius, float weight);
    void addSegment(const float* p, const float* q);
    void addCapsuleObstacle(const dtCrowdObstacle& obstacle);
    void addBoxObstacle(const dtCrowdObstacle& obstacle);

    // The new velocity into nvel; returns the number of candidates scored.
    int sampleVelocityAdaptive(const float* vel, const float* dvel,
                               const dtObstacleAvoidanceParams& params, float vmax, float horizon,
                               float* nvel);

    // Readies the added items for scoring with a parameter set (the sampler does this).
    void prepare(const dtObstacleAvoidanceParams& params, float vmax, float horizon);
    // The penalty of one candidate velocity, after prepare.
    float processSample(const float* vcand, const float* vel, const float* dvel) const;

    int getCircleCount() const { return m_ncircles; }
    int getSegmentCount() const { return m_nsegments; }
    int getEdgeCount() const { return m_nedges; }
    bool isSegmentTouched(int i) const { return m_segments[i].touch != 0; }

private:
    struct Circle
    {
        float p[2];
        float vel[2];
        float rad;
        float weight;
    };
    struct Segment
    {
        float p[2];
        float q[2];
        float scale;
        unsigned char touch;
    };
    struct Edge
    {
        float p[2];
        float q[2];
        float vel[2];
        float mid[2];
        float dir[2];
        float halfLength;
        float rad;
        float weight;
    };

    void addEdge(const float* p, const float* q, const float* vel, float radius, float weight);
    Circle m_circles[kMaxItems];
    int m_ncircles = 0;
    Segment m_segments[kMaxItems];
    int m_nsegments = 0;
    Edge m_edges[kMaxItems];
    int m_nedges = 0;
    dtObstacleAvoidanceParams m_params;
    float m_pos[3];
    float m_radius;
    float m_height;
    float m_horizTime;
    float m_invHorizTime;
    float m_invVmax;
};
