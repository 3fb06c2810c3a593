/*
 * Supplies event file tests with their inputs and lets them look at results without going through
 * the storage class under test. Scratch folders and plain file access sit on the Win32 file calls,
 * while the compound file helpers open a saved file again through the system's structured storage.
 * Stream contents pass through strings, so a test can compare them with one equality check.
 * Helpers that cannot open what they are given return an empty result or do nothing instead of
 * failing the test. The sample sections and record header hold fixed values, so two calls give
 * equal content.
 */
#include "EventFileTestSupport.h"

#include <algorithm>
#include <atomic>

namespace evntest {
namespace {

// A stream that looks healthy until its data is wanted: Stat reports a size and Seek succeeds, but
// Read and CopyTo both fail. Code that checks the size and rewinds first therefore gets as far as
// the copy itself before it meets the error.
class FailingStreamImpl : public IStream {
public:
    explicit FailingStreamImpl(ULONG size) : m_size(size) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IStream && iid != IID_ISequentialStream)
            return E_NOINTERFACE;
        *out = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override {
        // The new count is kept in a local because m_refs is gone once the object has deleted
        // itself.
        ULONG left = --m_refs;
        if (!left)
            delete this;
        return left;
    }
    STDMETHODIMP Read(void*, ULONG, ULONG* read) override {
        if (read)
            *read = 0;
        return STG_E_READFAULT;
    }
    STDMETHODIMP Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER* at) override {
        if (at)
            at->QuadPart = 0;
        return S_OK;
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER* read,
                        ULARGE_INTEGER* written) override {
        if (read)
            read->QuadPart = 0;
        if (written)
            written->QuadPart = 0;
        return STG_E_READFAULT;
    }
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return S_OK; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATSTG* stat, DWORD) override {
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = m_size;
        return S_OK;
    }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

private:
    // Starts at one for the creator, so FailingStream adopts the pointer without adding a
    // reference.
    std::atomic<ULONG> m_refs{1};
    ULONG m_size;
};

} // namespace

std::string Folder() {
    // Together with the process id this keeps folders apart between processes and between calls:
    // the second call in process 4120 gives a folder named kvevn4120_2.
    static int counter = 0;
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "kvevn" + std::to_string(::GetCurrentProcessId()) +
                         "_" + std::to_string(++counter) + "\\";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    // A later process can be given the same id and meet a folder left by an earlier run, so
    // leftover files are removed before the test counts what is there.
    for (const std::string& name : FilesIn(folder))
        ::DeleteFileA((folder + name).c_str());
    return folder;
}

std::string ReadBytes(const std::string& path) {
    // A missing file and an empty one both give an empty string.
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes(::GetFileSize(f, nullptr), '\0');
    DWORD got = 0;
    if (!bytes.empty())
        ::ReadFile(f, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
    ::CloseHandle(f);
    bytes.resize(got);
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    if (f == INVALID_HANDLE_VALUE)
        return;
    ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    ::CloseHandle(f);
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE find = ::FindFirstFileA((folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    // The first entry arrives with FindFirstFileA, so the body runs before FindNextFileA is asked
    // for another.
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
    // Sorted so that tests can compare with a literal list whatever order the file system reports.
    std::sort(names.begin(), names.end());
    return names;
}

kvcom::com_ptr<IStream> MemoryStream(const std::string& bytes) {
    kvcom::com_ptr<IStream> stream;
    ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    ULONG n = 0;
    if (!bytes.empty())
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &n);
    LARGE_INTEGER zero{};
    // Writing leaves the position at the end, where a reader would find nothing.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

std::string StreamBytes(IStream* stream) {
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    LARGE_INTEGER zero{};
    // Reads from the start wherever the caller left the position, and leaves it after the bytes
    // read.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    std::string bytes(static_cast<size_t>(stat.cbSize.QuadPart), '\0');
    ULONG got = 0;
    if (!bytes.empty())
        stream->Read(&bytes[0], static_cast<ULONG>(bytes.size()), &got);
    bytes.resize(got);
    return bytes;
}

kvcom::com_ptr<IStream> FailingStream(ULONG size) {
    return kvcom::com_ptr<IStream>::adopt(new FailingStreamImpl(size));
}

CROWInfoArray NineSections() {
    CROWInfoArray sections;
    // The types are out of numeric order, so a comparison by index shows whether a save keeps the
    // given order.
    for (int type : {2, 0, 3, 6, 1, 5, 4, 7, 8}) {
        std::unique_ptr<CROWInfo> section;
        if (type == 0)
            section = std::make_unique<CROWInfoEx>();
        else
            section = std::make_unique<CROWInfo>();
        section->Type = type;
        section->ExpandedState = type % 2 == 0;
        for (int i = 0; i < 2; ++i) {
            auto item = std::make_unique<CROWItem>();
            item->Name.Format("Field %d.%d", type, i);
            // The characters <&> have a meaning in XML and must survive escaping and parsing; type
            // 2 with i = 1 gives "Value 2.1 <&>".
            item->Description.Format("Value %d.%d <&>", type, i);
            section->AppendItem(std::move(item));
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

CRecordItemInfo Header(const char* description, int dataType) {
    CRecordItemInfo info;
    info.Description = description;
    info.RecordType = "Live Data";
    info.EquipmentID = "Karst G7";
    info.EquipmentMfg = "Karst";
    info.ProgID = "KelvarinTest.ContractControl";
    info.Timestamp = COleDateTime(2012, 3, 5, 14, 7, 9);
    info.State = kRecordNew;
    info.TechnicianName = "Ann Smith";
    info.RecordDataType = dataType;
    info.RecordChecked = 1;
    return info;
}

std::vector<std::string> RootStreams(const std::string& path) {
    std::vector<std::string> names;
    kvcom::com_ptr<IStorage> storage;
    std::wstring wide(path.begin(), path.end());
    if (FAILED(::StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                                0, storage.put())))
        return names;
    kvcom::com_ptr<IEnumSTATSTG> list;
    storage->EnumElements(0, nullptr, 0, list.put());
    STATSTG stat{};
    // Next gives S_OK only while it delivers an element. Each name is allocated by the enumerator
    // and has to be freed here after it is copied.
    while (list && list->Next(1, &stat, nullptr) == S_OK) {
        std::wstring name(stat.pwcsName);
        names.push_back(std::string(name.begin(), name.end()));
        ::CoTaskMemFree(stat.pwcsName);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string RootStream(const std::string& path, const wchar_t* name) {
    kvcom::com_ptr<IStorage> storage;
    std::wstring wide(path.begin(), path.end());
    if (FAILED(::StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                                0, storage.put())))
        return std::string();
    kvcom::com_ptr<IStream> stream;
    // Streams inside a storage can only be opened with exclusive sharing, even for reading.
    if (FAILED(
            storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put())))
        return std::string();
    return StreamBytes(stream.get());
}

} // namespace evntest
