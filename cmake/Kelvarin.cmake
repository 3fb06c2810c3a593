# Build helpers shared by every deliverable: IDL compilation, COM DLLs with
# embedded type library and registry script, Wine-run tests, registration.

set(KV_GEN_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${KV_GEN_DIR}/interfaces)

# System .idl files (oaidl, ocidl, ...) come from Debian's libwine-dev package,
# extracted into the build tree; the package itself is never installed.
set(KV_SYSTEM_IDL_DIR ${CMAKE_BINARY_DIR}/wine-idl)
if(NOT EXISTS ${KV_SYSTEM_IDL_DIR}/oaidl.idl)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/fetch-wine-idl.sh ${KV_SYSTEM_IDL_DIR}
                  RESULT_VARIABLE _idl_rc)
  if(NOT _idl_rc EQUAL 0)
    message(FATAL_ERROR "could not extract the system .idl files from libwine-dev")
  endif()
endif()
find_path(KV_STDOLE_DIR stdole2.tlb
          PATHS /usr/lib/i386-linux-gnu/wine/i386-windows /usr/lib/wine/i386-windows
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# kv_slot_test(<test> ...): the test runs under Wine in one slot of the test
# command (tools/slots.sh): a prefix, wineserver and display of its own, taken
# through ctest's resource allocation. Tests in different slots share no
# registry, clipboard, focus or user folders, so none of those needs a lock;
# only what is truly machine-wide (a fixed TCP port, a pty pair, CPU timing)
# takes a RESOURCE_LOCK, named after it.
function(kv_slot_test)
  foreach(test IN LISTS ARGN)
    set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "slots:1")
  endforeach()
endfunction()

# kv_add_idl(<name> <file.idl> [HEADER_ONLY] [IMPORTS <name> ...]): widl yields
# <name>.h, <name>_i.c and <name>.tlb under generated/interfaces; the library
# target kvidl_<name> carries the GUIDs and the include path. A test reads the
# .tlb back and checks its LIBID. HEADER_ONLY: an IDL without a library block
# (interfaces other IDLs import), no .tlb. IMPORTS: IDLs this one imports or
# whose .tlb it importlibs (found in generated/interfaces), built first.
# INCLUDES: IDL fragments it #includes (under interfaces/), so that a change to
# one rebuilds it.
function(kv_add_idl name idl)
  cmake_parse_arguments(A "HEADER_ONLY" "" "IMPORTS;INCLUDES" ${ARGN})
  list(TRANSFORM A_INCLUDES PREPEND ${CMAKE_SOURCE_DIR}/interfaces/)
  get_filename_component(idl_abs ${idl} ABSOLUTE)
  get_filename_component(idl_dir ${idl_abs} DIRECTORY)
  set(out ${KV_GEN_DIR}/interfaces)
  set(outputs ${out}/${name}.h ${out}/${name}_i.c)
  set(tlb_args "")
  if(NOT A_HEADER_ONLY)
    list(APPEND outputs ${out}/${name}.tlb)
    set(tlb_args -t -T ${out}/${name}.tlb)
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${KV_WIDL} --win32 -I ${idl_dir} -I ${CMAKE_SOURCE_DIR}/interfaces
            -I ${KV_SYSTEM_IDL_DIR} -L ${KV_STDOLE_DIR} -L ${out}
            -h -H ${out}/${name}.h -u -U ${out}/${name}_i.c ${tlb_args} ${idl_abs}
    DEPENDS ${idl_abs} ${A_INCLUDES}
    IMPLICIT_DEPENDS C ${idl_abs}
    COMMENT "widl ${name}.idl"
    VERBATIM)
  add_library(kvidl_${name} STATIC ${out}/${name}_i.c ${out}/${name}.h)
  target_include_directories(kvidl_${name} PUBLIC ${out})
  add_custom_target(kvtlb_${name} DEPENDS ${outputs})
  add_dependencies(kvidl_${name} kvtlb_${name})
  foreach(imp IN LISTS A_IMPORTS)
    add_dependencies(kvtlb_${name} kvtlb_${imp})
    target_link_libraries(kvidl_${name} PUBLIC kvidl_${imp})
  endforeach()
  if(TARGET tlbcheck AND NOT A_HEADER_ONLY)
    add_test(NAME tlb_libid_${name}
             COMMAND tlbcheck ${out}/${name}.tlb ${idl_abs})
    set_tests_properties(tlb_libid_${name} PROPERTIES LABELS unit TIMEOUT 60)
    kv_slot_test(tlb_libid_${name})
  endif()
endfunction()

