/*
 * Moves data between managed arrays or lists and native memory. An accessor is opened on a field
 * first, GetView then reads the array and its count, a conversion fills a native vector or
 * replaces the view's contents, and StoreView writes the view back. Conversions into a view go
 * through FitScriptArrayView, which may put a new array in the view, so the field sees the change
 * only after StoreView. The conversions out of a view size their vector from its count and need a
 * count of 0 or more, not the -1 of a missing array.
 */
#include "Runtime/ScriptFields/ScriptArrays.h"

#include <cstring>

#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
constexpr int32_t kReferenceSize = int32_t(sizeof(void*));
}  // namespace

ScriptingObjectPtr ReadReferenceSlot(const uint8_t* slot)
{
    ScriptingObjectPtr object;
    std::memcpy(&object, slot, sizeof object);
    return object;
}

void WriteReferenceSlot(uint8_t* slot, const void* object)
{
    // Copies the pointer itself, not the object it points at.
    std::memcpy(slot, &object, sizeof object);
}

void FitScriptArrayView(ScriptArrayView& view, int32_t count, ScriptingClassPtr elementClass)
{
    // A missing array has count -1 and so never matches: even a count of 0 gives it a real, empty
    // array. Elements of a replaced array are not carried over.
    if (view.count == count)
        return;
    view.array = ScriptingArrayNew(elementClass, 0, size_t(count));
    view.count = count;
}

void ScriptArrayFieldAccessor::Open(const CommandTarget& target, ScriptingFieldPtr field)
{
    ScriptingTypePtr type = ScriptingFieldGetType(field);
    m_IsArray = ScriptingTypeGetType(type) == 29;
    if (m_IsArray)
    {
        m_Field = field;
        m_Holder = target;
    }
    else
    {
        ScriptingClassPtr listClass = ScriptingClassFromType(type);
        m_Field = ScriptingGenericListItemsField(listClass);
        // A list made here is not yet in the field; the owner and field are kept below so that
        // StoreView can put it there.
        m_Holder = GetOrCreateFieldObject(field, target, false);
        m_ListField = field;
        m_ListOwner = target;
        // From here on the type is that of the list's items array, so the element class is found
        // the same way for arrays and lists.
        type = ScriptingFieldGetType(m_Field);
    }
    m_ElementClass = ScriptingTypeGetClassOrElementClass(type);
}

uint8_t* ScriptArrayFieldAccessor::ArraySlot() const
{
    return m_Holder.FieldAddress(ScriptingFieldGetOffset(m_Field));
}

ScriptArrayView ScriptArrayFieldAccessor::GetView() const
{
    ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(ReadReferenceSlot(ArraySlot()));
    // Keeps a null array (-1) apart from an empty one (0).
    if (array == nullptr)
        return ScriptArrayView{nullptr, -1};
    if (m_IsArray)
        return ScriptArrayView{array, ScriptingArrayLength(array)};
    // A list's count lies directly behind its items reference. It can be less than the array's
    // length: 3 elements in an array of 4 give a view of 3.
    int32_t size;
    std::memcpy(&size, ArraySlot() + kReferenceSize, sizeof size);
    return ScriptArrayView{array, size};
}

void ScriptArrayFieldAccessor::StoreView(const ScriptArrayView& view)
{
    WriteReferenceSlot(ArraySlot(), view.array);
    if (m_IsArray)
        return;
    // The count goes with the array, as a new array may have another length. The list itself is
    // written last, which matters when Open had to make it.
    std::memcpy(ArraySlot() + kReferenceSize, &view.count, sizeof view.count);
    WriteReferenceSlot(m_ListOwner.FieldAddress(ScriptingFieldGetOffset(m_ListField)),
                       m_Holder.instance);
}

uint8_t* ScriptArrayElement(ScriptingArrayPtr array, int32_t elementSize, int32_t index)
{
    return static_cast<uint8_t*>(ScriptingArrayElementAddress(array, elementSize, index));
}

