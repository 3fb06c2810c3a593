// Annotation in the hosted viewer through its real tool buttons and
// synthetic mouse and key input: what each tool draws and with which
// defaults, the return to the selection tool, Delete and Escape, the
// cursors over the picture, showing and hiding, and when a new mark makes
// the record changed.
#include "HostedViewer.h"

#include "kvcom/UniqueHandle.h"
#include "kvkits/AnnotationKit.h"

#include <gtest/gtest.h>

#include <wincodec.h>

#include <cstdlib>
#include <string>

using namespace viewertest;

namespace {

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kWhite = 0xFFFFFF;

// The AND-mask bits of a cursor: enough to tell the viewer's cursors apart.
std::vector<std::uint8_t> MaskOf(HCURSOR cursor) {
    // GetIconInfo hands over new bitmaps that the caller must delete; a null cursor or a failed
    // call gives an empty vector.
    ICONINFO info{};
    std::vector<std::uint8_t> bits;
    if (!cursor || !::GetIconInfo(cursor, &info))
        return bits;
    BITMAP bm{};
    ::GetObjectW(info.hbmMask, sizeof bm, &bm);
    bits.resize(size_t(bm.bmWidthBytes) * bm.bmHeight);
    ::GetBitmapBits(info.hbmMask, LONG(bits.size()), bits.data());
    ::DeleteObject(info.hbmMask);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    // The hotspot joins the bits, so two cursors of the same shape but different hotspots compare
    // unequal.
    bits.push_back(std::uint8_t(info.xHotspot));
    bits.push_back(std::uint8_t(info.yHotspot));
    return bits;
}

// Loads a private copy from the control's DLL. Its handle differs from the one the control sets,
// which is why the tests compare mask bytes; the size arguments match those of the control's own
// load, so the bitmaps have equal dimensions.
std::vector<std::uint8_t> ViewerCursor(UINT id) {
    HCURSOR cursor = static_cast<HCURSOR>(
        ::LoadImageW(Dll(), MAKEINTRESOURCEW(id), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
    std::vector<std::uint8_t> mask = MaskOf(cursor);
    ::DestroyCursor(cursor);
    return mask;
}

// Drives the hosted control through its child windows: presses on tool buttons, drags on the image
// window, and results read from the saved marks. The windows are looked up on each call, so the
// helpers still work after a test has replaced the control.
class Annotation : public HostedViewer {
protected:
    HWND Image() { return ImageWindowOf(ControlWindow()); }
    void Press(UINT button) {
        ::SendMessageW(ButtonOf(ControlWindow(), button), BM_CLICK, 0, 0);
        PumpPending();
    }
    // Asks for the exact count. Each poll reads the marks through SavedMarks, which also saves the
    // control and so resets IsDirty; check a change flag before waiting here.
    bool WaitForMarks(size_t count) {
        return kvtest::PumpUntil([&] { return SavedMarks().size() == count; });
    }
    // Draws with a tool button and waits for the new mark.
    bool DrawWith(UINT button, POINT from, POINT to, size_t expected) {
        // The button is pressed for each mark because the tool drops back to selection after one.
        // expected is the total number of marks afterwards, not the number added.
        Press(button);
        Drag(Image(), from, to);
        return WaitForMarks(expected);
    }
    bool CursorBecomes(const std::vector<std::uint8_t>& mask, POINT at) {
        MouseTo(Image(), at.x, at.y);
        return kvtest::PumpUntil([&] {
            MouseTo(Image(), at.x, at.y);
            return MaskOf(::GetCursor()) == mask;
        });
    }
};

TEST_F(Annotation, EachToolButtonDrawsItsMarkWithTheDefaultsAndReturnsToSelection) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(600, 300)});
    const struct {
        UINT button;
        int tool, flags;
    } tools[] = {{ID_TB_RECTANGLE, 4098, 2},
                 {ID_TB_ELLIPSE, 4099, 2},
                 {ID_TB_DRAW_LINE, 4102, 0},
                 {ID_TB_DRAW_ARROW, 4102, 1},
                 {ID_TB_FREEHAND, 4103, 0}};
    size_t count = 0;
    for (const auto& t : tools) {
        SCOPED_TRACE(t.button);
        // Each mark gets its own band, 50 apart and 35 high: the first spans y 30 to 65, the fifth
        // 230 to 265, within the 300 rows of the picture.
        const LONG y = 30 + LONG(count) * 50;
        ASSERT_TRUE(DrawWith(t.button, {40, y}, {200, y + 35}, ++count));
        const LayerMark mark = SavedMarks().back();
        EXPECT_EQ(mark.tool, t.tool);
        EXPECT_EQ(mark.flags, t.flags) << "1 arrowhead, 2 filled";
        EXPECT_EQ(mark.pen, kRed);
        EXPECT_EQ(mark.fill, kWhite);
        EXPECT_EQ(mark.lineWidth, 2) << "600 x 300";
        // The new mark leaves the selection tool on: a drag now draws nothing.
        Drag(Image(), {300, 40}, {380, 90});
        // The drag started right of the marks, which end at x 200, so it cannot have caught one.
        // Absence cannot be waited for, so the pending messages are handled first and the count is
        // read once.
        PumpPending();
        EXPECT_EQ(SavedMarks().size(), count);
    }
    kvtest::SaveCapture(kvtest::CaptureWindow(frame), "imageviewer-annotated");
    EXPECT_EQ(Hr{S_FALSE}, Hr{IsDirty()}) << "marks on a picture from a file are no record change";
}

