#include "TemporaryFile.h"
#include "EventStorage.h"

#include "CompoundFileOnDisk.h"
#include "EvnXmlWriter.h"
#include "TemporaryFile.h"

#include "areas/kelvarin_ids.h"
#include "kvcom/UniqueHandle.h"

#include <objbase.h>

#include <cstring>
#include <vector>

using kvcom::com_ptr;

namespace {

constexpr DWORD kOpenStream = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kNewStream = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

bool IsLockedResult(HRESULT hr) {
    return hr == STG_E_LOCKVIOLATION || hr == STG_E_SHAREVIOLATION;
}

// StgIsStorageFile, but a file that exists and cannot be read because
// another holder has it reports the sharing violation (the system's test
// calls that "file not found"), and a damaged one STG_E_DOCFILECORRUPT.
HRESULT StorageFileTest(const wchar_t* path) {
    HRESULT hr = ::StgIsStorageFile(path);
    // A damaged file is refused here: the system's storage may loop for ever
    // over a directory or chain that circles.
    if (hr == S_OK)
        return CheckCompoundFileOnDisk(path);
    if (SUCCEEDED(hr) || ::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        return hr;
    HANDLE probe = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        return hr;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION)
        return STG_E_SHAREVIOLATION;
    if (error == ERROR_LOCK_VIOLATION)
        return STG_E_LOCKVIOLATION;
    return hr;
}

HRESULT CopyWholeStream(IStream* from, IStream* to) {
    STATSTG stat{};
    HRESULT hr = from->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    LARGE_INTEGER zero{};
    if (FAILED(hr = from->Seek(zero, STREAM_SEEK_SET, nullptr)))
        return hr;
    ULARGE_INTEGER read{}, written{};
    if (FAILED(hr = from->CopyTo(to, stat.cbSize, &read, &written)))
        return hr;
    if (read.QuadPart != stat.cbSize.QuadPart || written.QuadPart != stat.cbSize.QuadPart)
        return STG_E_READFAULT;
    return S_OK;
}

bool HasElement(IStorage* storage, const wchar_t* name) {
    com_ptr<IStream> stream;
    return SUCCEEDED(storage->OpenStream(name, nullptr, kOpenStream, 0, stream.put()));
}

template <class Write> HRESULT WriteXmlStream(IStorage* target, const wchar_t* name, Write write) {
    target->DestroyElement(name);
    com_ptr<IStream> stream;
    HRESULT hr = target->CreateStream(name, kNewStream, 0, 0, stream.put());
    if (FAILED(hr))
        return hr;
    return write(stream.get());
}

} // namespace

bool CEventStorage::Open(LPCTSTR path, bool loadHeaders) {
    FileStorage.reset();
    if (loadHeaders)
        RecordInfos.clear();
    Path = path;
    CStringW wide = KvWideFromText(path);
    HRESULT hr = StorageFileTest(wide);
    if (SUCCEEDED(hr)) {
        OpenLocked = FALSE;
        hr = ::StgOpenStorage(wide, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                              FileStorage.put());
    }
    if (IsLockedResult(hr)) {
        AfxMessageBox(IDS_EVN_FILE_IN_USE, MB_OK | MB_ICONERROR);
        OpenLocked = TRUE;
    }
    m_lastError = hr;
    if (FAILED(hr)) {
        FileStorage.reset();
        return false;
    }
    if (!loadHeaders)
        return true;
    com_ptr<IStream> header;
    if (FAILED(FileStorage->OpenStream(evnfile::kStorageHeader, nullptr, kOpenStream, 0,
                                       header.put())))
        return true; // a file without headers has no records
    int ignored = 0;
    CEvnXmlReader reader;
    hr = reader.LoadStorageHeaderXml(header.get(), &RecordInfos, ignored);
    if (FAILED(hr)) {
        m_lastError = hr;
        RecordInfos.clear();
        FileStorage.reset();
        return false;
    }
    return true;
}

