// Registry keys, sections and value names of the settings store, defined once.
#pragma once

namespace kvreg {

// Roots. Each ends in a backslash so a section name is simply appended.
inline constexpr char kUserPreferencesRoot[] =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\";
inline constexpr char kProductKey[] = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin\\";
inline constexpr char kUsersSubKey[] = "Users\\";
inline constexpr char kSoundLabelsKey[] = "HKEY_CURRENT_USER\\AppEvents\\EventLabels\\";
inline constexpr char kSoundSchemeKey[] = "HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\Kelvarin";
inline constexpr char kSoundSchemeLabel[] = "Plenmoor Pro";
inline constexpr char kMakerSuiteKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Quillane\\PlenmoorPro";
inline constexpr char kVciAppsKey[] =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelnik\\Zelnik_VCI_APPS\\Quillane\\KQS";
inline constexpr char kVciKey[] = "HKEY_LOCAL_MACHINE\\Software\\Zelnik\\Zelnik_VCI";

// Sections.
inline constexpr char kSettings[] = "Settings";
inline constexpr char kHistory[] = "History";
inline constexpr char kOBDII[] = "OBDII";
inline constexpr char kJ2534[] = "J2534";
inline constexpr char kOBDIIHistory[] = "OBDIIHistory";
inline constexpr char kSearchHistory[] = "Search History";

// Lists.
inline constexpr char kCount[] = "Count";
inline constexpr char kItem[] = "Item";

// Store core.
inline constexpr char kVerticalToolbarState[] = "Vertical Toolbar State";
inline constexpr char kDatabaseSelected[] = "Setup Option Database Selected";
inline constexpr char kInstallDirectory[] = "Install Directory";
inline constexpr char kHelpFile[] = "PMPHelpWithAG";
inline constexpr char kCurrentUserID[] = "Current User ID";

// Shop management (state below the partner's product sub-key).
inline constexpr char kShopKeyLeaf[] = "Plenmoor";
inline constexpr char kListViewInfoLeaf[] = "Plenmoor\\ListViewInfo";
inline constexpr char kPartsLaborLeaf[] = "Plenmoor\\PartsLabor";
inline constexpr char kCrossRefFileLeaf[] = "Plenmoor\\CrossRefFile";
inline constexpr char kShopMgmtSearchLeaf[] = "Plenmoor\\ShopMgmtSearch";
inline constexpr char kROBrowserState[] = "ROBrowser State";
inline constexpr char kPreviewPaneEnabled[] = "Preview Pane Enabled";
inline constexpr char kLastSelectedTechID[] = "Last Selected TechID";
inline constexpr char kBrowseSearchPanePortion[] = "BrowseSearch Pane Portion";
inline constexpr char kPreviewPanePortion[] = "Preview Pane Portion";
inline constexpr char kTreeViewState[] = "TreeView State";
inline constexpr char kCrossRefCleanupPeriod[] = "CrossRef Cleanup Period";
inline constexpr char kCrossRefCleanupFrequency[] = "CrossRef CleanupFrequency";
inline constexpr char kCrossRefLastCleanUpTime[] = "CrossRef LastCleanUpTime";

// Devices, VCI and start pages.
inline constexpr char kGasAnalyzerPort[] = "Gas Analyzer Port";
inline constexpr char kScanToolPort[] = "Scan Tool Port";
inline constexpr char kN6Port[] = "N6 Port";
inline constexpr char kEngineAnalyzerPort[] = "Engine Analyzer Port";
inline constexpr char kGasAnalyzerBaud[] = "Gas Analyzer Baud";
inline constexpr char kScanToolBaud[] = "Scan Tool Baud";
inline constexpr char kN6Baud[] = "N6 Baud";
inline constexpr char kVCIKeypad[] = "VCIKeypad";
inline constexpr char kSplashPageEnabled[] = "Splash Page Enabled";
inline constexpr char kSplashPageFormat[] = "Splash Page%d";
inline constexpr char kSplashPageDefaultFormat[] = "Splash Page Default%d";
inline constexpr char kSplashPageLast[] = "Splash Page Last";
inline constexpr char kSplashPageOffline[] = "Splash Page Offline";
inline constexpr char kSplashBlank[] = "blank";
inline constexpr char kVCISubAppPath[] = "VCISubAppPath";
inline constexpr char kVehicleDatabase[] = "Vehicle Database";
inline constexpr char kMDIManager[] = "MDIManager";

// J2534 selection and options.
inline constexpr char kJ2534Vendor[] = "Vendor";
inline constexpr char kJ2534Device[] = "Device";
inline constexpr char kJ2534Version[] = "Version";
inline constexpr char kJ2534Logging[] = "J2534Logging";
inline constexpr char kJ2534ReadinessWarning[] = "J2534ReadinessWarning";

// Data folders, scan tool, camera, VCI and the vehicle chosen last.
inline constexpr char kSaveDir[] = "SaveDir";
inline constexpr char kScanToolType[] = "Scan Tool Type";
inline constexpr char kScanToolParFiles[] = "Scan Tool Par Files Directory";
inline constexpr char kCameraDeviceName[] = "Camera Device Name";
inline constexpr char kVCIServiceInstance[] = "VCIServiceInstance";
inline constexpr char kFVCIResolverDll[] = "FVCIRESOLVERDLLLocation";
inline constexpr char kFVCISelector[] = "FVCISelector";
inline constexpr char kVciAppsVersion[] = "Version";
inline constexpr char kLastVehicleTab[] = "Last Vehicle Tab";
inline constexpr char kLastVehicleYear[] = "Last Vehicle Year";
inline constexpr char kLastVehicleMake[] = "Last Vehicle Make";
inline constexpr char kLastVehicleModel[] = "Last Vehicle Model";
inline constexpr char kYearsFile[] = "years.txt";
inline constexpr char kMakesFile[] = "makes.txt";
inline constexpr char kModelsSuffix[] = "_models.txt";

// OBD-II vehicle history ("%s%d" with the index).
inline constexpr char kHistVIN[] = "VIN";
inline constexpr char kHistVehicleDescription[] = "VehicleDescription";
inline constexpr char kHistCustomerDescription[] = "CustomerDescription";
inline constexpr char kHistProtocolID[] = "ProtocolID";
inline constexpr char kHistECUIDType[] = "ECUIDType";
inline constexpr char kHistBaudRate[] = "BaudRate";
inline constexpr char kHistFastInit[] = "FastInit";
inline constexpr char kHistTimestamp[] = "Timestamp";

// Search history ("%s%d" with the number).
inline constexpr char kSearchVehicleYear[] = "VehicleYear";
inline constexpr char kSearchVehicleMake[] = "VehicleMake";
inline constexpr char kSearchVehicleModel[] = "VehicleModel";
inline constexpr char kSearchVehicleOther[] = "VehicleOther";
inline constexpr char kSearchCustomerName[] = "CustomerName";
inline constexpr char kSearchROInfo[] = "ROInfo";
inline constexpr char kSearchSymptoms[] = "Symptoms";
inline constexpr char kSearchAllText[] = "AllText";
inline constexpr char kSearchUserName[] = "UserName";
inline constexpr char kSearchTechnician[] = "Technician";
inline constexpr char kSearchFolder[] = "Folder";
inline constexpr char kSearchSubFolder[] = "Sub Folder";
inline constexpr char kSearchMode[] = "Mode";

// Per-user "Settings" flags read with IsSettingEnabled (missing means on).
inline constexpr const char* kEnabledFlags[] = {
    "Toolbar Visible",       "Doc Toolbar Visible", "Status Bar Visible",
    "Print Mode Detailed",   "Print Customer Info", "Print Vehicle Info",
    "Print RO Info",         "Print Symptom Info",  "Print Shop Info",
    "Print Technician Info", "Print RO Notes",      "Print Diagnostic Notes",
    "Print Web Surfer",      "Print Tech Notes",    "Email Setup Dlg Prompt",
    "Email Customer Info",   "Email Vehicle Info",  "Email RO Info",
    "Email Symptom Info",    "Email Shop Info",     "Email Technician Info",
    "Email Record Notes",    "Email RoNotes",       "Email Web Surfer",
    "Email Tech Notes",
};

} // namespace kvreg
