// Image documents in the real Kelvarin.exe: a picture on the command line
// opens in its own maximised frame, Edit Copy puts it on the clipboard as a
// bitmap of its size, Save As through the image dialog writes a file of the
// chosen type that the program opens again, and a file that is no picture
// is reported.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 20000;
constexpr UINT kEditCopy = 57634, kFileSaveAs = 57604;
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

class KelvarinImages : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = std::make_unique<kvtest::KeySnapshot>(kSettings);
        kvtest::WriteDword(kSettings, "Splash Page Enabled", 0);
        m_folder = std::string(KELVARIN_TEST_TMP) + "/images";
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
    }
    void TearDown() override {
        m_program.Kill();
        m_settings.reset();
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
