// The owner-routed report list in a real window: the owner's map sees each
// message first; what it leaves alone reaches the list's own map.
#include "ReportHost.h"

#include "obdsnaplists/OwnerRoutedReportCtrl.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <vector>

using namespace obdcontrol;

using namespace reporttest;

namespace {

struct Seen {
    UINT msg;
    int code;
    DWORD mapId;
};

class Owner : public kvatl::CMessageMap {
public:
    std::vector<Seen> seen;
    UINT take = 0; // a message this owner handles
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        const int code =
            msg == WM_NOTIFY ? static_cast<int>(reinterpret_cast<NMHDR*>(lParam)->code) : 0;
        seen.push_back({msg, code, mapId});
        if (msg == take) {
            lResult = 0x1234;
            return TRUE;
        }
        return FALSE; // divider drags are kept and reported unhandled
    }
    int Count(UINT msg, int code = 0) const {
        int n = 0;
        for (const Seen& s : seen)
            n += s.msg == msg && s.code == code && s.mapId == 26;
        return n;
    }
};

TEST(OwnerRoutedReport, OwnerFirstThenTheList) {
    Owner owner;
    HostWindow host;
    host.Create(nullptr, RECT{40, 40, 440, 340}, "routed host",
                WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN);
    COwnerRoutedReportCtrl list(&owner);
    RECT rc{0, 0, 380, 260};
    ASSERT_NE(list.Create(host.m_hWnd, rc, nullptr,
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | 0x80 | 0x08, 0, 171),
              nullptr);
    EXPECT_EQ(::GetDlgCtrlID(list.m_hWnd), 171);
    ReportColumn c;
    c.caption = L"VIN";
    c.width = 120;
    list.InsertColumn(0, c);
    list.ActivateColumn(0, 0);
    Pump();

    // Another map id: no one is asked.
    owner.seen.clear();
    LRESULT result = 7;
    EXPECT_FALSE(list.ProcessWindowMessage(list.m_hWnd, WM_GETDLGCODE, 0, 0, result, 3));
    EXPECT_TRUE(owner.seen.empty());
    EXPECT_EQ(result, 7);

    // Left alone by the owner: the list answers as a plain report list.
    EXPECT_EQ(::SendMessageW(list.m_hWnd, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    EXPECT_EQ(owner.Count(WM_GETDLGCODE), 1);
    // Taken by the owner: the owner's result, the list's map never runs.
    owner.take = WM_GETDLGCODE;
    EXPECT_EQ(::SendMessageW(list.m_hWnd, WM_GETDLGCODE, 0, 0), 0x1234);
    owner.take = 0;

    // The end of a divider drag in the list's header reaches the owner's map
    // 26 in both character forms, and then the list's own map.
    CReportHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    for (UINT code : {static_cast<UINT>(HDN_ENDTRACKA), static_cast<UINT>(HDN_ENDTRACKW)}) {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = 90;
        NMHEADERW nm{};
        nm.hdr.hwndFrom = header->m_hWnd;
        nm.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(header->m_hWnd));
        nm.hdr.code = code;
        nm.iItem = 0;
        nm.pitem = &item;
        ::SendMessageW(list.m_hWnd, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        EXPECT_EQ(owner.Count(WM_NOTIFY, static_cast<int>(code)), 1) << static_cast<int>(code);
    }
    // A header click the owner leaves alone reaches the list, which tells its
    // parent; taken by the owner, it never does.
    auto click = [&] {
        NMHEADERW nm{};
        nm.hdr.hwndFrom = header->m_hWnd;
        nm.hdr.code = HDN_ITEMCLICKW;
        nm.iItem = 0;
        ::SendMessageW(list.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    };
    click();
    EXPECT_EQ(host.Count(kRnColumnClick), 1);
    owner.take = WM_NOTIFY;
    click();
    EXPECT_EQ(host.Count(kRnColumnClick), 1);
    owner.take = 0;
    for (const Seen& s : owner.seen)
        EXPECT_EQ(s.mapId, 26u);

    ::DestroyWindow(list.m_hWnd);
    ::DestroyWindow(host.m_hWnd);
    Pump();
}

} // namespace
