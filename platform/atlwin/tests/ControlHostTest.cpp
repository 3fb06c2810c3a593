// The test controls hosted by ProgID in both hosts (ours and atl.dll's):
// activation, sizing with the host, drawing through IViewObject2::Draw,
// stock properties by dispid, and destruction with the host.
#include "ControlTestSupport.h"

#include "kvatlwin/DispatchDriver.h"
#include "kvatlwin/Units.h"

#include <olectl.h>

using namespace kvtest;
using kvcom::com_ptr;

namespace {

class HostedControl : public ControlTest, public ::testing::WithParamInterface<HostKind> {};

TEST_P(HostedControl, CreatedActivatedSizedWithTheHostAndDestroyedWithIt) {
    const HostKind& kind = GetParam();
    bool composite = std::wstring(kind.progId).find(L"Composite") != std::wstring::npos;
    LONG before = LiveOthers();
    HWND host = MakeHost(kind.hostClass, kind.progIdA, 10, 10, 240, 120);
    ASSERT_NE(host, nullptr) << GetLastError();
    {
        com_ptr<IUnknown> control = ControlOf(host);
        ASSERT_TRUE(control);
        com_ptr<ITestCtl> ctl = control.query<ITestCtl>();
        ASSERT_TRUE(ctl);
        // The composite's template hosts a windowed test control of its own.
        EXPECT_EQ(LiveOthers(), before + (composite ? 2 : 1));

        HWND window = ControlWindow(control.get());
        ASSERT_NE(window, nullptr) << "in-place active controls have a window";
        EXPECT_EQ(::GetParent(window), host);
        EXPECT_TRUE(::IsWindowVisible(window));
        RECT rc{};
        ::GetClientRect(window, &rc);
        EXPECT_EQ(rc.right, 240);
        EXPECT_EQ(rc.bottom, 120);

        ::SetWindowPos(host, nullptr, 0, 0, 320, 160, SWP_NOMOVE | SWP_NOZORDER);
        PumpPending();
        ::GetClientRect(window, &rc);
        EXPECT_EQ(rc.right, 320);
        EXPECT_EQ(rc.bottom, 160);

        com_ptr<IOleInPlaceObject> inPlace = control.query<IOleInPlaceObject>();
        ASSERT_TRUE(inPlace);
        HWND viaInPlace = nullptr;
        EXPECT_EQ(inPlace->GetWindow(&viaInPlace), S_OK);
        EXPECT_EQ(viaInPlace, window);

        if (composite) {
            HWND nestedHost = ::GetDlgItem(window, 1005);
            ASSERT_NE(nestedHost, nullptr);
            com_ptr<IUnknown> nested = ControlOf(nestedHost);
            ASSERT_TRUE(nested.query<ITestCtl>());
            HWND nestedWindow = ControlWindow(nested.get());
            EXPECT_EQ(::GetParent(nestedWindow), nestedHost);
            EXPECT_TRUE(::IsWindowVisible(nestedWindow));
        }
    }
    ::DestroyWindow(host);
    PumpPending();
    EXPECT_EQ(LiveOthers(), before) << "the host let go of its control: its destructor ran";
}

TEST_P(HostedControl, StockPropertiesAreReadableByDispid) {
    HWND host = MakeHost(GetParam().hostClass, GetParam().progIdA, 10, 10, 200, 100);
    ASSERT_NE(host, nullptr);
    com_ptr<IDispatch> dispatch = ControlOf(host).query<IDispatch>();
    ASSERT_TRUE(dispatch);
    kvatl::DispatchDriver driver(dispatch.get());

    EXPECT_EQ(static_cast<long>(driver.Get(DISPID_BACKCOLOR)), static_cast<long>(0x8000000F));
    EXPECT_EQ(static_cast<long>(driver.Get(DISPID_FORECOLOR)), static_cast<long>(0x80000012));
    EXPECT_EQ(driver.Get(DISPID_ENABLED), _variant_t(true));
    driver.Put(DISPID_BACKCOLOR, _variant_t(static_cast<long>(RGB(10, 20, 30))));
    EXPECT_EQ(static_cast<long>(driver.Get(DISPID_BACKCOLOR)), static_cast<long>(RGB(10, 20, 30)));
    driver.Put(DISPID_CAPTION, _variant_t(L"Bay 3"));
    EXPECT_EQ(driver.Get(DISPID_CAPTION), _variant_t(L"Bay 3"));
    driver.Put(DISPID_ENABLED, _variant_t(false));
    EXPECT_EQ(driver.Get(DISPID_ENABLED), _variant_t(false));
    EXPECT_FALSE(::IsWindowEnabled(ControlWindow(dispatch.get())));

    _variant_t font = driver.Get(DISPID_FONT);
    ASSERT_EQ(font.vt, VT_DISPATCH);
    kvatl::DispatchDriver fontDriver(font.pdispVal);
    _variant_t size = fontDriver.Get(DISPID_FONT_SIZE);
    ASSERT_EQ(size.vt, VT_CY);
    // 8 points, as the system font object realises it (8.25 under Wine).
    EXPECT_NEAR(static_cast<double>(size.cyVal.int64) / 10000.0, 8.0, 0.5);
    EXPECT_EQ(fontDriver.Get(DISPID_FONT_BOLD), _variant_t(false));
    ::DestroyWindow(host);
}

INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// Reads one pixel of a 32-bit DIB section as COLORREF.
COLORREF PixelAt(const BYTE* bits, int width, int height, int x, int y) {
    const BYTE* p = bits + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
    return RGB(p[2], p[1], p[0]);
}

TEST_P(HostedControl, DrawsIntoAMemoryDcThroughIViewObject2) {
    HWND host = MakeHost(GetParam().hostClass, GetParam().progIdA, 10, 10, 200, 100);
    ASSERT_NE(host, nullptr);
    com_ptr<IUnknown> control = ControlOf(host);
    com_ptr<ITestCtl> ctl = control.query<ITestCtl>();
    ASSERT_TRUE(ctl);
    bool composite = std::wstring(GetParam().progId).find(L"Composite") != std::wstring::npos;
    COLORREF expected = RGB(0, 128, 255);
    if (composite) {
        // The composite paints with the ambient back colour: ours can set it,
        // atl.dll's offers none, so the default shows.
        com_ptr<IUnknown> hostObject;
        com_ptr<kvatl::IKvAxHost> ours;
        if (SUCCEEDED(kvatl::AxGetHost(host, hostObject.put())) &&
            SUCCEEDED(hostObject.query(ours)))
            ASSERT_EQ(ours->SetAmbientBackColor(expected), S_OK);
        else
            expected = ::GetSysColor(COLOR_BTNFACE);
    } else {
        ASSERT_EQ(ctl->put_BackColor(expected), S_OK);
    }
    com_ptr<IViewObject2> view = control.query<IViewObject2>();
    ASSERT_TRUE(view);

    constexpr int kW = 200, kH = 100;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, kH, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    ASSERT_NE(dib, nullptr);
    HGDIOBJ old = ::SelectObject(mem, dib);
    RECT all{0, 0, kW, kH};
    ::FillRect(mem, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    RECTL bounds{0, 0, kW, kH};
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, mem, &bounds, nullptr,
                         nullptr, 0),
              S_OK);
    EXPECT_EQ(
        view->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, mem, &bounds, nullptr, nullptr, 0),
        DV_E_DVASPECT);
    ::GdiFlush();
    auto* px = static_cast<const BYTE*>(bits);
    EXPECT_EQ(PixelAt(px, kW, kH, 4, kH - 4), expected);
    if (!composite)
        EXPECT_EQ(PixelAt(px, kW, kH, 0, 0), RGB(0, 0, 0)) << "the control's frame";
    SIZEL extent{};
    EXPECT_EQ(view->GetExtent(DVASPECT_CONTENT, -1, nullptr, &extent), S_OK);
    EXPECT_GT(extent.cx, 0);
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::DestroyWindow(host);
}

