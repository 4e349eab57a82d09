/*
 * Pairs four float weights with four bone indices in a fixed layout of 32 bytes. Both kinds of
 * equality compare the indices exactly and differ only in how they compare the weights as a
 * Vector4. Nothing here checks index ranges or normalises weights.
 */
#pragma once
// TavixEngine.BoneWeight: four weights, then four bone indices.

#include <cstddef>
#include <cstdint>

#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
// The order of this list sets the order of the fields in memory, which the assertion at the end
// checks.
#define BONE_WEIGHT_MEMBERS(X)                                                                     \
    X(Field, float, m_Weight0, kScriptingFieldPrivate)                                             \
    X(Field, float, m_Weight1, kScriptingFieldPrivate)                                             \
    X(Field, float, m_Weight2, kScriptingFieldPrivate)                                             \
    X(Field, float, m_Weight3, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, m_BoneIndex0, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, m_BoneIndex1, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, m_BoneIndex2, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, m_BoneIndex3, kScriptingFieldPrivate)                                        \
    X(Methods, Equals, GetHashCode)

struct BoneWeight
{
    TAVIX_MANAGED_STRUCT(BoneWeight)

    TAVIX_MANAGED_MEMBERS(BONE_WEIGHT_MEMBERS)

    float get_weight0() const { return m_Weight0; }
    // Setters store the value as given and leave the other slots alone, so the four weights need
    // not add up to 1.
    void set_weight0(float value) { m_Weight0 = value; }
    float get_weight1() const { return m_Weight1; }
    void set_weight1(float value) { m_Weight1 = value; }
    float get_weight2() const { return m_Weight2; }
    void set_weight2(float value) { m_Weight2 = value; }
    float get_weight3() const { return m_Weight3; }
    void set_weight3(float value) { m_Weight3 = value; }
    int32_t get_boneIndex0() const { return m_BoneIndex0; }
    void set_boneIndex0(int32_t value) { m_BoneIndex0 = value; }
    int32_t get_boneIndex1() const { return m_BoneIndex1; }
    void set_boneIndex1(int32_t value) { m_BoneIndex1 = value; }
    int32_t get_boneIndex2() const { return m_BoneIndex2; }
    void set_boneIndex2(int32_t value) { m_BoneIndex2 = value; }
    int32_t get_boneIndex3() const { return m_BoneIndex3; }
    void set_boneIndex3(int32_t value) { m_BoneIndex3 = value; }

    // Builds a temporary vector so that both equality forms can borrow Vector4's rules.
    Vector4 Weights() const { return {m_Weight0, m_Weight1, m_Weight2, m_Weight3}; }
    // Compares slot by slot: indices 1, 2, 0, 0 and 2, 1, 0, 0 differ although they name the same
    // bones.
    bool SameIndices(const BoneWeight& other) const
    {
        return m_BoneIndex0 == other.m_BoneIndex0 && m_BoneIndex1 == other.m_BoneIndex1 &&
               m_BoneIndex2 == other.m_BoneIndex2 && m_BoneIndex3 == other.m_BoneIndex3;
    }

    int32_t GetHashCode() const
    {
        // The unequal shifts make the slot count. With weight hashes 3 and 1 the first two terms
        // give 96 ^ 16 = 112; swapped they give 32 ^ 48 = 16.
        return CombineHash4(m_BoneIndex0, m_BoneIndex1, m_BoneIndex2, m_BoneIndex3) ^
               ShiftLeft(FloatHash(m_Weight0), 5) ^ ShiftLeft(FloatHash(m_Weight1), 4) ^
               (FloatHash(m_Weight2) >> 4) ^ (FloatHash(m_Weight3) >> 3);
    }
    // Indices equal and the weights equal by Vector4::Equals.
    bool Equals(System::Object* other) const;
};

// Indices equal and the weights equal under the Vector4 equality operator.
inline bool operator==(const BoneWeight& a, const BoneWeight& b)
{
    return a.SameIndices(b) && a.Weights() == b.Weights();
}
// Defined as the negation so that the two operators cannot disagree.
inline bool operator!=(const BoneWeight& a, const BoneWeight& b)
{
    return !(a == b);
}

// Four floats fill bytes 0 to 15 and index i sits at 16 + 4 * i, so the last is at 28 and the size
// is 32.
static_assert(sizeof(BoneWeight) == 32 && offsetof(BoneWeight, m_Weight3) == 12 &&
              offsetof(BoneWeight, m_BoneIndex0) == 16 && offsetof(BoneWeight, m_BoneIndex3) == 28);
}  // namespace TavixEngine
