// The control object: creation defaults, its properties and live mode, its
// events and what its data record asks of it.
#include "LinkController.h"
#include "LinkToolbarIds.h"

#include "ClassResources.h"
#include "TesterFlow.h"
#include "TesterStrings.h"

#include "kvcom/ErrorInfo.h"

#include <algorithm>

namespace kvlink {

namespace {

bool Connected(long status) {
    return status != KVW_S2_STATUS_NOT_CONNECTED;
}

HRESULT CopyBstr(const kvcom::unique_bstr& from, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = ::SysAllocString(from.get() ? from.get() : L"");
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// ---- Events of the host ---------------------------------------------------------

HRESULT CKelvarinLinkController::AdviseHostSink(IUnknown* sink) {
    if (!sink)
        return S_OK;
    DWORD cookie = 0;
    return point(1).Advise(sink, &cookie);
}

// ---- Life --------------------------------------------------------------------

CKelvarinLinkController::CKelvarinLinkController()
    : m_record(*this), m_tester(std::make_unique<CTesterFlow>(*this)) {
    ClassResources::AddInstance();
}

CKelvarinLinkController::~CKelvarinLinkController() {
    ClassResources::ReleaseInstance();
}

HRESULT CKelvarinLinkController::FinalConstruct() {
    m_record.SetCurrentView(kViewTesterPicture);
    return S_OK;
}

void CKelvarinLinkController::FinalRelease() {
    m_tester->EndTesterThread();
}

HRESULT CKelvarinLinkController::Refuse(_ERR_KVLINKCONTROLLER code, UINT stringId) {
    return kvcom::setErrorDescription(KvwError(code), stringId, nullptr);
}

void CKelvarinLinkController::SetErrorDescription(UINT stringId) {
    kvcom::setErrorDescription(E_FAIL, stringId, nullptr);
}

// The record stream. A load replaces the record only when the whole stream
// was read; a save that fails says so and the record stays modified.
HRESULT CKelvarinLinkController::LoadState(IStream* stream) {
    if (m_screenHost)
        return E_FAIL;
    if (m_liveMode)
        return Refuse(E_KVW_LIVE_MODE, IDS_ERR_LIVE_MODE);
    HCURSOR before =
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)) /* the wait cursor */);
    HRESULT hr = m_record.Serialize(stream, true);
    ::SetCursor(before);
    if (hr != S_OK)
        return hr;
    // The loaded record's toolbar groups and view.
    if (m_hWnd && m_toolbar.Create(m_hWnd, this, m_toolbarState))
        LayoutChildren();
    m_record.ShowRecordedData();
    m_liveMode = false;
    NotifyPrintReady(true);
    return S_OK;
}

HRESULT CKelvarinLinkController::SaveState(IStream* stream) {
    if (m_screenHost)
        return m_screenHost->Save(stream, TRUE);
    if (m_view && m_view->ViewType() == kViewSplitLine)
        m_view->SaveSettings();
    HCURSOR before =
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)) /* the wait cursor */);
    const HRESULT hr = m_record.Serialize(stream, false);
    ::SetCursor(before);
    if (FAILED(hr))
        return hr;
    m_modified = false;
    // A saved live record ends the live connection.
    const long type = m_record.GetDataType();
    if (m_liveMode && (type == kDataLive || type == kDataSnapshot || type == kDataFreezeFrame)) {
        Disconnect();
        m_resetRequested = true;
    }
    return S_OK;
}

// ---- Events ------------------------------------------------------------------

void CKelvarinLinkController::FireShort(DISPID id, short value) {
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_I2;
    arg.iVal = value;
    point(1).fire(id, &arg, 1);
}

void CKelvarinLinkController::NotifyDataValid(bool valid) {
    FireShort(1, valid ? 1 : 0);
}

void CKelvarinLinkController::NotifyPrintReady(bool ready) {
    FireShort(4, ready ? 1 : 0);
}

