// The tester flow's single-sample contents: a freeze frame, which comes once
// with the dataset's trouble codes, and the OBD system monitors, whose
// sample the tester renews while they run.
#include "TesterFlow.h"

#include "LinkController.h"

#include "kvlink/DataContent.h"

namespace kvlink {

void CTesterFlow::FeedSingleSample(long kind, const CSample& sample,
                                   const OwnedList<CParameterInfo>& infos) {
    CDataRecord& record = m_control.m_record;
    CTesterDataExchange* exchange = Exchange();
    if (kind == kKindFreezeFrame) {
        auto fresh = std::make_unique<CFreezeFrameContent>();
        if (exchange) {
            fresh->CopyHeader(exchange->LockHeader());
            exchange->UnlockHeader();
        }
        if (FAILED(CopyList(fresh->Params, infos)) ||
            FAILED(fresh->Views.InitDefaults(fresh->Params)) ||
            FAILED(fresh->Sample.CopyFrom(sample)))
            return;
        if (exchange) {
            CopyList(fresh->Dtcs, exchange->LockDtcs());
            exchange->UnlockDtcs();
        }
        record.TimeStamp = fresh->DatasetTimestamp;
        record.AdoptContent(std::move(fresh), kDataFreezeFrame);
        m_control.SetupToolbarForDataType(kDataFreezeFrame, kViewAllParams);
        m_control.RefreshView();
        m_control.NotifyDataValid(true);
        m_control.NotifyPrintReady(true);
        // Last, as for a snapshot: the host files only valid data.
        m_control.point(1).fire(LINKEV_DataReady, nullptr, 0);
        return;
    }
    CDataContent* content = nullptr;
    long type = kDataNone;
    record.GetContent(&content, &type);
    auto* monitors = type == kDataObdMonitor ? static_cast<CObdMonitorContent*>(content) : nullptr;
    const bool first = !monitors || monitors->Params.size() != infos.size();
    if (first) {
        auto fresh = std::make_unique<CObdMonitorContent>();
        if (exchange) {
            fresh->CopyHeader(exchange->LockHeader());
            exchange->UnlockHeader();
        }
        if (FAILED(CopyList(fresh->Params, infos)))
            return;
        fresh->State = 1;
        monitors = fresh.get();
        record.AdoptContent(std::move(fresh), kDataObdMonitor);
    }
    // Paused monitors stay as shown.
    if (monitors->State != 1)
        return;
    if (FAILED(monitors->Sample.CopyFrom(sample)))
        return;
    if (first) {
        m_control.SetupToolbarForDataType(kDataObdMonitor, kViewObdMonitors);
        m_control.NotifyDataValid(true);
        m_control.NotifyPrintReady(true);
    }
    m_control.RefreshView();
}

} // namespace kvlink
