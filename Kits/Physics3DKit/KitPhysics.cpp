// The physics object and its materials: the combine rule Bullet lacks is the
// kit's own, applied to every contact by the scene's world.

#include <algorithm>

#include "Kits/Physics3DKit/KitInternal.h"

namespace physics3d
{
// Blends the friction or restitution of two touching materials into one value, and creates, lists
// and frees the materials behind it. The public methods cast `this` to the kit's data types, so an
// object must really be a PhysicsData or MaterialData. The physics object keeps the list of its
// materials: createMaterial adds to it, Material::release takes out, and Physics::release frees
// what is left.
float CombineMaterialValues(int mode0, float a, int mode1, float b)
{
    // The higher mode number wins, so swapping the two materials gives the same result and the
    // numeric order of the constants is part of the rule. With a = 0.2 and b = 0.6, average gives
    // 0.4, min 0.2, multiply 0.12 and max 0.6; an unknown mode gives 0.
    switch (std::max(mode0, mode1))
    {
        case kCombineAverage:
            return (a + b) * 0.5f;
        case kCombineMin:
            return std::min(a, b);
        case kCombineMultiply:
            return a * b;
        case kCombineMax:
            return std::max(a, b);
        default:
            return 0.0f;
    }
}

void Physics::release()
{
    PhysicsData* self = static_cast<PhysicsData*>(this);
    if (!self->joints.empty())
        PHYSICS3D_REPORT(kInvalidOperation, "Physics released while joints remain");
    // The loop ends only because releasing a joint's owner takes the joint out of this list, hence
    // the size is read again on each turn.
    while (!self->joints.empty())
        self->joints[self->joints.size() - 1]->owner->release();
    KitDelete(self->worldBody);
    if (!self->materials.empty())
        PHYSICS3D_REPORT(kInvalidOperation, "Physics released while materials remain");
    // Deleted directly, not through Material::release, which would remove entries from the array
    // being walked.
    for (MaterialData* material : self->materials)
        KitDelete(material);
    KitDelete(self);
}

Foundation& Physics::getFoundation() const
{
    return *static_cast<const PhysicsData*>(this)->foundation;
}

const TolerancesScale& Physics::getTolerancesScale() const
{
    return static_cast<const PhysicsData*>(this)->scale;
}

Material* Physics::createMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    PhysicsData* self = static_cast<PhysicsData*>(this);
    // Checked before anything is allocated; callers must be ready for null once kMaxMaterials
    // exist.
    if (self->materials.size() >= kMaxMaterials)
    {
        PHYSICS3D_REPORT(kInvalidOperation, "Material limit reached");
        return nullptr;
    }
    MaterialData* material = KitNew<MaterialData>();
    material->physics = self;
    material->staticFriction = staticFriction;
    material->dynamicFriction = dynamicFriction;
    // Goes through the setter so that the range check applies here too; the two frictions are
    // stored as given.
    material->setRestitution(restitution);
    self->materials.push_back(material);
    return material;
}

uint32_t Physics::getNbMaterials() const
{
    return static_cast<const PhysicsData*>(this)->materials.size();
}

// Copies one page of the list. With 5 materials, size 4 and startIndex 3 it writes 2 pointers; a
// start at or past the end writes none and returns 0.
uint32_t Physics::getMaterials(Material** buffer, uint32_t size, uint32_t startIndex) const
{
    const KitArray<MaterialData*>& materials = static_cast<const PhysicsData*>(this)->materials;
    uint32_t written = 0;
    for (uint32_t i = startIndex; i < materials.size() && written < size; ++i)
        buffer[written++] = materials[i];
    return written;
}

void Material::release()
{
    MaterialData* self = static_cast<MaterialData*>(this);
    // Must leave the list before the delete, or Physics::release would delete it a second time.
    self->physics->materials.remove(self);
    KitDelete(self);
}

void Material::setStaticFriction(float value)
{
    static_cast<MaterialData*>(this)->staticFriction = value;
}

float Material::getStaticFriction() const
{
    return static_cast<const MaterialData*>(this)->staticFriction;
}

void Material::setDynamicFriction(float value)
{
    static_cast<MaterialData*>(this)->dynamicFriction = value;
}

float Material::getDynamicFriction() const
{
    return static_cast<const MaterialData*>(this)->dynamicFriction;
}

void Material::setRestitution(float value)
{
    // Written as a negated range test so that NaN fails it as well. 1.5 becomes 1, while -0.2 and
    // NaN become 0.
    if (!(value >= 0.0f && value <= 1.0f))
    {
        PHYSICS3D_REPORT(kDebugWarning, "Material restitution was clamped to [0,1]");
        value = value > 1.0f ? 1.0f : 0.0f;
    }
    static_cast<MaterialData*>(this)->restitution = value;
}

float Material::getRestitution() const
{
    return static_cast<const MaterialData*>(this)->restitution;
}

void Material::setFrictionCombineMode(int mode)
{
    static_cast<MaterialData*>(this)->frictionCombine = mode;
}

int Material::getFrictionCombineMode() const
{
    return static_cast<const MaterialData*>(this)->frictionCombine;
}

void Material::setRestitutionCombineMode(int mode)
{
    static_cast<MaterialData*>(this)->restitutionCombine = mode;
}

int Material::getRestitutionCombineMode() const
{
    return static_cast<const MaterialData*>(this)->restitutionCombine;
}

void Material::setFlags(uint16_t flags)
{
    static_cast<MaterialData*>(this)->flags = flags;
}

uint16_t Material::getFlags() const
{
    return static_cast<const MaterialData*>(this)->flags;
}
}  // namespace physics3d
