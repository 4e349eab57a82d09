#pragma once
// The device's answers to the engine: identifier, system, model, language,
// generation and screen density. Texts are kept for the life of the process
// once answered; callers must not free them. Main thread only.

// Null when the host has none.
const char* QueryVendorIdentifier();
// The vendor identifier, kept once there is one.
const char* QueryDeviceIdentifier();
const char* QuerySystemName();
const char* QuerySystemVersion();
const char* QueryDeviceModel();
int QueryProcessorCount();
// A language tag such as "pt-BR"; null when none is set (asked again next time).
const char* QueryPreferredLanguage();
// From the model; 0 (asked again next time) for a model not in the table.
int QueryDeviceGeneration();
// The host's dots per inch when set, else by generation; -1 when unknown.
float QueryScreenDPI();
// 1 (video) or 2 (audio): 1 authorized, as there is no permission to ask for
// here; any other code answers 2.
int QueryMediaAuthorizationStatus(int mediaTypeCode);

// The tables behind the queries.
int DeviceGenerationForModel(const char* model);
// -1 for a generation without a known screen.
float ScreenDPIForGeneration(int generation);
