// Framework exceptions. They are thrown and caught by value (catch by
// reference) and never leave a window procedure, thread or module.
#pragma once

#include "kvui/CObject.h"
#include "kvui/CString.h"

class CException : public CObject {
public:
    // The reason as text; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext = nullptr) const;
    // Shows the reason through AfxMessageBox when the program has an application object.
    virtual int ReportError(UINT type = MB_OK, UINT messageId = 0) const;
    void Delete() {} // kept for callers written for pointer-style exceptions
};

class CMemoryException : public CException {};
class CNotSupportedException : public CException {};

class CFileException : public CException {
public:
    enum {
        none = 0,
        generic = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    // Cause for a Win32 error code.
    static int OsErrorToException(LONG osError);
    [[noreturn]] static void ThrowOsError(LONG osError, LPCTSTR fileName = nullptr);
    [[noreturn]] static void Throw(int cause, LONG osError = -1, LPCTSTR fileName = nullptr);

    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext = nullptr) const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

// Message box through the application object when there is one (the part
// that owns the application object provides it; this layer calls it).
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = (UINT)-1);
