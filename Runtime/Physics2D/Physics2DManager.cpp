/*
 * Steps the 2D world and keeps the transforms in line with it. A fixed step runs the effectors,
 * updates the interpolation history, steps Box2D, writes the awake bodies' poses into their
 * transforms and only then reports contacts, so scripts see the new poses. Between steps, a second
 * pass blends or extrapolates those poses for display. Both passes share the interpolation list,
 * which the write-back rebuilds in depth order while the dirty flag is set. Bodies and effectors
 * are not owned: they are linked through nodes they embed.
 */
#include "Runtime/Physics2D/Physics2DManager.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "Foundation/Math/Rotations.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Physics2D/Angles2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Collision2DScripting.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
bool IsFinite(float value)
{
    return std::isfinite(value);
}

void SetMessageEnabledForClass(int classID, bool enabled)
{
    GetMessageHandler().SetMessageEnabled(classID, kOnTransformChanged.messageID, enabled);
}
}  // namespace

Physics2DManager::Physics2DManager()
    : m_IgnoredPairs(32, kMemPhysics2D), m_ColliderClassIDs(kMemPhysics2D),
      m_TransformMessagesEnabled(true), m_InterpolationListDirty(true)
{
    // The map reserves two keys to mark free and erased slots, so neither may be a real pair.
    // IgnoreCollision refuses null colliders, which rules out the first, and no object lives at
    // the all-ones address of the second.
    m_IgnoredPairs.SetEmptyKey(ColliderPair2D{nullptr, nullptr});
    Collider2D* const allBits = reinterpret_cast<Collider2D*>(~uintptr_t(0));
    m_IgnoredPairs.SetDeletedKey(ColliderPair2D{allBits, allBits});
    Object::FindAllDerivedClasses(ClassID(Collider2D), m_ColliderClassIDs, true);
}

Physics2DManager::~Physics2DManager() = default;

void Physics2DManager::AddEffector(Effector2D& effector)
{
    m_Effectors.PushBack(effector.GetManagerNode());
}

void Physics2DManager::RemoveEffector(Effector2D& effector)
{
    effector.GetManagerNode().Unlink();
}

// The depth is read at this moment, so a body whose transform changes depth has to be added again
// to change lists. Without a transform it counts as depth 0. Depth 5 goes to list 5, depth 70 to
// list min(70, 63) = 63.
void Physics2DManager::AddRigidbody(Rigidbody2D& body)
{
    int depth = 0;
    if (Transform* transform = body.GetGameObject().GetTransform())
        depth = transform->GetDepth();
    m_DepthLists[std::min(depth, int(kDepthListCount) - 1)].PushBack(body.GetDepthNode());
    m_InterpolationListDirty = true;
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D& body)
{
    body.GetDepthNode().Unlink();
    body.GetInterpolationPose().node.Unlink();
    m_InterpolationListDirty = true;
}

void Physics2DManager::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    // Ordering the pointers gives (a, b) and (b, a) the same key, so a pair is stored once and can
    // be cleared either way round.
    const ColliderPair2D pair = OrderedColliderPair(a, b);
    if (ignore)
        m_IgnoredPairs.Insert({pair, 1});
    else if (m_IgnoredPairs.Erase(pair) == 0)
        return;
    pair.first->Refilter();
    pair.second->Refilter();
}

bool Physics2DManager::GetIgnoreCollision(Collider2D* a, Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b || m_IgnoredPairs.empty())
        return false;
    return m_IgnoredPairs.Find(OrderedColliderPair(a, b)) != m_IgnoredPairs.end();
}

void Physics2DManager::RemoveIgnoredPairs(const Collider2D& collider)
{
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end(); ++it)
        if (it->first.first == &collider || it->first.second == &collider)
        {
            // Copied because Erase changes the slot the iterator refers to. The loop goes on with
            // the same iterator, so it depends on Erase marking that slot and moving no other
            // entry.
            const ColliderPair2D pair = it->first;
            m_IgnoredPairs.Erase(pair);
        }
}

void Physics2DManager::MarkColliderContacts(Collider2D& collider, bool recreating)
{
    if (Physics2DWorld* record = GetPhysics2DWorld())
    {
        record->listener.MarkColliderContacts(collider, recreating);
        record->nonDynamicContacts.EndColliderContacts(collider, record->listener);
    }
}

void Physics2DManager::RemoveColliderContacts(Collider2D& collider)
{
    if (Physics2DWorld* record = GetPhysics2DWorld())
        record->listener.RemoveColliderContacts(collider);
}

