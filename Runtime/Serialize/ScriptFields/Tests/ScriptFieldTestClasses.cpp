/*
 * Describes the script-field test classes to the scripting runtime: each metadata block pairs
 * managed names with C++ members and sets the flags, attributes and interfaces that field
 * selection depends on. Plain classes and structs meant to be stored inside a script carry the
 * serializable flag, while the MonoBehaviour scripts that hold them set no type flags. Several
 * classes differ in one property only, so a changed outcome points to that property. The callback
 * classes append to one shared static log, which keeps the order of calls across objects.
 */
#include "Runtime/Serialize/ScriptFields/Tests/ScriptFieldTestClasses.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace FieldTests
{
// The three enums differ in underlying width: 1, 4 and 8 bytes. EveryKind uses the 8-byte one for
// its unsupported field.
TAVIX_MANAGED_ENUM_METADATA(SmallEnum, "Assembly-Game", "FieldTests", "SmallEnum");
TAVIX_MANAGED_ENUM_METADATA(IntEnum, "Assembly-Game", "FieldTests", "IntEnum");
TAVIX_MANAGED_ENUM_METADATA(LongEnum, "Assembly-Game", "FieldTests", "LongEnum");

TAVIX_MANAGED_CLASS_METADATA(Point, "Assembly-Game", "FieldTests", "Point")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("x", &Point::x);
    b.Field("y", &Point::y);
}

TAVIX_MANAGED_CLASS_METADATA(Segment, "Assembly-Game", "FieldTests", "Segment")
{
    b.Flags(kScriptingTypeSerializable);
    // Both ends are Points held by value, so a Segment flattens to from.x, from.y, to.x, to.y:
    // four 4-byte values.
    b.Field("from", &Segment::from);
    b.Field("to", &Segment::to);
}

void Inner::ctor()
{
    // A nonzero value tells an Inner whose constructor ran from one that is merely zero-filled.
    value = 7;
}

TAVIX_MANAGED_CLASS_METADATA(Inner, "Assembly-Game", "FieldTests", "Inner")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("value", &Inner::value);
    b.Field("label", &Inner::label);
    // The cast fixes the member pointer to the overload without parameters.
    b.Method(".ctor", static_cast<void (Inner::*)()>(&Inner::ctor));
}

TAVIX_MANAGED_CLASS_METADATA(Outer, "Assembly-Game", "FieldTests", "Outer")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("inner", &Outer::inner);
    b.Field("weight", &Outer::weight);
}

TAVIX_MANAGED_CLASS_METADATA(Node, "Assembly-Game", "FieldTests", "Node")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("value", &Node::value);
    b.Field("next", &Node::next);
    b.Field("children", &Node::children);
}

TAVIX_MANAGED_CLASS_METADATA(AbstractThing, "Assembly-Game", "FieldTests", "AbstractThing")
{
    // Serializable is set as well, so the abstract flag alone sets this class apart from the other
    // serializable ones.
    b.Flags(kScriptingTypeSerializable | kScriptingTypeAbstract);
    b.Field("value", &AbstractThing::value);
}

TAVIX_MANAGED_CLASS_METADATA(NotSerializable, "Assembly-Game", "FieldTests", "NotSerializable")
{
    // There is no Flags call here: the absent serializable flag is the point of this class, so
    // adding one would defeat its case in FilterSubject.
    b.Field("value", &NotSerializable::value);
}

