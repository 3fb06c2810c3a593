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

// What a message dialog returns when the control ended it.
constexpr INT_PTR kEndedByControl = 3;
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
    CVehicleSelectionPane& selection = views_.CreateSelection();
    views_.SetCurrent(&selection, 1);
    UpdateTitle();
    views_.Open(selection, false, false);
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
    CStartView& start = views_.CreateStartView();
    views_.SetCurrent(&start, 2);
    UpdateTitle();
    views_.Open(start, true, false);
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
    views_.Active().view = &views_.CreateHealthFrame();
    views_.Active().holder = &record_->healthDataSet;
    views_.Active().set = &record_->healthDataSet.dataSet;
    views_.Active().config = record_->healthConfig.get();
    views_.Shown().config = views_.Active().config;
    views_.Shown().view = views_.Active().view;
    views_.Shown().holder = views_.Active().holder;
    views_.Shown().set = views_.Active().set;
    views_.SetCurrent(views_.HealthFrame(), 3);
    UpdateTitle();
    views_.HealthFrame()->AttachData(true, views_.Active().holder, views_.Active().config);
    views_.Open(*views_.HealthFrame(), true, true);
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
        views_.DestroySnaplistFrame();
        views_.Active().config = record_->snaplistConfig.get();
        views_.Active().holder = &record_->snaplistDataSet;
        views_.Active().set = &record_->snaplistDataSet.dataSet;
        views_.Active().view = &views_.CreateSnaplistFrame();
        views_.Shown().config = views_.Active().config;
        views_.Shown().view = views_.Active().view;
        views_.Shown().holder = views_.Active().holder;
        views_.Shown().set = views_.Active().set;
        views_.SetCurrent(views_.Active().view, 4);
        UpdateTitle();
        views_.SnaplistFrame()->AttachData(true, views_.Active().holder, views_.Active().config);
        views_.Open(*views_.SnaplistFrame(), true, false);
        FireDataValid(false);
        FirePrintReady(false);
        return;
    }
    views_.Active().view->RefreshLayout();
    views_.Shown().config = views_.Active().config;
    views_.Shown().view = views_.Active().view;
    views_.Shown().holder = views_.Active().holder;
    views_.Shown().set = views_.Active().set;
    views_.SetCurrent(views_.Active().view, 4);
    UpdateTitle();
    views_.ShowAgain(*views_.Active().view);
    FireDataValid(views_.Shown().set && views_.Shown().set->IsDataValid());
    FirePrintReady(false);
}

// Vehicle Health from the start view: an existing health view is shown
// again when the user does not want it refreshed; from the current data the
// health view comes back as it was, and the snaplist runs on behind it.
void CObdController::ShowVehicleHealth() {
    RestoreCursor();
    auto showHealthContext = [this] {
        views_.Shown().config = record_->healthConfig.get();
        views_.Shown().view = views_.HealthFrame();
        views_.Shown().holder = &record_->healthDataSet;
        views_.Shown().set = &record_->healthDataSet.dataSet;
        views_.SetCurrent(views_.HealthFrame(), 3);
        UpdateTitle();
    };
    if (views_.CurrentKind() == 2 && views_.HealthFrame()) {
        HWND owner = ::GetActiveWindow();
        const INT_PTR answer = messageDialog_.Run(owner ? owner : m_hWnd, IDS_REFRESH_HEALTH, 0x44);
        if (answer == kEndedByControl)
            return;
        if (answer != kYes) {
            views_.SetNavigationPath({1, 2, 3});
            HideCurrentView();
            showHealthContext();
            views_.HealthFrame()->RefreshLayout();
            views_.ShowAgain(*views_.HealthFrame());
            FireDataValid(healthDataValid_);
            FirePrintReady(true);
            FireDataValid(healthDataValid_);
            FirePrintReady(healthDataValid_);
            return;
        }
    } else if (views_.CurrentKind() == 4 && views_.HealthFrame()) {
        CViewHost::Hide(views_.Current());
        views_.SetNavigationPath({1, 2, 4, 3});
        views_.HealthFrame()->RefreshLayout();
        showHealthContext();
        views_.ShowAgain(*views_.HealthFrame());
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
    views_.DestroyInfoView();
    CVehicleInfoView& info = views_.CreateInfoView(EcuList(), record_->vehicleInfoLayout, live);
    views_.SetCurrent(&info, 5);
    UpdateTitle();
    views_.Open(info, true, true);
}

// The view of a record just loaded: recorded data, never live.
void CObdController::ShowLoadedView(std::uint32_t viewKind) {
    if (viewKind == kViewVehicleInformation) {
        CreateVehicleInfoView(false);
        return;
    }
    if (viewKind != kViewVehicleHealth && viewKind != kViewSnaplist)
        return;
    const bool health = viewKind == kViewVehicleHealth;
    CObdRecord& r = *record_;
    CDataViewFrame* view = health ? &views_.CreateHealthFrame() : &views_.CreateSnaplistFrame();
    views_.Shown().view = view;
    views_.Shown().holder = health ? &r.healthDataSet : &r.snaplistDataSet;
    views_.Shown().set = &views_.Shown().holder->dataSet;
    views_.Shown().config = health ? r.healthConfig.get() : r.snaplistConfig.get();
    views_.SetCurrent(view, health ? 3 : 4);
    view->AttachData(false, views_.Shown().holder, views_.Shown().config);
    if (m_hWnd)
        view->CreatePane(m_hWnd);
    view->UpdateStatusTexts();
    view->RefreshStatus();
    if (HWND window = view->Window()) {
        ::ShowWindow(window, SW_SHOW);
        ::SetFocus(window);
    }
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
    views_.Active().config = nullptr;
    views_.Active().view = nullptr;
    views_.Active().holder = nullptr;
    views_.Active().set = nullptr;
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
    if (messageDialog_.IsActive())
        return;
    const bool connected = IsVehicleConnected();
    HWND owner = ::GetActiveWindow();
    const INT_PTR result = messageDialog_.Run(owner ? owner : m_hWnd, static_cast<UINT>(messageId),
                                              static_cast<UINT>(style));
    if (result != kEndedByControl && connected && !IsVehicleConnected())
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
