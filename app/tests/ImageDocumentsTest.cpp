// Image documents in the real main frame: the tab kind of each extension,
// the main window told once when the last image frame closes, the title's
// "*" following the modified state at idle, and a failed save through the
// image dialog that leaves an existing file alone and the document modified,
// and the printed page: the picture fitted below the shop text and caption.
// The picture is the image viewer double's: a click into its window
// annotates it, which reaches the document through the data advise.
#include "EmfReader.h"
#include "FrameTestHarness.h"
#include "resource.h"

#include "liveviews/ImgKelvarinDoc.h"
#include "shell/KelvarinSettings.h"

#include "kvui/CMetaFilePrinterDC.h"
#include "kvtesting/ClassObjectRegistration.h"

#include "KvImageViewer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Every test in here works in this one folder. A folder left from an earlier run is reused, since
// the result of creating it is not looked at, and old files stay in it. The trailing backslash
// lets callers append a bare file name.
std::string TempFolder() {
    char path[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, path);
    std::string folder = std::string(path) + "kv-image-docs";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\";
}

// Dropping the attributes first lets a read-only leftover be overwritten; for a file that does not
// exist yet that call just fails. The unnamed stream closes at the end of its statement, so the
// bytes are on disk and the file is free before the program opens it.
void WriteBytes(const std::string& path, const std::string& bytes) {
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened comes back as an empty string, so a comparison with expected bytes
// fails rather than the helper itself.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Builds an uncompressed 24-bit bitmap, 8 pixels wide and 4 high. A row takes 8 * 3 = 24 bytes,
// already a multiple of 4, so no padding is needed: 54 header bytes plus 4 * 24 give 150. The
// positive height means the bottom row is stored first.
std::string SmallBitmap() {
    std::string bmp(54 + 8 * 4 * 3, '\0');
    // The pixels get a fixed pattern, so two calls return equal bytes and a test can compare a
    // file with a fresh call.
    for (size_t i = 54; i < bmp.size(); ++i)
        bmp[i] = static_cast<char>(i * 29);
    auto put32 = [&](size_t at, DWORD v) { std::memcpy(&bmp[at], &v, 4); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<DWORD>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 8);
    put32(22, 4);
    // Planes and bits per pixel are 16-bit fields; setting the low byte is enough because the
    // string was filled with zeros.
    bmp[26] = 1;
    bmp[28] = 24;
    return bmp;
}

// Types a name into this process's next file dialog and presses Save.
class SaveDialogAnswer {
public:
    // The answer comes from a second thread because the modal dialog holds the test's own thread
    // inside DoSave. The thread starts here, so the object has to exist before DoSave is called.
    // The path is captured by value and does not depend on the caller's string.
    explicit SaveDialogAnswer(std::string path)
        : m_thread([this, path] {
              // Both waits below share this start time, so together they give up after 20 seconds.
              // The unsigned subtraction stays right when the tick count wraps.
              const DWORD start = ::GetTickCount();
              while (!m_stop && ::GetTickCount() - start < 20000) {
                  HWND found = nullptr;
                  ::EnumWindows(&FindProc, reinterpret_cast<LPARAM>(&found));
                  if (found) {
                      // The name is sent, so it is in place before the button press arrives. The
                      // press is posted: handling it can open the replace question in a nested
                      // loop, and a sent message would keep this thread waiting there, unable to
                      // answer.
                      HWND name = ::GetDlgItem(found, 1148);
                      if (!name)
                          name = ::GetDlgItem(found, 1152);
                      ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
                      ::PostMessageA(found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                     reinterpret_cast<LPARAM>(::GetDlgItem(found, IDOK)));
                      // Also opens the way to the second wait, which is skipped when no dialog
                      // turned up.
                      m_seen = true;
                      break;
                  }
                  ::Sleep(20);
              }
              // The dialog's own question before it replaces an existing file.
              while (m_seen && !m_stop && ::GetTickCount() - start < 20000) {
                  // The question may not come at all, as when the chosen name is new. The loop
                  // then runs until the destructor raises m_stop or the time is up.
                  HWND question = nullptr;
                  ::EnumWindows(&FindQuestionProc, reinterpret_cast<LPARAM>(&question));
                  if (question) {
                      ::PostMessageA(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
                                     reinterpret_cast<LPARAM>(::GetDlgItem(question, IDYES)));
                      return;
                  }
                  ::Sleep(20);
              }
          }) {}
    // The flag goes up before the join; otherwise the join could last for the rest of the 20
    // seconds. After the join the thread no longer touches the members, and a test can look at the
    // files.
    ~SaveDialogAnswer() {
        m_stop = true;
        m_thread.join();
    }
    bool Seen() const { return m_seen; }

private:
    // Accepts a visible standard dialog of this process that has a name field under either id,
    // which keeps plain message boxes out. Returning FALSE ends the enumeration at the first
    // match; the window goes back through param, which stays null if none fits.
    static BOOL CALLBACK FindProc(HWND wnd, LPARAM param) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(wnd, &pid);
        char cls[32] = {};
        ::GetClassNameA(wnd, cls, sizeof(cls));
        if (pid == ::GetCurrentProcessId() && std::strcmp(cls, "#32770") == 0 &&
            ::IsWindowVisible(wnd) && (::GetDlgItem(wnd, 1148) || ::GetDlgItem(wnd, 1152))) {
            *reinterpret_cast<HWND*>(param) = wnd;
            return FALSE;
        }
        return TRUE;
    }
    // Same search, but the mark is a Yes button, so the question is told from the file dialog by
    // its controls and not by its text, which depends on the system's language.
    static BOOL CALLBACK FindQuestionProc(HWND wnd, LPARAM param) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(wnd, &pid);
        char cls[32] = {};
        ::GetClassNameA(wnd, cls, sizeof(cls));
        if (pid == ::GetCurrentProcessId() && std::strcmp(cls, "#32770") == 0 &&
            ::IsWindowVisible(wnd) && ::GetDlgItem(wnd, IDYES)) {
            *reinterpret_cast<HWND*>(param) = wnd;
            return FALSE;
        }
        return TRUE;
    }
    // The flags are declared before the thread because members are initialised in this order, and
    // the thread reads them as soon as it starts.
    std::atomic<bool> m_seen{false}, m_stop{false};
    std::thread m_thread;
};

