// The one fixed-layout record into which every Corvel query binds its
// columns; each query binds only the fields of the tables it reads.
#pragma once

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

struct CCorvelRow {
    static constexpr int kTextSize = 1024;
    typedef char Text[kTextSize];

    CCorvelRow() { Reset(); }
    // Every text empty, every number 0, the RO id all bits set.
    void Reset();

    // ROH
    SQLUINTEGER rohRoId;
    Text rohRoStatus, rohAuthor, rohTech, rohRoNote;
    SQLUINTEGER rohVehId, rohCustId, rohOdometerIn, rohOdometerOut;
    TIMESTAMP_STRUCT rohCreateDate, rohCompleteDate, rohInvoiceDate, rohCanceledDate,
        rohPromisedDate;
    // VEH
    SQLUINTEGER vehVehId, vehModelYear;
    Text vehMake, vehModel, vehEngine, vehColor, vehLicenseNum, vehVin;
    double vehCurrentOdoMilage, vehFirstOdoMilage;
    SQLUINTEGER vehMakeCode, vehModelCode, vehEngineCode;
    // CUSTOMER
    SQLUINTEGER custCustId;
    Text custCustName, custLastName, custFirstName, custAddress1, custAddress2, custCity, custState,
        custZip, custContactPhone;
    // EMPLOYEE
    SQLUINTEGER empEmployeeId;
    Text empEmpCode, empName;
    // DEALER
    Text dealerName, dealerAddress1, dealerAddress2, dealerCity, dealerState, dealerZip,
        dealerPhone, dealerOwnerName, dealerHeaderLine1, dealerHeaderLine2, dealerHeaderLine3;
    // ROITEM
    SQLUINTEGER itemRoId, itemSeqNum, itemIndentLevel;
    Text itemMfg, itemDescription;
    double itemQty;
    Text itemNote, itemItem, itemItemType;
    double itemPrice;
    Text itemTech;
    double itemBilledHrs, itemTotalCost;
    // MFG
    Text mfgMfg, mfgMfgName;
};
