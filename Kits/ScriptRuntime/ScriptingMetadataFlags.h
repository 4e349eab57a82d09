/*
 * Gives numbers to the attributes and type codes that describe managed types and their members.
 * Attribute values are bits to combine with OR, except that the access level of a field or method
 * is a number held in the low three bits. Element type codes are plain numbers.
 */
#pragma once
// Attribute flags of managed types, fields and methods, and the element type
// codes of type descriptors, with the values of the common metadata standard.

#include <cstdint>

enum ScriptingTypeAttributes : uint32_t
{
    kScriptingTypePublic = 0x1,
    kScriptingTypeInterface = 0x20,
    kScriptingTypeAbstract = 0x80,
    kScriptingTypeSealed = 0x100,
    kScriptingTypeSerializable = 0x2000,
};

enum ScriptingFieldAttributes : uint16_t
{
    kScriptingFieldPrivate = 0x1,
    kScriptingFieldFamily = 0x4,
    kScriptingFieldPublic = 0x6,
    // Mask before comparing: a public static field has 0x16, and 0x16 & 0x7 gives 0x6. Testing the
    // bits of Public alone would also accept Family, since 0x4 & 0x6 is not zero.
    kScriptingFieldAccessMask = 0x7,
    kScriptingFieldStatic = 0x10,
    kScriptingFieldInitOnly = 0x20,
    kScriptingFieldLiteral = 0x40,
    kScriptingFieldNotSerialized = 0x80,
};

enum ScriptingMethodAttributes : uint16_t
{
    kScriptingMethodPrivate = 0x1,
    kScriptingMethodFamily = 0x4,
    kScriptingMethodPublic = 0x6,
    kScriptingMethodAccessMask = 0x7,
    kScriptingMethodStatic = 0x10,
    kScriptingMethodFinal = 0x20,
    kScriptingMethodVirtual = 0x40,
    kScriptingMethodHideBySig = 0x80,
    kScriptingMethodNewSlot = 0x100,
    kScriptingMethodAbstract = 0x400,
    kScriptingMethodSpecialName = 0x800,
    kScriptingMethodRTSpecialName = 0x1000,
};

// Compare these with ==, never as bits: 3 (Char) contains the bits of 1 and 2. The prefix is
// shared with ScriptingTypeAttributes.
enum ScriptingElementType : uint8_t
{
    kScriptingTypeVoid = 1,
    kScriptingTypeBoolean = 2,
    kScriptingTypeChar = 3,
    kScriptingTypeI1 = 4,
    kScriptingTypeU1 = 5,
    kScriptingTypeI2 = 6,
    kScriptingTypeU2 = 7,
    kScriptingTypeI4 = 8,
    kScriptingTypeU4 = 9,
    kScriptingTypeI8 = 10,
    kScriptingTypeU8 = 11,
    kScriptingTypeR4 = 12,
    kScriptingTypeR8 = 13,
    kScriptingTypeString = 14,
    kScriptingTypeValueType = 17,
    kScriptingTypeClass = 18,
    kScriptingTypeArray = 20,
    kScriptingTypeGenericInstance = 21,
    kScriptingTypeIntPtr = 24,
    kScriptingTypeObject = 28,
    kScriptingTypeSZArray = 29,
    kScriptingTypeMethodGenericParameter = 30,
};
