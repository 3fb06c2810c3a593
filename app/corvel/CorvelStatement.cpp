/*
 * Composes a SELECT from columns, clauses and order items, runs it through ODBC and fetches the
 * rows into buffers the caller supplies. Open comes first, then the Add calls, then Select or
 * Count; FetchRow follows Select, and Close drops the handle and the lists. Execute is the one way
 * to the driver for both kinds of query, and an error it can read there closes all connections, so
 * other statements must expect to find theirs down.
 */
#include "CorvelStatement.h"

#include "areas/kelvarin_ids.h"

#include <cstdarg>
#include <cstring>

CCorvelStatement::~CCorvelStatement() {
    if (m_opened)
        Close();
}

SQLRETURN CCorvelStatement::Open(CCorvelConnection* connection) {
    m_connection = connection;
    m_orderItems.clear();
    m_clause.Empty();
    m_parameters.clear();
    m_distinct = false;
    m_skip = 0;
    m_first = 0;
    Close();
    // Set even when no handle can be had: the null handle then makes Execute answer kNotReady, so
    // a caller that ignores this return value fails at Select.
    m_opened = true;
    if (!ConnectionUp()) {
        // A closed connection has released its statements already.
        m_stmt = SQL_NULL_HSTMT;
        return SQL_ERROR;
    }
    SQLRETURN rc = ::SQLAllocHandle(SQL_HANDLE_STMT, m_connection->Handle(), &m_stmt);
    if (!SQL_SUCCEEDED(rc))
        m_stmt = SQL_NULL_HSTMT;
    return rc;
}

// With the connection down there is no handle left to free, and 0 is returned. m_opened stays set,
// so a second Close, such as the destructor's, finds a null handle and does no harm. 2 means the
// driver refused to free the handle.
int CCorvelStatement::Close() {
    if (!m_opened || !ConnectionUp())
        return 0;
    CloseCursor();
    int result = 0;
    if (m_stmt != SQL_NULL_HSTMT) {
        if (!SQL_SUCCEEDED(::SQLFreeHandle(SQL_HANDLE_STMT, m_stmt)))
            result = 2;
        m_stmt = SQL_NULL_HSTMT;
    }
    m_bindings.clear();
    m_orderItems.clear();
    m_clause.Empty();
    m_parameters.clear();
    return result;
}

int CCorvelStatement::AddColumn(CCorvelColumnBinding binding) {
    // ODBC counts result columns from 1: the first binding gets 0 + 1 = 1. ComposeSelect lists the
    // expressions in this same order, which is what brings each value to its target.
    binding.columnNumber = static_cast<long>(m_bindings.size()) + 1;
    m_bindings.push_back(binding);
    return 0;
}

int CCorvelStatement::AddColumnLong(LPCSTR expression, SQLUINTEGER* target,
                                    SQLUINTEGER defaultValue) {
    CCorvelColumnBinding binding;
    binding.expression = expression;
    binding.cType = SQL_C_ULONG;
    binding.target = target;
    // The default is kept as raw bytes; WriteDefault copies them back by cType, so type and
    // default must be set as a pair.
    std::memcpy(binding.defaultValue, &defaultValue, sizeof(defaultValue));
    return AddColumn(binding);
}

int CCorvelStatement::AddColumnDouble(LPCSTR expression, double* target, double defaultValue) {
    CCorvelColumnBinding binding;
    binding.expression = expression;
    binding.cType = SQL_C_DOUBLE;
    binding.target = target;
    std::memcpy(binding.defaultValue, &defaultValue, sizeof(defaultValue));
    return AddColumn(binding);
}

// bufferLength counts the closing zero. A default text is cut to kDefaultSize - 1 characters.
int CCorvelStatement::AddColumnText(LPCSTR expression, char* target, long bufferLength,
                                    LPCSTR defaultText) {
    CCorvelColumnBinding binding;
    binding.expression = expression;
    binding.cType = SQL_C_CHAR;
    binding.target = target;
    binding.bufferLength = bufferLength;
    if (defaultText)
        ::lstrcpynA(reinterpret_cast<char*>(binding.defaultValue), defaultText,
                    CCorvelColumnBinding::kDefaultSize);
    return AddColumn(binding);
}