void CKelvarinLinkController::SetConnectionStatus(long status) {
    if (status == m_connectionStatus)
        return;
    m_connectionStatus = status;
    if (m_vciMode != 0 && status != KVW_S2_STATUS_CONNECTED)
        m_toolbar.Enable(ID_TB_CLEAR_VCI, true);
    FireShort(2, static_cast<short>(status));
}

// ---- What the data record asks ------------------------------------------------

void CKelvarinLinkController::SetupToolbarForDataType(long dataType, long view) {
    m_toolbar.SetupForDataType(dataType, ToolbarState());
    m_record.SetCurrentView(view);
    ShowViewAndBar(dataType, view);
}

void CKelvarinLinkController::ShowViewAndBar(long dataType, long view) {
    if (!m_hWnd)
        return; // made when the window is, from the record's state
    const bool live = dataType == kDataLive, snapshot = dataType == kDataSnapshot;
    if (!live)
        m_recordBar.reset();
    else if (!m_recordBar)
        MakeRecordBar();
    if (snapshot && !m_playbackBar.m_hWnd)
        m_playbackBar.Create(m_hWnd, m_hWnd, [this](long frame) { GoToFrame(frame); });
    if (m_playbackBar.m_hWnd)
        ::ShowWindow(m_playbackBar.m_hWnd, snapshot ? SW_SHOW : SW_HIDE);
    SwitchView(view);
    RecordBarChanged();
    if (snapshot)
        m_record.ShowFrameNote(false); // a kept note opens with its frame
}

void CKelvarinLinkController::MakeRecordBar() {
    auto bar = std::make_unique<CRecordBar>(*this);
    if (!bar->Create(m_hWnd))
        return;
    ::ShowWindow(bar->m_hWnd, SW_SHOW);
    m_recordBar = std::move(bar);
}

void CKelvarinLinkController::RecreateRecordBar() {
    m_recordBar.reset();
    if (m_hWnd && m_record.GetDataType() == kDataLive)
        MakeRecordBar();
    LayoutChildren();
}

void CKelvarinLinkController::LayoutChildren() {
    if (!m_hWnd)
        return;
    RECT c{};
    ::GetClientRect(m_hWnd, &c);
    if (m_screenHost) {
        // The screen control alone, over the whole client area.
        ::MoveWindow(m_screenHost->Window(), 0, 0, c.right, c.bottom, TRUE);
        return;
    }
    HWND bar = nullptr;
    long barHeight = 0;
    // The bar's own style: the control may be laid out while its host is still hidden.
    if (m_playbackBar.m_hWnd && (::GetWindowLongW(m_playbackBar.m_hWnd, GWL_STYLE) & WS_VISIBLE)) {
        bar = m_playbackBar.m_hWnd;
        RECT r{};
        ::GetWindowRect(bar, &r);
        barHeight = r.bottom - r.top;
    }
    // The record bar takes its own client height and 10 pixels more above it.
    if (m_recordBar && m_recordBar->m_hWnd &&
        (::GetWindowLongW(m_recordBar->m_hWnd, GWL_STYLE) & WS_VISIBLE)) {
        bar = m_recordBar->m_hWnd;
        barHeight = m_recordBar->ClientHeight() + 10;
    }
    // Right of the toolbar's strip, one pixel apart; recorded trouble codes
    // and monitors outside live mode have no toolbar and begin at the edge.
    const long view = m_record.GetCurrentView();
    const bool noToolbar = !m_liveMode && (view == kViewDtcList || view == kViewObdMonitors);
    if (HWND toolbar = m_toolbar.Window())
        ::ShowWindow(toolbar, !noToolbar && m_toolbarState != 0 ? SW_SHOW : SW_HIDE);
    const long left = noToolbar ? 0 : CLinkToolbar::Width(m_toolbarState) + 1;
    if (bar)
        ::MoveWindow(bar, left, c.bottom - barHeight, std::max(0L, c.right - left), barHeight,
                     TRUE);
    if (m_view && m_view->Window())
        ::MoveWindow(m_view->Window(), left, 0, std::max(0L, c.right - left),
                     std::max(0L, c.bottom - barHeight), TRUE);
}

