// The controls hosted as the format windows host them: a host window with
// the window's key as id (atl.dll's "AtlAxWin" and our own), the control
// created from its class id, its events advised, attached; found again by
// WM_ATLGETCONTROL; painting its own window; mouse-up and cursor events.
#include "KitTestSupport.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/SystemAtl.h"
#include "kvcom/Advise.h"
#include "kvcom/ComObject.h"
#include "kvtesting/Artifacts.h"

#include <string>
#include <tuple>

using namespace kittest;
using kvcom::com_ptr;

namespace {

// One event as the sink saw it. types and numbers run side by side in the declared order of the
// arguments, so numbers[1] belongs to types[1]; types keeps the raw variant type, with VT_BYREF
// where the control passed a reference.
struct Fired {
    DISPID id;
    std::vector<VARTYPE> types;
    std::vector<double> numbers; // each argument as a number (references read through)
};

class RecordingSink : public kvcom::ComObject<RecordingSink, IDispatch> {
public:
    // Must be set before the sink is advised: a connection point asks its sink for the event
    // interface, and QueryInterface below grants that only for this id.
    IID events = IID_NULL;
    std::vector<Fired> fired;
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out && IsEqualIID(iid, events)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return ComObject::QueryInterface(iid, out);
    }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        Fired f{id, {}, {}};
        // rgvarg holds the arguments last first, so counting down restores the declared order. A
        // right mouse-up with shift at (12, 34) arrives with 34 in rgvarg[0] and 2 in rgvarg[3]
        // and is recorded as {2, 1, 12, 34}. i stays one above the index because it is unsigned
        // and a test for i >= 0 would not end the loop.
        for (UINT i = p->cArgs; i > 0; --i) {
            VARIANT& a = p->rgvarg[i - 1];
            f.types.push_back(a.vt);
            VARIANT d;
            ::VariantInit(&d);
            VARIANT* src = &a;
            if (a.vt == (VT_BYREF | VT_VARIANT))
                src = a.pvarVal;
            double n = 0;
            // References are read now, during the call, since what they point at is the caller's
            // and may be gone once Invoke returns. A true boolean comes out as -1, the value of
            // VARIANT_TRUE.
            if (src->vt == (VT_BYREF | VT_I2))
                n = *src->piVal;
            else if (src->vt == (VT_BYREF | VT_BOOL))
                n = *src->pboolVal;
            else if (SUCCEEDED(::VariantChangeType(&d, src, 0, VT_R8)))
                n = d.dblVal;
            // An argument that does not convert is recorded as 0, so that the positions of the
            // later ones still match.
            f.numbers.push_back(n);
        }
        fired.push_back(f);
        return S_OK;
    }
};

// One control class under test. The ids are held by address, and Prepare compares those addresses,
// not the ids themselves, so clsid must point at the same CLSID_ constant.
struct Kind {
    const char* name;
    const CLSID* clsid;
    const IID* diid;
    const IID* events;
};

// The order matters in one place: the cursor test takes the graph as kKinds[3].
const Kind kKinds[] = {
    {"bar", &CLSID_Bar, &DIID__DBar, &DIID__DBarEvents},
    {"gauge", &CLSID_Gauge, &DIID__DGauge, &DIID__DGaugeEvents},
    {"label", &CLSID_Label, &DIID__DLabel, &DIID__DLabelEvents},
    {"graph", &CLSID_Graph, &DIID__DGraph, &DIID__DGraphEvents},
};