TEST_F(Annotation, TextIsArialElevenPointBold) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(600, 300)});
    Press(ID_TB_ADD_TEXT);
    Click(Image(), 60, 60);
    // Typing goes to the picture once the click placed the text there.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return ::GetFocus() == Image(); }));
    for (wchar_t c : {L'O', L'K'})
        ::SendMessageW(Image(), WM_CHAR, c, 1);
    // Choosing another tool ends the typing and turns the text into a mark; nothing is dragged
    // afterwards, so the rectangle tool adds none.
    Press(ID_TB_RECTANGLE);
    ASSERT_TRUE(WaitForMarks(1));
    const LayerMark text = SavedMarks()[0];
    EXPECT_EQ(text.tool, 4097);
    EXPECT_EQ(text.fontName, L"Arial");
    // 11 points, as the font object keeps it: whole pixels of the screen.
    HDC screen = ::GetDC(nullptr);
    const int ppi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // At 96 ppi 11 points become (1056 + 36) / 72 = 15 whole pixels. Back in hundredths of a point
    // that is (108000 + 48) / 96 = 1125, so 11.25 points are expected and not 11.
    const long pixels = (11 * ppi + 36) / 72;
    EXPECT_EQ(text.fontSize, (pixels * 72 * 100 + ppi / 2) / ppi);
    EXPECT_EQ(text.weight, 700);
}

struct PictureSize {
    int width, height, line;
};

class LineWidth : public Annotation, public ::testing::WithParamInterface<PictureSize> {};

TEST_P(LineWidth, FollowsThePictureSize) {
    const PictureSize s = GetParam();
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(s.width, s.height)});
    ASSERT_TRUE(DrawWith(ID_TB_RECTANGLE, {20, 20}, {120, 90}, 1));
    EXPECT_EQ(SavedMarks()[0].lineWidth, s.line);
}

// Neither side alone decides the line: 600 wide gives 2 or 3 depending on the height, and the 900
// high picture gets the thinnest one.
INSTANTIATE_TEST_SUITE_P(Pictures, LineWidth,
                         ::testing::Values(PictureSize{600, 300, 2}, PictureSize{600, 600, 3},
                                           PictureSize{200, 900, 1}));