TAVIX_MANAGED_CLASS_METADATA(EveryKind, "Assembly-Game", "FieldTests", "EveryKind")
{
    using C = EveryKind;
    // The calls follow the member order of the class; keep the two in step when adding a field.
    b.Field("flag", &C::flag);
    b.Field("letter", &C::letter);
    b.Field("sbyteValue", &C::sbyteValue);
    b.Field("byteValue", &C::byteValue);
    b.Field("shortValue", &C::shortValue);
    b.Field("ushortValue", &C::ushortValue);
    b.Field("intValue", &C::intValue);
    b.Field("uintValue", &C::uintValue);
    b.Field("longValue", &C::longValue);
    b.Field("ulongValue", &C::ulongValue);
    b.Field("floatValue", &C::floatValue);
    b.Field("doubleValue", &C::doubleValue);
    b.Field("small", &C::small);
    b.Field("medium", &C::medium);
    // Sits between stored fields on purpose of position: if a backend did write it, text and all
    // that follows would shift.
    b.Field("unsupported", &C::unsupported);
    b.Field("text", &C::text);
    b.Field("v2", &C::v2);
    b.Field("v3", &C::v3);
    b.Field("v4", &C::v4);
    b.Field("rect", &C::rect);
    b.Field("rotation", &C::rotation);
    b.Field("matrix", &C::matrix);
    b.Field("bounds", &C::bounds);
    b.Field("color", &C::color);
    b.Field("color32", &C::color32);
    b.Field("mask", &C::mask);
    b.Field("point", &C::point);
    b.Field("segment", &C::segment);
    b.Field("inner", &C::inner);
    b.Field("outer", &C::outer);
    b.Field("asset", &C::asset);
    b.Field("curve", &C::curve);
    b.Field("gradient", &C::gradient);
    b.Field("offset", &C::offset);
    b.Field("style", &C::style);
    b.Field("emptyStyle", &C::emptyStyle);
    // From here the element kinds repeat inside containers, some as arrays and some as lists, so
    // that both container forms are exercised. Strings get one of each.
    b.Field("flags", &C::flags);
    b.Field("letters", &C::letters);
    b.Field("sbytes", &C::sbytes);
    b.Field("bytes", &C::bytes);
    b.Field("shorts", &C::shorts);
    b.Field("ushorts", &C::ushorts);
    b.Field("ints", &C::ints);
    b.Field("uints", &C::uints);
    b.Field("longs", &C::longs);
    b.Field("ulongs", &C::ulongs);
    b.Field("floats", &C::floats);
    b.Field("doubles", &C::doubles);
    b.Field("smalls", &C::smalls);
    b.Field("mediums", &C::mediums);
    b.Field("texts", &C::texts);
    b.Field("textList", &C::textList);
    b.Field("v2s", &C::v2s);
    b.Field("v3s", &C::v3s);
    b.Field("v4s", &C::v4s);
    b.Field("rects", &C::rects);
    b.Field("rotations", &C::rotations);
    b.Field("matrices", &C::matrices);
    b.Field("boundsList", &C::boundsList);
    b.Field("colors", &C::colors);
    b.Field("color32s", &C::color32s);
    b.Field("masks", &C::masks);
    b.Field("points", &C::points);
    b.Field("segments", &C::segments);
    b.Field("inners", &C::inners);
    b.Field("outers", &C::outers);
    b.Field("assets", &C::assets);
    // The element type is the engine base class, so one list can mix objects of different derived
    // classes, unlike assets above.
    b.Field("objects", &C::objects);
    b.Field("curves", &C::curves);
    b.Field("gradients", &C::gradients);
    b.Field("offsets", &C::offsets);
    b.Field("styles", &C::styles);
}

TAVIX_MANAGED_CLASS_METADATA(References, "Assembly-Game", "FieldTests", "References")
{
    // The same object may fit this field and not the next: a TextAsset is an Object but not a
    // Texture2D.
    b.Field("anyObject", &References::anyObject);
    b.Field("texture", &References::texture);
}

TAVIX_MANAGED_CLASS_METADATA(Sequences, "Assembly-Game", "FieldTests", "Sequences")
{
    // A list can keep a capacity above its size, whereas an array has a fixed length and must be
    // replaced to change it.
    b.Field("values", &Sequences::values);
    b.Field("numbers", &Sequences::numbers);
}

// Static storage starts at zero, and the field marked literal below is backed by an ordinary
// variable too.
int32_t FilterSubject::s_Static;
int32_t FilterSubject::s_Constant;

