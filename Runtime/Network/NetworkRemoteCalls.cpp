/*
 * Receives script RPCs and runs them on the scripts attached to the addressed network view's
 * object. ReceiveRPC reads the view ID and mode, then either passes a targeted call on to its
 * player or relays the call as its mode asks and runs it here. To run it, InvokeRPC goes through
 * the object's scripts, looks the method up by name and unpacks the remaining bits according to
 * its declared parameters. Argument types are taken from that declaration and not from the
 * message, so sender and receiver must declare the method alike. The stream's read position is
 * shared along this path and must stand at the first argument when unpacking begins.
 */
#include "Runtime/Network/NetworkRemoteCalls.h"

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
// Width of the mode in the message. Both ends must use the same width, or every bit after the mode
// is misread.
constexpr uint32_t kModeBits = 3;
constexpr uint32_t kMaxStringBytes = 4096;
// Element type code of a one-dimensional array.
constexpr int32_t kTypeOneDimensionalArray = 29;

// Every unread bit of the source, appended as it is.
void CopyUnreadBits(netkit::BitStream& source, netkit::BitStream& target)
{
    // Moves 64 bits at a time and then the remainder: 150 bits go as 64, 64 and 22. Working in
    // bits means source and target need not be aligned alike.
    uint64_t bits = 0;
    while (source.GetNumberOfUnreadBits() >= 64 && source.ReadBits(bits, 64))
        target.WriteBits(bits, 64);
    const uint32_t rest = source.GetNumberOfUnreadBits();
    if (rest > 0 && source.ReadBits(bits, rest))
        target.WriteBits(bits, rest);
}

bool IsArrayElementClass(ScriptingClassPtr klass, const CommonScriptingClasses& common)
{
    // A common class that wasn't found may be null as well, and an unknown element would then
    // compare equal to it.
    if (klass == nullptr)
        return false;
    for (ScriptingClassPtr plain :
         {common.boolean, common.byte, common.int32, common.floatSingle, common.networkPlayer,
          common.networkViewID, common.vector3, common.quaternion})
        if (klass == plain)
            return true;
    return false;
}

// One argument's value while the call is made; the largest is the message
// information.
union ArgumentValue
{
    int32_t integer;
    Vector3f vector;
    Quaternionf rotation;
    NetworkViewID viewID;
    NetworkMessageInfo info;
    ArgumentValue() : integer(0) {}
};
}  // namespace

// One handler serves all names and tells calls apart by the function name they carry. Without a
// network manager nothing is registered.
void RegisterRPCName(const char* name)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RegisterRemoteCall(name, &ReceiveRPC);
}

void ReceiveRPC(netkit::RemoteCallParameters* call)
{
    NetworkManager& manager = GetNetworkManager();
    const char* name = call->functionName;
    // A copy of exactly the message's bits, so that the relay flag test sees
    // no padding.
    netkit::BitStream stream;
    stream.WriteBitRun(call->input, call->numberOfBitsOfData);
    NetworkViewID viewID;
    viewID.Read(stream);  // cleared (unassigned) when too short
    uint64_t modeBits = 0;
    stream.ReadBits(modeBits, kModeBits);
    const int mode = int(modeBits);
    manager.LogVerbose(nullptr, "Received RPC '%s'- mode %d - sender %s", name, mode,
                       call->sender.ToString().c_str());

    bool relay = false;
    // The relay flag exists only in targeted calls, and the order of the tests ensures the bit is
    // read only then. In other modes that bit already belongs to the arguments.
    if ((mode & 3) == kRPCTarget && stream.ReadBit(relay) && relay)
    {
        uint32_t target = 0;
        if (!stream.ReadU32(target))
            return;
        // Rebuilds the message for its target: view ID, mode, flag 1, target ID, arguments becomes
        // view ID, mode, flag 0, arguments. With the flag off, the receiver runs the call itself.
        netkit::BitStream relayed;
        viewID.Write(relayed);
        relayed.WriteBits(modeBits, kModeBits);
        relayed.WriteBit(false);
        CopyUnreadBits(stream, relayed);
        manager.RelayToTarget(name, relayed.GetData(), relayed.GetNumberOfBitsUsed(),
                              int(int32_t(target)));
        // A call that is passed on isn't run here, so its view need not exist on this machine.
        return;
    }

    NetworkView* view = manager.FindViewByID(viewID);
    TAVIX_FAIL_IF(view == nullptr,
                  FormatString("Could't invoke RPC function '%s' because the networkView '%s' "
                               "doesn't exist",
                               name, viewID.ToString().c_str())
                      .c_str());
    // Checked before relaying, so a call in a group that is off for this sender is neither passed
    // on nor run.
    if (!manager.AcceptsGroupFrom(call->sender, int(view->GetGroup())))
    {
        manager.LogInfo(nullptr,
                        "RPC %s is ignored since the group of the network view is disabled.", name);
        return;
    }
    // Relays the message as it was received, not the partly read stream. This comes before the
    // invocation because a script may destroy the view, whose group is needed here.
    manager.RelayRemoteCall(name, mode, viewID, view->GetGroup(), call->remoteTimestamp != 0,
                            call->sender, call->input, call->numberOfBitsOfData);
    InvokeRPC(*view, name, stream, call->sender, call->remoteTimestamp);
}

