/*
 * Declares the enums, structs and classes whose fields the serialization tests exercise, from
 * single scalars to nested, cyclic and filtered cases. Every struct and class takes its managed
 * fields from a member list, an X macro whose field entries give a type, a name and flags.
 * TAVIX_MANAGED_MEMBERS expands the list inside the type, and the .cpp passes the same list to the
 * registration, so the two stay in step. Point and Segment come early because EveryKind holds them
 * by value. The two callback classes at the end write to one shared log.
 */
#pragma once
// Script classes of the script-field tests, in the game assembly of the test
// world (namespace FieldTests), and helpers that write and read their fields.

#include <cstdint>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/ScriptFields/SerializationCommands.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/LayerMask.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace FieldTests
{
// These aliases keep the member lists short. A type written in a list is one macro argument, so it
// must have no bare comma: List<Node*>* passes whole, but a template with two arguments would be
// split in two.
template <typename T>
using List = System::Collections::Generic::List<T>;
template <typename T>
using Array = System::ArrayOf<T>;

// The enumerators count up from 0, so kC is 2. The three enums differ in their underlying type,
// which makes them one, four and eight bytes wide.
enum class SmallEnum : uint8_t
{
    kA,
    kB,
    kC
};
TAVIX_MANAGED_ENUM(SmallEnum)
enum class IntEnum : int32_t
{
    kLow = -1,
    kHigh = 0x12345678
};
// Between them the two values use all four bytes: kLow is 0xFFFFFFFF as a bit pattern, and kHigh
// has four different bytes, so a dropped or swapped byte gives another value.
TAVIX_MANAGED_ENUM(IntEnum)
enum class LongEnum : int64_t
{
    kBig = 1
};
TAVIX_MANAGED_ENUM(LongEnum)

#define FIELD_TESTS_POINT_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, x, kScriptingFieldPublic)                                                    \
    X(Field, float, y, kScriptingFieldPublic)

// [Serializable] struct.
struct Point
{
    TAVIX_MANAGED_STRUCT(Point)
    TAVIX_MANAGED_MEMBERS(FIELD_TESTS_POINT_MEMBERS)
};

// Both fields have the same struct type, so a Segment comes down to four numbers: from.x, from.y,
// to.x, to.y. With from (1, 2.5) and to (3, 4.5), swapped ends show at once.
#define SEGMENT_MEMBERS(X)                                                                         \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, Point, from, kScriptingFieldPublic)                                                   \
    X(Field, Point, to, kScriptingFieldPublic)

// [Serializable] struct of structs.
struct Segment
{
    TAVIX_MANAGED_STRUCT(Segment)
    TAVIX_MANAGED_MEMBERS(SEGMENT_MEMBERS)
};

// Backslashes join the lines of a list before comments are removed, so a note inside it must use
// the block form; a line comment would swallow the entries after it. The MethodAs entry registers
// ctor as ".ctor", which is no C++ identifier, and its cast spells out the signature, so a change
// to ctor's parameters must be made there too.
#define INNER_MEMBERS(X)                                                                           \
    X(Flags, kScriptingTypeSerializable)                                                           \
    /* value 7 */                                                                                  \
    X(Field, int32_t, value, kScriptingFieldPublic)                                                \
    X(Field, System::String*, label, kScriptingFieldPublic)                                        \
    X(MethodAs, ".ctor", static_cast<void (Inner::*)()>(&Inner::ctor))

// [Serializable] class.
class Inner : public System::Object
{
    TAVIX_MANAGED_CLASS(Inner, System::Object)
    void ctor();  // value 7
    TAVIX_MANAGED_MEMBERS(INNER_MEMBERS)
};

// inner comes before weight, so in a stream the float follows the nested object's data. A reader
// that took too few or too many bytes for inner would get a wrong weight.
#define OUTER_MEMBERS(X)                                                                           \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, Inner*, inner, kScriptingFieldPublic)                                                 \
    X(Field, float, weight, kScriptingFieldPublic)

// [Serializable] class holding another.
class Outer : public System::Object
{
    TAVIX_MANAGED_CLASS(Outer, System::Object)
    TAVIX_MANAGED_MEMBERS(OUTER_MEMBERS)
};

// next and children reach the same class by different routes. A Node of value 1 with a next of
// value 2 and a child of value 3 keeps 1 and 3 when stored, while next is dropped whatever it
// points to.
#define FIELD_TESTS_NODE_MEMBERS(X)                                                                \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, value, kScriptingFieldPublic)                                                \
    X(Field, Node*, next, kScriptingFieldPublic)                                                   \
    X(Field, List<Node*>*, children, kScriptingFieldPublic)

// [Serializable] class that nests itself: a field of its own type (left out)
// and a list of its own type (stored down to the depth limit).
class Node : public System::Object
{
    TAVIX_MANAGED_CLASS(Node, System::Object)
    TAVIX_MANAGED_MEMBERS(FIELD_TESTS_NODE_MEMBERS)
};

#define ABSTRACT_THING_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSerializable | kScriptingTypeAbstract)                                  \
    X(Field, int32_t, value, kScriptingFieldPublic)

// [Serializable] but abstract; and a class without the attribute.
class AbstractThing : public System::Object
{
    TAVIX_MANAGED_CLASS(AbstractThing, System::Object)
    virtual void Do() = 0;
    TAVIX_MANAGED_MEMBERS(ABSTRACT_THING_MEMBERS)
};
// There is no Flags entry here. The single int field matches AbstractThing's, so what sets this
// class apart is the missing serializable flag; adding it would change the notSerializable case of
// FilterSubject.
#define NOT_SERIALIZABLE_MEMBERS(X) X(Field, int32_t, value, kScriptingFieldPublic)

class NotSerializable : public System::Object
{
    TAVIX_MANAGED_CLASS(NotSerializable, System::Object)
    TAVIX_MANAGED_MEMBERS(NOT_SERIALIZABLE_MEMBERS)
};

// Field order is part of the test data: moving, adding or removing an entry shifts what a streamed
// reader meets next. Single values come first, then arrays and lists, with the two containers
// shared out among the element types; System::String* is the one that has both. The field named
// unsupported has no command, so in the stored data text directly follows medium. The eight-byte
// width of LongEnum makes that case, as its value 1 would fit a single byte.
#define EVERY_KIND_MEMBERS(X)                                                                      \
    X(Field, bool, flag, kScriptingFieldPublic)                                                    \
    X(Field, char16_t, letter, kScriptingFieldPublic)                                              \
    X(Field, int8_t, sbyteValue, kScriptingFieldPublic)                                            \
    X(Field, uint8_t, byteValue, kScriptingFieldPublic)                                            \
    X(Field, int16_t, shortValue, kScriptingFieldPublic)                                           \
    X(Field, uint16_t, ushortValue, kScriptingFieldPublic)                                         \
    X(Field, int32_t, intValue, kScriptingFieldPublic)                                             \
    X(Field, uint32_t, uintValue, kScriptingFieldPublic)                                           \
    X(Field, int64_t, longValue, kScriptingFieldPublic)                                            \
    X(Field, uint64_t, ulongValue, kScriptingFieldPublic)                                          \
    X(Field, float, floatValue, kScriptingFieldPublic)                                             \
    X(Field, double, doubleValue, kScriptingFieldPublic)                                           \
    X(Field, SmallEnum, small, kScriptingFieldPublic)                                              \
    X(Field, IntEnum, medium, kScriptingFieldPublic)                                               \
    X(Field, LongEnum, unsupported, kScriptingFieldPublic) /* no command */                        \
    X(Field, System::String*, text, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::Vector2, v2, kScriptingFieldPublic)                                      \
    X(Field, TavixEngine::Vector3, v3, kScriptingFieldPublic)                                      \
    X(Field, TavixEngine::Vector4, v4, kScriptingFieldPublic)                                      \
    X(Field, TavixEngine::Rect, rect, kScriptingFieldPublic)                                       \
    X(Field, TavixEngine::Quaternion, rotation, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::Matrix4x4, matrix, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::Bounds, bounds, kScriptingFieldPublic)                                   \
    X(Field, TavixEngine::Color, color, kScriptingFieldPublic)                                     \
    X(Field, TavixEngine::Color32, color32, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::LayerMask, mask, kScriptingFieldPublic)                                  \
    X(Field, Point, point, kScriptingFieldPublic)                                                  \
    X(Field, Segment, segment, kScriptingFieldPublic)                                              \
    X(Field, Inner*, inner, kScriptingFieldPublic)                                                 \
    X(Field, Outer*, outer, kScriptingFieldPublic)                                                 \
    X(Field, TavixEngine::TextAsset*, asset, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::AnimationCurve*, curve, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::Gradient*, gradient, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::RectOffset*, offset, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::GUIStyle*, style, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::GUIStyle*, emptyStyle, kScriptingFieldPublic)                            \
    /* Arrays and lists. */                                                                        \
    X(Field, Array<bool>*, flags, kScriptingFieldPublic)                                           \
    X(Field, Array<char16_t>*, letters, kScriptingFieldPublic)                                     \
    X(Field, Array<int8_t>*, sbytes, kScriptingFieldPublic)                                        \
    X(Field, Array<uint8_t>*, bytes, kScriptingFieldPublic)                                        \
    X(Field, List<int16_t>*, shorts, kScriptingFieldPublic)                                        \
    X(Field, List<uint16_t>*, ushorts, kScriptingFieldPublic)                                      \
    X(Field, Array<int32_t>*, ints, kScriptingFieldPublic)                                         \
    X(Field, List<uint32_t>*, uints, kScriptingFieldPublic)                                        \
    X(Field, Array<int64_t>*, longs, kScriptingFieldPublic)                                        \
    X(Field, List<uint64_t>*, ulongs, kScriptingFieldPublic)                                       \
    X(Field, List<float>*, floats, kScriptingFieldPublic)                                          \
    X(Field, Array<double>*, doubles, kScriptingFieldPublic)                                       \
    X(Field, Array<SmallEnum>*, smalls, kScriptingFieldPublic)                                     \
    X(Field, List<IntEnum>*, mediums, kScriptingFieldPublic)                                       \
    X(Field, Array<System::String*>*, texts, kScriptingFieldPublic)                                \
    X(Field, List<System::String*>*, textList, kScriptingFieldPublic)                              \
    X(Field, Array<TavixEngine::Vector2>*, v2s, kScriptingFieldPublic)                             \
    X(Field, List<TavixEngine::Vector3>*, v3s, kScriptingFieldPublic)                              \
    X(Field, Array<TavixEngine::Vector4>*, v4s, kScriptingFieldPublic)                             \
    X(Field, Array<TavixEngine::Rect>*, rects, kScriptingFieldPublic)                              \
    X(Field, List<TavixEngine::Quaternion>*, rotations, kScriptingFieldPublic)                     \
    X(Field, Array<TavixEngine::Matrix4x4>*, matrices, kScriptingFieldPublic)                      \
    X(Field, List<TavixEngine::Bounds>*, boundsList, kScriptingFieldPublic)                        \
    X(Field, Array<TavixEngine::Color>*, colors, kScriptingFieldPublic)                            \
    X(Field, List<TavixEngine::Color32>*, color32s, kScriptingFieldPublic)                         \
    X(Field, Array<TavixEngine::LayerMask>*, masks, kScriptingFieldPublic)                         \
    X(Field, Array<Point>*, points, kScriptingFieldPublic)                                         \
    X(Field, List<Segment>*, segments, kScriptingFieldPublic)                                      \
    X(Field, Array<Inner*>*, inners, kScriptingFieldPublic)                                        \
    X(Field, List<Outer*>*, outers, kScriptingFieldPublic)                                         \
    X(Field, Array<TavixEngine::TextAsset*>*, assets, kScriptingFieldPublic)                       \
    X(Field, List<TavixEngine::Object*>*, objects, kScriptingFieldPublic)                          \
    X(Field, Array<TavixEngine::AnimationCurve*>*, curves, kScriptingFieldPublic)                  \
    X(Field, List<TavixEngine::Gradient*>*, gradients, kScriptingFieldPublic)                      \
    X(Field, Array<TavixEngine::RectOffset*>*, offsets, kScriptingFieldPublic)                     \
    X(Field, List<TavixEngine::GUIStyle*>*, styles, kScriptingFieldPublic)

// A script with a field of every kind the streamed backends store, in the
// order written.
class EveryKind : public TavixEngine::MonoBehaviour
{
    // Numbers, enums and structs lie inside the object itself, while strings, arrays, lists and
    // class instances are pointers to separate objects. Code that fills or compares the fields
    // must allow for null in the second group alone.
    TAVIX_MANAGED_CLASS(EveryKind, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(EVERY_KIND_MEMBERS)
};

// anyObject can point to an instance of any class derived from the engine's Object, whereas
// texture takes Texture2D or a class derived from it. The same target can therefore fit the first
// field and not the second.
#define REFERENCES_MEMBERS(X)                                                                      \
    X(Field, TavixEngine::Object*, anyObject, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Texture2D*, texture, kScriptingFieldPublic)

// References of a related and of an unrelated class.
class References : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(References, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(REFERENCES_MEMBERS)
};

// The fields are pointers, so identity means that the same list or array object is still there
// after a read. A list can change length in place and may own spare room, such as 3 values in
// storage for 4. An array's length is fixed: going from 2 numbers to 3 needs a new array.
#define SEQUENCES_MEMBERS(X)                                                                       \
    X(Field, List<float>*, values, kScriptingFieldPublic)                                          \
    X(Field, Array<int32_t>*, numbers, kScriptingFieldPublic)

// A list and an array, for their sizes, capacities and identities.
class Sequences : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Sequences, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(SEQUENCES_MEMBERS)
};

// The leading fields share the type int32_t, so a different answer from the filter comes from
// their flags, attributes or name, not their type. The pointer fields then keep the public flag
// and vary the type: Inner is serializable, AbstractThing is abstract and NotSerializable lacks
// the flag. FieldAs separates the two names, since "dotted.Name" is no C++ identifier and C++ code
// has to use dottedName. The Static entries also need definitions in the .cpp.
#define FILTER_SUBJECT_MEMBERS(X)                                                                  \
    X(Field, int32_t, publicField, kScriptingFieldPublic)                                          \
    X(Field, int32_t, privateField, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, privateMarked, kScriptingFieldPrivate) /* [SerializeField] */                \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    /* [SerializeField] */                                                                         \
    X(Field, int32_t, protectedField, kScriptingFieldFamily)                                       \
    X(Field, int32_t, readonlyField,                                                               \
      kScriptingFieldPublic | kScriptingFieldInitOnly) /* readonly */                              \
    X(Field, int32_t, notSerialized,                                                               \
      kScriptingFieldPublic | kScriptingFieldNotSerialized) /* [NonSerialized] */                  \
    X(FieldAs, "dotted.Name", int32_t, dottedName,                                                 \
      kScriptingFieldPublic)                                   /* named "dotted.Name" */           \
    X(Field, System::Action*, callback, kScriptingFieldPublic) /* delegate */                      \
    X(Field, Inner*, inner, kScriptingFieldPublic)                                                 \
    X(Field, FilterSubject*, sameClass,                                                            \
      kScriptingFieldPublic) /* its own type, an engine object: a reference */                     \
    X(Field, System::Object*, anything, kScriptingFieldPublic)                   /* no command */  \
    X(Field, System::Collections::IEnumerator*, iterator, kScriptingFieldPublic) /* no command */  \
    X(Field, AbstractThing*, abstractThing, kScriptingFieldPublic)               /* no command */  \
    X(Field, NotSerializable*, notSerializable, kScriptingFieldPublic)           /* no command */  \
    X(Field, List<int32_t>*, list, kScriptingFieldPublic)                                          \
    X(Static, int32_t, s_Static, kScriptingFieldPublic)                                            \
    X(Static, int32_t, s_Constant, kScriptingFieldPublic | kScriptingFieldLiteral) /* const */

// The field filter's cases, one field each.
class FilterSubject : public TavixEngine::MonoBehaviour
{
    // A field of the class's own type has another outcome here than in Node: FilterSubject is an
    // engine object, so sameClass is kept as a reference, while Node is a plain class and its next
    // is left out.
    TAVIX_MANAGED_CLASS(FilterSubject, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(FILTER_SUBJECT_MEMBERS)
};

// This list has no attribute entry, which makes the base the control case: the attribute that gets
// private fields stored sits in PRIVATE_DERIVED_MEMBERS and does not reach up to basePrivate.
#define PRIVATE_BASE_MEMBERS(X)                                                                    \
    X(Field, int32_t, basePrivate, kScriptingFieldPrivate)                                         \
    X(Field, int32_t, basePublic, kScriptingFieldPublic)

// [SerializePrivateVariables]: its private fields are stored, not those of
// its base.
class PrivateBase : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PrivateBase, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(PRIVATE_BASE_MEMBERS)
};
// ClassAttribute marks the class as a whole rather than one field. In a PrivateDerived object
// basePublic is stored because it is public and derivedPrivate because of the attribute, while
// basePrivate is not stored.
#define PRIVATE_DERIVED_MEMBERS(X)                                                                 \
    X(ClassAttribute, TavixEngine::SerializePrivateVariables)                                      \
    X(Field, int32_t, derivedPrivate, kScriptingFieldPrivate)

class PrivateDerived : public PrivateBase
{
    TAVIX_MANAGED_CLASS(PrivateDerived, PrivateBase)
    TAVIX_MANAGED_MEMBERS(PRIVATE_DERIVED_MEMBERS)
};

// [Serializable] classes that nest each other.
class CycleB;
// CycleA points to CycleB, which points back, so comparing a field's type with the class that
// declares it does not reveal the loop, as it would for Node::next. value is on the CycleA side
// alone, so every second level below CycleHolder carries a number. The forward declaration of
// CycleB is enough because the field is a pointer.
#define CYCLE_A_MEMBERS(X)                                                                         \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, value, kScriptingFieldPublic)                                                \
    X(Field, CycleB*, other, kScriptingFieldPublic)

class CycleA : public System::Object
{
    TAVIX_MANAGED_CLASS(CycleA, System::Object)
    TAVIX_MANAGED_MEMBERS(CYCLE_A_MEMBERS)
};
#define CYCLE_B_MEMBERS(X)                                                                         \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, CycleA*, other, kScriptingFieldPublic)

class CycleB : public System::Object
{
    TAVIX_MANAGED_CLASS(CycleB, System::Object)
    TAVIX_MANAGED_MEMBERS(CYCLE_B_MEMBERS)
};
#define CYCLE_HOLDER_MEMBERS(X) X(Field, CycleA*, start, kScriptingFieldPublic)

class CycleHolder : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CycleHolder, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(CYCLE_HOLDER_MEMBERS)
};

