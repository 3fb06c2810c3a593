#include "PathFunctions.h"

#include "KelvarinSettings.h"
#include "SettingsServices.h"
#include "kvcom/UniqueHandle.h"
#include "ShellStrings.h"

#include <htmlhelp.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

using HtmlHelpAFn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

// Calls the HTML Help API of the system; NULL when it is not installed or the
// call fails. The library stays loaded: help windows run from it.
HWND CallHtmlHelp(HWND owner, LPCSTR file, UINT command, DWORD_PTR data) {
    static HtmlHelpAFn fn = [] {
        // From the system folder only: a bare name would search the current
        // folder, where an event file's folder could hold a planted library.
        char folder[MAX_PATH] = {};
        const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH - 12)
            return static_cast<HtmlHelpAFn>(nullptr);
        const std::string path = std::string(folder, length) + "\\hhctrl.ocx";
        HMODULE library = ::LoadLibraryA(path.c_str());
        return library ? reinterpret_cast<HtmlHelpAFn>(
                             reinterpret_cast<void*>(::GetProcAddress(library, "HtmlHelpA")))
                       : nullptr;
    }();
    return fn ? fn(owner, file, command, data) : nullptr;
}

CString HelpFilePath() {
    CString path;
    GetAppSettings()->GetHelpFilePath(path);
    return path;
}

BOOL IsUnsafeFileNameChar(char c) {
    static const char kUnsafe[] = "%*+=|;:'\"<>?";
    for (const char* p = kUnsafe; *p; ++p) {
        if (*p == c)
            return TRUE;
    }
    return FALSE;
}

} // namespace

BOOL IsDirectory(LPCSTR path) {
    DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL FileExists(LPCSTR path) {
    DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString GetFileExtension(const CString& name) {
    int dot = name.ReverseFind('.');
    if (dot < 0 || dot == name.GetLength() - 1)
        return CString();
    CString extension = name.Mid(dot + 1);
    if (extension.FindOneOf("/\\") >= 0)
        return CString();
    return extension;
}

CString GetFileTitleFromPath(const CString& path) {
    int slash = path.ReverseFind('\\');
    int dot = path.ReverseFind('.');
    if (slash < 0 && dot < 0)
        return path;
    if (dot < 0 || dot < slash)
        return CString();
    return path.Mid(slash + 1, dot - slash - 1);
}

CString GetFileNameFromPath(const CString& path) {
    if (path.IsEmpty())
        return CString();
    CString name = path;
    int slash = name.ReverseFind('/');
    if (slash >= 0 && slash + 1 < name.GetLength())
        name = name.Mid(slash + 1);
    int backslash = name.ReverseFind('\\');
    if (backslash >= 0 && backslash + 1 < name.GetLength())
        name = name.Mid(backslash + 1);
    return name;
}

CString MakeSafeFileName(const CString& text, const CString& replacement, BOOL slashes) {
    CString result;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (IsUnsafeFileNameChar(c) || (slashes && (c == '\\' || c == '/')))
            result += replacement;
        else
            result += c;
    }
    return result;
}

void ShowHelpFile(HWND /*window*/, UINT /*unused*/) {
    if (CallHtmlHelp(nullptr, HelpFilePath(), HH_DISPLAY_TOPIC, 0))
        return;
    // Where it was looked for, so that the shop can put the file there.
    const CString path = HelpFilePath();
    CString where;
    if (path.IsEmpty())
        where = LoadShellString(IDS_KV_HELP_FILE_NOT_SET);
    else
        where.Format(LoadShellString(IDS_KV_HELP_FILE_EXPECTED), static_cast<LPCSTR>(path));
    GetAppSettings()->ShowMessage(LoadShellString(AFX_IDP_FAILED_TO_LAUNCH_HELP) + "\n\n" + where,
                                  MB_OK | MB_ICONEXCLAMATION);
}

void ShowHelpContextId(HWND owner, LPCSTR windowName, DWORD contextId) {
    CString file = HelpFilePath() + ">" + windowName;
    if (!CallHtmlHelp(owner, file, HH_HELP_CONTEXT, contextId))
        ShowHelpFile(owner);
}

void ShowHelpTopic(LPCSTR topic) {
    CString file = HelpFilePath() + "::/" + topic;
    if (!CallHtmlHelp(nullptr, file, HH_DISPLAY_TOPIC, 0))
        ShowHelpFile(nullptr);
}

namespace {

// A drive path (C:\...) or a network path (\\server\...): never a name the
// current folder, or the current folder of a drive, would complete.
bool IsFullPath(const CString& path) {
    auto slash = [](char c) { return c == '\\' || c == '/'; };
    if (path.GetLength() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
        path[1] == ':' && slash(path[2]))
        return true;
    return path.GetLength() >= 3 && slash(path[0]) && slash(path[1]) && !slash(path[2]);
}

// The program a command line names and the arguments after it: a quoted
// path, or the longest blank-ended prefix that names an existing file, so
// that "C:\Program Files\Vendor\cfg.exe /config" is never taken for
// "C:\Program.exe". FALSE when no prefix names a file, and for
// a program not named by its full path.
BOOL SplitCommandLine(const CString& command, CString& program, CString& arguments) {
    if (!command.IsEmpty() && command[0] == '"') {
        int close = command.Find('"', 1);
        if (close < 0)
            return FALSE;
        program = command.Mid(1, close - 1);
        arguments = command.Mid(close + 1);
        arguments.TrimLeft();
        return IsFullPath(program) && FileExists(program);
    }
    if (!IsFullPath(command))
        return FALSE;
    for (int end = command.GetLength(); end > 0; --end) {
        if (end < command.GetLength() && command[end] != ' ')
            continue;
        CString candidate = command.Left(end);
        candidate.TrimRight();
        if (!candidate.IsEmpty() && FileExists(candidate)) {
            program = candidate;
            arguments = command.Mid(end);
            arguments.TrimLeft();
            return TRUE;
        }
    }
    return FALSE;
}

} // namespace

void LaunchProgram(LPCSTR commandLine) {
    CString program, arguments;
    BOOL started = FALSE;
    DWORD error = ERROR_FILE_NOT_FOUND;
    if (SplitCommandLine(CString(commandLine ? commandLine : ""), program, arguments)) {
        CString folder;
        int slash = std::max(program.ReverseFind('/'), program.ReverseFind('\\'));
        if (slash > 0)
            folder = program.Left(slash);
        if (!folder.IsEmpty() && !IsDirectory(folder))
            folder.Empty();
        // The verified program by name, and a command line that quotes it.
        CString writable = "\"" + program + "\"";
        if (!arguments.IsEmpty())
            writable += " " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        started =
            ::CreateProcessA(program, writable.GetBuffer(0), nullptr, nullptr, FALSE, 0, nullptr,
                             folder.IsEmpty() ? nullptr : (LPCSTR)folder, &startup, &process);
        writable.ReleaseBuffer();
        if (started) {
            kvcom::unique_handle thread(process.hThread);
            kvcom::unique_handle child(process.hProcess);
            return;
        }
        error = ::GetLastError();
    }
    CString text;
    text.Format(LoadShellString(IDS_KV_LAUNCH_FAILED), static_cast<long>(error));
    GetAppSettings()->ShowMessage(text, MB_OK | MB_ICONERROR);
}

int GetWindowsVersion() {
    static int cached = 0;
    if (cached != 0)
        return cached;
    OSVERSIONINFOEXA info = {};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    if (!::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) {
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)))
            return 0;
    }
    int code = 0;
    switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
        code = 8;
        break;
    case VER_PLATFORM_WIN32_WINDOWS:
        if (info.dwMajorVersion == 4) {
            if (info.dwMinorVersion == 0)
                code = 1;
            else if (info.dwMinorVersion == 10)
                code = 2;
            else if (info.dwMinorVersion == 90)
                code = 4;
        }
        break;
    case VER_PLATFORM_WIN32_NT:
        if (info.dwMajorVersion <= 4)
            code = 3;
        else if (info.dwMajorVersion == 5)
            code = info.dwMinorVersion == 0 ? 5 : (info.dwMinorVersion == 1 ? 6 : 0);
        else
            code = 7;
        break;
    default:
        break;
    }
    cached = code;
    return code;
}

