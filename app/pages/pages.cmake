# Sources and tests of one area of the program, beside its code and kept
# apart so that parallel work on the areas does not collide in one list.
# app/CMakeLists.txt includes it: paths are relative to app/.
target_include_directories(kelvarin_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# Start page and its connectivity worker.
target_sources(kelvarin_core PRIVATE pages/InternetConnectThread.cpp)
target_link_libraries(kelvarin_core PUBLIC wininet ws2_32)

kv_add_test(kelvarin_startpage_test
  SOURCES tests/StartPageTest.cpp tests/OleTestMain.cpp tests/LoopbackHttpServer.cpp
          ${KV_APP_RC}
  LABELS ui
  TIMEOUT 600
  NO_MAIN
  LIBS kvregtestutil kelvarin_core ws2_32 wininet advapi32)
add_dependencies(kelvarin_startpage_test kelvarin_images)

# Imaging kit binding and the file preview page (the dialog is in liveviews/).
target_sources(kelvarin_core PRIVATE pages/ImagingKitEventSink.cpp pages/ImagingKitSession.cpp
               pages/KvFileInfoDlg.cpp pages/SectionTextImporter.cpp)
target_link_libraries(kelvarin_core PUBLIC kvimagingkit kvkitbinding shlwapi)

# The dialog takes the foreground, and the kit's registration is changed for
# a while.
kv_add_test(kelvarin_opendialog_test
  SOURCES tests/OpenFileDialogTest.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  LIBS kvregtestutil kelvarin_core comctl32 advapi32)
add_dependencies(kelvarin_opendialog_test kelvarin_images ImagXpr6)

# Record export, clipboard and control persistence.
target_sources(kelvarin_core PRIVATE pages/RecordKinds.cpp pages/PackedDib.cpp
               pages/RecordExport.cpp pages/ControlPersistence.cpp)
target_link_libraries(kelvarin_core PUBLIC kvidl_DiagnosticContract)

# Uses the real clipboard and changes the kit's registration for a while.
kv_add_test(kelvarin_recordexport_test
  SOURCES tests/RecordExportTest.cpp tests/RecordPictureTest.cpp tests/OleTestMain.cpp
          ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  LIBS kvregtestutil kelvarin_core windowscodecs advapi32)
add_dependencies(kelvarin_recordexport_test kelvarin_images ImagXpr6)

# The real program's start page and File > Open. It starts the program, which
# takes the foreground and the single-instance name.
kv_add_test(kelvarin_programpages_test
  SOURCES tests/ProgramPagesTest.cpp tests/KelvarinProcess.cpp tests/LoopbackHttpServer.cpp
  LABELS ui
  FOCUS
  TIMEOUT 300
  LIBS kvregtestutil ws2_32 ole32 comctl32 gdi32 advapi32)
add_dependencies(kelvarin_programpages_test Kelvarin)
target_compile_definitions(kelvarin_programpages_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/tests/tmp")