int CCorvelStatement::AddColumnTimestamp(LPCSTR expression, TIMESTAMP_STRUCT* target,
                                         const TIMESTAMP_STRUCT& defaultValue) {
    CCorvelColumnBinding binding;
    binding.expression = expression;
    binding.cType = SQL_C_TYPE_TIMESTAMP;
    binding.target = target;
    std::memcpy(binding.defaultValue, &defaultValue, sizeof(defaultValue));
    return AddColumn(binding);
}

// The text is a printf format: a literal percent sign must be doubled, as in LIKE 'A%%'. The blank
// put in front lets pieces be added without minding the gaps.
int CCorvelStatement::AddClause(LPCSTR format, ...) {
    CString piece;
    va_list args;
    va_start(args, format);
    piece.FormatV(format, args);
    va_end(args);
    m_clause += " ";
    m_clause += piece;
    return 0;
}

int CCorvelStatement::AddOrderBy(const CString& item) {
    m_orderItems.push_back(item);
    return 0;
}

// Parameters fill the question marks of the clause from left to right, so the Add calls must come
// in that order.
void CCorvelStatement::AddParameterText(const CString& value) {
    Parameter parameter;
    parameter.cType = SQL_C_CHAR;
    parameter.text = value;
    m_parameters.push_back(parameter);
}

void CCorvelStatement::AddParameterLong(long value) {
    Parameter parameter;
    parameter.cType = SQL_C_SLONG;
    parameter.number = static_cast<SQLINTEGER>(value);
    m_parameters.push_back(parameter);
}

void CCorvelStatement::AddParameterTimestamp(const TIMESTAMP_STRUCT& value) {
    Parameter parameter;
    parameter.cType = SQL_C_TYPE_TIMESTAMP;
    parameter.timestamp = value;
    // The parameter is bound without decimals; a fraction left here could make the driver reject
    // the value.
    parameter.timestamp.fraction = 0;
    m_parameters.push_back(parameter);
}

// With m_first 10, m_skip 20, columns A and B, clause "from T" and order item A, the result is,
// extra blanks aside, SELECT FIRST 10 SKIP 20 A , B from T ORDER BY A. A zero m_first or m_skip
// leaves its phrase out.
CString CCorvelStatement::ComposeSelect() const {
    CString sql("SELECT ");
    if (m_distinct)
        sql += " DISTINCT ";
    CString piece;
    if (m_first > 0) {
        piece.Format(" FIRST %ld ", m_first);
        sql += piece;
    }
    if (m_skip > 0) {
        piece.Format(" SKIP %ld ", m_skip);
        sql += piece;
    }
    bool firstColumn = true;
    for (const CCorvelColumnBinding& binding : m_bindings) {
        if (!firstColumn)
            sql += " , ";
        sql += binding.expression;
        firstColumn = false;
    }
    sql += m_clause;
    bool firstItem = true;
    for (const CString& item : m_orderItems) {
        sql += firstItem ? " ORDER BY " : " , ";
        sql += item;
        firstItem = false;
    }
    return sql;
}

int CCorvelStatement::Select() {
    if (!m_opened)
        return 1;
    if (Execute(ComposeSelect()) != kExecuted)
        return 1;
    // The columns are bound after the query has run and before the first fetch. The driver keeps
    // the address of each lengthIndicator inside m_bindings, so no column may be added until the
    // fetching is over: a growing vector would move them.
    for (CCorvelColumnBinding& binding : m_bindings) {
        SQLRETURN rc =
            ::SQLBindCol(m_stmt, static_cast<SQLUSMALLINT>(binding.columnNumber), binding.cType,
                         binding.target, binding.bufferLength, &binding.lengthIndicator);
        if (!SQL_SUCCEEDED(rc))
            return 1;
    }
    return 0;
}