// One path and the number ImageKindOf has to return for it; 0 is expected where the extension is
// not among the known ones.
struct KindCase {
    const char* path;
    int kind;
};

class ImageKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ImageKinds, TheTabKindFollowsTheExtensionInAnyCase) {
    EXPECT_EQ(CImgKelvarinDoc::ImageKindOf(GetParam().path), GetParam().kind);
}

// The cases expecting 0 are the less obvious ones: ".jpeg" is not taken for ".jpg", a name may
// have no extension, and in "C:\\dir.bmp\\file" the dot belongs to the folder.
INSTANTIATE_TEST_SUITE_P(Extensions, ImageKinds,
                         ::testing::Values(KindCase{"C:\\shots\\a.bmp", 1},
                                           KindCase{"C:\\shots\\B.JPG", 2}, KindCase{"c.png", 4},
                                           KindCase{"d.PcX", 3}, KindCase{"e.tga", 5},
                                           KindCase{"f.Tif", 6}, KindCase{"g.wpg", 7},
                                           KindCase{"h.jpeg", 0}, KindCase{"noextension", 0},
                                           KindCase{"C:\\dir.bmp\\file", 0}));

// Gives each test a fresh main frame with the viewer double registered, plus helpers to open a
// document and to find its frame.
class ImageDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        frame = harness.Create(FALSE);
        ASSERT_NE(frame, nullptr);
        // The double must be registered before the first Open, because opening a document creates
        // the view and with it the viewer control.
        viewerDouble.emplace(KV_CONTRACTSIM_DLL, CLSID_ImageViewerCtrl);
        ASSERT_TRUE(viewerDouble->registered());
        folder = TempFolder();
    }
    // Writes the file, opens it by its path as the program would, then looks for the resulting
    // document in all templates, since the opening call's result is not used. Null means no image
    // document with that path is open. A file that is no picture still gets a document, which the
    // failed-save test relies on.
    CImgKelvarinDoc* Open(const std::string& name, const std::string& bytes) {
        WriteBytes(folder + name, bytes);
        TestApp().OpenPathByKind((folder + name).c_str());
        PumpMessages();
        for (POSITION t = TestApp().GetFirstDocTemplatePosition(); t;) {
            CDocTemplate* tmpl = TestApp().GetNextDocTemplate(t);
            for (POSITION d = tmpl->GetFirstDocPosition(); d;) {
                auto* doc = dynamic_cast<CImgKelvarinDoc*>(tmpl->GetNextDoc(d));
                // Windows paths ignore case, so the comparison does too.
                if (doc && doc->GetPathName().CompareNoCase((folder + name).c_str()) == 0)
                    return doc;
            }
        }
        return nullptr;
    }
    // Goes through the document's first view; null when it has no view. The document itself must
    // not be null.
    static CFrameWnd* FrameOf(CDocument* doc) {
        POSITION p = doc->GetFirstViewPosition();
        CView* view = p ? doc->GetNextView(p) : nullptr;
        return view ? view->GetParentFrame() : nullptr;
    }
    // The frame-closed notices waiting in the main window's queue, taken.
    int TakeClosedNotices() {
        // The filter has the same message at both ends, so other messages stay queued. Removing
        // what is counted makes the next call start from zero. Pumping messages before this call
        // would dispatch the notices and lose them from the count.
        int n = 0;
        MSG msg;
        while (::PeekMessageA(&msg, frame->m_hWnd, WM_KV_CHILD_FRAME_CLOSED,
                              WM_KV_CHILD_FRAME_CLOSED, PM_REMOVE))
            ++n;
        return n;
    }
    // The idle update the program's message loop gives the frame.
    static void Idle(CFrameWnd* f) {
        // The title is refreshed in answer to this message, so tests send it by hand after
        // changing the modified state and before reading the title.
        f->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        PumpMessages();
    }

    // The documents' side is tested over the viewer's double (clicks mark
    // its picture, its calls are logged), made here in the real control's
    // place; the real control has its own tests in the frame and program.
    std::optional<kvtest::ClassObjectRegistration> viewerDouble;
    // Declared after viewerDouble and therefore destroyed before it, so the double's registration
    // outlasts the harness.
    FrameHarness harness;
    CTestMainFrame* frame = nullptr;
    std::string folder;
};

