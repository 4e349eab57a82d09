// Scenes: a Bullet discrete dynamics world stepped as one task on the caller's
// dispatcher, with the kit's materials applied to every contact point.

#include <algorithm>
#include <thread>

#include "Kits/Physics3DKit/KitInternal.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

namespace physics3d
{
namespace
{
// createScene builds a SceneData behind the Scene it returns, which is what makes this unchecked
// downcast valid.
SceneData& Data(Scene& scene)
{
    return static_cast<SceneData&>(scene);
}

const SceneData& Data(const Scene& scene)
{
    return static_cast<const SceneData&>(scene);
}

uint32_t TypeFlagOf(const ActorCore& actor)
{
    return actor.IsDynamic() ? kActorRigidDynamic : kActorRigidStatic;
}

// The combined friction and restitution of one contact point: static friction
// while the surfaces hardly slide, dynamic friction once they do.
void ApplyMaterials(btPersistentManifold& manifold)
{
    // The casts assume that both collision objects are rigid bodies whose user pointer is the
    // kit's actor. A body without one has no materials to combine, so its manifold keeps the
    // values Bullet computed.
    const auto* body0 = static_cast<const btRigidBody*>(manifold.getBody0());
    const auto* body1 = static_cast<const btRigidBody*>(manifold.getBody1());
    const auto* actor0 = static_cast<const ActorCore*>(body0->getUserPointer());
    const auto* actor1 = static_cast<const ActorCore*>(body1->getUserPointer());
    if (actor0 == nullptr || actor1 == nullptr)
        return;
    for (int i = 0; i < manifold.getNumContacts(); ++i)
    {
        btManifoldPoint& point = manifold.getContactPoint(i);
        // The shape is looked up for each point, since an actor may carry several shapes with
        // different materials.
        const ShapeData* shape0 = actor0->ShapeOfContact(point.m_index0);
        const ShapeData* shape1 = actor1->ShapeOfContact(point.m_index1);
        if (shape0 == nullptr || shape1 == nullptr)
            continue;
        const MaterialData& m0 = *shape0->material;
        const MaterialData& m1 = *shape1->material;
        // Bullet wants the point relative to the centre of mass here, in world axes, so that the
        // spin of the body counts towards the speed of its surface.
        const btVector3 velocity0 = body0->getVelocityInLocalPoint(
            point.getPositionWorldOnA() - body0->getCenterOfMassPosition());
        const btVector3 velocity1 = body1->getVelocityInLocalPoint(
            point.getPositionWorldOnB() - body1->getCenterOfMassPosition());
        const btVector3 relative = velocity0 - velocity1;
        const btVector3& normal = point.m_normalWorldOnB;
        // Taking away the part along the normal leaves the sliding speed. A relative velocity of
        // (3, -4, 0) on a normal of (0, 1, 0) leaves (3, 0, 0), whose squared length 9 is compared
        // with the squared limit, which saves a square root.
        const btVector3 slip = relative - normal * normal.dot(relative);
        const bool sliding = slip.length2() > kStaticFrictionSlipSpeed * kStaticFrictionSlipSpeed;
        float friction = 0.0f;
        // The flag on either of the two materials is enough to leave the pair without friction;
        // restitution is still combined.
        if (((m0.flags | m1.flags) & kMaterialDisableFriction) == 0)
            friction = sliding ? CombineMaterialValues(m0.frictionCombine, m0.dynamicFriction,
                                                       m1.frictionCombine, m1.dynamicFriction)
                               : CombineMaterialValues(m0.frictionCombine, m0.staticFriction,
                                                       m1.frictionCombine, m1.staticFriction);
        point.m_combinedFriction = friction;
        point.m_combinedRestitution = CombineMaterialValues(m0.restitutionCombine, m0.restitution,
                                                            m1.restitutionCombine, m1.restitution);
    }
}
}  // namespace

// Trigger shapes only touch: their points are noted and leave the manifold
// before the solver sees them.
void DropTriggerPoints(SceneData& scene, btPersistentManifold& manifold)
{
    if (manifold.getNumContacts() == 0)
        return;
    bool swapped = false;
    PairRecord* record = RecordOfManifold(scene, manifold, &swapped);
    if (record == nullptr || !record->anyTrigger)
        return;
    // The loop runs downwards because removeContactPoint moves the last point into the freed slot.
    // With four points, removing index 1 puts point 3 there, and that one has been examined
    // already; an upward loop would skip it.
    for (int i = manifold.getNumContacts(); i-- > 0;)
    {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        ShapePairState* state = StateOfPoint(*record, manifold, point, swapped);
        if (state == nullptr || !state->trigger)
            continue;
        // A point counts as a touch only within the sum of both contact offsets: with 0.02 each, a
        // distance of 0.03 touches and 0.05 does not. The point is removed in both cases, so the
        // solver never pushes on a trigger.
        if (state->kept && point.getDistance() <=
                               state->shapes[0]->contactOffset + state->shapes[1]->contactOffset)
            state->touching = true;
        manifold.removeContactPoint(i);
    }
}

// Bullet calls this after collision detection and before its solver reads the contacts, so this is
// where points can still be dropped or changed. Triggers go first, which leaves ApplyMaterials
// only the points that will be solved.
void KitWorld::solveConstraints(btContactSolverInfo& solverInfo)
{
    btDispatcher* dispatcher = getDispatcher();
    for (int i = 0, count = dispatcher->getNumManifolds(); i < count; ++i)
    {
        btPersistentManifold& manifold = *dispatcher->getManifoldByIndexInternal(i);
        if (g_SteppingScene != nullptr)
            DropTriggerPoints(*g_SteppingScene, manifold);
        ApplyMaterials(manifold);
    }
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);
}

