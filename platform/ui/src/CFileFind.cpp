/*
 * Walks the files that match a pattern, reading one entry ahead of the caller. FindFile puts the
 * first match in m_next, and FindNextFile moves it to m_current and fetches the following one. The
 * getters read m_current, so they give empty or zero results until FindNextFile has been called
 * once.
 */
#include "kvui/CFile.h"

#include <algorithm>

BOOL CFileFind::FindFile(LPCTSTR pattern, DWORD) {
    // Ends an earlier search first, so an object can be reused without leaking its handle.
    Close();
    CString spec = (pattern && *pattern) ? CString(pattern) : CString(_T("*.*"));
    m_find = ::FindFirstFile(spec, &m_next);
    if (m_find == INVALID_HANDLE_VALUE)
        return FALSE;
    m_hasNext = true;
    // The folder part of the pattern, as an absolute path.
    TCHAR full[MAX_PATH];
    LPTSTR filePart = nullptr;
    DWORD n = ::GetFullPathName(spec, MAX_PATH, full, &filePart);
    if (n > 0 && n < MAX_PATH) {
        // "C:\dir\*.txt" is cut to "C:\dir\" at the start of the file part.
        if (filePart)
            *filePart = 0;
        m_root = full;
    } else {
        m_root = spec;
    }
    int len = m_root.GetLength();
    // Drops the trailing separator, but keeps it in a root such as "C:\", whose length is exactly
    // 3.
    if (len > 3 && (m_root[len - 1] == _T('\\') || m_root[len - 1] == _T('/')))
        m_root.Delete(len - 1);
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (!m_hasNext)
        return FALSE;
    m_current = m_next;
    m_hasCurrent = true;
    m_hasNext = ::FindNextFile(m_find, &m_next) != FALSE;
    // FALSE means that no entry follows, not that the current one is invalid. With two matches the
    // first call returns TRUE and the second FALSE, yet both fill m_current, so a loop must handle
    // the entry before it tests the result.
    return m_hasNext ? TRUE : FALSE;
}

void CFileFind::Close() {
    if (m_find != INVALID_HANDLE_VALUE)
        ::FindClose(m_find);
    m_find = INVALID_HANDLE_VALUE;
    m_hasNext = m_hasCurrent = false;
    m_root.Empty();
}

CString CFileFind::GetFileName() const {
    return m_hasCurrent ? CString(m_current.cFileName) : CString();
}

CString CFileFind::GetFilePath() const {
    if (!m_hasCurrent)
        return CString();
    CString path = m_root;
    int len = path.GetLength();
    // A root such as "C:\" already ends in a separator and gets no second one.
    if (len > 0 && path[len - 1] != _T('\\') && path[len - 1] != _T('/'))
        path += _T('\\');
    return path + m_current.cFileName;
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(_T('.'));
    // A dot in first place starts the name rather than an extension: ".profile" is returned whole.
    return dot <= 0 ? name : name.Left(dot);
}

DWORD CFileFind::GetLength() const {
    return m_hasCurrent ? m_current.nFileSizeLow : 0;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const {
    if (!m_hasCurrent || !time)
        return FALSE;
    *time = m_current.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const {
    if (!m_hasCurrent)
        return FALSE;
    time = CTime(m_current.ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& time) const {
    if (!m_hasCurrent)
        return FALSE;
    time = CTime(m_current.ftCreationTime);
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD mask) const {
    // One matching attribute bit is enough; the mask need not match in full.
    return m_hasCurrent && (m_current.dwFileAttributes & mask) != 0;
}

BOOL CFileFind::IsDots() const {
    if (!m_hasCurrent || !IsDirectory())
        return FALSE;
    const TCHAR* n = m_current.cFileName;
    // Accepts exactly "." and "..", so a folder named "..a" is not taken for one of them.
    return (n[0] == _T('.') && (n[1] == 0 || (n[1] == _T('.') && n[2] == 0))) ? TRUE : FALSE;
}
