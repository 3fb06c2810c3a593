# Sources and tests of one area of the program, beside its code and kept
# apart so that parallel work on the areas does not collide in one list.
# app/CMakeLists.txt includes it: paths are relative to app/.
target_include_directories(kelvarin_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The owner-drawn menus, the MDI frame base and the document bar; the main
# frame's own files are in app/.
target_sources(kelvarin_core PRIVATE frame/OwnerDrawMenu.cpp frame/SpawnMDIFrameWnd.cpp
  frame/MainFrameDocumentBar.cpp)
target_sources(kelvarin_core PRIVATE MainFrameToolBar.cpp
  MainFrameCommandMap.cpp MainFrameViewKinds.cpp MainFrameDevices.cpp MainFrameCapture.cpp
  documents/AddRecordDlg.cpp MainFrameVCI.cpp liveviews/VCIResolver.cpp
  liveviews/VCIResolverThread.cpp
  MainFrameWindowMenu.cpp WindowsDlg.cpp)
target_link_libraries(kelvarin_core PUBLIC kvidl_DiagnosticContract kvcom kvthreads)

# The real main frame and its bars inside the test process, with the
# program's resources linked in; in executables of a few minutes each.
# The frame's tests take the scan tool control's double in their own process
# (the real control is the one registered in the prefix).
set_property(SOURCE tests/FrameTestHarness.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  KV_SCANCONTROL_DOUBLE_DLL="$<TARGET_FILE:kvscancontrolsim>")
function(kv_add_frame_test target)
  cmake_parse_arguments(F "" "" "ARGS" ${ARGN})
  kv_add_test(${target}
    SOURCES tests/FrameTestHarness.cpp ${F_UNPARSED_ARGUMENTS} ${KV_APP_RC}
    LABELS ui
    FOCUS
    ARGS ${F_ARGS}
    LIBS kelvarin_core advapi32)
  add_dependencies(${target} kelvarin_images VCIResolverStandIn twnpro3 kvscancontrolsim)
  target_compile_definitions(${target} PRIVATE
    VCI_RESOLVER_STANDIN_PATH="$<TARGET_FILE:VCIResolverStandIn>")
endfunction()
kv_add_frame_test(kelvarin_frame_test tests/MainFrameToolBarTest.cpp tests/DocumentBarTest.cpp)
# The view kinds' cases as three tests: the tool bar sets, the device kinds,
# the rest.
kv_add_frame_test(kelvarin_frame_viewkinds_test tests/ViewKindsTest.cpp
  ARGS --gtest_filter=-Sets/ToolbarSets.*:Devices/DeviceKinds.*)
kv_add_test_part(kelvarin_frame_toolbarsets_test kelvarin_frame_viewkinds_test
  Sets/ToolbarSets.*)
kv_add_test_part(kelvarin_frame_devicekinds_test kelvarin_frame_viewkinds_test
  Devices/DeviceKinds.*)
add_dependencies(kelvarin_frame_viewkinds_test kvcommctrlfake)
target_compile_definitions(kelvarin_frame_viewkinds_test PRIVATE
  KVCOMMCTRLFAKE_DLL="$<TARGET_FILE:kvcommctrlfake>")
# The capture's cases as two tests: where the record goes, what goes wrong.
set(kv_capture_target_cases
  "Capture.WithNoEventFileOpen*:Capture.WithTheTargetFileOpen*:Capture.CancelStoresNothing:Capture.TheDialogCloses*:Capture.OnlyTheActiveDevices*")
kv_add_frame_test(kelvarin_frame_capture_test tests/CaptureTest.cpp
  ARGS --gtest_filter=${kv_capture_target_cases})
kv_add_test_part(kelvarin_frame_capture_faults_test kelvarin_frame_capture_test
  -${kv_capture_target_cases})
# The shutdown's cases as two tests: the frame's own close and VCI cases, the
# close order, partner timer and resolver library tables.
kv_add_frame_test(kelvarin_frame_shutdown_test tests/ShutdownTest.cpp
  ARGS --gtest_filter=Shutdown.*)
kv_add_test_part(kelvarin_frame_close_order_test kelvarin_frame_shutdown_test -Shutdown.*)
# The frame commands' cases as two tests: the bars and windows, the rest.
set(kv_frame_window_cases
  "FrameCommands.TheViewToggles*:FrameCommands.TheWindowMenu*:FrameCommands.TheWindowsDialog*")
kv_add_frame_test(kelvarin_frame_commands_test tests/FrameCommandsTest.cpp
  ARGS --gtest_filter=-${kv_frame_window_cases})
kv_add_test_part(kelvarin_frame_windows_test kelvarin_frame_commands_test
  ${kv_frame_window_cases})
# The Add Record dialog: targets, choices, button rows, and the capture filling it.
kv_add_frame_test(kelvarin_frame_addrecord_test tests/AddRecordDlgTest.cpp)
# The VCI resolver against the resolver library stand-ins.
kv_add_test(kelvarin_vciresolver_test
  SOURCES tests/VCIResolverTest.cpp
  LIBS kelvarin_core advapi32)
add_dependencies(kelvarin_vciresolver_test VCIResolverStandIn VCIResolverNoFree)
target_compile_definitions(kelvarin_vciresolver_test PRIVATE
  VCI_RESOLVER_STANDIN_PATH="$<TARGET_FILE:VCIResolverStandIn>"
  VCI_RESOLVER_NOFREE_PATH="$<TARGET_FILE:VCIResolverNoFree>")
# The S2 view in the real main frame over the scan tool control's double.
kv_add_frame_test(kelvarin_s2view_test tests/S2ViewTest.cpp)
target_link_libraries(kelvarin_s2view_test PRIVATE kvidl_ZuzeZudi)
# Tools > VCI in the real program over the resolver stand-in, the real scan
# tool control and the VCI simulator; it takes the foreground and the
# single-instance name.
kv_add_test(kelvarin_vci_program_test
  SOURCES tests/VCIProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  TIMEOUT 300
  LIBS kvregtestutil vcisim ole32 comctl32 gdi32 advapi32 ws2_32)
add_dependencies(kelvarin_vci_program_test Kelvarin VCIResolverStandIn Scanwell Vcilink)
target_include_directories(kelvarin_vci_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_vci_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/vci_tmp"
  VCI_RESOLVER_STANDIN_PATH="$<TARGET_FILE:VCIResolverStandIn>")