TAVIX_MANAGED_CLASS_METADATA(FilterSubject, "Assembly-Game", "FieldTests", "FilterSubject")
{
    using C = FilterSubject;
    b.Field("publicField", &C::publicField);
    b.Field("privateField", &C::privateField, kScriptingFieldPrivate);
    // Has the same private flag as privateField; the attribute, chained onto this field's
    // registration, is the only difference between them.
    b.Field("privateMarked", &C::privateMarked, kScriptingFieldPrivate)
        .Attribute<TavixEngine::SerializeField>();
    b.Field("protectedField", &C::protectedField, kScriptingFieldFamily);
    // Public is kept beside the init-only bit, so access cannot be what decides this case.
    b.Field("readonlyField", &C::readonlyField, kScriptingFieldPublic | kScriptingFieldInitOnly);
    b.Field("notSerialized", &C::notSerialized,
            kScriptingFieldPublic | kScriptingFieldNotSerialized);
    // The managed name differs from the member name because a C++ identifier cannot contain a dot.
    b.Field("dotted.Name", &C::dottedName);
    b.Field("callback", &C::callback);
    b.Field("inner", &C::inner);
    b.Field("sameClass", &C::sameClass);
    b.Field("anything", &C::anything);
    b.Field("iterator", &C::iterator);
    b.Field("abstractThing", &C::abstractThing);
    b.Field("notSerializable", &C::notSerializable);
    b.Field("list", &C::list);
    // Statics are registered by the address of the variable itself, not by a pointer to member, as
    // they belong to no instance.
    b.StaticField("s_Static", &C::s_Static);
    b.StaticField("s_Constant", &C::s_Constant, kScriptingFieldPublic | kScriptingFieldLiteral);
}

TAVIX_MANAGED_CLASS_METADATA(PrivateBase, "Assembly-Game", "FieldTests", "PrivateBase")
{
    b.Field("basePrivate", &PrivateBase::basePrivate, kScriptingFieldPrivate);
    b.Field("basePublic", &PrivateBase::basePublic);
}

TAVIX_MANAGED_CLASS_METADATA(PrivateDerived, "Assembly-Game", "FieldTests", "PrivateDerived")
{
    // Set on the derived class alone. basePrivate and derivedPrivate have the same private flag,
    // so only the class that declares them tells them apart.
    b.Attribute<TavixEngine::SerializePrivateVariables>();
    b.Field("derivedPrivate", &PrivateDerived::derivedPrivate, kScriptingFieldPrivate);
}

TAVIX_MANAGED_CLASS_METADATA(CycleA, "Assembly-Game", "FieldTests", "CycleA")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("value", &CycleA::value);
    // The cycle takes two steps, CycleA to CycleB and back to CycleA. Neither class has a field of
    // its own type, so comparing a field with its declaring class alone does not reveal it.
    b.Field("other", &CycleA::other);
}

TAVIX_MANAGED_CLASS_METADATA(CycleB, "Assembly-Game", "FieldTests", "CycleB")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("other", &CycleB::other);
}

TAVIX_MANAGED_CLASS_METADATA(CycleHolder, "Assembly-Game", "FieldTests", "CycleHolder")
{
    b.Field("start", &CycleHolder::start);
}

