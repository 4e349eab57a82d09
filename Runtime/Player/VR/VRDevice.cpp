/*
 * Implements what devices share. Reloading goes through the module as a forced request, while
 * disabling puts tracked transforms back to their recorded local poses. The device owns its input,
 * so replacing the input or destroying the device frees the old one.
 */
#include "Runtime/Player/VR/VRDevice.h"

#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Player/VR/VRModule.h"

// ChooseVRDeviceType returns the index of the matching name, so the order must follow VRDeviceType
// and the names stay lower case.
const char* const kVRDeviceTypeNames[kVRDeviceTypeCount] = {"none", "stereo", "split", "oculus"};

VRDevice::~VRDevice()
{
    SetInput(nullptr);
}

void VRDevice::SetInput(VRInput* input)
{
    if (m_Input != nullptr)
        TAVIX_DELETE(m_Input, kMemVR);
    m_Input = input;
}

void VRDevice::ReloadDevice()
{
    SetLoadedVRDevice(GetDeviceType(), true);
}

void VRDevice::SetEnabledFlag(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    if (!enabled)
        ResetTrackedTransforms();
}

void VRDevice::ResetTrackedTransforms()
{
    if (m_Input == nullptr)
        return;
    for (const auto& [instanceID, pose] : m_Input->originalTransforms)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), ClassID(Transform)))
            continue;
        auto* transform = static_cast<Transform*>(object);
        transform->SetLocalPosition(pose.position);
        transform->SetLocalRotation(pose.rotation);
    }
    m_Input->originalTransforms.clear();
    for (VRPose& node : m_Input->nodes)
        node = {Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::Identity()};
}
