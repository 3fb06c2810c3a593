/*
 * Wraps a Win32 file handle that the object owns from a successful Open until Close, Abort or
 * destruction. Open reports failure by its return value and an optional exception object, while
 * the constructor and the operations on an open file throw. ThrowLast builds those exceptions from
 * the thread's last error and the stored full path. Names are split by small helpers that work on
 * text alone.
 */
#include "kvui/CFile.h"

#include <algorithm>

namespace {

CString FullPath(LPCTSTR name) {
    TCHAR buf[MAX_PATH];
    LPTSTR filePart = nullptr;
    DWORD n = ::GetFullPathName(name, MAX_PATH, buf, &filePart);
    // A result of MAX_PATH or more is the size needed, not a length written, so the buffer cannot
    // be used. The name is then kept as given.
    if (n == 0 || n >= MAX_PATH)
        return CString(name);
    return CString(buf);
}

CString NamePart(const CString& path) {
    int slash = std::max(path.ReverseFind(_T('\\')), path.ReverseFind(_T('/')));
    // The colon covers a drive without a slash: in "C:plan.txt" it is at 1, so the name starts at
    // 2. With no separator at all the start is 0.
    int colon = path.ReverseFind(_T(':'));
    return path.Mid(std::max(slash, colon) + 1);
}

CString TitlePart(const CString& path) {
    CString name = NamePart(path);
    // Only the last dot counts: "archive.tar.gz" gives "archive.tar". Dots in folder names are
    // already gone.
    int dot = name.ReverseFind(_T('.'));
    return dot < 0 ? name : name.Left(dot);
}

} // namespace

