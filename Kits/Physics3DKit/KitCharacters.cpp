// Character controllers: a kinematic capsule moved by sweeps of the scene.
// A move lifts the capsule by the step offset (with the upward part of the
// displacement), slides it sideways along what it meets, then sweeps down by
// the step and the downward part. Steep slopes and anything above the step
// offset are walls: the slide keeps level against them. A move that climbed
// onto a steep slope through its step is made again without the step.

#include <algorithm>
#include <cmath>

#include "Kits/Physics3DKit/Characters.h"
#include "Kits/Physics3DKit/KitInternal.h"

namespace physics3d
{
namespace
{
struct D3
{
    double x = 0.0, y = 0.0, z = 0.0;
};
D3 operator+(const D3& a, const D3& b)
{
    return D3{a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator-(const D3& a, const D3& b)
{
    return D3{a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 operator*(const D3& a, double s)
{
    return D3{a.x * s, a.y * s, a.z * s};
}
double Dot(const D3& a, const D3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Length(const D3& a)
{
    return std::sqrt(Dot(a, a));
}
D3 FromVec(const Vec3& v)
{
    return D3{v.x, v.y, v.z};
}
D3 FromExtended(const ExtendedVec3& v)
{
    return D3{v.x, v.y, v.z};
}
Vec3 ToVec(const D3& v)
{
    return Vec3{float(v.x), float(v.y), float(v.z)};
}

// How far a sweep's stop stays short of the hit, beyond the contact offset.
constexpr double kBackoff = 0.002;
// Slides of one sideways pass.
constexpr int kMaxSlides = 8;
// A hit whose normal does not face the sweep (within this) does not stop it.
constexpr float kFacing = -1e-4f;
// How far above and below a contact the ray for its surface looks.
constexpr double kProbe = 0.05;

// The rotation that turns the kit capsule's x axis onto `up`.
Quat AxisToUp(const Vec3& up)
{
    const D3 u = FromVec(up);
    const double c = u.x;  // cos of the angle between x and up
    if (c < -0.999999)
        return Quat{0.0f, 0.0f, 1.0f, 0.0f};
    // Half-angle form of the shortest arc from x = (1, 0, 0) to u.
    const double w = 1.0 + c;
    const D3 axis{0.0, -u.z, u.y};  // x × u
    const double n = std::sqrt(w * w + Dot(axis, axis));
    return Quat{float(axis.x / n), float(axis.y / n), float(axis.z / n), float(w / n)};
}

struct ManagerData;

struct ControllerData final : Controller
{
    ManagerData* manager = nullptr;
    RigidDynamic* actor = nullptr;
    Shape* shape = nullptr;
    ExtendedVec3 position;
    Vec3 up;
    Quat rotation;
    float slopeLimit = 0.0f;
    float contactOffset = 0.0f;
    float stepOffset = 0.0f;
    float radius = 0.0f;
    float height = 0.0f;
    int nonWalkableMode = 0;
    UserControllerHitReport* report = nullptr;
    void* userData = nullptr;
    bool grounded = false;
};

struct ManagerData final : ControllerManager
{
    Scene* scene = nullptr;
    KitArray<ControllerData*> controllers;

    ControllerData* ControllerOf(const RigidActor& actor) const
    {
        for (ControllerData* controller : controllers)
            if (controller->actor == &actor)
                return controller;
        return nullptr;
    }
};

ControllerData& Data(Controller& controller)
{
    return static_cast<ControllerData&>(controller);
}
const ControllerData& Data(const Controller& controller)
{
    return static_cast<const ControllerData&>(controller);
}
ManagerData& Data(ControllerManager& manager)
{
    return static_cast<ManagerData&>(manager);
}
const ManagerData& Data(const ControllerManager& manager)
{
    return static_cast<const ManagerData&>(manager);
}

// The sweeps' filter: never the own actor or a trigger, other controllers as
// the controller filter says, then the caller's filter; hits that do not face
// the sweep are passed by.
class MoveFilter final : public QueryFilterCallback
{
public:
    MoveFilter(const ControllerData& self, const ControllerFilters& filters, const Vec3& dir)
        : m_Self(self), m_Filters(filters), m_Dir(dir)
    {
    }
    int preFilter(const FilterData& data, const Shape& shape, const RigidActor& actor) override
    {
        if (&actor == m_Self.actor || (shape.getFlags() & kShapeTrigger) != 0)
            return kQueryNoHit;
        if (const ControllerData* other = m_Self.manager->ControllerOf(actor))
            if (m_Filters.cctFilterCallback != nullptr &&
                !m_Filters.cctFilterCallback->filter(m_Self, *other))
                return kQueryNoHit;
        if (m_Filters.filterCallback != nullptr && (m_Filters.filterFlags & kQueryPrefilter) != 0)
            return m_Filters.filterCallback->preFilter(data, shape, actor) == kQueryNoHit
                       ? kQueryNoHit
                       : kQueryBlock;
        return kQueryBlock;
    }
    int postFilter(const FilterData& data, const QueryHit& hit) override
    {
        const float facing =
            hit.normal.x * m_Dir.x + hit.normal.y * m_Dir.y + hit.normal.z * m_Dir.z;
        if (!(facing < kFacing))
            return kQueryNoHit;
        if (m_Filters.filterCallback != nullptr && (m_Filters.filterFlags & kQueryPostfilter) != 0)
            return m_Filters.filterCallback->postFilter(data, hit) == kQueryNoHit ? kQueryNoHit
                                                                                  : kQueryBlock;
        return kQueryBlock;
    }

private:
    const ControllerData& m_Self;
    const ControllerFilters& m_Filters;
    Vec3 m_Dir;
};

struct PendingHit
{
    QueryHit hit;
    Vec3 dir;
    float length;
};

// One move of a controller: the passes over a working position, the hits
// kept until the move is settled.
class Mover
{
public:
    Mover(ControllerData& controller, const ControllerFilters& filters)
        : m_Controller(controller), m_Filters(filters), m_Up(FromVec(controller.up))
    {
    }

    // The passes from the controller's position with the given step; false
    // (the hits and flags of the attempt kept) when it climbed a steep slope.
    bool Run(const D3& displacement, double minDistance, double step)
    {
        m_Hits.clear();
        flags = 0;
        position = FromExtended(m_Controller.position);
        const D3 start = position;
        const double vertical = Dot(displacement, m_Up);
        const D3 lateral = displacement - m_Up * vertical;
        const double upward = std::max(vertical, 0.0);

        QueryHit hit;
        double risen = 0.0;
        if (upward + step > 0.0)
        {
            const bool blocked = Pass(m_Up, upward + step, hit, risen);
            if (blocked && vertical > 0.0 && risen < upward)
                flags |= kCollisionUp;
        }
        const double stepTaken = std::max(risen - upward, 0.0);

        // The foot of the capsule grown by its skin, before the move.
        const double foot =
            Dot(start, m_Up) - (0.5 * double(m_Controller.height) + double(m_Controller.radius) +
                                double(m_Controller.contactOffset));
        D3 remaining = lateral;
        for (int slide = 0; slide < kMaxSlides; ++slide)
        {
            const double length = Length(remaining);
            if (length <= std::max(minDistance, 1e-7))
                break;
            const D3 dir = remaining * (1.0 / length);
            double travelled = 0.0;
            if (!Pass(dir, length, hit, travelled))
                break;
            flags |= kCollisionSides;
            D3 normal = FromVec(hit.normal);
            const double normalUp = Dot(normal, m_Up);
            const double contactHeight = Dot(LowerContact(hit), m_Up) - foot;
            if (!IsWalkable(normalUp) || contactHeight > double(m_Controller.stepOffset))
            {
                // A wall: the slide keeps level.
                normal = normal - m_Up * normalUp;
                const double level = Length(normal);
                if (level < 1e-6)
                    break;
                normal = normal * (1.0 / level);
            }
            remaining = remaining - dir * travelled;
            remaining = remaining - normal * Dot(remaining, normal);
        }

        const double downward = std::max(-vertical, 0.0) + stepTaken;
        if (downward > 0.0)
        {
            double fallen = 0.0;
            if (Pass(m_Up * -1.0, downward, hit, fallen))
            {
                flags |= kCollisionDown;
                // Landing higher than a step, or on a steep slope, by the
                // step is no step.
                if (step > 0.0 && Dot(position - start, m_Up) > 1e-4 &&
                    (Dot(LowerContact(hit), m_Up) - foot > double(m_Controller.stepOffset) ||
                     !StandsOnWalkable(hit)))
                    return false;
            }
        }
        return true;
    }

    void Report()
    {
        UserControllerHitReport* report = m_Controller.report;
        if (report == nullptr)
            return;
        for (const PendingHit& pending : m_Hits)
        {
            const QueryHit& hit = pending.hit;
            const ExtendedVec3 point{hit.position.x, hit.position.y, hit.position.z};
            if (ControllerData* other =
                    hit.actor != nullptr ? m_Controller.manager->ControllerOf(*hit.actor) : nullptr)
            {
                ControllersHit record;
                record.controller = &m_Controller;
                record.worldPos = point;
                record.worldNormal = hit.normal;
                record.dir = pending.dir;
                record.length = pending.length;
                record.other = other;
                report->onControllerHit(record);
                continue;
            }
            ControllerShapeHit record;
            record.controller = &m_Controller;
            record.worldPos = point;
            record.worldNormal = hit.normal;
            record.dir = pending.dir;
            record.length = pending.length;
            record.shape = hit.shape;
            record.actor = hit.actor;
            record.triangleIndex = hit.faceIndex;
            report->onShapeHit(record);
        }
    }

    D3 position;
    uint8_t flags = 0;

private:
    bool IsWalkable(double normalUp) const
    {
        return normalUp > 0.0 && normalUp >= double(m_Controller.slopeLimit);
    }

    // Whether the surface under a downward hit is walkable. A contact on an
    // edge has a slanted normal whatever the surfaces are: the surface is the
    // one a short ray finds down through the contact (none: an edge).
    bool StandsOnWalkable(const QueryHit& hit) const
    {
        if (IsWalkable(Dot(FromVec(hit.normal), m_Up)))
            return true;
        const Vec3 down = ToVec(m_Up * -1.0);
        MoveFilter filter(m_Controller, m_Filters, down);
        QueryFilterData data = FilterFor();
        HitBuffer surface;
        const D3 from = LowerContact(hit) + m_Up * kProbe;
        m_Controller.manager->scene->raycast(ToVec(from), down, float(2.0 * kProbe), surface,
                                             kHitDefault, data, &filter);
        return !surface.hasBlock || IsWalkable(Dot(FromVec(surface.block.normal), m_Up));
    }

    // Where a hit touches the grown capsule's lower cap at the working
    // position (the sweeps' own contact points are not that exact).
    D3 LowerContact(const QueryHit& hit) const
    {
        const D3 cap = position - m_Up * (0.5 * double(m_Controller.height));
        return cap - FromVec(hit.normal) *
                         (double(m_Controller.radius) + double(m_Controller.contactOffset));
    }

    QueryFilterData FilterFor() const
    {
        QueryFilterData data;
        if (m_Filters.filterData != nullptr)
            data.data = *m_Filters.filterData;
        data.flags = uint16_t((m_Filters.filterFlags & (kQueryStatic | kQueryDynamic)) |
                              kQueryPrefilter | kQueryPostfilter);
        return data;
    }

    // Sweeps from the working position along dir for up to distance and moves
    // there; true (with the hit) when something stopped it.
    bool Pass(const D3& dir, double distance, QueryHit& hit, double& travelled)
    {
        const Vec3 unit = ToVec(dir);
        const Geometry geometry =
            Geometry::Capsule(m_Controller.radius, 0.5f * m_Controller.height);
        const Transform pose{m_Controller.rotation, ToVec(position)};
        MoveFilter filter(m_Controller, m_Filters, unit);
        const QueryFilterData data = FilterFor();
        HitBuffer nearest;
        m_Controller.manager->scene->sweep(geometry, pose, unit, float(distance + kBackoff),
                                           nearest, kHitDefault, data, &filter,
                                           m_Controller.contactOffset);
        if (!nearest.hasBlock)
        {
            travelled = distance;
            position = position + dir * distance;
            return false;
        }
        hit = nearest.block;
        travelled = std::clamp(double(hit.distance) - kBackoff, 0.0, distance);
        position = position + dir * travelled;
        m_Hits.push_back(PendingHit{hit, unit, float(distance)});
        return true;
    }

    ControllerData& m_Controller;
    const ControllerFilters& m_Filters;
    D3 m_Up;
    KitArray<PendingHit> m_Hits;
};

void PlaceActor(ControllerData& controller)
{
    controller.actor->setGlobalPose(
        Transform{controller.rotation, ToVec(FromExtended(controller.position))}, true);
}
}  // namespace

bool CapsuleControllerDesc::isValid() const
{
    return type <= kControllerCapsule && scaleCoeff >= 0.0f && volumeGrowth >= 1.0f &&
           density >= 0.0f && slopeLimit >= 0.0f && stepOffset >= 0.0f && contactOffset > 0.0f &&
           material != nullptr && radius > 0.0f && height > 0.0f &&
           stepOffset <= height + radius * 2.0f;
}

void Controller::release()
{
    ControllerData& self = Data(*this);
    self.manager->controllers.remove(&self);
    self.actor->release();
    KitDelete(&self);
}

uint8_t Controller::move(const Vec3& displacement, float minDistance, float,
                         const ControllerFilters& filters, const ObstacleContext*)
{
    ControllerData& self = Data(*this);
    const D3 move = FromVec(displacement);
    const D3 up = FromVec(self.up);
    const bool sideways = Length(move - up * Dot(move, up)) > 0.0;
    const double step = sideways && self.grounded ? double(self.stepOffset) : 0.0;
    Mover mover(self, filters);
    if (!mover.Run(move, minDistance, step))
        mover.Run(move, minDistance, 0.0);
    self.position = ExtendedVec3{mover.position.x, mover.position.y, mover.position.z};
    self.grounded = (mover.flags & kCollisionDown) != 0;
    PlaceActor(self);
    mover.Report();
    return mover.flags;
}

bool Controller::setPosition(const ExtendedVec3& position)
{
    ControllerData& self = Data(*this);
    self.position = position;
    PlaceActor(self);
    return true;
}

const ExtendedVec3& Controller::getPosition() const
{
    return Data(*this).position;
}

RigidDynamic* Controller::getActor() const
{
    return Data(*this).actor;
}

bool Controller::setRadius(float radius)
{
    ControllerData& self = Data(*this);
    self.radius = radius;
    self.shape->setGeometry(Geometry::Capsule(self.radius, 0.5f * self.height));
    return true;
}

float Controller::getRadius() const
{
    return Data(*this).radius;
}

bool Controller::setHeight(float height)
{
    ControllerData& self = Data(*this);
    self.height = height;
    self.shape->setGeometry(Geometry::Capsule(self.radius, 0.5f * self.height));
    return true;
}

float Controller::getHeight() const
{
    return Data(*this).height;
}

float Controller::getStepOffset() const
{
    return Data(*this).stepOffset;
}

float Controller::getSlopeLimit() const
{
    return Data(*this).slopeLimit;
}

float Controller::getContactOffset() const
{
    return Data(*this).contactOffset;
}

void* Controller::getUserData() const
{
    return Data(*this).userData;
}

void Controller::setUserData(void* userData)
{
    Data(*this).userData = userData;
}

void ControllerManager::release()
{
    ManagerData& self = Data(*this);
    while (!self.controllers.empty())
        self.controllers[self.controllers.size() - 1]->release();
    KitDelete(&self);
}

Scene& ControllerManager::getScene() const
{
    return *Data(*this).scene;
}

uint32_t ControllerManager::getNbControllers() const
{
    return Data(*this).controllers.size();
}

Controller* ControllerManager::getController(uint32_t index) const
{
    const ManagerData& self = Data(*this);
    return index < self.controllers.size() ? self.controllers[index] : nullptr;
}

Controller* ControllerManager::createController(const CapsuleControllerDesc& desc)
{
    if (!desc.isValid())
    {
        PHYSICS3D_REPORT(kInvalidParameter, "The controller description is not valid");
        return nullptr;
    }
    ManagerData& self = Data(*this);
    Physics& physics = self.scene->getPhysics();
    Shape* shape =
        physics.createShape(Geometry::Capsule(desc.radius, 0.5f * desc.height), *desc.material);
    if (shape == nullptr)
        return nullptr;
    ControllerData* controller = KitNew<ControllerData>();
    controller->manager = &self;
    controller->shape = shape;
    controller->position = desc.position;
    const D3 up = FromVec(desc.upDirection);
    const double upLength = Length(up);
    controller->up = upLength > 0.0 ? ToVec(up * (1.0 / upLength)) : Vec3{0.0f, 1.0f, 0.0f};
    controller->rotation = AxisToUp(controller->up);
    controller->slopeLimit = desc.slopeLimit;
    controller->contactOffset = desc.contactOffset;
    controller->stepOffset = desc.stepOffset;
    controller->radius = desc.radius;
    controller->height = desc.height;
    controller->nonWalkableMode = desc.nonWalkableMode;
    controller->report = desc.reportCallback;
    controller->userData = desc.userData;
    controller->actor = physics.createRigidDynamic(
        Transform{controller->rotation, ToVec(FromExtended(desc.position))});
    controller->actor->setRigidBodyFlags(kRigidBodyKinematic);
    controller->actor->attachShape(*shape);
    self.scene->addActor(*controller->actor);
    self.controllers.push_back(controller);
    return controller;
}

ControllerManager* CreateControllerManager(Scene& scene)
{
    ManagerData* manager = KitNew<ManagerData>();
    manager->scene = &scene;
    return manager;
}
}  // namespace physics3d
