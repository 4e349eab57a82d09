#pragma once
// The script world of the benchmarks (and the fuzz targets that run scripts):
// the engine classes and a script manager with the assemblies
// "TavixEngine.dll" and the given script assembly, made once. The script
// runtime must be running.

void BuildScriptWorld(const char* scriptAssembly = "Assembly-Benchmarks.dll");
