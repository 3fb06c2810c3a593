// The scan tool control as hosts see it: Scanwell.dll's class object
// registered in the test's apartment, the control hosted by ProgID under
// Xvfb, connecting to the VCI simulator on a 127.0.0.x of each test's own at
// port 6800 through the real Vcilink.dll. Dialogs are answered by a watcher.
#include "ScanControlFixture.h"
#include "TesterAddress.h"
#include "VciErrorText.h"
#include "ZuzeZudi.h"

#include "kvcom/Bstr.h"
#include "kvcom/SafeArrayData.h"
#include "kvcom/Variant.h"
#include "kvimagerecord/ImageRecordStream.h"
#include "kvtesting/ComTestSupport.h"
#include "kvtesting/ContractSuite.h"
#include "kvtesting/DialogWatcher.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;
using namespace std::chrono_literals;

// ---- Texts the control parses or shows ---------------------------------------------

struct AddressCase {
    // Wide text exactly as a host would pass it, including malformed forms.
    const wchar_t* text;
    // The four groups packed into one number, first group in the highest byte; nullopt means the
    // parser must refuse the text.
    std::optional<std::uint32_t> value;
};

TEST(TesterAddress, IsFifteenCharactersOfFourGroups) {
    const AddressCase cases[] = {
        {L"127.000.000.005", 0x7F000005},
        {L"$7F.000.000.005", 0x7F000005},
        {L"192.168.001.010", 0xC0A8010A},
        {L"0xC.x0A.X1F.255", 0x0C0A1FFF},
        {L"255.255.255.255", 0xFFFFFFFF},
        {L"192.168.1.10", std::nullopt},    // too short
        {L"256.000.000.001", std::nullopt}, // a group above 255
        {L"$FG.000.000.001", std::nullopt}, // not hexadecimal
        {L"0x .000.000.001", std::nullopt},
        {L"12A.000.000.001", std::nullopt}, // hexadecimal without its prefix
        {L"127-000-000-005", std::nullopt},
        {L"127.000.000.0050", std::nullopt},
        {L"", std::nullopt},
    };
    // The failing text goes into the message because one loop runs all the cases.
    for (const AddressCase& c : cases)
        EXPECT_EQ(c.value, scan::ParseTesterAddress(c.text)) << "address \"" << c.text << "\"";
}

// CR LF, LF CR, a lone CR and a lone LF each count as one line end and come out as CR LF. Two
// equal characters in a row are two line ends, so "A\n\nB" keeps its blank line while "A\n\rB" has
// none.
TEST(VciErrorText, KeepsEveryLineEndAsOneLine) {
    // Each pair is the raw text and the text a dialog should show.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"A\r\nB\n", L"A\r\nB\r\n"}, {L"A\n\rB", L"A\r\nB"},       {L"A\n\nB", L"A\r\n\r\nB"},
        {L"A\rB", L"A\r\nB"},         {L"%s%n 100%", L"%s%n 100%"}, // never a format
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(out, scan::DialogLines(in));
}

} // namespace

namespace {

using namespace scantest;
using ScanControl = HostedScan;

// Activation announces the starting state, not connected, to the host through an event. Tests that
// later count kOnDisconnected must allow for this first one or clear the events.
TEST_F(ScanControl, ActivateFiresDisconnectedOnceAndOnlyOnce) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    EXPECT_EQ(1, count(kOnDisconnected));
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->Activate()});
    EXPECT_EQ(KarstS2_STATE_NOT_CONNECTED, state());
    // Starts at 1 so that the 0 checked below must have been written by the call.
    LONG valid = 1;
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_ValidImage(&valid)});
    EXPECT_EQ(0, valid);
}

// The address property keeps whatever text it is given; the form is checked when the connection is
// opened. The 12 characters here are a usual dotted address but not the 15 the parser needs.
TEST_F(ScanControl, AnInvalidAddressIsKeptAsTextAndRefusesTheConnect) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    setAddress(L"192.168.1.10");
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{control->OpenConnection()});
    kvcom::unique_bstr text;
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_TesterIPAddress(text.put())});
    // The refused connect must not clear or rewrite the text, so the host can show it to the user
    // for correction.
    EXPECT_STREQ(L"192.168.1.10", text.get());
    EXPECT_EQ(KarstS2_STATE_NOT_CONNECTED, state());
}

