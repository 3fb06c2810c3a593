// CObdEvaluationsSubview: subview 4, the readiness monitors of every ECU
// included in the views with their enabled, ready and completed states,
// coloured by outcome.
#pragma once

#include "ListSubview.h"

#include "obdcore/DataItemList.h"

namespace obdcontrol {

struct CObdEvaluationsCache;

// Draws the rows of monitors the ECU does not list in red.
class CObdEvaluationsReportCtrl : public CSubviewReportCtrl {
public:
    using CSubviewReportCtrl::CSubviewReportCtrl;
    int DrawCellText(HDC hdc, const RECT& rect, ReportItem* item) override;
};

class CObdEvaluationsSubview : public CListSubview {
public:
    enum Column {
        kEcuId,
        kEcuType,
        kName,
        kPid,
        kAcronym,
        kEnabled,
        kReady,
        kStatus,
        kColumnCount
    };
    // Colour-table indexes used as row colours.
    enum { kGreen, kYellow, kGrey, kGroupColour };

    CObdEvaluationsSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                           ISubviewController& controller, const CSnaplistConfigBase& config,
                           CObdDataSet& dataSet, int playback);
    ~CObdEvaluationsSubview() override;

    void ExportText(CCsvWriter& writer, int titleOnly) override;
    int GetSubviewNumber() override { return 4; }
    void UpdateData() override;
    void Refresh() override;
    void Rebuild() override;
    void OnSettingsReset() override { Rebuild(); }
    void OnSortChanged() override;
    void OnLiveMode() override { UpdateValues(); }

    CObdEvaluationsReportCtrl* List() const {
        return static_cast<CObdEvaluationsReportCtrl*>(m_list.get());
    }
    int ListColumn(Column c) const { return m_index[c]; }
    // Whether a row's item data is an entry the ECU does not list.
    bool IsUnlistedRow(LPARAM data) const;

protected:
    std::int32_t* LayoutValues() override { return m_layouts.evaluationLayout.values.data(); }
    void CreateList() override;
    std::unique_ptr<CReportCtrl> NewList() override {
        return std::make_unique<CObdEvaluationsReportCtrl>(*this);
    }
    int Fill(bool fill) override;
    void ReadDetailChoices() override;

private:
    void BuildItems();
    void UpdateValues();

    CViewDataList m_items;
    CWString m_enabledText, m_disabledText, m_completedText, m_notCompletedText, m_readyText,
        m_notReadyText, m_notSupportedText, m_listEmptyText;
    bool m_itemsBuilt = false;
    std::unique_ptr<CObdEvaluationsCache> m_cache;
};

} // namespace obdcontrol