TEST_F(Annotation, EscapeClearsTheToolAndPointerTogglesWithTheCursorsFollowing) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(600, 300)});
    const std::vector<std::uint8_t> arrow = MaskOf(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
    const std::vector<std::uint8_t> pointer = ViewerCursor(IDC_CURSOR_POINTER);
    const std::vector<std::uint8_t> shape = ViewerCursor(IDC_CURSOR_SHAPE);
    // Were the two cursors alike, the checks below could not tell the pointer tool from a drawing
    // tool.
    ASSERT_NE(pointer, shape);

    Press(ID_TB_RECTANGLE);
    EXPECT_TRUE(CursorBecomes(shape, {100, 100}));
    EXPECT_TRUE(CursorBecomes(arrow, {620, 100})) << "outside the picture";
    Key(VK_ESCAPE);
    EXPECT_TRUE(CursorBecomes(arrow, {100, 100}));
    // The cursor alone would not prove that the tool is off, so a drag has to leave no mark as
    // well.
    Drag(Image(), {40, 40}, {200, 120});
    PumpPending();
    EXPECT_TRUE(SavedMarks().empty()) << "no tool after Escape";

    Press(ID_TB_POINTER);
    EXPECT_TRUE(CursorBecomes(pointer, {100, 100}));
    Press(ID_TB_POINTER);
    EXPECT_TRUE(CursorBecomes(arrow, {100, 100})) << "a second Pointer selects no tool";
}

// Over the imaging window's scroll bars the arrow shows, even where the
// picture lies under them. The imaging stand-in shows no scroll bars of its
// own: the test gives its window the two bars, as the kit does for a picture
// larger than the window.
TEST_F(Annotation, TheScrollBarsShowTheArrowOverThePicture) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(1600, 1200)});
    const std::vector<std::uint8_t> arrow = MaskOf(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
    const std::vector<std::uint8_t> shape = ViewerCursor(IDC_CURSOR_SHAPE);
    HWND image = Image();
    ::SetWindowLongW(image, GWL_STYLE,
                     ::GetWindowLongW(image, GWL_STYLE) | WS_VSCROLL | WS_HSCROLL);
    ::SetWindowPos(image, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // Read after SWP_FRAMECHANGED, so the client area already excludes the two bars and
    // client.right is where the vertical one begins.
    RECT client{};
    ::GetClientRect(image, &client);
    ASSERT_GT(client.right, 200);
    Press(ID_TB_RECTANGLE);
    // Each place differs from the one before: a move to where the pointer
    // already is asks no cursor.
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL) / 2;
    EXPECT_TRUE(CursorBecomes(shape, {130, 110})) << "over the picture";
    EXPECT_TRUE(CursorBecomes(arrow, {client.right + bar, 110})) << "on the vertical bar";
    EXPECT_TRUE(CursorBecomes(shape, {140, 120}));
    EXPECT_TRUE(CursorBecomes(arrow, {140, client.bottom + bar})) << "on the horizontal bar";
}

TEST_F(Annotation, DeleteRemovesTheSelectedMark) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(600, 300)});
    ASSERT_TRUE(DrawWith(ID_TB_RECTANGLE, {40, 40}, {200, 120}, 1));
    ASSERT_TRUE(DrawWith(ID_TB_ELLIPSE, {260, 40}, {400, 120}, 2));
    Key(VK_DELETE); // the newest mark is selected
    ASSERT_TRUE(WaitForMarks(1));
    // 4098 is the rectangle drawn first, so Delete took the ellipse and only that.
    EXPECT_EQ(SavedMarks()[0].tool, 4098);
}

TEST_F(Annotation, AnnotateOffHidesTheToolButtonsAndOnShowsThemAgain) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(600, 300)});
    const UINT tools[] = {107, 108, 109, 110, 113, 114, 115, 116};
    Press(ID_TB_ANNOTATE);
    // Starts at -1 so that a getter that writes nothing fails the check for 0.
    long annotate = -1;
    control->get_Annotate(&annotate);
    EXPECT_EQ(annotate, 0);
    for (UINT id : tools)
        EXPECT_FALSE(::IsWindowVisible(ButtonOf(ControlWindow(), id))) << id;
    EXPECT_EQ(Hr{S_FALSE}, Hr{IsDirty()}) << "no record: the command changes nothing saved";
    EXPECT_EQ(Hr{S_OK}, Hr{control->put_Annotate(1)});
    for (UINT id : tools)
        EXPECT_TRUE(::IsWindowVisible(ButtonOf(ControlWindow(), id))) << id;
}

