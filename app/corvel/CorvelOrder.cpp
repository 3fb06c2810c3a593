/*
 * Finds repair orders and walks through them one at a time. Open clears the criteria, so they are
 * set after it; Search then builds the statement, counts the matches and moves to the first, and
 * GetNext goes on, reading another page when the current one is used up. Rows turn into records in
 * a per-object cache, and their ids into handles in a registry shared by the whole process. The
 * walk itself stores handles and resolves each through the cache, or by a query for that one RO
 * when the cache has dropped it.
 */
#include "CorvelOrder.h"

#include "CorvelRow.h"
#include "CorvelTechnician.h"

#include <cstdlib>
#include <mutex>

namespace {
// Every RO id any order query has met, in the order met; an id's handle is
// its 1-based position. The retrieval worker appends while the UI thread
// may look handles up, so each use holds the lock.
struct HandleRegistry {
    // Guards both containers, which must change together: a handle in the map is a position in the
    // vector.
    std::mutex lock;
    std::vector<long> ids;
    std::unordered_map<long, long> handles;
};

HandleRegistry& Registry() {
    static HandleRegistry registry;
    return registry;
}

// Meeting an id again returns its first handle: ids 812, 45, 812 get handles 1, 2, 1. Entries are
// not removed, so a handle stays valid after the query object that produced it is closed.
long RegisterOrder(long roId) {
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.lock);
    auto found = registry.handles.find(roId);
    if (found != registry.handles.end())
        return found->second;
    registry.ids.push_back(roId);
    const long handle = static_cast<long>(registry.ids.size());
    registry.handles.emplace(roId, handle);
    return handle;
}

bool OrderIdOfHandle(long handle, long& roId) {
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.lock);
    // The lower bound matters for 0, which would pass the size test and then index before the
    // start of the vector.
    if (handle < 1 || static_cast<size_t>(handle) > registry.ids.size())
        return false;
    roId = registry.ids[static_cast<size_t>(handle - 1)];
    return true;
}

// "%" + the text with the LIKE pattern characters escaped + "%": the text
// anywhere in the value, matched literally.
CString ContainsPattern(const CString& text) {
    // "F_150" becomes "%F\_150%", so the underscore matches only itself. The clause must name the
    // backslash in ESCAPE for this to work. An empty text would give "%%", which is why callers
    // leave empty criteria out.
    CString pattern("%");
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == '%' || c == '_')
            pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

TIMESTAMP_STRUCT ToTimestamp(const COleDateTime& dateTime) {
    // Zeroing the structure also sets the fraction of a second, which is not assigned below.
    TIMESTAMP_STRUCT timestamp = {};
    timestamp.year = static_cast<SQLSMALLINT>(dateTime.GetYear());
    timestamp.month = static_cast<SQLUSMALLINT>(dateTime.GetMonth());
    timestamp.day = static_cast<SQLUSMALLINT>(dateTime.GetDay());
    timestamp.hour = static_cast<SQLUSMALLINT>(dateTime.GetHour());
    timestamp.minute = static_cast<SQLUSMALLINT>(dateTime.GetMinute());
    timestamp.second = static_cast<SQLUSMALLINT>(dateTime.GetSecond());
    return timestamp;
}

constexpr long kSortKeyRoId = 5;
} // namespace

CCorvelDB_IOrder::CCorvelDB_IOrder() : m_row(std::make_unique<CCorvelRow>()) {
    ResetCriteria();
}

// Close runs before the members are destroyed. The row buffer is declared last and so is destroyed
// first, while the statement still has columns registered into it; the statement must be closed by
// then.
CCorvelDB_IOrder::~CCorvelDB_IOrder() {
    Close();
}

// Index and records are cleared together, since the index holds positions in the record vector.
void CCorvelDB_IOrder::EmptyCache() {
    m_ringPosition = 0;
    m_cache.clear();
    m_cacheIndex.clear();
}

// Earlier criteria, results and cached records are dropped even when the object is already
// connected or the connection then fails.
int CCorvelDB_IOrder::Open() {
    ResetCriteria();
    m_current.Reset();
    m_cursor = 0;
    m_handles.clear();
    m_total = 0;
    EmptyCache();
    if (!m_connection.IsConnected()) {
        if (m_connection.Connect(true) != 0)
            return 1;
        m_openedHere = true;
    }
    return 0;
}

