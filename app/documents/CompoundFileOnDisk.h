// The structure check of a compound file (CompoundFileCheck.h) over a file
// on disk, before the system's storage opens it.
#pragma once

#include <windows.h>

// S_OK when the open file is a sound compound file, STG_E_DOCFILECORRUPT
// when it is damaged, the read's error when it cannot be read.
HRESULT CheckCompoundFileOnDisk(HANDLE file);
// The same by path; S_OK when the file cannot be opened for reading with
// every sharing mode (the caller's own open then says why).
HRESULT CheckCompoundFileOnDisk(const wchar_t* path);
