// The annotation kit bound through its exports, attached to a real imaging
// kit window under Xvfb, drawn on with real mouse and key input, saved to
// layer files, loaded again and burnt into the picture.
#include "kvcom/Bstr.h"
#include "kvkits/KitHolder.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace kvkits;

namespace {

// One recorded callback: the number its holder was built with (122 for the fixture's annotation
// kit), the dispid, and a copy of the arguments. The defaulted comparison lets a test check a
// whole list at once, so order and unexpected extra events count too.
struct Event {
    long id;
    DISPID event;
    std::vector<long> args;
    bool operator==(const Event&) const = default;
};
// Global because the callbacks are plain functions with no fixture to reach. SetUp empties it, and
// a test empties it again just before the step whose exact events it compares.
std::vector<Event> g_events;

// The kit passes no dispid to a callback, so it is a template argument and each event gets its own
// function. The arguments are copied because the span only views the caller's memory.
template <DISPID E> void Record(void*, long id, std::span<const long> args) {
    g_events.push_back({id, E, std::vector<long>(args.begin(), args.end())});
}

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A plain grey BMP file image.
std::vector<BYTE> GreyBmp(LONG width, LONG height) {
    // BMP rows are padded to a multiple of four bytes: a width of 400 gives 1200, which needs no
    // padding, while a width of 5 would go from 15 to 16.
    const DWORD row = DWORD(width * 3 + 3) & ~3u;
    // 54 is the 14-byte file header plus the 40-byte info header. The fill of 128 makes all three
    // channels of each pixel equal, and the headers are then copied over the first 54 bytes.
    std::vector<BYTE> bmp(54 + size_t(row) * height, 128);
    BITMAPFILEHEADER file{0x4D42, DWORD(bmp.size()), 0, 0, 54};
    BITMAPINFOHEADER info{40, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(bmp.data(), &file, 14);
    std::memcpy(bmp.data() + 14, &info, 40);
    return bmp;
}

// Queues one real mouse event at a client point of the window. Nothing has been handled when it
// returns, so callers must pump messages before they look for an effect. The move and any button
// flag share one event, which ties the press or release to that point.
void MoveTo(HWND window, int x, int y, DWORD buttons = 0) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute mouse input runs over 65536 steps per screen axis. Adding 32768 aims at the middle
    // of the pixel, so rounding down cannot slip to its neighbour: on a screen 1366 wide, x = 30
    // gives 1463, which maps back to 30.49, while without it 1439 maps back to 29.99. The LL keeps
    // the product from overflowing 32 bits.
    input.mi.dx = LONG((p.x * 65536LL + 32768) / GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = LONG((p.y * 65536LL + 32768) / GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    SendInput(1, &input, sizeof(input));
}

std::wstring TempPath(const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + name;
}

// Gives each test a 400 x 300 grey picture in a view of the same size, so that the tests can use
// one set of numbers for mouse points, mark rectangles and captured pixels.
class AnnotationKit : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        g_events.clear();
        // Topmost, so that other windows do not take the mouse input meant for the view. The 420 x
        // 320 size leaves a margin of 10 around the view.
        m_host = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"annotation",
                                 WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 420, 320, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(m_host, nullptr);
        ASSERT_EQ(m_image.Bind(), S_OK);
        std::vector<BYTE> bmp = GreyBmp(400, 300);
        ASSERT_EQ(m_image->LoadFromMemory(bmp.data(), long(bmp.size())), S_OK);
        ASSERT_EQ(m_image->CreateControlWindow(m_host, 10, 10, 400, 300), S_OK);
        ASSERT_EQ(m_image->GetWindowHandle(&m_view), S_OK);
        // The callbacks are in place before the layer is created below, so its event is recorded;
        // the first test expects it. The function is picked by comparison because a loop variable
        // cannot be a template argument.
        for (DISPID e : {kDispidNotify, kDispidLayerChanged, kDispidAttributeChanged})
            ASSERT_TRUE(m_notes.SetCallback(e, e == kDispidNotify ? &Record<kDispidNotify>
                                               : e == kDispidLayerChanged
                                                   ? &Record<kDispidLayerChanged>
                                                   : &Record<kDispidAttributeChanged>));
        ASSERT_EQ(m_notes.Bind(), S_OK);
        ASSERT_EQ(m_notes->AttachToWindow(m_view), S_OK);
        ASSERT_EQ(m_notes->CreateLayer(&m_layer), S_OK);
        ASSERT_EQ(m_notes->SetImageSize(400, 300), S_OK);
        SetForegroundWindow(m_host);
    }
    // The order matters: the annotation kit goes first because it is attached to the imaging kit's
    // window, then the imaging kit, then the host window. COM is closed last, once both kits have
    // been let go.
    void TearDown() override {
        m_notes.Reset();
        m_image.Reset();
        DestroyWindow(m_host);
        CoUninitialize();
    }

    long Count(IAnnotationKit* kit, long layer) {
        // Starts at -1 so that a failed call cannot pass for an empty layer.
        long n = -1;
        EXPECT_EQ(kit->GetMarkCount(layer, &n), S_OK);
        return n;
    }
    // Drags with the left button from one point of the view to another.
    void Drag(int x1, int y1, int x2, int y2) {
        // A drag has finished once the layer holds more marks than before, so this works only with
        // a tool that adds a mark on release. It cannot be used with the pointer or for text,
        // which is committed by EndEdit.
        const long before = Count(m_notes.get(), m_layer);
        MoveTo(m_view, x1, y1);
        // Waits for the cursor to reach the start before the button goes down, so that the mark
        // begins exactly there.
        kvtest::PumpUntil([&] {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(m_view, &p);
            return p.x == x1 && p.y == y1;
        });
        MoveTo(m_view, x1, y1, MOUSEEVENTF_LEFTDOWN);
        // A stop halfway makes this a real drag with a move between its ends: from (20, 20) to
        // (120, 80) it passes (70, 50).
        MoveTo(m_view, (x1 + x2) / 2, (y1 + y2) / 2);
        MoveTo(m_view, x2, y2);
        MoveTo(m_view, x2, y2, MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(kvtest::PumpUntil([&] { return Count(m_notes.get(), m_layer) > before; }));
    }
    // Only queues the click; the caller has to pump until the effect it expects shows.
    void Click(int x, int y) {
        MoveTo(m_view, x, y);
        MoveTo(m_view, x, y, MOUSEEVENTF_LEFTDOWN);
        MoveTo(m_view, x, y, MOUSEEVENTF_LEFTUP);
    }
    // Turns a position on the layer into the mark's id, which is what the other mark calls take.
    // Positions shift when a mark is deleted, ids do not.
    long MarkAt(long index) {
        long id = 0;
        EXPECT_EQ(m_notes->GetMarkId(m_layer, index, &id), S_OK);
        return id;
    }

    HWND m_host = nullptr, m_view = nullptr;
    // 121 and 122 are the numbers that come back as the id of each recorded event and tell the two
    // kits apart.
    ImagingKitHolder m_image{this, 121};
    AnnotationKitHolder m_notes{this, 122};
    long m_layer = 0;
};

TEST_F(AnnotationKit, KeepsTheLayersNamesFlagsAndValue) {
    // Everything recorded so far comes from SetUp: creating the layer fires one event, while
    // attaching and setting the image size add none.
    EXPECT_EQ(g_events, (std::vector<Event>{{122, kDispidLayerChanged, {m_layer}}}));
    kvcom::Bstr name(L"Layer 1");
    ASSERT_EQ(m_notes->SetLayerName(m_layer, name.get()), S_OK);
    ASSERT_EQ(m_notes->SetToolString(m_layer, kToolLayer, name.get()), S_OK);
    ASSERT_EQ(m_notes->SetLayerFlag(m_layer, 0, -1), S_OK);
    ASSERT_EQ(m_notes->SetLayerFlag(m_layer, 1, -1), S_OK);
    kvcom::unique_bstr got, tool;
    ASSERT_EQ(m_notes->GetLayerName(m_layer, got.put()), S_OK);
    ASSERT_EQ(m_notes->GetToolString(m_layer, kToolLayer, tool.put()), S_OK);
    EXPECT_STREQ(got.get(), L"Layer 1");
    EXPECT_STREQ(tool.get(), L"Layer 1");
    long flag = 0, value = 0;
    ASSERT_EQ(m_notes->GetLayerFlag(m_layer, 1, &flag), S_OK);
    EXPECT_EQ(flag, -1);
    // Only indexes 0 and 1 exist, so 2 is the first one out of range.
    EXPECT_EQ(m_notes->SetLayerFlag(m_layer, 2, -1), E_INVALIDARG);
    ASSERT_EQ(m_notes->get_LayerValue(&value), S_OK);
    EXPECT_EQ(value, m_layer);
    // A second layer becomes the current one; the first is handed back.
    long second = 0;
    ASSERT_EQ(m_notes->CreateLayer(&second), S_OK);
    ASSERT_EQ(m_notes->put_LayerValue(value), S_OK);
    ASSERT_EQ(m_notes->get_LayerValue(&value), S_OK);
    EXPECT_EQ(value, m_layer);
    EXPECT_EQ(m_notes->put_LayerValue(999), kNotateErrNoLayer);
    EXPECT_EQ(m_notes->SetLayerName(999, name.get()), kNotateErrNoLayer);
    // The text font comes out as a font object and goes back in.
    kvcom::com_ptr<IFont> font;
    ASSERT_EQ(m_notes->get_TextFont(font.put()), S_OK);
    kvcom::Bstr arial(L"Arial");
    ASSERT_EQ(font->put_Name(arial.get()), S_OK);
    CY size{};
    // A CY counts ten-thousandths, so 11 points are 110000.
    size.int64 = 11 * 10000;
    ASSERT_EQ(font->put_Size(size), S_OK);
    ASSERT_EQ(font->put_Bold(TRUE), S_OK);
    CY given{}; // the font object keeps the size it can show (whole pixels)
    ASSERT_EQ(font->get_Size(&given), S_OK);
    ASSERT_EQ(m_notes->put_TextFont(font.get()), S_OK);
    kvcom::com_ptr<IFont> again;
    ASSERT_EQ(m_notes->get_TextFont(again.put()), S_OK);
    BOOL bold = FALSE;
    CY back{};
    again->get_Bold(&bold);
    again->get_Size(&back);
    EXPECT_TRUE(bold);
    // Compared with the size the font object reported, not the 11 points asked for, since rounding
    // may have changed it. The next check allows half a point either way, 105000 to 115000.
    EXPECT_EQ(back.int64, given.int64);
    EXPECT_NEAR(double(back.int64), 110000.0, 5000.0);
    // Detaching leaves the window to the imaging kit.
    EXPECT_EQ(m_notes->AttachToWindow(nullptr), S_OK);
    // Null detaches, but a handle that names no window is refused.
    EXPECT_EQ(m_notes->AttachToWindow(reinterpret_cast<HWND>(0x1234)), E_INVALIDARG);
}

TEST_F(AnnotationKit, DrawsEveryToolWithTheMouseOverThePicture) {
    ASSERT_EQ(m_notes->SetColorDefault(kColourFill, 0xFFFFFF), S_OK);
    // A COLORREF holds red in its lowest byte, so 0x0000FF is the kRed looked for in the capture.
    ASSERT_EQ(m_notes->SetColorDefault(kColourPen, 0x0000FF), S_OK);
    ASSERT_EQ(m_notes->put_LineWidth(3), S_OK);
    // Tool attributes belong to one tool: the ellipse drawn below must still come out unfilled,
    // and only the line gets an arrowhead.
    ASSERT_EQ(m_notes->SetToolAttribute(kToolRectangle, kAttrFilled, 1), S_OK);
    ASSERT_EQ(m_notes->SetToolAttribute(kToolLine, kAttrArrowhead, 1), S_OK);
    // The points to drag between and the attributes the new mark must have. Each drag runs right
    // and down, so its start is the expected left and top and its end the right and bottom.
    struct Case {
        long tool;
        int x1, y1, x2, y2;
        long arrowhead, filled;
    } cases[] = {
        {kToolRectangle, 20, 20, 120, 80, 0, 1},
        {kToolEllipse, 150, 20, 250, 80, 0, 0},
        {kToolLine, 20, 120, 200, 180, 1, 0},
        {kToolFreehand, 250, 150, 350, 250, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        ASSERT_EQ(m_notes->SetCurrentTool(c.tool), S_OK);
        g_events.clear();
        Drag(c.x1, c.y1, c.x2, c.y2);
        const long n = Count(m_notes.get(), m_layer);
        // New marks go to the end of the layer, so the one just drawn is at n - 1.
        const long id = MarkAt(n - 1);
        // Event 1 announces the new mark: code 1001, the layer, the mark.
        EXPECT_EQ(g_events,
                  (std::vector<Event>{{122, kDispidNotify, {kNotifyMarkAdded, m_layer, id}}}));
        long tool = 0, value = 0;
        ASSERT_EQ(m_notes->GetMarkTool(m_layer, id, &tool), S_OK);
        EXPECT_EQ(tool, c.tool);
        RECT r{};
        ASSERT_EQ(m_notes->GetMarkRect(m_layer, id, &r), S_OK);
        EXPECT_EQ(r.left, c.x1);
        EXPECT_EQ(r.top, c.y1);
        EXPECT_EQ(r.right, c.x2);
        EXPECT_EQ(r.bottom, c.y2);
        ASSERT_EQ(m_notes->GetMarkAttribute(m_layer, id, kAttrArrowhead, &value), S_OK);
        EXPECT_EQ(value, c.arrowhead);
        ASSERT_EQ(m_notes->GetMarkAttribute(m_layer, id, kAttrFilled, &value), S_OK);
        EXPECT_EQ(value, c.filled);
        ASSERT_EQ(m_notes->GetMarkAttribute(m_layer, id, kAttrLineWidth, &value), S_OK);
        EXPECT_EQ(value, 3);
    }
    // Text: a click places it, typed keys fill it, ending the edit commits it.
    ASSERT_EQ(m_notes->SetCurrentTool(kToolText), S_OK);
    ASSERT_TRUE(m_image.SetCallback(kDispidKeyUp, &Record<kDispidKeyUp>));
    Click(60, 230);
    // Keys go to the window with the focus, so typing has to wait until the click has given it to
    // the view.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return GetFocus() == m_view; }));
    // The virtual key codes of letters equal their capital ASCII codes, which is also why the wait
    // below can look for 'K'.
    for (WORD key : {WORD('O'), WORD('K')}) {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wVk = in[1].ki.wVk = key;
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, in, sizeof(INPUT));
    }
    // The imaging kit's key-up of the last key comes after its character.
    ASSERT_TRUE(kvtest::PumpUntil([] {
        for (const Event& e : g_events)
            if (e.event == kDispidKeyUp && e.args.size() == 2 && e.args[0] == 'K')
                return true;
        return false;
    }));
    // The four marks are those of the loop; text does not count until EndEdit.
    EXPECT_EQ(Count(m_notes.get(), m_layer), 4); // still being typed
    ASSERT_EQ(m_notes->EndEdit(m_layer, 0), S_OK);
    ASSERT_EQ(Count(m_notes.get(), m_layer), 5);

    kvtest::Capture shot = kvtest::CaptureWindow(m_view);
    kvtest::SaveCapture(shot, "annotationkit-marks");
    // The points follow from the cases: (20, 50) is halfway down the rectangle's left side, (200,
    // 50) the centre of the ellipse, and (110, 150) the middle of the line from (20, 120) to (200,
    // 180).
    EXPECT_EQ(shot.At(20, 50), kRed);               // the rectangle's left edge
    EXPECT_EQ(shot.At(70, 50), RGB(255, 255, 255)); // filled white
    EXPECT_EQ(shot.At(200, 50), kGrey);             // the ellipse is not filled
    EXPECT_EQ(shot.At(150, 50), kRed);              // its left end
    EXPECT_EQ(shot.At(110, 150), kRed);             // on the line
    EXPECT_EQ(shot.At(300, 100), kGrey);            // nothing drawn there
    // The exact shape of the letters depends on the font, so any pen-coloured pixel in a 30 x 20
    // block at the click point will do.
    bool textDrawn = false;
    for (int x = 60; x < 90 && !textDrawn; ++x)
        for (int y = 230; y < 250 && !textDrawn; ++y)
            textDrawn = shot.At(x, y) == kRed;
    EXPECT_TRUE(textDrawn);

    // Hidden marks leave the picture as it was; shown again they are back.
    ASSERT_EQ(m_notes->ShowAll(0), S_OK);
    EXPECT_EQ(kvtest::CaptureWindow(m_view).At(20, 50), kGrey);
    ASSERT_EQ(m_notes->ShowAll(-1), S_OK);
    EXPECT_EQ(kvtest::CaptureWindow(m_view).At(20, 50), kRed);
}

TEST_F(AnnotationKit, ThePointerSelectsAndDeleteRemovesTheSelection) {
    ASSERT_EQ(m_notes->SetCurrentTool(kToolRectangle), S_OK);
    Drag(20, 20, 120, 80);
    Drag(200, 150, 300, 250);
    const long first = MarkAt(0), second = MarkAt(1);
    long selected = -1;
    // Drawing a mark does not select it.
    EXPECT_EQ(m_notes->GetSelectedMark(m_layer, &selected), S_FALSE);
    ASSERT_EQ(m_notes->SetCurrentTool(kToolPointer), S_OK);
    g_events.clear();
    // The rectangle spans 200 to 300 across and 150 to 250 down, so this is the middle of its
    // bottom side.
    Click(250, 250); // on the second rectangle's bottom edge
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return m_notes->GetSelectedMark(m_layer, &selected) == S_OK; }));
    EXPECT_EQ(selected, second);
    EXPECT_EQ(g_events,
              (std::vector<Event>{{122, kDispidNotify, {kNotifySelection, m_layer, second}}}));
    ASSERT_EQ(m_notes->DeleteSelected(), S_OK);
    ASSERT_EQ(Count(m_notes.get(), m_layer), 1);
    EXPECT_EQ(MarkAt(0), first);
    EXPECT_EQ(m_notes->DeleteSelected(), S_FALSE); // nothing selected any more
    // A changed attribute is announced with its code (16: filled).
    g_events.clear();
    ASSERT_EQ(m_notes->SetMarkAttribute(m_layer, first, kAttrFilled, 1), S_OK);
    // Compared without pumping: the event has to arrive before SetMarkAttribute returns, and no
    // event 1 may come with it.
    EXPECT_EQ(g_events,
              (std::vector<Event>{{122, kDispidAttributeChanged, {m_layer, first, kAttrFilled}}}));
    EXPECT_EQ(m_notes->SetMarkAttribute(m_layer, first, 99, 1), kNotateErrBadAttribute);
    EXPECT_EQ(m_notes->SetMarkAttribute(m_layer, 999, kAttrFilled, 1), kNotateErrNoMark);
    ASSERT_EQ(m_notes->ClearAll(), S_OK);
    EXPECT_EQ(Count(m_notes.get(), m_layer), 0);
}

