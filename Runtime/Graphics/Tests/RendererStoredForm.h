#pragma once
// The renderer part of every renderer's stored form, for renderers set up as
// SetUpStoredFormRenderer leaves them, and the older form of classes that
// stored their mesh as "m_LodMesh".

#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/ObjectTypes/ClassTable.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

// Cast shadows 2, no received shadows, lightmap 5 at (2, 2, 0.5, 0.25), two
// material slots remapped to sub-meshes 1 and 0, sorting order -10.
inline void SetUpStoredFormRenderer(Renderer& r)
{
    r.SetCastShadows(2);
    r.SetReceiveShadows(false);
    r.SetLightmapIndex(5);
    r.SetLightmapST(Vector4f(2, 2, 0.5f, 0.25f));
    r.SetMaterialCount(2);
    r.SetSubsetIndex(0, 1);
    r.SetSubsetIndex(1, 0);
    r.SetSortingOrder(-10);
}

inline void RendererFields(ByteBuilder& b, bool useLightProbes)
{
    b.Reference(0, 0);      // game object
    b.U8(1).Align();        // enabled
    b.U8(2).U8(0).Align();  // cast shadows, receive shadows
    b.U16(5).U16(0xFFFF);   // lightmap indices
    b.F32(2).F32(2).F32(0.5f).F32(0.25f);
    b.F32(1).F32(1).F32(0).F32(0);
    b.U32(2).Reference(0, 0).Reference(0, 0);  // materials
    b.U32(2).U32(1).U32(0);                    // sub-mesh remap
    b.Reference(0, 0);                         // static batch root
    b.U8(useLightProbes ? 1 : 0).Align();
    b.I32(1);                      // reflection probe usage
    b.Reference(0, 0).Align();     // probe anchor
    b.I32(0).U16(0xFFF6).Align();  // sorting layer, order -10
}

// An object of class T as older files stored it: the game object, then the
// mesh under its former field name.
template <class T>
struct FormerMeshFieldForm
{
    PPtr<Mesh> mesh;
    static const char* GetTypeString() { return FindClassTableRow(T::kClassID)->name; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        PPtr<GameObject> gameObject;
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(mesh, "m_LodMesh");
    }
};

// Reads that older form, naming the mesh, into the object through its tree.
template <class T>
void ReadFormerMeshFieldForm(T& object, Mesh* mesh)
{
    FormerMeshFieldForm<T> form{mesh};
    TypeTree tree;
    TypeTreeTransfer generate(tree, kNoTransferOptions, nullptr, 0);
    generate.Transfer(form, "Base");
    const StreamBytes bytes = WriteStreamBytes([&](BinaryWriteTransfer& t) { form.Transfer(t); });
    ReadObjectByTypeTree(tree, bytes, object);
}
