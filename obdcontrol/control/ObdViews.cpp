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
    if (views_.Selection())
        views_.Selection()->BuildRecentVehiclesMenu();
}

void CObdController::SaveHealthLayout() {
    if (!views_.HealthFrame())
        return;
    savedHealthLayout_ = record_->healthDataSet.dataSet.viewState;
    savedHealthLayoutValid_ = true;
}

void CObdController::DestroyHealthView() {
    views_.DestroyHealthFrame();
    healthDataValid_ = false;
}

void CObdController::DestroyCurrentDataView() {
    if (views_.SnaplistFrame()) {
        // The next run of this snaplist starts with the layout and trigger
        // it was left with.
        if (liveMode_ && record_->snaplistConfig) {
            const CObdDataSet& set = record_->snaplistDataSet.dataSet;
            dataSetCache_.Store(record_->snaplistConfig->id, set.viewState, set.triggerSettings);
        }
        views_.DestroySnaplistFrame();
    }
    record_->snaplistDataSet.Reset();
    views_.ClearContexts();
    views_.ClearCurrent();
}

void CObdController::DestroyViews() {
    views_.DestroyStartView();
    views_.DestroySelection();
    views_.DestroyEditor();
    views_.DestroySnaplistFrame();
    DestroyHealthView();
    views_.DestroyInfoView();
    views_.ClearCurrent();
}

void CObdController::HideCurrentView() {
    switch (views_.CurrentKind()) {
    case 1:
        views_.DestroySelection();
        break;
    case 2:
        views_.DestroyStartView();
        break;
    case 3:
        CViewHost::Hide(views_.HealthFrame());
        views_.ClearContexts();
        break;
    case 4:
        // A snaplist still acquiring would go on with nobody to take its
        // frames, and the data server would refuse every later request.
        if (Operation().mode == OperationMode::Retrieval &&
            Operation().purpose == OperationPurpose::Snaplist)
            sequencer_.EndQuietly();
        DestroyCurrentDataView();
        break;
    case 5:
        CViewHost::Hide(views_.InfoView());
        break;
    case 6:
        views_.DestroyEditor();
        break;
    default:
        break;
    }
    views_.ClearCurrent();
    UpdateTitle();
    SetIdle();
}

// ---- Showing the views -----------------------------------------------------

void CObdController::ShowVehicleSelection() {
    RestoreCursor();
    if (IsVehicleConnected())
        DisconnectFromVehicle();
    SaveHealthLayout();
    DestroyViews();
    snaplistDataValid_ = false;
    healthDataValid_ = false;
    vehicleInfoValid_ = FALSE;
    FireDataValid(false);
    FirePrintReady(false);
    views_.SetNavigationPath({1});
    views_.OpenSelection();
}

void CObdController::ShowStartView() {
    RestoreCursor();
    SaveHealthLayout();
    if (views_.CurrentKind() == 2) {
        if (views_.StartView())
            views_.StartView()->OnConnectionChanged();
        return;
    }
    HideCurrentView();
    // Also when it was only hidden behind the vehicle health view.
    DestroyCurrentDataView();
    views_.SetNavigationPath({1, 2});
    views_.OpenStartView();
    FireDataValid(false);
    FirePrintReady(false);
}

// A new vehicle health view over the acquisition that starts.
void CObdController::ShowHealthDataView() {
    if (views_.CurrentKind() != 0)
        HideCurrentView();
    views_.SetNavigationPath({1, 2, 3});
    // The view of an earlier retrieval makes room for the new one.
    DestroyHealthView();
    views_.OpenAcquisition(DataFrameKind::Health, record_->healthConfig.get(),
                           record_->healthDataSet);
}

void CObdController::ShowCurrentDataView() {
    if (views_.CurrentKind() == 4)
        return;
    if (views_.CurrentKind() == 3) {
        // The vehicle health view only steps aside; both contexts stay.
        CViewHost::Hide(views_.HealthFrame());
    } else {
        const COperationState running = Operation();
        HideCurrentView();
        // Leaving the view ends the operation state, but the view that
        // follows is the running acquisition's own.
        Operation() = running;
    }
    views_.SetNavigationPath({1, 2, 4});
    if (!views_.Active().view) {
        // A view left behind by a finished recording goes before the new one.
        views_.OpenAcquisition(DataFrameKind::Snaplist, record_->snaplistConfig.get(),
                               record_->snaplistDataSet);
        FireDataValid(false);
        FirePrintReady(false);
        return;
    }
    views_.ShowDataAgain(views_.Active(), DataFrameKind::Snaplist);
    FireDataValid(views_.Shown().set && views_.Shown().set->IsDataValid());
    FirePrintReady(false);
}

// Vehicle Health from the start view: an existing health view is shown
// again when the user does not want it refreshed; from the current data the
// health view comes back as it was, and the snaplist runs on behind it.
void CObdController::ShowVehicleHealth() {
    RestoreCursor();
    auto showHealthAgain = [this] {
        views_.ShowDataAgain(ViewContext::Of(record_->healthConfig.get(), record_->healthDataSet,
                                             views_.HealthFrame()),
                             DataFrameKind::Health);
    };
    if (views_.CurrentKind() == 2 && views_.HealthFrame()) {
        const INT_PTR answer = dialogs_.RunMessage(IDS_REFRESH_HEALTH, 0x44);
        if (answer == COperationDialogs::kEndedByControl)
            return;
        if (answer != kYes) {
            views_.SetNavigationPath({1, 2, 3});
            HideCurrentView();
            showHealthAgain();
            FireDataValid(healthDataValid_);
            FirePrintReady(true);
            FireDataValid(healthDataValid_);
            FirePrintReady(healthDataValid_);
            return;
        }
    } else if (views_.CurrentKind() == 4 && views_.HealthFrame()) {
        CViewHost::Hide(views_.Current());
        views_.SetNavigationPath({1, 2, 4, 3});
        showHealthAgain();
        FireDataValid(false);
        FirePrintReady(false);
        return;
    } else if (views_.CurrentKind() != 2) {
        return;
    }
    if (StartVehicleHealth()) {
        FireDataValid(healthDataValid_);
        FirePrintReady(healthDataValid_);
    }
}

