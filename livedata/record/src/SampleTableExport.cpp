/*
 * Turns recorded samples into delimited text, either as a list of one sample's parameters or as a
 * table with a row for each sample in a range. ExportSampleTable checks the chosen indexes first,
 * because the two writers use them unchecked, then builds the text apart and appends it to the
 * caller's string. Both writers send their cells through a LineWriter and share the helpers that
 * turn a value, its units, a frame number or a time into a cell. Parameters and a sample's values
 * are paired by index.
 */
#include "kvlink/SampleTableExport.h"

#include "kvlink/ValueTexts.h"

#include "kvcom/CsvField.h"

#include <cstdio>

namespace kvlink {

namespace {

// Puts a separator before each cell except the first of a line, so no line ends in one. End must
// close every line, since it also resets that state. The text is held by reference and must
// outlive the writer.
class LineWriter {
public:
    // A nonzero separator choice means tabs, zero means commas.
    LineWriter(std::wstring& text, long separator) : m_text(text), m_plain(separator != 0) {}
    // A text of the record (labels, values, units): the full cell rule.
    void Cell(const std::wstring& cell) {
        Separate();
        kvcom::AppendCsvField(m_text, cell, m_plain);
    }
    // A cell the export makes itself (a signed time or frame number).
    void Own(const std::wstring& cell) {
        Separate();
        kvcom::AppendCsvField(m_text, cell, m_plain, false);
    }
    // A cell of nothing, without quotes.
    void Bare() { Separate(); }
    void End() {
        m_text += L"\r\n";
        m_first = true;
    }

private:
    void Separate() {
        if (!m_first)
            m_text += m_plain ? L'\t' : L',';
        m_first = false;
    }
    std::wstring& m_text;
    bool m_plain;
    bool m_first = true;
};

bool Known(long type) {
    return type == PARAM_TYPE_STRING || type == PARAM_TYPE_BOOLEAN || type == PARAM_TYPE_NUMERIC;
}

// Flags depends on the type. For a boolean it is the state; for a number its low three bits are
// the decimals, so 3.14159 with Flags 2 gives "3.14". A number whose Flags equal kValueTextMarker
// shows its text instead. A missing value gives an empty cell.
std::wstring ValueCell(const CParameterInfo& p, const CSampleValue* v) {
    if (!v)
        return L"";
    switch (p.ParamType) {
    case PARAM_TYPE_BOOLEAN:
        return v->Flags ? TextOr(p.TrueText) : TextOr(p.FalseText);
    case PARAM_TYPE_NUMERIC:
        if (v->Flags != kValueTextMarker)
            return FormatFixed(v->Value, v->Flags & 7);
        return TextOr(v->ValueText);
    default:
        return TextOr(v->ValueText);
    }
}

std::wstring UnitsCell(const CParameterInfo& p, const CSampleValue* v) {
    // A number normally keeps its units in ValueText. With the marker that field is the value
    // itself, so there are no units to show.
    if (p.ParamType == PARAM_TYPE_NUMERIC && v && v->Flags != kValueTextMarker)
        return TextOr(v->ValueText);
    return L"";
}

// Frames are numbered by their signed distance from the reference: index 5 with reference 8 gives
// -3. A reference of -1 numbers them from 1.
std::wstring FrameCell(long index, long reference) {
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"%ld", static_cast<long>(static_cast<long long>(index) - reference));
    return buffer;
}

// With no reference sample the result is 0, which leaves sample times as recorded.
long ReferenceTime(const OwnedList<CSample>& samples, long reference) {
    const CSample* r = reference >= 0 ? samples.at(static_cast<size_t>(reference)) : nullptr;
    return r ? r->Time : 0;
}

std::wstring TimeCell(const CSample& s, long referenceTime) {
    return FormatSampleTime(
        static_cast<long>(static_cast<long long>(s.Time) - static_cast<long long>(referenceTime)));
}

void WriteParameterList(std::wstring& text, const OwnedList<CParameterInfo>& params,
                        const OwnedList<CSample>& samples, const SampleTableChoice& c) {
    const CSample& s = samples[static_cast<size_t>(c.SampleIndex)];
    LineWriter line(text, c.Separator);
    if (c.Time && c.Frame) {
        line.Cell(RecordText(kTextSampleTime));
        line.Cell(RecordText(kTextSampleTimeFormat));
        line.Own(TimeCell(s, ReferenceTime(samples, c.Reference)));
        line.End();
    }
    if (c.Frame) {
        line.Cell(RecordText(kTextFrameNumber));
        line.Own(FrameCell(c.SampleIndex, c.Reference));
        line.End();
    }
    for (size_t i = 0; i < params.size(); ++i) {
        const CParameterInfo& p = params[i];
        line.Cell(TextOr(p.Label));
        if (Known(p.ParamType)) {
            const CSampleValue* v = s.Values.at(i);
            line.Cell(ValueCell(p, v));
            line.Cell(UnitsCell(p, v));
        } else {
            // A parameter of an unknown type gets one unquoted empty cell and no units cell.
            line.Bare();
        }
        line.End();
    }
}

void WriteTable(std::wstring& text, const OwnedList<CParameterInfo>& params,
                const OwnedList<CSample>& samples, const SampleTableChoice& c) {
    LineWriter line(text, c.Separator);
    if (c.Time)
        line.Cell(RecordText(kTextSampleTime));
    if (c.Frame)
        line.Cell(RecordText(kTextFrameNumber));
    for (const auto& p : params)
        line.Cell(TextOr(p->Label));
    line.End();

    // The second heading row shows units, which are stored with the values, so they are taken from
    // the last sample of the range. Without that sample the numeric units stay empty.
    const CSample* last = c.Last >= 0 ? samples.at(static_cast<size_t>(c.Last)) : nullptr;
    if (c.Time)
        line.Cell(RecordText(kTextSampleTimeFormat));
    if (c.Frame)
        line.Cell(L" ");
    std::wstring before;
    for (size_t i = 0; i < params.size(); ++i) {
        const CParameterInfo& p = params[i];
        const CSampleValue* v = last ? last->Values.at(i) : nullptr;
        std::wstring cell;
        switch (p.ParamType) {
        case PARAM_TYPE_STRING:
            break;
        case PARAM_TYPE_BOOLEAN:
            cell = TextOr(p.FalseText) + L" - " + TextOr(p.TrueText);
            break;
        case PARAM_TYPE_NUMERIC:
            cell = UnitsCell(p, v);
            break;
        default:
            cell = before; // repeats the cell before it
            break;
        }
        line.Cell(cell);
        before = cell;
    }
    line.End();

    const size_t count = samples.size();
    // Without samples the two heading rows are the whole table. Leaving here also keeps the modulo
    // below from dividing by zero.
    if (count == 0)
        return;
    const long referenceTime = ReferenceTime(samples, c.Reference);
    // The samples form a ring, so First may lie after Last: with 5 samples, First 3 and Last 1,
    // the rows are 3, 4, 0, 1. Counting n limits the walk to one full round.
    size_t at = static_cast<size_t>(c.First);
    for (size_t n = 0; n < count; ++n) {
        const CSample& s = samples[at];
        if (c.Time)
            line.Own(TimeCell(s, referenceTime));
        if (c.Frame)
            line.Own(FrameCell(static_cast<long>(at), c.Reference));
        for (size_t i = 0; i < params.size(); ++i) {
            if (Known(params[i].ParamType))
                line.Cell(ValueCell(params[i], s.Values.at(i)));
            else
                line.Bare();
        }
        line.End();
        if (at == static_cast<size_t>(c.Last))
            break;
        at = (at + 1) % count;
    }
}

} // namespace

HRESULT ExportSampleTable(std::wstring& out, const OwnedList<CParameterInfo>& params,
                          const OwnedList<CSample>& samples, const SampleTableChoice& c) {
    const long count = static_cast<long>(samples.size());
    // The list needs an existing sample. The table accepts an empty recording, and its range is
    // checked only when there are samples.
    auto inside = [count](long i) { return i >= 0 && i < count; };
    if (c.Layout == 0 ? !inside(c.SampleIndex)
                      : (count > 0 && (!inside(c.First) || !inside(c.Last))))
        return E_INVALIDARG;
    try {
        // One buffer for the whole text, appended at once: a ring of 24000
        // samples never grows the caller's text cell by cell, and a failure
        // leaves it as it was.
        std::wstring text;
        if (c.Layout != 0)
            text.reserve(static_cast<size_t>(count) * params.size() * 10 / sizeof(wchar_t));
        if (c.Layout == 0)
            WriteParameterList(text, params, samples, c);
        else
            WriteTable(text, params, samples, c);
        out += text;
    } catch (const std::exception&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

} // namespace kvlink
