// CListSubview: a subview over one report list of fixed columns, the ECU id
// and type columns first and one stretch column that takes the width the
// others leave. It owns the column widths (read from and stored to the
// subview's layout record, the ECU columns' widths in the settings), the
// header tracking, the sort, the layout cache and printing; each list
// subview adds its rows, its columns' choices and captions.
#pragma once

#include "Subview.h"

#include "obdsnaplists/CellTextRenderer.h"
#include "obdsnaplists/CsvWriter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace obdcontrol {

// One column of a list subview.
struct ListColumnSpec {
    unsigned int caption; // 0: the subview gives it
    int minimum;
    DWORD format;
    int widthSlot; // index into the layout record, -1 none
    int flagSlot;  // the resized flag's index
};

// A list subview's report list: offers every message to its subview's
// alternate map first.
class CSubviewReportCtrl : public CReportCtrl {
public:
    explicit CSubviewReportCtrl(CSubview& subview) : m_subview(subview) {}
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

protected:
    CSubview& m_subview;
};

class CListSubview : public CSubview {
public:
    // Every list subview's first two columns.
    static constexpr int kEcuIdColumn = 0;
    static constexpr int kEcuTypeColumn = 1;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    void GetExportFormats(std::vector<int>& formats) override;
    int GetRequiredWidth() override;
    void GetHeights(int width, int* minimum, int* preferred) override;
    void InvalidateLayout() override;
    void InvalidateHeights() override;
    HRESULT BeginPrint() override;
    HRESULT EndPrint() override;
    HRESULT PrintPage(HDC hdc, int page, short shrink, int left, int top, int right, int bottom,
                      short* more, int* bottomReached) override;
    void Rebuild() override;
    void ApplyColumnWidths() override;
    void Reload() override;

protected:
    CListSubview(int instanceId, kvatl::CMessageMap* ownerPane, ISubviewController& controller,
                 const CSnaplistConfigBase& config, CObdDataSet& dataSet, int playback,
                 const ListColumnSpec* columns, int columnCount, int stretchColumn,
                 int stretchUserSlot);

    // The subview's own layout record.
    virtual std::int32_t* LayoutValues() = 0;
    // Builds the list window and its columns.
    virtual void CreateList() = 0;
    // A new list object of the subview's own kind, without its window.
    virtual std::unique_ptr<CReportCtrl> NewList() = 0;
    // Rebuilds every row (fill) or only measures; returns the content height.
    virtual int Fill(bool fill) = 0;
    // Which columns the settings show, beyond the ECU columns.
    virtual void ReadDetailChoices() = 0;
    // The caption of a column whose spec names none.
    virtual CWString ColumnCaption(int /*column*/) const { return CWString(); }
    // The list column a sort key (1 ECU id, 2 ECU type, 3 the item) sorts.
    virtual int ListColumnOfKey(int keyType) const;
    // A click on a shown column's header.
    virtual void OnColumnClick(int listColumn);
    // What a right click on the list asks the pane for.
    virtual UINT ContextMessage() const { return WM_SUBVIEW_CONTEXT; }
    // A column the user cannot resize.
    virtual bool KeepsWidth(int /*column*/) const { return false; }
    // The columns whose text wraps in print, in the order they are measured.
    virtual std::vector<int> WrappedColumns() const { return {m_stretchColumn}; }

    void ReadColumnChoices();
    void ReadWidths();
    void StoreWidths();
    int StretchWidth(int clientWidth) const;
    // Destroys the old list and makes the new one's window over the client
    // area; false (and no list) when it cannot.
    bool CreateListWindow(DWORD style, int id, RECT& rc);
    // Inserts the shown columns, the stretch column over clientWidth.
    void InsertColumns(int clientWidth);
    void SetListFont();
    void DestroyList();
    // The list header's height, 20 when it has none.
    int HeaderHeight() const;
    // Empties the list for a fill, its redraw held, its widths applied.
    void ClearForFill();
    // Shows the filled list over the client area rc and takes the layout
    // as valid for its width.
    void ShowFilledList(const RECT& rc);
    // Adds a bold read-only row with its text in every shown column; mask
    // says which of the row colour and the item data it sets as well.
    void AddListRow(const CWString* cells, UINT mask, int rowColour, LPARAM data);
    void Sort();
    // The list into a text export, each row with its ECU when the ECU
    // columns are hidden and the rows are several ECUs'.
    void WriteListCsv(CCsvWriter& writer);

    std::unique_ptr<CReportCtrl> m_list;
    CCellTextRenderer m_printer;
    std::vector<bool> m_shown;
    std::vector<int> m_index;
    std::vector<int> m_width;
    std::vector<int> m_resized;
    int m_stretchUserWidth = 150;
    bool m_filled = false;
    bool m_heightsValid = false;
    bool m_widthValid = false;
    int m_cachedWidth = 0;
    int m_contentHeight = 0;
    // The height the pane last took from GetHeights.
    int m_reportedHeight = 0;
    bool m_inSize = false;
    // Each list item's ECU cells, shown or not, for the text export.
    std::vector<CsvEcuLabel> m_rowEcus;

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnNotify(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnListNotify(UINT, WPARAM, LPARAM, BOOL&);

    const ListColumnSpec* m_columns;
    int m_columnCount;
    int m_stretchColumn;
    int m_stretchUserSlot;
};

} // namespace obdcontrol
