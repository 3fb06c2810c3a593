// Events of a hosted control reaching the host's dispatch sink, property
// notifications, persistence round trips, and a screenshot of a host window.
#include "ControlTestSupport.h"

#include "kvatlwin/EventSink.h"
#include "kvtesting/Artifacts.h"

#include <comutil.h>
#include <olectl.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace kvtest;
using kvcom::com_ptr;

namespace {

struct Seen {
    int typed = 0;
    short s = 0;
    long l = 0;
    double d = 0;
    VARIANT_BOOL b = 0;
    std::wstring text;
    TestShade shade = SHADE_LIGHT;
    int clicks = 0;
};

void Wire(kvatl::DispEventSink& sink, Seen& seen) {
    sink.On(1,
            [&](short s, long l, double d, VARIANT_BOOL b, BSTR text, TestShade shade) {
                ++seen.typed;
                seen.s = s;
                seen.l = l;
                seen.d = d;
                seen.b = b;
                seen.text = text ? text : L"";
                seen.shade = shade;
            })
        .On(2,
            [](long* value, BSTR* text, VARIANT* any, VARIANT_BOOL* cancel) {
                *value *= 2;
                ::SysFreeString(*text);
                *text = ::SysAllocString(L"written");
                ::VariantClear(any);
                any->vt = VT_R8;
                any->dblVal = 0.5;
                *cancel = VARIANT_TRUE;
            })
        .On(3, [&] { ++seen.clicks; });
}

class HostedEvents : public ControlTest, public ::testing::WithParamInterface<HostKind> {};

TEST_P(HostedEvents, DispatchSinkGetsTypedAndByReferenceArgumentsAndClicks) {
    HWND host = MakeHost(GetParam().hostClass, GetParam().progIdA, 10, 10, 240, 120);
    ASSERT_NE(host, nullptr);
    com_ptr<IUnknown> control = ControlOf(host);
    com_ptr<ITestCtl> ctl = control.query<ITestCtl>();
    ASSERT_TRUE(ctl);
    Seen seen;
    kvatl::DispEventSink sink(1, DIID__ITestCtlEvents, LIBID_KvAtlTestCtlLib, 1, 0);
    Wire(sink, seen);
    ASSERT_EQ(sink.Advise(control.get()), S_OK);

    _bstr_t hello(L"hello");
    EXPECT_EQ(ctl->FireTyped(-3, 70000, 2.5, 1, hello, SHADE_DEEP), S_OK);
    EXPECT_EQ(seen.typed, 1);
    EXPECT_EQ(seen.s, -3);
    EXPECT_EQ(seen.l, 70000);
    EXPECT_DOUBLE_EQ(seen.d, 2.5);
    EXPECT_EQ(seen.b, VARIANT_TRUE) << "the control's 1 arrives normalised";
    EXPECT_EQ(seen.text, L"hello");
    EXPECT_EQ(seen.shade, SHADE_DEEP);

    LONG written = 0;
    EXPECT_EQ(ctl->FireByRef(21, &written), S_OK);
    EXPECT_EQ(written, -42) << "value doubled and cancel set by the sink";
    _bstr_t text;
    EXPECT_EQ(ctl->get_LastText(text.GetAddress()), S_OK);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(text)), L"written");
    _variant_t any;
    EXPECT_EQ(ctl->get_LastAny(&any), S_OK);
    EXPECT_EQ(any.vt, VT_R8);

    // A real click on the control (windowed) or its button (composite).
    HWND window = ControlWindow(control.get());
    HWND button = ::GetDlgItem(window, 1003);
    if (button)
        ::SendMessageA(button, BM_CLICK, 0, 0);
    else
        ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(PumpUntil([&] { return seen.clicks == 1; }));

    EXPECT_EQ(sink.Unadvise(control.get()), S_OK);
    ctl->FireTyped(1, 1, 1, 0, hello, SHADE_LIGHT);
    EXPECT_EQ(seen.typed, 1) << "nothing after unadvise";
    ::DestroyWindow(host);
}

