/* A small ODBC driver over the Firebird client, so that the Corvel tests talk
 * to a real Firebird server through the host's driver manager. It hands every
 * text to the server unchanged, binds markers and columns, and reports the
 * server's SQLSTATEs ("08S01" for a lost link).
 *
 * Test control: the environment variable KV_CORVEL_CONTROL names a file read
 * at every connect and execution. Its lines:
 *   log <path>            append each call, text and marker value to <path>
 *   refuse <n> <STATE>    refuse the n-th execution from now with <STATE>
 *   fetch-delay <ms>      wait so long before each row is fetched, as a
 *                         distant server would (read at each execution)
 * The driver rewrites the refuse line as it counts down. */
#define _GNU_SOURCE
#include <ibase.h>
#include <sql.h>
#include <sqlext.h>

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Firebird's own type codes: ibase.h and sql.h both name some of them. */
enum { FB_TEXT = 452, FB_VARYING = 448, FB_SHORT = 500, FB_LONG = 496, FB_FLOAT = 482,
       /* These are the even forms of the codes. Firebird adds 1 for a nullable column, so code
          that compares against them first masks the low bit: 497 & ~1 gives 496, FB_LONG. */
       FB_DOUBLE = 480, FB_TIMESTAMP = 510, FB_DATE = 570, FB_TIME = 560, FB_INT64 = 580 };

#define EXPORT __attribute__((visibility("default")))
/* Records one handle can hold at a time; diag_add drops what comes after the fourth. */
#define MAX_DIAG 4
/* Size of the per-column arrays in stmt_t. do_prepare refuses a statement that yields more columns
   than this. */
#define MAX_COLS 64
/* Size of the marker table; SQLBindParameter takes marker numbers from 1 up to this. */
#define MAX_PARAMS 32

/* One diagnostic record: a five-character SQLSTATE with its terminator, the server's SQLCODE (0
   for errors the driver raises itself), and a message cut to 511 characters. */
typedef struct {
    char state[6];
    long native;
    char text[512];
} diag_t;

/* The records of one handle, oldest first; entries from count on are stale. Setting count to 0 is
   how an entry point clears them before it starts work. */
typedef struct {
    int count;
    diag_t rec[MAX_DIAG];
} diags_t;

typedef struct env_s {
    int kind;
    diags_t diag;
} env_t;

/* One connection with at most one transaction, shared by its statements. A tr of 0 means no
   transaction is running, and db is 0 while nothing is attached. */
typedef struct dbc_s {
    int kind;
    diags_t diag;
    isc_db_handle db;
    isc_tr_handle tr;
    int connected;
} dbc_t;

/* Where SQLFetch is to write one column. The pointers belong to the caller and are written at
   later fetches, so the caller must keep them valid as long as the binding stands. */
typedef struct {
    SQLSMALLINT ctype;
    SQLPOINTER target;
    SQLLEN buflen;
    SQLLEN* ind;
} colbind_t;

/* Where the value of one marker is to be read. Only the address is kept at binding time;
   fill_params reads through it at each execution, so the caller can change the variable between
   two executions and need not bind again. */
typedef struct {
    SQLSMALLINT ctype;
    SQLPOINTER value;
    SQLLEN buflen;
    SQLLEN* ind;
    int bound;
} parbind_t;

/* One statement: the server's handle, descriptors for result columns and markers, and the caller's
   bindings. Bindings live apart from the descriptors, so a new prepare, which runs stmt_release,
   replaces st, out, in and outbuf but keeps cols and pars. */
typedef struct stmt_s {
    int kind;
    diags_t diag;
    dbc_t* dbc;
    isc_stmt_handle st;
    /* Descriptor of the result columns. Its sqldata and sqlind pointers lead into outbuf and
       outnull of the same statement, so these must be released and rebuilt together. */
    XSQLDA* out;
    XSQLDA* in;
    /* Memory for the current row, one block per column, allocated in do_prepare. It holds the
       values until the next fetch, which lets SQLGetData read a column again or out of order. */
    char* outbuf[MAX_COLS];
    short outnull[MAX_COLS];
    /* Indexed by the ODBC column number, which starts at 1; entry 0 stays unused, hence the extra
       element. The marker table below works the same way. */
    colbind_t cols[MAX_COLS + 1];
    parbind_t pars[MAX_PARAMS + 1];
    /* Set after an execution whose statement has result columns. SQLFetch requires it, and
       SQLExecute closes the cursor first when it is set. */
    int open;
    /* Set while outbuf holds a fetched row; SQLGetData requires it. */
    int has_row;
    /* The driver's own copy of the text given to SQLPrepare, kept so that SQLExecute can log it.
       It outlives stmt_release and is freed with the handle or by the next SQLPrepare. */
    char* prepared;
} stmt_t;

enum { K_ENV = 0x454e5631, K_DBC = 0x44424331, K_STMT = 0x53544d31 };

/* ---- the test's control file and log ---------------------------------- */

static char g_log[1024];
/* Pause before a fetch, as of the latest read_control call. It is shared by the whole process, so
   a read made for one statement also sets the delay for fetches on the others. */
static long g_fetch_delay_ms;

/* Reads the control file afresh into g_log and g_fetch_delay_ms. Both are reset first, so removing
   a line, the file or the variable switches its effect off at the next call. With counting set, as
   do_execute passes it, the refuse lines are also counted down and a due SQLSTATE is put into
   refuse_state; other callers pass 0 and leave the counts alone. */
static void read_control(int counting, char* refuse_state) {
    const char* path = getenv("KV_CORVEL_CONTROL");
    g_log[0] = 0;
    g_fetch_delay_ms = 0;
    if (refuse_state)
        refuse_state[0] = 0;
    /* By now refuse_state is already empty, so a caller without a control file sees that no
       refusal is due. */
    if (!path || !*path)
        return;
    FILE* f = fopen(path, "r");
    if (!f)
        return;
    /* Up to 32 lines are held in memory, because a countdown has to write the whole file back. */
    char lines[32][1100];
    int n = 0, changed = 0;
    while (n < 32 && fgets(lines[n], sizeof lines[n], f)) {
        char* l = lines[n];
        l[strcspn(l, "\r\n")] = 0;
        if (!strncmp(l, "log ", 4)) {
            snprintf(g_log, sizeof g_log, "%s", l + 4);
        } else if (!strncmp(l, "fetch-delay ", 12)) {
            /* atol gives 0 for text that is not a number, which means no delay. */
            g_fetch_delay_ms = atol(l + 12);
        } else if (!strncmp(l, "refuse ", 7) && counting) {
            /* Each refuse line counts on its own. "refuse 3 40001" becomes "refuse 2 40001", then
               "refuse 1 40001", and the third execution is refused. Two lines, "refuse 1 08S01"
               and "refuse 2 40001", refuse two executions in a row, each with its own state. */
            int left = 0;
            char state[16] = "";
            if (sscanf(l + 7, "%d %15s", &left, state) == 2 && left > 0) {
                if (left == 1) {
                    if (refuse_state)
                        snprintf(refuse_state, 6, "%s", state);
                    /* An emptied line is left out when the file is written back, so a refusal
                       happens once. */
                    l[0] = 0;
                } else {
                    snprintf(l, sizeof lines[n], "refuse %d %s", left - 1, state);
                }
                changed = 1;
            }
        }
        n++;
    }
    /* The file must be closed before it is opened again for writing, which truncates it. It is
       rewritten only after a countdown, so a plain read leaves it untouched. */
    fclose(f);
    if (changed && (f = fopen(path, "w")) != NULL) {
        for (int i = 0; i < n; i++)
            if (lines[i][0])
                fprintf(f, "%s\n", lines[i]);
        fclose(f);
    }
}

/* Appends one line to the log, or does nothing when no log is configured. It uses the path from
   the last read_control, which is why entry points call that first. The file is opened and closed
   for each line, so a test can read what has been logged while the driver is still loaded. */
static void logf_(const char* fmt, ...) {
    if (!g_log[0])
        return;
    FILE* f = fopen(g_log, "a");
    if (!f)
        return;
    va_list ap;
    va_start(ap, fmt);
    vfprintf(f, fmt, ap);
    va_end(ap);
    fputc('\n', f);
    fclose(f);
}

/* ---- diagnostics ------------------------------------------------------- */

static diags_t* diags_of(SQLSMALLINT type, SQLHANDLE h) {
    /* Finds the records by the handle type the caller names. The type must match the handle, since
       it alone decides the cast; an unknown type or a null handle gives NULL. */
    if (!h)
        return NULL;
    switch (type) {
    case SQL_HANDLE_ENV: return &((env_t*)h)->diag;
    case SQL_HANDLE_DBC: return &((dbc_t*)h)->diag;
    case SQL_HANDLE_STMT: return &((stmt_t*)h)->diag;
    }
    return NULL;
}

