// The tester screen control's capture record: the banner of the shown image,
// the record header, the record stream, printing and export.
#include "DnvWBitsCtrl.h"

#include "WBitsBitmap.h"
#include "WBitsImageEncoder.h"
#include "record/WBitsBannerText.h"
#include "record/WBitsDib.h"
#include "record/WBitsPrintFit.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"
#include "kvcom/SafeArray.h"

#include <cstring>
#include <string>

namespace dnvwbits {
namespace {

constexpr HRESULT ErrorOf(DNV_WBITS_ERROR code) {
    return static_cast<HRESULT>(0x80000000u + static_cast<unsigned>(code));
}
constexpr long kRecordDataType = 8;
constexpr long kExportDib = 1;

std::wstring TextOf(UINT id) {
    std::wstring text;
    kvcom::loadString(id, text);
    return text;
}

HRESULT CopyText(const RecordText& text, BSTR* out) {
    RETURN_HR_IF_NULL(E_POINTER, out);
    *out = nullptr;
    if (!text)
        return S_OK;
    *out = ::SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

bool LocalNow(DATE& now) {
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    return ::SystemTimeToVariantTime(&local, &now) != 0;
}

UINT BannerCaptionOf(long type) {
    switch (type) {
    case DNV_WBITS_TESTER_TYPE_FENNICK:
        return IDS_WBITS_BANNER_FENNICK;
    case DNV_WBITS_TESTER_TYPE_GASANALYZER:
        return IDS_WBITS_BANNER_GASANALYZER;
    case DNV_WBITS_TESTER_TYPE_NVH_N6:
        return IDS_WBITS_BANNER_NVH_N6;
    default:
        return 0;
    }
}

} // namespace

UINT EquipmentNameOf(long type) {
    switch (type) {
    case DNV_WBITS_TESTER_TYPE_FENNICK:
        return IDS_WBITS_NAME_FENNICK;
    case DNV_WBITS_TESTER_TYPE_GASANALYZER:
        return IDS_WBITS_NAME_GASANALYZER;
    case DNV_WBITS_TESTER_TYPE_NVH_N6:
        return IDS_WBITS_NAME_NVH_N6;
    default:
        return 0;
    }
}

// ---- the banner ----

HBITMAP CDnvWBitsCtrl::AppendLogo(HBITMAP screen, int width, int height) {
    try {
        if (!screen || width <= 0 || height <= 0)
            return nullptr;
        if (!m_banner)
            m_banner.reset(static_cast<HBITMAP>(::LoadImageW(kvatl::ModuleInstance(),
                                                             MAKEINTRESOURCEW(IDB_WBITS_BANNER),
                                                             IMAGE_BITMAP, 0, 0, 0)));
        if (!m_bannerFont)
            m_bannerFont.reset(::CreateFontW(
                -12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                CLIP_CHARACTER_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"Arial"));
        BITMAP banner{}, source{};
        if (!m_banner || !::GetObjectW(m_banner.get(), sizeof banner, &banner) ||
            !::GetObjectW(screen, sizeof source, &source))
            return nullptr;
        const int bannerHeight = banner.bmHeight;
        HDC windowDc = ::GetDC(m_hWnd);
        if (!windowDc)
            return nullptr;
        kvcom::unique_hdc target(::CreateCompatibleDC(windowDc));
        kvcom::unique_hdc from(::CreateCompatibleDC(windowDc));
        ::ReleaseDC(m_hWnd, windowDc);
        if (!target || !from)
            return nullptr;
        // Compatible with a fresh memory context: one bit per pixel.
        kvcom::unique_hbitmap composed(::CreateCompatibleBitmap(target.get(), width, height));
        if (!composed)
            return nullptr;
        HGDIOBJ oldTarget = ::SelectObject(target.get(), composed.get());
        HGDIOBJ oldFrom = ::SelectObject(from.get(), screen);
        ::StretchBlt(target.get(), 0, 0, width, height - bannerHeight, from.get(), 0, 0,
                     source.bmWidth, source.bmHeight, SRCCOPY);
        ::SelectObject(from.get(), m_banner.get());
        ::BitBlt(target.get(), 0, height - bannerHeight, width, bannerHeight, from.get(), 0, 0,
                 SRCCOPY);
        ::SelectObject(from.get(), oldFrom);

        SYSTEMTIME local{};
        ::GetLocalTime(&local);
        DATE captured = 0;
        if (::SystemTimeToVariantTime(&local, &captured))
            m_captureTime = captured;
        const std::wstring line1 = BannerTimeText(local);
        HGDIOBJ oldFont = m_bannerFont ? ::SelectObject(target.get(), m_bannerFont.get()) : nullptr;
        RECT first{0, height - bannerHeight, width, height - bannerHeight / 2};
        ::DrawTextW(target.get(), line1.c_str(), -1, &first,
                    DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (const UINT caption = BannerCaptionOf(m_testerType)) {
            const std::wstring line2 = TextOf(caption);
            RECT second{0, height - bannerHeight / 2, width, height};
            ::DrawTextW(target.get(), line2.c_str(), -1, &second,
                        DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
        if (oldFont)
            ::SelectObject(target.get(), oldFont);
        ::SelectObject(target.get(), oldTarget);

        const std::vector<std::uint8_t> dib = PackedDibOf(composed.get());
        if (dib.empty())
            return nullptr;
        const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
        if (header->biBitCount != 1)
            return nullptr;
        const std::size_t bitsAt = header->biSize + 2 * sizeof(RGBQUAD);
        return CreateWBitsBitmap(m_hWnd, width, height, dib.data() + bitsAt);
    } catch (...) {
        return nullptr;
    }
}

// ---- IDiagnosticResult ----

STDMETHODIMP CDnvWBitsCtrl::GetProgID(BSTR* value) {
    return CopyText(std::wstring(L"DnvWBits.DnvWBitsCtrl"), value);
}

STDMETHODIMP CDnvWBitsCtrl::GetDescription(BSTR* value) {
    return CopyText(m_notes, value);
}

STDMETHODIMP CDnvWBitsCtrl::GetTimeStamp(DATE* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    if (m_captureTime != 0) {
        *value = m_captureTime;
        return S_OK;
    }
    // No capture yet: the local time of the first question, kept from then on
    // (local as the capture time is, so records are never hours apart).
    if (m_askedTime == 0 && !LocalNow(m_askedTime))
        return E_FAIL;
    *value = m_askedTime;
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::GetRecordType(BSTR* value) {
    return CopyText(TextOf(IDS_WBITS_RECORD_TYPE), value);
}

STDMETHODIMP CDnvWBitsCtrl::GetEquipmentID(BSTR* value) {
    return CopyText(m_equipment, value);
}

STDMETHODIMP CDnvWBitsCtrl::GetEquipmentMfg(BSTR* value) {
    return CopyText(TextOf(IDS_WBITS_MAKER), value);
}

STDMETHODIMP CDnvWBitsCtrl::GetReserved(BSTR*) {
    return E_NOTIMPL;
}

STDMETHODIMP CDnvWBitsCtrl::GetAuxiliaryInfo(BSTR* value) {
    return CopyText(m_auxiliary, value);
}

// ---- IDiagnosticInfo ----

STDMETHODIMP CDnvWBitsCtrl::GedAdaze(BSTR* note) {
    return CopyText(m_notes, note);
}

STDMETHODIMP CDnvWBitsCtrl::SedAdaze(BSTR note) {
    try {
        m_notes = std::wstring(note ? note : L"", note ? ::SysStringLen(note) : 0);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CDnvWBitsCtrl::GetRecordDataType(long* type) {
    RETURN_HR_IF_NULL(E_POINTER, type);
    *type = kRecordDataType;
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::SetRecordDataType(long) {
    return E_NOTIMPL;
}

// ---- IPersistStreamInit ----

STDMETHODIMP CDnvWBitsCtrl::Load(IStream*) {
    // Records are reopened by the image viewer the stream names.
    return E_NOTIMPL;
}

STDMETHODIMP CDnvWBitsCtrl::Save(IStream* stream, BOOL) {
    RETURN_HR_IF_NULL(E_POINTER, stream);
    try {
        RecordFields fields;
        fields.notes = m_notes;
        fields.captureTime = m_captureTime;
        fields.recordType = TextOf(IDS_WBITS_RECORD_TYPE);
        fields.maker = TextOf(IDS_WBITS_MAKER);
        fields.equipment = m_equipment;
        fields.auxiliary = m_auxiliary;
        HRESULT hr = WriteRecordHead(stream, fields);
        if (FAILED(hr))
            return hr;
        // The image goes with the window that shows it.
        if (m_hWnd) {
            if (!m_record)
                return E_FAIL;
            const std::vector<std::uint8_t> file = BitmapFileOf(PackedDibOf(m_record.get()));
            std::vector<std::uint8_t> encoded;
            if (file.empty() ||
                FAILED(EncodeRecordImage(m_hWnd, file, m_recordSize.cx, m_recordSize.cy, encoded)))
                return E_FAIL;
            hr = WriteRecordImage(stream, encoded);
            if (FAILED(hr))
                return hr;
        }
        return WriteRecordEnd(stream);
    } catch (...) {
        return E_FAIL;
    }
}

STDMETHODIMP CDnvWBitsCtrl::InitNew() {
    m_notes.reset();
    m_equipment.reset();
    m_auxiliary.reset();
    m_captureTime = 0;
    m_askedTime = 0;
    return S_OK;
}

// ---- IDiagnosticPrint ----

STDMETHODIMP CDnvWBitsCtrl::PrintPage(OLE_HANDLE handle, long page, long fullPage, long left,
                                      long top, long right, long bottom, short* morePages,
                                      long* bottomReached) {
    RETURN_HR_IF_NULL(E_POINTER, morePages);
    RETURN_HR_IF_NULL(E_POINTER, bottomReached);
    *morePages = 0;
    *bottomReached = top;
    try {
        HDC dc = reinterpret_cast<HDC>(static_cast<UINT_PTR>(handle));
        const int technology = dc ? ::GetDeviceCaps(dc, TECHNOLOGY) : -1;
        if (technology != DT_RASDISPLAY && technology != DT_RASPRINTER)
            return kvcom::setErrorDescription(ErrorOf(DNV_WBITS_ERROR_INVALID_PRINT_DC),
                                              IDS_WBITS_PRINT_INVALID_DC);
        if (page < 0)
            return kvcom::setErrorDescription(ErrorOf(DNV_WBITS_ERROR_INVALID_PRINT_PAGE),
                                              IDS_WBITS_PRINT_INVALID_PAGE);
        // A positive top grows downwards, a top of 0 or less upwards.
        if (right < left || (top > 0 && bottom < top) || (top < 1 && top < bottom))
            return kvcom::setErrorDescription(ErrorOf(DNV_WBITS_ERROR_INVALID_PRINT_POSITION),
                                              IDS_WBITS_PRINT_INVALID_POSITION);
        const bool upsideDown = bottom < top;
        const long areaWidth = right - left;
        const long areaHeight = upsideDown ? top - bottom : bottom - top;
        if (areaWidth <= 0 || !m_record)
            return E_FAIL;
        HDC screenDc = ::GetDC(m_hWnd);
        const long ppiX = screenDc ? ::GetDeviceCaps(screenDc, LOGPIXELSX) : 0;
        const long ppiY = screenDc ? ::GetDeviceCaps(screenDc, LOGPIXELSY) : 0;
        if (screenDc)
            ::ReleaseDC(m_hWnd, screenDc);
        const PrintFit fit = FitPrint(m_recordSize.cx, m_recordSize.cy, ppiX, ppiY, areaWidth,
                                      areaHeight, fullPage != 0);
        if (!fit.valid)
            return E_FAIL;
        if (fit.morePages) {
            *morePages = 1;
            return S_OK;
        }
        const HRESULT hr =
            PrintShown(dc, left, top, fit.width, upsideDown ? -fit.height : fit.height);
        if (FAILED(hr))
            return hr;
        *bottomReached = upsideDown ? top - fit.height : top + fit.height;
        return S_OK;
    } catch (...) {
        return kvcom::setErrorDescription(ErrorOf(DNV_WBITS_ERROR_PRINT_FAILED),
                                          IDS_WBITS_PRINT_FAILED);
    }
}

HRESULT CDnvWBitsCtrl::PrintShown(HDC dc, long left, long top, long width, long height) const {
    const long w = m_recordSize.cx, h = m_recordSize.cy;
    const std::size_t stride = ((static_cast<std::size_t>(w) * 24 + 31) / 32) * 4;
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(h));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    if (::GetDIBits(dc, m_record.get(), 0, static_cast<UINT>(h), bits.data(), &info,
                    DIB_RGB_COLORS) != h)
        return E_FAIL;
    if (::StretchDIBits(dc, left, top, width, height, 0, 0, w, h, bits.data(), &info,
                        DIB_RGB_COLORS, SRCCOPY) == 0)
        return E_FAIL;
    return S_OK;
}

// ---- IDiagnosticExport ----

STDMETHODIMP CDnvWBitsCtrl::GetExportFormats(VARIANT* formats) {
    RETURN_HR_IF_NULL(E_POINTER, formats);
    ::VariantInit(formats);
    kvcom::unique_safearray array = kvcom::unique_safearray::vector(VT_I4, 1);
    if (!array)
        return E_OUTOFMEMORY;
    LONG index = 0;
    LONG value = m_record ? kExportDib : 0;
    const HRESULT hr = ::SafeArrayPutElement(array.get(), &index, &value);
    if (FAILED(hr))
        return hr;
    formats->vt = VT_ARRAY | VT_I4;
    formats->parray = array.release();
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::Export(long format, VARIANT* data) {
    RETURN_HR_IF_NULL(E_POINTER, data);
    ::VariantInit(data);
    if (format != kExportDib)
        return E_INVALIDARG;
    if (!m_record)
        return E_FAIL;
    FreeExport();
    const std::vector<std::uint8_t> dib = PackedDibOf(m_record.get());
    if (dib.empty())
        return E_FAIL;
    // Fixed memory: the handle is the address the host reads.
    kvcom::unique_hglobal block(::GlobalAlloc(GMEM_FIXED, dib.size()));
    if (!block)
        return E_FAIL;
    std::memcpy(reinterpret_cast<void*>(block.get()), dib.data(), dib.size());
    m_export = std::move(block);
    data->vt = VT_I4;
    data->lVal = static_cast<LONG>(reinterpret_cast<INT_PTR>(m_export.get()));
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::BeginExport() {
    FreeExport();
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::EndExport() {
    FreeExport();
    return S_OK;
}

void CDnvWBitsCtrl::FreeExport() {
    m_export.reset();
}

} // namespace dnvwbits