# kv_add_com_dll(<target> SOURCES ... [RC file.rc] [IDL name ...] [LIBS ...]
#                [NO_REGISTER] [OWN_EXPORTS])
# An in-process server with the four standard exports, taken from our COM
# layer (kvcom_server: the class table comes from kvcom::moduleDefinition())
# unless OWN_EXPORTS says the DLL defines them itself. The .rc names the
# type library and registry script by file name; generated/interfaces and the
# component's folder are on windres' search path. NO_REGISTER leaves the DLL
# out of the registration fixture (for tests that register it themselves).
function(kv_add_com_dll target)
  cmake_parse_arguments(A "NO_REGISTER;OWN_EXPORTS" "RC" "SOURCES;IDL;LIBS" ${ARGN})
  add_library(${target} SHARED ${A_SOURCES} ${A_RC} ${CMAKE_SOURCE_DIR}/cmake/com-exports.def)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".dll")
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(idl IN LISTS A_IDL)
    target_link_libraries(${target} PRIVATE kvidl_${idl})
    add_dependencies(${target} kvtlb_${idl})
  endforeach()
  if(A_RC)
    set_source_files_properties(${A_RC} PROPERTIES
      INCLUDE_DIRECTORIES "${KV_GEN_DIR}/interfaces;${CMAKE_CURRENT_SOURCE_DIR}")
    set(deps "")
    foreach(idl IN LISTS A_IDL)
      list(APPEND deps ${KV_GEN_DIR}/interfaces/${idl}.tlb)
    endforeach()
    file(GLOB rgs ${CMAKE_CURRENT_SOURCE_DIR}/*.rgs)
    set_source_files_properties(${A_RC} PROPERTIES OBJECT_DEPENDS "${deps};${rgs}")
  endif()
  target_link_libraries(${target} PRIVATE ${A_LIBS} ole32 oleaut32 uuid)
  if(NOT A_OWN_EXPORTS AND TARGET kvcom_server)
    target_link_libraries(${target} PRIVATE kvcom_server)
  endif()
  if(NOT A_NO_REGISTER)
    set_property(GLOBAL APPEND PROPERTY KV_COM_DLLS $<TARGET_FILE:${target}>)
  endif()
endfunction()

# kv_add_test(<target> SOURCES ... [LABELS unit|com|ui|sim] [LIBS ...]
#             [TIMEOUT s] [REGISTERED] [FOCUS] [ARGS ...])
# A GoogleTest executable run under Wine as one ctest test, in a slot of its
# own. REGISTERED tests run after every COM DLL has been registered into the
# prefix. FOCUS tests depend on keyboard focus or the active window: they get
# the label "focus" and, like every test, a display no other test shares.
function(kv_add_test target)
  cmake_parse_arguments(A "REGISTERED;NO_MAIN;FOCUS" "TIMEOUT" "SOURCES;LABELS;LIBS;ARGS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  if(A_NO_MAIN)
    target_link_libraries(${target} PRIVATE gmock gtest kvtesting ${A_LIBS})
  else()
    target_link_libraries(${target} PRIVATE gmock gtest_main kvtesting ${A_LIBS})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  add_test(NAME ${target} COMMAND ${target} ${A_ARGS})
  set_tests_properties(${target} PROPERTIES LABELS "${A_LABELS}" TIMEOUT ${A_TIMEOUT})
  if(A_REGISTERED OR "com" IN_LIST A_LABELS OR "ui" IN_LIST A_LABELS OR "sim" IN_LIST A_LABELS)
    set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED kv_registered)
  endif()
  if(A_FOCUS)
    set_property(TEST ${target} APPEND PROPERTY LABELS focus)
  endif()
  kv_slot_test(${target})
endfunction()

# Another test of an existing test executable: the cases its gtest filter
# selects, with the first test's labels, time-out, fixtures and locks. For an
# executable whose cases together run too long for one test.
function(kv_add_test_part name target filter)
  add_test(NAME ${name} COMMAND ${target} --gtest_filter=${filter})
  foreach(p LABELS TIMEOUT FIXTURES_REQUIRED RUN_SERIAL RESOURCE_LOCK RESOURCE_GROUPS ENVIRONMENT)
    get_test_property(${target} ${p} value)
    if(value)
      set_tests_properties(${name} PROPERTIES ${p} "${value}")
    endif()
  endforeach()
endfunction()

# Writes build/register.sh (all COM DLLs into the prefix, run by the run
# command too) and the ctest fixture that runs it before any com/ui/sim test.
function(kv_finish_registration)
  get_property(dlls GLOBAL PROPERTY KV_COM_DLLS)
  set(lines "")
  foreach(dll IN LISTS dlls)
    string(APPEND lines "reg \"${dll}\"\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/register.sh CONTENT
"#!/bin/sh
# Registers every COM DLL of this build into the build's Wine prefix.
# Generated by CMake.
run=\"${CMAKE_BINARY_DIR}/wine-run\"
verb=\${1:-}
rc=0
reg() {
  win=\"Z:\$(printf '%s' \"\$1\" | tr / '\\\\\\\\')\"
  if ! \"\$run\" regsvr32 /s \$verb \"\$win\"; then
    echo \"registration failed: \$1\" >&2; rc=1
  fi
}
${lines}
for extra in \"${CMAKE_BINARY_DIR}\"/register.d/*.sh; do
  [ -f \"\$extra\" ] && { sh \"\$extra\" \$verb || rc=1; }
done
exit \$rc
" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # The test command registers into the build's prefix before it copies the
  # slots (KV_SLOTS_READY); a plain ctest run registers here.
  add_test(NAME register_components
           COMMAND sh -c "[ -n \"$KV_SLOTS_READY\" ] || exec sh ${CMAKE_BINARY_DIR}/register.sh")
  set_tests_properties(register_components PROPERTIES FIXTURES_SETUP kv_registered
                       LABELS "com;ui;sim;unit" TIMEOUT 300)
endfunction()