void CCorvelDB_IOrder::Close() {
    m_current.Reset();
    m_cursor = 0;
    m_handles.clear();
    m_total = 0;
    // The statement works on the connection, so it is closed first.
    m_statement.Close();
    m_connection.Disconnect();
    m_openedHere = false;
    EmptyCache();
}

void CCorvelDB_IOrder::ResetCriteria() {
    m_searchType = -1;
    m_status = 0;
    m_sortKey1 = m_sortAscending1 = m_sortKey2 = m_sortAscending2 = 0;
    m_modelYear.Empty();
    m_make.Empty();
    m_model.Empty();
    m_engine.Empty();
    m_symptom.Empty();
    m_license.Empty();
    m_searchText.Empty();
    m_orderNumber = 0;
    m_from = COleDateTime();
    // A default COleDateTime counts as valid, and AddSearchFilter would take it for a real bound.
    // Marking it invalid is what means "no limit" on that side.
    m_from.SetStatus(COleDateTime::invalid);
    m_to = m_from;
    // Handles start at 1, so -1 is unknown to the registry and a handle search without a handle
    // set finds nothing.
    m_orderHandle = -1;
    m_technicianNumber = -1;
    m_pair1 = m_pair2 = 0;
}

int CCorvelDB_IOrder::SetSearchType(long type) {
    m_searchType = type;
    return 0;
}

void CCorvelDB_IOrder::SetVehicle(const CString& modelYear, const CString& make,
                                  const CString& model, const CString& engine) {
    m_modelYear = modelYear;
    m_make = make;
    m_model = model;
    m_engine = engine;
}

void CCorvelDB_IOrder::SetDateRange(const COleDateTime& from, const COleDateTime& to) {
    m_from = from;
    m_to = to;
}

void CCorvelDB_IOrder::SetSearchPair(long first, long second) {
    m_pair1 = first;
    m_pair2 = second;
}

int CCorvelDB_IOrder::SetSortOrder(long key1, long ascending1, long key2, long ascending2) {
    m_sortKey1 = key1;
    m_sortAscending1 = ascending1;
    m_sortKey2 = key2;
    m_sortAscending2 = ascending2;
    return 0;
}

// Key 3 with ascending 0 gives the promised date followed by DESC. The text comes from a fixed
// table, so a key from outside cannot put other text into the query.
CString CCorvelDB_IOrder::OrderSortExpression(long key, long ascending) {
    static const char* const kKeys[] = {" ROH.ROSTATUS ", " CUSTOMER.LASTNAME ",
                                        " ROH.PROMISEDDATE ", " ROH.CREATEDATE ", " ROH.ROID "};
    if (key < 1 || key > kSortKeyRoId)
        return CString();
    CString item(kKeys[key - 1]);
    item += ascending ? " ASC " : " DESC ";
    return item;
}

// Only looks the id up and does not register it. 0 can mean "not met" because handles start at 1.
long CCorvelDB_IOrder::FindOrderHandle(long roId) {
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.lock);
    auto found = registry.handles.find(roId);
    return found == registry.handles.end() ? 0 : found->second;
}