Scene* Physics::createScene(const SceneDesc& desc)
{
    // Checked before anything is allocated, so a refused description leaves nothing to clean up.
    if (desc.cpuDispatcher == nullptr || desc.filterShader == nullptr)
    {
        PHYSICS3D_REPORT(kInvalidParameter, "A scene needs a CPU dispatcher and a filter shader");
        return nullptr;
    }
    SceneData* scene = KitNew<SceneData>();
    scene->physics = static_cast<PhysicsData*>(this);
    scene->desc = desc;
    scene->userData = desc.userData;
    scene->eventCallback = desc.simulationEventCallback;
    scene->owner = std::this_thread::get_id();
    scene->SetDispatcher(desc.cpuDispatcher);
    scene->stepTask.scene = scene;
    // Each Bullet part is handed to the ones made after it, and the world gets them all by
    // pointer. Scene::release therefore deletes them in exactly the reverse order.
    scene->configuration = KitNew<btDefaultCollisionConfiguration>();
    scene->dispatcher = KitNew<btCollisionDispatcher>(scene->configuration);
    scene->broadphase = KitNew<btDbvtBroadphase>();
    scene->solver = KitNew<btSequentialImpulseConstraintSolver>();
    scene->world =
        KitNew<KitWorld>(scene->dispatcher, scene->broadphase, scene->solver, scene->configuration);
    scene->dispatcher->setNearCallback(&KitNearCallback);
    // These setters write through to the world as well as to the description, so they can only run
    // once the world exists.
    scene->setGravity(desc.gravity);
    scene->setBounceThresholdVelocity(desc.bounceThresholdVelocity);
    return scene;
}

void Scene::release()
{
    SceneData& self = Data(*this);
    // The step may still be running on a worker. Waiting for it here also delivers its events, so
    // the event callback has to stay alive until release returns.
    if (self.simulating)
        fetchResults(true);
    {
        // The inner block ends this guard before the scene it was given is deleted below.
        SceneChange change(&self);
        // Going through removeActor detaches the joints and clears the actor's scene pointer, so
        // the actors outlive the scene and can be added to another. Each call shortens the list,
        // which ends the loop.
        while (!self.actors.empty())
            removeActor(*self.actors[self.actors.size() - 1]->owner);
        while (!self.cloths.empty())
            removeCloth(*self.cloths[self.cloths.size() - 1]);
        KitDelete(self.world);
        KitDelete(self.solver);
        KitDelete(self.broadphase);
        KitDelete(self.dispatcher);
        KitDelete(self.configuration);
        self.world = nullptr;
        self.broadphase = nullptr;
    }
    KitDelete(&self);
}

Physics& Scene::getPhysics() const
{
    return *Data(*this).physics;
}

void Scene::setGravity(const Vec3& gravity)
{
    SceneData& self = Data(*this);
    self.desc.gravity = gravity;
    self.world->setGravity(ToBullet(gravity));
}

Vec3 Scene::getGravity() const
{
    return Data(*this).desc.gravity;
}

void Scene::setBounceThresholdVelocity(float velocity)
{
    SceneData& self = Data(*this);
    self.desc.bounceThresholdVelocity = velocity;
    self.world->getSolverInfo().m_restitutionVelocityThreshold = velocity;
}

float Scene::getBounceThresholdVelocity() const
{
    return Data(*this).desc.bounceThresholdVelocity;
}

