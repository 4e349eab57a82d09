// Height fields: a grid of 16-bit heights that terrain collides with, shared
// by the shapes that use it like the meshes are. Rows run along x, columns
// along z; a sample's tessellation bit turns each cell's diagonal from
// (0, 1)-(1, 0) to (0, 0)-(1, 1). Bullet's terrain shape (centred on its bounds) is placed so that
// sample (0, 0) lies at the geometry's origin.

#include <algorithm>

#include "Kits/Physics3DKit/KitInternal.h"

namespace physics3d
{
Geometry Geometry::HeightFieldGeometry(HeightField* field, float heightScale, float rowScale,
                                       float columnScale)
{
    Geometry geometry;
    geometry.type = kGeometryHeightField;
    geometry.heightField = field;
    geometry.meshScale = Vec3{rowScale, heightScale, columnScale};
    return geometry;
}

btTransform GeometryFrame(const Geometry& geometry)
{
    if (geometry.type != kGeometryHeightField || geometry.heightField == nullptr)
        return btTransform::getIdentity();
    const auto& field = *static_cast<const HeightFieldData*>(geometry.heightField);
    const Vec3& k = geometry.meshScale;
    const float middle = 0.5f * float(field.lowest + field.highest) * k.y;
    return btTransform(btQuaternion::getIdentity(),
                       btVector3(0.5f * float(field.rows - 1) * k.x, middle,
                                 0.5f * float(field.columns - 1) * k.z));
}

HeightField* Physics::createHeightField(const HeightFieldDesc& desc)
{
    if (desc.nbRows < 2 || desc.nbColumns < 2 || desc.samples.data == nullptr ||
        desc.samples.stride < sizeof(HeightFieldSample) ||
        uint64_t(desc.nbRows) * desc.nbColumns > 0x10000000u)
    {
        PHYSICS3D_REPORT(kInvalidParameter, "createHeightField: the description is not valid");
        return nullptr;
    }
    HeightFieldData* field = KitNew<HeightFieldData>();
    field->rows = desc.nbRows;
    field->columns = desc.nbColumns;
    field->heights.resize(desc.nbRows * desc.nbColumns);
    field->diagonalFromFirst =
        (static_cast<const HeightFieldSample*>(desc.samples.data)->materialIndex0 &
         kHeightFieldTessellationBit) != 0;
    field->lowest = 32767;
    field->highest = -32768;
    // Bullet reads x (the row) fastest.
    for (uint32_t row = 0; row < desc.nbRows; ++row)
        for (uint32_t column = 0; column < desc.nbColumns; ++column)
        {
            const auto& sample = *reinterpret_cast<const HeightFieldSample*>(
                static_cast<const uint8_t*>(desc.samples.data) +
                size_t(row * desc.nbColumns + column) * desc.samples.stride);
            field->heights[column * desc.nbRows + row] = sample.height;
            field->lowest = std::min<int>(field->lowest, sample.height);
            field->highest = std::max<int>(field->highest, sample.height);
        }
    return field;
}

void HeightField::release()
{
    auto* self = static_cast<HeightFieldData*>(this);
    if (self->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        KitDelete(self);
}

uint32_t HeightField::getNbRows() const
{
    return static_cast<const HeightFieldData*>(this)->rows;
}

uint32_t HeightField::getNbColumns() const
{
    return static_cast<const HeightFieldData*>(this)->columns;
}

int16_t HeightField::getHeight(uint32_t row, uint32_t column) const
{
    const auto& self = *static_cast<const HeightFieldData*>(this);
    return row < self.rows && column < self.columns ? self.heights[column * self.rows + row] : 0;
}

uint32_t HeightField::getReferenceCount() const
{
    return static_cast<const HeightFieldData*>(this)->references.load();
}
}  // namespace physics3d
