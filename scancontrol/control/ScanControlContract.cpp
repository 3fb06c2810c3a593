// The host/control contract of the scan tool control: the record header of
// a screen capture, its printing, its export as a packed DIB, the tool bar
// state and the record stream in the image viewer's record format.
#include "ScanControl.h"

#include "ScanText.h"

#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"
#include "kvgdi/Gdi.h"
#include "kvimagerecord/ImageRecordStream.h"

#include <cmath>
#include <vector>

namespace scan {

namespace {

constexpr wchar_t kProgId[] = L"ZuzeZudiControl.ScanControl";
constexpr long kImageDataType = 8;
constexpr long kDibFormat = 1;

// Hands text to the host as a new BSTR that the caller must free. The length is passed explicitly,
// so embedded nulls survive, and an empty text still yields a non-null empty BSTR with S_OK; a
// null result therefore means that the allocation failed.
HRESULT textOut(const std::wstring& text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Copies unit by unit, which loses nothing because wchar_t is a 16-bit UTF-16 unit on Windows;
// surrogate pairs pass through unchanged.
kvimagerecord::RecordText recordText(const std::wstring& text) {
    return std::u16string(text.begin(), text.end());
}

} // namespace

// ---- IDiagnosticResult -----------------------------------------------------------

STDMETHODIMP CScanControl::GetProgID(BSTR* value) {
    return textOut(kProgId, value);
}

STDMETHODIMP CScanControl::GetDescription(BSTR* value) {
    if (!value)
        return E_POINTER;
    // SysStringLen rather than a terminator sets the length, so notes with embedded nulls come
    // back whole. Notes that were never set, or were cleared, read as empty text, not as an error.
    return textOut(m_notes.get() ? std::wstring(m_notes.get(), ::SysStringLen(m_notes.get())) : L"",
                   value);
}

STDMETHODIMP CScanControl::GetTimeStamp(DATE* value) {
    if (!value)
        return E_POINTER;
    // Zero means that no time has been set yet. The first request then fixes the time, and later
    // calls return the same value while it stays nonzero.
    if (m_captureTime == 0)
        m_captureTime = NowAsDate();
    *value = m_captureTime;
    return S_OK;
}

STDMETHODIMP CScanControl::GetRecordType(BSTR* value) {
    return textOut(LoadText(IDS_RECORD_TYPE), value);
}

STDMETHODIMP CScanControl::GetEquipmentID(BSTR* value) {
    return textOut(LoadText(IDS_EQUIPMENT_ID), value);
}

STDMETHODIMP CScanControl::GetEquipmentMfg(BSTR* value) {
    return textOut(LoadText(IDS_EQUIPMENT_MFG), value);
}

STDMETHODIMP CScanControl::GetReserved(BSTR*) {
    return E_NOTIMPL;
}

STDMETHODIMP CScanControl::GetAuxiliaryInfo(BSTR* value) {
    return textOut(L"", value);
}

// ---- IDiagnosticInfo -------------------------------------------------------------

STDMETHODIMP CScanControl::GedAdaze(BSTR* note) {
    return GetDescription(note);
}

STDMETHODIMP CScanControl::SedAdaze(BSTR note) {
    // A null note clears the stored one. The text kept here is what GetDescription returns and
    // what SaveState writes into the record's notes.
    m_notes = note ? kvcom::unique_bstr(std::wstring_view(note, ::SysStringLen(note)))
                   : kvcom::unique_bstr();
    return S_OK;
}

STDMETHODIMP CScanControl::GetRecordDataType(long* type) {
    if (!type)
        return E_POINTER;
    *type = kImageDataType;
    return S_OK;
}

STDMETHODIMP CScanControl::SetRecordDataType(long type) {
    // The type is fixed: only the value that GetRecordDataType reports is accepted, and nothing is
    // stored.
    return type == kImageDataType ? S_OK : E_INVALIDARG;
}

// ---- IDiagnosticPrint ------------------------------------------------------------

STDMETHODIMP CScanControl::BeginPrint() {
    // Needs no connection, unlike BeginExport. EndPrint is the counterpart that resumes live
    // updates.
    m_suspended = true;
    return S_OK;
}

STDMETHODIMP CScanControl::EndPrint() {
    return ResumeLiveUpdates();
}

// Twips with y growing upward: the image keeps its aspect, shrinks to the
// width, and to the height only when the host asks to fit.
STDMETHODIMP CScanControl::PrintPage(OLE_HANDLE dcHandle, long, long fit, long left, long top,
                                     long right, long bottom, short* morePages,
                                     long* bottomReached) {
    // Both outputs get their values before the first E_FAIL, so a failed page reports no further
    // pages and no space used.
    if (!morePages || !bottomReached)
        return E_POINTER;
    *morePages = 0;
    *bottomReached = top;
    const long width = right - left;
    if (width <= 0 || !m_view)
        return E_FAIL;
    // With y growing upward, bottom is less than top and the difference is negative, hence the
    // absolute value.
    const double available = std::fabs(static_cast<double>(bottom - top));
    HBITMAP capture = m_view->CaptureScreen();
    BITMAP bm{};
    if (!capture || !::GetObjectW(capture, sizeof bm, &bm) || bm.bmWidth < 2 || bm.bmHeight < 2)
        return E_FAIL;
    const double aspect = static_cast<double>(bm.bmHeight) / bm.bmWidth;
    HDC viewDc = ::GetDC(m_view->Window());
    const int dpiX = ::GetDeviceCaps(viewDc, LOGPIXELSX);
    const int dpiY = ::GetDeviceCaps(viewDc, LOGPIXELSY);
    ::ReleaseDC(m_view->Window(), viewDc);
    if (dpiX == 0 || dpiY == 0)
        return E_FAIL;
    // A twip is 1/1440 inch, so 800 x 600 pixels at 96 dpi become 12000 x 9000 twips. On a page
    // 9000 wide the width check reduces that to 9000 x 6750; with only 6000 of height available
    // and fit set, it ends as 8000 x 6000.
    double w = bm.bmWidth * 1440.0 / dpiX;
    double h = bm.bmHeight * 1440.0 / dpiY;
    if (w > width) {
        w = width;
        h = width * aspect;
    }
    if (h > available) {
        // Only the low word of fit counts. Without it nothing is drawn: morePages is 1 and
        // bottomReached stays at top, so the host learns that the image still needs a page with
        // more room.
        if (!(fit & 0xFFFF)) {
            *morePages = 1;
            return S_OK;
        }
        h = available;
        w = h / aspect;
    }
    // Checked again because aspect is a pixel ratio: when the horizontal and vertical dpi differ,
    // deriving w from the height can make it wider than before.
    if (w > width) {
        w = width;
        h = width * aspect;
    }
    // A 24-bit bottom-up copy of the capture, stretched onto the page.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // DIB rows are padded to a multiple of four bytes: a width of 5 pixels needs 15 bytes and
    // takes 16.
    const std::size_t stride = ((static_cast<std::size_t>(bm.bmWidth) * 3 + 3) / 4) * 4;
    std::vector<BYTE> bits(stride * bm.bmHeight);
    HDC screen = ::GetDC(nullptr);
    const int lines =
        ::GetDIBits(screen, capture, 0, bm.bmHeight, bits.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (lines != bm.bmHeight)
        return E_FAIL;
    HDC dc = reinterpret_cast<HDC>(static_cast<INT_PTR>(dcHandle));
    // Rounded once, so the drawn height and bottomReached agree. The height is passed negated
    // because the page's y grows upward while the image extends down from top.
    const int iw = static_cast<int>(std::lround(w));
    const int ih = static_cast<int>(std::lround(h));
    ::StretchDIBits(dc, left, top, iw, -ih, 0, 0, bm.bmWidth, bm.bmHeight, bits.data(), &info,
                    DIB_RGB_COLORS, SRCCOPY);
    *bottomReached = top - ih;
    return S_OK;
}

// ---- IDiagnosticExport -----------------------------------------------------------

STDMETHODIMP CScanControl::GetExportFormats(VARIANT* formats) {
    if (!formats)
        return E_POINTER;
    ::VariantInit(formats);
    auto array = kvcom::unique_safearray::vector(VT_I4, 1);
    if (!array)
        return E_OUTOFMEMORY;
    {
        // The inner scope ends this accessor before the array is released into the VARIANT.
        kvcom::SafeArrayData<LONG> data(array.get());
        if (FAILED(data.status()))
            return data.status();
        // The array has one element in either case; when not connected it is 0, a format that
        // Export rejects.
        data.data()[0] = Connected() ? kDibFormat : 0;
    }
    formats->vt = VT_ARRAY | VT_I4;
    formats->parray = array.release();
    return S_OK;
}

STDMETHODIMP CScanControl::Export(long format, VARIANT* data) {
    if (!data)
        return E_POINTER;
    if (format != kDibFormat)
        return E_INVALIDARG;
    // Frees the previous DIB first, so an address returned by an earlier Export is invalid from
    // here on, even if this call fails.
    m_export.reset();
    HBITMAP capture = m_view ? m_view->CaptureScreen() : nullptr;
    if (!capture)
        return E_FAIL;
    BYTE* dib = nullptr;
    DWORD size = 0;
    kvgdi::BitmapToDib(capture, BI_RGB, nullptr, &dib, &size);
    if (!dib)
        return E_FAIL;
    // The control keeps ownership: clearing the VARIANT does not free the DIB. It lasts until the
    // next Export, BeginExport or EndExport, or until the control is destroyed.
    m_export.reset(dib);
    ::VariantInit(data);
    data->vt = VT_I4;
    data->lVal = static_cast<LONG>(reinterpret_cast<INT_PTR>(dib));
    return S_OK;
}

STDMETHODIMP CScanControl::BeginExport() {
    // A refused start changes nothing: the earlier export and the suspended flag stay as they
    // were.
    if (!Connected())
        return E_FAIL;
    m_export.reset();
    m_suspended = true;
    return S_OK;
}

STDMETHODIMP CScanControl::EndExport() {
    m_export.reset();
    return ResumeLiveUpdates();
}

// ---- IVerticalToolbar ------------------------------------------------------------

STDMETHODIMP CScanControl::GetState(long* state) {
    if (!state)
        return E_POINTER;
    *state = m_toolbarState;
    return S_OK;
}

STDMETHODIMP CScanControl::SetState(long state) {
    if (state < 0 || state > 2)
        return E_INVALIDARG;
    if (state != m_toolbarState) {
        // Stored before the layout and repaint, since the view reads the value through
        // ToolbarState().
        m_toolbarState = state;
        Layout();
        // The idle picture starts where the toolbar ends.
        if (m_view && m_view->Window())
            ::InvalidateRect(m_view->Window(), nullptr, FALSE);
    }
    return S_OK;
}

// ---- The record stream -----------------------------------------------------------

HRESULT CScanControl::LoadState(IStream*) {
    // A saved capture is the image viewer's record; this control opens none.
    return E_FAIL;
}

HRESULT CScanControl::SaveState(IStream* stream) {
    LONG valid = 0;
    // The result can be ignored: if the call fails without setting valid, it stays 0 and the save
    // ends in E_FAIL.
    get_ValidImage(&valid);
    HBITMAP capture = valid && m_view ? m_view->CaptureScreen() : nullptr;
    if (!capture)
        return E_FAIL;
    BYTE* file = nullptr;
    DWORD size = 0;
    LONG width = 0, height = 0;
    kvgdi::BitmapToBmpFile(capture, &file, &size, &width, &height);
    if (!file)
        return E_FAIL;
    // Frees the file buffer on every return below; the record holds its own copy of the bytes.
    std::unique_ptr<BYTE, FreeBuffer> owned(file);
    kvimagerecord::ImageRecord record;
    // The viewer's ProgID goes in, not the control's own, in keeping with LoadState, which refuses
    // every record.
    record.header.progId = recordText(kvimagerecord::kViewerProgId);
    record.header.notes = recordText(
        m_notes.get() ? std::wstring(m_notes.get(), ::SysStringLen(m_notes.get())) : L"");
    record.header.timeStamp = m_captureTime;
    record.header.recordType = recordText(LoadText(IDS_RECORD_TYPE));
    record.header.maker = recordText(LoadText(IDS_EQUIPMENT_MFG));
    record.header.equipment = recordText(LoadText(IDS_EQUIPMENT_ID));
    record.header.auxiliary = std::nullopt;
    record.image.assign(file, file + size);
    const std::vector<std::uint8_t> bytes = kvimagerecord::writeRecord(record);
    ULONG written = 0;
    const HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    // IStream::Write may succeed with fewer bytes than asked, so a short write also counts as
    // failure.
    if (FAILED(hr) || written != bytes.size())
        return E_FAIL;
    return S_OK;
}

} // namespace scan
