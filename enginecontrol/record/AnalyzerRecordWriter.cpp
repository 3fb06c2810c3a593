#include "AnalyzerRecordWriter.h"

#include "ImagingKitLoader.h"

#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvkits/ImagingKit.h"
#include "obdgdi/GdiHelpers.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace kvanalyzer {

namespace {

// The kit's events are of no use while it encodes: every one is ignored.
class CImageKitEvents : public kvcom::ComObject<CImageKitEvents, IDispatch> {
public:
    static constexpr bool kHoldsModule = false;
    STDMETHODIMP QueryExtraInterface(REFIID iid, void** out) {
        if (IsEqualIID(iid, kvkits::DIID_ImagingKitEvents)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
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

struct ModuleFree {
    void operator()(HMODULE m) const { ::FreeLibrary(m); }
};
struct MallocFree {
    void operator()(BYTE* p) const { std::free(p); }
};

// A bitmap file in memory: the file header, then the packed DIB.
std::vector<std::uint8_t> BitmapFile(HBITMAP bitmap) {
    BYTE* dib = nullptr;
    DWORD size = 0;
    obdcontrol::BitmapToDib(bitmap, BI_RGB, nullptr, &dib, &size);
    std::unique_ptr<BYTE, MallocFree> owned(dib);
    if (!dib || size < sizeof(BITMAPINFOHEADER))
        return {};
    BITMAPINFOHEADER info;
    std::memcpy(&info, dib, sizeof(info));
    DWORD colours = info.biClrUsed;
    if (!colours && info.biBitCount <= 8)
        colours = 1u << info.biBitCount;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfSize = static_cast<DWORD>(sizeof(file) + size);
    file.bfOffBits = static_cast<DWORD>(sizeof(file) + info.biSize + 4 * colours);
    std::vector<std::uint8_t> out(sizeof(file) + size);
    std::memcpy(out.data(), &file, sizeof(file));
    std::memcpy(out.data() + sizeof(file), dib, size);
    return out;
}

template <class Proc> Proc KitExport(HMODULE kit, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(kit, name)));
}

HRESULT KitError(kvkits::IImagingKit* image) {
    long code = 0;
    const HRESULT hr = image->get_ImagError(&code);
    return FAILED(hr) ? hr : (code == kvkits::kImagOk ? S_OK : E_FAIL);
}

HRESULT Encode(kvkits::IImagingKit* image, const std::vector<std::uint8_t>& file,
               std::vector<std::uint8_t>& out) {
    HRESULT hr = image->LoadFromMemory(file.data(), static_cast<long>(file.size()));
    if (SUCCEEDED(hr))
        hr = KitError(image);
    if (SUCCEEDED(hr))
        hr = image->put_SaveToBuffer(1);
    if (SUCCEEDED(hr))
        hr = image->put_SaveFileType(kvkits::kSaveRecord);
    if (SUCCEEDED(hr))
        hr = image->SaveImage();
    if (SUCCEEDED(hr))
        hr = KitError(image);
    HGLOBAL saved = nullptr;
    if (SUCCEEDED(hr))
        hr = image->GetSaveBuffer(&saved);
    if (FAILED(hr))
        return hr;
    const SIZE_T size = ::GlobalSize(saved);
    const void* bytes = ::GlobalLock(saved);
    if (!bytes || size == 0) {
        if (bytes)
            ::GlobalUnlock(saved);
        image->FreeSaveBuffer();
        return E_FAIL;
    }
    out.assign(static_cast<const std::uint8_t*>(bytes),
               static_cast<const std::uint8_t*>(bytes) + size);
    ::GlobalUnlock(saved);
    image->FreeSaveBuffer();
    return S_OK;
}

HRESULT WriteAll(IStream* stream, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty())
        return S_OK;
    ULONG put = 0;
    const HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &put);
    if (FAILED(hr))
        return hr;
    return put == bytes.size() ? S_OK : E_FAIL;
}

} // namespace

HRESULT EncodeRecordImage(HBITMAP screen, HMODULE own, std::vector<std::uint8_t>& image) {
    image.clear();
    if (!screen)
        return E_FAIL;
    const std::vector<std::uint8_t> file = BitmapFile(screen);
    if (file.empty())
        return E_FAIL;
    std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree> kit(LoadImagingKit(own));
    if (!kit)
        return E_FAIL;
    auto connect = KitExport<kvkits::IX_ConnectEventsProc>(kit.get(), "IX_ConnectEvents");
    auto disconnect = KitExport<kvkits::IX_DisConnectEventsProc>(kit.get(), "IX_DisConnectEvents");
    if (!connect || !disconnect)
        return E_FAIL;
    kvcom::com_ptr<IUnknown> sink;
    HRESULT hr = CImageKitEvents::CreateInstance(IID_IUnknown, sink.put_void());
    if (FAILED(hr))
        return hr;
    kvcom::com_ptr<kvkits::IImagingKit> object;
    DWORD cookie = 0;
    hr = connect(object.put(), &cookie, sink.get(), nullptr);
    if (FAILED(hr))
        return hr;
    if (!object)
        return E_FAIL;
    hr = Encode(object.get(), file, image);
    disconnect(object.get(), cookie);
    object.reset();
    if (FAILED(hr))
        image.clear();
    return hr;
}

HRESULT WriteAnalyzerRecord(IStream* stream, const AnalyzerRecordHeader& header,
                            const std::vector<std::uint8_t>& image) {
    if (!stream)
        return E_POINTER;
    HRESULT hr = WriteAll(stream, RecordHead(header));
    if (SUCCEEDED(hr))
        hr = WriteAll(stream, RecordTail(image.data(), static_cast<std::uint32_t>(image.size())));
    return hr;
}

} // namespace kvanalyzer