TEST_F(ImageDocuments, OnlyTheLastImageFrameToCloseTellsTheMainWindowOnce) {
    CImgKelvarinDoc* first = Open("one.bmp", SmallBitmap());
    CImgKelvarinDoc* second = Open("two.bmp", SmallBitmap());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CImgChildFrame::OpenFrames(), 2);
    // Drops notices left over from opening, so that the counts below belong to the two closings.
    TakeClosedNotices();
    auto* one = dynamic_cast<CMDIChildWnd*>(FrameOf(first));
    ASSERT_NE(one, nullptr);
    // MDIDestroy takes the frame down directly, without the close message and its question about
    // saving. No messages are pumped before the count, so a posted notice is still in the queue.
    one->MDIDestroy();
    EXPECT_EQ(TakeClosedNotices(), 0) << "one of two closed";
    auto* two = dynamic_cast<CMDIChildWnd*>(FrameOf(second));
    ASSERT_NE(two, nullptr);
    two->MDIDestroy();
    EXPECT_EQ(TakeClosedNotices(), 1) << "the last one closed";
    EXPECT_EQ(CImgChildFrame::OpenFrames(), 0);
}

TEST_F(ImageDocuments, TheTitleCarriesAStarWhileModifiedFromTheNextIdleOn) {
    CImgKelvarinDoc* doc = Open("marked.bmp", SmallBitmap());
    ASSERT_NE(doc, nullptr);
    CFrameWnd* f = FrameOf(doc);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(::IsZoomed(f->m_hWnd)) << "the only image frame";
    EXPECT_EQ(std::string(f->GetWindowText()).find('*'), std::string::npos);
    // SetModifiedFlag alone is not expected to change the title; the star is looked for after the
    // idle update, and again after the flag is cleared.
    doc->SetModifiedFlag(TRUE);
    Idle(f);
    EXPECT_EQ(std::string(f->GetWindowText()).back(), '*') << f->GetWindowText();
    doc->SetModifiedFlag(FALSE);
    Idle(f);
    EXPECT_EQ(std::string(f->GetWindowText()).find('*'), std::string::npos);
}