// A loaded record: a new mark and the Annotate command mark it changed.
// The user changes a selected rectangle's fill in the kit (event 13): that
// always marks the control changed, and the fill becomes the default of the
// next rectangle or ellipse.
TEST_F(Annotation, AChangedFillOfAMarkIsAChangeAndTheDefaultOfTheNextShapes) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(600, 300)});
    ASSERT_TRUE(DrawWith(ID_TB_RECTANGLE, {40, 30}, {200, 90}, 1));
    EXPECT_EQ(SavedMarks().back().flags, 2) << "filled by default";
    EXPECT_EQ(Hr{S_FALSE}, Hr{IsDirty()});
    Click(Image(), 120, 60); // selects it: the selection tool is on again
    PumpPending();
    // Registering the same string gives the same message number everywhere in the session, so the
    // test and the image window agree on it without a fixed number.
    const UINT change = ::RegisterWindowMessageW(kvkits::kNotateChangeSelectedMessage);
    ASSERT_EQ(Hr{S_OK}, Hr{HRESULT(::SendMessageW(Image(), change, kvkits::kAttrFilled, 0))})
        << "no mark selected";
    // Asked before SavedMarks in the next check, since saving would reset the flag.
    EXPECT_EQ(Hr{S_OK}, Hr{IsDirty()}) << "an attribute change is one even without a record";
    EXPECT_EQ(SavedMarks().back().flags, 0);
    // The ellipse comes first, which shows that the default taken from a rectangle holds for the
    // other shape too. The rows at y 130 and 210 lie below the first mark, which ends at 90.
    for (UINT button : {ID_TB_ELLIPSE, ID_TB_RECTANGLE}) {
        SCOPED_TRACE(button);
        const LONG y = button == ID_TB_ELLIPSE ? 130 : 210;
        ASSERT_TRUE(DrawWith(button, {40, y}, {200, y + 50}, SavedMarks().size() + 1));
        EXPECT_EQ(SavedMarks().back().flags, 0) << "the changed fill is the default now";
    }
}

TEST_F(Annotation, ANewMarkOnALoadedRecordMarksItChanged) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(600, 300)});
    std::vector<std::uint8_t> record;
    ASSERT_EQ(Hr{S_OK}, Hr{Save(record)});
    // A second, fresh control takes the record.
    control.reset();
    ::DestroyWindow(host);
    host = ::CreateWindowExA(0, kvatl::kAxHostClassName, kProgIdA,
                             WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 520, frame,
                             nullptr, ::GetModuleHandleW(nullptr), nullptr);
    kvcom::com_ptr<IUnknown> unknown;
    ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxGetControl(host, unknown.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{unknown.query(control)});
    ASSERT_EQ(Hr{S_OK}, Hr{Load(record)});
    // Loading alone must not count as a change, or the S_OK awaited below would prove nothing
    // about the mark.
    EXPECT_EQ(Hr{S_FALSE}, Hr{IsDirty()});
    Press(ID_TB_RECTANGLE);
    Drag(Image(), {40, 40}, {200, 120});
    // Waits on IsDirty and not with DrawWith, whose SavedMarks polling would save the record and
    // clear the flag before it could be seen.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return IsDirty() == S_OK; }));
    EXPECT_EQ(SavedMarks().size(), 1u);
    // The SavedMarks call above saved the control, so the flag is clear again and the S_OK after
    // the Annotate command is that command's own.
    EXPECT_EQ(Hr{S_FALSE}, Hr{IsDirty()}) << "saved";
    Press(ID_TB_ANNOTATE);
    EXPECT_EQ(Hr{S_OK}, Hr{IsDirty()});
}

} // namespace

