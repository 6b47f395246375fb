# What Debian asks of every package besides its files: the copyright in the machine-readable
# format and the changelog (compressed as Debian installs it) in /usr/share/doc/<package>, and
# the lintian overrides, each with its reason, in /usr/share/lintian/overrides/<package>.
# Both packages come from one source, quilan, and share its changelog.
find_program(GZIP gzip REQUIRED)
set(quilan_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${quilan_changelog}
    COMMAND ${GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/changelog > ${quilan_changelog}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/changelog
    COMMENT "Debian changelog")
add_custom_target(debian_changelog ALL DEPENDS ${quilan_changelog})

foreach(component_package quilan:quilan tools:quilan-tools)
    string(REPLACE ":" ";" pair ${component_package})
    list(GET pair 0 component)
    list(GET pair 1 package)
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/copyright ${quilan_changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/lintian/${package})
        install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/lintian/${package}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component})
    endif()
endforeach()

set(CPACK_DEBIAN_QUILAN_PACKAGE_SOURCE quilan)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SOURCE quilan)
