/*
 * Shows the screen images of a connected tester in a control window and reports status and data to
 * the host as events. Activation starts a reception thread and has it open the port; from then on
 * the thread posts messages, which ProcessWindowMessage passes to OnSetStatus and OnDisplayImage.
 * An image arrives as an id into the shared store, becomes a bitmap that the store then owns, and
 * is also copied with a banner into m_record. Since m_shown merely borrows the store's bitmap, it
 * must be let go before the store is emptied. Changing the port or the baud rate drops the
 * connection until the next activation.
 */
#include "DnvWBitsCtrl.h"

#include "DnvWBitsCommThread.h"
#include "WBitsBitmap.h"
#include "frame/WBitsRunDecoder.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"
#include "kvcom/UniqueHandle.h"
#include "kvwidgets/VerticalToolbar.h"

#include <string>

namespace dnvwbits {
namespace {

constexpr HRESULT kComPortError =
    static_cast<HRESULT>(0x80000000u + static_cast<unsigned>(DNV_WBITS_ERROR_COM_PORT_ERROR));
constexpr DISPID kConnectionStateChanged = 1, kDataValid = 2, kPrintReady = 3, kOnReturn = 4;
constexpr DISPID kToolbarStateChanged = 1;

// What each tester type shows; any other type shows nothing.
struct TesterScreen {
    int width = 0, height = 0;
};

// The zero size for other types makes OnDisplayImage return before it reads the store.
TesterScreen ScreenOf(long type) {
    switch (type) {
    case DNV_WBITS_TESTER_TYPE_FENNICK:
        return {160, 160};
    case DNV_WBITS_TESTER_TYPE_GASANALYZER:
    case DNV_WBITS_TESTER_TYPE_NVH_N6:
        return {320, 240};
    default:
        return {};
    }
}

} // namespace

std::wstring LoadText(UINT id) {
    std::wstring text;
    kvcom::loadString(id, text);
    return text;
}

// The store is shared with the reception thread, so a thread that outlives this control still has
// a valid store to write to.
CDnvWBitsCtrl::CDnvWBitsCtrl() : m_store(std::make_shared<CDnvWBitsBitmapSharedMemory>()) {
    m_store->SetKeepCount(kStoreKeepCount);
}

CDnvWBitsCtrl::~CDnvWBitsCtrl() {
    StopThread();
}

HRESULT CDnvWBitsCtrl::FinalConstruct() {
    return m_store ? S_OK : E_OUTOFMEMORY;
}

// References go before what they refer to: the shown bitmap and the view first, then the record,
// then the thread, and the store's contents last, once the thread has been told to stop.
void CDnvWBitsCtrl::FinalRelease() {
    m_shown = nullptr;
    // The view borrows the shown image: it lets go first.
    m_screenView.SetBitmap(nullptr);
    m_record.reset();
    FreeExport();
    m_banner.reset();
    m_bannerFont.reset();
    StopThread();
    if (m_store)
        m_store->DeleteAll();
}

// The cast goes through IDnvWBitsCtrl2 to name one base path. As in any QueryInterface, the caller
// receives a counted reference, hence the AddRef.
HRESULT CDnvWBitsCtrl::QueryExtraInterface(REFIID iid, void** out) noexcept {
    // The first interface shares the second's vtable.
    if (!IsEqualIID(iid, IID_IDnvWBitsCtrl))
        return E_NOINTERFACE;
    *out = static_cast<IDnvWBitsCtrl*>(static_cast<IDnvWBitsCtrl2*>(this));
    AddRef();
    return S_OK;
}

// ---- IDnvWBitsCtrl ----

STDMETHODIMP CDnvWBitsCtrl::Activate() {
    // For the NVH_N6 type activation leaves the port closed; there the connect command opens it,
    // as it passes true regardless of the type.
    return RunActivation(m_testerType != DNV_WBITS_TESTER_TYPE_NVH_N6);
}

HRESULT CDnvWBitsCtrl::RunActivation(bool openPort) {
    try {
        m_activated = true;
        HRESULT result = S_OK;
        if (openPort) {
            // Never two threads on the port: the earlier one ends first.
            StopThread();
            auto thread = std::make_unique<CDnvWBitsCommThread>(m_hWnd);
            thread->SetPort(m_comPort);
            thread->SetBaudRate(m_baudRate);
            thread->SetImageKind(m_testerType);
            thread->SetStore(m_store);
            // A failed start keeps its error in result and carries on, so the display is still
            // brought up to date before the error is returned.
            if (!thread->Start()) {
                // No thread, no port: that is a failure, not a success.
                CDnvWBitsCommThread::Stop(std::move(thread), kStopBoundMs);
                result = kvcom::setErrorDescription(E_FAIL, IDS_WBITS_START_FAILED);
            } else {
                m_thread = std::move(thread);
                // The send blocks until ConnectPort has run on the reception thread, where the
                // port control has to be created because it belongs to that thread's apartment.
                // The LRESULT carries the HRESULT back.
                const HRESULT hr = static_cast<HRESULT>(
                    ::SendMessageW(m_thread->Window(), WM_WBITS_CONNECT_PORT, 0, 0));
                if (FAILED(hr)) {
                    // The status is handled at once, including its message box, so the host gets
                    // the error code only after the user has closed the box.
                    TakeStatus(hr == kComPortError ? DNV_WBITS_COMMUNICATION_STATUS_COM_PORT_ERROR
                                                   : DNV_WBITS_COMMUNICATION_STATUS_ERROR);
                    return kvcom::setErrorDescription(hr, hr == kComPortError
                                                              ? IDS_WBITS_COM_PORT_ERROR
                                                              : IDS_WBITS_COMMUNICATION_ERROR);
                }
                // With a window the ready status is posted, so its event fires from the message
                // loop after this call has gone on. Without a window there is no queue to use and
                // it is handled directly.
                if (m_hWnd)
                    ::PostMessageW(m_hWnd, WM_WBITS_SET_STATUS,
                                   DNV_WBITS_COMMUNICATION_STATUS_READY, 0);
                else
                    OnSetStatus(DNV_WBITS_COMMUNICATION_STATUS_READY);
                m_faceShown = true;
            }
        }
        UpdateDisplay();
        if (m_hWnd)
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        return result;
    } catch (...) {
        // Posted rather than sent, so that the message box does not open inside the exception
        // handler.
        if (m_hWnd)
            ::PostMessageW(m_hWnd, WM_WBITS_SET_STATUS, DNV_WBITS_COMMUNICATION_STATUS_ERROR, 0);
        const DWORD code = ::GetLastError();
        return kvcom::setErrorDescription(code ? HRESULT_FROM_WIN32(code) : E_FAIL,
                                          IDS_WBITS_COMMUNICATION_ERROR);
    }
}

// Holds or releases both sides: the thread stops reading, and while m_freeze is set OnSetStatus
// drops what still arrives. Any value other than 0 counts as 1.
STDMETHODIMP CDnvWBitsCtrl::FreezeDisplay(LONG newVal) {
    // Without a reception thread there is nothing to hold, now or later.
    if (!m_thread)
        return S_OK;
    m_freeze = newVal ? 1 : 0;
    if (m_freeze)
        m_thread->Suspend();
    else
        m_thread->Resume();
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::get_COMPort(SHORT* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_comPort;
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::put_COMPort(SHORT value) {
    // Setting the same port again keeps the running connection and the shown image.
    if (value == m_comPort)
        return S_OK;
    m_comPort = value;
    ResetConnection();
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::get_TesterType(DNV_WBITS_TESTER_TYPE* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = static_cast<DNV_WBITS_TESTER_TYPE>(m_testerType);
    return S_OK;
}

// The connection is left alone, and a running thread keeps the image kind it got at activation.
// Set the type before Activate so that both sides agree on the image size.
STDMETHODIMP CDnvWBitsCtrl::put_TesterType(DNV_WBITS_TESTER_TYPE value) {
    m_testerType = value;
    try {
        // A name id of 0 means that the type has no equipment name, and the old one is removed.
        if (const UINT name = EquipmentNameOf(value))
            m_equipment = LoadText(name);
        else
            m_equipment.reset();
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    m_faceBeforeActivate = false;
    LoadFace();
    UpdateDisplay();
    // The posted WM_SIZE makes LayoutDisplay run later from the message loop, after this call has
    // returned.
    if (m_hWnd) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::PostMessageW(m_hWnd, WM_SIZE, 0, 0);
    }
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::get_BaudRate(LONG* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_baudRate;
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::put_BaudRate(LONG value) {
    if (value == m_baudRate)
        return S_OK;
    m_baudRate = value;
    ResetConnection();
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::get_ConnectionStatus(DNV_WBITS_COMMUNICATION_STATUS* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = static_cast<DNV_WBITS_COMMUNICATION_STATUS>(m_status);
    return S_OK;
}

// ---- IDnvWBitsCtrl2 ----

STDMETHODIMP CDnvWBitsCtrl::get_ShowReturnButton(VARIANT_BOOL* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_showReturnButton;
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::put_ShowReturnButton(VARIANT_BOOL value) {
    m_showReturnButton = value;
    RebuildToolbar();
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::get_ShowConnectButton(VARIANT_BOOL* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_showConnectButton;
    return S_OK;
}

STDMETHODIMP CDnvWBitsCtrl::put_ShowConnectButton(VARIANT_BOOL value) {
    m_showConnectButton = value;
    RebuildToolbar();
    return S_OK;
}

// ---- IVerticalToolbar ----

STDMETHODIMP CDnvWBitsCtrl::GetState(LONG* state) {
    RETURN_HR_IF_NULL(E_POINTER, state);
    *state = m_toolbarState;
    return S_OK;
}

// Sets the state without firing an event; ApplyWindowState adds the event when the change comes
// from the menu or a toolbar command.
STDMETHODIMP CDnvWBitsCtrl::SetState(LONG state) {
    if (state == m_toolbarState)
        return S_OK;
    m_toolbarState = state;
    LayoutDisplay();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return S_OK;
}

// ---- the reception thread and the connection ----

void CDnvWBitsCtrl::StopThread() {
    if (m_thread) {
        CDnvWBitsCommThread::Stop(std::move(m_thread), kStopBoundMs);
        // What the old thread posted before it ended belongs to no
        // connection any more.
        if (m_hWnd) {
            MSG msg;
            // Removes the messages numbered from DISPLAY_IMAGE to SET_STATUS, so the first must
            // not be greater than the second, and any message numbered between them is dropped as
            // well. Otherwise an old image id could be looked up after a new connection has begun.
            while (::PeekMessageW(&msg, m_hWnd, WM_WBITS_DISPLAY_IMAGE, WM_WBITS_SET_STATUS,
                                  PM_REMOVE)) {
            }
        }
    }
    m_faceShown = false;
    // A hold belongs to the thread it held.
    m_freeze = 0;
}

// The thread is stopped before anything is cleared, so that it does not add images to the emptied
// store. The shown image is given up before DeleteAll, because its bitmap belongs to the store.
void CDnvWBitsCtrl::ResetConnection() {
    StopThread();
    ClearShownImage();
    FreeExport();
    if (m_store)
        m_store->DeleteAll();
    m_status = DNV_WBITS_COMMUNICATION_STATUS_NOT_CONNECTED;
    FireStatus(m_status);
    m_connectEnabled = TRUE;
    // This type shows its face without a connection, so the flag that StopThread cleared is set
    // again.
    if (m_testerType == DNV_WBITS_TESTER_TYPE_NVH_N6)
        m_faceShown = true;
    UpdateDisplay();
}

// Sent, not posted: the status has been fully handled when this returns.
void CDnvWBitsCtrl::TakeStatus(long status) {
    if (m_hWnd)
        ::SendMessageW(m_hWnd, WM_WBITS_SET_STATUS, static_cast<WPARAM>(status), 0);
    else
        OnSetStatus(status);
}

// While frozen, a status is dropped, not kept for later: neither m_status nor the host learns of
// it.
void CDnvWBitsCtrl::OnSetStatus(long status) {
    if (m_freeze)
        return;
    m_status = status;
    FireStatus(status);
    // An invalid image counts as receiving, since the port stays open for the next one. Connect is
    // then disabled; any other status enables it again.
    const bool receiving = status == DNV_WBITS_COMMUNICATION_STATUS_READY ||
                           status == DNV_WBITS_COMMUNICATION_STATUS_RECV_IMAGE ||
                           status == DNV_WBITS_COMMUNICATION_STATUS_INVALID_IMAGE;
    m_connectEnabled = receiving ? FALSE : TRUE;
    m_faceShown = receiving;
    UpdateDisplay();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    // The message box comes last because it runs its own message loop: messages handled during it
    // already find the new status and display.
    switch (status) {
    case DNV_WBITS_COMMUNICATION_STATUS_ERROR:
        ShowErrorBox(IDS_WBITS_COMMUNICATION_ERROR);
        break;
    case DNV_WBITS_COMMUNICATION_STATUS_FRAMING_ERROR:
        ShowErrorBox(IDS_WBITS_FRAMING_ERROR);
        break;
    case DNV_WBITS_COMMUNICATION_STATUS_COM_PORT_ERROR:
        ShowErrorBox(IDS_WBITS_COM_PORT_ERROR);
        break;
    default:
        break;
    }
}

void CDnvWBitsCtrl::ShowErrorBox(UINT textId) {
    const std::wstring text = LoadText(textId);
    const std::wstring caption = LoadText(IDS_WBITS_ERROR_CAPTION);
    ::MessageBoxW(m_hWnd, text.c_str(), caption.c_str(), MB_OK);
    // The return event follows once the user has closed the box.
    FireOnReturn();
}

// ---- images ----

void CDnvWBitsCtrl::ClearShownImage() {
    // The view lets go of the record before it is deleted.
    m_screenView.SetBitmap(nullptr);
    m_record.reset();
    // If no image was shown, the host is not told again that its data is no longer valid.
    if (!m_shown)
        return;
    m_shown = nullptr;
    if (m_hWnd) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::PostMessageW(m_hWnd, WM_WBITS_DATA_VALID, 0, 0);
    }
}

// Turns a stored image into the shown bitmap and the record, or clears both. The steps up to the
// store's acceptance return early on failure and leave the previous image in place.
void CDnvWBitsCtrl::OnDisplayImage(WPARAM kind, LPARAM id) {
    if (kind == 0 || id == -1) {
        m_shown = nullptr;
        m_screenView.SetBitmap(nullptr);
        m_record.reset();
        if (m_hWnd) {
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
            ::PostMessageW(m_hWnd, WM_WBITS_DATA_VALID, 0, 0);
        }
        return;
    }
    const TesterScreen screen = ScreenOf(m_testerType);
    // One bit per pixel: 160 x 160 gives 3200 bytes and 320 x 240 gives 9600. Stored data of
    // another length is refused below, so the bitmap is not built from too few bytes.
    const std::size_t size = static_cast<std::size_t>(screen.width) * screen.height / 8;
    if (size == 0 || !m_store)
        return;
    std::vector<std::uint8_t> bytes;
    if (!m_store->GetImageData(static_cast<long>(id), bytes) || bytes.size() != size)
        return;
    // The second argument is the bytes per row: 20 for a width of 160 and 40 for 320.
    const std::vector<std::uint8_t> rows =
        ToDibRows(bytes, static_cast<std::size_t>(screen.width) / 8);
    kvcom::unique_hbitmap bitmap(
        CreateWBitsBitmap(m_hWnd, screen.width, screen.height, rows.data()));
    if (!bitmap)
        return;
    HBITMAP shown = bitmap.get();
    // Ownership moves only if the store accepts the bitmap. On refusal the local handle still owns
    // it and deletes it on return, which is why release comes after the check.
    if (!m_store->Add(static_cast<long>(id), shown))
        return;
    (void)bitmap.release(); // the store's now
    m_shown = shown;
    m_shownSize = SIZE{screen.width, screen.height};
    // What prints, exports and goes into a record: the screen with its banner.
    const SIZE recordSize{320, m_testerType == DNV_WBITS_TESTER_TYPE_FENNICK ? 360 : 280};
    m_record.reset(AppendLogo(shown, recordSize.cx, recordSize.cy));
    // Without a record the size is empty, so the two agree.
    m_recordSize = m_record ? recordSize : SIZE{};
    m_screenView.SetBitmap(m_record.get());
    if (m_hWnd) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::PostMessageW(m_hWnd, WM_WBITS_DATA_VALID, 3, 0);
    }
}

// Fills the background, then copies the shown bitmap at its own size to the top left corner,
// without scaling. With no image the plain background remains.
HRESULT CDnvWBitsCtrl::OnDraw(const kvatl::DrawInfo& di) {
    ::FillRect(di.hdc, &di.bounds, ::GetSysColorBrush(COLOR_BTNFACE));
    if (!m_shown)
        return S_OK;
    kvcom::unique_hdc memory(::CreateCompatibleDC(di.hdc));
    if (!memory)
        return S_OK;
    // The previous object is selected back before the memory DC goes, so the store's bitmap is not
    // left selected in it.
    HGDIOBJ old = ::SelectObject(memory.get(), m_shown);
    ::BitBlt(di.hdc, di.bounds.left, di.bounds.top, m_shownSize.cx, m_shownSize.cy, memory.get(), 0,
             0, SRCCOPY);
    ::SelectObject(memory.get(), old);
    return S_OK;
}

void CDnvWBitsCtrl::Paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    OnDraw(kvatl::DrawInfo{dc, client, DVASPECT_CONTENT, false, true});
    ::EndPaint(m_hWnd, &ps);
}

// ---- the context menu and the window state ----

void CDnvWBitsCtrl::ShowContextMenu() {
    // A copy of the menu for this use alone: removing items never touches
    // another control's menu.
    kvcom::unique_hmenu menu(
        ::LoadMenuW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(IDR_WBITS_CONTEXT_MENU)));
    if (!menu)
        return;
    // The popup is part of the loaded menu and goes with it, so it needs no handle owner of its
    // own.
    HMENU popup = ::GetSubMenu(menu.get(), 0);
    if (!popup)
        return;
    const UINT stateItems[] = {ID_WBITS_TOOLBAR_HIDE, ID_WBITS_TOOLBAR_MINIMIZE,
                               ID_WBITS_TOOLBAR_MAXIMIZE};
    // The array index is the toolbar state, so the order of the items matters: in state 1 the
    // minimize item is greyed, since choosing it would change nothing.
    for (long state = 0; state < 3; ++state)
        ::EnableMenuItem(popup, stateItems[state],
                         MF_BYCOMMAND | (state == m_toolbarState ? MF_GRAYED : MF_ENABLED));
    // An item whose button is switched off is removed from the menu altogether, whereas connect is
    // merely greyed while a connection is up.
    if (!m_showReturnButton)
        ::DeleteMenu(popup, ID_WBITS_MENU_CLEAR, MF_BYCOMMAND);
    if (m_showConnectButton)
        ::EnableMenuItem(popup, ID_WBITS_CONNECT,
                         MF_BYCOMMAND | (m_connectEnabled ? MF_ENABLED : MF_GRAYED));
    else
        ::DeleteMenu(popup, ID_WBITS_CONNECT, MF_BYCOMMAND);
    POINT at{};
    ::GetCursorPos(&at);
    ::TrackPopupMenu(popup, TPM_LEFTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
}

// Fires the toolbar event only on a real change, and after SetState, so a host that asks for the
// state in its handler gets the new one.
void CDnvWBitsCtrl::ApplyWindowState(long state) {
    if (state == m_toolbarState)
        return;
    SetState(state);
    VARIANT arg{};
    arg.vt = VT_I4;
    arg.lVal = state;
    point(1).fire(kToolbarStateChanged, &arg, 1);
}

// ---- events ----

void CDnvWBitsCtrl::FireStatus(long status) {
    // The event carries the status as a 16-bit value, so status numbers have to fit a SHORT.
    VARIANT arg{};
    arg.vt = VT_I2;
    arg.iVal = static_cast<SHORT>(status);
    point(0).fire(kConnectionStateChanged, &arg, 1);
}

// Both events carry the same flag: data can be printed exactly when it is valid.
void CDnvWBitsCtrl::FireDataValid(bool valid) {
    VARIANT arg{};
    arg.vt = VT_BOOL;
    arg.boolVal = valid ? VARIANT_TRUE : VARIANT_FALSE;
    point(0).fire(kDataValid, &arg, 1);
    point(0).fire(kPrintReady, &arg, 1);
}

void CDnvWBitsCtrl::FireOnReturn() {
    point(0).fire(kOnReturn);
}

// ---- the control window ----

BOOL CDnvWBitsCtrl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                         LRESULT& lResult, DWORD mapId) {
    // Messages from the child windows arrive under map 1. Those not dealt with here return FALSE
    // and do not reach the base class from this branch.
    if (mapId == 1) {
        // From the toolbar and the display views.
        try {
            if (msg == WM_COMMAND && OnCommand(LOWORD(wParam))) {
                lResult = 0;
                return TRUE;
            }
            if (msg == WM_RBUTTONUP) {
                ShowContextMenu();
                lResult = 0;
                return TRUE;
            }
        } catch (...) {
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    }
    if (mapId == 0) {
        try {
            switch (msg) {
            case WM_INITDIALOG:
                OnInitDialog();
                lResult = TRUE;
                return TRUE;
            // Leaves the switch instead of returning, so the base class also handles the new size.
            case WM_SIZE:
                LayoutDisplay();
                break;
            case WM_WBITS_SET_STATUS:
                OnSetStatus(static_cast<long>(wParam));
                lResult = 0;
                return TRUE;
            case WM_WBITS_DISPLAY_IMAGE:
                OnDisplayImage(wParam, lParam);
                lResult = 0;
                return TRUE;
            case WM_WBITS_DATA_VALID:
                // The value 3 means that an image is shown; the clearing paths post 0.
                FireDataValid(wParam == 3);
                lResult = 0;
                return TRUE;
            case WM_PAINT:
                Paint();
                lResult = 0;
                return TRUE;
            // Reports the background as erased without painting it, because OnDraw fills it
            // anyway; erasing first would flicker.
            case WM_ERASEBKGND:
                lResult = 1;
                return TRUE;
            case WM_RBUTTONUP:
                ShowContextMenu();
                lResult = 0;
                return TRUE;
            case WM_COMMAND:
                if (OnCommand(LOWORD(wParam))) {
                    lResult = 0;
                    return TRUE;
                }
                break;
            default:
                break;
            }
        } catch (...) {
            // The message counts as handled after an exception, which keeps the exception away
            // from the system's code.
            lResult = 0;
            return TRUE;
        }
    }
    return CComCompositeControl<CDnvWBitsCtrl>::ProcessWindowMessage(hWnd, msg, wParam, lParam,
                                                                     lResult, mapId);
}

BOOL CDnvWBitsCtrl::OnCommand(WORD id) {
    switch (id) {
    case ID_WBITS_CONNECT:
        StopThread();
        // The result is not needed here: a failed connect has already shown its message through
        // TakeStatus.
        RunActivation(true);
        return TRUE;
    case ID_WBITS_CLEAR_BUTTON:
    case ID_WBITS_MENU_CLEAR:
        FireOnReturn();
        return TRUE;
    case ID_WBITS_TOOLBAR_HIDE:
    case ID_WBITS_TOOLBAR_MINIMIZE:
    case ID_WBITS_TOOLBAR_MAXIMIZE:
        // The three ids must be consecutive and in this order, because their distance from HIDE is
        // the state: 0, 1 or 2.
        ApplyWindowState(static_cast<long>(id - ID_WBITS_TOOLBAR_HIDE));
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace dnvwbits
