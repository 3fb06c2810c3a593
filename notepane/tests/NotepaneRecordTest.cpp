// The note as a record: its stream byte for byte against hand-built
// fixtures, loads that fail and keep the old note, a save onto a full disk,
// printing into enhanced metafiles read back record by record, and export.
#include "NoteHost.h"

#include "EmfReader.h"
#include "NoteBytes.h"

#include "kvcom/Variant.h"

using namespace notetest;

namespace {

using notebytes::Bytes;
using notebytes::kDate;

// The front part of a record: version, a 16-bit number, the ProgID, the header's record notes and
// the date. A stream may stop right after this and still load.
Bytes ThroughDate() {
    Bytes b;
    b.u32(1).u16(1033).text("Darnovel.NotepaneCtrl").text("record notes").raw(kDate);
    return b;
}

// What the control writes for the note "brakes\r\nok" it loaded.
Bytes Fixture() {
    // The later texts in their order: record type, manufacturer, equipment id, auxiliary
    // information and, last, the note. The order is the format; swapping two would still give
    // well-formed bytes but a different record.
    Bytes b = ThroughDate();
    b.text("Memo").text("Darnovel").text("Bay 3").text("aux").text("brakes\r\nok");
    return b;
}

// Helpers that reach the hosted control through its other interfaces; Host or Attach has to come
// first, since they use `control`.
class NoteRecord : public HostedNote {
protected:
    // Queried afresh for each use; the returned pointer holds its own reference to the end of the
    // calling statement.
    kvcom::com_ptr<IPersistStreamInit> Persist() {
        kvcom::com_ptr<IPersistStreamInit> persist;
        control.query(persist);
        return persist;
    }
    // Calls whichever header getter it is passed. The member pointer's type has to name the COM
    // calling convention, or the interface's methods would not match it.
    std::wstring Header(HRESULT (STDMETHODCALLTYPE IDiagnosticResult::*get)(BSTR*)) {
        kvcom::com_ptr<IDiagnosticResult> result;
        control.query(result);
        kvcom::unique_bstr text;
        if (FAILED((result.get()->*get)(text.put())))
            return L"<failed>";
        // A null BSTR is told apart from an empty one: "<absent>" is a field the stream never had,
        // "" one that was there without text.
        return text.get() ? text.get() : L"<absent>";
    }
    HRESULT LoadBytes(const std::vector<std::uint8_t>& bytes) {
        kvcom::com_ptr<IStream> stream = StreamOf(bytes);
        return Persist()->Load(stream.get());
    }
    // Saves with the clear-dirty flag set, so calling this changes what IsDirty answers
    // afterwards; check the dirty state first.
    std::vector<std::uint8_t> Saved() {
        kvcom::com_ptr<IStream> stream = StreamOf({});
        EXPECT_EQ(Hr{S_OK}, Hr{Persist()->Save(stream.get(), TRUE)});
        return BytesOf(stream.get());
    }
};

TEST_F(NoteRecord, LoadsAndSavesTheFixtureByteForByte) {
    Host();
    ASSERT_EQ(Hr{S_OK}, Hr{LoadBytes(Fixture().b)});
    EXPECT_EQ(Notes(), L"brakes\r\nok");
    char shown[64] = {};
    ::GetWindowTextA(Edit(), shown, sizeof shown);
    EXPECT_STREQ(shown, "brakes\r\nok");
    EXPECT_EQ(Header(&IDiagnosticResult::GetEquipmentID), L"Bay 3");
    EXPECT_EQ(Header(&IDiagnosticResult::GetAuxiliaryInfo), L"aux");
    // Asked before Saved(), which would clear the dirty state and hide a load that left the note
    // changed.
    EXPECT_EQ(Hr{S_FALSE}, Hr{Persist()->IsDirty()});
    EXPECT_EQ(Saved(), Fixture().b);

    // Into a new control: the same bytes and note.
    kvcom::com_ptr<IPersistStreamInit> second;
    // This control is never sited, so its note makes the round trip without an edit, unlike that
    // of the hosted one.
    ASSERT_EQ(Hr{S_OK}, Hr{second.create_instance(kProgId)});
    ASSERT_EQ(Hr{S_OK}, Hr{second->InitNew()});
    kvcom::com_ptr<IStream> stream = StreamOf(Saved());
    ASSERT_EQ(Hr{S_OK}, Hr{second->Load(stream.get())});
    kvcom::com_ptr<INotepaneCtrl> secondNote;
    ASSERT_EQ(Hr{S_OK}, Hr{second.query(secondNote)});
    kvcom::unique_bstr text;
    ASSERT_EQ(Hr{S_OK}, Hr{secondNote->get_Notes(text.put())});
    EXPECT_STREQ(text.get(), L"brakes\r\nok");
    kvcom::com_ptr<IStream> again = StreamOf({});
    ASSERT_EQ(Hr{S_OK}, Hr{second->Save(again.get(), TRUE)});
    EXPECT_EQ(BytesOf(again.get()), Fixture().b);
}

TEST_F(NoteRecord, AStreamEndingAfterTheDateLoadsWithTheLaterFieldsAbsent) {
    Host();
    // Gives the load an old note to replace: the missing note field must leave it empty, not as it
    // was.
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_Notes(B(L"before").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{LoadBytes(ThroughDate().b)});
    EXPECT_EQ(Notes(), L"");
    EXPECT_EQ(::GetWindowTextLengthA(Edit()), 0);
    // Absent and not empty, which is why Header keeps the two apart.
    EXPECT_EQ(Header(&IDiagnosticResult::GetEquipmentID), L"<absent>");
    EXPECT_EQ(Header(&IDiagnosticResult::GetAuxiliaryInfo), L"<absent>");
    kvcom::com_ptr<IDiagnosticResult> result;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(result)});
    DATE stamp = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{result->GetTimeStamp(&stamp)});
    // The whole part counts days and the .5 is noon, so a date cut down to its day would fail
    // here.
    EXPECT_EQ(stamp, 46000.5);
}

