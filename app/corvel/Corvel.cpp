#include "Corvel.h"

#include "../shell/RegistryKey.h"

namespace {
constexpr char kServerKey[] = "HKEY_LOCAL_MACHINE\\software\\corvel\\tallis";
constexpr char kServerPathValue[] = "serverpath";
constexpr char kDriver[] = "Firebird/InterBase(r) driver";
constexpr char kDefaultUser[] = "reporter";
} // namespace

CCorvelConnection::~CCorvelConnection() {
    Disconnect();
}

int CCorvelConnection::GetCorvelServerPath(CString& path) {
    CRegistryKey key;
    if (!key.Open(kServerKey, nullptr, KEY_READ))
        return 1;
    if (!key.QueryString(kServerPathValue, path))
        return 2;
    key.Close();
    return 0;
}

CString CCorvelConnection::BuildConnectString(const CString& user, const CString& password,
                                              const CString& path) {
    CString connect;
    connect.Format("DRIVER=%s;UID=%s;PWD=%s;DBNAME=%s", kDriver, static_cast<LPCSTR>(user),
                   static_cast<LPCSTR>(password), static_cast<LPCSTR>(path));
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
    if (m_connected)
        return 0;
    if (::SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env) != SQL_SUCCESS) {
        m_env = SQL_NULL_HENV;
        return 1;
    }
    int code = 0;
    if (!SQL_SUCCEEDED(::SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION,
                                       reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        code = 2;
    else if (!SQL_SUCCEEDED(::SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc)))
        code = 3;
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
        if (!SQL_SUCCEEDED(rc)) {
            code = 6;
            if (!silent)
                ::MessageBoxA(nullptr,
                              "Cant connect to CORVEL Server\n Please verify that the Firebird "
                              "Service is running and that the Firebird ODBC Driver is installed",
                              "ERROR", MB_OK);
        }
    }
    if (code) {
        if (m_dbc != SQL_NULL_HDBC)
            ::SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        ::SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_dbc = SQL_NULL_HDBC;
        m_env = SQL_NULL_HENV;
        return code;
    }
    m_connected = true;
    return 0;
}

int CCorvelConnection::Disconnect() {
    if (!m_connected)
        return 0;
    ::SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
    ::SQLDisconnect(m_dbc);
    ::SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    ::SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    m_dbc = SQL_NULL_HDBC;
    m_env = SQL_NULL_HENV;
    m_connected = false;
    return 0;
}

BOOL CCorvelConnection::TestConnection() {
    int connect = Connect(true);
    int disconnect = Disconnect();
    return connect == 0 && disconnect == 0;
}

int CCorvelShopDataPtr::Initialise() {
    // The shop record's query comes with the Corvel work; a connection that
    // opens is what can be checked now.
    return m_connection.Connect(true);
}