TEST_F(ImageDocuments, AFailedSaveLeavesTheFileItWouldHaveReplacedAndStaysModified) {
    // Bytes the system shows nothing of and the imaging kit cannot read.
    CImgKelvarinDoc* doc = Open("broken.bmp", "no picture here");
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);
    const std::string keep = folder + "keep.png";
    // The chosen file must exist beforehand. MFC's stock DoSave removes the file picked in the
    // dialog when writing it fails, and here that would destroy content the save did not create.
    WriteBytes(keep, "precious");
    // Answers for the message boxes are queued up front, because they come up while DoSave is
    // still running.
    TestApp().answers = {IDOK, IDOK, IDOK};
    {
        SaveDialogAnswer answer(keep);
        // The null path makes DoSave ask for a name; TRUE lets the document take that name, but
        // only once the save succeeds. The last check of this test confirms the old name after the
        // failure.
        EXPECT_FALSE(doc->DoSave(nullptr, TRUE));
        EXPECT_TRUE(answer.Seen());
    }
    EXPECT_EQ(ReadBytes(keep), "precious") << "the chosen file was not this save's to delete";
    EXPECT_TRUE(doc->IsModified());
    bool told = false;
    // Other messages may be shown as well, so the text is looked for in all of them instead of at
    // a fixed place.
    for (const std::string& s : TestApp().shown)
        told = told || s.find("Unable to save the document") != std::string::npos;
    EXPECT_TRUE(told);
    CFrameWnd* f = FrameOf(doc);
    ASSERT_NE(f, nullptr);
    Idle(f);
    EXPECT_EQ(std::string(f->GetWindowText()).back(), '*');
    EXPECT_NE(std::string(doc->GetPathName()).find("broken.bmp"), std::string::npos);
}

TEST_F(ImageDocuments, ASaveThroughTheDialogWritesTheChosenTypeAndTakesTheName) {
    CImgKelvarinDoc* doc = Open("good.bmp", SmallBitmap());
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);
    // Removing an earlier copy means the replace question is not needed and that the bytes read
    // later come from this save.
    const std::string target = folder + "good-copy.png";
    ::DeleteFileA(target.c_str());
    {
        SaveDialogAnswer answer(target);
        EXPECT_TRUE(doc->DoSave(nullptr, TRUE));
    }
    // A PNG file starts with a non-text byte followed by these three letters, hence the offset of
    // 1. The source was a bitmap, so this shows that the type was converted and not just the name
    // changed.
    EXPECT_EQ(ReadBytes(target).substr(1, 3), "PNG");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(std::string(doc->GetPathName()), target);
}

// The window the image viewer control shows the picture in.
HWND ViewerWindowOf(CImgKelvarinDoc* doc) {
    // Walks from the view to the control's site and on to the site's child, the window the control
    // itself made. Null at any step gives null, so the result also tells whether a viewer is
    // running.
    CImgKelvarin* view = doc ? doc->GetImageView() : nullptr;
    HWND site = view ? ::GetDlgItem(view->m_hWnd, IDC_IMAGE_FILE_VIEWER) : nullptr;
    return site ? ::GetWindow(site, GW_CHILD) : nullptr;
}

TEST_F(ImageDocuments, AClickAnnotatesThePictureTheDocumentTurnsModifiedAndClosingAsks) {
    CImgKelvarinDoc* doc = Open("annotated.bmp", SmallBitmap());
    ASSERT_NE(doc, nullptr);
    CFrameWnd* f = FrameOf(doc);
    ASSERT_NE(f, nullptr);
    HWND viewer = ViewerWindowOf(doc);
    ASSERT_NE(viewer, nullptr) << "the control shows the picture in its own window";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->SaveModified()) << "an untouched picture closes without a question";
    EXPECT_TRUE(TestApp().shown.empty());

    ::SendMessageA(viewer, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    // The click was sent and not posted, so it has been handled, advise included, by the time this
    // is checked; no pumping is needed.
    EXPECT_TRUE(doc->IsModified()) << "the data advise told the document";
    Idle(f);
    EXPECT_EQ(std::string(f->GetWindowText()).back(), '*') << f->GetWindowText();

    // The question names the file; No closes without saving, Cancel keeps it open.
    TestApp().answers = {IDCANCEL, IDNO};
    // The answers are used up in order: Cancel makes the first call return FALSE, No makes the
    // second return TRUE. Two messages in total show that each call asked once.
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_TRUE(doc->SaveModified());
    ASSERT_EQ(TestApp().shown.size(), 2u);
    EXPECT_NE(TestApp().shown[0].find("annotated.bmp"), std::string::npos) << TestApp().shown[0];
}

