/*
 * Finds a class by its name text and calls methods on it by name, choosing among overloads at run
 * time. InvokeMember gathers the methods that Admits and ArgumentFits let through, picks the one
 * MoreSpecific prefers, passes the arguments through Converted and invokes it. Fits and Widens
 * hold the conversion rules for both the gathering and the ranking, so a change to them affects
 * which methods are found and which one wins. FindDeclaredInstanceMethod is a separate, stricter
 * lookup within one class that neither widens nor boxes.
 */
#include "Kits/ClassLibrary/SystemType.h"

#include <cstring>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
namespace
{
using Reflection::BindingFlags;

bool Has(BindingFlags flags, BindingFlags flag)
{
    // True when any bit is shared, so asking for Default, which is 0, gives false.
    return (static_cast<int32_t>(flags) & static_cast<int32_t>(flag)) != 0;
}

// The primitive kind that values of the class carry (an enum's is its
// underlying type's), or 0 for other classes.
int32_t PrimitiveKind(const ScriptingClass* klass)
{
    // An enum is replaced by its underlying class before the primitive test, so an enum over a
    // 32-bit integer reports kScriptingTypeI4. Callers that must tell enums from plain primitives
    // test the enum flag themselves.
    if ((klass->flags & kScriptingClassEnum) != 0)
        klass = klass->elementClass;
    if ((klass->flags & kScriptingClassPrimitive) == 0)
        return 0;
    const int32_t kind = klass->type.elementType;
    // This relies on the kinds from Boolean to R8 being consecutive constants. A primitive class
    // with an element type outside them gives 0 as well.
    return kind >= kScriptingTypeBoolean && kind <= kScriptingTypeR8 ? kind : 0;
}

// The widening conversions between primitive kinds: from a kind, the kinds
// every value of it converts to without loss of range.
bool Widens(int32_t from, int32_t to)
{
    if (from == to)
        return true;
    // Each row has to name its targets in full or hand on to another row, because the caller makes
    // a single lookup and does not chain conversions. Range is kept but precision may not be: the
    // 32-bit integer 16777217 becomes 16777216 as a float.
    switch (from)
    {
        case kScriptingTypeChar:
        case kScriptingTypeU2:
            return to == kScriptingTypeU4 || to == kScriptingTypeI4 || to == kScriptingTypeU8 ||
                   to == kScriptingTypeI8 || to == kScriptingTypeR4 || to == kScriptingTypeR8 ||
                   (from == kScriptingTypeU2 && to == kScriptingTypeChar);
        case kScriptingTypeU1:
            // Every target of the 16-bit unsigned row also holds a byte, so that row is reused and
            // only the extra kinds are named.
            return to == kScriptingTypeChar || to == kScriptingTypeU2 || to == kScriptingTypeI2 ||
                   Widens(kScriptingTypeU2, to);
        case kScriptingTypeI1:
            return to == kScriptingTypeI2 || Widens(kScriptingTypeI2, to);
        case kScriptingTypeI2:
            return to == kScriptingTypeI4 || to == kScriptingTypeI8 || to == kScriptingTypeR4 ||
                   to == kScriptingTypeR8;
        case kScriptingTypeU4:
            return to == kScriptingTypeU8 || to == kScriptingTypeI8 || to == kScriptingTypeR4 ||
                   to == kScriptingTypeR8;
        case kScriptingTypeI4:
            return to == kScriptingTypeI8 || to == kScriptingTypeR4 || to == kScriptingTypeR8;
        case kScriptingTypeU8:
        case kScriptingTypeI8:
            return to == kScriptingTypeR4 || to == kScriptingTypeR8;
        case kScriptingTypeR4:
            return to == kScriptingTypeR8;
        // Boolean ends here: it converts to itself alone, through the equality test at the top.
        default:
            return false;
    }
}

bool IsObjectClass(const ScriptingClass* klass)
{
    // Interfaces have no parent either, so the flag is needed to keep them from being taken for
    // the root class.
    return klass->parent == nullptr && (klass->flags & kScriptingClassInterface) == 0;
}

// Whether a value of class `from` can be passed for a parameter of class `to`.
bool Fits(const ScriptingClass* from, const ScriptingClass* to)
{
    // Everything fits the root class, value types included, since arguments arrive boxed.
    if (from == to || IsObjectClass(to))
        return true;
    const int32_t toKind = PrimitiveKind(to);
    // For a plain primitive parameter only the kinds count. An enum argument takes part with its
    // underlying kind, so one over a 32-bit integer fits a 64-bit integer parameter.
    if (toKind != 0 && (to->flags & kScriptingClassEnum) == 0)
    {
        const int32_t fromKind = PrimitiveKind(from);
        return fromKind != 0 && Widens(fromKind, toKind);
    }
    // An enum parameter takes, besides its own class, just its exact underlying class: no widening
    // and no other enum.
    if ((to->flags & kScriptingClassEnum) != 0)
        return from == to->elementClass;
    return ScriptRuntimeClassIsSubclassOf(from, to);
}

bool ArgumentFits(Object* argument, const ScriptingClass* parameter)
{
    // Null has no class to test, so it is let through before the lookup.
    return argument == nullptr || Fits(ScriptRuntimeObjectGetClass(argument), parameter);
}

bool SameParameters(const ScriptingMethod* a, const ScriptingMethod* b)
{
    // The counts must agree before the loop, which indexes both parameter lists with one counter.
    // Return types are not compared.
    if (a->parameterCount != b->parameterCount)
        return false;
    for (int32_t i = 0; i < a->parameterCount; ++i)
        if (a->parameterTypes[i]->klass != b->parameterTypes[i]->klass)
            return false;
    return true;
}

// a is at least as specific as b in every parameter and more in one.
bool MoreSpecific(const ScriptingMethod* a, const ScriptingMethod* b)
{
    bool better = false;
    // Both methods must have the same number of parameters, which holds for the candidates of
    // InvokeMember. (int, object) beats (long, object), while (int, object) and (object, int) do
    // not beat each other, as each loses one position.
    for (int32_t i = 0; i < a->parameterCount; ++i)
    {
        const ScriptingClass* pa = a->parameterTypes[i]->klass;
        const ScriptingClass* pb = b->parameterTypes[i]->klass;
        if (pa == pb)
            continue;
        if (!Fits(pa, pb))
            return false;
        better = true;
    }
    return better;
}

bool Admits(const ScriptingMethod* method, const ScriptingClass* owner, const ScriptingClass* klass,
            BindingFlags flags)
{
    if ((method->runtimeFlags &
         (kScriptingMethodGenericDefinition | kScriptingMethodInterfaceThunk)) != 0)
        return false;
    const bool isStatic = (method->flags & kScriptingMethodStatic) != 0;
    // The flags must name both a kind and an access: Public alone admits nothing, while Instance |
    // Public admits public instance methods.
    if (!Has(flags, isStatic ? BindingFlags::Static : BindingFlags::Instance))
        return false;
    // Static methods of base classes and private methods of base classes are not seen.
    const uint16_t access = method->flags & kScriptingMethodAccessMask;
    if (owner != klass && (isStatic || access == kScriptingMethodPrivate))
        return false;
    // Every access other than public, such as protected, counts as NonPublic.
    return Has(flags,
               access == kScriptingMethodPublic ? BindingFlags::Public : BindingFlags::NonPublic);
}

// The argument in the parameter's own form: primitive values widened into a
// box of the parameter's class, everything else unchanged.
Object* Converted(Object* argument, ScriptingClass* parameter)
{
    if (argument == nullptr)
        return nullptr;
    ScriptingClass* from = ScriptRuntimeObjectGetClass(argument);
    const int32_t fromKind = PrimitiveKind(from);
    const int32_t toKind = PrimitiveKind(parameter);
    // References, structs and exact matches keep their box. An enum passed for its underlying type
    // goes on, because its class differs from the parameter's although the kinds are equal.
    if (from == parameter || fromKind == 0 || toKind == 0)
        return argument;
    const void* data = ScriptRuntimeUnbox(argument);
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    double real = 0;
    bool isUnsigned = false;
    bool isReal = false;
    // The value is read at the exact width of its kind into one of three carriers: signed,
    // unsigned or real. The flags record which one holds it.
    switch (fromKind)
    {
        case kScriptingTypeBoolean:
            integer = *static_cast<const bool*>(data);
            break;
        case kScriptingTypeChar:
            unsignedInteger = *static_cast<const char16_t*>(data);
            isUnsigned = true;
            break;
        case kScriptingTypeI1:
            integer = *static_cast<const int8_t*>(data);
            break;
        case kScriptingTypeU1:
            unsignedInteger = *static_cast<const uint8_t*>(data);
            isUnsigned = true;
            break;
        case kScriptingTypeI2:
            integer = *static_cast<const int16_t*>(data);
            break;
        case kScriptingTypeU2:
            unsignedInteger = *static_cast<const uint16_t*>(data);
            isUnsigned = true;
            break;
        case kScriptingTypeI4:
            integer = *static_cast<const int32_t*>(data);
            break;
        case kScriptingTypeU4:
            unsignedInteger = *static_cast<const uint32_t*>(data);
            isUnsigned = true;
            break;
        case kScriptingTypeI8:
            integer = *static_cast<const int64_t*>(data);
            break;
        case kScriptingTypeU8:
            unsignedInteger = *static_cast<const uint64_t*>(data);
            isUnsigned = true;
            break;
        case kScriptingTypeR4:
            real = *static_cast<const float*>(data);
            isReal = true;
            break;
        case kScriptingTypeR8:
            real = *static_cast<const double*>(data);
            isReal = true;
            break;
        default:
            return argument;
    }
    // Integer targets can then read one variable. A 64-bit unsigned value above the signed range
    // turns negative here, so the U8, R4 and R8 cases go back to unsignedInteger: the largest one
    // would otherwise become -1 as a double.
    if (isUnsigned)
        integer = static_cast<int64_t>(unsignedInteger);
    // All members start at the same address, so &value points at the result whichever one was
    // written.
    union
    {
        char16_t c;
        int16_t i2;
        uint16_t u2;
        int32_t i4;
        uint32_t u4;
        int64_t i8;
        uint64_t u8;
        float r4;
        double r8;
    } value{};
    switch (toKind)
    {
        case kScriptingTypeChar:
            value.c = static_cast<char16_t>(integer);
            break;
        case kScriptingTypeI2:
            value.i2 = static_cast<int16_t>(integer);
            break;
        case kScriptingTypeU2:
            value.u2 = static_cast<uint16_t>(integer);
            break;
        case kScriptingTypeI4:
            value.i4 = static_cast<int32_t>(integer);
            break;
        case kScriptingTypeU4:
            value.u4 = static_cast<uint32_t>(integer);
            break;
        case kScriptingTypeI8:
            value.i8 = integer;
            break;
        case kScriptingTypeU8:
            value.u8 = isUnsigned ? unsignedInteger : static_cast<uint64_t>(integer);
            break;
        case kScriptingTypeR4:
            value.r4 = isReal       ? static_cast<float>(real)
                       : isUnsigned ? static_cast<float>(unsignedInteger)
                                    : static_cast<float>(integer);
            break;
        case kScriptingTypeR8:
            value.r8 = isReal       ? real
                       : isUnsigned ? static_cast<double>(unsignedInteger)
                                    : static_cast<double>(integer);
            break;
        // The kinds without a case, boolean and the two 8-bit ones, are reached by no widening but
        // from themselves, so the argument's value already has the right width and its box is
        // kept.
        default:
            return argument;
    }
    return ScriptRuntimeBox(parameter, &value);
}

[[noreturn]] void ThrowMissingMethod(const ScriptingClass* klass, const std::string& name)
{
    std::string message = "Method '" + TypeFullName(klass) + "." + name + "' not found.";
    Throw(New<MissingMethodException>(String::New(message.c_str())));
}
}  // namespace

