// Our flex grid: a windowed ActiveX control with fixed and free rows and
// columns, per-cell text, colours, bold, alignment, word wrap and pictures,
// grid lines, a current cell with a selected range, scroll bars and the mouse
// and key events. Sizes are twips at the interface and pixels on the screen
// (pixels = twips x logical dpi / 1440). Bad input gives a failing HRESULT
// with error information.
#pragma once

#include "GridData.h"

#include "FlexGrid.h"
#include "kvatlwin/Control.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/ProvideClassInfo2.h"
#include "kvcom/SupportErrorInfo.h"
#include "kvcom/UniqueHandle.h"

#include <string>

namespace kvflex {

// A COM object, a window and a grid model in one class. The automation members change the state at
// the end of the class, and the window side reads the same state to paint, scroll and answer the
// mouse and keys. Both sides meet in a few private helpers: Current gives the selected cell,
// ClampScroll repairs the scroll position after a change of size, and Changed marks the control
// dirty and asks for a repaint. Cell contents live in m_data; the indexes into it are kept here,
// so code that removes rows or columns must limit those indexes before Current is used again.
class CFlexGridControl
    : public kvcom::ComObject<
          CFlexGridControl, kvcom::Dual<IMSFlexGrid>, kvatl::CComControl<CFlexGridControl>,
          kvcom::ConnectionPointContainer<DIID_DMSFlexGridEvents, IID_IPropertyNotifySink>,
          kvcom::ProvideClassInfo2<CLSID_MSFlexGrid, DIID_DMSFlexGridEvents>,
          kvcom::SupportErrorInfo<IMSFlexGrid>> {
public:
    CFlexGridControl();
    ~CFlexGridControl() override;
    static kvatl::CWndClassInfo& GetWndClassInfo();

    // Handles the grid's own messages first and passes the rest to the control base.
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // Late-bound calls the dispatcher itself refuses (an argument of the
    // wrong type, a wrong count, no such member) fail with error
    // information too.
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

    // IMSFlexGrid
    STDMETHODIMP get_Text(BSTR* value) override;
    STDMETHODIMP put_Text(BSTR value) override;
    STDMETHODIMP get_Rows(long* value) override;
    STDMETHODIMP put_Rows(long value) override;
    STDMETHODIMP get_Cols(long* value) override;
    STDMETHODIMP put_Cols(long value) override;
    STDMETHODIMP get_FixedRows(long* value) override;
    STDMETHODIMP put_FixedRows(long value) override;
    STDMETHODIMP get_FixedCols(long* value) override;
    STDMETHODIMP put_FixedCols(long value) override;
    STDMETHODIMP get_TopRow(long* value) override;
    // May store a smaller row than the one given; see MaxTopRow.
    STDMETHODIMP put_TopRow(long value) override;
    STDMETHODIMP get_LeftCol(long* value) override;
    STDMETHODIMP put_LeftCol(long value) override;
    STDMETHODIMP get_Row(long* value) override;
    STDMETHODIMP put_Row(long value) override;
    STDMETHODIMP get_Col(long* value) override;
    STDMETHODIMP put_Col(long value) override;
    STDMETHODIMP get_RowSel(long* value) override;
    STDMETHODIMP put_RowSel(long value) override;
    STDMETHODIMP get_ColSel(long* value) override;
    STDMETHODIMP put_ColSel(long value) override;
    STDMETHODIMP get_BackColorFixed(OLE_COLOR* value) override;
    STDMETHODIMP put_BackColorFixed(OLE_COLOR value) override;
    STDMETHODIMP get_ForeColorFixed(OLE_COLOR* value) override;
    STDMETHODIMP put_ForeColorFixed(OLE_COLOR value) override;
    STDMETHODIMP get_BackColorSel(OLE_COLOR* value) override;
    STDMETHODIMP put_BackColorSel(OLE_COLOR value) override;
    STDMETHODIMP get_ForeColorSel(OLE_COLOR* value) override;
    STDMETHODIMP put_ForeColorSel(OLE_COLOR value) override;
    STDMETHODIMP get_BackColorBkg(OLE_COLOR* value) override;
    STDMETHODIMP put_BackColorBkg(OLE_COLOR value) override;
    STDMETHODIMP get_ScrollBars(long* value) override;
    STDMETHODIMP put_ScrollBars(long value) override;
    // The cell last under the mouse, as set by mouse moves and button messages. There is no
    // setter.
    STDMETHODIMP get_MouseRow(long* value) override;
    STDMETHODIMP get_MouseCol(long* value) override;
    STDMETHODIMP get_CellHeight(long* value) override;
    STDMETHODIMP get_CellAlignment(short* value) override;
    STDMETHODIMP put_CellAlignment(short value) override;
    STDMETHODIMP get_CellPicture(IPictureDisp** value) override;
    // A null picture is refused.
    STDMETHODIMP putref_CellPicture(IPictureDisp* value) override;
    STDMETHODIMP get_CellPictureAlignment(short* value) override;
    STDMETHODIMP put_CellPictureAlignment(short value) override;
    // An action rather than a stored setting: assigning a value sorts the rows at once, and there
    // is no getter.
    STDMETHODIMP put_Sort(short value) override;
    STDMETHODIMP get_ColWidth(long index, long* value) override;
    // Index -1 sets all columns and width -1 restores the default; put_RowHeight follows the same
    // rule.
    STDMETHODIMP put_ColWidth(long index, long value) override;
    STDMETHODIMP get_RowHeight(long index, long* value) override;
    STDMETHODIMP put_RowHeight(long index, long value) override;
    STDMETHODIMP AddItem(BSTR item, VARIANT index) override;
    STDMETHODIMP RemoveItem(long index) override;
    STDMETHODIMP get_RowIsVisible(long index, VARIANT_BOOL* value) override;
    STDMETHODIMP get_BackColor(OLE_COLOR* value) override;
    STDMETHODIMP put_BackColor(OLE_COLOR value) override;
    STDMETHODIMP get_ForeColor(OLE_COLOR* value) override;
    STDMETHODIMP put_ForeColor(OLE_COLOR value) override;
    STDMETHODIMP get_RowHeightMin(long* value) override;
    STDMETHODIMP put_RowHeightMin(long value) override;
    STDMETHODIMP get_CellLeft(long* value) override;
    STDMETHODIMP get_CellTop(long* value) override;
    STDMETHODIMP get_CellWidth(long* value) override;
    STDMETHODIMP get_CellFontBold(VARIANT_BOOL* value) override;
    STDMETHODIMP put_CellFontBold(VARIANT_BOOL value) override;
    STDMETHODIMP get_CellForeColor(OLE_COLOR* value) override;
    STDMETHODIMP put_CellForeColor(OLE_COLOR value) override;
    STDMETHODIMP get_CellBackColor(OLE_COLOR* value) override;
    STDMETHODIMP put_CellBackColor(OLE_COLOR value) override;
    STDMETHODIMP get_WordWrap(VARIANT_BOOL* value) override;
    STDMETHODIMP put_WordWrap(VARIANT_BOOL value) override;
    STDMETHODIMP get_SelectionMode(long* value) override;
    STDMETHODIMP put_SelectionMode(long value) override;
    STDMETHODIMP get_AllowBigSelection(VARIANT_BOOL* value) override;
    STDMETHODIMP put_AllowBigSelection(VARIANT_BOOL value) override;
    STDMETHODIMP get_Redraw(VARIANT_BOOL* value) override;
    STDMETHODIMP put_Redraw(VARIANT_BOOL value) override;

protected:
    const CLSID& ControlClsid() const override { return CLSID_MSFlexGrid; }
    // The points are numbered in the order of the ConnectionPointContainer arguments above: 0
    // carries the grid's events, 1 the property notifications.
    IConnectionPoint* PropertyNotifyPoint() override { return &point(1); }
    HRESULT OnDraw(const kvatl::DrawInfo& di) override;
    // Reads exactly what SaveState writes, field by field, so the two must change together.
    HRESULT LoadState(IStream* stream) override;
    HRESULT SaveState(IStream* stream) override;

private:
    // Geometry in pixels of the client area.
    int RowPixels(long row) const;
    int ColPixels(long col) const;
    // The height in effect, with the default and the minimum applied; RowPixels builds on it.
    long RowTwips(long row) const;
    long ColTwips(long col) const;
    long DefaultRowTwips() const;
    RECT CellRect(long row, long col) const; // as displayed (scrolled)
    // Sets row and col even when it returns false: a point beyond the cells gives the last row or
    // column.
    bool HitTest(POINT pt, long& row, long& col) const;
    RECT ClientArea() const; // the window's, or the extent's before there is one
    long MaxTopRow() const;
    long MaxLeftCol() const;
    // Scrolls no further than needed, and does nothing without a window.
    void EnsureVisible(long row, long col);
    void ClampScroll();
    void UpdateScrollBars();
    // Call it last, once the state is consistent.
    void Changed();
    void MakeFonts();
    void PaintGrid(HDC dc, const RECT& bounds);
    void PaintCell(HDC dc, const RECT& rc, long row, long col);

    // These two have a side effect: a failed check also sets the error information.
    HRESULT CheckRow(long row, const wchar_t* what) const;
    HRESULT CheckCol(long col, const wchar_t* what) const;
    void SetCurrent(long row, long col);
    // Does no range check of its own. It relies on m_row and m_col lying inside m_data.
    Cell& Current() { return m_data.At(m_row, m_col); }

    LRESULT OnMouseButton(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam);
    void OnScroll(bool vertical, WORD code);
    void FireMouse(DISPID id, short button, WPARAM keys, LPARAM lParam);

    GridData m_data;
    // Counts, and so also the index of the first free row and column. They can equal the totals,
    // in which case there are no free cells.
    long m_fixedRows = 1, m_fixedCols = 1;
    // The current cell and the opposite corner of the selection. Either may be the larger, so
    // users of the range take min and max; equal values mean one cell.
    long m_row = 1, m_col = 1, m_rowSel = 1, m_colSel = 1;
    // The first free row and column on display. Neither may be less than its fixed count.
    long m_topRow = 1, m_leftCol = 1;
    long m_mouseRow = 0, m_mouseCol = 0;
    // In twips; 0 sets no minimum.
    long m_rowHeightMin = 0;
    // Bit 1 allows the horizontal bar, bit 2 the vertical one.
    long m_scrollBars = 3;
    long m_selectionMode = 0;
    bool m_wordWrap = false, m_allowBigSelection = true, m_redraw = true;
    // Stored untranslated, so system colours stay system colours. They have no initial values
    // here; the constructor sets all seven.
    OLE_COLOR m_back, m_fore, m_backFixed, m_foreFixed, m_backSel, m_foreSel, m_backBkg;
    std::wstring m_fontFace = L"MS Sans Serif";
    // Hundredths of a point: 825 is 8.25 points.
    long m_fontCentiPoints = 825;
    // Made together by MakeFonts, in the same face and size, and deleted by their owners.
    kvcom::unique_hfont m_gridFont, m_boldFont;
    // The screen's resolution, read in the constructor; 96 stays as the fallback.
    int m_dpiX = 96, m_dpiY = 96;
    int m_lineTwips = 0; // the text height of the font
    // Set while UpdateScrollBars runs, to stop it from entering itself through WM_SIZE.
    bool m_inScrollUpdate = false;
};

} // namespace kvflex