bool CKelvarinLinkController::FrameNotesShown() const {
    return m_frameNotes.IsShown();
}

void CKelvarinLinkController::ShowFrameNotes(const CSampleNote& note, const std::wstring& title) {
    if (!m_frameNotes.m_hWnd && m_hWnd)
        m_frameNotes.Create(m_hWnd);
    m_frameNotes.Show(note, title);
}

void CKelvarinLinkController::HideFrameNotes() {
    m_frameNotes.Hide();
}

bool CKelvarinLinkController::ReadFrameNotes(CSampleNote& note) {
    return m_frameNotes.ReadBack(note);
}

void CKelvarinLinkController::SetNoteIcon(bool hasNote) {
    if (m_playbackBar.m_hWnd)
        m_playbackBar.SetFrameNotesIcon(hasNote);
}

void CKelvarinLinkController::GoToFrame(long frame) {
    if (m_record.IsSnapshot() && SUCCEEDED(m_record.GoToSample(frame))) {
        RecordBarChanged();
        m_record.ShowFrameNote(false);
    }
}

void CKelvarinLinkController::RefreshView() {
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    if (!m_view)
        return;
    const long type = m_view->ViewType();
    if (type == kViewAllParams || type == kViewDtcList || type == kViewObdMonitors)
        m_view->Refresh();
    else if (type != kViewTesterPicture && m_view->Window())
        ::InvalidateRect(m_view->Window(), nullptr, FALSE);
}

HMENU CKelvarinLinkController::GetViewPopupMenu(int index) {
    if (!m_viewMenus)
        m_viewMenus.reset(::LoadMenuW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(IDR_VIEW_MENUS)));
    HMENU popup = m_viewMenus ? ::GetSubMenu(m_viewMenus.get(), index) : nullptr;
    if (!popup)
        return nullptr;
    ::DeleteMenu(popup, IDM_VIEW_CLEAR, MF_BYCOMMAND);
    if (m_record.IsLiveMode()) {
        const std::wstring clear = RecordText(IDS_MENU_CLEAR);
        ::InsertMenuW(popup, 0, MF_BYPOSITION | MF_STRING, IDM_VIEW_CLEAR, clear.c_str());
    }
    for (long state = 0; state <= 2; ++state)
        ::EnableMenuItem(popup, static_cast<UINT>(IDM_TOOLBAR_HIDE + state),
                         MF_BYCOMMAND | (state == m_toolbarState ? MF_GRAYED : MF_ENABLED));
    const UINT freeze = m_record.GetDataType() == kDataFreezeFrame ? MF_GRAYED : MF_ENABLED;
    ::EnableMenuItem(popup, IDM_VIEW_SPLIT_LINE, MF_BYCOMMAND | freeze);
    ::EnableMenuItem(popup, IDM_VIEW_MULTI_LINE, MF_BYCOMMAND | freeze);
    return popup;
}

