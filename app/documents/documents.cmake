# The event file documents: sections, records, the XML streams and the
# compound-file storage.
target_sources(kelvarin_core PRIVATE documents/ROWInfo.cpp documents/RecordItem.cpp
               documents/EvnFileBytes.cpp documents/CompoundFileCheck.cpp
               documents/CompoundFileOnDisk.cpp documents/EvnXmlDom.cpp documents/EvnXmlWriter.cpp documents/EvnXmlReader.cpp
               documents/KvFileDocument.cpp documents/KvServiceFileDocument.cpp
               documents/CustomEvnFileSaveDlg.cpp documents/SelectUserDialog.cpp
               documents/AddItemDialog.cpp documents/ExportDlg.cpp documents/CustomFileSaveDlg.cpp
               documents/SectionControls.cpp)
target_sources(kelvarin_core PRIVATE documents/EvnFileSearch.cpp documents/SharedReadStorage.cpp
               documents/SearchFilesDlg.cpp)
target_sources(kelvarin_core PRIVATE documents/DiagnosticsRecordFiling.cpp documents/ViewerControls.cpp
               documents/EventFileImporter.cpp)

# The storage, the XML streams and the document on real files, with the
# program's resources and scripted message boxes.
set(KV_EVENTFILE_CHECK_DIR ${CMAKE_CURRENT_BINARY_DIR}/tests/eventfile_check)
file(MAKE_DIRECTORY ${KV_EVENTFILE_CHECK_DIR})
kv_add_test(kelvarin_eventfile_test
  SOURCES tests/EventStorageTest.cpp tests/EvnXmlTest.cpp tests/EventDocumentTest.cpp
          tests/EventDocumentRoadsTest.cpp
          tests/EventFileTestSupport.cpp tests/LoopbackHttpServer.cpp
          tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
          tests/EventFileControl.cpp
  LABELS unit
  REGISTERED
  NO_MAIN
  LIBS kelvarin_core advapi32 ws2_32 kvidl_ContractSim)
add_dependencies(kelvarin_eventfile_test kelvarin_images)
target_include_directories(kelvarin_eventfile_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_compile_definitions(kelvarin_eventfile_test PRIVATE
  EVENTFILE_CHECK_DIR="${KV_EVENTFILE_CHECK_DIR}")

# Cut and corrupted event files read as the program reads them; the cuts
# and the flipped bytes of each half as three tests.
kv_add_test(kelvarin_eventfile_damage_test
  SOURCES tests/EventFileDamageTest.cpp tests/EventFileTestSupport.cpp
          tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS unit
  REGISTERED
  NO_MAIN
  ARGS --gtest_filter=EventFileDamage.EveryCut*
  LIBS kelvarin_core advapi32)
add_dependencies(kelvarin_eventfile_damage_test kelvarin_images)
target_include_directories(kelvarin_eventfile_damage_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
kv_add_test_part(kelvarin_eventfile_flipped_first_test kelvarin_eventfile_damage_test
  EventFileDamage.AFlippedByteInTheFirst*)
kv_add_test_part(kelvarin_eventfile_flipped_second_test kelvarin_eventfile_damage_test
  EventFileDamage.AFlippedByteInTheSecond*)

# The real program's File > Save of an opened event file. It starts the
# program, which takes the foreground and the single-instance name.
kv_add_test(kelvarin_eventfile_program_test
  SOURCES tests/EventFileProgramTest.cpp tests/EventDocumentProgramTest.cpp
          tests/EventFileTestSupport.cpp tests/KelvarinProcess.cpp
          tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 300
  ARGS --gtest_filter=-*DirectoryCircles*
  LIBS kelvarin_core ole32 comctl32 gdi32 advapi32)
add_dependencies(kelvarin_eventfile_program_test Kelvarin kelvarin_images)
# A damaged file opened in the program, as a test of its own.
kv_add_test_part(kelvarin_damaged_file_program_test kelvarin_eventfile_program_test
  *DirectoryCircles*)
target_include_directories(kelvarin_eventfile_program_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_compile_definitions(kelvarin_eventfile_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/tests/tmp")

# An independent reader (Debian's python3-olefile) checks the file the event
# file test leaves behind.
find_program(KV_DEBIAN_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set_tests_properties(kelvarin_eventfile_test PROPERTIES FIXTURES_SETUP kelvarin_eventfile_written)
add_test(NAME kelvarin_eventfile_olefile_check
  COMMAND ${KV_DEBIAN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/check_eventfile.py
          ${KV_EVENTFILE_CHECK_DIR})
set_tests_properties(kelvarin_eventfile_olefile_check PROPERTIES LABELS unit
  FIXTURES_REQUIRED kelvarin_eventfile_written)

# The export, image and section dialogs shown for real and answered by a
# driver thread, in the test process.
kv_add_test(kelvarin_file_dialogs_test
  SOURCES tests/FileDialogsTest.cpp tests/SectionControlsTest.cpp tests/MessageBoxScript.cpp
          tests/MainViewTestApp.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  NO_MAIN
  TIMEOUT 240
  LIBS kelvarin_core ole32 oleaut32 comctl32 comdlg32 advapi32)
add_dependencies(kelvarin_file_dialogs_test kelvarin_images)
target_include_directories(kelvarin_file_dialogs_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# The Windows dialog over the real main frame in the test process.
kv_add_test(kelvarin_windows_dialog_test
  SOURCES tests/WindowsDialogTest.cpp tests/FrameTestHarness.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  LIBS kelvarin_core advapi32)
add_dependencies(kelvarin_windows_dialog_test kelvarin_images)
target_include_directories(kelvarin_windows_dialog_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# The event-file search over folders of real event files.
kv_add_test(kelvarin_evn_search_test
  SOURCES tests/EvnSearchTest.cpp tests/EvnSearchTestSupport.cpp
          tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS unit
  REGISTERED
  NO_MAIN
  LIBS kelvarin_core advapi32)
target_include_directories(kelvarin_evn_search_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# The Search Files dialog in the test process, on the real settings keys.
kv_add_test(kelvarin_search_files_test
  SOURCES tests/SearchFilesDlgTest.cpp tests/EvnSearchTestSupport.cpp
          tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS unit
  NO_MAIN
  LIBS kvregtestutil kelvarin_core advapi32 comctl32)
target_include_directories(kelvarin_search_files_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
                           ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)

# File > Search in the real program. It starts the program.
kv_add_test(kelvarin_search_files_program_test
  SOURCES tests/SearchFilesProgramTest.cpp tests/EvnSearchTestSupport.cpp tests/KelvarinProcess.cpp
          tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 300
  LIBS kvregtestutil kelvarin_core kvtesting ole32 comctl32 gdi32 advapi32)
add_dependencies(kelvarin_search_files_program_test Kelvarin kelvarin_images)
target_include_directories(kelvarin_search_files_program_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
                           ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_search_files_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/tests/tmp")
# Their resources include the images drawn at build time.
add_dependencies(kelvarin_evn_search_test kelvarin_images)
add_dependencies(kelvarin_search_files_test kelvarin_images)
