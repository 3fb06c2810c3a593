// Smallest DLL of the harness: one stdcall export, exported undecorated.
#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI SmokeAdd(int a, int b) { return a + b; }
