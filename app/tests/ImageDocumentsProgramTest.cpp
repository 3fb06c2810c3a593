// Image documents in the real Kelvarin.exe: a picture on the command line
// opens in its own maximised frame, Edit Copy puts it on the clipboard as a
// bitmap of its size, Save As through the image dialog writes a file of the
// chosen type that the program opens again, and a file that is no picture
// is reported. The picture is shown by the real image viewer control and
// marked with its own rectangle tool and the mouse: the frame's title gets
// "*", Copy, Save and the print preview carry the mark, Save As a PNG writes
// it into the file and keeps it an annotation the user can still delete;
// closing one of two image frames keeps the image tool bar, closing the last
// one hides it.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include <kvtesting/SlotFolder.h>
#include <commctrl.h>
#include <wincodec.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 20000;
constexpr UINT kEditCopy = 57634, kFileSaveAs = 57604, kFileSave = 57603, kFileOpen = 57601;
constexpr UINT kDataCapture = 32772;
constexpr UINT kPrintPreview = 57609, kPreviewClose = 58112, kPreviewNext = 58114;
constexpr int kZoomInButton = 105, kRectangleButton = 113; // the viewer's tool bar
constexpr int kZoomStrip = 205;
constexpr long kMarkRed = 0xFF0000L;
const std::string kUserRoot = "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";
const std::string kSettings = kUserRoot + "\\Settings";

