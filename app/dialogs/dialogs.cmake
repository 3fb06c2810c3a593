# Sources and tests of one area of the program, beside its code and kept
# apart so that parallel work on the areas does not collide in one list.
# app/CMakeLists.txt includes it: paths are relative to app/.
target_include_directories(kelvarin_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# Custom controls, the about box, the vehicle database editor, the Modify
# Vehicle dialog and the options dialog.
target_sources(kelvarin_core PRIVATE
  dialogs/KvAboutDlg.cpp dialogs/TransparentBitmapStatic.cpp dialogs/IPAddressEdit.cpp
  dialogs/HistoryComboBox.cpp dialogs/MemDC.cpp
  dialogs/SingleColumnStringListCtrl.cpp dialogs/VehicleListPropPage.cpp dialogs/VehicleYearsPropPage.cpp
  dialogs/VehicleMakesPropPage.cpp dialogs/VehicleModelsPropPage.cpp dialogs/VehicleSetupPropSheetDlg.cpp
  dialogs/ModifyVehicleDlg.cpp
  dialogs/SetupOptionPage.cpp dialogs/SetupOptionTabCtrl.cpp dialogs/SetupOptionsDlg.cpp
  dialogs/SetupOptionsUrlList.cpp dialogs/SetupOptionsUrlEdit.cpp dialogs/EnvironmentOptionPage.cpp
  dialogs/ShopManagementOptionPage.cpp dialogs/UserDirectoriesOptionPage.cpp dialogs/EmailOptionPage.cpp
  dialogs/VCIKeypadOptionPage.cpp)

set_source_files_properties(${KV_APP_RC} PROPERTIES
  INCLUDE_DIRECTORIES "${KV_APP_RC_INCLUDE}")
# The program's resource script includes this area's resources.
set_property(SOURCE ${KV_APP_RC} APPEND PROPERTY OBJECT_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/areas/dialogs.rc ${CMAKE_CURRENT_SOURCE_DIR}/areas/dialogs_ids.h)
set(kv_dialogs_test_rc ${CMAKE_CURRENT_SOURCE_DIR}/tests/DialogsTest.rc)
set_source_files_properties(${kv_dialogs_test_rc} PROPERTIES
  INCLUDE_DIRECTORIES "${CMAKE_CURRENT_SOURCE_DIR}/tests;${KVUI_RC_INCLUDE}")
# Real windows under the display, driven by control ids; the settings they
# store are put back after each case.
kv_add_test(kelvarin_dialogs_test
  SOURCES tests/CustomControlsTest.cpp tests/VehicleDatabaseEditorTest.cpp
          tests/ModifyVehicleDlgTest.cpp tests/OptionsDlgTest.cpp tests/DialogsTestSupport.cpp
          ${KV_APP_RC} ${kv_dialogs_test_rc}
  LABELS ui FOCUS
  TIMEOUT 300
  LIBS kvregtestutil kelvarin_core advapi32 gdi32 comctl32)
add_dependencies(kelvarin_dialogs_test kelvarin_images)
target_include_directories(kelvarin_dialogs_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