TEST_F(ScanControl, ConnectsLaunchesAndShowsTheVcisScreen) {
    // With no callback the watcher just records what it sees, reading each message from the child
    // IDC_MESSAGE_TEXT.
    kvtest::DialogWatcher watcher({}, IDC_MESSAGE_TEXT);
    // The argument is the last group of this test's own loopback address, the same 120 that
    // addressOf turns into text near the end.
    connectAndLaunch(120);
    // A result within the wait shows no dialog.
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(1, count(kOnConnected));
    // The end of the list told again is not another connection.
    ASSERT_TRUE(vci->send({14}));
    ASSERT_TRUE(vci->send({19}));
    // An event that must not come cannot be waited for, so messages are pumped for a fixed 300 ms
    // to give a wrong second one time to arrive.
    kvtest::PumpFor(300);
    EXPECT_EQ(1, count(kOnConnected));
    // The simulator's log shows that repeating the list did not start the application a second
    // time either.
    EXPECT_EQ((std::vector<std::string>{"launch VCIGLOBALOBDII"}), launches());

    LONG apps = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{control->GetApplicationCount(&apps)});
    // Indexes count from zero: with four applications 3 is the last valid one and 4 must fail.
    EXPECT_EQ(4, apps);
    kvcom::unique_bstr id, description;
    ASSERT_EQ(Hr{S_OK}, Hr{control->GetApplicationInfo(3, id.put(), description.put())});
    EXPECT_STREQ(L"VCIASIAN", id.get());
    EXPECT_STREQ(L"Asian", description.get());
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->GetApplicationInfo(4, id.put(), description.put())});
    kvcom::unique_bstr unitId, unitType, emulator, boot;
    ASSERT_EQ(Hr{S_OK},
              Hr{control->GetVCIInfo(unitId.put(), unitType.put(), emulator.put(), boot.put())});
    // The unit's strings pass through as they are, while the two version strings below are put
    // together from a name, a version and a formatted date.
    EXPECT_STREQ(L"VCI-0042", unitId.get());
    EXPECT_STREQ(L"Karst VCI", unitType.get());
    // 951782400 is 29 Feb 2000; boot time 0 is the first day of 1970.
    EXPECT_STREQ(L"EMU 2.10 - 29 Feb 2000", emulator.get());
    EXPECT_STREQ(L"BOOT 1.04 - 01 Jan 1970", boot.get());

    // The capture is the screen at zoom 2: the picture's first line black
    // in its first cell, its second line white there.
    kvcom::com_ptr<IDiagnosticExport> exporter;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
    kvcom::unique_variant formats;
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(formats.put())});
    {
        // The inner block ends this accessor before formats is filled again after the connection
        // is closed.
        kvcom::SafeArrayData<LONG> data(V_ARRAY(formats.get()));
        ASSERT_EQ(Hr{S_OK}, Hr{data.status()});
        // The first element tells whether an export is available now: 1, the number handed to
        // Export below, while there is a screen, and 0 once the connection is closed.
        EXPECT_EQ(1, data.data()[0]);
    }
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->BeginExport()});
    kvcom::unique_variant dib;
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->Export(1, dib.put())});
    ASSERT_EQ(VT_I4, V_VT(dib.get()));
    // The variant carries the bitmap's address as a 32-bit integer. Header, two-entry colour table
    // and pixel bits follow one another in a single block, which is why the pointers below are
    // found by stepping past each part.
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(V_I4(dib.get()));
    EXPECT_EQ(320, header->biWidth);
    // A positive height means the rows are stored bottom-up, which the lookup below has to undo.
    EXPECT_EQ(360, header->biHeight);
    ASSERT_EQ(1, header->biBitCount);
    const auto* colours = reinterpret_cast<const RGBQUAD*>(header + 1);
    const auto* bits = reinterpret_cast<const BYTE*>(colours + 2);
    // DIB rows are padded to whole 32-bit units: 351 / 32 is 10, times 4 gives 40 bytes a row.
    const int stride = (320 + 31) / 32 * 4;
    // Takes coordinates counted from the top left. Row y is stored as row 359 - y, and the
    // leftmost pixel of a byte is its highest bit: (15, 1) is byte 358 * 40 + 1, bit 0. The bit is
    // looked up in the colour table, so the test does not depend on which of the two entries is
    // black.
    auto black = [&](int x, int y) {
        const BYTE byte = bits[(359 - y) * stride + x / 8];
        const RGBQUAD& c = colours[(byte >> (7 - x % 8)) & 1];
        return c.rgbRed + c.rgbGreen + c.rgbBlue == 0;
    };
    // At zoom 2 one picture line covers two rows and the first cell 16 columns. The first two
    // points are opposite corners of that black block; the next two lie just below it and just to
    // its right.
    EXPECT_TRUE(black(0, 0));
    EXPECT_TRUE(black(15, 1));
    EXPECT_FALSE(black(0, 2));
    EXPECT_FALSE(black(16, 0));
    // The strip under it at (2, 337), its frame black; inside it the record
    // time, right-aligned in (206, 337)-(318, 357) and nowhere else.
    EXPECT_TRUE(black(2, 345));
    // Together the four points around here check the frame's left, right and top edges and that
    // the strip is not filled.
    EXPECT_TRUE(black(317, 345));
    EXPECT_TRUE(black(100, 337));
    EXPECT_FALSE(black(100, 345));
    // The bounds start inverted, so if no black pixel is found textRight stays -1 and the checks
    // below fail instead of passing on an empty strip.
    int textLeft = 320, textRight = -1, textTop = 360, textBottom = -1;
    // The ranges stay inside the frame, whose own black pixels would otherwise stretch the bounds
    // to the full strip.
    for (int y = 338; y < 356; ++y)
        for (int x = 3; x < 317; ++x)
            if (black(x, y)) {
                textLeft = std::min(textLeft, x);
                textRight = std::max(textRight, x);
                textTop = std::min(textTop, y);
                textBottom = std::max(textBottom, y);
            }
    EXPECT_GE(textLeft, 206);
    // Right alignment is checked with a few pixels to spare, since the last glyph may leave blank
    // columns before the edge at 318.
    EXPECT_GE(textRight, 312);
    // 112 is the width of the text's rectangle, 318 - 206.
    EXPECT_LT(textRight - textLeft, 112);
    // 347 is the middle of 337 and 357; the tolerance allows for glyphs that do not fill the
    // font's height.
    EXPECT_LT(std::abs((textTop + textBottom) / 2 - 347), 4) << "vertically centred";
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{exporter->Export(2, dib.put())});
    EXPECT_EQ(Hr{S_OK}, Hr{exporter->EndExport()});

    // No new address while connected; the old one stays.
    kvcom::unique_bstr other(L"127.000.000.099");
    // The refusal comes from the open connection, as this text has the full 15-character form.
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->put_TesterIPAddress(other.get())});
    kvcom::unique_bstr text;
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_TesterIPAddress(text.put())});
    EXPECT_STREQ(addressOf(120).c_str(), text.get());

    // Drops the OnDisconnected that activation fired, so the count of 1 below belongs to
    // CloseConnection.
    events.Clear();
    ASSERT_EQ(Hr{S_OK}, Hr{control->CloseConnection()});
    EXPECT_EQ(KarstS2_STATE_NOT_CONNECTED, state());
    EXPECT_EQ(1, count(kOnDisconnected));
    // The state could change without the socket being closed, so the simulator's end is checked as
    // well.
    EXPECT_TRUE(vci->waitForPeerClose(10s));
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->GetApplicationCount(&apps)});
    // An exporter obtained while connected stays a valid interface, but without a connection it
    // refuses to begin.
    EXPECT_EQ(Hr{E_FAIL}, Hr{exporter->BeginExport()});
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(formats.put())});
    kvcom::SafeArrayData<LONG> data(V_ARRAY(formats.get()));
    EXPECT_EQ(0, data.data()[0]);
}