INSTANTIATE_TEST_SUITE_P(
    BothHosts, HostedControl,
    ::testing::Values(HostKind{"KvAxWin", L"KvAtlTest.TestCtl", "KvAtlTest.TestCtl"},
                      HostKind{"KvAxWin", L"KvAtlTest.Composite", "KvAtlTest.Composite"},
                      HostKind{"AtlAxWin", L"KvAtlTest.TestCtl", "KvAtlTest.TestCtl"},
                      HostKind{"AtlAxWin", L"KvAtlTest.Composite", "KvAtlTest.Composite"}),
    Name);

TEST_F(ControlTest, CompositeTakesItsExtentFromTheTemplateAndDrawsInactiveWithoutAWindow) {
    com_ptr<IOleObject> object;
    ASSERT_EQ(object.create_instance(CLSID_KvAtlTestComposite), S_OK);
    SIZEL extent{};
    ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    SIZE px = kvatl::HimetricToPixels(extent);

    // The dialog manager's own size for template 103.
    HMODULE dll = ::GetModuleHandleA("kvatltestctl.dll");
    ASSERT_NE(dll, nullptr);
    HWND dialog = ::CreateDialogParamA(dll, MAKEINTRESOURCEA(103), frame, &NoDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    RECT rc{};
    ::GetClientRect(dialog, &rc);
    ::DestroyWindow(dialog);
    EXPECT_NEAR(px.cx, rc.right, 3);
    EXPECT_NEAR(px.cy, rc.bottom, 3);

    com_ptr<IViewObject> view = object.query<IViewObject>();
    ASSERT_TRUE(view);
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 120, 60);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    RECTL bounds{0, 0, 120, 60};
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, mem, &bounds, nullptr,
                         nullptr, 0),
              S_OK);
    EXPECT_EQ(::GetPixel(mem, 0, 0), RGB(0, 0, 0)) << "black frame";
    EXPECT_EQ(::GetPixel(mem, 3, 3), RGB(192, 192, 192)) << "grey inside";
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, mem, nullptr, nullptr,
                         nullptr, 0),
              E_INVALIDARG)
        << "no bounds and not active";
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
}

