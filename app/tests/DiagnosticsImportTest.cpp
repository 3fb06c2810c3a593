// Import from File after the file dialog, in the real main frame with an
// event file open and an image viewer of the test's own: a picture becomes
// an image record through the Add Record dialog captioned "Import from File";
// an unknown type, a picture the viewer cannot read, a file the preview
// found unreadable and an event file are reported; a cancelled Add Record
// files nothing.
#include "FakeNotepaneCtrl.h"
#include "FrameTestHarness.h"
#include "ModalStep.h"
#include "resource.h"

#include "documents/AddRecordDlg.h"
#include "documents/EventStorage.h"
#include "documents/KelvarinDocArchDoc.h"
#include "liveviews/DataImporter.h"
#include "liveviews/DiagnosticsImport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The buffer starts zeroed, so an item that is missing or empty reads as an empty string; text
// past 511 characters is cut.
std::string ItemText(HWND dialog, int id) {
    char text[512] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// Binary mode keeps the CR and LF bytes of the PNG signature as they are; text mode would turn
// each LF into CR LF and spoil it. An existing file of that name is replaced whole.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The import with the Add Record dialog answered by the test.
class AnsweredImport : public CDiagnosticsImport {
public:
    AnsweredImport(CWnd* page, int answer) : CDiagnosticsImport(page), m_answer(answer) {}
    bool shown = false;
    std::string caption, type, origin, time;
    // Starts at a value the test never expects, so an import that stops before RunAddRecord cannot
    // pass for one of kind 8.
    int kind = -2;

protected:
    // Runs the real dialog but lets a watcher answer it. The watcher has to exist before DoModal,
    // which does not return until the dialog closes. Its first function gives null until the
    // dialog has a window; its second copies the fields while the window still exists, then posts
    // the answer's button click, so the dialog ends only after the step has returned.
    INT_PTR RunAddRecord(CAddRecordDlg& dlg) override {
        kind = dlg.GetRecordKind();
        StepWhenShown watch([&dlg] { return dlg.m_hWnd; },
                            [this](HWND d) {
                                shown = true;
                                char text[128] = {};
                                ::GetWindowTextA(d, text, sizeof(text));
                                caption = text;
                                type = ItemText(d, IDC_ADDREC_TYPE);
                                origin = ItemText(d, IDC_ADDREC_ORIGIN);
                                time = ItemText(d, IDC_ADDREC_TIME);
                                ::PostMessageA(d, WM_COMMAND, MAKEWPARAM(m_answer, BN_CLICKED), 0);
                            });
        return dlg.DoModal();
    }

private:
    int m_answer;
};

struct ImportCase {
    const char* name;
    const char* file;
    const char* extension;
    std::string bytes;
    // No file dialog runs in this test, so the loop passes this on by setting m_valid on the
    // chosen importer.
    bool previewFoundIt; // the file dialog's preview showed the picture
    int answer;
    bool filed;
    // Null also means that the Add Record dialog is expected, as in the cancelled case, which
    // files nothing yet reports nothing.
    const char* message; // part of the message shown, or null
};

class Import : public ::testing::Test {
protected:
    // A failed assertion here skips the test body but not TearDown.
    void SetUp() override {
        frame = harness.Create(FALSE);
        ASSERT_NE(frame, nullptr);
        viewer = std::make_unique<FakeNotepaneRegistration>(true);
        ASSERT_TRUE(viewer->Registered());
        // A null path makes a new, empty document, so the record counts in the tests start from
        // zero.
        doc = dynamic_cast<CKelvarinDocArchDoc*>(
            TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE));
        ASSERT_NE(doc, nullptr);
        PumpMessages();
        ASSERT_TRUE(page.CreateEx(0, nullptr, "Integrated Diagnostics", WS_POPUP,
                                  CRect(0, 0, 200, 100), frame, 0));
        char base[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, base);
        // The process id keeps test programs running at the same time out of each other's files.
        folder = std::string(base) + "kv-import-" + std::to_string(::GetCurrentProcessId()) + "\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
    }
    void TearDown() override {
        // The page has no window if SetUp stopped early. Otherwise it is destroyed here while the
        // frame that owns it still exists.
        if (page.m_hWnd)
            page.DestroyWindow();
        viewer.reset();
    }
    // Declared first and so destroyed last, after the page and the viewer's registration.
    FrameHarness harness;
    std::unique_ptr<FakeNotepaneRegistration> viewer;
    CTestMainFrame* frame = nullptr;
    CKelvarinDocArchDoc* doc = nullptr;
    CWnd page;
    std::string folder;
};

