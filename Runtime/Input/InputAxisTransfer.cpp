// The stored form of the input manager's axes. Buttons are stored as key
// names and held as key codes; a name the key table lacks reads as 0.

#include <type_traits>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/HashFunctions.h"

namespace
{
template <class TransferFunction>
void TransferButton(TransferFunction& transfer, int& keyCode, const char* name)
{
    TempString keyName;
    if constexpr (!TransferFunction::IsReading())
        keyName = KeyToString(keyCode);
    transfer.Transfer(keyName, name);
    if constexpr (TransferFunction::IsReading())
    {
        // A button that is not stored keeps its key code.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
            if (!transfer.DidReadLastField())
                return;
        keyCode = StringToKey(keyName.c_str());
    }
}
}  // namespace

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        m_NameHash = StringHash32(m_Name.c_str());
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferButton(transfer, negativeButton, "negativeButton");
    TransferButton(transfer, positiveButton, "positiveButton");
    TransferButton(transfer, altNegativeButton, "altNegativeButton");
    TransferButton(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity");
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes", kFieldScript);
    // Data of the first layout lacks the submit and cancel axes.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        if (transfer.IsStoredVersionAtMost(1))
            AddDefaultAxes(m_Axes);
}

TAVIX_IMPLEMENT_TRANSFER(InputManager);
