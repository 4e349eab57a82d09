/*
 * Turns a terrain's tree prototypes into records ready for drawing and tidies the placed trees.
 * RebuildPrototypeData releases the old material copies, fills one record per prototype through
 * SetUpPrototype, then notifies the terrain data. A prefab with a mesh and renderer gets private
 * material copies from SetUpBillboardMaterial; one with a LOD group gets none. Records own their
 * copies through raw pointers, so the copies must be destroyed before the records go. Records and
 * prototypes share indices, which TreeInstance::index refers to.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/BillboardRenderer.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
FastPropertyName s_Color, s_Cutoff, s_HalfOverCutoff, s_BendTree;
// Exists to run the Init calls during static initialisation. It stays below the names because
// statics of one file initialise in order of declaration.
[[maybe_unused]] const bool s_TreeNamesQueued =
    (FastPropertyName::Init(&s_Color, "_Color"), FastPropertyName::Init(&s_Cutoff, "_Cutoff"),
     FastPropertyName::Init(&s_HalfOverCutoff, "_HalfOverCutoff"),
     FastPropertyName::Init(&s_BendTree, "_TerrainEngineBendTree"), true);

// The array keeps its size and its entries become null, so a second call cannot destroy a copy
// twice; readers have to skip null entries.
void DestroyCopies(dynamic_array<Material*>& copies)
{
    for (Material*& copy : copies)
    {
        DestroySingleObject(copy);
        copy = nullptr;
    }
}

void DestroyMaterialCopies(TreePrototypeData& record)
{
    DestroyCopies(record.billboardMaterials);
    DestroyCopies(record.materials);
}

// A tree prefab's warning, with the prefab as context.
void WarnTree(const GameObject& prefab, const char* format)
{
    WarningStringObject(FormatString(format, prefab.GetName()).c_str(), prefab.GetInstanceID());
}

// Whether every slot of the renderer has a material.
bool CheckMaterials(const Renderer& renderer, const GameObject& prefab)
{
    // SetUpPrototype relies on a true result for a mesh tree: there is at least one slot, and each
    // slot's material can be dereferenced without another null test.
    const int count = renderer.GetMaterialCount();
    if (count == 0)
    {
        WarnTree(prefab, "The tree %s couldn't be instanced because it has no material.");
        return false;
    }
    for (int j = 0; j < count; ++j)
        if (renderer.GetMaterialID(j).Deref() == nullptr)
        {
            WarnTree(prefab,
                     "The tree %s couldn't be instanced because one of the materials is missing.");
            return false;
        }
    return true;
}

// Slot j's colour, cutoff factor, material copy and billboard copy; false
// when the material's shader has no billboard shader to switch the copy to.
bool SetUpBillboardMaterial(TreePrototypeData& record, int j, Material& material)
{
    // An index outside the arrays counts as success, so the caller gives no shader warning for it.
    if (j < 0 || size_t(j) >= record.materials.size())
        return true;
    record.colors[size_t(j)] = material.HasProperty(s_Color.index)
                                   ? material.GetColor(s_Color.index)
                                   : ColorRGBA(1, 1, 1, 1);
    // A cutoff of 0.25 gives 2 and one of 0.5 gives 1, the same as the fallback without the
    // property.
    record.halfOverCutoff[size_t(j)] =
        material.HasProperty(s_Cutoff.index) ? 0.5f / material.GetFloat(s_Cutoff.index) : 1.0f;
    // The slot's earlier copy goes first, as overwriting the pointer would leave it without an
    // owner. Copies also keep the shader switch below away from the prefab's own material.
    DestroySingleObject(record.materials[size_t(j)]);
    record.materials[size_t(j)] = Material::CreateMaterialCopy(material, kHideFlagHideAndDontSave);
    DestroySingleObject(record.billboardMaterials[size_t(j)]);
    Material* billboard = Material::CreateMaterialCopy(material, kHideFlagHideAndDontSave);
    record.billboardMaterials[size_t(j)] = billboard;
    Shader* shader = billboard->GetShader();
    Shader* billboardShader =
        shader != nullptr ? shader->GetDependency("BillboardShader") : nullptr;
    // The copy stays in its slot with the shader it came with; SetUpPrototype answers false with a
    // warning and still accepts the tree.
    if (billboardShader == nullptr)
        return false;
    billboard->SetShader(billboardShader);
    billboard->SetColor(s_Color.index, record.colors[size_t(j)]);
    billboard->SetFloat(s_HalfOverCutoff.index, record.halfOverCutoff[size_t(j)]);
    Matrix4x4f identity;
    identity.SetIdentity();
    billboard->SetMatrix(s_BendTree.index, identity);
    return true;
}
}  // namespace

int TreeDatabase::OwnerID() const
{
    return m_TerrainData != nullptr ? m_TerrainData->GetInstanceID() : 0;
}

bool TreeDatabase::SetUpPrototype(TreePrototypeData& record, const TreePrototype& prototype)
{
    // A false return can leave the record partly filled; RebuildPrototypeData then destroys its
    // copies and resets it.
    record.kind = TreeKind::None;
    GameObject* prefab = prototype.prefab.Deref();
    TAVIX_FAIL_IF_OBJECT(prefab == nullptr,
                         "A tree couldn't be loaded because the prefab is missing.", OwnerID(),
                         false);
    TAVIX_FAIL_IF_OBJECT(!prefab->IsPersistent(),
                         FormatString("Tree '%s' couldn't be selected because it is not an asset.",
                                      prefab->GetName())
                             .c_str(),
                         OwnerID(), false);
    record.prefab = prototype.prefab;
    auto* filter = static_cast<MeshFilter*>(prefab->QueryComponentDerivedFrom(ClassID(MeshFilter)));
    auto* renderer = static_cast<Renderer*>(prefab->QueryComponentDerivedFrom(ClassID(Renderer)));
    auto* group = static_cast<LODGroup*>(prefab->QueryComponentDerivedFrom(ClassID(LODGroup)));
    Mesh* mesh = filter != nullptr ? filter->GetSharedMeshPPtr().Deref() : nullptr;
    // Mesh and renderer take precedence: a prefab that also has a LOD group becomes a mesh tree
    // and the group is ignored.
    if (mesh != nullptr && renderer != nullptr)
    {
        if (!CheckMaterials(*renderer, *prefab))
            return false;
        record.kind = TreeKind::MeshTree;
        record.mesh = PPtr<Mesh>(mesh);
        const size_t slots = size_t(renderer->GetMaterialCount());
        record.materials.resize_initialized(slots, nullptr);
        record.billboardMaterials.resize_initialized(slots, nullptr);
        record.colors.resize_initialized(slots, ColorRGBA(1, 1, 1, 1));
        record.halfOverCutoff.resize_initialized(slots, 1.0f);
        for (int j = 0; j < int(slots); ++j)
            if (!SetUpBillboardMaterial(record, j, *renderer->GetMaterialID(j).Deref()))
                WarnTree(*prefab, "The tree %s must use the Nature/Soft Occlusion shader. "
                                  "Otherwise billboarding/lighting will not work correctly.");
        record.bounds = mesh->GetBounds();
    }
    else if (group == nullptr)
    {
        WarnTree(*prefab, "The tree %s couldn't be instanced because the prefab contains no valid "
                          "mesh renderer.");
        return false;
    }
    else
    {
        PPtr<BillboardRenderer> billboard;
        const int levels = group->GetLODCount();
        for (int j = 0; j < levels; ++j)
            for (const LODRenderer& entry : group->GetLOD(j).renderers)
            {
                Renderer* member = entry.renderer.Deref();
                // A missing renderer gets class 0 and reaches the last branch, so an empty LOD
                // entry refuses the tree just as a wrong renderer type does.
                const int classID = member != nullptr ? member->GetClassID() : 0;
                if (member != nullptr && IsDerivedFromClassID(classID, ClassID(MeshRenderer)))
                {
                    if (!CheckMaterials(*member, *prefab))
                        return false;
                }
                else if (member != nullptr &&
                         IsDerivedFromClassID(classID, ClassID(BillboardRenderer)))
                {
                    billboard = PPtr<BillboardRenderer>(static_cast<BillboardRenderer*>(member));
                    if (j != levels - 1)
                    {
                        WarnTree(*prefab, "The tree %s couldn't be instanced because billboard "
                                          "can only appear as the last LOD.");
                        return false;
                    }
                }
                else
                {
                    WarnTree(*prefab,
                             "The tree %s couldn't be instanced because one of its LODs contains "
                             "renderer of type other than MeshRenderer and BillboardRenderer.");
                    return false;
                }
            }
        // The material arrays stay empty for this kind, which is how TreeImposter::RenderPrototype
        // comes to leave LOD trees out of its texture.
        record.kind = TreeKind::LODTree;
        record.lodGroup = PPtr<LODGroup>(group);
        record.billboardRenderer = billboard;
        MinMaxAABB box;
        LODGroup::CalculateLocalBounds(box, *group);
        // A group with nothing to bound has a box of no size at its origin.
        if (box.m_Min.x <= box.m_Max.x && box.m_Min.y <= box.m_Max.y && box.m_Min.z <= box.m_Max.z)
            record.bounds = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }
    const Vector3f& c = record.bounds.m_Center;
    const Vector3f& e = record.bounds.m_Extent;
    // Example: centre (0.5, 4, 0) and extent (2, 5, 1.5) give height 10 and top 9. The sides lie
    // at most 2.5 from the origin along x and 1.5 along z, so the width is 1.9 × 2.5 = 4.75 and
    // the aspect 0.475. Measuring from the origin and not the box centre widens the billboard of a
    // tree that stands off its pivot.
    record.treeHeight = 2.0f * e.y;
    record.treeTop = c.y + e.y;
    record.treeWidth = 1.9f * std::max({std::fabs(c.x - e.x), std::fabs(c.x + e.x),
                                        std::fabs(c.z - e.z), std::fabs(c.z + e.z)});
    record.aspect = record.treeWidth / record.treeHeight;
    record.bendFactor = prototype.bendFactor;
    return true;
}

void TreeDatabase::RebuildPrototypeData()
{
    // Has to come before clear(), which would drop the raw pointers and leave the copies
    // undestroyed.
    ReleaseMaterials();
    m_PrototypeData.clear();
    m_PrototypeData.resize(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
        if (!SetUpPrototype(m_PrototypeData[i], m_TreePrototypes[i]))
        {
            // The record stays as a default one of kind None, so later indices don't shift: if the
            // second of three prototypes fails, trees with index 2 still find the third.
            DestroyMaterialCopies(m_PrototypeData[i]);
            m_PrototypeData[i] = TreePrototypeData();
        }
    if (m_TerrainData != nullptr)
        m_TerrainData->UpdateUsers(TerrainChangedFlags::Everything);
}

void TreeDatabase::RemoveInvalidInstances()
{
    // Counts prototypes, not records, so this also works before RebuildPrototypeData has run.
    // Trees of a prototype whose set-up failed are kept.
    const int prototypes = int(m_TreePrototypes.size());
    std::vector<int> invalid;
    size_t kept = 0;
    for (size_t i = 0; i < m_Instances.size(); ++i)
    {
        TreeInstance& instance = m_Instances[i];
        instance.position.x = std::clamp(instance.position.x, 0.0f, 1.0f);
        instance.position.y = std::clamp(instance.position.y, 0.0f, 1.0f);
        instance.position.z = std::clamp(instance.position.z, 0.0f, 1.0f);
        if (instance.index < 0 || instance.index >= prototypes)
        {
            invalid.push_back(instance.index);
            continue;
        }
        // Compacts in place and keeps the order; kept never passes i, so no unread tree is
        // overwritten. With two prototypes, the indices 0, 5, 1, 5 become 0, 1.
        if (kept != i)
            m_Instances[kept] = instance;
        ++kept;
    }
    m_Instances.resize(kept);
    // unique drops adjacent duplicates only, hence the sort: the two 5s above end as one message.
    std::sort(invalid.begin(), invalid.end());
    invalid.erase(std::unique(invalid.begin(), invalid.end()), invalid.end());
    for (int index : invalid)
        ErrorStringObject(FormatString("Tree removed: invalid prototype %d", index).c_str(),
                          OwnerID());
}

void TreeDatabase::ReleaseMaterials()
{
    for (TreePrototypeData& record : m_PrototypeData)
        DestroyMaterialCopies(record);
}

Matrix4x4f TreeDatabase::BuildInstanceMatrix(const TreePrototypeData& record,
                                             const Vector3f& worldPosition,
                                             const TreeInstance& instance)
{
    Quaternionf rotation = Quaternionf::Identity();
    // A turn about the y axis; a quaternion takes half the angle, so a rotation of pi/2 gives y
    // and w of about 0.707.
    if (record.kind == TreeKind::LODTree)
        rotation = Quaternionf(0.0f, std::sin(instance.rotation / 2.0f), 0.0f,
                               std::cos(instance.rotation / 2.0f));
    Matrix4x4f matrix;
    matrix.SetTRS(worldPosition, rotation,
                  Vector3f(instance.widthScale, instance.heightScale, instance.widthScale));
    return matrix;
}
