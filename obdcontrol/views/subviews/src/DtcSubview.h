// CDtcSubview: subview 3, the confirmed and pending trouble codes of every
// ECU included in the views, confirmed codes in red and pending in blue, the
// freeze-frame code marked.
#pragma once

#include "ListSubview.h"

namespace obdcontrol {

// The DTC list: colours each row's text by its DTC type.
class CDtcReportCtrl : public CSubviewReportCtrl {
public:
    using CSubviewReportCtrl::CSubviewReportCtrl;
    int DrawCellText(HDC hdc, const RECT& rect, ReportItem* item) override;
};

class CDtcSubview : public CListSubview {
public:
    // The columns, in display order.
    enum Column {
        kEcuId,
        kEcuType,
        kDtc,
        kFf,
        kDescription,
        kDtcType,
        kSystem,
        kGroup,
        kLocation,
        kColumnCount
    };
    // Row item data: the DTC type, or a message row.
    enum : LPARAM { kConfirmedRow = 0, kPendingRow = 1, kMessageRow = 2 };

    CDtcSubview(int instanceId, kvatl::CMessageMap* ownerPane, ISubviewController& controller,
                const CSnaplistConfigBase& config, CObdDataSet& dataSet, int playback);
    ~CDtcSubview() override;

    void ExportText(CCsvWriter& writer, int titleOnly) override;
    int GetSubviewNumber() override { return 3; }
    void UpdateData() override;
    void Refresh() override;
    void OnSettingsReset() override;
    void OnSortChanged() override;
    void OnLiveMode() override;

    CDtcReportCtrl* List() const { return static_cast<CDtcReportCtrl*>(m_list.get()); }
    const CWString& Title() const { return m_title; }
    // The list column of a display column, -1 when not shown.
    int ListColumn(Column c) const { return m_index[c]; }

protected:
    std::int32_t* LayoutValues() override { return m_layouts.dtcLayout.values.data(); }
    void CreateList() override;
    std::unique_ptr<CReportCtrl> NewList() override {
        return std::make_unique<CDtcReportCtrl>(*this);
    }
    int Fill(bool fill) override;
    void ReadDetailChoices() override;
    CWString ColumnCaption(int) const override { return m_title; }
    int ListColumnOfKey(int keyType) const override;
    void OnColumnClick(int listColumn) override;
    bool KeepsWidth(int column) const override { return column == kFf; }

private:
    CWString m_dtcEmptyText;
    CWString m_title;
    int m_confirmedChosen;
    int m_pendingChosen;
    int m_lastConfirmedTick = kNoValue;
    int m_lastPendingTick = kNoValue;
};

} // namespace obdcontrol
