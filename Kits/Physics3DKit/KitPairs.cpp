// Shape pairs: the caller's filter asked once per new shape pair, the touches
// of each step told apart as found, persisting and lost, and the trigger and
// contact reports made from them.

#include <algorithm>

#include "Kits/Physics3DKit/KitInternal.h"

namespace physics3d
{
// KitNearCallback reads the scene from here without a null test, so it must be set before Bullet
// dispatches pairs. As a plain global it allows one scene to step at a time, and s_CurrentRecord
// shares that limit.
SceneData* g_SteppingScene = nullptr;

namespace
{
// The pair record the near callback works on while Bullet collides its shapes.
PairRecord* s_CurrentRecord = nullptr;

ActorCore* ActorOf(const btCollisionObject* object)
{
    return static_cast<ActorCore*>(object->getUserPointer());
}

// Static wins over kinematic: the kinematic flag is looked at only for a dynamic actor. The
// trigger bit is independent and can join either.
uint32_t AttributesOf(const ActorCore& actor, const ShapeData& shape)
{
    uint32_t attributes = 0;
    if (shape.IsTrigger())
        attributes |= kFilterAttributeTrigger;
    if (!actor.IsDynamic())
        attributes |= kFilterAttributeStatic;
    else if ((actor.rigidFlags & kRigidBodyKinematic) != 0)
        attributes |= kFilterAttributeKinematic;
    return attributes;
}

// Touching within the sum of the two contact offsets.
bool Touches(const btManifoldPoint& point, const ShapePairState& state)
{
    return point.getDistance() <= state.shapes[0]->contactOffset + state.shapes[1]->contactOffset;
}

// This unlinks the record from its two actors but not from the scene's list, which the caller must
// handle. Both ForgetShape and DeliverReports take it out of that list first.
void DeleteRecord(PairRecord* record)
{
    record->actors[0]->pairs.remove(record);
    record->actors[1]->pairs.remove(record);
    KitDelete(record);
}
}  // namespace

// The order matters: first must belong to actors[0] and second to actors[1]. Callers that get
// shapes in Bullet's order swap them or try both ways.
ShapePairState* PairRecord::Find(const ShapeData* first, const ShapeData* second)
{
    for (ShapePairState& state : states)
        if (state.shapes[0] == first && state.shapes[1] == second)
            return &state;
    return nullptr;
}

bool PairRecord::AnyKept() const
{
    for (const ShapePairState& state : states)
        if (state.kept)
            return true;
    return false;
}

// The actor with the lower serial always becomes actors[0], so serials 7 and 3 reach the same
// record whichever comes first. A caller must therefore compare actors[0] with its own first actor
// before using sides, as RecordOfManifold does.
PairRecord* SceneData::PairOf(ActorCore& first, ActorCore& second, bool create)
{
    ActorCore* a = &first;
    ActorCore* b = &second;
    if (b->serial < a->serial)
        std::swap(a, b);
    // A record is listed with both actors, so searching the shorter list is enough. A box on a
    // ground that touches hundreds of actors is found through the box's few pairs.
    ActorCore& fewer = a->pairs.size() <= b->pairs.size() ? *a : *b;
    for (PairRecord* record : fewer.pairs)
        if (record->actors[0] == a && record->actors[1] == b)
            return record;
    if (!create)
        return nullptr;
    PairRecord* record = KitNew<PairRecord>();
    record->actors[0] = a;
    record->actors[1] = b;
    a->pairs.push_back(record);
    b->pairs.push_back(record);
    pairs.push_back(record);
    return record;
}

// The results are cleared before the early return, so a pair left out ends with kept false and no
// flags, and the caller's filter is not asked. Attributes and filter data are passed in the
// record's actor order, not Bullet's.
void SceneData::FilterState(PairRecord& record, ShapePairState& state)
{
    ShapeData& s0 = *state.shapes[0];
    ShapeData& s1 = *state.shapes[1];
    state.trigger = s0.IsTrigger() || s1.IsTrigger();
    state.kept = false;
    state.pairFlags = 0;
    // Two triggers never pair; a shape that neither simulates nor triggers is left out.
    if ((s0.IsTrigger() && s1.IsTrigger()) || (!s0.IsSimulation() && !s0.IsTrigger()) ||
        (!s1.IsSimulation() && !s1.IsTrigger()))
        return;
    uint16_t flags = 0;
    const uint16_t result =
        desc.filterShader(AttributesOf(*record.actors[0], s0), s0.simulationFilter,
                          AttributesOf(*record.actors[1], s1), s1.simulationFilter, flags,
                          desc.filterShaderData, desc.filterShaderDataSize);
    state.kept = (result & (kFilterKill | kFilterSuppress)) == 0;
    state.pairFlags = flags;
}

// A state for every shape pair of the two actors: new pairs are filtered,
// existing ones keep their answer and touch.
void SceneData::SyncStates(PairRecord& record)
{
    ActorCore& a = *record.actors[0];
    ActorCore& b = *record.actors[1];
    // The states are rebuilt only when a shape version has moved since the last sync, so an
    // unchanged pair costs two comparisons per step and does not reach the filter.
    if (record.synced && record.versions[0] == a.shapeVersion &&
        record.versions[1] == b.shapeVersion)
        return;
    KitArray<ShapePairState> previous;
    for (const ShapePairState& state : record.states)
        previous.push_back(state);
    record.states.clear();
    for (ShapeData* s0 : a.shapes)
        for (ShapeData* s1 : b.shapes)
        {
            ShapePairState state;
            state.shapes[0] = s0;
            state.shapes[1] = s1;
            // The last step's touch is carried over by shape pointers, so a pair that goes on
            // touching is not reported as found again. The filter result is not carried:
            // FilterState runs for old and new pairs alike.
            for (const ShapePairState& old : previous)
                if (old.shapes[0] == s0 && old.shapes[1] == s1)
                    state.wasTouching = old.wasTouching;
            FilterState(record, state);
            record.states.push_back(state);
        }
    record.versions[0] = a.shapeVersion;
    record.versions[1] = b.shapeVersion;
    record.synced = true;
    // Summaries over the kept states. CollectTouches skips all manifolds of a record without
    // anyReport, so a pair whose flags ask for no touch event never has its touch recorded there.
    record.anyTrigger = record.anyReport = false;
    for (const ShapePairState& state : record.states)
    {
        record.anyTrigger |= state.kept && state.trigger;
        record.anyReport |= state.kept && !state.trigger &&
                            (state.pairFlags & (kPairNotifyTouchFound | kPairNotifyTouchPersists |
                                                kPairNotifyTouchLost)) != 0;
    }
}

// Nothing is filtered here. The new version makes SyncStates rebuild the actor's records when the
// near callback next meets them.
void SceneData::RefilterActor(ActorCore& actor)
{
    ++actor.shapeVersion;
}

// A null shape means the whole actor leaves: all its states go and its records are deleted. With a
// shape, only that shape's states go and the records stay. Lost touches are queued in removed and
// reach the caller at the next DeliverReports.
void SceneData::ForgetShape(ActorCore& actor, ShapeData* shape)
{
    // Both loops run backwards because entries are taken out of the arrays being walked; the
    // entries still to come keep their places.
    for (uint32_t r = actor.pairs.size(); r-- > 0;)
    {
        PairRecord* record = actor.pairs[r];
        const int side = record->actors[0] == &actor ? 0 : 1;
        for (uint32_t i = record->states.size(); i-- > 0;)
        {
            ShapePairState& state = record->states[i];
            if (shape != nullptr && state.shapes[side] != shape)
                continue;
            // wasTouching holds the touch as of the last delivery and touching one found since.
            // Either means contact that now ends, so either calls for a report.
            if (state.kept && (state.wasTouching || state.touching))
            {
                RemovedReport report;
                report.trigger = state.trigger;
                if (state.trigger)
                {
                    // Two triggers are never kept as a pair, so when shape 0 is not the trigger,
                    // shape 1 is.
                    const int triggerSide = state.shapes[0]->IsTrigger() ? 0 : 1;
                    report.triggerPair.triggerShape = state.shapes[triggerSide];
                    report.triggerPair.triggerActor = record->actors[triggerSide]->owner;
                    report.triggerPair.otherShape = state.shapes[1 - triggerSide];
                    report.triggerPair.otherActor = record->actors[1 - triggerSide]->owner;
                    report.triggerPair.status = kEventTouchLost;
                    report.triggerPair.flags =
                        triggerSide == side ? kRemovedTriggerShape : kRemovedOtherShape;
                }
                else
                {
                    report.header.actors[0] = record->actors[0]->owner;
                    report.header.actors[1] = record->actors[1]->owner;
                    report.header.flags = uint16_t(
                        shape == nullptr ? (side == 0 ? kRemovedActor0 : kRemovedActor1) : 0);
                    report.contactPair.shapes[0] = state.shapes[0];
                    report.contactPair.shapes[1] = state.shapes[1];
                    report.contactPair.flags =
                        uint16_t(side == 0 ? kRemovedShape0 : kRemovedShape1);
                    report.contactPair.events = kEventTouchLost;
                }
                removed.push_back(report);
            }
            record->states.erase_at(i);
        }
        if (shape == nullptr)
        {
            pairs.remove(record);
            DeleteRecord(record);
        }
    }
}

// swapped is written only when a record is found, and is true when Bullet's body 0 is the record's
// actors[1]. Null comes back for a body without an actor or a pair without a record.
PairRecord* RecordOfManifold(SceneData& scene, const btPersistentManifold& manifold, bool* swapped)
{
    ActorCore* a0 = ActorOf(manifold.getBody0());
    ActorCore* a1 = ActorOf(manifold.getBody1());
    if (a0 == nullptr || a1 == nullptr)
        return nullptr;
    PairRecord* record = scene.PairOf(*a0, *a1, false);
    if (record != nullptr)
        *swapped = record->actors[0] != a0;
    return record;
}

ShapePairState* StateOfPoint(PairRecord& record, const btPersistentManifold& manifold,
                             const btManifoldPoint& point, bool swapped)
{
    const ActorCore* a0 = ActorOf(manifold.getBody0());
    const ActorCore* a1 = ActorOf(manifold.getBody1());
    ShapeData* s0 = a0->ShapeOfContact(point.m_index0);
    ShapeData* s1 = a1->ShapeOfContact(point.m_index1);
    return swapped ? record.Find(s1, s0) : record.Find(s0, s1);
}

void KitNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                     const btDispatcherInfo& info)
{
    SceneData& scene = *g_SteppingScene;
    auto* object0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* object1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    ActorCore* a0 = ActorOf(object0);
    ActorCore* a1 = ActorOf(object1);
    if (a0 == nullptr || a1 == nullptr)
        return;
    auto* record = static_cast<PairRecord*>(pair.m_internalInfo1);
    if (record == nullptr)
    {
        record = scene.PairOf(*a0, *a1, true);
        // The record is stored in Bullet's own pair, so later steps reach it without the search in
        // PairOf.
        pair.m_internalInfo1 = record;
    }
    // The mark is set before the AnyKept test, so a pair that was filtered out also counts as
    // seen. Otherwise DeliverReports would delete its record each step and the filter would be
    // asked anew.
    record->visited = scene.stepSerial;
    scene.SyncStates(*record);
    if (!record->AnyKept())
        return;
    // KitChildPairCallback has only two shapes to go by and finds their actors' record through
    // this pointer, so it must be set just for the length of the call.
    s_CurrentRecord = record;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    s_CurrentRecord = nullptr;
}

