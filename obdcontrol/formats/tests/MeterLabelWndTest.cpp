// The meter label window over the display control kit, a child of a real
// window: its two hosted labels, what it sets on them, its geometry, the
// right click and its printed form.
#include "kvdisplay/DisplayControlIds.h"
#include "obdformats/MeterLabelWnd.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/DispatchDriver.h"
#include "kvcom/Variant.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace obdcontrol;

namespace {

// Empties this thread's message queue and returns as soon as it is empty, without waiting.
// Messages sent with PostMessageW reach their window procedures only while this loop runs, so a
// test must call it between posting and checking.
void Pump() {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
}

// Stands in for the owning format window: the label window's parent, and
// the map its leftovers go to.
class OwnerWindow : public kvatl::CWindowImpl<OwnerWindow> {
public:
    std::vector<std::pair<WPARAM, LPARAM>> rightClicks;
    std::vector<std::pair<UINT, DWORD>> routed;
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        // Map 0 carries the window's own messages. TRUE ends the handling here with the result 0,
        // and the parameters are kept so that a test can compare them exactly.
        if (mapId == 0 && msg == WM_RBUTTONUP) {
            rightClicks.emplace_back(wParam, lParam);
            lResult = 0;
            return TRUE;
        }
        // Other map numbers mark messages handed on by the label window. They are only noted:
        // FALSE still reports them as unhandled, so recording does not change what happens to
        // them.
        if (mapId != 0)
            routed.emplace_back(msg, mapId);
        return FALSE;
    }
};

// A failed read is recorded as a test failure together with the property id, and the test goes on.
// The result is a temporary at the call sites, so a bstrVal taken from it has to be used within
// the same statement.
kvcom::unique_variant Get(IDispatch* d, DISPID id) {
    kvcom::unique_variant v;
    EXPECT_EQ(kvatl::DispatchDriver::GetProperty(d, id, v.put()), S_OK) << id;
    return v;
}

// GetWindowRect answers in screen coordinates. Mapping the RECT as two points from the screen
// (null) to the parent gives client coordinates, the same space that Layout is tested in.
RECT ChildRect(HWND parent, HWND child) {
    RECT rc{};
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// RECT has no equality operator or printer for gtest, so rectangles are compared as text: {0, 0,
// 60, 260} becomes "0,0,60,260", which also reads well in a failure.
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

class MeterLabel : public ::testing::Test {
protected:
    // OLE has to be running on this thread before a label window hosts its controls. SUCCEEDED
    // also accepts S_FALSE, the answer when it was initialised already.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        owner.Create(nullptr, RECT{30, 30, 430, 330}, "meter item",
                     WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN);
        ASSERT_TRUE(owner.m_hWnd);
    }
    // The order matters: the label's window goes before its C++ object, the child before the
    // owner, and OLE last, once the windows with the controls are gone. The label is null in tests
    // that never call Make or have already reset it.
    void TearDown() override {
        if (label && label->m_hWnd)
            ::DestroyWindow(label->m_hWnd);
        label.reset();
        ::DestroyWindow(owner.m_hWnd);
        Pump();
        ::OleUninitialize();
    }
    void Make(BOOL sideTitle, int width, int height) {
        label = std::make_unique<CMeterLabelWnd>(&owner, sideTitle);
        label->Create(owner.m_hWnd, RECT{0, 0, width, height}, nullptr, WS_CHILD | WS_VISIBLE);
        ASSERT_TRUE(label->m_hWnd);
        Pump();
    }
    // Declared before the label, which is given its address, so that the label is destroyed first.
    OwnerWindow owner;
    std::unique_ptr<CMeterLabelWnd> label;
};

