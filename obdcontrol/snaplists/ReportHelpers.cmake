# The report list's fills and frames, its CSV export and its printing.
add_library(obdsnapdraw STATIC src/DrawHelpers.cpp)
target_include_directories(obdsnapdraw PUBLIC include)
target_link_libraries(obdsnapdraw PUBLIC gdi32)

add_library(obdsnapreport STATIC src/CsvWriter.cpp src/CellTextRenderer.cpp
    src/ReportCtrlCsv.cpp)
target_include_directories(obdsnapreport PUBLIC include)
target_link_libraries(obdsnapreport PUBLIC obdreport obdshared oleaut32 gdi32)
