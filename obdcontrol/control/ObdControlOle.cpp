// The control's own answers on the OLE interfaces: keyboard, verbs, control
// information and its record stream (quick activation is the platform's).
#include "ObdController.h"

#include "HealthConfig.h"
#include "ObdTexts.h"

#include "obdshared/ComHelpers.h"

namespace obdcontrol {

namespace {

constexpr UINT kWmForwardMsg = 0x037F;

// The OBD record stream over an IStream.
class ComByteStream : public CByteStream {
public:
    // The stream is held without AddRef, so the caller must keep it alive for as long as this
    // object is used. SaveState and LoadState create the object on the stack, within their own
    // call.
    explicit ComByteStream(IStream* stream) : m_stream(stream) {}
    StreamResult Read(void* dest, std::uint32_t n, std::uint32_t* got) override {
        ULONG read = 0;
        HRESULT hr = m_stream->Read(dest, n, &read);
        // The count is passed on before the failure test, so the caller learns how much arrived
        // even when the read failed.
        if (got)
            *got = read;
        if (FAILED(hr))
            return hr;
        // IStream may succeed with fewer bytes than asked for. A request for 4 bytes that yields 2
        // returns kStreamShortRead with a count of 2.
        return read == n ? kStreamOk : kStreamShortRead;
    }
    StreamResult Write(const void* src, std::uint32_t n) override {
        ULONG written = 0;
        HRESULT hr = m_stream->Write(src, n, &written);
        if (FAILED(hr))
            return hr;
        // A write that succeeds but stores fewer bytes than given is turned into an error, as the
        // record would otherwise be cut off unnoticed.
        return written == n ? kStreamOk : STG_E_MEDIUMFULL;
    }
    std::uint64_t Remaining() const override {
        STATSTG stat{};
        LARGE_INTEGER zero{};
        ULARGE_INTEGER pos{};
        // Seeking by zero from the current position reports that position without moving it. A
        // position past the end counts as unknown, because the unsigned subtraction below would
        // wrap to a huge number. With size 100 and position 40 the result is 60.
        if (FAILED(m_stream->Stat(&stat, STATFLAG_NONAME)) ||
            FAILED(m_stream->Seek(zero, STREAM_SEEK_CUR, &pos)) ||
            pos.QuadPart > stat.cbSize.QuadPart)
            return kUnknownRemaining;
        return stat.cbSize.QuadPart - pos.QuadPart;
    }

private:
    IStream* m_stream;
};

} // namespace

// ---- Keyboard, verbs, control information ----------------------------------

STDMETHODIMP CObdController::TranslateAccelerator(LPMSG msg) {
    if (!msg)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    if (msg->message != WM_KEYDOWN)
        return S_FALSE;
    switch (msg->wParam) {
    case VK_TAB:
        // Tab is offered to the focused window and then to its parents, stopping before the
        // control's own window. The first one that answers 1 has used the key; if none does,
        // S_FALSE hands the key back to the container.
        for (HWND w = msg->hwnd; w && w != m_hWnd; w = ::GetParent(w)) {
            if (::SendMessageW(w, kWmForwardMsg, 0, reinterpret_cast<LPARAM>(msg)) == 1)
                return S_OK;
        }
        return S_FALSE;
    case VK_RETURN:
    case VK_ESCAPE:
        ::SendMessageW(msg->hwnd, WM_KEYDOWN, msg->wParam, static_cast<LPARAM>(msg->wParam));
        // Enter and Escape are delivered to the window directly and reported as used, so the
        // container does not also act on them.
        return S_OK;
    default:
        return S_FALSE;
    }
}

STDMETHODIMP CObdController::DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index,
                                    HWND parent, LPCRECT pos) {
    HRESULT hr = CComControlBase::DoVerb(verb, msg, site, index, parent, pos);
    // The focus message is posted, so it is handled after the activation has returned. The window
    // is tested because it may not exist if the activation failed.
    if (verb == OLEIVERB_INPLACEACTIVATE && m_hWnd)
        ::PostMessageW(m_hWnd, WM_SETFOCUS, 0, 0);
    return hr;
}

STDMETHODIMP CObdController::GetControlInfo(CONTROLINFO* info) {
    if (!info)
        return E_POINTER;
    return CComControlBase::GetControlInfo(info);
}

void CObdController::OnBeforeInPlaceDeactivate() {
    // The vehicle is disconnected before the cleanup, here and in OnBeforeClose; keep that order
    // in both.
    DisconnectFromVehicle();
    Cleanup();
}

void CObdController::OnBeforeClose() {
    DisconnectFromVehicle();
    Cleanup();
}

void CObdController::OnAmbientChanged(DISPID id) {
    CComCompositeControl<CObdController>::OnAmbientChanged(id);
    // After the base class has handled the change, the direct child windows are invalidated with
    // their background, so that they repaint.
    if (m_hWnd)
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT))
            ::InvalidateRect(child, nullptr, TRUE);
}