// The statement writes fetched values to these addresses, so the row has to outlive its use by the
// statement. Each statement here therefore gets a row of its own: m_row for the search, a local
// one for a lookup by id.
void CCorvelDB_IOrder::RegisterColumns(CCorvelStatement& s, CCorvelRow& r) {
    const TIMESTAMP_STRUCT zero = {};
    const int n = CCorvelRow::kTextSize;
    s.AddColumnLong("ROH.ROID", &r.rohRoId, 0);
    s.AddColumnText("ROH.ROSTATUS", r.rohRoStatus, n, "");
    s.AddColumnText("ROH.AUTHOR", r.rohAuthor, n, "");
    s.AddColumnText("ROH.TECH", r.rohTech, n, "");
    s.AddColumnText("ROH.RONOTE", r.rohRoNote, n, "");
    s.AddColumnLong("ROH.VEHID", &r.rohVehId, 0);
    s.AddColumnLong("ROH.CUSTID", &r.rohCustId, 0);
    s.AddColumnTimestamp("ROH.CREATEDATE", &r.rohCreateDate, zero);
    s.AddColumnTimestamp("ROH.COMPLETEDATE", &r.rohCompleteDate, zero);
    s.AddColumnTimestamp("ROH.INVOICEDATE", &r.rohInvoiceDate, zero);
    s.AddColumnTimestamp("ROH.CANCELEDDATE", &r.rohCanceledDate, zero);
    s.AddColumnTimestamp("ROH.PROMISEDDATE", &r.rohPromisedDate, zero);
    s.AddColumnLong("ROH.ODOMETERIN", &r.rohOdometerIn, 0);
    s.AddColumnLong("ROH.ODOMETEROUT", &r.rohOdometerOut, 0);
    s.AddColumnLong("VEH.VEHID", &r.vehVehId, 0);
    s.AddColumnLong("VEH.MODELYEAR", &r.vehModelYear, 0);
    s.AddColumnText("VEH.MAKE", r.vehMake, n, "");
    s.AddColumnText("VEH.MODEL", r.vehModel, n, "");
    s.AddColumnText("VEH.ENGINE", r.vehEngine, n, "");
    s.AddColumnText("VEH.COLOR", r.vehColor, n, "");
    s.AddColumnText("VEH.LICENSENUM", r.vehLicenseNum, n, "");
    s.AddColumnText("VEH.VIN", r.vehVin, n, "");
    s.AddColumnDouble("VEH.CURRENTODOMILAGE", &r.vehCurrentOdoMilage, 0.0);
    s.AddColumnDouble("VEH.FIRSTODOMILAGE", &r.vehFirstOdoMilage, 0.0);
    s.AddColumnLong("VEH.MAKECODE", &r.vehMakeCode, 0);
    s.AddColumnLong("VEH.MODELCODE", &r.vehModelCode, 0);
    s.AddColumnLong("VEH.ENGINECODE", &r.vehEngineCode, 0);
    s.AddColumnLong("CUSTOMER.CUSTID", &r.custCustId, 0);
    s.AddColumnText("CUSTOMER.CUSTNAME", r.custCustName, n, "");
    s.AddColumnText("CUSTOMER.LASTNAME", r.custLastName, n, "");
    s.AddColumnText("CUSTOMER.FIRSTNAME", r.custFirstName, n, "");
    s.AddColumnText("CUSTOMER.ADDRESS1", r.custAddress1, n, "");
    s.AddColumnText("CUSTOMER.ADDRESS2", r.custAddress2, n, "");
    s.AddColumnText("CUSTOMER.CITY", r.custCity, n, "");
    s.AddColumnText("CUSTOMER.STATE", r.custState, n, "");
    s.AddColumnText("CUSTOMER.ZIP", r.custZip, n, "");
    s.AddColumnText("CUSTOMER.CONTACTPHONE", r.custContactPhone, n, "");
}

// Left joins keep an RO that has no matching vehicle or customer. Its joined columns are then
// NULL, so such an RO still drops out once a combination search tests a vehicle column.
void CCorvelDB_IOrder::AddFromClauses(CCorvelStatement& statement) {
    statement.AddClause("FROM ROH ");
    statement.AddClause("LEFT JOIN VEH ON ROH.VEHID=VEH.VEHID");
    statement.AddClause("LEFT JOIN CUSTOMER ON ROH.CUSTID=CUSTOMER.CUSTID");
}

