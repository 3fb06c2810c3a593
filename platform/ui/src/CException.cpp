/*
 * Turns failures into text for the user and system error codes into a small set of file error
 * causes. ReportError asks the virtual GetErrorMessage for a text and falls back to more general
 * ones if there is none. A file exception carries the cause, the system code and the file name;
 * the cause selects the message and the name is filled into it.
 */
#include "kvui/CException.h"

#include <algorithm>

namespace {

// Cuts the text to maxChars - 1 characters plus the terminating null. A null buffer or zero size
// is skipped, so callers need not check for either.
void CopyOut(LPCTSTR text, LPTSTR buffer, UINT maxChars) {
    if (!buffer || maxChars == 0)
        return;
    lstrcpyn(buffer, text, static_cast<int>(maxChars));
}

} // namespace

// The base class has no text of its own: it empties the buffer and returns FALSE, which sends
// ReportError on to its fallbacks.
BOOL CException::GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext) const {
    if (helpContext)
        *helpContext = 0;
    CopyOut(_T(""), buffer, maxChars);
    return FALSE;
}

// Tries the exception's own text, then the caller's message ID, then a fixed sentence, and returns
// the message box's answer. An ID of 0 means that the caller offers no text.
int CException::ReportError(UINT type, UINT messageId) const {
    TCHAR text[512];
    if (GetErrorMessage(text, 512))
        return AfxMessageBox(text, type);
    if (messageId)
        return AfxMessageBox(messageId, type);
    return AfxMessageBox(_T("An unsupported operation was attempted."), type);
}

// Many system codes share one cause, so the mapping cannot be reversed: ERROR_CRC and
// ERROR_NOT_READY both become hardIO. A code not listed here becomes generic.
int CFileException::OsErrorToException(LONG osError) {
    switch (osError) {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_HANDLE:
    case ERROR_NO_MORE_FILES:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CANNOT_MAKE:
        return accessDenied;
    case ERROR_INVALID_ACCESS:
    case ERROR_INVALID_DATA:
    case ERROR_BAD_FORMAT:
        return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_DIR_NOT_EMPTY:
        return removeCurrentDir;
    case ERROR_CANNOT_COPY:
        return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE:
        return badSeek;
    case ERROR_BAD_UNIT:
    case ERROR_NOT_READY:
    case ERROR_BAD_COMMAND:
    case ERROR_CRC:
    case ERROR_BAD_LENGTH:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
    case ERROR_LOCK_FAILED:
        return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        return generic;
    }
}

// Keeps the raw system code beside the derived cause, so a handler can still tell apart codes that
// share one.
void CFileException::ThrowOsError(LONG osError, LPCTSTR fileName) {
    throw CFileException(OsErrorToException(osError), osError, fileName);
}

void CFileException::Throw(int cause, LONG osError, LPCTSTR fileName) {
    throw CFileException(cause, osError, fileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext) const {
    // Indexed directly by m_cause, so the order must match the cause values from none to
    // endOfFile. A new cause needs its text at the same position and a wider range check below.
    static const TCHAR* const texts[] = {
        _T(""),
        _T("An unspecified error occurred while accessing %1."),
        _T("%1 was not found."),
        _T("%1 contains an incorrect path."),
        _T("%1 could not be opened because there are too many open files."),
        _T("Access to %1 was denied."),
        _T("An incorrect file handle was associated with %1."),
        _T("%1 could not be removed because it is the current directory."),
        _T("%1 could not be created because the directory is full."),
        _T("Seek failed on %1."),
        _T("A hardware I/O error was reported while accessing %1."),
        _T("A sharing violation occurred while accessing %1."),
        _T("A locking violation occurred while accessing %1."),
        _T("Disk full while accessing %1."),
        _T("An attempt was made to access %1 past its end."),
    };
    if (helpContext)
        *helpContext = 0;
    // Keeps the index inside the table, and treats none as having no message.
    if (m_cause <= none || m_cause > endOfFile) {
        CopyOut(_T(""), buffer, maxChars);
        return FALSE;
    }
    CString text(texts[m_cause]);
    // The file name replaces the placeholder: diskFull with "a.txt" gives "Disk full while
    // accessing a.txt." An empty name gets a neutral phrase so that the sentence still reads.
    text.Replace(_T("%1"), m_strFileName.IsEmpty() ? _T("an unnamed file")
                                                   : static_cast<LPCTSTR>(m_strFileName));
    CopyOut(text, buffer, maxChars);
    return TRUE;
}
