#pragma once
// The script world of the benchmarks: the engine classes and a script manager
// with the assemblies "TavixEngine.dll" and "Assembly-Benchmarks.dll", made
// once. The script runtime must be running.

void BuildScriptWorld();
