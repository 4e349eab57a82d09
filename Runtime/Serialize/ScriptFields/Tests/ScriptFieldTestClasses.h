#pragma once
// Script classes of the script-field tests, in the game assembly of the test
// world (namespace FieldTests), and helpers that write and read their fields.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemCollections.h"
#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Platform/ClassLibrary/SystemString.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/ScriptingAPI/Color.h"
#include "Runtime/ScriptingAPI/Geometry.h"
#include "Runtime/ScriptingAPI/LayerMask.h"
#include "Runtime/ScriptingAPI/Rotation.h"
#include "Runtime/ScriptingAPI/SerializationAttributes.h"
#include "Runtime/ScriptingAPI/ValueWrappers.h"
#include "Runtime/ScriptingAPI/Vector.h"
#include "Runtime/Serialize/ScriptFields/SerializationCommands.h"

namespace FieldTests
{
template <typename T>
using List = System::Collections::Generic::List<T>;
template <typename T>
using Array = System::ArrayOf<T>;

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
TAVIX_MANAGED_ENUM(IntEnum)
enum class LongEnum : int64_t
{
    kBig = 1
};
TAVIX_MANAGED_ENUM(LongEnum)

// [Serializable] struct.
struct Point
{
    TAVIX_MANAGED_STRUCT(Point)
    int32_t x;
    float y;
};

// [Serializable] struct of structs.
struct Segment
{
    TAVIX_MANAGED_STRUCT(Segment)
    Point from;
    Point to;
};

// [Serializable] class.
class Inner : public System::Object
{
    TAVIX_MANAGED_CLASS(Inner, System::Object)
    void ctor();  // value 7
    int32_t value;
    System::String* label;
};

// [Serializable] class holding another.
class Outer : public System::Object
{
    TAVIX_MANAGED_CLASS(Outer, System::Object)
    Inner* inner;
    float weight;
};

// [Serializable] class that nests itself: a field of its own type (left out)
// and a list of its own type (stored down to the depth limit).
class Node : public System::Object
{
    TAVIX_MANAGED_CLASS(Node, System::Object)
    int32_t value;
    Node* next;
    List<Node*>* children;
};

// [Serializable] but abstract; and a class without the attribute.
class AbstractThing : public System::Object
{
    TAVIX_MANAGED_CLASS(AbstractThing, System::Object)
    virtual void Do() = 0;
    int32_t value;
};
class NotSerializable : public System::Object
{
    TAVIX_MANAGED_CLASS(NotSerializable, System::Object)
    int32_t value;
};

// A script with a field of every kind the streamed backends store, in the
// order written.
class EveryKind : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(EveryKind, TavixEngine::MonoBehaviour)
    bool flag;
    char16_t letter;
    int8_t sbyteValue;
    uint8_t byteValue;
    int16_t shortValue;
    uint16_t ushortValue;
    int32_t intValue;
    uint32_t uintValue;
    int64_t longValue;
    uint64_t ulongValue;
    float floatValue;
    double doubleValue;
    SmallEnum small;
    IntEnum medium;
    LongEnum unsupported;  // no command
    System::String* text;
    TavixEngine::Vector2 v2;
    TavixEngine::Vector3 v3;
    TavixEngine::Vector4 v4;
    TavixEngine::Rect rect;
    TavixEngine::Quaternion rotation;
    TavixEngine::Matrix4x4 matrix;
    TavixEngine::Bounds bounds;
    TavixEngine::Color color;
    TavixEngine::Color32 color32;
    TavixEngine::LayerMask mask;
    Point point;
    Segment segment;
    Inner* inner;
    Outer* outer;
    TavixEngine::TextAsset* asset;
    TavixEngine::AnimationCurve* curve;
    TavixEngine::Gradient* gradient;
    TavixEngine::RectOffset* offset;
    TavixEngine::GUIStyle* style;
    TavixEngine::GUIStyle* emptyStyle;
    // Arrays and lists.
    Array<bool>* flags;
    Array<char16_t>* letters;
    Array<int8_t>* sbytes;
    Array<uint8_t>* bytes;
    List<int16_t>* shorts;
    List<uint16_t>* ushorts;
    Array<int32_t>* ints;
    List<uint32_t>* uints;
    Array<int64_t>* longs;
    List<uint64_t>* ulongs;
    List<float>* floats;
    Array<double>* doubles;
    Array<SmallEnum>* smalls;
    List<IntEnum>* mediums;
    Array<System::String*>* texts;
    List<System::String*>* textList;
    Array<TavixEngine::Vector2>* v2s;
    List<TavixEngine::Vector3>* v3s;
    Array<TavixEngine::Vector4>* v4s;
    Array<TavixEngine::Rect>* rects;
    List<TavixEngine::Quaternion>* rotations;
    Array<TavixEngine::Matrix4x4>* matrices;
    List<TavixEngine::Bounds>* boundsList;
    Array<TavixEngine::Color>* colors;
    List<TavixEngine::Color32>* color32s;
    Array<TavixEngine::LayerMask>* masks;
    Array<Point>* points;
    List<Segment>* segments;
    Array<Inner*>* inners;
    List<Outer*>* outers;
    Array<TavixEngine::TextAsset*>* assets;
    List<TavixEngine::Object*>* objects;
    Array<TavixEngine::AnimationCurve*>* curves;
    List<TavixEngine::Gradient*>* gradients;
    Array<TavixEngine::RectOffset*>* offsets;
    List<TavixEngine::GUIStyle*>* styles;
};

