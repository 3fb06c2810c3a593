// The temporary file of a save that replaces a file: made beside the target
// so that the swap stays on one volume, and deleted unless it was put in
// place.
#pragma once

#include "kvui/kvui.h"

#include <windows.h>

class CTemporaryFile {
public:
    CTemporaryFile() = default;
    ~CTemporaryFile() {
        if (!m_path.IsEmpty())
            ::DeleteFileA(m_path);
    }
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    // A new empty file of a unique name in the folder of target.
    HRESULT CreateBeside(const CString& target) {
        char full[MAX_PATH] = {};
        char* name = nullptr;
        if (!::GetFullPathNameA(target, MAX_PATH, full, &name) || !name)
            return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
        *name = '\0';
        char temp[MAX_PATH] = {};
        if (!::GetTempFileNameA(full, "kvs", 0, temp))
            return HRESULT_FROM_WIN32(::GetLastError());
        m_path = temp;
        return S_OK;
    }
    const CString& Path() const { return m_path; }
    // Put in place: no longer deleted.
    void Keep() { m_path.Empty(); }

private:
    CString m_path;
};