namespace {

TEST_F(Annotation, TheBitmapExportCarriesTheMarksAndTheShownPictureKeepsThemAsMarks) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(200, 150)});
    ASSERT_TRUE(DrawWith(ID_TB_RECTANGLE, {20, 20}, {80, 60}, 1));
    kvcom::com_ptr<IDiagnosticExport> exporter;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
    VARIANT formats;
    ::VariantInit(&formats);
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(&formats)});
    EXPECT_EQ(formats.vt, VT_ARRAY | VT_I4);
    ::VariantClear(&formats);
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->BeginExport()});
    VARIANT picture;
    ::VariantInit(&picture);
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->Export(1, &picture)});
    ASSERT_EQ(picture.vt, VT_I4);
    HGLOBAL dib = reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(picture.lVal));
    const auto* info = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(dib));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->biWidth, 200);
    // DIB rows are padded to 4 bytes: 200 pixels need 600 bytes and get no padding, 201 would need
    // 603 and take 604.
    const int row = (info->biWidth * 3 + 3) & ~3;
    // Reads pixel (20, 40) on the mark's left edge, which runs from y 20 to 60. The rows are taken
    // as bottom-up, so y 40 is row 150 - 1 - 40 = 109, and the colour bytes lie in the order blue,
    // green, red.
    const BYTE* p = reinterpret_cast<const BYTE*>(info) + info->biSize +
                    size_t(info->biHeight - 1 - 40) * row + 20 * 3;
    EXPECT_EQ(RGB(p[2], p[1], p[0]), RGB(255, 0, 0)) << "the mark's left edge, burnt in";
    ::GlobalUnlock(dib);
    ::GlobalFree(dib); // the host's, as the program frees it
    EXPECT_EQ(Hr{S_OK}, Hr{exporter->EndExport()});
    EXPECT_EQ(SavedMarks().size(), 1u) << "still a mark in the shown picture";
    VARIANT other;
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{exporter->Export(2, &other)});
}

// The pixel (x, y) of a packed 24-bit DIB whose rows run either way.
COLORREF DibAt(const BYTE* dib, SIZE_T size, int x, int y) {
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    const int height = std::abs(info->biHeight), row = (info->biWidth * 3 + 3) & ~3;
    const int line = info->biHeight < 0 ? y : height - 1 - y;
    const SIZE_T at = info->biSize + SIZE_T(line) * row + SIZE_T(x) * 3;
    // The bytes are read only after this check; at + 2 is the last one touched, so it has to lie
    // inside the block.
    if (info->biBitCount != 24 || x >= info->biWidth || y >= height || at + 2 >= size)
        return CLR_INVALID;
    return RGB(dib[at + 2], dib[at + 1], dib[at]);
}

// The pixel of a picture file as Windows' imaging components read it.
COLORREF FilePixel(const std::wstring& path, int x, int y) {
    kvcom::com_ptr<IWICImagingFactory> factory;
    kvcom::com_ptr<IWICBitmapDecoder> decoder;
    kvcom::com_ptr<IWICBitmapFrameDecode> frame;
    kvcom::com_ptr<IWICFormatConverter> converter;
    BYTE bgrx[4] = {};
    const WICRect one{x, y, 1, 1};
    // Each step runs only if the ones before succeeded, so no interface is used before it is
    // filled. A failure gives CLR_INVALID, which no RGB value equals.
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, factory.put_void())) ||
        FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.put())) ||
        FAILED(decoder->GetFrame(0, frame.put())) ||
        FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR,
                                     WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->CopyPixels(&one, 4, 4, bgrx)))
        return CLR_INVALID;
    return RGB(bgrx[2], bgrx[1], bgrx[0]);
}

int CALLBACK KeepPagePicture(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM out) {
    if (record->iType == EMR_STRETCHDIBITS) {
        const auto* r = reinterpret_cast<const EMRSTRETCHDIBITS*>(record);
        const auto* bytes = reinterpret_cast<const BYTE*>(record);
        auto* dib = reinterpret_cast<std::vector<BYTE>*>(out);
        // Builds a packed DIB from header and pixels, whose offsets count from the start of the
        // record. A colour table would be left out, which fits the 24-bit pictures DibAt accepts.
        // assign replaces earlier content, so with several such records the last one stays.
        dib->assign(bytes + r->offBmiSrc, bytes + r->offBmiSrc + sizeof(BITMAPINFOHEADER));
        dib->insert(dib->end(), bytes + r->offBitsSrc, bytes + r->offBitsSrc + r->cbBitsSrc);
    }
    return 1;
}

// Where a marked picture goes and how its mark at (20, 40) is read back there.
struct Road {
    const char* name;
    COLORREF (*markPixel)(IImageViewerCtrl2* viewer);
};

