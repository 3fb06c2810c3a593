# Sources and tests of the shop-management area (the RO browser bases, the
# item tree, the shop-management document bases and the Ashgrove
# integration), beside its code; its texts and ids are in
# areas/shopmgmt.rc and areas/shopmgmt_ids.h. app/CMakeLists.txt includes
# it: paths are relative to app/.
target_sources(kelvarin_core PRIVATE
  shopmgmt/ShopMgmt.cpp shopmgmt/ROItemTree.cpp shopmgmt/ROItemVehicleListSource.cpp
  shopmgmt/ROBrowserFrame.cpp shopmgmt/PreviewPane.cpp shopmgmt/ShopMgtDocument.cpp
  shopmgmt/RepairInfoPage.cpp shopmgmt/ROCrossReferenceStore.cpp
  shopmgmt/CrossRefCleanupDlg.cpp shopmgmt/AGServerError.cpp shopmgmt/AGDataAccess.cpp
  shopmgmt/AGROItemTree.cpp shopmgmt/AGROLineItems.cpp
  shopmgmt/AGROBrowserFrame.cpp shopmgmt/AGROBrowserView.cpp shopmgmt/AGROBrowserPanes.cpp
  shopmgmt/AGROBrowserLists.cpp shopmgmt/ROListColumns.cpp
  shopmgmt/AGROBrowserPreview.cpp shopmgmt/AGROBrowserOpen.cpp
  shopmgmt/AGROSections.cpp shopmgmt/AGCrossReference.cpp
  shopmgmt/AGROSearchView.cpp shopmgmt/ROSearchWorker.cpp shopmgmt/AGOpenROValues.cpp
  shopmgmt/ShopMgtDocumentSave.cpp shopmgmt/ShopMgtView.cpp shopmgmt/AGShopMgtDocumentSave.cpp shopmgmt/AGShopMgtView.cpp shopmgmt/AGSectionRights.cpp
  shopmgmt/SortHeaderCtrl.cpp shopmgmt/ListSorter.cpp shopmgmt/SortProgressCtrl.cpp
  shopmgmt/CellImageStrip.cpp shopmgmt/SortableListCtrl.cpp shopmgmt/TreeListCtrl.cpp
  shopmgmt/HistoryRecord.cpp shopmgmt/VehicleHistoryModel.cpp shopmgmt/AGVehicleHistoryModel.cpp
  shopmgmt/VehicleHistoryHeaderCtrl.cpp shopmgmt/VehicleHistoryPage.cpp
  shopmgmt/AGVehicleHistoryPage.cpp shopmgmt/ROSearchForm.cpp
  shopmgmt/TechnicianNoteDlg.cpp shopmgmt/AGShopMgtTechNotes.cpp)
target_sources(kelvarin_core PRIVATE shopmgmt/AGFileDocument.cpp shopmgmt/AGFileOnlyView.cpp)
# The Ashgrove partner's server objects, as LedgerPlus.idl declares them.
target_link_libraries(kelvarin_core PUBLIC kvidl_LedgerPlus)

set_property(SOURCE ${KV_APP_RC} APPEND PROPERTY OBJECT_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/areas/shopmgmt.rc ${CMAKE_CURRENT_SOURCE_DIR}/areas/shopmgmt_ids.h)

# The item tree's base answers and its catalogue adapter.
kv_add_test(kelvarin_shopmgmt_unit_test
  SOURCES shopmgmt/tests/ROItemTreeTest.cpp shopmgmt/tests/VehicleHistoryModelTest.cpp
  LABELS unit
  LIBS kelvarin_core oleaut32)

# The RO browser frame, view and preview pane bases and the shop-management
# bases inside the real main frame.
# The close rule and the placement as a test of their own.
set(kv_browser_close_cases "ROBrowserFrameTest.*Close*:ROBrowserFrameTest.*Question*:ROBrowserFrameTest.Yes*:ROBrowserFrameTest.*Placement*")
kv_add_frame_test(kelvarin_shopmgmt_browser_test shopmgmt/tests/ROBrowserFrameTest.cpp
  ARGS --gtest_filter=-${kv_browser_close_cases})
