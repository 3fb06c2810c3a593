// The operations the format windows call, by dispid, with their results.
#include "KitTestSupport.h"

#include <olectl.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace kittest;
using kvcom::com_ptr;

namespace {

// Drives the display controls through IDispatch with raw dispids and checks each result code,
// value type and value read back. Each test gets a control from CreateControl, takes sub-objects
// from it by property get, and then writes and reads through Put, Get and Call. CheckMeter holds
// the checks that the bar and gauge tests share, while the graph test builds up one control step
// by step, so its later blocks depend on what earlier ones left in the collections. The last two
// tests leave the dispatch results behind and look at what a picture draws and at the text of a
// log file.
double AsDouble(const kvcom::unique_variant& v) {
    VARIANT d;
    ::VariantInit(&d);
    EXPECT_EQ(Hr{S_OK}, Hr{::VariantChangeType(&d, const_cast<VARIANT*>(v.get()), 0, VT_R8)});
    return d.dblVal;
}

// Hands back the bare HRESULT and drops the result, for calls that are meant to fail. Get and Call
// record a test failure on anything but S_OK, so they cannot be used to expect DISP_E_BADINDEX or
// DISP_E_MEMBERNOTFOUND.
HRESULT Status(IDispatch* d, DISPID id, WORD flags,
               std::initializer_list<const kvcom::unique_variant*> args = {}) {
    kvcom::unique_variant r;
    return Invoke(d, id, flags, args, &r);
}

// A meter's shared members: value, scale and its sub-objects, pointers.
void CheckMeter(IDispatch* meter) {
    const auto offScale = R8(250.5);
    // A failed ASSERT in this helper only leaves CheckMeter; the calling test still goes on with
    // its own checks.
    ASSERT_EQ(Hr{S_OK}, Hr{Put(meter, 257, offScale)});
    kvcom::unique_variant value = Get(meter, 257);
    EXPECT_EQ(value.get()->vt, VT_R8);
    // An exact comparison is right here because 250.5 has an exact binary form.
    EXPECT_EQ(value.get()->dblVal, 250.5);

    com_ptr<IDispatch> scale = Object(meter, 258);
    ASSERT_TRUE(scale);
    const auto low = R8(-40), high = R8(215);
    // Dispid 14 works both ways: with two arguments it sets the range, and the property get
    // without arguments below returns that range.
    Call(scale.get(), 14, {&low, &high});
    kvcom::unique_variant range = Get(scale.get(), 14); // what the range was set to
    // This has to be fatal, since parray on the next line is only meaningful when the variant
    // holds an array.
    ASSERT_EQ(range.get()->vt, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(range.get()->parray->rgsabound[0].cElements, 2u);
    const auto caption = Text(L"Coolant"), format = Text(L".#"), color = I4(RGB(29, 67, 109));
    EXPECT_EQ(Hr{S_OK}, Hr{Put(scale.get(), DISPID_CAPTION, caption)});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(scale.get(), 11, format)});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(scale.get(), 17, color)});
    EXPECT_STREQ(Get(scale.get(), DISPID_CAPTION).get()->bstrVal, L"Coolant");
    EXPECT_STREQ(Get(scale.get(), 11).get()->bstrVal, L".#");
    // RGB yields an unsigned COLORREF, here 0x006D431D, and is cast to LONG so that both sides of
    // the comparison are signed.
    EXPECT_EQ(Get(scale.get(), 17).get()->lVal, static_cast<LONG>(RGB(29, 67, 109)));
    for (DISPID sub : {12, 10}) {
        com_ptr<IDispatch> s = Object(scale.get(), sub);
        ASSERT_TRUE(s) << sub;
        EXPECT_EQ(Hr{S_OK}, Hr{Put(s.get(), 3, Bool(true))});
        EXPECT_EQ(Get(s.get(), 3).get()->boolVal, VARIANT_TRUE);
    }

    com_ptr<IDispatch> pointers = Object(meter, 260);
    ASSERT_TRUE(pointers);
    const auto one = R8(1.0), two = R8(2.0), three = R8(3.0);
    // The index goes in as VT_R8, so the collection must take 1.0 as index 1; the graph's
    // collections below are indexed with VT_I2.
    com_ptr<IDispatch> first = ObjectResult(Call(pointers.get(), DISPID_VALUE, {&one}));
    ASSERT_TRUE(first);
    // A meter starts with exactly one pointer, so index 2 must fail now and succeed once the two
    // calls of dispid 258 have added pointers 2 and 3.
    EXPECT_EQ(Hr{DISP_E_BADINDEX}, Hr{Status(pointers.get(), DISPID_VALUE,
                                             DISPATCH_METHOD | DISPATCH_PROPERTYGET, {&two})});
    com_ptr<IDispatch> marker2 = ObjectResult(Call(pointers.get(), 258));
    com_ptr<IDispatch> marker3 = ObjectResult(Call(pointers.get(), 258));
    ASSERT_TRUE(marker2 && marker3);
    // Compares interface pointers, not contents: looking an item up must return the same IDispatch
    // pointer that adding it returned.
    EXPECT_EQ(ObjectResult(Call(pointers.get(), DISPID_VALUE, {&two})).get(), marker2.get());
    EXPECT_EQ(ObjectResult(Call(pointers.get(), DISPID_VALUE, {&three})).get(), marker3.get());
    EXPECT_EQ(Hr{S_OK}, Hr{Put(marker2.get(), 7, Bool(false))});
    EXPECT_EQ(Get(marker2.get(), 7).get()->boolVal, VARIANT_FALSE);
    for (DISPID p : {6, 9, 2, 4, 8}) {
        // Each property gets a value made from its own dispid, for instance 60 for dispid 6 and 90
        // for dispid 9, and is read back before the next is written.
        EXPECT_EQ(Hr{S_OK}, Hr{Put(marker3.get(), p, I4(p * 10))});
        EXPECT_EQ(Get(marker3.get(), p).get()->lVal, p * 10);
    }

    // Stock colours and the font object.
    EXPECT_EQ(Hr{S_OK}, Hr{Put(meter, DISPID_BACKCOLOR, I4(RGB(1, 2, 3)))});
    EXPECT_EQ(Get(meter, DISPID_BACKCOLOR).get()->lVal, static_cast<LONG>(RGB(1, 2, 3)));
    com_ptr<IDispatch> font = Object(meter, DISPID_FONT);
    ASSERT_TRUE(font);
    kvcom::unique_variant size;
    size.get()->vt = VT_CY;
    // VT_CY counts in ten-thousandths, so 120000 is a font size of 12.
    size.get()->cyVal.int64 = 120000;
    EXPECT_EQ(Hr{S_OK}, Hr{Put(font.get(), 2, size)});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(font.get(), 3, Bool(true))});
    EXPECT_EQ(Get(font.get(), 2).get()->cyVal.int64, 120000);

    // The look method, and what the stand-in does not know.
    const auto look = I4(11);
    Call(meter, 267, {&look});
    EXPECT_EQ(Hr{DISP_E_MEMBERNOTFOUND}, Hr{Status(meter, 4242, DISPATCH_PROPERTYGET)});
    EXPECT_EQ(Hr{DISP_E_MEMBERNOTFOUND},
              Hr{Invoke(meter, 258, DISPATCH_PROPERTYPUT, {&look})}); // read-only
}

