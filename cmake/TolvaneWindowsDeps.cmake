# The Windows build's own GLFW (static) and OpenAL32.dll, compiled once per build folder from the
# release sources in third_party/, whose sums are checked first: Debian has neither for Windows.
# They are built while this folder is configured, so the game's find_package calls see them.

set(tolvane_deps_dir ${CMAKE_BINARY_DIR}/third_party)
set(tolvane_deps_sources ${CMAKE_SOURCE_DIR}/third_party)

# An archive whose bytes differ from the recorded sum is never unpacked.
file(STRINGS ${tolvane_deps_sources}/SHA256SUMS tolvane_sum_lines)
function(tolvane_checked_unpack archive out_dir)
  set(expected "")
  foreach(line ${tolvane_sum_lines})
    if(line MATCHES "^([0-9a-f]+)  ${archive}$")
      set(expected ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT expected)
    message(FATAL_ERROR "third_party/SHA256SUMS has no sum for ${archive}")
  endif()
  file(SHA256 ${tolvane_deps_sources}/${archive} actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "third_party/${archive} does not match its sum in third_party/SHA256SUMS:\n"
      "  expected ${expected}\n  found    ${actual}")
  endif()
  if(NOT EXISTS ${out_dir}/.unpacked-${expected})
    file(REMOVE_RECURSE ${out_dir})
    file(ARCHIVE_EXTRACT INPUT ${tolvane_deps_sources}/${archive} DESTINATION ${out_dir})
    file(TOUCH ${out_dir}/.unpacked-${expected})
  endif()
endfunction()

# tolvane_dep_build(NAME <source dir> <cmake options...>): configures and builds it with this
# folder's toolchain into third_party/<name>-build and installs what it installs into
# third_party/<name>, once; a stamp records the finished build.
function(tolvane_dep_build name source)
  set(build ${tolvane_deps_dir}/${name}-build)
  if(EXISTS ${build}/.built)
    return()
  endif()
  message(STATUS "Building ${name} for ${CMAKE_SYSTEM_PROCESSOR} Windows (once per build folder)")
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${source} -B ${build} -G Ninja
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release ${ARGN}
    OUTPUT_FILE ${build}.log ERROR_FILE ${build}.log
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --parallel ${cores}
    OUTPUT_FILE ${build}.log ERROR_FILE ${build}.log
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${build} --prefix ${tolvane_deps_dir}/${name}
    OUTPUT_FILE ${build}.log ERROR_FILE ${build}.log
    COMMAND_ERROR_IS_FATAL ANY)
  file(TOUCH ${build}/.built)
endfunction()

tolvane_checked_unpack(glfw-3.3.8.tar.gz ${tolvane_deps_dir}/src/glfw)
set(tolvane_glfw_source ${tolvane_deps_dir}/src/glfw/glfw-3.3.8)
tolvane_dep_build(glfw ${tolvane_glfw_source}
  -DBUILD_SHARED_LIBS=OFF -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF)

# Its runtime is linked in statically, so the DLL needs only Windows' own DLLs. The game uses
# neither the legacy EAX extensions nor the DirectSound backend (WASAPI and WinMM serve every
# Windows it runs on), and leaving them out saves a good part of the build.
tolvane_checked_unpack(openal-soft-1.23.1.tar.gz ${tolvane_deps_dir}/src/openal)
set(tolvane_openal_source ${tolvane_deps_dir}/src/openal/openal-soft-1.23.1)
tolvane_dep_build(openal ${tolvane_openal_source}
  -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF -DALSOFT_NO_CONFIG_UTIL=ON -DALSOFT_EAX=OFF -DALSOFT_BACKEND_DSOUND=OFF
  -DALSOFT_STATIC_LIBGCC=ON -DALSOFT_STATIC_STDCXX=ON -DALSOFT_STATIC_WINPTHREAD=ON
  -DALSOFT_UPDATE_BUILD_VERSION=OFF -DALSOFT_INSTALL=OFF -DALSOFT_INSTALL_CONFIG=OFF
  -DALSOFT_INSTALL_HRTF_DATA=OFF -DALSOFT_INSTALL_AMBDEC_PRESETS=OFF
  -DALSOFT_INSTALL_EXAMPLES=OFF -DALSOFT_INSTALL_UTILS=OFF)

# An explicit package folder is used as it is; the toolchain's search roots would miss it.
set(glfw3_DIR ${tolvane_deps_dir}/glfw/lib/cmake/glfw3 CACHE PATH "" FORCE)

# The game loads the DLL at run time (src/platform/) and needs only the headers to build.
set(OPENAL_INCLUDE_DIR ${tolvane_openal_source}/include CACHE PATH "" FORCE)
set(TOLVANE_OPENAL_DLL ${tolvane_deps_dir}/openal-build/OpenAL32.dll)

# The stb headers are reached through a folder holding only them: -I/usr/include would put the
# build machine's C library headers before the cross compiler's.
file(MAKE_DIRECTORY ${tolvane_deps_dir}/include)
file(CREATE_LINK /usr/include/stb ${tolvane_deps_dir}/include/stb SYMBOLIC)
set(TOLVANE_STB_INCLUDE_DIR ${tolvane_deps_dir}/include)

# Tests and tools run under Wine, in a prefix inside this folder, with OpenAL32.dll beside the
# game and found from the tests' folders.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine_run.sh ${CMAKE_BINARY_DIR}/wine ${CMAKE_BINARY_DIR})
file(COPY ${TOLVANE_OPENAL_DLL} DESTINATION ${CMAKE_BINARY_DIR})

# GoogleTest from Debian's source package, compiled for Windows like the game.
if(TOLVANE_TESTS)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # It names its targets GTest::gtest and GTest::gtest_main itself.
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
