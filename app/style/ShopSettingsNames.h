// Keys and value names of the repair-order viewer's and the repair-order
// browsers' settings below the product key, defined once.
#pragma once

namespace kvshop {

// Row names of the repair-order viewer's sections ("Name%d" up to "Count").
inline constexpr char kVehicleFields[] = "Settings\\ROBrowserVehicle";
inline constexpr char kROInfoFields[] = "Settings\\ROBrowserROInfo";
inline constexpr char kCustomerFields[] = "Settings\\ROBrowserCustomer";
inline constexpr char kSymptomsFields[] = "Settings\\ROBrowserSymptoms";
inline constexpr char kNotesFields[] = "Settings\\ROBrowserNotes";
inline constexpr char kShopInfo[] = "Settings\\ROBrowserShopInfo";
inline constexpr char kName[] = "Name";
inline constexpr char kValue[] = "Value";

// Below the partner's prefix + "Plenmoor".
inline constexpr char kWidth[] = "Width";
inline constexpr char kSortOrder[] = "SortOrder";
inline constexpr char kSortColumn[] = "SortColumn";

// The last repair-order search.
inline constexpr char kSearchType[] = "SearchType";
inline constexpr char kOrderType[] = "OrderType";
inline constexpr char kInvoiceNumber[] = "InvoiceNumber";
inline constexpr char kTechId[] = "TechId";
inline constexpr char kVehicleYear[] = "VehicleYear";
inline constexpr char kVehicleMake[] = "VehicleMake";
inline constexpr char kVehicleModel[] = "VehicleModel";
inline constexpr char kVehicleBodyStyle[] = "VehicleBodyStyle";
inline constexpr char kVehicleEngine[] = "VehicleEngine";
inline constexpr char kLicense[] = "License";
inline constexpr char kSymptom[] = "Symptom";
inline constexpr char kStartDate[] = "StartDate";
inline constexpr char kEndDate[] = "EndDate";

} // namespace kvshop
