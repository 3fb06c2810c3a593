// The wrapper of the grid ActiveX control (class id
// {6262D3A0-531B-11CF-91F6-C2863C385E30}): the window of the control, made
// by CreateControl or bound to a dialog's grid (DDX_Control, SubclassDlgItem),
// and its properties and methods called by dispatch id. Every call raises a
// _com_error on failure (no control, or the grid refused), carrying the
// grid's code and description; callers catch it and keep what they had.
#pragma once

#include "kvui/CWnd.h"

#include <comdef.h>

class CMSFlexGrid : public CWnd {
public:
    static const CLSID& GetClsid();
    BOOL Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    CString GetText();
    void SetText(LPCTSTR text);
    long GetRows();
    void SetRows(long value);
    long GetCols();
    void SetCols(long value);
    long GetFixedRows();
    void SetFixedRows(long value);
    long GetFixedCols();
    void SetFixedCols(long value);
    long GetTopRow();
    void SetTopRow(long value);
    long GetLeftCol();
    void SetLeftCol(long value);
    long GetRow();
    void SetRow(long value);
    long GetCol();
    void SetCol(long value);
    long GetRowSel();
    void SetRowSel(long value);
    long GetColSel();
    void SetColSel(long value);
    unsigned long GetBackColorFixed();
    void SetBackColorFixed(unsigned long value);
    unsigned long GetForeColorFixed();
    void SetForeColorFixed(unsigned long value);
    unsigned long GetBackColorSel();
    void SetBackColorSel(unsigned long value);
    unsigned long GetForeColorSel();
    void SetForeColorSel(unsigned long value);
    unsigned long GetBackColorBkg();
    void SetBackColorBkg(unsigned long value);
    unsigned long GetBackColor();
    void SetBackColor(unsigned long value);
    unsigned long GetForeColor();
    void SetForeColor(unsigned long value);
    long GetScrollBars();
    void SetScrollBars(long value);
    long GetMouseRow();
    long GetMouseCol();
    long GetCellHeight();
    long GetCellLeft();
    long GetCellTop();
    long GetCellWidth();
    short GetCellAlignment();
    void SetCellAlignment(short value);
    // The current cell's picture (a new reference, or NULL).
    LPDISPATCH GetCellPicture();
    void SetRefCellPicture(LPDISPATCH picture);
    short GetCellPictureAlignment();
    void SetCellPictureAlignment(short value);
    void SetSort(short value);
    long GetColWidth(long index);
    void SetColWidth(long index, long value);
    long GetRowHeight(long index);
    void SetRowHeight(long index, long value);
    long GetRowHeightMin();
    void SetRowHeightMin(long value);
    // index: a row number, or an empty / missing (VT_ERROR) VARIANT for the end.
    void AddItem(LPCTSTR item, const VARIANT& index);
    void RemoveItem(long index);
    BOOL GetRowIsVisible(long index);
    BOOL GetCellFontBold();
    void SetCellFontBold(BOOL value);
    unsigned long GetCellForeColor();
    void SetCellForeColor(unsigned long value);
    unsigned long GetCellBackColor();
    void SetCellBackColor(unsigned long value);
    BOOL GetWordWrap();
    void SetWordWrap(BOOL value);
    long GetSelectionMode();
    void SetSelectionMode(long value);
    BOOL GetAllowBigSelection();
    void SetAllowBigSelection(BOOL value);
    BOOL GetRedraw();
    void SetRedraw(BOOL value);

private:
    // One call; raises _com_error on failure. Arguments in declared order.
    _variant_t Invoke(DISPID id, WORD flags, std::initializer_list<_variant_t> args = {});
    long GetLong(DISPID id);
    void PutLong(DISPID id, long value);
    unsigned long GetColor(DISPID id);
    void PutColor(DISPID id, unsigned long value);
    BOOL GetBool(DISPID id);
    void PutBool(DISPID id, BOOL value);
};
