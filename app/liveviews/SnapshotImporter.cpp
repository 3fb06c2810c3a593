/*
 * Turns a snapshot file, a header followed by fixed-size frames of raw bytes, into samples inside
 * a control that it creates. Open reads the file for the vehicle, customer and symptom texts.
 * Import reads it again, loads the definition files named after the header's set number, creates
 * the control, fills it and adds the notes. Frames, definitions and the control's interfaces are
 * members, so each step relies on the ones before it. Failures from the definitions onward mostly
 * travel as codes to the end of Import, which shows one message.
 */
#include "SnapshotImporter.h"

#include "BstrText.h"
#include "ComponentCallError.h"

#include "areas/kelvarin_ids.h"
#include "shell/KelvarinSettings.h"
#include "shell/TextFunctions.h"

#include "DiagnosticContract.h"
#include "KvLinkController.h"
#include "kvcom/UniqueHandle.h"
#include "pax1/DefinitionFiles.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The definition files are small texts; anything larger is not one.
constexpr DWORD kMaxDefinitionFile = 8u * 1024u * 1024u;
constexpr unsigned kMaxParameters = 999;
constexpr int kMaxFrames = 999;

// All or nothing: fewer bytes than asked is a failure.
bool ReadExactly(HANDLE file, void* buffer, DWORD size) {
    DWORD read = 0;
    return ::ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

// A NUL-terminated text in a fixed slot of the header.
CString Slot(const unsigned char* header, int offset, int size) {
    const char* start = reinterpret_cast<const char*>(header + offset);
    // The scan stops at the slot's end, so a text that fills its slot without a NUL doesn't run on
    // into the next field.
    int length = 0;
    while (length < size && start[length])
        ++length;
    return CString(start, length);
}

CString Blanked(CString text) {
    BlankNonPrintable(text);
    return text;
}

// A definition file read whole; Missing when there is none.
enum class FileStatus { Ok, Missing, ReadError };
FileStatus LoadFile(const CString& path, std::string& bytes) {
    kvcom::unique_handle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return FileStatus::Missing;
    DWORD high = 0;
    DWORD size = ::GetFileSize(file.get(), &high);
    // Failure to get a size, a size that needs the high word and one above the limit all end here,
    // which bounds the allocation below.
    if (size == INVALID_FILE_SIZE || high || size > kMaxDefinitionFile)
        return FileStatus::ReadError;
    // An empty file counts as Ok and leaves bytes empty; the format is for the parser to judge.
    bytes.assign(size, '\0');
    if (size && !ReadExactly(file.get(), &bytes[0], size))
        return FileStatus::ReadError;
    return FileStatus::Ok;
}

// Converts by length, not up to a NUL. The ANSI form of OemToCharBuff allows source and target to
// be the same buffer. It is handed to pax1::cleanText as the conversion to apply.
void OemToAnsiInPlace(std::string& text) {
    if (!text.empty())
        ::OemToCharBuffA(text.data(), text.data(), static_cast<DWORD>(text.size()));
}

CString Text(const std::string& text) {
    return CString(text.data(), static_cast<int>(text.size()));
}

// Digits only, within the limit.
bool ParseUnsigned(const CString& token, unsigned limit, unsigned& value) {
    // Ten digits make at most 9,999,999,999, which v holds with ease, so the limit can wait until
    // after the loop.
    if (token.IsEmpty() || token.GetLength() > 10)
        return false;
    unsigned long long v = 0;
    for (int i = 0; i < token.GetLength(); ++i) {
        char c = token[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > limit)
        return false;
    value = static_cast<unsigned>(v);
    return true;
}

} // namespace

CSnapshotImporter::CSnapshotImporter(CWnd* parent) : CControlImporter(parent) {}

CSnapshotImporter::~CSnapshotImporter() {
    CloseFile();
    DropControl();
}

void CSnapshotImporter::CloseFile() {
    m_file.reset();
}

void CSnapshotImporter::ClearHeader() {
    m_lastName = m_firstName = m_make = m_model = m_year = m_descriptorA = m_descriptorB = m_notes =
        "";
}

// Releases the two interfaces first, then the control, and only then destroys the window that
// hosts it. Members that are already empty do no harm, so this also cleans up after a creation
// that stopped halfway.
void CSnapshotImporter::DropControl() {
    m_dataSet.reset();
    m_info.reset();
    m_control.reset();
    if (m_host && m_host->m_hWnd)
        m_host->DestroyWindow();
    m_host.reset();
}

// A parameter's Kind is the position of its letter in kLetters: W is 2, L is 3, E is 7, the digits
// 0, 2, 4 and 6 are 8 to 11, D is 13. The numbers tested in the other methods depend on this
// order. A type of 0 is caught first, because strchr would find the string's terminator and give
// 15; an unknown letter gives -1.
int CSnapshotImporter::ParseParameterKind(char letter) {
    static const char kLetters[] = "BSWLFTNE0246KDX";
    const char type = pax1::parseTypeCode(std::string_view(&letter, 1));
    const char* at = type ? std::strchr(kLetters, type) : nullptr;
    return at ? static_cast<int>(at - kLetters) : -1;
}

// Reads the digits between the point and the last f or F: "%5.2f" gives 2. No point, no f, nothing
// between them, or something other than digits gives 0.
int CSnapshotImporter::ParseFormatDecimals(const CString& format) {
    int dot = format.Find('.');
    int letter = format.ReverseFind('f');
    if (letter < 0)
        letter = format.ReverseFind('F');
    if (dot < 0 || letter <= dot + 1)
        return 0;
    CString digits = format.Mid(dot + 1, letter - dot - 1);
    unsigned decimals = 0;
    return ParseUnsigned(digits, 1000, decimals) ? static_cast<int>(decimals) : 0;
}

// The view looks into the token's own buffer without copying it; the result is a new string.
// Whatever goes beyond kMaxToken is cut off before cleaning.
CString CSnapshotImporter::DecodeDefinitionText(const CString& token, bool slashes) {
    const std::string_view item(token, static_cast<size_t>(token.GetLength()));
    return Text(pax1::cleanText(item.substr(0, kMaxToken), slashes, OemToAnsiInPlace));
}

// 3725 seconds become " 1:02:05", with the leading space.
void CSnapshotImporter::SetDurationText(CString& text, unsigned seconds) {
    text.Format(" %1d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

// Reading goes on from the file's current position, so a handle left open by an earlier read would
// start in the wrong place. Open and Import both close the file afterwards for that reason.
bool CSnapshotImporter::ReadSnapshotFile() {
    if (!m_file)
        m_file.reset(::CreateFileA(m_path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_file)
        return false;
    m_frames.clear();
    ClearHeader();
    unsigned char magicBytes[4] = {};
    if (!ReadExactly(m_file.get(), magicBytes, 4))
        return false;
    // The file stores the low byte first. The top byte is widened before its shift, because
    // shifting an int by 24 could reach the sign bit.
    const unsigned long magic = magicBytes[0] | (magicBytes[1] << 8) | (magicBytes[2] << 16) |
                                (static_cast<unsigned long>(magicBytes[3]) << 24);
    unsigned char header[327] = {};
    // The magic number decides both the header layout and the frame size. MagicPlain has no texts
    // at all; MagicShort and MagicShortWide share one header and differ only in the size of their
    // frames.
    switch (magic) {
    case MagicPlain:
        m_frameSize = 120;
        break;
    case MagicShort:
    case MagicShortWide:
        m_frameSize = magic == MagicShort ? 120 : kSlotSize;
        if (!ReadExactly(m_file.get(), header, 141))
            return false;
        m_lastName = Slot(header, 0, 16);
        m_firstName = Slot(header, 16, 11);
        m_make = Slot(header, 27, 11);
        m_model = Slot(header, 38, 11);
        m_year = Slot(header, 49, 3);
        m_descriptorA = Slot(header, 52, 5);
        m_descriptorB = Slot(header, 57, 2);
        // The notes lie in two slots, each ended on its own, so they are cut separately and then
        // joined.
        m_notes = Slot(header, 59, 41) + Slot(header, 100, 41);
        break;
    case MagicLong:
        m_frameSize = kSlotSize;
        if (!ReadExactly(m_file.get(), header, 327))
            return false;
        m_lastName = Slot(header, 0, 16);
        m_firstName = Slot(header, 16, 11);
        m_make = Slot(header, 27, 11);
        m_model = Slot(header, 38, 21);
        m_year = Slot(header, 59, 5);
        m_descriptorA = Slot(header, 64, 5);
        m_descriptorB = Slot(header, 69, 2);
        m_notes = Slot(header, 71, 256);
        break;
    default:
        return false;
    }
    unsigned char range[5] = {};
    if (!ReadExactly(m_file.get(), range, 5))
        return false;
    // Both bounds are signed 16-bit numbers, low byte first: the bytes FB FF mean -5.
    m_first = static_cast<short>(range[0] | (range[1] << 8));
    m_last = static_cast<short>(range[2] | (range[3] << 8));
    m_setNumber = range[4];
    m_sampleTimeTotal = m_sampleCount = 0;
    if (magic == MagicLong) {
        unsigned char timing[4] = {};
        if (!ReadExactly(m_file.get(), timing, 4))
            return false;
        const int total = static_cast<short>(timing[0] | (timing[1] << 8));
        const int count = static_cast<short>(timing[2] | (timing[3] << 8));
        // Timing outside these bounds isn't an error. Both members stay 0, and FillDataSet then
        // uses a fixed spacing.
        if (total > 10 && total <= 5000 && count >= 1) {
            m_sampleTimeTotal = total;
            m_sampleCount = count;
        }
    }
    // Frame 0, the trigger, must lie in the range.
    const int count = m_last - m_first + 1;
    // First -5 and last 10 give 16 frames, with the trigger at index 5. Two negative or two
    // positive bounds leave no frame 0 and are refused.
    if (count < 1 || (m_first < 0 && m_last < 0) || (m_first > 0 && m_last > 0) ||
        count > kMaxFrames)
        return false;
    try {
        m_frames.assign(static_cast<size_t>(count), Frame{}); // slots zero-filled
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (Frame& frame : m_frames)
        if (!ReadExactly(m_file.get(), frame.data(), static_cast<DWORD>(m_frameSize))) {
            // A file that ends within a frame is refused whole, so no shortened list stays behind.
            m_frames.clear();
            return false;
        }
    return true;
}

// Once it has succeeded, further calls return at once and keep the texts. The file is closed
// whether or not the read worked, and a failed read leaves neither header texts nor frames.
bool CSnapshotImporter::Open() {
    if (m_valid)
        return true;
    ClearSectionTexts();
    const bool read = ReadSnapshotFile();
    CloseFile();
    if (!read) {
        ClearHeader();
        m_frames.clear();
        return false;
    }
    m_valid = true;
    CString vehicle;
    for (const CString* part : {&m_year, &m_make, &m_model, &m_descriptorA, &m_descriptorB}) {
        // Parts are blanked before the test for empty, and a space is added only between two parts
        // that are there, so missing fields leave no gaps.
        CString text = Blanked(*part);
        if (text.IsEmpty())
            continue;
        if (!vehicle.IsEmpty())
            vehicle += " ";
        vehicle += text;
    }
    m_vehicle = vehicle;
    const CString first = Blanked(m_firstName), last = Blanked(m_lastName);
    m_customer = first;
    if (!first.IsEmpty() && !last.IsEmpty())
        m_customer += " ";
    m_customer += last;
    m_symptoms = Blanked(m_notes);
    return true;
}

// Returns 0 or one of the failure codes that Import turns into a message; after a failure both
// lists are empty. The .enm file is needed only if some record has type E, so without one its
// absence goes unnoticed.
int CSnapshotImporter::ReadDefinitionFiles() {
    m_parameters.clear();
    m_enums.clear();
    CString folder;
    GetAppSettings()->GetScanToolParFilesDirectory(folder);
    if (!folder.IsEmpty() && folder.Right(1) != "\\")
        folder += "\\";
    // The set number is written in lower-case hexadecimal: set 26 reads 1a.par and 1a.enm.
    m_parName.Format("%x.par", m_setNumber);
    m_enmName.Format("%x.enm", m_setNumber);

    auto fail = [this](int code) {
        m_parameters.clear();
        m_enums.clear();
        return code;
    };
    // The import's own limits: items up to kMaxToken, unsigned values.
    const pax1::ReadLimits limits{static_cast<size_t>(kMaxToken), kMaxParameters, false};
    auto failure = [](const pax1::ReadResult& r, int readError, int badFormat) {
        return r.status == pax1::ReadStatus::BadFormat ? badFormat : readError;
    };
    try {
        std::string bytes;
        FileStatus status = LoadFile(folder + m_parName, bytes);
        if (status != FileStatus::Ok)
            return fail(status == FileStatus::Missing ? ParMissing : ParReadError);
        std::vector<pax1::ParRecord> records;
        if (pax1::ReadResult r = pax1::readParFile(bytes, limits, records); !r)
            return fail(failure(r, ParReadError, ParBadFormat));
        bool enumerated = false;
        // One definition is added for each record, in the same order. The copy by index after
        // linkEnumerations relies on that.
        for (const pax1::ParRecord& r : records) {
            ParameterDefinition p;
            p.Number = r.number;
            p.Kind = ParseParameterKind(r.type);
            p.EnumStart = r.enumStart;
            p.EnumCount = r.enumCount;
            p.Offset = r.offset;
            p.Scale = r.scale;
            p.PlotMin = r.scaleMinimum;
            p.PlotRange = r.scaleRange;
            p.Label = Text(pax1::cleanText(r.name, true, OemToAnsiInPlace));
            p.SecondLabel = Text(pax1::cleanText(r.secondName, true, OemToAnsiInPlace));
            p.TrueText = Text(pax1::cleanText(r.trueText, false, OemToAnsiInPlace));
            p.FalseText = Text(pax1::cleanText(r.falseText, false, OemToAnsiInPlace));
            p.Format = Text(r.format);
            p.Units = Text(pax1::cleanText(r.units, false, OemToAnsiInPlace));
            enumerated = enumerated || r.type == 'E';
            m_parameters.push_back(p);
        }
        if (!enumerated)
            return 0;

        status = LoadFile(folder + m_enmName, bytes);
        if (status != FileStatus::Ok)
            return fail(status == FileStatus::Missing ? EnmMissing : EnmReadError);
        std::vector<pax1::EnmRecord> entries;
        if (pax1::ReadResult r = pax1::readEnmFile(bytes, limits, entries); !r)
            return fail(failure(r, EnmReadError, EnmBadFormat));
        for (const pax1::EnmRecord& entry : entries) {
            EnumDefinition e;
            e.Number = entry.number;
            e.Value = static_cast<unsigned>(entry.value);
            e.Text = Text(pax1::cleanText(entry.text, false, OemToAnsiInPlace));
            m_enums.push_back(e);
        }
        // The entries of one parameter stand together: the first of a run
        // gives its start, each one more to its count.
        pax1::linkEnumerations(records, entries);
        // The linking changed the records only, so its starts and counts replace the ones taken
        // over earlier.
        for (size_t i = 0; i < records.size(); ++i) {
            m_parameters[i].EnumStart = records[i].enumStart;
            m_parameters[i].EnumCount = records[i].enumCount;
        }
    } catch (const std::bad_alloc&) {
        return fail(NoMemory);
    }
    return 0;
}

// The frame's byte 1 states its length: 128 gives 44 as the last offset that may be read. The
// result is negative for a byte below 84, which is why the callers compare as int; as unsigned, a
// negative length would pass for a huge one.
int CSnapshotImporter::DataLength(size_t e) const {
    return static_cast<int>(m_frames[e][1]) - 84;
}

// The offset must lie within both the length the frame states and the size that was read from the
// file. A byte of 0xFF stands for no value, so false means either out of range or not recorded.
bool CSnapshotImporter::ByteAt(size_t e, unsigned p, unsigned char& b) const {
    if (static_cast<int>(p) > DataLength(e) || p + 1 > static_cast<unsigned>(m_frameSize))
        return false;
    b = m_frames[e][p];
    return b != 0xFF;
}

// Both bytes must lie in range, and only FF FF together means no value; FF 00 is a valid word.
bool CSnapshotImporter::WordAt(size_t e, unsigned p, unsigned char& b0, unsigned char& b1) const {
    if (static_cast<int>(p + 1) > DataLength(e) || p + 2 > static_cast<unsigned>(m_frameSize))
        return false;
    b0 = m_frames[e][p];
    b1 = m_frames[e][p + 1];
    return b0 != 0xFF || b1 != 0xFF;
}

// One frame with a value is enough to mark a parameter, and later frames then skip it. FillDataSet
// adds only marked parameters, so this must run after both frames and definitions are loaded.
void CSnapshotImporter::MarkUsedParameters() {
    for (ParameterDefinition& p : m_parameters)
        p.Used = false;
    for (size_t e = 0; e < m_frames.size(); ++e)
        for (ParameterDefinition& p : m_parameters) {
            if (p.Used)
                continue;
            // Parameter numbers count from behind the first two bytes of a frame: number 5 is at
            // offset 7. Decode uses the same rule.
            const unsigned at = p.Number + 2;
            unsigned char b = 0, b1 = 0;
            if (p.Kind == 2 || p.Kind == 3 || p.Kind == 13)
                p.Used = WordAt(e, at, b, b1);
            else if (ByteAt(e, at, b))
                // The boolean bits count only while their no-value bit is clear.
                p.Used = p.Kind < 8 || p.Kind > 11 || !(b & (1u << ((p.Kind - 8) * 2 + 1)));
        }
}

CString CSnapshotImporter::EnumText(const ParameterDefinition& parameter, double value) const {
    // All entries of the parameter count, wherever they stand in the file.
    for (const EnumDefinition& e : m_enums) {
        // The value has been scaled, so it is matched within 0.1 and not exactly. The first match
        // wins; a value without an entry is shown as a number, 7 as "  7.00".
        const double entry = e.Value;
        if (e.Number == parameter.Number && entry > value - 0.1 && entry < value + 0.1)
            return e.Text;
    }
    CString text;
    text.Format("%6.2f", value);
    return text;
}

// Each kind fills one of Real, Bit or Text, and FillDataSet picks the one that fits the
// parameter's data set type. Set becomes true only at the end of a path that found a value; the
// early returns leave it out.
CSnapshotImporter::Value CSnapshotImporter::Decode(const ParameterDefinition& p, size_t e) const {
    Value v;
    const unsigned at = p.Number + 2;
    unsigned char b0 = 0, b1 = 0;
    if (p.Kind == 2 || p.Kind == 3 || p.Kind == 13) {
        if (!WordAt(e, at, b0, b1))
            return v;
        // Words in a frame have the high byte first, unlike those in the header: 01 2C is 300.
        // Kind 2 reads the word as signed, so FF FE is -2, while kind 3 reads 65534.
        const unsigned word = b0 * 256u + b1;
        if (p.Kind == 13)
            SetDurationText(v.Text, word);
        else
            v.Real =
                (p.Kind == 2 ? static_cast<double>(static_cast<short>(word)) : word) * p.Scale +
                p.Offset;
        v.Set = true;
        return v;
    }
    unsigned char b = 0;
    if (!ByteAt(e, at, b))
        return v;
    const bool hasPrevious = e > 0;
    // Some kinds show the change since the frame before, which the first frame doesn't have. The
    // offset needs no second check, since ByteAt has tested it against the frame size that all
    // frames share.
    const unsigned char previous = hasPrevious ? m_frames[e - 1][at] : 0;
    const bool special = p.Kind == 5 || p.Kind == 6;
    switch (p.Kind) {
    case 0:
        v.Real = b * p.Scale + p.Offset;
        break;
    case 1:
        v.Real = static_cast<signed char>(b) * p.Scale + p.Offset;
        break;
    case 4:
        // Only the lowest bit of the scaled value counts: 3 is true, 2 is false.
        v.Bit = (static_cast<long>(static_cast<signed char>(b) * p.Scale + p.Offset) & 1) != 0;
        break;
    case 7:
        v.Real = static_cast<signed char>(b) * p.Scale + p.Offset;
        v.Text = EnumText(p, v.Real);
        break;
    case 8:
    case 9:
    case 10:
    case 11: {
        // Each of these kinds owns two bits, the state and above it the no-value mark. Kind 9 uses
        // bits 2 and 3, so 04 is true, while 0C is false because the mark is set.
        const int bit = (p.Kind - 8) * 2;
        v.Bit = (b & (1u << bit)) && !(b & (1u << (bit + 1)));
        break;
    }
    default:
        if (p.Kind == 12 || (special && p.Number == 19)) {
            if (hasPrevious) {
                UINT id = b != previous ? IDS_USER_YES : IDS_USER_NO;
                if (!v.Text.LoadString(id))
                    v.Text = b != previous ? "Yes" : "No";
            }
        } else if (p.Kind == 14 || (special && p.Number == 20)) {
            v.Real = hasPrevious ? static_cast<int>(b) - static_cast<int>(previous) : 0;
        } else if (special && p.Number == 61) {
            // The cast lets the difference wrap at 256, as for a running counter: from 250 to 4
            // gives 10, where the plain difference above would give -246.
            v.Real = hasPrevious ? static_cast<unsigned char>(b - previous) : 0;
        } else if (special && p.Number == 65) {
            // ByteAt has checked only the first of the two bytes. At the very end of the frame the
            // second one counts as 0.
            const unsigned next =
                at + 1 < static_cast<unsigned>(m_frameSize) ? m_frames[e][at + 1] : 0;
            SetDurationText(v.Text, b * 256u + next);
        } else {
            return v; // other special numbers carry nothing
        }
        break;
    }
    v.Set = true;
    return v;
}

// Needs a parent whose window exists. Any earlier control is dropped first, so there is one host
// at a time. If an interface can't be had, the new host is taken down again and the members are
// left empty.
bool CSnapshotImporter::CreateDataSetControl() {
    DropControl();
    if (!m_parent || !m_parent->m_hWnd)
        return false;
    auto host = std::make_unique<CWnd>();
    if (!host->CreateControl(CLSID_KelvarinLinkController, nullptr, WS_CHILD, CRect(0, 0, 100, 100),
                             m_parent, IDC_SNAPSHOT_CONTROL))
        return false;
    m_host = std::move(host);
    m_control = kvcom::com_ptr<IUnknown>(m_host->GetControlUnknown());
    if (!m_control || FAILED(m_control->QueryInterface(IID_IDataSet, m_dataSet.put_void())) ||
        !m_dataSet || FAILED(m_control->QueryInterface(IID_IDiagnosticInfo, m_info.put_void())) ||
        !m_info) {
        DropControl();
        return false;
    }
    return true;
}

// Fills the data set in a fixed sequence: parameters, samples, views, and Complete at the end. A
// failed first call returns false; the later ones go through RaiseIfFailed, whose error Import
// catches.
bool CSnapshotImporter::FillDataSet() {
    if (FAILED(m_info->SetRecordDataType(0)))
        return false;
    IDataSet* set = m_dataSet.get();
    RaiseIfFailed(set->Initialize(), IID_IDataSet);
    RaiseIfFailed(set->put_SampleTimesValid(m_sampleCount != 0 ? VARIANT_TRUE : VARIANT_FALSE),
                  IID_IDataSet);
    // The first bound is zero or negative here, so its opposite is the zero-based position of
    // frame 0: -5 gives 5.
    RaiseIfFailed(set->put_TriggerSampleIndex(-m_first), IID_IDataSet);

    MarkUsedParameters();
    std::vector<size_t> used;
    for (size_t i = 0; i < m_parameters.size(); ++i) {
        ParameterDefinition& p = m_parameters[i];
        if (!p.Used)
            continue;
        used.push_back(i);
        const bool special = p.Kind == 5 || p.Kind == 6;
        // This choice must agree with what Decode fills in. For kinds 5 and 6 the numbers 19 and
        // 65 produce text, and the other numbers are listed as numeric even where Decode finds
        // nothing for them.
        if (p.Kind <= 3 || p.Kind == 14 || (special && p.Number != 19 && p.Number != 65))
            p.DataSetType = PARAM_TYPE_NUMERIC;
        else if (p.Kind == 4 || (p.Kind >= 8 && p.Kind <= 11))
            p.DataSetType = PARAM_TYPE_BOOLEAN;
        else
            p.DataSetType = PARAM_TYPE_STRING;
        p.Decimals = p.DataSetType == PARAM_TYPE_NUMERIC ? ParseFormatDecimals(p.Format) : 0;
        RaiseIfFailed(
            set->AddParameterInfo(FORMAT_TYPE_DECIMAL, static_cast<_PARAMTYPE>(p.DataSetType),
                                  static_cast<unsigned>(i), p.PlotMin, p.PlotMin + p.PlotRange,
                                  BstrFromText(p.Label).get(), BstrFromText(p.TrueText).get(),
                                  BstrFromText(p.FalseText).get()),
            IID_IDataSet);
    }

    for (size_t e = 0; e < m_frames.size(); ++e) {
        long time = 0;
        // With a total of 100 and a count of 20, frames stand 100 / (20 * 10) * 1000 = 500 apart;
        // without timing they stand 200 apart.
        if (m_sampleCount != 0)
            time = static_cast<long>(static_cast<double>(m_sampleTimeTotal) /
                                     (static_cast<double>(m_sampleCount) * 10.0) *
                                     static_cast<double>(e) * 1000.0);
        else
            time = static_cast<long>(e) * 200;
        ULONG sample = 0;
        RaiseIfFailed(set->AddSnapshotSample(time, nullptr, VARIANT_FALSE, 0, 0, 0, 0, &sample),
                      IID_IDataSet);
        for (size_t i : used) {
            const ParameterDefinition& p = m_parameters[i];
            const Value v = Decode(p, e);
            // The meaning of flags depends on the type: the state of a boolean, the decimals of a
            // number, or 255 for a number without a value. The remainder by 8 keeps decimals
            // within 0 to 7, well away from 255.
            BYTE flags = 0;
            kvcom::unique_bstr text;
            if (p.DataSetType == PARAM_TYPE_BOOLEAN) {
                flags = v.Bit ? 1 : 0;
            } else if (p.DataSetType == PARAM_TYPE_NUMERIC) {
                if (v.Set) {
                    flags = static_cast<BYTE>(p.Decimals % 8);
                    text = BstrFromText(p.Units);
                } else {
                    flags = 255;
                }
            } else {
                text = BstrFromText(v.Text);
            }
            RaiseIfFailed(
                set->AddSampleValue(sample, flags, static_cast<float>(v.Real), text.get()),
                IID_IDataSet);
        }
    }

    // Views 1 to 8 and the four custom views, asked in this order.
    static const _VIEWTYPES_ kViews[] = {E_VIEW_TYPE_BAR_GRAPH,     E_VIEW_TYPE_CUSTOM_LIST,
                                         E_VIEW_TYPE_GAUGE,         E_VIEW_TYPE_ANALOG_METER,
                                         E_VIEW_TYPE_DIGITAL_METER, E_VIEW_TYPE_SPLIT_LINE,
                                         E_VIEW_TYPE_MULTI_LINE,    E_VIEW_TYPE_CUSTOM_DATA};
    static const _VIEWTYPES_ kCustomViews[] = {E_VIEW_TYPE_BAR_GRAPH, E_VIEW_TYPE_SPLIT_LINE,
                                               E_VIEW_TYPE_GAUGE, E_VIEW_TYPE_DIGITAL_METER};
    // These arrays are indexed by the view type itself, so they need nine places for types 1 to 8.
    ULONG maximum[9] = {}, customMaximum[9] = {};
    for (_VIEWTYPES_ view : kViews)
        RaiseIfFailed(set->GetMaxNoOfViewParameters(view, &maximum[view]), IID_IDataSet);
    for (_VIEWTYPES_ view : kCustomViews)
        RaiseIfFailed(set->GetMaxNoOfCustomViewParameters(view, &customMaximum[view]),
                      IID_IDataSet);
    ULONG added[9] = {}, customAdded[9] = {};
    ULONG customData = 0;
    static const _VIEWTYPES_ kGraphViews[] = {E_VIEW_TYPE_BAR_GRAPH,     E_VIEW_TYPE_ANALOG_METER,
                                              E_VIEW_TYPE_DIGITAL_METER, E_VIEW_TYPE_GAUGE,
                                              E_VIEW_TYPE_SPLIT_LINE,    E_VIEW_TYPE_MULTI_LINE};
    static const _VIEWTYPES_ kCustomCycle[] = {E_VIEW_TYPE_BAR_GRAPH, E_VIEW_TYPE_DIGITAL_METER,
                                               E_VIEW_TYPE_GAUGE, E_VIEW_TYPE_SPLIT_LINE};
    for (size_t i = 0; i < used.size(); ++i) {
        // Views refer to a parameter by the order in which it was added, not by its place in
        // m_parameters: if used holds 2 and 5, parameter 5 has index 1.
        const UINT index = static_cast<UINT>(i);
        if (added[E_VIEW_TYPE_CUSTOM_LIST] < maximum[E_VIEW_TYPE_CUSTOM_LIST]) {
            RaiseIfFailed(set->AddViewParameter(E_VIEW_TYPE_CUSTOM_LIST, index), IID_IDataSet);
            ++added[E_VIEW_TYPE_CUSTOM_LIST];
        }
        // Text parameters appear in the custom list only; the graph and custom views below take
        // numbers and booleans.
        if (m_parameters[used[i]].DataSetType == PARAM_TYPE_STRING)
            continue;
        for (_VIEWTYPES_ view : kGraphViews)
            if (added[view] < maximum[view]) {
                RaiseIfFailed(set->AddViewParameter(view, index), IID_IDataSet);
                ++added[view];
            }
        // The custom view has one limit for all its parts and another for each part. The cycle
        // follows i, so a text parameter uses up its turn: if i = 1 is a text, the digital meter's
        // next turn is i = 5.
        if (customData < maximum[E_VIEW_TYPE_CUSTOM_DATA]) {
            const _VIEWTYPES_ custom = kCustomCycle[i % 4];
            if (customAdded[custom] < customMaximum[custom]) {
                RaiseIfFailed(set->AddCustomViewParameter(custom, index), IID_IDataSet);
                ++customAdded[custom];
                ++customData;
            }
        }
    }
    RaiseIfFailed(set->SetCurrentView(E_VIEW_TYPE_ALL_PARAMS), IID_IDataSet);
    RaiseIfFailed(set->Complete(), IID_IDataSet);
    return true;
}

// Sends the notes as they were read, without the blanking that Open applies for the symptoms text.
bool CSnapshotImporter::ApplyNotes() {
    kvcom::com_ptr<IDiagnosticInfo> info;
    if (!m_control || FAILED(m_control->QueryInterface(IID_IDiagnosticInfo, info.put_void())) ||
        !info)
        return false;
    return SUCCEEDED(info->SedAdaze(BstrFromText(m_notes).get()));
}

// Returns true only when a control has been made and filled. An unreadable snapshot file returns
// false with no message; the other failures are reported before returning.
bool CSnapshotImporter::Import() {
    if (!ReadSnapshotFile()) {
        CloseFile();
        return false;
    }
    int code = ReadDefinitionFiles();
    // The frames are in memory by now, so the file needn't stay open while the control is built.
    CloseFile();
    if (code == 0) {
        if (!CreateDataSetControl()) {
            code = NoControl;
        } else {
            bool filled = false;
            try {
                filled = FillDataSet() && ApplyNotes();
            } catch (const CComponentCallError& error) {
                // Told here, so that no caller of the importer meets it
                // unprepared; no half-filled control is kept to be filed.
                DropControl();
                ReportComponentCallError(error);
                return false;
            }
            if (filled) {
                try {
                    m_controls.push_back(m_control.copy());
                } catch (const std::bad_alloc&) {
                    // Unlisted, the control is still made; the caller finds none.
                }
                // Only the working interfaces are given up. The control and its host window stay
                // until the next creation or the destructor drops them.
                m_dataSet.reset();
                m_info.reset();
                return true;
            }
            DropControl();
            code = FillFailed;
        }
    }
    CString message;
    // Definition failures name the file concerned, .par or .enm according to the code. NoControl
    // and FillFailed share the default text.
    switch (code) {
    case ParMissing:
    case EnmMissing:
        message.FormatMessage(IDS_SNAPSHOT_PAR_NOT_INSTALLED,
                              static_cast<LPCSTR>(code == ParMissing ? m_parName : m_enmName));
        break;
    case ParReadError:
    case EnmReadError:
        message.FormatMessage(IDS_SNAPSHOT_PAR_READ_ERROR,
                              static_cast<LPCSTR>(code == ParReadError ? m_parName : m_enmName));
        break;
    case ParBadFormat:
    case EnmBadFormat:
        message.FormatMessage(IDS_SNAPSHOT_PAR_BAD_FORMAT,
                              static_cast<LPCSTR>(code == ParBadFormat ? m_parName : m_enmName));
        break;
    case NoMemory:
        message.LoadString(IDS_SNAPSHOT_NO_MEMORY);
        break;
    default:
        message.LoadString(IDS_SNAPSHOT_NO_CONTROL);
        break;
    }
    AfxMessageBox(message, MB_OK | MB_ICONERROR);
    return false;
}

// Puts descriptor B before descriptor A, the reverse of the order in Open, and uses the texts as
// read. An empty descriptor adds no space.
void FormatVehicleDescription(const CSnapshotImporter& importer, CString& text) {
    text = importer.GetModel();
    for (const CString* part : {&importer.GetDescriptorB(), &importer.GetDescriptorA()})
        if (!part->IsEmpty())
            text += " " + *part;
}
