// The grid made by its class id in process, driven late-bound (names and
// dispatch ids from its type library, as a script does) and early-bound
// (the dual interface's vtable); bad input fails with error information and
// leaves the grid as it was.
#include "GridTestSupport.h"

#include <ole2.h>

#include <cstring>

using namespace gridtest;

namespace {

class Grid : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        ASSERT_EQ(S_OK, m_grid.create_instance(CLSID_MSFlexGrid));
        ASSERT_EQ(S_OK, m_grid.query(m_disp));
    }
    void TearDown() override {
        m_disp.reset();
        m_grid.reset();
        ::OleUninitialize();
    }
    kvcom::com_ptr<IMSFlexGrid> m_grid;
    kvcom::com_ptr<IDispatch> m_disp;
};

TEST_F(Grid, TypeLibraryNamesCarryTheFixedDispatchIds) {
    struct Name {
        const wchar_t* name;
        DISPID id;
    };
    const Name names[] = {
        {L"Text", 0},
        {L"Rows", 4},
        {L"Cols", 5},
        {L"FixedRows", 6},
        {L"FixedCols", 7},
        {L"TopRow", 8},
        {L"LeftCol", 9},
        {L"Row", 10},
        {L"Col", 11},
        {L"RowSel", 12},
        {L"ColSel", 13},
        {L"BackColorFixed", 14},
        {L"ForeColorFixed", 15},
        {L"BackColorSel", 16},
        {L"ForeColorSel", 17},
        {L"BackColorBkg", 18},
        {L"ScrollBars", 26},
        {L"MouseRow", 27},
        {L"MouseCol", 28},
        {L"CellHeight", 32},
        {L"CellAlignment", 40},
        {L"CellPicture", 42},
        {L"CellPictureAlignment", 43},
        {L"Sort", 46},
        {L"ColWidth", 57},
        {L"RowHeight", 58},
        {L"AddItem", 66},
        {L"RemoveItem", 67},
        {L"RowIsVisible", 85},
        {L"BackColor", DISPID_BACKCOLOR},
        {L"ForeColor", DISPID_FORECOLOR},
        {L"RowHeightMin", 201},
        {L"CellLeft", 202},
        {L"CellTop", 203},
        {L"CellWidth", 204},
        {L"CellFontBold", 205},
        {L"CellForeColor", 206},
        {L"CellBackColor", 207},
        {L"WordWrap", 208},
        {L"SelectionMode", 209},
        {L"AllowBigSelection", 210},
        {L"Redraw", 211},
    };
    for (const Name& n : names)
        EXPECT_EQ(n.id, IdOf(m_disp.get(), n.name)) << std::string(n.name, n.name + wcslen(n.name));

    // The class information names the event interface with its three events.
    kvcom::com_ptr<IProvideClassInfo2> info;
    ASSERT_EQ(S_OK, m_grid.query(info));
    GUID events{};
    ASSERT_EQ(S_OK, info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events));
    EXPECT_TRUE(IsEqualGUID(DIID_DMSFlexGridEvents, events));
    kvcom::com_ptr<ITypeInfo> cls;
    ASSERT_EQ(S_OK, info->GetClassInfo(cls.put()));
    kvcom::com_ptr<ITypeLib> lib;
    UINT index = 0;
    ASSERT_EQ(S_OK, cls->GetContainingTypeLib(lib.put(), &index));
    kvcom::com_ptr<ITypeInfo> ev;
    ASSERT_EQ(S_OK, lib->GetTypeInfoOfGuid(DIID_DMSFlexGridEvents, ev.put()));
    struct Event {
        const wchar_t* name;
        DISPID id;
        std::vector<VARTYPE> args;
    };
    const Event expected[] = {{L"KeyDown", -602, {VT_PTR, VT_I2}},
                              {L"MouseDown", -605, {VT_I2, VT_I2, VT_I4, VT_I4}},
                              {L"MouseUp", -607, {VT_I2, VT_I2, VT_I4, VT_I4}}};
    for (const Event& e : expected) {
        MEMBERID id = DISPID_UNKNOWN;
        LPOLESTR n = const_cast<LPOLESTR>(e.name);
        ASSERT_EQ(S_OK, ev->GetIDsOfNames(&n, 1, &id));
        EXPECT_EQ(e.id, id);
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(S_OK, ev->GetTypeAttr(&attr));
        for (UINT f = 0; f < attr->cFuncs; ++f) {
            FUNCDESC* fd = nullptr;
            ASSERT_EQ(S_OK, ev->GetFuncDesc(f, &fd));
            if (fd->memid == e.id) {
                ASSERT_EQ(e.args.size(), static_cast<size_t>(fd->cParams));
                for (SHORT p = 0; p < fd->cParams; ++p)
                    EXPECT_EQ(e.args[p], fd->lprgelemdescParam[p].tdesc.vt);
                if (e.id == -602)
                    EXPECT_EQ(VT_I2, fd->lprgelemdescParam[0].tdesc.lptdesc->vt);
            }
            ev->ReleaseFuncDesc(fd);
        }
        ev->ReleaseTypeAttr(attr);
    }
}