TEST_F(KitTest, BarOperationsAndTheirResults) {
    com_ptr<IDispatch> bar = CreateControl(CLSID_Bar, DIID__DBar);
    ASSERT_TRUE(bar);
    CheckMeter(bar.get());
    // Object 261 belongs to the bar alone; the gauge test expects DISP_E_MEMBERNOTFOUND for the
    // same dispid.
    com_ptr<IDispatch> part = Object(bar.get(), 261);
    ASSERT_TRUE(part);
    for (DISPID p : {8, 2, 6, 4}) {
        EXPECT_EQ(Hr{S_OK}, Hr{Put(part.get(), p, I4(p))});
        EXPECT_EQ(Get(part.get(), p).get()->lVal, p);
    }
    EXPECT_EQ(Hr{S_OK}, Hr{Put(bar.get(), DISPID_FORECOLOR, I4(RGB(0, 0, 255)))});
    EXPECT_EQ(Get(bar.get(), DISPID_FORECOLOR).get()->lVal, static_cast<LONG>(RGB(0, 0, 255)));
}

TEST_F(KitTest, GaugeOperationsAndTheirResults) {
    com_ptr<IDispatch> gauge = CreateControl(CLSID_Gauge, DIID__DGauge);
    ASSERT_TRUE(gauge);
    CheckMeter(gauge.get());
    EXPECT_EQ(Hr{DISP_E_MEMBERNOTFOUND}, Hr{Status(gauge.get(), 261, DISPATCH_PROPERTYGET)});
}