TEST_F(MeterLabel, HostsTwoLabelsSetUpAsTheFormatsExpect) {
    // The kit's call log shows the look method, which a control does not
    // read back.
    wchar_t dir[MAX_PATH], log[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    ::GetTempFileNameW(dir, L"lbl", 0, log);
    ::DeleteFileW(log);
    ::SetEnvironmentVariableW(L"KV_DISPLAYKIT_LOG", log);
    // The variable is set only around the creation, so the log is asked for just while the labels
    // are being set up. GetTempFileNameW with 0 creates an empty file to reserve the name, hence
    // the delete before.
    Make(TRUE, 300, 260);
    ::SetEnvironmentVariableW(L"KV_DISPLAYKIT_LOG", nullptr);
    std::string calls;
    // If no log was written, the text stays empty and the count of looks below fails at 0.
    if (FILE* f = _wfopen(log, L"rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            calls.append(buffer, n);
        std::fclose(f);
    }
    ::DeleteFileW(log);
    ASSERT_NE(label->FirstLabel(), nullptr) << "the display kit is registered";
    ASSERT_NE(label->SecondLabel(), nullptr);
    for (int id : {IDC_METER_LABEL_FIRST, IDC_METER_LABEL_SECOND}) {
        HWND host = ::GetDlgItem(label->m_hWnd, id);
        ASSERT_NE(host, nullptr) << id;
        EXPECT_TRUE(::GetWindowLongW(host, GWL_STYLE) & WS_DLGFRAME) << id;
        kvcom::com_ptr<IUnknown> control;
        EXPECT_EQ(kvatl::AxGetControl(host, control.put()), S_OK);
        EXPECT_TRUE(control);
    }
    for (IDispatch* d : {label->FirstLabel(), label->SecondLabel()}) {
        EXPECT_EQ(Get(d, kvdisplay::kLabelLitColour).get()->lVal, 0x0080FFFF);
        EXPECT_EQ(Get(d, kvdisplay::kLabelDarkColour).get()->lVal, 0x00FFFFFF);
        EXPECT_EQ(Get(d, kvdisplay::kLabelLook).get()->lVal, 3);
    }
    // Both labels got look 17 as a long (3 is VT_I4).
    size_t looks = 0;
    // The search text is 9 characters long, so at + 9 is the start of the next word and the find
    // gives the space after it. In "label 15 X 3:17" the comparison then covers the 6 characters
    // from that space through the newline, which keeps 3:170 from matching.
    for (size_t at = calls.find("label 15 "); at != std::string::npos;
         at = calls.find("label 15 ", at + 1))
        looks += calls.compare(calls.find(' ', at + 9), 6, " 3:17\n") == 0;
    EXPECT_EQ(looks, 2u) << calls;
    ASSERT_EQ(label->SetTexts(CWString(L"OPEN"), CWString(L"CLOSED")), S_OK);
    EXPECT_STREQ(Get(label->FirstLabel(), 3).get()->bstrVal, L"OPEN");
    EXPECT_STREQ(Get(label->FirstLabel(), 4).get()->bstrVal, L"OPEN");
    EXPECT_STREQ(Get(label->SecondLabel(), 3).get()->bstrVal, L"CLOSED");
    EXPECT_STREQ(Get(label->SecondLabel(), 4).get()->bstrVal, L"CLOSED");

    // Exactly one label is on in each case. Of the values tried, only 1 selects the first; 0 and 2
    // both select the second.
    const struct {
        int which;
        VARIANT_BOOL first, second;
    } cases[] = {{1, VARIANT_TRUE, VARIANT_FALSE},
                 {0, VARIANT_FALSE, VARIANT_TRUE},
                 {2, VARIANT_FALSE, VARIANT_TRUE}};
    for (const auto& c : cases) {
        ASSERT_EQ(label->ShowLabel(c.which), S_OK);
        EXPECT_EQ(Get(label->FirstLabel(), 2).get()->boolVal, c.first) << c.which;
        EXPECT_EQ(Get(label->SecondLabel(), 2).get()->boolVal, c.second) << c.which;
    }
}

// Without a side title the expected title is the all-zero rectangle.
struct GeometryCase {
    BOOL sideTitle;
    int width, height;
    RECT title, first, second;
};

TEST_F(MeterLabel, LabelsStandWhereTheGeometrySays) {
    // In the first case the strip ends at 60 and the rest is 240 wide with its centre at 180, so
    // the boxes run from 130 to 230; the middle height is 130, giving 30 to 130 and 130 to 230. At
    // width 110 the strip is 22 and the remaining 88 are less than 100, so the boxes fill them.
    const GeometryCase cases[] = {
        // Strip of 20% (60), 100-pixel boxes centred in the rest, around the middle.
        {TRUE, 300, 260, {0, 0, 60, 260}, {130, 30, 230, 130}, {130, 130, 230, 230}},
        // 100 high or less: the upper and lower halves.
        {TRUE, 300, 90, {0, 0, 60, 90}, {130, 0, 230, 45}, {130, 45, 230, 90}},
        // Narrow rest: its whole width.
        {TRUE, 110, 260, {0, 0, 22, 260}, {22, 30, 110, 130}, {22, 130, 110, 230}},
        // Side by side around the centre line, centred vertically.
        {FALSE, 300, 260, {}, {50, 80, 150, 180}, {150, 80, 250, 180}},
        // 100 high or less: the full height; narrow: to the edges.
        {FALSE, 180, 80, {}, {0, 0, 90, 80}, {90, 0, 180, 80}},
    };
    for (const GeometryCase& c : cases) {
        const MeterLabelLayout l =
            CMeterLabelWnd::Layout(RECT{0, 0, c.width, c.height}, c.sideTitle);
        EXPECT_EQ(Text(l.title), Text(c.title)) << c.sideTitle << " " << c.width << "x" << c.height;
        EXPECT_EQ(Text(l.first), Text(c.first)) << c.sideTitle << " " << c.width << "x" << c.height;
        EXPECT_EQ(Text(l.second), Text(c.second))
            << c.sideTitle << " " << c.width << "x" << c.height;
        // The host windows are made at those rectangles.
        Make(c.sideTitle, c.width, c.height);
        EXPECT_EQ(
            Text(ChildRect(label->m_hWnd, ::GetDlgItem(label->m_hWnd, IDC_METER_LABEL_FIRST))),
            Text(c.first));
        EXPECT_EQ(
            Text(ChildRect(label->m_hWnd, ::GetDlgItem(label->m_hWnd, IDC_METER_LABEL_SECOND))),
            Text(c.second));
        ::DestroyWindow(label->m_hWnd);
        // Make assigns a new object in the next round, so the old window and object are taken down
        // first, in the same order as in TearDown.
        label.reset();
        Pump();
    }
}

TEST_F(MeterLabel, ARightClickOnALabelOpensTheOwnersMenuALeftClickNothing) {
    Make(FALSE, 300, 200);
    HWND host = ::GetDlgItem(label->m_hWnd, IDC_METER_LABEL_SECOND);
    // The clicks are posted to the control's own window inside the host, not to the label window,
    // so the test covers the whole way up to the owner.
    HWND control = ::GetWindow(host, GW_CHILD);
    ASSERT_NE(control, nullptr);
    ::PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    Pump();
    EXPECT_TRUE(owner.rightClicks.empty());
    ::PostMessageW(control, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    Pump();
    ASSERT_EQ(owner.rightClicks.size(), 1u);
    // The click was at 10, 10, yet the owner gets zero for both parameters: the position is not
    // passed on.
    EXPECT_EQ(owner.rightClicks[0].first, 0u);
    EXPECT_EQ(owner.rightClicks[0].second, 0);
    // What the label window leaves goes to the owner's map 29.
    ::SendMessageW(label->m_hWnd, WM_USER + 5, 0, 0);
    // SendMessageW returns after the handling, so no pump is needed. The list may hold other
    // forwarded messages too, so it is searched rather than compared.
    bool seen = false;
    for (const auto& [msg, map] : owner.routed)
        seen |= msg == WM_USER + 5 && map == 29;
    EXPECT_TRUE(seen);
}

struct Records {
    std::vector<std::wstring> texts;
};

// Gathers the strings of the wide text records and skips other records. offString counts bytes
// from the start of the record, hence the BYTE pointer, and the length comes from nChars rather
// than a terminator. Returning 1 continues the enumeration; 0 would stop it.
int CALLBACK Collect(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
    if (r->iType == EMR_EXTTEXTOUTW) {
        const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(r);
        reinterpret_cast<Records*>(p)->texts.emplace_back(
            reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(r) +
                                             t->emrtext.offString),
            t->emrtext.nChars);
    }
    return 1;
}

TEST_F(MeterLabel, PrintsTitleAndBothLabelPicturesIntoAMetafile) {
    Make(TRUE, 300, 260);
    ASSERT_EQ(label->SetTexts(CWString(L"ON"), CWString(L"OFF")), S_OK);
    ASSERT_EQ(label->ShowLabel(1), S_OK);
    label->SetTitle(CWString(L"MIL"), RGB(0, 0, 128));
    HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(label->PrintTo(dc, 0, 0, 300, 260), S_OK);
    // Closing ends the recording and yields the handle that can be enumerated; the device context
    // is no longer valid afterwards.
    HENHMETAFILE emf = ::CloseEnhMetaFile(dc);
    Records found;
    ::EnumEnhMetaFile(nullptr, emf, &Collect, &found, nullptr);
    ::DeleteEnhMetaFile(emf);
    // Matches a whole record, so each text has to be drawn in a single call to be found.
    auto has = [&](const wchar_t* t) {
        for (const auto& s : found.texts)
            if (s == t)
                return true;
        return false;
    };
    EXPECT_TRUE(has(L"MIL"));
    EXPECT_TRUE(has(L"ON"));
    // Label 1 is the one shown, but the text of the other is printed as well.
    EXPECT_TRUE(has(L"OFF"));
}

// The mended fault: without its label controls the window reports E_POINTER
// as a result instead of raising it inside a message handler.
TEST_F(MeterLabel, MissingLabelsGiveEPointerAndNothingFails) {
    // Constructed but never created, so it has no window and no controls. It is a local object,
    // which leaves the fixture's label null for TearDown.
    CMeterLabelWnd unmade(&owner, TRUE);
    EXPECT_EQ(unmade.SetTexts(CWString(L"ON"), CWString(L"OFF")), E_POINTER);
    EXPECT_EQ(unmade.ShowLabel(1), E_POINTER);
    EXPECT_EQ(unmade.LitLabel(), 1);
    HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    // The device context is a real one, so E_POINTER here comes from the absent labels.
    EXPECT_EQ(unmade.PrintTo(dc, 0, 0, 200, 200), E_POINTER);
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(dc));
}

} // namespace
