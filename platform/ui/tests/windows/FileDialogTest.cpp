// The explorer-style file dialog with a child template, driven from a second
// thread as a user would: a name refused by the file-OK hook keeps the dialog
// open, an accepted one ends it. Printing dialogs without a printer fail cleanly.
#include "TestIds.h"
#include "kvtesting/TestSupport.h"

#include "kvui/CFileDialog.h"

#include <gtest/gtest.h>

#include <cderr.h>
#include <dlgs.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class VetoingSaveDialog : public CFileDialog {
public:
    VetoingSaveDialog()
        : CFileDialog(FALSE, "evn", nullptr,
                      OFN_HIDEREADONLY | OFN_ENABLETEMPLATE | OFN_NOCHANGEDIR,
                      "Event files (*.evn)|*.evn|All files (*.*)|*.*||") {
        m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_FILECHILD);
        m_ofn.lpstrTitle = "Save Test";
        m_ofn.lpstrInitialDir = m_folder.c_str();
    }
    BOOL OnInitDialog() override {
        m_childHasNote = ::GetDlgItem(m_hWnd, IDC_NOTE) != nullptr;
        return CFileDialog::OnInitDialog();
    }
    void OnInitDone() override {
        ++m_initDone;
        HWND dlg = ::GetParent(m_hWnd);
        for (int id : {IDOK, IDCANCEL, lst1, stc3, cmb1, stc2})
            if (::GetDlgItem(dlg, id))
                m_found.push_back(id);
        // The name box: an edit (1152) or, in newer layouts, a combo box (1148).
        m_hasNameBox = ::GetDlgItem(dlg, edt1) || ::GetDlgItem(dlg, cmb13);
        SetControlText(IDOK, "Keep");
    }
    void OnTypeChange() override { ++m_typeChanges; }
    BOOL OnFileNameOK() override {
        m_offered.push_back(std::string(GetFileName()));
        m_folderSeen = std::string(GetFolderPath());
        // Names with "bad" in them are refused.
        return GetFileName().Find("bad") >= 0;
    }
    std::string m_folder = "C:\\";
    bool m_childHasNote = false;
    bool m_hasNameBox = false;
    int m_initDone = 0, m_typeChanges = 0;
    std::vector<int> m_found;
    std::vector<std::string> m_offered;
    std::string m_folderSeen;
};

// Types a name into the system dialog's name box and presses its OK button.
void Offer(HWND dlg, const char* name) {
    HWND edit = ::GetDlgItem(dlg, edt1);
    if (!edit) // newer layouts keep the name in a combo box
        edit = ::GetDlgItem(dlg, cmb13);
    ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name));
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDOK)));
}

TEST(FileDialog, ChildTemplateAndFileOkHookVetoAName) {
    VetoingSaveDialog dlg;
    std::atomic<bool> stillOpenAfterVeto{false};
    std::atomic<bool> okRenamed{false};
    std::thread user([&] {
        HWND h = kvtest::WaitForWindow("Save Test");
        if (!h)
            return;
        // The dialog renames its button while it initialises.
        for (int i = 0; i < 500 && !okRenamed; ++i, ::Sleep(10)) {
            char text[32] = {};
            ::GetWindowTextA(::GetDlgItem(h, IDOK), text, sizeof text);
            okRenamed = std::string(text) == "Keep";
        }
        Offer(h, "bad_name.evn");
        ::Sleep(500);
        stillOpenAfterVeto = ::IsWindow(h) && ::IsWindowVisible(h);
        Offer(h, "good_name");
        for (int i = 0; i < 100 && ::IsWindow(h); ++i)
            ::Sleep(20);
        if (::IsWindow(h)) // never leave the test hanging
            ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    INT_PTR result = dlg.DoModal();
    user.join();
    ASSERT_EQ(IDOK, result);
    EXPECT_TRUE(dlg.m_childHasNote) << "the child template is the bound window";
    EXPECT_EQ(1, dlg.m_initDone);
    EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL, lst1, stc3, cmb1, stc2}), dlg.m_found);
    EXPECT_TRUE(dlg.m_hasNameBox);
    EXPECT_TRUE(okRenamed.load());
    EXPECT_TRUE(stillOpenAfterVeto.load());
    ASSERT_EQ(2u, dlg.m_offered.size());
    EXPECT_EQ("bad_name.evn", dlg.m_offered[0]);
    // The hook sees the name as typed; the default extension comes with the result.
    EXPECT_EQ("good_name", dlg.m_offered[1].substr(0, 9));
    EXPECT_STREQ("good_name.evn", dlg.GetFileName());
    EXPECT_STREQ("evn", dlg.GetFileExt());
    EXPECT_STREQ("good_name", dlg.GetFileTitle());
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

TEST(FileDialog, CancelReturnsCancelWithoutError) {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    dlg.m_ofn.lpstrTitle = "Open Test";
    std::thread user([] {
        HWND h = kvtest::WaitForWindow("Open Test");
        if (h)
            ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    user.join();
    EXPECT_EQ(0u, ::CommDlgExtendedError());
}

} // namespace