// References of a related and of an unrelated class.
class References : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(References, TavixEngine::MonoBehaviour)
    TavixEngine::Object* anyObject;
    TavixEngine::Texture2D* texture;
};

// A list and an array, for their sizes, capacities and identities.
class Sequences : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Sequences, TavixEngine::MonoBehaviour)
    List<float>* values;
    Array<int32_t>* numbers;
};

// The field filter's cases, one field each.
class FilterSubject : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(FilterSubject, TavixEngine::MonoBehaviour)
    int32_t publicField;
    int32_t privateField;
    int32_t privateMarked;  // [SerializeField]
    int32_t protectedField;
    int32_t readonlyField;     // readonly
    int32_t notSerialized;     // [NonSerialized]
    int32_t dottedName;        // named "dotted.Name"
    System::Action* callback;  // delegate
    Inner* inner;
    FilterSubject* sameClass;                    // its own type, an engine object: a reference
    System::Object* anything;                    // no command
    System::Collections::IEnumerator* iterator;  // no command
    AbstractThing* abstractThing;                // no command
    NotSerializable* notSerializable;            // no command
    List<int32_t>* list;
    static int32_t s_Static;
    static int32_t s_Constant;  // const
};

// [SerializePrivateVariables]: its private fields are stored, not those of
// its base.
class PrivateBase : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PrivateBase, TavixEngine::MonoBehaviour)
    int32_t basePrivate;
    int32_t basePublic;
};
class PrivateDerived : public PrivateBase
{
    TAVIX_MANAGED_CLASS(PrivateDerived, PrivateBase)
    int32_t derivedPrivate;
};

// [Serializable] classes that nest each other.
class CycleB;
class CycleA : public System::Object
{
    TAVIX_MANAGED_CLASS(CycleA, System::Object)
    int32_t value;
    CycleB* other;
};
class CycleB : public System::Object
{
    TAVIX_MANAGED_CLASS(CycleB, System::Object)
    CycleA* other;
};
class CycleHolder : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CycleHolder, TavixEngine::MonoBehaviour)
    CycleA* start;
};

// [Serializable] structs nested ten deep: Deep0 holds Deep1 ... Deep9 an int.
struct Deep9
{
    TAVIX_MANAGED_STRUCT(Deep9)
    int32_t value;
};
#define FIELD_TESTS_DEEP_STRUCT(N, Inner)                                                          \
    struct Deep##N                                                                                 \
    {                                                                                              \
        TAVIX_MANAGED_STRUCT(Deep##N)                                                              \
        Inner inner;                                                                               \
    };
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
class DeepStructs : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DeepStructs, TavixEngine::MonoBehaviour)
    Deep0 deep;
};

// A script whose serializable class nests itself through a list.
class Tree : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Tree, TavixEngine::MonoBehaviour)
    Node* root;
};

// Records its callbacks, and so does its nested part.
class Part : public System::Object, public TavixEngine::ISerializationCallbackReceiver
{
    TAVIX_MANAGED_CLASS(Part, System::Object)
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;
    int32_t value;
    int32_t before;
    int32_t after;
};
class WithCallbacks : public TavixEngine::MonoBehaviour,
                      public TavixEngine::ISerializationCallbackReceiver
{
    TAVIX_MANAGED_CLASS(WithCallbacks, TavixEngine::MonoBehaviour)
    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;
    int32_t value;
    Part* part;
    // What the callbacks saw, in order ("before 3", "after 3", "part before 4").
    static std::vector<std::string> s_Calls;
};
}  // namespace FieldTests