COLORREF ExportedMark(IImageViewerCtrl2* viewer) {
    kvcom::com_ptr<IDiagnosticExport> exporter;
    VARIANT picture;
    ::VariantInit(&picture);
    if (FAILED(viewer->QueryInterface(IID_IDiagnosticExport, exporter.put_void())) ||
        FAILED(exporter->Export(1, &picture)))
        return CLR_INVALID;
    // The exported block belongs to the caller; the guard frees it when the function returns,
    // after the unlock.
    kvcom::unique_hglobal dib(reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(picture.lVal)));
    const auto* bytes = static_cast<const BYTE*>(::GlobalLock(dib.get()));
    const COLORREF at = bytes ? DibAt(bytes, ::GlobalSize(dib.get()), 20, 40) : CLR_INVALID;
    ::GlobalUnlock(dib.get());
    exporter->EndExport();
    return at;
}

COLORREF SavedFileMark(IImageViewerCtrl2* viewer) {
    // Only the path is wanted: with the empty file deleted, FilePixel can read nothing but what
    // SaveImageFile wrote.
    const std::wstring path = WriteTempFile(L"viewer-marked.png", {});
    ::DeleteFileW(path.c_str());
    kvcom::unique_bstr file(path.c_str());
    if (FAILED(viewer->SaveImageFile(file.get())))
        return CLR_INVALID;
    return FilePixel(path, 20, 40);
}

COLORREF PrintedMark(IImageViewerCtrl2* viewer) {
    kvcom::com_ptr<IDiagnosticPrint> print;
    if (FAILED(viewer->QueryInterface(IID_IDiagnosticPrint, print.put_void())))
        return CLR_INVALID;
    HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ::SetMapMode(dc, MM_TWIPS);
    short more = 0;
    long reached = 0;
    print->BeginPrint();
    // MM_TWIPS counts upwards, so the page runs from -720 down to -20000: 12000 twips wide and
    // 19280 high. The 1 asks for a full page, so PrintPage scales a tall picture and does not ask
    // for a new page.
    const HRESULT hr = print->PrintPage(static_cast<OLE_HANDLE>(reinterpret_cast<INT_PTR>(dc)), 1,
                                        0, 0, -720, 12000, -20000, &more, &reached);
    print->EndPrint();
    // The recording can be played only once its DC is closed. hr is looked at after the clean-up,
    // so a failed print leaves no metafile behind.
    HENHMETAFILE page = ::CloseEnhMetaFile(dc);
    std::vector<BYTE> dib;
    ::EnumEnhMetaFile(nullptr, page, &KeepPagePicture, &dib, nullptr);
    ::DeleteEnhMetaFile(page);
    if (FAILED(hr) || dib.size() < sizeof(BITMAPINFOHEADER))
        return CLR_INVALID;
    return DibAt(dib.data(), dib.size(), 20, 40);
}

class MarkRoads : public Annotation, public ::testing::WithParamInterface<Road> {};

TEST_P(MarkRoads, CarryTheMarksBurntInOnlyWhileAnnotateIsOnAndKeepThemMarks) {
    for (const long annotate : {1L, 0L}) {
        SCOPED_TRACE(annotate ? "annotate on" : "annotate off");
        if (!annotate) { // a fresh control
            control.reset();
            // The fixture's own steps run by hand: TearDown ends the first control and SetUp
            // builds the second, which the framework's final TearDown then takes away.
            TearDown();
            SetUp();
        }
        ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(200, 150)});
        ASSERT_TRUE(DrawWith(ID_TB_RECTANGLE, {20, 20}, {80, 60}, 1));
        // Set after drawing, since the mark has to exist before it can be hidden.
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_Annotate(annotate)});
        const COLORREF mark = GetParam().markPixel(control.get());
        // Tells a road that failed from one that carried the wrong colour.
        ASSERT_NE(mark, CLR_INVALID);
        if (annotate)
            EXPECT_EQ(mark, RGB(255, 0, 0)) << "the mark's left edge, burnt in";
        else
            EXPECT_EQ(mark, RGB(160, 160, 160)) << "hidden marks stay out";
        EXPECT_EQ(SavedMarks().size(), 1u) << "still a mark of the shown picture";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, MarkRoads,
                         ::testing::Values(Road{"Export", &ExportedMark},
                                           Road{"SaveImageFile", &SavedFileMark},
                                           Road{"PrintPage", &PrintedMark}),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             // GoogleTest makes this part of the test's name, so it has to be
                             // unique among the roads and without spaces or dashes.
                             return std::string(info.param.name);
                         });

} // namespace