// One damaged stream, a label for the messages, and the HRESULT and error text its load must end
// in.
struct FailedLoad {
    const char* what;
    std::vector<std::uint8_t> bytes;
    HRESULT hr;
    const wchar_t* text;
};

// A wrong version has its own error code and text; damage after a good version shares the general
// load failure.
std::vector<FailedLoad> FailedLoads() {
    const wchar_t* invalid = L"Failed to read data, Invalid version.";
    const wchar_t* failed = L"Load Failed,  Unable to load stream data to control.";
    std::vector<FailedLoad> cases;
    // The versions on either side of 1 are tried. What follows is well formed, so the version
    // alone is at fault.
    cases.push_back({"version 0", Bytes().u32(0).u16(1033).text("x").b,
                     NoteHr(E_NOTE_PANE_INVALID_VERSION), invalid});
    cases.push_back({"version 2", Bytes().u32(2).u16(1033).text("x").b,
                     NoteHr(E_NOTE_PANE_INVALID_VERSION), invalid});
    {
        // The count promises 30 bytes and 4 follow, two 16-bit characters. Ending between fields
        // is allowed, ending inside one is not.
        Bytes b = ThroughDate();
        b.u32(30).u16('M').u16('e');
        cases.push_back({"cut inside a text", b.b, NoteHr(E_NOTE_PANE_LOADFAILED), failed});
    }
    // Counts are in bytes and the characters take two each, so 3 cannot be a whole number of them,
    // even though the three bytes are really there.
    cases.push_back({"odd count", Bytes().u32(1).u16(1033).u32(3).raw({'a', 0, 0}).b,
                     NoteHr(E_NOTE_PANE_LOADFAILED), failed});
    // One byte is less than a single character, though again the byte promised is present.
    cases.push_back({"count 1", Bytes().u32(1).u16(1033).u32(1).raw({0}).b,
                     NoteHr(E_NOTE_PANE_LOADFAILED), failed});
    // Nearly 4 GiB announced with two bytes behind it: it has to end as an ordinary failed load,
    // whatever such a size does to an allocation or to a sum made with it.
    cases.push_back({"huge count", Bytes().u32(1).u16(1033).u32(0xFFFFFFF0u).u16(0).b,
                     NoteHr(E_NOTE_PANE_LOADFAILED), failed});
    {
        // The damage comes as late as it can. "Bay 9" and an empty auxiliary text have been read
        // by the time the note's count of 1 GiB fails, so a loader that stored fields as it went
        // would have lost "Bay 3" and "aux".
        Bytes b = ThroughDate();
        b.text("Memo").text("Darnovel").text("Bay 9").text("").u32(0x40000000u).text("n");
        cases.push_back({"huge count of the note", b.b, NoteHr(E_NOTE_PANE_LOADFAILED), failed});
    }
    return cases;
}

