# The print service's client library as the imported target Vqx::Cups. Included by the build and
# by the installed package configuration, so that the libraries' link interface names a target
# rather than a path of the machine that built them.
if(NOT TARGET Vqx::Cups)
  find_library(VQX_CUPS_LIBRARY cups REQUIRED)
  add_library(Vqx::Cups UNKNOWN IMPORTED)
  set_target_properties(Vqx::Cups PROPERTIES IMPORTED_LOCATION ${VQX_CUPS_LIBRARY})
endif()
