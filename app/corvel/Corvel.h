// The Corvel integration as start-up uses it: the silent connection test to
// the partner database and the shop record held for the run.
#pragma once

#include "../shopmgmt/ShopMgmt.h"
#include "CorvelShopMgtDocument.h"
#include "CorvelShopMgtView.h"
#include "CorvelFileDocument.h"
#include "CorvelFileOnlyView.h"

#include <wincred.h>

#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <mutex>
#include <vector>

// One connection to the partner database. Every object stands in one
// process-wide list from construction to destruction, so that a lost link
// can close them all at once.
class CCorvelConnection {
public:
    CCorvelConnection();
    virtual ~CCorvelConnection();
    CCorvelConnection(const CCorvelConnection&) = delete;
    CCorvelConnection& operator=(const CCorvelConnection&) = delete;

    // 0 on success or when connected, else the number of the failed step:
    // 1 closed for good or no environment, 2 ODBC version, 3 connection
    // handle, 4 cursor library, 5 database path, 6 driver connect.
    int Connect(bool silent);
    // 0 on success or when not connected; 1 commit, 2 disconnect, 4 freeing
    // the connection, 5 freeing the environment.
    int Disconnect();
    BOOL TestConnection();
    BOOL IsConnected() const { return m_connected; }
    BOOL IsClosedForGood() const { return m_closedForGood; }
    SQLHDBC Handle() const { return m_dbc; }
    // Disconnects every live connection and locks each against connecting
    // again; objects made afterwards connect normally.
    static void CloseAllConnections();
    // TRUE for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO only; the diagnostics
    // of the handle ("Error: <state> : <text>" in messages) either way.
    static BOOL CheckSQLResult(SQLRETURN rc, SQLHANDLE handle, SQLSMALLINT handleType,
                               CStringArray& states, CStringArray& messages);
    // 0 and the path; 1 without the key, 2 without the value (shown).
    static int GetCorvelServerPath(CString& path);

    // The generic credential that holds the database account: its user name
    // (when empty, the default account) and its secret as the password.
    static constexpr char kCredentialTarget[] = "Kelvarin/Corvel";
    static void ReadCorvelCredentials(CString& user, CString& password);
    static CString BuildConnectString(const CString& user, const CString& password,
                                      const CString& path);

private:
    void FreeHandles();

    int DisconnectLocked();

    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SQLHENV m_env = SQL_NULL_HENV;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_closedForGood{false};
    // Held while connecting or disconnecting: closing all from another
    // thread waits for an attempt in progress instead of meeting it halfway.
    std::mutex m_lock;
};