TEST_F(Grid, LateBoundRowsCellsAddRemoveAndSortNumericDescending) {
    IDispatch* d = m_disp.get();
    Put(d, L"Cols", I4(3));
    Put(d, L"Rows", I4(1));
    Put(d, L"FixedRows", I4(0));
    Put(d, L"FixedCols", I4(0));
    EXPECT_EQ(1, GetLong(d, L"Rows"));
    // Row 0 by Text, the others by AddItem with tabs between the cells.
    Put(d, L"Row", I4(0));
    Put(d, L"Col", I4(1));
    Put(d, L"Text", Text(L"10"));
    const wchar_t* items[] = {L"b\t2", L"c\t33", L"d\t-4", L"e\t100"};
    for (const wchar_t* item : items) {
        kvcom::unique_variant t = Text(item);
        EXPECT_EQ(S_OK, Call(d, 66, DISPATCH_METHOD, {&t}).hr);
    }
    {
        kvcom::unique_variant t = Text(L"a\t7"), at = I4(1);
        EXPECT_EQ(S_OK, Call(d, 66, DISPATCH_METHOD, {&t, &at}).hr) << "AddItem with an index";
    }
    EXPECT_EQ(6, GetLong(d, L"Rows"));
    Put(d, L"Row", I4(1));
    Put(d, L"Col", I4(0));
    EXPECT_EQ(L"a", GetText(d));
    {
        kvcom::unique_variant at = I4(4);
        EXPECT_EQ(S_OK, Call(d, 67, DISPATCH_METHOD, {&at}).hr); // "d -4" goes
    }
    EXPECT_EQ(5, GetLong(d, L"Rows"));

    // Sort 4 on column 1 with a single selected row: every free row.
    Put(d, L"Row", I4(0));
    Put(d, L"Col", I4(1));
    Put(d, L"Sort", I2(4));
    const wchar_t* order[] = {L"100", L"33", L"10", L"7", L"2"};
    for (long r = 0; r < 5; ++r) {
        Put(d, L"Row", I4(r));
        EXPECT_EQ(order[r], GetText(d)) << "row " << r;
    }
    // A range Row..RowSel sorts only those rows.
    Put(d, L"Row", I4(2));
    Put(d, L"RowSel", I4(4));
    Put(d, L"Sort", I2(3));
    Put(d, L"Row", I4(2));
    EXPECT_EQ(L"2", GetText(d));
    Put(d, L"Row", I4(0));
    EXPECT_EQ(L"100", GetText(d)) << "rows outside the range stay";
}

