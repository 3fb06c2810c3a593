# Sources and tests of the live device views, kept apart so that parallel
# work on the areas does not collide in one list.
target_sources(kelvarin_core PRIVATE liveviews/J2534SetupDlg.cpp MainFrameJ2534Setup.cpp
  liveviews/SW_EditorBase.cpp liveviews/TextLinesWnd.cpp liveviews/MessageLogDlg.cpp
  liveviews/DeviceVersionCheck.cpp liveviews/CLiveView.cpp liveviews/LiveViewChildFrame.cpp
  liveviews/ObdControlHost.cpp liveviews/ObdControlEventSink.cpp liveviews/VerticalToolbarSink.cpp
  liveviews/LiveGenericOBDView.cpp liveviews/LiveGenericOBDChildFrame.cpp
  liveviews/SerialSetupDlg.cpp liveviews/DeviceSetupDialogs.cpp MainFrameDeviceSetup.cpp
  liveviews/LiveDeviceEventSinks.cpp liveviews/LinkControllerView.cpp
  liveviews/LiveGasAnalyzerView.cpp liveviews/LiveScanToolView.cpp liveviews/LiveN6View.cpp
  liveviews/LiveDeviceChildFrame.cpp liveviews/ComPortTestDlg.cpp)
target_sources(kelvarin_core PRIVATE liveviews/LiveBrava_B5View.cpp
  liveviews/LiveBrava_B5ChildFrame.cpp liveviews/BravaWatcher.cpp liveviews/OutsideTesterCommand.cpp)
target_sources(kelvarin_core PRIVATE liveviews/LiveEngineAnalyzerView.cpp liveviews/EngineAnalyzerHost.cpp
  liveviews/EngineAnalyzerEventSink.cpp liveviews/EngineImagePath.cpp liveviews/FileReplaceConfirmDlg.cpp
  liveviews/ImgChildFrame.cpp liveviews/ImgKelvarin.cpp)
# The camera view and its TWAIN source setup.
target_sources(kelvarin_core PRIVATE liveviews/LiveImageCaptureView.cpp
  liveviews/ImageViewerEventSink.cpp liveviews/CameraSetupDlg.cpp liveviews/NoTwainDriverDlg.cpp
  liveviews/TwainEventSink.cpp liveviews/TwainKitLibrary.cpp)
target_link_libraries(kelvarin_core PUBLIC kvtwainkit kvkitbinding)
add_dependencies(Kelvarin twnpro3)
target_link_libraries(kelvarin_core PUBLIC kvidl_EngineAnalyzerComm)
target_sources(kelvarin_core PRIVATE liveviews/MemoDlg.cpp liveviews/CustomFileDialog.cpp
  liveviews/DiagnosticsImport.cpp liveviews/ExportFolder.cpp)
target_sources(kelvarin_core PRIVATE liveviews/RecordTransfer.cpp liveviews/BatchExportWaitDlg.cpp
  liveviews/DiagnosticsInfoPageCommands.cpp)
# The S2 view over the VCI.
target_sources(kelvarin_core PRIVATE liveviews/LiveS2View.cpp liveviews/S2ControlHost.cpp
  liveviews/ZuzeZudiEventSink.cpp liveviews/VCIAppGroups.cpp liveviews/VCIInfoDlg.cpp
  PostedTextQueue.cpp)
target_link_libraries(kelvarin_core PUBLIC kvidl_ZuzeZudi)
target_link_libraries(kelvarin_core PUBLIC kvidl_ObdControl kvidl_Vehilink kvidl_QM8800Comm
  kvidl_KvLinkController kvidl_DnvWBits kvidl_PortCtl)

# A program that only leaves a marker file next to itself with the folder it
# was started in: stands for a vendor's configuration program.
add_executable(kv_marker_program tests/MarkerProgram.cpp)

# The live views' dialogs as real windows, over registry fixtures of their
# own; the settings and vendor keys are put back after each case.
kv_add_test(kelvarin_liveviews_test
  SOURCES tests/J2534SetupDlgTest.cpp tests/MessageLogDlgTest.cpp tests/DeviceVersionTest.cpp
          tests/DeviceSetupDlgTest.cpp
          tests/DialogsTestSupport.cpp
          ${KV_APP_RC}
  LABELS ui FOCUS
  LIBS kvregtestutil kelvarin_core advapi32 gdi32 comctl32 ole32 oleaut32)
add_dependencies(kelvarin_liveviews_test kelvarin_images kv_marker_program)
# The message log's copy fills the display's one clipboard.
target_include_directories(kelvarin_liveviews_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_liveviews_test PRIVATE
  KV_MARKER_PROGRAM="$<TARGET_FILE:kv_marker_program>")