target_include_directories(kelvarin_shopmgmt_browser_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_link_libraries(kelvarin_shopmgmt_browser_test PRIVATE kvregtestutil)
kv_add_test_part(kelvarin_shopmgmt_browser_close_test kelvarin_shopmgmt_browser_test
  ${kv_browser_close_cases})

# The cross-reference store on real files, with a second process holding
# the file; the files it leaves are read again by Debian's python3-olefile.
add_executable(kvcrossrefholder shopmgmt/tests/CrossRefHolder.cpp)
set(KV_CROSSREF_CHECK_DIR ${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/crossref_check)
file(MAKE_DIRECTORY ${KV_CROSSREF_CHECK_DIR})
kv_add_test(kelvarin_crossref_test
  SOURCES shopmgmt/tests/CrossRefStoreTest.cpp tests/MessageBoxScript.cpp
          tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  NO_MAIN
  LIBS kelvarin_core advapi32)
add_dependencies(kelvarin_crossref_test kelvarin_images kvcrossrefholder)
target_include_directories(kelvarin_crossref_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_compile_definitions(kelvarin_crossref_test PRIVATE
  CROSSREF_CHECK_DIR="${KV_CROSSREF_CHECK_DIR}"
  CROSSREF_HOLDER_PATH="$<TARGET_FILE:kvcrossrefholder>")
set_tests_properties(kelvarin_crossref_test PROPERTIES FIXTURES_SETUP kelvarin_crossref_written)
add_test(NAME kelvarin_crossref_olefile_check
  COMMAND ${KV_DEBIAN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/shopmgmt/tests/check_crossref.py
          ${KV_CROSSREF_CHECK_DIR})
set_tests_properties(kelvarin_crossref_olefile_check PROPERTIES LABELS unit
  FIXTURES_REQUIRED kelvarin_crossref_written)

# The real program under Xvfb with the Ashgrove integration over the start-up
# stand-in.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/program_tmp)
kv_add_test(kelvarin_shopmgmt_program_test
  SOURCES shopmgmt/tests/ShopMgmtProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  TIMEOUT 90
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32 kvtesting)
add_dependencies(kelvarin_shopmgmt_program_test Kelvarin kvledgerplussim)
target_include_directories(kelvarin_shopmgmt_program_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_shopmgmt_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  ASHGROVE_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/program_tmp")

# The Ashgrove RO browser's windows in the real program over the stand-in:
# column texts, the item count, sorting by real header clicks, the pane
# commands and the kept widths. It takes the foreground and the mouse.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/browser_tmp)
kv_add_test(kelvarin_robrowser_program_test
  SOURCES shopmgmt/tests/ROBrowserProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  FOCUS
  TIMEOUT 90
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32 kvtesting)
add_dependencies(kelvarin_robrowser_program_test Kelvarin kvledgerplussim)
target_include_directories(kelvarin_robrowser_program_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_robrowser_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  ASHGROVE_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/browser_tmp")

# The Ashgrove RO browser's search form, cross-reference file and RO opening
# in the real program over the stand-in.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/search_tmp)
kv_add_test(kelvarin_shopmgmt_search_program_test
  SOURCES shopmgmt/tests/ROSearchProgramTest.cpp tests/KelvarinProcess.cpp
  ARGS --gtest_filter=*Searches*
  LABELS ui
  TIMEOUT 90
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32 kvtesting)
add_dependencies(kelvarin_shopmgmt_search_program_test Kelvarin kvledgerplussim kvcrossrefholder)
target_include_directories(kelvarin_shopmgmt_search_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_shopmgmt_search_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  ASHGROVE_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/search_tmp"
  CROSSREF_HOLDER_PATH="$<TARGET_FILE:kvcrossrefholder>")
kv_add_test_part(kelvarin_shopmgmt_search_checks_test kelvarin_shopmgmt_search_program_test
  *Checks*:*ServerFailure*)
kv_add_test_part(kelvarin_shopmgmt_search_typeahead_test kelvarin_shopmgmt_search_program_test
  *TypeAhead*)
kv_add_test_part(kelvarin_shopmgmt_search_open_test kelvarin_shopmgmt_search_program_test
  *Opening*)
kv_add_test_part(kelvarin_shopmgmt_crossref_program_test kelvarin_shopmgmt_search_program_test
  *CrossReferenceFile*:*BusyCrossReference*)
kv_add_test_part(kelvarin_shopmgmt_preview_program_test kelvarin_shopmgmt_search_program_test
  *Prefills*:*NoLongerSelects*)
kv_add_test_part(kelvarin_shopmgmt_open_checks_program_test
  kelvarin_shopmgmt_search_program_test *Outside*:*FromDisk*:*FailedOpen*:*CrossReferencedEventFile*)
# The start-up clean-up of the cross-reference file in the real program, its
# dialog's texts seen through a hook that the test sets on the desktop; in
# three tests of a few starts each.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/cleanup_tmp)
add_library(kvdialogprobe SHARED shopmgmt/tests/DialogTextProbe.cpp)
set_target_properties(kvdialogprobe PROPERTIES PREFIX "")
set(kv_cleanup_cases "Table/CrossRefCleanupProgram.StartUp")
kv_add_test(kelvarin_crossref_cleanup_program_test
  SOURCES shopmgmt/tests/CrossRefCleanupProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  TIMEOUT 90
  ARGS --gtest_filter=CrossRefCleanupTemplate.*:${kv_cleanup_cases}/first*:${kv_cleanup_cases}/not*
  LIBS kvregtestutil ole32 oleaut32 comctl32 gdi32 advapi32 kvtesting)
kv_add_test_part(kelvarin_crossref_cleanup_due_test kelvarin_crossref_cleanup_program_test
  ${kv_cleanup_cases}/due_with_defaults:${kv_cleanup_cases}/due_period*)
kv_add_test_part(kelvarin_crossref_cleanup_files_test kelvarin_crossref_cleanup_program_test
  ${kv_cleanup_cases}/due_without_file:${kv_cleanup_cases}/due_file_without_trailer:CrossRefCleanupBusyProgram.*)
add_dependencies(kelvarin_crossref_cleanup_program_test Kelvarin kvledgerplussim kvdialogprobe)
target_include_directories(kelvarin_crossref_cleanup_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_crossref_cleanup_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  ASHGROVE_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>"
  DIALOG_PROBE_PATH="$<TARGET_FILE:kvdialogprobe>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/cleanup_tmp")

# The Ashgrove data access, item tree and RO line items by class id against
# the LedgerPlus stand-in registered in the prefix, with a scenario per case.
kv_add_test(kelvarin_ashgrove_data_test
  SOURCES shopmgmt/tests/AGDataAccessTest.cpp ${KV_APP_RC}
  LABELS com
  LIBS kvregtestutil kelvarin_core advapi32 ole32 oleaut32)
add_dependencies(kelvarin_ashgrove_data_test kelvarin_images kvledgerplussim kvledgerplusbroken)
target_compile_definitions(kelvarin_ashgrove_data_test PRIVATE
  LEDGERPLUS_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>"
  LEDGERPLUS_BROKEN_PATH="$<TARGET_FILE:kvledgerplusbroken>")
target_include_directories(kelvarin_ashgrove_data_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)

# The sortable list and tree list kit on real list windows under the display,
# with an image strip made at build time.
set(KV_LISTKIT_DIR ${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/listkit)
file(MAKE_DIRECTORY ${KV_LISTKIT_DIR})
add_custom_command(OUTPUT ${KV_LISTKIT_DIR}/listkit_strip.bmp
  COMMAND ${KV_DEBIAN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/shopmgmt/tests/make_list_strip.py
          ${KV_LISTKIT_DIR}/listkit_strip.bmp
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shopmgmt/tests/make_list_strip.py)
kv_add_test(kelvarin_listkit_test
  SOURCES shopmgmt/tests/ListKitTest.cpp shopmgmt/tests/ListKitTest.rc
  LABELS ui
  TIMEOUT 90
  LIBS kelvarin_core)
set_source_files_properties(shopmgmt/tests/ListKitTest.rc PROPERTIES
  OBJECT_DEPENDS ${KV_LISTKIT_DIR}/listkit_strip.bmp
  INCLUDE_DIRECTORIES "${KV_LISTKIT_DIR};${CMAKE_CURRENT_SOURCE_DIR}/shopmgmt/tests")
target_include_directories(kelvarin_listkit_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/shopmgmt)

# The Ashgrove shop-management document over the LedgerPlus stand-in: its
# sections, event file, write-back and cross-reference entry.
kv_add_test(kelvarin_agdoc_test
  SOURCES shopmgmt/tests/AGShopMgtDocumentTest.cpp tests/MessageBoxScript.cpp
          tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS com
  NO_MAIN
  LIBS kvregtestutil kelvarin_core advapi32 ole32 oleaut32)
add_dependencies(kelvarin_agdoc_test kelvarin_images kvledgerplussim)
target_include_directories(kelvarin_agdoc_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_agdoc_test PRIVATE
  LEDGERPLUS_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>")

# The Ashgrove shop-management document in the real program: opened from the
# browser, saved under its RO number with the cross-reference entry.
kv_add_test(kelvarin_agdoc_program_test
  SOURCES shopmgmt/tests/AGShopMgtProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  TIMEOUT 90
  ARGS --gtest_filter=*.AnROOpensAsItsDocument*:*.AnExistingFile*:*.SavingWrites*:*.ThePrintToggle*
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32 kvtesting)
add_dependencies(kelvarin_agdoc_program_test Kelvarin kvledgerplussim)
# A folder of its own: the browser's program test writes its scenario and
# log under the same names at the same time.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/agdoc_tmp)
target_include_directories(kelvarin_agdoc_program_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_agdoc_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  ASHGROVE_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/agdoc_tmp")
kv_add_test_part(kelvarin_agdoc_follow_program_test kelvarin_agdoc_program_test
  *.ModifyVehicle*:*.ClosingTheBrowser*:*.ABusyPeriodic*:*.AnROWhoseFile*)
kv_add_test_part(kelvarin_agdoc_history_program_test kelvarin_agdoc_program_test
  *.TheHistoryTab*)

# The Ashgrove vehicle history page as the program makes it, over the
# LedgerPlus stand-in registered for the run, read back from the screen and
# from metafiles; its screenshots go to the run's artifacts.
kv_add_test(kelvarin_history_page_test
  SOURCES shopmgmt/tests/VehicleHistoryPageTest.cpp tests/EmfReader.cpp ${KV_APP_RC}
  LABELS ui
  TIMEOUT 90
  LIBS kvregtestutil kelvarin_core advapi32 ole32 oleaut32 comctl32 gdi32)
add_dependencies(kelvarin_history_page_test kelvarin_images kvledgerplussim)
target_compile_definitions(kelvarin_history_page_test PRIVATE
  LEDGERPLUS_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>")
target_include_directories(kelvarin_history_page_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)

# The Ashgrove service-information tab over the partner's viewer control,
# whose interface AshgroveRIViewer.idl declares.
target_sources(kelvarin_core PRIVATE shopmgmt/AGTSBsPage.cpp)
target_link_libraries(kelvarin_core PUBLIC kvidl_AshgroveRIViewer)

# The service-information page hosting the viewer stand-in (registered into
# the prefix) in atl.dll's host, its calls read from the stand-in's log.
kv_add_test(kelvarin_tsbs_page_test
  SOURCES shopmgmt/tests/AGTSBsPageTest.cpp tests/MessageBoxScript.cpp
          tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  TIMEOUT 90
  NO_MAIN
  LIBS kvregtestutil kelvarin_core advapi32 ole32 oleaut32)
add_dependencies(kelvarin_tsbs_page_test kelvarin_images kvriviewersim)
target_include_directories(kelvarin_tsbs_page_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)

# The service-information tab in the real program over the viewer stand-in.
kv_add_test_part(kelvarin_agdoc_service_program_test kelvarin_agdoc_program_test
  *.TheServiceInformationTab*:*.TheServiceInformationReloads*)
kv_add_test_part(kelvarin_agdoc_service_checks_program_test kelvarin_agdoc_program_test
  *.AnOverLongTopic*:*.TheServiceInformationWithout*:*.AnotherVehicleChosen*)
add_dependencies(kelvarin_agdoc_program_test kvriviewersim)

# The Ashgrove file document over the LedgerPlus stand-in: hand-made type-3
# files, the catalogue check, Modify Vehicle and the stored type of a save.
kv_add_test(kelvarin_agfile_test
  SOURCES shopmgmt/tests/AGFileDocumentTest.cpp tests/MessageBoxScript.cpp
          tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS com
  NO_MAIN
  LIBS kvregtestutil kelvarin_core advapi32 ole32 oleaut32)
add_dependencies(kelvarin_agfile_test kelvarin_images kvledgerplussim)
target_include_directories(kelvarin_agfile_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests ${CMAKE_CURRENT_SOURCE_DIR}/shopmgmt/tests)
target_compile_definitions(kelvarin_agfile_test PRIVATE
  LEDGERPLUS_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>")

# The Ashgrove event file opened through File > Open in the real program
# over the stand-in; the test writes its files with the program's writer.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/agfile_tmp)
kv_add_test(kelvarin_agfile_program_test
  SOURCES shopmgmt/tests/AGFileProgramTest.cpp tests/KelvarinProcess.cpp ${KV_APP_RC}
  LABELS ui
  TIMEOUT 90
  ARGS --gtest_filter=*AFileOpensWithItsTabs*
  LIBS kelvarin_core kvregtestutil ole32 comctl32 gdi32 advapi32 kvtesting)
add_dependencies(kelvarin_agfile_program_test Kelvarin kvledgerplussim kelvarin_images)
target_include_directories(kelvarin_agfile_program_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests ${CMAKE_CURRENT_SOURCE_DIR}/shopmgmt/tests)
target_compile_definitions(kelvarin_agfile_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  ASHGROVE_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/agfile_tmp")
kv_add_test_part(kelvarin_agfile_nopartner_program_test kelvarin_agfile_program_test
  *WithoutThePartner*)
kv_add_test_part(kelvarin_agfile_modify_program_test kelvarin_agfile_program_test
  *ModifyVehicleChanging*)
kv_add_test_part(kelvarin_agfile_viewer_program_test kelvarin_agfile_program_test
  *TheServiceInformationTab*)

# The Ashgrove file's view in the real main frame over the stand-in: the
# service-information tab's conditions.
kv_add_frame_test(kelvarin_agfile_view_test shopmgmt/tests/AGFileViewTest.cpp)
target_include_directories(kelvarin_agfile_view_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests ${CMAKE_CURRENT_SOURCE_DIR}/shopmgmt/tests)
target_link_libraries(kelvarin_agfile_view_test PRIVATE kvregtestutil)
add_dependencies(kelvarin_agfile_view_test kvledgerplussim)
target_compile_definitions(kelvarin_agfile_view_test PRIVATE
  LEDGERPLUS_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>")

# The technician note dialog of the Ashgrove document in the real program
# over the stand-in, one program run a case.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/technote_tmp)
kv_add_test(kelvarin_technote_program_test
  SOURCES shopmgmt/tests/TechnicianNoteProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  TIMEOUT 90
  ARGS --gtest_filter=*.TechNotesOpens*:*.TechNotesIsNotOffered*
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32 kvtesting)
add_dependencies(kelvarin_technote_program_test Kelvarin kvledgerplussim)
target_include_directories(kelvarin_technote_program_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_technote_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  ASHGROVE_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/technote_tmp")
kv_add_test_part(kelvarin_technote_send_program_test kelvarin_technote_program_test
  *.AFailedSend*)
kv_add_test_part(kelvarin_technote_noserver_program_test kelvarin_technote_program_test
  *.WithoutTheServerObject*)

# The Ashgrove browser's part in the documents it opens, and its help, in
# the real program over the stand-in, one program run a case.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/rodoc_tmp)
kv_add_test(kelvarin_rodoc_program_test
  SOURCES shopmgmt/tests/ROBrowserDocumentProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  TIMEOUT 90
  ARGS --gtest_filter=*.TheTechnicianSection*
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32 kvtesting)
add_dependencies(kelvarin_rodoc_program_test Kelvarin kvledgerplussim)
target_include_directories(kelvarin_rodoc_program_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_rodoc_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  ASHGROVE_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/rodoc_tmp")
# The shop directory of the failed cross-reference save: in place of the
# lock file beside the cross-reference file a link to nowhere, which no
# program can open or make.
set(KV_BROKEN_LOCK_SHOP ${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/rodoc_tmp/broken-lock-shop)
file(MAKE_DIRECTORY ${KV_BROKEN_LOCK_SHOP})
target_compile_definitions(kelvarin_rodoc_program_test PRIVATE
  BROKEN_LOCK_SHOP="${KV_BROKEN_LOCK_SHOP}")
add_test(NAME kelvarin_rodoc_broken_lock
  COMMAND ln -sfn /nonexistent-kelvarin-folder/lock ${KV_BROKEN_LOCK_SHOP}/AG_Crossref.bin.lock)
set_tests_properties(kelvarin_rodoc_broken_lock PROPERTIES LABELS unit
  FIXTURES_SETUP kelvarin_rodoc_broken_lock)
kv_add_test_part(kelvarin_rodoc_crossref_program_test kelvarin_rodoc_program_test
  *.AFailedCrossReferenceSave*)
set_property(TEST kelvarin_rodoc_crossref_program_test APPEND PROPERTY
  FIXTURES_REQUIRED kelvarin_rodoc_broken_lock)
kv_add_test_part(kelvarin_rodoc_help_program_test kelvarin_rodoc_program_test
  *.TheBrowserAndItsSearchForm*)

# The parts-and-labor pages' shared list and the Ashgrove page.
target_sources(kelvarin_core PRIVATE shopmgmt/PartsLaborLine.cpp shopmgmt/PartsLaborPage.cpp
  shopmgmt/AGRepairInfoPage.cpp)

# The Ashgrove parts-and-labor page as the view makes it, over the LedgerPlus
# stand-in registered for the run.
kv_add_test(kelvarin_parts_labor_page_test
  SOURCES shopmgmt/tests/AGRepairInfoPageTest.cpp ${KV_APP_RC}
  LABELS ui
  LIBS kvregtestutil kelvarin_core advapi32 ole32 oleaut32 comctl32 gdi32 user32)
add_dependencies(kelvarin_parts_labor_page_test kelvarin_images kvledgerplussim)
target_compile_definitions(kelvarin_parts_labor_page_test PRIVATE
  LEDGERPLUS_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>")
target_include_directories(kelvarin_parts_labor_page_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)

# The Ashgrove document's parts-and-labor tab in the real program over the
# stand-in: its list, rows, Ctrl+C and the Tech Notes rule.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/partslabor_tmp)
kv_add_test(kelvarin_parts_labor_program_test
  SOURCES shopmgmt/tests/AGPartsLaborProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  TIMEOUT 90
  ARGS --gtest_filter=*.TheThirdTab*
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32 kvtesting)
add_dependencies(kelvarin_parts_labor_program_test Kelvarin kvledgerplussim)
target_include_directories(kelvarin_parts_labor_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_parts_labor_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  ASHGROVE_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/shopmgmt/partslabor_tmp")
kv_add_test_part(kelvarin_parts_labor_empty_program_test kelvarin_parts_labor_program_test
  *.AnROWithoutLines*)
kv_add_test_part(kelvarin_parts_labor_history_program_test kelvarin_parts_labor_program_test
  *.TheVehicleHistoryTab*)
