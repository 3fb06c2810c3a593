// CTestResultsSubview: subviews 5 (on-board monitoring results, service $06)
// and 6 (oxygen sensor results, service $05), grouped per ECU and per test
// group, with limits and a verdict.
#pragma once

#include "ListSubview.h"

namespace obdcontrol {

class CTestResultsReportCtrl : public CSubviewReportCtrl {
public:
    using CSubviewReportCtrl::CSubviewReportCtrl;
};

class CTestResultsSubview : public CListSubview {
public:
    enum Column {
        kEcuId,
        kEcuType,
        kName, // the group column
        kGroupId,
        kTest,
        kTestId,
        kMin,
        kMax,
        kActual,
        kUnits,
        kPassFail,
        kColumnCount
    };

    CTestResultsSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                        ISubviewController& controller, const CSnaplistConfigBase& config,
                        CObdDataSet& dataSet, int playback, int requestKind);
    ~CTestResultsSubview() override;

    void ExportText(CCsvWriter& writer, int titleOnly) override;
    int GetSubviewNumber() override { return m_kind == 8 ? 6 : 5; }
    void UpdateData() override;
    void Refresh() override;
    void OnSettingsReset() override { Rebuild(); }
    // Colour-table indexes used as row colours.
    enum { kPassColour, kFailColour, kUnsupportedColour, kGroupColour };
    void OnSortChanged() override;
    void OnLiveMode() override {}

    CTestResultsReportCtrl* List() const {
        return static_cast<CTestResultsReportCtrl*>(m_list.get());
    }
    int ListColumn(Column c) const { return m_index[c]; }

protected:
    std::int32_t* LayoutValues() override { return Layout().values.data(); }
    void CreateList() override;
    std::unique_ptr<CReportCtrl> NewList() override {
        return std::make_unique<CTestResultsReportCtrl>(*this);
    }
    int Fill(bool fill) override;
    void ReadDetailChoices() override;
    // The group, group id, test and test id captions follow the kind.
    CWString ColumnCaption(int column) const override;
    UINT ContextMessage() const override;
    // The test column wraps as the group column does.
    std::vector<int> WrappedColumns() const override { return {kName, kTest}; }

private:
    CResultsColumnLayout& Layout() const;
    int m_kind;
    bool m_can;
    CWString m_captions[4];
    CWString m_notSupportedText, m_noResultsText, m_passedText, m_failedText, m_listEmptyText;
};

} // namespace obdcontrol
