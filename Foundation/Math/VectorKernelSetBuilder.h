#pragma once
// Builds a VectorKernelSet from one implementation of the kernels: a class
// naming them as static members (MultiplyMatrices4x4, MultiplyMatrixArray4x4,
// MultiplyMatrixArrayWithBase4x4, TransformVertices<channels, extraBytes>,
// TransformSprite<variant>, Skin<bones, channels>). Included by the kernel
// implementations only.

#include "Foundation/Math/VectorKernels.h"

template <class Kernels, int Channels, int... ExtraBytes>
constexpr void FillTransformVertices(VectorKernelSet& set)
{
    ((set.transformVertices[TransformVerticesKernelIndex(Channels, ExtraBytes)] =
          Kernels::template TransformVertices<Channels, ExtraBytes>),
     ...);
}

template <class Kernels, int Bones, int BoneSlot>
constexpr void FillSkin(VectorKernelSet& set)
{
    set.skin[BoneSlot][0] = Kernels::template Skin<Bones, 0>;
    set.skin[BoneSlot][1] = Kernels::template Skin<Bones, 1>;
    set.skin[BoneSlot][2] = Kernels::template Skin<Bones, 2>;
}

template <class Kernels>
constexpr VectorKernelSet MakeVectorKernelSet(const char* name)
{
    VectorKernelSet set{};
    set.name = name;
    set.multiplyMatrices4x4 = Kernels::MultiplyMatrices4x4;
    set.multiplyMatrixArray4x4 = Kernels::MultiplyMatrixArray4x4;
    set.multiplyMatrixArrayWithBase4x4 = Kernels::MultiplyMatrixArrayWithBase4x4;
    FillTransformVertices<Kernels, 0, 0, 4, 8, 12, 16, 20>(set);
    FillTransformVertices<Kernels, 1, 0, 4, 8, 12, 16, 20>(set);
    FillTransformVertices<Kernels, 2, 0, 4, 8, 12, 16, 20>(set);
    set.transformSprite[0] = Kernels::template TransformSprite<0>;
    set.transformSprite[1] = Kernels::template TransformSprite<1>;
    set.transformSprite[2] = Kernels::template TransformSprite<2>;
    FillSkin<Kernels, 1, 0>(set);
    FillSkin<Kernels, 2, 1>(set);
    FillSkin<Kernels, 4, 2>(set);
    return set;
}
