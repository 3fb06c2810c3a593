// A search of the 5,000 ROs of January 2024 walked to the end through
// CCorvelDB_IOrder (the count, five page queries and every record handed
// out), against one plain SELECT of the same columns and rows through the
// same driver and statement layer, one after the other in each round. Prints
// each round, then the median order-query walk against the median plain
// SELECT and their ratio (goal: at most 2).
//   bench_corvel_exe <serverpath> <rounds>
#include "corvel/CorvelOrder.h"
#include "corvel/CorvelRow.h"
#include "corvel/CorvelStatement.h"

#include <wincred.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr long kROs = 5000;

double Now() {
    LARGE_INTEGER f{}, t{};
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

COleDateTime Date(int y, int mo, int d) {
    COleDateTime date;
    date.SetDateTime(y, mo, d, 0, 0, 0);
    return date;
}

TIMESTAMP_STRUCT Stamp(int y, int mo, int d) {
    TIMESTAMP_STRUCT t = {};
    t.year = static_cast<SQLSMALLINT>(y);
    t.month = static_cast<SQLUSMALLINT>(mo);
    t.day = static_cast<SQLUSMALLINT>(d);
    return t;
}

// The benchmark server's account and path, where the program finds them.
bool StoreSetup(const char* serverPath) {
    CREDENTIALA cred{};
    cred.Type = CRED_TYPE_GENERIC;
    cred.TargetName = const_cast<char*>(CCorvelConnection::kCredentialTarget);
    cred.UserName = const_cast<char*>("reporter");
    char secret[] = "pa;ss";
    cred.CredentialBlobSize = static_cast<DWORD>(std::strlen(secret));
    cred.CredentialBlob = reinterpret_cast<BYTE*>(secret);
    cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!::CredWriteA(&cred, 0))
        return false;
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "software\\corvel\\tallis", 0, nullptr, 0, KEY_WRITE,
                          nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc =
        ::RegSetValueExA(key, "serverpath", 0, REG_SZ, reinterpret_cast<const BYTE*>(serverPath),
                         static_cast<DWORD>(std::strlen(serverPath) + 1));
    ::RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

void RemoveSetup() {
    ::CredDeleteA(CCorvelConnection::kCredentialTarget, CRED_TYPE_GENERIC, 0);
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "software\\corvel\\tallis");
}

// Seconds for the whole walk, or a negative value when it did not find all.
double WalkOrderQuery() {
    const double start = Now();
    CCorvelDB_IOrder orders;
    if (orders.Open() != 0)
        return -1;
    orders.SetSearchType(CCorvelDB_IOrder::kSearchCombination);
    orders.SetDateRange(Date(2023, 12, 31), Date(2024, 2, 1));
    long found = 0;
    long checksum = 0;
    for (long handle = orders.Search(); handle != 0; handle = orders.GetNext()) {
        ++found;
        checksum += orders.Current().customerName.GetLength();
    }
    const long total = orders.GetCount();
    orders.Close();
    const double seconds = Now() - start;
    return found == kROs && total == kROs && checksum > 0 ? seconds : -1;
}

double PlainSelect() {
    const double start = Now();
    CCorvelConnection connection;
    if (connection.Connect(true) != 0)
        return -1;
    auto row = std::make_unique<CCorvelRow>();
    CCorvelStatement statement;
    statement.Open(&connection);
    CCorvelDB_IOrder::RegisterColumns(statement, *row);
    CCorvelDB_IOrder::AddFromClauses(statement);
    statement.AddClause("WHERE ROH.CREATEDATE > ? AND ROH.CREATEDATE < ?");
    statement.AddParameterTimestamp(Stamp(2023, 12, 31));
    statement.AddParameterTimestamp(Stamp(2024, 2, 1));
    statement.AddOrderBy(" ROH.ROID ");
    long found = 0;
    long checksum = 0;
    if (statement.Select() == 0)
        while (statement.Fetch()) {
            ++found;
            checksum += static_cast<long>(std::strlen(row->custCustName));
        }
    statement.Close();
    connection.Disconnect();
    const double seconds = Now() - start;
    return found == kROs && checksum > 0 ? seconds : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_corvel_exe <serverpath> [rounds]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    if (!StoreSetup(argv[1])) {
        std::fprintf(stderr, "the benchmark's account or path could not be stored\n");
        return 1;
    }
    std::vector<double> walks, plains;
    int result = 0;
    for (int round = 0; round < rounds && result == 0; ++round) {
        const double walk = WalkOrderQuery();
        const double plain = PlainSelect();
        if (walk < 0 || plain < 0) {
            std::fprintf(stderr, "round %d: the search did not find all %ld ROs\n", round + 1,
                         kROs);
            result = 1;
            break;
        }
        std::printf("round %d: order query %.3f s, plain SELECT %.3f s\n", round + 1, walk, plain);
        std::fflush(stdout);
        walks.push_back(walk);
        plains.push_back(plain);
    }
    RemoveSetup();
    if (result != 0)
        return result;
    const double walk = Median(walks), plain = Median(plains);
    std::printf("median: order query %.3f s, plain SELECT %.3f s, ratio %.2f (goal: at most 2)\n",
                walk, plain, walk / plain);
    return 0;
}
