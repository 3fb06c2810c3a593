// Record kinds and export formats, the packed-DIB checks, pictures saved
// through the imaging kit and read back by Windows' own codecs, the real
// clipboard, and a control's state kept in a stream.
#include "resource.h"
#include "pages/ControlPersistence.h"
#include "shell/KelvarinSettings.h"
#include "pages/PackedDib.h"
#include "pages/RecordExport.h"
#include "pages/RecordKinds.h"

#include "DiagnosticContract.h"

#include "../shell/tests/RegTestUtil.h"

#include "CapturedMessages.h"

#include <gtest/gtest.h>

#include <wincodec.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kvtest::CaptureMessage;
// A reference to the shared list, so clearing it here clears the one list that every user of it
// sees. A test that compares it must start from an empty list, as ControlState's SetUp does.
std::vector<std::string>& g_messages = kvtest::CapturedMessages();
constexpr auto Text = &kvtest::ResourceText;

// --- tables

struct KindCase {
    // The raw number as handed to ToRecordKind; kind is the expected answer, with -1 for a number
    // that is no kind.
    long value;
    int kind;
    // Expected bitmap resource numbers; 0 means the kind has no such bitmap.
    UINT small, large, add;
};

class RecordKindTable : public ::testing::TestWithParam<KindCase> {};

// The bitmap getters are asked with the expected kind, not the raw value. The rows with kind -1
// therefore also check that the getters accept an unknown kind and answer 0.
TEST_P(RecordKindTable, KindAndItsBitmaps) {
    const KindCase& c = GetParam();
    EXPECT_EQ(ToRecordKind(c.value), c.kind);
    EXPECT_EQ(GetRecordKindSmallBitmap(c.kind), c.small);
    EXPECT_EQ(GetRecordKindLargeBitmap(c.kind), c.large);
    EXPECT_EQ(GetRecordKindAddBitmap(c.kind), c.add);
}

// Kinds 0 to 9 map to themselves; 10, -1 and LONG_MAX probe both sides of that range. Kinds 8 and
// 9 have no add bitmap.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordKindTable,
    ::testing::Values(KindCase{0, 0, 174, 255, 261}, KindCase{1, 1, 173, 256, 404},
                      KindCase{2, 2, 170, 252, 258}, KindCase{3, 3, 171, 253, 262},
                      KindCase{4, 4, 169, 251, 260}, KindCase{5, 5, 172, 254, 322},
                      KindCase{6, 6, 167, 249, 358}, KindCase{7, 7, 175, 257, 320},
                      KindCase{8, 8, 168, 250, 0}, KindCase{9, 9, 357, 358, 0},
                      KindCase{10, -1, 0, 0, 0}, KindCase{-1, -1, 0, 0, 0},
                      KindCase{LONG_MAX, -1, 0, 0, 0}));

struct FileTypeCase {
    int type;
    const char* extension;
    // The format expected when the second argument of GetExportFormatForFileType is FALSE (plain)
    // or TRUE (selection).
    int plain, selection;
};

class FileTypeTable : public ::testing::TestWithParam<FileTypeCase> {};

TEST_P(FileTypeTable, ExtensionAndExportFormat) {
    const FileTypeCase& c = GetParam();
    EXPECT_STREQ(GetFileTypeExtension(c.type), c.extension);
    EXPECT_EQ(GetExportFormatForFileType(c.type, FALSE), c.plain);
    EXPECT_EQ(GetExportFormatForFileType(c.type, TRUE), c.selection);
}

