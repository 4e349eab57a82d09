#pragma once
// Script fields of the built-in managed values (AnimationCurve, Gradient,
// RectOffset, GUIStyle), whose managed objects wrap an engine value.

#include "Runtime/Serialize/ScriptFields/SerializationCommands.h"

template <class TransferFunction>
constexpr void AddStreamedBuiltinFieldHandlers(CommandHandler*)
{
}

template <class TransferFunction>
constexpr void AddStreamedBuiltinArrayHandlers(ArrayElementHandler*)
{
}
