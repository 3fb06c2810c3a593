// An image document in the real main frame shown by the real image viewer
// control (the class object of the build's DLL registered for the test's
// thread, whatever the prefix holds): the picture is
// annotated with the control's own tool and the mouse, the title gets its
// "*" at idle, Copy puts the picture with its mark on the clipboard, and a
// save writes the mark into the file, which reopens marked.
#include "ClipboardWait.h"
#include "FrameTestHarness.h"
#include "resource.h"

#include "liveviews/ImgKelvarin.h"
#include "liveviews/ImgKelvarinDoc.h"

#include "kvcom/ComPtr.h"
#include "kvui/CMetaFilePrinterDC.h"
#include "kvui/CPreviewView.h"
#include "kvtesting/Artifacts.h"
#include "kvtesting/TestSupport.h"

#include "KvImageViewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr UINT kRectangleButton = 113; // the viewer's rectangle tool
// Used to recognise the toolbar by its content: the viewer's child window that holds a control
// with this id.
constexpr UINT kZoomInButton = 105;
constexpr COLORREF kMarkRed = RGB(255, 0, 0);

// Turns the build's slash-separated path into a Windows one, so "/a/b.dll" becomes "Z:\a\b.dll".
// This relies on drive Z: standing for the root directory, and on a plain ASCII path because the
// bytes are widened one by one.
std::wstring ViewerDllPath() {
    std::wstring path = L"Z:";
    for (const char* p = KV_IMAGEVIEWER_DLL; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

// The real viewer's class object, registered for this thread while it lives.
class RealViewerClass {
public:
    // Nothing is thrown here. If the library, its entry point or the factory cannot be had,
    // Result() stays E_FAIL; otherwise it is whatever the registration returned. SetUp has to
    // check it.
    RealViewerClass() {
        m_dll = ::LoadLibraryW(ViewerDllPath().c_str());
        using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
        auto get = m_dll ? reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(
                               ::GetProcAddress(m_dll, "DllGetClassObject")))
                         : nullptr;
        if (get && SUCCEEDED(get(CLSID_ImageViewerCtrl, IID_IClassFactory, m_factory.put_void())))
            m_hr = ::CoRegisterClassObject(CLSID_ImageViewerCtrl, m_factory.get(),
                                           CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
    }
    ~RealViewerClass() {
        // A zero cookie means the registration never took place. The factory pointer is released
        // after this body, so the class object outlives its registration.
        if (m_cookie)
            ::CoRevokeClassObject(m_cookie);
    }
    HRESULT Result() const { return m_hr; }

private:
    HMODULE m_dll = nullptr; // stays loaded: the frame's controls run its code
    kvcom::com_ptr<IClassFactory> m_factory;
    DWORD m_cookie = 0;
    HRESULT m_hr = E_FAIL;
};

// The returned path ends in a backslash so that callers can append a bare file name. The directory
// is left in place between runs, so a failed creation because it already exists does no harm.
std::string Folder() {
    char path[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, path);
    std::string folder = std::string(path) + "kv-real-viewer";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\";
}

// A grey 24-bit picture, 160 x 120.
std::string GreyBitmap() {
    // DIB rows are padded to a multiple of four bytes. Here 160 * 3 = 480 already is one, so the
    // file has 54 + 480 * 120 = 57654 bytes.
    const int w = 160, h = 120, row = (w * 3 + 3) & ~3;
    // Every byte starts as 160, which makes each pixel RGB(160, 160, 160); the two headers are
    // then written over the first 54 bytes.
    std::string bmp(54 + size_t(row) * h, char(160));
    BITMAPFILEHEADER file{0x4D42, DWORD(bmp.size()), 0, 0, 54};
    BITMAPINFOHEADER info{40, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(&bmp[0], &file, 14);
    std::memcpy(&bmp[14], &info, 40);
    return bmp;
}

// The pixel of a packed 24-bit bottom-up DIB, or of a BMP file after its header.
COLORREF DibPixel(const BYTE* dib, int x, int y) {
    // There are no bounds checks and a positive height is assumed, so callers check the buffer's
    // size first.
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    const int row = (info->biWidth * 3 + 3) & ~3;
    // The last row is stored first. In the 160 x 120 picture, (20, 40) lies in stored row 120 - 1
    // - 40 = 79, at byte 40 + 79 * 480 + 60 = 38020.
    const BYTE* p = dib + info->biSize + size_t(info->biHeight - 1 - y) * row + size_t(x) * 3;
    // A 24-bit DIB stores blue, green, red.
    return RGB(p[2], p[1], p[0]);
}

// Sends real input to the desktop, so it reaches whatever window lies at that point: the target
// must be visible and uncovered. Extra flags press or release a button at the same position.
void MouseTo(HWND window, int x, int y, DWORD flags = 0) {
    POINT p{x, y};
    ::ClientToScreen(window, &p);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute mouse input spans 0 to 65535 across the screen. Adding 32768 aims at the middle of
    // the pixel, so rounding down lands on the right one: x = 20 on a 1024-wide screen gives 1312,
    // which maps back to 20.5. The LL keeps the product from overflowing 32 bits.
    input.mi.dx = LONG((p.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = LONG((p.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &input, sizeof(input));
}

int CALLBACK KeepPictureRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM param) {
    if (record->iType == EMR_STRETCHDIBITS) {
        // The record belongs to the enumeration and may not be kept, so its bytes are copied,
        // bitmap data included.
        const auto* bytes = reinterpret_cast<const BYTE*>(record);
        reinterpret_cast<std::vector<std::vector<BYTE>>*>(param)->emplace_back(
            bytes, bytes + record->nSize);
    }
    // Non-zero carries on with the next record; zero would end the enumeration.
    return 1;
}

// The pixel of a packed 24-bit DIB whose rows may run either way.
COLORREF PagePixel(const std::vector<BYTE>& dib, int x, int y) {
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    const int height = std::abs(info->biHeight), row = (info->biWidth * 3 + 3) & ~3;
    // A negative height means the top row comes first. With 120 rows, y = 40 is stored row 40 in
    // that case and row 79 otherwise.
    const int line = info->biHeight < 0 ? y : height - 1 - y;
    const size_t at = info->biSize + size_t(line) * row + size_t(x) * 3;
    // CLR_INVALID equals no real colour, so a point outside the picture fails the caller's
    // comparison instead of reading past the buffer.
    if (x >= info->biWidth || y >= height || at + 2 >= dib.size())
        return CLR_INVALID;
    return RGB(dib[at + 2], dib[at + 1], dib[at]);
}

// The pictures a printed page stretched onto it, each as a packed DIB
// (its header, then its pixels) as the page's record holds it.
std::vector<std::vector<BYTE>> PicturesOnPage(HENHMETAFILE page) {
    std::vector<std::vector<BYTE>> records, pictures;
    ::EnumEnhMetaFile(nullptr, page, &KeepPictureRecord, &records, nullptr);
    for (const std::vector<BYTE>& r : records) {
        const auto* head = reinterpret_cast<const EMRSTRETCHDIBITS*>(r.data());
        // Skips records that carry no full bitmap header or whose pixels would run past the copied
        // bytes.
        if (head->cbBmiSrc < sizeof(BITMAPINFOHEADER) ||
            size_t(head->offBitsSrc) + head->cbBitsSrc > r.size())
            continue;
        // The offsets count from the start of the record. Header and pixels may lie apart there;
        // joining them puts the pixels right behind the header, where PagePixel looks for them.
        std::vector<BYTE> dib(r.begin() + head->offBmiSrc,
                              r.begin() + head->offBmiSrc + sizeof(BITMAPINFOHEADER));
        dib.insert(dib.end(), r.begin() + head->offBitsSrc,
                   r.begin() + head->offBitsSrc + head->cbBitsSrc);
        pictures.push_back(std::move(dib));
    }
    return pictures;
}

class RealImageViewer : public ::testing::Test {
protected:
    void SetUp() override {
        frame = harness.Create(FALSE);
        ASSERT_NE(frame, nullptr);
        m_viewerClass = std::make_unique<RealViewerClass>(); // in the program's apartment
        // Without the registration the view could not get this control, and later failures would
        // be hard to read, so the test stops here.
        ASSERT_EQ(m_viewerClass->Result(), S_OK);
        folder = Folder();
    }
    // Opens the file the way the program does, then looks the document up by its path, ignoring
    // case, in every document template. Returns null if no image document has that path; the
    // caller does not own the result.
    CImgKelvarinDoc* Open(const std::string& name) {
        TestApp().OpenPathByKind((folder + name).c_str());
        PumpMessages();
        for (POSITION t = TestApp().GetFirstDocTemplatePosition(); t;) {
            CDocTemplate* tmpl = TestApp().GetNextDocTemplate(t);
            for (POSITION d = tmpl->GetFirstDocPosition(); d;) {
                auto* doc = dynamic_cast<CImgKelvarinDoc*>(tmpl->GetNextDoc(d));
                if (doc && doc->GetPathName().CompareNoCase((folder + name).c_str()) == 0)
                    return doc;
            }
        }
        return nullptr;
    }
    static CFrameWnd* FrameOf(CDocument* doc) {
        POSITION p = doc->GetFirstViewPosition();
        CView* view = p ? doc->GetNextView(p) : nullptr;
        return view ? view->GetParentFrame() : nullptr;
    }
    // The viewer control's window inside the document's view.
    static HWND ViewerOf(CImgKelvarinDoc* doc) {
        // Three windows are nested: the view, the site with the control's id, and the site's first
        // child, which is the control itself. Null at any step gives null.
        CImgKelvarin* view = doc ? doc->GetImageView() : nullptr;
        HWND site = view ? ::GetDlgItem(view->m_hWnd, IDC_IMAGE_FILE_VIEWER) : nullptr;
        return site ? ::GetWindow(site, GW_CHILD) : nullptr;
    }
    static HWND ToolbarOf(HWND viewer) {
        for (HWND c = ::GetWindow(viewer, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (::GetDlgItem(c, kZoomInButton))
                return c;
        return nullptr;
    }
    static HWND PictureOf(HWND viewer) {
        HWND bar = ToolbarOf(viewer);
        // The picture is the first child that is neither the toolbar nor the child with id 205. If
        // no toolbar is found, bar is null and excludes nothing, which is why DrawRectangle also
        // checks ToolbarOf.
        for (HWND c = ::GetWindow(viewer, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (c != bar && ::GetDlgCtrlID(c) != 205)
                return c;
        return nullptr;
    }
    // Copy through the view's command: the clipboard's bitmap, read back as a
    // packed 24-bit bottom-up DIB.
    static std::vector<BYTE> CopiedDib(CImgKelvarinDoc* doc) {
        std::vector<BYTE> bytes;
        // An empty result stands for any failure; the test catches it by comparing the size with
        // that of the header.
        if (!kvtest::WaitForFreeClipboard())
            return bytes;
        doc->GetImageView()->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
        PumpMessages();
        if (!kvtest::OpenClipboardWithin(nullptr))
            return bytes;
        // The bitmap stays the clipboard's property: it is not deleted here, and it must be read
        // before the clipboard is closed.
        if (HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP))) {
            BITMAP bm{};
            ::GetObjectW(bitmap, sizeof bm, &bm);
            // The positive height asks GetDIBits for bottom-up rows, the order DibPixel expects,
            // whatever the bitmap's own colour depth.
            BITMAPINFOHEADER info{40, bm.bmWidth, bm.bmHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
            const size_t row = size_t(bm.bmWidth * 3 + 3) & ~size_t(3);
            bytes.resize(sizeof info + row * bm.bmHeight);
            std::memcpy(bytes.data(), &info, sizeof info);
            HDC screen = ::GetDC(nullptr);
            const int lines =
                ::GetDIBits(screen, bitmap, 0, UINT(bm.bmHeight), bytes.data() + sizeof info,
                            reinterpret_cast<BITMAPINFO*>(bytes.data()), DIB_RGB_COLORS);
            ::ReleaseDC(nullptr, screen);
            // A partial read counts as a failure.
            if (lines != bm.bmHeight)
                bytes.clear();
        }
        ::CloseClipboard();
        return bytes;
    }

    // The rectangle tool from its button, then a drag over the picture from
    // (20, 20) to (80, 60); true once the document takes the change.
    static bool DrawRectangle(CImgKelvarinDoc* doc) {
        const HWND viewer = ViewerOf(doc);
        const HWND picture = viewer ? PictureOf(viewer) : nullptr;
        if (!picture || !ToolbarOf(viewer))
            return false;
        ::SendMessageW(::GetDlgItem(ToolbarOf(viewer), kRectangleButton), BM_CLICK, 0, 0);
        MouseTo(picture, 20, 20);
        MouseTo(picture, 20, 20, MOUSEEVENTF_LEFTDOWN);
        // A move with the button held makes this a drag and not just a press and a release.
        MouseTo(picture, 50, 40);
        MouseTo(picture, 80, 60, MOUSEEVENTF_LEFTUP);
        // The injected mouse input arrives through the message queue, so the change shows only
        // after messages have been pumped.
        return kvtest::PumpUntil([&] { return doc->IsModified() != FALSE; });
    }

    // Members are destroyed in reverse order, so the class registration is revoked before the
    // harness goes.
    FrameHarness harness;
    std::unique_ptr<RealViewerClass> m_viewerClass;
    CTestMainFrame* frame = nullptr;
    std::string folder;
};

TEST_F(RealImageViewer, AnAnnotatedImageDocumentIsCopiedAndSavedWithItsMarkAndReopensMarked) {
    const std::string name = "real-viewer.bmp";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened.
    std::ofstream(folder + name, std::ios::binary) << GreyBitmap();
    CImgKelvarinDoc* doc = Open(name);
    ASSERT_NE(doc, nullptr);
    CFrameWnd* f = FrameOf(doc);
    ASSERT_NE(f, nullptr);
    const HWND viewer = ViewerOf(doc);
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(ToolbarOf(viewer), nullptr) << "the real control, with its toolbar";
    const HWND picture = PictureOf(viewer);
    ASSERT_NE(picture, nullptr);
    // If opening alone set the flag, the wait after the drag would succeed at once and prove
    // nothing.
    EXPECT_FALSE(doc->IsModified());

    // The rectangle tool from its button, then a drag over the picture.
    ::SendMessageW(::GetDlgItem(ToolbarOf(viewer), kRectangleButton), BM_CLICK, 0, 0);
    MouseTo(picture, 20, 20);
    MouseTo(picture, 20, 20, MOUSEEVENTF_LEFTDOWN);
    MouseTo(picture, 50, 40);
    MouseTo(picture, 80, 60, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return doc->IsModified() != FALSE; }));
    // The title is refreshed by the frame's idle update, which is sent by hand here so the test
    // need not wait for idle.
    f->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    PumpMessages();
    EXPECT_EQ(std::string(f->GetWindowText()).back(), '*') << f->GetWindowText();
    kvtest::SaveCapture(kvtest::CaptureWindow(frame->m_hWnd), "real-viewer-annotated");

    const std::vector<BYTE> copied = CopiedDib(doc);
    ASSERT_GT(copied.size(), sizeof(BITMAPINFOHEADER));
    // The drag ran from (20, 20) to (80, 60), so (20, 40) is halfway down the left edge. This
    // takes the picture to be shown unscaled from the window's corner.
    EXPECT_EQ(DibPixel(copied.data(), 20, 40), kMarkRed) << "the mark's left edge";
    // (120, 100) lies outside the rectangle and must still be the original grey.
    EXPECT_EQ(DibPixel(copied.data(), 120, 100), RGB(160, 160, 160)) << "the picture itself";

    const std::string saved = folder + "real-viewer-saved.bmp";
    ::DeleteFileA(saved.c_str());
    // Any file from an earlier run was deleted just before, so what is read back below comes from
    // this save.
    ASSERT_TRUE(doc->DoSave(saved.c_str(), TRUE));
    EXPECT_FALSE(doc->IsModified());
    std::stringstream bytes;
    bytes << std::ifstream(saved, std::ios::binary).rdbuf();
    const std::string file = bytes.str();
    ASSERT_GT(file.size(), 54u);
    // Skipping the 14-byte file header leaves the info header first, as DibPixel needs.
    EXPECT_EQ(DibPixel(reinterpret_cast<const BYTE*>(file.data()) + 14, 20, 40), kMarkRed);

    // Reopened: the mark is part of the picture now.
    auto* child = dynamic_cast<CMDIChildWnd*>(f);
    ASSERT_NE(child, nullptr);
    // Closing the window first makes the next Open load the file anew, not find a document that is
    // still open. From here on doc, f, viewer and picture must not be used.
    child->MDIDestroy();
    PumpMessages();
    CImgKelvarinDoc* again = Open("real-viewer-saved.bmp");
    ASSERT_NE(again, nullptr);
    const HWND shown = ViewerOf(again);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(PictureOf(shown), nullptr);
    kvtest::SaveCapture(kvtest::CaptureWindow(frame->m_hWnd), "real-viewer-reopened");
    // Only the picture's window is captured, so the coordinates match those of the drag.
    const kvtest::Capture pixels = kvtest::CaptureWindow(PictureOf(shown));
    EXPECT_EQ(pixels.At(20, 40), kMarkRed) << "the mark, now in the picture's pixels";
    EXPECT_EQ(pixels.At(120, 100), RGB(160, 160, 160));
}

TEST_F(RealImageViewer, AnAnnotatedImageDocumentPrintsAndPreviewsItsPageWithTheMark) {
    const std::string name = "real-viewer-print.bmp";
    std::ofstream(folder + name, std::ios::binary) << GreyBitmap();
    CImgKelvarinDoc* doc = Open(name);
    ASSERT_NE(doc, nullptr);
    CFrameWnd* f = FrameOf(doc);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(DrawRectangle(doc));
    CImgKelvarin* view = doc->GetImageView();
    ASSERT_NE(view, nullptr);

    // Printed on the metafile printer: one page, the picture with its mark.
    CMetaFilePrinterDC printer;
    // The target is a local object, so the pointer is cleared right after the command. SendMessage
    // returns once the view has handled it.
    view->m_pPrintTarget = &printer;
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    view->m_pPrintTarget = nullptr;
    ASSERT_EQ(printer.Pages().size(), 1u);
    std::vector<std::vector<BYTE>> printed = PicturesOnPage(printer.Pages()[0]);
    // Exactly one stretched picture is expected, so the red pixel below must be part of that
    // picture's own bits.
    ASSERT_EQ(printed.size(), 1u);
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(printed[0].data());
    // Width and depth are checked first because PagePixel reads three bytes per pixel, and the
    // sample points hold only at the picture's original size.
    ASSERT_EQ(info->biWidth, 160);
    ASSERT_EQ(info->biBitCount, 24);
    EXPECT_EQ(PagePixel(printed[0], 20, 40), kMarkRed) << "the mark on the printed page";
    EXPECT_EQ(PagePixel(printed[0], 120, 100), RGB(160, 160, 160));

    // The preview lays the same page out in the view's place.
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    PumpMessages();
    auto* preview = dynamic_cast<CPreviewView*>(f->GetActiveView());
    ASSERT_NE(preview, nullptr) << "the preview takes the view's place";
    kvtest::SaveCapture(kvtest::CaptureWindow(frame->m_hWnd), "real-viewer-preview");
    // The test owns the returned metafile. PicturesOnPage copies what it needs, so the page can be
    // deleted before the pixels are compared.
    HENHMETAFILE page = preview->RenderPage(1);
    ASSERT_NE(page, nullptr);
    std::vector<std::vector<BYTE>> previewed = PicturesOnPage(page);
    ::DeleteEnhMetaFile(page);
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_EQ(PagePixel(previewed[0], 20, 40), kMarkRed) << "the mark on the previewed page";
    HWND bar = ::GetDlgItem(f->m_hWnd, AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(bar, nullptr) << "the preview's tool bar";
    ::SendMessageW(::GetDlgItem(bar, AFX_ID_PREVIEW_CLOSE), BM_CLICK, 0, 0);
    PumpMessages();
    EXPECT_EQ(f->GetActiveView(), view) << "the view back after the preview";
    EXPECT_TRUE(doc->IsModified()) << "printing keeps the mark an unsaved change";
}

} // namespace
