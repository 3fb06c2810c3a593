/*
 * Reads the shop's own record with one query on the DEALER table. Initialize connects if need be,
 * lets the statement write the columns into a row buffer and copies them from there into the
 * record, which callers read through Record(). The connection stays up afterwards, until Close
 * drops it together with the record.
 */
#include "CorvelShopData.h"

#include "CorvelRow.h"
#include "CorvelStatement.h"

CCorvelDB_IShopData::~CCorvelDB_IShopData() {
    Close();
}

// Callers that hold the reference from Record() see empty fields from here on.
void CCorvelDB_IShopData::Close() {
    m_record.Empty();
    m_connection.Disconnect();
    m_openedHere = false;
}

int CCorvelDB_IShopData::Initialize() {
    if (!m_connection.IsConnected()) {
        int code = m_connection.Connect(true);
        if (code != 0)
            return code;
        m_openedHere = true;
    }
    // The row holds some forty texts of 1024 bytes, too much to put on the stack lightly. It is
    // declared before the statement and so outlives the bindings that point into it.
    auto row = std::make_unique<CCorvelRow>();
    CCorvelStatement statement;
    statement.Open(&m_connection);
    struct Column {
        const char* expression;
        char* target;
    } columns[] = {
        {"DEALER.NAME", row->dealerName},
        {"DEALER.ADDRESS1", row->dealerAddress1},
        {"DEALER.ADDRESS2", row->dealerAddress2},
        {"DEALER.CITY", row->dealerCity},
        {"DEALER.STATE", row->dealerState},
        {"DEALER.ZIP", row->dealerZip},
        {"DEALER.PHONE", row->dealerPhone},
        {"DEALER.OWNERNAME", row->dealerOwnerName},
        {"DEALER.HEADERLINE1", row->dealerHeaderLine1},
        {"DEALER.HEADERLINE2", row->dealerHeaderLine2},
        {"DEALER.HEADERLINE3", row->dealerHeaderLine3},
    };
    // Each pair keeps an expression next to its buffer, so a new column needs one line in the
    // table and one copy below.
    for (const Column& column : columns)
        statement.AddColumnText(column.expression, column.target, CCorvelRow::kTextSize, "");
    statement.AddClause("from DEALER ");
    // Stands unless Select succeeds; the record is written only after that, so a failed query
    // leaves its earlier content.
    int result = 1;
    if (statement.Select() == 0) {
        // An empty table leaves the defaults: the record still stands.
        statement.Fetch();
        // A fixed number, not a column of the table.
        m_record.shopNumber = "1";
        m_record.shopName = row->dealerName;
        m_record.street = CString(row->dealerAddress1) + row->dealerAddress2;
        m_record.city = row->dealerCity;
        m_record.state = row->dealerState;
        m_record.zipCode = row->dealerZip;
        m_record.phoneNumber = row->dealerPhone;
        m_record.faxNumber.Empty();
        m_record.license1.Empty();
        m_record.license2.Empty();
        m_record.slogan =
            CString(row->dealerHeaderLine1) + row->dealerHeaderLine2 + row->dealerHeaderLine3;
        m_record.comment.Empty();
        m_record.managerName = row->dealerOwnerName;
        m_record.managerTitle.Empty();
        result = 0;
    }
    statement.Close();
    return result;
}
