# The control's small windows: the message dialog, the readiness warning, the
# busy notice, the frame notes pane, and the vehicle history with its menu
# items. Their pictures (and the ECU selection's check images) are drawn at
# build time; the resource scripts find them on their include path.
add_library(obdsnapdialogs STATIC
    src/MessageDlg.cpp
    src/ReadinessWarningDlg.cpp
    src/BusyNotice.cpp
    src/FrameNotesPane.cpp
    src/VehicleHistoryList.cpp)
target_include_directories(obdsnapdialogs PUBLIC include)
target_link_libraries(obdsnapdialogs PUBLIC obdcore obdshared kvatlwin comctl32 gdi32 user32)

find_program(KV_DIALOG_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set(KV_DIALOG_IMAGES ${CMAKE_CURRENT_BINARY_DIR}/images CACHE INTERNAL "")
set(kv_dialog_image_files
    ${KV_DIALOG_IMAGES}/warning379.ico ${KV_DIALOG_IMAGES}/information380.ico
    ${KV_DIALOG_IMAGES}/pinup384.ico ${KV_DIALOG_IMAGES}/pindown385.ico
    ${KV_DIALOG_IMAGES}/checks355.bmp)
set(KV_DIALOG_IMAGE_FILES ${kv_dialog_image_files} CACHE INTERNAL "")
set(kv_view_image_script ${CMAKE_SOURCE_DIR}/obdcontrol/views/res/make_view_images.py)
add_custom_command(
  OUTPUT ${kv_dialog_image_files}
  COMMAND ${KV_DIALOG_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/res/make_dialog_images.py
          ${kv_view_image_script} ${KV_DIALOG_IMAGES}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/res/make_dialog_images.py ${kv_view_image_script}
  COMMENT "Drawing the OBD dialogs' pictures"
  VERBATIM)
add_custom_target(obddialog_images DEPENDS ${kv_dialog_image_files})

# The windows made from their own templates and driven as the user would.
kv_add_test(obdsnapdialogs_ui_tests
    SOURCES tests/MessageDlgTest.cpp tests/FrameNotesPaneTest.cpp tests/VehicleHistoryListTest.cpp
            tests/MessageDialogsTest.rc
    LABELS ui
    LIBS obdsnapdialogs)
target_link_libraries(obdsnapdialogs_ui_tests PRIVATE kvtesting)
# The views' error icon: the views are configured after this folder, so
# their images folder is named here rather than taken from their variable.
set(kv_views_images ${CMAKE_BINARY_DIR}/obdcontrol/views/images)
set_property(SOURCE tests/MessageDialogsTest.rc APPEND PROPERTY INCLUDE_DIRECTORIES
    ${KV_DIALOG_IMAGES} ${kv_views_images})
set_property(SOURCE tests/MessageDialogsTest.rc APPEND PROPERTY OBJECT_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/res/MessageDialogs.rc
    ${CMAKE_CURRENT_SOURCE_DIR}/include/obdsnaplists/MessageDialogIds.h ${kv_dialog_image_files}
    ${kv_views_images}/error378.ico)
add_dependencies(obdsnapdialogs_ui_tests obddialog_images obdview_images)
