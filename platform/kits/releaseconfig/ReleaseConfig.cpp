#include "ReleaseConfig.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/ErrorInfo.h"

#include <windows.h>

#include <cstring>

namespace kvrelease {

const CLSID CLSID_ReleaseConfigStandIn = {
    0x3280ACE8, 0x0FFA, 0x11D2, {0xA8, 0x4B, 0x00, 0xA0, 0xC9, 0x5F, 0xC1, 0x20}};

namespace {

struct FileHandle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~FileHandle() {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};

HRESULT lastError() noexcept {
    const DWORD e = GetLastError();
    return e ? HRESULT_FROM_WIN32(e) : E_FAIL;
}

HRESULT readWhole(const wchar_t* path, std::vector<std::uint8_t>& out) {
    FileHandle f;
    f.h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f.h == INVALID_HANDLE_VALUE)
        return lastError();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(f.h, &size))
        return lastError();
    if (size.QuadPart > static_cast<LONGLONG>(kMaxFileBytes))
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    out.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    if (!out.empty() &&
        (!ReadFile(f.h, out.data(), static_cast<DWORD>(out.size()), &got, nullptr) ||
         got != out.size()))
        return FAILED(lastError()) ? lastError() : HRESULT_FROM_WIN32(ERROR_READ_FAULT);
    return S_OK;
}

HRESULT fail(HRESULT hr, const wchar_t* text) noexcept {
    return kvcom::setClassError(hr, text, IID_IReleaseConfig, L"ReleaseConfig");
}

} // namespace

STDMETHODIMP ReleaseConfig::Open(BSTR path, long) {
    try {
        if (SysStringLen(path) == 0)
            return fail(E_INVALIDARG, L"No release configuration file named.");
        std::vector<std::uint8_t> file;
        HRESULT hr = readWhole(path, file);
        if (FAILED(hr))
            return fail(hr, L"The release configuration file cannot be read.");
        std::vector<Image> images;
        switch (parseReleaseFile(file, images)) {
        case ReadResult::Ok:
            break;
        case ReadResult::BadCheck:
            return fail(HRESULT_FROM_WIN32(ERROR_CRC),
                        L"An image of the release configuration file is damaged.");
        default:
            return fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                        L"The file is not a release configuration file.");
        }
        CLSID clsid;
        hr = CLSIDFromProgID(L"VersionInfo.VersionInfo", &clsid);
        if (FAILED(hr))
            return fail(hr, L"The version information class is not registered.");
        RemoveAll();
        m_images.clear();
        for (const Image& i : images) {
            kvcom::com_ptr<IVersionInfo> item;
            hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVersionInfo,
                                  item.put_void());
            const HRESULT steps[] = {
                hr,
                SUCCEEDED(hr) ? item->put_TargetDevice(static_cast<DnvDeviceTypes>(i.targetDevice))
                              : hr,
                SUCCEEDED(hr) ? item->put_OEMCode(static_cast<DnvOEMCodes>(i.oem)) : hr,
                SUCCEEDED(hr) ? item->put_ProductCode(static_cast<short>(i.product)) : hr,
                SUCCEEDED(hr) ? item->put_ProductVersion(static_cast<short>(i.version)) : hr,
                SUCCEEDED(hr) ? item->put_ReleaseNumber(static_cast<short>(i.release)) : hr,
                SUCCEEDED(hr) ? item->put_ReleaseType(static_cast<DnvReleaseTypes>(i.releaseType))
                              : hr,
                SUCCEEDED(hr) ? item->put_LoadAddress(static_cast<long>(i.loadAddress)) : hr,
                SUCCEEDED(hr) ? item->put_ImageSizeBytes(static_cast<long>(i.bytes.size())) : hr,
                SUCCEEDED(hr) ? Add(item.get()) : hr,
            };
            for (HRESULT step : steps)
                if (FAILED(step)) {
                    RemoveAll();
                    return fail(step, L"The images cannot be listed.");
                }
        }
        m_images = std::move(images);
        return S_OK;
    } catch (...) {
        RemoveAll();
        m_images.clear();
        return fail(E_OUTOFMEMORY, L"Out of memory.");
    }
}

STDMETHODIMP ReleaseConfig::Read(long image, long offset, long count, VARIANT* bytes) {
    if (!bytes)
        return E_POINTER;
    VariantInit(bytes);
    if (image < 1 || static_cast<std::size_t>(image) > m_images.size() || offset < 0 || count < 0)
        return fail(E_INVALIDARG, L"No such image or range.");
    const std::vector<std::uint8_t>& data = m_images[static_cast<std::size_t>(image - 1)].bytes;
    if (static_cast<std::size_t>(offset) > data.size() ||
        static_cast<std::size_t>(count) > data.size() - static_cast<std::size_t>(offset))
        return fail(E_INVALIDARG, L"No such image or range.");
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(count));
    if (!a)
        return E_OUTOFMEMORY;
    if (count > 0) {
        void* p = nullptr;
        if (FAILED(SafeArrayAccessData(a, &p))) {
            SafeArrayDestroy(a);
            return E_OUTOFMEMORY;
        }
        std::memcpy(p, data.data() + offset, static_cast<std::size_t>(count));
        SafeArrayUnaccessData(a);
    }
    bytes->vt = VT_ARRAY | VT_UI1;
    bytes->parray = a;
    return S_OK;
}

} // namespace kvrelease
