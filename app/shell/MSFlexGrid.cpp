#include "MSFlexGrid.h"

#include "kvkits/FlexGridIds.h"

#include <olectl.h>
#include <tchar.h>

#include <vector>

namespace {

// {6262D3A0-531B-11CF-91F6-C2863C385E30}
const CLSID kGridClsid = {
    0x6262D3A0, 0x531B, 0x11CF, {0x91, 0xF6, 0xC2, 0x86, 0x3C, 0x38, 0x5E, 0x30}};

// The failure as the grid described it: its code and an error object with
// its description and source.
[[noreturn]] void Raise(HRESULT hr, const EXCEPINFO* excep) {
    IErrorInfo* info = nullptr;
    if (excep && (excep->bstrDescription || excep->bstrSource)) {
        ICreateErrorInfo* create = nullptr;
        if (SUCCEEDED(::CreateErrorInfo(&create))) {
            create->SetDescription(excep->bstrDescription);
            create->SetSource(excep->bstrSource);
            create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
            create->Release();
        }
    } else if (FAILED(hr)) {
        if (::GetErrorInfo(0, &info) != S_OK)
            info = nullptr;
    }
    throw _com_error(hr, info, false); // takes the reference
}

} // namespace

const CLSID& CMSFlexGrid::GetClsid() {
    return kGridClsid;
}

BOOL CMSFlexGrid::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(kGridClsid, windowName, style, rect, parent, id);
}

_variant_t CMSFlexGrid::Invoke(DISPID id, WORD flags, std::initializer_list<_variant_t> args) {
    IUnknown* control = m_hWnd ? GetControlUnknown() : nullptr;
    if (!control)
        Raise(OLE_E_BLANK, nullptr);
    IDispatch* disp = nullptr;
    HRESULT hr = control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp));
    if (FAILED(hr))
        Raise(hr, nullptr);
    std::vector<VARIANT> reversed;
    reversed.reserve(args.size());
    for (auto it = std::rbegin(args); it != std::rend(args); ++it)
        reversed.push_back(*it);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                      static_cast<UINT>(reversed.size()), 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    _variant_t result;
    EXCEPINFO excep{};
    UINT argError = 0;
    ::SetErrorInfo(0, nullptr);
    hr =
        disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &excep, &argError);
    disp->Release();
    if (FAILED(hr)) {
        if (hr == DISP_E_EXCEPTION) {
            if (excep.pfnDeferredFillIn)
                excep.pfnDeferredFillIn(&excep);
            hr = excep.scode ? excep.scode : HRESULT_FROM_WIN32(excep.wCode);
            if (SUCCEEDED(hr))
                hr = DISP_E_EXCEPTION;
        }
        struct Clear {
            EXCEPINFO& e;
            ~Clear() {
                ::SysFreeString(e.bstrSource);
                ::SysFreeString(e.bstrDescription);
                ::SysFreeString(e.bstrHelpFile);
            }
        } clear{excep};
        Raise(hr, &excep);
    }
    return result;
}

long CMSFlexGrid::GetLong(DISPID id) {
    _variant_t v = Invoke(id, DISPATCH_PROPERTYGET);
    return static_cast<long>(v); // raises on a value that is no number
}

void CMSFlexGrid::PutLong(DISPID id, long value) {
    Invoke(id, DISPATCH_PROPERTYPUT, {_variant_t(value)});
}

unsigned long CMSFlexGrid::GetColor(DISPID id) {
    _variant_t v = Invoke(id, DISPATCH_PROPERTYGET);
    v.ChangeType(VT_UI4);
    return v.ulVal;
}

void CMSFlexGrid::PutColor(DISPID id, unsigned long value) {
    _variant_t v;
    v.vt = VT_I4;
    v.lVal = static_cast<long>(value);
    Invoke(id, DISPATCH_PROPERTYPUT, {v});
}

BOOL CMSFlexGrid::GetBool(DISPID id) {
    _variant_t v = Invoke(id, DISPATCH_PROPERTYGET);
    return static_cast<bool>(v) ? TRUE : FALSE;
}

