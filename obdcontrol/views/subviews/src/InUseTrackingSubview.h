// CInUseTrackingSubview: subview 7, the in-use performance tracking counters
// of every ECU included in the views with the ratio of completions to
// encountered conditions.
#pragma once

#include "ListSubview.h"

namespace obdcontrol {

class CInUseTrackingReportCtrl : public CSubviewReportCtrl {
public:
    using CSubviewReportCtrl::CSubviewReportCtrl;
};

class CInUseTrackingSubview : public CListSubview {
public:
    // The values index the base class's per-column vectors, so kEcuId and kEcuType have to stay
    // first, matching CListSubview's columns 0 and 1, and kColumnCount has to stay last.
    enum Column {
        kEcuId,
        kEcuType,
        kName,
        kCompleted,
        kCompletedAcronym,
        kEncountered,
        kEncounteredAcronym,
        kPercent,
        kColumnCount
    };

    CInUseTrackingSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                          ISubviewController& controller, const CSnaplistConfigBase& config,
                          CObdDataSet& dataSet, int playback);
    ~CInUseTrackingSubview() override;

    void ExportText(CCsvWriter& writer, int titleOnly) override;
    int GetSubviewNumber() override { return 7; }
    void UpdateData() override;
    void Refresh() override;
    void OnSettingsReset() override { Rebuild(); }
    void OnSortChanged() override;
    void OnLiveMode() override {}

    // The cast holds because CListSubview takes m_list from NewList, which makes this type here;
    // the result is null while there is no list.
    CInUseTrackingReportCtrl* List() const {
        return static_cast<CInUseTrackingReportCtrl*>(m_list.get());
    }
    // Gives -1 for a column that is hidden or could not be inserted. c must be below kColumnCount,
    // as the index is not checked.
    int ListColumn(Column c) const { return m_index[c]; }

protected:
    std::int32_t* LayoutValues() override { return m_layouts.trackingLayout.values.data(); }
    void CreateList() override;
    std::unique_ptr<CReportCtrl> NewList() override {
        return std::make_unique<CInUseTrackingReportCtrl>(*this);
    }
    int Fill(bool fill) override;
    void ReadDetailChoices() override;

private:
    CWString m_notSupportedText, m_noResultsText, m_notAvailableText, m_listEmptyText;
    bool m_anySupports = false;
};

} // namespace obdcontrol
