# The repair-order section window: one section's grid, in-place editor,
# summary line and context menu.
target_sources(kelvarin_core PRIVATE documents/KvDynamicRow.cpp)
target_link_libraries(kelvarin_core PUBLIC kvflexgrid)

# One section from its template in a test frame, with a recording page.
kv_add_test(kelvarin_section_row_test
  SOURCES tests/KvDynamicRowTest.cpp tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp
          shell/tests/SettingsFixture.cpp shell/tests/RegTestUtil.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 240
  LIBS kelvarin_core ole32 oleaut32 comctl32 advapi32)
add_dependencies(kelvarin_section_row_test kelvarin_images FlexGrid)
target_include_directories(kelvarin_section_row_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell
  ${CMAKE_SOURCE_DIR}/platform/ui/tests/windows)
target_compile_definitions(kelvarin_section_row_test PRIVATE
  KVUI_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/artifacts")
