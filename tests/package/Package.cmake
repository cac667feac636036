# cmake -DMODE=installed|subproject -DVELQUIN_SOURCE_DIR=... -DVELQUIN_BUILD_DIR=... -DWORK_DIR=...
#       -DGENERATOR=... -DCXX=... -DC=... [-DLAUNCHER=ccache] [-DSANITIZE=ON] -P Package.cmake
cmake_policy(VERSION 3.25)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(work ${WORK_DIR}/${MODE})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

# The outside project is compiled as this build tree is; a sanitized Velquin needs the
# sanitizers' runtime at link time.
set(configure_args -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${C})
if(LAUNCHER)
  list(APPEND configure_args -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER})
endif()
if(SANITIZE)
  list(APPEND configure_args "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
endif()

if(MODE STREQUAL "installed")
  run("installing" ${CMAKE_COMMAND} --install ${VELQUIN_BUILD_DIR} --prefix ${work}/prefix)
  foreach(file include/velquin/Velquin.h include/velquin/base/vqxVersion.h include/velquin/report/vqxReport.h
               lib/cmake/Velquin/VelquinConfig.cmake lib/cmake/Velquin/VelquinConfigVersion.cmake bin/velquin)
    if(NOT EXISTS ${work}/prefix/${file})
      message(FATAL_ERROR "the install has no ${file}")
    endif()
  endforeach()
  # The prefix alone: no path into the checkout or this build tree is left in the package.
  file(GLOB_RECURSE package_files ${work}/prefix/lib/cmake/Velquin/*.cmake)
  foreach(file IN LISTS package_files)
    file(READ ${file} text)
    foreach(tree ${VELQUIN_SOURCE_DIR} ${VELQUIN_BUILD_DIR})
      string(FIND "${text}" "${tree}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${file} names ${tree}")
      endif()
    endforeach()
  endforeach()
  run("configuring the example" ${CMAKE_COMMAND} -S ${VELQUIN_SOURCE_DIR}/examples/headless -B ${work}/build
      ${configure_args} -DCMAKE_PREFIX_PATH=${work}/prefix)
  run("building the example" ${CMAKE_COMMAND} --build ${work}/build)
  run("running the example" ${work}/build/headless_report ${VELQUIN_SOURCE_DIR}/examples/headless/orders.vq3
      ${work}/orders.pdf)
  # Every row and the total the report adds up, as text in the PDF.
  find_program(PDFTOTEXT pdftotext REQUIRED)
  run("reading the PDF" ${PDFTOTEXT} -layout ${work}/orders.pdf -)
  foreach(text "Ann Archer" "Cid Carter" "242.75")
    string(FIND "${run_output}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the PDF lacks \"${text}\":\n${run_output}")
    endif()
  endforeach()
elseif(MODE STREQUAL "subproject")
  run("configuring the subproject" ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/subproject -B ${work}/build
      ${configure_args} -DVELQUIN_SOURCE_DIR=${VELQUIN_SOURCE_DIR})
  run("building with the umbrella header" ${CMAKE_COMMAND} --build ${work}/build --target umbrella)
else()
  message(FATAL_ERROR "MODE is installed or subproject")
endif()
# Passed: the prefix and the builds are large and no longer needed.
file(REMOVE_RECURSE ${work})
