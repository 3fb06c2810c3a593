// What the data view frame tests on the chain share: the control hosted at
// 640 x 400 in live mode as the program hosts it, its export and print
// answers, a live snaplist started, the buttons of a bar and a probe of the
// popup menu that is open.
#pragma once

#include "ChainViewFixture.h"

#include "kvcom/Variant.h"

#include <commctrl.h>

namespace obdtest {

namespace dataframe {

inline std::string Narrow(const std::wstring& w) {
    std::string out;
    for (wchar_t c : w)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

inline constexpr UINT kRunSnaplist = WM_USER + 106;
inline constexpr int kLiveBar = 281, kPlaybackBar = 283;
inline constexpr int kTitleText = 330;

inline bool Exists(HWND bar, int id) {
    return ::GetDlgItem(bar, id) != nullptr;
}
inline bool Enabled(HWND parent, int id) {
    HWND w = ::GetDlgItem(parent, id);
    return w && ::IsWindowEnabled(w);
}
inline bool Checked(HWND parent, int id) {
    return ::SendMessageW(::GetDlgItem(parent, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
inline void Click(HWND parent, int id) {
    ::SendMessageW(::GetDlgItem(parent, id), BM_CLICK, 0, 0);
    Pump();
}

// Reads the item states of the popup menu that is open, then closes it.
struct MenuProbe {
    static MenuProbe& Current() {
        static MenuProbe probe;
        return probe;
    }
    bool opened = false;
    std::vector<std::pair<UINT, bool>> items; // command, enabled
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        HWND popup = ::FindWindowW(L"#32768", nullptr);
        if (!popup)
            return;
        ::KillTimer(nullptr, id);
        MenuProbe& p = Current();
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
        p.opened = menu != nullptr;
        if (menu)
            p.Read(menu, 0);
        ::EndMenu();
    }
    // The commands of the menu and of its submenus, each with its state.
    void Read(HMENU menu, int depth) {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            if (HMENU sub = ::GetSubMenu(menu, i)) {
                if (depth < 3)
                    Read(sub, depth + 1);
                continue;
            }
            const UINT command = ::GetMenuItemID(menu, i);
            if (command == 0 || command == static_cast<UINT>(-1))
                continue;
            const UINT state = ::GetMenuState(menu, i, MF_BYPOSITION);
            items.emplace_back(command, (state & (MF_GRAYED | MF_DISABLED)) == 0);
        }
    }
};

} // namespace dataframe

using namespace dataframe;

class ChainDataFrame : public ChainViewPanes {
protected:
    void SetUp() override {
        ChainViewPanes::SetUp();
        if (HasFatalFailure())
            return;
        // Hosted as the program hosts it for live work.
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_LiveMode(TRUE)});
    }
    std::vector<LONG> Formats() {
        std::vector<LONG> offered;
        kvcom::com_ptr<IDiagnosticExport> exporter;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
        kvcom::unique_variant formats;
        if (FAILED(exporter->GetExportFormats(formats.put())) ||
            formats.get()->vt != (VT_ARRAY | VT_I4))
            return offered;
        for (LONG i = 0; i < static_cast<LONG>(formats.get()->parray->rgsabound[0].cElements);
             ++i) {
            LONG f = 0;
            ::SafeArrayGetElement(formats.get()->parray, &i, &f);
            // The control answers "none" with the one format 0.
            if (f != 0)
                offered.push_back(f);
        }
        return offered;
    }
    HRESULT ExportAs(long format, std::wstring* text = nullptr) {
        kvcom::com_ptr<IDiagnosticExport> exporter;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
        kvcom::unique_variant data;
        const HRESULT hr = exporter->Export(format, data.put());
        if (SUCCEEDED(hr) && text && data.get()->vt == VT_BSTR)
            text->assign(data.get()->bstrVal, ::SysStringLen(data.get()->bstrVal));
        return hr;
    }
    bool CanPrint() {
        kvcom::com_ptr<IDiagnosticPrint> printer;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(printer)});
        if (FAILED(printer->BeginPrint()))
            return false;
        printer->EndPrint();
        return true;
    }
    static std::wstring TitleOf(HWND view) {
        return TextOf(::GetDlgItem(::GetDlgItem(view, kTitleBar), kTitleText));
    }
    void Relayout() {
        ::SendMessageW(ControlWindow(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(kWidth, kHeight));
        Pump();
    }
    HWND StartSnaplist() {
        events.Clear();
        ::PostMessageW(ControlWindow(), kRunSnaplist, 1102, 0);
        auto dataValid = [&] {
            for (const Event& e : events.Events())
                if (e.id == 1 && e.vt == VT_BOOL && e.value == 1)
                    return true;
            return false;
        };
        EXPECT_TRUE(PumpUntil(dataValid, kLong)) << SeenSummary();
        EXPECT_TRUE(PumpUntil([&] { return Pane(kDataView) != nullptr; }, kLong));
        return Pane(kDataView);
    }
};

} // namespace obdtest
