# Sources and tests of the Corvel integration, beside its code; its texts and
# ids are in areas/corvel.rc and areas/corvel_ids.h. app/CMakeLists.txt
# includes it: paths are relative to app/.

# The database layer over ODBC: statements, bindings and the row record.
target_sources(kelvarin_core PRIVATE corvel/CorvelStatement.cpp corvel/CorvelRow.cpp
  corvel/CorvelShopData.cpp corvel/CorvelTechnician.cpp corvel/CorvelVehicData.cpp
  corvel/CorvelOrderRecord.cpp corvel/CorvelOrder.cpp corvel/CorvelLineItem.cpp
  corvel/CorvelWorkOrder.cpp corvel/CorvelROItemTree.cpp corvel/CorvelROLineItems.cpp
  corvel/CorvelVehicleHistoryModel.cpp
  corvel/TaskInProgressDlg.cpp corvel/CorvelRORetrieval.cpp corvel/CorvelROStream.cpp
  corvel/CorvelROBrowserView.cpp corvel/CorvelROBrowserPanes.cpp corvel/CorvelROBrowserLists.cpp
  corvel/CorvelROBrowserFrame.cpp corvel/CorvelROSearchRetrieval.cpp corvel/CorvelROSearchView.cpp)
target_sources(kelvarin_core PRIVATE corvel/CorvelFileDocument.cpp corvel/CorvelFileOnlyView.cpp)

set_property(SOURCE ${KV_APP_RC} APPEND PROPERTY OBJECT_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/areas/corvel.rc ${CMAKE_CURRENT_SOURCE_DIR}/areas/corvel_ids.h)

# The connection, statements and rows against this run's Firebird server,
# through the host's driver manager and the test driver (simulators/corvel).
if(KV_HAVE_CORVEL_PEER)
  set(kv_corvel_rc ${KV_APP_RC})
  kv_add_test(kelvarin_corvel_db_test
    SOURCES corvel/tests/CorvelDatabaseTest.cpp corvel/tests/CorvelStatementTest.cpp
            corvel/tests/CorvelQueriesTest.cpp corvel/tests/CorvelOrderTest.cpp
            corvel/tests/CorvelItemTreeTest.cpp
            corvel/tests/CorvelPeer.cpp ${kv_corvel_rc}
    LABELS unit
    LIBS kelvarin_core kvcontroltesting advapi32)
  target_include_directories(kelvarin_corvel_db_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/corvel/tests)
  add_dependencies(kelvarin_corvel_db_test kvfbodbc kelvarin_images)
  set_property(TEST kelvarin_corvel_db_test APPEND PROPERTY FIXTURES_REQUIRED kv_corvel)
endif()

# The browse list's retrieval under the real dialog against this run's server.
if(KV_HAVE_CORVEL_PEER)
  kv_add_test(kelvarin_corvel_retrieval_test
    SOURCES corvel/tests/CorvelRORetrievalTest.cpp corvel/tests/CorvelROSearchRetrievalTest.cpp
            corvel/tests/CorvelPeer.cpp ${KV_APP_RC}
    LABELS ui
    LIBS kelvarin_core kvcontroltesting comctl32 advapi32)
  target_include_directories(kelvarin_corvel_retrieval_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/corvel/tests)
  add_dependencies(kelvarin_corvel_retrieval_test kvfbodbc kelvarin_images)
  set_property(TEST kelvarin_corvel_retrieval_test APPEND PROPERTY FIXTURES_REQUIRED kv_corvel)
endif()