// A 24-bit bitmap file of 32 x 16 pixels.
std::string Bitmap32x16() {
    const int w = 32, h = 16, row = w * 3;
    std::string bmp(54 + row * h, '\0');
    auto put32 = [&](size_t at, DWORD v) { std::memcpy(&bmp[at], &v, 4); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<DWORD>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    bmp[26] = 1;
    bmp[28] = 24;
    for (size_t i = 54; i < bmp.size(); ++i)
        bmp[i] = static_cast<char>(i * 13);
    return bmp;
}

// A grey 24-bit bitmap file of 160 x 120 pixels.
std::string GreyBitmap() {
    const int w = 160, h = 120, row = (w * 3 + 3) & ~3;
    std::string bmp(54 + size_t(row) * h, char(160));
    BITMAPFILEHEADER file{0x4D42, DWORD(bmp.size()), 0, 0, 54};
    BITMAPINFOHEADER info{40, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(&bmp[0], &file, 14);
    std::memcpy(&bmp[14], &info, 40);
    return bmp;
}

BOOL CALLBACK FindViewerToolbar(HWND w, LPARAM found) {
    if (::GetDlgItem(w, kZoomInButton) && ::GetDlgItem(w, kRectangleButton)) {
        *reinterpret_cast<HWND*>(found) = w;
        return FALSE;
    }
    return TRUE;
}

// The viewer control's tool bar inside an image frame (the window holding
// its zoom and rectangle buttons); null before the control shows.
HWND ViewerToolbar(HWND frame) {
    HWND found = nullptr;
    ::EnumChildWindows(frame, FindViewerToolbar, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK FindPreviewBar(HWND w, LPARAM found) {
    if (::GetDlgItem(w, kPreviewClose) && ::GetDlgItem(w, kPreviewNext)) {
        *reinterpret_cast<HWND*>(found) = w;
        return FALSE;
    }
    return TRUE;
}

// The print preview's tool bar in a frame (its Close and Next Page buttons).
HWND PreviewBar(HWND frame) {
    HWND found = nullptr;
    ::EnumChildWindows(frame, FindPreviewBar, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The imaging window beside the tool bar and above the zoom strip.
HWND ViewerPicture(HWND toolbar) {
    HWND viewer = toolbar ? ::GetParent(toolbar) : nullptr;
    for (HWND c = viewer ? ::GetWindow(viewer, GW_CHILD) : nullptr; c;
         c = ::GetWindow(c, GW_HWNDNEXT))
        if (c != toolbar && ::GetDlgCtrlID(c) != kZoomStrip && ::IsWindowVisible(c))
            return c;
    return nullptr;
}

void MouseTo(HWND window, int x, int y, DWORD flags = 0) {
    POINT p{x, y};
    ::ClientToScreen(window, &p);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG((p.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = LONG((p.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &input, sizeof(input));
}

// The window with the keyboard focus in the thread that owns `window`.
HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
    return ::GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

void PressKey(WORD key) {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = key;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof(INPUT));
}

// The colour (0xRRGGBB) of pixel (x, y) of a picture file as Windows'
// imaging components read it; -1 when they cannot.
long WicPixel(const std::string& path, int x, int y) {
    long colour = -1;
    IWICImagingFactory* factory = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
        return colour;
    const std::wstring wide(path.begin(), path.end());
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    if (SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                        nullptr, 0, WICBitmapPaletteTypeCustom))) {
        const WICRect one{x, y, 1, 1};
        BYTE bgrx[4] = {};
        if (SUCCEEDED(converter->CopyPixels(&one, 4, 4, bgrx)))
            colour = long(bgrx[2]) << 16 | long(bgrx[1]) << 8 | long(bgrx[0]);
    }
    for (IUnknown* held : {static_cast<IUnknown*>(converter), static_cast<IUnknown*>(frame),
                           static_cast<IUnknown*>(decoder), static_cast<IUnknown*>(factory)})
        if (held)
            held->Release();
    return colour;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<HWND> MdiChildren(HWND main) {
    std::vector<HWND> children;
    for (HWND client : ChildrenOfClass(main, "MDIClient"))
        for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            children.push_back(c);
    return children;
}

HWND ChildTitled(HWND main, const std::string& part) {
    for (HWND c : MdiChildren(main))
        if (WindowText(c).find(part) != std::string::npos)
            return c;
    return nullptr;
}

// TRUE once the frame is the MDI client's active child.
bool WaitForActive(HWND main, HWND frame) {
    std::vector<HWND> clients = ChildrenOfClass(main, "MDIClient");
    return !clients.empty() && WaitUntil(
                                   [&] {
                                       return reinterpret_cast<HWND>(::SendMessageA(
                                                  clients.front(), WM_MDIGETACTIVE, 0, 0)) == frame;
                                   },
                                   kWaitMs);
}

// The clipboard's bitmap size; {0, 0} without one.
SIZE ClipboardBitmapSize() {
    SIZE size{0, 0};
    if (!::OpenClipboard(nullptr))
        return size;
    if (HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP))) {
        BITMAP facts{};
        if (::GetObjectA(bitmap, sizeof(facts), &facts))
            size = SIZE{facts.bmWidth, facts.bmHeight};
    }
    ::CloseClipboard();
    return size;
}

// The colour of pixel (x, y) of the clipboard's bitmap (top row 0); -1
// without a bitmap.
long ClipboardPixel(int x, int y) {
    long colour = -1;
    if (!::OpenClipboard(nullptr))
        return colour;
    if (HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP))) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        HDC screen = ::GetDC(nullptr);
        if (::GetDIBits(screen, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS)) {
            const int w = info.bmiHeader.biWidth, h = std::abs(info.bmiHeader.biHeight);
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            info.bmiHeader.biHeight = -h; // top row first
            std::vector<DWORD> pixels(static_cast<size_t>(w) * h);
            if (x < w && y < h &&
                ::GetDIBits(screen, bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS) == h)
                colour = static_cast<long>(pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF);
        }
        ::ReleaseDC(nullptr, screen);
    }
    ::CloseClipboard();
    return colour;
}

// The colour (0xRRGGBB) of pixel (x, y) of a 24-bit bitmap file; -1 when the
// file is no such bitmap.
long FilePixel(const std::string& bmp, int x, int y) {
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M')
        return -1;
    DWORD offset = 0;
    LONG width = 0, height = 0;
    WORD bits = 0;
    std::memcpy(&offset, &bmp[10], 4);
    std::memcpy(&width, &bmp[18], 4);
    std::memcpy(&height, &bmp[22], 4);
    std::memcpy(&bits, &bmp[28], 2);
    if (bits != 24 || x >= width || y >= std::abs(height))
        return -1;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    const size_t row = height > 0 ? static_cast<size_t>(height - 1 - y) : static_cast<size_t>(y);
    const size_t at = offset + row * stride + static_cast<size_t>(x) * 3;
    if (at + 2 >= bmp.size())
        return -1;
    const auto byte = [&](size_t i) {
        return static_cast<long>(static_cast<unsigned char>(bmp[i]));
    };
    return byte(at + 2) << 16 | byte(at + 1) << 8 | byte(at);
}

// Whether a tool bar with the image documents' Capture button shows.
bool ImageBarShown(HWND main) {
    for (HWND bar : ChildrenOfClass(main, "ToolbarWindow32"))
        if (::IsWindowVisible(bar) && ::SendMessageA(bar, TB_COMMANDTOINDEX, kDataCapture, 0) >= 0)
            return true;
    return false;
}

void EmptyClipboard() {
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}

class KelvarinImages : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = std::make_unique<kvtest::KeySnapshot>(kSettings);
        kvtest::WriteDword(kSettings, "Splash Page Enabled", 0);
        m_folder = kvtest::SlotFolder(KELVARIN_TEST_TMP) + "/images";
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    }
    void TearDown() override {
        m_program.Kill();
        m_settings.reset();
        ::CoUninitialize();
    }
    // Copy asked now and then until the clipboard holds a bitmap (the
    // command reaches the view once its frame is active); its pixel (x, y).
    long CopiedPixel(HWND main, int x, int y) {
        EmptyClipboard();
        long colour = -1;
        DWORD asked = 0;
        WaitUntil(
            [&] {
                if (::GetTickCount() - asked > 1000) {
                    ::PostMessageA(main, WM_COMMAND, kEditCopy, 0);
                    asked = ::GetTickCount();
                }
                colour = ClipboardPixel(x, y);
                return colour != -1;
            },
            kWaitMs);
        return colour;
    }
    // The rectangle tool from the viewer's own button, then a drag over the
    // picture from (20, 20) to (80, 60) with the mouse.
    void DrawRectangle(HWND main, HWND frame) {
        HWND toolbar = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (toolbar = ViewerToolbar(frame)) != nullptr; }, kWaitMs))
            << "the real control, with its tool bar";
        HWND picture = ViewerPicture(toolbar);
        ASSERT_NE(picture, nullptr);
        ::SetForegroundWindow(main);
        ::SendMessageA(::GetDlgItem(toolbar, kRectangleButton), BM_CLICK, 0, 0);
        MouseTo(picture, 20, 20);
        MouseTo(picture, 20, 20, MOUSEEVENTF_LEFTDOWN);
        MouseTo(picture, 50, 40);
        MouseTo(picture, 80, 60, MOUSEEVENTF_LEFTUP);
    }
    std::string File(const char* name) const { return m_folder + "/" + name; }
    HWND Start(const std::string& unixPath) {
        if (!m_program.Start("\"" + WindowsPath(unixPath) + "\""))
            return nullptr;
        return m_program.WaitForMainWindow(kStartMs);
    }

    KelvarinProcess m_program;
    std::string m_folder;

