# The report list's CSV export and its printing.
add_library(obdsnapreport STATIC src/CsvWriter.cpp src/CellTextRenderer.cpp
    src/ReportCtrlCsv.cpp src/FitPictureToRect.cpp src/OwnerRoutedReportCtrl.cpp)
target_include_directories(obdsnapreport PUBLIC include)
target_link_libraries(obdsnapreport PUBLIC obdreport obdshared oleaut32 gdi32)

# A report list in a real window exported and printed into metafiles.
kv_add_test(obdsnapreport_tests
    SOURCES tests/ReportCsvExportTest.cpp tests/ReportPrintTest.cpp tests/OwnerRoutedReportTest.cpp
    LABELS ui
    LIBS obdsnapreport obdreport obdreport_testhost)
