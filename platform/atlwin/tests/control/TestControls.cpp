/*
 * Draws the test controls, answers their mouse and button input, and turns their state into a
 * stream and back. Both window procedures try their own short map first and hand the rest to their
 * control base class. A press on either control fires event 3 through connection point 0. Saved
 * state is a fixed header of four DWORDs followed by the caption's characters, and ReadState
 * accepts only what begins with the same mark that WriteState puts first.
 */
#include "TestControls.h"

#include "TestCtlIds.h"

#include "kvatlwin/GdiHolder.h"
#include "kvatlwin/MessageMap.h"

#include <string>

namespace kvatltest {

// The static sits in one ordinary function, so both instantiations of TestCtlMethods count in the
// same number.
LONG& LiveControls() {
    static LONG live = 0;
    return live;
}

namespace {

constexpr DWORD kMagic = 0x4354564B; // "KVTC"

// A stream may report success after taking fewer bytes than asked. Such a short write becomes an
// error here, so callers need to check only the HRESULT.
HRESULT WriteAll(IStream* stream, const void* data, ULONG size) {
    ULONG written = 0;
    HRESULT hr = stream->Write(data, size, &written);
    if (FAILED(hr))
        return hr;
    return written == size ? S_OK : STG_E_MEDIUMFULL;
}

// Reading past the end is not a failure for a stream, only a smaller count, so the count decides.
HRESULT ReadAll(IStream* stream, void* data, ULONG size) {
    ULONG got = 0;
    HRESULT hr = stream->Read(data, size, &got);
    if (FAILED(hr))
        return hr;
    return got == size ? S_OK : STG_E_READFAULT;
}

// An OLE_COLOR may name a system colour instead of an RGB value, so it is translated before GDI
// gets it. A value that cannot be translated is drawn as black.
COLORREF Color(OLE_COLOR c) {
    COLORREF cr = 0;
    if (FAILED(::OleTranslateColor(c, nullptr, &cr)))
        cr = RGB(0, 0, 0);
    return cr;
}

} // namespace

// The length counts characters without the terminator. The caption "Go" gives 16 header bytes and
// 4 text bytes, 20 in all. The caption must not be null.
HRESULT WriteState(IStream* stream, LONG counter, OLE_COLOR back, const wchar_t* caption) {
    DWORD length = static_cast<DWORD>(std::wcslen(caption));
    DWORD header[4] = {kMagic, static_cast<DWORD>(counter), back, length};
    HRESULT hr = WriteAll(stream, header, sizeof(header));
    if (FAILED(hr))
        return hr;
    return WriteAll(stream, caption, length * sizeof(wchar_t));
}

// The three outputs are set only after both reads have succeeded, so on failure the caller's
// values stay as they were.
HRESULT ReadState(IStream* stream, LONG& counter, OLE_COLOR& back, kvcom::unique_bstr& caption) {
    DWORD header[4] = {};
    HRESULT hr = ReadAll(stream, header, sizeof(header));
    if (FAILED(hr))
        return hr;
    // The length is checked before it is used to size the buffer, so a damaged header cannot ask
    // for a huge one.
    if (header[0] != kMagic || header[3] > 4096)
        return E_INVALIDARG; // not our state, or damaged
    std::wstring text(header[3], L'\0');
    hr = ReadAll(stream, text.data(), header[3] * sizeof(wchar_t));
    if (FAILED(hr))
        return hr;
    counter = static_cast<LONG>(header[1]);
    back = header[2];
    caption = kvcom::unique_bstr(text.c_str());
    return S_OK;
}

CTestCtl::CTestCtl() {
    SetInitialExtentPixels(SIZE{160, 60});
    PutStockCaption(nullptr);
}

kvatl::CWndClassInfo& CTestCtl::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{kvatl::WndClassSpec{"KvAtlTestCtlWindow"}};
    return info;
}

BOOL CTestCtl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                    LRESULT& lResult, DWORD mapId) {
    static const kvatl::MessageMap<CTestCtl> map =
        kvatl::MessageMap<CTestCtl>()
            .Message(WM_LBUTTONDOWN, &CTestCtl::OnLButtonDown)
            .ChainBase<kvatl::CComControl<CTestCtl>>();
    return map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId);
}

LRESULT CTestCtl::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& handled) {
    point(0).fire(3);
    handled = FALSE; // the default activation still happens
    return 0;
}

// The caption "Go" with counter 5 is drawn as "Go 5". The background brush is freed on return,
// while the stock brush for the frame belongs to the system and is not deleted.
HRESULT CTestCtl::OnDraw(const kvatl::DrawInfo& di) {
    RECT rc = di.bounds;
    kvatl::unique_hbrush back(::CreateSolidBrush(Color(BackColor())));
    ::FillRect(di.hdc, &rc, back.get());
    ::FrameRect(di.hdc, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    std::wstring text = std::wstring(Caption().c_str()) + L" " + std::to_wstring(counter);
    ::SetBkMode(di.hdc, TRANSPARENT);
    ::SetTextColor(di.hdc, Color(ForeColor()));
    ::DrawTextW(di.hdc, text.c_str(), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return S_OK;
}

// The header repeats the dialog id as a plain number; this stops the build if it and the resource
// id drift apart.
static_assert(CTestComposite::IDD == IDD_TESTCOMPOSITE);

BOOL CTestComposite::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    static const kvatl::MessageMap<CTestComposite> map =
        kvatl::MessageMap<CTestComposite>()
            .Message(WM_INITDIALOG, &CTestComposite::OnInitDialog)
            .Command(IDC_COMPOSITE_BUTTON, BN_CLICKED, &CTestComposite::OnPress)
            .ChainBase<kvatl::CComCompositeControl<CTestComposite>>();
    return map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId);
}

LRESULT CTestComposite::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    // A child made in code, beside the template's own.
    ::CreateWindowExA(0, "STATIC", "made at init", WS_CHILD | WS_VISIBLE, 140, 10, 150, 16, m_hWnd,
                      reinterpret_cast<HMENU>(IDC_COMPOSITE_MADE), nullptr, nullptr);
    // An empty caption leaves the label with the text from the template.
    if (!Caption().empty())
        ::SetDlgItemTextW(m_hWnd, IDC_COMPOSITE_LABEL, Caption().c_str());
    // TRUE lets the dialog manager put the focus on its default control.
    return TRUE;
}

LRESULT CTestComposite::OnPress(WORD, WORD, HWND, BOOL&) {
    point(0).fire(3);
    return 0;
}

} // namespace kvatltest
