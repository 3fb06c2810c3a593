// Image documents in the real Kelvarin.exe: a picture on the command line
// opens in its own maximised frame, Edit Copy puts it on the clipboard as a
// bitmap of its size, Save As through the image dialog writes a file of the
// chosen type that the program opens again, and a file that is no picture
// is reported. The picture is the image viewer double's (its requests
// window marks it as a user's annotation would): the frame's title gets "*",
// Copy and Save carry the mark; closing one of two image frames keeps the
// image tool bar, closing the last one hides it.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include <kvtesting/SlotFolder.h>
#include <commctrl.h>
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
constexpr UINT kAnnotate = WM_APP + 4; // the image viewer double's request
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
        // The image viewer double takes requests while it has a log.
        m_log = m_folder + "/viewer.log";
        ::DeleteFileA(m_log.c_str());
        ::SetEnvironmentVariableA("KV_CONTRACT_IMAGEVIEWER_LOG", WindowsPath(m_log).c_str());
    }
    void TearDown() override {
        m_program.Kill();
        ::SetEnvironmentVariableA("KV_CONTRACT_IMAGEVIEWER_LOG", nullptr);
        m_settings.reset();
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
    std::string File(const char* name) const { return m_folder + "/" + name; }
    HWND Start(const std::string& unixPath) {
        if (!m_program.Start("\"" + WindowsPath(unixPath) + "\""))
            return nullptr;
        return m_program.WaitForMainWindow(kStartMs);
    }

    KelvarinProcess m_program;
    std::string m_folder;
    std::string m_log;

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

TEST_F(KelvarinImages, AnAnnotationPutsAStarInTheTitleAndCopyAndSaveCarryTheMark) {
    const std::string path = File("marked.bmp");
    WriteFileBytes(path, Bitmap32x16());
    const long original = FilePixel(Bitmap32x16(), 16, 8);
    ASSERT_NE(original, 0xFF0000L);
    HWND main = Start(path);
    ASSERT_NE(main, nullptr);
    HWND frame = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (frame = ChildTitled(main, "marked")) != nullptr; }, kWaitMs));
    ASSERT_TRUE(WaitForActive(main, frame));
    EXPECT_EQ(WindowText(frame).find('*'), std::string::npos) << WindowText(frame);
    EXPECT_EQ(CopiedPixel(main, 16, 8), original) << "the picture as loaded";

    HWND viewer = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] { return (viewer = ::FindWindowA("KvImageViewerFakeRequests", nullptr)) != nullptr; },
        kWaitMs));
    ::PostMessageA(viewer, kAnnotate, 0, 0);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string title = WindowText(frame);
            return !title.empty() && title.back() == '*';
        },
        kWaitMs))
        << WindowText(frame);
    EXPECT_EQ(CopiedPixel(main, 16, 8), 0xFF0000L) << "Copy gives the marked picture";

    ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
    EXPECT_TRUE(WaitUntil([&] { return FilePixel(ReadBytes(path), 16, 8) == 0xFF0000L; }, kWaitMs))
        << "Save writes the mark into the file";
    EXPECT_TRUE(
        WaitUntil([&] { return WindowText(frame).find('*') == std::string::npos; }, kWaitMs))
        << WindowText(frame);
    EXPECT_EQ(FilePixel(ReadBytes(path), 0, 0), FilePixel(Bitmap32x16(), 0, 0))
        << "the rest of the picture stays";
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
