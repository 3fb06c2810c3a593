# Sources and tests of one area of the program, beside its code and kept
# apart so that parallel work on the areas does not collide in one list.
# app/CMakeLists.txt includes it: paths are relative to app/.
target_include_directories(kvshell PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# The shop's users and the current user in the settings store.
target_sources(kvshell PRIVATE
  users/UserSettings.cpp users/AdministratorsGroup.cpp)

# The user database dialogs, on the program's resource templates.
target_sources(kelvarin_core PRIVATE users/UserDatabaseDlg.cpp users/EditUserProfileDlg.cpp)

# The partners' technicians as users, with the technician calls of the
# partners' data access.
target_sources(kelvarin_core PRIVATE
  users/TechnicianImport.cpp corvel/CorvelDataAccess.cpp)

# The users on the program's real registry keys.
set(kv_users_shell_rc ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests/ShellTests.rc)
set_source_files_properties(${kv_users_shell_rc} PROPERTIES
  INCLUDE_DIRECTORIES "${KVSHELL_RC_INCLUDE};${KVUI_RC_INCLUDE}"
  OBJECT_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shell/ShellStrings.rc)
kv_add_test(kvshell_users_test
  SOURCES shell/tests/UserSettingsTest.cpp shell/tests/SettingsFixture.cpp
          ${kv_users_shell_rc}
  LABELS unit LIBS kvregtestutil kvshell)
target_include_directories(kvshell_users_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)

# The user bar and the user database dialogs on their real templates, inside
# the test process with the program's resources linked in.
kv_add_test(kelvarin_users_test
  SOURCES tests/UserBarTest.cpp tests/UserDatabaseDlgTest.cpp tests/TechnicianImportTest.cpp
          ${KV_APP_RC}
  LABELS ui
  LIBS kvregtestutil kelvarin_core advapi32 comctl32 ole32)
add_dependencies(kelvarin_users_test kelvarin_images kvledgerplussim)
target_compile_definitions(kelvarin_users_test PRIVATE
  ASHGROVE_STANDIN_PATH="$<TARGET_FILE:kvledgerplussim>")
target_include_directories(kelvarin_users_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)

# The program's resource script is rebuilt when this area's resources change.
set_property(SOURCE ${KV_APP_RC} APPEND PROPERTY OBJECT_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/areas/users.rc ${CMAKE_CURRENT_SOURCE_DIR}/areas/users_ids.h)

# The real program and its users; it takes the foreground and the
# single-instance name.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/users_tmp)
kv_add_test(kelvarin_users_program_test
  SOURCES tests/UserProgramTest.cpp tests/KelvarinProcess.cpp
  LABELS ui
  TIMEOUT 600
  LIBS kvregtestutil ole32 comctl32 gdi32 advapi32)
add_dependencies(kelvarin_users_program_test Kelvarin)
target_include_directories(kelvarin_users_program_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/shell/tests)
target_compile_definitions(kelvarin_users_program_test PRIVATE
  KELVARIN_EXE_PATH="$<TARGET_FILE:Kelvarin>"
  KELVARIN_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/users_tmp")
