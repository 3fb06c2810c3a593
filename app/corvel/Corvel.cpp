#include "Corvel.h"

#include "../shell/RegistryKey.h"

#include <algorithm>
#include <mutex>

namespace {
constexpr char kServerKey[] = "HKEY_LOCAL_MACHINE\\software\\corvel\\tallis";
constexpr char kServerPathValue[] = "serverpath";
constexpr char kDriver[] = "Firebird/InterBase(r) driver";
constexpr char kDefaultUser[] = "reporter";
constexpr char kErrorTitle[] = "ERROR";

// Every live connection, newest first. The retrieval worker and the UI
// thread both make and drop connections, so every change holds the lock.
struct LiveConnections {
    std::mutex lock;
    std::vector<CCorvelConnection*> list;
};

LiveConnections& Live() {
    static LiveConnections live;
    return live;
}

// A value that holds the attribute separators goes in braces, "}" doubled,
// so that it cannot add or change attributes of the connection string.
CString QuoteValue(const CString& value) {
    LPCSTR text = value;
    if (!strpbrk(text, ";{}") && !(text[0] == ' '))
        return value;
    CString quoted("{");
    for (LPCSTR p = text; *p; ++p) {
        quoted += *p;
        if (*p == '}')
            quoted += '}';
    }
    quoted += '}';
    return quoted;
}
} // namespace

CCorvelConnection::CCorvelConnection() {
    LiveConnections& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    live.list.insert(live.list.begin(), this);
}

CCorvelConnection::~CCorvelConnection() {
    {
        // Out of the list first, so that no closing reaches it half gone.
        LiveConnections& live = Live();
        std::lock_guard<std::mutex> hold(live.lock);
        live.list.erase(std::remove(live.list.begin(), live.list.end(), this), live.list.end());
    }
    // Owners disconnect first; a handle still open is not left behind.
    std::lock_guard<std::mutex> hold(m_lock);
    DisconnectLocked();
    FreeHandles();
}

void CCorvelConnection::CloseAllConnections() {
    LiveConnections& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    for (CCorvelConnection* connection : live.list) {
        connection->m_closedForGood = true;
        connection->Disconnect();
    }
}

BOOL CCorvelConnection::CheckSQLResult(SQLRETURN rc, SQLHANDLE handle, SQLSMALLINT handleType,
                                       CStringArray& states, CStringArray& messages) {
    states.RemoveAll();
    messages.RemoveAll();
    if (rc == SQL_SUCCESS)
        return TRUE;
    // Only the return code decides: a refusal whose diagnostics carry a
    // conversion state is still a refusal.
    const BOOL result = rc == SQL_SUCCESS_WITH_INFO;
    if (handle == SQL_NULL_HANDLE)
        return result;
    for (SQLSMALLINT record = 1; record <= 9; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[512] = {};
        SQLSMALLINT length = 0;
        SQLRETURN got =
            ::SQLGetDiagRec(handleType, handle, record, state, &native, text, 511, &length);
        if (got < 0 || got == SQL_NO_DATA)
            break;
        CString stateText(reinterpret_cast<LPCSTR>(state));
        states.Add(stateText);
        messages.Add("Error: " + stateText + " : " + CString(reinterpret_cast<LPCSTR>(text)));
    }
    return result;
}

int CCorvelConnection::GetCorvelServerPath(CString& path) {
    CRegistryKey key;
    if (!key.Open(kServerKey, nullptr, KEY_READ))
        return 1;
    if (!key.QueryString(kServerPathValue, path)) {
        ::MessageBoxA(nullptr, "Cant find CORVEL serverPath", kErrorTitle, MB_OK);
        return 2;
    }
    key.Close();
    return 0;
}

CString CCorvelConnection::BuildConnectString(const CString& user, const CString& password,
                                              const CString& path) {
    CString connect;
    connect.Format("DRIVER=%s;UID=%s;PWD=%s;DBNAME=%s", kDriver,
                   static_cast<LPCSTR>(QuoteValue(user)), static_cast<LPCSTR>(QuoteValue(password)),
                   static_cast<LPCSTR>(QuoteValue(path)));
    return connect;
}

void CCorvelConnection::ReadCorvelCredentials(CString& user, CString& password) {
    user = kDefaultUser;
    password.Empty();
    PCREDENTIALA found = nullptr;
    if (!::CredReadA(kCredentialTarget, CRED_TYPE_GENERIC, 0, &found) || !found)
        return;
    if (found->UserName && found->UserName[0])
        user = found->UserName;
    if (found->CredentialBlob && found->CredentialBlobSize)
        password = CString(reinterpret_cast<const char*>(found->CredentialBlob),
                           static_cast<int>(found->CredentialBlobSize));
    ::CredFree(found);
}

