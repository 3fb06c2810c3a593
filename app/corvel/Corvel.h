// The Corvel integration as start-up uses it: the silent connection test to
// the partner database and the shop record held for the run.
#pragma once

#include "../shopmgmt/ShopMgmt.h"

#include <wincred.h>

#include <sql.h>
#include <sqlext.h>

class CCorvelConnection {
public:
    CCorvelConnection() = default;
    ~CCorvelConnection();
    CCorvelConnection(const CCorvelConnection&) = delete;
    CCorvelConnection& operator=(const CCorvelConnection&) = delete;

    // 0 on success or when connected, else the number of the failed step.
    int Connect(bool silent);
    int Disconnect();
    BOOL TestConnection();
    BOOL IsConnected() const { return m_connected; }
    // 0 and the path; 1 without the key, 2 without the value.
    static int GetCorvelServerPath(CString& path);

    // The generic credential that holds the database account: its user name
    // (when empty, the default account) and its secret as the password.
    static constexpr char kCredentialTarget[] = "Kelvarin/Corvel";
    static void ReadCorvelCredentials(CString& user, CString& password);
    static CString BuildConnectString(const CString& user, const CString& password,
                                      const CString& path);

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
};

// The shop's record from the partner database, kept for the whole run.
class CCorvelShopDataPtr {
public:
    // 0 when the shop's record was read, non-zero on failure.
    int Initialise();
    void Release() { m_connection.Disconnect(); }

private:
    CCorvelConnection m_connection;
};

class CCorvelShopMgtDocument : public CShopMgtDocument {};
class CCorvelShopMgtView : public CFileOnlyView {};
class CCorvelFileDocument : public CKvServiceFileDocument {};
class CCorvelFileOnlyView : public CFileOnlyView {};
class CCorvelROBrowserFrame : public CROBrowserFrame {};
class CCorvelROBrowserView : public CView, public CROBrowserSummaryHolder {};