// Tries the scripts in component order and stops at the first one that runs the method without an
// exception. If the method is found but fails, the next script that has it gets a turn.
void InvokeRPC(NetworkView& view, const char* name, netkit::BitStream& stream,
               const netkit::SystemAddress& sender, uint64_t remoteTimestamp)
{
    GameObject& gameObject = view.GetGameObject();
    const NetworkViewID viewID = view.GetViewID();
    // A failed attempt can leave the stream partway through the arguments, so each script starts
    // again from this offset.
    const uint32_t start = stream.GetReadOffset();
    // Taken before any script runs. The check after a failed call looks the object up by this ID,
    // which works without touching an object that may be gone.
    const int gameObjectID = gameObject.GetInstanceID();
    const EngineString gameObjectName = gameObject.GetName();
    bool defined = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component& component = gameObject.GetComponentAtIndex(i);
        if (component.GetClassID() != ClassID(MonoBehaviour))
            continue;
        MonoBehaviour& script = static_cast<MonoBehaviour&>(component);
        ScriptingMethodPtr method = nullptr;
        const RPCMethodLookup lookup = FindRPCMethod(script, name, view, method);
        // An error ends the whole call, even if a later script has a usable method. A script that
        // merely lacks the method is passed over.
        if (lookup == kRPCMethodError)
            return;
        if (lookup == kRPCMethodNotDefined)
            continue;
        stream.SetReadOffset(start);
        if (UnpackAndInvokeRPCMethod(script, method, stream, sender, viewID, remoteTimestamp))
            return;
        // Keeps the message about a missing function from following a failure of a function that
        // does exist.
        defined = true;
        // A script that threw may have destroyed the object.
        if (Object::IDToPointer(gameObjectID) != &gameObject)
            return;
    }
    if (!defined)
        ErrorString(FormatString("RPC call failed because the function '%s' does not exist in any "
                                 "script attached to'%s'",
                                 name, gameObjectName.c_str())
                        .c_str());
}

// Separates a script that simply lacks the method, which is not reported, from one that can't be
// used, which is. The method is set only when the result is found.
RPCMethodLookup FindRPCMethod(MonoBehaviour& script, const char* name, const NetworkView& view,
                              ScriptingMethodPtr& method)
{
    method = nullptr;
    ScriptingClassPtr klass = script.GetClass();
    TAVIX_FAIL_IF_OBJECT(script.GetInstance() == nullptr || klass == nullptr,
                         FormatString("RPC call failed because the script couldn't be loaded. The "
                                      "function was '%s'.",
                                      name)
                             .c_str(),
                         view.GetInstanceID(), kRPCMethodError);
    ScriptingMethodPtr found = ScriptingClassFindMethod(klass, name, -1, 0);
    if (found == nullptr)
        return kRPCMethodNotDefined;
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    // If the attribute's class isn't available, the attribute can't be confirmed and the method is
    // refused as if it lacked it.
    TAVIX_FAIL_IF_OBJECT(common == nullptr || common->rpc == nullptr ||
                             !ScriptingMethodHasAttribute(found, common->rpc),
                         FormatString("RPC call failed because the function '%s' in '%s' does not "
                                      "have the RPC attribute. You need to add the RPC attribute "
                                      "in front of the function declaration",
                                      name, ScriptingClassGetName(klass))
                             .c_str(),
                         view.GetInstanceID(), kRPCMethodError);
    method = found;
    return kRPCMethodFound;
}