TEST_F(Grid, EarlyBoundSizesFormatAndCellGeometryInTwips) {
    IMSFlexGrid* g = m_grid.get();
    ASSERT_EQ(S_OK, g->put_Cols(2));
    ASSERT_EQ(S_OK, g->put_Rows(3));
    ASSERT_EQ(S_OK, g->put_FixedRows(0));
    ASSERT_EQ(S_OK, g->put_FixedCols(0));
    ASSERT_EQ(S_OK, g->put_RowHeightMin(240));
    ASSERT_EQ(S_OK, g->put_ColWidth(0, 3000));
    ASSERT_EQ(S_OK, g->put_ColWidth(1, 12000));
    ASSERT_EQ(S_OK, g->put_RowHeight(1, 840));
    long v = 0;
    ASSERT_EQ(S_OK, g->get_RowHeight(0, &v));
    EXPECT_GE(v, 240) << "no row below RowHeightMin";
    ASSERT_EQ(S_OK, g->get_RowHeight(1, &v));
    EXPECT_EQ(840, v);
    ASSERT_EQ(S_OK, g->get_ColWidth(1, &v));
    EXPECT_EQ(12000, v);

    HDC screen = ::GetDC(nullptr);
    const int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX),
              dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    ASSERT_EQ(S_OK, g->put_Row(2));
    ASSERT_EQ(S_OK, g->put_Col(1));
    long left = 0, top = 0, width = 0, height = 0, row0 = 0;
    ASSERT_EQ(S_OK, g->get_CellLeft(&left));
    ASSERT_EQ(S_OK, g->get_CellTop(&top));
    ASSERT_EQ(S_OK, g->get_CellWidth(&width));
    ASSERT_EQ(S_OK, g->get_CellHeight(&height));
    ASSERT_EQ(S_OK, g->get_RowHeight(0, &row0));
    EXPECT_EQ(::MulDiv(3000, dpiX, 1440), ::MulDiv(left, dpiX, 1440));
    EXPECT_EQ(::MulDiv(row0, dpiY, 1440) + ::MulDiv(840, dpiY, 1440), ::MulDiv(top, dpiY, 1440));
    EXPECT_EQ(::MulDiv(12000, dpiX, 1440), ::MulDiv(width, dpiX, 1440));
    EXPECT_EQ(::MulDiv(row0, dpiY, 1440), ::MulDiv(height, dpiY, 1440));

    ASSERT_EQ(S_OK, g->put_CellFontBold(VARIANT_TRUE));
    ASSERT_EQ(S_OK, g->put_CellForeColor(RGB(255, 255, 255)));
    ASSERT_EQ(S_OK, g->put_CellBackColor(RGB(0, 128, 255)));
    ASSERT_EQ(S_OK, g->put_CellAlignment(1));
    ASSERT_EQ(S_OK, g->put_Col(0));
    VARIANT_BOOL bold = VARIANT_TRUE;
    OLE_COLOR back = 0;
    ASSERT_EQ(S_OK, g->get_CellFontBold(&bold));
    EXPECT_EQ(VARIANT_FALSE, bold) << "format is per cell";
    ASSERT_EQ(S_OK, g->put_Col(1));
    ASSERT_EQ(S_OK, g->get_CellFontBold(&bold));
    EXPECT_EQ(VARIANT_TRUE, bold);
    ASSERT_EQ(S_OK, g->get_CellBackColor(&back));
    EXPECT_EQ(RGB(0, 128, 255), back);
    short align = 0;
    ASSERT_EQ(S_OK, g->get_CellAlignment(&align));
    EXPECT_EQ(1, align);

    // A picture put by reference reads back as the same object.
    kvcom::com_ptr<IPictureDisp> picture = SolidPicture(8, 8, RGB(255, 0, 0));
    ASSERT_TRUE(picture);
    ASSERT_EQ(S_OK, g->putref_CellPicture(picture.get()));
    kvcom::com_ptr<IPictureDisp> back_picture;
    ASSERT_EQ(S_OK, g->get_CellPicture(back_picture.put()));
    EXPECT_EQ(picture.get(), back_picture.get());

    // Setting Row or Col makes the current cell the whole selection.
    ASSERT_EQ(S_OK, g->put_RowSel(0));
    ASSERT_EQ(S_OK, g->put_ColSel(0));
    ASSERT_EQ(S_OK, g->put_Row(1));
    long sel = -1;
    ASSERT_EQ(S_OK, g->get_RowSel(&sel));
    EXPECT_EQ(1, sel);
}

