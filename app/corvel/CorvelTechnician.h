// The shop's technicians from the partner database (its EMPLOYEE table), in
// one process-wide list whose numbers never change.
#pragma once

#include "Corvel.h"

#include <vector>

struct CCorvelTechnicianRecord {
    static constexpr long kKindDatabase = 3;
    long employeeId = -1;
    long number = 0;
    CString name;
    CString secondName;
    CString code;
    long kind = 0;
    void Reset() { *this = CCorvelTechnicianRecord(); }
};

class CCorvelDB_ITechnician {
public:
    CCorvelDB_ITechnician() = default;
    virtual ~CCorvelDB_ITechnician();
    CCorvelDB_ITechnician(const CCorvelDB_ITechnician&) = delete;
    CCorvelDB_ITechnician& operator=(const CCorvelDB_ITechnician&) = delete;

    // 0 when connected (or already), else the connection's code.
    int Open();
    void Close();
    // The number of the first technician by name, 0 when none or on failure.
    long GetFirst();
    // The next technician's number, 0 after the last.
    long GetNext();
    const CCorvelTechnicianRecord& Current() const { return m_current; }

    // -1 when the number is outside the list, else 0 and the entry.
    static int GetByNumber(long number, CCorvelTechnicianRecord& record);
    // 1 when the list holds no such employee, else 0 and the entry.
    static int GetByEmployeeId(long employeeId, CCorvelTechnicianRecord& record);
    // The number of the employee's entry, 0 when absent.
    static long FindByEmployeeId(long employeeId);
    static size_t ListSize();

private:
    CCorvelTechnicianRecord m_current;
    CCorvelConnection m_connection;
    bool m_openedHere = false;
    long m_cursor = 0;
    std::vector<long> m_numbers;
};