HMENU CKelvarinLinkController::GetToolbarPopupMenu(int which) {
    if (!m_toolbarMenus)
        m_toolbarMenus.reset(
            ::LoadMenuW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(IDR_TOOLBAR_MENUS)));
    if (!m_toolbarMenus)
        return nullptr;
    // The present toolbar state's item greyed, in the tester popups'
    // Toolbar submenu too.
    auto greyState = [this](HMENU menu) {
        for (long state = 0; state <= 2; ++state)
            ::EnableMenuItem(menu, static_cast<UINT>(IDM_TOOLBAR_HIDE + state),
                             MF_BYCOMMAND | (state == m_toolbarState ? MF_GRAYED : MF_ENABLED));
        return menu;
    };
    if (which == 1) {
        // Submenus 1, 2 and 3: the Fennick tester, the Pax1 tester, the gas analyzer.
        const long type = m_record.GetTesterType();
        HMENU tester = ::GetSubMenu(m_toolbarMenus.get(), type == 0 ? 1 : type == 1 ? 2 : 3);
        return tester ? greyState(tester) : nullptr;
    }
    HMENU popup = ::GetSubMenu(m_toolbarMenus.get(), 0);
    if (!popup)
        return nullptr;
    greyState(popup);
    ::DeleteMenu(popup, IDM_VIEW_CLEAR, MF_BYCOMMAND);
    ::DeleteMenu(popup, IDM_TOOLBAR_PAUSE, MF_BYCOMMAND);
    if (m_record.IsLiveMode()) {
        const std::wstring pause = RecordText(IDS_TIP_PAUSE), clear = RecordText(IDS_MENU_CLEAR);
        ::InsertMenuW(popup, 0, MF_BYPOSITION | MF_STRING, IDM_TOOLBAR_PAUSE, pause.c_str());
        ::InsertMenuW(popup, 0, MF_BYPOSITION | MF_STRING, IDM_VIEW_CLEAR, clear.c_str());
    }
    return popup;
}

long CKelvarinLinkController::ToolbarWidth() const {
    return m_toolbarState == 0 ? 0 : m_toolbarState == 1 ? 68 : 150;
}

long CKelvarinLinkController::VciMode() const {
    kvcom::CriticalSectionLock guard(m_lock);
    return m_vciMode;
}

void CKelvarinLinkController::UpdateMenuState() {}

void CKelvarinLinkController::ShowRecordedDataStep() {
    m_record.ShowRecordedData();
}

void CKelvarinLinkController::ShowWarning(UINT textId, UINT captionId) {
    ::MessageBoxW(nullptr, RecordText(textId).c_str(), RecordText(captionId).c_str(),
                  MB_OK | MB_ICONWARNING);
}

void CKelvarinLinkController::RecordBarChanged() {
    unsigned available = 0, enabled = 0;
    m_record.GetRecordBarState(&available, &enabled, m_frameNotes.IsShown());
    const CDataRecord::RecordBarStatus status = m_record.GetRecordBarStatus();
    if (m_record.IsSnapshot() && m_playbackBar.m_hWnd) {
        m_playbackBar.SetButtonStates(enabled, available);
        if (status.Shown) {
            m_playbackBar.SetRange(0, status.RangeMax);
            m_playbackBar.SetPosition(status.Position);
            m_playbackBar.SetTimeReferenceText(status.Text);
        }
    } else if (m_record.GetDataType() == kDataLive && m_recordBar && m_recordBar->m_hWnd) {
        m_recordBar->EnableButtons(available, enabled);
        if (status.Shown) {
            m_recordBar->SetTimeText(status.Text.c_str());
            // The range only follows a changed span.
            long minimum = 0, maximum = 0;
            m_recordBar->GetSliderRange(&minimum, &maximum);
            if (minimum != 0 || maximum != status.RangeMax)
                m_recordBar->SetSliderRange(0, status.RangeMax);
            m_recordBar->SetSliderPos(status.Position);
        }
    }
}

void CKelvarinLinkController::StartPlayTimer(UINT intervalMs) {
    if (m_hWnd)
        ::SetTimer(m_hWnd, kPlayTimerId, intervalMs, nullptr);
}

void CKelvarinLinkController::StopPlayTimer() {
    if (m_hWnd)
        ::KillTimer(m_hWnd, kPlayTimerId);
}

bool CKelvarinLinkController::RunTriggerSetup(bool& byTime, long& seconds, long& frames,
                                              long& percent) {
    m_triggerSetup.SetUp(byTime, seconds, frames, percent);
    if (m_triggerSetup.Run(m_hWnd ? m_hWnd : ::GetActiveWindow()) != IDOK)
        return false;
    byTime = m_triggerSetup.ByTime();
    seconds = m_triggerSetup.Seconds();
    frames = m_triggerSetup.Frames();
    percent = m_triggerSetup.AfterPercent();
    return true;
}

