#pragma once
// Attributes the engine's declarations carry.

// A result enum: a call that drops such an answer does not compile (the build
// makes unused results errors). Written as a macro so that the formatter
// keeps the enum's layout.
#define TAVIX_NODISCARD [[nodiscard]]
