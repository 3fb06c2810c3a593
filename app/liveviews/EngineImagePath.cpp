#include "EngineImagePath.h"

#include "shell/PathFunctions.h"

#include <algorithm>

namespace {

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9, with or without an extension.
bool IsDeviceName(CString name) {
    const int dot = name.Find('.');
    if (dot >= 0)
        name = name.Left(dot);
    name.TrimRight();
    name.MakeUpper();
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL")
        return true;
    return name.GetLength() == 4 && (name.Left(3) == "COM" || name.Left(3) == "LPT") &&
           name[3] >= '1' && name[3] <= '9';
}

CString FullPath(const CString& path) {
    char full[MAX_PATH] = {};
    DWORD n = ::GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? CString(full) : CString();
}

} // namespace

BOOL MakeEngineImagePath(const CString& folder, const CString& sentName, CString& path) {
    path.Empty();
    if (folder.IsEmpty() || sentName.Find("..") >= 0 || sentName.Find(':') >= 0)
        return FALSE;
    CString name = sentName;
    const int slash = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
    if (slash >= 0)
        name = name.Mid(slash + 1);
    name = MakeSafeFileName(name, "_", TRUE);
    name.TrimLeft();
    name.TrimRight();
    name.TrimRight('.');
    if (name.IsEmpty() || IsDeviceName(name))
        return FALSE;
    CString lower = name;
    lower.MakeLower();
    if (lower.GetLength() < 4 || lower.Right(4) != ".bmp") {
        const int dot = name.ReverseFind('.');
        if (dot > 0)
            name = name.Left(dot);
        name += ".bmp";
    }
    CString base = folder;
    if (base.Right(1) != "\\" && base.Right(1) != "/")
        base += "\\";
    const CString fullFolder = FullPath(base), fullPath = FullPath(base + name);
    if (fullFolder.IsEmpty() || fullPath.IsEmpty() ||
        fullPath.GetLength() <= fullFolder.GetLength() ||
        fullPath.Left(fullFolder.GetLength()).CompareNoCase(fullFolder) != 0 ||
        fullPath.Mid(fullFolder.GetLength()).FindOneOf("\\/") >= 0)
        return FALSE;
    path = base + name;
    return TRUE;
}