void CMSFlexGrid::PutBool(DISPID id, BOOL value) {
    Invoke(id, DISPATCH_PROPERTYPUT, {_variant_t(value != FALSE)});
}

CString CMSFlexGrid::GetText() {
    _variant_t v = Invoke(FLEXGRID_DISPID_TEXT, DISPATCH_PROPERTYGET);
    v.ChangeType(VT_BSTR);
    return v.bstrVal ? CString(v.bstrVal) : CString();
}

void CMSFlexGrid::SetText(LPCTSTR text) {
    Invoke(FLEXGRID_DISPID_TEXT, DISPATCH_PROPERTYPUT, {_variant_t(text ? text : _T(""))});
}

// clang-format off
long CMSFlexGrid::GetRows() { return GetLong(FLEXGRID_DISPID_ROWS); }
void CMSFlexGrid::SetRows(long value) { PutLong(FLEXGRID_DISPID_ROWS, value); }
long CMSFlexGrid::GetCols() { return GetLong(FLEXGRID_DISPID_COLS); }
void CMSFlexGrid::SetCols(long value) { PutLong(FLEXGRID_DISPID_COLS, value); }
long CMSFlexGrid::GetFixedRows() { return GetLong(FLEXGRID_DISPID_FIXEDROWS); }
void CMSFlexGrid::SetFixedRows(long value) { PutLong(FLEXGRID_DISPID_FIXEDROWS, value); }
long CMSFlexGrid::GetFixedCols() { return GetLong(FLEXGRID_DISPID_FIXEDCOLS); }
void CMSFlexGrid::SetFixedCols(long value) { PutLong(FLEXGRID_DISPID_FIXEDCOLS, value); }
long CMSFlexGrid::GetTopRow() { return GetLong(FLEXGRID_DISPID_TOPROW); }
void CMSFlexGrid::SetTopRow(long value) { PutLong(FLEXGRID_DISPID_TOPROW, value); }
long CMSFlexGrid::GetLeftCol() { return GetLong(FLEXGRID_DISPID_LEFTCOL); }
void CMSFlexGrid::SetLeftCol(long value) { PutLong(FLEXGRID_DISPID_LEFTCOL, value); }
long CMSFlexGrid::GetRow() { return GetLong(FLEXGRID_DISPID_ROW); }
void CMSFlexGrid::SetRow(long value) { PutLong(FLEXGRID_DISPID_ROW, value); }
long CMSFlexGrid::GetCol() { return GetLong(FLEXGRID_DISPID_COL); }
void CMSFlexGrid::SetCol(long value) { PutLong(FLEXGRID_DISPID_COL, value); }
long CMSFlexGrid::GetRowSel() { return GetLong(FLEXGRID_DISPID_ROWSEL); }
void CMSFlexGrid::SetRowSel(long value) { PutLong(FLEXGRID_DISPID_ROWSEL, value); }
long CMSFlexGrid::GetColSel() { return GetLong(FLEXGRID_DISPID_COLSEL); }
void CMSFlexGrid::SetColSel(long value) { PutLong(FLEXGRID_DISPID_COLSEL, value); }
unsigned long CMSFlexGrid::GetBackColorFixed() { return GetColor(FLEXGRID_DISPID_BACKCOLORFIXED); }
void CMSFlexGrid::SetBackColorFixed(unsigned long value) { PutColor(FLEXGRID_DISPID_BACKCOLORFIXED, value); }
unsigned long CMSFlexGrid::GetForeColorFixed() { return GetColor(FLEXGRID_DISPID_FORECOLORFIXED); }
void CMSFlexGrid::SetForeColorFixed(unsigned long value) { PutColor(FLEXGRID_DISPID_FORECOLORFIXED, value); }
unsigned long CMSFlexGrid::GetBackColorSel() { return GetColor(FLEXGRID_DISPID_BACKCOLORSEL); }
void CMSFlexGrid::SetBackColorSel(unsigned long value) { PutColor(FLEXGRID_DISPID_BACKCOLORSEL, value); }
unsigned long CMSFlexGrid::GetForeColorSel() { return GetColor(FLEXGRID_DISPID_FORECOLORSEL); }
void CMSFlexGrid::SetForeColorSel(unsigned long value) { PutColor(FLEXGRID_DISPID_FORECOLORSEL, value); }
unsigned long CMSFlexGrid::GetBackColorBkg() { return GetColor(FLEXGRID_DISPID_BACKCOLORBKG); }
void CMSFlexGrid::SetBackColorBkg(unsigned long value) { PutColor(FLEXGRID_DISPID_BACKCOLORBKG, value); }
unsigned long CMSFlexGrid::GetBackColor() { return GetColor(DISPID_BACKCOLOR); }
void CMSFlexGrid::SetBackColor(unsigned long value) { PutColor(DISPID_BACKCOLOR, value); }
unsigned long CMSFlexGrid::GetForeColor() { return GetColor(DISPID_FORECOLOR); }
void CMSFlexGrid::SetForeColor(unsigned long value) { PutColor(DISPID_FORECOLOR, value); }
long CMSFlexGrid::GetScrollBars() { return GetLong(FLEXGRID_DISPID_SCROLLBARS); }
void CMSFlexGrid::SetScrollBars(long value) { PutLong(FLEXGRID_DISPID_SCROLLBARS, value); }
long CMSFlexGrid::GetMouseRow() { return GetLong(FLEXGRID_DISPID_MOUSEROW); }
long CMSFlexGrid::GetMouseCol() { return GetLong(FLEXGRID_DISPID_MOUSECOL); }
long CMSFlexGrid::GetCellHeight() { return GetLong(FLEXGRID_DISPID_CELLHEIGHT); }
long CMSFlexGrid::GetCellLeft() { return GetLong(FLEXGRID_DISPID_CELLLEFT); }
long CMSFlexGrid::GetCellTop() { return GetLong(FLEXGRID_DISPID_CELLTOP); }
long CMSFlexGrid::GetCellWidth() { return GetLong(FLEXGRID_DISPID_CELLWIDTH); }
long CMSFlexGrid::GetRowHeightMin() { return GetLong(FLEXGRID_DISPID_ROWHEIGHTMIN); }
void CMSFlexGrid::SetRowHeightMin(long value) { PutLong(FLEXGRID_DISPID_ROWHEIGHTMIN, value); }
unsigned long CMSFlexGrid::GetCellForeColor() { return GetColor(FLEXGRID_DISPID_CELLFORECOLOR); }
void CMSFlexGrid::SetCellForeColor(unsigned long value) { PutColor(FLEXGRID_DISPID_CELLFORECOLOR, value); }
unsigned long CMSFlexGrid::GetCellBackColor() { return GetColor(FLEXGRID_DISPID_CELLBACKCOLOR); }
void CMSFlexGrid::SetCellBackColor(unsigned long value) { PutColor(FLEXGRID_DISPID_CELLBACKCOLOR, value); }
BOOL CMSFlexGrid::GetCellFontBold() { return GetBool(FLEXGRID_DISPID_CELLFONTBOLD); }
void CMSFlexGrid::SetCellFontBold(BOOL value) { PutBool(FLEXGRID_DISPID_CELLFONTBOLD, value); }
BOOL CMSFlexGrid::GetWordWrap() { return GetBool(FLEXGRID_DISPID_WORDWRAP); }
void CMSFlexGrid::SetWordWrap(BOOL value) { PutBool(FLEXGRID_DISPID_WORDWRAP, value); }
long CMSFlexGrid::GetSelectionMode() { return GetLong(FLEXGRID_DISPID_SELECTIONMODE); }
void CMSFlexGrid::SetSelectionMode(long value) { PutLong(FLEXGRID_DISPID_SELECTIONMODE, value); }
BOOL CMSFlexGrid::GetAllowBigSelection() { return GetBool(FLEXGRID_DISPID_ALLOWBIGSELECTION); }
void CMSFlexGrid::SetAllowBigSelection(BOOL value) { PutBool(FLEXGRID_DISPID_ALLOWBIGSELECTION, value); }
BOOL CMSFlexGrid::GetRedraw() { return GetBool(FLEXGRID_DISPID_REDRAW); }
void CMSFlexGrid::SetRedraw(BOOL value) { PutBool(FLEXGRID_DISPID_REDRAW, value); }
// clang-format on

