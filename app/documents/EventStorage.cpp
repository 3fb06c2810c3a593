#include "EventStorage.h"

#include "../resource.h"

#include <objbase.h>

#include <cstring>
#include <vector>

namespace {
constexpr char kTrailer[] = "Kelvarin2.0, Lang = English";
constexpr DWORD kTrailerSize = sizeof(kTrailer) - 1;

struct FileHandle {
    explicit FileHandle(HANDLE h) : h(h) {}
    ~FileHandle() {
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE h;
};

template <class T> struct Unknown {
    ~Unknown() {
        if (p)
            p->Release();
    }
    T* p = nullptr;
};
} // namespace

BOOL CEventStorage::IsValidEvnFile(LPCSTR path, CString& errorText) {
    errorText.LoadString(IDS_FILE_CONTENT_INVALID);
    FileHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.h == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.h, &size) || size.QuadPart <= kTrailerSize)
        return FALSE;
    LARGE_INTEGER at{};
    at.QuadPart = size.QuadPart - kTrailerSize;
    char tail[kTrailerSize] = {};
    DWORD read = 0;
    if (!::SetFilePointerEx(file.h, at, nullptr, FILE_BEGIN) ||
        !::ReadFile(file.h, tail, kTrailerSize, &read, nullptr) || read != kTrailerSize)
        return FALSE;
    return std::memcmp(tail, kTrailer, kTrailerSize) == 0;
}

BOOL CEventStorage::AppendEvnFileTrailer(LPCSTR path) {
    FileHandle file(::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.h == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER zero{};
    DWORD written = 0;
    return ::SetFilePointerEx(file.h, zero, nullptr, FILE_END) &&
           ::WriteFile(file.h, kTrailer, kTrailerSize, &written, nullptr) &&
           written == kTrailerSize;
}

HRESULT ReadEvnDocumentType(LPCSTR path, int& type) {
    type = 0;
    CStringW wide(path);
    Unknown<IStorage> storage;
    HRESULT hr =
        ::StgOpenStorage(wide, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage.p);
    if (FAILED(hr))
        return hr;
    Unknown<IStream> stream;
    hr = storage.p->OpenStream(L"StorageHeader", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                               &stream.p);
    if (FAILED(hr))
        return hr;
    // The header is a small XML text; the type is the number in its
    // DocumentType element.
    std::vector<char> text;
    char chunk[512];
    ULONG got = 0;
    while (text.size() < 65536 && SUCCEEDED(stream.p->Read(chunk, sizeof(chunk), &got)) && got)
        text.insert(text.end(), chunk, chunk + got);
    text.push_back('\0');
    const char* tag = std::strstr(text.data(), "<DocumentType>");
    if (tag)
        type = atoi(tag + sizeof("<DocumentType>") - 1);
    return S_OK;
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
