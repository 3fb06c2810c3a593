#include "WBitsImageEncoder.h"

#include "kvatlwin/Module.h"
#include "kvcom/ComPtr.h"
#include "kvkits/ImagingKit.h"

#include <cstring>

namespace dnvwbits {
namespace {

// The kit's events mean nothing to a record encoder: accepted and ignored.
class IgnoringSink : public IDispatch {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, kvkits::DIID_ImagingKitEvents)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    // Lives on the encoder's stack for the whole connection.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        if (n)
            *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        return S_OK;
    }
};

bool IsFile(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFullPath(const std::wstring& path) {
    // A drive and its root, or a UNC path.
    return (path.size() > 2 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
           (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\');
}

std::wstring RegisteredPath() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kvkits::kImagingKitServerKey, 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return {};
    wchar_t buffer[256] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG status =
        ::RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    std::wstring path(buffer);
    if (type == REG_EXPAND_SZ) {
        wchar_t expanded[MAX_PATH] = {};
        const DWORD n = ::ExpandEnvironmentStringsW(buffer, expanded, MAX_PATH);
        path = (n > 0 && n <= MAX_PATH) ? std::wstring(expanded) : std::wstring();
    }
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"')
        path = path.substr(1, path.size() - 2);
    return path;
}

std::wstring BesideModule(HMODULE own) {
    wchar_t module[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(own, module, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return {};
    std::wstring path(module);
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return {};
    return path.substr(0, slash + 1) + kvkits::kImagingKitLibraryName;
}

struct Library {
    HMODULE handle = nullptr;
    ~Library() {
        if (handle)
            ::FreeLibrary(handle);
    }
};

} // namespace

std::wstring FindImagingKit(HMODULE own) {
    try {
        const std::wstring registered = RegisteredPath();
        if (IsFullPath(registered) && IsFile(registered))
            return registered;
        const std::wstring beside = BesideModule(own);
        if (IsFullPath(beside) && IsFile(beside))
            return beside;
    } catch (...) {
    }
    return {};
}

HRESULT EncodeRecordImage(HWND window, const std::vector<std::uint8_t>& bitmapFile, long width,
                          long height, std::vector<std::uint8_t>& out) noexcept {
    out.clear();
    try {
        const std::wstring path = FindImagingKit(kvatl::ModuleInstance());
        if (path.empty())
            return E_FAIL;
        Library library;
        library.handle = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!library.handle)
            return E_FAIL;
        auto connect = reinterpret_cast<kvkits::IX_ConnectEventsProc>(
            reinterpret_cast<void*>(::GetProcAddress(library.handle, "IX_ConnectEvents")));
        auto disconnect = reinterpret_cast<kvkits::IX_DisConnectEventsProc>(
            reinterpret_cast<void*>(::GetProcAddress(library.handle, "IX_DisConnectEvents")));
        if (!connect || !disconnect)
            return E_FAIL;
        IgnoringSink sink;
        kvcom::com_ptr<kvkits::IImagingKit> kit;
        DWORD cookie = 0;
        if (FAILED(connect(kit.put(), &cookie, &sink, nullptr)) || !kit)
            return E_FAIL;
        HRESULT result = E_FAIL;
        long error = 0;
        HGLOBAL block = nullptr;
        long bytes = 0;
        if (SUCCEEDED(kit->CreateControlWindow(window, 0, 0, width, height)) &&
            SUCCEEDED(
                kit->LoadFromMemory(bitmapFile.data(), static_cast<long>(bitmapFile.size()))) &&
            SUCCEEDED(kit->get_ImagError(&error)) && error == kvkits::kImagOk &&
            SUCCEEDED(kit->put_SaveToBuffer(1)) &&
            SUCCEEDED(kit->put_SaveFileType(kvkits::kSaveRecord)) && SUCCEEDED(kit->SaveImage()) &&
            SUCCEEDED(kit->get_ImagError(&error)) && error == kvkits::kImagOk &&
            SUCCEEDED(kit->GetSaveBuffer(&block)) && block &&
            SUCCEEDED(kit->GetSaveBufferSize(&bytes)) && bytes > 0 &&
            static_cast<SIZE_T>(bytes) <= ::GlobalSize(block)) {
            // The saved file's own length: the block may be larger and what
            // lies past the file is not the record's.
            if (const void* data = ::GlobalLock(block)) {
                out.resize(static_cast<std::size_t>(bytes));
                std::memcpy(out.data(), data, out.size());
                ::GlobalUnlock(block);
                result = S_OK;
            }
        }
        kit->FreeSaveBuffer();
        disconnect(kit.get(), cookie);
        kit.reset();
        return result;
    } catch (...) {
        out.clear();
        return E_FAIL;
    }
}

} // namespace dnvwbits
