// One registered column of a Corvel statement: where its value goes and what
// is written there before every fetch.
#pragma once

#include "kvui/kvui.h"

#include <sql.h>
#include <sqlext.h>

struct CCorvelColumnBinding {
    static constexpr int kDefaultSize = 1024;

    long columnNumber = 0;
    CString expression;
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLPOINTER target = nullptr;
    long bufferLength = 0;
    // Written by the driver at every fetch; bound by address, so it lives in
    // the statement's own copy of the binding.
    SQLLEN lengthIndicator = 0;
    unsigned char defaultValue[kDefaultSize] = {};
};
