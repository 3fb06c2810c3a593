// Repair orders of the partner database: searches by bound criteria read in
// pages of 1000 rows, lookups by id and by the process-wide RO handle.
#pragma once

#include "Corvel.h"
#include "CorvelOrderRecord.h"
#include "CorvelStatement.h"

#include <memory>
#include <unordered_map>
#include <vector>

struct CCorvelRow;

class CCorvelDB_IOrder {
public:
    // Search types.
    static constexpr long kSearchTechnician = 2;
    static constexpr long kSearchOrderNumber = 3;
    static constexpr long kSearchHandle = 4;
    static constexpr long kSearchAll = 5;
    static constexpr long kSearchCombination = 6;
    // Rows read by one page query; records kept by one query object.
    static constexpr long kPageSize = 1000;
    static constexpr size_t kCacheSize = 1000;

    CCorvelDB_IOrder();
    virtual ~CCorvelDB_IOrder();
    CCorvelDB_IOrder(const CCorvelDB_IOrder&) = delete;
    CCorvelDB_IOrder& operator=(const CCorvelDB_IOrder&) = delete;

    // 0 when connected (or already), 1 when the connection failed.
    int Open();
    void Close();
    void ResetCriteria();

    int SetSearchType(long type);
    void SetVehicle(const CString& modelYear, const CString& make, const CString& model,
                    const CString& engine);
    void SetOrderNumber(long number) { m_orderNumber = number; }
    void SetSymptom(const CString& symptom) { m_symptom = symptom; }
    void SetLicense(const CString& license) { m_license = license; }
    void SetDateRange(const COleDateTime& from, const COleDateTime& to);
    void SetOrderHandle(long handle) { m_orderHandle = handle; }
    void SetTechnician(long number) { m_technicianNumber = number; }
    void SetSearchText(const CString& text) { m_searchText = text; }
    void SetSearchPair(long first, long second);
    void SetStatus(long status) { m_status = status; }
    int SetSortOrder(long key1, long ascending1, long key2, long ascending2);

    // The handle of the first RO found (then the current record), 0 when none.
    long Search();
    // The next RO's handle (then the current record), 0 at the end.
    long GetNext();
    // 0 and the RO as the current record; 1 for a handle outside the
    // registry or an RO that cannot be read.
    int GetByHandle(long handle);
    long GetCount() const { return m_total; }
    const CCorvelOrderRecord& Current() const { return m_current; }

    // The RO id's handle, 0 when no order query has met it.
    static long FindOrderHandle(long roId);
    // The ORDER BY item of a sort key, empty for key 0 and keys above 5.
    static CString OrderSortExpression(long key, long ascending);

    // The 37 columns of an RO with its vehicle and customer, and the FROM
    // clause with their joins, as every order query reads them.
    static void RegisterColumns(CCorvelStatement& statement, CCorvelRow& row);
    static void AddFromClauses(CCorvelStatement& statement);

private:
    // False when the criteria can select no RO, so no query is needed.
    bool AddSearchFilter();
    long FetchNextBatch();
    // 0 and the record; non-zero when the handle or the RO is unknown or
    // the query failed.
    int LookupByHandle(long handle, CCorvelOrderRecord& record);
    int LookupById(long roId, CCorvelOrderRecord& record);
    bool FindInCache(long roId, CCorvelOrderRecord& record) const;
    void AddToCache(const CCorvelOrderRecord& record);
    void EmptyCache();

    CCorvelOrderRecord m_current;
    CCorvelConnection m_connection;
    bool m_openedHere = false;
    long m_cursor = 0;
    long m_fetched = 0;
    long m_total = 0;
    std::vector<long> m_handles;
    size_t m_ringPosition = 0;
    std::vector<CCorvelOrderRecord> m_cache;
    std::unordered_map<long, size_t> m_cacheIndex;

    long m_searchType = -1;
    CString m_modelYear, m_make, m_model, m_engine;
    long m_orderNumber = 0;
    CString m_symptom, m_license;
    COleDateTime m_from, m_to;
    long m_orderHandle = -1;
    long m_technicianNumber = -1;
    CString m_searchText;
    long m_status = 0;
    long m_sortKey1 = 0, m_sortAscending1 = 0, m_sortKey2 = 0, m_sortAscending2 = 0;
    long m_pair1 = 0, m_pair2 = 0;

    CCorvelStatement m_statement;
    std::unique_ptr<CCorvelRow> m_row;
};
