#pragma once
// Which renderers the deferred paths light completely: the light lists leave
// out those whose materials are all opaque and whose shaders have the path's
// deferred pass.

class BaseRenderer;

// On the deferred paths (2 and 3), whether the renderer still needs a light
// list: a material above queue 2500 or a shader without the path's deferred
// pass.
bool NodeNeedsLightList(const BaseRenderer& renderer, int renderingPath);
