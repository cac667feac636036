# cmake -DMODE=installed|subproject|shared -DVELQUIN_SOURCE_DIR=... -DVELQUIN_BUILD_DIR=... -DWORK_DIR=...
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
# The shared build is kept for the next run, which then builds only what changed.
if(NOT MODE STREQUAL "shared")
  file(REMOVE_RECURSE ${work})
endif()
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
elseif(MODE STREQUAL "shared")
  # Shared libraries export the project's API and nothing else. Only the lowest libraries are
  # built (each exports by the same rules), unsanitized like a program's own build.
  run("configuring the shared build" ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/shared -B ${work}/build
      -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${C} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}
      -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER} -DVELQUIN_SOURCE_DIR=${VELQUIN_SOURCE_DIR})
  run("building the shared libraries and a program" ${CMAKE_COMMAND} --build ${work}/build)
  find_program(NM nm REQUIRED)
  # library: API symbols it must export
  set(libraries base "vqx::Variant::ToString" "vtable for vqx::TComponent"
      db "typeinfo for vqx::EDatabaseError" "typeinfo name for vqx::TDataSet" "vqx::TMemTable::AppendRecord")
  set(library "")
  foreach(item IN LISTS libraries)
    if(item MATCHES "^[a-z]+$")
      set(library ${item})
      set(file ${work}/build/velquin/${library}/libvqx_${library}.so)
      run("listing the exports of ${file}" ${NM} -D --defined-only -C ${file})
      set(exports "${run_output}")
      string(REGEX MATCHALL "[^\n]+" lines "${exports}")
      foreach(line IN LISTS lines)
        if(NOT line MATCHES "vqx::")
          message(FATAL_ERROR "${file} exports what is not the project's: ${line}")
        endif()
      endforeach()
      # The library holds code of the standard library of its own, which it keeps local.
      run("listing the symbols of ${file}" ${NM} --defined-only -C ${file})
      string(REGEX MATCH "[^\n]* [tTwW] (std::[^\n]*)" internal "${run_output}")
      if(NOT internal)
        message(FATAL_ERROR "${file} holds no code of the standard library: the check proves nothing")
      endif()
      string(FIND "${exports}" "${CMAKE_MATCH_1}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${file} exports ${CMAKE_MATCH_1}")
      endif()
    else()
      string(FIND "${exports}" " ${item}" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${file} does not export ${item}")
      endif()
    endif()
  endforeach()
  run("running the program" ${work}/build/shared_app)
  string(FIND "${run_output}" "total 13, data set yes" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the program answered: ${run_output}")
  endif()
  return()
else()
  message(FATAL_ERROR "MODE is installed, subproject or shared")
endif()
# Passed: the prefix and the builds are large and no longer needed.
file(REMOVE_RECURSE ${work})
