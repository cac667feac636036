# The targets an application links, and the installed CMake package.
#
#   Velquin::Engine    the headless libraries: reports, data sets, export filters, special objects
#   Velquin::Preview   the above and the preview window
#   Velquin::Designer  the above and the designer (its core and the objects' designer parts)
#   Velquin::Velquin   everything
#
# The same names serve a build that includes Velquin (add_subdirectory, FetchContent) and one
# that finds it installed (find_package(Velquin CONFIG)).

# vqx_package_libraries(DIR OUT): the library targets made in DIR and the folders below it.
function(vqx_package_libraries dir out)
  set(result "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC|SHARED)_LIBRARY$")
      list(APPEND result ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vqx_package_libraries(${subdir} more)
    list(APPEND result ${more})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Each library joins the layer target of the highest part it needs: designer parts (designer/ and
# objects/FAMILY/design) the designer, the preview window the preview, the rest the engine.
set(vqx_package_Engine "")
set(vqx_package_Preview "")
set(vqx_package_Designer "")
foreach(dir IN LISTS VQX_LIBRARY_DIRS)
  if(dir MATCHES "^(demo|apps)$" OR dir IN_LIST VQX_SKIP_DIRS OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    continue()
  endif()
  vqx_package_libraries(${PROJECT_SOURCE_DIR}/${dir} libraries)
  foreach(library IN LISTS libraries)
    get_target_property(source_dir ${library} SOURCE_DIR)
    if(dir STREQUAL "designer" OR source_dir MATCHES "/design$")
      list(APPEND vqx_package_Designer ${library})
    elseif(dir STREQUAL "preview")
      list(APPEND vqx_package_Preview ${library})
    else()
      list(APPEND vqx_package_Engine ${library})
    endif()
  endforeach()
endforeach()
set(vqx_package_libraries ${vqx_package_Engine} ${vqx_package_Preview} ${vqx_package_Designer})

# A shared library exports the project's API and keeps the rest local: inline members are not
# exported one by one, and a version script names what is (cmake/VqxExports.map).
foreach(library IN LISTS vqx_package_libraries)
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set_target_properties(${library} PROPERTIES VISIBILITY_INLINES_HIDDEN ON
                          LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/VqxExports.map)
    target_link_options(${library} PRIVATE "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/VqxExports.map")
  endif()
endforeach()

set(vqx_package_below "")
foreach(layer Engine Preview Designer Velquin)
  string(TOLOWER ${layer} name)
  add_library(vqx_package_${name} INTERFACE)
  target_link_libraries(vqx_package_${name} INTERFACE ${vqx_package_below} ${vqx_package_${layer}})
  target_compile_features(vqx_package_${name} INTERFACE cxx_std_20)
  set_target_properties(vqx_package_${name} PROPERTIES EXPORT_NAME ${layer})
  add_library(Velquin::${layer} ALIAS vqx_package_${name})
  set(vqx_package_below vqx_package_${name})
endforeach()

if(NOT VQX_INSTALL)
  return()
endif()

include(CMakePackageConfigHelpers)
set(vqx_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Velquin)

install(TARGETS ${vqx_package_libraries} vqx_package_engine vqx_package_preview vqx_package_designer
                vqx_package_velquin
        EXPORT VelquinTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET velquin)
  install(TARGETS velquin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The headers keep their paths from the checkout, under include/velquin; the umbrella header
# is <velquin/Velquin.h>.
foreach(dir IN LISTS VQX_LIBRARY_DIRS)
  if(NOT dir MATCHES "^(demo|apps)$" AND NOT dir IN_LIST VQX_SKIP_DIRS AND IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velquin/${dir}
            FILES_MATCHING PATTERN "*.h")
  endif()
endforeach()
install(DIRECTORY ${PROJECT_BINARY_DIR}/generated/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velquin
        FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/include/velquin/Velquin.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velquin)

install(EXPORT VelquinTargets NAMESPACE Velquin:: DESTINATION ${vqx_package_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VelquinConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/VelquinConfig.cmake INSTALL_DESTINATION ${vqx_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VelquinConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VelquinConfig.cmake ${PROJECT_BINARY_DIR}/VelquinConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/VqxCups.cmake
        DESTINATION ${vqx_package_dir})
