#pragma once
// The one-time hardware statistics report: once per installation the player
// posts a form describing the device, its graphics and the build to the
// statistics service, during graphics start-up, and never looks at the
// answer. The service's host is a player option; without it nothing is sent.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"

class WWW;

// What the report says, gathered from the engine.
struct HardwareStatsFields
{
    EngineString os;
    EngineString cpu;
    EngineString gfxName;
    EngineString gfxVendor;
    EngineString gfxVersion;  // with the driver text in it, as the device gives it
    EngineString gfxDriver;
    int cpuCount = 0;
    int ramMB = 0;
    float vramMB = 0.0f;
    unsigned screenWidth = 0;
    unsigned screenHeight = 0;
    bool nativeDepthTextures = false;
    bool nativeShadowMaps = false;
    EngineString appId;
    EngineString uuid;
    EngineString model;
    EngineString buildVersion;
    EngineString cloudProjectId;
};

class HardwareStatsReport
{
public:
    // Posts the report when the run is interactive, the player settings allow
    // it, a host is configured and "StatsDone" is not "yes".
    void Send();
    // Gives the upload back, writing "StatsDone" when it was posted.
    void Release();
    WWW* GetRequest() const { return m_Request; }

private:
    WWW* m_Request = nullptr;
};

HardwareStatsReport& GetHardwareStatsReport();

// The service's "HOST[:PORT]" ("" sends nothing) and the screen's size in
// pixels, from the front end.
void ConfigureHardwareStatsReport(const char* host, unsigned screenWidth, unsigned screenHeight);

// The engine's answers, for the report.
HardwareStatsFields GatherHardwareStatsFields();
// The form body, fields in the service's order.
EngineString BuildHardwareStatsBody(const HardwareStatsFields& fields);
// A space becomes "+"; controls, bytes above 0x7E and the reserved characters
// become "%" and two lowercase hexadecimal digits.
EngineString UrlEscapeFormValue(const EngineString& text);
// The version without " <driver>" when the driver text stands at position 2
// or later.
EngineString RemoveDriverText(const EngineString& version, const EngineString& driver);
int32_t HardwareStatsFlags(bool nativeDepthTextures, bool nativeShadowMaps);
// 32 lowercase hexadecimal digits of the MD5 over the prefix and the texts.
EngineString HardwareStatsHash(const HardwareStatsFields& fields);
