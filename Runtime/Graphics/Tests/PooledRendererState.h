/*
 * Compares two renderers getter by getter, the expected one on the right, and changes neither. The
 * checks are non-fatal expectations, so one call reports the fields that differ together instead
 * of stopping at the first. Plain values go through their getters, the transform is compared as
 * raw bytes, and the property block is compared by its presence and then by its counts and hash.
 */
#pragma once
// Comparing one-frame renderers on everything culling and the render loops
// read of them, so that a renderer in a reused pool block can be checked
// against one made in a clean block with the same arguments.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Shaders/PropertyBlock.h"

inline void ExpectSameRendererState(IntermediateRenderer& reused, IntermediateRenderer& fresh)
{
    EXPECT_EQ(reused.GetRendererType(), fresh.GetRendererType());
    // The whole struct is compared as memory, so padding bytes count too: two infos with equal
    // members still differ here if their unused bytes were not set alike.
    EXPECT_EQ(
        std::memcmp(&reused.GetTransformInfo(), &fresh.GetTransformInfo(), sizeof(TransformInfo)),
        0)
        << "matrix, bounds and transform type";
    EXPECT_EQ(reused.IsTransformDirty(), fresh.IsTransformDirty());
    EXPECT_EQ(reused.IsBoundsDirty(), fresh.IsBoundsDirty());
    EXPECT_EQ(reused.IsVisibleInScene(), fresh.IsVisibleInScene());
    // The index is streamed into the message, since both rounds fail on the same source line
    // otherwise.
    for (int which = 0; which < 2; ++which)
    {
        EXPECT_EQ(reused.GetLightmapIndex(which), fresh.GetLightmapIndex(which)) << which;
        EXPECT_EQ(reused.GetLightmapST(which), fresh.GetLightmapST(which)) << which;
    }
    EXPECT_EQ(reused.GetCastShadows(), fresh.GetCastShadows());
    EXPECT_EQ(reused.GetReceiveShadows(), fresh.GetReceiveShadows());
    EXPECT_EQ(reused.GetReflectionProbeUsage(), fresh.GetReflectionProbeUsage());
    EXPECT_EQ(reused.GetLightProbeUsage(), fresh.GetLightProbeUsage());
    EXPECT_EQ(reused.GetLightProbeSlot(), fresh.GetLightProbeSlot());
    EXPECT_EQ(reused.GetProbeAnchor(), fresh.GetProbeAnchor());
    EXPECT_EQ(reused.GetSortingKey(), fresh.GetSortingKey());
    EXPECT_EQ(reused.GetSceneHandle(), fresh.GetSceneHandle());
    EXPECT_EQ(reused.GetCustomSortOrder(), fresh.GetCustomSortOrder());
    EXPECT_EQ(reused.GetLayer(), fresh.GetLayer());
    EXPECT_EQ(reused.GetLayerMask(), fresh.GetLayerMask());
    EXPECT_EQ(reused.GetMaterialCount(), fresh.GetMaterialCount());
    // Only slot 0 is compared, for the material here and for the subset below. The call is made
    // even if the counts above differ.
    EXPECT_EQ(reused.GetMaterialID(0), fresh.GetMaterialID(0));
    EXPECT_EQ(reused.GetMesh(), fresh.GetMesh());
    EXPECT_EQ(reused.GetSubsetIndex(0), fresh.GetSubsetIndex(0));
    EXPECT_EQ(reused.CanBatch(), fresh.CanBatch());
    // The pointers themselves may differ between two renderers, so only whether a block is set is
    // compared here.
    EXPECT_EQ(reused.GetPropertyBlock() == nullptr, fresh.GetPropertyBlock() == nullptr);
    const PropertyBlock& reusedProperties = reused.GetProperties();
    const PropertyBlock& freshProperties = fresh.GetProperties();
    // Equal counts with an unequal hash point to values that differ rather than to a property left
    // over.
    EXPECT_EQ(reusedProperties.GetPropertyCount(), freshProperties.GetPropertyCount());
    EXPECT_EQ(reusedProperties.GetWordCount(), freshProperties.GetWordCount());
    EXPECT_EQ(reusedProperties.GetHash(), freshProperties.GetHash());
}