bool CEventStorage::CreateScratchStorage() {
    m_lastError = ::StgCreateDocfile(
        nullptr, STGM_DELETEONRELEASE | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
        ScratchStorage.put());
    return SUCCEEDED(m_lastError);
}

bool CEventStorage::OpenRecordStream(LPCTSTR name, IStream** stream, bool inScratch) {
    if (!stream)
        return false;
    *stream = nullptr;
    CStringW wide = KvWideFromText(name);
    if (inScratch) {
        return ScratchStorage &&
               SUCCEEDED(ScratchStorage->OpenStream(
                   wide, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, stream));
    }
    com_ptr<IStream> source;
    if (!OpenFileStream(wide, source.put()))
        return false;
    com_ptr<IStream> copy;
    if (ScratchStorage &&
        SUCCEEDED(ScratchStorage->CreateStream(wide, kNewStream, 0, 0, copy.put())) &&
        SUCCEEDED(CopyWholeStream(source.get(), copy.get()))) {
        LARGE_INTEGER zero{};
        copy->Seek(zero, STREAM_SEEK_SET, nullptr);
        *stream = copy.release();
    }
    return true;
}

bool CEventStorage::OpenFileStream(const wchar_t* name, IStream** stream) const {
    if (!stream)
        return false;
    *stream = nullptr;
    return FileStorage && SUCCEEDED(FileStorage->OpenStream(name, nullptr, kOpenStream, 0, stream));
}

bool CEventStorage::CreateRecordStream(CRecordItemInfo& header, IStream** stream) {
    if (!stream)
        return false;
    *stream = nullptr;
    if (!ScratchStorage)
        return false;
    CString name;
    for (int attempt = 0; attempt < 16; ++attempt) {
        GUID guid{};
        if (FAILED(::CoCreateGuid(&guid)))
            return false;
        // The fourth number keeps names apart that share the first three; at
        // most seven digits, so the name stays within 31 characters.
        const unsigned fourth =
            ((guid.Data4[0] << 16) | (guid.Data4[1] << 8) | guid.Data4[2]) % 10000000u;
        name.Format("%d-%d-%d-%d", static_cast<int>(guid.Data1), guid.Data2, guid.Data3,
                    static_cast<int>(fourth));
        bool used = false;
        for (const auto& info : RecordInfos)
            used = used || info->StreamName == name;
        CStringW wide = KvWideFromText(name);
        if (!used && !HasElement(ScratchStorage.get(), wide) &&
            !(FileStorage && HasElement(FileStorage.get(), wide)))
            break;
        name.Empty();
    }
    if (name.IsEmpty())
        return false;
    header.StreamName = name;
    if (FAILED(ScratchStorage->CreateStream(KvWideFromText(name), kNewStream, 0, 0, stream)))
        return false;
    RecordInfos.push_back(std::make_unique<CRecordItemInfo>(header));
    return true;
}

bool CEventStorage::DeleteRecordStream(LPCTSTR name) {
    for (auto& info : RecordInfos) {
        if (info->StreamName != name)
            continue;
        if (ScratchStorage)
            ScratchStorage->DestroyElement(KvWideFromText(name));
        info->State = kRecordDeleted;
        return true;
    }
    return false;
}

void CEventStorage::PurgeDeletedRecords() {
    for (auto it = RecordInfos.begin(); it != RecordInfos.end();) {
        if ((*it)->State != kRecordDeleted) {
            ++it;
            continue;
        }
        if (FileStorage)
            FileStorage->DestroyElement(KvWideFromText((*it)->StreamName));
        it = RecordInfos.erase(it);
    }
}

void CEventStorage::WriteStorageHeader(CRecordItemList& records, int docType) {
    if (!FileStorage)
        return;
    WriteXmlStream(FileStorage.get(), evnfile::kStorageHeader, [&](IStream* stream) {
        return CEvnXmlWriter().SaveStorageHeaderXml(stream, records, docType);
    });
}

