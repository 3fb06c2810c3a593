// The control's views: which view objects exist, how the control switches
// between them and what it keeps of the view it leaves, the navigation path,
// the record type, the shown view's size, the checks before a save, the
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

void HideWindowOf(const CViewPane* view) {
    if (view && view->Window())
        ::ShowWindow(view->Window(), SW_HIDE);
}

} // namespace

// ---- Shared bitmaps --------------------------------------------------------

void CObdController::LoadSharedBitmaps() {
    obdviews::LoadSharedBitmaps(kvcom::Module::resourceInstance());
}

void CObdController::FreeSharedBitmaps() {
    obdviews::FreeSharedBitmaps();
}

// ---- View windows and contexts ---------------------------------------------

void CObdController::OpenViewWindow(CPaneWindow& view, bool statusTexts, bool focus) {
    if (m_hWnd)
        view.CreatePane(m_hWnd);
    if (statusTexts)
        view.UpdateStatusTexts();
    if (HWND window = view.Window()) {
        ::ShowWindow(window, SW_SHOW);
        if (focus)
            ::SetFocus(window);
    }
    if (m_hWnd)
        ::PostMessageW(m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
}

void CObdController::ShowViewAgain(CPaneWindow& view) {
    if (HWND window = view.Window()) {
        ::ShowWindow(window, SW_SHOW);
        ::SetFocus(window);
    }
    if (m_hWnd)
        ::PostMessageW(m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
}

// No context, and not the shown view, may name a view that goes away.
void CObdController::ForgetView(const CViewPane* view) {
    if (!view)
        return;
    if (activeDataView_ == view)
        activeDataView_ = nullptr;
    if (shownView_ == view)
        shownView_ = nullptr;
    if (currentView_ == view) {
        currentView_ = nullptr;
        currentViewKind_ = 0;
    }
}

void CObdController::RefreshRecentVehiclesMenu() {
    if (selectionView_)
        selectionView_->BuildRecentVehiclesMenu();
}

void CObdController::ClearContexts() {
    activeConfig_ = shownConfig_ = nullptr;
    activeDataView_ = nullptr;
    shownView_ = nullptr;
    activeDataSetHolder_ = shownDataSetHolder_ = nullptr;
    activeDataSet_ = shownDataSet_ = nullptr;
}

void CObdController::SaveHealthLayout() {
    if (!healthDataView_)
        return;
    savedHealthLayout_ = record_->healthDataSet.dataSet.viewState;
    savedHealthLayoutValid_ = true;
}

namespace {
template <class View> void DestroyPane(std::unique_ptr<View>& view) {
    view.reset();
}
} // namespace

void CObdController::DestroySelectionView() {
    ForgetView(selectionView_.get());
    DestroyPane(selectionView_);
}

void CObdController::DestroyStartView() {
    ForgetView(startView_.get());
    DestroyPane(startView_);
}

void CObdController::DestroySnaplistEditor() {
    ForgetView(snaplistEditor_.get());
    DestroyPane(snaplistEditor_);
}

void CObdController::DestroyInfoView() {
    ForgetView(vehicleInfoView_.get());
    DestroyPane(vehicleInfoView_);
}

void CObdController::DestroyHealthView() {
    if (healthDataView_) {
        ForgetView(healthDataView_.get());
        DestroyPane(healthDataView_);
        shownConfig_ = nullptr;
        shownView_ = nullptr;
        shownDataSetHolder_ = nullptr;
        shownDataSet_ = nullptr;
    }
    healthDataValid_ = false;
}

void CObdController::DestroyCurrentDataView() {
    if (snaplistDataView_) {
        // The next run of this snaplist starts with the layout and trigger
        // it was left with.
        if (liveMode_ && record_->snaplistConfig) {
            const CObdDataSet& set = record_->snaplistDataSet.dataSet;
            dataSetCache_.Store(record_->snaplistConfig->id, set.viewState, set.triggerSettings);
        }
        ForgetView(snaplistDataView_.get());
        DestroyPane(snaplistDataView_);
    }
    record_->snaplistDataSet.Reset();
    ClearContexts();
    currentViewKind_ = 0;
    currentView_ = nullptr;
}

void CObdController::DestroyViews() {
    DestroyStartView();
    DestroySelectionView();
    DestroySnaplistEditor();
    ForgetView(snaplistDataView_.get());
    DestroyPane(snaplistDataView_);
    DestroyHealthView();
    DestroyInfoView();
    currentViewKind_ = 0;
    currentView_ = nullptr;
}

void CObdController::HideCurrentView() {
    switch (currentViewKind_) {
    case 1:
        DestroySelectionView();
        break;
    case 2:
        DestroyStartView();
        break;
    case 3:
        HideWindowOf(healthDataView_.get());
        ClearContexts();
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
        HideWindowOf(vehicleInfoView_.get());
        break;
    case 6:
        DestroySnaplistEditor();
        break;
    default:
        break;
    }
    currentViewKind_ = 0;
    currentView_ = nullptr;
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
    navigationPath_ = {1};
    selectionView_ = std::make_unique<CVehicleSelectionPane>(m_hWnd, *this);
    currentView_ = selectionView_.get();
    currentViewKind_ = 1;
    UpdateTitle();
    OpenViewWindow(*selectionView_, false, false);
}

void CObdController::ShowStartView() {
    RestoreCursor();
    SaveHealthLayout();
    if (currentViewKind_ == 2) {
        if (startView_)
            startView_->OnConnectionChanged();
        return;
    }
    HideCurrentView();
    // Also when it was only hidden behind the vehicle health view.
    DestroyCurrentDataView();
    navigationPath_ = {1, 2};
    startView_ = std::make_unique<CStartView>(m_hWnd, *this);
    currentView_ = startView_.get();
    currentViewKind_ = 2;
    UpdateTitle();
    OpenViewWindow(*startView_, true, false);
    FireDataValid(false);
    FirePrintReady(false);
}

// A new vehicle health view over the acquisition that starts.
void CObdController::ShowHealthDataView() {
    if (currentViewKind_ != 0)
        HideCurrentView();
    navigationPath_ = {1, 2, 3};
    // The view of an earlier retrieval makes room for the new one.
    DestroyHealthView();
    healthDataView_ = std::make_unique<CDataViewFrame>(m_hWnd, *this);
    activeDataView_ = healthDataView_.get();
    activeDataSetHolder_ = &record_->healthDataSet;
    activeDataSet_ = &record_->healthDataSet.dataSet;
    activeConfig_ = record_->healthConfig.get();
    shownConfig_ = activeConfig_;
    shownView_ = activeDataView_;
    shownDataSetHolder_ = activeDataSetHolder_;
    shownDataSet_ = activeDataSet_;
    currentView_ = healthDataView_.get();
    currentViewKind_ = 3;
    UpdateTitle();
    healthDataView_->AttachData(true, activeDataSetHolder_, activeConfig_);
    OpenViewWindow(*healthDataView_, true, true);
}

void CObdController::ShowCurrentDataView() {
    if (currentViewKind_ == 4)
        return;
    if (currentViewKind_ == 3) {
        // The vehicle health view only steps aside; both contexts stay.
        HideWindowOf(healthDataView_.get());
    } else {
        const COperationState running = Operation();
        HideCurrentView();
        // Leaving the view ends the operation state, but the view that
        // follows is the running acquisition's own.
        Operation() = running;
    }
    navigationPath_ = {1, 2, 4};
    if (!activeDataView_) {
        // A view left behind by a finished recording goes before the new one.
        if (snaplistDataView_) {
            ForgetView(snaplistDataView_.get());
            DestroyPane(snaplistDataView_);
        }
        activeConfig_ = record_->snaplistConfig.get();
        activeDataSetHolder_ = &record_->snaplistDataSet;
        activeDataSet_ = &record_->snaplistDataSet.dataSet;
        snaplistDataView_ = std::make_unique<CDataViewFrame>(m_hWnd, *this);
        activeDataView_ = snaplistDataView_.get();
        shownConfig_ = activeConfig_;
        shownView_ = activeDataView_;
        shownDataSetHolder_ = activeDataSetHolder_;
        shownDataSet_ = activeDataSet_;
        currentView_ = activeDataView_;
        currentViewKind_ = 4;
        UpdateTitle();
        snaplistDataView_->AttachData(true, activeDataSetHolder_, activeConfig_);
        OpenViewWindow(*snaplistDataView_, true, false);
        FireDataValid(false);
        FirePrintReady(false);
        return;
    }
    activeDataView_->RefreshLayout();
    shownConfig_ = activeConfig_;
    shownView_ = activeDataView_;
    shownDataSetHolder_ = activeDataSetHolder_;
    shownDataSet_ = activeDataSet_;
    currentView_ = activeDataView_;
    currentViewKind_ = 4;
    UpdateTitle();
    ShowViewAgain(*activeDataView_);
    FireDataValid(shownDataSet_ && shownDataSet_->IsDataValid());
    FirePrintReady(false);
}

// Vehicle Health from the start view: an existing health view is shown
// again when the user does not want it refreshed; from the current data the
// health view comes back as it was, and the snaplist runs on behind it.
void CObdController::ShowVehicleHealth() {
    RestoreCursor();
    auto showHealthContext = [this] {
        shownConfig_ = record_->healthConfig.get();
        shownView_ = healthDataView_.get();
        shownDataSetHolder_ = &record_->healthDataSet;
        shownDataSet_ = &record_->healthDataSet.dataSet;
        currentView_ = healthDataView_.get();
        currentViewKind_ = 3;
        UpdateTitle();
    };
    if (currentViewKind_ == 2 && healthDataView_) {
        HWND owner = ::GetActiveWindow();
        const INT_PTR answer = messageDialog_.Run(owner ? owner : m_hWnd, IDS_REFRESH_HEALTH, 0x44);
        if (answer == kEndedByControl)
            return;
        if (answer != kYes) {
            navigationPath_ = {1, 2, 3};
            HideCurrentView();
            showHealthContext();
            healthDataView_->RefreshLayout();
            ShowViewAgain(*healthDataView_);
            FireDataValid(healthDataValid_);
            FirePrintReady(true);
            FireDataValid(healthDataValid_);
            FirePrintReady(healthDataValid_);
            return;
        }
    } else if (currentViewKind_ == 4 && healthDataView_) {
        HideWindowOf(currentView_);
        navigationPath_ = {1, 2, 4, 3};
        healthDataView_->RefreshLayout();
        showHealthContext();
        ShowViewAgain(*healthDataView_);
        FireDataValid(false);
        FirePrintReady(false);
        return;
    } else if (currentViewKind_ != 2) {
        return;
    }
    if (StartVehicleHealth()) {
        FireDataValid(healthDataValid_);
        FirePrintReady(healthDataValid_);
    }
}

// Refresh from the vehicle health view itself.
void CObdController::RefreshVehicleHealth() {
    if (currentViewKind_ != 3)
        return;
    if (snaplistDataView_ && record_->snaplistDataSet.dataSet.state == 3) {
        ShowErrorMessageId(IDS_HEALTH_SNAPLIST_RECORDING);
        return;
    }
    if (StartVehicleHealth() && currentViewKind_ == 3 && healthDataView_) {
        FireDataValid(healthDataValid_);
        FirePrintReady(true);
    }
}

void CObdController::CreateVehicleInfoView(bool live) {
    HideCurrentView();
    DestroyInfoView();
    vehicleInfoView_ = std::make_unique<CVehicleInfoView>(m_hWnd, *this, EcuList(),
                                                          record_->vehicleInfoLayout, live);
    currentView_ = vehicleInfoView_.get();
    currentViewKind_ = 5;
    UpdateTitle();
    OpenViewWindow(*vehicleInfoView_, true, true);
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
    std::unique_ptr<CDataViewFrame>& view = health ? healthDataView_ : snaplistDataView_;
    view = std::make_unique<CDataViewFrame>(m_hWnd, *this);
    shownView_ = view.get();
    shownDataSetHolder_ = health ? &r.healthDataSet : &r.snaplistDataSet;
    shownDataSet_ = &shownDataSetHolder_->dataSet;
    shownConfig_ = health ? r.healthConfig.get() : r.snaplistConfig.get();
    currentView_ = view.get();
    currentViewKind_ = health ? 3 : 4;
    view->AttachData(false, shownDataSetHolder_, shownConfig_);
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
    switch (currentViewKind_) {
    case 3:
        id = IDS_RECORD_HEALTH;
        break;
    case 4:
        id = IDS_RECORD_SNAPLIST;
        if (shownConfig_ && shownConfig_->kind == 2)
            id = !shownConfig_->confirmedDtcs ? IDS_RECORD_DTC_PENDING
                 : shownConfig_->pendingDtcs  ? IDS_RECORD_DTC_BOTH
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
    if (!currentView_ || !currentView_->Window())
        return;
    HWND window = currentView_->Window();
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    RECT client{};
    ::GetClientRect(window, &client);
    if (client.right - client.left == width && client.bottom - client.top == height)
        currentView_->RecalcLayout();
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
    activeConfig_ = nullptr;
    activeDataView_ = nullptr;
    activeDataSetHolder_ = nullptr;
    activeDataSet_ = nullptr;
    FirePrintReady(true);
    RestoreCursor();
}

bool CObdController::PrepareForSave() {
    if (currentViewKind_ == 5)
        return true;
    if (currentViewKind_ == 6 || !shownDataSet_)
        return false;
    if (!shownDataSet_->accepting)
        return !(currentView_ && currentView_->IsPlaying());
    if (currentViewKind_ == 4 && shownDataSet_->IsDataValid() && !shownDataSet_->IsComplete()) {
        shownDataSet_->Stop();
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
    if (activeDataView_ && set == activeDataSet_)
        activeDataView_->OnNewData();
}

} // namespace obdcontrol
