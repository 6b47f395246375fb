# What Debian asks of every package besides its files: the copyright in the machine-readable
# format and the changelog (compressed as Debian installs it) in /usr/share/doc/<package>.
# The packages come from one source, quilan, and share its changelog. lintian finds neither
# an error nor a warning in quilan and quilan-tools; quilan-ansible carries overrides for what
# Ansible's conventions ask of a collection.
find_program(GZIP gzip REQUIRED)
set(quilan_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${quilan_changelog}
    COMMAND ${GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/changelog > ${quilan_changelog}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/changelog
    COMMENT "Debian changelog")
add_custom_target(debian_changelog ALL DEPENDS ${quilan_changelog})

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/copyright ${quilan_changelog}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quilan COMPONENT quilan)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/copyright ${quilan_changelog}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quilan-tools COMPONENT tools)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/copyright ${quilan_changelog}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quilan-ansible COMPONENT ansible)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/quilan-ansible.lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quilan-ansible
    COMPONENT ansible)

set(CPACK_DEBIAN_QUILAN_PACKAGE_SOURCE quilan)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SOURCE quilan)
set(CPACK_DEBIAN_ANSIBLE_PACKAGE_SOURCE quilan)