/* Appends a record, or drops it when the handle is full, so the first causes are the ones kept.
   state must hold at least five characters, as five are copied whatever its length. */
static void diag_add(diags_t* d, const char* state, long native, const char* text) {
    if (d->count >= MAX_DIAG)
        return;
    diag_t* r = &d->rec[d->count++];
    memcpy(r->state, state, 5);
    r->state[5] = 0;
    r->native = native;
    snprintf(r->text, sizeof r->text, "%s", text);
}

/* Looks for an error code in a Firebird status vector. The vector is a run of clusters, a tag
   followed by its argument, ended by isc_arg_end. Walking it by cluster keeps an argument from
   being taken for a tag. */
static int status_has(const ISC_STATUS* sv, ISC_STATUS code) {
    for (const ISC_STATUS* p = sv; *p != isc_arg_end;) {
        ISC_STATUS arg = *p++;
        if (arg == isc_arg_gds && *p == code)
            return 1;
        /* A counted string has two arguments, length and pointer, where the other clusters have
           one. */
        if (arg == isc_arg_cstring)
            p += 2;
        else
            p++;
    }
    return 0;
}

/* Tells whether the server can no longer be reached, judged by the Firebird codes for network
   failures, a lost database connection and a shut-down attachment. */
static int link_lost(const ISC_STATUS* sv) {
    return status_has(sv, isc_network_error) || status_has(sv, isc_net_read_err) ||
           status_has(sv, isc_net_write_err) || status_has(sv, isc_lost_db_connection) ||
           status_has(sv, isc_att_shutdown);
}

/* Turns a server error into one record. A broken link gets the state the caller chooses, "08001"
   while connecting and "08S01" afterwards; for other errors the client library derives the
   SQLSTATE from the status vector. */
static void diag_status(diags_t* d, const ISC_STATUS* sv, const char* lost_state) {
    char state[6] = "HY000";
    char text[512] = "";
    if (link_lost(sv))
        snprintf(state, sizeof state, "%s", lost_state);
    else
        fb_sqlstate(state, sv);
    const ISC_STATUS* p = sv;
    char part[512];
    size_t used = 0;
    /* fb_interpret yields one message per call and moves p forward until it returns 0. The
       messages are joined with blanks. snprintf returns the length it would have needed, so a cut
       message pushes used past the limit and ends the loop. */
    while (fb_interpret(part, sizeof part, &p) && used + 2 < sizeof text)
        used += snprintf(text + used, sizeof text - used, "%s%s", used ? " " : "", part);
    diag_add(d, state, isc_sqlcode(sv), text);
}

/* ---- handles ------------------------------------------------------------ */

static SQLRETURN alloc_handle(SQLSMALLINT type, SQLHANDLE in, SQLHANDLE* out) {
    if (!out)
        return SQL_ERROR;
    *out = NULL;
    if (type == SQL_HANDLE_ENV) {
        env_t* e = calloc(1, sizeof *e);
        if (!e)
            return SQL_ERROR;
        e->kind = K_ENV;
        *out = e;
        return SQL_SUCCESS;
    }
    if (type == SQL_HANDLE_DBC) {
        dbc_t* c = calloc(1, sizeof *c);
        if (!c)
            return SQL_ERROR;
        c->kind = K_DBC;
        *out = c;
        return SQL_SUCCESS;
    }
    if (type == SQL_HANDLE_STMT) {
        /* A statement needs an attached connection, since its server handle is later allocated
           there. The statement keeps this pointer, but does not own the connection. */
        dbc_t* c = in;
        if (!c || !c->connected)
            return SQL_ERROR;
        stmt_t* s = calloc(1, sizeof *s);
        if (!s)
            return SQL_ERROR;
        s->kind = K_STMT;
        s->dbc = c;
        *out = s;
        read_control(0, NULL);
        logf_("allocstmt");
        return SQL_SUCCESS;
    }
    return SQL_ERROR;
}

/* Drops what do_prepare built and leaves the handle ready for another prepare; it is also harmless
   on a statement that was never prepared. After a disconnect the server call is skipped, because
   the attachment that owned the statement is gone. */
static void stmt_release(stmt_t* s) {
    ISC_STATUS_ARRAY sv;
    if (s->st && s->dbc->connected)
        isc_dsql_free_statement(sv, &s->st, DSQL_drop);
    s->st = 0;
    for (int i = 0; i < MAX_COLS; i++) {
        free(s->outbuf[i]);
        s->outbuf[i] = NULL;
    }
    /* The blocks the descriptor's sqldata pointers led to are freed just above, so the descriptor
       goes with them. Null pointers here tell the other methods that there are no columns or
       markers. */
    free(s->out);
    free(s->in);
    s->out = s->in = NULL;
    s->open = s->has_row = 0;
}

EXPORT SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE in, SQLHANDLE* out) {
    return alloc_handle(type, in, out);
}
EXPORT SQLRETURN SQL_API SQLAllocEnv(SQLHENV* out) {
    return alloc_handle(SQL_HANDLE_ENV, NULL, out);
}
EXPORT SQLRETURN SQL_API SQLAllocConnect(SQLHENV env, SQLHDBC* out) {
    return alloc_handle(SQL_HANDLE_DBC, env, out);
}
EXPORT SQLRETURN SQL_API SQLAllocStmt(SQLHDBC dbc, SQLHSTMT* out) {
    return alloc_handle(SQL_HANDLE_STMT, dbc, out);
}

/* Frees a handle of any type. Statements must be freed before their connection handle, because
   stmt_release reads the connection through them. For a connection this frees the memory and
   nothing more; detaching from the server is the work of SQLDisconnect, which must come first. */
EXPORT SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE h) {
    if (!h)
        return SQL_INVALID_HANDLE;
    if (type == SQL_HANDLE_STMT) {
        read_control(0, NULL);
        logf_("freestmt");
        stmt_release(h);
        free(((stmt_t*)h)->prepared);
    }
    free(h);
    return SQL_SUCCESS;
}
EXPORT SQLRETURN SQL_API SQLFreeEnv(SQLHENV h) {
    return SQLFreeHandle(SQL_HANDLE_ENV, h);
}
EXPORT SQLRETURN SQL_API SQLFreeConnect(SQLHDBC h) {
    return SQLFreeHandle(SQL_HANDLE_DBC, h);
}

/* Attributes are accepted and ignored here, as they are for connections and statements, so that a
   caller that sets them is not turned away. The getters report fixed values, whatever was set. */
EXPORT SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV env, SQLINTEGER attr, SQLPOINTER value,
                                       SQLINTEGER len) {
    (void)env, (void)attr, (void)value, (void)len;
    return SQL_SUCCESS;
}
EXPORT SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV env, SQLINTEGER attr, SQLPOINTER value,
                                       SQLINTEGER len, SQLINTEGER* outlen) {
    (void)env, (void)len, (void)outlen;
    if (attr == SQL_ATTR_ODBC_VERSION && value)
        *(SQLINTEGER*)value = SQL_OV_ODBC3;
    return SQL_SUCCESS;
}
EXPORT SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attr, SQLPOINTER value,
                                           SQLINTEGER len) {
    (void)dbc, (void)attr, (void)value, (void)len;
    return SQL_SUCCESS;
}
EXPORT SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC dbc, SQLINTEGER attr, SQLPOINTER value,
                                           SQLINTEGER len, SQLINTEGER* outlen) {
    (void)len;
    if (outlen)
        *outlen = sizeof(SQLUINTEGER);
    /* A null value pointer asks for the length alone, which has been stored by now. */
    if (!value)
        return SQL_SUCCESS;
    switch (attr) {
    /* The answer comes from the flag kept by SQLDriverConnect and SQLDisconnect, without asking
       the server. A link lost in between shows up as "08S01" on the next call that reaches the
       server. */
    case SQL_ATTR_CONNECTION_DEAD:
        *(SQLUINTEGER*)value = ((dbc_t*)dbc)->connected ? SQL_CD_FALSE : SQL_CD_TRUE;
        break;
    /* Reported as off because the driver commits nothing after a statement; the transaction runs
       until SQLEndTran or SQLDisconnect. */
    case SQL_ATTR_AUTOCOMMIT: *(SQLUINTEGER*)value = SQL_AUTOCOMMIT_OFF; break;
    default: *(SQLUINTEGER*)value = 0; break;
    }
    return SQL_SUCCESS;
}
EXPORT SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT s, SQLINTEGER attr, SQLPOINTER value,
                                        SQLINTEGER len) {
    (void)s, (void)attr, (void)value, (void)len;
    return SQL_SUCCESS;
}
EXPORT SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT s, SQLINTEGER attr, SQLPOINTER value,
                                        SQLINTEGER len, SQLINTEGER* outlen) {
    (void)s, (void)len;
    if (outlen)
        *outlen = sizeof(SQLULEN);
    if (!value)
        return SQL_SUCCESS;
    switch (attr) {
    /* These values describe what SQLFetch does: one row per call, forward only, in a read-only
       transaction. */
    case SQL_ATTR_ROW_ARRAY_SIZE: *(SQLULEN*)value = 1; break;
    case SQL_ATTR_CURSOR_TYPE: *(SQLULEN*)value = SQL_CURSOR_FORWARD_ONLY; break;
    case SQL_ATTR_CONCURRENCY: *(SQLULEN*)value = SQL_CONCUR_READ_ONLY; break;
    default: *(SQLULEN*)value = 0; break;
    }
    return SQL_SUCCESS;
}