// Each clause starts with AND and needs the WHERE that Search adds first. Parameters are added in
// the order of their question marks. Status and search type narrow the result independently; a
// status or type without a case here, such as kSearchAll, adds no condition.
bool CCorvelDB_IOrder::AddSearchFilter() {
    CCorvelStatement& s = m_statement;
    switch (m_status) {
    case CCorvelOrderRecord::kStatusEstimate:
        s.AddClause("AND ROH.ROSTATUS CONTAINING 'Estimate'");
        break;
    case CCorvelOrderRecord::kStatusRepairOrder:
        s.AddClause("AND ROH.ROSTATUS CONTAINING 'Repair Order'");
        break;
    case CCorvelOrderRecord::kStatusInvoice:
        s.AddClause("AND ROH.ROSTATUS CONTAINING 'Invoice'");
        break;
    case CCorvelOrderRecord::kStatusCanceled:
        s.AddClause("AND ROH.ROSTATUS CONTAINING 'Canceled'");
        break;
    }
    switch (m_searchType) {
    case kSearchTechnician: {
        // A number the list does not hold names nobody: no RO is his.
        CCorvelTechnicianRecord technician;
        if (CCorvelDB_ITechnician::GetByNumber(m_technicianNumber, technician) != 0)
            return false;
        s.AddClause("AND (ROH.TECH CONTAINING ? OR ROH.AUTHOR CONTAINING ?)");
        s.AddParameterText(technician.code);
        s.AddParameterText(technician.code);
        break;
    }
    case kSearchOrderNumber:
        s.AddClause("AND ROH.ROID = ?");
        s.AddParameterLong(m_orderNumber);
        break;
    case kSearchHandle: {
        CCorvelOrderRecord record;
        // This lookup may run its own query while m_statement is only half built, which works
        // because LookupById uses a separate statement and row.
        if (LookupByHandle(m_orderHandle, record) != 0)
            return false;
        s.AddClause("AND ROH.ROID = ?");
        s.AddParameterLong(record.roId);
        break;
    }
    case kSearchCombination:
        // Each criterion that is filled in narrows the result further; with none filled in, only
        // the status limits it.
        if (!m_modelYear.IsEmpty()) {
            s.AddClause("AND VEH.MODELYEAR = ?");
            s.AddParameterLong(std::atol(m_modelYear));
        }
        if (!m_make.IsEmpty()) {
            s.AddClause("AND VEH.MAKE LIKE ? ESCAPE '\\'");
            s.AddParameterText(ContainsPattern(m_make));
        }
        if (!m_model.IsEmpty()) {
            s.AddClause("AND VEH.MODEL LIKE ? ESCAPE '\\'");
            s.AddParameterText(ContainsPattern(m_model));
        }
        if (!m_engine.IsEmpty()) {
            s.AddClause("AND VEH.ENGINE LIKE ? ESCAPE '\\'");
            s.AddParameterText(ContainsPattern(m_engine));
        }
        if (!m_symptom.IsEmpty()) {
            // CONTAINING has no wildcard characters, so the text is bound as typed, without
            // ContainsPattern.
            s.AddClause("AND ROH.RONOTE CONTAINING ?");
            s.AddParameterText(m_symptom);
        }
        if (!m_license.IsEmpty()) {
            s.AddClause("AND VEH.LICENSENUM CONTAINING ?");
            s.AddParameterText(m_license);
        }
        // Both bounds are exclusive: an RO created exactly at the from or to time is not found.
        if (m_from.GetStatus() == COleDateTime::valid) {
            s.AddClause("AND ROH.CREATEDATE > ?");
            s.AddParameterTimestamp(ToTimestamp(m_from));
        }
        if (m_to.GetStatus() == COleDateTime::valid) {
            s.AddClause("AND ROH.CREATEDATE < ?");
            s.AddParameterTimestamp(ToTimestamp(m_to));
        }
        break;
    }
    return true;
}

// Restarts the walk but keeps the cache; rows read again replace their cached records. The
// criteria stay set as well, so a second call repeats the same search.
long CCorvelDB_IOrder::Search() {
    m_current.Reset();
    m_cursor = 0;
    m_handles.clear();
    m_total = 0;
    m_statement.Open(&m_connection);
    RegisterColumns(m_statement, *m_row);
    AddFromClauses(m_statement);
    // An always-true condition lets every filter clause start with AND, whichever of them comes
    // first.
    m_statement.AddClause("WHERE 1=1");
    if (!AddSearchFilter()) {
        m_statement.Close();
        return 0;
    }
    // With last name as the only key, two customers named alike would tie, so the RO id is added
    // as the final key. It is left out when the caller already sorts by it.
    bool sortedById = false;
    const long keys[2][2] = {{m_sortKey1, m_sortAscending1}, {m_sortKey2, m_sortAscending2}};
    for (const auto& key : keys) {
        CString item = OrderSortExpression(key[0], key[1]);
        if (!item.IsEmpty()) {
            m_statement.AddOrderBy(item);
            sortedById = sortedById || key[0] == kSortKeyRoId;
        }
    }
    // Every page re-runs the query: only a total order keeps the pages from
    // overlapping or skipping ROs.
    if (!sortedById)
        m_statement.AddOrderBy(OrderSortExpression(kSortKeyRoId, 1));
    const long count = m_statement.Count();
    // The total is fixed here for the whole walk, and a negative count is taken as no rows.
    m_total = count > 0 ? count : 0;
    // GetNext advances before it reads, so -1 makes it start at row 0. The -1 in m_fetched makes
    // that first step load a page.
    m_cursor = -1;
    m_fetched = -1;
    m_handles.clear();
    const long handle = GetNext();
    m_current.handle = handle;
    return handle;
}