CFile::CFile(LPCTSTR fileName, UINT openFlags) {
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile() {
    // Abort rather than Close, because Close can throw and an exception leaving a destructor ends
    // the program.
    if (IsOpen())
        Abort();
}

BOOL CFile::Open(LPCTSTR fileName, UINT flags, CFileException* error) {
    // Reusing the object gives up the earlier handle first, even if the new open then fails.
    if (IsOpen())
        Abort();
    m_strFileName = FullPath(fileName);
    DWORD access = 0;
    // The two low bits choose the access; a value matching none of the three modes is refused
    // before the file system is asked.
    switch (flags & 3) {
    case modeRead:
        access = GENERIC_READ;
        break;
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    case modeReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        if (error)
            *error = CFileException(CFileException::generic, ERROR_INVALID_PARAMETER, fileName);
        return FALSE;
    }
    DWORD share = 0;
    // The flags name what others are denied while Win32 wants what they are allowed, so denying
    // writes becomes sharing reads.
    switch (flags & 0x70) {
    case shareDenyWrite:
        share = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        share = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    default: // compatibility and exclusive
        share = 0;
        break;
    }
    DWORD create = OPEN_EXISTING;
    // modeNoTruncate matters only together with modeCreate: the pair keeps an existing file's
    // contents, modeCreate alone empties it.
    if (flags & modeCreate)
        create = (flags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, (flags & modeNoInherit) ? FALSE : TRUE};
    HANDLE h = ::CreateFile(fileName, access, share, &sa, create, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Taken at once, because later calls may overwrite the thread's last error.
        LONG os = static_cast<LONG>(::GetLastError());
        if (error)
            *error = CFileException(CFileException::OsErrorToException(os), os, fileName);
        return FALSE;
    }
    m_hFile = h;
    return TRUE;
}

// Must directly follow the failed system call, since it reads that call's error code.
void CFile::ThrowLast() const {
    CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

void CFile::Close() {
    if (!IsOpen())
        return;
    HANDLE h = m_hFile;
    // Cleared before closing, so if ThrowLast throws, the object already counts as closed and the
    // destructor does not close the handle again.
    m_hFile = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(h))
        ThrowLast();
}

void CFile::Abort() {
    if (IsOpen()) {
        ::CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
}

UINT CFile::Read(void* buffer, UINT count) {
    if (count == 0)
        return 0;
    DWORD got = 0;
    if (!::ReadFile(m_hFile, buffer, count, &got, nullptr))
        ThrowLast();
    // May be less than count near the end of the file, and 0 at the end; neither is an error.
    return got;
}

void CFile::Write(const void* buffer, UINT count) {
    if (count == 0)
        return;
    DWORD put = 0;
    if (!::WriteFile(m_hFile, buffer, count, &put, nullptr))
        ThrowLast();
    // A short write without a system error is reported as a full disk. If 60 of 100 bytes were
    // written, those 60 stay in the file and the call throws.
    if (put < count)
        CFileException::Throw(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

LONG CFile::Seek(LONG offset, UINT from) {
    // A value other than begin or current counts from the end.
    DWORD method = from == begin ? FILE_BEGIN : from == current ? FILE_CURRENT : FILE_END;
    DWORD pos = ::SetFilePointer(m_hFile, offset, nullptr, method);
    // The failure value is also a possible low half of a position, so only the last error decides.
    // GetPosition and GetLength face the same ambiguity.
    if (pos == INVALID_SET_FILE_POINTER && ::GetLastError() != NO_ERROR)
        ThrowLast();
    return static_cast<LONG>(pos);
}

DWORD CFile::GetPosition() const {
    DWORD pos = ::SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
    if (pos == INVALID_SET_FILE_POINTER && ::GetLastError() != NO_ERROR)
        ThrowLast();
    return pos;
}

DWORD CFile::GetLength() const {
    DWORD size = ::GetFileSize(m_hFile, nullptr);
    if (size == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR)
        ThrowLast();
    return size;
}

void CFile::SetLength(DWORD newLength) {
    // SetEndOfFile cuts or extends at the current position, so the pointer moves there first and
    // stays at the new end afterwards.
    Seek(static_cast<LONG>(newLength), begin);
    if (!::SetEndOfFile(m_hFile))
        ThrowLast();
}

void CFile::Flush() {
    if (IsOpen() && !::FlushFileBuffers(m_hFile))
        ThrowLast();
}

CString CFile::GetFileName() const {
    return NamePart(m_strFileName);
}
CString CFile::GetFileTitle() const {
    return TitlePart(m_strFileName);
}

// The name is filled in even when the file is closed and the call returns FALSE; the other fields
// then keep their initial values.
BOOL CFile::GetStatus(CFileStatus& status) const {
    status = CFileStatus{};
    lstrcpyn(status.m_szFullName, m_strFileName, MAX_PATH);
    BY_HANDLE_FILE_INFORMATION info;
    if (!IsOpen() || !::GetFileInformationByHandle(m_hFile, &info))
        return FALSE;
    status.m_ctime = CTime(info.ftCreationTime);
    status.m_atime = CTime(info.ftLastAccessTime);
    status.m_mtime = CTime(info.ftLastWriteTime);
    status.m_size = static_cast<LONG>(info.nFileSizeLow);
    // Keeps the six lowest attribute bits, which fit the byte: the archive bit 0x20 survives,
    // while FILE_ATTRIBUTE_NORMAL, 0x80, becomes 0.
    status.m_attribute = static_cast<BYTE>(info.dwFileAttributes & 0x3F);
    return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status) {
    status = CFileStatus{};
    if (!fileName || !*fileName)
        return FALSE;
    lstrcpyn(status.m_szFullName, FullPath(fileName), MAX_PATH);
    WIN32_FIND_DATA data;
    // Reads the directory entry instead of opening the file, so another program's exclusive hold
    // on it does not get in the way.
    HANDLE find = ::FindFirstFile(fileName, &data);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    ::FindClose(find);
    status.m_ctime = CTime(data.ftCreationTime);
    status.m_atime = CTime(data.ftLastAccessTime);
    status.m_mtime = CTime(data.ftLastWriteTime);
    status.m_size = static_cast<LONG>(data.nFileSizeLow);
    status.m_attribute = static_cast<BYTE>(data.dwFileAttributes & 0x3F);
    return TRUE;
}

void CFile::Rename(LPCTSTR oldName, LPCTSTR newName) {
    // MoveFile does not replace an existing file: if newName is taken, ERROR_ALREADY_EXISTS
    // becomes accessDenied, and the exception names oldName.
    if (!::MoveFile(oldName, newName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), oldName);
}

void CFile::Remove(LPCTSTR fileName) {
    if (!::DeleteFile(fileName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), fileName);
}
