// Small services of the settings store and the free functions that read
// places outside the product's own keys.
#pragma once

#include "kvui/kvui.h"

// Appends "\" to a non-empty text that does not end in one.
void AppendBackslash(CString& text);
// The user's documents folder ending in a separator; "c:\" when unknown.
void GetPersonalFolder(CString& folder);
// The locale's case-insensitive collation order of two texts.
int CompareNoCaseCollate(CString a, CString b);
// Deletes a key with everything below it. A name without a parent part is ignored.
void DeleteKeyTree(LPCSTR fullKeyName);
// Prefix of the shop-management sub-keys for a partner database choice.
CString GetPartnerKeyPrefix(int databaseSelected);
// Number of start page slots.
int GetMaxSplashPages();

void GetVCIMDIManager(CString& path);
void GetFVCIResolverDllLocation(CString& path);
void GetFVCISelectorPath(CString& path);
BOOL GetVCIAppsVersion(DWORD& version);

// A make as it appears in its models file name: trimmed, spaces removed.
void NormalizeMakeName(CString make, CString& normalized);

// Loads a text of the shell's string table.
CString LoadShellString(UINT id);
