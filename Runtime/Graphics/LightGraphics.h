#pragma once
// The light component's hooks into the graphics library (LightGraphicsHooks):
// installed while the render settings class is initialized.

void InstallLightGraphicsHooks();
void RemoveLightGraphicsHooks();
