// Cloth: fabrics cooked from triangles and a position-based solver over their
// particles, stepped with the scene that holds them.

#include "Kits/Physics3DKit/Cloth.h"

#include <algorithm>
#include <cmath>

#include "Kits/Physics3DKit/KitInternal.h"

namespace physics3d
{
namespace
{
// Two particles kept at a rest distance.
struct ClothEdge
{
    // Both fields index the particle arrays of the cloth as well as the cooked points, so a cloth
    // has to have its particles in the order of the mesh's points. Stretch edges have the smaller
    // index first; bending pairs come in no set order.
    uint32_t first;
    uint32_t second;
    float rest;
};

// A one-sided limit: the particle may come as near to its anchor as it likes, but is pulled back
// once it is further away than the length times the cloth's tether limit.
struct ClothTether
{
    uint32_t particle;
    uint32_t anchor;
    float length;
};

// The cooked constraints, shared by the cloths made from them. Stepping reads them and changes
// nothing, so several cloths can use one fabric.
struct ClothFabricData final : ClothFabric
{
    uint32_t particleCount = 0;
    // Indexed by the phase constants; the public accessors take indices from 1 up to, but not
    // including, the count.
    KitArray<ClothEdge> phases[kClothPhaseCount];
    KitArray<ClothTether> tethers;
    uint32_t references = 1;  // the cooker's and each cloth's
};

// Particles, spheres and constraints are held in the cloth's own frame, placed in the world by the
// pose. Velocity has no field: it is the difference between current and previous, which spans one
// solver iteration.
struct ClothData final : Cloth
{
    ClothFabricData* fabric = nullptr;
    SceneData* scene = nullptr;
    KitArray<ClothParticle> current;
    KitArray<ClothParticle> previous;
    // Either empty, meaning no such constraints, or one sphere per particle at the same index. The
    // separation spheres follow the same rule.
    KitArray<ClothSphere> motion;
    KitArray<ClothSphere> separation;
    KitArray<ClothSphere> spheres;
    KitArray<uint32_t> capsules;  // pairs of sphere indices
    uint32_t virtualParticles = 0;
    ClothStretchConfig configs[kClothPhaseCount];
    float tetherStiffness = 1.0f;
    float tetherLimit = 1.0f;
    Vec3 damping;
    Vec3 linearInertia{1, 1, 1};
    Vec3 angularInertia{1, 1, 1};
    float friction = 0.0f;
    float collisionMassScale = 0.0f;
    uint32_t flags = 0;
    bool disableGravity = false;
    float frequency = 300.0f;
    float sleepVelocity = 0.0f;
    Vec3 acceleration;
    // The frame the particles are expressed in now. The target is where it should be, and a step
    // takes it over before it solves anything.
    Transform pose;
    Transform target;
    bool sleeping = false;
    bool locked = false;
    // Seconds in a row that the cloth has stayed under its sleep velocity; one faster step sets it
    // back to zero.
    float slowTime = 0.0f;