TEST_F(KitTest, LabelPropertiesAndLook) {
    com_ptr<IDispatch> label = CreateControl(CLSID_Label, DIID__DLabel);
    ASSERT_TRUE(label);
    const auto look = I4(17);
    // The look is applied first, so the values read back at the end are those written after it.
    Call(label.get(), 15, {&look});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(label.get(), 5, I4(0x0080FFFF))});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(label.get(), 6, I4(0x00FFFFFF))});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(label.get(), 1, I4(3))});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(label.get(), 3, Text(L"ON"))});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(label.get(), 4, Text(L"ON"))});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(label.get(), 2, Bool(true))});
    // Reading starts only when all six properties are written, so a later put that disturbed an
    // earlier value would show here.
    EXPECT_EQ(Get(label.get(), 5).get()->lVal, 0x0080FFFF);
    EXPECT_EQ(Get(label.get(), 6).get()->lVal, 0x00FFFFFF);
    EXPECT_EQ(Get(label.get(), 1).get()->lVal, 3);
    EXPECT_STREQ(Get(label.get(), 3).get()->bstrVal, L"ON");
    EXPECT_STREQ(Get(label.get(), 4).get()->bstrVal, L"ON");
    EXPECT_EQ(Get(label.get(), 2).get()->boolVal, VARIANT_TRUE);
}