private:
    std::unique_ptr<kvtest::KeySnapshot> m_settings;
};

TEST_F(KelvarinImages, ABitmapOpensMaximisedAndCopiesAsABitmapOfItsSize) {
    WriteFileBytes(File("shot.bmp"), Bitmap32x16());
    HWND main = Start(File("shot.bmp"));
    ASSERT_NE(main, nullptr);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (frame = ChildTitled(main, "shot")) != nullptr; }, kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return ::IsZoomed(frame) != FALSE; }, kWaitMs))
        << "the only image frame is maximised";
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr);
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    // The command reaches the view once its frame is the active one; asked
    // again now and then, as a copy changes nothing else.
    EXPECT_TRUE(WaitForActive(main, frame));
    SIZE size{};
    DWORD asked = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            if (::GetTickCount() - asked > 1000) {
                ::PostMessageA(main, WM_COMMAND, kEditCopy, 0);
                asked = ::GetTickCount();
            }
            size = ClipboardBitmapSize();
            return size.cx != 0;
        },
        kWaitMs));
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 16);
}

TEST_F(KelvarinImages, SaveAsThroughTheImageDialogWritesTheChosenTypeAndKeepsTheNewName) {
    WriteFileBytes(File("scope.bmp"), Bitmap32x16());
    const std::string target = File("scope-copy.png");
    ::DeleteFileA(target.c_str());
    HWND main = Start(File("scope.bmp"));
    ASSERT_NE(main, nullptr);
    HWND frame = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (frame = ChildTitled(main, "scope")) != nullptr; }, kWaitMs));
    ASSERT_TRUE(WaitForActive(main, frame));
    ::PostMessageA(main, WM_COMMAND, kFileSaveAs, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            dialog = m_program.WaitForMessageBox(100);
            return dialog && ::IsWindowVisible(dialog);
        },
        kWaitMs))
        << "the image dialog";
    // The file name box of the system dialog (combo 1148 or edit 1152).
    HWND name = ::GetDlgItem(dialog, 1148);
    if (!name)
        name = ::GetDlgItem(dialog, 1152);
    ASSERT_NE(name, nullptr);
    ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(WindowsPath(target).c_str()));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    ASSERT_TRUE(WaitUntil([&] { return ReadBytes(target).size() > 8; }, kWaitMs));
    EXPECT_EQ(ReadBytes(target).substr(1, 3), "PNG");
    EXPECT_TRUE(WaitUntil([&] { return ChildTitled(main, "scope-copy") != nullptr; }, kWaitMs))
        << "the frame takes the new name";
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr) << "no failure reported";
}

