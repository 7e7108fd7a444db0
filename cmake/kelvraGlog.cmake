# Provides glog::glog, which libkelvra.a links: from glog's own CMake package
# where glog ships one, else from its pkg-config file. kelvra's build and the
# installed kelvraConfig.cmake both include this file, so that a user's
# project finds glog as the library's build did. Sets kelvra_glog_FOUND; the
# including file decides what a miss means.
set(kelvra_glog_FOUND TRUE)
if(NOT TARGET glog::glog)
  find_package(glog QUIET CONFIG)
endif()
if(NOT TARGET glog::glog)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND AND NOT TARGET PkgConfig::KELVRA_GLOG)
    pkg_check_modules(KELVRA_GLOG QUIET IMPORTED_TARGET libglog)
  endif()
  if(TARGET PkgConfig::KELVRA_GLOG)
    # glog 0.7 refuses to be included without the define its CMake package sets.
    if(KELVRA_GLOG_VERSION VERSION_GREATER_EQUAL 0.7)
      set_property(TARGET PkgConfig::KELVRA_GLOG APPEND PROPERTY
                   INTERFACE_COMPILE_DEFINITIONS GLOG_USE_GLOG_EXPORT)
    endif()
    # A target of glog's own name, not an alias: the exported kelvra target
    # then names glog::glog, whichever way the user's project finds glog.
    add_library(glog::glog INTERFACE IMPORTED)
    target_link_libraries(glog::glog INTERFACE PkgConfig::KELVRA_GLOG)
  else()
    set(kelvra_glog_FOUND FALSE)
  endif()
endif()
