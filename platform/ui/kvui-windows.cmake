# The dialog, control, drawing, printing, containment and data-transfer half
# of kvui (its own list, so both halves of the framework grow independently).
target_sources(kvui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/src/CGdiObject.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CImageList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CSharedFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/COleDataSource.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/COleDataObject.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/DataExchange.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/DialogTemplate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/DialogControls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CPropertySheet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CButton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CListCtrl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CTreeCtrl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CCommonCtrls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CFileDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CPrintDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CDC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CMetaFilePrinterDC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CViewPrint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CPreviewView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/COleControlSite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/COleDispatchSink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/CHtmlView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/COleDispatchDriver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/COleAdviseSink.cpp)
target_link_libraries(kvui PUBLIC kvatlwin comdlg32 winspool msimg32)