// With 2500 matches, pages are read at cursor 0, 1000 and 2000, and the call that moves the cursor
// to 2500 returns 0. A page that fails or comes back empty ends the walk early. At the end the
// current record stays the last one delivered.
long CCorvelDB_IOrder::GetNext() {
    for (;;) {
        m_cursor += 1;
        if (m_cursor >= m_total)
            return 0;
        if (m_cursor >= m_fetched && FetchNextBatch() == 0)
            return 0;
        if (static_cast<size_t>(m_cursor) >= m_handles.size())
            return 0;
        const long handle = m_handles[static_cast<size_t>(m_cursor)];
        CCorvelOrderRecord record;
        // An RO that cannot be read is passed over, never handed out empty.
        if (LookupByHandle(handle, record) == 0) {
            m_current = record;
            return handle;
        }
    }
}

long CCorvelDB_IOrder::FetchNextBatch() {
    // Every row read so far has added one handle, so their number is the count of rows to skip: 0
    // for the first page, 1000 for the second.
    m_statement.SetSkip(static_cast<long>(m_handles.size()));
    m_statement.SetFirst(kPageSize);
    if (m_statement.Select() != 0)
        return 0;
    long rows = 0;
    while (m_statement.Fetch()) {
        ++rows;
        const long handle = RegisterOrder(static_cast<long>(m_row->rohRoId));
        CCorvelOrderRecord record;
        record.FromRow(*m_row);
        record.handle = handle;
        AddToCache(record);
        m_handles.push_back(handle);
    }
    m_fetched = static_cast<long>(m_handles.size());
    // Only the cursor is closed, because the next page runs the same clauses and parameters again
    // with a larger skip.
    m_statement.CloseCursor();
    return rows;
}

// Reads into a local record first, so a failed lookup leaves the current record as it was. The
// position of a running search does not move.
int CCorvelDB_IOrder::GetByHandle(long handle) {
    CCorvelOrderRecord record;
    if (LookupByHandle(handle, record) != 0)
        return 1;
    m_current = record;
    return 0;
}

int CCorvelDB_IOrder::LookupByHandle(long handle, CCorvelOrderRecord& record) {
    long roId = 0;
    if (!OrderIdOfHandle(handle, roId))
        return -1;
    // Set before the lookup because LookupById carries the caller's handle over into a record it
    // reads from the database.
    record.handle = handle;
    return LookupById(roId, record);
}

// Returns 0 when found, 1 when the query failed and 2 when no RO has the id. A cached record is
// returned without asking the database, so it shows the RO as it was last read.
int CCorvelDB_IOrder::LookupById(long roId, CCorvelOrderRecord& record) {
    if (FindInCache(roId, record))
        return 0;
    auto row = std::make_unique<CCorvelRow>();
    CCorvelStatement statement;
    statement.Open(&m_connection);
    RegisterColumns(statement, *row);
    AddFromClauses(statement);
    statement.AddClause("WHERE ROH.ROID=?");
    statement.AddParameterLong(roId);
    if (statement.Select() != 0) {
        statement.Close();
        return 1;
    }
    int result = 2; // no such RO
    if (statement.Fetch()) {
        // The query yields the RO id but no handle, so the caller's handle is put back before the
        // record is cached.
        const long handle = record.handle;
        record.FromRow(*row);
        record.handle = handle;
        AddToCache(record);
        result = 0;
    }
    statement.Close();
    return result;
}

bool CCorvelDB_IOrder::FindInCache(long roId, CCorvelOrderRecord& record) const {
    auto found = m_cacheIndex.find(roId);
    if (found == m_cacheIndex.end())
        return false;
    record = m_cache[found->second];
    return true;
}

// Keeps one record per RO id. A known id is overwritten in place, a new one is appended until 1000
// are held, and after that it replaces the record at the ring position.
void CCorvelDB_IOrder::AddToCache(const CCorvelOrderRecord& record) {
    auto found = m_cacheIndex.find(record.roId);
    if (found != m_cacheIndex.end()) {
        m_cache[found->second] = record;
        return;
    }
    if (m_cache.size() < kCacheSize) {
        m_cacheIndex.emplace(record.roId, m_cache.size());
        m_cache.push_back(record);
        return;
    }
    // The step comes before the use, so the first replacement after filling up hits slot 1, and
    // slot 0 follows after slot 999.
    m_ringPosition = (m_ringPosition + 1) % kCacheSize;
    // The old id must leave the index before its record is overwritten; afterwards it could no
    // longer be read from the slot, and its entry would lead to another RO's record.
    m_cacheIndex.erase(m_cache[m_ringPosition].roId);
    m_cache[m_ringPosition] = record;
    m_cacheIndex.emplace(record.roId, m_ringPosition);
}
