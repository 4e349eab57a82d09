#pragma once
// The kit's cloth: a fabric cooked from a triangle mesh, and cloth actors that
// simulate its particles with a position-based solver in a scene of their own
// (Scene::addCloth). Particles live in the cloth's frame (its global pose);
// every constraint, sphere and particle handed over is in that frame.

#include <cstdint>

#include "Kits/Physics3DKit/Physics3D.h"

namespace physics3d
{
// A particle: position and inverse weight (0: fixed).
struct ClothParticle
{
    float x = 0.0f, y = 0.0f, z = 0.0f, invWeight = 0.0f;
};

// A sphere (centre and radius): motion constraints keep their particle
// inside it, separation constraints outside, collision spheres push out.
struct ClothSphere
{
    float x = 0.0f, y = 0.0f, z = 0.0f, radius = 0.0f;
};

struct ClothMeshDesc
{
    BoundedData points;     // Vec3 positions, stride bytes apart
    BoundedData invMasses;  // floats
    BoundedData triangles;  // three indices each (kMesh16BitIndices: 16-bit)
    uint16_t flags = 0;
};

// The fabric's constraint phases.
enum ClothPhaseType : int
{
    kClothPhaseVertical = 1,    // stretch edges along gravity
    kClothPhaseHorizontal = 2,  // stretch edges across it
    kClothPhaseBending = 3,     // across the edges two triangles share
    kClothPhaseShearing = 4,    // none are made; kept for the configuration
    kClothPhaseCount = 5,
};

struct ClothStretchConfig
{
    float stiffness = 1.0f;
    float stiffnessMultiplier = 1.0f;
    float compressionLimit = 1.0f;
    float stretchLimit = 1.0f;
};

enum ClothFlag : uint32_t
{
    kClothGpu = 1,
    kClothSweptContact = 2,
    kClothSceneCollision = 4,
};

class ClothFabric
{
public:
    void release();
    uint32_t getNbParticles() const;
    // Constraints of a phase type.
    uint32_t getNbConstraints(int phaseType) const;
    uint32_t getNbTethers() const;

protected:
    ClothFabric() = default;
    ~ClothFabric() = default;
};

// Null (with an error) for a mesh without points or triangles or with an index
// past the points. Edges split into vertical and horizontal phases by the
// gravity direction; each movable particle gets a tether to its nearest fixed one.
ClothFabric* CookClothFabric(Physics& physics, const ClothMeshDesc& desc,
                             const Vec3& gravityDirection, bool useGeodesicTether = true);

class Cloth
{
public:
    // Leaves its scene; the fabric stays.
    void release();
    ClothFabric* getFabric() const;
    Scene* getScene() const;
    uint32_t getNbParticles() const;
    void* userData = nullptr;

    ClothStretchConfig getStretchConfig(int phaseType) const;
    void setStretchConfig(int phaseType, const ClothStretchConfig& config);
    // Tethers pull a particle back once it is further than scale × its tether
    // length from its fixed particle; stiffness 0 turns them off.
    void setTetherConfig(float stiffness, float stretchLimit);
    float getTetherStiffness() const;
    // The part of the velocity lost per 1/60 s, per axis.
    void setDampingCoefficient(const Vec3& damping);
    Vec3 getDampingCoefficient() const;
    // How much of the frame's motion the particles keep in world space (1: all).
    void setLinearInertiaScale(const Vec3& scale);
    void setAngularInertiaScale(const Vec3& scale);
    Vec3 getLinearInertiaScale() const;
    void setFrictionCoefficient(float friction);
    float getFrictionCoefficient() const;
    // Kept, not used by the solver.
    void setCollisionMassScale(float scale);
    float getCollisionMassScale() const;
    void setClothFlag(ClothFlag flag, bool value);
    uint32_t getClothFlags() const;
    // Scene gravity off.
    void setDisableGravity(bool disable);
    bool getDisableGravity() const;
    // Records of four indices (three particles, one weight); kept, not simulated.
    void setVirtualParticles(uint32_t count, const uint32_t* indices, uint32_t weightCount,
                             const Vec3* weights);
    uint32_t getNbVirtualParticles() const;
    // Constraint iterations per second (at most kClothMaxIterations a step).
    void setSolverFrequency(float frequency);
    float getSolverFrequency() const;
    // A cloth whose fastest particle stays below this for kSleepAfter seconds sleeps.
    void setSleepLinearVelocity(float velocity);
    float getSleepLinearVelocity() const;
    // World-space acceleration of every movable particle; a new value wakes.
    void setExternalAcceleration(const Vec3& acceleration);
    Vec3 getExternalAcceleration() const;

    // The frame the next step moves to (a new one wakes), and a jump there.
    void setTargetPose(const Transform& pose);
    void setGlobalPose(const Transform& pose);
    Transform getGlobalPose() const;
    // Ends the frame's pending motion: the next step starts from the target.
    void clearInterpolation();

    // The current particles (null while the scene simulates), until unlock.
    const ClothParticle* lockParticleData();
    void unlockParticleData();
    // Current and previous particles (previous null: the current ones).
    void setParticles(const ClothParticle* current, const ClothParticle* previous);

    // One per particle; null clears them.
    void setMotionConstraints(const ClothSphere* constraints);
    uint32_t getNbMotionConstraints() const;
    bool getMotionConstraints(ClothSphere* constraints) const;
    void setSeparationConstraints(const ClothSphere* constraints);
    uint32_t getNbSeparationConstraints() const;

    // Collision spheres replace the previous ones (capsules keep their indices).
    void setCollisionSpheres(const ClothSphere* spheres, uint32_t count);
    uint32_t getNbCollisionSpheres() const;
    // A tapered capsule between two collision spheres.
    void addCollisionCapsule(uint32_t first, uint32_t second);
    uint32_t getNbCollisionCapsules() const;

    // The particles' world box, its extents scaled by inflation.
    void getWorldBounds(float inflation, Vec3& minimum, Vec3& maximum) const;
    bool isSleeping() const;
    void wakeUp();
    void putToSleep();

protected:
    Cloth() = default;
    ~Cloth() = default;
};

// The most solver iterations one step runs, whatever its frequency.
constexpr int kClothMaxIterations = 256;
// Seconds a slow cloth waits before it sleeps.
constexpr float kClothSleepAfter = 0.5f;

// Null (with an error) when the particles are missing or the fabric is of
// another particle count.
Cloth* CreateCloth(Physics& physics, const Transform& pose, ClothFabric& fabric,
                   const ClothParticle* particles, uint32_t flags);
}  // namespace physics3d
