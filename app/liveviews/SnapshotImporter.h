// A snapshot file (".snp") of the hand-held tester: a header about the
// vehicle and the customer and a run of recorded frames, decoded by the
// tester's parameter definition ("%x.par") and enumeration ("%x.enm") files
// and imported as the data set of a hidden live-data control.
#pragma once

#include "DataImporter.h"

#include "kvcom/UniqueHandle.h"

#include <array>
#include <vector>

struct IDataSet;
struct IDiagnosticInfo;

// One line of the parameter definition file, with what the import adds.
struct ParameterDefinition {
    unsigned Number = 0; // the value starts at frame byte Number + 2
    int Kind = 0;        // CSnapshotImporter::ParseParameterKind
    CString Label, SecondLabel;
    unsigned EnumStart = 0, EnumCount = 0;
    CString TrueText, FalseText;
    float Offset = 0, Scale = 0;
    CString Format; // printf-style, kept as written
    float PlotMin = 0, PlotRange = 0;
    CString Units;
    bool Used = false;
    int DataSetType = 0; // _PARAMTYPE
    int Decimals = 0;
};

// One line of the enumeration file.
struct EnumDefinition {
    unsigned Number = 0;
    unsigned Value = 0;
    CString Text;
};

class CSnapshotImporter : public CControlImporter {
public:
    // ReadDefinitionFiles' results; 8 and 9 are the import's own.
    enum Result {
        ParMissing = 1,
        ParReadError = 2,
        ParBadFormat = 3,
        NoMemory = 4,
        EnmMissing = 5,
        EnmReadError = 6,
        EnmBadFormat = 7,
        NoControl = 8,
        FillFailed = 9
    };
    enum Magic : unsigned long {
        MagicPlain = 0xDEADBEEFul,
        MagicShort = 0xFEEDDEEDul,
        MagicShortWide = 0xEFACEBADul,
        MagicLong = 0xEFACEBAEul
    };
    static constexpr int kSlotSize = 155;
    // The longest definition token read; a longer one is a format error.
    static constexpr int kMaxToken = 259;

    explicit CSnapshotImporter(CWnd* parent);
    ~CSnapshotImporter() override;
    CSnapshotImporter(const CSnapshotImporter&) = delete;
    CSnapshotImporter& operator=(const CSnapshotImporter&) = delete;

    bool Open() override;
    // Makes the hidden live-data control and fills it; after a failure the
    // user was told why (a failing data-set call with the control's own
    // failure text) and no control is kept.
    bool Import() override;

    bool ReadSnapshotFile();
    // 0, or a Result of 1 to 7.
    int ReadDefinitionFiles();

    CString GetYear() const { return m_year; }
    CString GetMake() const { return m_make; }
    const CString& GetModel() const { return m_model; }
    const CString& GetDescriptorA() const { return m_descriptorA; }
    const CString& GetDescriptorB() const { return m_descriptorB; }
    const CString& GetNotes() const { return m_notes; }
    int GetFirstFrame() const { return m_first; }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    int GetSampleTimeTotal() const { return m_sampleTimeTotal; }
    int GetSampleCount() const { return m_sampleCount; }
    const CString& GetParFileName() const { return m_parName; }
    const CString& GetEnmFileName() const { return m_enmName; }
    const std::vector<ParameterDefinition>& GetParameters() const { return m_parameters; }
    const std::vector<EnumDefinition>& GetEnumerations() const { return m_enums; }

    // The kind code of a kind letter (either case), -1 for none.
    static int ParseParameterKind(char letter);
    // The digits between the first "." and the last "f" (or "F"); 0 otherwise.
    static int ParseFormatDecimals(const CString& format);
    // "_" to blank, "-" to "/" when asked, "$" to the degree sign, OEM to ANSI.
    static CString DecodeDefinitionText(const CString& token, bool slashes);
    // " h:mm:ss" of a count of seconds.
    static void SetDurationText(CString& text, unsigned seconds);

private:
    using Frame = std::array<unsigned char, kSlotSize>;

    void CloseFile();
    void ClearHeader();
    bool CreateDataSetControl();
    bool FillDataSet();
    bool ApplyNotes();
    void DropControl();
    void MarkUsedParameters();
    // The value of a parameter in frame e (Part of FillDataSet).
    struct Value {
        double Real = 0;
        CString Text;
        bool Bit = false;
        bool Set = false;
    };
    Value Decode(const ParameterDefinition& parameter, size_t e) const;
    // The byte at p of frame e when it holds a value: p within the data
    // length and inside the frame as stored.
    bool ByteAt(size_t e, unsigned p, unsigned char& b) const;
    bool WordAt(size_t e, unsigned p, unsigned char& b0, unsigned char& b1) const;
    int DataLength(size_t e) const;
    CString EnumText(const ParameterDefinition& parameter, double value) const;

    kvcom::unique_handle m_file;
    CString m_lastName, m_firstName, m_make, m_model, m_year, m_descriptorA, m_descriptorB, m_notes;
    int m_first = 0, m_last = 0;
    unsigned m_setNumber = 0;
    int m_sampleTimeTotal = 0, m_sampleCount = 0;
    int m_frameSize = 0; // as stored: 120 or 155
    std::vector<Frame> m_frames;
    std::vector<ParameterDefinition> m_parameters;
    std::vector<EnumDefinition> m_enums;
    CString m_parName, m_enmName;

    std::unique_ptr<CWnd> m_host; // the hidden control's window
    kvcom::com_ptr<IUnknown> m_control;
    kvcom::com_ptr<IDataSet> m_dataSet;
    kvcom::com_ptr<IDiagnosticInfo> m_info;
};

// The model, then descriptor B, then descriptor A, each after one blank
// when not empty.
void FormatVehicleDescription(const CSnapshotImporter& importer, CString& text);