TEST_F(NoteRecord, AFailedLoadKeepsTheOldNoteAndHeader) {
    Host();
    ASSERT_EQ(Hr{S_OK}, Hr{LoadBytes(Fixture().b)});
    // The cases share one control, so each failure must also leave it fit for the next load.
    for (const FailedLoad& c : FailedLoads()) {
        EXPECT_EQ(Hr{c.hr}, Hr{LoadBytes(c.bytes)}) << c.what;
        // COM keeps error information per thread and not per object, so it is read before further
        // calls can replace it.
        EXPECT_EQ(kvtest::ErrorDescription(), c.text) << c.what;
        EXPECT_EQ(Notes(), L"brakes\r\nok") << c.what;
        EXPECT_EQ(Header(&IDiagnosticResult::GetEquipmentID), L"Bay 3") << c.what;
        EXPECT_EQ(Header(&IDiagnosticResult::GetAuxiliaryInfo), L"aux") << c.what;
        kvcom::com_ptr<IDiagnosticInfo> info;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
        // Comparing the saved bytes also catches a changed stamp or record notes, which the checks
        // above do not read.
        EXPECT_EQ(Saved(), Fixture().b) << c.what << ": the header's record notes and stamp";
    }
}

// A stream that takes `room` bytes and then refuses every write, as a full disk.
class FullDisk : public IStream {
public:
    explicit FullDisk(ULONG room) : m_room(room) {
        ::CreateStreamOnHGlobal(nullptr, TRUE, m_inner.put());
    }
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IStream) ||
            IsEqualIID(iid, IID_ISequentialStream)) {
            *out = static_cast<IStream*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is a fixed number because the object lives on the stack: its scope ends it, and a
    // pointer kept beyond that would dangle.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP Read(void* p, ULONG n, ULONG* got) override { return m_inner->Read(p, n, got); }
    STDMETHODIMP Write(const void* p, ULONG n, ULONG* done) override {
        // A write that does not fit is taken in part. With 5 bytes of room, a write of 4 succeeds
        // and leaves 1; a following write of 2 stores 1, reports 1 and returns STG_E_MEDIUMFULL.
        const ULONG take = n < m_room ? n : m_room;
        m_room -= take;
        ULONG wrote = 0;
        if (take)
            m_inner->Write(p, take, &wrote);
        // Callers of IStream::Write may pass null when they do not want the count.
        if (done)
            *done = wrote;
        return take == n ? S_OK : STG_E_MEDIUMFULL;
    }
    STDMETHODIMP Seek(LARGE_INTEGER d, DWORD o, ULARGE_INTEGER* p) override {
        return m_inner->Seek(d, o, p);
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER s) override { return m_inner->SetSize(s); }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return S_OK; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATSTG* s, DWORD f) override { return m_inner->Stat(s, f); }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

private:
    ULONG m_room;
    kvcom::com_ptr<IStream> m_inner;
};

TEST_F(NoteRecord, ASaveOntoAFullDiskFailsAndTheNoteStaysUnsaved) {
    Host();
    Type("tow to bay 2");
    // The space runs out at different points: at once with 0, just past the 4-byte version with 5,
    // inside the ProgID's text with 40, and in the later fields with 100.
    for (ULONG room : {0UL, 5UL, 40UL, 100UL}) {
        FullDisk disk(room);
        EXPECT_EQ(Hr{NoteHr(E_NOTE_PANE_SAVE_FAILED)}, Hr{Persist()->Save(&disk, TRUE)}) << room;
        EXPECT_EQ(kvtest::ErrorDescription(), L"Save failed, Unable to save data to document.");
        // The save was asked to clear the dirty state, but a failed one must not, or the user's
        // text could be dropped without a question. The next turn relies on it too.
        EXPECT_EQ(Hr{S_OK}, Hr{Persist()->IsDirty()}) << room;
    }
}

// ---- Printing ----------------------------------------------------------------

