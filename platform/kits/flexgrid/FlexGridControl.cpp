// The grid's properties and methods: every index and value is checked, a
// failure sets error information and changes nothing.
#include "FlexGridControl.h"

#include "kvcom/Bstr.h"
#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"

#include <algorithm>
#include <new>

namespace kvflex {

namespace {

// Implements the automation side of the grid. A property or method checks its input, stores it in
// m_data or a member, and mostly ends in Changed, which marks the control dirty and repaints it.
// The cell members take no coordinates: they work on the cell that Row and Col name, so a caller
// sets those two first. Changes to counts, sizes or fixed lines run ClampScroll before Changed,
// because the scroll limits depend on them. Refusals go through BadIndex and BadValue, which give
// both a code and a text, and Invoke does the same for late-bound calls the dispatcher turns down.
constexpr long kMaxRows = 1000000, kMaxCols = 5000;
// 1440 twips make an inch, so the limit is 288000 twips. At 96 dpi that is 19200 pixels for one
// row or column.
constexpr long kMaxSize = 1440 * 200; // twips: 200 inches
constexpr short kLastAlignment = 9, kLastPictureAlignment = 9;

// Common end of the failure paths. The interface id and class name go along with the text, so that
// a caller who reads the error information can tell which object failed.
HRESULT Fail(HRESULT hr, const wchar_t* text) {
    return kvcom::setClassError(hr, text, IID_IMSFlexGrid, L"MSFlexGrid");
}
// For a value outside the property's range. An index that names no row or column goes to BadIndex
// instead, so scripts can tell the two cases apart by code.
HRESULT BadValue(const wchar_t* text) {
    return Fail(CTL_E_INVALIDPROPERTYVALUE, text);
}
HRESULT BadIndex(const wchar_t* text) {
    return Fail(CTL_E_INVALIDPROPERTYARRAYINDEX, text);
}

// Shared body of the simple getters. The null test comes before the store, so a caller that passes
// no address gets E_POINTER and nothing is written. Both parameters have the same T, so a getter
// whose member has another type must convert first, as the Boolean ones do with Vb.
template <class T> HRESULT Out(T* out, T value) {
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

// VARIANT_TRUE is -1, not 1, so a plain cast from bool would give a value that callers comparing
// with VARIANT_TRUE take for false.
VARIANT_BOOL Vb(bool b) {
    return b ? VARIANT_TRUE : VARIANT_FALSE;
}

// Runs a member that may allocate; no exception leaves the method.
template <class F> HRESULT Guarded(F f) noexcept {
    try {
        return f();
    }
    // Turns a caught exception into a failing HRESULT. The function is noexcept, so an exception
    // that got past this point would end the process.
    CATCH_RETURN()
}

} // namespace

// Runs the call through the inherited dispatcher, then makes sure that a failure carries error
// information. It has to tell apart a member that failed and set its own text from a call that
// never reached a member; the thread's error object, emptied first, answers that.
STDMETHODIMP CFlexGridControl::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags,
                                      DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                      UINT* argError) {
    ::SetErrorInfo(0, nullptr);
    const HRESULT hr =
        kvcom::Dual<IMSFlexGrid>::Invoke(id, iid, lcid, flags, params, result, exception, argError);
    // With DISP_E_EXCEPTION the details travel in the EXCEPINFO argument, so there is nothing to
    // add.
    if (SUCCEEDED(hr) || hr == DISP_E_EXCEPTION)
        return hr;
    IErrorInfo* info = nullptr;
    // GetErrorInfo hands over the error object and clears it from the thread. It must therefore be
    // set again for the caller, and the reference obtained here released.
    if (::GetErrorInfo(0, &info) == S_OK && info) {
        ::SetErrorInfo(0, info); // the member's own, put back
        info->Release();
        return hr;
    }
    // No text was left behind, so the code itself picks one. The original code is returned
    // unchanged; only the description is added.
    const wchar_t* text = hr == DISP_E_TYPEMISMATCH       ? L"An argument has the wrong type."
                          : hr == DISP_E_BADPARAMCOUNT    ? L"Wrong number of arguments."
                          : hr == DISP_E_MEMBERNOTFOUND   ? L"No such property or method."
                          : hr == DISP_E_PARAMNOTOPTIONAL ? L"An argument is missing."
                                                          : L"The call could not be made.";
    return Fail(hr, text);
}

// Accepts fixed rows as well as free ones, since both can be addressed. On failure the error
// information is already set with the caller's text, so callers just return the code.
HRESULT CFlexGridControl::CheckRow(long row, const wchar_t* what) const {
    return row >= 0 && row < m_data.Rows() ? S_OK : BadIndex(what);
}

HRESULT CFlexGridControl::CheckCol(long col, const wchar_t* what) const {
    return col >= 0 && col < m_data.Cols() ? S_OK : BadIndex(what);
}

// Moves the current cell and shrinks the selection to it. Code that wants a range calls this first
// and then moves m_rowSel or m_colSel; the other order would lose the range.
void CFlexGridControl::SetCurrent(long row, long col) {
    m_row = m_rowSel = row;
    m_col = m_colSel = col;
}

// ---- Contents -------------------------------------------------------------

STDMETHODIMP CFlexGridControl::get_Text(BSTR* value) {
    if (!value)
        return E_POINTER;
    *value = ::SysAllocStringLen(Current().text.data(), static_cast<UINT>(Current().text.size()));
    return *value ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CFlexGridControl::put_Text(BSTR value) {
    return Guarded([&] {
        // A null BSTR counts as the empty string by COM convention. The length comes from the BSTR
        // and not from a search for a terminator, so embedded NULs are kept.
        Current().text.assign(value ? value : L"", value ? ::SysStringLen(value) : 0);
        Changed();
        return S_OK;
    });
}

STDMETHODIMP CFlexGridControl::get_Rows(long* value) {
    return Out(value, m_data.Rows());
}

STDMETHODIMP CFlexGridControl::put_Rows(long value) {
    // Rows may equal FixedRows, which leaves no free row; MaxTopRow has a case for that. It may
    // not drop below it, or fixed rows would refer to cells that are gone.
    if (value < 1 || value < m_fixedRows || value > kMaxRows)
        return BadValue(L"Rows must be at least 1 and at least FixedRows.");
    return Guarded([&] {
        // The resize comes first because it may throw; the positions below are then untouched.
        // After it they are pulled back inside: going from 10 rows to 4 moves a current row of 7
        // to 3, while a current row of 2 stays.
        m_data.SetRows(value);
        m_row = std::min(m_row, value - 1);
        m_rowSel = std::min(m_rowSel, value - 1);
        // MouseRow can still name a row from before the change, so it is limited like the
        // selection.
        m_mouseRow = std::min(m_mouseRow, value - 1);
        ClampScroll();
        Changed();
        return S_OK;
    });
}

STDMETHODIMP CFlexGridControl::get_Cols(long* value) {
    return Out(value, m_data.Cols());
}

STDMETHODIMP CFlexGridControl::put_Cols(long value) {
    if (value < 1 || value < m_fixedCols || value > kMaxCols)
        return BadValue(L"Cols must be at least 1 and at least FixedCols.");
    return Guarded([&] {
        // Same order as in put_Rows: the step that may throw, then the positions, then the scroll
        // limits. Current indexes m_data with m_col unchecked, so m_col has to be inside before
        // another member uses it.
        m_data.SetCols(value);
        m_col = std::min(m_col, value - 1);
        m_colSel = std::min(m_colSel, value - 1);
        m_mouseCol = std::min(m_mouseCol, value - 1);
        ClampScroll();
        Changed();
        return S_OK;
    });
}

STDMETHODIMP CFlexGridControl::get_FixedRows(long* value) {
    return Out(value, m_fixedRows);
}

STDMETHODIMP CFlexGridControl::put_FixedRows(long value) {
    // Stricter than the test in put_Rows: at least one free row must remain at the time FixedRows
    // is set. Zero is allowed and means no fixed rows.
    if (value < 0 || value >= m_data.Rows())
        return BadValue(L"FixedRows must be less than Rows.");
    m_fixedRows = value;
    // Scrolls back to the first free row. An old top row could now lie among the fixed rows, which
    // are drawn separately.
    m_topRow = m_fixedRows;
    // A current cell that has just become fixed moves to the first free row, and its selection
    // shrinks with it. With FixedRows going from 1 to 3, a current row of 2 becomes 3, and a
    // current row of 5 stays.
    if (m_row < m_fixedRows)
        SetCurrent(m_fixedRows, m_col);
    ClampScroll();
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_FixedCols(long* value) {
    return Out(value, m_fixedCols);
}

STDMETHODIMP CFlexGridControl::put_FixedCols(long value) {
    if (value < 0 || value >= m_data.Cols())
        return BadValue(L"FixedCols must be less than Cols.");
    m_fixedCols = value;
    // The horizontal twin of the reset in put_FixedRows: the free columns start again directly
    // beside the fixed ones.
    m_leftCol = m_fixedCols;
    if (m_col < m_fixedCols)
        SetCurrent(m_row, m_fixedCols);
    ClampScroll();
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_TopRow(long* value) {
    return Out(value, m_topRow);
}

STDMETHODIMP CFlexGridControl::put_TopRow(long value) {
    if (value < m_fixedRows || value >= m_data.Rows())
        return BadValue(L"TopRow must be a row below the fixed rows.");
    // A valid row too near the end is lowered without an error, so that the last page stays full.
    // If MaxTopRow gives 90, setting 95 stores 90, and TopRow then reads 90.
    m_topRow = std::min(value, MaxTopRow());
    UpdateScrollBars();
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_LeftCol(long* value) {
    return Out(value, m_leftCol);
}

STDMETHODIMP CFlexGridControl::put_LeftCol(long value) {
    if (value < m_fixedCols || value >= m_data.Cols())
        return BadValue(L"LeftCol must be a column right of the fixed columns.");
    // Trimmed in the same way as TopRow, so LeftCol can read back lower than it was set.
    m_leftCol = std::min(value, MaxLeftCol());
    UpdateScrollBars();
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_Row(long* value) {
    return Out(value, m_row);
}

STDMETHODIMP CFlexGridControl::put_Row(long value) {
    // CheckRow has already recorded the text; only the code is left to return. Fixed rows pass,
    // which lets a caller select a heading cell to set its text or format.
    if (FAILED(CheckRow(value, L"Row is out of range.")))
        return CTL_E_INVALIDPROPERTYARRAYINDEX;
    // Shrinks the selection to one row but leaves the column range alone. To select several rows,
    // set Row first and RowSel after it.
    m_row = m_rowSel = value;
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_Col(long* value) {
    return Out(value, m_col);
}

STDMETHODIMP CFlexGridControl::put_Col(long value) {
    if (FAILED(CheckCol(value, L"Col is out of range.")))
        return CTL_E_INVALIDPROPERTYARRAYINDEX;
    // Only the column range collapses here; m_rowSel keeps its value. Col therefore has to be set
    // before ColSel.
    m_col = m_colSel = value;
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_RowSel(long* value) {
    return Out(value, m_rowSel);
}

STDMETHODIMP CFlexGridControl::put_RowSel(long value) {
    if (FAILED(CheckRow(value, L"RowSel is out of range.")))
        return CTL_E_INVALIDPROPERTYARRAYINDEX;
    // Moves the far end of the range while the current cell stays. The value may be smaller than
    // Row, so readers of the range order the two ends themselves.
    m_rowSel = value;
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_ColSel(long* value) {
    return Out(value, m_colSel);
}

STDMETHODIMP CFlexGridControl::put_ColSel(long value) {
    if (FAILED(CheckCol(value, L"ColSel is out of range.")))
        return CTL_E_INVALIDPROPERTYARRAYINDEX;
    m_colSel = value;
    Changed();
    return S_OK;
}

// ---- Colours ----------------------------------------------------------------

#define KV_FLEX_COLOR(Name, member)                                                                \
    STDMETHODIMP CFlexGridControl::get_##Name(OLE_COLOR* value) {                                  \
        return Out(value, member);                                                                 \
    }                                                                                              \
    STDMETHODIMP CFlexGridControl::put_##Name(OLE_COLOR value) {                                   \
        COLORREF check = 0;                                                                        \
        if (FAILED(::OleTranslateColor(value, nullptr, &check)))                                   \
            return BadValue(L"Not a colour.");                                                     \
        member = value;                                                                            \
        Changed();                                                                                 \
        return S_OK;                                                                               \
    }
// The macro writes a getter and a setter for each colour. The setter translates the value only to
// learn whether it is a colour, and stores the OLE_COLOR as given. A system colour is thus kept as
// such and looked up again at each painting, so it follows the user's colour scheme.
KV_FLEX_COLOR(BackColorFixed, m_backFixed)
KV_FLEX_COLOR(ForeColorFixed, m_foreFixed)
KV_FLEX_COLOR(BackColorSel, m_backSel)
KV_FLEX_COLOR(ForeColorSel, m_foreSel)
KV_FLEX_COLOR(BackColorBkg, m_backBkg)
KV_FLEX_COLOR(BackColor, m_back)
KV_FLEX_COLOR(ForeColor, m_fore)
#undef KV_FLEX_COLOR

STDMETHODIMP CFlexGridControl::get_CellForeColor(OLE_COLOR* value) {
    // kNoColor marks a cell without a colour of its own. Such a cell reports the grid's ForeColor,
    // so the caller never sees the marker.
    return Out(value, Current().fore == kNoColor ? m_fore : Current().fore);
}

STDMETHODIMP CFlexGridControl::put_CellForeColor(OLE_COLOR value) {
    COLORREF check = 0;
    // The translated result is thrown away; the call serves only as a test, before the cell is
    // touched.
    if (FAILED(::OleTranslateColor(value, nullptr, &check)))
        return BadValue(L"Not a colour.");
    Current().fore = value;
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_CellBackColor(OLE_COLOR* value) {
    // Same fallback as for the text colour, here to the grid's BackColor.
    return Out(value, Current().back == kNoColor ? m_back : Current().back);
}

STDMETHODIMP CFlexGridControl::put_CellBackColor(OLE_COLOR value) {
    COLORREF check = 0;
    if (FAILED(::OleTranslateColor(value, nullptr, &check)))
        return BadValue(L"Not a colour.");
    Current().back = value;
    Changed();
    return S_OK;
}

// ---- Behaviour ----------------------------------------------------------------

STDMETHODIMP CFlexGridControl::get_ScrollBars(long* value) {
    return Out(value, m_scrollBars);
}

STDMETHODIMP CFlexGridControl::put_ScrollBars(long value) {
    // The value is used as two bits, 1 for horizontal and 2 for vertical, which UpdateScrollBars
    // tests one by one. That is why 3 means both.
    if (value < 0 || value > 3)
        return BadValue(L"ScrollBars is 0 (none), 1 (horizontal), 2 (vertical) or 3 (both).");
    m_scrollBars = value;
    UpdateScrollBars();
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_MouseRow(long* value) {
    return Out(value, m_mouseRow);
}

STDMETHODIMP CFlexGridControl::get_MouseCol(long* value) {
    return Out(value, m_mouseCol);
}

STDMETHODIMP CFlexGridControl::get_WordWrap(VARIANT_BOOL* value) {
    return Out(value, Vb(m_wordWrap));
}

STDMETHODIMP CFlexGridControl::put_WordWrap(VARIANT_BOOL value) {
    // Anything other than VARIANT_FALSE counts as true, so a caller that passes 1 instead of -1
    // still turns wrapping on.
    m_wordWrap = value != VARIANT_FALSE;
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_SelectionMode(long* value) {
    return Out(value, m_selectionMode);
}

STDMETHODIMP CFlexGridControl::put_SelectionMode(long value) {
    if (value < 0 || value > 2)
        return BadValue(L"SelectionMode is 0 (free), 1 (by row) or 2 (by column).");
    m_selectionMode = value;
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_AllowBigSelection(VARIANT_BOOL* value) {
    return Out(value, Vb(m_allowBigSelection));
}

STDMETHODIMP CFlexGridControl::put_AllowBigSelection(VARIANT_BOOL value) {
    // Nothing on the screen depends on this flag. OnMouseButton reads it at the next click on a
    // fixed row or column.
    m_allowBigSelection = value != VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_Redraw(VARIANT_BOOL* value) {
    return Out(value, Vb(m_redraw));
}

STDMETHODIMP CFlexGridControl::put_Redraw(VARIANT_BOOL value) {
    m_redraw = value != VARIANT_FALSE;
    // While Redraw is off, UpdateScrollBars returns at once and Changed does not invalidate the
    // window. Turning it on makes up for both, so a caller can fill many cells and pay for one
    // repaint.
    if (m_redraw) {
        UpdateScrollBars();
        Changed();
    }
    return S_OK;
}

// ---- The current cell's format ------------------------------------------------

STDMETHODIMP CFlexGridControl::get_CellAlignment(short* value) {
    return Out(value, Current().alignment);
}

STDMETHODIMP CFlexGridControl::put_CellAlignment(short value) {
    if (value < 0 || value > kLastAlignment)
        return BadValue(L"CellAlignment is 0 to 9.");
    Current().alignment = value;
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_CellFontBold(VARIANT_BOOL* value) {
    return Out(value, Vb(Current().bold));
}

STDMETHODIMP CFlexGridControl::put_CellFontBold(VARIANT_BOOL value) {
    Current().bold = value != VARIANT_FALSE;
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_CellPicture(IPictureDisp** value) {
    if (!value)
        return E_POINTER;
    *value = Current().picture.copy().release();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::putref_CellPicture(IPictureDisp* value) {
    if (!value)
        return Fail(CTL_E_INVALIDPICTURE, L"CellPicture needs a picture.");
    kvcom::com_ptr<IPicture> picture;
    SHORT type = PICTYPE_NONE;
    OLE_HANDLE handle = 0;
    // The conditions run left to right and stop at the first failure, so picture is used only
    // after QueryInterface has filled it. A picture object with no type or a zero handle has
    // nothing to draw and is refused here, before the cell changes.
    if (FAILED(value->QueryInterface(IID_IPicture, picture.put_void())) ||
        FAILED(picture->get_Type(&type)) || FAILED(picture->get_Handle(&handle)) ||
        type == PICTYPE_NONE || type == PICTYPE_UNINITIALIZED || handle == 0)
        return Fail(CTL_E_INVALIDPICTURE, L"The picture is empty.");
    // attach takes over a reference without adding one, so it is added first. This order also
    // matters when the cell already holds this same picture: its count cannot reach zero in
    // between.
    value->AddRef();
    Current().picture.attach(value);
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_CellPictureAlignment(short* value) {
    return Out(value, Current().pictureAlignment);
}

STDMETHODIMP CFlexGridControl::put_CellPictureAlignment(short value) {
    if (value < 0 || value > kLastPictureAlignment)
        return BadValue(L"CellPictureAlignment is 0 to 9.");
    Current().pictureAlignment = value;
    Changed();
    return S_OK;
}

// ---- Sizes ----------------------------------------------------------------------

STDMETHODIMP CFlexGridControl::get_ColWidth(long index, long* value) {
    if (FAILED(CheckCol(index, L"ColWidth: no such column.")))
        return CTL_E_INVALIDPROPERTYARRAYINDEX;
    // Gives the width in effect, not the stored one: a column left at -1 reports the default of
    // 960 twips.
    return Out(value, ColTwips(index));
}

STDMETHODIMP CFlexGridControl::put_ColWidth(long index, long value) {
    if (index != -1 && FAILED(CheckCol(index, L"ColWidth: no such column.")))
        return CTL_E_INVALIDPROPERTYARRAYINDEX;
    // -1 returns the column to the default width, and 0 is a real width that hides it.
    if (value < -1 || value > kMaxSize)
        return BadValue(L"ColWidth is -1 (default) or a width in twips.");
    // Index -1 addresses all columns. With 5 columns it runs from 0 to 4, while index 2 runs from
    // 2 to 2, a single pass.
    for (long c = index == -1 ? 0 : index; c <= (index == -1 ? m_data.Cols() - 1 : index); ++c)
        m_data.SetColWidth(c, value);
    ClampScroll();
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_RowHeight(long index, long* value) {
    if (FAILED(CheckRow(index, L"RowHeight: no such row.")))
        return CTL_E_INVALIDPROPERTYARRAYINDEX;
    return Out(value, RowTwips(index));
}

STDMETHODIMP CFlexGridControl::put_RowHeight(long index, long value) {
    if (index != -1 && FAILED(CheckRow(index, L"RowHeight: no such row.")))
        return CTL_E_INVALIDPROPERTYARRAYINDEX;
    if (value < -1 || value > kMaxSize)
        return BadValue(L"RowHeight is -1 (default) or a height in twips.");
    // Works like the loop in put_ColWidth: -1 covers the fixed and the free rows, any other index
    // just the one row.
    for (long r = index == -1 ? 0 : index; r <= (index == -1 ? m_data.Rows() - 1 : index); ++r)
        m_data.SetRowHeight(r, value);
    ClampScroll();
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_RowHeightMin(long* value) {
    return Out(value, m_rowHeightMin);
}

STDMETHODIMP CFlexGridControl::put_RowHeightMin(long value) {
    if (value < 0 || value > kMaxSize)
        return BadValue(L"RowHeightMin is a height in twips.");
    // The stored heights are not rewritten. RowTwips applies the minimum when a height is read, so
    // lowering it later brings the old heights back.
    m_rowHeightMin = value;
    ClampScroll();
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::get_CellLeft(long* value) {
    // The position as displayed, so it changes with scrolling and is negative for a cell scrolled
    // far enough out to the left. At 96 dpi, 64 pixels give 960 twips.
    return Out(value, static_cast<long>(::MulDiv(CellRect(m_row, m_col).left, 1440, m_dpiX)));
}

STDMETHODIMP CFlexGridControl::get_CellTop(long* value) {
    return Out(value, static_cast<long>(::MulDiv(CellRect(m_row, m_col).top, 1440, m_dpiY)));
}

STDMETHODIMP CFlexGridControl::get_CellWidth(long* value) {
    // Converted back from whole pixels, so it is the width as drawn and can differ a little from
    // ColWidth. At 96 dpi a width of 100 twips rounds to 7 pixels, and 7 pixels are 105 twips.
    return Out(value, static_cast<long>(::MulDiv(ColPixels(m_col), 1440, m_dpiX)));
}

STDMETHODIMP CFlexGridControl::get_CellHeight(long* value) {
    return Out(value, static_cast<long>(::MulDiv(RowPixels(m_row), 1440, m_dpiY)));
}

// ---- Rows -------------------------------------------------------------------------

STDMETHODIMP CFlexGridControl::AddItem(BSTR item, VARIANT index) {
    long at = m_data.Rows();
    // Script engines may pass a variant that refers to another variant. One level is followed so
    // that the tests below see the real value.
    const VARIANT* v =
        (index.vt == (VT_BYREF | VT_VARIANT) && index.pvarVal) ? index.pvarVal : &index;
    // An optional argument that was left out arrives as VT_ERROR with DISP_E_PARAMNOTFOUND.
    // VT_EMPTY is treated alike; converted to a number it would become 0 and not mean the end of
    // the grid.
    const bool missing =
        v->vt == VT_EMPTY || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND);
    if (!missing) {
        if (v->vt == VT_NULL || v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN || (v->vt & VT_ARRAY))
            return Fail(DISP_E_TYPEMISMATCH, L"AddItem: the index must be a number.");
        VARIANT n;
        ::VariantInit(&n);
        // Numeric strings are accepted too. The fixed locale 0x409 (US English) makes them read
        // alike on machines with different regional settings. A VT_I4 result owns no memory, so n
        // needs no clearing.
        if (FAILED(::VariantChangeTypeEx(&n, const_cast<VARIANT*>(v), 0x409, 0, VT_I4)))
            return Fail(DISP_E_TYPEMISMATCH, L"AddItem: the index must be a number.");
        at = n.lVal;
    }
    // The index equal to Rows is valid and appends. With 10 rows and 1 fixed, 1 to 10 are accepted
    // and 0 is refused, so the fixed rows stay in place.
    if (at < m_fixedRows || at > m_data.Rows())
        return BadIndex(L"AddItem: the index is outside the free rows.");
    if (m_data.Rows() >= kMaxRows)
        return BadValue(L"AddItem: the grid is full.");
    return Guarded([&] {
        m_data.InsertRow(at, std::wstring(item ? item : L"", item ? ::SysStringLen(item) : 0));
        ClampScroll();
        Changed();
        return S_OK;
    });
}

STDMETHODIMP CFlexGridControl::RemoveItem(long index) {
    if (index < m_fixedRows || index >= m_data.Rows())
        return BadIndex(L"RemoveItem: no such free row.");
    // At least one free row always stays: with 2 rows of which 1 is fixed, the call fails and the
    // grid is unchanged.
    if (m_data.Rows() - m_fixedRows <= 1)
        return Fail(CTL_E_ILLEGALFUNCTIONCALL, L"RemoveItem: the last free row cannot be removed.");
    m_data.RemoveRow(index);
    const long last = m_data.Rows() - 1;
    // Only positions past the new end move. If row 4 of 5 was current, the last row is now 3 and
    // becomes the current one.
    m_row = std::min(m_row, last);
    m_rowSel = std::min(m_rowSel, last);
    m_mouseRow = std::min(m_mouseRow, last);
    ClampScroll();
    Changed();
    return S_OK;
}

STDMETHODIMP CFlexGridControl::put_Sort(short value) {
    if (value < 0 || value > kLastSortOrder)
        return BadValue(L"Sort is 0 to 8.");
    // The selection can run upwards, so its ends are put in order first: Row 8 with RowSel 3 sorts
    // rows 3 to 8.
    long first = std::min(m_row, m_rowSel), last = std::max(m_row, m_rowSel);
    // A selection of one row means the whole free part of the grid is sorted.
    if (first == last) {
        first = m_fixedRows;
        last = m_data.Rows() - 1;
    }
    // Keeps headings out of the sort when the selection begins in a fixed row.
    first = std::max(first, m_fixedRows);
    return Guarded([&] {
        // The selected columns, lower index first, go along to SortRows as the sort key range.
        m_data.SortRows(first, last, std::min(m_col, m_colSel), std::max(m_col, m_colSel),
                        static_cast<SortOrder>(value));
        Changed();
        return S_OK;
    });
}

STDMETHODIMP CFlexGridControl::get_RowIsVisible(long index, VARIANT_BOOL* value) {
    if (FAILED(CheckRow(index, L"RowIsVisible: no such row.")))
        return CTL_E_INVALIDPROPERTYARRAYINDEX;
    const RECT client = ClientArea();
    const RECT rc = CellRect(index, 0);
    // A free row above the top row is scrolled out. Otherwise the row must start above the lower
    // edge and have some height, so a row cut off at the bottom counts as visible and one of
    // height 0 does not.
    const bool shown =
        (index < m_fixedRows || index >= m_topRow) && rc.top < client.bottom && rc.bottom > rc.top;
    return Out(value, Vb(shown));
}

} // namespace kvflex