// The blocks share state and must keep their order: the plots collection is emptied before the
// plot for the point calls is added, and axes 1 and 2 from the first block are used again further
// down.
TEST_F(KitTest, GraphHoldsAxesAndAPlotAfterInitNewAndItsCollectionsWork) {
    com_ptr<IDispatch> graph = CreateControl(CLSID_Graph, DIID__DGraph);
    ASSERT_TRUE(graph);
    for (DISPID p : {1, 22, 38, 6}) {
        EXPECT_EQ(Hr{S_OK}, Hr{Put(graph.get(), p, I4(p + 1))});
        EXPECT_EQ(Get(graph.get(), p).get()->lVal, p + 1);
    }
    com_ptr<IDispatch> axes = Object(graph.get(), 11), plots = Object(graph.get(), 10),
                       cursors = Object(graph.get(), 15), notes = Object(graph.get(), 39);
    ASSERT_TRUE(axes && plots && cursors && notes);
    const auto i1 = I2(1), i2 = I2(2), i3 = I2(3);
    const WORD call = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    // CreateControl has already called InitNew, and that alone must give two axes and one plot.
    // Index 3 on the axes and index 2 on the plots are therefore the first ones out of range.
    EXPECT_EQ(Hr{S_OK}, Hr{Status(axes.get(), 0, call, {&i1})});
    EXPECT_EQ(Hr{S_OK}, Hr{Status(axes.get(), 0, call, {&i2})});
    EXPECT_EQ(Hr{DISP_E_BADINDEX}, Hr{Status(axes.get(), 0, call, {&i3})});
    com_ptr<IDispatch> plot1 = ObjectResult(Call(plots.get(), 0, {&i1}));
    ASSERT_TRUE(plot1);
    EXPECT_EQ(Hr{DISP_E_BADINDEX}, Hr{Status(plots.get(), 0, call, {&i2})});

    // Added items come at the next index; removal by index and of all.
    com_ptr<IDispatch> plot2 = ObjectResult(Call(plots.get(), 258));
    ASSERT_TRUE(plot2);
    EXPECT_EQ(ObjectResult(Call(plots.get(), 0, {&i2})).get(), plot2.get());
    // Removing item 1 closes the gap: plot2 moves from index 2 to index 1, which the next line
    // checks by pointer.
    Call(plots.get(), 257, {&i1});
    EXPECT_EQ(ObjectResult(Call(plots.get(), 0, {&i1})).get(), plot2.get());
    Call(plots.get(), 259);
    EXPECT_EQ(Hr{DISP_E_BADINDEX}, Hr{Status(plots.get(), 0, call, {&i1})});

    // A plot's points: scalars, arrays, replace, clear; its axis by object.
    com_ptr<IDispatch> plot = ObjectResult(Call(plots.get(), 258));
    const auto x = R8(1.5), y = R8(2.5);
    // Call itself expects S_OK, so each of these lines is a check of its result code even where
    // the returned variant is ignored.
    Call(plot.get(), 23, {&x, &y});
    SAFEARRAY* xs = ::SafeArrayCreateVector(VT_R8, 0, 3);
    SAFEARRAY* ys = ::SafeArrayCreateVector(VT_R8, 0, 3);
    for (LONG i = 0; i < 3; ++i) {
        // SafeArrayPutElement copies from an address and expects the array's element type there,
        // hence the two double locals. The arrays become x = 0, 1, 2 and y = 0, 2, 4.
        double a = i, b = i * 2;
        ::SafeArrayPutElement(xs, &i, &a);
        ::SafeArrayPutElement(ys, &i, &b);
    }
    kvcom::unique_variant ax, ay;
    // From here the variants own the arrays, so nothing in this test destroys xs or ys itself.
    ax.get()->vt = VT_ARRAY | VT_R8;
    ax.get()->parray = xs;
    ay.get()->vt = VT_ARRAY | VT_R8;
    ay.get()->parray = ys;
    // The same two variants serve both calls, because Invoke passes shallow copies and never
    // clears them.
    Call(plot.get(), 23, {&ax, &ay});
    Call(plot.get(), 21, {&ax, &ay});
    Call(plot.get(), 19);
    com_ptr<IDispatch> yAxis = ObjectResult(Call(axes.get(), 0, {&i2}));
    kvcom::unique_variant axisRef;
    axisRef.get()->vt = VT_DISPATCH;
    axisRef.get()->pdispVal = yAxis.get();
    // A VT_DISPATCH variant owns a reference of its own. Without this AddRef, clearing axisRef
    // would release the reference that yAxis still counts on.
    yAxis.get()->AddRef();
    // The object is set with the plain property put flag, not DISPATCH_PROPERTYPUTREF, so the plot
    // has to accept an object that way.
    EXPECT_EQ(Hr{S_OK}, Hr{Put(plot.get(), 13, axisRef)});
    EXPECT_EQ(Get(plot.get(), 13).get()->pdispVal, yAxis.get());
    EXPECT_EQ(Hr{S_OK}, Hr{Put(plot.get(), 4, I2(1))});
    EXPECT_EQ(Get(plot.get(), 4).get()->iVal, 1);
    const auto lo = R8(0), hi = R8(60);
    // The axis lives in a temporary com_ptr, which lasts until the end of this statement and so
    // outlives the call.
    Call(ObjectResult(Call(axes.get(), 0, {&i1})).get(), 14, {&lo, &hi});
    com_ptr<IDispatch> ticks = Object(yAxis.get(), 10);
    ASSERT_TRUE(ticks);
    EXPECT_EQ(Hr{S_OK}, Hr{Put(ticks.get(), 13, Bool(true))});

    // Cursors by index or name; positions read back as VT_R8.
    com_ptr<IDispatch> a = ObjectResult(Call(cursors.get(), 258));
    ASSERT_TRUE(a);
    EXPECT_EQ(Hr{S_OK}, Hr{Put(a.get(), 10, Text(L"A"))});
    // The two positions go in as VT_I4 12 and as the text 3.25, yet both must come back as VT_R8,
    // 12.0 and 3.25. The cursor has to convert them, not keep the variant it was given.
    EXPECT_EQ(Hr{S_OK}, Hr{Put(a.get(), 1, I4(12))});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(a.get(), 2, Text(L"3.25"))});
    const auto byName = Text(L"A");
    EXPECT_EQ(ObjectResult(Call(cursors.get(), 0, {&byName})).get(), a.get());
    kvcom::unique_variant cx = Get(a.get(), 1), cy = Get(a.get(), 2);
    EXPECT_EQ(cx.get()->vt, VT_R8);
    EXPECT_EQ(cx.get()->dblVal, 12.0);
    EXPECT_EQ(cy.get()->vt, VT_R8);
    EXPECT_EQ(cy.get()->dblVal, 3.25);
    const auto unknownName = Text(L"Z");
    // An unknown name must give the same error as an index out of range.
    EXPECT_EQ(Hr{DISP_E_BADINDEX}, Hr{Status(cursors.get(), 0, call, {&unknownName})});

    // An annotation and its caption object.
    com_ptr<IDispatch> note = ObjectResult(Call(notes.get(), 258));
    ASSERT_TRUE(note);
    const auto zero = I4(0);
    Call(note.get(), 10, {&zero});
    com_ptr<IDispatch> captionObject = Object(note.get(), 6);
    ASSERT_TRUE(captionObject);
    const auto ax8 = R8(10), ay8 = R8(20);
    Call(captionObject.get(), 8, {&ax8, &ay8});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(captionObject.get(), 1, Text(L"12.5 kPa"))});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(captionObject.get(), 4, I4(2))});
    EXPECT_STREQ(Get(captionObject.get(), 1).get()->bstrVal, L"12.5 kPa");
}

