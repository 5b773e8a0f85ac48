# Debian's JUCE is used from a copy in the build tree, patched by the files in cmake/patches.
#
# find_package(JUCE) registers every module as an interface target whose sources and include
# directories point into the system's module folder. After the copy is patched, those paths are
# rewritten to the copy, so every target (the plug-in, the wrappers, the tests and the hosting test
# programs) compiles the patched modules and nothing reads the system's files any more.

set(_zyr_system_modules "${JUCE_MODULES_DIR}")
set(ZYR_JUCE_MODULES_DIR "${CMAKE_BINARY_DIR}/juce-patched/modules")

file(GLOB _zyr_patches "${CMAKE_CURRENT_LIST_DIR}/patches/*.patch")
# The patches keep the CRLF line ends of the JUCE files they change (see .gitattributes).
list(SORT _zyr_patches)

set(_zyr_stamp_text "${_zyr_system_modules}")
foreach(_patch IN LISTS _zyr_patches)
    file(SHA256 "${_patch}" _hash)
    string(APPEND _zyr_stamp_text ";${_patch}=${_hash}")
endforeach()

set(_zyr_stamp "${CMAKE_BINARY_DIR}/juce-patched/stamp.txt")
set(_zyr_old_stamp "")
if(EXISTS "${_zyr_stamp}")
    file(READ "${_zyr_stamp}" _zyr_old_stamp)
endif()

if(NOT _zyr_old_stamp STREQUAL _zyr_stamp_text OR NOT EXISTS "${ZYR_JUCE_MODULES_DIR}")
    message(STATUS "Copying JUCE modules to ${ZYR_JUCE_MODULES_DIR} and applying our patches")
    file(REMOVE_RECURSE "${CMAKE_BINARY_DIR}/juce-patched")
    file(COPY "${_zyr_system_modules}/" DESTINATION "${ZYR_JUCE_MODULES_DIR}")

    find_program(ZYR_PATCH_PROGRAM patch REQUIRED)
    foreach(_patch IN LISTS _zyr_patches)
        execute_process(
            COMMAND "${ZYR_PATCH_PROGRAM}" --forward --batch -p1 -d "${ZYR_JUCE_MODULES_DIR}" -i "${_patch}"
            RESULT_VARIABLE _result
            OUTPUT_VARIABLE _output
            ERROR_VARIABLE _output)
        if(NOT _result EQUAL 0)
            file(REMOVE_RECURSE "${CMAKE_BINARY_DIR}/juce-patched")
            message(FATAL_ERROR "Patch ${_patch} does not apply to ${_zyr_system_modules}:\n${_output}")
        endif()
    endforeach()

    # The copy keeps the system files' old times, so a file that a removed or changed patch no
    # longer touches would look older than its object files: new times make everything rebuild.
    file(GLOB_RECURSE _zyr_copied "${ZYR_JUCE_MODULES_DIR}/*")
    file(TOUCH_NOCREATE ${_zyr_copied})

    file(WRITE "${_zyr_stamp}" "${_zyr_stamp_text}")
endif()

set(_zyr_path_properties
    INTERFACE_SOURCES
    INTERFACE_INCLUDE_DIRECTORIES
    INTERFACE_JUCE_MODULE_SOURCES
    INTERFACE_JUCE_MODULE_HEADERS
    INTERFACE_JUCE_MODULE_PATH)

get_property(_zyr_targets DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)

foreach(_target IN LISTS _zyr_targets)
    get_target_property(_type "${_target}" TYPE)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
        continue()
    endif()

    foreach(_property IN LISTS _zyr_path_properties)
        get_target_property(_value "${_target}" ${_property})
        if(_value)
            string(REPLACE "${_zyr_system_modules}" "${ZYR_JUCE_MODULES_DIR}" _patched "${_value}")
            if(NOT _patched STREQUAL _value)
                set_target_properties("${_target}" PROPERTIES ${_property} "${_patched}")
            endif()
        endif()
    endforeach()
endforeach()

set(JUCE_MODULES_DIR "${ZYR_JUCE_MODULES_DIR}" CACHE INTERNAL "The path to JUCE modules" FORCE)

# Nothing may be left pointing at the unpatched modules.
foreach(_target IN LISTS _zyr_targets)
    get_target_property(_type "${_target}" TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
        foreach(_property IN LISTS _zyr_path_properties)
            get_target_property(_value "${_target}" ${_property})
            if(_value MATCHES "${_zyr_system_modules}")
                message(FATAL_ERROR "${_target} still refers to ${_zyr_system_modules} in ${_property}")
            endif()
        endforeach()
    endif()
endforeach()

# GCC 12 reports JUCE's ListenerList iterator as a dangling pointer (a false positive, about 70
# times per build). Quieted for JUCE's own sources only; call from each folder that compiles JUCE.
function(zyr_quiet_juce_sources)
    file(GLOB _module_sources "${ZYR_JUCE_MODULES_DIR}/*/*.cpp")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set_source_files_properties(${_module_sources} PROPERTIES COMPILE_OPTIONS "-Wno-dangling-pointer")
    endif()
endfunction()
