// File path helpers, help file access, starting programs and system facts.
#pragma once

#include "kvui/kvui.h"

BOOL IsDirectory(LPCSTR path);
BOOL FileExists(LPCSTR path);
CString GetFileExtension(const CString& name);
CString GetFileTitleFromPath(const CString& path);
CString GetFileNameFromPath(const CString& path);
// Replaces the characters a file name cannot hold; back and forward slashes
// too when slashes is set.
CString MakeSafeFileName(const CString& text, const CString& replacement, BOOL slashes);

void ShowHelpFile(HWND window, UINT unused = 0);
void ShowHelpContextId(HWND owner, LPCSTR windowName, DWORD contextId);
void ShowHelpTopic(LPCSTR topic);
// Starts a program by its command line, in the folder of the program.
void LaunchProgram(LPCSTR commandLine);
// 0 unknown, 1 Windows 95, 2 98, 3 NT 4 or older, 4 Me, 5 2000, 6 XP,
// 7 NT 6 or later, 8 Win32s.
int GetWindowsVersion();
// The text of a file error cause (the CFileException cause numbers).
CString GetFileErrorText(int cause);
CString GetFileErrorText(const CFileException& error);
