// The meter item windows over a scripted data set, children of a real
// window, with a stand-in owner: the parameters they show, the popup the
// control would hand them, the display kit's call log, child rectangles and
// kept screenshots.
#pragma once

#include "TestFormatWindow.h"

#include "Capture.h"

#include "obdformats/BarChartFormatWnd.h"
#include "obdformats/CustomListFormatWnd.h"
#include "obdformats/DigitalMeterFormatWnd.h"
#include "obdformats/GaugeFormatWnd.h"

#include "obdcore/EngineeringUnits.h"
#include "kvcom/UniqueHandle.h"

#include <cstring>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>

using namespace obdcontrol;

namespace metertest {

using namespace formattest;

// Vehicle speed: Km/h (12) or MPH (13).
constexpr std::int32_t kSpeed = 40;
// A two-state parameter.
constexpr std::int32_t kLamp = 1;
// A parameter without alternative units.
constexpr std::int32_t kLoad = 4;

inline std::uint32_t Raw(float f) {
    std::uint32_t r;
    std::memcpy(&r, &f, sizeof r);
    return r;
}

inline std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

inline RECT ChildRect(HWND parent, HWND child) {
    RECT rc{};
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// Destroys the window before the object goes, as the subview does.
template <class W> struct Owned {
    std::unique_ptr<W> w;
    Owned() = default;
    explicit Owned(std::unique_ptr<W> p) : w(std::move(p)) {}
    Owned(Owned&&) = default;
    Owned& operator=(Owned&& o) {
        Reset();
        w = std::move(o.w);
        return *this;
    }
    ~Owned() { Reset(); }
    void Reset() {
        if (w && w->m_hWnd && ::IsWindow(w->m_hWnd))
            ::DestroyWindow(w->m_hWnd);
        w.reset();
        Pump();
    }
    W* operator->() const { return w.get(); }
    W& operator*() const { return *w; }
    W* get() const { return w.get(); }
};

// The display kit's call log while it lives; lines as the kit wrote them.
class KitLog {
public:
    // The name holds this process's id: a temporary file name given back by
    // deleting the file can be handed out again to a test process running
    // beside this one, and both would then log into one file.
    KitLog() {
        static LONG next = 0;
        wchar_t dir[MAX_PATH];
        ::GetTempPathW(MAX_PATH, dir);
        std::swprintf(m_path, MAX_PATH, L"%lsmtr%lu-%ld.log", dir,
                      static_cast<unsigned long>(::GetCurrentProcessId()),
                      static_cast<long>(::InterlockedIncrement(&next)));
        ::DeleteFileW(m_path);
        ::SetEnvironmentVariableW(L"KV_DISPLAYKIT_LOG", m_path);
    }
    ~KitLog() {
        ::SetEnvironmentVariableW(L"KV_DISPLAYKIT_LOG", nullptr);
        ::DeleteFileW(m_path);
    }
    KitLog(const KitLog&) = delete;
    KitLog& operator=(const KitLog&) = delete;
    // Every line; with `settingsOnly` the property gets are left out, so that
    // what remains is what was set and called.
    std::vector<std::string> Lines(bool settingsOnly = true) const {
        std::ifstream in(std::string(m_path, m_path + wcslen(m_path)), std::ios::binary);
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string object, id, flags;
            fields >> object >> id >> flags;
            if (settingsOnly && flags == "2")
                continue;
            out.push_back(line);
        }
        return out;
    }
    void Clear() { ::DeleteFileW(m_path); }

private:
    wchar_t m_path[MAX_PATH];
};

// The popup of the control's menu as the format windows find it: the
// "Data Format" submenu at position 6 and "Change Units" at 7.
struct Popup {
    kvcom::unique_hmenu menu{::CreatePopupMenu()};
    Popup() {
        for (int i = 0; i < 6; ++i)
            ::AppendMenuW(menu.get(), MF_STRING, 40000 + i, L"item");
        HMENU formats = ::CreatePopupMenu();
        const wchar_t* names[] = {L"Standard List", L"Custom List", L"Bar Chart",  L"Digital Meter",
                                  L"Analog Meter",  L"Gauge",       L"Split Line", L"Multi Line"};
        for (UINT id = 121; id <= 128; ++id)
            ::AppendMenuW(formats, MF_STRING | MF_GRAYED, id, names[id - 121]);
        ::AppendMenuW(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(formats), L"Data Format");
        HMENU units = ::CreatePopupMenu();
        ::AppendMenuW(units, MF_STRING, 32817, L"English");
        ::AppendMenuW(units, MF_STRING, 32818, L"Metric");
        ::AppendMenuW(units, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(units, MF_STRING, 32781, L"<none>");
        ::AppendMenuW(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(units), L"Change Units");
    }
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;
    HMENU Formats() const { return ::GetSubMenu(menu.get(), 6); }
    HMENU Units() const { return ::GetSubMenu(menu.get(), 7); }

    struct Item {
        UINT id;
        std::wstring text;
        bool grayed;
        ULONG_PTR data;
        bool separator;
    };
    static std::vector<Item> ItemsOf(HMENU m) {
        std::vector<Item> out;
        for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
            wchar_t text[64] = {};
            MENUITEMINFOW mi{};
            mi.cbSize = sizeof mi;
            mi.fMask = MIIM_ID | MIIM_STATE | MIIM_DATA | MIIM_FTYPE | MIIM_STRING;
            mi.dwTypeData = text;
            mi.cch = 63;
            ::GetMenuItemInfoW(m, static_cast<UINT>(i), TRUE, &mi);
            out.push_back(Item{mi.wID, text, (mi.fState & MFS_GRAYED) != 0, mi.dwItemData,
                               (mi.fType & MFT_SEPARATOR) != 0});
        }
        return out;
    }
    bool Grayed(UINT id) const {
        return (::GetMenuState(Formats(), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
};

// The scene: controller with two ECUs, a live data set with its catalog,
// the stand-in owner and a visible parent window.
struct Scene {
    Controller controller;
    ScriptedData data;
    OwnerStandIn owner;
    ParentWindow parent;
    CFloatDdpInfo* speed = nullptr; // owned by the catalog
    CBooleanDdpInfo* lamp = nullptr;
    CFloatDdpInfo* load = nullptr;
    std::int32_t tick = 0;

    explicit Scene(SIZE client = SIZE{640, 480}) {
        EXPECT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        BuildUnitTables();
        controller.ecus.Add(kEcuA, 2, 1, L"ECM");
        controller.ecus.Add(kEcuB, 2, 3, L"TCM");
        data.Start(controller.ecus);
        auto s = std::make_unique<CFloatDdpInfo>();
        s->ddpNumber = kSpeed;
        s->shortName = L"VSS";
        s->precisionDigits = 1;
        s->defaultUnit = s->currentUnit = 12;
        s->minimum = 0;
        s->maximum = 255;
        s->displayLow = 0;
        s->displayHigh = 200;
        speed = s.get();
        data.ds.AddDdpInfo(kSpeed, std::move(s));
        auto l = std::make_unique<CBooleanDdpInfo>();
        l->ddpNumber = kLamp;
        l->shortName = L"MIL";
        l->onText = L"ON";
        l->offText = L"OFF";
        l->displayLow = 0;
        l->displayHigh = 1;
        lamp = l.get();
        data.ds.AddDdpInfo(kLamp, std::move(l));
        auto d = std::make_unique<CFloatDdpInfo>();
        d->ddpNumber = kLoad;
        d->shortName = L"LOAD";
        d->precisionDigits = 1;
        d->defaultUnit = d->currentUnit = 4;
        d->minimum = 0;
        d->maximum = 100;
        d->displayLow = 0;
        d->displayHigh = 100;
        load = d.get();
        data.ds.AddDdpInfo(kLoad, std::move(d));
        RECT outer{0, 0, client.cx, client.cy};
        ::AdjustWindowRect(&outer, WS_OVERLAPPED | WS_CAPTION, FALSE);
        parent.Create(nullptr,
                      RECT{20, 20, 20 + outer.right - outer.left, 20 + outer.bottom - outer.top},
                      "meters", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN);
    }
    ~Scene() {
        if (parent.m_hWnd && ::IsWindow(parent.m_hWnd))
            ::DestroyWindow(parent.m_hWnd);
        Pump();
        ::OleUninitialize();
    }
    CDdpInfo* Info(std::int32_t ddp) {
        return ddp == kSpeed  ? static_cast<CDdpInfo*>(speed)
               : ddp == kLamp ? static_cast<CDdpInfo*>(lamp)
                              : load;
    }
    // Created as the subview does: a visible child with an empty rectangle,
    // then moved into place.
    template <class W> Owned<W> Place(std::unique_ptr<W> w, const RECT& at) {
        w->Create(parent.m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE);
        EXPECT_TRUE(w->m_hWnd);
        ::MoveWindow(w->m_hWnd, at.left, at.top, at.right - at.left, at.bottom - at.top, TRUE);
        ::UpdateWindow(w->m_hWnd);
        Pump();
        return Owned<W>(std::move(w));
    }
    Owned<CBarChartFormatWnd> Bar(std::int32_t ddp, const RECT& at, BOOL available = TRUE,
                                  int key = 178) {
        return Place(std::make_unique<CBarChartFormatWnd>(
                         &owner, nullptr, controller, data.ds, 3, 1, kKindCurrentData,
                         controller.ecus.Find(kEcuA), ddp, available, Info(ddp), key),
                     at);
    }
    Owned<CGaugeFormatWnd> Gauge(std::int32_t ddp, const RECT& at, BOOL gauge,
                                 BOOL available = TRUE, int key = 0) {
        if (!key)
            key = gauge ? 186 : 202;
        return Place(std::make_unique<CGaugeFormatWnd>(
                         &owner, nullptr, controller, data.ds, 3, 1, kKindCurrentData,
                         controller.ecus.Find(kEcuA), ddp, available, Info(ddp), key, gauge),
                     at);
    }
    Owned<CDigitalMeterFormatWnd> Digital(std::int32_t ddp, const RECT& at, BOOL available = TRUE,
                                          int key = 194) {
        return Place(std::make_unique<CDigitalMeterFormatWnd>(
                         &owner, nullptr, controller, data.ds, 3, 1, kKindCurrentData,
                         controller.ecus.Find(kEcuA), ddp, available, Info(ddp), key),
                     at);
    }
    Owned<CCustomListFormatWnd> List(CDataItemList& items, const RECT& at) {
        return Place(std::make_unique<CCustomListFormatWnd>(&owner, nullptr, controller, data.ds, 3,
                                                            1, kKindCurrentData, items),
                     at);
    }
    // A new frame of ECU A (and B when given).
    void Frame(const std::vector<std::pair<int, std::uint32_t>>& a,
               const std::vector<std::pair<int, std::uint32_t>>& b = {}) {
        std::vector<std::pair<std::uint32_t, std::vector<std::pair<int, std::uint32_t>>>> v{
            {kEcuA, a}};
        if (!b.empty())
            v.push_back({kEcuB, b});
        data.AddFrame(++tick, v);
    }
};

// The posted context requests and general-menu requests that reached the
// window's queue.
struct Posted {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
inline std::vector<Posted> TakePosted(HWND wnd) {
    std::vector<Posted> out;
    MSG m;
    while (::PeekMessageW(&m, wnd, WM_SUBVIEW_CONTEXT, WM_SUBVIEW_CONTEXT_SEL, PM_REMOVE))
        out.push_back(Posted{m.message, m.wParam, m.lParam});
    return out;
}

inline void Keep(HWND wnd, const std::string& name) {
    reporttest::SaveCapture(reporttest::CaptureClient(wnd), name);
}

} // namespace metertest
