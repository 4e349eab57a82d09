#pragma once
// The built-in time values that shaders read, written once per camera.

// Writes "_Time", "_SinTime", "_CosTime", "_PiTime", "tavix_DeltaTime" and the
// colour-space vectors into the device's built-in block (nothing while there
// is no device). A negative t takes
// the time manager's frame time plus its level offset. Delta times are
// clamped to 0.005..0.2.
void SetupShaderTimeParameters(float t);
// The same with the times given.
void SetShaderTimeValues(float t, float deltaTime, float smoothDeltaTime);
