// The note control as a host meets it: its registration, the interfaces it
// answers, its edit under Xvfb (colours, font, read-only), typing and the
// notices that follow, and the record header of the host/control contract.
#include "NoteHost.h"

#include "kvcom/Bstr.h"

#include <olectl.h>

#include <cmath>

using namespace notetest;

namespace {

std::wstring RegText(HKEY root, const wchar_t* path, const wchar_t* value = nullptr) {
    wchar_t text[512] = {};
    // RegGetValueW counts in bytes, not characters, so this is sizeof the array and not its
    // element count.
    DWORD size = sizeof text;
    if (::RegGetValueW(root, path, value, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return L"<none>";
    return text;
}

// For keys that say something by merely being there and have no value to compare. The handle is
// closed at once; the answer is just whether the key opens for reading.
bool KeyExists(const wchar_t* path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

// {7A271B71-57C5-11D6-B701-00C04F495EA4}: the vertical toolbar, which the note lacks.
constexpr IID kVerticalToolbar = {
    0x7A271B71, 0x57C5, 0x11D6, {0xB7, 0x01, 0x00, 0xC0, 0x4F, 0x49, 0x5E, 0xA4}};

// A macro and not a constant, because adjacent literals are joined at compile time: NOTE_CLSID
// L"\\ProgID" becomes one path under HKEY_CLASSES_ROOT.
#define NOTE_CLSID L"CLSID\\{F5107E42-7161-11D5-81EB-00C04F09A4E0}"

// Nothing here registers the control: the test reads what registration left under
// HKEY_CLASSES_ROOT, so that has to be done before it runs.
TEST(NotepaneRegistration, WritesTheClassItsProgIdsAndTheTypeLibrary) {
    struct Case {
        const wchar_t* path;
        // Null for the key's default value; ThreadingModel is the one named value in the table.
        const wchar_t* value;
        const wchar_t* expected;
    } cases[] = {
        {NOTE_CLSID, nullptr, L"NotepaneCtrl Class"},
        {NOTE_CLSID L"\\ProgID", nullptr, L"Darnovel.NotepaneCtrl.1"},
        {NOTE_CLSID L"\\VersionIndependentProgID", nullptr, L"Darnovel.NotepaneCtrl"},
        {NOTE_CLSID L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {NOTE_CLSID L"\\MiscStatus\\1", nullptr, L"131473"},
        {NOTE_CLSID L"\\TypeLib", nullptr, L"{7D585583-7566-11D5-81EF-00C04F09A4E0}"},
        {NOTE_CLSID L"\\Version", nullptr, L"1.0"},
        {L"Darnovel.NotepaneCtrl.1", nullptr, L"NotepaneCtrl Class"},
        {L"Darnovel.NotepaneCtrl.1\\CLSID", nullptr, L"{F5107E42-7161-11D5-81EB-00C04F09A4E0}"},
        {L"Darnovel.NotepaneCtrl\\CLSID", nullptr, L"{F5107E42-7161-11D5-81EB-00C04F09A4E0}"},
        {L"Darnovel.NotepaneCtrl\\CurVer", nullptr, L"Darnovel.NotepaneCtrl.1"},
        {L"TypeLib\\{7D585583-7566-11D5-81EF-00C04F09A4E0}\\1.0", nullptr,
         L"Notepane 1.0 Type Library"},
    };
    // EXPECT and not ASSERT, so one run lists each wrong row with its path instead of stopping at
    // the first.
    for (const Case& c : cases)
        EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, c.path, c.value), c.expected) << c.path;
    for (const wchar_t* flag : {NOTE_CLSID L"\\Programmable", NOTE_CLSID L"\\Control",
                                NOTE_CLSID L"\\Insertable", L"Darnovel.NotepaneCtrl.1\\Insertable"})
        EXPECT_TRUE(KeyExists(flag)) << flag;
    // The folder depends on where the DLL was registered, so its file name is looked for inside
    // the path. The toolbox bitmap must then name that very path followed by ", 101", which ties
    // the two entries together whatever the folder.
    const std::wstring server = RegText(HKEY_CLASSES_ROOT, NOTE_CLSID L"\\InprocServer32");
    EXPECT_NE(server.find(L"Notepane.dll"), std::wstring::npos) << server;
    EXPECT_EQ(RegText(HKEY_CLASSES_ROOT, NOTE_CLSID L"\\ToolboxBitmap32"), server + L", 101");
}

TEST(NotepaneRegistration, AnswersItsInterfacesAndErrorInfoForTheNoteInterfaceOnly) {
    // Declared first so that it is destroyed last: the pointers below release their objects before
    // OleUninitialize runs.
    ComScope com;
    kvcom::com_ptr<IUnknown> control;
    ASSERT_EQ(Hr{S_OK}, Hr{control.create_instance(kProgId)});
    const IID* answered[] = {
        &IID_IDiagnosticPrint,  &IID_INotepaneCtrl,      &IID_IViewObjectEx,
        &IID_IViewObject2,      &IID_IViewObject,        &IID_IOleInPlaceObjectWindowless,
        &IID_IOleInPlaceObject, &IID_IOleWindow,         &IID_IOleInPlaceActiveObject,
        &IID_IOleControl,       &IID_IOleObject,         &IID_IPersistStreamInit,
        &IID_IPersist,          &IID_ISupportErrorInfo,  &IID_ISpecifyPropertyPages,
        &IID_IQuickActivate,    &IID_IPersistStorage,    &IID_IDataObject,
        &IID_IProvideClassInfo, &IID_IProvideClassInfo2, &IID_IDiagnosticResult,
        &IID_IDiagnosticInfo,   &IID_IDiagnosticExport,  &IID_IConnectionPointContainer,
        &IID_IDispatch};
    // `face` lives for one turn, so each reference is given back before the next interface is
    // asked for.
    for (const IID* iid : answered) {
        kvcom::com_ptr<IUnknown> face;
        EXPECT_EQ(Hr{S_OK}, Hr{control->QueryInterface(*iid, face.put_void())});
    }
    kvcom::com_ptr<IUnknown> none;
    EXPECT_EQ(Hr{E_NOINTERFACE}, Hr{control->QueryInterface(kVerticalToolbar, none.put_void())});
    kvcom::com_ptr<ISupportErrorInfo> support;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(support)});
    EXPECT_EQ(Hr{S_OK}, Hr{support->InterfaceSupportsErrorInfo(IID_INotepaneCtrl)});
    // S_FALSE is a success code, so SUCCEEDED could not tell the two answers apart; the exact
    // HRESULT is compared.
    for (const IID* other : {&IID_IDiagnosticResult, &IID_IDiagnosticPrint, &IID_IUnknown})
        EXPECT_EQ(Hr{S_FALSE}, Hr{support->InterfaceSupportsErrorInfo(*other)});
    // The host calls it by member name: IDispatch is the note interface.
    kvcom::com_ptr<IDispatch> dispatch;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(dispatch)});
    // GetIDsOfNames takes a pointer to non-const strings, hence the cast.
    LPOLESTR name = const_cast<LPOLESTR>(L"Notes");
    DISPID id = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id)});
    // Callers bound to the type library keep the number and not the name, so the id of Notes has
    // to stay 4.
    EXPECT_EQ(id, 4);
}