TAVIX_MANAGED_CLASS_METADATA(Deep9, "Assembly-Game", "FieldTests", "Deep9")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("value", &Deep9::value);
}
// Builds the type and its managed name from one number: for 8, Deep##N gives Deep8 and "Deep" #N
// joins to "Deep8". Deep9 is written out above because it ends the chain with value instead of
// inner.
#define FIELD_TESTS_DEEP_STRUCT_METADATA(N)                                                        \
    TAVIX_MANAGED_CLASS_METADATA(Deep##N, "Assembly-Game", "FieldTests", "Deep" #N)                \
    {                                                                                              \
        b.Flags(kScriptingTypeSerializable);                                                       \
        b.Field("inner", &Deep##N::inner);                                                         \
    }
FIELD_TESTS_DEEP_STRUCT_METADATA(8)
FIELD_TESTS_DEEP_STRUCT_METADATA(7)
FIELD_TESTS_DEEP_STRUCT_METADATA(6)
FIELD_TESTS_DEEP_STRUCT_METADATA(5)
FIELD_TESTS_DEEP_STRUCT_METADATA(4)
FIELD_TESTS_DEEP_STRUCT_METADATA(3)
FIELD_TESTS_DEEP_STRUCT_METADATA(2)
FIELD_TESTS_DEEP_STRUCT_METADATA(1)
FIELD_TESTS_DEEP_STRUCT_METADATA(0)
#undef FIELD_TESTS_DEEP_STRUCT_METADATA

TAVIX_MANAGED_CLASS_METADATA(DeepStructs, "Assembly-Game", "FieldTests", "DeepStructs")
{
    // The integer at the bottom is reached through deep, then inner nine times (Deep0 to Deep8),
    // then value.
    b.Field("deep", &DeepStructs::deep);
}

TAVIX_MANAGED_CLASS_METADATA(Tree, "Assembly-Game", "FieldTests", "Tree")
{
    // Tree only supplies the starting Node; the nesting comes from Node's children list.
    b.Field("root", &Tree::root);
}

std::vector<std::string> WithCallbacks::s_Calls;

void Part::OnBeforeSerialize()
{
    // The counter belongs to this Part, while the log is shared with the owning script and other
    // Parts.
    ++before;
    WithCallbacks::s_Calls.push_back("part before " + std::to_string(value));
}

void Part::OnAfterDeserialize()
{
    ++after;
    // Logging value here shows whether the field was filled before the callback: "part after 4"
    // means it already held 4.
    WithCallbacks::s_Calls.push_back("part after " + std::to_string(value));
}

TAVIX_MANAGED_CLASS_METADATA(Part, "Assembly-Game", "FieldTests", "Part")
{
    b.Flags(kScriptingTypeSerializable);
    // The interface has to be named here, since the TAVIX_MANAGED_CLASS line in the class gives
    // only System::Object as its base.
    b.Interface<TavixEngine::ISerializationCallbackReceiver>();
    b.Field("value", &Part::value);
    // Both counters are private and carry no SerializeField attribute, like privateField in
    // FilterSubject.
    b.Field("before", &Part::before, kScriptingFieldPrivate);
    b.Field("after", &Part::after, kScriptingFieldPrivate);
    b.Method("OnBeforeSerialize", &Part::OnBeforeSerialize,
             kScriptingMethodPublic | kScriptingMethodVirtual);
    b.Method("OnAfterDeserialize", &Part::OnAfterDeserialize,
             kScriptingMethodPublic | kScriptingMethodVirtual);
}

void WithCallbacks::OnBeforeSerialize()
{
    // Without the "part " prefix, entries of the script stay distinct from those of its nested
    // Part in the same log.
    s_Calls.push_back("before " + std::to_string(value));
}

void WithCallbacks::OnAfterDeserialize()
{
    s_Calls.push_back("after " + std::to_string(value));
}

TAVIX_MANAGED_CLASS_METADATA(WithCallbacks, "Assembly-Game", "FieldTests", "WithCallbacks")
{
    b.Interface<TavixEngine::ISerializationCallbackReceiver>();
    b.Field("value", &WithCallbacks::value);
    b.Field("part", &WithCallbacks::part);
    // The managed names equal those of the interface methods, and both are flagged virtual,
    // matching the C++ overrides.
    b.Method("OnBeforeSerialize", &WithCallbacks::OnBeforeSerialize,
             kScriptingMethodPublic | kScriptingMethodVirtual);
    b.Method("OnAfterDeserialize", &WithCallbacks::OnAfterDeserialize,
             kScriptingMethodPublic | kScriptingMethodVirtual);
}
}  // namespace FieldTests