// Each control set up so that its picture shows what it holds.
void Prepare(const Kind& k, IDispatch* d) {
    if (k.clsid == &CLSID_Bar || k.clsid == &CLSID_Gauge) {
        com_ptr<IDispatch> scale = Object(d, 258);
        const auto lo = R8(0), hi = R8(100);
        Call(scale.get(), 14, {&lo, &hi});
        Put(scale.get(), DISPID_CAPTION, Text(L"Engine RPM"));
        Put(d, 257, R8(75));
        Put(d, DISPID_FORECOLOR, I4(RGB(0, 0, 255)));
        Put(d, DISPID_BACKCOLOR, I4(RGB(255, 255, 255)));
    } else if (k.clsid == &CLSID_Label) {
        Put(d, 3, Text(L"ON"));
        Put(d, 4, Text(L"ON"));
        // A COLORREF has red in its low byte: 0x0080FFFF is red 0xFF, green 0xFF, blue 0x80, the
        // RGB(255, 255, 0x80) the hosting test counts once member 2 is set to true.
        Put(d, 5, I4(0x0080FFFF));
        Put(d, 6, I4(0x00FFFFFF));
        Put(d, 2, Bool(true));
    } else {
        com_ptr<IDispatch> plots = Object(d, 10), axes = Object(d, 11), cursors = Object(d, 15);
        const auto one = I2(1), two = I2(2), lo = R8(0), hi = R8(100);
        // Collections count from 1. Both axes get 0 to 100, so that a position in axis units is
        // also a percentage of the plot area, which the cursor test's arithmetic relies on.
        Call(ObjectResult(Call(axes.get(), 0, {&one})).get(), 14, {&lo, &hi});
        Call(ObjectResult(Call(axes.get(), 0, {&two})).get(), 14, {&lo, &hi});
        Put(Object(ObjectResult(Call(axes.get(), 0, {&one})).get(), 10).get(), 13, Bool(true));
        com_ptr<IDispatch> plot = ObjectResult(Call(plots.get(), 0, {&one}));
        Put(plot.get(), 14, I4(RGB(0, 255, 0)));
        // Eleven points at X 0, 10 and so on up to 100, with Y going 20, 80, 20: a zigzag of ten
        // strokes across the whole width, long enough for the green pixels the hosting test
        // counts.
        for (int i = 0; i <= 10; ++i) {
            const auto x = R8(i * 10), y = R8(i % 2 ? 80 : 20);
            Call(plot.get(), 23, {&x, &y});
        }
        // The first cursor added, hence item 1 of the collection. At (50, 50) it stands in the
        // middle of the plot area, where the cursor test presses the mouse.
        com_ptr<IDispatch> cursor = ObjectResult(Call(cursors.get(), 258));
        Put(cursor.get(), 1, R8(50));
        Put(cursor.get(), 2, R8(50));
    }
}

// The window's pixels, kept as a bitmap among the run's artifacts.
std::vector<COLORREF> Shoot(HWND w, const std::string& name, int& width, int& height) {
    RECT rc{};
    ::GetClientRect(w, &rc);
    width = rc.right;
    height = rc.bottom;
    HDC dc = ::GetDC(w);
    HDC mem = ::CreateCompatibleDC(dc);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down, so px[y * width + x] is the pixel at
    // (x, y); the bar test finds its markers that way.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    // With 32 bits a pixel the rows need no padding, so the picture is one run of width * height *
    // 4 bytes, read and written as such below.
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // bits points into memory that belongs to the bitmap, so the pixels are copied and the file is
    // written before DeleteObject.
    HBITMAP bmp = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    ::GdiFlush();
    // GDI may hold drawing calls back; only after the GdiFlush is the blit sure to be in bits.
    std::vector<COLORREF> px(static_cast<size_t>(width * height));
    const auto* p = static_cast<const unsigned char*>(bits);
    // Each pixel is stored as blue, green, red and an unused byte. Rebuilding it with RGB drops
    // that byte, so that comparing with a plain RGB value works.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = RGB(p[i * 4 + 2], p[i * 4 + 1], p[i * 4]);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    // The pixels follow both headers at 14 + 40 = 54 bytes; a 240 by 200 window gives 192000 bytes
    // of them and a file size of 192054.
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(px.size() * 4);
    if (FILE* f = std::fopen(kvtest::ArtifactPath(name + ".bmp").c_str(), "wb")) {
        std::fwrite(&fh, sizeof fh, 1, f);
        std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
        std::fwrite(bits, 4, px.size(), f);
        std::fclose(f);
    }
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(w, dc);
    return px;
}