// The innermost struct comes first, as each outer one holds the next by value and needs its full
// definition. From DeepStructs the path to the int is deep, then inner nine times, then value.
#define DEEP9_MEMBERS(X)                                                                           \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, value, kScriptingFieldPublic)

// [Serializable] structs nested ten deep: Deep0 holds Deep1 ... Deep9 an int.
struct Deep9
{
    TAVIX_MANAGED_STRUCT(Deep9)
    TAVIX_MANAGED_MEMBERS(DEEP9_MEMBERS)
};
// The list of each DeepN; its InnerType is Deep(N+1).
#define FIELD_TESTS_DEEP_STRUCT_MEMBERS(X)                                                         \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, InnerType, inner, kScriptingFieldPublic)
// The second parameter is spelled Inner like the class above, but in this macro it stands for the
// argument: (8, Deep9) makes a struct Deep8 whose InnerType is Deep9. The alias lets one member
// list serve nine structs that differ only in the type held. That list must stay defined after
// this macro is removed, because the .cpp registers the structs with it.
#define FIELD_TESTS_DEEP_STRUCT(N, Inner)                                                          \
    struct Deep##N                                                                                 \
    {                                                                                              \
        TAVIX_MANAGED_STRUCT(Deep##N)                                                              \
        using InnerType = Inner;                                                                   \
        TAVIX_MANAGED_MEMBERS(FIELD_TESTS_DEEP_STRUCT_MEMBERS)                                     \
    };
// The order must run from 8 down to 0. With 7 before 8, Deep8 would be unknown when Deep7 takes it
// by value, and the build would fail.
FIELD_TESTS_DEEP_STRUCT(8, Deep9)
FIELD_TESTS_DEEP_STRUCT(7, Deep8)
FIELD_TESTS_DEEP_STRUCT(6, Deep7)
FIELD_TESTS_DEEP_STRUCT(5, Deep6)
FIELD_TESTS_DEEP_STRUCT(4, Deep5)
FIELD_TESTS_DEEP_STRUCT(3, Deep4)
FIELD_TESTS_DEEP_STRUCT(2, Deep3)
FIELD_TESTS_DEEP_STRUCT(1, Deep2)
FIELD_TESTS_DEEP_STRUCT(0, Deep1)
#undef FIELD_TESTS_DEEP_STRUCT
#define DEEP_STRUCTS_MEMBERS(X) X(Field, Deep0, deep, kScriptingFieldPublic)

class DeepStructs : public TavixEngine::MonoBehaviour
{
    // Nesting by value cannot hold a null or form a cycle, so every DeepStructs object contains
    // all ten structs. In Tree and CycleHolder the chain in memory is as long as the objects make
    // it.
    TAVIX_MANAGED_CLASS(DeepStructs, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(DEEP_STRUCTS_MEMBERS)
};

// Of Node's two routes to itself, children is the one that leads deeper: a root of value 1 whose
// children hold 2 and 3 makes two levels, and a child of 2 would start a third.
#define TREE_MEMBERS(X) X(Field, Node*, root, kScriptingFieldPublic)

// A script whose serializable class nests itself through a list.
class Tree : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Tree, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(TREE_MEMBERS)
};

// The Interface entry repeats the second C++ base, which the TAVIX_MANAGED_CLASS line leaves out,
// and the Method entries register the two overrides as public and virtual. before and after count
// the calls on one object, whereas the shared log shows the order across objects.
#define PART_MEMBERS(X)                                                                            \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Interface, TavixEngine::ISerializationCallbackReceiver)                                      \
    X(Field, int32_t, value, kScriptingFieldPublic)                                                \
    X(Field, int32_t, before, kScriptingFieldPrivate)                                              \
    X(Field, int32_t, after, kScriptingFieldPrivate)                                               \
    X(Method, OnBeforeSerialize, kScriptingMethodPublic | kScriptingMethodVirtual)                 \
    X(Method, OnAfterDeserialize, kScriptingMethodPublic | kScriptingMethodVirtual)

// Records its callbacks, and so does its nested part.
class Part : public System::Object, public TavixEngine::ISerializationCallbackReceiver
{
    TAVIX_MANAGED_CLASS(Part, System::Object)
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;
    TAVIX_MANAGED_MEMBERS(PART_MEMBERS)
};
// part points to a class with callbacks of its own, so a script and its nested object can both
// report. Like the other MonoBehaviour lists here, this one has no Flags entry.
#define WITH_CALLBACKS_MEMBERS(X)                                                                  \
    X(Interface, TavixEngine::ISerializationCallbackReceiver)                                      \
    X(Field, int32_t, value, kScriptingFieldPublic)                                                \
    X(Field, Part*, part, kScriptingFieldPublic)                                                   \
    X(Method, OnBeforeSerialize, kScriptingMethodPublic | kScriptingMethodVirtual)                 \
    X(Method, OnAfterDeserialize, kScriptingMethodPublic | kScriptingMethodVirtual)

class WithCallbacks : public TavixEngine::MonoBehaviour,
                      public TavixEngine::ISerializationCallbackReceiver
{
    TAVIX_MANAGED_CLASS(WithCallbacks, TavixEngine::MonoBehaviour)
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;
    // s_Calls stays outside the member list as a plain C++ static, so it is no field of the
    // managed class. It gathers entries from every Part and WithCallbacks object, and the
    // callbacks never empty it; a test that compares the whole log has to clear it first.
    TAVIX_MANAGED_MEMBERS(WITH_CALLBACKS_MEMBERS)
    // What the callbacks saw, in order ("before 3", "after 3", "part before 4").
    static std::vector<std::string> s_Calls;
};
}  // namespace FieldTests
