/*
 * The constructor puts the object in the global device slot and the destructor puts back what was
 * there, so nested devices must be destroyed in reverse order of creation. Logged calls go through
 * the log pointer, which starts at the device's own list and can be aimed at another one to
 * interleave them with other events. Overrides with empty bodies leave no trace, and texture
 * requests are kept in a list of their own.
 */
#pragma once
// A VR device for tests: the engine's VR device for its lifetime, answering
// what the test sets and logging the calls the engine makes, one line each
// ("BeginStereoRendering", "GetEyeRect 1", "GfxDeviceHookB 7", ...).

#include <string>
#include <vector>

#include "Runtime/ObjectModel/IVRDevice.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"

class RecordingVRDevice : public IVRDevice
{
public:
    RecordingVRDevice() : m_Previous(GetIVRDevice()) { SetIVRDevice(this); }
    ~RecordingVRDevice() override { SetIVRDevice(m_Previous); }
    // A copy would share the other object's log pointer and put m_Previous back a second time on
    // destruction.
    RecordingVRDevice(const RecordingVRDevice&) = delete;
    RecordingVRDevice& operator=(const RecordingVRDevice&) = delete;

    void FinishEye(int eye) override { Log("FinishEye", eye); }
    void CreateGraphicsResources() override {}
    void ReleaseGraphicsResources() override {}
    void ReloadDevice() override {}
    void GfxDeviceHookA(int value) override { Log("GfxDeviceHookA", value); }
    void GfxDeviceHookB(int value) override { Log("GfxDeviceHookB", value); }
    void GfxDeviceHookC(int value) override { Log("GfxDeviceHookC", value); }
    void BeginStereoRendering(Camera*) override { log->push_back("BeginStereoRendering"); }
    void OnDeviceActivated() override {}
    void OnDeviceDeactivating() override {}
    void SetPaused(bool) override {}
    void OnSceneLoaded() override {}
    Rectf GetEyeRect(int eye) override
    {
        Log("GetEyeRect", eye);
        // The low bit picks the entry, so no eye value can index outside the array, while the log
        // line keeps the value as passed.
        return eyeRects[eye & 1];
    }
    bool CreateTexture(const VRTextureDescription& description) override
    {
        // Stored whatever the answer is, so a test can inspect requests that the device declined.
        textures.push_back(description);
        return suppliesTextures;
    }
    VREyeRecord GetEyeRecord(int eye, const Rectf&) override
    {
        Log("GetEyeRecord", eye);
        return eyeRecords[eye & 1];
    }
    void GetStereoCullingParameters(VRStereoCullingParameters& parameters) override
    {
        log->push_back("GetStereoCullingParameters");
        // Without the flag the caller's parameters stay as they came in; the call is logged either
        // way.
        if (hasCullingParameters)
            parameters = cullingParameters;
    }
    bool GetStereoEnabled() override { return stereo; }
    bool GetEnabled() override { return true; }
    int GetDeviceType() override { return 1; }
    void SetEnabledFlag(bool) override {}

    bool stereo = true;
    bool suppliesTextures = false;
    bool hasCullingParameters = false;
    VRStereoCullingParameters cullingParameters{};
    Rectf eyeRects[2] = {Rectf(0.0f, 0.0f, 0.5f, 1.0f), Rectf(0.5f, 0.0f, 0.5f, 1.0f)};
    VREyeRecord eyeRecords[2] = {};
    std::vector<std::string> calls;
    // Not owned: a vector set here must live as long as calls can arrive.
    std::vector<std::string>* log = &calls;  // where the calls go
    std::vector<VRTextureDescription> textures;

private:
    // The inner parentheses make a std::string first, since two character pointers cannot be
    // added. Log("FinishEye", 1) appends "FinishEye 1".
    void Log(const char* name, int value) { log->push_back(name + (" " + std::to_string(value))); }

    IVRDevice* m_Previous;
};