// Saves the live screen into a memory stream and reads it back with the image record library, so
// the stored format is checked by a separate reader and not by the control's own Load.
TEST_F(ScanControl, TheCaptureIsSavedAsAnImageRecordForTheImageViewer) {
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> stream;
    // TRUE lets the stream free its memory on its last release, so the handle fetched below must
    // not be freed here and is valid only while the stream is held.
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
    // Nothing to save before there is a screen.
    EXPECT_EQ(Hr{E_FAIL}, Hr{persist->Save(stream.get(), TRUE)});

    connectAndLaunch(121);
    kvcom::com_ptr<IDiagnosticInfo> info;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
    kvcom::unique_bstr note(L"left front");
    // The text set here has to come back as the notes in the saved header.
    ASSERT_EQ(Hr{S_OK}, Hr{info->SedAdaze(note.get())});
    LONG type = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{info->GetRecordDataType(&type)});
    EXPECT_EQ(8, type);
    // The record type is fixed: setting the type it already has succeeds, another is refused.
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{info->SetRecordDataType(3)});
    EXPECT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(8)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->SuspendLiveUpdates()});

    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(stream.get(), TRUE)});
    HGLOBAL memory = nullptr;
    ASSERT_EQ(Hr{S_OK}, Hr{::GetHGlobalFromStream(stream.get(), &memory)});
    STATSTG stat{};
    // The length is taken from Stat because the memory block behind the stream can be larger than
    // what was written. STATFLAG_NONAME avoids a name string that the caller would have to free.
    ASSERT_EQ(Hr{S_OK}, Hr{stream->Stat(&stat, STATFLAG_NONAME)});
    const auto* bytes = static_cast<const std::uint8_t*>(::GlobalLock(memory));
    kvimagerecord::ImageRecord record;
    const auto result =
        kvimagerecord::readRecord({bytes, static_cast<std::size_t>(stat.cbSize.QuadPart)}, record);
    ::GlobalUnlock(memory);
    ASSERT_EQ(kvimagerecord::ReadResult::Ok, result);
    EXPECT_EQ(1u, record.header.version);
    EXPECT_EQ(1033, record.header.language);
    // The saved header names the viewer as the control to open the record with, while GetProgID
    // further down still answers with this control's own name.
    EXPECT_EQ(std::u16string(u"KvImageViewer.ImageViewerCtrl"), record.header.progId);
    EXPECT_EQ(std::u16string(u"left front"), record.header.notes);
    EXPECT_EQ(std::u16string(u"Live Screen Capture"), record.header.recordType);
    EXPECT_FALSE(record.header.auxiliary.has_value());
    EXPECT_NE(0.0, record.header.timeStamp);
    EXPECT_EQ(1.0f, record.header.zoom);
    EXPECT_EQ(1, record.header.annotate);
    // Fatal on failure, because the two lines below index into the image.
    ASSERT_GT(record.image.size(), 2u);
    // "BM" opens a bitmap file, so the record holds a complete file with its file header, unlike
    // the bare DIB that Export returns.
    EXPECT_EQ('B', record.image[0]);
    EXPECT_EQ('M', record.image[1]);
    EXPECT_TRUE(record.annotations.empty());

    // The record's own header still names this control, whose Load refuses.
    kvcom::com_ptr<IDiagnosticResult> result2;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(result2)});
    kvcom::unique_bstr progId;
    ASSERT_EQ(Hr{S_OK}, Hr{result2->GetProgID(progId.put())});
    EXPECT_STREQ(L"ZuzeZudiControl.ScanControl", progId.get());
    LARGE_INTEGER zero{};
    // Back to the start, so that Load is refused on a complete record and not merely for reading
    // at the end of the stream.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(Hr{E_FAIL}, Hr{persist->Load(stream.get())});
}