bool CCorvelStatement::BindParameters() {
    SQLUSMALLINT number = 0;
    for (Parameter& parameter : m_parameters) {
        ++number;
        // Stays an error for a type the switch does not know, so such a parameter stops the query.
        SQLRETURN rc = SQL_ERROR;
        switch (parameter.cType) {
        case SQL_C_CHAR:
            parameter.indicator = parameter.text.GetLength();
            // For "ABC" the indicator is 3 and the buffer length 4, with the closing zero. An
            // empty text is declared with size 1, since a VARCHAR of size 0 can be refused.
            rc = ::SQLBindParameter(
                m_stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                static_cast<SQLULEN>(parameter.text.GetLength() ? parameter.text.GetLength() : 1),
                0, const_cast<char*>(static_cast<LPCSTR>(parameter.text)),
                parameter.text.GetLength() + 1, &parameter.indicator);
            break;
        case SQL_C_SLONG:
            // Fixed-size types need no length; the 0 only has to differ from SQL_NULL_DATA, which
            // would send a NULL.
            parameter.indicator = 0;
            rc = ::SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                    &parameter.number, 0, &parameter.indicator);
            break;
        // 19 is the length of yyyy-mm-dd hh:mm:ss, a timestamp without fraction.
        case SQL_C_TYPE_TIMESTAMP:
            parameter.indicator = 0;
            rc = ::SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP,
                                    SQL_TYPE_TIMESTAMP, 19, 0, &parameter.timestamp, 0,
                                    &parameter.indicator);
            break;
        }
        if (!SQL_SUCCEEDED(rc))
            return false;
    }
    return true;
}

void CCorvelStatement::FreeHandle() {
    if (m_stmt != SQL_NULL_HSTMT)
        ::SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    m_stmt = SQL_NULL_HSTMT;
}

int CCorvelStatement::Execute(const CString& sql) {
    if (!m_opened)
        return kNotReady;
    if (!ConnectionUp()) {
        // The disconnect released the handle on the driver's side.
        m_stmt = SQL_NULL_HSTMT;
        return kNotReady;
    }
    if (m_stmt == SQL_NULL_HSTMT)
        return kNotReady;
    // When a parameter cannot be bound, the text is not sent; the error goes the same way as a
    // failed query, with the details read from the handle.
    SQLRETURN rc =
        BindParameters()
            ? ::SQLExecDirect(
                  m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(static_cast<LPCSTR>(sql))),
                  sql.GetLength())
            : SQL_ERROR;
    CStringArray states, messages;
    if (CCorvelConnection::CheckSQLResult(rc, m_stmt, SQL_HANDLE_STMT, states, messages))
        return kExecuted;
    if (states.GetSize() == 0) {
        // Nothing tells what went wrong: this statement fails, the link is
        // not taken as lost.
        CloseCursor();
        return kRefusedSilently;
    }
    // The own handle is freed while its connection still stands; after CloseAllConnections it
    // would no longer be valid. The states and messages were copied out before, so they can still
    // be shown.
    FreeHandle();
    CCorvelConnection::CloseAllConnections();
    // 08S01 is the ODBC state for a failed communication link. It gets a text of its own; for
    // other states the driver's first message is appended.
    if (states[0].CompareNoCase("08S01") == 0) {
        CString text;
        text.LoadString(IDS_CORVEL_CONNECTION_LOST);
        AfxMessageBox(text, MB_OK);
        return kLinkLost;
    }
    CString text;
    text.LoadString(IDS_CORVEL_CONNECTION_ERROR);
    text += messages[0];
    AfxMessageBox(text, MB_OK);
    return kRefused;
}