Object* Type::InvokeMember(String* name, Reflection::BindingFlags invokeAttr, Object* target,
                           ArrayOf<Object*>* args)
{
    if (name == nullptr)
        Throw(New<ArgumentNullException>(String::New("name")));
    ScriptingClass* klass = GetScriptingClassOfType();
    const std::string methodName = name->ToUTF8();
    // A null argument array means a call without arguments.
    const int32_t count = args != nullptr ? args->get_Length() : 0;
    Object** arguments = args != nullptr ? args->Data() : nullptr;

    // Candidates from the class toward the root; a method that one nearer the
    // class already declares with the same parameters is hidden.
    std::vector<const ScriptingMethod*> candidates;
    // The walk must go from the class to its bases, because a method is hidden only by candidates
    // stored before it.
    for (const ScriptingClass* owner = klass; owner != nullptr; owner = owner->parent)
        for (int32_t i = 0; i < owner->methodCount; ++i)
        {
            const ScriptingMethod* method = owner->methods[i];
            // The count is compared first, which also makes the parameterTypes indexing below
            // valid for every argument.
            if (method->parameterCount != count ||
                std::strcmp(method->name, methodName.c_str()) != 0 ||
                !Admits(method, owner, klass, invokeAttr))
                continue;
            bool fits = true;
            for (int32_t a = 0; a < count && fits; ++a)
                fits = ArgumentFits(arguments[a], method->parameterTypes[a]->klass);
            bool hidden = false;
            // Without this an override and the base method it replaces would both be candidates.
            // Having equal parameters, neither would be more specific, and the call would end as
            // ambiguous. A nearer method that the flags reject is not stored and so hides nothing.
            for (const ScriptingMethod* nearer : candidates)
                hidden = hidden || SameParameters(nearer, method);
            if (fits && !hidden)
                candidates.push_back(method);
        }
    if (candidates.empty())
        ThrowMissingMethod(klass, methodName);
    const ScriptingMethod* chosen = nullptr;
    // The winner has to beat every other candidate; a lone candidate wins at once. A boxed int
    // given to F(int), F(long) and F(object) picks F(int). A null given to overloads for two
    // unrelated classes leaves chosen null.
    for (const ScriptingMethod* candidate : candidates)
    {
        bool best = true;
        for (const ScriptingMethod* other : candidates)
            best = best && (other == candidate || MoreSpecific(candidate, other));
        if (best)
            chosen = candidate;
    }
    if (chosen == nullptr)
        Throw(New<Reflection::AmbiguousMatchException>(String::New("Ambiguous match found.")));

    // Conversion waits until the method is chosen, since it depends on that method's parameter
    // classes. The results go into a separate list, so the caller's array keeps its own objects.
    std::vector<void*> converted(static_cast<size_t>(count));
    for (int32_t a = 0; a < count; ++a)
        converted[static_cast<size_t>(a)] =
            Converted(arguments[a], chosen->parameterTypes[a]->klass);
    const bool isStatic = (chosen->flags & kScriptingMethodStatic) != 0;
    // The target is checked only after the choice, as just the chosen method tells whether one is
    // needed. A missing or ambiguous method is therefore reported before a null target.
    if (!isStatic && target == nullptr)
        Throw(New<NullReferenceException>());
    Exception* exception = nullptr;
    Object* result = ScriptRuntimeInvokeConverting(chosen, isStatic ? nullptr : target,
                                                   converted.data(), count, &exception);
    // Only an exception handed back by the invocation is wrapped; the lookup errors above reach
    // the caller as they are.
    if (exception != nullptr)
        ThrowTargetInvocationException(exception);
    return result;
}