TEST_F(KelvarinImages, AnAnnotationPutsAStarInTheTitleAndCopySaveAndPreviewCarryTheMark) {
    const std::string path = File("marked.bmp");
    WriteFileBytes(path, GreyBitmap());
    const long grey = FilePixel(GreyBitmap(), 20, 40);
    HWND main = Start(path);
    ASSERT_NE(main, nullptr);
    HWND frame = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (frame = ChildTitled(main, "marked")) != nullptr; }, kWaitMs));
    ASSERT_TRUE(WaitForActive(main, frame));
    EXPECT_EQ(WindowText(frame).find('*'), std::string::npos) << WindowText(frame);
    EXPECT_EQ(CopiedPixel(main, 20, 40), grey) << "the picture as loaded";

    ASSERT_NO_FATAL_FAILURE(DrawRectangle(main, frame));
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string title = WindowText(frame);
            return !title.empty() && title.back() == '*';
        },
        kWaitMs))
        << WindowText(frame);
    EXPECT_EQ(CopiedPixel(main, 20, 40), kMarkRed) << "Copy gives the marked picture";
    EXPECT_EQ(CopiedPixel(main, 120, 100), grey) << "and the picture itself";

    // The print preview takes the view's place and gives it back; the page
    // it lays out is read back in the frame's own test of the real viewer.
    ::PostMessageA(main, WM_COMMAND, kPrintPreview, 0);
    HWND bar = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            bar = PreviewBar(frame);
            return bar && ::IsWindowVisible(bar);
        },
        kWaitMs))
        << "the preview's tool bar";
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(ViewerToolbar(frame)); }, kWaitMs))
        << "the preview in the view's place";
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr) << "no failure reported";
    HWND close = ::GetDlgItem(bar, kPreviewClose);
    ASSERT_NE(close, nullptr);
    ::PostMessageA(close, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(bar) || !::IsWindowVisible(bar); }, kWaitMs));
    EXPECT_TRUE(
        WaitUntil([&] { return ::IsWindowVisible(ViewerToolbar(frame)) != FALSE; }, kWaitMs))
        << "the viewer back in its frame";

    ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
    EXPECT_TRUE(WaitUntil([&] { return FilePixel(ReadBytes(path), 20, 40) == kMarkRed; }, kWaitMs))
        << "Save writes the mark into the file";
    EXPECT_TRUE(
        WaitUntil([&] { return WindowText(frame).find('*') == std::string::npos; }, kWaitMs))
        << WindowText(frame);
    EXPECT_EQ(FilePixel(ReadBytes(path), 120, 100), grey) << "the rest of the picture stays";
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr) << "no failure reported";
}