struct Page {
    HRESULT hr;
    // -1 (VARIANT_TRUE) when further pages follow, 0 on the last.
    short more;
    // Where the printed text ended, in the logical units of the device context.
    long bottom;
    std::vector<std::string> lines;
    // The font of the last text drawn; left at its defaults when the page drew none.
    kvtest::EmfFont font;
};

class NotePrint : public NoteRecord {
protected:
    // Prints one page into an enhanced metafile held in memory and reads the text back from its
    // records, so no printer is needed. The mapping mode is set before printing because the
    // rectangle is in its units.
    Page PrintInto(long page, RECT rect, int mapMode = MM_TEXT) {
        kvcom::com_ptr<IDiagnosticPrint> print;
        control.query(print);
        HDC dc = ::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
        ::SetMapMode(dc, mapMode);
        Page p{};
        // OLE_HANDLE is 32 bits wide. Going through UINT_PTR first makes the narrowing explicit on
        // 64-bit builds, where GDI handles still fit into 32 bits.
        p.hr = print->PrintPage(static_cast<OLE_HANDLE>(reinterpret_cast<UINT_PTR>(dc)), page, 0,
                                rect.left, rect.top, rect.right, rect.bottom, &p.more, &p.bottom);
        // Closing ends the device context and yields the metafile, which has to be read before it
        // is deleted.
        HENHMETAFILE emf = ::CloseEnhMetaFile(dc);
        kvtest::EmfRecords records = kvtest::ReadEmf(emf);
        ::DeleteEnhMetaFile(emf);
        // The records come in the order they were drawn, so `lines` follows the page from its
        // first text to its last.
        for (const kvtest::EmfText& t : records.texts) {
            p.lines.push_back(t.text);
            p.font = t.font;
        }
        return p;
    }
    kvcom::com_ptr<IDiagnosticPrint> Print() {
        kvcom::com_ptr<IDiagnosticPrint> print;
        control.query(print);
        return print;
    }
};

std::wstring LongNote(int lines) {
    std::wstring text;
    // The last line ends in a line break as well, so the note finishes with an empty line that
    // must not come out as an extra text.
    for (int i = 1; i <= lines; ++i)
        text += L"line " + std::to_wstring(i) + L"\r\n";
    return text;
}

TEST_F(NotePrint, ALongNoteRunsOverSeveralPagesWithEveryLineOnce) {
    Host();
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_Notes(B(LongNote(40).c_str()).get())});
    ASSERT_EQ(Hr{S_OK}, Hr{Print()->BeginPrint()});
    // The rectangle is 2900 units high and the font 260, so at most 11 lines fit (11 * 260 = 2860)
    // and 40 lines need at least four pages.
    const RECT rect{100, 100, 4000, 3000};
    std::vector<std::string> all;
    std::vector<Page> pages;
    // The upper limit stops the loop should a page never report itself as the last.
    for (long page = 1; page < 50; ++page) {
        Page p = PrintInto(page, rect);
        ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
        EXPECT_STREQ(p.font.face.c_str(), "Verdana");
        EXPECT_EQ(p.font.height, -260);
        EXPECT_GT(p.bottom, rect.top);
        EXPECT_LE(p.bottom, rect.bottom);
        all.insert(all.end(), p.lines.begin(), p.lines.end());
        pages.push_back(p);
        if (!p.more)
            break;
    }
    ASSERT_GT(pages.size(), 2u);
    EXPECT_EQ(pages.back().more, 0);
    // Together with the numbered texts compared below, this shows a line lost or printed twice at
    // a page break.
    ASSERT_EQ(all.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(all[i], "line " + std::to_string(i + 1));

    // A page asked for again prints the same text and still says more follow.
    Page again = PrintInto(1, rect);
    // Printing page 1 after the last one must not carry on from where the run stopped: the page's
    // place in the text is remembered.
    EXPECT_EQ(again.lines, pages[0].lines);
    EXPECT_EQ(again.more, -1);
    EXPECT_EQ(Hr{S_OK}, Hr{Print()->EndPrint()});
}