// Prints into a memory bitmap and checks the two answers of PrintPage: whether another page is
// needed, and how far down the page the drawing reached.
TEST_F(ScanControl, PrintingSizesTheCaptureOrAsksForAnotherPage) {
    connectAndLaunch(122);
    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP page = ::CreateCompatibleBitmap(screen, 800, 800);
    ::ReleaseDC(nullptr, screen);
    // The old bitmap is kept because a bitmap cannot be deleted while it is selected into a DC; it
    // is put back before the clean-up.
    HGDIOBJ old = ::SelectObject(dc, page);
    ::SetMapMode(dc, MM_TWIPS);
    // Needed for the expected size below. In the MM_TWIPS mode set above, 1440 units make an inch
    // and y grows upwards, so positions down the page are negative.
    const int dpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
    // OLE_HANDLE has 32 bits. Windows keeps GDI handles within 32 significant bits, so the
    // narrowing loses nothing.
    const OLE_HANDLE handle = static_cast<OLE_HANDLE>(reinterpret_cast<INT_PTR>(dc));
    short more = 0;
    long reached = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{print->BeginPrint()});
    // Too low a page without fit: another page, nothing drawn.
    ASSERT_EQ(Hr{S_OK}, Hr{print->PrintPage(handle, 1, 0, 0, 0, 10000, -1000, &more, &reached)});
    // At 96 pixels per inch the 360-pixel capture needs 5400 twips and the page offers 1000, so
    // more is set and reached stays at the top.
    EXPECT_EQ(1, more);
    EXPECT_EQ(0, reached);
    // With fit it shrinks to the height.
    ASSERT_EQ(Hr{S_OK}, Hr{print->PrintPage(handle, 1, 1, 0, 0, 10000, -1000, &more, &reached)});
    EXPECT_EQ(0, more);
    EXPECT_EQ(-1000, reached);
    // Room enough: the capture's own size by the view's pixels per inch.
    ASSERT_EQ(Hr{S_OK}, Hr{print->PrintPage(handle, 1, 0, 0, 0, 20000, -20000, &more, &reached)});
    EXPECT_EQ(0, more);
    // At 96 pixels per inch this is -360 * 1440 / 96 = -5400. The tolerance of one unit covers
    // rounding to whole twips.
    EXPECT_NEAR(-360.0 * 1440 / dpiY, reached, 1.0);
    // Left and right are both 10 here, so the area has no width and the call must fail.
    EXPECT_EQ(Hr{E_FAIL}, Hr{print->PrintPage(handle, 1, 0, 10, 0, 10, -1000, &more, &reached)});
    EXPECT_EQ(Hr{S_OK}, Hr{print->EndPrint()});
    ::SelectObject(dc, old);
    ::DeleteObject(page);
    ::DeleteDC(dc);
}

// The launch is answered with busy, which must reach the host as an event and leave the connection
// up.
TEST_F(ScanControl, ABusyVciFiresBusyWithTheApplicationsDescription) {
    vcisim::ScanVciScript script;
    script.busy = true;
    startVci(vcisim::scanVci(script), 123);
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    ASSERT_EQ(Hr{S_OK}, Hr{control->OpenConnection()});
    // The connection is completed through window messages, so the launch has to wait, with
    // messages pumped, until OnConnected has been fired.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return count(kOnConnected) > 0; }));
    kvcom::unique_bstr description(L"Module Status");
    // The launch is asked for by the description; the simulator's log below shows that the
    // matching application ID is what gets sent.
    ASSERT_EQ(Hr{S_OK}, Hr{control->LaunchApplication(description.get())});
    ASSERT_TRUE(kvtest::PumpUntil([&] { return count(kOnVciBusy) > 0; }));
    LONG valid = 0;
    control->get_ValidImage(&valid);
    EXPECT_EQ(1, valid); // connected, though no live screen
    EXPECT_EQ((std::vector<std::string>{"launch VCIMODULESTATUS"}), launches());
}

TEST_F(ScanControl, ARefusedConnectShowsTheCommunicationErrorWithItsCode) {
    kvtest::DialogWatcher watcher({}, IDC_MESSAGE_TEXT);
    // The error dialog would otherwise hold up OpenConnection; cancelling it gives up the connect.
    watcher.AnswerWith(IDCANCEL);
    vcisim::Script script;
    script.mode = vcisim::Script::Mode::Refuse;
    startVci(script, 124);
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    // The call itself still succeeds. That no connection was made shows in the state and in the
    // dialog.
    ASSERT_EQ(Hr{S_OK}, Hr{control->OpenConnection()});
    EXPECT_EQ(KarstS2_STATE_NOT_CONNECTED, state());
    const auto seen = watcher.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(L"Communication Error", seen[0].caption);
    // The code in brackets is the HRESULT form of WSAECONNREFUSED: 10061 is 0x274D, which gives
    // 8007274D.
    EXPECT_EQ(L"A connection could not be made because the VCI refused it.  Cycle power on the "
              L"VCI, then retry the connection. (8007274D)",
              seen[0].text);
    EXPECT_EQ(0, count(kOnConnected));
}

