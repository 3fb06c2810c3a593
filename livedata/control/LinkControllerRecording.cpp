// What the control does for the live recording: the messages the data
// record posts to it (recording complete, trigger setup changed) and the
// services the recording asks of the tester side.
#include "LinkController.h"

#include "TesterFlow.h"

namespace kvlink {

bool CKelvarinLinkController::OnRecordingMessage(UINT msg, LRESULT& result) {
    switch (msg) {
    case kMsgRecordingComplete:
        // The finished recording becomes the snapshot the control shows.
        if (SUCCEEDED(m_record.StopRecording()))
            RecordBarChanged();
        break;
    case kMsgTriggerSetupChanged:
        // The ring keeps its frames; the recording starts over on the new setup.
        m_record.ApplyTriggerSetup();
        m_record.ToggleSnapshotTimePlot();
        // A fresh bar: the pushed look of Record and Pause goes with the old one.
        RecreateRecordBar();
        RecordBarChanged();
        break;
    default:
        return false;
    }
    result = 0;
    return true;
}

void CKelvarinLinkController::StopTesterLiveData() {
    // The tester's stop also resets the record.
    m_tester->StopTester(false);
}

void CKelvarinLinkController::FireDataReady() {
    point(1).fire(LINKEV_DataReady, nullptr, 0);
}

HRESULT CKelvarinLinkController::CopyTesterDtcs(OwnedList<CDtcInfo>& into) {
    return m_tester->CopyDtcs(into);
}

} // namespace kvlink