// False keeps Bullet from colliding the two child shapes. They may arrive in either order, hence
// the two lookups; a pair that cannot be identified is allowed.
bool KitChildPairCallback(const btCollisionShape* first, const btCollisionShape* second)
{
    const auto* s0 = static_cast<const ShapeData*>(first->getUserPointer());
    const auto* s1 = static_cast<const ShapeData*>(second->getUserPointer());
    if (s_CurrentRecord == nullptr || s0 == nullptr || s1 == nullptr)
        return true;
    if (const ShapePairState* state = s_CurrentRecord->Find(s0, s1))
        return state->kept;
    if (const ShapePairState* state = s_CurrentRecord->Find(s1, s0))
        return state->kept;
    return true;
}

// After the step: which kept shape pairs touch, and their points (impulses included).
void SceneData::CollectTouches()
{
    points.clear();
    btDispatcher* collisions = world->getDispatcher();
    for (int i = 0, count = collisions->getNumManifolds(); i < count; ++i)
    {
        const btPersistentManifold& manifold = *collisions->getManifoldByIndexInternal(i);
        if (manifold.getNumContacts() == 0)
            continue;
        bool swapped = false;
        PairRecord* record = RecordOfManifold(*this, manifold, &swapped);
        if (record == nullptr || !record->anyReport)
            continue;
        for (int p = 0; p < manifold.getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            ShapePairState* state = StateOfPoint(*record, manifold, point, swapped);
            if (state == nullptr || !state->kept || state->trigger || !Touches(point, *state))
                continue;
            // The touch is recorded before the test for contact points, so a pair that wants only
            // events still gets them. One point within the offsets is enough.
            state->touching = true;
            if ((state->pairFlags & kPairNotifyContactPoints) == 0)
                continue;
            StepPoint step;
            step.state = state;
            // Positions on the second shape, the normal pointing from it to the first.
            const btVector3 normal = swapped ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
            // Bullet's normal points from body 1 to body 0. When swapped, the record's second
            // shape is on body 0, so both the position and the sign change sides.
            step.point.position =
                FromBullet(swapped ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
            step.point.normal = FromBullet(normal);
            step.point.separation = point.getDistance();
            step.point.impulse = point.getAppliedImpulse();
            points.push_back(step);
        }
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const StepPoint& a, const StepPoint& b) { return a.state < b.state; });
}

