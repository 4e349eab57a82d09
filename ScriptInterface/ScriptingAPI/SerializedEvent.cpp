/*
 * Turns stored calls into bound calls and runs them together with the handlers added by code. A
 * raise enters SerializedEventBase::Invoke; if the dirty flag is set, the stored group resolves
 * its valid entries by reflection and appends the results to the CallList, which then runs a
 * working copy of everything. Loading data empties the built calls and sets the flag, so the two
 * sides meet again at the next raise. One table of former field names serves both the field
 * attributes and the renames registered for the data reader.
 */
#include "ScriptInterface/ScriptingAPI/SerializedEvent.h"

#include <cstring>
#include <string>

#include "Kits/ClassLibrary/SystemRegex.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"

namespace TavixEngine::Events
{
namespace
{
using System::String;

// Appended to a type name that has no assembly part, so that the lookup goes to the engine's own
// image first.
constexpr const char* kEngineImageQualifier =
    ", TavixEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The parts of an assembly-qualified name that TidyTypeName drops.
constexpr const char* kTypeNameNoise[] = {
    ", Version=[0-9]{1,5}\\.[0-9]{1,5}\\.[0-9]{1,5}\\.[0-9]{1,5}",
    ", Culture=[A-Za-z-]{1,16}",
    ", PublicKeyToken=(null|[0-9A-Fa-f]{16})",
};

// The former serialized names of the stored-call fields: the class, the
// current name, the former name.
struct FormerName
{
    // Null stands for every event class; RegisterStoredCallFormerNames expands that row itself.
    const char* typeName;
    const char* currentName;
    const char* formerName;
};
// The order is fixed: the member lists in the header pick rows by index through FormerNameInit, so
// a row inserted in the middle would put wrong names on the fields after it. The row for the event
// classes must stay last, since the registration takes it by that position.
constexpr FormerName kFormerNames[] = {
    {"StoredCallArguments", "m_ObjectArgument", "objectArgument"},
    {"StoredCallArguments", "m_ObjectArgumentAssemblyTypeName", "objectArgumentAssemblyTypeName"},
    {"StoredCallArguments", "m_IntArgument", "intArgument"},
    {"StoredCallArguments", "m_FloatArgument", "floatArgument"},
    {"StoredCallArguments", "m_StringArgument", "stringArgument"},
    {"StoredCall", "m_Target", "instance"},
    {"StoredCall", "m_MethodName", "methodName"},
    {"StoredCall", "m_Mode", "mode"},
    {"StoredCall", "m_Arguments", "arguments"},
    {"StoredCall", "m_CallState", "m_Enabled"},
    {"StoredCall", "m_CallState", "enabled"},
    {"StoredCallGroup", "m_Calls", "m_Listeners"},
    {nullptr, "m_StoredCalls", "m_PersistentListeners"},  // every event class
};

// The custom attribute that declares kFormerNames[I] on its field.
template <size_t I>
void InitFormerName(System::Object* attribute)
{
    // FormerNameInit<6>, for example, makes the attribute on m_MethodName carry "methodName".
    static_cast<FormerlySerializedAsAttribute*>(attribute)->m_oldName =
        String::New(kFormerNames[I].formerName);
}

std::string AssemblyQualifiedName(const ScriptingClass* klass)
{
    return System::TypeFullName(klass) + ", " + klass->image->name +
           ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

// Null when no type has the name, which lets ObjectArgumentClass try the next form.
ScriptingClass* ClassNamed(const std::string& name)
{
    System::Type* type = System::Type::GetType(String::New(name.c_str(), name.size()));
    return type != nullptr ? type->GetScriptingClassOfType() : nullptr;
}
}  // namespace

// --- Calls ---

bool CallBase::CanInvoke(System::Delegate* callable)
{
    return callable->IsStatic() || callable->get_Target() != nullptr;
}

void CallBase::CheckArgumentType(System::Object* value, ScriptingClass* klass)
{
    if (value == nullptr || ScriptRuntimeCastTo(value, klass) != nullptr)
        return;
    std::string message = "An argument of type " +
                          System::TypeFullName(ScriptRuntimeObjectGetClass(value)) +
                          " was passed where " + System::TypeFullName(klass) + " is taken.";
    ThrowManagedException(New<System::ArgumentException>(String::New(message.c_str())));
}

namespace EventDetail
{
void ThrowArgumentCount()
{
    ThrowManagedException(New<System::ArgumentException>(
        String::New("The argument array does not hold as many arguments as the call takes.")));
}

void ThrowNullBinding(bool targetIsNull)
{
    ThrowManagedException(New<System::ArgumentNullException>(
        String::New(targetIsNull ? "A call needs a target object." : "A call needs a method.")));
}

// No conversion takes place: a boxed int given for a float parameter raises the cast error, and
// null, which holds no value, raises NullReferenceException.
void* UnboxExact(System::Object* value, ScriptingClass* klass)
{
    if (value == nullptr)
        ThrowManagedException(New<System::NullReferenceException>());
    if (ScriptRuntimeObjectGetClass(value) != klass)
        System::ThrowInvalidCast(ScriptRuntimeObjectGetClass(value), klass);
    return ScriptRuntimeUnbox(value);
}
}  // namespace EventDetail

void DelegateCall<>::Invoke(ArgumentArray*)
{
    // An instance method without a target is passed over silently, so the rest of the raise goes
    // on.
    if (CanInvoke(m_Delegate))
        m_Delegate->Invoke();
}

bool DelegateCall<>::Find(System::Object* target, System::DelegateMethod method)
{
    return m_Delegate->get_Target() == target && m_Delegate->get_Method() == method;
}

void CallList::ctor()
{
    // Stored and runtime calls are kept apart so that a load can drop the first without losing the
    // handlers added by code.
    m_StoredCalls = New<Calls>();
    m_RuntimeCalls = New<Calls>();
    m_WorkingCalls = New<Calls>();
}

// Compacts in place and keeps the order. Removing A from [A, B, A, C] moves B and C to the front,
// giving [B, C, A, C] with kept = 2; the two leftovers are then cut from the end.
void CallList::RemoveHandler(System::Object* target, System::DelegateMethod method)
{
    int32_t kept = 0;
    const int32_t count = m_RuntimeCalls->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        CallBase* call = m_RuntimeCalls->get_Item(i);
        if (!call->Find(target, method))
            m_RuntimeCalls->set_Item(kept++, call);
    }
    while (m_RuntimeCalls->get_Count() > kept)
        m_RuntimeCalls->RemoveAt(m_RuntimeCalls->get_Count() - 1);
}

void CallList::Invoke(ArgumentArray* args)
{
    // Copied before the first call runs, so a handler may add or remove handlers without shifting
    // the entries being walked; the change takes effect at a later raise.
    for (Calls* group : {m_StoredCalls, m_RuntimeCalls})
        for (int32_t i = 0; i < group->get_Count(); ++i)
            m_WorkingCalls->Add(group->get_Item(i));
    try
    {
        for (int32_t i = 0; i < m_WorkingCalls->get_Count(); ++i)
            m_WorkingCalls->get_Item(i)->Invoke(args);
    }
    catch (...)
    {
        // Emptied here too, or the next raise would run the rest of this one first.
        m_WorkingCalls->Clear();
        throw;
    }
    m_WorkingCalls->Clear();
}

// --- Stored data ---

void StoredCallArguments::TidyTypeName()
{
    String* name = m_ObjectArgumentAssemblyTypeName;
    if (name == nullptr || name->get_Length() == 0)
        return;
    String* nothing = String::New("");
    for (const char* pattern : kTypeNameNoise)
        name =
            System::Text::RegularExpressions::Regex::Replace(name, String::New(pattern), nothing);
    m_ObjectArgumentAssemblyTypeName = name;
}

bool StoredCallArguments::StoredBool() const
{
    // Read as a byte because a C++ bool may only hold 0 or 1; testing one that holds another value
    // is undefined.
    uint8_t stored;
    std::memcpy(&stored, &m_BoolArgument, sizeof stored);
    return stored != 0;
}

void StoredCall::ctor()
{
    m_Arguments = New<StoredCallArguments>();
    // Any state but 0 is on, so a new call starts enabled.
    m_CallState = 2;
}

bool StoredCall::IsValid()
{
    return TavixEngine::Object::op_Inequality(m_Target, nullptr) && m_MethodName != nullptr &&
           m_MethodName->get_Length() > 0;
}

// A name without a comma is looked up in the engine's image first and then as it stands; a name
// with an assembly part is looked up only as it stands. When nothing is found, the engine Object
// class still lets the call bind to a method taking that class.
ScriptingClass* StoredCall::ObjectArgumentClass()
{
    String* stored = m_Arguments->m_ObjectArgumentAssemblyTypeName;
    if (stored != nullptr && stored->get_Length() > 0)
    {
        const std::string name = stored->ToUTF8();
        ScriptingClass* klass = nullptr;
        if (name.find(',') == std::string::npos)
            klass = ClassNamed(name + kEngineImageQualifier);
        if (klass == nullptr)
            klass = ClassNamed(name);
        if (klass != nullptr)
            return klass;
    }
    return TavixEngine::Object::GetScriptingClassStatic();
}

// The mode decides the signature looked for. The constant modes only choose a parameter class and
// share the one-parameter lookup at the end: ModeInt with the name "SetScore" looks for a SetScore
// that takes one int.
const ScriptingMethod* StoredCall::FindMethod(SerializedEventBase* event)
{
    ScriptingClass* type = nullptr;
    switch (m_Mode)
    {
        case StoredCallMode::ModeEventArguments:
            return event->FindTargetMethod(m_MethodName, m_Target);
        case StoredCallMode::ModeNone:
            return SerializedEventBase::ResolveMethod(m_Target, m_MethodName, nullptr, 0);
        case StoredCallMode::ModeObject:
            type = ObjectArgumentClass();
            break;
        case StoredCallMode::ModeInt:
            type = ScriptingClassOfType<int32_t>();
            break;
        case StoredCallMode::ModeFloat:
            type = ScriptingClassOfType<float>();
            break;
        case StoredCallMode::ModeString:
            type = String::GetScriptingClassStatic();
            break;
        case StoredCallMode::ModeBool:
            type = ScriptingClassOfType<bool>();
            break;
        // The mode comes from data, so it may hold a number outside the enum.
        default:
            return nullptr;
    }
    return SerializedEventBase::ResolveMethod(m_Target, m_MethodName, &type, 1);
}

CallBase* StoredCall::CreateRuntimeCall(SerializedEventBase* event)
{
    if (event == nullptr || m_CallState == 0)
        return nullptr;
    const ScriptingMethod* method = FindMethod(event);
    // A method that can't be found, for instance after a rename in the script, drops this one call
    // without an error.
    if (method == nullptr)
        return nullptr;
    StoredCallArguments* a = m_Arguments;
    switch (m_Mode)
    {
        case StoredCallMode::ModeEventArguments:
            // Only the event knows its own parameter types, so it builds the call that passes the
            // raise's arguments on.
            return event->CreateCall(m_Target, method);
        case StoredCallMode::ModeNone:
            return New<DelegateCall<>>(m_Target, method);
        case StoredCallMode::ModeObject:
            return CreateObjectCall(method);
        case StoredCallMode::ModeInt:
            return New<FixedArgumentCall<int32_t>>(m_Target, method, a->m_IntArgument);
        case StoredCallMode::ModeFloat:
            return New<FixedArgumentCall<float>>(m_Target, method, a->m_FloatArgument);
        case StoredCallMode::ModeString:
            // Strings use the instance shared by all reference types, so the parameter's class has
            // to be handed over beside the value.
            return New<FixedArgumentCall<System::Object*>>(m_Target, method, a->m_StringArgument,
                                                           String::GetScriptingClassStatic());
        case StoredCallMode::ModeBool:
            return New<FixedArgumentCall<bool>>(m_Target, method, a->StoredBool());
        default:
            return nullptr;
    }
}

CallBase* StoredCall::CreateObjectCall(const ScriptingMethod* method)
{
    ScriptingClass* klass = ObjectArgumentClass();
    // The shared call passes references only.
    if ((klass->flags & kScriptingClassValueType) != 0)
        return nullptr;
    // An object of another class is passed as null, destroyed or not.
    System::Object* value = m_Arguments->m_ObjectArgument;
    // Left in place, such an object would make the call's own type check raise ArgumentException
    // at every raise.
    if (value != nullptr && ScriptRuntimeCastTo(value, klass) == nullptr)
        value = nullptr;
    return New<FixedArgumentCall<System::Object*>>(m_Target, method, value, klass);
}

void StoredCallGroup::ctor()
{
    m_Calls = New<System::Collections::Generic::List<StoredCall*>>();
}

void StoredCallGroup::Initialize(CallList* calls, SerializedEventBase* event)
{
    for (int32_t i = 0; i < m_Calls->get_Count(); ++i)
    {
        StoredCall* stored = m_Calls->get_Item(i);
        // Must come before the method lookup, because ResolveMethod raises an exception for a null
        // target.
        if (stored == nullptr || !stored->IsValid())
            continue;
        if (CallBase* call = stored->CreateRuntimeCall(event))
            calls->AddStoredCall(call);
    }
}

// --- Events ---

void SerializedEventBase::ctor()
{
    m_Calls = New<CallList>();
    m_StoredCalls = New<StoredCallGroup>();
    const std::string name = AssemblyQualifiedName(GetScriptingClass());
    m_TypeName = String::New(name.c_str(), name.size());
    // An event that was created by code and never loaded also goes through the build at its first
    // raise.
    m_CallsDirty = true;
}

void SerializedEventBase::OnAfterDeserialize()
{
    // The calls built earlier are bound to targets and methods of the data just replaced.
    MarkStoredCallsDirty();
    const std::string name = AssemblyQualifiedName(GetScriptingClass());
    m_TypeName = String::New(name.c_str(), name.size());
}

void SerializedEventBase::Invoke(ArgumentArray* args)
{
    // Name lookups happen only here; later raises reuse the bound calls until something marks them
    // dirty.
    if (m_CallsDirty)
    {
        m_StoredCalls->Initialize(m_Calls, this);
        m_CallsDirty = false;
    }
    m_Calls->Invoke(args);
}

void SerializedEventBase::MarkStoredCallsDirty()
{
    // The old calls must go before the next build, since Initialize only appends; otherwise each
    // stored call would run twice. Handlers added by code stay.
    m_Calls->ClearStoredCalls();
    m_CallsDirty = true;
}

String* SerializedEventBase::ToString()
{
    std::string text =
        System::Object::ToString()->ToUTF8() + " " + System::TypeFullName(GetScriptingClass());
    return String::New(text.c_str(), text.size());
}

const ScriptingMethod* SerializedEventBase::ResolveMethod(System::Object* target, String* name,
                                                          ScriptingClass* const* types,
                                                          int32_t count)
{
    if (target == nullptr)
        ThrowManagedException(New<System::NullReferenceException>());
    if (name == nullptr)
        return nullptr;
    const std::string methodName = name->ToUTF8();
    const ScriptingClass* root = g_ScriptingBuiltinClasses[kScriptingBuiltinObject];
    // Goes from the most derived class upwards, so a redeclared method wins over the base one. The
    // walk stops before System.Object, so a method declared only there is not found.
    for (const ScriptingClass* klass = ScriptRuntimeObjectGetClass(target);
         klass != nullptr && klass != root; klass = klass->parent)
    {
        const ScriptingMethod* method =
            System::Reflection::FindDeclaredInstanceMethod(klass, methodName.c_str(), types, count);
        if (method == nullptr)
            continue;
        bool agrees = true;
        // Refuses a match that mixes primitive and other classes: an int argument does not bind to
        // a parameter of type System.Object. The search then goes on in the parent class rather
        // than ending.
        for (int32_t i = 0; i < count && agrees; ++i)
            agrees = System::Reflection::IsPrimitiveClass(method->parameterTypes[i]->klass) ==
                     System::Reflection::IsPrimitiveClass(types[i]);
        if (agrees)
            return method;
    }
    return nullptr;
}

void SerializedEvent<>::ctor()
{
    SerializedEventBase::ctor();
    // One empty array serves every raise, so raising creates no argument array.
    m_RaiseArguments = ArgumentArray::New(0);
}

const ScriptingMethod* SerializedEvent<>::FindTargetMethod(String* name, System::Object* target)
{
    return ResolveMethod(target, name, nullptr, 0);
}

CallBase* SerializedEvent<>::CreateCall(System::Object* target, const ScriptingMethod* method)
{
    return New<DelegateCall<>>(target, method);
}

// Renames are registered per class name, so this must run after the event classes are registered;
// a class added later would not get its former name here.
void RegisterStoredCallFormerNames()
{
    for (const FormerName& name : kFormerNames)
        if (name.typeName != nullptr)
            RegisterRenamedField(name.typeName, name.formerName, name.currentName);
    // An event's fields are read under the name of the event's own class.
    const FormerName& listeners = kFormerNames[std::size(kFormerNames) - 1];
    // The engine's own event names are registered directly, whether or not an image lists such a
    // class yet.
    for (const char* generic : kSerializedEventNames)
        RegisterRenamedField(generic, listeners.formerName, listeners.currentName);
    ScriptingClass* base = SerializedEventBase::GetScriptingClassStatic();
    for (int32_t i = 0; i < ScriptRuntimeImageCount(); ++i)
    {
        ScriptingImage* image = ScriptRuntimeGetImage(i);
        // Script-defined events are found by their base class: a ClickedEvent gets
        // "m_PersistentListeners" accepted for m_StoredCalls under its own name.
        for (int32_t c = 0; c < image->classCount; ++c)
            if (ScriptRuntimeClassIsSubclassOf(image->classes[c], base))
                RegisterRenamedField(image->classes[c]->name, listeners.formerName,
                                     listeners.currentName);
    }
}
}  // namespace TavixEngine::Events

