# How the build is run: warnings, sanitizers, compiler cache, linker and
# precompiled headers. Included once by the top-level CMakeLists.txt.

option(QB_WERROR "Treat compiler warnings as errors (scripts/test.sh turns it on)" OFF)
option(QB_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QB_CCACHE "Use ccache when it is installed" ON)
option(QB_PCH "Precompile the C++ library, Qt and GoogleTest headers" ON)
option(QB_UNITY "Compile the sources of each target in batches (scripts/test.sh turns it on)" OFF)
# Full debug information costs a third of the compile time; line tables alone
# still give file and line in backtraces and sanitizer reports.
set(QB_DEBUG_INFO full CACHE STRING "Debug information: full (-g) or lines (-g1)")
set_property(CACHE QB_DEBUG_INFO PROPERTY STRINGS full lines)

add_compile_options(-Wall -Wextra -Wformat=2 -Werror=format-security)
if(QB_DEBUG_INFO STREQUAL "lines" AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
  add_compile_options(-g1)
endif()
if(QB_WERROR)
  add_compile_options(-Werror)
endif()

set(qb_test_code_options -O0)

# Each compiler run pays a fixed price (the precompiled header alone takes
# seconds to load), so batches of a target's sources compile much faster on a
# small machine. A batch is one translation unit: names at file scope of its
# sources must differ. GCC's -Wsubobject-linkage fires on every fixture in an
# anonymous namespace once its file is included rather than compiled.
if(QB_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

if(QB_SANITIZE)
  set(qb_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
  add_compile_options(${qb_sanitizers})
  add_link_options(${qb_sanitizers})
endif()

# Sets `out` to whether ccache can write its cache folder: it asks ccache where
# that is, creates it and writes a file in it.
function(qb_ccache_usable ccache out)
  execute_process(COMMAND ${ccache} --get-config cache_dir OUTPUT_VARIABLE dir
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND dir)
    set(probe ${dir}/.qb-write-probe)
    execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory ${dir} RESULT_VARIABLE failed
                    OUTPUT_QUIET ERROR_QUIET)
    if(NOT failed)
      execute_process(COMMAND ${CMAKE_COMMAND} -E touch ${probe} RESULT_VARIABLE failed
                      OUTPUT_QUIET ERROR_QUIET)
      file(REMOVE ${probe})
    endif()
  endif()
  if(failed OR NOT dir)
    message(STATUS "ccache is not used: its cache folder '${dir}' cannot be created or written")
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# ccache keeps its cache in the user's cache folder (~/.cache/ccache). Precompiled
# headers need the two sloppiness settings, else ccache compiles those units uncached.
# -Werror is left out of the key: the demo's build (without it) then reuses the test
# command's compiles, which are those that passed with it.
# The inode cache keeps each file's hash between compiles: without it every hit
# hashes the precompiled header (150-200 MB) again, seconds per compile.
# A user whose home cannot be written (e.g. nobody) builds without it, else every
# compile would fail on the cache folder.
if(QB_CCACHE)
  find_program(QB_CCACHE_PROGRAM ccache)
  if(QB_CCACHE_PROGRAM)
    qb_ccache_usable(${QB_CCACHE_PROGRAM} qb_ccache_usable)
  endif()
  if(QB_CCACHE_PROGRAM AND qb_ccache_usable)
    foreach(lang C CXX)
      if(NOT CMAKE_${lang}_COMPILER_LAUNCHER OR CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "ccache$")
        # Paths relative to the source folder let clones and worktrees share hits.
        set(CMAKE_${lang}_COMPILER_LAUNCHER
            env CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
            CCACHE_NOHASHDIR=1 CCACHE_IGNOREOPTIONS=-Werror CCACHE_INODECACHE=1 ${QB_CCACHE_PROGRAM})
      endif()
    endforeach()
  endif()
endif()

# The project's static libraries are only linked into its own programs: thin
# archives name their objects instead of copying them, which took half of
# the link steps' time.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# lld links the test programs many times faster than the default linker.
find_program(QB_LLD ld.lld)
if(QB_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Four donor targets each compile one set of headers (cmake/pch/); every other
# target takes the set that matches what it uses (qb_precompile_headers below).
# GCC accepts a precompiled header only if the flags and the macros it looks
# at are those it was built with: -Winvalid-pch says when one is refused.
if(QB_PCH)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
  set(qb_pch_folder ${CMAKE_CURRENT_LIST_DIR}/pch)
  set(qb_pch_donors qb_pch_core qb_pch_widgets qb_pch_test_core qb_pch_test_widgets)
  foreach(donor ${qb_pch_donors})
    add_library(${donor} STATIC ${qb_pch_folder}/donor.cpp)
    set_target_properties(${donor} PROPERTIES AUTOMOC OFF EXCLUDE_FROM_ALL ON)
  endforeach()
  target_link_libraries(qb_pch_core PRIVATE Qt6::Core)
  target_link_libraries(qb_pch_widgets PRIVATE Qt6::Widgets)
  target_link_libraries(qb_pch_test_core PRIVATE Qt6::Core GTest::gtest)
  target_link_libraries(qb_pch_test_widgets PRIVATE Qt6::Widgets GTest::gtest)
  target_compile_options(qb_pch_test_core PRIVATE ${qb_test_code_options})
  target_compile_options(qb_pch_test_widgets PRIVATE ${qb_test_code_options})
  # Named through the include path, not by their full path: the precompiled
  # header records the name, and ccache passes the folder on relative to the
  # build folder, so every clone's precompiled header is the same file.
  foreach(donor ${qb_pch_donors})
    string(REPLACE "qb_pch_" "qb_" header ${donor})
    target_include_directories(${donor} PRIVATE ${qb_pch_folder})
    target_precompile_headers(${donor} PRIVATE "\"${header}.h\"")
  endforeach()
endif()

# moc reads every header a header includes, the C++ library's too, only to
# learn the macros in play; two thirds of its time went to the C++ library's
# headers, which change nothing it writes (Qt's do: their Q_MOC_INCLUDE lines
# go into its output). The targets' moc runs without the compiler's own
# include folders (qb_tune_targets).
option(QB_LEAN_MOC "Run moc without the compiler's own include folders" ON)
if(QB_LEAN_MOC AND TARGET Qt6::moc AND CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  get_target_property(qb_moc Qt6::moc IMPORTED_LOCATION)
  list(TRANSFORM CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES PREPEND "-I" OUTPUT_VARIABLE qb_moc_dropped)
  list(JOIN qb_moc_dropped "|" qb_moc_dropped)
  set(qb_lean_moc ${CMAKE_BINARY_DIR}/qb-moc)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/moc.sh.in ${qb_lean_moc} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endif()

# Every library a target compiles against: its own links and, through them,
# the interface links of the project's targets (link-only ones left out).
function(_qb_compile_deps target out)
  set(seen "")
  get_target_property(pending ${target} LINK_LIBRARIES)
  if(NOT pending)
    set(pending "")
  endif()
  while(pending)
    list(POP_FRONT pending item)
    if(item MATCHES "^\\$<LINK_ONLY:" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(TARGET ${item})
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported)
        get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
        if(more)
          list(APPEND pending ${more})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# True when one of the files holds a class or namespace that moc must see.
function(_qb_needs_moc files out)
  foreach(file ${files})
    if(EXISTS ${file})
      file(STRINGS ${file} hits REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
      if(hits)
        set(${out} ON PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} OFF PARENT_SCOPE)
endfunction()

# The sources of a target with full paths, and the headers AUTOMOC would look
# at next to each source (name.h, name_p.h, qb/name.h).
function(_qb_moc_candidates target out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(files "")
  foreach(source ${sources})
    if(source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
    list(APPEND files ${path})
    cmake_path(GET path STEM stem)
    cmake_path(GET path PARENT_PATH parent)
    list(APPEND files ${parent}/${stem}.h ${parent}/${stem}_p.h ${parent}/qb/${stem}.h)
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Settles what the targets of the project share, once all are defined:
# - AUTOMOC only where moc has work: elsewhere it costs a scan and an empty
#   translation unit per target;
# - test code (whatever compiles against GoogleTest) without optimisation: it
#   is compiled often and run once, and the product code it calls keeps -O2;
# - the precompiled headers each target can use. A target opts out of them
#   with set_target_properties(t PROPERTIES QB_PCH OFF).
function(qb_tune_targets)
  qb_targets_in(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(target IN_LIST qb_pch_donors
       OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      _qb_moc_candidates(${target} candidates)
      _qb_needs_moc("${candidates}" needs_moc)
      if(NOT needs_moc)
        set_target_properties(${target} PROPERTIES AUTOMOC OFF)
      elseif(qb_lean_moc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${qb_lean_moc})
      endif()
    endif()

    _qb_compile_deps(${target} deps)
    set(test_code OFF)
    if(deps MATCHES "(^|;)GTest::(gtest|GTest|gmock)(;|$)")
      set(test_code ON)
      target_compile_options(${target} PRIVATE ${qb_test_code_options})
    endif()

    get_target_property(own ${target} QB_PCH)
    if(NOT QB_PCH OR own STREQUAL "OFF")
      continue()
    endif()
    set(donor "")
    if(deps MATCHES "(^|;)Qt6::(Widgets|PrintSupport)(;|$)")
      set(donor qb_pch_widgets)
    elseif(deps MATCHES "(^|;)Qt6::")
      set(donor qb_pch_core)
    endif()
    if(donor AND test_code)
      string(REPLACE "qb_pch_" "qb_pch_test_" donor ${donor})
    endif()
    if(donor)
      # The folder too: ccache preprocesses the header's text when it has to.
      target_include_directories(${target} PRIVATE ${qb_pch_folder})
      target_precompile_headers(${target} REUSE_FROM ${donor})
    endif()
  endforeach()
endfunction()

# Qt's test library gives every target that links it its absolute source and
# build folders as compile definitions (for QFINDTESTDATA, which no test
# uses). They would make each test object differ between two clones of the
# same tree, so that ccache never shares them; they are left out.
if(TARGET Qt6::Test)
  get_target_property(qb_qttest_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER qb_qttest_definitions EXCLUDE REGEX "^QT_TESTCASE_")
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS
                        "${qb_qttest_definitions}")
endif()
