/*
 * Lets the user set a low and a high value by dragging pointers on an ActiveX bar hosted in a
 * modal dialog. SetUp stores the values to open with and has to come before Run, because OnInit
 * reads them while it builds the bar. The bar is driven through IDispatch, and each step runs only
 * if the ones before it succeeded, so one failure gives up the whole bar. While the dialog is open
 * the bar holds the current values: the handlers read them from pointers 1 and 2 and write changes
 * back through MovePointer. OnOk copies them into the result fields before the bar is released.
 */
#include "ParameterRangeDlg.h"

#include "ControlWindows.h"
#include "ParameterListItem.h"
#include "RangeBarIds.h"
#include "SelectionDialogIds.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/DispatchDriver.h"
#include "kvatlwin/SystemAtl.h"
#include "kvcom/Variant.h"
#include "kvlink/DataRecord.h"
#include "kvlink/LinkGdi.h"
#include "kvlink/RecordTypes.h"

#include <cwchar>

namespace kvlink {

namespace rb = rangebar;

namespace {

// R8, I4 and Bool return plain scalars that own no memory, so the caller can pass them as
// temporaries without a VariantClear.
VARIANT R8(double d) {
    VARIANT v;
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
}

VARIANT I4(long l) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = l;
    return v;
}

// Automation's true is -1, not 1, so the bool is mapped to the constants rather than cast.
VARIANT Bool(bool b) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// A sub-object by property get, or an item by method call.
HRESULT ObjectOf(HRESULT hr, kvcom::unique_variant& v, kvcom::com_ptr<IDispatch>& out) {
    // Callers make the call that fills v in the argument list. As v is a reference, it is looked
    // at here only after that call has returned.
    if (FAILED(hr))
        return hr;
    // A call that succeeds but yields no object counts as a failure, so callers can use out
    // whenever the result is a success.
    if (v.get()->vt != VT_DISPATCH || !v.get()->pdispVal)
        return E_POINTER;
    out = kvcom::com_ptr<IDispatch>(v.get()->pdispVal);
    return S_OK;
}

} // namespace

CParameterRangeDlg::CParameterRangeDlg(const CDataRecord& record)
    : CDialogImpl(IDD_PARAMETER_RANGE), m_record(record),
      m_events(IDC_RANGE_BAR, rb::kEvents, rb::kLibId, rb::kLibMajor, rb::kLibMinor) {
    // This only registers the handler; events arrive once CreateBar has advised the sink. The
    // result is dropped, since the bar has no use for it.
    m_events.On(rb::kPointerMoved, [this](short pointer) { (void)OnPointerMoved(pointer); });
}

CParameterRangeDlg::~CParameterRangeDlg() {
    ReleaseBar();
}

// The edit is copied, so the caller's own need not outlive this call.
void CParameterRangeDlg::SetUp(const ParameterRangeEdit& edit) {
    m_edit = edit;
}

INT_PTR CParameterRangeDlg::Run(HWND owner) {
    return DoModal(owner);
}

// ---- Initialisation -----------------------------------------------------------------

void CParameterRangeDlg::OnInit() {
    // AutoScale starts cleared, shown only where the view offers it.
    m_autoScaleState = false;
    // The results stay zero unless OnOk fills them, so a cancelled run does not show those of an
    // earlier one.
    m_resultLow = m_resultHigh = 0;
    HWND autoScale = ::GetDlgItem(m_hWnd, IDC_RANGE_AUTOSCALE);
    ::CheckDlgButton(m_hWnd, IDC_RANGE_AUTOSCALE, BST_UNCHECKED);
    ::ShowWindow(autoScale, m_edit.AutoScaleOffered ? SW_SHOW : SW_HIDE);
    ShowLabel();
    // A failure is kept for BarStatus instead of closing the dialog.
    m_barStatus = CreateBar();
    CentreOver(m_hWnd, CentringOwner(m_hWnd));
}