void Physics2DManager::RemoveRigidbodyContacts(Rigidbody2D& rigidbody)
{
    if (Physics2DWorld* record = GetPhysics2DWorld())
        record->listener.RemoveRigidbodyContacts(rigidbody);
}

ScriptingObjectPtr Physics2DManager::CreateScriptingCollision2D(ContactPair2D& contact)
{
    return ::CreateScriptingCollision2D(contact);
}

void Physics2DManager::SetTransformMessagesEnabled(bool enabled)
{
    for (int classID : m_ColliderClassIDs)
        SetMessageEnabledForClass(classID, enabled);
    m_TransformMessagesEnabled = enabled;
}

void Physics2DManager::FixedStep()
{
    Physics2DWorld* record = GetPhysics2DWorld();
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (record == nullptr || record->world == nullptr || settings == nullptr)
        return;

    const float deltaTime = GetTimeManager().GetFixedDeltaTime();
    m_Effectors.ForEach(
        [deltaTime](Effector2D& effector)
        {
            if (effector.GetContactCount() != 0)
                effector.FixedUpdateEffector(deltaTime);
        });

    // Has to run before Step, while the last step's pose is still the current one. A body that is
    // still listed but no longer asks for interpolation drops its history instead.
    m_InterpolationList.ForEach(
        [](Rigidbody2D& body)
        {
            if (!body.IsSimulated())
                return;
            if (body.GetInterpolate() != Rigidbody2D::kNoInterpolation)
                body.BeginInterpolationStep();
            else
                body.ClearInterpolationHistory();
        });

    record->world->Step(deltaTime, settings->GetVelocityIterations(),
                        settings->GetPositionIterations());
    record->nonDynamicContacts.Update(*record->world, record->filter, record->listener);

    // The transforms are about to move to where the bodies already are, which is no news to the
    // colliders. The messages are on again before contacts are reported, so that transform changes
    // made by scripts get through.
    SetTransformMessagesEnabled(false);
    // WriteBack relinks the interpolated bodies while the flag is set, so the old list is emptied
    // first and the flag cleared only after the whole walk. Going from depth 0 upwards also puts
    // parents ahead of children in the interpolation list.
    if (m_InterpolationListDirty)
        m_InterpolationList.Clear();
    for (Physics2DList<Rigidbody2D>& list : m_DepthLists)
        list.ForEach([this](Rigidbody2D& body) { WriteBack(body); });
    m_InterpolationListDirty = false;
    SetTransformMessagesEnabled(true);

    // Scripts that destroy objects from the contact messages get deferred destruction.
    const bool disallowed = IsDestroyImmediateDisallowed();
    SetDestroyImmediateDisallowed(true);
    record->listener.ReportContacts();
    SetDestroyImmediateDisallowed(disallowed);
}

void Physics2DManager::WriteBack(Rigidbody2D& rigidbody)
{
    if (!rigidbody.IsSimulated())
        return;
    rigidbody.RestoreVelocityOverrides();
    InterpolationPose2D& pose = rigidbody.GetInterpolationPose();
    // Comes before the sleep test: a sleeping body needs no write now, but has to be listed in
    // case it wakes before the next rebuild.
    if (m_InterpolationListDirty && rigidbody.GetInterpolate() != Rigidbody2D::kNoInterpolation)
        m_InterpolationList.PushBack(pose.node);

    b2Body* body = rigidbody.GetBody();
    if (rigidbody.IsSleeping() || body == nullptr)
        return;
    Transform* transform = rigidbody.GetGameObject().GetTransform();
    if (transform == nullptr)
        return;

    b2Vec2 position = body->GetPosition();
    float angle = body->GetAngle();
    // A NaN or infinite pose must not reach the transform, so the body is reset and its pose read
    // again.
    if (!IsFinite(position.x) || !IsFinite(position.y) || !IsFinite(angle))
    {
        rigidbody.ResetInvalidPose();
        position = body->GetPosition();
        angle = body->GetAngle();
    }

    Vector3f worldPosition;
    Quaternionf worldRotation;
    transform->GetPositionAndRotation(worldPosition, worldRotation);
    // Physics never changes the depth of a 2D object, and replaces only the
    // rotation about z: a tilt about x and y stays.
    const Vector3f newPosition(position.x, position.y, worldPosition.z);
    // The turn about z in radians: z = w = 0.7071 gives 2 * 0.7854 = 1.5708, a quarter turn. For a
    // body at 1.6708 only the difference of 0.1 is applied, from the left, which is what preserves
    // the tilt. Equal angles keep the quaternion untouched, with no rounding added.
    const float currentAngle = 2.0f * std::atan2(worldRotation.z, worldRotation.w);
    const Quaternionf newRotation = angle == currentAngle
                                        ? worldRotation
                                        : RotationAboutZ(angle - currentAngle) * worldRotation;

    // Collider messages are off here but those of Rigidbody2D are not, so the flag marks this move
    // as the manager's own while the transform changes.
    pose.writing = true;
    transform->SetPositionAndRotation(newPosition, newRotation);
    // The current pose is the physics pose that later frames start from; the written pose is what
    // the transform was last given. They are equal here and part once InterpolatePoses writes.
    pose.currentPosition = pose.writtenPosition = newPosition;
    pose.currentRotation = pose.writtenRotation = newRotation;
    pose.writing = false;
}