TEST_F(NotePrint, PrintsDownwardInAMappingModeWhoseYAxisPointsUp) {
    Host();
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_Notes(B(L"first line\r\nsecond line").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{Print()->BeginPrint()});
    // In MM_TWIPS a unit is 1/1440 inch and y grows upward, so the page runs from -720 down to
    // -15120: 14400 units, or 10 inches. Moving down the page means smaller numbers, and both
    // checks of `bottom` are turned round accordingly.
    Page p = PrintInto(1, RECT{720, -720, 11520, -15120}, MM_TWIPS);
    ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
    EXPECT_EQ(p.lines, (std::vector<std::string>{"first line", "second line"}));
    EXPECT_LT(p.bottom, -720);
    EXPECT_GT(p.bottom, -15120);
    EXPECT_EQ(p.more, 0);
}

TEST_F(NotePrint, APageNeverLaidOutDrawsNothingAndSaysMoreOnlyBelowTheHighest) {
    Host();
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_Notes(B(LongNote(20).c_str()).get())});
    ASSERT_EQ(Hr{S_OK}, Hr{Print()->BeginPrint()});
    const RECT rect{100, 100, 4000, 3000};
    long page = 1;
    // Prints in order until a page says that none follow, which leaves `page` as the highest page
    // laid out.
    while (PrintInto(page, rect).more && page < 20)
        ++page;
    ASSERT_GT(page, 1);
    // Page 0 is not refused: it draws nothing, reports its bottom at the top of the rectangle and
    // says more follow, since laid-out pages lie above it.
    Page below = PrintInto(0, rect);
    EXPECT_TRUE(below.lines.empty());
    EXPECT_EQ(below.more, -1);
    EXPECT_EQ(below.bottom, rect.top);
    // Beyond the highest page the text is used up, so there is nothing to draw and nothing more to
    // come.
    Page above = PrintInto(page + 3, rect);
    EXPECT_TRUE(above.lines.empty());
    EXPECT_EQ(above.more, 0);
    // A new run starts from the beginning again.
    ASSERT_EQ(Hr{S_OK}, Hr{Print()->EndPrint()});
    ASSERT_EQ(Hr{S_OK}, Hr{Print()->BeginPrint()});
    Page first = PrintInto(5, rect);
    ASSERT_FALSE(first.lines.empty());
    EXPECT_EQ(first.lines[0], "line 1");
}

TEST_F(NotePrint, ARectangleTooLowForALineStillEndsTheRun) {
    Host();
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_Notes(B(L"one\r\ntwo\r\nthree").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{Print()->BeginPrint()});
    int pages = 0;
    Page p{};
    do {
        // Ten units of height against a font of 260: no line fits, yet each page has to use up
        // some text or a host looping on `more` would never finish.
        p = PrintInto(++pages, RECT{0, 10, 4000, 20});
        ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
    } while (p.more && pages < 20);
    EXPECT_LT(pages, 20) << "every page must advance";
}

TEST_F(NotePrint, AnEmptyNotePrintsNothing) {
    Host();
    ASSERT_EQ(Hr{S_OK}, Hr{Print()->BeginPrint()});
    Page p = PrintInto(1, RECT{100, 200, 4000, 3000});
    EXPECT_EQ(Hr{S_OK}, Hr{p.hr});
    EXPECT_EQ(p.more, 0);
    // With nothing drawn the bottom stays at the rectangle's top, so a host can go on printing
    // from there without a gap.
    EXPECT_EQ(p.bottom, 200);
    EXPECT_TRUE(p.lines.empty());
}

