# The Standard List of the current-data subviews and the vehicle information
# view, with their tests.
target_sources(obdsubviews PRIVATE DataListViewBase.cpp CurrentDataView.cpp VehicleInfoTexts.cpp)
target_sources(obdviews PRIVATE VehicleInfoView.cpp)

# The current-data list in a test subview of its own, over canned frames.
kv_add_test(obdcurrentdata_list_tests
    SOURCES tests/CurrentDataViewTest.cpp tests/CurrentDataViewMenusTest.cpp
            tests/VehicleInfoTextsTest.cpp tests/DataListTest.rc
    LABELS ui FOCUS
    LIBS obdsubviews)
target_compile_definitions(obdcurrentdata_list_tests PRIVATE
    KV_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
set_property(SOURCE tests/DataListTest.rc APPEND PROPERTY OBJECT_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/DataListStrings.rc ${CMAKE_CURRENT_SOURCE_DIR}/SubviewStrings.rc
    ${CMAKE_SOURCE_DIR}/obdcontrol/core/res/ObdCoreStrings.rc
    ${CMAKE_SOURCE_DIR}/obdcontrol/snaplists/res/SnaplistStrings.rc)
