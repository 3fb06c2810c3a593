// One repair order of the partner database with its customer and vehicle,
// as the order query hands it out.
#pragma once

#include "kvui/COleDateTime.h"
#include "kvui/kvui.h"

struct CCorvelRow;

struct CCorvelOrderRecord {
    // Status codes of "ROH.ROSTATUS"; the order types of the browser.
    static constexpr long kStatusEstimate = 1;
    static constexpr long kStatusRepairOrder = 2;
    static constexpr long kStatusInvoice = 4;
    static constexpr long kStatusCanceled = 16;
    static constexpr long kStatusOther = -1;

    CCorvelOrderRecord() { Reset(); }
    // Every text empty, every number 0, both dates invalid.
    void Reset();
    // Every field but the handle from a row of the order columns.
    void FromRow(const CCorvelRow& row);

    long customerId;
    CString customerName, lastName, firstName, street, city, state, zipCode, phone1, phone2, email;
    long vehicleId;
    CString year, make, model, engine, subModel, unitNumber, license, vin, bodyStyle, yearMakeModel;
    long odometerIn, odometerOut, catalogId, yearId, makeId, modelId, genericModelId, bodyStyleId,
        engineId, spare1, spare2;
    long roId;
    CString writer;
    COleDateTime created, promised;
    long roNumber;
    CString roNote;
    long handle;
    long status;
};

// The status code of a status text: the first of "Estimate", "Invoice",
// "Repair Order" and "Canceled" that the text contains, ignoring case, so
// that a status filter (CONTAINING) and the code of the rows it selects
// always agree; -1 for any other text.
long OrderStatusCode(const CString& statusText);