short CMSFlexGrid::GetCellAlignment() {
    _variant_t v = Invoke(FLEXGRID_DISPID_CELLALIGNMENT, DISPATCH_PROPERTYGET);
    return static_cast<short>(v);
}

void CMSFlexGrid::SetCellAlignment(short value) {
    Invoke(FLEXGRID_DISPID_CELLALIGNMENT, DISPATCH_PROPERTYPUT, {_variant_t(value)});
}

LPDISPATCH CMSFlexGrid::GetCellPicture() {
    _variant_t v = Invoke(FLEXGRID_DISPID_CELLPICTURE, DISPATCH_PROPERTYGET);
    if (v.vt == VT_EMPTY || (v.vt == VT_DISPATCH && !v.pdispVal))
        return nullptr;
    v.ChangeType(VT_DISPATCH);
    return v.Detach().pdispVal;
}

void CMSFlexGrid::SetRefCellPicture(LPDISPATCH picture) {
    Invoke(FLEXGRID_DISPID_CELLPICTURE, DISPATCH_PROPERTYPUTREF, {_variant_t(picture, true)});
}

short CMSFlexGrid::GetCellPictureAlignment() {
    _variant_t v = Invoke(FLEXGRID_DISPID_CELLPICTUREALIGNMENT, DISPATCH_PROPERTYGET);
    return static_cast<short>(v);
}

