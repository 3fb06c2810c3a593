# Tests of the dialog, control, drawing, printing and data-transfer half.
kv_add_test(kvui_data_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/GdiObjectTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ClipboardTest.cpp
    LABELS ui
    LIBS kvui)

kv_add_test(kvui_windows_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows/DialogTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/windows/ControlsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/windows/FileDialogTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/windows/PrintTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/windows/HostedControlTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/windows/HtmlViewTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/windows/WindowsTest.rc
    LABELS ui FOCUS
    TIMEOUT 240
    LIBS kvui kvtesting)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/windows/WindowsTest.rc PROPERTIES
    INCLUDE_DIRECTORIES "${KVUI_RC_INCLUDE};${CMAKE_CURRENT_LIST_DIR}/windows")