// Nothing listens at first, so the first attempt fails; the simulator is started from within the
// error dialog, and the retry must then succeed inside the same OpenConnection call.
TEST_F(ScanControl, ReconnectConnectsOnceTheVciListens) {
    const unsigned long address = INADDR_LOOPBACK + 125 - 1;
    std::atomic<int> errors{0};
    kvtest::DialogWatcher watcher(
        [&](kvtest::DialogWatcher& w, HWND dialog, const std::wstring& caption) {
            if (caption != L"Communication Error")
                return false;
            // The dialog is recorded before it is answered, as its text can no longer be read once
            // it has closed.
            w.Record({caption, kvtest::WindowTextOf(::GetDlgItem(dialog, IDC_MESSAGE_TEXT)), {}},
                     dialog, true);
            // The VCI comes up; Reconnect.
            vci = std::make_unique<vcisim::VciSim>(vcisim::scanVci());
            // The port has to be open before the button message is posted, or the retry would be
            // refused again. If it cannot be opened, Cancel ends the attempt so that the dialog
            // does not return endlessly.
            const bool listening = vci->start(address, vcisim::kVciPort);
            ++errors;
            ::PostMessageW(dialog, WM_COMMAND, listening ? IDOK : IDCANCEL, 0);
            return true;
        },
        IDC_MESSAGE_TEXT);
    setAddress(addressOf(125));
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    ASSERT_EQ(Hr{S_OK}, Hr{control->OpenConnection()});
    // Exactly one error dialog: the retry did not raise a second.
    EXPECT_EQ(1, errors.load());
    EXPECT_EQ(KarstS2_STATE_CONNECTED, state());
    // Confirms that the first attempt failed because it was refused, not for some other reason.
    EXPECT_NE(std::wstring::npos, watcher.Seen().at(0).text.find(L"(8007274D)"));
    EXPECT_TRUE(kvtest::PumpUntil([&] { return count(kOnConnected) == 1; }));
}

// Ctrl+J asks for a launch and Ctrl+G for the graphical views. The keys are handed to the control
// as a host's message loop would do it, through TranslateAccelerator.
TEST_F(ScanControl, LaunchingWithoutAnAddressAsksForTheConfiguration) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    MSG key{ControlWindow(), WM_KEYUP, 'J', 0};
    kvcom::com_ptr<IOleInPlaceActiveObject> active;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(active)});
    // The control finds out about Ctrl from the thread's key state, not from the message, so the
    // test changes that table; the high bit, 0x80, marks a key as down.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    EXPECT_EQ(Hr{S_OK}, Hr{active->TranslateAccelerator(&key)});
    EXPECT_EQ(1, count(kOnInvalidConfiguration));
    MSG g{ControlWindow(), WM_KEYUP, 'G', 0};
    EXPECT_EQ(Hr{S_OK}, Hr{active->TranslateAccelerator(&g)});
    EXPECT_EQ(1, count(kOnGraphicalViews));
    MSG other{ControlWindow(), WM_KEYUP, 'Z', 0};
    // S_FALSE tells the host that the key was not used and that it may handle it itself.
    EXPECT_EQ(Hr{S_FALSE}, Hr{active->TranslateAccelerator(&other)});
    // No launch was left pending: a second one asks again.
    EXPECT_EQ(Hr{S_OK}, Hr{active->TranslateAccelerator(&key)});
    EXPECT_EQ(2, count(kOnInvalidConfiguration));
    // The key state belongs to the thread and outlives this test, so Ctrl is released again; the
    // last check relies on that too.
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    // Without Ctrl the key is not the control's.
    EXPECT_EQ(Hr{S_FALSE}, Hr{active->TranslateAccelerator(&key)});
}

} // namespace

namespace {

using namespace scantest;

// Gives a child's rectangle in its parent's client coordinates. GetWindowRect answers in screen
// coordinates, and mapping from a null window converts from the screen; the count 2 treats the
// RECT as its two corner points.
RECT childRect(HWND parent, int id) {
    RECT r{};
    HWND child = ::GetDlgItem(parent, id);
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

using Toolbar = HostedScan;

TEST_F(Toolbar, ItsStateSetsTheViewsLeftEdge) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(toolbar)});
    long state = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{toolbar->GetState(&state)});
    EXPECT_EQ(2, state);
    RECT client;
    ::GetClientRect(ControlWindow(), &client);
    // The view begins where the toolbar ends: 150 pixels when full, 68 when minimized, 0 when
    // hidden. Going back to 2 at the end checks that a hidden toolbar can be restored.
    const std::pair<long, LONG> cases[] = {{2, 150}, {1, 68}, {0, 0}, {2, 150}};
    for (const auto& [s, left] : cases) {
        ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(s)});
        const RECT view = childRect(ControlWindow(), IDC_KEYPAD_VIEW);
        EXPECT_EQ(left, view.left) << "state " << s;
        // The view's right edge must stay at the client edge, so the view is resized and not just
        // moved.
        EXPECT_EQ(client.right, view.right) << "state " << s;
    }
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{toolbar->SetState(3)});
    // Setting the state is the host's: no event goes back to it.
    EXPECT_TRUE(toolbarEvents.Events().empty());
}

