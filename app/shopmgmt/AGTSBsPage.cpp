/*
 * Hosts the partner's control in a child window and drives it through one COM interface.
 * ShowServiceInfo is the way in: the first call makes window and control through CreateViewer,
 * later ones load the vehicle again or just repaint. m_viewerWnd, m_viewer and m_viewerCreated are
 * kept apart because the control may run without the interface. Failures to show or load are
 * reported to the user here, not returned to the caller. GetViewerState has to be asked before
 * OnDestroy drops the interface.
 */
#include "AGTSBsPage.h"

#include "AGServerError.h"
#include "ShopMgtHost.h"

#include "shell/ControlContainment.h"
#include "areas/shopmgmt_ids.h"
#include "kvcom/Bstr.h"
#include "kvcom/TextConversion.h"
#include "shell/PathFunctions.h"

#include <exception>

namespace {

constexpr DWORD kViewerStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
constexpr char kCategory[] = "REPAIR";
constexpr char kHelpTopic[] = "Service_Information_Tab.htm";

// Both users test the result for null and answer E_OUTOFMEMORY.
kvcom::unique_bstr WideText(const CString& text) {
    return kvcom::unique_bstr(kvcom::toWide(LPCSTR(text)));
}

void ReportUncaught() {
    AfxMessageBox(IDS_AG_UNCAUGHT_EXCEPTION, MB_OK);
}

} // namespace

CAGTSBsPage::CAGTSBsPage() {
    MapMessage(WM_HELP, &CAGTSBsPage::OnHelp);
}

CAGTSBsPage::~CAGTSBsPage() {
    m_viewer.reset();
}

// The dialog template is the one the parts and labor page is created from, so a change to it shows
// on both tabs.
BOOL CAGTSBsPage::Create(CWnd* parent) {
    return CPropertyPage::Create(IDD_SHOP_REPAIR_INFO_PAGE, parent);
}

BOOL CAGTSBsPage::IsViewerInstalled() const {
    const IShopMgtApp* app = GetShopMgtApp();
    return app && app->IsAGRepairInfoViewerInstalled();
}

// "2015 LX" gives 2015 and "LX" gives 0. The check before each step keeps the value within a
// 32-bit long: "12345678901" stops at 123456789, and the largest result is 999999999.
long CAGTSBsPage::YearFromText(const CString& year) {
    long value = 0;
    for (int i = 0; i < year.GetLength() && year[i] >= '0' && year[i] <= '9'; ++i) {
        // A run of digits past any year's length adds nothing more.
        if (value > 99999999)
            break;
        value = value * 10 + (year[i] - '0');
    }
    return value;
}

void CAGTSBsPage::ReportComError(HRESULT hr) {
    CString text;
    text.Format(IDS_AG_VIEWER_COM_EXCEPTION, static_cast<unsigned long>(hr));
    AfxMessageBox(text, MB_OK);
}

void CAGTSBsPage::ShowServiceInfo(const CString& savedState, const CString& year, long makeId,
                                  long genericModelId, long modelId) {
    if (!IsViewerInstalled()) {
        AfxMessageBox(IDS_AG_VIEWER_NOT_INSTALLED, MB_OK | MB_ICONERROR);
        return;
    }
    // Once the host window exists savedState is no longer used: a pending reload loads the
    // vehicle, and any other show only repaints.
    if (m_viewerWnd) {
        if (m_reloadPending) {
            LoadVehicle(year, makeId, genericModelId, modelId);
            m_reloadPending = FALSE;
        } else if (m_hWnd) {
            Invalidate();
            UpdateWindow();
        }
        return;
    }
    try {
        const HRESULT hr = CreateViewer(savedState, year, makeId, genericModelId, modelId);
        if (FAILED(hr)) {
            ReportComError(hr);
            return;
        }
        m_reloadPending = FALSE;
        m_viewerCreated = TRUE;
    } catch (const std::exception&) {
        ReportUncaught();
    }
}