TEST_F(ControlTest, UnknownNameMakesNoHostWindow) {
    EXPECT_EQ(MakeHost("KvAxWin", "KvAtlTest.NoSuchControl", 0, 0, 10, 10), nullptr);
    EXPECT_EQ(MakeHost("KvAxWin", "{00000000-0000-0000-0000-00000000ABCD}", 0, 0, 10, 10), nullptr);
    HWND empty = MakeHost("KvAxWin", "", 0, 0, 100, 50);
    ASSERT_NE(empty, nullptr) << "an empty host waits for AttachControl";
    com_ptr<IUnknown> none;
    EXPECT_EQ(kvatl::AxGetControl(empty, none.put()), E_FAIL);

    com_ptr<IUnknown> control;
    ASSERT_EQ(control.create_instance(CLSID_KvAtlTestCtl), S_OK);
    EXPECT_EQ(kvatl::AxAttachControl(control.get(), empty), S_OK);
    com_ptr<IUnknown> attached = ControlOf(empty);
    EXPECT_TRUE(kvcom::same_object(attached.get(), control.get()));
    EXPECT_EQ(::GetParent(ControlWindow(control.get())), empty);
    ::DestroyWindow(empty);
}

} // namespace

namespace {

LONG RegValue(const wchar_t* key, const wchar_t* name, std::wstring& value) {
    wchar_t buf[512] = {};
    DWORD size = sizeof(buf);
    LONG rc = ::RegGetValueW(HKEY_CLASSES_ROOT, key, name, RRF_RT_REG_SZ, nullptr, buf, &size);
    value = buf;
    return rc;
}

TEST_F(ControlTest, RegistrationWritesTheControlKeys) {
    for (const wchar_t* clsid : {L"CLSID\\{7D3D3CBE-F89F-4238-9B3B-C0E2900085D3}",
                                 L"CLSID\\{26065E33-A251-4742-90BC-D7E336C43252}"}) {
        SCOPED_TRACE(testing::Message() << static_cast<const void*>(clsid));
        std::wstring base = clsid;
        std::wstring v;
        for (const wchar_t* sub : {L"\\Control", L"\\Insertable", L"\\Programmable"}) {
            HKEY key = nullptr;
            EXPECT_EQ(::RegOpenKeyExW(HKEY_CLASSES_ROOT, (base + sub).c_str(), 0, KEY_READ, &key),
                      ERROR_SUCCESS);
            if (key)
                ::RegCloseKey(key);
        }
        EXPECT_EQ(RegValue((base + L"\\MiscStatus").c_str(), nullptr, v), ERROR_SUCCESS);
        EXPECT_EQ(v, L"0");
        EXPECT_EQ(RegValue((base + L"\\MiscStatus\\1").c_str(), nullptr, v), ERROR_SUCCESS);
        EXPECT_EQ(v, L"131473");
        EXPECT_EQ(RegValue((base + L"\\ToolboxBitmap32").c_str(), nullptr, v), ERROR_SUCCESS);
        EXPECT_NE(v.find(L"kvatltestctl.dll, 101"), std::wstring::npos) << v.size();
        EXPECT_EQ(RegValue((base + L"\\InprocServer32").c_str(), L"ThreadingModel", v),
                  ERROR_SUCCESS);
        EXPECT_EQ(v, L"Apartment");
    }
    com_ptr<IOleObject> object;
    ASSERT_EQ(object.create_instance(CLSID_KvAtlTestCtl), S_OK);
    DWORD misc = 0;
    EXPECT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
    EXPECT_EQ(misc, 131473u);
    EXPECT_TRUE(misc & OLEMISC_SETCLIENTSITEFIRST);
}

TEST_F(ControlTest, CompositeTakesDialogKeysThroughTheSiteAndLeavesTypingAlone) {
    HWND host = MakeHost("KvAxWin", "KvAtlTest.Composite", 10, 10, 340, 160);
    ASSERT_NE(host, nullptr);
    com_ptr<IUnknown> control = ControlOf(host);
    com_ptr<IOleInPlaceActiveObject> active = control.query<IOleInPlaceActiveObject>();
    com_ptr<IOleControl> oleControl = control.query<IOleControl>();
    ASSERT_TRUE(active);
    ASSERT_TRUE(oleControl);
    CONTROLINFO info{sizeof(info)};
    EXPECT_EQ(oleControl->GetControlInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, static_cast<DWORD>(CTRLINFO_EATS_RETURN | CTRLINFO_EATS_ESCAPE));
    EXPECT_EQ(oleControl->GetControlInfo(nullptr), E_POINTER);
    EXPECT_EQ(active->TranslateAccelerator(nullptr), E_POINTER);

    HWND dialog = ControlWindow(control.get());
    HWND edit = ::GetDlgItem(dialog, 1001);
    HWND button = ::GetDlgItem(dialog, 1003);
    ASSERT_NE(edit, nullptr);
    HWND focus = nullptr;
    for (int attempt = 0; attempt < 20 && focus != edit; ++attempt) {
        ::SetForegroundWindow(frame);
        ::SetFocus(edit);
        focus = ::GetFocus();
    }
    ASSERT_EQ(focus, edit);
    MSG typing{edit, WM_KEYDOWN, 'A', 1, 0, {}};
    EXPECT_EQ(active->TranslateAccelerator(&typing), S_FALSE);
    MSG tab{edit, WM_KEYDOWN, VK_TAB, 1, 0, {}};
    EXPECT_EQ(active->TranslateAccelerator(&tab), S_OK);
    EXPECT_EQ(::GetFocus(), button);
    ::DestroyWindow(host);
}

} // namespace