// One control and the dispid of its picture method, which is not the same for all: 271 for the two
// meters, 19 for the label and 23 for the graph.
struct PictureCase {
    const char* name;
    const CLSID* clsid;
    const IID* diid;
    DISPID method;
};

TEST_F(KitTest, PictureMethodsReturnAnEnhancedMetafileOfTheControl) {
    const PictureCase cases[] = {
        {"bar", &CLSID_Bar, &DIID__DBar, 271},
        {"gauge", &CLSID_Gauge, &DIID__DGauge, 271},
        {"label", &CLSID_Label, &DIID__DLabel, 19},
        {"graph", &CLSID_Graph, &DIID__DGraph, 23},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        com_ptr<IDispatch> d = CreateControl(*c.clsid, *c.diid);
        ASSERT_TRUE(d);
        com_ptr<IDispatch> pictureObject = ObjectResult(Call(d.get(), c.method));
        ASSERT_TRUE(pictureObject);
        com_ptr<IPicture> picture;
        ASSERT_EQ(Hr{S_OK}, Hr{pictureObject->QueryInterface(IID_IPicture, picture.put_void())});
        SHORT type = 0;
        EXPECT_EQ(Hr{S_OK}, Hr{picture->get_Type(&type)});
        EXPECT_EQ(type, PICTYPE_ENHMETAFILE);
        OLE_XSIZE_HIMETRIC w = 0;
        OLE_YSIZE_HIMETRIC h = 0;
        picture->get_Width(&w);
        picture->get_Height(&h);
        // The extents must be positive before they are used below as the source rectangle for
        // Render.
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        // Rendered as the callers do it: from the bottom row upward.
        HDC dc = ::CreateCompatibleDC(nullptr);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = 80;
        // The negative height makes a top-down bitmap, so row 0 in memory is the top row of the 80
        // by 60 box.
        bi.bmiHeader.biHeight = -60;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bmp = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The bitmap the DC came with is kept so it can be selected back before bmp is deleted; a
        // bitmap still selected into a DC cannot be deleted.
        HGDIOBJ old = ::SelectObject(dc, bmp);
        // At 32 bits a row is 320 bytes without padding, 19200 bytes in all. The fill marks every
        // pixel as 0x5A5A5A, so whatever Render leaves alone can be told apart.
        std::memset(bits, 0x5A, 80 * 60 * 4);
        EXPECT_EQ(Hr{S_OK}, Hr{picture->Render(dc, 0, 0, 80, 60, 0, h - 1, w, -h, nullptr)});
        ::GdiFlush();
        // The pixels are read only after GdiFlush, because GDI may batch drawing calls and the DIB
        // memory could otherwise lag behind.
        const auto* px = static_cast<const DWORD*>(bits);
        int changed = 0;
        for (int i = 0; i < 80 * 60; ++i)
            changed += (px[i] & 0xFFFFFF) != 0x5A5A5A;
        // The mask drops the unused top byte of each pixel. More than 2400 of the 4800 pixels must
        // differ from the fill, so a picture drawn outside the box or only in a corner fails.
        EXPECT_GT(changed, 80 * 60 / 2) << "the picture covers the box";
        ::SelectObject(dc, old);
        ::DeleteObject(bmp);
        ::DeleteDC(dc);
        OLE_HANDLE handle = 0;
        ASSERT_EQ(Hr{S_OK}, Hr{picture->get_Handle(&handle)});
        // OLE_HANDLE is a 32-bit integer, so it is widened to pointer size before it becomes a
        // handle.
        HENHMETAFILE emf = reinterpret_cast<HENHMETAFILE>(static_cast<UINT_PTR>(handle));
        // With no buffer the function returns the size needed, which is zero for an invalid
        // handle.
        EXPECT_GT(::GetEnhMetaFileBits(emf, 0, nullptr), 0u);
        // The caller deletes the handle; the picture does not own it.
        EXPECT_TRUE(::DeleteEnhMetaFile(emf));
    }
}