HRESULT CEventStorage::WriteNewFile(IStorage* target, CRecordItemList& records,
                                    const CROWInfoArray& sections,
                                    const CDocumentPersistence& layout, int docType,
                                    const CServiceInfo* serviceInfo, IStorage* source) {
    HRESULT hr = S_OK;
    if (source) {
        // Every stream of the old file comes along but the deleted records
        // and the XML streams, which are written anew.
        std::vector<CStringW> excluded = {evnfile::kStorageHeader, evnfile::kROBrowser,
                                          evnfile::kDocumentPersistence, evnfile::kServiceInfo};
        for (const auto& info : RecordInfos)
            if (info->State == kRecordDeleted)
                excluded.push_back(KvWideFromText(info->StreamName));
        std::vector<LPOLESTR> names;
        for (CStringW& name : excluded)
            names.push_back(const_cast<LPOLESTR>(static_cast<const wchar_t*>(name)));
        names.push_back(nullptr);
        if (FAILED(hr = source->CopyTo(0, nullptr, names.data(), target)))
            return hr;
        for (const CStringW& name : excluded)
            target->DestroyElement(name);
    }
    for (const auto& [id, item] : records.Items) {
        if (!item->Loaded || !item->PeekData() || item->StreamName.IsEmpty())
            continue;
        CStringW name = KvWideFromText(item->StreamName);
        const bool changed = item->State == kRecordNew || item->State == kRecordModified;
        if (!changed && HasElement(target, name))
            continue;
        com_ptr<IStream> stream;
        if (FAILED(hr = target->CreateStream(name, kNewStream, 0, 0, stream.put())))
            return hr;
        if (FAILED(hr = CopyWholeStream(item->PeekData(), stream.get())))
            return hr;
        item->RewindData();
    }
    CEvnXmlWriter writer;
    if (FAILED(hr = WriteXmlStream(target, evnfile::kROBrowser, [&](IStream* s) {
                   return writer.SaveROBrowserXml(s, sections);
               })))
        return hr;
    if (FAILED(hr = WriteXmlStream(target, evnfile::kDocumentPersistence, [&](IStream* s) {
                   return writer.SaveDocumentPersistenceXml(s, layout);
               })))
        return hr;
    if (serviceInfo && FAILED(hr = WriteXmlStream(target, evnfile::kServiceInfo, [&](IStream* s) {
                                  return writer.SaveServiceInfoXml(s, *serviceInfo);
                              })))
        return hr;
    if (FAILED(hr = WriteXmlStream(target, evnfile::kStorageHeader, [&](IStream* s) {
                   return writer.SaveStorageHeaderXml(s, records, docType);
               })))
        return hr;
    return target->Commit(STGC_DEFAULT);
}