int CountColour(const std::vector<COLORREF>& px, COLORREF c) {
    int n = 0;
    for (COLORREF p : px)
        n += p == c;
    return n;
}

class KitHosting : public KitTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(kvatl::AxWinInit());
        // Asked for under either parameter, so without the system's atl.dll the cases for our own
        // host fail here too. After a failed ASSERT the test body is skipped but TearDown still
        // runs, then with frame still null.
        ASSERT_TRUE(kvatl::SystemAtl::Available());
        // The frame is visible because Shoot copies from a window's device context, where hidden
        // parts yield no pixels. At 420 by 300 it has room for the 240 by 200 host at (10, 10).
        frame = ::CreateWindowExA(0, "STATIC", "display kit host",
                                  WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20,
                                  420, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        ::DestroyWindow(frame);
        KitTest::TearDown();
    }
    bool System() const { return std::string(GetParam()) == kvatl::kSystemAxHostClassName; }
    // Our host answers IAxWinHostWindow on an empty host window. atl.dll's
    // (Wine's) makes no host object for a window without a text, so there
    // its AtlAxAttachControl sites the control.
    HRESULT Attach(IUnknown* control, HWND host) {
        if (System()) {
            com_ptr<IUnknown> container;
            return kvatl::SystemAtl::AxAttachControl(control, host, container.put());
        }
        com_ptr<IUnknown> hostObject;
        HRESULT hr = kvatl::AxGetHost(host, hostObject.put());
        if (FAILED(hr))
            return hr;
        com_ptr<kvatl::IAxWinHostWindow> axHost;
        hr = hostObject->QueryInterface(__uuidof(kvatl::IAxWinHostWindow), axHost.put_void());
        return FAILED(hr) ? hr : axHost->AttachControl(control, host);
    }
    // Ours answers WM_ATLGETCONTROL; Wine's atl.dll answers it only on the
    // windows it made a host for itself, so there AtlAxGetControl asks.
    com_ptr<IUnknown> FoundAgain(HWND host) {
        com_ptr<IUnknown> found;
        if (System()) {
            // EXPECT rather than ASSERT, since ASSERT can only leave a function that returns void;
            // the caller checks for null.
            EXPECT_EQ(Hr{S_OK}, Hr{kvatl::SystemAtl::AxGetControl(host, found.put())});
            return found;
        }
        // The answer already carries a reference for the caller, so attach takes it over without
        // adding one. RegisterWindowMessageW gives the same number for the same name throughout
        // the session, so this one matches the host's.
        found.attach(reinterpret_cast<IUnknown*>(
            ::SendMessageW(host, ::RegisterWindowMessageW(L"WM_ATLGETCONTROL"), 0, 0)));
        return found;
    }
    HWND frame = nullptr;
};