// Shows the parameter's label in a font made to fit the field, less a margin of 2 pixels on each
// side: a client area of 100 by 20 leaves 96 by 16. If no device context or font can be had, the
// text still appears in the field's present font.
void CParameterRangeDlg::ShowLabel() {
    HWND field = ::GetDlgItem(m_hWnd, IDC_RANGE_LABEL);
    if (!field)
        return;
    ::SetWindowTextW(field, m_edit.Label.c_str());
    RECT rc{};
    ::GetClientRect(field, &rc);
    ::InflateRect(&rc, -2, -2);
    HDC dc = ::GetDC(field);
    if (!dc)
        return;
    // The font fits this label; the one of an earlier label goes with it.
    HFONT font = CreateFittingFont(dc, rc, ::SysAllocString(m_edit.Label.c_str()));
    ::ReleaseDC(field, dc);
    if (!font)
        return;
    ::SendMessageW(field, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The field does not own the font it is given, so the member keeps it alive. It is replaced
    // only after WM_SETFONT, so the field is never left with a deleted font.
    m_labelFont.reset(font);
}

// Makes the host window first, then the control, its settings, its events and last its place in
// the host. Any failure after the host exists releases the control but leaves the host window
// standing.
HRESULT CParameterRangeDlg::CreateBar() {
    ReleaseBar();
    // The host covers the group box; it stays, empty, when the bar cannot be made.
    HWND frame = ::GetDlgItem(m_hWnd, IDC_RANGE_FRAME);
    // The frame's screen rectangle is turned into dialog coordinates, both corners at once. A
    // frame at 300,200 in a dialog whose client area starts at 280,150 gives 20,50. Without a
    // frame the host has no size.
    RECT rc{};
    if (frame) {
        ::GetWindowRect(frame, &rc);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    }
    // This choice selects both the window class here and the attach call below. The two must
    // agree, as a host of one kind is handed to its own attach function.
    const bool system = kvatl::SystemAtl::Available();
    if (!system && !kvatl::AxWinInit())
        return HRESULT_FROM_WIN32(::GetLastError());
    m_host = ::CreateWindowExA(0, system ? kvatl::kSystemAxHostClassName : kvatl::kAxHostClassName,
                               "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                               rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_RANGE_BAR)),
                               nullptr, nullptr);
    if (!m_host)
        return HRESULT_FROM_WIN32(::GetLastError());
    ::SetWindowPos(m_host, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // The control is made here rather than by the host, so that it can be set up before it is
    // attached.
    kvcom::com_ptr<IClassFactory> factory;
    HRESULT hr = ::CoGetClassObject(rb::kClsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                    factory.put_void());
    if (SUCCEEDED(hr))
        hr = factory->CreateInstance(nullptr, IID_IUnknown, m_bar.put_void());
    kvcom::com_ptr<IPersistStreamInit> persist;
    if (SUCCEEDED(hr))
        hr = m_bar->QueryInterface(IID_IPersistStreamInit, persist.put_void());
    // A control that persists through a stream has to be initialised before use, so this comes
    // ahead of every property set below.
    if (SUCCEEDED(hr))
        hr = persist->InitNew();
    if (SUCCEEDED(hr))
        hr = m_bar->QueryInterface(rb::kDispatch, m_barDispatch.put_void());
    if (SUCCEEDED(hr))
        hr = SetUpBar();
    // The sink is connected after SetUpBar, so pointer events raised while the starting values are
    // being set do not reach OnPointerMoved.
    if (SUCCEEDED(hr))
        hr = m_events.Advise(m_bar.get());
    if (SUCCEEDED(hr))
        hr = system ? kvatl::SystemAtl::AxAttachControl(m_bar.get(), m_host, m_container.put())
                    : kvatl::AxAttachControl(m_bar.get(), m_host);
    if (FAILED(hr))
        ReleaseBar();
    return hr;
}

// Gives the new bar its look, scale, four pointers and two annotations. It needs m_barDispatch,
// and after the first failure the remaining steps are passed over.
HRESULT CParameterRangeDlg::SetUpBar() {
    kvatl::DispatchDriver bar(m_barDispatch.get());
    HDC dc = ::GetDC(m_hWnd);
    const int bits = dc ? ::GetDeviceCaps(dc, BITSPIXEL) : 0;
    if (dc)
        ::ReleaseDC(m_hWnd, dc);
    // Displays of 16 bits or more per pixel get the deep look, an 8-bit one the shallow look.
    // Without a device context bits is 0, which also gives the shallow look.
    HRESULT hr = bar.Invoke1(rb::kLook, I4(bits > 15 ? rb::kLookDeep : rb::kLookShallow));
    if (SUCCEEDED(hr))
        hr = bar.PutProperty(DISPID_BACKCOLOR, I4(static_cast<long>(::GetSysColor(COLOR_BTNFACE))));
    if (SUCCEEDED(hr))
        hr = bar.PutProperty(DISPID_FORECOLOR, I4(static_cast<long>(RGB(255, 255, 255))));
    // The scale reaches one default span beyond each end of the default range.
    const double span = m_edit.DefaultHigh - m_edit.DefaultLow;
    kvcom::unique_variant v;
    kvcom::com_ptr<IDispatch> scale;
    if (SUCCEEDED(hr))
        hr = ObjectOf(bar.GetProperty(rb::kScale, v.put()), v, scale);
    // A default range of 20 to 120 has a span of 100 and gives a scale from -80 to 220.
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver(scale.get())
                 .Invoke2(rb::kScaleRange, R8(m_edit.DefaultLow - span),
                          R8(m_edit.DefaultHigh + span));
    // Pointers 1 and 2 the user drags; 3 and 4 mark the values seen.
    kvcom::com_ptr<IDispatch> pointer;
    // Pointer 1 is fetched, not added: the bar is expected to have one already.
    if (SUCCEEDED(hr))
        hr = Item(rb::kPointers, 1, pointer);
    if (SUCCEEDED(hr))
        hr = SetUpPointer(pointer.get(), RGB(0, 255, 0), m_edit.CurrentLow, true);
    // The order of the rows matters, because later code finds the pointers by number: the high end
    // has to be 2, and the two data markers 3 and 4.
    const struct {
        COLORREF colour;
        double value;
        bool movable;
    } added[] = {{RGB(255, 0, 0), m_edit.CurrentHigh, true},
                 {RGB(255, 255, 0), m_edit.DataLow, false},
                 {RGB(255, 0, 255), m_edit.DataHigh, false}};
    for (const auto& a : added) {
        if (SUCCEEDED(hr))
            hr = Add(rb::kPointers, pointer);
        if (SUCCEEDED(hr))
            hr = SetUpPointer(pointer.get(), a.colour, a.value, a.movable);
    }
    kvcom::com_ptr<IDispatch> annotation;
    // Annotation n belongs to pointer n, which MovePointer relies on when it looks up both by the
    // same number.
    for (long n = 1; n <= 2; ++n) {
        if (SUCCEEDED(hr))
            hr = Add(rb::kAnnotations, annotation);
        if (SUCCEEDED(hr))
            hr = PlaceAnnotation(annotation.get(), n,
                                 n == 1 ? m_edit.CurrentLow : m_edit.CurrentHigh);
    }
    return hr;
}

HRESULT CParameterRangeDlg::SetUpPointer(IDispatch* pointer, COLORREF colour, double value,
                                         bool movable) {
    kvatl::DispatchDriver p(pointer);
    HRESULT hr = p.PutProperty(rb::kPointerStyle, I4(rb::kMarkerStyle));
    if (SUCCEEDED(hr))
        hr = p.PutProperty(rb::kPointerColour, I4(static_cast<long>(colour)));
    if (SUCCEEDED(hr))
        hr = p.PutProperty(rb::kPointerValue, R8(value));
    if (SUCCEEDED(hr))
        hr = p.PutProperty(rb::kPointerMovable, Bool(movable));
    return hr;
}

// Can be called repeatedly, and is: on OK, on cancel, on WM_DESTROY and from the destructor. The
// sink is disconnected first, while m_bar is still there to disconnect from, so no event can reach
// the dialog afterwards. The host window is left alone.
void CParameterRangeDlg::ReleaseBar() {
    if (m_bar && m_events.IsAdvised())
        (void)m_events.Unadvise(m_bar.get());
    m_barDispatch.reset();
    m_bar.reset();
    m_container.reset();
}

// ---- The bar's pointers and annotations -------------------------------------------------

HRESULT CParameterRangeDlg::Item(DISPID collection, long n, kvcom::com_ptr<IDispatch>& out) const {
    // Two calls are needed: one gets the collection from the bar, the other gets its member n,
    // with the number passed as a double.
    if (!m_barDispatch)
        return E_POINTER;
    kvcom::unique_variant v;
    kvcom::com_ptr<IDispatch> items;
    HRESULT hr = ObjectOf(
        kvatl::DispatchDriver::GetProperty(m_barDispatch.get(), collection, v.put()), v, items);
    if (FAILED(hr))
        return hr;
    kvcom::unique_variant item;
    return ObjectOf(kvatl::DispatchDriver(items.get())
                        .Invoke1(rb::kItem, R8(static_cast<double>(n)), item.put()),
                    item, out);
}

HRESULT CParameterRangeDlg::Add(DISPID collection, kvcom::com_ptr<IDispatch>& out) const {
    if (!m_barDispatch)
        return E_POINTER;
    kvcom::unique_variant v;
    kvcom::com_ptr<IDispatch> items;
    HRESULT hr = ObjectOf(
        kvatl::DispatchDriver::GetProperty(m_barDispatch.get(), collection, v.put()), v, items);
    if (FAILED(hr))
        return hr;
    kvcom::unique_variant item;
    return ObjectOf(kvatl::DispatchDriver(items.get()).Invoke0(rb::kAdd, item.put()), item, out);
}

// Leaves value untouched on failure. Callers read both ends before acting on either.
HRESULT CParameterRangeDlg::PointerValue(long n, double& value) const {
    kvcom::com_ptr<IDispatch> pointer;
    HRESULT hr = Item(rb::kPointers, n, pointer);
    kvcom::unique_variant v;
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver::GetProperty(pointer.get(), rb::kPointerValue, v.put());
    // Whatever type the bar returns is converted in place to a double. The fixed US English locale
    // makes a text such as 1.5 read the same under every user's regional settings.
    if (SUCCEEDED(hr))
        hr = ::VariantChangeTypeEx(v.get(), v.get(), 0x409, 0, VT_R8);
    if (SUCCEEDED(hr))
        value = v.get()->dblVal;
    return hr;
}

// Works for pointers 1 and 2, the ones that have an annotation. If the annotation step fails, the
// pointer has already moved.
HRESULT CParameterRangeDlg::MovePointer(long n, double value) {
    kvcom::com_ptr<IDispatch> pointer, annotation;
    HRESULT hr = Item(rb::kPointers, n, pointer);
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver::PutProperty(pointer.get(), rb::kPointerValue, R8(value));
    // The pointer's annotation follows it with the new value.
    if (SUCCEEDED(hr))
        hr = Item(rb::kAnnotations, n, annotation);
    if (SUCCEEDED(hr))
        hr = PlaceAnnotation(annotation.get(), n, value);
    return hr;
}

HRESULT CParameterRangeDlg::SetMovable(long n, bool movable) {
    kvcom::com_ptr<IDispatch> pointer;
    HRESULT hr = Item(rb::kPointers, n, pointer);
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver::PutProperty(pointer.get(), rb::kPointerMovable, Bool(movable));
    return hr;
}

// With Decimals at 1, a value of 12.34 is shown as 12.3 after the minimum or maximum text. Only
// the text is rounded; the annotation is placed at the full value.
HRESULT CParameterRangeDlg::PlaceAnnotation(IDispatch* annotation, long n, double value) {
    wchar_t number[64];
    std::swprintf(number, 64, L" %.*f", m_edit.Decimals, value);
    const std::wstring text = RecordText(n == 1 ? IDS_RANGE_MIN : IDS_RANGE_MAX) + number;
    kvatl::DispatchDriver a(annotation);
    kvcom::unique_variant caption = kvcom::unique_variant::from_text(text.c_str());
    HRESULT hr = a.PutProperty(rb::kAnnotationText, *caption.get());
    if (SUCCEEDED(hr))
        hr = a.PutProperty(rb::kAnnotationPlace, R8(value));
    return hr;
}

// ---- What the user does ---------------------------------------------------------------

HRESULT CParameterRangeDlg::OnPointerMoved(short pointer) {
    // The data markers are not the user's to move, so their events need no answer.
    if (pointer != 1 && pointer != 2)
        return S_OK;
    // The two ends stay at least a hundredth of the default span apart.
    const double s = (m_edit.DefaultHigh - m_edit.DefaultLow) * 0.01;
    double low = 0, high = 0;
    HRESULT hr = PointerValue(1, low);
    if (SUCCEEDED(hr))
        hr = PointerValue(2, high);
    if (FAILED(hr))
        return hr;
    // The dragged pointer is the one pushed back; the other stays. With a default range of 0 to
    // 200 the gap is 2, so a low end dragged to 49.5 under a high end of 50 goes back to 48. A
    // value already in bounds is written again too, because that is what updates the annotation.
    if (pointer == 1)
        return MovePointer(1, low > high - s ? high - s : low);
    return MovePointer(2, high < low + s ? low + s : high);
}

HRESULT CParameterRangeDlg::OnAutoScale() {
    m_autoScaleState = ::IsDlgButtonChecked(m_hWnd, IDC_RANGE_AUTOSCALE) == BST_CHECKED;
    // Clearing the box only unlocks the pointers; they stay at the automatic range.
    if (!m_autoScaleState) {
        HRESULT hr = SetMovable(1, true);
        return SUCCEEDED(hr) ? SetMovable(2, true) : hr;
    }
    // A text parameter has no automatic range: the pointers keep their places.
    double low = 0, high = 0;
    HRESULT hr = PointerValue(1, low);
    if (SUCCEEDED(hr))
        hr = PointerValue(2, high);
    if (FAILED(hr))
        return hr;
    (void)m_record.GetAutoScaleRange(m_edit.Index, &low, &high);
    // Both ends are moved first and then locked, so the user cannot drag them while AutoScale is
    // ticked.
    hr = MovePointer(1, low);
    if (SUCCEEDED(hr))
        hr = MovePointer(2, high);
    if (SUCCEEDED(hr))
        hr = SetMovable(1, false);
    if (SUCCEEDED(hr))
        hr = SetMovable(2, false);
    return hr;
}

// Unlocks the pointers first, since a ticked AutoScale has locked them.
HRESULT CParameterRangeDlg::RestoreDefault() {
    HRESULT hr = SetMovable(1, true);
    if (SUCCEEDED(hr))
        hr = SetMovable(2, true);
    if (SUCCEEDED(hr))
        hr = MovePointer(1, m_edit.DefaultLow);
    if (SUCCEEDED(hr))
        hr = MovePointer(2, m_edit.DefaultHigh);
    if (SUCCEEDED(hr) && m_edit.AutoScaleOffered) {
        ::CheckDlgButton(m_hWnd, IDC_RANGE_AUTOSCALE, BST_UNCHECKED);
        // Setting the check mark from code sends no BN_CLICKED, so OnAutoScale does not run and
        // the state has to be cleared here.
        m_autoScaleState = false;
    }
    return hr;
}

HRESULT CParameterRangeDlg::OnOk() {
    // Without the bar there is nothing to hand back: the dialog stays.
    double low = 0, high = 0;
    HRESULT hr = PointerValue(1, low);
    if (SUCCEEDED(hr))
        hr = PointerValue(2, high);
    if (FAILED(hr))
        return hr;
    // Both ends have been read by now, so the results change together or not at all. The bar must
    // not be released earlier, as PointerValue reads from it.
    m_resultLow = low;
    m_resultHigh = high;
    m_autoScaleState = ::IsDlgButtonChecked(m_hWnd, IDC_RANGE_AUTOSCALE) == BST_CHECKED;
    ReleaseBar();
    EndDialog(IDOK);
    return S_OK;
}

BOOL CParameterRangeDlg::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM,
                                              LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        // TRUE leaves it to the system to set the initial focus.
        lResult = TRUE;
        return TRUE;
    // The dialog gets WM_DESTROY before its children do, so the control is released while its host
    // still exists. The host then goes with the dialog, hence the cleared handle. FALSE lets the
    // default handling go on.
    case WM_DESTROY:
        ReleaseBar();
        m_host = nullptr;
        return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK) {
            (void)OnOk();
        } else if (id == IDCANCEL) {
            ReleaseBar();
            EndDialog(IDCANCEL);
        } else if (id == IDC_RANGE_RESTORE) {
            (void)RestoreDefault();
        } else if (id == IDC_RANGE_AUTOSCALE && code == BN_CLICKED) {
            (void)OnAutoScale();
        } else {
            // Other commands, and notifications of the AutoScale box other than a click, are left
            // to the default handling.
            return FALSE;
        }
        lResult = 0;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace kvlink