// Writes as many bytes as the type's target holds: 4 for a long, 8 for a double, a whole
// TIMESTAMP_STRUCT, or a text cut to its buffer.
void CCorvelStatement::WriteDefault(CCorvelColumnBinding& binding) {
    switch (binding.cType) {
    case SQL_C_CHAR:
        if (binding.bufferLength > 0)
            ::lstrcpynA(static_cast<char*>(binding.target),
                        reinterpret_cast<const char*>(binding.defaultValue), binding.bufferLength);
        break;
    case SQL_C_DOUBLE:
        std::memcpy(binding.target, binding.defaultValue, 8);
        break;
    case SQL_C_TYPE_TIMESTAMP:
        std::memcpy(binding.target, binding.defaultValue, sizeof(TIMESTAMP_STRUCT));
        break;
    case SQL_C_ULONG:
        std::memcpy(binding.target, binding.defaultValue, 4);
        break;
    }
}

CCorvelStatement::FetchResult CCorvelStatement::FetchRow() {
    if (!m_opened || m_stmt == SQL_NULL_HSTMT || !ConnectionUp())
        return kFetchFailed;
    // Clears what the previous row left, so that after the last row the targets hold the defaults
    // and not old values.
    for (CCorvelColumnBinding& binding : m_bindings)
        WriteDefault(binding);
    SQLRETURN rc = ::SQLFetch(m_stmt);
    if (SQL_SUCCEEDED(rc)) {
        // A NULL column keeps its default whatever the target held: the
        // cursor library copies its own buffer over it.
        for (CCorvelColumnBinding& binding : m_bindings)
            if (binding.lengthIndicator == SQL_NULL_DATA)
                WriteDefault(binding);
        return kFetched;
    }
    return rc == SQL_NO_DATA ? kEndOfRows : kFetchFailed;
}

// Counts by the clause and its parameters alone: m_first, m_skip, m_distinct and the order items
// play no part. With m_first 10 and 250 matching rows the answer is 250.
long CCorvelStatement::Count() {
    CString sql("SELECT COUNT(*) ");
    sql += m_clause;
    if (Execute(sql) != kExecuted)
        return kCountFailed;
    // Read through a bound column: the cursor library serves bound columns.
    SQLUINTEGER count = 0;
    SQLLEN indicator = 0;
    long result = kCountFailed;
    if (SQL_SUCCEEDED(::SQLBindCol(m_stmt, 1, SQL_C_ULONG, &count, 0, &indicator)) &&
        SQL_SUCCEEDED(::SQLFetch(m_stmt)) && indicator != SQL_NULL_DATA)
        result = static_cast<long>(count);
    // Needed on success and failure alike: count and indicator are locals that must not stay
    // bound, and an open cursor would make the next query on this handle fail.
    CloseCursor();
    return result;
}

// Readies the handle for another query by closing the cursor and releasing columns and parameters
// on the driver's side. m_bindings and m_parameters stay, so Select can follow Count without
// adding them again. Only the last call decides the result.
int CCorvelStatement::CloseCursor() {
    if (!m_opened || m_stmt == SQL_NULL_HSTMT)
        return 0;
    ::SQLFreeStmt(m_stmt, SQL_CLOSE);
    ::SQLFreeStmt(m_stmt, SQL_UNBIND);
    return SQL_SUCCEEDED(::SQLFreeStmt(m_stmt, SQL_RESET_PARAMS)) ? 0 : 1;
}

void CCorvelStatement::TimestampToDateTime(COleDateTime& dateTime,
                                           const TIMESTAMP_STRUCT& timestamp) {
    // All fields zero stands for no date, as a zero default leaves it for a NULL column; the
    // result is then marked invalid. The fraction is not looked at.
    if (!timestamp.year && !timestamp.month && !timestamp.day && !timestamp.hour &&
        !timestamp.minute && !timestamp.second) {
        dateTime = COleDateTime();
        dateTime.SetStatus(COleDateTime::invalid);
        return;
    }
    dateTime.SetDateTime(timestamp.year, timestamp.month, timestamp.day, timestamp.hour,
                         timestamp.minute, timestamp.second);
}