namespace TavixEngine::Events
{
TAVIX_MANAGED_ENUM_METADATA(StoredCallMode, "TavixEngine", "TavixEngine.Events", "StoredCallMode");
}

using namespace TavixEngine::Events;

// Only the form without parameters is registered here.
TAVIX_MANAGED_CLASS_REGISTRATION(EventAction<>, "TavixEngine", "TavixEngine.Events", "EventAction",
                                 PARAMETERLESS_EVENT_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(CallBase, "TavixEngine", "TavixEngine.Events", "CallBase",
                                 CALL_BASE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(DelegateCall<>, "TavixEngine", "TavixEngine.Events",
                                 "DelegateCall", PARAMETERLESS_DELEGATE_CALL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(CallList, "TavixEngine", "TavixEngine.Events", "CallList",
                                 CALL_LIST_MEMBERS);

namespace
{
// Has to stand before the registrations below, whose member lists expand to FormerNameInit<I>().
template <size_t I>
ScriptingAttributeInit FormerNameInit()
{
    return &InitFormerName<I>;
}
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(StoredCallArguments, "TavixEngine", "TavixEngine.Events",
                                 "StoredCallArguments", STORED_CALL_ARGUMENTS_MEMBERS);

// Uses rows 5 to 10 of the table; m_CallState takes two of them, as it has two former names.
TAVIX_MANAGED_CLASS_REGISTRATION(StoredCall, "TavixEngine", "TavixEngine.Events", "StoredCall",
                                 STORED_CALL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(StoredCallGroup, "TavixEngine", "TavixEngine.Events",
                                 "StoredCallGroup", STORED_CALL_GROUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SerializedEventBase, "TavixEngine", "TavixEngine.Events",
                                 "SerializedEventBase", SERIALIZED_EVENT_BASE_MEMBERS);

// The forms with one to four arguments register themselves through the macro in their class
// template; this covers only the parameterless one.
TAVIX_MANAGED_CLASS_REGISTRATION(SerializedEvent<>, "TavixEngine", "TavixEngine.Events",
                                 "SerializedEvent", PARAMETERLESS_SERIALIZED_EVENT_MEMBERS);
