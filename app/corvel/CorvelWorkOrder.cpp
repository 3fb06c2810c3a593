#include "CorvelWorkOrder.h"

#include "CorvelOrder.h"
#include "CorvelRow.h"
#include "CorvelStatement.h"

#include <memory>

namespace {
void SetText(BSTR* text, const CString& value) {
    if (!text)
        return;
    const int length = ::MultiByteToWideChar(CP_ACP, 0, value, value.GetLength(), nullptr, 0);
    BSTR result = ::SysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (result && length > 0)
        ::MultiByteToWideChar(CP_ACP, 0, value, value.GetLength(), result, length);
    *text = result;
}
} // namespace

CCorvelDB_IWorkOrder::~CCorvelDB_IWorkOrder() {
    Close();
}

int CCorvelDB_IWorkOrder::Open() {
    if (m_connection.IsConnected())
        return 0;
    const int code = m_connection.Connect(true);
    if (code == 0)
        m_openedHere = true;
    m_linePosition = 0;
    m_historyPosition = 0;
    return code;
}

void CCorvelDB_IWorkOrder::Close() {
    m_current.Reset();
    m_linePosition = 0;
    m_historyPosition = 0;
    m_lines.clear();
    m_history.clear();
    m_connection.Disconnect();
    m_openedHere = false;
}

bool CCorvelDB_IWorkOrder::ReadList(Walk walk, long orderHandle) {
    std::vector<CCorvelLineItem>& list = walk == Walk::Lines ? m_lines : m_history;
    CCorvelOrderRecord order;
    {
        // A query object of its own turns the handle into the RO.
        CCorvelDB_IOrder orders;
        if (orders.Open() != 0 || orders.GetByHandle(orderHandle) != 0)
            return false;
        order = orders.Current();
    }
    if (!m_openedHere)
        Open();
    auto row = std::make_unique<CCorvelRow>();
    CCorvelRow& r = *row;
    const TIMESTAMP_STRUCT zero = {};
    const int n = CCorvelRow::kTextSize;
    const bool history = walk == Walk::History;
    CCorvelStatement s;
    s.Open(&m_connection);
    s.AddColumnLong("ROH.ROID", &r.rohRoId, 0);
    s.AddColumnText("ROH.TECH", r.rohTech, n, "");
    s.AddColumnLong("ROH.VEHID", &r.rohVehId, 0);
    s.AddColumnTimestamp("ROH.CREATEDATE", &r.rohCreateDate, zero);
    s.AddColumnLong("ROH.ODOMETERIN", &r.rohOdometerIn, 0);
    s.AddColumnText("ROH.AUTHOR", r.rohAuthor, n, "");
    s.AddColumnText("ROH.RONOTE", r.rohRoNote, n, "");
    s.AddColumnLong("ROITEM.ROID", &r.itemRoId, 0);
    s.AddColumnLong("ROITEM.SEQNUM", &r.itemSeqNum, 0);
    s.AddColumnText("ROITEM.DESCRIPTION", r.itemDescription, n, "");
    if (history)
        s.AddColumnText("ROITEM.MFG", r.itemMfg, n, "");
    s.AddColumnDouble("ROITEM.QTY", &r.itemQty, 0.0);
    s.AddColumnText("ROITEM.TECH", r.itemTech, n, "");
    s.AddColumnDouble("ROITEM.PRICE", &r.itemPrice, 0.0);
    s.AddColumnText("ROITEM.ITEM", r.itemItem, n, "");
    s.AddColumnText("ROITEM.ITEMTYPE", r.itemItemType, n, "");
    s.AddColumnDouble("ROITEM.TOTALCOST", &r.itemTotalCost, 0.0);
    s.AddColumnDouble("ROITEM.BILLEDHRS", &r.itemBilledHrs, 0.0);
    s.AddColumnLong("ROITEM.INDENTLEVEL", &r.itemIndentLevel, 0);
    s.AddColumnText("ROITEM.NOTE", r.itemNote, n, "");
    if (history)
        s.AddColumnText("EMPLOYEE.NAME", r.empName, n, "");
    s.AddColumnText("EMPLOYEE.EMPCODE", r.empEmpCode, n, "");
    s.AddColumnLong("EMPLOYEE.EMPLOYEEID", &r.empEmployeeId, 0);
    if (history) {
        s.AddColumnText("MFG.MFG", r.mfgMfg, n, "");
        s.AddColumnText("MFG.MFGNAME", r.mfgMfgName, n, "");
    }
    s.AddClause("FROM ROH");
    s.AddClause("LEFT JOIN ROITEM ON ROH.ROID=ROITEM.ROID ");
    s.AddClause("LEFT JOIN EMPLOYEE ON ROH.TECH=EMPLOYEE.EMPCODE ");
    if (history) {
        s.AddClause("LEFT JOIN MFG ON ROITEM.MFG=MFG.MFG ");
        s.AddClause("WHERE ROH.VEHID = ?");
        s.AddParameterLong(order.vehicleId);
        s.AddClause("ORDER BY ROITEM.ROID,ROITEM.SEQNUM ");
    } else {
        s.AddClause("WHERE ROH.ROID = ?");
        s.AddParameterLong(order.roId);
        s.AddClause("ORDER BY ROITEM.ROID,ROITEM.ITEMTYPE,ROITEM.SEQNUM ");
    }
    if (s.Select() != 0) {
        s.Close();
        return false;
    }
    long lineNumber = 1;
    long previousRoId = -1;
    while (s.Fetch()) {
        const long roId = static_cast<long>(r.rohRoId);
        CCorvelLineItem line;
        if (history)
            line.FromHistoryRow(r, lineNumber, roId != previousRoId);
        else
            line.FromLineRow(r, lineNumber, roId != previousRoId);
        list.push_back(line);
        ++lineNumber;
        previousRoId = roId;
    }
    s.Close();
    return true;
}

long CCorvelDB_IWorkOrder::GetFirst(long orderHandle) {
    m_current.Reset();
    m_linePosition = 0;
    m_lines.clear();
    if (!ReadList(Walk::Lines, orderHandle)) {
        m_lines.clear();
        return 0;
    }
    return GetNext();
}

long CCorvelDB_IWorkOrder::GetNext() {
    if (m_linePosition >= m_lines.size())
        return 0;
    m_current = m_lines[m_linePosition++];
    return m_current.lineNumber;
}

long CCorvelDB_IWorkOrder::GetFirstHistRec(long orderHandle, BSTR* text) {
    m_historyPosition = 0;
    m_history.clear();
    if (!ReadList(Walk::History, orderHandle)) {
        m_history.clear();
        return 0;
    }
    return GetNextHistRec(text);
}

long CCorvelDB_IWorkOrder::GetNextHistRec(BSTR* text) {
    if (m_historyPosition >= m_history.size()) {
        SetText(text, CString());
        return 0;
    }
    const CCorvelLineItem& line = m_history[m_historyPosition++];
    SetText(text, line.HistoryText());
    return line.lineNumber;
}