void ValuesToScriptArray(const uint8_t* values, int32_t count, int32_t elementSize,
                         ScriptArrayView& view, ScriptingClassPtr elementClass)
{
    FitScriptArrayView(view, count, elementClass);
    // With no elements there is no element 0 to take the address of. Otherwise 3 elements of 12
    // bytes copy 36 bytes.
    if (count != 0)
        std::memcpy(ScriptArrayElement(view.array, elementSize, 0), values,
                    size_t(count) * size_t(elementSize));
}

void ScriptArrayToValues(const ScriptArrayView& view, int32_t elementSize,
                         TempVector<uint8_t>& values)
{
    values.resize(size_t(view.count) * size_t(elementSize));
    if (view.count > 0)
        std::memcpy(values.data(), ScriptArrayElement(view.array, elementSize, 0), values.size());
}

ScriptingStringPtr NewScriptStringUpToZero(const char* text, size_t length)
{
    // Five bytes "ab", zero, "cd" give length 2; without a zero byte the full length is used, so
    // text needs no terminator.
    const void* zero = std::memchr(text, 0, length);
    if (zero != nullptr)
        length = size_t(static_cast<const char*>(zero) - text);
    return ScriptingStringNewLen(text, length);
}

void ScriptingStringToTempString(ScriptingStringPtr string, TempString& text)
{
    EngineString utf8 = ScriptingStringToStdString(string);
    // Assigning from a C string is what cuts the text at the first zero byte.
    text.assign(utf8.c_str());
}

void VectorToScriptArray(const TempVector<TempString>& strings, ScriptArrayView& view,
                         ScriptingClassPtr elementClass)
{
    int32_t count = int32_t(strings.size());
    FitScriptArrayView(view, count, elementClass);
    for (int32_t i = 0; i < count; ++i)
        WriteReferenceSlot(
            ScriptArrayElement(view.array, kReferenceSize, i),
            NewScriptStringUpToZero(strings[size_t(i)].data(), strings[size_t(i)].size()));
}

void ScriptArrayToVector(const ScriptArrayView& view, TempVector<TempString>& strings)
{
    strings.resize(size_t(view.count));
    for (int32_t i = 0; i < view.count; ++i)
        ScriptingStringToTempString(reinterpret_cast<ScriptingStringPtr>(ReadReferenceSlot(
                                        ScriptArrayElement(view.array, kReferenceSize, i))),
                                    strings[size_t(i)]);
}

ScriptingObjectPtr ScriptingObjectOfClassFromInstanceID(int32_t instanceID, ScriptingClassPtr klass,
                                                        uint32_t options)
{
    if (instanceID == 0)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectFromInstanceID(instanceID, options);
    // The null test must come first, since the class is read from the object.
    if (object == nullptr || !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(object), klass))
        return nullptr;
    return object;
}

void InstanceIDsToScriptArray(const TempVector<int32_t>& instanceIDs, ScriptArrayView& view,
                              ScriptingClassPtr elementClass, uint32_t options)
{
    int32_t count = int32_t(instanceIDs.size());
    FitScriptArrayView(view, count, elementClass);
    // An ID that gives null still fills its slot, so later elements keep their index: with IDs 5,
    // 0, 7 slot 1 becomes null and 7 stays in slot 2.
    for (int32_t i = 0; i < count; ++i)
        ScriptingArraySetReference(
            view.array, i,
            ScriptingObjectOfClassFromInstanceID(instanceIDs[size_t(i)], elementClass, options));
}

void ScriptArrayToInstanceIDs(const ScriptArrayView& view, TempVector<int32_t>& instanceIDs)
{
    instanceIDs.resize(size_t(view.count));
    for (int32_t i = 0; i < view.count; ++i)
        instanceIDs[size_t(i)] =
            ScriptingObjectGetInstanceID(ScriptingArrayGetReference(view.array, i));
}
