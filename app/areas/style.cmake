# Sources and tests of one area of the program, kept apart so that parallel
# work on the areas does not collide in one list.

# Style presets, report drawing and bitmap functions.
target_sources(kvshell PRIVATE
  shell/StylePresets.cpp
  shell/ReportDrawing.cpp
  shell/BitmapFunctions.cpp)
target_link_libraries(kvshell PUBLIC gdi32 comctl32)

# With the program's own resources, so the report texts are the program's.
kv_add_test(kvshell_style_test
  SOURCES tests/StylePresetsTest.cpp tests/ReportDrawingTest.cpp tests/BitmapFunctionsTest.cpp
          tests/EmfReader.cpp ${KV_APP_RC}
  LABELS ui
  LIBS kvshell)
add_dependencies(kvshell_style_test kelvarin_images)

# Repair-order viewer and shop-management settings.
target_sources(kvshell PRIVATE
  shell/NumberedValues.cpp
  shell/ROBrowserSettings.cpp
  shell/ShopManagementSettings.cpp)

# On the program's real machine keys, with the program's own texts.
kv_add_test(kvshell_shop_settings_test
  SOURCES tests/ROBrowserSettingsTest.cpp shell/tests/SettingsFixture.cpp
          shell/tests/RegTestUtil.cpp ${KV_APP_RC}
  LABELS unit
  LIBS kvshell)
target_include_directories(kvshell_shop_settings_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
add_dependencies(kvshell_shop_settings_test kelvarin_images)