TEST_P(KitHosting, EachControlIsAttachedFoundAgainPaintsAndFiresMouseUp) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        HWND host = ::CreateWindowExA(
            0, GetParam(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 10, 10,
            240, 200, frame, reinterpret_cast<HMENU>(178), nullptr, nullptr);
        ASSERT_NE(host, nullptr);
        com_ptr<IUnknown> control;
        com_ptr<IDispatch> d = CreateControl(*k.clsid, *k.diid, &control);
        ASSERT_TRUE(d);
        Prepare(k, d.get());
        com_ptr<RecordingSink> sink;
        ASSERT_EQ(Hr{S_OK}, Hr{RecordingSink::Create(sink)});
        sink->events = *k.events;
        DWORD cookie = 0;
        ASSERT_EQ(Hr{S_OK}, Hr{kvcom::advise(control.get(), *k.events,
                                             static_cast<IDispatch*>(sink.get()), &cookie)});
        ASSERT_EQ(Hr{S_OK}, Hr{Attach(control.get(), host)});
        Pump();

        com_ptr<IUnknown> found = FoundAgain(host);
        ASSERT_TRUE(found);
        // Two interface pointers to one object may differ; COM promises a stable address only for
        // IUnknown, so that is what gets compared.
        com_ptr<IUnknown> identity;
        found->QueryInterface(IID_IUnknown, identity.put_void());
        EXPECT_EQ(identity.get(), control.get());

        HWND window = ::GetWindow(host, GW_CHILD);
        ASSERT_NE(window, nullptr) << "the control paints its own window";
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        // RDW_UPDATENOW has made the control paint before RedrawWindow returned, so the picture is
        // complete without a Pump.
        int w = 0, h = 0;
        const auto px = Shoot(window, std::string("displaykit_") + k.name + "_" + GetParam(), w, h);
        EXPECT_EQ(w, 240);
        // Each kind is judged by a colour: blue, the label's yellow and green come from Prepare,
        // while the gauge's black is not set there. For the label the minimum is 24000 of 48000
        // pixels, half the window.
        if (k.clsid == &CLSID_Bar)
            EXPECT_GT(CountColour(px, RGB(0, 0, 255)), 500) << "the bar's level";
        else if (k.clsid == &CLSID_Gauge)
            EXPECT_GT(CountColour(px, RGB(0, 0, 0)), 100) << "rim and needle";
        else if (k.clsid == &CLSID_Label)
            EXPECT_GT(CountColour(px, RGB(255, 255, 0x80)), 240 * 200 / 2) << "lit colour";
        else
            EXPECT_GT(CountColour(px, RGB(0, 255, 0)), 100) << "the plot's line";

        ::PostMessageW(window, WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(12, 34));
        ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
        // The two clicks were posted, not sent, so the control sees them only here.
        Pump();
        std::vector<Fired> ups;
        for (const Fired& f : sink->fired)
            if (f.id == DISPID_MOUSEUP)
                ups.push_back(f);
        ASSERT_EQ(ups.size(), 2u);
        EXPECT_EQ(ups[0].types, (std::vector<VARTYPE>{VT_I2, VT_I2, VT_I4, VT_I4}));
        // Button 2 is the right one and 1 the left, shift state 1 is the shift key, and the
        // position is the client pixel of the message.
        EXPECT_EQ(ups[0].numbers, (std::vector<double>{2, 1, 12, 34}));
        EXPECT_EQ(ups[1].numbers, (std::vector<double>{1, 0, 5, 6}));

        EXPECT_EQ(Hr{S_OK}, Hr{kvcom::unadvise(control.get(), *k.events, &cookie)});
        // found and identity still hold the control here, so the object outlives the DestroyWindow
        // until the end of the loop body.
        d.reset();
        control.reset();
        ::DestroyWindow(host);
        Pump();
    }
}

