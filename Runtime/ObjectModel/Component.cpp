/*
 * Implements the component's side of the link to its game object. Name calls and messages are
 * forwarded through m_GameObject, which may be null, so each forwarding method tests it first.
 * When the game object does not list the component in return, the consistency check has it
 * attached again.
 */
#include "Runtime/ObjectModel/Component.h"

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Component);

Component::Component(MemLabelIdentifier label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_GameObject(nullptr)
{
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    AttachToUnlistingGameObject(true);
}

void Component::AttachToUnlistingGameObject(bool notify)
{
    // A negative index means the object pointed to has no entry for this component. The reverse
    // case, an entry whose component has no owner, is mended by GameObject::CheckConsistency.
    if (m_GameObject == nullptr || m_GameObject->GetComponentIndex(this) >= 0)
        return;
    ErrorStringObject(
        FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.",
                     GetClassName())
            .c_str(),
        m_GameObject->GetInstanceID());
    if (notify)
        m_GameObject->AttachComponentAndNotify(*this);
    else
        m_GameObject->AttachComponentSilently(*this);
}

const char* Component::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : GetClassName();
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

void Component::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessage(message, data);
}

template <class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // While cloning, the owner is not transferred, since the copy would otherwise point at the
    // source's game object.
    if ((transfer.GetOptions() & kIsCloningObject) == 0)
        transfer.Transfer(m_GameObject, "m_GameObject",
                          kFieldHidden | kFieldFollowReference | kFieldHierarchy);
}

TAVIX_IMPLEMENT_TRANSFER(Component);
