# Tests of the dialog, control, drawing, printing and data-transfer half.
kv_add_test(kvui_data_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/GdiObjectTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ClipboardTest.cpp
    LABELS ui
    LIBS kvui)
