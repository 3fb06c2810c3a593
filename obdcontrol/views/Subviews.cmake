# The Vehicle Health subviews over report lists, and their tests.
add_library(obdsubviews STATIC
    Subview.cpp
    DtcSubview.cpp
    ObdEvaluationsSubview.cpp
    InUseTrackingSubview.cpp
    TestResultsSubview.cpp
    SubviewPane.cpp
    CurrentDataSubview.cpp
    CurrentDataLayout.cpp
    CurrentDataPrint.cpp
    CurrentDataListAdapter.cpp
    FormatWindowFactory.cpp)
target_include_directories(obdsubviews PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(obdsubviews PUBLIC obdformats obdreport obdsnapreport obdcore obdshared kvatlwin
    comctl32 gdi32 user32)

kv_add_test(obdsubview_tests
    SOURCES tests/DtcSubviewTest.cpp tests/ObdEvaluationsSubviewTest.cpp tests/InUseTrackingSubviewTest.cpp tests/TestResultsSubviewTest.cpp tests/SubviewPaneTest.cpp tests/SubviewTest.rc
    LABELS ui FOCUS
    LIBS obdsubviews)
target_compile_definitions(obdsubview_tests PRIVATE
    KV_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
set_property(SOURCE tests/SubviewTest.rc APPEND PROPERTY OBJECT_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/SubviewStrings.rc
    ${CMAKE_SOURCE_DIR}/obdcontrol/core/res/ObdCoreStrings.rc
    ${CMAKE_SOURCE_DIR}/obdcontrol/snaplists/res/SnaplistStrings.rc)

# The pane's operations for the data view frame and the control.
kv_add_test(obdsubview_pane_tests
    SOURCES tests/SubviewPaneCommandsTest.cpp tests/SubviewTest.rc
    LABELS ui FOCUS
    LIBS obdsubviews)
target_compile_definitions(obdsubview_pane_tests PRIVATE
    KV_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")

# The Current Data subview's row layout.
kv_add_test(obdsubview_layout_tests
    SOURCES tests/CurrentDataLayoutTest.cpp
    LABELS unit
    LIBS obdsubviews)

# The Current Data subview hosted in a window over a live data set.
kv_add_test(obdsubview_currentdata_tests
    SOURCES tests/CurrentDataSubviewTest.cpp tests/SubviewTest.rc
    LABELS ui
    LIBS obdsubviews)
target_compile_definitions(obdsubview_currentdata_tests PRIVATE
    KV_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
# The bar chart and gauge windows host the display controls.
add_dependencies(obdsubview_currentdata_tests DisplayControls)