// ---- Record stream ---------------------------------------------------------

HRESULT CObdController::SaveState(IStream* stream) {
    if (!PrepareForSave())
        return ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    m_cursor.Show();
    try {
        CObdRecord& r = *m_record;
        // The values held by the control and its helpers are copied into the record first, since
        // Write stores the record alone. LoadState hands the same values back, so a field added
        // here needs its counterpart there.
        m_contract.WriteHeader(r.header);
        r.unitSystem = static_cast<std::uint32_t>(m_unitSystem);
        r.protocol = static_cast<std::uint32_t>(m_vehicle.Protocol());
        r.ecuIdType = static_cast<std::uint32_t>(m_vehicle.EcuIdType());
        r.fastInit = m_vehicle.FastInit() ? 1 : 0;
        r.baudRate = static_cast<std::uint32_t>(m_vehicle.BaudRate());
        r.vinText = m_vehicle.Vin();
        // Views other than the snaplist and the vehicle information are stored as vehicle health;
        // this includes the snaplist editor, kind 6.
        r.viewKind = m_views.CurrentKind() == 4   ? kViewSnaplist
                     : m_views.CurrentKind() == 5 ? kViewVehicleInformation
                                                  : kViewVehicleHealth;
        ComByteStream out(stream);
        r.Write(out);
        // Write errors are collected in the stream and tested once, after the whole record has
        // been written.
        if (out.Failed()) {
            m_cursor.Restore();
            return ObdError(IDS_ERR_GENERAL, E_FAIL);
        }
    } catch (...) {
        // No exception may cross the COM boundary, so all of them become E_FAIL. The cursor is
        // restored on this path as on the others.
        m_cursor.Restore();
        return ObdError(IDS_ERR_GENERAL, E_FAIL);
    }
    // The modified marks are cleared only here, after the write succeeded; a failed save leaves
    // the record marked as changed.
    m_modified = false;
    SetDirty(false);
    m_cursor.Restore();
    if (m_liveMode) {
        // What was saved is no longer the live data's to report.
        if (m_views.CurrentKind() == 3)
            m_healthDataValid = false;
        else if (m_views.CurrentKind() == 4)
            m_snaplistDataValid = false;
        else if (m_views.CurrentKind() == 5)
            m_vehicleInfoValid = FALSE;
        ShowStartView();
    }
    return S_OK;
}

HRESULT CObdController::LoadState(IStream* stream) {
    // A record read while an operation fills the data would pull the ECU
    // lists from under the fetcher.
    if (!Operation().IsIdle() || m_snaplistRuns.InRecordingPause())
        return ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    m_cursor.Show();
    m_liveMode = FALSE;
    ComByteStream in(stream);
    // The reader gets a factory for the snaplist configuration, so it can create the concrete
    // CSnaplistConfig while knowing only the base type.
    ObdRecordReadResult result = ReadObdRecord(in, []() -> std::unique_ptr<CSnaplistConfigBase> {
        return std::make_unique<CSnaplistConfig>();
    });
    // The current record and its views are still in place here; they are replaced only once a
    // complete new record has been read.
    if (!result.record) {
        m_cursor.Restore();
        return ObdError(result.errorTextId ? result.errorTextId : IDS_ERR_GENERAL, E_FAIL);
    }
    StopFrameQueue();
    // Every view shows data of the record that is replaced.
    DestroyViews();
    m_views.ClearContexts();
    m_record = std::move(result.record);
    CObdRecord& r = *m_record;
    // The data sets are tied to the ECU list of the record they belong to. This has to follow the
    // move, when r refers to the new record.
    r.healthDataSet.SetOwner(this, &r.ecuList);
    r.snaplistDataSet.SetOwner(this, &r.ecuList);
    // A record without a health configuration gets a newly built one; a stored one is kept and has
    // the request choices applied to it.
    if (!r.healthConfig)
        r.healthConfig = BuildHealthConfiguration();
    else
        ApplyHealthRequestChoices(*r.healthConfig);
    m_contract.ReadHeader(r.header);
    m_unitSystem = static_cast<std::int32_t>(r.unitSystem);
    m_vehicle.Restore(static_cast<std::int32_t>(r.protocol), static_cast<std::int32_t>(r.ecuIdType),
                      r.fastInit != 0, static_cast<std::int32_t>(r.baudRate), r.vinText);
    m_modified = false;
    // The view is chosen last, when the record, the units and the vehicle data it may show are in
    // place.
    ShowLoadedView(r.viewKind);
    // A posted WM_SIZE makes the window run its size handling after the load has returned. Without
    // a window there is nothing to lay out.
    if (m_hWnd)
        ::PostMessageW(m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
    m_cursor.Restore();
    return S_OK;
}

} // namespace obdcontrol