TEST_F(KelvarinImages, SaveAsAPngWritesTheMarkAndKeepsItAnAnnotationTheUserCanDelete) {
    const std::string path = File("layered.bmp");
    WriteFileBytes(path, GreyBitmap());
    const std::string target = File("layered-copy.png");
    ::DeleteFileA(target.c_str());
    HWND main = Start(path);
    ASSERT_NE(main, nullptr);
    HWND frame = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (frame = ChildTitled(main, "layered")) != nullptr; }, kWaitMs));
    ASSERT_TRUE(WaitForActive(main, frame));
    ASSERT_NO_FATAL_FAILURE(DrawRectangle(main, frame));
    ASSERT_TRUE(WaitUntil([&] { return WindowText(frame).back() == '*'; }, kWaitMs));

    ::PostMessageA(main, WM_COMMAND, kFileSaveAs, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            dialog = m_program.WaitForMessageBox(100);
            return dialog && ::IsWindowVisible(dialog);
        },
        kWaitMs))
        << "the image dialog";
    HWND name = ::GetDlgItem(dialog, 1148);
    if (!name)
        name = ::GetDlgItem(dialog, 1152);
    ASSERT_NE(name, nullptr);
    ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(WindowsPath(target).c_str()));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    ASSERT_TRUE(WaitUntil([&] { return ChildTitled(main, "layered-copy") != nullptr; }, kWaitMs))
        << "the frame takes the new name";
    EXPECT_EQ(ReadBytes(target).substr(1, 3), "PNG");
    EXPECT_EQ(WicPixel(WindowsPath(target), 20, 40), kMarkRed) << "the mark, burnt into the PNG";
    EXPECT_EQ(WicPixel(WindowsPath(target), 120, 100), FilePixel(GreyBitmap(), 120, 100));
    EXPECT_TRUE(
        WaitUntil([&] { return WindowText(frame).find('*') == std::string::npos; }, kWaitMs))
        << WindowText(frame);

    // The mark is still an annotation of the control: a click into its
    // white fill with the pointer selects it and Delete takes it off the
    // picture again (a mark burnt into the picture could not be deleted).
    HWND picture = ViewerPicture(ViewerToolbar(frame));
    ASSERT_NE(picture, nullptr);
    ::SetForegroundWindow(main);
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == main; }, kWaitMs))
        << "the program back in front after the dialog";
    MouseTo(picture, 50, 40);
    MouseTo(picture, 50, 40, MOUSEEVENTF_LEFTDOWN);
    MouseTo(picture, 50, 40, MOUSEEVENTF_LEFTUP);
    // A key goes to the window that has the focus when it is sent: wait
    // for the click to have given the picture the focus first.
    ASSERT_TRUE(WaitUntil(
        [&] {
            HWND focus = FocusOf(main);
            return focus && (focus == picture || ::IsChild(picture, focus));
        },
        kWaitMs))
        << "the click puts the focus in the picture";
    PressKey(VK_DELETE);
    EXPECT_TRUE(WaitUntil([&] { return WindowText(frame).back() == '*'; }, kWaitMs))
        << "the removal is a change";
    EXPECT_EQ(CopiedPixel(main, 20, 40), FilePixel(GreyBitmap(), 20, 40))
        << "Delete took the mark off the control's layer";
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr) << "no failure reported";
}

TEST_F(KelvarinImages, ClosingOneOfTwoImageFramesKeepsTheImageBarAndTheLastHidesIt) {
    WriteFileBytes(File("first.bmp"), Bitmap32x16());
    WriteFileBytes(File("second.bmp"), Bitmap32x16());
    HWND main = Start(File("first.bmp"));
    ASSERT_NE(main, nullptr);
    HWND first = nullptr, second = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (first = ChildTitled(main, "first")) != nullptr; }, kWaitMs));
    ASSERT_TRUE(WaitForActive(main, first));
    EXPECT_TRUE(WaitUntil([&] { return ImageBarShown(main); }, kWaitMs));

    // The second picture through File Open.
    ::PostMessageA(main, WM_COMMAND, kFileOpen, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            dialog = m_program.WaitForMessageBox(100);
            return dialog && ::IsWindowVisible(dialog);
        },
        kWaitMs))
        << "the open dialog";
    HWND name = ::GetDlgItem(dialog, 1148);
    if (!name)
        name = ::GetDlgItem(dialog, 1152);
    ASSERT_NE(name, nullptr);
    ::SendMessageA(name, WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(WindowsPath(File("second.bmp")).c_str()));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    ASSERT_TRUE(
        WaitUntil([&] { return (second = ChildTitled(main, "second")) != nullptr; }, kWaitMs));
    ASSERT_TRUE(WaitForActive(main, second));

    ::PostMessageA(second, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(second); }, kWaitMs));
    // A copy asked after the close runs after whatever the close posted.
    EXPECT_NE(CopiedPixel(main, 0, 0), -1) << "the first picture is active again";
    EXPECT_TRUE(ImageBarShown(main)) << "one image frame is still open";
    EXPECT_TRUE(::IsWindow(first));

    ::PostMessageA(first, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(first); }, kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return !ImageBarShown(main); }, kWaitMs))
        << "the last image frame closed";
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr) << "nothing asked: nothing was changed";
}

TEST_F(KelvarinImages, AFileThatIsNoPictureIsReported) {
    WriteFileBytes(File("broken.bmp"), "this is no picture at all");
    // The message may come before the main window shows.
    ASSERT_TRUE(m_program.Start("\"" + WindowsPath(File("broken.bmp")) + "\""));
    HWND box = m_program.WaitForMessageBox(kStartMs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box),
              "The image file type is unknown or unable to read the image file type.");
    CloseMessageBox(box);
}

} // namespace