// Call once per step, after CollectTouches. Contacts go out record by record, then contacts lost
// through removal, then all triggers in one call. The touch states advance and the lists are
// emptied even without a callback.
void SceneData::DeliverReports()
{
    KitArray<TriggerPair> triggers;
    KitArray<ContactPair> contacts;
    KitArray<ContactPointData> pointData;
    // The copy has the order of points, so an index into one fits the other. It must be complete
    // before pair.points is set below, as growing the array could move its elements. The callback
    // may use those pointers only during the call.
    for (const StepPoint& point : points)
        pointData.push_back(point.point);
    for (RemovedReport& report : removed)
        if (report.trigger)
            triggers.push_back(report.triggerPair);
    for (uint32_t r = 0; r < pairs.size();)
    {
        PairRecord* record = pairs[r];
        // The near callback did not meet this pair in the step, so Bullet no longer sees the two
        // as overlapping. Its touches are treated as ended and reported before the record is
        // deleted.
        const bool gone = record->visited != stepSerial;
        contacts.clear();
        for (ShapePairState& state : record->states)
        {
            if (gone)
                state.touching = false;
            // A pair that touches for two steps and then parts gives found, persists, lost, and
            // after that nothing.
            uint16_t events = 0;
            if (state.touching && !state.wasTouching)
                events = kEventTouchFound;
            else if (state.touching)
                events = kEventTouchPersists;
            else if (state.wasTouching)
                events = kEventTouchLost;
            // This runs before the tests that skip a state, so each one is ready for the next
            // step. A pair that has stopped being kept drops its old touch here without a report.
            state.wasTouching = state.touching;
            state.touching = false;
            if (events == 0 || !state.kept)
                continue;
            if (state.trigger)
            {
                if (events == kEventTouchPersists)
                    continue;
                const int triggerSide = state.shapes[0]->IsTrigger() ? 0 : 1;
                TriggerPair pair;
                pair.triggerShape = state.shapes[triggerSide];
                pair.triggerActor = record->actors[triggerSide]->owner;
                pair.otherShape = state.shapes[1 - triggerSide];
                pair.otherActor = record->actors[1 - triggerSide]->owner;
                pair.status = events;
                triggers.push_back(pair);
                continue;
            }
            // This test relies on the event values using the same bits as the matching notify
            // flags.
            if ((state.pairFlags & events) == 0)
                continue;
            ContactPair pair;
            pair.shapes[0] = state.shapes[0];
            pair.shapes[1] = state.shapes[1];
            pair.events = events;
            // The points are sorted by their state: this state's run.
            const StepPoint* first =
                std::lower_bound(points.begin(), points.end(), &state,
                                 [](const StepPoint& point, const ShapePairState* key)
                                 { return point.state < key; });
            for (const StepPoint* point = first; point != points.end() && point->state == &state;
                 ++point)
            {
                if (pair.points == nullptr)
                    pair.points = &pointData[uint32_t(point - points.begin())];
                ++pair.pointCount;
            }
            if (pair.pointCount > 0)
                pair.flags |= kContactPairHasImpulses;
            contacts.push_back(pair);
        }
        if (!contacts.empty() && eventCallback != nullptr)
        {
            ContactPairHeader header;
            header.actors[0] = record->actors[0]->owner;
            header.actors[1] = record->actors[1]->owner;
            eventCallback->onContact(header, contacts.begin(), contacts.size());
        }
        if (gone)
        {
            // The last record takes the freed place and r is not advanced, so the moved record is
            // handled next. Triggers already gathered stay valid, since they hold owners and
            // shapes rather than the record.
            pairs[r] = pairs[pairs.size() - 1];
            pairs.pop_back();
            DeleteRecord(record);
            continue;
        }
        ++r;
    }
    if (eventCallback != nullptr)
    {
        for (RemovedReport& report : removed)
            if (!report.trigger)
                eventCallback->onContact(report.header, &report.contactPair, 1);
        if (!triggers.empty())
            eventCallback->onTrigger(triggers.begin(), triggers.size());
    }
    removed.clear();
    points.clear();
}

// Copies no more than the buffer holds and returns the number copied: with 6 points and a size of
// 4 it gives the first 4. With no points nothing is read, so a null points pointer does no harm.
uint32_t ContactPair::extractContacts(ContactPointData* buffer, uint32_t size) const
{
    const uint32_t count = std::min(size, pointCount);
    for (uint32_t i = 0; i < count; ++i)
        buffer[i] = points[i];
    return count;
}
}  // namespace physics3d