// Each bad call: the failure code, with a description, from both bindings;
// the grid's rows, current cell and texts stay as they were.
TEST_F(Grid, BadInputFailsWithErrorInfoAndChangesNothing) {
    IMSFlexGrid* g = m_grid.get();
    ASSERT_EQ(S_OK, g->put_Cols(2));
    ASSERT_EQ(S_OK, g->put_Rows(3));
    ASSERT_EQ(S_OK, g->put_FixedRows(1));
    ASSERT_EQ(S_OK, g->put_FixedCols(0));
    ASSERT_EQ(S_OK, g->put_Row(1));
    ASSERT_EQ(S_OK, g->put_Col(1));
    kvcom::unique_bstr keep(L"kept");
    ASSERT_EQ(S_OK, g->put_Text(keep.get()));

    kvcom::com_ptr<IPictureDisp> emptyPicture;
    PICTDESC none{sizeof none, PICTYPE_NONE};
    ASSERT_EQ(S_OK,
              ::OleCreatePictureIndirect(&none, IID_IPictureDisp, TRUE, emptyPicture.put_void()));

    const kvcom::unique_variant i99 = I4(99), im1 = I4(-1), i0 = I4(0), i1 = I4(1), i2 = I4(2),
                                im5 = I4(-5), word = Text(L"abc"), item = Text(L"x"), s12 = I2(12),
                                s9 = I2(9), emptyPic = Dispatch(emptyPicture.get()),
                                nothing = Dispatch(nullptr);
    struct Case {
        const char* what;
        DISPID id;
        WORD flags;
        std::vector<const kvcom::unique_variant*> args;
        HRESULT expected;
    };
    const Case cases[] = {
        {"Row past the last row",
         10,
         DISPATCH_PROPERTYPUT,
         {&i99},
         CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"Col below 0", 11, DISPATCH_PROPERTYPUT, {&im1}, CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"RowSel past the last row",
         12,
         DISPATCH_PROPERTYPUT,
         {&i99},
         CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"ColSel past the last column",
         13,
         DISPATCH_PROPERTYPUT,
         {&i2},
         CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"ColWidth of a missing column",
         57,
         DISPATCH_PROPERTYGET,
         {&i99},
         CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"RowHeight of a missing row",
         58,
         DISPATCH_PROPERTYPUT,
         {&i99, &i1},
         CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"RowIsVisible of a missing row",
         85,
         DISPATCH_PROPERTYGET,
         {&i99},
         CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"RemoveItem of a missing row",
         67,
         DISPATCH_METHOD,
         {&i99},
         CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"RemoveItem of a fixed row", 67, DISPATCH_METHOD, {&i0}, CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"AddItem at a text index", 66, DISPATCH_METHOD, {&item, &word}, DISP_E_TYPEMISMATCH},
        {"AddItem past the end",
         66,
         DISPATCH_METHOD,
         {&item, &i99},
         CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"RowHeight below -1", 58, DISPATCH_PROPERTYPUT, {&i1, &im5}, CTL_E_INVALIDPROPERTYVALUE},
        {"Rows as a word", 4, DISPATCH_PROPERTYPUT, {&word}, DISP_E_TYPEMISMATCH},
        {"ColWidth without its index", 57, DISPATCH_PROPERTYGET, {}, DISP_E_BADPARAMCOUNT},
        {"a dispatch id the grid lacks", 999, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
        {"Rows 0", 4, DISPATCH_PROPERTYPUT, {&i0}, CTL_E_INVALIDPROPERTYVALUE},
        {"FixedRows as many as Rows", 6, DISPATCH_PROPERTYPUT, {&i99}, CTL_E_INVALIDPROPERTYVALUE},
        {"TopRow in the fixed rows", 8, DISPATCH_PROPERTYPUT, {&i0}, CTL_E_INVALIDPROPERTYVALUE},
        {"CellAlignment 12", 40, DISPATCH_PROPERTYPUT, {&s12}, CTL_E_INVALIDPROPERTYVALUE},
        {"Sort 9", 46, DISPATCH_PROPERTYPUT, {&s9}, CTL_E_INVALIDPROPERTYVALUE},
        {"ScrollBars 9", 26, DISPATCH_PROPERTYPUT, {&s9}, CTL_E_INVALIDPROPERTYVALUE},
        {"SelectionMode 9", 209, DISPATCH_PROPERTYPUT, {&s9}, CTL_E_INVALIDPROPERTYVALUE},
        {"CellPicture of nothing", 42, DISPATCH_PROPERTYPUTREF, {&nothing}, CTL_E_INVALIDPICTURE},
        {"CellPicture of an empty picture",
         42,
         DISPATCH_PROPERTYPUTREF,
         {&emptyPic},
         CTL_E_INVALIDPICTURE},
    };
    for (const Case& c : cases) {
        std::initializer_list<const kvcom::unique_variant*> none_args{};
        CallResult r;
        switch (c.args.size()) {
        case 1:
            r = Call(m_disp.get(), c.id, c.flags, {c.args[0]});
            break;
        case 2:
            r = Call(m_disp.get(), c.id, c.flags, {c.args[0], c.args[1]});
            break;
        default:
            r = Call(m_disp.get(), c.id, c.flags, none_args);
        }
        EXPECT_TRUE(FAILED(r.hr)) << c.what;
        EXPECT_EQ(c.expected, r.code) << c.what;
        EXPECT_FALSE(r.description.empty()) << c.what << ": no error description";
        long rows = 0, row = 0, col = 0;
        ASSERT_EQ(S_OK, g->get_Rows(&rows));
        ASSERT_EQ(S_OK, g->get_Row(&row));
        ASSERT_EQ(S_OK, g->get_Col(&col));
        EXPECT_EQ(3, rows) << c.what;
        EXPECT_EQ(1, row) << c.what;
        EXPECT_EQ(1, col) << c.what;
    }
    kvcom::unique_bstr text;
    ASSERT_EQ(S_OK, g->get_Text(text.put()));
    EXPECT_STREQ(L"kept", text.c_str());

    // Early-bound: the method's own code and the thread's error info.
    struct Early {
        const char* what;
        HRESULT (*call)(IMSFlexGrid*);
        HRESULT expected;
    };
    const Early early[] = {
        {"put_Row(99)", [](IMSFlexGrid* x) { return x->put_Row(99); },
         CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"RemoveItem(1) of the last free row",
         [](IMSFlexGrid* x) {
             x->put_Rows(2);
             return x->RemoveItem(1);
         },
         CTL_E_ILLEGALFUNCTIONCALL},
        {"putref_CellPicture(nullptr)",
         [](IMSFlexGrid* x) { return x->putref_CellPicture(nullptr); }, CTL_E_INVALIDPICTURE},
        {"get_ColWidth(5)",
         [](IMSFlexGrid* x) {
             long v = 0;
             return x->get_ColWidth(5, &v);
         },
         CTL_E_INVALIDPROPERTYARRAYINDEX},
    };
    kvcom::com_ptr<ISupportErrorInfo> support;
    ASSERT_EQ(S_OK, m_grid.query(support));
    EXPECT_EQ(S_OK, support->InterfaceSupportsErrorInfo(IID_IMSFlexGrid));
    for (const Early& e : early) {
        ::SetErrorInfo(0, nullptr);
        EXPECT_EQ(e.expected, e.call(g)) << e.what;
        kvcom::com_ptr<IErrorInfo> info;
        ASSERT_EQ(S_OK, ::GetErrorInfo(0, info.put())) << e.what;
        kvcom::unique_bstr description;
        ASSERT_EQ(S_OK, info->GetDescription(description.put()));
        EXPECT_GT(description.length(), 0u) << e.what;
    }
}

} // namespace