TEST_F(ImageDocuments, SavingWritesThePictureWithItsMarkAndClearsTheStar) {
    CImgKelvarinDoc* doc = Open("marked-save.bmp", SmallBitmap());
    ASSERT_NE(doc, nullptr);
    HWND viewer = ViewerWindowOf(doc);
    ASSERT_NE(viewer, nullptr);
    ::SendMessageA(viewer, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 2));
    ASSERT_TRUE(doc->IsModified());
    const std::string path = folder + "marked-save.bmp";
    // With a path given there is no file dialog, so no SaveDialogAnswer is needed.
    EXPECT_TRUE(doc->DoSave(path.c_str(), TRUE));
    EXPECT_FALSE(doc->IsModified());
    CFrameWnd* f = FrameOf(doc);
    ASSERT_NE(f, nullptr);
    Idle(f);
    EXPECT_EQ(std::string(f->GetWindowText()).find('*'), std::string::npos);
    // The saved file: a 24-bit bitmap whose pixel (4, 2) is the mark's red.
    const std::string bmp = ReadBytes(path);
    // The header fields read below reach up to byte 29, so the size is checked before any of them
    // is copied.
    ASSERT_GE(bmp.size(), 54u);
    DWORD offset = 0;
    LONG width = 0, height = 0;
    WORD bits = 0;
    std::memcpy(&offset, &bmp[10], 4);
    std::memcpy(&width, &bmp[18], 4);
    std::memcpy(&height, &bmp[22], 4);
    std::memcpy(&bits, &bmp[28], 2);
    ASSERT_EQ(width, 8);
    ASSERT_EQ(std::labs(height), 4);
    ASSERT_EQ(bits, 24);
    // A positive height stores the bottom row first, so row 2 from the top is stored row 4 - 1 - 2
    // = 1; a negative height stores it as row 2. Either order is accepted.
    const LONG row = height > 0 ? 4 - 1 - 2 : 2;
    // With the pixels starting at 54 and a bottom-up file this is 54 + 1 * 24 + 4 * 3 = 90.
    const size_t at = offset + static_cast<size_t>(row) * 24 + 4 * 3;
    ASSERT_LT(at + 2, bmp.size());
    // The bytes of a 24-bit pixel are stored blue, green, red, so pure red reads 0, 0, 255.
    EXPECT_EQ(static_cast<unsigned char>(bmp[at]), 0);
    EXPECT_EQ(static_cast<unsigned char>(bmp[at + 1]), 0);
    EXPECT_EQ(static_cast<unsigned char>(bmp[at + 2]), 255);
}

// The image viewer's class in this process only: it makes no control, or an
// object without the viewer's interfaces.
class StandInViewerClass : public IClassFactory {
public:
    // False makes CreateInstance fail outright; true makes it produce an object that knows
    // IUnknown and nothing else. The two cover different points at which starting the control can
    // fail.
    explicit StandInViewerClass(bool makesObject) : m_makesObject(makesObject) {}
    // Hands itself out without counting, as AddRef and Release return constants. The object must
    // therefore stay alive until its registration is revoked.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; } // lives on the test's stack
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (!m_makesObject)
            return E_FAIL;
        // The new object starts with one reference. If the interface is found the count goes to 2
        // and the release leaves 1 for the caller; if not, the release brings it to 0 and the
        // object deletes itself.
        auto* plain = new PlainObject;
        const HRESULT hr = plain->QueryInterface(iid, out);
        plain->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    struct PlainObject : IUnknown {
        STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
            *out = IsEqualIID(iid, IID_IUnknown) ? this : nullptr;
            if (!*out)
                return E_NOINTERFACE;
            AddRef();
            return S_OK;
        }
        STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
        STDMETHODIMP_(ULONG) Release() override {
            const ULONG left = --refs;
            if (left == 0)
                delete this;
            return left;
        }
        ULONG refs = 1;
    };
    bool m_makesObject;
};

