# Sources and tests of one area of the program, beside its code and kept
# apart so that parallel work on the areas does not collide in one list.
# app/CMakeLists.txt includes it: paths are relative to app/.
target_include_directories(kvshell PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# The main tab control and tabbed view, its printing and e-mail, and the web
# page tabs.
target_sources(kelvarin_core PRIVATE
  mainview/KelvarinTabCtrl.cpp mainview/KelvarinView.cpp mainview/KelvarinViewPages.cpp mainview/KelvarinViewCommands.cpp
  mainview/KelvarinViewPrint.cpp mainview/KelvarinViewMail.cpp mainview/ROWebSurferPage.cpp
  mainview/ROWebSurferPageTab.cpp mainview/FileOnlyView.cpp)
target_link_libraries(kelvarin_core PUBLIC urlmon)

set(KV_MAINVIEW_TEST_TMP ${CMAKE_CURRENT_BINARY_DIR}/tests/tmp_mainview)
file(MAKE_DIRECTORY ${KV_MAINVIEW_TEST_TMP})

# Print setup on its template, the preview view and the folder picker, with
# the program's resources linked in and scripted message boxes.
kv_add_test(kelvarin_print_setup_test
  SOURCES tests/PrintSetupTest.cpp tests/FolderPickerTest.cpp tests/MessageBoxScript.cpp
          tests/MainViewTestApp.cpp ${KV_APP_RC}
  LABELS ui
  LIBS kvregtestutil kvshell advapi32 comdlg32)
add_dependencies(kelvarin_print_setup_test kelvarin_images)
target_include_directories(kelvarin_print_setup_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/shell ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_compile_definitions(kelvarin_print_setup_test PRIVATE
  MAINVIEW_TEST_TMP="${KV_MAINVIEW_TEST_TMP}")

# The main tabbed view in real windows: tabs, commands, web tabs, timer,
# printing into metafile printers and print preview.
kv_add_test(kelvarin_mainview_test
  SOURCES tests/MainTabbedViewTest.cpp tests/MainViewPrintTest.cpp tests/ChildFrameTest.cpp
          tests/MainViewFixture.cpp tests/WebSurferPageTest.cpp tests/LoopbackHttpServer.cpp
          tests/MessageBoxScript.cpp tests/MainViewKelvarinApp.cpp
          ${KV_APP_RC}
  LABELS ui
  FOCUS # the start-up tick gives the RO viewer the focus
  LIBS kvregtestutil kelvarin_core kvcontroltesting advapi32 comdlg32 ws2_32 wininet urlmon)
add_dependencies(kelvarin_mainview_test kelvarin_images)
target_include_directories(kelvarin_mainview_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/shell ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# E-mail through simple MAPI: a stand-in MAPI32.DLL records each call. It sits
# beside the test program, where the system looks for the library first; a
# second run with the library disabled is a system without mail.
set(KV_MAIL_TEST_DIR ${CMAKE_CURRENT_BINARY_DIR}/mailtest)
add_library(MapiStandIn SHARED tests/MapiStandIn.cpp tests/MapiStandIn.def)
set_target_properties(MapiStandIn PROPERTIES PREFIX "" OUTPUT_NAME MAPI32
  RUNTIME_OUTPUT_DIRECTORY ${KV_MAIL_TEST_DIR})
target_link_options(MapiStandIn PRIVATE -Wl,--enable-stdcall-fixup)
kv_add_test(kelvarin_mail_test
  SOURCES tests/MainViewMailTest.cpp tests/MainViewFixture.cpp tests/MessageBoxScript.cpp
          tests/MainViewKelvarinApp.cpp ${KV_APP_RC}
  LABELS ui
  LIBS kvregtestutil kelvarin_core advapi32)
set_target_properties(kelvarin_mail_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_MAIL_TEST_DIR})
add_dependencies(kelvarin_mail_test kelvarin_images MapiStandIn)
target_include_directories(kelvarin_mail_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/shell ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_compile_definitions(kelvarin_mail_test PRIVATE MAINVIEW_TEST_TMP="${KV_MAINVIEW_TEST_TMP}")
# Windows takes a library in the program's folder first; Wine needs telling
# to prefer that one to its own.
set_tests_properties(kelvarin_mail_test PROPERTIES ENVIRONMENT "WINEDLLOVERRIDES=mapi32=n,b")
add_test(NAME kelvarin_mail_nomapi_test
  COMMAND kelvarin_mail_test --gtest_filter=Mail.MissingMailLibraryIsReported)
set_tests_properties(kelvarin_mail_nomapi_test PROPERTIES
  LABELS ui TIMEOUT 300 FIXTURES_REQUIRED kv_registered
  ENVIRONMENT "WINEDLLOVERRIDES=mapi32=d;KV_NO_MAIL_RUN=1")
kv_slot_test(kelvarin_mail_nomapi_test)

# A web tab opened from the Home button's drop-down in the real program, by
# the real mouse and keyboard: it takes the foreground and the mouse.
kv_add_test(kelvarin_webtab_program_test
  SOURCES tests/WebTabProgramTest.cpp tests/KelvarinProcess.cpp tests/LoopbackHttpServer.cpp
  LABELS ui
  FOCUS
  TIMEOUT 120
  LIBS kvregtestutil kvtesting ole32 comctl32 gdi32 advapi32 ws2_32)
add_dependencies(kelvarin_webtab_program_test Kelvarin)
target_include_directories(kelvarin_webtab_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_webtab_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/webtab_tmp")