INSTANTIATE_TEST_SUITE_P(
    BothHosts, HostedEvents,
    ::testing::Values(HostKind{"KvAxWin", L"KvAtlTest.TestCtl", "KvAtlTest.TestCtl"},
                      HostKind{"KvAxWin", L"KvAtlTest.Composite", "KvAtlTest.Composite"},
                      HostKind{"AtlAxWin", L"KvAtlTest.TestCtl", "KvAtlTest.TestCtl"}),
    Name);

TEST_F(ControlTest, OurHostAdvisesTheControlsEventsAndLetsGoWithTheControl) {
    HWND host = MakeHost("KvAxWin", "", 10, 10, 240, 120);
    ASSERT_NE(host, nullptr);
    com_ptr<IUnknown> hostObject;
    ASSERT_EQ(kvatl::AxGetHost(host, hostObject.put()), S_OK);
    com_ptr<kvatl::IAxWinHostWindow> axHost = hostObject.query<kvatl::IAxWinHostWindow>();
    ASSERT_TRUE(axHost);
    Seen seen;
    kvatl::DispEventSink sink(1, DIID__ITestCtlEvents, LIBID_KvAtlTestCtlLib, 1, 0);
    Wire(sink, seen);
    com_ptr<IUnknown> control;
    ASSERT_EQ(axHost->CreateControlEx(L"KvAtlTest.TestCtl", host, nullptr, control.put(),
                                      DIID__ITestCtlEvents, static_cast<IDispatch*>(&sink)),
              S_OK);
    com_ptr<ITestCtl> ctl = control.query<ITestCtl>();
    _bstr_t text(L"x");
    EXPECT_EQ(ctl->FireTyped(1, 2, 3, 0, text, SHADE_DARK), S_OK);
    EXPECT_EQ(seen.typed, 1);
    EXPECT_EQ(seen.shade, SHADE_DARK);

    // Ambient properties come from our site's IDispatch.
    com_ptr<IOleObject> object = control.query<IOleObject>();
    com_ptr<IOleClientSite> site;
    ASSERT_EQ(object->GetClientSite(site.put()), S_OK);
    com_ptr<IDispatch> ambient = site.query<IDispatch>();
    ASSERT_TRUE(ambient);
    DISPPARAMS none{};
    _variant_t userMode;
    EXPECT_EQ(ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                              &userMode, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(userMode, _variant_t(true));
    ctl.reset();
    object.reset();
    site.reset();
    ambient.reset();
    control.reset();
    ::DestroyWindow(host);
    EXPECT_EQ(LiveOthers(), 0);
}

class PropertySink : public IPropertyNotifySink {
public:
    std::vector<std::pair<char, DISPID>> calls;
    bool refuse = false;
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPropertyNotifySink)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnChanged(DISPID id) override {
        calls.emplace_back('c', id);
        return S_OK;
    }
    STDMETHODIMP OnRequestEdit(DISPID id) override {
        calls.emplace_back('r', id);
        return refuse ? S_FALSE : S_OK;
    }
};

class DataSink : public IAdviseSink {
public:
    int changes = 0;
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAdviseSink)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override { ++changes; }
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override {}
};