TEST_F(Toolbar, ItsCommandsFireTheHostsEvents) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    struct Case {
        WORD command;
        // The dispatch ID of the event the command must fire.
        DISPID fired;
    };
    const Case cases[] = {
        {ID_CONNECT, 10},         // OnVCIConnect
        {ID_VCI_SETUP, 8},        // OnVCISetup
        {ID_GRAPHICAL, 3},        // OnGraphicalViews
        {ID_LAUNCH_FIRST + 1, 4}, // a launch without an address: OnInvalidConfiguration
    };
    for (const Case& c : cases) {
        // Each case counts its own event, so those of activation and of earlier cases are dropped
        // first.
        events.Clear();
        Command(c.command);
        EXPECT_EQ(1, count(c.fired)) << "command " << c.command;
    }
    // Disconnect while not connected does nothing.
    events.Clear();
    Command(ID_DISCONNECT);
    EXPECT_TRUE(events.Events().empty());
}

// Reads one cell of a report list; column 0 is the item itself and higher numbers its subitems.
// The buffer starts zeroed, so a cell that does not exist reads as an empty string.
std::wstring listText(HWND list, int row, int column) {
    wchar_t text[256] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 256;
    ::SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

using HotKeys = HostedScan;

// The applications file the host names, the VCI's sub-application 9, and
// the pane under the live screen that lists its hot keys.
TEST_F(HotKeys, TheSubApplicationsHotKeysAreListedUnderTheLiveScreen) {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(0u, ::GetTempPathW(MAX_PATH, temp));
    const std::wstring good = std::wstring(temp) + L"kvhotkeys_good.xml";
    const std::wstring bad = std::wstring(temp) + L"kvhotkeys_bad.xml";
    // The file is opened without sharing, so it must be closed before the control can read it;
    // CREATE_ALWAYS replaces one left over from an earlier run. A failed ASSERT in here leaves
    // only the lambda, not the test.
    const auto write = [](const std::wstring& path, const std::string& text) {
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        ::CloseHandle(file);
    };
    // The ID $09 is hexadecimal and has to match the number 9 that the simulator sends later. Two
    // hot keys make the order of the rows visible as well.
    write(good, "<Applications><Application ID=\"$09\" RS232=\"MSC\"><HotKeys>"
                "<HotKey><Keys>F1</Keys><Function>Help</Function><Description>Shows help"
                "</Description></HotKey><HotKey><Keys>Shift+N</Keys><Function>No</Function>"
                "<Description>Answers no</Description></HotKey></HotKeys></Application>"
                "</Applications>");
    // Differs from the good file in having an ID without the $, a lower-case RS232 value and no
    // hot key at all.
    write(bad, "<Applications><Application ID=\"9\" RS232=\"msc\"><HotKeys/></Application>"
               "</Applications>");
    kvcom::unique_bstr goodPath(good);
    kvcom::unique_bstr badPath(bad);
    // Both files are deleted right after these calls, long before the list is filled, so the
    // control has to read the whole file during the call.
    EXPECT_EQ(Hr{S_OK}, Hr{control->SetSubApplicationInfoPath(goodPath.get())});
    // A bad file fails and leaves the hot keys read before.
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->SetSubApplicationInfoPath(badPath.get())});
    ::DeleteFileW(good.c_str());
    ::DeleteFileW(bad.c_str());

    connectAndLaunch(142);
    HWND pane = ::GetDlgItem(ControlWindow(), 139);
    HWND splitter = ::GetDlgItem(ControlWindow(), IDC_PANE_SPLITTER);
    ASSERT_NE(nullptr, pane);
    ASSERT_NE(nullptr, splitter);
    // Off until the user asks for them.
    EXPECT_FALSE(::IsWindowVisible(pane));
    Command(ID_HOT_KEYS);
    ASSERT_TRUE(::IsWindowVisible(pane));
    EXPECT_TRUE(::IsWindowVisible(splitter));

    // The second value is the sub-application's number: 9 here, which the file knows, and 0x22
    // further down, which it does not.
    ASSERT_TRUE(vci->send({9, 9, 0}));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return count(kOnSubApplication) > 0; }));
    LONG id = 0;
    // Starts as NONE so that the MSC read from the file must have been written by the call.
    KarstS2RS232Option option = KarstS2_RS232_OPTION_NONE;
    ASSERT_EQ(Hr{S_OK}, Hr{control->GetSubApplicationInfo(&id, &option)});
    EXPECT_EQ(9, id);
    EXPECT_EQ(KarstS2_RS232_OPTION_MSC, option);

    // The list has no ID looked up here; it is the pane's first child window.
    HWND list = ::GetWindow(pane, GW_CHILD);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2, ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ(L"F1", listText(list, 0, 0));
    EXPECT_EQ(L"Help", listText(list, 0, 1));
    EXPECT_EQ(L"Shows help", listText(list, 0, 2));
    EXPECT_EQ(L"Shift+N", listText(list, 1, 0));
    EXPECT_EQ(L"Answers no", listText(list, 1, 2));
    const struct {
        const wchar_t* heading;
        int width;
    } columns[] = {{L"Key(s)", 160}, {L"Function", 200}, {L"Description", 800}};
    for (int i = 0; i < 3; ++i) {
        wchar_t heading[64] = {};
        LVCOLUMNW column{};
        // The mask tells the list which fields to fill; without LVCF_WIDTH, cx would not be set.
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = heading;
        column.cchTextMax = 64;
        ASSERT_TRUE(::SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column)));
        EXPECT_EQ(std::wstring(columns[i].heading), heading);
        EXPECT_EQ(columns[i].width, column.cx);
    }
    EXPECT_EQ(static_cast<LRESULT>(RGB(255, 255, 206)), ::SendMessageW(list, LVM_GETBKCOLOR, 0, 0));
    EXPECT_TRUE(::SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_GRIDLINES);

    // Pane, splitter and view share the height under the toolbar.
    RECT client;
    ::GetClientRect(ControlWindow(), &client);
    // Repeats the control's layout rule: the pane wants 350 pixels, the splitter takes 8 and the
    // view keeps at least 5. With a height of 400 the view ends at 42; with 300 there is no room,
    // so the pane shrinks to 300 - 8 - 5 = 287 and the view ends at 5.
    int p = 350;
    if (client.bottom - 8 - p < 5)
        p = std::max(1, static_cast<int>(client.bottom) - 8 - 5);
    const RECT paneRect = childRect(ControlWindow(), 139);
    const RECT barRect = childRect(ControlWindow(), IDC_PANE_SPLITTER);
    const RECT viewRect = childRect(ControlWindow(), IDC_KEYPAD_VIEW);
    EXPECT_EQ(client.bottom, paneRect.bottom);
    EXPECT_EQ(client.bottom - p, paneRect.top);
    EXPECT_EQ(client.bottom - p - 8, barRect.top);
    // This and the next line check that the three windows meet without a gap or an overlap.
    EXPECT_EQ(paneRect.top, barRect.bottom);
    EXPECT_EQ(barRect.top, viewRect.bottom);
    EXPECT_EQ(150, paneRect.left);
    EXPECT_EQ(client.right, paneRect.right);

    // A sub-application the file lacks empties the pane.
    ASSERT_TRUE(vci->send({9, 0x22, 0}));
    // The event is fired for an unknown sub-application too; the list is emptied by the time it
    // arrives.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return count(kOnSubApplication) > 1; }));
    EXPECT_EQ(0, ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));

    // Off again, the view reaches the bottom; the connection's end hides them too.
    Command(ID_HOT_KEYS);
    EXPECT_FALSE(::IsWindowVisible(pane));
    EXPECT_EQ(client.bottom, childRect(ControlWindow(), IDC_KEYPAD_VIEW).bottom);
    // Ctrl+Q, the host's accelerator, shows them again.
    kvcom::com_ptr<IOleInPlaceActiveObject> active;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(active)});
    // As in the accelerator test, Ctrl is set in the thread's key state for the one call and
    // released right after it.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    MSG q{ControlWindow(), WM_KEYUP, 'Q', 0};
    EXPECT_EQ(Hr{S_OK}, Hr{active->TranslateAccelerator(&q)});
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_TRUE(::IsWindowVisible(pane));
    EXPECT_EQ(childRect(ControlWindow(), IDC_PANE_SPLITTER).top,
              childRect(ControlWindow(), IDC_KEYPAD_VIEW).bottom);
    Command(ID_DISCONNECT);
    // Waits for a second OnDisconnected, because activation has already fired one and the events
    // were not cleared.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return count(kOnDisconnected) > 1; }));
    // The user left the pane switched on, so it is the end of the connection that hides it.
    EXPECT_FALSE(::IsWindowVisible(pane));
    EXPECT_FALSE(::IsWindowVisible(splitter));
    EXPECT_EQ(client.bottom, childRect(ControlWindow(), IDC_KEYPAD_VIEW).bottom);
}