/* ---- connect ------------------------------------------------------------ */

/* One attribute value of a connection string; a value in braces may hold ";"
 * and a doubled "}". */
static int conn_attr(const char* in, const char* key, char* out, size_t outsz) {
    const char* p = in;
    size_t keylen = strlen(key);
    while (*p) {
        while (*p == ';' || *p == ' ')
            p++;
        const char* eq = strchr(p, '=');
        if (!eq)
            return 0;
        /* The length is compared as well as the letters; otherwise the key "UID" would also match
           an entry named "UIDX". */
        int match = (size_t)(eq - p) == keylen && !strncasecmp(p, key, keylen);
        const char* v = eq + 1;
        size_t n = 0;
        if (*v == '{') {
            v++;
            /* A "}" ends the value unless another one follows; of a pair, one is skipped and one
               copied. "{a;b}}c}" thus gives "a;b}c". */
            while (*v && !(*v == '}' && v[1] != '}')) {
                if (*v == '}')
                    v++;
                if (match && n + 1 < outsz)
                    out[n++] = *v;
                v++;
            }
            if (*v == '}')
                v++;
        } else {
            while (*v && *v != ';') {
                /* Values of other keys are walked over without being copied, so that a ";" inside
                   their braces is not taken for the start of an entry. */
                if (match && n + 1 < outsz)
                    out[n++] = *v;
                v++;
            }
        }
        if (match) {
            out[n] = 0;
            return 1;
        }
        p = v;
    }
    return 0;
}

/* Options of the one kind of transaction the driver starts: read-only, seeing the last committed
   version of each row, and failing at once on a conflict where it would otherwise wait. The
   version byte has to come first. */
static const char kTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                            isc_tpb_rec_version, isc_tpb_nowait};

/* Starts the connection's transaction if none is running. Returns 1 on success; on 0 the reason is
   in sv, ready for diag_status. */
static int ensure_tr(dbc_t* c, ISC_STATUS* sv) {
    if (c->tr)
        return 1;
    return !isc_start_transaction(sv, &c->tr, 1, &c->db, (unsigned short)sizeof kTpb, kTpb);
}

/* Attaches to the database named in the connection string. Account, password and database are each
   accepted under two keys, with the shorter or driver-specific key tried first. On failure the
   handle stays unconnected and carries one record explaining why. */
EXPORT SQLRETURN SQL_API SQLDriverConnect(SQLHDBC hdbc, SQLHWND wnd, SQLCHAR* in,
                                          SQLSMALLINT inlen, SQLCHAR* out, SQLSMALLINT outmax,
                                          SQLSMALLINT* outlen, SQLUSMALLINT completion) {
    (void)wnd, (void)completion;
    dbc_t* c = hdbc;
    if (!c)
        return SQL_INVALID_HANDLE;
    c->diag.count = 0;
    char text[2048];
    /* The string can come with a length and without a terminator, so it is copied and terminated
       before conn_attr searches it. */
    size_t n = inlen == SQL_NTS ? strlen((char*)in) : (size_t)inlen;
    if (n >= sizeof text)
        n = sizeof text - 1;
    memcpy(text, in, n);
    text[n] = 0;
    char user[256] = "", pwd[256] = "", db[1024] = "";
    if (!conn_attr(text, "UID", user, sizeof user))
        conn_attr(text, "USER", user, sizeof user);
    if (!conn_attr(text, "PWD", pwd, sizeof pwd))
        conn_attr(text, "PASSWORD", pwd, sizeof pwd);
    if (!conn_attr(text, "DBNAME", db, sizeof db))
        conn_attr(text, "DATABASE", db, sizeof db);
    read_control(0, NULL);
    /* The password is never logged; its length shows how it was parsed. */
    logf_("connect UID=%s PWDLEN=%zu DBNAME=%s", user, strlen(pwd), db);
    /* The parameter block is a version byte followed by entries of tag, length byte and value.
       user and pwd hold at most 255 characters, so both lengths fit in a byte and the block needs
       at most 1 + 2 + 255 + 2 + 255 = 515 of its 600 bytes. */
    char dpb[600];
    size_t d = 0;
    dpb[d++] = isc_dpb_version1;
    size_t ul = strlen(user), pl = strlen(pwd);
    dpb[d++] = isc_dpb_user_name;
    dpb[d++] = (char)ul;
    memcpy(dpb + d, user, ul);
    d += ul;
    dpb[d++] = isc_dpb_password;
    dpb[d++] = (char)pl;
    memcpy(dpb + d, pwd, pl);
    d += pl;
    ISC_STATUS_ARRAY sv;
    /* The length 0 tells the client library that the database name is null-terminated. */
    if (isc_attach_database(sv, 0, db, &c->db, (short)d, dpb)) {
        diag_status(&c->diag, sv, "08001");
        /* count was cleared on entry, so count - 1 is the record just added. General and
           connection-class states are folded into "08001", unable to connect, while a more
           specific state, such as one for a rejected login, is left as it is. */
        if (!strcmp(c->diag.rec[c->diag.count - 1].state, "HY000") ||
            !strncmp(c->diag.rec[c->diag.count - 1].state, "08", 2))
            snprintf(c->diag.rec[c->diag.count - 1].state, 6, "08001");
        logf_("connect-failed %s %s", c->diag.rec[c->diag.count - 1].state,
              c->diag.rec[c->diag.count - 1].text);
        /* A zero handle keeps a later SQLDisconnect from detaching something that was never
           attached. */
        c->db = 0;
        return SQL_ERROR;
    }
    c->connected = 1;
    /* The completed string names the driver and the database and leaves out account and password. */
    if (out && outmax > 0)
        snprintf((char*)out, (size_t)outmax, "DRIVER=Firebird/InterBase(r) driver;DBNAME=%s", db);
    if (outlen)
        *outlen = out ? (SQLSMALLINT)strlen((char*)out) : 0;
    return SQL_SUCCESS;
}

/* Builds a connection string from the account and goes through SQLDriverConnect, so both ways of
   connecting share parsing, logging and error states. The lengths are not used: uid and pwd must
   be null-terminated, and a null pointer counts as empty. */
EXPORT SQLRETURN SQL_API SQLConnect(SQLHDBC dbc, SQLCHAR* dsn, SQLSMALLINT dsnlen, SQLCHAR* uid,
                                    SQLSMALLINT uidlen, SQLCHAR* pwd, SQLSMALLINT pwdlen) {
    (void)dsn, (void)dsnlen, (void)uidlen, (void)pwdlen;
    char text[1024];
    snprintf(text, sizeof text, "UID=%s;PWD=%s", uid ? (char*)uid : "", pwd ? (char*)pwd : "");
    return SQLDriverConnect(dbc, NULL, (SQLCHAR*)text, SQL_NTS, NULL, 0, NULL, 0);
}

/* Ends the connection's transaction. Firebird zeroes tr on success, so the next ensure_tr starts a
   new one; without a running transaction there is nothing to do and the call succeeds. */
