/*
 * Turns one fetched row of the order query into a flat order record and its status text into a
 * numeric code. Reset gives every field its blank state, and the constructor runs it, so a record
 * can be read before any row has arrived. FromRow then overwrites everything except the handle,
 * also the fields it takes no row value for, so a record reused for the next row keeps nothing of
 * the previous order. OrderStatusCode supplies the last of these fields.
 */
#include "CorvelOrderRecord.h"

#include "CorvelRow.h"
#include "CorvelStatement.h"

void CCorvelOrderRecord::Reset() {
    customerId = 0;
    for (CString* text : {&customerName, &lastName,      &firstName, &street,     &city,    &state,
                          &zipCode,      &phone1,        &phone2,    &email,      &year,    &make,
                          &model,        &engine,        &subModel,  &unitNumber, &license, &vin,
                          &bodyStyle,    &yearMakeModel, &writer,    &roNote})
        text->Empty();
    vehicleId = 0;
    odometerIn = odometerOut = catalogId = yearId = makeId = modelId = genericModelId =
        bodyStyleId = engineId = spare1 = spare2 = 0;
    roId = 0;
    roNumber = 0;
    handle = 0;
    status = 0;
    const TIMESTAMP_STRUCT zero = {};
    CCorvelStatement::TimestampToDateTime(created, zero);
    CCorvelStatement::TimestampToDateTime(promised, zero);
}

void CCorvelOrderRecord::FromRow(const CCorvelRow& row) {
    customerId = static_cast<long>(row.custCustId);
    customerName = row.custCustName;
    lastName = row.custLastName;
    firstName = row.custFirstName;
    street = CString(row.custAddress1) + row.custAddress2;
    city = row.custCity;
    state = row.custState;
    zipCode = row.custZip;
    phone1 = row.custContactPhone;
    phone2.Empty();
    email.Empty();
    vehicleId = static_cast<long>(row.vehVehId);
    year.Format("%d", static_cast<int>(row.vehModelYear));
    make = row.vehMake;
    model = row.vehModel;
    engine = row.vehEngine;
    subModel = row.vehColor;
    unitNumber.Empty();
    license = row.vehLicenseNum;
    vin = row.vehVin;
    bodyStyle.Empty();
    // Built from the record's own texts, so it has to stay below the year, make and model
    // assignments.
    yearMakeModel = year + " " + make + " " + model;
    odometerIn = static_cast<long>(row.rohOdometerIn);
    odometerOut = static_cast<long>(row.rohOdometerOut);
    catalogId = 1;
    yearId = static_cast<long>(row.vehModelYear);
    makeId = static_cast<long>(row.vehMakeCode);
    modelId = static_cast<long>(row.vehModelCode);
    genericModelId = 1;
    bodyStyleId = 1;
    engineId = static_cast<long>(row.vehEngineCode);
    spare1 = spare2 = 0;
    roId = static_cast<long>(row.rohRoId);
    // The technician stands in as writer when the author text is empty. Only the first character
    // is tested, so an author of blanks still counts as present.
    writer = row.rohAuthor[0] ? row.rohAuthor : row.rohTech;
    CCorvelStatement::TimestampToDateTime(created, row.rohCreateDate);
    CCorvelStatement::TimestampToDateTime(promised, row.rohPromisedDate);
    roNumber = roId;
    roNote = row.rohRoNote;
    status = OrderStatusCode(row.rohRoStatus);
}

long OrderStatusCode(const CString& statusText) {
    static const struct {
        const char* word;
        long code;
    } kStatuses[] = {
        {"ESTIMATE", CCorvelOrderRecord::kStatusEstimate},
        {"INVOICE", CCorvelOrderRecord::kStatusInvoice},
        {"REPAIR ORDER", CCorvelOrderRecord::kStatusRepairOrder},
        {"CANCELED", CCorvelOrderRecord::kStatusCanceled},
    };
    CString upper(statusText);
    upper.MakeUpper();
    // Table order decides when a text holds two of the words: "Repair order canceled" gives 2 and
    // not 16, because REPAIR ORDER is tried before CANCELED.
    for (const auto& status : kStatuses)
        if (upper.Find(status.word) >= 0)
            return status.code;
    return CCorvelOrderRecord::kStatusOther;
}
