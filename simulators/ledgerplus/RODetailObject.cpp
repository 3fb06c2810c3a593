#include "LedgerObjects.h"

namespace kvledgerplus {

Line* RODetailObject::CurrentLine(Scenario& scenario) {
    RepairOrder* ro = scenario.FindByHandle(m_ro);
    return ro && m_line < ro->lines.size() ? &ro->lines[m_line] : nullptr;
}

template <class Value, class Read> HRESULT RODetailObject::OnLine(int slot, Value* out, Read read) {
    if (!out)
        return E_POINTER;
    *out = Value{};
    return Answer(Object::Detail, slot, L"", [&](Scenario& s) -> HRESULT {
        if (Line* line = CurrentLine(s))
            return read(*line, out);
        return S_OK;
    });
}

STDMETHODIMP RODetailObject::Open(long roNumber, long* found) {
    if (!found)
        return E_POINTER;
    *found = 0;
    return Answer(Object::Detail, 7, Number(roNumber), [&](Scenario& s) {
        const RepairOrder* ro = s.FindByNumberOrHandle(roNumber);
        m_ro = ro ? ro->handle : 0;
        m_line = 0;
        *found = ro && !ro->lines.empty() ? 1 : 0;
        return S_OK;
    });
}

STDMETHODIMP RODetailObject::MoveNext(long* more) {
    if (!more)
        return E_POINTER;
    *more = 0;
    return Answer(Object::Detail, 8, L"", [&](Scenario& s) {
        const RepairOrder* ro = s.FindByHandle(m_ro);
        if (ro && m_line < ro->lines.size())
            ++m_line;
        *more = ro && m_line < ro->lines.size() ? 1 : 0;
        return S_OK;
    });
}

STDMETHODIMP RODetailObject::SendTechnicianNote(BSTR sender, BSTR recipient, BSTR message) {
    return Answer(Object::Detail, 9,
                  Quote(sender) + L"," + Quote(recipient) + L"," + Quote(message),
                  [](Scenario&) { return S_OK; });
}

HRESULT RODetailObject::Technician(int slot, int index, long* id) {
    return OnLine(slot, id, [index](Line& line, long* out) {
        *out = line.technicians[index];
        return S_OK;
    });
}

STDMETHODIMP RODetailObject::GetDescription(BSTR* text) {
    return OnLine(10, text, [](Line& line, BSTR* out) { return PutText(out, line.description); });
}

STDMETHODIMP RODetailObject::GetQuantity(float* value) {
    return OnLine(11, value, [](Line& line, float* out) {
        *out = line.quantity;
        return S_OK;
    });
}

STDMETHODIMP RODetailObject::GetSalePrice(CY* amount) {
    return OnLine(18, amount, [](Line& line, CY* out) {
        out->int64 = line.salePrice;
        return S_OK;
    });
}

STDMETHODIMP RODetailObject::GetPartNumber(BSTR* text) {
    return OnLine(19, text, [](Line& line, BSTR* out) { return PutText(out, line.partNumber); });
}

STDMETHODIMP RODetailObject::GetLineType(long* type) {
    return OnLine(20, type, [](Line& line, long* out) {
        *out = line.type;
        return S_OK;
    });
}

STDMETHODIMP RODetailObject::GetLineCode(BSTR* text) {
    return OnLine(21, text, [](Line& line, BSTR* out) { return PutText(out, line.code); });
}

STDMETHODIMP RODetailObject::GetCoreFlag(long* flag) {
    return OnLine(22, flag, [](Line& line, long* out) {
        *out = line.coreFlag;
        return S_OK;
    });
}

STDMETHODIMP RODetailObject::GetOtherAmount(CY* amount) {
    return OnLine(23, amount, [](Line& line, CY* out) {
        out->int64 = line.otherAmount;
        return S_OK;
    });
}

STDMETHODIMP RODetailObject::GetLaborHours(float* value) {
    return OnLine(24, value, [](Line& line, float* out) {
        *out = line.laborHours;
        return S_OK;
    });
}

STDMETHODIMP RODetailObject::GetInventory(float* value) {
    return OnLine(25, value, [](Line& line, float* out) {
        *out = line.inventory;
        return S_OK;
    });
}

STDMETHODIMP RODetailObject::GetSymptom(BSTR* text) {
    return OnLine(26, text, [](Line& line, BSTR* out) { return PutText(out, line.symptom); });
}

STDMETHODIMP RODetailObject::GetNoteText(BSTR* text) {
    return OnLine(27, text, [](Line& line, BSTR* out) { return PutText(out, line.noteText); });
}

STDMETHODIMP RODetailObject::GetNoteId(long* id) {
    return OnLine(31, id, [](Line& line, long* out) {
        *out = line.noteId;
        return S_OK;
    });
}

STDMETHODIMP RODetailObject::GetPrintFlag(long* flag) {
    return OnLine(32, flag, [](Line& line, long* out) {
        *out = line.printFlag;
        return S_OK;
    });
}

STDMETHODIMP RODetailObject::WriteNote(long noteId, BSTR text, long printFlag) {
    const std::wstring value = text ? text : L"";
    return Answer(Object::Detail, 28,
                  Number(noteId) + L"," + Quote(text) + L"," + Number(printFlag),
                  [&](Scenario& s) -> HRESULT {
                      RepairOrder* ro = s.FindByHandle(m_ro);
                      const HRESULT invalid =
                          MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, LedgerInvalidParameters);
                      if (!ro)
                          return invalid;
                      if (noteId == 0) {
                          long next = 1;
                          for (const Line& line : ro->lines)
                              next = std::max(next, line.noteId + 1);
                          Line note;
                          note.type = 5;
                          note.noteId = next;
                          note.noteText = value;
                          note.printFlag = printFlag;
                          ro->lines.push_back(note);
                          return S_OK;
                      }
                      for (auto line = ro->lines.begin(); line != ro->lines.end(); ++line) {
                          if (line->noteId != noteId)
                              continue;
                          if (value.empty() && printFlag == 0)
                              ro->lines.erase(line);
                          else
                              line->noteText = value, line->printFlag = printFlag;
                          return S_OK;
                      }
                      // A note the server no longer has.
                      return invalid;
                  });
}

STDMETHODIMP RODetailObject::GetFirstHistoryRecord(long roId, BSTR* text) {
    if (!text)
        return E_POINTER;
    *text = nullptr;
    return Answer(Object::Detail, 29, Number(roId), [&](Scenario& s) {
        m_history.clear();
        m_record = 0;
        const RepairOrder* ro = s.FindByNumberOrHandle(roId);
        const long key = ro ? ro->handle : roId;
        for (auto [at, end] = s.history.equal_range(key); at != end; ++at)
            m_history.push_back(at->second);
        if (ro && m_history.empty())
            for (auto [at, end] = s.history.equal_range(ro->number); at != end; ++at)
                m_history.push_back(at->second);
        return m_record < m_history.size() ? PutText(text, m_history[m_record++]) : S_OK;
    });
}

STDMETHODIMP RODetailObject::GetNextHistoryRecord(BSTR* text) {
    if (!text)
        return E_POINTER;
    *text = nullptr;
    return Answer(Object::Detail, 30, L"", [&](Scenario&) {
        return m_record < m_history.size() ? PutText(text, m_history[m_record++]) : S_OK;
    });
}

} // namespace kvledgerplus
