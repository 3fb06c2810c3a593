// The owners a live-data view needs when a benchmark drives it alone: a
// record owner that ignores every request and a view owner over a record.
#pragma once

#include "LiveDataView.h"
#include "kvlink/DataRecord.h"

namespace kvbench {

// Stands in for the surroundings of a live-data view, so a benchmark can run the view with no
// dialogs, menus or timers behind it. The record owner keeps no state: notifications return at
// once, and requests that report a bool answer false without writing their output arguments. The
// view owner hands out the one record it was built over and fixed answers for menus, width and
// mode.
class QuietRecordOwner : public kvlink::IDataRecordOwner {
public:
    void SetupToolbarForDataType(long, long) override {}
    void RefreshView() override {}
    void UpdateMenuState() override {}
    void ShowRecordedDataStep() override {}
    void PostOwnerMessage(UINT, WPARAM, LPARAM) override {}
    void NotifyDataValid(bool) override {}
    void NotifyPrintReady(bool) override {}
    void SetErrorDescription(UINT) override {}
    void ShowWarning(UINT, UINT) override {}
    void StopTesterLiveData() override {}
    void RecordBarChanged() override {}
    void StartPlayTimer(UINT) override {}
    void StopPlayTimer() override {}
    bool RunTriggerSetup(bool&, long&, long&, long&) override { return false; }
    bool FrameNotesShown() const override { return false; }
    void ShowFrameNotes(const kvlink::CSampleNote&, const std::wstring&) override {}
    void HideFrameNotes() override {}
    bool ReadFrameNotes(kvlink::CSampleNote&) override { return false; }
    void SetNoteIcon(bool) override {}
    void SendOwnerMessage(UINT, WPARAM, LPARAM) override {}
    bool RunSelectParameters(const kvlink::OwnedList<kvlink::CParameterInfo>&, std::vector<long>&,
                             long, bool) override {
        return false;
    }
    bool RunCustomDataSetup(const kvlink::OwnedList<kvlink::CParameterInfo>&,
                            kvlink::OwnedList<kvlink::CustomSlot>&, bool) override {
        return false;
    }
    bool RunParameterRange(kvlink::ParameterRangeEdit&) override { return false; }
    void DropViewWindow() override {}
    void FireDataReady() override {}
    // Reports success but leaves the caller's list exactly as it was passed in.
    HRESULT CopyTesterDtcs(kvlink::OwnedList<kvlink::CDtcInfo>&) override { return S_OK; }
};

class RecordViewOwner : public kvlink::IViewOwner {
public:
    // Binds to the caller's record without copying it, so the record must outlive this owner and a
    // temporary must not be passed.
    explicit RecordViewOwner(const kvlink::CDataRecord& record) : m_record(record) {}
    const kvlink::CDataRecord& ViewRecord() const override { return m_record; }
    // A null menu for every index means there is no popup to show.
    HMENU GetViewPopupMenu(int) override { return nullptr; }
    HMENU GetToolbarPopupMenu(int) override { return nullptr; }
    long ToolbarWidth() const override { return 150; }
    long VciMode() const override { return 0; }

private:
    // A reference, so ViewRecord shows later changes to the record too.
    const kvlink::CDataRecord& m_record;
};

} // namespace kvbench
