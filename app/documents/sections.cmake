# The repair-order section window: one section's grid, in-place editor,
# summary line and context menu.
target_sources(kelvarin_core PRIVATE documents/KvDynamicRow.cpp)

# The sections of the RO Viewer tab: the list and Vehicle sections, the page
# that stacks and scrolls them, and the tab.
target_sources(kelvarin_core PRIVATE documents/ROWListSection.cpp documents/ROWVehicleSection.cpp
               documents/ROViewerPage.cpp documents/ROViewerPageTab.cpp
               documents/FileROViewerOwner.cpp documents/ROViewerClipboard.cpp
               documents/ClipboardTextReader.cpp documents/ShopMgtROViewerPage.cpp)
# Their header images, drawn at build time beside the program's other images.
set(kv_section_images ${KV_APP_IMAGES}/section_headers.rc)
add_custom_command(
  OUTPUT ${kv_section_images}
  COMMAND ${KV_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/res/make_section_images.py ${KV_APP_IMAGES}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/res/make_section_images.py
  COMMENT "Drawing the section header images"
  VERBATIM)
add_custom_target(kelvarin_section_images DEPENDS ${kv_section_images})
add_dependencies(kelvarin_images kelvarin_section_images)
target_link_libraries(kelvarin_core PUBLIC kvflexgrid)

# One section from its template in a test frame, with a recording page.
kv_add_test(kelvarin_section_row_test
  SOURCES tests/KvDynamicRowTest.cpp tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp
          shell/tests/SettingsFixture.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 240
  LIBS kvregtestutil kelvarin_core ole32 oleaut32 comctl32 advapi32)
add_dependencies(kelvarin_section_row_test kelvarin_images FlexGrid)
target_include_directories(kelvarin_section_row_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell)
target_link_libraries(kelvarin_section_row_test PRIVATE kvtesting)

# The RO Viewer tab in the real program: it starts Kelvarin.exe, which takes
# the foreground and the single-instance name.
kv_add_test(kelvarin_roviewer_program_test
  SOURCES tests/ROViewerProgramTest.cpp tests/EventFileTestSupport.cpp tests/KelvarinProcess.cpp
          tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 300
  ARGS --gtest_filter=-*RightClickMenu*:*KeyboardEntry*:*FreshInstall*:*HelpWithout*:*EmptyVehicleDatabase*
  LIBS kelvarin_core ole32 comctl32 gdi32 advapi32 kvtesting)
add_dependencies(kelvarin_roviewer_program_test Kelvarin kelvarin_images FlexGrid)
target_include_directories(kelvarin_roviewer_program_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
# The context menus and the keyboard entry of the sections, apart.
kv_add_test_part(kelvarin_roviewer_menus_program_test kelvarin_roviewer_program_test
  *RightClickMenu*:*HelpWithout*)
kv_add_test_part(kelvarin_roviewer_keys_program_test kelvarin_roviewer_program_test
  *KeyboardEntry*:*FreshInstall*:*EmptyVehicleDatabase*)
target_compile_definitions(kelvarin_roviewer_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/tests/tmp")

# The RO Viewer tab and its page in a test window over the test's records.
kv_add_test(kelvarin_roviewer_page_test
  SOURCES tests/ROViewerPageTest.cpp tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 240
  LIBS kelvarin_core ole32 oleaut32 comctl32 advapi32)
add_dependencies(kelvarin_roviewer_page_test kelvarin_images FlexGrid)
target_include_directories(kelvarin_roviewer_page_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# Copy and paste of repair orders over the real clipboard.
kv_add_test(kelvarin_roviewer_clipboard_test
  SOURCES tests/ROViewerClipboardTest.cpp tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 240
  LIBS kelvarin_core ole32 oleaut32 comctl32 advapi32)
add_dependencies(kelvarin_roviewer_clipboard_test kelvarin_images FlexGrid)
target_include_directories(kelvarin_roviewer_clipboard_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
