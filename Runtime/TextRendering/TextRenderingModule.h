#pragma once
// The text module's start and stop: the engine's text interface, the per-frame
// expiry of cached layouts, and their flush after a single scene load and on
// the device's resource lists.

namespace TextRenderingPrivate
{
void CreateTextRenderingModule();
void DestroyTextRenderingModule();
}  // namespace TextRenderingPrivate
