// One ODBC statement on a Corvel connection: a SELECT described piece by
// piece (columns bound to a row, clause text, ORDER BY items, DISTINCT,
// FIRST and SKIP, marker values), composed, executed and fetched.
#pragma once

#include "Corvel.h"
#include "CorvelColumnBinding.h"

#include "kvui/COleDateTime.h"

#include <deque>

class CCorvelStatement {
public:
    // Results of Execute.
    enum ExecuteResult {
        kExecuted = 0,
        kNotReady = 1,       // never opened, no handle, or the connection is closed
        kLinkLost = 2,       // refused with "08S01": every connection closed
        kRefused = 3,        // refused with another state: every connection closed
        kRefusedSilently = 5 // refused without any diagnostic record
    };
    // Results of FetchRow.
    enum FetchResult { kFetched = 0, kEndOfRows = 1, kFetchFailed = 2 };
    // Count's answer when the count could not be read.
    static constexpr long kCountFailed = -1;

    CCorvelStatement() = default;
    virtual ~CCorvelStatement();
    CCorvelStatement(const CCorvelStatement&) = delete;
    CCorvelStatement& operator=(const CCorvelStatement&) = delete;

    // Starts a new query on the connection; the allocation's ODBC code.
    SQLRETURN Open(CCorvelConnection* connection);
    // 2 when freeing the handle failed, else 0.
    int Close();

    int AddColumn(CCorvelColumnBinding binding);
    int AddColumnLong(LPCSTR expression, SQLUINTEGER* target, SQLUINTEGER defaultValue);
    int AddColumnDouble(LPCSTR expression, double* target, double defaultValue);
    int AddColumnText(LPCSTR expression, char* target, long bufferLength, LPCSTR defaultText);
    int AddColumnTimestamp(LPCSTR expression, TIMESTAMP_STRUCT* target,
                           const TIMESTAMP_STRUCT& defaultValue);
    // Appends a blank and the formatted text to the clause. Values from
    // outside never go here: they are markers with a parameter each.
    int AddClause(LPCSTR format, ...);
    int AddOrderBy(const CString& item);
    // The value of the next marker of the clause, in marker order; bound
    // again before every execution.
    void AddParameterText(const CString& value);
    void AddParameterLong(long value);
    void AddParameterTimestamp(const TIMESTAMP_STRUCT& value);
    void SetDistinct(bool distinct) { m_distinct = distinct; }
    void SetFirst(long first) { m_first = first; }
    void SetSkip(long skip) { m_skip = skip; }

    // The SELECT text of the columns, clause, order items and options.
    CString ComposeSelect() const;
    // 0 when executed and bound, 1 on any failure.
    int Select();
    int Execute(const CString& sql);
    // Writes every column's default, then fetches the next row.
    FetchResult FetchRow();
    bool Fetch() { return FetchRow() == kFetched; }
    // The rows the clause selects, or kCountFailed.
    long Count();
    // 1 when resetting the markers failed, else 0.
    int CloseCursor();

    static void TimestampToDateTime(COleDateTime& dateTime, const TIMESTAMP_STRUCT& timestamp);

    bool IsOpened() const { return m_opened; }
    SQLHSTMT Handle() const { return m_stmt; }
    int ColumnCount() const { return static_cast<int>(m_bindings.size()); }
    const CString& Clause() const { return m_clause; }

private:
    struct Parameter {
        SQLSMALLINT cType = SQL_C_CHAR;
        CString text;
        SQLINTEGER number = 0;
        TIMESTAMP_STRUCT timestamp = {};
        SQLLEN indicator = 0;
    };

    bool ConnectionUp() const { return m_connection && m_connection->IsConnected(); }
    bool BindParameters();
    static void WriteDefault(CCorvelColumnBinding& binding);
    // The handle after a refusal: freed here, before the connections close.
    void FreeHandle();

    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    bool m_opened = false;
    CCorvelConnection* m_connection = nullptr;
    // Deques: the driver keeps the addresses of indicators and values.
    std::deque<CCorvelColumnBinding> m_bindings;
    std::deque<Parameter> m_parameters;
    CString m_clause;
    std::deque<CString> m_orderItems;
    bool m_distinct = false;
    long m_skip = 0;
    long m_first = 0;
};