TEST_F(NotePrint, RefusesABadDeviceContextPageOrRectangle) {
    Host();
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_Notes(B(L"text").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{Print()->BeginPrint()});
    // Values the call must overwrite even when it fails: `more` becomes 0 and `bottom` the
    // rectangle's top, 10.
    short more = 5;
    long bottom = 7;
    EXPECT_EQ(Hr{NoteHr(E_NOTE_PANE_INVALID_PRINT_DC)},
              Hr{Print()->PrintPage(0, 1, 0, 0, 10, 100, 100, &more, &bottom)});
    EXPECT_EQ(kvtest::ErrorDescription(), L"Print Failed, Invalid device context");
    EXPECT_EQ(more, 0);
    EXPECT_EQ(bottom, 10);
    // A top of 0 is refused with a bottom of 100 but accepted with -100, and a top of -10 with a
    // bottom of 100 is refused too. Page -1 is an error, unlike page 0.
    struct Case {
        long page, left, top, right, bottom;
        HRESULT hr;
        const wchar_t* text;
    } cases[] = {
        {-1, 0, 10, 100, 100, NoteHr(E_NOTE_PANE_INVALID_PRINT_PAGE),
         L"Print Failed, Invalid Page number"},
        {1, 0, 0, 100, 100, NoteHr(E_NOTE_PANE_INVALID_PRINT_POSITION),
         L"Print Failed, Invalid print co-ordinates"},
        {1, 200, 10, 100, 100, NoteHr(E_NOTE_PANE_INVALID_PRINT_POSITION),
         L"Print Failed, Invalid print co-ordinates"},
        {1, 0, 100, 100, 10, NoteHr(E_NOTE_PANE_INVALID_PRINT_POSITION),
         L"Print Failed, Invalid print co-ordinates"},
        {1, 0, -10, 100, 100, NoteHr(E_NOTE_PANE_INVALID_PRINT_POSITION),
         L"Print Failed, Invalid print co-ordinates"},
        {1, 0, 0, 100, -100, S_OK, L""},
    };
    for (const Case& c : cases) {
        Page p = PrintInto(c.page, RECT{c.left, c.top, c.right, c.bottom});
        EXPECT_EQ(Hr{c.hr}, Hr{p.hr}) << c.page << " " << c.top << " " << c.bottom;
        // The accepted row leaves no error of its own to read, so the text is compared for refused
        // ones.
        if (FAILED(c.hr)) {
            EXPECT_EQ(kvtest::ErrorDescription(), c.text);
        }
    }
}

// ---- Export ------------------------------------------------------------------

long FormatOf(const VARIANT& v) {
    // Reads the first entry of an array of longs. -99 means the variant holds no such array and
    // -98 that the element could not be read, so neither can pass for a format.
    if (v.vt != (VT_ARRAY | VT_I4) || !v.parray)
        return -99;
    LONG index = 0, value = -98;
    ::SafeArrayGetElement(v.parray, &index, &value);
    return value;
}

TEST_F(NoteRecord, ExportsTheSelectionOrTheWholeNoteAsText) {
    Host();
    kvcom::com_ptr<IDiagnosticExport> exporter;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
    kvcom::unique_variant formats, data;
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(formats.put())});
    // With nothing selected, in an empty note or a filled one, the format list starts with 0.
    EXPECT_EQ(FormatOf(*formats.get()), 0);
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->Export(2, data.put())});
    // Export succeeds on an empty note, so the caller has to look at the variant's type and not at
    // the HRESULT to learn that there is no text.
    EXPECT_EQ(data.get()->vt, VT_ERROR) << "an empty note";

    ASSERT_EQ(Hr{S_OK}, Hr{control->put_Notes(B(L"replace front pads").get())});
    ::SendMessageA(Edit(), EM_SETSEL, 0, 0);
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(formats.put())});
    EXPECT_EQ(FormatOf(*formats.get()), 0);
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->Export(2, data.put())});
    ASSERT_EQ(data.get()->vt, VT_BSTR);
    // Without a selection the whole note is exported, although the format list answered 0 just
    // before.
    EXPECT_STREQ(data.get()->bstrVal, L"replace front pads");

    ::SendMessageA(Edit(), EM_SETSEL, 8, 13);
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(formats.put())});
    // The selection runs from 8 up to but not including 13: "replace " takes positions 0 to 7 and
    // "front" 8 to 12. With it the list offers 2, the format Export accepts.
    EXPECT_EQ(FormatOf(*formats.get()), 2);
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->Export(2, data.put())});
    ASSERT_EQ(data.get()->vt, VT_BSTR);
    EXPECT_STREQ(data.get()->bstrVal, L"front");

    // The selection is still in place, so these fail because of the format number and not for want
    // of text.
    for (long other : {0L, 1L, 3L, 6L})
        EXPECT_EQ(Hr{E_FAIL}, Hr{exporter->Export(other, data.put())}) << other;
    // The exports above succeeded before this call, so Export does not depend on the pair, though
    // both must answer S_OK.
    EXPECT_EQ(Hr{S_OK}, Hr{exporter->BeginExport()});
    EXPECT_EQ(Hr{S_OK}, Hr{exporter->EndExport()});
}

} // namespace