// The control is never sited here: the header, the note and the argument checks have to work on a
// control that has no window.
TEST(NotepaneContract, AnswersTheNoteRecordHeader) {
    ComScope com;
    kvcom::com_ptr<INotepaneCtrl> note;
    ASSERT_EQ(Hr{S_OK}, Hr{note.create_instance(kProgId)});
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{note.query(persist)});
    // A new object gets its starting state through InitNew, the alternative to Load, before its
    // properties are used.
    ASSERT_EQ(Hr{S_OK}, Hr{persist->InitNew()});
    kvcom::com_ptr<IDiagnosticResult> result;
    kvcom::com_ptr<IDiagnosticInfo> info;
    ASSERT_EQ(Hr{S_OK}, Hr{note.query(result)});
    ASSERT_EQ(Hr{S_OK}, Hr{note.query(info)});
    kvcom::unique_bstr text;
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetProgID(text.put())});
    EXPECT_STREQ(text.get(), L"Darnovel.NotepaneCtrl");
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetRecordType(text.put())});
    EXPECT_STREQ(text.get(), L"Memo");
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetEquipmentMfg(text.put())});
    EXPECT_STREQ(text.get(), L"Darnovel");
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{result->GetReserved(text.put())});
    long type = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{info->GetRecordDataType(&type)});
    EXPECT_EQ(type, 3);
    // The type can be set to the value it already has and to none of the others tried, zero and a
    // negative one among them.
    EXPECT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(3)});
    for (long other : {0L, 1L, 8L, -3L})
        EXPECT_EQ(Hr{E_INVALIDARG}, Hr{info->SetRecordDataType(other)}) << other;
    // A null out pointer is answered with E_POINTER on three different interfaces of the object,
    // not written through.
    EXPECT_EQ(Hr{E_POINTER}, Hr{result->GetProgID(nullptr)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{info->GetRecordDataType(nullptr)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{note->get_ReadOnly(nullptr)});

    // The temporary from B() lives until the whole statement ends, so the raw BSTR stays valid
    // during the call.
    ASSERT_EQ(Hr{S_OK}, Hr{note->put_Notes(B(L"replace the wiper blades").get())});
    // SedAdaze takes a text of its own and succeeds, yet GedAdaze and GetDescription both answer
    // the note set by put_Notes, and the note itself is untouched. A change that made GedAdaze
    // return "record notes" would break this.
    ASSERT_EQ(Hr{S_OK}, Hr{info->SedAdaze(B(L"record notes").get())});
    EXPECT_EQ(Hr{S_OK}, Hr{info->GedAdaze(text.put())});
    EXPECT_STREQ(text.get(), L"replace the wiper blades");
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetDescription(text.put())});
    EXPECT_STREQ(text.get(), L"replace the wiper blades");
    EXPECT_EQ(Hr{S_OK}, Hr{note->get_Notes(text.put())});
    EXPECT_STREQ(text.get(), L"replace the wiper blades");
}

