# The report list and its header: a library of its own that the OBD control's
# views and their tests link.
add_library(obdreport STATIC
    ReportCellText.cpp
    ReportHeaderCtrl.cpp
    ReportCtrl.cpp
    ReportCtrlPaint.cpp
    ReportCtrlInput.cpp
    ReportCtrlSort.cpp
    ReportCtrlTree.cpp)
target_include_directories(obdreport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(obdreport PUBLIC obdsnapdraw obdshared kvatlwin comctl32 gdi32 user32
    advapi32)
target_link_libraries(obdviews PUBLIC obdreport)

# Both host the list in a real window; the second one also drives its input
# and keeps screenshots.
kv_add_test(obdreport_tests
    SOURCES tests/ReportModelTest.cpp tests/ReportTreeTest.cpp tests/ReportHelpersTest.cpp
    LABELS ui FOCUS
    LIBS obdreport obdsnapreport)
kv_add_test(obdreport_ui_tests
    SOURCES tests/ReportPaintTest.cpp tests/ReportInputTest.cpp tests/ReportHeaderTest.cpp
    LABELS ui FOCUS
    LIBS obdreport obdsnapreport)
target_compile_definitions(obdreport_ui_tests PRIVATE
    KV_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