# Setup > J2534 in the real program; it takes the foreground and the
# single-instance name.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp)
kv_add_test(kelvarin_liveviews_program_test
  SOURCES tests/J2534SetupProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  TIMEOUT 600
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32)
add_dependencies(kelvarin_liveviews_program_test Kelvarin)
target_include_directories(kelvarin_liveviews_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_liveviews_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")

# The generic OBD chain as the host builds and tears it down, over recording
# stand-ins of its three components registered as class objects of the test
# process only (the registry and the real components stay as they are).
kv_add_test(kelvarin_obdhost_test
  SOURCES tests/ObdControlHostTest.cpp tests/GenericOBDViewTest.cpp tests/ObdChainStandIns.cpp
          tests/DialogsTestSupport.cpp
          tests/OleTestMain.cpp
          ${KV_APP_RC}
  LABELS com
  NO_MAIN
  LIBS kvregtestutil kelvarin_core advapi32 gdi32 comctl32 ole32 oleaut32)
target_include_directories(kelvarin_obdhost_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)

# Tools > generic OBD-II in the real program over the J2534 simulator's
# typical CAN car; it takes the foreground and the single-instance name.
kv_add_test(kelvarin_obd_program_test
  SOURCES tests/GenericOBDProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui sim
  TIMEOUT 600
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32 kvtesting)
add_dependencies(kelvarin_obd_program_test Kelvarin)
target_include_directories(kelvarin_obd_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_obd_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")

# The vehicle health view in the real program keeps what the scan read while
# its subviews and full screen change; it takes the foreground too.
kv_add_test(kelvarin_vehicle_health_program_test
  SOURCES tests/VehicleHealthProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui sim
  FOCUS
  TIMEOUT 90
  ARGS --gtest_filter=-*.ThePrintPreviewPages*
  LIBS kvregtestutil kvtesting ole32 comctl32 gdi32 advapi32)
add_dependencies(kelvarin_vehicle_health_program_test Kelvarin)
target_include_directories(kelvarin_vehicle_health_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_vehicle_health_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")
# The print preview paged through the whole report, in a part of its own.
kv_add_test_part(kelvarin_vehicle_health_preview_program_test
  kelvarin_vehicle_health_program_test *.ThePrintPreviewPages*)

# Recent Vehicles in the real program after a scan, opened by clicks on its
# button: it takes the foreground and the mouse.
kv_add_test(kelvarin_recent_vehicles_program_test
  SOURCES tests/RecentVehiclesProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui sim
  FOCUS
  TIMEOUT 300
  LIBS kvregtestutil kvtesting ole32 comctl32 gdi32 advapi32)
add_dependencies(kelvarin_recent_vehicles_program_test Kelvarin)
target_include_directories(kelvarin_recent_vehicles_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_recent_vehicles_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")

# A live view's print, preview, export, copy and tool bar mirroring in the
# real main frame over the scriptable contract control; it uses the
# clipboard of the slot's display.
kv_add_test(kelvarin_liveview_contract_test
  SOURCES tests/LiveViewContractTest.cpp tests/DeviceSetupCommandsTest.cpp tests/FrameTestHarness.cpp
          tests/EmfReader.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  LIBS kelvarin_core advapi32 kvidl_ContractSim)
add_dependencies(kelvarin_liveview_contract_test kelvarin_images kvcontractsim)
target_include_directories(kelvarin_liveview_contract_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# The gas analyzer, scan tool and N6 views in the real main frame over the
# device control doubles (the live-data and the tester screen controls'
# registered in the test's own process). Run as two tests of about half a
# minute each.
set(KV_DEVICE_VIEWS_FIRST
  "*TheGasAnalyzerOpens*:*AnOpenView*:*AMissingRate*:*AViewWhose*:*PrintReady*")
kv_add_test(kelvarin_device_views_test
  SOURCES tests/DeviceViewsTest.cpp tests/FrameTestHarness.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  ARGS --gtest_filter=${KV_DEVICE_VIEWS_FIRST}
  LIBS kelvarin_core advapi32 kvidl_ContractSim)
add_dependencies(kelvarin_device_views_test kelvarin_images kvcontractsim)
target_include_directories(kelvarin_device_views_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_compile_definitions(kelvarin_device_views_test PRIVATE
  KV_CONTRACTSIM_DLL="$<TARGET_FILE:kvcontractsim>")
add_test(NAME kelvarin_device_views_rest_test
         COMMAND kelvarin_device_views_test --gtest_filter=-${KV_DEVICE_VIEWS_FIRST})
get_test_property(kelvarin_device_views_test LABELS kv_device_views_labels)
set_tests_properties(kelvarin_device_views_rest_test PROPERTIES
  LABELS "${kv_device_views_labels}" TIMEOUT 300
  FIXTURES_REQUIRED kv_registered)
kv_slot_test(kelvarin_device_views_rest_test)

# The COM port self test over the serial-port control stand-in and the pty
# ports of the prefix.
kv_add_test(kelvarin_comport_test
  SOURCES tests/ComPortTestDlgTest.cpp tests/DialogsTestSupport.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui sim
  NO_MAIN
  LIBS kvregtestutil kelvarin_core advapi32 gdi32 comctl32 ole32 oleaut32)
add_dependencies(kelvarin_comport_test kelvarin_images PortCtl)
target_include_directories(kelvarin_comport_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
set_property(TEST kelvarin_comport_test APPEND PROPERTY FIXTURES_REQUIRED kv_pty)

# Tools > Gas Analyzer, Scan Tool and N6 and the COM port test in the real
# program over the live-data control, the tester screen control's double and
# the pty ports; it takes the foreground and
# the single-instance name.
kv_add_test(kelvarin_devices_program_test
  SOURCES tests/DevicesProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui sim
  TIMEOUT 600
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32 kvtesting)
add_dependencies(kelvarin_devices_program_test Kelvarin kvcontractsim PortCtl)
target_include_directories(kelvarin_devices_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_devices_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")
set_property(TEST kelvarin_devices_program_test APPEND PROPERTY FIXTURES_REQUIRED kv_pty)

# The record list's control threads: each record's control on a thread of
# its own, the thread groups, saving and closing, printing and export.
target_link_libraries(kelvarin_core PUBLIC kvidl_KvImageViewer kvidl_Notepane)
target_sources(kelvarin_core PRIVATE liveviews/RecordItemThread.cpp liveviews/RecordThreadMessages.cpp
  liveviews/RecordThreadGroup.cpp liveviews/RecordThreads.cpp liveviews/RecordThreadsPrint.cpp
  liveviews/DiagnosticsRecordRow.cpp liveviews/DiagnosticsInfo.cpp liveviews/DiagnosticsInfoPage.cpp)

# Record threads driving the contract test control by ProgID, hung, failing
# and dying controls included, with scripted message boxes.
kv_add_test(kelvarin_record_threads_test
  SOURCES tests/RecordThreadsTest.cpp tests/RecordRowTest.cpp tests/RecordThreadsFixture.cpp
          tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp tests/OleTestMain.cpp
          tests/EmfReader.cpp ${KV_APP_RC}
  LABELS ui
  NO_MAIN
  TIMEOUT 300
  ARGS --gtest_filter=-Calls/*:*Dies*
  LIBS kelvarin_core advapi32 gdi32 ole32 oleaut32 kvidl_ContractSim kvidl_Notepane)
add_dependencies(kelvarin_record_threads_test kelvarin_images kvcontractsim)
target_include_directories(kelvarin_record_threads_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
# The hung and dying controls, each waited for up to its bound, on their own.
kv_add_test_part(kelvarin_record_threads_hang_test kelvarin_record_threads_test Calls/*:*Dies*)

# The data importer over small files made by the test: extensions, event
# file previews, and files that are no event files.
kv_add_test(kelvarin_dataimporter_test
  SOURCES tests/DataImporterTest.cpp tests/OleTestMain.cpp
  NO_MAIN
  LIBS kelvarin_core)

# The memo dialog over a note control of the test's own, filing into an open
# event file of the real main frame.
kv_add_frame_test(kelvarin_frame_memo_test tests/MemoDlgTest.cpp)

# Import from File after the file dialog: pictures through Add Record into the
# open event file, and the files that are reported instead.
kv_add_frame_test(kelvarin_frame_import_test tests/DiagnosticsImportTest.cpp)

# Data Capture in the real program over the generic OBD-II view and the J2534
# vehicle simulator: the Add Record dialog, its cancel message and filing.
kv_add_test(kelvarin_addrecord_program_test
  SOURCES tests/AddRecordProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui sim
  TIMEOUT 600
  LIBS kvregtestutil kvtesting ole32 comctl32 gdi32 advapi32)
add_dependencies(kelvarin_addrecord_program_test Kelvarin)
target_include_directories(kelvarin_addrecord_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_addrecord_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")

# The export folder of temporary exports and e-mail attachments.
kv_add_test(kelvarin_exportfolder_test
  SOURCES tests/ExportFolderTest.cpp
  LIBS kelvarin_core)

# Snapshot files of the hand-held tester imported as live-data records.
target_sources(kelvarin_core PRIVATE liveviews/SnapshotImporter.cpp)
# The parameter and enumeration files are read by the tester server's reader.
target_link_libraries(kelvarin_core PUBLIC pax1files)
# The import over snapshot and definition files the test writes, filling the
# live-data double registered in the test's own process, whose data-set calls
# it compares.
kv_add_test(kelvarin_snapshot_import_test
  SOURCES tests/SnapshotImportTest.cpp tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS com
  NO_MAIN
  LIBS kelvarin_core advapi32 kvidl_ContractSim)
add_dependencies(kelvarin_snapshot_import_test kelvarin_images kvcontractsim)
target_include_directories(kelvarin_snapshot_import_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# A snapshot opened in the real program over the real live-data control: a
# new event file with one live-data record, reopened from the diagnostics
# list and exported as CSV. It takes the foreground and the single-instance
# name.
kv_add_test(kelvarin_snapshot_program_test
  SOURCES tests/SnapshotProgramTest.cpp tests/DiagnosticsTabProgram.cpp
          tests/EventFileTestSupport.cpp tests/KelvarinProcess.cpp
          tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 90
  ARGS --gtest_filter=ProgramSnapshot.Opening*:ProgramSnapshot.TheReopened*:ProgramSnapshot.TheImported*:ProgramSnapshot.ASnapshotWithout*
  LIBS kelvarin_core ole32 comctl32 gdi32 advapi32 kvidl_KvLinkController kvidl_ContractSim
       kvlinkrecord)
add_dependencies(kelvarin_snapshot_program_test Kelvarin kelvarin_images KvLinkController
  kvcontractsim)
# Its other cases in parts of their own, so each stays well under a minute:
# the line views and the range dialog, the toolbar and menus by mouse, and
# the records saved in each meter and graph view.
kv_add_test_part(kelvarin_snapshot_lines_program_test kelvarin_snapshot_program_test
  ProgramSnapshot.TheSplitLine*:ProgramSnapshot.AManualRange*)
kv_add_test_part(kelvarin_snapshot_commands_program_test kelvarin_snapshot_program_test
  ProgramSnapshot.TheControlsToolbar*:ProgramSnapshot.AFreezeFrame*)
kv_add_test_part(kelvarin_snapshot_meters_program_test kelvarin_snapshot_program_test
  Views/ProgramMeterViews.*/snapshotbar:Views/ProgramMeterViews.*/snapshotgauge:Views/ProgramMeterViews.*/snapshotdigital)
kv_add_test_part(kelvarin_snapshot_graphs_program_test kelvarin_snapshot_program_test
  Views/ProgramMeterViews.*/snapshotmultiline:Views/ProgramMeterViews.*/snapshotcustom)
target_include_directories(kelvarin_snapshot_program_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_compile_definitions(kelvarin_snapshot_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/tests/tmp")

# The partners' parts list: a report list whose rows go to and come from the
# clipboard as tab-separated lines.
target_sources(kelvarin_core PRIVATE liveviews/PartsListCtrl.cpp)
kv_add_test(kelvarin_parts_list_test
  SOURCES tests/PartsListTest.cpp tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  NO_MAIN
  LIBS kelvarin_core comctl32 user32)
add_dependencies(kelvarin_parts_list_test kelvarin_images)
target_include_directories(kelvarin_parts_list_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
# It uses the display's one clipboard.

# The diagnostics tab's record list on the real grid with the note control
# double, over records the contract test control made.
kv_add_test(kelvarin_record_list_test
  SOURCES tests/RecordListTest.cpp tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  NO_MAIN
  TIMEOUT 300
  LIBS kelvarin_core advapi32 gdi32 ole32 oleaut32 kvidl_ContractSim kvidl_Notepane)
add_dependencies(kelvarin_record_list_test kelvarin_images kvcontractsim)
target_include_directories(kelvarin_record_list_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# A live-data record of the real control in its custom data view on the
# diagnostics tab, printed onto a metafile printer as the main view asks.
kv_add_test(kelvarin_custom_data_print_test
  SOURCES tests/CustomDataPrintTest.cpp tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  NO_MAIN
  TIMEOUT 120
  LIBS kelvarin_core advapi32 gdi32 ole32 oleaut32 kvidl_ContractSim kvidl_Notepane
       kvidl_KvLinkController kvcontroltesting)
add_dependencies(kelvarin_custom_data_print_test kelvarin_images kvcontractsim KvLinkController
  DisplayControls)
target_include_directories(kelvarin_custom_data_print_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# The record list in the real program over an event file of contract control
# records; it starts the program, which takes the foreground.
kv_add_test(kelvarin_record_list_program_test
  SOURCES tests/RecordListProgramTest.cpp tests/DiagnosticsTabProgram.cpp
          tests/EventFileTestSupport.cpp tests/KelvarinProcess.cpp
          tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 300
  LIBS kelvarin_core ole32 comctl32 gdi32 advapi32 kvidl_ContractSim)
add_dependencies(kelvarin_record_list_program_test Kelvarin kelvarin_images kvcontractsim)
target_include_directories(kelvarin_record_list_program_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_compile_definitions(kelvarin_record_list_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")
# Its resources include the images drawn at build time.
add_dependencies(kelvarin_obdhost_test kelvarin_images)

# The Brava B5 frame in the real main frame over the dummy tester program and
# "VeVivuzi.ini" variants in the prefix's Windows folder (each case puts the
# folder's own file back).
kv_add_frame_test(kelvarin_brava_test tests/BravaTest.cpp)
add_dependencies(kelvarin_brava_test kv_brava_dummy)
target_compile_definitions(kelvarin_brava_test PRIVATE
  KV_BRAVA_DUMMY_PATH="$<TARGET_FILE:kv_brava_dummy>")

# Tools > Brava in the real program over the dummy tester program; it takes
# the foreground and the single-instance name.
kv_add_test(kelvarin_brava_program_test
  SOURCES tests/BravaProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  TIMEOUT 600
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32 kvtesting)
add_dependencies(kelvarin_brava_program_test Kelvarin kv_brava_dummy)
target_include_directories(kelvarin_brava_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_brava_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp"
  KV_BRAVA_DUMMY_PATH="$<TARGET_FILE:kv_brava_dummy>")

# Tools > Engine Analyzer in the real program over the analyzer control's
# double (registered into the test's slot for its run, the real control put
# back after it): the address, the call order, the connection, and an
# uploaded series filed as records or saved as BMP files. It takes the
# foreground and the single-instance name.
kv_add_test(kelvarin_engine_program_test
  SOURCES tests/EngineAnalyzerProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  TIMEOUT 600
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32)
add_dependencies(kelvarin_engine_program_test Kelvarin kvcommctrlfake LinkController)
target_include_directories(kelvarin_engine_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_engine_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp"
  LINKCONTROLLER_DLL="$<TARGET_FILE:LinkController>"
  KVCOMMCTRLFAKE_DLL="$<TARGET_FILE:kvcommctrlfake>")

# The path an uploaded engine analyzer image is saved under, for names the
# analyzer may send.
kv_add_test(kelvarin_engine_image_path_test
  SOURCES tests/EngineImagePathTest.cpp
  LIBS kelvarin_core)

# Image documents in the real program over the real image viewer control: a
# picture on the command line, annotated with the control's tool and the
# mouse, Edit Copy, the print preview, Save and Save As through the image
# dialog and a file that is no picture. It uses the clipboard, the mouse and
# the single-instance name.
kv_add_test(kelvarin_image_program_test
  SOURCES tests/ImageDocumentsProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  FOCUS
  TIMEOUT 600
  LIBS kvregtestutil kvtesting ole32 oleaut32 windowscodecs comctl32 gdi32 advapi32 user32)
add_dependencies(kelvarin_image_program_test Kelvarin)
target_include_directories(kelvarin_image_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_image_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")

# Image documents in the real main frame: tab kinds, the last frame's notice,
# the modified star and saving through the image dialog and the imaging kit,
# over the image viewer's double registered in the test's own process.
kv_add_frame_test(kelvarin_frame_images_test tests/ImageDocumentsTest.cpp tests/EmfReader.cpp)
add_dependencies(kelvarin_frame_images_test kvcontractsim)
target_compile_definitions(kelvarin_frame_images_test PRIVATE
  KV_CONTRACTSIM_DLL="$<TARGET_FILE:kvcontractsim>")

# An image document shown by the real image viewer control, its class object
# of the build registered for the test:
# annotated with its tool, copied as a bitmap (OLE's clipboard: OLE on the
# main thread), saved with the mark and reopened marked.
kv_add_test(kelvarin_frame_real_viewer_test
  SOURCES tests/RealImageViewerTest.cpp tests/FrameTestHarness.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  LIBS kelvarin_core advapi32)
target_compile_definitions(kelvarin_frame_real_viewer_test PRIVATE
  KV_IMAGEVIEWER_DLL="$<TARGET_FILE:KvImageViewer>"
  VCI_RESOLVER_STANDIN_PATH="$<TARGET_FILE:VCIResolverStandIn>")
add_dependencies(kelvarin_frame_real_viewer_test KvImageViewer kelvarin_images VCIResolverStandIn
  twnpro3)

# The camera in the real main frame over the TWAIN kit's stand-in and the
# image viewer's double: sources, Camera Setup, the commands and the view.
kv_add_test(kelvarin_camera_setup_test
  SOURCES tests/CameraSetupTest.cpp tests/FrameTestHarness.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 300
  LIBS kelvarin_core advapi32 kvidl_ContractSim)
add_dependencies(kelvarin_camera_setup_test kelvarin_images kvcontractsim twnpro3)
target_compile_definitions(kelvarin_camera_setup_test PRIVATE
  KV_CONTRACTSIM_DLL="$<TARGET_FILE:kvcontractsim>")

# Tools > Camera in the real program over the TWAIN kit's stand-in and the
# real image viewer control. It takes the foreground and the single-instance
# name.
kv_add_test(kelvarin_camera_program_test
  SOURCES tests/CameraProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  TIMEOUT 300
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32)
add_dependencies(kelvarin_camera_program_test Kelvarin kvcontractsim twnpro3)
target_include_directories(kelvarin_camera_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_camera_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")

# The diagnostics page's copy, copy all frames, export and e-mail attachments
# over contract control records; it fills the display's one clipboard.
kv_add_test(kelvarin_record_transfer_test
  SOURCES tests/RecordTransferTest.cpp tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  NO_MAIN
  TIMEOUT 300
  LIBS kelvarin_core advapi32 gdi32 ole32 oleaut32 kvidl_ContractSim kvidl_Notepane)
add_dependencies(kelvarin_record_transfer_test kelvarin_images kvcontractsim)
target_include_directories(kelvarin_record_transfer_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# The record transfers in the real program. For the e-mail the program runs
# from a folder of its own beside the simple MAPI stand-in, the library the
# program takes from its own folder; it fills the display's clipboard and
# takes the foreground.
set(KV_TRANSFER_PROGRAM_DIR ${CMAKE_CURRENT_BINARY_DIR}/transfer_program)
add_custom_target(kelvarin_transfer_program
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_TRANSFER_PROGRAM_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Kelvarin> ${KV_TRANSFER_PROGRAM_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:MapiStandIn> ${KV_TRANSFER_PROGRAM_DIR}/
  DEPENDS Kelvarin MapiStandIn)
kv_add_test(kelvarin_record_transfer_program_test
  SOURCES tests/RecordTransferProgramTest.cpp tests/DiagnosticsTabProgram.cpp
          tests/EventFileTestSupport.cpp tests/KelvarinProcess.cpp
          tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 300
  LIBS kvregtestutil kelvarin_core ole32 comctl32 gdi32 advapi32 kvidl_ContractSim)
add_dependencies(kelvarin_record_transfer_program_test kelvarin_transfer_program kelvarin_images
  kvcontractsim)
target_include_directories(kelvarin_record_transfer_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_record_transfer_program_test PRIVATE
  KELVARIN_EXE_PATH="${KV_TRANSFER_PROGRAM_DIR}/Kelvarin.exe"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")
set_property(TEST kelvarin_record_transfer_program_test APPEND PROPERTY ENVIRONMENT
  "WINEDLLOVERRIDES=mapi32=n,b")
# The report page layout the live views and the image documents share.
target_sources(kelvarin_core PRIVATE liveviews/ReportPageLayout.cpp)

# The diagnostics page's panes, splitters, banner, layout values and menu.
target_sources(kelvarin_core PRIVATE liveviews/DiagnosticsInfoLayout.cpp
  liveviews/DiagnosticsInfoPageLayout.cpp liveviews/DiagnosticsBanner.cpp
  liveviews/RecordControlFrame.cpp)
# The page's panes on the real page with the real grid and the note double.
kv_add_test(kelvarin_diagnostics_panes_test
  SOURCES tests/DiagnosticsPanesTest.cpp tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  NO_MAIN
  TIMEOUT 120
  LIBS kelvarin_core advapi32 gdi32 ole32 oleaut32 kvidl_ContractSim kvidl_Notepane)
add_dependencies(kelvarin_diagnostics_panes_test kelvarin_images kvcontractsim)
target_include_directories(kelvarin_diagnostics_panes_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
# The page's panes in the real program; it starts the program, which takes
# the foreground, and changes the tool bar setting.
kv_add_test(kelvarin_diagnostics_panes_program_test
  SOURCES tests/DiagnosticsPanesProgramTest.cpp tests/EventFileTestSupport.cpp
          tests/KelvarinProcess.cpp tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 300
  LIBS kelvarin_core ole32 comctl32 gdi32 advapi32 kvidl_ContractSim)
add_dependencies(kelvarin_diagnostics_panes_program_test Kelvarin kelvarin_images kvcontractsim)
target_include_directories(kelvarin_diagnostics_panes_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_compile_definitions(kelvarin_diagnostics_panes_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")

# Records filed from the diagnostics tab in the real program (memo, pasted
# picture) and the tool bar event of an opened record reaching the main
# window; it fills the display's clipboard and takes the foreground.
kv_add_test(kelvarin_record_filing_program_test
  SOURCES tests/RecordFilingProgramTest.cpp tests/DiagnosticsTabProgram.cpp
          tests/EventFileTestSupport.cpp tests/KelvarinProcess.cpp
          tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 300
  LIBS kvregtestutil kelvarin_core ole32 comctl32 gdi32 advapi32 kvidl_ContractSim)
add_dependencies(kelvarin_record_filing_program_test kelvarin_transfer_program kelvarin_images
  kvcontractsim)
target_include_directories(kelvarin_record_filing_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_record_filing_program_test PRIVATE
  KELVARIN_EXE_PATH="${KV_TRANSFER_PROGRAM_DIR}/Kelvarin.exe"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")

# Tools > NVH Analyzer in the real program over the real tester screen
# control, with the screen sender on the tests' tester line: the shown
# screen, its capture filed into the open event file and reopened by the
# image viewer's ProgID. It starts the program, which takes the foreground.
kv_add_test(kelvarin_n6_program_test
  SOURCES tests/N6ProgramTest.cpp tests/DiagnosticsTabProgram.cpp tests/EventFileTestSupport.cpp
          tests/KelvarinProcess.cpp tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui sim
  FOCUS
  NO_MAIN
  TIMEOUT 120
  LIBS kvregtestutil kelvarin_core screensender kvidl_PortCtl ole32 comctl32 gdi32 advapi32
       kvidl_ContractSim)
add_dependencies(kelvarin_n6_program_test Kelvarin kelvarin_images kvcontractsim DnvWBits PortCtl)
target_include_directories(kelvarin_n6_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_n6_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")
set_property(TEST kelvarin_n6_program_test APPEND PROPERTY FIXTURES_REQUIRED dnv_pty)

# Tools > Engine Analyzer in the real program over the real engine analyzer
# control and the simulator's analyzer on a loopback address of its own.
kv_add_test(kelvarin_engine_control_program_test
  SOURCES tests/EngineAnalyzerControlProgramTest.cpp tests/KelvarinProcess.cpp
          tests/DiagnosticsTabProgram.cpp tests/EventFileTestSupport.cpp tests/MessageBoxScript.cpp
          tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui sim
  FOCUS
  NO_MAIN
  TIMEOUT 120
  LIBS kvregtestutil kelvarin_core testersim kvtesting ole32 comctl32 gdi32 advapi32
       kvidl_ContractSim)
add_dependencies(kelvarin_engine_control_program_test Kelvarin LinkController kelvarin_images
  kvcontractsim)
target_include_directories(kelvarin_engine_control_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_engine_control_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")

# The N6 and engine analyzer views over their real controls in the real main
# frame, with the screen sender on the tests' tester line and the simulator's
# analyzer: a received screen prints with the program's header and footer.
kv_add_test(kelvarin_n6_print_test
  SOURCES tests/N6PrintTest.cpp tests/FrameTestHarness.cpp tests/EmfReader.cpp
          tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui sim
  FOCUS
  NO_MAIN
  TIMEOUT 90
  LIBS kelvarin_core screensender testersim kvidl_EngineAnalyzerComm advapi32)
add_dependencies(kelvarin_n6_print_test kelvarin_images DnvWBits PortCtl LinkController DnvComm)
target_include_directories(kelvarin_n6_print_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
set_property(TEST kelvarin_n6_print_test APPEND PROPERTY FIXTURES_REQUIRED dnv_pty)

# The main view's record commands on the event file's menus and keys, pressed
# and clicked in the real program; it takes the foreground and the clipboard.
kv_add_test(kelvarin_record_commands_program_test
  SOURCES tests/RecordCommandsProgramTest.cpp tests/DiagnosticsTabProgram.cpp
          tests/EventFileTestSupport.cpp tests/KelvarinProcess.cpp
          tests/MessageBoxScript.cpp tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui
  FOCUS
  NO_MAIN
  TIMEOUT 300
  LIBS kelvarin_core ole32 comctl32 gdi32 advapi32 kvidl_ContractSim)
add_dependencies(kelvarin_record_commands_program_test Kelvarin kelvarin_images kvcontractsim
  KvImageViewer)
target_include_directories(kelvarin_record_commands_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests)
target_compile_definitions(kelvarin_record_commands_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp")

# Tools > VCI in the real program over an open event file, the resolver
# stand-in, the real scan tool control and the VCI simulator on 127.0.0.144:
# the hot keys of the program's applications file, Tester Info and Data
# Capture's image record, reopened by the image viewer's ProgID.
kv_add_test(kelvarin_vci_record_program_test
  SOURCES tests/VCIRecordProgramTest.cpp tests/KelvarinProcess.cpp
          tests/DiagnosticsTabProgram.cpp tests/EventFileTestSupport.cpp tests/MessageBoxScript.cpp
          tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui sim
  FOCUS
  NO_MAIN
  TIMEOUT 180
  LIBS kvregtestutil kelvarin_core vcisim kvtesting ole32 comctl32 gdi32 advapi32 ws2_32
       kvidl_ContractSim)
add_dependencies(kelvarin_vci_record_program_test Kelvarin Scanwell Vcilink VCIResolverStandIn
  kelvarin_images kvcontractsim)
target_include_directories(kelvarin_vci_record_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_vci_record_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp"
  VCI_RESOLVER_STANDIN_PATH="$<TARGET_FILE:VCIResolverStandIn>")

# Tools > Scan Tool in the real program over the real live-data control and
# the Fennick server, with the simulator's S2 tester on the tests' tester line
# (COM3 is its link end): Get Data and Clear clicked on the control's
# toolbar. It takes the foreground and the mouse.
kv_add_test(kelvarin_tester_program_test
  SOURCES tests/TesterProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui sim
  FOCUS
  TIMEOUT 120
  ARGS --gtest_filter=*.GetDataOnTheToolbar*
  LIBS kvregtestutil kvtesting testersim ole32 comctl32 gdi32 advapi32 ws2_32)
add_dependencies(kelvarin_tester_program_test Kelvarin KvLinkController DnvFennick PortCtl)
target_include_directories(kelvarin_tester_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_tester_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp"
  KV_TESTER_SCENARIO_DIR="${CMAKE_SOURCE_DIR}/simulators/tester/scenarios")
set_property(TEST kelvarin_tester_program_test APPEND PROPERTY FIXTURES_REQUIRED dnv_pty)
# Each case starts the program and connects: parts of their own.
kv_add_test_part(kelvarin_tester_custom_program_test kelvarin_tester_program_test *CustomDisplay*)
kv_add_test_part(kelvarin_tester_recordbar_program_test kelvarin_tester_program_test
  *.TheLiveRecordBar*)
kv_add_test_part(kelvarin_tester_codes_program_test kelvarin_tester_program_test
  *.TheS2sTroubleCodes*)

# Tools > Gas Analyzer in the real program over the real live-data control and
# the Pax1 server, with the simulator's G7 on the tests' tester line (COM3 is
# its link end) and an event file open: a snapshot filed by Add Record; and
# Get Screen with the screen sender on the line. It takes the foreground and
# the mouse.
kv_add_test(kelvarin_gas_program_test
  SOURCES tests/GasAnalyzerProgramTest.cpp tests/DiagnosticsTabProgram.cpp
          tests/EventFileTestSupport.cpp tests/KelvarinProcess.cpp tests/MessageBoxScript.cpp
          tests/MainViewTestApp.cpp tests/OleTestMain.cpp ${KV_APP_RC}
  LABELS ui sim
  FOCUS
  NO_MAIN
  TIMEOUT 120
  LIBS kvregtestutil kelvarin_core testersim screensender ole32 comctl32 gdi32 advapi32
       kvidl_ContractSim kvidl_KvLinkController)
add_dependencies(kelvarin_gas_program_test Kelvarin kelvarin_images kvcontractsim KvLinkController
  DnvPax1Comm DnvWBits PortCtl)
target_include_directories(kelvarin_gas_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_gas_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/liveviews_tmp"
  KV_PAX1_FIXTURES="${CMAKE_SOURCE_DIR}/pax1/tests/fixtures")
set_property(TEST kelvarin_gas_program_test APPEND PROPERTY FIXTURES_REQUIRED dnv_pty)

# The gas analyzer's view in the real main frame over the real live-data
# control and the Pax1 server, with the simulator's G7 on the tests' tester
# line: an uploaded snapshot prints on a metafile printer between the
# program's header and footer with the gases the analyzer sent.
kv_add_test(kelvarin_gas_print_test
  SOURCES tests/GasAnalyzerPrintTest.cpp tests/FrameTestHarness.cpp tests/OleTestMain.cpp
          ${KV_APP_RC}
  LABELS ui sim
  FOCUS
  NO_MAIN
  TIMEOUT 90
  LIBS kvregtestutil kelvarin_core testersim kvcontroltesting advapi32)
add_dependencies(kelvarin_gas_print_test kelvarin_images KvLinkController DnvPax1Comm PortCtl)
target_include_directories(kelvarin_gas_print_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_gas_print_test PRIVATE
  KV_PAX1_FIXTURES="${CMAKE_SOURCE_DIR}/pax1/tests/fixtures")
set_property(TEST kelvarin_gas_print_test APPEND PROPERTY FIXTURES_REQUIRED dnv_pty)
