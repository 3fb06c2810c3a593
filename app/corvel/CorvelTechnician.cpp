#include "CorvelTechnician.h"

#include "CorvelRow.h"
#include "CorvelStatement.h"

#include <memory>
#include <mutex>

namespace {
// Every technician met since start-up; the RO retrieval worker fills it
// while the UI thread may look entries up, so each use holds the lock.
struct TechnicianList {
    std::mutex lock;
    std::vector<CCorvelTechnicianRecord> entries;
};

TechnicianList& Technicians() {
    static TechnicianList list;
    return list;
}

long FindLocked(const TechnicianList& list, long employeeId) {
    for (const CCorvelTechnicianRecord& entry : list.entries)
        if (entry.employeeId == employeeId)
            return entry.number;
    return 0;
}

CString PaddedCode(LPCSTR code) {
    CString padded(code);
    while (padded.GetLength() < 4)
        padded += ' ';
    return padded;
}
} // namespace

CCorvelDB_ITechnician::~CCorvelDB_ITechnician() {
    Close();
}

int CCorvelDB_ITechnician::Open() {
    if (m_connection.IsConnected())
        return 0;
    int code = m_connection.Connect(true);
    if (code == 0)
        m_openedHere = true;
    return code;
}

void CCorvelDB_ITechnician::Close() {
    m_current.Reset();
    m_cursor = 0;
    m_numbers.clear();
    m_connection.Disconnect();
    m_openedHere = false;
}

long CCorvelDB_ITechnician::GetFirst() {
    m_current.Reset();
    m_cursor = 0;
    m_numbers.clear();
    auto row = std::make_unique<CCorvelRow>();
    CCorvelStatement statement;
    statement.Open(&m_connection);
    statement.AddColumnLong("EMPLOYEE.EMPLOYEEID", &row->empEmployeeId, 0);
    statement.AddColumnText("EMPLOYEE.EMPCODE", row->empEmpCode, CCorvelRow::kTextSize, "");
    statement.AddColumnText("EMPLOYEE.NAME", row->empName, CCorvelRow::kTextSize, "");
    statement.AddClause("from EMPLOYEE ");
    statement.AddClause("ORDER BY EMPLOYEE.NAME ");
    if (statement.Select() != 0) {
        statement.Close();
        return 0;
    }
    {
        TechnicianList& list = Technicians();
        std::lock_guard<std::mutex> hold(list.lock);
        while (statement.Fetch()) {
            const long employeeId = static_cast<long>(row->empEmployeeId);
            long number = FindLocked(list, employeeId);
            if (number == 0) {
                CCorvelTechnicianRecord entry;
                entry.employeeId = employeeId;
                entry.number = static_cast<long>(list.entries.size()) + 1;
                entry.kind = CCorvelTechnicianRecord::kKindDatabase;
                list.entries.push_back(entry);
                number = entry.number;
            }
            // Each read brings the names and codes up to date; the number
            // stays what it was.
            CCorvelTechnicianRecord& entry = list.entries[static_cast<size_t>(number - 1)];
            entry.name = row->empName;
            entry.secondName.Empty();
            entry.code = PaddedCode(row->empEmpCode);
            m_numbers.push_back(number);
        }
    }
    m_cursor = -1;
    long result = GetNext();
    statement.Close();
    return result;
}

long CCorvelDB_ITechnician::GetNext() {
    ++m_cursor;
    if (m_cursor < 0 || static_cast<size_t>(m_cursor) >= m_numbers.size())
        return 0;
    const long number = m_numbers[static_cast<size_t>(m_cursor)];
    GetByNumber(number, m_current);
    return number;
}

int CCorvelDB_ITechnician::GetByNumber(long number, CCorvelTechnicianRecord& record) {
    TechnicianList& list = Technicians();
    std::lock_guard<std::mutex> hold(list.lock);
    if (number < 1 || static_cast<size_t>(number) > list.entries.size())
        return -1;
    record = list.entries[static_cast<size_t>(number - 1)];
    return 0;
}

int CCorvelDB_ITechnician::GetByEmployeeId(long employeeId, CCorvelTechnicianRecord& record) {
    const long number = FindByEmployeeId(employeeId);
    if (number == 0)
        return 1;
    return GetByNumber(number, record);
}

long CCorvelDB_ITechnician::FindByEmployeeId(long employeeId) {
    TechnicianList& list = Technicians();
    std::lock_guard<std::mutex> hold(list.lock);
    return FindLocked(list, employeeId);
}

size_t CCorvelDB_ITechnician::ListSize() {
    TechnicianList& list = Technicians();
    std::lock_guard<std::mutex> hold(list.lock);
    return list.entries.size();
}
