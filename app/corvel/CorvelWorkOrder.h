// The lines of a repair order and the history of its vehicle from the
// partner database; the RO is named by its handle.
#pragma once

#include "Corvel.h"
#include "CorvelLineItem.h"

#include <oleauto.h>

#include <vector>

class CCorvelDB_IWorkOrder {
public:
    CCorvelDB_IWorkOrder() = default;
    virtual ~CCorvelDB_IWorkOrder();
    CCorvelDB_IWorkOrder(const CCorvelDB_IWorkOrder&) = delete;
    CCorvelDB_IWorkOrder& operator=(const CCorvelDB_IWorkOrder&) = delete;

    int Open();
    void Close();
    // The first line's number (then the current line item), 0 when the RO
    // has no line or cannot be read.
    long GetFirst(long orderHandle);
    // The next line's number, 0 after the last (the current line stays).
    long GetNext();
    // Reads the history of the RO's vehicle, then as GetNextHistRec; the
    // text is the caller's to free, untouched when the RO cannot be read.
    long GetFirstHistRec(long orderHandle, BSTR* text);
    // The next history line's number and text; 0 and an empty text at the end.
    long GetNextHistRec(BSTR* text);
    long QueryFlag() { return 0; }
    // The partner database is read only: these accept and change nothing.
    long WriteText(const CString&, const CString&, const CString&) { return 0; }
    long WriteNote(long, const CString&, long) { return 0; }
    const CCorvelLineItem& Current() const { return m_current; }

private:
    enum class Walk { Lines, History };
    // Reads the RO's lines or its vehicle's history into their list;
    // false when the RO cannot be read or the statement failed.
    bool ReadList(Walk walk, long orderHandle);

    CCorvelLineItem m_current;
    CCorvelConnection m_connection;
    bool m_openedHere = false;
    size_t m_linePosition = 0;
    std::vector<CCorvelLineItem> m_lines;
    size_t m_historyPosition = 0;
    std::vector<CCorvelLineItem> m_history;
};
