/*
 * Holds the out-of-line parts of the capture classes: locking a device, passing a frame to an
 * output's delegate, detaching inputs and outputs, and making these objects through whichever
 * factory is current.
 */
#include "Platform/Media/Capture.h"

#include <algorithm>

namespace Media
{
bool CaptureDevice::LockForConfiguration()
{
    locked = configurationLockable;
    return locked;
}

void CaptureDevice::UnlockForConfiguration()
{
    locked = false;
}

void CaptureVideoDataOutput::Deliver(SampleBuffer& frame)
{
    if (delegate)
        delegate(frame);
}

namespace
{
template <typename T>
void RemoveFrom(std::vector<Ref<T>>& list, const T* item)
{
    // Entries are matched by object identity and every match goes, so an item added twice is gone
    // after one call; an absent one changes nothing.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [item](const Ref<T>& entry) { return entry.Get() == item; }),
               list.end());
}

CaptureFactory* s_CaptureFactory = nullptr;
}  // namespace

void CaptureSession::RemoveInput(const CaptureDeviceInput* input)
{
    RemoveFrom(inputs, input);
}

void CaptureSession::RemoveOutput(const CaptureVideoDataOutput* output)
{
    RemoveFrom(outputs, output);
}

Ref<CaptureDeviceInput> CaptureFactory::MakeDeviceInput(Ref<CaptureDevice> device)
{
    return device ? MakeRef<CaptureDeviceInput>(std::move(device)) : nullptr;
}

Ref<CaptureVideoDataOutput> CaptureFactory::MakeVideoDataOutput()
{
    return MakeRef<CaptureVideoDataOutput>();
}

Ref<CaptureSession> CaptureFactory::MakeSession()
{
    return MakeRef<CaptureSession>();
}

CaptureFactory& GetCaptureFactory()
{
    static CaptureFactory host;
    // Chosen on each call, so a factory set later takes effect at once; it is not owned and must
    // outlive its use.
    return s_CaptureFactory != nullptr ? *s_CaptureFactory : host;
}

void SetCaptureFactory(CaptureFactory* factory)
{
    s_CaptureFactory = factory;
}
}  // namespace Media