bool CEventStorage::Save(LPCTSTR path, CRecordItemList& records, const CROWInfoArray& sections,
                         const CDocumentPersistence& layout, int docType,
                         const CServiceInfo* serviceInfo) {
    auto fail = [this](HRESULT hr) {
        m_lastError = FAILED(hr) ? hr : E_FAIL;
        return false;
    };
    CTemporaryFile temp;
    HRESULT hr = temp.CreateBeside(path);
    if (FAILED(hr))
        return fail(hr);
    // What the new file starts from: the held file, else the file last
    // opened or saved under this storage.
    com_ptr<IStorage> ownSource;
    IStorage* source = FileStorage.get();
    if (!source && !Path.IsEmpty() && ::GetFileAttributes(Path) != INVALID_FILE_ATTRIBUTES) {
        if (FAILED(hr = ::StgOpenStorage(KvWideFromText(Path), nullptr,
                                         STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                         ownSource.put())))
            return fail(hr);
        source = ownSource.get();
    }
    {
        com_ptr<IStorage> target;
        if (FAILED(hr = ::StgCreateDocfile(KvWideFromText(temp.Path()),
                                           STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                           target.put())))
            return fail(hr);
        if (FAILED(hr = WriteNewFile(target.get(), records, sections, layout, docType, serviceInfo,
                                     source)))
            return fail(hr);
    }
    if (!AppendEvnFileTrailer(temp.Path()))
        return fail(HRESULT_FROM_WIN32(::GetLastError()));
    // The old file is let go only now, and taken back when it stays.
    const bool held = FileStorage.get() != nullptr;
    ownSource.reset();
    FileStorage.reset();
    if (!::MoveFileExA(temp.Path(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        hr = HRESULT_FROM_WIN32(::GetLastError());
        if (held) {
            const CString old = Path;
            const BOOL locked = OpenLocked;
            ::StgOpenStorage(KvWideFromText(old), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                             nullptr, 0, FileStorage.put());
            OpenLocked = locked;
        }
        return fail(hr);
    }
    temp.Keep();
    for (auto it = RecordInfos.begin(); it != RecordInfos.end();)
        it = (*it)->State == kRecordDeleted ? RecordInfos.erase(it) : std::next(it);
    for (const auto& [id, item] : records.Items)
        if (item->Loaded && (item->State == kRecordNew || item->State == kRecordModified))
            item->State = kRecordStored;
    for (const auto& info : RecordInfos)
        info->State = kRecordStored;
    Path = path;
    m_lastError = S_OK;
    return true;
}

BOOL CEventStorage::IsValidEvnFile(LPCTSTR path, CString& message) {
    message.LoadString(IDS_FILE_CONTENT_INVALID);
    kvcom::unique_handle file(
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return FALSE;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart <= evnfile::kTrailerSize)
        return FALSE;
    LARGE_INTEGER at{};
    at.QuadPart = size.QuadPart - evnfile::kTrailerSize;
    char tail[evnfile::kTrailerSize] = {};
    DWORD read = 0;
    if (!::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) ||
        !::ReadFile(file.get(), tail, evnfile::kTrailerSize, &read, nullptr) ||
        read != evnfile::kTrailerSize)
        return FALSE;
    return evnbytes::IsEventFileTail(static_cast<std::uint64_t>(size.QuadPart), tail, read);
}

BOOL CEventStorage::AppendEvnFileTrailer(LPCTSTR path) {
    return ::AppendEvnFileTrailer(path);
}

BOOL AppendEvnFileTrailer(LPCTSTR path) {
    kvcom::unique_handle file(::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return FALSE;
    LARGE_INTEGER zero{};
    DWORD written = 0;
    return ::SetFilePointerEx(file.get(), zero, nullptr, FILE_END) &&
           ::WriteFile(file.get(), evnfile::kTrailer, evnfile::kTrailerSize, &written, nullptr) &&
           written == evnfile::kTrailerSize && ::FlushFileBuffers(file.get());
}

HRESULT ReadEvnDocumentType(LPCSTR path, int& type) {
    type = 0;
    CStringW wide = KvWideFromText(path);
    HRESULT hr = StorageFileTest(wide);
    if (FAILED(hr))
        return IsLockedResult(hr) ? STG_E_LOCKVIOLATION : hr;
    com_ptr<IStorage> storage;
    hr = ::StgOpenStorage(wide, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                          storage.put());
    if (FAILED(hr))
        return IsLockedResult(hr) ? STG_E_LOCKVIOLATION : hr;
    com_ptr<IStream> stream;
    hr = storage->OpenStream(evnfile::kStorageHeader, nullptr, kOpenStream, 0, stream.put());
    if (FAILED(hr))
        return hr;
    return CEvnXmlReader().LoadStorageHeaderXml(stream.get(), nullptr, type);
}

CString NormalizeDocumentKey(LPCSTR path) {
    CString key(path ? path : "");
    key.Replace('/', '\\');
    char full[MAX_PATH] = {};
    if (AfxFullPath(full, key))
        key = full;
    key.MakeUpper();
    return key;
}
