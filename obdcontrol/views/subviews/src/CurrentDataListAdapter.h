// The Standard List of a Current Data subview behind the subview's list
// seam: a CCurrentDataView made in the subview's window, with the few calls
// whose shape differs from the seam's turned into the view's own.
#pragma once

#include "CurrentDataListSlot.h"
#include "CurrentDataView.h"

namespace obdcontrol {

class CCurrentDataListAdapter : public ICurrentDataList {
public:
    explicit CCurrentDataListAdapter(const CurrentDataListArgs& args);
    ~CCurrentDataListAdapter() override;
    CCurrentDataListAdapter(const CCurrentDataListAdapter&) = delete;
    CCurrentDataListAdapter& operator=(const CCurrentDataListAdapter&) = delete;

    BOOL CreateListWindow(HWND parent, const RECT& rect) override;
    HWND ListWindow() const override;
    void DestroyListWindow() override;

    BOOL SetUnitSystem(int system) override {
        return m_view ? m_view->SetUnitSystem(system) : FALSE;
    }
    int GetMinWidth() override { return m_view ? m_view->GetMinWidth() : 0; }
    void GetHeights(int width, int* first, int* second) override;
    void GetSelectionState(int* anySelected, int* anyGraphable) override;
    void OnMenuCommand(HMENU popup, UINT command) override;
    void UpdateData() override;
    void ResetValues() override;
    void Rebuild() override;
    void Refresh() override;
    void SetSize(int width, int height) override;
    void UpdateLayout() override;
    void OnPaneNotice() override;
    void OnDisplayModeChanged() override;
    void OnRecordReset() override;
    void OnListSettingsChanged() override;
    void BuildContextMenu(HMENU popup) override;
    void CopySelection(CDataItemList& out) override;
    void WriteCsv(CCsvWriter& writer, int history) override;
    HRESULT BeginPrint() override;
    HRESULT EndPrint() override;
    HRESULT PrintPage(HDC dc, int page, short shrink, int left, int top, int right, int bottom,
                      short* pageState, int* usedBottom) override;

    // The list itself (null before CreateListWindow or after a failed one).
    CCurrentDataView* View() const { return m_view.get(); }

private:
    CurrentDataListArgs m_args;
    std::unique_ptr<CCurrentDataView> m_view;
};

} // namespace obdcontrol