// Builds the arguments from the stream by the method's parameter types and calls it. True means
// the method ran and didn't throw; a mismatch or an exception gives false.
bool UnpackAndInvokeRPCMethod(MonoBehaviour& script, ScriptingMethodPtr method,
                              netkit::BitStream& stream, const netkit::SystemAddress& sender,
                              const NetworkViewID& viewID, uint64_t remoteTimestamp)
{
    const CommonScriptingClasses* classes = GetCommonScriptingClasses();
    if (classes == nullptr)
        return false;
    const CommonScriptingClasses& common = *classes;
    const int32_t parameters = ScriptingMethodGetParameterCount(method);
    ScriptingInvocation invocation(method);
    invocation.object = script.GetInstance();
    invocation.objectInstanceIDContextForException = script.GetInstanceID();
    // One slot for each argument. Struct arguments are passed by address into this array, which
    // stays alive until the call has returned.
    ArgumentValue values[ScriptingArguments::kMaxArguments];
    StatePacker packer(stream, true);
    // With too many parameters the loop is never entered, so the slots can't be overrun, and the
    // mismatch is reported below.
    bool matches = parameters <= ScriptingArguments::kMaxArguments;
    for (int32_t i = 0; matches && i < parameters; ++i)
    {
        ScriptingTypePtr type = ScriptingMethodGetParameterType(method, i);
        ScriptingClassPtr klass = ScriptingClassFromType(type);
        ArgumentValue& value = values[i];
        if (ScriptingTypeGetType(type) == kTypeOneDimensionalArray)
        {
            ScriptingClassPtr element = ScriptingTypeGetClassOrElementClass(type);
            if (!IsArrayElementClass(element, common))
            {
                matches = false;
                break;
            }
            const int32_t elementSize = ScriptingClassArrayElementSize(element);
            int32_t count = 0;
            packer.Pack(count);
            // The count can describe no more bytes than the message still holds.
            const uint64_t bytes = uint64_t(count < 0 ? 0 : count) * uint64_t(elementSize);
            // Three 4-byte elements need 96 unread bits. The product is formed in 64 bits so that
            // a large count can't wrap to a small size, and the array is created only once the
            // test has passed.
            if (!packer.IsOk() || count < 0 || bytes * 8 > stream.GetNumberOfUnreadBits())
            {
                matches = false;
                break;
            }
            ScriptingArrayPtr array = ScriptingArrayNew(element, elementSize, size_t(count));
            // An empty array has no first element whose address could be taken.
            if (count > 0)
                packer.Pack(
                    static_cast<uint8_t*>(ScriptingArrayElementAddress(array, elementSize, 0)),
                    int32_t(bytes));
            invocation.AddArray(array);
        }
        else if (klass == common.boolean)
        {
            bool flag = false;
            packer.Pack(flag);
            invocation.AddBoolean(flag);
        }
        else if (klass == common.int32)
        {
            packer.Pack(value.integer);
            invocation.AddInt(value.integer);
        }
        else if (klass == common.byte)
        {
            uint8_t byte = 0;
            packer.Pack(byte);
            invocation.AddInt(byte);
        }
        else if (klass == common.floatSingle)
        {
            float number = 0.0f;
            packer.Pack(number, 0.0f);
            invocation.AddFloat(number);
        }
        else if (klass == common.systemString)
        {
            char text[kMaxStringBytes];
            // Decoding reads the stream directly and not through the packer, so a failure here
            // doesn't count as a mismatch: the method is called with null for the string.
            if (netkit::StringCompressor::DecodeString(text, kMaxStringBytes, stream))
                invocation.AddString(text);
            else
                invocation.AddObject(nullptr);
        }
        else if (klass != nullptr && klass == common.networkPlayer)
        {
            // A network player travels as its integer player ID, and the struct passed to the
            // method is just that number.
            packer.Pack(value.integer);
            invocation.AddStruct(&value.integer);
        }
        else if (klass != nullptr && klass == common.networkViewID)
        {
            // The slot starts out as an integer, so it is made a proper unassigned ID before the
            // packer works on it.
            value.viewID = NetworkViewID();
            packer.Pack(value.viewID);
            invocation.AddStruct(&value.viewID);
        }
        else if (klass == common.vector3)
        {
            packer.Pack(value.vector, 0.0f);
            invocation.AddStruct(&value.vector);
        }
        else if (klass == common.quaternion)
        {
            packer.Pack(value.rotation, 0.0f);
            invocation.AddStruct(&value.rotation);
        }
        else if (klass != nullptr && klass == common.networkMessageInfo)
        {
            // Filled from the call's details and not from the stream, so this parameter can stand
            // anywhere in the list without shifting the others.
            value.info = NetworkMessageInfo();
            // The received time is divided by 1000, so 1500 becomes 1.5.
            value.info.timestamp = double(remoteTimestamp) / 1000.0;
            value.info.sender = GetNetworkManager().GetPlayerIDFromAddress(sender);
            value.info.viewID = viewID;
            invocation.AddStruct(&value.info);
        }
        else
            matches = false;
    }
    ScriptingClassPtr klass = script.GetClass();
    // Covers both unsupported parameter types and a stream that ran out. It comes before the
    // invocation, so the method is not run with arguments the packer failed to read.
    TAVIX_FAIL_IF_OBJECT(!matches || !packer.IsOk(),
                         FormatString("Failed to invoke arriving RPC method because the "
                                      "parameters didn't match the function declaration. '%s' of "
                                      "'%s'.",
                                      ScriptingMethodGetName(method), ScriptingClassGetName(klass))
                             .c_str(),
                         script.GetInstanceID(), false);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.InvokeWithException(&exception);
    if (exception != nullptr)
        return false;
    // The declared return type decides, not the object returned: a method declared to return a
    // plain object doesn't start a coroutine even if it returns an enumerator.
    if (result != nullptr && common.iEnumerator != nullptr &&
        ScriptingClassFromType(ScriptingMethodGetReturnType(method)) == common.iEnumerator)
        script.StartCoroutineFromResult(method, result);
    return true;
}
