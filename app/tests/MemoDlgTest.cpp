// The memo dialog with the program's template over a note control of the
// test's own, in the real main frame with an event file open: its caption
// with the technician and the note's time, "Add to Document" following the
// text, the memo filed into the document as a note record through its owner
// page, and Cancel and an empty memo's close box filing nothing.
#include "FakeNotepaneCtrl.h"
#include "FrameTestHarness.h"
#include "ModalStep.h"
#include "resource.h"

#include "documents/KelvarinDocArchDoc.h"
#include "documents/RecordItemInfo.h"
#include "liveviews/MemoDlg.h"
#include "shell/TextFunctions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The page's side of message 1137: the memo dialog's note becomes a record.
class MemoOwnerPage : public CWnd {
public:
    MemoOwnerPage(CNotepaneDlg& memo, CKelvarinDocArchDoc& doc) : m_memo(memo), m_doc(doc) {
        MapMessage(CNotepaneDlg::kFileMemoMessage, &MemoOwnerPage::OnFileMemo);
    }
    int filed = 0;

private:
    LRESULT OnFileMemo(WPARAM, LPARAM) {
        if (m_memo.m_hWnd &&
            m_doc.GetDiagnosticsPage()->AddRecordFromControl(m_memo.GetNoteControl()))
            ++filed;
        return 0;
    }
    CNotepaneDlg& m_memo;
    CKelvarinDocArchDoc& m_doc;
};

std::string Caption(HWND wnd) {
    char text[256] = {};
    ::GetWindowTextA(wnd, text, sizeof(text));
    return text;
}

bool AddEnabled(HWND dialog) {
    return ::IsWindowEnabled(::GetDlgItem(dialog, IDC_MEMO_ADD)) != FALSE;
}

class Memo : public ::testing::Test {
protected:
    void SetUp() override {
        frame = harness.Create(FALSE);
        ASSERT_NE(frame, nullptr);
        registration = std::make_unique<FakeNotepaneRegistration>(); // COM is up now
        ASSERT_TRUE(registration->Registered());
        doc = dynamic_cast<CKelvarinDocArchDoc*>(
            TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE));
        ASSERT_NE(doc, nullptr);
        PumpMessages();
        page = std::make_unique<MemoOwnerPage>(memo, *doc);
        ASSERT_TRUE(page->CreateEx(0, nullptr, "Integrated Diagnostics", WS_POPUP,
                                   CRect(0, 0, 200, 100), frame, 0));
        memo.SetOwnerPage(page.get());
    }
    void TearDown() override {
        if (page && page->m_hWnd)
            page->DestroyWindow();
        registration.reset();
    }
    INT_PTR Run(const std::function<void(HWND)>& step) {
        StepWhenShown watch([this] { return memo.m_hWnd; }, step);
        INT_PTR result = memo.DoModal();
        EXPECT_TRUE(watch.Ran()) << "the memo dialog was never shown";
        return result;
    }
    const CRecordItemInfo* OnlyRecord() {
        int id = 0;
        CRecordItemInfo* header = nullptr;
        doc->ResetRecordIterator();
        if (!doc->HasNextRecordItem() || !doc->GetNextRecordItem(id, header))
            return nullptr;
        return doc->HasNextRecordItem() ? nullptr : header;
    }

    FrameHarness harness;
    std::unique_ptr<FakeNotepaneRegistration> registration;
    CTestMainFrame* frame = nullptr;
    CKelvarinDocArchDoc* doc = nullptr;
    CNotepaneDlg memo;
    std::unique_ptr<MemoOwnerPage> page;
};

TEST_F(Memo, TheCaptionNamesTheTechnicianCutTo50CharactersAndTheNotesTime) {
    const std::string time =
        std::string(FormatDateTime(COleDateTime(FakeNotepaneCtrl::kTimeStamp)));
    const std::string fifty(50, 'w');
    struct Case {
        std::string technician, caption;
    } cases[] = {
        {"", "New Memo - " + time},
        {"Ann Lee", "New Memo - Ann Lee - " + time},
        {fifty, "New Memo - " + fifty + " - " + time},
        {fifty + "x", "New Memo - " + fifty + "... - " + time},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technician);
        memo.SetTechnician(c.technician.c_str());
        Run([&](HWND d) {
            EXPECT_EQ(Caption(d), c.caption);
            ::SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
        });
    }
}