// Refresh from the vehicle health view itself.
void CObdController::RefreshVehicleHealth() {
    if (views_.CurrentKind() != 3)
        return;
    if (views_.SnaplistFrame() && record_->snaplistDataSet.dataSet.state == 3) {
        ShowErrorMessageId(IDS_HEALTH_SNAPLIST_RECORDING);
        return;
    }
    if (StartVehicleHealth() && views_.CurrentKind() == 3 && views_.HealthFrame()) {
        FireDataValid(healthDataValid_);
        FirePrintReady(true);
    }
}

void CObdController::CreateVehicleInfoView(bool live) {
    HideCurrentView();
    views_.OpenInfoView(EcuList(), record_->vehicleInfoLayout, live);
}

// The view of a record just loaded: recorded data, never live.
void CObdController::ShowLoadedView(std::uint32_t viewKind) {
    if (viewKind == kViewVehicleInformation) {
        CreateVehicleInfoView(false);
        return;
    }
    if (viewKind != kViewVehicleHealth && viewKind != kViewSnaplist)
        return;
    CObdRecord& r = *record_;
    if (viewKind == kViewVehicleHealth)
        views_.OpenRecorded(DataFrameKind::Health, r.healthConfig.get(), r.healthDataSet);
    else
        views_.OpenRecorded(DataFrameKind::Snaplist, r.snaplistConfig.get(), r.snaplistDataSet);
}

// ---- Record type, size, capture end and save -------------------------------

void CObdController::UpdateTitle() {
    UINT id = IDS_PROJNAME;
    switch (views_.CurrentKind()) {
    case 3:
        id = IDS_RECORD_HEALTH;
        break;
    case 4:
        id = IDS_RECORD_SNAPLIST;
        if (views_.Shown().config && views_.Shown().config->kind == 2)
            id = !views_.Shown().config->confirmedDtcs ? IDS_RECORD_DTC_PENDING
                 : views_.Shown().config->pendingDtcs  ? IDS_RECORD_DTC_BOTH
                                                       : IDS_RECORD_DTC_CONFIRMED;
        break;
    case 5:
        id = IDS_RECORD_VEHICLE_INFO;
        break;
    default:
        break;
    }
    contract_.SetRecordType(id);
}

void CObdController::LayoutCurrentView(const RECT& rc) {
    if (!views_.Current() || !views_.Current()->Window())
        return;
    HWND window = views_.Current()->Window();
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    RECT client{};
    ::GetClientRect(window, &client);
    if (client.right - client.left == width && client.bottom - client.top == height)
        views_.Current()->RecalcLayout();
    else
        ::MoveWindow(window, rc.left, rc.top, width, height, TRUE);
}

void CObdController::StopAndStampData() {
    EndModalDialogs();
    SetIdle();
    sequencer_.EndQuietly();
    CWString device, maker;
    ReadDeviceText(device);
    ReadDeviceMfgName(maker);
    contract_.SetEquipment(device, maker);
    contract_.StampRecordTime();
    // The capture is over: nothing is acquired any more.
    views_.EndAcquisition();
    FirePrintReady(true);
    RestoreCursor();
}

bool CObdController::PrepareForSave() {
    if (views_.CurrentKind() == 5)
        return true;
    if (views_.CurrentKind() == 6 || !views_.Shown().set)
        return false;
    if (!views_.Shown().set->accepting)
        return !(views_.Current() && views_.Current()->IsPlaying());
    if (views_.CurrentKind() == 4 && views_.Shown().set->IsDataValid() &&
        !views_.Shown().set->IsComplete()) {
        views_.Shown().set->Stop();
        StopAndStampData();
        FireDataValid(true);
        FirePrintReady(true);
        return true;
    }
    return false;
}

// ---- Modified flag and a subview's message ---------------------------------

void CObdController::SetModified() {
    // Live data are not a record yet; a read-only record stays as loaded.
    if (liveMode_ || modified_ || readOnlyMode_)
        return;
    modified_ = true;
    SetDirty(true);
    SendOnDataChange();
}

void CObdController::OnSubviewMessage(WPARAM messageId, LPARAM style) {
    if (dialogs_.Message().IsActive())
        return;
    const bool connected = IsVehicleConnected();
    const INT_PTR result =
        dialogs_.RunMessage(static_cast<UINT>(messageId), static_cast<UINT>(style));
    if (result != COperationDialogs::kEndedByControl && connected && !IsVehicleConnected())
        ::PostMessageW(m_hWnd, WM_OBD_SHOW_SELECTION, 0, 0);
}

// ---- The subviews' host ----------------------------------------------------

CViewSettings& CObdController::GetViewSettings() {
    return record_->viewSettings;
}

// A failure (no vehicle interface) counts as no support.
HRESULT CObdController::IsSupports20ElementIpt(BOOL* supported) {
    if (!supported)
        return E_POINTER;
    *supported = FALSE;
    return GetSupports20ElementIpt(supported);
}

void CObdController::OnDataSetFramesAdded(CObdDataSet* set) {
    if (views_.Active().view && set == views_.Active().set)
        views_.Active().view->OnNewData();
}

} // namespace obdcontrol
