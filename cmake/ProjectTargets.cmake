# Shared settings for the project's own targets, and the helpers that declare a layer's library and its tests.

add_library(project_options INTERFACE)
target_include_directories(project_options INTERFACE "${PROJECT_SOURCE_DIR}")
target_compile_options(project_options INTERFACE -Wall -Wextra -Werror)
# GCC 12 reports std::string concatenation inlined at -O3 as an overlapping memcpy (a known false
# positive of -Wrestrict); it would stop optimised builds, so that one check is off there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(project_options INTERFACE $<$<CONFIG:Release>:-Wno-restrict>)
endif()
if(ENABLE_SANITIZERS)
    target_compile_options(project_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(project_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(BUILD_FUZZERS)
    # AddressSanitizer only: clang 14 cannot emit coroutines built with both coverage and UBSan
    # ("Cannot represent a difference across sections"); UBSan runs in the sanitizer test build.
    target_compile_options(project_options INTERFACE -fsanitize=fuzzer-no-link,address)
    target_link_options(project_options INTERFACE -fsanitize=address)
endif()
# Frames for exception stack traces.
target_link_options(project_options INTERFACE -rdynamic)

# Links our own static libraries whole, so that self-registering objects in files nothing references
# are kept by the linker.
function(project_link target scope)
    foreach(lib IN LISTS ARGN)
        if(NOT TARGET ${lib})
            continue()
        endif()
        target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endforeach()
endfunction()

# project_library(NAME name DIRS dir... [EXCLUDE dir...] [DEPENDS lib...] [SYSTEM_LIBS lib...]
#                 [TEST_LIBS lib...])
# Sources are every *.cpp below the given folders (tests excluded) except those below an EXCLUDE folder,
# which then belong to a library of their own; tests are the *_test.cpp files, built into one GoogleTest
# binary NAME_tests.
function(project_library)
    cmake_parse_arguments(ARG "" "NAME" "DIRS;EXCLUDE;DEPENDS;SYSTEM_LIBS;TEST_LIBS" ${ARGN})
    set(sources)
    set(tests)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
        foreach(excluded IN LISTS ARG_EXCLUDE)
            list(FILTER found EXCLUDE REGEX "^${excluded}/")
        endforeach()
        foreach(file IN LISTS found)
            if(file MATCHES "_test\\.cpp$")
                list(APPEND tests "${file}")
            else()
                list(APPEND sources "${file}")
            endif()
        endforeach()
    endforeach()
    if(NOT sources)
        return()  # a layer without code yet gets its library with its first source
    endif()
    add_library(${ARG_NAME} STATIC ${sources})
    target_link_libraries(${ARG_NAME} PUBLIC project_options ${ARG_SYSTEM_LIBS})
    project_link(${ARG_NAME} PUBLIC ${ARG_DEPENDS})
    if(BUILD_TESTING AND tests)
        add_executable(${ARG_NAME}_tests ${tests})
        target_link_libraries(${ARG_NAME}_tests PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${ARG_TEST_LIBS})
        project_link(${ARG_NAME}_tests PRIVATE ${ARG_NAME})
        gtest_discover_tests(${ARG_NAME}_tests
            DISCOVERY_MODE PRE_TEST
            PROPERTIES TIMEOUT 60
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
    endif()
endfunction()
