// The event file (".evn"): an OLE compound file of XML streams and one
// stream per record, followed by a fixed trailer text. CEventStorage is how
// every owner of an event file reads and writes it; edits go to a scratch
// compound file until a save.
#pragma once

#include "DocumentPersistence.h"
#include "EvnFileBytes.h"
#include "EvnXmlReader.h"
#include "ROWInfo.h"
#include "RecordItem.h"

#include "kvcom/ComPtr.h"

#include "kvui/kvui.h"

// Document types stored in "StorageHeader".
enum EvnDocumentType {
    kEvnNoType = 0,
    kEvnEventFile = 1,
    kEvnServiceFile = 2,
    kEvnAshgroveFile = 3,
    kEvnCorvelFile = 4,
};

namespace evnfile {
constexpr const char* kTrailer = evnbytes::kTrailer;
constexpr DWORD kTrailerSize = static_cast<DWORD>(evnbytes::kTrailerSize);
constexpr wchar_t kStorageHeader[] = L"StorageHeader";
constexpr wchar_t kROBrowser[] = L"ROBrowser";
constexpr wchar_t kDocumentPersistence[] = L"DocumentPersistence";
constexpr wchar_t kServiceInfo[] = L"ServiceInfo";
} // namespace evnfile

class CEventStorage {
public:
    CEventStorage() = default;
    ~CEventStorage() = default;
    CEventStorage(const CEventStorage&) = delete;
    CEventStorage& operator=(const CEventStorage&) = delete;

    // Holds the file read-only and exclusive; with headers, reads them from
    // "StorageHeader". Another holder: message 62585 and OpenLocked.
    bool Open(LPCTSTR path, bool loadHeaders);
    bool CreateScratchStorage();
    // From the file, the stream is copied into the scratch storage and the
    // copy handed out (null when the copy failed).
    bool OpenRecordStream(LPCTSTR name, IStream** stream, bool inScratch);
    bool CreateRecordStream(CRecordItemInfo& header, IStream** stream);
    bool DeleteRecordStream(LPCTSTR name);
    int GetRecordInfoCount() const { return static_cast<int>(RecordInfos.size()); }
    CRecordItemInfo* GetRecordInfoAt(int index) const { return RecordInfos[index].get(); }
    void PurgeDeletedRecords();
    void WriteStorageHeader(CRecordItemList& records, int docType);

    // Writes the whole file anew, trailer included, into a temporary file
    // beside the target and only then puts it in the target's place; on any
    // failure the target is left as it was and the storage keeps its hold.
    // The file is not held afterwards (call Open again).
    bool Save(LPCTSTR path, CRecordItemList& records, const CROWInfoArray& sections,
              const CDocumentPersistence& layout, int docType, const CServiceInfo* serviceInfo);

    // The stream of the open file (not the scratch copy), read-only; false
    // when the file is not held or has no such stream.
    bool OpenFileStream(const wchar_t* name, IStream** stream) const;
    IStorage* GetFileStorage() const { return FileStorage.get(); }
    IStorage* GetScratchStorage() const { return ScratchStorage.get(); }
    // The HRESULT of the last failing step of Open or Save.
    HRESULT GetLastError() const { return m_lastError; }

    // TRUE when the file is longer than the trailer and ends with it; else
    // FALSE with the error text (string 62362).
    static BOOL IsValidEvnFile(LPCTSTR path, CString& message);
    static BOOL AppendEvnFileTrailer(LPCTSTR path);

    kvcom::com_ptr<IStorage> FileStorage;
    kvcom::com_ptr<IStorage> ScratchStorage;
    CRecordItemInfoArray RecordInfos;
    CString Path;
    BOOL OpenLocked = FALSE;

private:
    HRESULT WriteNewFile(IStorage* target, CRecordItemList& records, const CROWInfoArray& sections,
                         const CDocumentPersistence& layout, int docType,
                         const CServiceInfo* serviceInfo, IStorage* source);
    HRESULT m_lastError = S_OK;
};

// Appends the trailer at the end of the file.
BOOL AppendEvnFileTrailer(LPCTSTR path);

// The document type stored in an event file (0 when none is stored). A
// failing HRESULT comes back unchanged (STG_E_LOCKVIOLATION when another
// program holds the file).
HRESULT ReadEvnDocumentType(LPCSTR path, int& type);

// The key under which the program lists an open event file: its full path,
// upper case, with backslashes, so two files of the same name in different
// folders never match.
CString NormalizeDocumentKey(LPCSTR path);