CString GetFileErrorText(int cause) {
    struct CauseText {
        int cause;
        UINT id;
    };
    static const CauseText kTexts[] = {
        {CFileException::generic, IDS_KV_FILE_ERROR_GENERIC},
        {CFileException::fileNotFound, IDS_KV_FILE_ERROR_NOT_FOUND},
        {CFileException::badPath, IDS_KV_FILE_ERROR_BAD_PATH},
        {CFileException::tooManyOpenFiles, IDS_KV_FILE_ERROR_TOO_MANY_OPEN},
        {CFileException::accessDenied, IDS_KV_FILE_ERROR_ACCESS_DENIED},
        {CFileException::invalidFile, IDS_KV_FILE_ERROR_INVALID_FILE},
        {CFileException::directoryFull, IDS_KV_FILE_ERROR_DIRECTORY_FULL},
        {CFileException::badSeek, IDS_KV_FILE_ERROR_BAD_SEEK},
        {CFileException::hardIO, IDS_KV_FILE_ERROR_HARD_IO},
        {CFileException::sharingViolation, IDS_KV_FILE_ERROR_SHARING},
        {CFileException::diskFull, IDS_KV_FILE_ERROR_DISK_FULL},
        {CFileException::endOfFile, IDS_KV_FILE_ERROR_END_OF_FILE},
    };
    if (cause == CFileException::none)
        return CString();
    for (const CauseText& entry : kTexts) {
        if (entry.cause == cause)
            return LoadShellString(entry.id);
    }
    return LoadShellString(IDS_KV_FILE_ERROR_UNDEFINED);
}

CString GetFileErrorText(const CFileException& error) {
    return GetFileErrorText(error.m_cause);
}