TEST_F(ControlTest, StockChangesAskAndTellPropertySinksAndDataSinks) {
    com_ptr<ITestCtl> ctl;
    ASSERT_EQ(ctl.create_instance(CLSID_KvAtlTestCtl), S_OK);
    PropertySink props;
    com_ptr<IConnectionPointContainer> cpc = ctl.query<IConnectionPointContainer>();
    com_ptr<IConnectionPoint> point;
    ASSERT_EQ(cpc->FindConnectionPoint(IID_IPropertyNotifySink, point.put()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(&props, &cookie), S_OK);
    DataSink data;
    com_ptr<IDataObject> dataObject = ctl.query<IDataObject>();
    FORMATETC fe{0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
    DWORD dataCookie = 0;
    ASSERT_EQ(dataObject->DAdvise(&fe, ADVF_NODATA, &data, &dataCookie), S_OK);
    com_ptr<IPersistStreamInit> persist = ctl.query<IPersistStreamInit>();
    ASSERT_EQ(persist->InitNew(), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);

    EXPECT_EQ(ctl->put_ForeColor(RGB(1, 2, 3)), S_OK);
    EXPECT_EQ(props.calls, (std::vector<std::pair<char, DISPID>>{{'r', DISPID_FORECOLOR},
                                                                 {'c', DISPID_FORECOLOR}}));
    EXPECT_EQ(data.changes, 1);
    EXPECT_EQ(persist->IsDirty(), S_OK);

    props.calls.clear();
    props.refuse = true;
    EXPECT_EQ(ctl->put_ForeColor(RGB(9, 9, 9)), S_FALSE);
    OLE_COLOR fore = 0;
    ctl->get_ForeColor(&fore);
    EXPECT_EQ(fore, RGB(1, 2, 3)) << "a refused edit changes nothing";
    EXPECT_EQ(props.calls, (std::vector<std::pair<char, DISPID>>{{'r', DISPID_FORECOLOR}}));
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    EXPECT_EQ(dataObject->DUnadvise(dataCookie), S_OK);
}

com_ptr<IStream> SavedState(ITestCtl* ctl) {
    com_ptr<IStream> stream;
    EXPECT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    com_ptr<IPersistStreamInit> persist;
    EXPECT_EQ(ctl->QueryInterface(IID_IPersistStreamInit, persist.put_void()), S_OK);
    EXPECT_EQ(persist->Save(stream.get(), TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

std::vector<BYTE> Bytes(IStream* stream) {
    STATSTG st{};
    stream->Stat(&st, STATFLAG_NONAME);
    std::vector<BYTE> bytes(static_cast<size_t>(st.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG got = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return bytes;
}

TEST_F(ControlTest, PersistStreamInitRoundTripsIntoAHostedControl) {
    com_ptr<ITestCtl> source;
    ASSERT_EQ(source.create_instance(CLSID_KvAtlTestCtl), S_OK);
    ASSERT_EQ(source->put_Counter(42), S_OK);
    ASSERT_EQ(source->put_Caption(_bstr_t(L"Bay 3")), S_OK);
    ASSERT_EQ(source->put_BackColor(RGB(0, 200, 0)), S_OK);
    com_ptr<IStream> state = SavedState(source.get());

    // The same bytes through IPersistStorage, in its "Contents" stream.
    com_ptr<IStorage> storage;
    ASSERT_EQ(::StgCreateDocfile(nullptr,
                                 STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE |
                                     STGM_DELETEONRELEASE,
                                 0, storage.put()),
              S_OK);
    com_ptr<IPersistStorage> asStorage = source.query<IPersistStorage>();
    ASSERT_EQ(asStorage->Save(storage.get(), FALSE), S_OK);
    com_ptr<IStream> contents;
    ASSERT_EQ(storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                  contents.put()),
              S_OK);
    EXPECT_EQ(Bytes(contents.get()), Bytes(state.get()));

    HWND host = MakeHost("KvAxWin", "", 10, 10, 200, 100);
    ASSERT_NE(host, nullptr);
    com_ptr<IUnknown> control;
    ASSERT_EQ(kvatl::AxCreateControl(L"KvAtlTest.TestCtl", host, state.get(), control.put()), S_OK);
    com_ptr<ITestCtl> loaded = control.query<ITestCtl>();
    LONG counter = 0;
    EXPECT_EQ(loaded->get_Counter(&counter), S_OK);
    EXPECT_EQ(counter, 42);
    _bstr_t caption;
    loaded->get_Caption(caption.GetAddress());
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(caption)), L"Bay 3");
    OLE_COLOR back = 0;
    loaded->get_BackColor(&back);
    EXPECT_EQ(back, RGB(0, 200, 0));
    EXPECT_EQ(control.query<IPersistStreamInit>()->IsDirty(), S_FALSE);

    // A stream that is not our state is refused and changes nothing.
    com_ptr<IStream> junk;
    ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, junk.put()), S_OK);
    const char garbage[] = "not a control state at all";
    junk->Write(garbage, sizeof(garbage), nullptr);
    LARGE_INTEGER zero{};
    junk->Seek(zero, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(control.query<IPersistStreamInit>()->Load(junk.get()), E_INVALIDARG);
    loaded->get_Counter(&counter);
    EXPECT_EQ(counter, 42);
    ::DestroyWindow(host);
}

// Saves the screen area of a window as a 24-bit .bmp.
bool SaveWindowBitmap(HWND hwnd, const std::string& path, COLORREF* probe, POINT probeAt) {
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB};
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
    *probe = ::GetPixel(mem, probeAt.x, probeAt.y);
    ::SelectObject(mem, old);
    ::ReleaseDC(nullptr, screen);
    ::DeleteDC(mem);
    DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    DWORD size = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh{0x4D42, sizeof(fh) + sizeof(BITMAPINFOHEADER) + size, 0, 0,
                        sizeof(fh) + sizeof(BITMAPINFOHEADER)};
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(&fh, sizeof(fh), 1, f) == 1 &&
              std::fwrite(&bi.bmiHeader, sizeof(BITMAPINFOHEADER), 1, f) == 1 &&
              std::fwrite(bits, size, 1, f) == 1;
    if (f)
        std::fclose(f);
    ::DeleteObject(dib);
    return ok;
}

TEST_F(ControlTest, ScreenshotOfTheHostWindowShowsBothControls) {
    HWND windowed = MakeHost("KvAxWin", "KvAtlTest.TestCtl", 10, 10, 300, 110);
    HWND composite = MakeHost("KvAxWin", "KvAtlTest.Composite", 10, 130, 340, 160);
    HWND system = MakeHost("AtlAxWin", "KvAtlTest.TestCtl", 330, 10, 280, 110);
    ASSERT_NE(windowed, nullptr);
    ASSERT_NE(composite, nullptr);
    ASSERT_NE(system, nullptr);
    com_ptr<ITestCtl> a = ControlOf(windowed).query<ITestCtl>();
    com_ptr<ITestCtl> b = ControlOf(system).query<ITestCtl>();
    a->put_BackColor(RGB(255, 220, 120));
    a->put_Caption(_bstr_t(L"Windowed control, our host"));
    a->put_Counter(7);
    b->put_BackColor(RGB(150, 200, 255));
    b->put_Caption(_bstr_t(L"Windowed control, atl.dll host"));
    com_ptr<IUnknown> compositeHost;
    ASSERT_EQ(kvatl::AxGetHost(composite, compositeHost.put()), S_OK);
    compositeHost.query<kvatl::IKvAxHost>()->SetAmbientBackColor(RGB(200, 240, 200));
    const std::string winPath = kvtest::ArtifactPath("kvatlwin_host_window.bmp");
    // Other test programs share the display: keep the frame on top while it
    // is taken, and take it again if something was in the way.
    COLORREF probe = 0;
    for (int attempt = 0; attempt < 5 && probe != RGB(255, 220, 120); ++attempt) {
        ::SetWindowPos(frame, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetForegroundWindow(frame);
        ::RedrawWindow(frame, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpUntil([] { return false; }, nullptr, 300);
        RECT frameRc{}, ctlRc{};
        ::GetWindowRect(frame, &frameRc);
        ::GetWindowRect(windowed, &ctlRc);
        ASSERT_TRUE(
            SaveWindowBitmap(frame, winPath, &probe,
                             POINT{ctlRc.left - frameRc.left + 6, ctlRc.top - frameRc.top + 6}));
    }
    EXPECT_EQ(probe, RGB(255, 220, 120)) << "the control is really on screen";
}

} // namespace