# The real program under Xvfb finding the Corvel system through this run's
# server, or not when it is stopped.
if(KV_HAVE_CORVEL_PEER)
  kv_add_test(kelvarin_corvel_program_test
    SOURCES corvel/tests/CorvelProgramTest.cpp corvel/tests/CorvelPeer.cpp tests/KelvarinProcess.cpp
    LABELS ui
    TIMEOUT 90
    LIBS kelvarin_core kvregtestutil ole32 comctl32 gdi32 advapi32)
  target_include_directories(kelvarin_corvel_program_test PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/corvel/tests ${CMAKE_CURRENT_SOURCE_DIR}/tests
    ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
  add_dependencies(kelvarin_corvel_program_test Kelvarin kvfbodbc)
  target_compile_definitions(kelvarin_corvel_program_test PRIVATE
    KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
    KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/corvel_tmp")
  set_property(TEST kelvarin_corvel_program_test APPEND PROPERTY FIXTURES_REQUIRED kv_corvel)
endif()

# The real program's Corvel RO browser over this run's server, and the
# command's message with the server stopped.
if(KV_HAVE_CORVEL_PEER)
  kv_add_test(kelvarin_corvel_browser_program_test
    SOURCES corvel/tests/CorvelBrowserProgramTest.cpp corvel/tests/CorvelPeer.cpp
            tests/KelvarinProcess.cpp
    LABELS ui
    TIMEOUT 90
    ARGS --gtest_filter=*TheTallisCommand*
    LIBS kelvarin_core kvregtestutil ole32 comctl32 gdi32 advapi32)
  target_include_directories(kelvarin_corvel_browser_program_test PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/corvel/tests ${CMAKE_CURRENT_SOURCE_DIR}/tests
    ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
  add_dependencies(kelvarin_corvel_browser_program_test Kelvarin kvfbodbc)
  target_compile_definitions(kelvarin_corvel_browser_program_test PRIVATE
    KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
    KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/corvel_browser_tmp")
  set_property(TEST kelvarin_corvel_browser_program_test APPEND PROPERTY FIXTURES_REQUIRED kv_corvel)
  # Each case starts the program: one test each, to stay within the time-out.
  kv_add_test_part(kelvarin_corvel_browser_pause_test kelvarin_corvel_browser_program_test
    *APauseKeepsTheRows*)
  kv_add_test_part(kelvarin_corvel_browser_stopped_test kelvarin_corvel_browser_program_test
    *WithTheServerStopped*)
  kv_add_test_part(kelvarin_corvel_search_program_test kelvarin_corvel_browser_program_test
    *TheSearchForm*)
  kv_add_test_part(kelvarin_corvel_search_pause_test kelvarin_corvel_browser_program_test
    *APausedSearch*)
endif()

# The Task In Progress dialog run modally with the program's template.
kv_add_test(kelvarin_corvel_task_test
  SOURCES corvel/tests/TaskInProgressDlgTest.cpp ${KV_APP_RC}
  LABELS ui
  LIBS kelvarin_core comctl32)
add_dependencies(kelvarin_corvel_task_test kelvarin_images)

# The Corvel RO browser inside the real main frame over this run's server:
# order types, preview, summary, opening and refresh.
if(KV_HAVE_CORVEL_PEER)
  kv_add_frame_test(kelvarin_corvel_view_test corvel/tests/CorvelBrowserViewTest.cpp
    corvel/tests/CorvelPeer.cpp)
  target_include_directories(kelvarin_corvel_view_test PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/corvel/tests ${CMAKE_CURRENT_SOURCE_DIR}/tests
    ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
  target_link_libraries(kelvarin_corvel_view_test PRIVATE kvregtestutil)
  add_dependencies(kelvarin_corvel_view_test kvfbodbc)
  set_property(TEST kelvarin_corvel_view_test APPEND PROPERTY FIXTURES_REQUIRED kv_corvel)
endif()

# The shop-management document of a Corvel RO, its view and its vehicle
# history tab.
target_sources(kelvarin_core PRIVATE corvel/CorvelROBrowserDocuments.cpp
  corvel/CorvelShopMgtDocument.cpp corvel/CorvelShopMgtView.cpp
  corvel/CorvelVehicleHistoryPage.cpp)

# The Corvel shop-management document inside the real main frame over this
# run's server, opened from the browser: its sections, pages, close test and
# vehicle history drawing.
if(KV_HAVE_CORVEL_PEER)
  kv_add_frame_test(kelvarin_corvel_document_test corvel/tests/CorvelShopMgtDocumentTest.cpp
    corvel/tests/CorvelPeer.cpp tests/EmfReader.cpp)
  target_include_directories(kelvarin_corvel_document_test PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/corvel/tests ${CMAKE_CURRENT_SOURCE_DIR}/tests
    ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
  target_link_libraries(kelvarin_corvel_document_test PRIVATE kvregtestutil)
  add_dependencies(kelvarin_corvel_document_test kvfbodbc)
  set_property(TEST kelvarin_corvel_document_test APPEND PROPERTY FIXTURES_REQUIRED kv_corvel)
endif()

# The real program opening, saving and reopening a Corvel RO from the browser
# and showing its vehicle history; each case starts the program.
if(KV_HAVE_CORVEL_PEER)
  kv_add_test(kelvarin_corvel_document_program_test
    SOURCES corvel/tests/CorvelDocumentProgramTest.cpp corvel/tests/CorvelPeer.cpp
            tests/KelvarinProcess.cpp
    LABELS ui
    TIMEOUT 90
    ARGS --gtest_filter=*AnROOpensReadOnly*
    LIBS kelvarin_core kvregtestutil ole32 comctl32 gdi32 advapi32)
  target_include_directories(kelvarin_corvel_document_program_test PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/corvel/tests ${CMAKE_CURRENT_SOURCE_DIR}/tests
    ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
  add_dependencies(kelvarin_corvel_document_program_test Kelvarin kvfbodbc)
  target_compile_definitions(kelvarin_corvel_document_program_test PRIVATE
    KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
    KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/corvel_document_tmp")
  set_property(TEST kelvarin_corvel_document_program_test APPEND PROPERTY
    FIXTURES_REQUIRED kv_corvel)
  kv_add_test_part(kelvarin_corvel_history_program_test kelvarin_corvel_document_program_test
    *TheVehicleHistory*)
endif()

# The Corvel event file opened through File > Open in the real program over
# this run's server; the test writes its files with the program's writer.
if(KV_HAVE_CORVEL_PEER)
  kv_add_test(kelvarin_corvelfile_program_test
    SOURCES corvel/tests/CorvelFileProgramTest.cpp corvel/tests/CorvelPeer.cpp
            tests/KelvarinProcess.cpp ${KV_APP_RC}
    LABELS ui
    TIMEOUT 90
    ARGS --gtest_filter=*AFileShowsTwoTabs*
    LIBS kelvarin_core kvregtestutil kvtesting ole32 comctl32 gdi32 advapi32)
  target_include_directories(kelvarin_corvelfile_program_test PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/corvel/tests ${CMAKE_CURRENT_SOURCE_DIR}/tests
    ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests ${CMAKE_CURRENT_SOURCE_DIR}/shopmgmt/tests)
  add_dependencies(kelvarin_corvelfile_program_test Kelvarin kvfbodbc kelvarin_images)
  target_compile_definitions(kelvarin_corvelfile_program_test PRIVATE
    KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
    KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/corvelfile_tmp")
  set_property(TEST kelvarin_corvelfile_program_test APPEND PROPERTY FIXTURES_REQUIRED kv_corvel)
  kv_add_test_part(kelvarin_corvelfile_levels_program_test kelvarin_corvelfile_program_test
    *EveryLevelMustMatch*)
  kv_add_test_part(kelvarin_corvelfile_stopped_program_test kelvarin_corvelfile_program_test
    *WithTheServerStopped*)
endif()

# The Corvel parts-and-labor page.
target_sources(kelvarin_core PRIVATE corvel/CorvelRepairInfoPage.cpp)

# The Corvel parts-and-labor page over this run's server, made as the Corvel
# view makes it.
if(KV_HAVE_CORVEL_PEER)
  kv_add_test(kelvarin_corvel_parts_labor_test
    SOURCES corvel/tests/CorvelRepairInfoPageTest.cpp corvel/tests/CorvelPeer.cpp ${KV_APP_RC}
    LABELS ui
    ARGS --gtest_filter=CorvelPartsLabor.*
    LIBS kelvarin_core kvregtestutil kvcontroltesting comctl32 advapi32)
  target_include_directories(kelvarin_corvel_parts_labor_test PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/corvel/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
  add_dependencies(kelvarin_corvel_parts_labor_test kvfbodbc kelvarin_images)
  set_property(TEST kelvarin_corvel_parts_labor_test APPEND PROPERTY FIXTURES_REQUIRED kv_corvel)
  # A process that has not read the technician list.
  kv_add_test_part(kelvarin_corvel_parts_labor_unread_test kelvarin_corvel_parts_labor_test
    CorvelPartsLaborUnreadList.*)
endif()