// Dragging the splitter shares the height between the view and the pane.
TEST_F(HotKeys, DroppingTheSplitterSetsThePanesHeight) {
    connectAndLaunch(143);
    Command(ID_HOT_KEYS);
    // This window handle hides the fixture's member of the same name, which is why the toolbar is
    // queried through this->control below.
    HWND control = ControlWindow();
    HWND splitter = ::GetDlgItem(control, IDC_PANE_SPLITTER);
    ASSERT_TRUE(::IsWindowVisible(splitter));
    RECT client;
    ::GetClientRect(control, &client);
    // The first drop is at 100, which needs enough height below it for the pane's minimum.
    ASSERT_GT(client.bottom, 120) << "the host gives the control too little height";
    // Plays a whole drag by sending the mouse messages to the control, which tracks the splitter
    // itself. The bar is looked up on each call because the drag before has moved it. Sent
    // messages are handled before SendMessage returns, so the layout can be checked at once.
    const auto drag = [&](int to) {
        const RECT bar = childRect(control, IDC_PANE_SPLITTER);
        const int x = (bar.left + bar.right) / 2;
        const int y = (bar.top + bar.bottom) / 2;
        ::SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        ::SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        // The capture keeps mouse messages coming when the pointer leaves the window, as in the
        // two drags beyond the edges; it has to be given up on the drop.
        EXPECT_EQ(control, ::GetCapture());
        ::SendMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, to));
        ::SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, to));
        EXPECT_NE(control, ::GetCapture());
    };
    drag(100);
    // The drop position becomes the pane's top, wherever the bar was held. The bar sits in the 8
    // pixels above it, so a drop at 100 puts it at 92 to 100 and ends the view at 92.
    EXPECT_EQ(client.bottom - 100, childRect(control, 139).bottom - childRect(control, 139).top);
    EXPECT_EQ(92, childRect(control, IDC_PANE_SPLITTER).top);
    EXPECT_EQ(100, childRect(control, IDC_PANE_SPLITTER).bottom);
    EXPECT_EQ(92, childRect(control, IDC_KEYPAD_VIEW).bottom);
    // Below the bottom the pane keeps 5 pixels.
    drag(static_cast<int>(client.bottom) + 40);
    EXPECT_EQ(5, childRect(control, 139).bottom - childRect(control, 139).top);
    // 13 is the pane's minimum of 5 plus the bar's 8.
    EXPECT_EQ(client.bottom - 13, childRect(control, IDC_KEYPAD_VIEW).bottom);
    // Above the top the view keeps 5 pixels.
    drag(-30);
    // A y of -30 travels as a 16-bit word and has to be read as signed; read as unsigned it would
    // be 65506, and the view would grow to its largest instead of its smallest.
    EXPECT_EQ(5, childRect(control, IDC_KEYPAD_VIEW).bottom);
    EXPECT_EQ(client.bottom - 13, childRect(control, 139).bottom - childRect(control, 139).top);
    // With the toolbar minimized the lower panes start at its edge.
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{this->control.query(toolbar)});
    ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(1)});
    EXPECT_EQ(68, childRect(control, IDC_PANE_SPLITTER).left);
    EXPECT_EQ(68, childRect(control, 139).left);
}

} // namespace