void Scene::setSimulationEventCallback(SimulationEventCallback* callback, uint32_t)
{
    Data(*this).eventCallback = callback;
}

SimulationEventCallback* Scene::getSimulationEventCallback(uint32_t) const
{
    return Data(*this).eventCallback;
}

uint16_t Scene::getFlags() const
{
    return Data(*this).desc.flags;
}

void Scene::addActor(Actor& actor)
{
    SceneChange change(&Data(*this));
    SceneData& self = Data(*this);
    ActorCore& core = CoreOf(actor);
    // Adding an actor twice to the same scene is refused here too, not only moving it over from
    // another one.
    if (core.scene != nullptr)
    {
        PHYSICS3D_REPORT(kInvalidOperation, "The actor is already in a scene");
        return;
    }
    core.scene = &self;
    self.actors.push_back(&core);
    self.world->addRigidBody(core.body);
    if (core.IsDynamic())
        self.solverCountsDirty = true;
}

void Scene::removeActor(Actor& actor, bool wakeOnLostTouch)
{
    SceneChange change(&Data(*this));
    SceneData& self = Data(*this);
    ActorCore& core = CoreOf(actor);
    if (core.scene != &self)
        return;
    self.ForgetShape(core, nullptr);
    // Joints leave while the body is still in the world, because Bullet's constraints refer to
    // their bodies. Joints held by another world are left alone.
    for (JointCore* joint : core.joints)
        if (joint->world == &self)
            joint->LeaveWorld();
    // This has to come before removeRigidBody, which destroys the body's overlapping pairs and
    // their manifolds with them. Without a broadphase handle the body has no pairs to look
    // through.
    if (wakeOnLostTouch && core.body->getBroadphaseHandle() != nullptr)
    {
        // The bodies resting on this one fall once it is gone.
        btDispatcher* dispatcher = self.world->getDispatcher();
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i)
        {
            btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
            const btCollisionObject* other =
                manifold->getBody0() == core.body   ? manifold->getBody1()
                : manifold->getBody1() == core.body ? manifold->getBody0()
                                                    : nullptr;
            // A manifold without points only means that the bounding boxes overlap, so such a
            // neighbour is not woken.
            if (other != nullptr && manifold->getNumContacts() > 0)
                const_cast<btCollisionObject*>(other)->activate(true);
        }
    }
    self.world->removeRigidBody(core.body);
    self.actors.remove(&core);
    core.scene = nullptr;
    self.solverCountsDirty = true;
}

uint32_t Scene::getNbActors(uint32_t typeFlags) const
{
    uint32_t count = (typeFlags & kActorCloth) != 0 ? Data(*this).cloths.size() : 0;
    for (const ActorCore* actor : Data(*this).actors)
        if ((TypeFlagOf(*actor) & typeFlags) != 0)
            ++count;
    return count;
}

uint32_t Scene::getActors(uint32_t typeFlags, Actor** buffer, uint32_t size,
                          uint32_t startIndex) const
{
    uint32_t index = 0, written = 0;
    for (ActorCore* actor : Data(*this).actors)
    {
        if ((TypeFlagOf(*actor) & typeFlags) == 0)
            continue;
        // The index advances for every match, even when nothing is written. With five matches, a
        // start index of 2 and room for two, matches 2 and 3 are written and 2 is returned.
        if (index++ >= startIndex && written < size)
            buffer[written++] = actor->owner;
    }
    return written;
}

void Scene::resetFiltering(Actor& actor)
{
    ActorCore& core = CoreOf(actor);
    SceneData& self = Data(*this);
    if (core.scene == &self)
        self.RefilterActor(core);
}

TaskManager* Scene::getTaskManager() const
{
    return const_cast<TaskManager*>(&Data(*this).taskManager);
}

CpuDispatcher* Scene::getCpuDispatcher() const
{
    return Data(*this).taskManager.getCpuDispatcher();
}

void Scene::simulate(float elapsedTime, BaseTask* completionTask, void*, uint32_t, bool)
{
    SceneData& self = Data(*this);
    if (self.simulating)
    {
        PHYSICS3D_REPORT(kInvalidOperation, "simulate called while the scene simulates");
        return;
    }
    self.simulating = true;
    self.elapsed = elapsedTime;
    // Must be cleared before the task is let go below. The step may finish on another thread at
    // once, and a later clear would wipe out its mark and leave checkResults waiting forever.
    self.stepDone.store(false, std::memory_order_relaxed);
    self.UpdateSolverIterations();
    self.stepTask.setContinuation(self.taskManager, completionTask);
    self.stepTask.removeReference();
}

