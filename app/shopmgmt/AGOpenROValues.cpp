/*
 * Defines the RO hand-over values, empty or zero at start.
 */
#include "AGOpenROValues.h"

CString g_strOpenROId;
CString g_strOpenRONumber;
int g_nOpenROList = 0;
int g_bOpenRONew = 0;