HRESULT CAGTSBsPage::CreateViewer(const CString& savedState, const CString& year, long makeId,
                                  long genericModelId, long modelId) {
    if (!m_hWnd)
        return E_UNEXPECTED;
    CRect client;
    GetClientRect(&client);
    // The system's control host: its window class, loaded once.
    EnableControlContainer();
    ::SetLastError(ERROR_SUCCESS);
    // ATL's host class creates the control named by the window text, here the ProgID, so this one
    // call makes both the window and the control.
    m_viewerWnd = ::CreateWindowExA(0, "ATLAXWin", kAshgroveRIViewerProgID, kViewerStyle,
                                    client.left, client.top, client.Width(), client.Height(),
                                    m_hWnd, nullptr, AfxGetInstanceHandle(), nullptr);
    if (!m_viewerWnd) {
        // The last error was set to success before the call, so a code found here belongs to it. A
        // zero needs E_FAIL, because HRESULT_FROM_WIN32(0) is S_OK and the caller would take the
        // failure for success.
        const DWORD error = ::GetLastError();
        return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    kvcom::com_ptr<IUnknown> control;
    HRESULT hr = GetHostedControl(m_viewerWnd, control.put());
    if (FAILED(hr))
        return hr;
    // A viewer without the interface still draws itself; nothing is loaded,
    // restored or saved through it.
    hr = control.query_to(IID_IAshgroveRIViewer, m_viewer.put_void());
    if (hr == E_NOINTERFACE)
        m_viewer.reset();
    else if (FAILED(hr))
        return hr;
    control.reset();
    // A state longer than any the viewer gives is refused: the vehicle is
    // loaded in its place.
    if (!savedState.IsEmpty() && savedState.GetLength() <= kMaxViewerStateLength) {
        if (!m_viewer)
            return S_OK;
        const kvcom::unique_bstr state = WideText(savedState);
        if (!state.get())
            return E_OUTOFMEMORY;
        // A failed restore goes back to ShowServiceInfo, which reports it; the vehicle is not
        // loaded in its place.
        return m_viewer->RestoreState(state.get());
    }
    // LoadVehicle reports its own failure, so S_OK follows whatever came of it and the user sees
    // one message, not two.
    LoadVehicle(year, makeId, genericModelId, modelId);
    return S_OK;
}

// Needs m_viewer to be set; LoadVehicle tests it before calling.
HRESULT CAGTSBsPage::CallShowVehicle(const CString& year, long makeId, long genericModelId,
                                     long modelId) {
    const kvcom::unique_bstr category = WideText(kCategory);
    if (!category.get())
        return E_OUTOFMEMORY;
    // The viewer takes the model before the generic model.
    return m_viewer->ShowVehicle(YearFromText(year), makeId, modelId, genericModelId,
                                 category.get());
}

void CAGTSBsPage::LoadVehicle(const CString& year, long makeId, long genericModelId, long modelId) {
    if (!m_viewer) {
        ::MessageBeep(MB_OK);
        return;
    }
    try {
        const HRESULT hr = CallShowVehicle(year, makeId, genericModelId, modelId);
        if (FAILED(hr))
            ReportComError(hr);
    } catch (const std::exception&) {
        AfxMessageBox(IDS_AG_VIEWER_LOAD_FAILED, MB_OK);
    }
}

// While a reload is pending the viewer still shows the earlier vehicle, so its state is held back
// rather than given out as that of the new one.
CString CAGTSBsPage::GetViewerState() {
    if (m_reloadPending || !m_viewer)
        return CString();
    try {
        kvcom::unique_bstr state;
        const HRESULT hr = m_viewer->GetState(state.put());
        // The document goes on with the state it had.
        if (FAILED(hr)) {
            ReportComError(hr);
            return CString();
        }
        return AGText(state);
    } catch (const std::exception&) {
        ReportUncaught();
        return CString();
    }
}

void CAGTSBsPage::OnSize(UINT type, int cx, int cy) {
    CRepairInfoPage::OnSize(type, cx, cy);
    // m_viewerCreated is set only after CreateViewer has succeeded. Sizes that come earlier can be
    // ignored, as the window is created at the client size of that moment.
    if (m_viewerCreated && m_viewerWnd) {
        CRect client;
        GetClientRect(&client);
        ::MoveWindow(m_viewerWnd, client.left, client.top, client.Width(), client.Height(), TRUE);
    }
}

void CAGTSBsPage::DestroyViewer() {
    // The control goes with its host window; our reference goes first.
    m_viewer.reset();
    if (m_viewerWnd) {
        ::DestroyWindow(m_viewerWnd);
        m_viewerWnd = nullptr;
    }
    // With the window handle and this flag cleared, a later ShowServiceInfo takes the first-show
    // path again.
    m_viewerCreated = FALSE;
}

void CAGTSBsPage::OnDestroy() {
    // WM_DESTROY reaches the page while its child windows still exist, so the viewer can be taken
    // down in order before the base cleans up.
    DestroyViewer();
    CRepairInfoPage::OnDestroy();
}

LRESULT CAGTSBsPage::OnHelp(WPARAM, LPARAM) {
    ShowHelpTopic(kHelpTopic);
    return TRUE;
}