TEST_P(KitHosting, DraggingAGraphCursorFiresItsPosition) {
    HWND host = ::CreateWindowExA(0, GetParam(), "", WS_CHILD | WS_VISIBLE, 10, 10, 240, 200, frame,
                                  reinterpret_cast<HMENU>(133), nullptr, nullptr);
    com_ptr<IUnknown> control;
    com_ptr<IDispatch> d = CreateControl(CLSID_Graph, DIID__DGraph, &control);
    ASSERT_TRUE(d);
    Prepare(kKinds[3], d.get());
    com_ptr<RecordingSink> sink;
    ASSERT_EQ(Hr{S_OK}, Hr{RecordingSink::Create(sink)});
    sink->events = DIID__DGraphEvents;
    DWORD cookie = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{kvcom::advise(control.get(), DIID__DGraphEvents,
                                         static_cast<IDispatch*>(sink.get()), &cookie)});
    ASSERT_EQ(Hr{S_OK}, Hr{Attach(control.get(), host)});
    HWND window = ::GetWindow(host, GW_CHILD);
    ASSERT_NE(window, nullptr);
    ::UpdateWindow(window);
    // Plot area: 40..232 wide; the cursor at X 50 of 0..100 is at x 136.
    RECT rc{};
    ::GetClientRect(window, &rc);
    // These margins must match the graph's own layout. For a 240 by 200 window they give 40 to 232
    // across and 8 to 176 down.
    const int left = 40, right = rc.right - 8, top = 8, bottom = rc.bottom - 24;
    const int x = left + (right - left) / 2;
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, (top + bottom) / 2));
    // 40 + 192 * 3 / 4 = 184, which is X 75; row 8, the top edge, is Y 100.
    const int to = left + (right - left) * 3 / 4;
    ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, top));
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(to, top));
    Pump();
    std::vector<Fired> moves;
    for (const Fired& f : sink->fired)
        if (f.id == 1)
            moves.push_back(f);
    // The number of events is left open; a single move goes straight to the target, so the first
    // event already has the final position.
    ASSERT_GE(moves.size(), 1u);
    EXPECT_EQ(moves[0].types, (std::vector<VARTYPE>{VT_BYREF | VT_I2, VT_BYREF | VT_VARIANT,
                                                    VT_BYREF | VT_VARIANT, VT_BYREF | VT_BOOL}));
    EXPECT_EQ(moves[0].numbers[0], 1);          // cursor 1
    // One pixel is 100 / 192, about 0.5 units, across and 100 / 168, about 0.6, down, so the
    // tolerance of 1.0 allows for one pixel of rounding.
    EXPECT_NEAR(moves[0].numbers[1], 75, 1.0);  // X in axis units
    EXPECT_NEAR(moves[0].numbers[2], 100, 1.0); // Y at the top
    const auto first = I2(1);
    com_ptr<IDispatch> cursor = ObjectResult(Call(Object(d.get(), 15).get(), 0, {&first}));
    EXPECT_NEAR(Get(cursor.get(), 1).get()->dblVal, 75, 1.0);
    kvcom::unadvise(control.get(), DIID__DGraphEvents, &cookie);
    d.reset();
    control.reset();
    ::DestroyWindow(host);
}