BOOL CKelvarinLinkController::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam,
                                                   LPARAM lParam, LRESULT& lResult, DWORD mapId) {
    if (mapId == 0 && m_tester->OnWindowMessage(hWnd, msg, wParam, lParam, lResult))
        return TRUE;
    if (mapId == 0 &&
        (OnRecordingMessage(msg, lResult) || OnSelectionMessage(msg, wParam, lParam, lResult) ||
         m_barCommands.OnWindowMessage(hWnd, msg, wParam, lParam, lResult)))
        return TRUE;
    // The popup menus' commands; the scaling items carry a parameter index.
    if (mapId == 0 && msg == WM_COMMAND && HIWORD(wParam) == 0 && LOWORD(wParam) >= IDM_VIEW_LIST &&
        LOWORD(wParam) <= IDM_MANUAL_RANGE && OnViewCommand(LOWORD(wParam), lParam)) {
        lResult = 0;
        return TRUE;
    }
    if (mapId == 0 && msg == CScreenControlHost::kMsgClosed) {
        CloseScreenHost();
        lResult = 0;
        return TRUE;
    }
    // The record bar's buttons arrive in the alternate map 2, the bar as target.
    if (mapId == CRecordBar::kOwnerMap)
        return msg == WM_COMMAND &&
               m_barCommands.OnWindowMessage(m_hWnd, msg, wParam, lParam, lResult);
    // The toolbar's buttons arrive in the alternate map 1.
    if (mapId == 1 && msg == WM_COMMAND &&
        (OnToolbarCommand(LOWORD(wParam)) || OnViewCommand(LOWORD(wParam), 0) ||
         m_tester->OnWindowMessage(hWnd, msg, wParam, lParam, lResult))) {
        lResult = 0;
        return TRUE;
    }
    if (mapId == 0 && msg == CFrameNotesWnd::kNoteClosed) {
        m_record.StoreFrameNote();
        RecordBarChanged();
        lResult = 0;
        return TRUE;
    }
    if (mapId == 0 && msg == WM_TIMER && wParam == kPlayTimerId) {
        m_record.PlayStep();
        lResult = 0;
        return TRUE;
    }
    const BOOL handled =
        CComCompositeControl::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    if (mapId == 0 && msg == WM_INITDIALOG) // the window is there: show what the record holds
        ShowViewAndBar(m_record.GetDataType(), m_record.GetCurrentView());
    else if (mapId == 0 && msg == WM_SIZE)
        LayoutChildren();
    else if (mapId == 0 && msg == WM_DESTROY) {
        m_screenHost.reset();
        m_recordBar.reset();
        DestroyLiveDataView(m_view);
        m_toolbar.Destroy();
    }
    return handled;
}

void CKelvarinLinkController::PostOwnerMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd)
        ::PostMessageW(m_hWnd, msg, wParam, lParam);
}

// ---- IKelvarinLinkController2 ------------------------------------------------------

STDMETHODIMP CKelvarinLinkController::put_BackColor(OLE_COLOR color) {
    return PutStockBackColor(color);
}

STDMETHODIMP CKelvarinLinkController::get_BackColor(OLE_COLOR* color) {
    return GetStockBackColor(color);
}

STDMETHODIMP CKelvarinLinkController::put_ForeColor(OLE_COLOR color) {
    return PutStockForeColor(color);
}

STDMETHODIMP CKelvarinLinkController::get_ForeColor(OLE_COLOR* color) {
    return GetStockForeColor(color);
}

