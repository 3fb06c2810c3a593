// The control's choice of view: which view it shows and when (the view host
// holds the panes and contexts), what it keeps of the view it leaves, the
// record type, the shown view's size, the checks before a save, the
// modified flag, a subview's message and the views' shared bitmaps.
#include "ObdController.h"

#include "ObdTexts.h"
#include "SharedBitmaps.h"

#include "kvcom/Module.h"
#include "obdshared/ComHelpers.h"

namespace obdcontrol {

namespace {

constexpr INT_PTR kYes = 6;

} // namespace

// ---- Shared bitmaps --------------------------------------------------------

void CObdController::LoadSharedBitmaps() {
    obdcontrol::LoadSharedBitmaps(kvcom::Module::resourceInstance());
}

void CObdController::FreeSharedBitmaps() {
    obdcontrol::FreeSharedBitmaps();
}

// ---- Leaving and destroying views ------------------------------------------

void CObdController::RefreshRecentVehiclesMenu() {
    if (m_views.Selection())
        m_views.Selection()->BuildRecentVehiclesMenu();
}

void CObdController::SaveHealthLayout() {
    if (!m_views.HealthFrame())
        return;
    m_savedHealthLayout = m_record->healthDataSet.dataSet.viewState;
    m_savedHealthLayoutValid = true;
}

void CObdController::DestroyHealthView() {
    m_views.DestroyHealthFrame();
    m_healthDataValid = false;
}

void CObdController::DestroyCurrentDataView() {
    if (m_views.SnaplistFrame()) {
        // The next run of this snaplist starts with the layout and trigger
        // it was left with.
        if (m_liveMode && m_record->snaplistConfig) {
            const CObdDataSet& set = m_record->snaplistDataSet.dataSet;
            m_snaplistRuns.LeftAs().Store(m_record->snaplistConfig->id, set.viewState,
                                          set.triggerSettings);
        }
        m_views.DestroySnaplistFrame();
    }
    m_record->snaplistDataSet.Reset();
    m_views.ClearContexts();
    m_views.ClearCurrent();
}

void CObdController::DestroyViews() {
    m_views.DestroyStartView();
    m_views.DestroySelection();
    m_views.DestroyEditor();
    m_views.DestroySnaplistFrame();
    DestroyHealthView();
    m_views.DestroyInfoView();
    m_views.ClearCurrent();
}

void CObdController::HideCurrentView() {
    switch (m_views.CurrentKind()) {
    case 1:
        m_views.DestroySelection();
        break;
    case 2:
        m_views.DestroyStartView();
        break;
    case 3:
        CViewHost::Hide(m_views.HealthFrame());
        m_views.ClearContexts();
        break;
    case 4:
        // A snaplist still acquiring would go on with nobody to take its
        // frames, and the data server would refuse every later request.
        if (Operation().mode == OperationMode::Retrieval &&
            Operation().purpose == OperationPurpose::Snaplist)
            m_sequencer.EndQuietly();
        DestroyCurrentDataView();
        break;
    case 5:
        CViewHost::Hide(m_views.InfoView());
        break;
    case 6:
        m_views.DestroyEditor();
        break;
    default:
        break;
    }
    m_views.ClearCurrent();
    UpdateTitle();
    SetIdle();
}

// ---- Showing the views -----------------------------------------------------

void CObdController::ShowVehicleSelection() {
    m_cursor.Restore();
    if (IsVehicleConnected())
        DisconnectFromVehicle();
    SaveHealthLayout();
    DestroyViews();
    m_snaplistDataValid = false;
    m_healthDataValid = false;
    m_vehicleInfoValid = FALSE;
    m_hostEvents.DataValid(false);
    m_hostEvents.PrintReady(false);
    m_views.SetNavigationPath({1});
    m_views.OpenSelection();
}

void CObdController::ShowStartView() {
    m_cursor.Restore();
    SaveHealthLayout();
    if (m_views.CurrentKind() == 2) {
        if (m_views.StartView())
            m_views.StartView()->OnConnectionChanged();
        return;
    }
    HideCurrentView();
    // Also when it was only hidden behind the vehicle health view.
    DestroyCurrentDataView();
    m_views.SetNavigationPath({1, 2});
    m_views.OpenStartView();
    m_hostEvents.DataValid(false);
    m_hostEvents.PrintReady(false);
}

// A new vehicle health view over the acquisition that starts.
void CObdController::ShowHealthDataView() {
    if (m_views.CurrentKind() != 0)
        HideCurrentView();
    m_views.SetNavigationPath({1, 2, 3});
    // The view of an earlier retrieval makes room for the new one.
    DestroyHealthView();
    m_views.OpenAcquisition(DataFrameKind::Health, m_record->healthConfig.get(),
                            m_record->healthDataSet);
}

void CObdController::ShowCurrentDataView() {
    if (m_views.CurrentKind() == 4)
        return;
    if (m_views.CurrentKind() == 3) {
        // The vehicle health view only steps aside; both contexts stay.
        CViewHost::Hide(m_views.HealthFrame());
    } else {
        const COperationState running = Operation();
        HideCurrentView();
        // Leaving the view ends the operation state, but the view that
        // follows is the running acquisition's own.
        Operation() = running;
    }
    m_views.SetNavigationPath({1, 2, 4});
    if (!m_views.Active().view) {
        // A view left behind by a finished recording goes before the new one.
        m_views.OpenAcquisition(DataFrameKind::Snaplist, m_record->snaplistConfig.get(),
                                m_record->snaplistDataSet);
        m_hostEvents.DataValid(false);
        m_hostEvents.PrintReady(false);
        return;
    }
    m_views.ShowDataAgain(m_views.Active(), DataFrameKind::Snaplist);
    m_hostEvents.DataValid(m_views.Shown().set && m_views.Shown().set->IsDataValid());
    m_hostEvents.PrintReady(false);
}

// Vehicle Health from the start view: an existing health view is shown
// again when the user does not want it refreshed; from the current data the
// health view comes back as it was, and the snaplist runs on behind it.
void CObdController::ShowVehicleHealth() {
    m_cursor.Restore();
    auto showHealthAgain = [this] {
        m_views.ShowDataAgain(ViewContext::Of(m_record->healthConfig.get(), m_record->healthDataSet,
                                              m_views.HealthFrame()),
                              DataFrameKind::Health);
    };
    if (m_views.CurrentKind() == 2 && m_views.HealthFrame()) {
        const INT_PTR answer = m_dialogs.RunMessage(IDS_REFRESH_HEALTH, 0x44);
        if (answer == COperationDialogs::kEndedByControl)
            return;
        if (answer != kYes) {
            m_views.SetNavigationPath({1, 2, 3});
            HideCurrentView();
            showHealthAgain();
            m_hostEvents.DataValid(m_healthDataValid);
            m_hostEvents.PrintReady(true);
            m_hostEvents.DataValid(m_healthDataValid);
            m_hostEvents.PrintReady(m_healthDataValid);
            return;
        }
    } else if (m_views.CurrentKind() == 4 && m_views.HealthFrame()) {
        CViewHost::Hide(m_views.Current());
        m_views.SetNavigationPath({1, 2, 4, 3});
        showHealthAgain();
        m_hostEvents.DataValid(false);
        m_hostEvents.PrintReady(false);
        return;
    } else if (m_views.CurrentKind() != 2) {
        return;
    }
    if (StartVehicleHealth()) {
        m_hostEvents.DataValid(m_healthDataValid);
        m_hostEvents.PrintReady(m_healthDataValid);
    }
}

// Refresh from the vehicle health view itself.
void CObdController::RefreshVehicleHealth() {
    if (m_views.CurrentKind() != 3)
        return;
    if (m_views.SnaplistFrame() && m_record->snaplistDataSet.dataSet.state == 3) {
        ShowErrorMessageId(IDS_HEALTH_SNAPLIST_RECORDING);
        return;
    }
    if (StartVehicleHealth() && m_views.CurrentKind() == 3 && m_views.HealthFrame()) {
        m_hostEvents.DataValid(m_healthDataValid);
        m_hostEvents.PrintReady(true);
    }
}

void CObdController::CreateVehicleInfoView(bool live) {
    HideCurrentView();
    m_views.OpenInfoView(EcuList(), m_record->vehicleInfoLayout, live);
}

// The view of a record just loaded: recorded data, never live.
void CObdController::ShowLoadedView(std::uint32_t viewKind) {
    if (viewKind == kViewVehicleInformation) {
        CreateVehicleInfoView(false);
        return;
    }
    if (viewKind != kViewVehicleHealth && viewKind != kViewSnaplist)
        return;
    CObdRecord& r = *m_record;
    if (viewKind == kViewVehicleHealth)
        m_views.OpenRecorded(DataFrameKind::Health, r.healthConfig.get(), r.healthDataSet);
    else
        m_views.OpenRecorded(DataFrameKind::Snaplist, r.snaplistConfig.get(), r.snaplistDataSet);
}

// ---- Record type, size, capture end and save -------------------------------

void CObdController::UpdateTitle() {
    UINT id = IDS_PROJNAME;
    switch (m_views.CurrentKind()) {
    case 3:
        id = IDS_RECORD_HEALTH;
        break;
    case 4:
        id = IDS_RECORD_SNAPLIST;
        if (m_views.Shown().config && m_views.Shown().config->kind == 2)
            id = !m_views.Shown().config->confirmedDtcs ? IDS_RECORD_DTC_PENDING
                 : m_views.Shown().config->pendingDtcs  ? IDS_RECORD_DTC_BOTH
                                                        : IDS_RECORD_DTC_CONFIRMED;
        break;
    case 5:
        id = IDS_RECORD_VEHICLE_INFO;
        break;
    default:
        break;
    }
    m_contract.SetRecordType(id);
}

void CObdController::LayoutCurrentView(const RECT& rc) {
    if (!m_views.Current() || !m_views.Current()->Window())
        return;
    HWND window = m_views.Current()->Window();
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    RECT client{};
    ::GetClientRect(window, &client);
    if (client.right - client.left == width && client.bottom - client.top == height)
        m_views.Current()->RecalcLayout();
    else
        ::MoveWindow(window, rc.left, rc.top, width, height, TRUE);
}

void CObdController::StopAndStampData() {
    EndModalDialogs();
    SetIdle();
    m_sequencer.EndQuietly();
    CWString device, maker;
    ReadDeviceText(device);
    ReadDeviceMfgName(maker);
    m_contract.SetEquipment(device, maker);
    m_contract.StampRecordTime();
    // The capture is over: nothing is acquired any more.
    m_views.EndAcquisition();
    m_hostEvents.PrintReady(true);
    m_cursor.Restore();
}

bool CObdController::PrepareForSave() {
    if (m_views.CurrentKind() == 5)
        return true;
    if (m_views.CurrentKind() == 6 || !m_views.Shown().set)
        return false;
    if (!m_views.Shown().set->accepting)
        return !(m_views.Current() && m_views.Current()->IsPlaying());
    if (m_views.CurrentKind() == 4 && m_views.Shown().set->IsDataValid() &&
        !m_views.Shown().set->IsComplete()) {
        m_views.Shown().set->Stop();
        StopAndStampData();
        m_hostEvents.DataValid(true);
        m_hostEvents.PrintReady(true);
        return true;
    }
    return false;
}

// ---- Modified flag and a subview's message ---------------------------------

void CObdController::SetModified() {
    // Live data are not a record yet; a read-only record stays as loaded.
    if (m_liveMode || m_modified || m_readOnlyMode)
        return;
    m_modified = true;
    SetDirty(true);
    SendOnDataChange();
}

void CObdController::OnSubviewMessage(WPARAM messageId, LPARAM style) {
    if (m_dialogs.Message().IsActive())
        return;
    const bool connected = IsVehicleConnected();
    const INT_PTR result =
        m_dialogs.RunMessage(static_cast<UINT>(messageId), static_cast<UINT>(style));
    if (result != COperationDialogs::kEndedByControl && connected && !IsVehicleConnected())
        ::PostMessageW(m_hWnd, WM_OBD_SHOW_SELECTION, 0, 0);
}

// ---- The subviews' host ----------------------------------------------------

CViewSettings& CObdController::GetViewSettings() {
    return m_record->viewSettings;
}

// A failure (no vehicle interface) counts as no support.
HRESULT CObdController::IsSupports20ElementIpt(BOOL* supported) {
    if (!supported)
        return E_POINTER;
    *supported = FALSE;
    return GetSupports20ElementIpt(supported);
}

void CObdController::OnDataSetFramesAdded(CObdDataSet* set) {
    if (m_views.Active().view && set == m_views.Active().set)
        m_views.Active().view->OnNewData();
}

} // namespace obdcontrol