namespace {

using namespace scantest;
using RecordHeader = HostedScan;

// The header is answered by a control that has been neither activated nor connected.
TEST_F(RecordHeader, NamesTheScanToolsCaptureForTheHost) {
    kvcom::com_ptr<IDiagnosticResult> header;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(header)});
    using Getter = HRESULT (STDMETHODCALLTYPE IDiagnosticResult::*)(BSTR*);
    // Member pointers let one loop put every text getter through the same two checks: the expected
    // text, and E_POINTER for a null result pointer.
    const std::pair<Getter, const wchar_t*> texts[] = {
        {&IDiagnosticResult::GetProgID, L"ZuzeZudiControl.ScanControl"},
        {&IDiagnosticResult::GetRecordType, L"Live Screen Capture"},
        {&IDiagnosticResult::GetEquipmentID, L"Karst S2"},
        {&IDiagnosticResult::GetEquipmentMfg, L"Darnovel"},
        {&IDiagnosticResult::GetDescription, L""},
        {&IDiagnosticResult::GetAuxiliaryInfo, L""},
    };
    for (const auto& [get, expected] : texts) {
        kvcom::unique_bstr text;
        ASSERT_EQ(Hr{S_OK}, Hr{(header.get()->*get)(text.put())}) << expected;
        EXPECT_STREQ(expected, text.get());
        EXPECT_EQ(Hr{E_POINTER}, Hr{(header.get()->*get)(nullptr)}) << expected;
    }
    kvcom::unique_bstr reserved;
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{header->GetReserved(reserved.put())});
    // The capture time starts as the time the control was made.
    DATE stamp = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{header->GetTimeStamp(&stamp)});
    // Local time is used, matching the control's stamp; in UTC the comparison would be off by the
    // time zone.
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    DATE today = 0;
    ::SystemTimeToVariantTime(&now, &today);
    // A DATE counts days, so 1.0 / 24 allows one hour between making the control and this check.
    EXPECT_NEAR(today, stamp, 1.0 / 24);
}

// The contract every record-keeping control answers alike: the host files
// the capture under this ProgID though its own Load fails.
TEST_F(RecordHeader, AnswersTheHostsContractAsAnImageRecord) {
    // The 8 is the record data type that GetRecordDataType answers in the image record test, and
    // the texts match those of the header test above, so a change to one has to be made in both.
    kvtest::ExpectContract(control.get(), {L"ZuzeZudiControl.ScanControl",
                                           L"Live Screen Capture",
                                           L"Darnovel",
                                           L"Karst S2",
                                           8,
                                           {3, 0, 1, 9, -1}});
}

} // namespace