    void Step(const Vec3& gravity, float elapsed);
    void MoveFrame();
    void Iterate(float h, const float accel[3], float dampFactor);
};

// The unchecked downcast holds because CookClothFabric, which makes the fabrics, creates this
// type. The cloth overloads rely on CreateCloth in the same way.
ClothFabricData& Data(ClothFabric& fabric)
{
    return static_cast<ClothFabricData&>(fabric);
}
const ClothFabricData& Data(const ClothFabric& fabric)
{
    return static_cast<const ClothFabricData&>(fabric);
}
ClothData& Data(Cloth& cloth)
{
    return static_cast<ClothData&>(cloth);
}
const ClothData& Data(const Cloth& cloth)
{
    return static_cast<const ClothData&>(cloth);
}

// A stride of zero means tightly packed elements: with size 12, element 3 then starts at byte 36.
// The index is widened before multiplying so that a large mesh does not overflow 32 bits.
const uint8_t* At(const BoundedData& data, uint32_t i, uint32_t size)
{
    return static_cast<const uint8_t*>(data.data) +
           size_t(i) * (data.stride != 0 ? data.stride : size);
}

// Exact comparison on purpose of detecting change: even the smallest difference counts as a new
// value.
bool Equal(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Compares components, so a quaternion and its negation, which are the same rotation, count as
// different.
bool Equal(const Transform& a, const Transform& b)
{
    return Equal(a.p, b.p) && a.q.x == b.q.x && a.q.y == b.q.y && a.q.z == b.q.z && a.q.w == b.q.w;
}

float Distance(const ClothParticle& a, const ClothParticle& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Keeps two particles at their rest distance, as far as stiffness goes.
void SolveEdges(ClothParticle* p, const KitArray<ClothEdge>& edges, float stiffness)
{
    // Edges are solved one after another on the live positions, so each correction is seen by the
    // edges after it. That makes the order within a phase, and of the phases, part of the result.
    if (stiffness <= 0.0f)
        return;
    for (const ClothEdge& e : edges)
    {
        ClothParticle& a = p[e.first];
        ClothParticle& b = p[e.second];
        // The correction is shared by inverse weight. Two fixed particles sum to zero, which would
        // be divided by below, and neither may move anyway.
        const float w = a.invWeight + b.invWeight;
        if (w <= 0.0f)
            continue;
        const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        // Coincident particles give no direction to push along, and the distance is a divisor
        // below.
        if (d2 <= 1e-20f)
            continue;
        const float d = std::sqrt(d2);
        // The factor already holds the 1/d that turns the difference into a unit direction. With
        // rest 1, distance 1.2, stiffness 1 and both weights 1, k is 0.2 / 2.4 = 0.083, each end
        // moves 0.1 and the distance becomes 1.
        const float k = stiffness * (d - e.rest) / (d * w);
        a.x += dx * k * a.invWeight;
        a.y += dy * k * a.invWeight;
        a.z += dz * k * a.invWeight;
        b.x -= dx * k * b.invWeight;
        b.y -= dy * k * b.invWeight;
        b.z -= dz * k * b.invWeight;
    }
}

// Pushes p out of (outside) or into (inside) the sphere; the push's normal, or
// false when nothing moved.
bool ProjectSphere(ClothParticle& p, float cx, float cy, float cz, float r, bool outside,
                   float normal[3])
{
    const float dx = p.x - cx, dy = p.y - cy, dz = p.z - cz;
    const float d2 = dx * dx + dy * dy + dz * dz;
    // A particle exactly on the surface counts as settled in both modes. The normal is left
    // unwritten here, so callers may read it only after true.
    if (outside ? d2 >= r * r : d2 <= r * r)
        return false;
    const float d = std::sqrt(d2);
    // At the centre there is no direction to scale. Pushing out picks the frame's +y; pushing in
    // gets here only with a radius that is practically zero, and the centre itself is then the
    // answer.
    if (d <= 1e-12f)
    {
        if (!outside)
            p.x = cx, p.y = cy, p.z = cz;
        else
            p.y = cy + r;
        normal[0] = 0, normal[1] = 1, normal[2] = 0;
        return true;
    }
    // Moves the particle along its own radius onto the surface. At 0.5 on the x axis from the
    // centre of a sphere of radius 2, s is 4 and it lands at 2. The normal points away from the
    // centre in both modes.
    const float s = r / d;
    p.x = cx + dx * s;
    p.y = cy + dy * s;
    p.z = cz + dz * s;
    normal[0] = dx / d, normal[1] = dy / d, normal[2] = dz / d;
    return true;
}

// Takes friction × the tangential part of the step's motion away.
void ApplyFriction(ClothParticle& p, const ClothParticle& before, const float n[3], float friction)
{
    if (friction <= 0.0f)
        return;
    // Since velocity is current minus previous, shortening this motion also slows the particle in
    // the next iteration. For motion (3, -1, 0), normal (0, 1, 0) and friction 0.5, the tangential
    // part is (3, 0, 0) and x gives back 1.5; the normal part stays.
    const float mx = p.x - before.x, my = p.y - before.y, mz = p.z - before.z;
    const float along = mx * n[0] + my * n[1] + mz * n[2];
    p.x -= (mx - along * n[0]) * friction;
    p.y -= (my - along * n[1]) * friction;
    p.z -= (mz - along * n[2]) * friction;
}
}  // namespace

// Drops one reference. The cooker may release its own right after creating cloths, as each cloth
// holds another until its own release.
void ClothFabric::release()
{
    ClothFabricData& self = Data(*this);
    if (--self.references == 0)
        KitDelete(&self);
}

uint32_t ClothFabric::getNbParticles() const
{
    return Data(*this).particleCount;
}

// An index outside the accepted phases yields zero rather than an array access.
uint32_t ClothFabric::getNbConstraints(int phaseType) const
{
    return phaseType > 0 && phaseType < kClothPhaseCount ? Data(*this).phases[phaseType].size() : 0;
}

uint32_t ClothFabric::getNbTethers() const
{
    return Data(*this).tethers.size();
}

// Collects the edges of all triangles, sorts them so that shared ones meet, then turns each
// distinct edge into one stretch constraint and each edge between two triangles into a bending
// one. Tethers come last. The caller owns the first reference of the result; invalid input is
// reported and gives null.
ClothFabric* CookClothFabric(Physics&, const ClothMeshDesc& desc, const Vec3& gravityDirection,
                             bool)
{
    const uint32_t n = desc.points.count;
    const uint32_t triangles = desc.triangles.count;
    if (n == 0 || triangles == 0 || desc.points.data == nullptr || desc.triangles.data == nullptr)
    {
        PHYSICS3D_REPORT(kInvalidParameter, "A cloth fabric needs points and triangles");
        return nullptr;
    }
    // Three indices per triangle: 6 bytes when they are 16 bits wide, 12 otherwise. The size
    // matters only for a stride of zero.
    const bool small = (desc.flags & kMesh16BitIndices) != 0;
    auto index = [&](uint32_t t, int corner) -> uint32_t
    {
        const uint8_t* at = At(desc.triangles, t, small ? 6 : 12);
        return small ? reinterpret_cast<const uint16_t*>(at)[corner]
                     : reinterpret_cast<const uint32_t*>(at)[corner];
    };
    KitArray<ClothParticle> points;
    points.resize(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vec3& v = *reinterpret_cast<const Vec3*>(At(desc.points, i, sizeof(Vec3)));
        points[i].x = v.x, points[i].y = v.y, points[i].z = v.z;
        // Without inverse masses each point weighs the same and is movable, so such a fabric gets
        // no tethers.
        points[i].invWeight =
            desc.invMasses.data != nullptr
                ? *reinterpret_cast<const float*>(At(desc.invMasses, i, sizeof(float)))
                : 1.0f;
    }
    // Every edge once (smaller index first), with the triangles beside it.
    struct EdgeUse
    {
        // The opposite corner is the one of the triangle that is not on the edge; it is needed
        // later for bending.
        uint32_t first, second, opposite, triangle;
    };
    KitArray<EdgeUse> uses;
    for (uint32_t t = 0; t < triangles; ++t)
    {
        const uint32_t v[3] = {index(t, 0), index(t, 1), index(t, 2)};
        // Checked before the indices are used on the points. The fabric is allocated after this
        // loop, so returning here leaves none behind.
        if (v[0] >= n || v[1] >= n || v[2] >= n)
        {
            PHYSICS3D_REPORT(kInvalidParameter, "A cloth triangle names a point past the points");
            return nullptr;
        }
        for (int c = 0; c < 3; ++c)
        {
            const uint32_t a = v[c], b = v[(c + 1) % 3];
            // A triangle that repeats an index would give an edge from a point to itself, which
            // has no length to keep.
            if (a != b)
                uses.push_back(EdgeUse{std::min(a, b), std::max(a, b), v[(c + 2) % 3], t});
        }
    }
    // Brings all uses of an edge next to each other, which the run scan below depends on.
    std::sort(uses.begin(), uses.end(),
              [](const EdgeUse& a, const EdgeUse& b)
              { return a.first != b.first ? a.first < b.first : a.second < b.second; });

    ClothFabricData* fabric = KitNew<ClothFabricData>();
    fabric->particleCount = n;
    float gx = gravityDirection.x, gy = gravityDirection.y, gz = gravityDirection.z;
    // A zero gravity direction stays zero instead of being divided by its length; each edge then
    // scores 0 below and goes to the horizontal phase.
    const float gl = std::sqrt(gx * gx + gy * gy + gz * gz);
    if (gl > 0.0f)
        gx /= gl, gy /= gl, gz /= gl;
    for (uint32_t i = 0; i < uses.size();)
    {
        // The uses from i up to j belong to one edge, however many triangles share it, so it is
        // added to a stretch phase once.
        uint32_t j = i + 1;
        while (j < uses.size() && uses[j].first == uses[i].first &&
               uses[j].second == uses[i].second)
            ++j;
        const ClothParticle& a = points[uses[i].first];
        const ClothParticle& b = points[uses[i].second];
        const float rest = Distance(a, b);
        // The absolute cosine of the angle between edge and gravity, so the edge's direction does
        // not matter. From 0.5, that is within 60 degrees, it is vertical. With gravity (0, -1,
        // 0), an edge (1, -1, 0) scores 0.71 and is vertical; (2, -1, 0) scores 0.45 and is
        // horizontal.
        const float along =
            rest > 0.0f ? std::fabs((b.x - a.x) * gx + (b.y - a.y) * gy + (b.z - a.z) * gz) / rest
                        : 0.0f;
        fabric->phases[along >= 0.5f ? kClothPhaseVertical : kClothPhaseHorizontal].push_back(
            ClothEdge{uses[i].first, uses[i].second, rest});
        // Two triangles on the edge: their far corners bend around it.
        if (j - i == 2 && uses[i].opposite != uses[i + 1].opposite)
        {
            // For triangles (0, 1, 2) and (0, 2, 3) the shared edge is 0-2, and the pair kept
            // apart is 1 and 3. Border edges, and edges with three or more uses, get no bending
            // constraint.
            const uint32_t p = uses[i].opposite, q = uses[i + 1].opposite;
            fabric->phases[kClothPhaseBending].push_back(
                ClothEdge{p, q, Distance(points[p], points[q])});
        }
        i = j;
    }
    // Tethers from each movable particle to its nearest fixed one.
    KitArray<uint32_t> anchors;
    // An inverse weight of zero or less means fixed, here and in the solver.
    for (uint32_t i = 0; i < n; ++i)
        if (points[i].invWeight <= 0.0f)
            anchors.push_back(i);
    if (!anchors.empty())
        for (uint32_t i = 0; i < n; ++i)
        {
            if (points[i].invWeight <= 0.0f)
                continue;
            // Every anchor is tried for every movable point, so the cost is their product, paid
            // once at cooking. The distance is the straight line between the points, not a path
            // along the cloth, and a tie keeps the lower index.
            uint32_t best = anchors[0];
            float bestDistance = Distance(points[i], points[best]);
            for (uint32_t a : anchors)
            {
                const float d = Distance(points[i], points[a]);
                if (d < bestDistance)
                    best = a, bestDistance = d;
            }
            fabric->tethers.push_back(ClothTether{i, best, bestDistance});
        }
    return fabric;
}

// The particle array must hold as many entries as the fabric has particles; it is copied. The new
// cloth belongs to no scene and is not stepped until it is added to one.
Cloth* CreateCloth(Physics&, const Transform& pose, ClothFabric& fabric,
                   const ClothParticle* particles, uint32_t flags)
{
    if (particles == nullptr)
    {
        PHYSICS3D_REPORT(kInvalidParameter, "A cloth needs its particles");
        return nullptr;
    }
    ClothData* cloth = KitNew<ClothData>();
    cloth->fabric = &Data(fabric);
    // Taken here and given back in Cloth::release, so the fabric outlives the cloth's use of it.
    ++cloth->fabric->references;
    const uint32_t n = fabric.getNbParticles();
    cloth->current.resize(n);
    cloth->previous.resize(n);
    // Equal current and previous positions mean the cloth starts with no velocity. The solver
    // takes its weights from these particles, while the tethers were chosen from the weights given
    // at cooking.
    for (uint32_t i = 0; i < n; ++i)
        cloth->current[i] = cloth->previous[i] = particles[i];
    cloth->pose = cloth->target = pose;
    cloth->flags = flags;
    return cloth;
}

void Cloth::release()
{
    ClothData& self = Data(*this);
    // Leaves the scene first, as its list would otherwise keep a pointer to a deleted cloth.
    if (self.scene != nullptr)
        self.scene->removeCloth(*this);
    self.fabric->release();
    KitDelete(&self);
}

ClothFabric* Cloth::getFabric() const
{
    return Data(*this).fabric;
}

Scene* Cloth::getScene() const
{
    return Data(*this).scene;
}

uint32_t Cloth::getNbParticles() const
{
    return Data(*this).current.size();
}

ClothStretchConfig Cloth::getStretchConfig(int phaseType) const
{
    return phaseType > 0 && phaseType < kClothPhaseCount ? Data(*this).configs[phaseType]
                                                         : ClothStretchConfig{};
}

void Cloth::setStretchConfig(int phaseType, const ClothStretchConfig& config)
{
    if (phaseType > 0 && phaseType < kClothPhaseCount)
        Data(*this).configs[phaseType] = config;
}

// The limit is a multiple of the cooked length: 1.1 on a tether of length 2 allows 2.2. Below 1 it
// would pull particles nearer than they were cooked, so it is raised to 1.
void Cloth::setTetherConfig(float stiffness, float stretchLimit)
{
    Data(*this).tetherStiffness = std::clamp(stiffness, 0.0f, 1.0f);
    Data(*this).tetherLimit = std::max(stretchLimit, 1.0f);
}

float Cloth::getTetherStiffness() const
{
    return Data(*this).tetherStiffness;
}

// The step uses the average of the three components, clamped to 0..1, so the axes are not damped
// separately.
void Cloth::setDampingCoefficient(const Vec3& damping)
{
    Data(*this).damping = damping;
}

Vec3 Cloth::getDampingCoefficient() const
{
    return Data(*this).damping;
}

// As with damping, the average of the components is used: 1 leaves particles behind in the world
// when the frame moves, 0 carries them along.
void Cloth::setLinearInertiaScale(const Vec3& scale)
{
    Data(*this).linearInertia = scale;
}

void Cloth::setAngularInertiaScale(const Vec3& scale)
{
    Data(*this).angularInertia = scale;
}

Vec3 Cloth::getLinearInertiaScale() const
{
    return Data(*this).linearInertia;
}

// Above 1 friction would take away more than the whole sliding motion and reverse it.
void Cloth::setFrictionCoefficient(float friction)
{
    Data(*this).friction = std::clamp(friction, 0.0f, 1.0f);
}

float Cloth::getFrictionCoefficient() const
{
    return Data(*this).friction;
}

void Cloth::setCollisionMassScale(float scale)
{
    Data(*this).collisionMassScale = scale;
}

float Cloth::getCollisionMassScale() const
{
    return Data(*this).collisionMassScale;
}

void Cloth::setClothFlag(ClothFlag flag, bool value)
{
    uint32_t& flags = Data(*this).flags;
    flags = value ? flags | flag : flags & ~uint32_t(flag);
}

uint32_t Cloth::getClothFlags() const
{
    return Data(*this).flags;
}

void Cloth::setDisableGravity(bool disable)
{
    Data(*this).disableGravity = disable;
}

bool Cloth::getDisableGravity() const
{
    return Data(*this).disableGravity;
}

void Cloth::setVirtualParticles(uint32_t count, const uint32_t*, uint32_t, const Vec3*)
{
    Data(*this).virtualParticles = count;
}

uint32_t Cloth::getNbVirtualParticles() const
{
    return Data(*this).virtualParticles;
}

// Iterations per second. The lower bound keeps the value positive; the step derives its iteration
// count from it.
void Cloth::setSolverFrequency(float frequency)
{
    Data(*this).frequency = std::max(frequency, 1.0f);
}

float Cloth::getSolverFrequency() const
{
    return Data(*this).frequency;
}

// Zero, the default, keeps a cloth from falling asleep by itself, because the step asks for a
// speed strictly below this.
void Cloth::setSleepLinearVelocity(float velocity)
{
    Data(*this).sleepVelocity = std::max(velocity, 0.0f);
}

float Cloth::getSleepLinearVelocity() const
{
    return Data(*this).sleepVelocity;
}

void Cloth::setExternalAcceleration(const Vec3& acceleration)
{
    ClothData& self = Data(*this);
    // Wakes on a change alone, so setting the same value every frame does not keep a resting cloth
    // awake.
    if (!Equal(self.acceleration, acceleration))
        wakeUp();
    self.acceleration = acceleration;
}

Vec3 Cloth::getExternalAcceleration() const
{
    return Data(*this).acceleration;
}

// Nothing moves yet: the next step takes the target over and applies the inertia scale. A sleeping
// cloth skips that step, hence the wake-up.
void Cloth::setTargetPose(const Transform& pose)
{
    ClothData& self = Data(*this);
    if (!Equal(self.target, pose))
        wakeUp();
    self.target = pose;
}

// A teleport. With pose and target equal the next step sees no frame motion, and the particles,
// being local, go along rigidly without gaining velocity. It does not wake a sleeping cloth.
void Cloth::setGlobalPose(const Transform& pose)
{
    Data(*this).pose = Data(*this).target = pose;
}

Transform Cloth::getGlobalPose() const
{
    return Data(*this).pose;
}

// Jumps to the pending target, so the move still to be made gives the particles no inertia.
void Cloth::clearInterpolation()
{
    Data(*this).pose = Data(*this).target;
}

const ClothParticle* Cloth::lockParticleData()
{
    ClothData& self = Data(*this);
    // During simulation the particles may be changing, so the caller gets null and has to handle
    // it. Otherwise the pointer leads into the cloth's own array, not to a copy.
    if (self.scene != nullptr && self.scene->simulating)
        return nullptr;
    self.locked = true;
    return self.current.begin();
}

void Cloth::unlockParticleData()
{
    Data(*this).locked = false;
}

// Each non-null array needs one entry per particle. A null current keeps the positions; a null
// previous stops the cloth, so passing null for both just removes its velocity.
void Cloth::setParticles(const ClothParticle* current, const ClothParticle* previous)
{
    ClothData& self = Data(*this);
    for (uint32_t i = 0; i < self.current.size(); ++i)
    {
        if (current != nullptr)
            self.current[i] = current[i];
        // Comes after current is written, so that the fallback takes the new position; with the
        // old one the jump would turn into velocity.
        self.previous[i] = previous != nullptr ? previous[i] : self.current[i];
    }
}

namespace
{
// Copies the values, so the caller may free them. Null empties the array, which is how the solver
// knows that the constraint is off.
void SetPerParticle(KitArray<ClothSphere>& array, const ClothSphere* values, uint32_t count)
{
    if (values == nullptr)
    {
        array.clear();
        return;
    }
    array.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        array[i] = values[i];
}
}  // namespace

void Cloth::setMotionConstraints(const ClothSphere* constraints)
{
    SetPerParticle(Data(*this).motion, constraints, getNbParticles());
}

uint32_t Cloth::getNbMotionConstraints() const
{
    return Data(*this).motion.size();
}

// The buffer needs room for getNbMotionConstraints() spheres; it is left untouched when there are
// none.
bool Cloth::getMotionConstraints(ClothSphere* constraints) const
{
    const ClothData& self = Data(*this);
    if (self.motion.empty())
        return false;
    std::copy(self.motion.begin(), self.motion.end(), constraints);
    return true;
}

void Cloth::setSeparationConstraints(const ClothSphere* constraints)
{
    SetPerParticle(Data(*this).separation, constraints, getNbParticles());
}

uint32_t Cloth::getNbSeparationConstraints() const
{
    return Data(*this).separation.size();
}

void Cloth::setCollisionSpheres(const ClothSphere* spheres, uint32_t count)
{
    SetPerParticle(Data(*this).spheres, spheres != nullptr ? spheres : nullptr, count);
}

uint32_t Cloth::getNbCollisionSpheres() const
{
    return Data(*this).spheres.size();
}

// The indices are not checked here but on each iteration, where a pair naming an absent sphere is
// passed over. Capsules may therefore be added before their spheres are set.
void Cloth::addCollisionCapsule(uint32_t first, uint32_t second)
{
    Data(*this).capsules.push_back(first);
    Data(*this).capsules.push_back(second);
}

uint32_t Cloth::getNbCollisionCapsules() const
{
    return Data(*this).capsules.size() / 2;
}

void Cloth::getWorldBounds(float inflation, Vec3& minimum, Vec3& maximum) const
{
    const ClothData& self = Data(*this);
    const btTransform pose = ToBullet(self.pose);
    // Starts inverted, so that the first particle sets both corners.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (const ClothParticle& p : self.current)
    {
        const btVector3 w = pose * btVector3(p.x, p.y, p.z);
        lo.setMin(w);
        hi.setMax(w);
    }
    // Without particles the corners would stay inverted; the box becomes a point at the cloth's
    // origin.
    if (self.current.empty())
        lo = hi = pose.getOrigin();
    // Inflation scales the box about its centre, and 1 keeps it as it is. From 0 to 4 with 1.5,
    // the centre is 2, the half size 3, and the result runs from -1 to 5.
    const btVector3 centre = (lo + hi) * 0.5f, extents = (hi - lo) * (0.5f * inflation);
    minimum = FromBullet(centre - extents);
    maximum = FromBullet(centre + extents);
}

bool Cloth::isSleeping() const
{
    return Data(*this).sleeping;
}

// Clears the slow time too; otherwise a cloth just woken could fall asleep again after a single
// slow step.
void Cloth::wakeUp()
{
    Data(*this).sleeping = false;
    Data(*this).slowTime = 0.0f;
}

// Steps then return at once, so even a pending target pose waits until the cloth is woken.
void Cloth::putToSleep()
{
    Data(*this).sleeping = true;
}

void Scene::addCloth(Cloth& cloth)
{
    ClothData& data = Data(cloth);
    // A cloth keeps one scene pointer, so it can be in one scene at a time and must be removed
    // before it joins another.
    if (data.scene != nullptr)
    {
        PHYSICS3D_REPORT(kInvalidOperation, "The cloth is already in a scene");
        return;
    }
    SceneData& self = static_cast<SceneData&>(*this);
    data.scene = &self;
    self.cloths.push_back(&cloth);
}

void Scene::removeCloth(Cloth& cloth)
{
    ClothData& data = Data(cloth);
    SceneData& self = static_cast<SceneData&>(*this);
    // Ignores a cloth that is in another scene or in none. Removal does not release the cloth; it
    // can be added again.
    if (data.scene != &self)
        return;
    self.cloths.remove(&cloth);
    data.scene = nullptr;
}

// Can be read in pages by raising startIndex by the count returned; a start past the end writes
// nothing and returns 0.
uint32_t Scene::getCloths(Cloth** buffer, uint32_t size, uint32_t startIndex) const
{
    const SceneData& self = static_cast<const SceneData&>(*this);
    uint32_t written = 0;
    for (uint32_t i = startIndex; i < self.cloths.size() && written < size; ++i)
        buffer[written++] = self.cloths[i];
    return written;
}

// The frame's move to its target: particles keep the inertia scale's share of
// their world position and velocity, the rest moves with the frame.
void ClothData::MoveFrame()
{
    if (Equal(pose, target))
        return;
    const btTransform from = ToBullet(pose), to = ToBullet(target);
    // Maps old local coordinates to the new local coordinates of the same world point. For a frame
    // moved by 2 along x, local 0 maps to -2: with keep 1 the particle goes there and stays put in
    // the world, with keep 0.25 it goes to -0.5 and is carried 1.5.
    const btTransform move = to.inverse() * from;
    const float keep = (linearInertia.x + linearInertia.y + linearInertia.z) / 3.0f;
    // Both arrays get the same mapping; changing current alone would turn the frame's move into
    // particle velocity.
    for (KitArray<ClothParticle>* array : {&current, &previous})
        for (ClothParticle& p : *array)
        {
            // Fixed particles keep their local position, so they ride with the frame and drag the
            // rest through the constraints.
            if (p.invWeight <= 0.0f)
                continue;
            const btVector3 moved = move * btVector3(p.x, p.y, p.z);
            p.x += (moved.x() - p.x) * keep;
            p.y += (moved.y() - p.y) * keep;
            p.z += (moved.z() - p.z) * keep;
        }
    pose = target;
}

// One iteration: advance the particles, then correct positions by edges, tethers, collisions and
// motion constraints, in that order. Later corrections win over earlier ones, and all of them feed
// into the next velocity through the previous positions.
void ClothData::Iterate(float h, const float accel[3], float dampFactor)
{
    ClothParticle* p = current.begin();
    ClothParticle* before = previous.begin();
    const uint32_t n = current.size();
    // Positions are advanced without a stored velocity, so acceleration enters as a displacement,
    // a times h squared.
    const float ax = accel[0] * h * h, ay = accel[1] * h * h, az = accel[2] * h * h;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (p[i].invWeight <= 0.0f)
            continue;
        const float vx = (p[i].x - before[i].x) * dampFactor;
        const float vy = (p[i].y - before[i].y) * dampFactor;
        const float vz = (p[i].z - before[i].z) * dampFactor;
        // Saved after the old difference was read and before the position changes; friction below
        // also measures its motion from here.
        before[i].x = p[i].x, before[i].y = p[i].y, before[i].z = p[i].z;
        p[i].x += vx + ax;
        p[i].y += vy + ay;
        p[i].z += vz + az;
    }
    const ClothFabricData& f = *fabric;
    // Each phase has its own stiffness, and one of zero or less leaves that phase out.
    SolveEdges(p, f.phases[kClothPhaseVertical], configs[kClothPhaseVertical].stiffness);
    SolveEdges(p, f.phases[kClothPhaseHorizontal], configs[kClothPhaseHorizontal].stiffness);
    SolveEdges(p, f.phases[kClothPhaseBending], configs[kClothPhaseBending].stiffness);
    if (tetherStiffness > 0.0f)
        for (const ClothTether& t : f.tethers)
        {
            ClothParticle& q = p[t.particle];
            const ClothParticle& a = p[t.anchor];
            const float dx = q.x - a.x, dy = q.y - a.y, dz = q.z - a.z;
            const float d2 = dx * dx + dy * dy + dz * dz;
            // With length 2 and limit 1.1 the tether reaches 2.2. A particle at 2.5 with stiffness
            // 1 gets k = 0.3 / 2.5 = 0.12 and moves 0.3 back, onto the limit. The anchor is not
            // moved.
            const float limit = t.length * tetherLimit;
            // Also guards the division below: past this point the distance is above a limit that
            // is not negative.
            if (d2 <= limit * limit)
                continue;
            const float d = std::sqrt(d2);
            const float k = tetherStiffness * (d - limit) / d;
            q.x -= dx * k, q.y -= dy * k, q.z -= dz * k;
        }
    float normal[3];
    const uint32_t capsuleCount = capsules.size() / 2;
    for (uint32_t i = 0; i < n; ++i)
    {
        ClothParticle& q = p[i];
        if (q.invWeight <= 0.0f)
            continue;
        for (const ClothSphere& s : spheres)
            if (ProjectSphere(q, s.x, s.y, s.z, s.radius, true, normal))
                ApplyFriction(q, before[i], normal, friction);
        for (uint32_t c = 0; c < capsuleCount; ++c)
        {
            const uint32_t ia = capsules[2 * c], ib = capsules[2 * c + 1];
            if (ia >= spheres.size() || ib >= spheres.size())
                continue;
            const ClothSphere& a = spheres[ia];
            const ClothSphere& b = spheres[ib];
            const float ex = b.x - a.x, ey = b.y - a.y, ez = b.z - a.z;
            const float e2 = ex * ex + ey * ey + ez * ez;
            // Where the particle projects onto the capsule's axis, 0 at the first sphere and 1 at
            // the second. When both centres coincide, 0 picks the first sphere.
            float t = e2 > 0.0f ? ((q.x - a.x) * ex + (q.y - a.y) * ey + (q.z - a.z) * ez) / e2 : 0;
            // Beyond the ends the nearest axis point is an end, which gives the capsule its round
            // caps.
            t = std::clamp(t, 0.0f, 1.0f);
            // The capsule is treated as a sphere at that axis point, its radius blended between
            // the ends: radii 1 and 3 give 2 halfway, so tapered capsules work.
            if (ProjectSphere(q, a.x + ex * t, a.y + ey * t, a.z + ez * t,
                              a.radius + (b.radius - a.radius) * t, true, normal))
                ApplyFriction(q, before[i], normal, friction);
        }
        if (!separation.empty())
        {
            // Keeps the particle out of its own sphere, like a collision but without friction.
            const ClothSphere& s = separation[i];
            ProjectSphere(q, s.x, s.y, s.z, s.radius, true, normal);
        }
    }
    // Motion constraints last: they hold whatever the other constraints asked.
    if (!motion.empty())
        for (uint32_t i = 0; i < n; ++i)
        {
            const ClothSphere& s = motion[i];
            // A radius this close to the largest float stands for no limit on that particle.
            if (s.radius >= 3.0e38f)
                continue;
            // A negative radius becomes zero, which pins the particle to the sphere's centre.
            // There is no weight check here, so fixed particles are held by their spheres as well.
            ProjectSphere(p[i], s.x, s.y, s.z, std::max(s.radius, 0.0f), false, normal);
        }
}

void ClothData::Step(const Vec3& gravity, float elapsed)
{
    if (sleeping || current.empty())
        return;
    // Must come first: the accelerations below are rotated by the pose that this call updates.
    MoveFrame();
    // Capped, so that an absurd frequency cannot stall a frame.
    const float wanted = std::ceil(elapsed * frequency - 1e-3f);
    // At 300 per second a step of 1/60 s wants 5 iterations; the small subtraction above keeps a
    // rounding error just over 5 from making it 6. At least one is run, however short the step.
    const int iterations = wanted >= float(kClothMaxIterations) ? kClothMaxIterations
                           : wanted >= 1.0f                     ? int(wanted)
                                                                : 1;
    // The whole step is divided among the iterations, so when the count is capped each one covers
    // more time and none is dropped.
    const float h = elapsed / float(iterations);
    // World accelerations into the cloth's frame.
    const btQuaternion toLocal = ToBullet(pose.q).inverse();
    btVector3 a = ToBullet(acceleration);
    if (!disableGravity)
        a += ToBullet(gravity);
    a = quatRotate(toLocal, a);
    const float accel[3] = {a.x(), a.y(), a.z()};
    const float d = std::clamp((damping.x + damping.y + damping.z) / 3.0f, 0.0f, 1.0f);
    // Damping is the share of velocity lost per 1/60 s, whatever the iteration count. At 0.2 with
    // h = 1/300 the factor is 0.8 to the power 0.2, about 0.956, and five iterations multiply to
    // 0.8. At 1 no velocity is carried over.
    const float dampFactor = d > 0.0f ? std::pow(1.0f - d, h * 60.0f) : 1.0f;
    for (int k = 0; k < iterations; ++k)
        Iterate(h, accel, dampFactor);
    // Sleep once the fastest particle stayed slow for a while.
    float fastest = 0.0f;
    // The two arrays are one iteration apart, so this is the distance covered in the last one, and
    // dividing it by h gives a speed.
    for (uint32_t i = 0; i < current.size(); ++i)
        fastest = std::max(fastest, Distance(current[i], previous[i]));
    if (fastest / h < sleepVelocity)
    {
        // Counts elapsed time rather than steps, so the delay before sleep does not depend on the
        // frame rate.
        slowTime += elapsed;
        if (slowTime >= kClothSleepAfter)
            sleeping = true;
    }
    else
        slowTime = 0.0f;
}

// Gravity is read once, so all cloths of the scene use the same value in this step; sleeping ones
// return early from theirs.
void StepCloths(SceneData& scene, float elapsed)
{
    const Vec3 gravity = scene.getGravity();
    for (Cloth* cloth : scene.cloths)
        Data(*cloth).Step(gravity, elapsed);
}
}  // namespace physics3d