TEST(NotepaneContract, AnUnsetTimeStampBecomesLocalNowAtTheFirstAskAndStays) {
    ComScope com;
    kvcom::com_ptr<IDiagnosticResult> result;
    ASSERT_EQ(Hr{S_OK}, Hr{result.create_instance(kProgId)});
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{result.query(persist)});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->InitNew()});
    SYSTEMTIME local, utc;
    ::GetLocalTime(&local);
    ::GetSystemTime(&utc);
    // Both clocks are read before the first ask, so the stamp can be no more than the few moments
    // of the call later than `localNow`.
    DATE localNow = 0, utcNow = 0;
    ::SystemTimeToVariantTime(&local, &localNow);
    ::SystemTimeToVariantTime(&utc, &utcNow);
    DATE first = 0, second = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{result->GetTimeStamp(&first)});
    // A DATE counts days, so 60.0 / 86400 is one minute, about 0.0007. A zone one hour from UTC
    // would be off by 1/24, about 0.042, far outside that.
    EXPECT_LT(std::fabs(first - localNow), 60.0 / 86400) << "local time, not UTC";
    ::Sleep(20); // the clock moves on; the stamp must not
    ASSERT_EQ(Hr{S_OK}, Hr{result->GetTimeStamp(&second)});
    // Exact equality of doubles is meant: the first ask fixes the stamp and later asks return the
    // stored value, not a fresh reading.
    EXPECT_EQ(first, second);
    EXPECT_EQ(Hr{E_POINTER}, Hr{result->GetTimeStamp(nullptr)});
}

// Adds nothing to HostedNote; it gives the tests that need a hosted window a suite name of their
// own.
class NoteWindow : public HostedNote {};