TEST_F(Memo, AddFollowsTheTextAndFilesTheMemoAsANoteRecord) {
    memo.SetTechnician("Ann Lee");
    INT_PTR result = Run([&](HWND d) {
        FakeNotepaneCtrl* note = FakeNotepaneCtrl::last;
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->Advised()) << "the dialog listens to the note's changes";
        EXPECT_FALSE(AddEnabled(d)) << "nothing typed yet";
        note->Type(L"c");
        EXPECT_TRUE(AddEnabled(d));
        note->Type(L"");
        EXPECT_FALSE(AddEnabled(d)) << "emptied again";
        note->Type(L"check the belt");
        EXPECT_TRUE(AddEnabled(d));
        // The note fills the dialog above the buttons.
        RECT client{}, noteRect{}, add{};
        ::GetClientRect(d, &client);
        ::GetWindowRect(::GetDlgItem(d, IDC_MEMO_NOTE), &noteRect);
        ::GetWindowRect(::GetDlgItem(d, IDC_MEMO_ADD), &add);
        EXPECT_EQ(noteRect.right - noteRect.left, client.right);
        EXPECT_LT(noteRect.bottom, add.top);
        ::SendMessageA(d, WM_COMMAND, IDC_MEMO_ADD, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(page->filed, 1);
    const CRecordItemInfo* record = OnlyRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->RecordDataType, 3);
    EXPECT_STREQ(record->ProgID, "Darnovel.NotepaneCtrl");
    EXPECT_EQ(record->State, kRecordNew);
    EXPECT_EQ(memo.GetNoteControl(), nullptr) << "the note control goes with the window";
}

TEST_F(Memo, CancelAndTheCloseBoxOfAnEmptyMemoFileNothingTheCloseBoxOfAWrittenOneFilesIt) {
    struct Case {
        const char* name;
        const wchar_t* text;
        UINT message;
        WPARAM wParam;
        INT_PTR result;
        int filed;
    } cases[] = {
        {"Cancel with text", L"oil leak", WM_COMMAND, IDCANCEL, IDCANCEL, 0},
        {"close box, empty", L"", WM_CLOSE, 0, IDCANCEL, 0},
        {"close box, with text", L"oil leak", WM_CLOSE, 0, IDOK, 1},
    };
    int filedBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INT_PTR result = Run([&](HWND d) {
            ASSERT_NE(FakeNotepaneCtrl::last, nullptr);
            EXPECT_TRUE(FakeNotepaneCtrl::last->notes.empty()) << "every memo starts empty";
            FakeNotepaneCtrl::last->Type(c.text);
            ::SendMessageA(d, c.message, c.wParam, 0);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(page->filed - filedBefore, c.filed);
        filedBefore = page->filed;
    }
    EXPECT_EQ(doc->GetRecords().GetCount(), 1);
}

TEST(MemoWithoutNoteControl, ShowsItsButtonsAndFilesNothing) {
    FrameHarness harness;
    ASSERT_NE(harness.Create(FALSE), nullptr);
    FakeNotepaneRegistration missing(false, true);
    ASSERT_TRUE(missing.Registered());
    CNotepaneDlg memo;
    const int made = FakeNotepaneCtrl::made;
    StepWhenShown watch([&memo] { return memo.m_hWnd; },
                        [](HWND d) {
                            EXPECT_EQ(::GetDlgItem(d, IDC_MEMO_NOTE), nullptr);
                            EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(d, IDC_MEMO_ADD)));
                            EXPECT_EQ(Caption(d), "Memo");
                            ::SendMessageA(d, WM_COMMAND, IDC_MEMO_ADD, 0);
                        });
    EXPECT_EQ(memo.DoModal(), IDOK);
    EXPECT_TRUE(watch.Ran());
    EXPECT_EQ(FakeNotepaneCtrl::made, made);
}

} // namespace
