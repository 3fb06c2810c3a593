/*
 * Puts a buffered C stream on top of the handle that CFile opens, for text lines and for plain
 * reads and writes. Open passes the handle to a descriptor and the descriptor to the stream, after
 * which closing the stream closes all three. Reads, writes and seeks then go through m_pStream,
 * which must be open, and failures are thrown as CFileException with a Win32 code derived from
 * errno.
 */
#include "kvui/CFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

// Translates the runtime's error into the Win32 code a CFileException carries, for example ENOSPC
// to ERROR_DISK_FULL. Values without a case fall back to the thread's last error.
LONG OsErrorFromErrno(int err) {
    switch (err) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
        return ERROR_ACCESS_DENIED;
    case EMFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case EINVAL:
        return ERROR_INVALID_NAME;
    default:
        return static_cast<LONG>(::GetLastError());
    }
}

} // namespace

CStdioFile::CStdioFile(LPCTSTR fileName, UINT openFlags) {
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CStdioFile::~CStdioFile() {
    // Abort is used because Close can throw, which a destructor must not do.
    if (m_pStream)
        Abort();
}

BOOL CStdioFile::Open(LPCTSTR fileName, UINT flags, CFileException* error) {
    if (m_pStream)
        Abort();
    // Sharing and creation as CFile decides them; the stream then sits on that handle.
    CFileException openError;
    // The text and binary bits matter to the stream alone, so CFile does not get them.
    if (!CFile::Open(fileName, flags & ~(typeText | typeBinary), &openError)) {
        if (error)
            *error = openError;
        return FALSE;
    }
    // Text is the default: it takes typeBinary to turn newline translation off.
    m_text = (flags & typeBinary) == 0;
    int osFlags = m_text ? _O_TEXT : _O_BINARY;
    const TCHAR* mode;
    // The two low bits hold the access mode; whatever is not write or read-write is opened for
    // reading.
    switch (flags & 3) {
    case modeWrite:
        osFlags |= _O_WRONLY;
        mode = m_text ? _T("wt") : _T("wb");
        break;
    case modeReadWrite:
        osFlags |= _O_RDWR;
        mode = m_text ? _T("r+t") : _T("r+b");
        break;
    default:
        osFlags |= _O_RDONLY;
        mode = m_text ? _T("rt") : _T("rb");
        break;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(m_hFile), osFlags);
    if (fd < 0) {
        Abort();
        if (error)
            *error = CFileException(CFileException::tooManyOpenFiles, ERROR_TOO_MANY_OPEN_FILES,
                                    fileName);
        return FALSE;
    }
    m_pStream = _tfdopen(fd, mode);
    if (!m_pStream) {
        _close(fd); // also closes the handle
        m_hFile = INVALID_HANDLE_VALUE;
        if (error)
            *error = CFileException(CFileException::generic, OsErrorFromErrno(errno), fileName);
        return FALSE;
    }
    return TRUE;
}

void CStdioFile::Close() {
    if (!m_pStream)
        return;
    FILE* f = m_pStream;
    // Both members are cleared before fclose, so if it fails and throws, the object is already
    // closed and the destructor does not close it twice.
    m_pStream = nullptr;
    m_hFile = INVALID_HANDLE_VALUE; // owned by the stream
    if (std::fclose(f) != 0)
        CFileException::Throw(CFileException::generic, OsErrorFromErrno(errno), m_strFileName);
}

// Still flushes through fclose, but ignores a failure there.
void CStdioFile::Abort() {
    if (m_pStream) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
        m_hFile = INVALID_HANDLE_VALUE;
    }
}

UINT CStdioFile::Read(void* buffer, UINT count) {
    if (count == 0)
        return 0;
    size_t got = std::fread(buffer, 1, count, m_pStream);
    // Zero bytes without the error flag is the normal end of the file. A partial read returns what
    // it got.
    if (got == 0 && std::ferror(m_pStream)) {
        std::clearerr(m_pStream);
        CFileException::Throw(CFileException::generic, OsErrorFromErrno(errno), m_strFileName);
    }
    return static_cast<UINT>(got);
}

void CStdioFile::Write(const void* buffer, UINT count) {
    // The stream buffers, so a full disk may show up here or not until Flush or Close.
    if (std::fwrite(buffer, 1, count, m_pStream) != count) {
        std::clearerr(m_pStream);
        CFileException::Throw(CFileException::diskFull, OsErrorFromErrno(errno), m_strFileName);
    }
}

LONG CStdioFile::Seek(LONG offset, UINT from) {
    int origin = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    if (std::fseek(m_pStream, offset, origin) != 0)
        CFileException::Throw(CFileException::badSeek, ERROR_SEEK, m_strFileName);
    return std::ftell(m_pStream);
}

DWORD CStdioFile::GetPosition() const {
    // Asks the stream, because read-ahead and unwritten data put the handle's own position
    // somewhere else.
    long pos = std::ftell(m_pStream);
    if (pos < 0)
        CFileException::Throw(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    return static_cast<DWORD>(pos);
}

DWORD CStdioFile::GetLength() const {
    // Data still in the stream's buffer would be missing from the length of the underlying file.
    std::fflush(m_pStream);
    return CFile::GetLength();
}

void CStdioFile::Flush() {
    if (m_pStream && std::fflush(m_pStream) != 0)
        CFileException::Throw(CFileException::diskFull, OsErrorFromErrno(errno), m_strFileName);
}

// Reads one line of any length without its line end. A line of 300 characters arrives as chunks of
// 127, 127 and 46 plus the newline. An empty line returns TRUE with an empty string.
BOOL CStdioFile::ReadString(CString& line) {
    line.Empty();
    TCHAR chunk[128];
    bool any = false;
    while (_fgetts(chunk, 128, m_pStream)) {
        any = true;
        line += chunk;
        int n = line.GetLength();
        if (n > 0 && line[n - 1] == _T('\n')) {
            line.Delete(n - 1);
            // In binary mode the carriage return is not translated away, so it is removed here.
            if (!line.IsEmpty() && line[line.GetLength() - 1] == _T('\r'))
                line.Delete(line.GetLength() - 1);
            return TRUE;
        }
    }
    if (std::ferror(m_pStream)) {
        std::clearerr(m_pStream);
        CFileException::Throw(CFileException::generic, OsErrorFromErrno(errno), m_strFileName);
    }
    // A last line without a newline still counts; the next call returns FALSE.
    return any ? TRUE : FALSE;
}

// Unlike the CString form, this one keeps the newline in the buffer. maxChars includes the
// terminator, and null means the end of the file.
LPTSTR CStdioFile::ReadString(LPTSTR buffer, UINT maxChars) {
    LPTSTR r = _fgetts(buffer, static_cast<int>(maxChars), m_pStream);
    if (!r && std::ferror(m_pStream)) {
        std::clearerr(m_pStream);
        CFileException::Throw(CFileException::generic, OsErrorFromErrno(errno), m_strFileName);
    }
    return r;
}

// Adds no line end of its own, and a null text writes nothing.
void CStdioFile::WriteString(LPCTSTR text) {
    if (text && _fputts(text, m_pStream) == _TEOF)
        CFileException::Throw(CFileException::diskFull, OsErrorFromErrno(errno), m_strFileName);
}