namespace
{
std::string Trimmed(const std::string& text)
{
    size_t begin = text.find_first_not_of(' ');
    // Text that is empty or all spaces has no first character to keep; substr would throw if given
    // npos as its start.
    if (begin == std::string::npos)
        return std::string();
    // For "  mscorlib " begin is 2 and the last kept position is 9, so 8 characters are taken.
    // Only the space character is trimmed, not tabs.
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}
}  // namespace

Type* Type::GetType(String* typeName)
{
    if (typeName == nullptr)
        Throw(New<ArgumentNullException>(String::New("typeName")));
    const std::string text = typeName->ToUTF8();
    const size_t comma = text.find(',');
    // Without a comma, substr takes npos as its length and yields the whole text.
    const std::string fullName = Trimmed(text.substr(0, comma));
    ScriptingImage* image = ScriptRuntimeCorlibImage();
    if (comma != std::string::npos)
    {
        const std::string rest = text.substr(comma + 1);
        // "System.String, mscorlib, Version=..." leaves " mscorlib, Version=..." in rest; cutting
        // at its first comma and trimming gives "mscorlib".
        image = ScriptRuntimeFindImage(Trimmed(rest.substr(0, rest.find(','))).c_str());
    }
    // An unknown image and an empty class name give null, as an unknown class does below; only a
    // null argument throws.
    if (image == nullptr || fullName.empty())
        return nullptr;
    // The last dot separates the two parts: "System.Reflection.BindingFlags" splits into
    // "System.Reflection" and "BindingFlags". A name without a dot is looked up in the empty
    // namespace.
    const size_t dot = fullName.rfind('.');
    const std::string nameSpace = dot != std::string::npos ? fullName.substr(0, dot) : "";
    const std::string name = dot != std::string::npos ? fullName.substr(dot + 1) : fullName;
    ScriptingClass* klass = ScriptRuntimeClassFromName(image, nameSpace.c_str(), name.c_str());
    // A generic definition is treated like a class that was not found.
    if (klass == nullptr || (klass->flags & kScriptingClassGenericDefinition) != 0)
        return nullptr;
    return ScriptRuntimeClassGetSystemType(klass);
}
}  // namespace System