bool Scene::checkResults(bool block)
{
    SceneData& self = Data(*this);
    if (!self.simulating)
        return false;
    // The acquire pairs with the release store in StepTask::release: once the flag is seen,
    // everything the step wrote is visible to this thread.
    while (!self.stepDone.load(std::memory_order_acquire))
    {
        if (!block)
            return false;
        std::this_thread::yield();
    }
    return true;
}

bool Scene::fetchResults(bool block, uint32_t* errorState)
{
    if (errorState != nullptr)
        *errorState = 0;
    SceneData& self = Data(*this);
    if (!checkResults(block))
        return false;
    self.simulating = false;
    // Only a step with a positive elapsed time sets this flag, so simulating zero time completes
    // normally and delivers no events.
    if (self.stepRan)
    {
        self.DeliverBrokenJoints();
        self.DeliverReports();
    }
    self.stepRan = false;
    return true;
}

void SceneData::StepTask::run()
{
    scene->Step();
}

// Done once the step's continuation is handed on; nothing of the scene is
// touched after that, so the caller may release it at once.
void SceneData::StepTask::release()
{
    // The continuation is taken into a local first, because this task is part of the scene and may
    // be gone as soon as stepDone is set.
    BaseTask* continuation = m_Continuation;
    m_Continuation = nullptr;
    scene->stepDone.store(true, std::memory_order_release);
    if (continuation != nullptr)
        continuation->removeReference();
}

void SceneData::Step()
{
    SceneChange change(this);
    // Written as a negation so that NaN is turned away together with zero and negative times.
    if (!(elapsed > 0.0f))
        return;
    ++stepSerial;
    g_SteppingScene = this;
    // Bullet keeps this callback in a global, so the previous value is saved and put back after
    // the step for other users of the library.
    btShapePairCallback childPairs = gCompoundChildShapePairCallback;
    gCompoundChildShapePairCallback = &KitChildPairCallback;
    for (JointCore* joint : physics->joints)
    {
        // The physics object's joints are walked, not a list of this scene, so a joint that no
        // longer wants this scene is found and taken out of its world.
        if (joint->WantedScene() == this)
            joint->PrepareStep(*this, elapsed);
        else if (joint->world == this)
            joint->LeaveWorld();
    }
    // Zero as the maximum of sub-steps makes Bullet take one step of exactly the elapsed time,
    // with no remainder carried over to the next call.
    world->stepSimulation(elapsed, 0, elapsed);
    for (JointCore* joint : physics->joints)
        if (joint->world == this && joint->FinishStep())
            brokenJoints.push_back(joint);
    CollectTouches();
    gCompoundChildShapePairCallback = childPairs;
    g_SteppingScene = nullptr;
    StepCloths(*this, elapsed);
    stepRan = true;
}

void SceneData::DeliverBrokenJoints()
{
    if (brokenJoints.empty())
        return;
    KitArray<ConstraintInfo> infos;
    // The records are copied and the list is emptied before the callback runs, so nothing the
    // callback does can disturb a list being walked. The list is emptied without a callback too.
    for (JointCore* joint : brokenJoints)
        infos.push_back(ConstraintInfo{&joint->constraint, joint->owner, joint->concreteType});
    brokenJoints.clear();
    if (eventCallback != nullptr)
        eventCallback->onConstraintBreak(infos.begin(), infos.size());
}

// Bullet iterates every island alike: the most any dynamic body asks for.
void SceneData::UpdateSolverIterations()
{
    if (!solverCountsDirty)
        return;
    solverCountsDirty = false;
    // Bodies asking for 4 + 1 and 8 + 1 iterations give 9 for the whole world. Without dynamic
    // bodies the count stays 0 and is raised to 1 below.
    uint32_t iterations = 0;
    for (const ActorCore* actor : actors)
        if (actor->IsDynamic())
            iterations =
                std::max(iterations, actor->positionIterations + actor->velocityIterations);
    world->getSolverInfo().m_numIterations = int(std::max(iterations, 1u));
}
// One trigger among the two shapes is enough for the pair to report touches and not be solved.
// Other pairs are solved but report nothing. The filter data plays no part.
uint16_t DefaultSimulationFilterShader(uint32_t attributes0, FilterData, uint32_t attributes1,
                                       FilterData, uint16_t& pairFlags, const void*, uint32_t)
{
    pairFlags = ((attributes0 | attributes1) & kFilterAttributeTrigger) != 0
                    ? uint16_t(kPairNotifyTouchFound | kPairNotifyTouchLost)
                    : uint16_t(kPairSolveContact | kPairDetectDiscreteContact);
    return 0;
}
}  // namespace physics3d