void Physics2DManager::Interpolate()
{
    if (m_InterpolationList.IsEmpty())
        return;
    const TimeManager& time = GetTimeManager();
    InterpolatePoses(InterpolationDeltaTime(time.GetCurTime(), time.GetFixedTime()),
                     time.GetFixedDeltaTime());
}

void Physics2DManager::InterpolatePoses(float deltaTime, float fixedDeltaTime)
{
    if (m_InterpolationList.IsEmpty())
        return;
    SetTransformMessagesEnabled(false);
    SetMessageEnabledForClass(ClassID(Rigidbody2D), false);

    const float ratio = deltaTime / fixedDeltaTime;
    m_InterpolationList.ForEach(
        [&](Rigidbody2D& rigidbody)
        {
            InterpolationPose2D& pose = rigidbody.GetInterpolationPose();
            // A return in this visitor only moves on to the next body, so the messages switched
            // off above are still switched on again below.
            if (!rigidbody.IsSimulated() || !pose.historyValid || rigidbody.IsSleeping())
                return;
            Vector3f position;
            Quaternionf rotation;
            switch (rigidbody.GetInterpolate())
            {
                case Rigidbody2D::kInterpolate:
                {
                    // Blends over the last step, so the shown pose lags by up to one step. With a
                    // fixed step of 0.02 and deltaTime 0.005, t = 0.25: a quarter of the current
                    // pose, three quarters of the previous. The clamp stops a late frame from
                    // overshooting.
                    const float t = ratio < 0.0f ? 0.0f : std::min(ratio, 1.0f);
                    position = t * pose.currentPosition + (1.0f - t) * pose.previousPosition;
                    rotation = Slerp(pose.previousRotation, pose.currentRotation, t);
                    break;
                }
                case Rigidbody2D::kExtrapolate:
                {
                    // Runs ahead of the current pose, without a clamp: at velocity 3 and deltaTime
                    // 0.01 the body is shown 0.03 further on.
                    const Vector2f velocity = rigidbody.GetVelocity();
                    position = pose.currentPosition +
                               Vector3f(deltaTime * velocity.x, deltaTime * velocity.y, 0.0f);
                    const float omega = pose.pendingAngular
                                            ? pose.pendingAngularVelocity
                                            : rigidbody.GetBody()->GetAngularVelocity();
                    rotation = std::fabs(omega) <= 1e-5f
                                   ? pose.currentRotation
                                   : RotationAboutZ(omega * deltaTime) * pose.currentRotation;
                    break;
                }
                default:
                    return;
            }
            Transform* transform = rigidbody.GetGameObject().GetTransform();
            if (transform == nullptr)
                return;
            pose.writing = true;
            position.z = transform->GetPosition().z;
            transform->SetPositionAndRotation(position, rotation);
            pose.writtenPosition = position;
            pose.writtenRotation = rotation;
            pose.writing = false;
        });

    SetMessageEnabledForClass(ClassID(Rigidbody2D), true);
    SetTransformMessagesEnabled(true);
}

int Physics2DManager::FindDepthList(const Rigidbody2D& body)
{
    for (int i = 0; i < kDepthListCount; ++i)
    {
        bool found = false;
        m_DepthLists[i].ForEach([&](Rigidbody2D& listed) { found = found || &listed == &body; });
        if (found)
            return i;
    }
    return -1;
}

// Tells the state of the last rebuild: a body added since the last FixedStep is not listed yet.
bool Physics2DManager::IsInterpolated(const Rigidbody2D& body)
{
    bool found = false;
    m_InterpolationList.ForEach([&](Rigidbody2D& listed) { found = found || &listed == &body; });
    return found;
}