TEST_F(AnnotationKit, LayerFilesCarryTheMarksAndBadFilesChangeNothing) {
    ASSERT_EQ(m_notes->SetCurrentTool(kToolLine), S_OK);
    ASSERT_EQ(m_notes->SetToolAttribute(kToolLine, kAttrArrowhead, 1), S_OK);
    Drag(30, 40, 180, 140);
    ASSERT_EQ(m_notes->SetCurrentTool(kToolEllipse), S_OK);
    Drag(200, 50, 320, 120);
    const std::wstring path = TempPath(L"kv-layer.knl");
    kvcom::Bstr name(path.c_str());
    ASSERT_EQ(m_notes->SaveLayerFile(m_layer, name.get()), S_OK);

    // A second kit that is never attached to a window, since loading needs none. No callbacks are
    // set on it, so it adds nothing to g_events.
    AnnotationKitHolder other(this, 124);
    ASSERT_EQ(other.Bind(), S_OK);
    long layer = 0;
    ASSERT_EQ(other->CreateLayer(&layer), S_OK);
    ASSERT_EQ(other->LoadLayerFile(layer, name.get()), S_OK);
    ASSERT_EQ(Count(other.get(), layer), 2);
    for (long i = 0; i < 2; ++i) {
        // Marks are paired by position, because each kit hands out its own ids.
        long mine = MarkAt(i), theirs = 0;
        ASSERT_EQ(other->GetMarkId(layer, i, &theirs), S_OK);
        RECT a{}, b{};
        long toolA = 0, toolB = 0;
        m_notes->GetMarkRect(m_layer, mine, &a);
        other->GetMarkRect(layer, theirs, &b);
        m_notes->GetMarkTool(m_layer, mine, &toolA);
        other->GetMarkTool(layer, theirs, &toolB);
        EXPECT_TRUE(EqualRect(&a, &b)) << i;
        EXPECT_EQ(toolA, toolB) << i;
        for (long attribute :
             {kAttrPenColour, kAttrFillColour, kAttrLineWidth, kAttrArrowhead, kAttrFilled}) {
            // The two start values differ, so a pair of failed calls cannot look like equal
            // attributes.
            long va = -1, vb = -2;
            m_notes->GetMarkAttribute(m_layer, mine, attribute, &va);
            other->GetMarkAttribute(layer, theirs, attribute, &vb);
            EXPECT_EQ(va, vb) << i << " attribute " << attribute;
        }
    }

    // Cut, grown, foreign and missing files: refused, the two marks stay.
    std::vector<BYTE> good;
    {
        HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        good.resize(GetFileSize(f, nullptr));
        DWORD read = 0;
        ReadFile(f, good.data(), DWORD(good.size()), &read, nullptr);
        CloseHandle(f);
    }
    std::vector<BYTE> grown = good;
    grown.resize(good.size() + 100, 0);
    // 17 MiB: the good file followed by zeros, like the grown one but far longer.
    std::vector<BYTE> huge(17u << 20, 0);
    std::memcpy(huge.data(), good.data(), good.size());
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        HRESULT hr;
    } cases[] = {
        {"cut", std::vector<BYTE>(good.begin(), good.end() - 9), kNotateErrBadFile},
        {"grown", grown, kNotateErrBadFile},
        {"oversized", huge, kNotateErrBadFile},
        {"foreign", GreyBmp(4, 4), kNotateErrBadFile},
        {"empty", {}, kNotateErrBadFile},
    };
    const std::wstring badPath = TempPath(L"kv-bad.knl");
    kvcom::Bstr bad(badPath.c_str());
    for (const auto& c : cases) {
        // CREATE_ALWAYS empties what the case before left behind. The file is opened without
        // sharing, so it must be closed before the kit can read it.
        HANDLE f =
            CreateFileW(badPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        // For the empty case creating the file is enough; it stays at zero bytes.
        if (!c.bytes.empty())
            WriteFile(f, c.bytes.data(), DWORD(c.bytes.size()), &written, nullptr);
        CloseHandle(f);
        EXPECT_EQ(other->LoadLayerFile(layer, bad.get()), c.hr) << c.what;
        // Both marks must survive every refusal, so the loader may not clear the layer before it
        // has accepted the whole file.
        EXPECT_EQ(Count(other.get(), layer), 2) << c.what;
    }
    DeleteFileW(badPath.c_str());
    kvcom::Bstr missing(L"Z:\\no\\such\\layer.knl");
    // A file that cannot be opened gives the system's own error, not kNotateErrBadFile. It is the
    // path error because the directories are missing too.
    EXPECT_EQ(other->LoadLayerFile(layer, missing.get()), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(Count(other.get(), layer), 2);
    DeleteFileW(path.c_str());
}

TEST_F(AnnotationKit, MergingBurnsTheMarksIntoThePicture) {
    ASSERT_EQ(m_notes->SetColorDefault(kColourPen, 0x0000FF), S_OK);
    ASSERT_EQ(m_notes->put_LineWidth(1), S_OK);
    ASSERT_EQ(m_notes->SetCurrentTool(kToolRectangle), S_OK);
    Drag(40, 30, 140, 90);
    // The merged picture, read back through the imaging kit's copy.
    EXPECT_EQ(m_notes->MergeIntoImage(8), E_INVALIDARG);
    ASSERT_EQ(m_notes->MergeIntoImage(24), S_OK);
    HGLOBAL dib = nullptr;
    ASSERT_EQ(m_image->CopyDIB(&dib), S_OK);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(dib));
    BITMAPINFOHEADER info;
    std::memcpy(&info, bytes, sizeof(info));
    ASSERT_EQ(info.biWidth, 400);
    // 400 pixels of three bytes make 1200, already a multiple of four.
    const size_t stride = (400 * 3 + 3) & ~3u;
    // Rows are stored bottom up and pixels as blue, green, red. For (40, 60) the row is 300 - 1 -
    // 60 = 239, so the pixel lies at 40 + 239 * 1200 + 120 = 286960.
    auto at = [&](int x, int y) {
        const BYTE* p = bytes + sizeof(info) + size_t(info.biHeight - 1 - y) * stride + 3 * x;
        return RGB(p[2], p[1], p[0]);
    };
    // A point on the left side and one on the top side are red; the inside stays grey because the
    // rectangle is not filled, and so does a point well outside.
    EXPECT_EQ(at(40, 60), kRed);
    EXPECT_EQ(at(90, 30), kRed);
    EXPECT_EQ(at(90, 60), kGrey);
    EXPECT_EQ(at(300, 200), kGrey);
    GlobalUnlock(dib);
    // The copy belongs to the caller, so the test unlocks and frees it.
    GlobalFree(dib);
    // Without an imaging window there is nothing to merge into.
    ASSERT_EQ(m_notes->AttachToWindow(nullptr), S_OK);
    EXPECT_EQ(m_notes->MergeIntoImage(24), kNotateErrNoImage);
}

} // namespace