namespace System::Reflection
{
bool IsPrimitiveClass(const ScriptingClass* klass)
{
    // The enum test is needed because PrimitiveKind reports an enum's underlying kind.
    return (klass->flags & kScriptingClassEnum) == 0 && PrimitiveKind(klass) != 0;
}

const ScriptingMethod* FindDeclaredInstanceMethod(const ScriptingClass* klass, const char* name,
                                                  ScriptingClass* const* types, int32_t count)
{
    const ScriptingMethod* binding = nullptr;
    // Base classes are not walked. An exact match returns at once, while a looser one is only
    // remembered because an exact one may be declared later.
    for (int32_t i = 0; i < klass->methodCount; ++i)
    {
        const ScriptingMethod* method = klass->methods[i];
        if (method->parameterCount != count || (method->flags & kScriptingMethodStatic) != 0 ||
            (method->runtimeFlags &
             (kScriptingMethodGenericDefinition | kScriptingMethodInterfaceThunk)) != 0 ||
            std::strcmp(method->name, name) != 0)
            continue;
        bool exact = true;
        bool binds = true;
        for (int32_t a = 0; a < count && binds; ++a)
        {
            const ScriptingClass* parameter = method->parameterTypes[a]->klass;
            exact = exact && types[a] == parameter;
            // The value type tests rule out boxing, so an int does not bind to an object
            // parameter. A value type has to match exactly.
            binds = types[a] == parameter || ((types[a]->flags & kScriptingClassValueType) == 0 &&
                                              (parameter->flags & kScriptingClassValueType) == 0 &&
                                              ScriptRuntimeClassIsSubclassOf(types[a], parameter));
        }
        if (exact && binds)
            return method;
        // The first looser match in declaration order is kept, with no ranking and no ambiguity
        // error as in InvokeMember.
        if (binds && binding == nullptr)
            binding = method;
    }
    return binding;
}

TAVIX_MANAGED_ENUM_METADATA(BindingFlags, "mscorlib", "System.Reflection", "BindingFlags");
}  // namespace System::Reflection

// TYPE_MEMBERS casts GetType to select the static overload that takes a name, because the class
// also brings in Object::GetType.
TAVIX_MANAGED_CLASS_REGISTRATION(System::Type, "mscorlib", "System", "Type", TYPE_MEMBERS);