// Enters live mode, shows the tester picture and starts the thread of the
// tester type that the commands connect through.
STDMETHODIMP CKelvarinLinkController::ActivateLiveMode() {
    m_liveMode = true;
    if (m_hWnd && m_toolbar.Create(m_hWnd, this, m_toolbarState))
        LayoutChildren();
    m_record.EnterLiveMode();
    NotifyPrintReady(false);
    const long type = m_record.GetTesterType();
    if (type < TYPE_FENNICK || type > TYPE_GASANALYSER)
        return E_FAIL;
    if (FAILED(m_tester->StartTesterThread(type)))
        return kvcom::setErrorDescription(E_FAIL, IDS_ERR_TESTER_THREAD, nullptr);
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::get_LiveMode(LONG* value) {
    if (!value)
        return E_POINTER;
    *value = m_liveMode ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::get_COMPort(SHORT* port) {
    if (!port)
        return E_POINTER;
    kvcom::CriticalSectionLock guard(m_lock);
    *port = m_comPort;
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::put_COMPort(SHORT port) {
    if (m_screenHost) {
        if (m_screenHost->IsConnected())
            return Refuse(E_KVW_ALREADY_CONNECTED, IDS_ERR_ALREADY_CONNECTED);
        const HRESULT hr = m_screenHost->SetComPort(port);
        if (SUCCEEDED(hr)) {
            kvcom::CriticalSectionLock guard(m_lock);
            m_comPort = port;
        }
        return hr;
    }
    if (Connected(m_connectionStatus))
        return Refuse(E_KVW_ALREADY_CONNECTED, IDS_ERR_ALREADY_CONNECTED);
    if (port < 1 || port > 4)
        return Refuse(E_KVW_INVALID_PARAMETER, IDS_ERR_INVALID_PARAMETER);
    kvcom::CriticalSectionLock guard(m_lock);
    m_comPort = port;
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::get_TesterType(_TESTERTYPE* type) {
    if (!type)
        return E_POINTER;
    *type = static_cast<_TESTERTYPE>(m_record.GetTesterType());
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::put_TesterType(_TESTERTYPE type) {
    if (m_screenHost) {
        // The screen control's own numbering: its 2 would be the N6.
        if (m_screenHost->IsConnected())
            return Refuse(E_KVW_ALREADY_CONNECTED, IDS_ERR_ALREADY_CONNECTED);
        const HRESULT hr = m_screenHost->SetTesterType(type);
        if (SUCCEEDED(hr))
            m_record.SetTesterType(type);
        return hr;
    }
    if (Connected(m_connectionStatus))
        return Refuse(E_KVW_ALREADY_CONNECTED, IDS_ERR_ALREADY_CONNECTED);
    if (type < TYPE_FENNICK || type > TYPE_GASANALYSER)
        return Refuse(E_KVW_INVALID_PARAMETER, IDS_ERR_INVALID_PARAMETER);
    if (m_liveMode) {
        m_tester->EndTesterThread();
        m_liveMode = false;
        SetConnectionStatus(KVW_S2_STATUS_NOT_CONNECTED);
        m_record.SetTesterType(type);
        return ActivateLiveMode();
    }
    m_record.SetTesterType(type);
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::FreezeDisplay(VARIANT_BOOL freeze) {
    if (m_screenHost)
        return m_screenHost->FreezeDisplay(freeze != 0);
    if (FAILED(m_record.FreezeDisplay(freeze != 0)))
        return Refuse(E_KVW_UNABLE_TO_PAUSE, IDS_ERR_UNABLE_TO_PAUSE);
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::IsConnected(VARIANT_BOOL* connected) {
    if (!connected)
        return E_POINTER;
    if (m_screenHost)
        *connected = m_screenHost->IsConnected() ? 1 : 0;
    else
        *connected = Connected(m_connectionStatus) ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::get_Location(BSTR* location) {
    kvcom::CriticalSectionLock guard(m_lock);
    return CopyBstr(m_location, location);
}

STDMETHODIMP CKelvarinLinkController::put_Location(BSTR location) {
    kvcom::unique_bstr copy(location ? location : L"");
    if (!copy.get())
        return E_OUTOFMEMORY;
    kvcom::CriticalSectionLock guard(m_lock);
    m_location = std::move(copy);
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::Reset() {
    SetConnectionStatus(KVW_S2_STATUS_NOT_CONNECTED);
    m_resetRequested = true;
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::get_BaudRate(LONG* baud) {
    if (!baud)
        return E_POINTER;
    kvcom::CriticalSectionLock guard(m_lock);
    *baud = m_baudRate;
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::put_BaudRate(LONG baud) {
    if (m_screenHost) {
        if (m_screenHost->IsConnected())
            return Refuse(E_KVW_ALREADY_CONNECTED, IDS_ERR_ALREADY_CONNECTED);
        const HRESULT hr = m_screenHost->SetBaudRate(baud);
        if (SUCCEEDED(hr)) {
            kvcom::CriticalSectionLock guard(m_lock);
            m_baudRate = baud;
        }
        return hr;
    }
    if (Connected(m_connectionStatus))
        return Refuse(E_KVW_ALREADY_CONNECTED, IDS_ERR_ALREADY_CONNECTED);
    if (baud < 110 || baud > 115200)
        return Refuse(E_KVW_INVALID_PARAMETER, IDS_ERR_INVALID_PARAMETER);
    kvcom::CriticalSectionLock guard(m_lock);
    m_baudRate = baud;
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::get_ConnectionStatus(_KVW_S2_CONNECTION_STATUS* status) {
    if (!status)
        return E_POINTER;
    const long value = m_screenHost
                           ? CScreenControlHost::LiveStatus(m_screenHost->GetConnectionStatus())
                           : m_connectionStatus;
    *status = static_cast<_KVW_S2_CONNECTION_STATUS>(value);
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::get_VCIMode(LONG* mode) {
    if (!mode)
        return E_POINTER;
    kvcom::CriticalSectionLock guard(m_lock);
    *mode = m_vciMode;
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::put_VCIMode(LONG mode) {
    long current = 0;
    {
        kvcom::CriticalSectionLock guard(m_lock);
        current = m_vciMode;
    }
    if ((mode != 0) == (current != 0))
        return S_OK;
    if (Connected(m_connectionStatus))
        return Refuse(E_KVW_ALREADY_CONNECTED, IDS_ERR_ALREADY_CONNECTED);
    {
        kvcom::CriticalSectionLock guard(m_lock);
        m_vciMode = mode;
    }
    if (m_view && m_view->ViewType() == kViewTesterPicture)
        m_view->ReloadPicture();
    if (m_liveMode) {
        m_tester->EndTesterThread();
        m_liveMode = false;
        SetConnectionStatus(KVW_S2_STATUS_NOT_CONNECTED);
        return ActivateLiveMode();
    }
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::get_VCIIPAddress(BSTR* address) {
    kvcom::CriticalSectionLock guard(m_lock);
    return CopyBstr(m_vciAddress, address);
}

// The tester thread reads the address while it connects: it changes only
// under the lock and never while a tester is connected.
STDMETHODIMP CKelvarinLinkController::put_VCIIPAddress(BSTR address) {
    if (Connected(m_connectionStatus))
        return Refuse(E_KVW_ALREADY_CONNECTED, IDS_ERR_ALREADY_CONNECTED);
    kvcom::unique_bstr copy(address ? address : L"");
    if (!copy.get())
        return E_OUTOFMEMORY;
    kvcom::CriticalSectionLock guard(m_lock);
    m_vciAddress = std::move(copy);
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::get_VCIPortNumber(LONG* port) {
    if (!port)
        return E_POINTER;
    kvcom::CriticalSectionLock guard(m_lock);
    *port = m_vciPort;
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::put_VCIPortNumber(int port) {
    if (Connected(m_connectionStatus))
        return Refuse(E_KVW_ALREADY_CONNECTED, IDS_ERR_ALREADY_CONNECTED);
    kvcom::CriticalSectionLock guard(m_lock);
    m_vciPort = port;
    return S_OK;
}

STDMETHODIMP CKelvarinLinkController::Disconnect() {
    if (m_tester->HasThread())
        m_tester->StopTester(true);
    SetConnectionStatus(KVW_S2_STATUS_NOT_CONNECTED);
    return S_OK;
}

} // namespace kvlink