// Only tsv and csv tell the two cases apart: tsv gives 3 or 4, csv gives 5 or 6. Every picture
// type, 4 to 10, shares format 1. Types 0 and 11 lie just outside the range and give an empty
// extension, not a null one, and format 0.
INSTANTIATE_TEST_SUITE_P(
    Types, FileTypeTable,
    ::testing::Values(FileTypeCase{1, "txt", 2, 2}, FileTypeCase{2, "tsv", 3, 4},
                      FileTypeCase{3, "csv", 5, 6}, FileTypeCase{4, "bmp", 1, 1},
                      FileTypeCase{5, "jpg", 1, 1}, FileTypeCase{6, "png", 1, 1},
                      FileTypeCase{7, "pcx", 1, 1}, FileTypeCase{8, "tga", 1, 1},
                      FileTypeCase{9, "tif", 1, 1}, FileTypeCase{10, "wpg", 1, 1},
                      FileTypeCase{0, "", 0, 0}, FileTypeCase{11, "", 0, 0}));

TEST(RecordControls, ProgIdsInAnyCase) {
    for (const char* id :
         {"KvLinkController.KelvarinLinkController", "linkcontroller.commctrl",
          "DARNOVEL.NOTEPANECTRL", "KvImageViewer.ImageViewerCtrl", "DnvWBits.DnvWBitsCtrl"})
        EXPECT_TRUE(IsRecordControlProgId(id)) << id;
    // An extra character at the end or a bare first part is refused, so the whole id has to match,
    // not a prefix of it.
    for (const char* id : {"", "DnvWBits.DnvWBitsCtrl2", "ObdControl.ObdController", "Darnovel"})
        EXPECT_FALSE(IsRecordControlProgId(id)) << id;
    EXPECT_FALSE(IsRecordControlProgId(nullptr));
}

// A VARIANT holding a one-dimensional SAFEARRAY of the values.
struct FormatList {
    VARIANT v;
    // An empty list still makes a real array with no elements, which differs from a VT_EMPTY
    // variant. Types other than VT_I4 are filled through a short, so the type has to be a 16-bit
    // one such as VT_I2.
    FormatList(std::vector<long> values, VARTYPE type = VT_I4) {
        ::VariantInit(&v);
        SAFEARRAY* array = ::SafeArrayCreateVector(type, 0, ULONG(values.size()));
        for (LONG i = 0; i < LONG(values.size()); ++i) {
            if (type == VT_I4) {
                ::SafeArrayPutElement(array, &i, &values[i]);
            } else {
                // SafeArrayPutElement reads as many bytes as the array's element type has, so a
                // VT_I2 array is given the address of a short.
                short s = short(values[i]);
                ::SafeArrayPutElement(array, &i, &s);
            }
        }
        // From here the variant owns the array, and VariantClear in the destructor destroys both.
        // The list has to outlive every use of v.
        v.vt = VT_ARRAY | type;
        v.parray = array;
    }
    ~FormatList() { ::VariantClear(&v); }
};

struct DecodeCase {
    std::vector<long> formats;
    // A file type as numbered in FileTypeTable, for example 3 for csv; 0 means no usable type.
    int fileType;
};

class DecodeFormats : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeFormats, DefaultSaveFileType) {
    FormatList list(GetParam().formats);
    EXPECT_EQ(DecodeExportFormats(list.v), GetParam().fileType);
}

// The richest format wins, not the first one listed. {2, 1, 3} holds text, picture and tsv and
// gives 6, png; {6, 4} gives csv over tsv; {3, 2} gives tsv over text. One entry outside the known
// formats voids the whole list: {2, 7} and {1, -1} give 0 although 2 or 1 alone would be usable.
INSTANTIATE_TEST_SUITE_P(Lists, DecodeFormats,
                         ::testing::Values(DecodeCase{{2, 5}, 3}, DecodeCase{{2, 7}, 0},
                                           DecodeCase{{}, 0}, DecodeCase{{2, 1, 3}, 6},
                                           DecodeCase{{4}, 2}, DecodeCase{{3, 2}, 2},
                                           DecodeCase{{2}, 1}, DecodeCase{{6, 4}, 3},
                                           DecodeCase{{0}, 0}, DecodeCase{{1, -1}, 0}));

