/*
 * Holds the state that data list windows share and the few operations with a common answer. The
 * constructor binds references into the data set and the controller, so both must outlive the
 * list. A print run starts with BeginPrint, which clears the previous run's records and sets up
 * the measuring state that the print getters expose. Messages can be handed on to the owner
 * through ToOwner.
 */
#include "DataListViewBase.h"

#include "ReportCtrl.h"
#include "Subview.h"

namespace obdcontrol {

namespace {
constexpr unsigned int kNoValueTextId = 250;
constexpr unsigned int kNoUnitTextId = 282;
} // namespace

// Whether there are several ECUs is decided once, here; an ECU added to the list later does not
// change m_severalEcus, although m_ecus itself stays a live reference.
CDataListViewBase::CDataListViewBase(kvatl::CMessageMap* owner,
                                     const CSnaplistConfigBase& viewRecord,
                                     ISubviewController& controller, CObdDataSet& dataSet,
                                     HWND pane, CSubview* subviewLink, int live, int requestKind,
                                     std::uint32_t ecuId, CCurrentDataColumnLayout* listSettings,
                                     CWString title)
    : m_owner(owner), m_viewRecord(viewRecord), m_controller(controller), m_pane(pane),
      m_subviewLink(subviewLink), m_live(live), m_requestKind(requestKind), m_ecuId(ecuId),
      m_severalEcus(controller.GetEcuList().Count() > 1 ? TRUE : FALSE),
      m_listSettings(listSettings), m_title(std::move(title)),
      m_scrollBarWidth(::GetSystemMetrics(SM_CXVSCROLL)), m_dataSet(dataSet),
      m_catalog(dataSet.ddpInfoMap), m_ecus(controller.GetEcuList()),
      m_settings(controller.GetViewSettings()), m_noValueText(kNoValueTextId),
      m_noUnitText(kNoUnitTextId) {}

CDataListViewBase::~CDataListViewBase() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

kvatl::CWndClassInfo& CDataListViewBase::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvDataListView", nullptr, CS_DBLCLKS, IDC_ARROW, nullptr}};
    return info;
}

// Both pointers are optional. The default answer is that nothing is selected and nothing can be
// graphed.
void CDataListViewBase::GetSelectionState(int* anySelected, int* anyGraphable) {
    if (anySelected)
        *anySelected = 0;
    if (anyGraphable)
        *anyGraphable = 0;
}

HRESULT CDataListViewBase::BeginPrint(CReportCtrl* report) {
    m_pageRows.clear();
    m_columnRecords.clear();
    m_printReport = report;
    m_printColumns = report ? report->GetColumnCount() : 0;
    m_printRows = report ? report->GetItemCount() : 0;
    // The report and its counts are already stored at this point, so after E_FAIL the getters
    // still describe the rejected report, with an empty column vector.
    if (m_printColumns == 0 || m_printRows == 0)
        return E_FAIL;
    m_measuring = TRUE;
    m_lastPrintedRow = -1;
    m_lineHeight = 0;
    m_columnRecords.assign(static_cast<std::size_t>(m_printColumns), PrintColumn{});
    return S_OK;
}

const CDdpInfo* CDataListViewBase::GetDataItem(std::int32_t ddp) const {
    auto it = m_catalog.find(ddp);
    // The pointer still belongs to the catalog and is valid only while its entry stays there.
    return it == m_catalog.end() ? nullptr : it->second.get();
}

int CDataListViewBase::GetSubviewNumber() const {
    return m_subviewLink ? m_subviewLink->GetSubviewNumber() : 0;
}

BOOL CDataListViewBase::ToOwner(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                LRESULT& lResult) {
    constexpr DWORD kOwnerMap = 16;
    return m_owner ? m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kOwnerMap)
                   : FALSE;
}

} // namespace obdcontrol