EXPORT SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT how) {
    if (type != SQL_HANDLE_DBC)
        return SQL_SUCCESS;
    dbc_t* c = h;
    c->diag.count = 0;
    if (!c->tr)
        return SQL_SUCCESS;
    ISC_STATUS_ARRAY sv;
    ISC_STATUS rc = how == SQL_COMMIT ? isc_commit_transaction(sv, &c->tr)
                                      : isc_rollback_transaction(sv, &c->tr);
    if (rc) {
        diag_status(&c->diag, sv, "08S01");
        /* After a failure the handle is given up as well, so that ensure_tr starts anew and does
           not go on with the failed transaction. */
        c->tr = 0;
        return SQL_ERROR;
    }
    return SQL_SUCCESS;
}
EXPORT SQLRETURN SQL_API SQLTransact(SQLHENV env, SQLHDBC dbc, SQLUSMALLINT how) {
    (void)env;
    return SQLEndTran(SQL_HANDLE_DBC, dbc, (SQLSMALLINT)how);
}

/* The transaction has to end before the attachment does: it is committed, or rolled back if that
   fails. Errors are not reported, and the fields are cleared either way, so the handle can connect
   again. */
EXPORT SQLRETURN SQL_API SQLDisconnect(SQLHDBC h) {
    dbc_t* c = h;
    ISC_STATUS_ARRAY sv;
    read_control(0, NULL);
    logf_("disconnect");
    if (c->tr && isc_commit_transaction(sv, &c->tr))
        isc_rollback_transaction(sv, &c->tr);
    c->tr = 0;
    if (c->db)
        isc_detach_database(sv, &c->db);
    c->db = 0;
    c->connected = 0;
    return SQL_SUCCESS;
}

/* ---- statements ---------------------------------------------------------- */

static XSQLDA* sqlda(int n) {
    XSQLDA* d = calloc(1, XSQLDA_LENGTH(n > 0 ? n : 1));
    if (d) {
        d->version = SQLDA_VERSION1;
        d->sqln = (short)(n > 0 ? n : 1);
    }
    return d;
}

/* Logs one marker's value as the caller bound it, before any conversion. The NULL test comes first
   because the value pointer need not point to anything then. */
static void log_param(int i, const parbind_t* p) {
    if (p->ind && *p->ind == SQL_NULL_DATA) {
        logf_("param %d NULL", i);
        return;
    }
    switch (p->ctype) {
    case SQL_C_CHAR: {
        /* An indicator of 0 or more is the length in bytes; otherwise the text is taken as
           null-terminated. The precision in the format keeps the log from reading past a text
           without a terminator. */
        SQLLEN len = p->ind && *p->ind >= 0 ? *p->ind : (SQLLEN)strlen(p->value);
        logf_("param %d text '%.*s'", i, (int)len, (char*)p->value);
        break;
    }
    case SQL_C_SLONG:
    case SQL_C_LONG: logf_("param %d long %d", i, (int)*(SQLINTEGER*)p->value); break;
    case SQL_C_ULONG: logf_("param %d long %u", i, (unsigned)*(SQLUINTEGER*)p->value); break;
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP: {
        const SQL_TIMESTAMP_STRUCT* t = p->value;
        logf_("param %d timestamp %04d-%02u-%02u %02u:%02u:%02u", i, t->year, t->month, t->day,
              t->hour, t->minute, t->second);
        break;
    }
    default: logf_("param %d ctype %d", i, p->ctype); break;
    }
}

/* The markers' values in the types the caller bound them in; the server
 * converts them to the columns' types. */
static char* fill_params(stmt_t* s, int* ok) {
    *ok = 1;
    XSQLDA* in = s->in;
    /* Without markers there is nothing to allocate; ok stays 1, so the NULL returned here is not
       an error. */
    if (!in || in->sqld == 0)
        return NULL;
    /* Each marker gets a slot of 1100 bytes, so the third begins at offset 2200. The size is a
       multiple of 4, which keeps the integers and timestamps stored at the start of a slot
       aligned. */
    size_t total = 0;
    for (int i = 0; i < in->sqld; i++)
        total += 1100;
    char* buf = calloc(1, total);
    char* p = buf;
    for (int i = 0; i < in->sqld; i++, p += 1100) {
        XSQLVAR* v = &in->sqlvar[i];
        parbind_t* b = &s->pars[i + 1];
        if (!b->bound) {
            diag_add(&s->diag, "07002", 0, "a marker has no value bound");
            *ok = 0;
            /* The buffer is returned on failure too, because do_execute frees it in both cases. */
            return buf;
        }
        log_param(i + 1, b);
        if (b->ind && *b->ind == SQL_NULL_DATA) {
            /* A NULL is sent as an empty nullable text, the 1 marking the type nullable; the flag
               of -1 says that the value is missing. The flag sits at offset 1088 of the slot,
               clear of the 1024 bytes a text may take. */
            v->sqltype = FB_TEXT + 1;
            v->sqllen = 0;
            v->sqldata = p;
            v->sqlind = (short*)(p + 1088);
            *v->sqlind = -1;
            continue;
        }
        /* The types used below are the even, not nullable ones, so no flag is read. Type and
           length are set again at every execution, because the entry may still describe a NULL
           from the one before. */
        v->sqlind = NULL;
        switch (b->ctype) {
        case SQL_C_CHAR: {
            SQLLEN len = b->ind && *b->ind >= 0 ? *b->ind : (SQLLEN)strlen(b->value);
            /* Longer texts are cut to 1024 bytes so that they stay within their slot. */
            if (len > 1024)
                len = 1024;
            memcpy(p, b->value, (size_t)len);
            v->sqltype = FB_TEXT;
            v->sqllen = (short)len;
            v->sqlsubtype = 0;
            v->sqlscale = 0;
            break;
        }
        case SQL_C_SLONG:
        case SQL_C_LONG:
        case SQL_C_ULONG:
            memcpy(p, b->value, 4);
            v->sqltype = FB_LONG;
            v->sqllen = 4;
            v->sqlscale = 0;
            break;
        case SQL_C_TYPE_TIMESTAMP:
        case SQL_C_TIMESTAMP: {
            const SQL_TIMESTAMP_STRUCT* t = b->value;
            struct tm tm = {0};
            /* struct tm counts years from 1900 and months from 0: 2024-03-05 becomes year 124,
               month 2, day 5. It has no fraction, so the value sent is exact to the second. */
            tm.tm_year = t->year - 1900;
            tm.tm_mon = t->month - 1;
            tm.tm_mday = t->day;
            tm.tm_hour = t->hour;
            tm.tm_min = t->minute;
            tm.tm_sec = t->second;
            isc_encode_timestamp(&tm, (ISC_TIMESTAMP*)p);
            v->sqltype = FB_TIMESTAMP;
            v->sqllen = sizeof(ISC_TIMESTAMP);
            v->sqlscale = 0;
            break;
        }
        default:
            diag_add(&s->diag, "HYC00", 0, "this marker type is not supported");
            *ok = 0;
            return buf;
        }
        v->sqldata = p;
    }
    return buf;
}

/* Replaces whatever the statement held with a newly prepared text and gives the row buffers their
   memory. On failure the error is in the statement's records, and the next prepare or free clears
   up what had been built so far. SQLExecDirect and SQLPrepare both come through here. */
static SQLRETURN do_prepare(stmt_t* s, const char* text) {
    ISC_STATUS_ARRAY sv;
    stmt_release(s);
    if (!s->dbc->connected) {
        diag_add(&s->diag, "08003", 0, "the connection is closed");
        return SQL_ERROR;
    }
    /* The transaction must be running before the prepare, which works inside it. Both calls report
       into sv, so one diag_status serves either failure. */
    if (!ensure_tr(s->dbc, sv) || isc_dsql_allocate_statement(sv, &s->dbc->db, &s->st)) {
        diag_status(&s->diag, sv, "08S01");
        s->st = 0;
        return SQL_ERROR;
    }
    s->out = sqlda(MAX_COLS);
    /* Length 0 means that the text is null-terminated, and 3 is the SQL dialect, in which double
       quotes enclose names. Passing s->out makes the server describe the result columns in the
       same call. */
    if (isc_dsql_prepare(sv, &s->dbc->tr, &s->st, 0, text, 3, s->out)) {
        diag_status(&s->diag, sv, "08S01");
        return SQL_ERROR;
    }
    /* Checked before sqlvar is walked, since sqld can be larger than the number of entries
       allocated. */
    if (s->out->sqld > MAX_COLS) {
        diag_add(&s->diag, "HY000", 0, "too many columns");
        return SQL_ERROR;
    }
    s->in = sqlda(MAX_PARAMS);
    if (isc_dsql_describe_bind(sv, &s->st, 1, s->in) || s->in->sqld > MAX_PARAMS) {
        diag_status(&s->diag, sv, "08S01");
        return SQL_ERROR;
    }
    for (int i = 0; i < s->out->sqld; i++) {
        XSQLVAR* v = &s->out->sqlvar[i];
        int t = v->sqltype & ~1;
        /* A VARCHAR value is preceded by a two-byte length that sqllen does not count, and 8 bytes
           are spare. A VARCHAR with sqllen 20 gets 20 + 2 + 8 = 30 bytes. */
        size_t len = (size_t)v->sqllen + (t == FB_VARYING ? 2 : 0) + 8;
        s->outbuf[i] = calloc(1, len);
        v->sqldata = s->outbuf[i];
        v->sqlind = &s->outnull[i];
    }
    return SQL_SUCCESS;
}