TEST_F(KitTest, TheTestSwitchLogsEveryCall) {
    wchar_t dir[MAX_PATH], path[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    ::GetTempFileNameW(dir, L"kit", 0, path);
    ::DeleteFileW(path);
    ::SetEnvironmentVariableW(L"KV_DISPLAYKIT_LOG", path);
    // GetTempFileNameW creates the file it names, so it was deleted first and the log starts from
    // nothing. The variable is also set before the control exists, and the expected text shows
    // that creation and InitNew add no lines.
    com_ptr<IDispatch> bar = CreateControl(CLSID_Bar, DIID__DBar);
    Put(bar.get(), 257, R8(42.5));
    com_ptr<IDispatch> scale = Object(bar.get(), 258);
    const auto low = R8(0), high = R8(100);
    Call(scale.get(), 14, {&low, &high});
    Put(scale.get(), DISPID_CAPTION, Text(L"RPM"));
    ::SetEnvironmentVariableW(L"KV_DISPLAYKIT_LOG", nullptr);
    // The bar is the same live object as before, so clearing the variable must take effect without
    // creating the control again.
    Put(bar.get(), 257, R8(1)); // not logged any more

    std::ifstream in(std::string(path, path + wcslen(path)), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    // A line holds the object, the dispid, the Invoke flags and then each argument as type:value
    // in declared order. In the first, 4 is DISPATCH_PROPERTYPUT and 5 is VT_R8; in the third, 3
    // is method and property get together, as Call passes them. DISPID_CAPTION appears as -518 and
    // VT_BSTR as 8.
    EXPECT_EQ(all.str(), "bar 257 4 5:42.5\n"
                         "bar 258 2\n"
                         "scale 14 3 5:0 5:100\n"
                         "scale -518 4 8:RPM\n");
    // The stream is closed first because Windows will not normally delete a file that is still
    // open.
    in.close();
    ::DeleteFileW(path);
}

} // namespace
