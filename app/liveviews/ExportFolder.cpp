#include "ExportFolder.h"

#include "areas/kelvarin_ids.h"
#include "../shell/PathFunctions.h"

namespace {

constexpr int kMaxTries = 1000;

} // namespace

bool CExportFolder::Create() {
    Remove();
    char temp[MAX_PATH + 1] = {};
    DWORD length = ::GetTempPathA(MAX_PATH, temp);
    if (length == 0 || length > MAX_PATH)
        return false;
    CString base = temp;
    if (base.Right(1) != "\\")
        base += "\\";
    for (int i = 0; i < kMaxTries; ++i) {
        CString candidate;
        candidate.Format("%sKelvarin Export %lu-%lu-%d", static_cast<LPCSTR>(base),
                         ::GetCurrentProcessId(), ::GetTickCount(), i);
        if (candidate.GetLength() + 1 >= MAX_PATH)
            return false;
        if (::CreateDirectoryA(candidate, nullptr)) {
            m_path = candidate + "\\";
            return true;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

CString CExportFolder::MakeResultPath(const CString& extension) const {
    CString result;
    result.LoadString(IDS_EXPORT_DEFAULT_NAME);
    if (result.IsEmpty())
        result = "Result";
    return m_path + result + "." + extension;
}

CString CExportFolder::MakeAttachmentPath(const CString& recordType,
                                          const CString& extension) const {
    // Slashes too: the name must stay inside the folder.
    const CString safe = MakeSafeFileName(recordType, "_", TRUE);
    for (int n = 1;; ++n) {
        CString path;
        path.Format("%s%s%d.%s", static_cast<LPCSTR>(m_path), static_cast<LPCSTR>(safe), n,
                    static_cast<LPCSTR>(extension));
        if (!FileExists(path) || n >= kMaxTries)
            return path;
    }
}

void CExportFolder::Remove() {
    if (m_path.IsEmpty())
        return;
    WIN32_FIND_DATAA found{};
    HANDLE find = ::FindFirstFileA(m_path + "*", &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ::DeleteFileA(m_path + found.cFileName);
        } while (::FindNextFileA(find, &found));
        ::FindClose(find);
    }
    ::RemoveDirectoryA(m_path.Left(m_path.GetLength() - 1));
    m_path.Empty();
}