void CMSFlexGrid::SetCellPictureAlignment(short value) {
    Invoke(FLEXGRID_DISPID_CELLPICTUREALIGNMENT, DISPATCH_PROPERTYPUT, {_variant_t(value)});
}

void CMSFlexGrid::SetSort(short value) {
    Invoke(FLEXGRID_DISPID_SORT, DISPATCH_PROPERTYPUT, {_variant_t(value)});
}

long CMSFlexGrid::GetColWidth(long index) {
    _variant_t v = Invoke(FLEXGRID_DISPID_COLWIDTH, DISPATCH_PROPERTYGET, {_variant_t(index)});
    return static_cast<long>(v);
}

void CMSFlexGrid::SetColWidth(long index, long value) {
    Invoke(FLEXGRID_DISPID_COLWIDTH, DISPATCH_PROPERTYPUT, {_variant_t(index), _variant_t(value)});
}

long CMSFlexGrid::GetRowHeight(long index) {
    _variant_t v = Invoke(FLEXGRID_DISPID_ROWHEIGHT, DISPATCH_PROPERTYGET, {_variant_t(index)});
    return static_cast<long>(v);
}

void CMSFlexGrid::SetRowHeight(long index, long value) {
    Invoke(FLEXGRID_DISPID_ROWHEIGHT, DISPATCH_PROPERTYPUT, {_variant_t(index), _variant_t(value)});
}

void CMSFlexGrid::AddItem(LPCTSTR item, const VARIANT& index) {
    _variant_t where;
    if (index.vt == VT_EMPTY) {
        where.vt = VT_ERROR;
        where.scode = DISP_E_PARAMNOTFOUND;
    } else {
        where = index;
    }
    Invoke(FLEXGRID_DISPID_ADDITEM, DISPATCH_METHOD, {_variant_t(item ? item : _T("")), where});
}

void CMSFlexGrid::RemoveItem(long index) {
    Invoke(FLEXGRID_DISPID_REMOVEITEM, DISPATCH_METHOD, {_variant_t(index)});
}

BOOL CMSFlexGrid::GetRowIsVisible(long index) {
    _variant_t v = Invoke(FLEXGRID_DISPID_ROWISVISIBLE, DISPATCH_PROPERTYGET, {_variant_t(index)});
    return static_cast<bool>(v) ? TRUE : FALSE;
}