/* Runs the prepared statement with the values bound at this moment. A refusal requested by the
   test is answered before the markers are read or the server is called. A text that fails in
   do_prepare does not get here and so uses up no refusal count. Callers clear the records first,
   so rec[0] is the error of this execution. */
static SQLRETURN do_execute(stmt_t* s) {
    ISC_STATUS_ARRAY sv;
    char refuse[8];
    read_control(1, refuse);
    if (refuse[0]) {
        logf_("refused %s", refuse);
        diag_add(&s->diag, refuse, 0, "[kvfbodbc] execution refused on request");
        return SQL_ERROR;
    }
    int ok = 1;
    char* params = fill_params(s, &ok);
    if (!ok) {
        free(params);
        return SQL_ERROR;
    }
    /* The marker descriptor is passed only when the statement has markers. */
    ISC_STATUS rc = isc_dsql_execute(sv, &s->dbc->tr, &s->st, 3, s->in && s->in->sqld ? s->in : NULL);
    /* The values have been handed over once the call returns, so their memory can go; fill_params
       points the descriptor at new memory before the next execution. */
    free(params);
    if (rc) {
        diag_status(&s->diag, sv, "08S01");
        logf_("exec-failed %s", s->diag.rec[0].state);
        return SQL_ERROR;
    }
    /* A statement without result columns opens no cursor, and SQLFetch then answers "24000". */
    s->open = s->out->sqld > 0;
    s->has_row = 0;
    return SQL_SUCCESS;
}

/* Prepares and executes in one call. The text is logged before it goes to the server, so texts
   that the server rejects appear in the log too. */
EXPORT SQLRETURN SQL_API SQLExecDirect(SQLHSTMT h, SQLCHAR* text, SQLINTEGER len) {
    stmt_t* s = h;
    if (!s)
        return SQL_INVALID_HANDLE;
    s->diag.count = 0;
    /* The copy supplies the terminator that do_prepare relies on; the caller's text may come with
       a length instead. */
    size_t n = len == SQL_NTS ? strlen((char*)text) : (size_t)len;
    char* t = malloc(n + 1);
    memcpy(t, text, n);
    t[n] = 0;
    read_control(0, NULL);
    logf_("exec %s", t);
    SQLRETURN rc = do_prepare(s, t);
    free(t);
    if (rc != SQL_SUCCESS)
        return rc;
    return do_execute(s);
}

/* Prepares a text for repeated SQLExecute calls. The column description is available as soon as
   this returns, before any execution. */
EXPORT SQLRETURN SQL_API SQLPrepare(SQLHSTMT h, SQLCHAR* text, SQLINTEGER len) {
    stmt_t* s = h;
    s->diag.count = 0;
    size_t n = len == SQL_NTS ? strlen((char*)text) : (size_t)len;
    free(s->prepared);
    s->prepared = malloc(n + 1);
    memcpy(s->prepared, text, n);
    s->prepared[n] = 0;
    read_control(0, NULL);
    logf_("prepare %s", s->prepared);
    return do_prepare(s, s->prepared);
}

EXPORT SQLRETURN SQL_API SQLExecute(SQLHSTMT h) {
    stmt_t* s = h;
    s->diag.count = 0;
    /* st is 0 until a prepare has got its server handle, and again after stmt_release. */
    if (!s->st) {
        diag_add(&s->diag, "HY010", 0, "no prepared statement");
        return SQL_ERROR;
    }
    /* Firebird does not execute a statement whose cursor is still open. DSQL_close ends the cursor
       but keeps the statement prepared, unlike the DSQL_drop in stmt_release. */
    if (s->open) {
        ISC_STATUS_ARRAY sv;
        isc_dsql_free_statement(sv, &s->st, DSQL_close);
        s->open = 0;
    }
    read_control(0, NULL);
    logf_("execute %s", s->prepared ? s->prepared : "");
    return do_execute(s);
}

/* Records where a marker's value will be found; nothing is read until the statement runs, so value
   and ind must still be valid then. The column type, size and digits are ignored, as the server
   converts from the C type. Markers can be bound before or after the prepare. */
