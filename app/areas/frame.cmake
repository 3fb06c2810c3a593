# Sources and tests of one area of the program, kept apart so that parallel
# work on the areas does not collide in one list.
target_sources(kelvarin_core PRIVATE MainFrameToolBar.cpp MainFrameDocumentBar.cpp)

# The real main frame and its bars inside the test process, with the
# program's resources linked in.
kv_add_test(kelvarin_frame_test
  SOURCES tests/FrameTestHarness.cpp tests/MainFrameToolBarTest.cpp tests/DocumentBarTest.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  LIBS kelvarin_core advapi32)
add_dependencies(kelvarin_frame_test kelvarin_images)