TEST_F(Import, EachKindOfFileIsFiledOrReportedAsTheImporterFindsIt) {
    // Each sample is a format's opening bytes followed by filler, not a picture that could be
    // drawn. broken.png lacks those bytes and must be refused although its extension is right.
    const std::string bmp = "BM" + std::string(60, '\x11');
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, 'p');
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(40, 'j');
    const ImportCase cases[] = {
        {"a BMP picture", "picture.bmp", "bmp", bmp, true, IDOK, true, nullptr},
        {"a PNG picture", "picture.PNG", "PNG", png, true, IDOK, true, nullptr},
        {"a JPEG picture", "picture.jpg", "jpg", jpeg, true, IDOK, true, nullptr},
        {"Add Record cancelled", "again.bmp", "bmp", bmp, true, IDCANCEL, false, nullptr},
        {"an unknown type", "notes.txt", "txt", "notes", false, IDOK, false,
         "The selected file type is not supported."},
        {"a picture the viewer cannot read", "broken.png", "png", "no picture at all", true, IDOK,
         false, "Content of the selected file is not valid"},
        {"a picture the preview could not show", "unseen.bmp", "bmp", bmp, false, IDOK, false,
         "Content of the selected file is not valid"},
        {"an event file", "repair.evn", "evn", std::string(64, 'x') + evnfile::kTrailer, false,
         IDOK, false, "Content of the selected file is not valid"},
    };
    // Runs across the cases because they share one document: it reaches 3 after the JPEG and must
    // stay there through the cancelled and reported ones.
    int records = 0;
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the application object and outlives a case; without clearing it, the
        // count of exactly one message below would include earlier cases.
        TestApp().shown.clear();
        const std::string path = folder + c.file;
        WriteBytes(path, c.bytes);
        CDataImporter importer(&page);
        CImporterBase* chosen = importer.SelectImporter(path.c_str(), c.extension);
        // SelectImporter may give null, which goes on to ImportChosenFile as it is. unseen.bmp has
        // the same bytes as picture.bmp, so leaving m_valid alone is all that makes it end in the
        // invalid content message.
        if (chosen && c.previewFoundIt && importer.GetKind() == CDataImporter::KindImage)
            chosen->m_valid = true;
        AnsweredImport import(&page, c.answer);
        EXPECT_EQ(import.ImportChosenFile(importer, chosen) != FALSE, c.filed);
        const bool askedWhere = c.message == nullptr;
        EXPECT_EQ(import.shown, askedWhere) << "the Add Record dialog; shown: "
                                            << (TestApp().shown.empty() ? "" : TestApp().shown[0]);
        if (askedWhere) {
            EXPECT_EQ(import.caption, "Import from File");
            EXPECT_EQ(import.type, "Image");
            EXPECT_EQ(import.origin, "Darnovel Viewer") << "maker, then equipment";
            EXPECT_EQ(import.time,
                      std::string(COleDateTime(FakeNotepaneCtrl::kTimeStamp).Format()));
            EXPECT_EQ(import.kind, 8);
            EXPECT_TRUE(TestApp().shown.empty());
        } else {
            // Must stop the test on failure, since the next line reads the first message.
            ASSERT_EQ(TestApp().shown.size(), 1u);
            EXPECT_NE(TestApp().shown[0].find(c.message), std::string::npos) << TestApp().shown[0];
        }
        if (c.filed)
            ++records;
        EXPECT_EQ(doc->GetRecords().GetCount(), records);
    }
    // Every filed picture is an image record shown by the image viewer.
    doc->ResetRecordIterator();
    while (doc->HasNextRecordItem()) {
        int id = 0;
        CRecordItemInfo* header = nullptr;
        ASSERT_TRUE(doc->GetNextRecordItem(id, header));
        EXPECT_EQ(header->RecordDataType, 8);
        EXPECT_STREQ(header->ProgID, "KvImageViewer.ImageViewerCtrl");
        EXPECT_STREQ(header->RecordType, "Image");
    }
}

// Stores the first visible window of the system's dialog class (#32770) and ends the enumeration
// by returning FALSE; the caller's handle stays null if there is none.
BOOL CALLBACK FindShownDialog(HWND wnd, LPARAM param) {
    char cls[32] = {};
    ::GetClassNameA(wnd, cls, sizeof(cls));
    if (std::string(cls) == "#32770" && ::IsWindowVisible(wnd)) {
        *reinterpret_cast<HWND*>(param) = wnd;
        return FALSE;
    }
    return TRUE;
}

TEST_F(Import, TheOpenDialogOffersTheImportFilterAndCancellingItShowsNothing) {
    std::vector<std::string> types;
    CDiagnosticsImport import(&page);
    {
        // The import gives no handle to its open dialog, so the watcher looks for it among this
        // thread's windows.
        StepWhenShown watch(
            [] {
                HWND found = nullptr;
                ::EnumThreadWindows(::GetCurrentThreadId(), FindShownDialog,
                                    reinterpret_cast<LPARAM>(&found));
                return found;
            },
            [&](HWND d) {
                HWND combo = ::GetDlgItem(d, 0x470); // the file types (cmb1)
                const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
                for (int i = 0; i < count; ++i) {
                    // CB_GETLBTEXT takes no buffer size, so this must stay longer than the longest
                    // filter name.
                    char text[256] = {};
                    ::SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                    types.push_back(text);
                }
                ::PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            });
        // Blocks in the open dialog until the watcher has read the types and posted Cancel.
        EXPECT_FALSE(import.ImportFromFile());
        EXPECT_TRUE(watch.Ran()) << "the open dialog was never shown";
    }
    // Compares number and order as well as wording, so a filter added or moved fails here.
    EXPECT_EQ(types, (std::vector<std::string>{"All Files (*.*)",
                                               "Image Files (.bmp;.jpg;.tif;.png;.wpg;.pcx;.tga)",
                                               "Legacy Files (.snp)"}));
    EXPECT_TRUE(TestApp().shown.empty()) << "a cancelled dialog shows nothing";
    EXPECT_EQ(doc->GetRecords().GetCount(), 0);
}

} // namespace