EXPORT SQLRETURN SQL_API SQLBindParameter(SQLHSTMT h, SQLUSMALLINT n, SQLSMALLINT io,
                                          SQLSMALLINT ctype, SQLSMALLINT sqltype, SQLULEN size,
                                          SQLSMALLINT digits, SQLPOINTER value, SQLLEN buflen,
                                          SQLLEN* ind) {
    (void)io, (void)sqltype, (void)size, (void)digits;
    stmt_t* s = h;
    if (n < 1 || n > MAX_PARAMS) {
        diag_add(&s->diag, "07009", 0, "marker number out of range");
        return SQL_ERROR;
    }
    parbind_t* b = &s->pars[n];
    b->ctype = ctype == SQL_C_DEFAULT ? SQL_C_CHAR : ctype;
    b->value = value;
    b->buflen = buflen;
    b->ind = ind;
    b->bound = 1;
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQL_API SQLNumParams(SQLHSTMT h, SQLSMALLINT* n) {
    stmt_t* s = h;
    if (n)
        *n = s->in ? s->in->sqld : 0;
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT h, SQLSMALLINT* n) {
    stmt_t* s = h;
    if (n)
        *n = s->out ? s->out->sqld : 0;
    return SQL_SUCCESS;
}

/* -1 is ODBC's way of saying that the number of rows is not known. */
EXPORT SQLRETURN SQL_API SQLRowCount(SQLHSTMT h, SQLLEN* n) {
    (void)h;
    if (n)
        *n = -1;
    return SQL_SUCCESS;
}

/* Maps a Firebird type to the ODBC type reported to callers. Firebird stores a NUMERIC as an
   integer with a negative scale, so an FB_LONG with scale -2 is reported as NUMERIC and one with
   scale 0 as INTEGER. Types not listed are reported as VARCHAR. */
static SQLSMALLINT sql_type_of(const XSQLVAR* v) {
    switch (v->sqltype & ~1) {
    case FB_TEXT: return SQL_CHAR;
    case FB_VARYING: return SQL_VARCHAR;
    case FB_SHORT: return v->sqlscale ? SQL_NUMERIC : SQL_SMALLINT;
    case FB_LONG: return v->sqlscale ? SQL_NUMERIC : SQL_INTEGER;
    case FB_INT64: return v->sqlscale ? SQL_NUMERIC : SQL_BIGINT;
    case FB_FLOAT: return SQL_REAL;
    case FB_DOUBLE: return SQL_DOUBLE;
    case FB_TIMESTAMP: return SQL_TYPE_TIMESTAMP;
    case FB_DATE: return SQL_TYPE_DATE;
    case FB_TIME: return SQL_TYPE_TIME;
    }
    return SQL_VARCHAR;
}

EXPORT SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT h, SQLUSMALLINT col, SQLCHAR* name,
                                        SQLSMALLINT namemax, SQLSMALLINT* namelen,
                                        SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                                        SQLSMALLINT* nullable) {
    stmt_t* s = h;
    /* The test on out comes first: without a prepared statement there is no descriptor to compare
       col with. */
    if (!s->out || col < 1 || col > s->out->sqld) {
        diag_add(&s->diag, "07009", 0, "column number out of range");
        return SQL_ERROR;
    }
    const XSQLVAR* v = &s->out->sqlvar[col - 1];
    /* The alias is what the query calls the column, so "SELECT A AS B" is described as B. It has
       no terminator of its own, so its stored length bounds the copy. */
    if (name && namemax > 0)
        snprintf((char*)name, (size_t)namemax, "%.*s", v->aliasname_length, v->aliasname);
    if (namelen)
        *namelen = v->aliasname_length;
    if (type)
        *type = sql_type_of(v);
    if (size)
        *size = (SQLULEN)v->sqllen;
    /* Firebird's scale is a negative power of ten, where ODBC counts digits after the point: -2
       becomes 2. */
    if (digits)
        *digits = (SQLSMALLINT)-v->sqlscale;
    if (nullable)
        *nullable = (v->sqltype & 1) ? SQL_NULLABLE : SQL_NO_NULLS;
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQL_API SQLColAttribute(SQLHSTMT h, SQLUSMALLINT col, SQLUSMALLINT field,
                                         SQLPOINTER cp, SQLSMALLINT cmax, SQLSMALLINT* clen,
                                         SQLLEN* np) {
    stmt_t* s = h;
    /* The column count belongs to the whole result, so it is answered before the column number is
       checked. */
    if (field == SQL_DESC_COUNT) {
        if (np)
            *np = s->out ? s->out->sqld : 0;
        return SQL_SUCCESS;
    }
    if (!s->out || col < 1 || col > s->out->sqld) {
        diag_add(&s->diag, "07009", 0, "column number out of range");
        return SQL_ERROR;
    }
    const XSQLVAR* v = &s->out->sqlvar[col - 1];
    SQLLEN num = 0;
    switch (field) {
    case SQL_DESC_TYPE:
    case SQL_DESC_CONCISE_TYPE:
        num = sql_type_of(v);
        break;
    case SQL_DESC_LENGTH:
    case SQL_DESC_OCTET_LENGTH:
    case SQL_DESC_DISPLAY_SIZE:
    case SQL_COLUMN_LENGTH:
    case SQL_COLUMN_PRECISION: num = v->sqllen; break;
    case SQL_DESC_SCALE:
    case SQL_COLUMN_SCALE: num = -v->sqlscale; break;
    case SQL_DESC_NULLABLE:
    case SQL_COLUMN_NULLABLE: num = (v->sqltype & 1) ? SQL_NULLABLE : SQL_NO_NULLS; break;
    /* Text fields leave through cp and clen and return here; the numeric ones meet at the end and
       leave through np. clen gets the full length even when the name was cut. */
    case SQL_DESC_NAME:
    case SQL_DESC_LABEL:
    case SQL_COLUMN_NAME:
        if (cp && cmax > 0)
            snprintf(cp, (size_t)cmax, "%.*s", v->aliasname_length, v->aliasname);
        if (clen)
            *clen = v->aliasname_length;
        return SQL_SUCCESS;
    /* A field that is not listed is answered with 0 and success. */
    default: break;
    }
    if (np)
        *np = num;
    return SQL_SUCCESS;
}
EXPORT SQLRETURN SQL_API SQLColAttributes(SQLHSTMT h, SQLUSMALLINT col, SQLUSMALLINT field,
                                          SQLPOINTER cp, SQLSMALLINT cmax, SQLSMALLINT* clen,
                                          SQLLEN* np) {
    return SQLColAttribute(h, col, field, cp, cmax, clen, np);
}

EXPORT SQLRETURN SQL_API SQLBindCol(SQLHSTMT h, SQLUSMALLINT col, SQLSMALLINT ctype,
                                    SQLPOINTER target, SQLLEN buflen, SQLLEN* ind) {
    stmt_t* s = h;
    if (col < 1 || col > MAX_COLS) {
        diag_add(&s->diag, "07009", 0, "column number out of range");
        return SQL_ERROR;
    }
    /* Stored by column number, independent of any prepared statement, so columns can be bound
       before the execution. A null target amounts to unbinding, because SQLFetch passes over such
       columns. */
    s->cols[col] = (colbind_t){ctype, target, buflen, ind};
    return SQL_SUCCESS;
}

/* The column's value as a double, an integer or a text. */
static double num_value(const XSQLVAR* v, int* is_num) {
    *is_num = 1;
    /* The scale turns a stored integer back into its decimal value: 12345 with scale -2 is divided
       by 100 and gives 123.45. A positive scale leaves the divisor at 1. */
    double scale = 1;
    for (int i = 0; i < -v->sqlscale; i++)
        scale *= 10;
    switch (v->sqltype & ~1) {
    case FB_SHORT: return *(short*)v->sqldata / scale;
    case FB_LONG: return *(ISC_LONG*)v->sqldata / scale;
    case FB_INT64: return (double)*(ISC_INT64*)v->sqldata / scale;
    case FB_FLOAT: return *(float*)v->sqldata;
    case FB_DOUBLE: return *(double*)v->sqldata;
    }
    *is_num = 0;
    return 0;
}

/* Unscaled integers are returned directly, because a detour through double would lose digits in
   large 64-bit values. The rest goes through num_value, which sets is_num to 0 for columns that
   are not numbers. */
static long long int_value(const XSQLVAR* v, int* is_num) {
    if (v->sqlscale == 0) {
        *is_num = 1;
        switch (v->sqltype & ~1) {
        case FB_SHORT: return *(short*)v->sqldata;
        case FB_LONG: return *(ISC_LONG*)v->sqldata;
        case FB_INT64: return *(ISC_INT64*)v->sqldata;
        }
    }
    double d = num_value(v, is_num);
    /* The cast cuts towards zero, so adding or taking away a half first rounds to the nearest
       integer: 123.5 gives 124 and -123.5 gives -124. */
    return (long long)(d < 0 ? d - 0.5 : d + 0.5);
}

/* Gives a column as text and returns its length. Character columns are not copied: direct then
   points into the row buffer, has no terminator and holds until the next fetch. For other types
   direct is NULL and the text is in out. */
static size_t text_value(const XSQLVAR* v, char* out, size_t max, const char** direct) {
    *direct = NULL;
    int t = v->sqltype & ~1;
    /* A VARYING value starts with its two-byte length, followed by the characters. */
    if (t == FB_VARYING) {
        *direct = v->sqldata + 2;
        return *(unsigned short*)v->sqldata;
    }
    if (t == FB_TEXT) {
        *direct = v->sqldata;
        return (size_t)v->sqllen;
    }
    if (t == FB_TIMESTAMP || t == FB_DATE) {
        struct tm tm;
        if (t == FB_TIMESTAMP)
            isc_decode_timestamp((ISC_TIMESTAMP*)v->sqldata, &tm);
        else
            isc_decode_sql_date((ISC_DATE*)v->sqldata, &tm);
        /* A DATE column is written in the same layout as a timestamp, so callers parse one form. */
        return (size_t)snprintf(out, max, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900,
                                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
    int is_num;
    if (v->sqlscale == 0 && t != SQL_FLOAT && t != SQL_DOUBLE)
        return (size_t)snprintf(out, max, "%lld", int_value(v, &is_num));
    return (size_t)snprintf(out, max, "%.*f", -v->sqlscale > 0 ? -v->sqlscale : 6,
                            num_value(v, &is_num));
}

/* Writes one column into a target of the given C type; 1 when a text was
 * cut to the buffer. */
static int put_value(stmt_t* s, int i, SQLSMALLINT ctype, SQLPOINTER target, SQLLEN buflen,
                     SQLLEN* ind, int* failed) {
    XSQLVAR* v = &s->out->sqlvar[i];
    *failed = 0;
    /* The flag counts only when the type's low bit marks the column as nullable. A NULL leaves the
       target as it was and is reported through the indicator alone. */
    if ((v->sqltype & 1) && s->outnull[i] < 0) {
        if (ind)
            *ind = SQL_NULL_DATA;
        return 0;
    }
    char tmp[64];
    const char* direct;
    int is_num;
    switch (ctype) {
    case SQL_C_CHAR:
    case SQL_C_DEFAULT: {
        size_t len = text_value(v, tmp, sizeof tmp, &direct);
        const char* src = direct ? direct : tmp;
        int cut = 0;
        if (target && buflen > 0) {
            /* One byte is kept for the terminator. "ABCDEF" into a buffer of 4 gives "ABC", an
               indicator of 6 and a result of 1. With no target or no room at all, just the length
               is reported and nothing counts as cut. */
            size_t n = len < (size_t)buflen - 1 ? len : (size_t)buflen - 1;
            cut = n < len;
            memcpy(target, src, n);
            ((char*)target)[n] = 0;
        }
        if (ind)
            *ind = (SQLLEN)len;
        return cut;
    }
    case SQL_C_ULONG:
    case SQL_C_SLONG:
    case SQL_C_LONG: {
        long long x = int_value(v, &is_num);
        /* A text column asked for as a number is parsed. The text has no terminator in the row
           buffer, so a bounded, terminated copy is made first; text without leading digits gives
           0. The double case below does the same. */
        if (!is_num) {
            size_t len = text_value(v, tmp, sizeof tmp, &direct);
            char buf[64];
            snprintf(buf, sizeof buf, "%.*s", (int)len, direct ? direct : tmp);
            x = atoll(buf);
        }
        *(SQLINTEGER*)target = (SQLINTEGER)x;
        if (ind)
            *ind = 4;
        return 0;
    }
    case SQL_C_DOUBLE: {
        double x = num_value(v, &is_num);
        if (!is_num) {
            size_t len = text_value(v, tmp, sizeof tmp, &direct);
            char buf[64];
            snprintf(buf, sizeof buf, "%.*s", (int)len, direct ? direct : tmp);
            x = atof(buf);
        }
        *(double*)target = x;
        if (ind)
            *ind = 8;
        return 0;
    }
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP: {
        int t = v->sqltype & ~1;
        struct tm tm = {0};
        if (t == FB_TIMESTAMP)
            isc_decode_timestamp((ISC_TIMESTAMP*)v->sqldata, &tm);
        else if (t == FB_DATE)
            isc_decode_sql_date((ISC_DATE*)v->sqldata, &tm);
        else {
            /* Text is not parsed as a date; a column that is neither TIMESTAMP nor DATE is refused
               with a message naming its number and type. */
            char why[80];
            snprintf(why, sizeof why, "column %d of type %d is not a date", i + 1, t);
            diag_add(&s->diag, "07006", 0, why);
            *failed = 1;
            return 0;
        }
        SQL_TIMESTAMP_STRUCT* ts = target;
        /* The reverse of the conversion in fill_params: year 124 and month 2 become 2024 and 3. */
        ts->year = (SQLSMALLINT)(tm.tm_year + 1900);
        ts->month = (SQLUSMALLINT)(tm.tm_mon + 1);
        ts->day = (SQLUSMALLINT)tm.tm_mday;
        ts->hour = (SQLUSMALLINT)tm.tm_hour;
        ts->minute = (SQLUSMALLINT)tm.tm_min;
        ts->second = (SQLUSMALLINT)tm.tm_sec;
        ts->fraction = 0;
        if (ind)
            *ind = sizeof *ts;
        return 0;
    }
    }
    diag_add(&s->diag, "HYC00", 0, "this column type is not supported");
    *failed = 1;
    return 0;
}

/* Fetches the next row into the row buffers and copies the bound columns to their targets. Columns
   without a target stay in the buffers, where SQLGetData can read them. */
EXPORT SQLRETURN SQL_API SQLFetch(SQLHSTMT h) {
    stmt_t* s = h;
    if (!s)
        return SQL_INVALID_HANDLE;
    s->diag.count = 0;
    if (!s->open) {
        diag_add(&s->diag, "24000", 0, "no open cursor");
        return SQL_ERROR;
    }
    if (g_fetch_delay_ms > 0) {
        /* Milliseconds are split into seconds and nanoseconds: 1500 gives 1 s and 500000000 ns. */
        struct timespec pause = {g_fetch_delay_ms / 1000, (g_fetch_delay_ms % 1000) * 1000000L};
        nanosleep(&pause, NULL);
    }
    ISC_STATUS_ARRAY sv;
    ISC_STATUS rc = isc_dsql_fetch(sv, &s->st, 3, s->out);
    /* Firebird returns 100 when the cursor has no more rows. That is the normal end and leaves no
       record. */
    if (rc == 100) {
        s->has_row = 0;
        return SQL_NO_DATA;
    }
    if (rc) {
        diag_status(&s->diag, sv, "08S01");
        s->has_row = 0;
        return SQL_ERROR;
    }
    /* Set before the columns are copied, so the row remains readable through SQLGetData even when
       one bound column fails to convert. */
    s->has_row = 1;
    int cut = 0;
    for (int i = 0; i < s->out->sqld; i++) {
        colbind_t* b = &s->cols[i + 1];
        if (!b->target)
            continue;
        int failed;
        cut |= put_value(s, i, b->ctype, b->target, b->buflen, b->ind, &failed);
        if (failed)
            return SQL_ERROR;
    }
    /* One warning covers the row, however many columns were cut; the indicators show which ones. */
    if (cut) {
        diag_add(&s->diag, "01004", 0, "String data, right truncated");
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQL_API SQLGetData(SQLHSTMT h, SQLUSMALLINT col, SQLSMALLINT ctype,
                                    SQLPOINTER target, SQLLEN buflen, SQLLEN* ind) {
    stmt_t* s = h;
    s->diag.count = 0;
    /* has_row is tested first, because out exists for certain only while a row is held. The same
       test picks the state: "24000" without a row, "07009" for a wrong column number. */
    if (!s->has_row || col < 1 || col > s->out->sqld) {
        diag_add(&s->diag, s->has_row ? "07009" : "24000", 0, "no such value");
        return SQL_ERROR;
    }
    int failed;
    /* Reads from the row buffer and does not touch the server, so columns can be taken in any
       order and also when SQLFetch has already copied them. */
    int cut = put_value(s, col - 1, ctype, target, buflen, ind, &failed);
    if (failed)
        return SQL_ERROR;
    if (cut) {
        diag_add(&s->diag, "01004", 0, "String data, right truncated");
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT h, SQLUSMALLINT option) {
    stmt_t* s = h;
    ISC_STATUS_ARRAY sv;
    switch (option) {
    case SQL_CLOSE:
        /* Closing leaves st in place, so the statement stays prepared and its columns stay
           described. The server is called only for an open cursor on a live connection. */
        if (s->open && s->st && s->dbc->connected)
            isc_dsql_free_statement(sv, &s->st, DSQL_close);
        s->open = s->has_row = 0;
        break;
    case SQL_UNBIND: memset(s->cols, 0, sizeof s->cols); break;
    case SQL_RESET_PARAMS: memset(s->pars, 0, sizeof s->pars); break;
    case SQL_DROP: return SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT h) {
    return SQLFreeStmt(h, SQL_CLOSE);
}

EXPORT SQLRETURN SQL_API SQLMoreResults(SQLHSTMT h) {
    (void)h;
    /* A statement has one result here, so there is never a next one. */
    return SQL_NO_DATA;
}

EXPORT SQLRETURN SQL_API SQLCancel(SQLHSTMT h) {
    (void)h;
    return SQL_SUCCESS;
}

/* ---- diagnostics and information --------------------------------------------- */

EXPORT SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT rec,
                                       SQLCHAR* state, SQLINTEGER* native, SQLCHAR* text,
                                       SQLSMALLINT textmax, SQLSMALLINT* textlen) {
    diags_t* d = diags_of(type, h);
    if (!d)
        return SQL_INVALID_HANDLE;
    /* Record numbers start at 1. Reading does not remove a record, so callers can count up until
       SQL_NO_DATA; SQLError is the call that consumes. */
    if (rec < 1 || rec > d->count)
        return SQL_NO_DATA;
    const diag_t* r = &d->rec[rec - 1];
    if (state)
        memcpy(state, r->state, 6);
    if (native)
        *native = (SQLINTEGER)r->native;
    if (text && textmax > 0)
        snprintf((char*)text, (size_t)textmax, "%s", r->text);
    /* The full length is returned, so a caller can see that its buffer was too small. */
    if (textlen)
        *textlen = (SQLSMALLINT)strlen(r->text);
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT rec,
                                         SQLSMALLINT field, SQLPOINTER info, SQLSMALLINT max,
                                         SQLSMALLINT* len) {
    diags_t* d = diags_of(type, h);
    if (!d)
        return SQL_INVALID_HANDLE;
    /* Record 0 is the header, which describes the records as a whole and can be read even when
       there are none. */
    if (rec == 0) {
        if (field == SQL_DIAG_NUMBER && info)
            *(SQLINTEGER*)info = d->count;
        else if (field == SQL_DIAG_RETURNCODE && info)
            *(SQLRETURN*)info = d->count ? SQL_ERROR : SQL_SUCCESS;
        else if (field == SQL_DIAG_ROW_COUNT && info)
            *(SQLLEN*)info = 0;
        else if (field == SQL_DIAG_CURSOR_ROW_COUNT && info)
            *(SQLLEN*)info = 0;
        else if (field == SQL_DIAG_DYNAMIC_FUNCTION_CODE && info)
            *(SQLINTEGER*)info = 0;
        else if (field == SQL_DIAG_DYNAMIC_FUNCTION && info && max > 0)
            ((char*)info)[0] = 0;
        return SQL_SUCCESS;
    }
    if (rec < 1 || rec > d->count)
        return SQL_NO_DATA;
    const diag_t* r = &d->rec[rec - 1];
    const char* s = NULL;
    switch (field) {
    case SQL_DIAG_SQLSTATE: s = r->state; break;
    case SQL_DIAG_MESSAGE_TEXT: s = r->text; break;
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN: s = "ODBC 3.0"; break;
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME: s = ""; break;
    case SQL_DIAG_NATIVE:
        if (info)
            *(SQLINTEGER*)info = (SQLINTEGER)r->native;
        return SQL_SUCCESS;
    case SQL_DIAG_COLUMN_NUMBER:
    case SQL_DIAG_ROW_NUMBER:
        if (info)
            *(SQLLEN*)info = -1;
        return SQL_SUCCESS;
    default: return SQL_ERROR;
    }
    if (info && max > 0)
        snprintf(info, (size_t)max, "%s", s);
    if (len)
        *len = (SQLSMALLINT)strlen(s);
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQL_API SQLError(SQLHENV env, SQLHDBC dbc, SQLHSTMT st, SQLCHAR* state,
                                  SQLINTEGER* native, SQLCHAR* text, SQLSMALLINT max,
                                  SQLSMALLINT* len) {
    /* The most specific handle given decides whose records are read: statement before connection
       before environment. */
    SQLSMALLINT type = st ? SQL_HANDLE_STMT : dbc ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
    SQLHANDLE h = st ? st : dbc ? dbc : env;
    diags_t* d = diags_of(type, h);
    if (!d || d->count == 0)
        return SQL_NO_DATA;
    SQLRETURN rc = SQLGetDiagRec(type, h, 1, state, native, text, max, len);
    /* The older ODBC call hands out each error once, so the record just read is removed and the
       others move up: of three, two are moved and become the first and second. */
    memmove(&d->rec[0], &d->rec[1], sizeof(diag_t) * (size_t)(d->count - 1));
    d->count--;
    return rc;
}

/* The list behind SQLGetFunctions. A driver manager relies on it to learn what may be called, so
   an entry point added to this driver has to be added here as well. */
static const SQLUSMALLINT kFunctions[] = {
    SQL_API_SQLALLOCHANDLE, SQL_API_SQLALLOCENV, SQL_API_SQLALLOCCONNECT, SQL_API_SQLALLOCSTMT,
    SQL_API_SQLFREEHANDLE, SQL_API_SQLFREEENV, SQL_API_SQLFREECONNECT, SQL_API_SQLFREESTMT,
    SQL_API_SQLSETENVATTR, SQL_API_SQLGETENVATTR, SQL_API_SQLSETCONNECTATTR,
    SQL_API_SQLGETCONNECTATTR, SQL_API_SQLSETSTMTATTR, SQL_API_SQLGETSTMTATTR,
    SQL_API_SQLDRIVERCONNECT, SQL_API_SQLCONNECT, SQL_API_SQLDISCONNECT, SQL_API_SQLENDTRAN,
    SQL_API_SQLTRANSACT, SQL_API_SQLEXECDIRECT, SQL_API_SQLPREPARE, SQL_API_SQLEXECUTE,
    SQL_API_SQLBINDPARAMETER, SQL_API_SQLNUMPARAMS, SQL_API_SQLNUMRESULTCOLS,
    SQL_API_SQLDESCRIBECOL, SQL_API_SQLCOLATTRIBUTE, SQL_API_SQLBINDCOL, SQL_API_SQLFETCH,
    SQL_API_SQLGETDATA, SQL_API_SQLROWCOUNT, SQL_API_SQLCLOSECURSOR, SQL_API_SQLMORERESULTS,
    SQL_API_SQLCANCEL, SQL_API_SQLGETDIAGREC, SQL_API_SQLGETDIAGFIELD, SQL_API_SQLERROR,
    SQL_API_SQLGETINFO, SQL_API_SQLGETFUNCTIONS};

EXPORT SQLRETURN SQL_API SQLGetFunctions(SQLHDBC dbc, SQLUSMALLINT id, SQLUSMALLINT* supported) {
    (void)dbc;
    size_t n = sizeof kFunctions / sizeof kFunctions[0];
    if (id == SQL_API_ODBC3_ALL_FUNCTIONS) {
        memset(supported, 0, sizeof(SQLUSMALLINT) * SQL_API_ODBC3_ALL_FUNCTIONS_SIZE);
        /* The ODBC 3 form is a bitmap of 16-bit words: id >> 4 picks the word and id & 0xF the
           bit. SQLAllocHandle, id 1001, lands in word 62, bit 9. */
        for (size_t i = 0; i < n; i++)
            supported[kFunctions[i] >> 4] |= (SQLUSMALLINT)(1 << (kFunctions[i] & 0xF));
        return SQL_SUCCESS;
    }
    if (id == SQL_API_ALL_FUNCTIONS) {
        memset(supported, 0, sizeof(SQLUSMALLINT) * 100);
        /* The older form is an array of 100 flags indexed by id, so functions with higher ids,
           such as SQLAllocHandle, have no place in it and are left out. */
        for (size_t i = 0; i < n; i++)
            if (kFunctions[i] < 100)
                supported[kFunctions[i]] = SQL_TRUE;
        return SQL_SUCCESS;
    }
    *supported = SQL_FALSE;
    for (size_t i = 0; i < n; i++)
        if (kFunctions[i] == id)
            *supported = SQL_TRUE;
    return SQL_SUCCESS;
}

EXPORT SQLRETURN SQL_API SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value,
                                    SQLSMALLINT max, SQLSMALLINT* len) {
    (void)dbc;
    /* An answer takes one of three forms: a text when s is set, a 16-bit number when is_short is
       set, otherwise a 32-bit number. The form must fit the information type, because callers
       supply a variable of just that size. */
    const char* s = NULL;
    SQLUINTEGER num = 0;
    int is_short = 0;
    switch (type) {
    case SQL_DRIVER_NAME: s = "libkvfbodbc.so"; break;
    case SQL_DRIVER_VER: s = "01.00.0000"; break;
    case SQL_DRIVER_ODBC_VER: s = "03.00"; break;
    case SQL_DBMS_NAME: s = "Firebird"; break;
    case SQL_DBMS_VER: s = "03.00.0000"; break;
    case SQL_DATA_SOURCE_NAME:
    case SQL_SERVER_NAME:
    case SQL_DATABASE_NAME:
    case SQL_USER_NAME: s = ""; break;
    /* Matches the read-only transaction that kTpb asks for. */
    case SQL_DATA_SOURCE_READ_ONLY: s = "Y"; break;
    case SQL_IDENTIFIER_QUOTE_CHAR: s = "\""; break;
    case SQL_SEARCH_PATTERN_ESCAPE: s = "\\"; break;
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR:
        num = SQL_CB_CLOSE;
        is_short = 1;
        break;
    case SQL_TXN_CAPABLE:
        num = SQL_TC_DML;
        is_short = 1;
        break;
    case SQL_ACTIVE_STATEMENTS:
    case SQL_MAX_DRIVER_CONNECTIONS:
        num = 0;
        is_short = 1;
        break;
    /* This holds because the fetched row stays in the statement's own buffers until the next
       fetch, whether or not its columns are bound. */
    case SQL_GETDATA_EXTENSIONS: num = SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND; break;
    case SQL_SCROLL_OPTIONS: num = SQL_SO_FORWARD_ONLY; break;
    case SQL_SCROLL_CONCURRENCY: num = SQL_SCCO_READ_ONLY; break;
    case SQL_FETCH_DIRECTION: num = SQL_FD_FETCH_NEXT; break;
    case SQL_POS_OPERATIONS:
    case SQL_POSITIONED_STATEMENTS:
    case SQL_LOCK_TYPES:
    case SQL_STATIC_SENSITIVITY:
    case SQL_BOOKMARK_PERSISTENCE: num = 0; break;
    case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1: num = SQL_CA1_NEXT; break;
    case SQL_STATIC_CURSOR_ATTRIBUTES1:
    case SQL_DYNAMIC_CURSOR_ATTRIBUTES1:
    case SQL_KEYSET_CURSOR_ATTRIBUTES1: num = 0; break;
    case SQL_ODBC_INTERFACE_CONFORMANCE: num = SQL_OIC_CORE; break;
    case SQL_ASYNC_MODE: num = SQL_AM_NONE; break;
    default: num = 0; break;
    }
    if (s) {
        if (value && max > 0)
            snprintf(value, (size_t)max, "%s", s);
        /* For texts the length is that of the whole text, even when the copy was cut to the
           caller's buffer. */
        if (len)
            *len = (SQLSMALLINT)strlen(s);
    } else if (is_short) {
        if (value)
            *(SQLUSMALLINT*)value = (SQLUSMALLINT)num;
        if (len)
            *len = sizeof(SQLUSMALLINT);
    } else {
        if (value)
            *(SQLUINTEGER*)value = num;
        if (len)
            *len = sizeof(SQLUINTEGER);
    }
    return SQL_SUCCESS;
}