// The elements must be VT_I4: the same kind of list made of shorts counts as no list, and so does
// an empty variant.
TEST(DecodeFormatsOtherVariants, AreNoList) {
    FormatList shorts({1, 2}, VT_I2);
    EXPECT_EQ(DecodeExportFormats(shorts.v), 0);
    VARIANT empty;
    ::VariantInit(&empty);
    EXPECT_EQ(DecodeExportFormats(empty), 0);
}

// --- a record control for the tests, with the interfaces it may lack

class FakeControl : public IPersistStreamInit,
                    public IDiagnosticResult,
                    public IDiagnosticInfo,
                    public IDiagnosticExport,
                    public ISupportErrorInfo {
public:
    // Each flag set to false makes QueryInterface refuse that interface with E_NOINTERFACE.
    // IUnknown is answered whatever the flags say.
    bool hasPersist = true, hasResult = true, hasInfo = true, hasExport = true, hasErrors = true;
    std::string state;
    bool dirty = true;
    // A failure code here makes Save return before it writes anything to the stream.
    HRESULT saveResult = S_OK;
    std::wstring description = L"Freeze frame 12";
    HRESULT descriptionResult = S_OK;
    std::wstring notes;
    std::vector<long> formats;
    VARTYPE formatsType = VT_I4;
    HRESULT formatsResult = S_OK;
    // Starts at 0 and not at 1, because the tests hold the control as a local variable. After a
    // host call it must be 0 again; anything else means a reference was leaked or released twice.
    LONG refs = 0;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Each base brings its own IUnknown, so the cast has to name one of them. It is the same
        // one that Unknown() uses, which keeps the control's COM identity to a single pointer.
        if (IsEqualIID(iid, IID_IUnknown))
            *out = static_cast<IPersistStreamInit*>(this);
        else if (hasPersist && IsEqualIID(iid, IID_IPersistStreamInit))
            *out = static_cast<IPersistStreamInit*>(this);
        else if (hasResult && IsEqualIID(iid, IID_IDiagnosticResult))
            *out = static_cast<IDiagnosticResult*>(this);
        else if (hasInfo && IsEqualIID(iid, IID_IDiagnosticInfo))
            *out = static_cast<IDiagnosticInfo*>(this);
        else if (hasExport && IsEqualIID(iid, IID_IDiagnosticExport))
            *out = static_cast<IDiagnosticExport*>(this);
        else if (hasErrors && IsEqualIID(iid, IID_ISupportErrorInfo))
            *out = static_cast<ISupportErrorInfo*>(this);
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(++refs); }
    // Never deletes the object: the controls are locals of the tests, and their scope ends them.
    STDMETHODIMP_(ULONG) Release() override { return ULONG(--refs); }
    // IDispatch of the three record interfaces: not used by the host's calls.
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        return E_NOTIMPL;
    }
    // IPersistStreamInit: the state as a length and its bytes.
    STDMETHODIMP GetClassID(CLSID* id) override {
        *id = CLSID_NULL;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return dirty ? S_OK : S_FALSE; }
    // Reads a four-byte length and then that many bytes. The state and the dirty flag change only
    // after everything was read, so a failed load leaves the control as it was.
    STDMETHODIMP Load(IStream* stream) override {
        DWORD n = 0;
        ULONG got = 0;
        // The limit of 4096 turns a garbage length into a failure before any memory is reserved
        // for it.
        if (FAILED(stream->Read(&n, 4, &got)) || got != 4 || n > 4096)
            return E_FAIL;
        std::string s(n, '\0');
        // A length of 0 is a valid empty state, for which there are no bytes to read.
        if (n && (FAILED(stream->Read(&s[0], n, &got)) || got != n))
            return E_FAIL;
        state = s;
        dirty = false;
        return S_OK;
    }
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override {
        if (FAILED(saveResult))
            return saveResult;
        DWORD n = DWORD(state.size());
        stream->Write(&n, 4, nullptr);
        stream->Write(state.data(), n, nullptr);
        // The flag is cleared only on the caller's request, so a test can see from IsDirty whether
        // the host asked for it.
        if (clearDirty)
            dirty = false;
        return S_OK;
    }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() override { return S_OK; }
    // IDiagnosticResult
    STDMETHODIMP GetProgID(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDescription(BSTR* out) override {
        *out = FAILED(descriptionResult) ? nullptr : ::SysAllocString(description.c_str());
        return descriptionResult;
    }
    STDMETHODIMP GetTimeStamp(DATE*) override { return E_NOTIMPL; }
    STDMETHODIMP GetRecordType(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetEquipmentID(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetEquipmentMfg(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetReserved(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetAuxiliaryInfo(BSTR*) override { return E_NOTIMPL; }
    // IDiagnosticInfo
    STDMETHODIMP GedAdaze(BSTR* out) override {
        *out = ::SysAllocString(notes.c_str());
        return S_OK;
    }
    STDMETHODIMP SedAdaze(BSTR note) override {
        // A null BSTR is a valid empty string in COM and is stored as one.
        notes = note ? note : L"";
        return S_OK;
    }
    STDMETHODIMP GetRecordDataType(long*) override { return E_NOTIMPL; }
    STDMETHODIMP SetRecordDataType(long) override { return E_NOTIMPL; }
    // IDiagnosticExport
    STDMETHODIMP GetExportFormats(VARIANT* out) override {
        if (FAILED(formatsResult))
            return formatsResult;
        // VariantCopy duplicates the array, so the caller's copy survives the destruction of the
        // local list. It also clears the target first, which therefore has to be an initialised
        // VARIANT.
        FormatList list(formats, formatsType);
        return ::VariantCopy(out, &list.v);
    }
    STDMETHODIMP Export(long, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP BeginExport() override { return S_OK; }
    STDMETHODIMP EndExport() override { return S_OK; }
    // ISupportErrorInfo
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override {
        return IsEqualIID(iid, IID_IUnknown) ? S_OK : S_FALSE;
    }
};

// Gives the control's IUnknown without taking a reference, so the count still starts at 0 when the
// host is called.
IUnknown* Unknown(FakeControl& c) {
    return static_cast<IPersistStreamInit*>(&c);
}

struct SupportCase {
    std::vector<long> formats;
    long asked;
    bool supported;
};

class SupportsFormat : public ::testing::TestWithParam<SupportCase> {};

TEST_P(SupportsFormat, LooksAtTheOfferedList) {
    FakeControl control;
    control.formats = GetParam().formats;
    EXPECT_EQ(SupportsExportFormat(&control, GetParam().asked), GetParam().supported);
    EXPECT_EQ(control.refs, 0);
}

// Asking for 0 means any format at all, and entries of 0 do not count as one: {0, 0} gives false,
// {0, 3} gives true. Any other number has to be in the list itself.
INSTANTIATE_TEST_SUITE_P(Lists, SupportsFormat,
                         ::testing::Values(SupportCase{{0, 0}, 0, false},
                                           SupportCase{{0, 3}, 0, true},
                                           SupportCase{{5, 3}, 3, true},
                                           SupportCase{{5, 3}, 4, false}, SupportCase{{}, 0, false},
                                           SupportCase{{}, 2, false}));

// Both lists contain the format asked for, so the refusal can come only from the failed call or
// from the VT_I2 elements.
TEST(SupportsFormatRefusals, FailedCallWrongTypeOrNoExporter) {
    FakeControl failing;
    failing.formats = {1, 2};
    failing.formatsResult = E_FAIL;
    EXPECT_FALSE(SupportsExportFormat(&failing, 1));
    FakeControl shorts;
    shorts.formats = {1, 2};
    shorts.formatsType = VT_I2;
    EXPECT_FALSE(SupportsExportFormat(&shorts, 1));
    EXPECT_FALSE(SupportsExportFormat(nullptr, 0));
}

// --- control persistence

class ControlState : public ::testing::Test {
protected:
    void SetUp() override {
        GetAppSettings()->SetMessageHandler(CaptureMessage);
        g_messages.clear();
        // TRUE ties the memory to the stream: the last Release frees it too.
        ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, &m_stream), S_OK);
    }
    void TearDown() override {
        // TearDown also runs when the assertion in SetUp failed, and then there may be no stream.
        if (m_stream)
            m_stream->Release();
        // The settings object outlives the test, so the handler is taken out again before other
        // tests run.
        GetAppSettings()->SetMessageHandler(nullptr);
    }
    IStream* m_stream = nullptr;
};

TEST_F(ControlState, KeptInAStreamAndRestoredIntoAnotherControl) {
    FakeControl first;
    first.state = "gauge layout 3; pid 0C";
    // Whatever the stream held before, the state starts at its beginning.
    m_stream->Write("stale bytes", 11, nullptr);
    // If the state were appended instead, Load would take the first four stale bytes as its
    // length, find it far above 4096 and fail.
    ASSERT_EQ(SaveControlToStream(Unknown(first), m_stream), S_OK);
    EXPECT_FALSE(IsControlDirty(Unknown(first)));
    first.state = "gauge layout 4";
    // The second state has 14 characters and the first had 22. The stored length keeps any
    // leftover bytes of the longer one from being read.
    ASSERT_EQ(SaveControlToStream(Unknown(first), m_stream), S_OK);
    FakeControl second;
    EXPECT_TRUE(IsControlDirty(Unknown(second)));
    // Saving leaves the stream's position behind the state, so loading has to go back to the
    // beginning first.
    ASSERT_EQ(LoadControlFromStream(Unknown(second), m_stream), S_OK);
    EXPECT_EQ(second.state, "gauge layout 4");
    EXPECT_EQ(first.refs, 0);
    EXPECT_EQ(second.refs, 0);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(ControlState, RefusalsTellTheUserOrFailQuietly) {
    EXPECT_EQ(SaveControlToStream(nullptr, m_stream), E_FAIL);
    EXPECT_EQ(LoadControlFromStream(nullptr, m_stream), E_FAIL);
    FakeControl control;
    EXPECT_EQ(SaveControlToStream(Unknown(control), nullptr), E_FAIL);
    EXPECT_EQ(LoadControlFromStream(Unknown(control), nullptr), E_FAIL);
    // One message for each of the four calls above, in their order. A missing control and a
    // missing stream have different texts, and for the stream the text also differs between saving
    // and loading.
    EXPECT_EQ(g_messages, (std::vector<std::string>{"Unable to get control IUnknown ptr",
                                                    "Unable to get control IUnknown ptr",
                                                    "Unable to get stream to save the control data",
                                                    "Unable to obtain the control data"}));
    g_messages.clear();
    control.saveResult = STG_E_MEDIUMFULL;
    // The control's own code is not passed on: a full medium comes back as plain E_FAIL.
    EXPECT_EQ(SaveControlToStream(Unknown(control), m_stream), E_FAIL);
    FakeControl plain;
    plain.hasPersist = false;
    EXPECT_EQ(SaveControlToStream(Unknown(plain), m_stream), E_FAIL);
    EXPECT_EQ(LoadControlFromStream(Unknown(plain), m_stream), E_FAIL);
    // A control that cannot be saved counts as unchanged, even though its dirty flag is set.
    EXPECT_FALSE(IsControlDirty(Unknown(plain)));
    // A stream holding something that is no state.
    FakeControl target;
    ULARGE_INTEGER zero{};
    m_stream->SetSize(zero);
    // Read as a little-endian length these bytes are 0x7FFFFFFF, which the control's Load refuses.
    m_stream->Write("\xff\xff\xff\x7f", 4, nullptr);
    EXPECT_EQ(LoadControlFromStream(Unknown(target), m_stream), E_FAIL);
    // From the clearing of the list on, every failure came from the control or its data, and none
    // of them showed a message.
    EXPECT_TRUE(g_messages.empty());
}

TEST(RecordDescription, CopiedWithinTheCallersBuffer) {
    FakeControl control;
    control.description = L"Freeze frame 12";
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    // The text has 15 characters, so 16 bytes are the smallest buffer that holds it with its
    // terminator.
    EXPECT_EQ(GetRecordDescription(Unknown(control), buffer, 16), S_OK);
    EXPECT_STREQ(buffer, "Freeze frame 12");
    // One byte short: shortened, terminated, nothing written past the buffer.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetRecordDescription(Unknown(control), buffer, 15), S_FALSE);
    EXPECT_STREQ(buffer, "Freeze frame 1");
    // With a size of 15 the buffer ends at index 14, so this is the first byte that must stay
    // untouched.
    EXPECT_EQ(buffer[15], '#');
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetRecordDescription(Unknown(control), buffer, 1), S_FALSE);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[1], '#');
    // No room even for the terminator, so this is an invalid argument and not a shortened text.
    EXPECT_EQ(GetRecordDescription(Unknown(control), buffer, 0), E_INVALIDARG);
    EXPECT_EQ(GetRecordDescription(Unknown(control), nullptr, 16), E_POINTER);
    control.description.clear();
    EXPECT_EQ(GetRecordDescription(Unknown(control), buffer, 16), S_OK);
    EXPECT_STREQ(buffer, "");
    control.descriptionResult = DISP_E_EXCEPTION;
    // The control's own failure code is passed on, while a missing interface or control gives
    // E_FAIL.
    EXPECT_EQ(GetRecordDescription(Unknown(control), buffer, 16), DISP_E_EXCEPTION);
    control.hasResult = false;
    EXPECT_EQ(GetRecordDescription(Unknown(control), buffer, 16), E_FAIL);
    EXPECT_EQ(GetRecordDescription(nullptr, buffer, 16), E_FAIL);
    EXPECT_EQ(control.refs, 0);
}

TEST(RecordNotesAndErrors, NotesReachTheControlAndErrorTextsAreRead) {
    FakeControl control;
    // Success is 1 here, not S_OK, so a caller cannot compare the result with S_OK.
    EXPECT_EQ(SetControlNotes(Unknown(control), "Misfire at idle"), 1);
    EXPECT_EQ(control.notes, L"Misfire at idle");
    control.hasInfo = false;
    EXPECT_EQ(SetControlNotes(Unknown(control), "x"), E_FAIL);
    EXPECT_EQ(SetControlNotes(nullptr, "x"), E_FAIL);

    EXPECT_TRUE(SupportsErrorInfo(Unknown(control)));
    control.hasErrors = false;
    EXPECT_FALSE(SupportsErrorInfo(Unknown(control)));
    EXPECT_FALSE(SupportsErrorInfo(nullptr));

    ::SetErrorInfo(0, nullptr);
    EXPECT_STREQ(GetComErrorDescription(), "");
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(::CreateErrorInfo(&create), S_OK);
    create->SetDescription(const_cast<LPOLESTR>(L"Vehicle link lost"));
    IErrorInfo* info = nullptr;
    // This takes a reference of our own, and SetErrorInfo adds one for the thread. Once create is
    // released, these two are left.
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    ::SetErrorInfo(0, info);
    create->Release();
    EXPECT_STREQ(GetComErrorDescription(), "Vehicle link lost");
    EXPECT_STREQ(GetComErrorDescription(), ""); // the error object is taken once
    // The reference the thread handed over is given back: only ours is left.
    EXPECT_EQ(info->AddRef(), 2u);
    // Two releases: one for the AddRef in the check above and one for the reference from
    // QueryInterface, which ends the object.
    info->Release();
    info->Release();
}

} // namespace