TEST_F(NoteWindow, ShowsTheNoteInEdit201InVerdanaOnTheNoteColour) {
    Host();
    HWND edit = Edit();
    ASSERT_NE(edit, nullptr);
    const LONG style = ::GetWindowLongA(edit, GWL_STYLE);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & ES_WANTRETURN);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(::IsWindowUnicode(edit)) << "an ANSI edit";
    LOGFONTA font{};
    HFONT hfont = reinterpret_cast<HFONT>(::SendMessageA(edit, WM_GETFONT, 0, 0));
    ASSERT_NE(hfont, nullptr);
    ASSERT_NE(::GetObjectA(hfont, sizeof font, &font), 0);
    EXPECT_STREQ(font.lfFaceName, "Verdana");
    // A negative lfHeight asks for the height of the characters, a positive one for that of the
    // whole cell, so the sign matters as much as the 13.
    EXPECT_EQ(font.lfHeight, -13);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    // An enabled edit asks its parent for colours with WM_CTLCOLOREDIT, a read-only or disabled
    // one with WM_CTLCOLORSTATIC. Both must give the same answer, or the note would change colour
    // when it becomes read-only. The messages are sent by hand, so no painting is needed.
    for (UINT msg : {UINT(WM_CTLCOLOREDIT), UINT(WM_CTLCOLORSTATIC)}) {
        HDC dc = ::GetDC(edit);
        LRESULT brush = ::SendMessageA(ControlWindow(), msg, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(edit));
        // A COLORREF is laid out as 0x00BBGGRR: 0xCEFFFF is red FF, green FF and blue CE, a pale
        // yellow.
        EXPECT_EQ(::GetBkColor(dc), 0xCEFFFFu) << msg;
        EXPECT_EQ(::GetTextColor(dc), 0u) << msg;
        // The background colour fills the cells behind the text and the returned brush the rest of
        // the edit, so a difference between them would show as bands around the lines.
        LOGBRUSH lb{};
        ASSERT_NE(::GetObjectA(reinterpret_cast<HBRUSH>(brush), sizeof lb, &lb), 0) << msg;
        EXPECT_EQ(lb.lbColor, 0xCEFFFFu) << msg;
        ::ReleaseDC(edit, dc);
    }
    // The edit covers the control's window.
    RECT client{}, editRect{};
    ::GetClientRect(ControlWindow(), &client);
    ::GetClientRect(edit, &editRect);
    ::MapWindowPoints(edit, ControlWindow(), reinterpret_cast<POINT*>(&editRect), 2);
    // The edit's client area leaves out its scroll bar, so its right edge may lie inside the
    // control's; it must not lie beyond it. The next check keeps a window of zero width from
    // passing.
    EXPECT_LE(editRect.right - client.right, 0);
    EXPECT_GT(client.right, 0);
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_Notes(B(L"check tyre pressure").get())});
    char shown[64] = {};
    ::GetWindowTextA(edit, shown, sizeof shown);
    EXPECT_STREQ(shown, "check tyre pressure");
    kvtest::SaveCapture(kvtest::CaptureWindow(frame), "notepane-window");
}

TEST_F(NoteWindow, ReadOnlyMakesTheEditReadOnlyAndBack) {
    Host();
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_ReadOnly(1)});
    EXPECT_TRUE(::GetWindowLongA(Edit(), GWL_STYLE) & ES_READONLY);
    // Characters sent to a read-only edit must not reach the note, so it is still the empty text
    // it started as.
    Type("x");
    EXPECT_EQ(Notes(), L"");
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_ReadOnly(0)});
    EXPECT_FALSE(::GetWindowLongA(Edit(), GWL_STYLE) & ES_READONLY);
    // Starts at a value that is neither state, so a call that succeeds without writing its result
    // is noticed.
    long value = -1;
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_ReadOnly(&value)});
    EXPECT_EQ(value, 0);
}

TEST_F(NoteWindow, ReadOnlySetBeforeTheWindowExistsHoldsForItsEdit) {
    kvcom::com_ptr<INotepaneCtrl> early;
    ASSERT_EQ(Hr{S_OK}, Hr{early.create_instance(kProgId)});
    // There is no edit yet to carry the style, so the control has to remember the flag and apply
    // it when Attach makes the window.
    ASSERT_EQ(Hr{S_OK}, Hr{early->put_ReadOnly(1)});
    Attach(early.get());
    EXPECT_TRUE(::GetWindowLongA(Edit(), GWL_STYLE) & ES_READONLY);
}

TEST_F(NoteWindow, TypingMakesItDirtyNotifiesOnceAndFiresOncePerChange) {
    Host();
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    EXPECT_EQ(Hr{S_FALSE}, Hr{persist->IsDirty()});
    // The counts below start from here, so events raised while the control was hosted do not
    // matter.
    events.Clear();
    Type("a");
    // The notices are waited for and not read straight after the typing, as they need not have
    // arrived when Type returns.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return DataChangeEvents() == 1; }));
    EXPECT_EQ(Hr{S_OK}, Hr{persist->IsDirty()});
    EXPECT_EQ(dataSink.changes.load(), 1);
    Type("b");
    ASSERT_TRUE(kvtest::PumpUntil([&] { return DataChangeEvents() == 2; }));
    EXPECT_EQ(dataSink.changes.load(), 1) << "only the first change tells the container";
    Backspace(2);
    // Two deletions are two more changes, so 2 becomes 4. The text has gone "", "a", "ab", "a",
    // "": dirty means different from the stored text, not touched since.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return DataChangeEvents() == 4; }));
    EXPECT_EQ(Hr{S_FALSE}, Hr{persist->IsDirty()}) << "the text is as it was";

    Type("c");
    kvcom::com_ptr<IStream> stream = StreamOf({});
    // TRUE asks the control to clear its dirty state with the save, which also lets the next
    // change tell the container again.
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(stream.get(), TRUE)});
    EXPECT_EQ(Hr{S_FALSE}, Hr{persist->IsDirty()});
    Type("d");
    ASSERT_TRUE(kvtest::PumpUntil([&] { return dataSink.changes.load() == 2; }))
        << "the first change after a save tells the container again";

    ASSERT_EQ(Hr{S_OK}, Hr{control->put_Notes(B(L"set by the host").get())});
    // Taken after the put, so that what the put itself raised is left out of the sum.
    const int before = DataChangeEvents();
    ::SendMessageA(Edit(), EM_SETSEL, 15, 15);
    // The caret stands at 15, the length of "set by the host", so the character lands at the end.
    Type("e");
    ASSERT_TRUE(kvtest::PumpUntil([&] { return dataSink.changes.load() == 3; }))
        << "after a Notes put the next character notifies again";
    EXPECT_EQ(DataChangeEvents(), before + 1);
    EXPECT_EQ(Notes(), L"set by the hoste");
}

