# Sources and tests of one area of the program, beside its code and kept
# apart so that parallel work on the areas does not collide in one list.
# app/CMakeLists.txt includes it: paths are relative to app/.
target_include_directories(kvshell PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# Style presets, report drawing and bitmap functions.
target_sources(kvshell PRIVATE
  style/StylePresets.cpp
  style/ReportDrawing.cpp
  style/BitmapFunctions.cpp)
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
  style/NumberedValues.cpp
  style/ROBrowserSettings.cpp
  style/ShopManagementSettings.cpp)

# On the program's real machine keys, with the program's own texts.
kv_add_test(kvshell_shop_settings_test
  SOURCES tests/ROBrowserSettingsTest.cpp shell/tests/SettingsFixture.cpp
          ${KV_APP_RC}
  LABELS unit
  LIBS kvregtestutil kvshell)
target_include_directories(kvshell_shop_settings_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
add_dependencies(kvshell_shop_settings_test kelvarin_images)