// The range dialog's bar: pointers 1 and 2 as markers, 1 draggable, 2 locked.
TEST_P(KitHosting, DraggingABarPointerFiresItsNumberAndALockedPointerStays) {
    HWND host = ::CreateWindowExA(0, GetParam(), "", WS_CHILD | WS_VISIBLE, 10, 10, 240, 200, frame,
                                  reinterpret_cast<HMENU>(193), nullptr, nullptr);
    com_ptr<IUnknown> control;
    com_ptr<IDispatch> d = CreateControl(CLSID_Bar, DIID__DBar, &control);
    ASSERT_TRUE(d);
    const auto lo = R8(0), hi = R8(100), one = R8(1), two = R8(2);
    Call(Object(d.get(), 258).get(), 14, {&lo, &hi});
    com_ptr<IDispatch> pointers = Object(d.get(), 260);
    // A bar starts with pointer 1; adding returns the new one, which must be the same object that
    // index 2 gives.
    com_ptr<IDispatch> low = ObjectResult(Call(pointers.get(), 0, {&one}));
    com_ptr<IDispatch> high = ObjectResult(Call(pointers.get(), 258));
    ASSERT_TRUE(low && high);
    EXPECT_EQ(ObjectResult(Call(pointers.get(), 0, {&two})).get(), high.get());
    for (auto& [p, value, colour, movable] :
         {std::tuple{low.get(), 20.0, RGB(0, 255, 0), true},
          std::tuple{high.get(), 80.0, RGB(255, 0, 0), false}}) {
        EXPECT_EQ(Hr{S_OK}, Hr{Put(p, 6, I4(3))});
        EXPECT_EQ(Hr{S_OK}, Hr{Put(p, 9, I4(static_cast<long>(colour)))});
        EXPECT_EQ(Hr{S_OK}, Hr{Put(p, 0, R8(value))});
        EXPECT_EQ(Hr{S_OK}, Hr{Put(p, DISPID_ENABLED, Bool(movable))});
    }
    com_ptr<IDispatch> note = ObjectResult(Call(Object(d.get(), 262).get(), 258));
    ASSERT_TRUE(note);
    EXPECT_EQ(Hr{S_OK}, Hr{Put(note.get(), 1, Text(L"Min: 20"))});
    EXPECT_EQ(Hr{S_OK}, Hr{Put(note.get(), 2, R8(20))});
    EXPECT_EQ(Hr{DISP_E_TYPEMISMATCH}, Hr{Put(note.get(), 2, Text(L"high"))});
    com_ptr<RecordingSink> sink;
    ASSERT_EQ(Hr{S_OK}, Hr{RecordingSink::Create(sink)});
    sink->events = DIID__DBarEvents;
    DWORD cookie = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{kvcom::advise(control.get(), DIID__DBarEvents,
                                         static_cast<IDispatch*>(sink.get()), &cookie)});
    ASSERT_EQ(Hr{S_OK}, Hr{Attach(control.get(), host)});
    HWND window = ::GetWindow(host, GW_CHILD);
    ASSERT_NE(window, nullptr);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    int w = 0, h = 0;
    const auto px = Shoot(window, std::string("displaykit_bar_pointers_") + GetParam(), w, h);
    // Each marker's row, found by its colour; no level shows.
    auto rowOf = [&](COLORREF c) {
        // Scans from the top row and stops at the first pixel of the colour, which lies on the
        // line's upper row; -1 when there is none.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (px[static_cast<size_t>(y * w + x)] == c)
                    return y + 1; // the middle of the three-pixel line
        return -1;
    };
    // Rows count downwards, so the marker at 20 has a larger row than the one at 80.
    const int green = rowOf(RGB(0, 255, 0)), red = rowOf(RGB(255, 0, 0));
    ASSERT_GT(green, red) << "the low marker below the high one";
    EXPECT_EQ(CountColour(px, RGB(0, 0, 160)), 0) << "pointer 1 is a marker, not the level";
    EXPECT_GT(CountColour(px, RGB(0, 0, 0)), 20) << "the annotation's text";

    // The locked pointer does not move and fires nothing.
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w / 3, red));
    ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w / 3, h - 1));
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(w / 3, h - 1));
    EXPECT_EQ(Get(high.get(), 0).get()->dblVal, 80.0);
    // The draggable one follows the mouse to the top of the scale.
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w / 3, green));
    ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w / 3, (green + red) / 2));
    ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w / 3, 0));
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(w / 3, 0));
    Pump();
    std::vector<Fired> moves;
    for (const Fired& f : sink->fired)
        if (f.id == 1)
            moves.push_back(f);
    // The exact count also covers the locked pointer, whose drag ran with the same sink and would
    // have added to it.
    ASSERT_EQ(moves.size(), 3u) << "two moves and the drop";
    for (const Fired& f : moves) {
        EXPECT_EQ(f.types, std::vector<VARTYPE>{VT_I2});
        EXPECT_EQ(f.numbers, std::vector<double>{1});
    }
    // The drag ended on row 0, the window's top edge, and left the value at exactly the end of the
    // range.
    EXPECT_EQ(Get(low.get(), 0).get()->dblVal, 100.0) << "clamped to the scale";
    kvcom::unadvise(control.get(), DIID__DBarEvents, &cookie);
    d.reset();
    control.reset();
    ::DestroyWindow(host);
}

// The class names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(BothHosts, KitHosting,
                         ::testing::Values(kvatl::kSystemAxHostClassName, kvatl::kAxHostClassName),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