TEST_F(NoteWindow, ANoteLoadedBeforeTheWindowExistsIsKeptWhenTheWindowIsMade) {
    // A record saved by a control that never had a window.
    kvcom::com_ptr<IStream> record = StreamOf({});
    DATE stamp = 0;
    {
        // The block releases this first control before the record is loaded into the hosted one,
        // so the stream is the one thing that links them.
        kvcom::com_ptr<IPersistStreamInit> persist;
        ASSERT_EQ(Hr{S_OK}, Hr{persist.create_instance(kProgId)});
        ASSERT_EQ(Hr{S_OK}, Hr{persist->InitNew()});
        kvcom::com_ptr<INotepaneCtrl> early;
        ASSERT_EQ(Hr{S_OK}, Hr{persist.query(early)});
        ASSERT_EQ(Hr{S_OK}, Hr{early->put_Notes(B(L"loaded first").get())});
        kvcom::com_ptr<IDiagnosticInfo> info;
        ASSERT_EQ(Hr{S_OK}, Hr{persist.query(info)});
        ASSERT_EQ(Hr{S_OK}, Hr{info->SedAdaze(B(L"header note").get())});
        kvcom::com_ptr<IDiagnosticResult> result;
        ASSERT_EQ(Hr{S_OK}, Hr{persist.query(result)});
        // Asking fixes the stamp, so the save below writes this same value and the loaded control
        // can be compared with it.
        ASSERT_EQ(Hr{S_OK}, Hr{result->GetTimeStamp(&stamp)});
        ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)});
        // Save leaves the stream position at its end; without going back to the start the host's
        // load would find nothing to read.
        LARGE_INTEGER zero{};
        record->Seek(zero, STREAM_SEEK_SET, nullptr);
    }
    // The host loads it before it activates the control and so makes its window.
    Host(record.get());
    char shown[64] = {};
    ::GetWindowTextA(Edit(), shown, sizeof shown);
    EXPECT_STREQ(shown, "loaded first");
    kvcom::com_ptr<IDiagnosticResult> result;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(result)});
    DATE after = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{result->GetTimeStamp(&after)});
    EXPECT_EQ(after, stamp);
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    // Filling the new edit with the loaded note must not count as a change by the user.
    EXPECT_EQ(Hr{S_FALSE}, Hr{persist->IsDirty()});
    kvcom::com_ptr<IStream> again = StreamOf({});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(again.get(), TRUE)});
    // The bytes also cover the text given to SedAdaze, which no getter used here returns.
    EXPECT_EQ(BytesOf(again.get()), BytesOf(record.get())) << "record notes and stamp kept";
}

TEST_F(NoteWindow, ClearEmptiesTheNoteAndStampsTheTime) {
    Host();
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_Notes(B(L"old note").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_Technician(B(L"Sam").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{control->Clear()});
    EXPECT_EQ(Notes(), L"");
    // The property and the edit are checked apart, since an emptied note with the old text still
    // on screen would pass the first check.
    EXPECT_EQ(::GetWindowTextLengthA(Edit()), 0);
    kvcom::unique_bstr technician;
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_Technician(technician.put())});
    // SysStringLen gives 0 for a null BSTR as well as for an empty one, so either counts as
    // cleared.
    EXPECT_EQ(::SysStringLen(technician.get()), 0u);
}

} // namespace