int CCorvelConnection::Connect(bool silent) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_connected)
        return 0;
    if (m_closedForGood)
        return 1;
    CStringArray states, messages;
    if (::SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env) != SQL_SUCCESS) {
        m_env = SQL_NULL_HENV;
        return 1;
    }
    int code = 0;
    if (!CheckSQLResult(::SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION,
                                        reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                                        SQL_IS_UINTEGER),
                        m_env, SQL_HANDLE_ENV, states, messages))
        code = 2;
    else if (!CheckSQLResult(::SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc), m_env, SQL_HANDLE_ENV,
                             states, messages)) {
        m_dbc = SQL_NULL_HDBC;
        code = 3;
    } else if (!CheckSQLResult(::SQLSetConnectAttr(m_dbc, SQL_ATTR_ODBC_CURSORS,
                                                   reinterpret_cast<SQLPOINTER>(SQL_CUR_USE_ODBC),
                                                   SQL_IS_UINTEGER),
                               m_dbc, SQL_HANDLE_DBC, states, messages))
        code = 4;
    CString path;
    if (!code && GetCorvelServerPath(path) != 0)
        code = 5;
    if (!code) {
        // The installation keeps the account in the user's protected
        // credential store, never as a plain setting.
        CString user, password;
        ReadCorvelCredentials(user, password);
        CString connect = BuildConnectString(user, password, path);
        ::SecureZeroMemory(password.GetBuffer(0), password.GetLength());
        password.ReleaseBuffer(0);
        SQLCHAR out[1024] = {};
        SQLSMALLINT outLength = 0;
        SQLRETURN rc = ::SQLDriverConnect(
            m_dbc, nullptr,
            reinterpret_cast<SQLCHAR*>(const_cast<char*>(static_cast<LPCSTR>(connect))), SQL_NTS,
            out, sizeof(out), &outLength, SQL_DRIVER_NOPROMPT);
        ::SecureZeroMemory(connect.GetBuffer(0), connect.GetLength());
        connect.ReleaseBuffer(0);
        ::SecureZeroMemory(out, sizeof(out));
        if (!CheckSQLResult(rc, m_dbc, SQL_HANDLE_DBC, states, messages)) {
            code = 6;
            if (!silent)
                ::MessageBoxA(nullptr,
                              "Cant connect to CORVEL Server\n Please verify that the Firebird "
                              "Service is running and that the Firebird ODBC Driver is installed",
                              kErrorTitle, MB_OK);
        }
    }
    if (code) {
        // Only this attempt fails: the other connections are sound.
        FreeHandles();
        return code;
    }
    m_connected = true;
    return 0;
}

void CCorvelConnection::FreeHandles() {
    if (m_dbc != SQL_NULL_HDBC)
        ::SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    if (m_env != SQL_NULL_HENV)
        ::SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    m_dbc = SQL_NULL_HDBC;
    m_env = SQL_NULL_HENV;
}

int CCorvelConnection::Disconnect() {
    std::lock_guard<std::mutex> hold(m_lock);
    return DisconnectLocked();
}

int CCorvelConnection::DisconnectLocked() {
    if (!m_connected)
        return 0;
    CStringArray states, messages;
    // A commit that fails (the link is gone) still lets the connection
    // close: the attempt reports it, the object does not stay half open.
    const bool committed = CheckSQLResult(::SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT), m_dbc,
                                          SQL_HANDLE_DBC, states, messages) != FALSE;
    if (!CheckSQLResult(::SQLDisconnect(m_dbc), m_dbc, SQL_HANDLE_DBC, states, messages))
        return 2;
    if (!CheckSQLResult(::SQLFreeHandle(SQL_HANDLE_DBC, m_dbc), m_dbc, SQL_HANDLE_DBC, states,
                        messages))
        return 4;
    m_dbc = SQL_NULL_HDBC;
    if (!CheckSQLResult(::SQLFreeHandle(SQL_HANDLE_ENV, m_env), m_env, SQL_HANDLE_ENV, states,
                        messages))
        return 5;
    m_env = SQL_NULL_HENV;
    m_connected = false;
    return committed ? 0 : 1;
}

BOOL CCorvelConnection::TestConnection() {
    int connect = Connect(true);
    int disconnect = Disconnect();
    return connect == 0 && disconnect == 0;
}
