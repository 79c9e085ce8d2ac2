# Where an installation puts the program's files (the GNU folders below the prefix), and the id under
# which the desktop knows the program. Included before the sources, which need both.
#
#   bin/belvaro                                  the program
#   share/belvaro/                               the files that ship beside the program (Belvaro.ini)
#   share/doc/belvaro/                           the user manual
#   share/applications/, share/icons/hicolor/,   the menu entry, the icon in every size and the
#   share/metainfo/                              description for software centres
#
# The program finds its share and manual folders relative to its own folder, so the installed tree can
# be moved as a whole (DESTDIR, a package's prefix).

# The id of the menu entry, the icon and the software-centre description, in reverse-domain form
# after the domain of the update server.
set(BELVARO_APP_ID "example.korvent_software.Belvaro")
# The sizes of the icon's pictures (resources/icons/belvaro-<size>.png, drawn from belvaro.svg).
set(BELVARO_ICON_SIZES 16 22 24 32 48 64 128 256)
set(BELVARO_HOMEPAGE "https://korvent-software.example/belvaro" CACHE STRING
    "Web page of the program; the software-centre description points to its pictures below screenshots/")

include(GNUInstallDirs)
set(BELVARO_INSTALL_SHAREDIR "${CMAKE_INSTALL_DATADIR}/belvaro")
# The documentation folder is named after the package, as distributions keep it (GNUInstallDirs' DOCDIR
# would take the project's name, "Belvaro").
set(BELVARO_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/belvaro")

file(RELATIVE_PATH BELVARO_BIN_TO_SHAREDIR "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/belvaro")
file(RELATIVE_PATH BELVARO_BIN_TO_DOCDIR "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATAROOTDIR}/doc/belvaro")
