# Sources and tests of one area of the program, kept apart so that parallel
# work on the areas does not collide in one list.
target_sources(kelvarin_core PRIVATE MainFrameToolBar.cpp MainFrameDocumentBar.cpp
  MainFrameCommandMap.cpp MainFrameViewKinds.cpp MainFrameDevices.cpp MainFrameCapture.cpp
  documents/AddRecordDlg.cpp)
target_link_libraries(kelvarin_core PUBLIC kvidl_DiagnosticContract kvcom)

# The real main frame and its bars inside the test process, with the
# program's resources linked in.
kv_add_test(kelvarin_frame_test
  SOURCES tests/FrameTestHarness.cpp tests/MainFrameToolBarTest.cpp tests/DocumentBarTest.cpp
          tests/ViewKindsTest.cpp tests/CaptureTest.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  LIBS kelvarin_core advapi32)
add_dependencies(kelvarin_frame_test kelvarin_images)