struct StandInCase {
    const char* name;
    bool makesObject;
};

class ImageDocumentsWithoutTheViewer : public ImageDocuments,
                                       public ::testing::WithParamInterface<StandInCase> {};

TEST_P(ImageDocumentsWithoutTheViewer, TheUserHearsTheControlCannotStartAndNothingIsSaved) {
    viewerDouble.reset();
    StandInViewerClass stand(GetParam().makesObject);
    DWORD cookie = 0;
    ASSERT_EQ(::CoRegisterClassObject(CLSID_ImageViewerCtrl, &stand, CLSCTX_INPROC_SERVER,
                                      REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    const std::string name = std::string("no-viewer-") + GetParam().name + ".bmp";
    CImgKelvarinDoc* doc = Open(name, SmallBitmap());
    ::CoRevokeClassObject(cookie);
    ASSERT_NE(doc, nullptr);
    bool told = false, unknownType = false;
    for (const std::string& s : TestApp().shown) {
        told = told || s.find("Unable to instantiate control.") != std::string::npos;
        unknownType = unknownType || s.find("image file type is unknown") != std::string::npos;
    }
    EXPECT_TRUE(told);
    EXPECT_FALSE(unknownType) << "the file was never tried";
    EXPECT_EQ(ViewerWindowOf(doc), nullptr);
    // Without the viewer nothing can write the picture: the file stays.
    const std::string path = folder + name;
    // The save is called directly, without dialog or question. It has to report failure and leave
    // the bytes on disk as Open wrote them.
    EXPECT_FALSE(doc->OnSaveDocument(path.c_str()));
    EXPECT_EQ(ReadBytes(path), SmallBitmap());
}

INSTANTIATE_TEST_SUITE_P(Classes, ImageDocumentsWithoutTheViewer,
                         ::testing::Values(StandInCase{"refused", false},
                                           StandInCase{"bare", true}),
                         [](const ::testing::TestParamInfo<StandInCase>& info) {
                             // The case name becomes part of the test's name, where googletest
                             // accepts letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Copies the fixed part of each matching record; the pixel data behind it is not taken, so offsets
// in the copy lead nowhere. Returning nonzero keeps the enumeration going.
int CALLBACK CollectPicture(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM param) {
    if (record->iType == EMR_STRETCHDIBITS)
        reinterpret_cast<std::vector<EMRSTRETCHDIBITS>*>(param)->push_back(
            *reinterpret_cast<const EMRSTRETCHDIBITS*>(record));
    return 1;
}

// The picture records of a printed page: where each stretched DIB went.
std::vector<EMRSTRETCHDIBITS> PicturesOf(HENHMETAFILE page) {
    // No device context or rectangle is given, since the callback inspects the records and plays
    // none of them.
    std::vector<EMRSTRETCHDIBITS> found;
    ::EnumEnhMetaFile(nullptr, page, &CollectPicture, &found, nullptr);
    return found;
}

// The setting to print under, and whether the shop text is then expected on the page.
struct ShopCase {
    BOOL printShopInfo;
    bool shopTextPrinted;
};

class ImagePrinting : public ImageDocuments, public ::testing::WithParamInterface<ShopCase> {
protected:
    void SetUp() override {
        ImageDocuments::SetUp();
        settings = GetAppSettings();
        ASSERT_NE(settings, nullptr);
        // The user's own shop info and switch are kept before the test values replace them, so
        // TearDown can put them back.
        settings->GetROBrowserShopInfo(keptNames, keptValues);
        keptPrintShop = settings->IsSettingEnabled("Print Shop Info");
        CStringArray names, values;
        names.Add("Name");
        values.Add("Joe's Garage");
        names.Add("Phone");
        // An empty value must leave no gap: the page is expected to read "Joe's Garage 12 Main St"
        // with a single space between name and street.
        values.Add("");
        names.Add("Street");
        values.Add("12 Main St");
        settings->SetROBrowserShopInfo(names, values);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, where the settings may not have been obtained.
        if (settings) {
            settings->SetROBrowserShopInfo(keptNames, keptValues);
            settings->SetSettingEnabled("Print Shop Info", keptPrintShop);
        }
    }
    CKelvarinSettings* settings = nullptr;
    CStringArray keptNames, keptValues;
    BOOL keptPrintShop = TRUE;
};

TEST_P(ImagePrinting, ThePagePrintsTheShopTextAsAskedAndThePictureFittedBelowTheCaption) {
    settings->SetSettingEnabled("Print Shop Info", GetParam().printShopInfo);
    CImgKelvarinDoc* doc = Open("printed.bmp", SmallBitmap());
    ASSERT_NE(doc, nullptr);
    POSITION p = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<CImgKelvarin*>(p ? doc->GetNextView(p) : nullptr);
    ASSERT_NE(view, nullptr);
    CMetaFilePrinterDC printer;
    // The view holds a bare pointer to a local object. It is set just for the command, which is
    // sent and so finishes before the next line, and cleared before the printer goes out of scope.
    view->m_pPrintTarget = &printer;
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    view->m_pPrintTarget = nullptr;
    ASSERT_EQ(printer.Pages().size(), 1u);
    const kvtest::EmfRecords page = kvtest::ReadEmf(printer.Pages()[0]);

    LONG shopY = 0, captionY = 0;
    bool shop = false, caption = false, pageNumber = false;
    for (const kvtest::EmfText& t : page.texts) {
        if (t.text.find("Joe's Garage 12 Main St") != std::string::npos) {
            shop = true;
            shopY = t.reference.y;
            EXPECT_EQ(t.font.face, "Arial");
        }
        // The document came from "printed.bmp", so its title contains this word.
        if (t.text.find("printed") != std::string::npos) {
            caption = true;
            captionY = t.reference.y;
        }
        pageNumber = pageNumber || t.text == "Page 1";
    }
    EXPECT_EQ(shop, GetParam().shopTextPrinted);
    EXPECT_TRUE(caption) << "the document's title as the caption";
    EXPECT_TRUE(pageNumber) << "the footer";

    const std::vector<EMRSTRETCHDIBITS> pictures = PicturesOf(printer.Pages()[0]);
    // Exactly one stretched bitmap: the picture is neither missing nor drawn twice, and its source
    // size below shows that all of it is used.
    ASSERT_EQ(pictures.size(), 1u);
    const EMRSTRETCHDIBITS& pic = pictures[0];
    EXPECT_EQ(pic.cxSrc, 8);
    EXPECT_EQ(pic.cySrc, 4);
    // Twips with y growing upwards: the margin on both sides, the 2:1
    // picture as wide as the page allows and drawn downwards.
    const int margin = 720;
    // Device pixels become twips at 1440 to the inch. A page 4800 pixels wide at 600 per inch is
    // 11520 twips, so the right edge is 10800 and the picture 10080 wide and about 5040 high.
    const int pageRight =
        ::MulDiv(printer.GetDeviceCaps(HORZRES), 1440, printer.GetDeviceCaps(LOGPIXELSX)) - margin;
    const int pageBottom =
        margin - ::MulDiv(printer.GetDeviceCaps(VERTRES), 1440, printer.GetDeviceCaps(LOGPIXELSY));
    EXPECT_EQ(pic.xDest, margin);
    EXPECT_EQ(pic.cxDest, pageRight - margin);
    // The height is negative because the picture is drawn downwards while y grows upwards; the
    // tolerance of 1 covers rounding. For the same reason "below" means a smaller y in the checks
    // that follow.
    EXPECT_NEAR(-pic.cyDest, pic.cxDest / 2, 1);
    EXPECT_LT(pic.yDest, captionY) << "below the caption";
    if (shop)
        EXPECT_LT(captionY, shopY) << "the caption below the shop text";
    // Adding the negative height to the top gives the picture's lower edge.
    EXPECT_GT(pic.yDest + pic.cyDest, pageBottom) << "above the bottom margin";
}

// The same page is checked with the shop text switched on and off; caption, footer and picture are
// expected in both.
INSTANTIATE_TEST_SUITE_P(ShopInfo, ImagePrinting,
                         ::testing::Values(ShopCase{TRUE, true}, ShopCase{FALSE, false}));

} // namespace
