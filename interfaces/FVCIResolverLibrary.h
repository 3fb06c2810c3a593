// The outside VCI resolver library as its callers bind it: where the
// installation names it, its entries and their calling form.
#pragma once

namespace fvciresolver {

// The machine key of the maker's suite and the value that holds the
// library's full path.
inline constexpr wchar_t kLocationKey[] = L"SOFTWARE\\Quillane\\PlenmoorPro";
inline constexpr wchar_t kLocationValue[] = L"FVCIRESOLVERDLLLocation";

// The eight entries, in the order a caller binds them.
inline constexpr const char* kEntries[] = {"FVCIresolver_ErrorState", "FVCIresolver_UpdateState",
                                           "FVCIresolver_Progress",   "FVCIresolver_ProgressMax",
                                           "FVCIresolver_Init",       "FVCIresolver_Free",
                                           "FVCIresolver_Cancel",     "FVCIresolver_Execute"};

// Plain C entries. Execute writes the address and the port as zero-terminated
// texts into the two buffers of kResultBufferSize bytes.
using StateFn = int(__cdecl*)();
using InitFn = int(__cdecl*)();
using FreeFn = int(__cdecl*)();
using CancelFn = void(__cdecl*)();
using ExecuteFn = void(__cdecl*)(const char* request, char* address, char* port);

inline constexpr int kResultBufferSize = 256;

// States UpdateState answers that a caller acts on; any other: still working.
inline constexpr int kStateResolved = 3;
inline constexpr int kStateFailed = 5;

} // namespace fvciresolver
