# Installation layout and the Debian package.
#
#   bin/velmora
#   share/applications/<app id>.desktop             the menu entry
#   share/icons/hicolor/<n>x<n>/apps/<app id>.png     16 to 512 px, and scalable/apps/<app id>.svg
#   share/metainfo/<app id>.metainfo.xml             AppStream: what software centres show
#   share/velmora/fonts/Roboto-{Regular,Bold}.ttf    the faces the PDFs and the window are set in, and
#   share/velmora/fonts/MaterialIcons-Regular.ttf    the window's icons, found at run time as
#                                                    <program>/../share/velmora/fonts
#   share/man/man1/velmora.1.gz                      the manual page (Portuguese)
#   share/doc/velmora/, share/lintian/overrides/     Debian's copyright, changelog, lintian notes
#
# Qt's own Portuguese texts come from the qt6-translations-l10n package, a dependency of the
# Debian package, so nothing of Qt is installed here.
include_guard(GLOBAL)

set(VELMORA_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(VELMORA_PACKAGING_BINARY_DIR "${PROJECT_BINARY_DIR}/packaging")
# Where the pictures of assets/screenshots are published; the metadata names each file under it.
set(VELMORA_SCREENSHOTS_URL "https://velmora.com.br/capturas" CACHE STRING
  "Web address under which the screenshots of assets/screenshots are published")
set(VELMORA_PACKAGE_MAINTAINER "Velmora <suporte@velmora.com.br>" CACHE STRING
  "Maintainer field of the Debian package")

install(TARGETS velmora RUNTIME DESTINATION bin)

configure_file("${VELMORA_PACKAGING_DIR}/velmora.desktop.in"
  "${VELMORA_PACKAGING_BINARY_DIR}/${VELMORA_APP_ID}.desktop" @ONLY)
install(FILES "${VELMORA_PACKAGING_BINARY_DIR}/${VELMORA_APP_ID}.desktop" DESTINATION share/applications)

configure_file("${VELMORA_PACKAGING_DIR}/velmora.metainfo.xml.in"
  "${VELMORA_PACKAGING_BINARY_DIR}/${VELMORA_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${VELMORA_PACKAGING_BINARY_DIR}/${VELMORA_APP_ID}.metainfo.xml" DESTINATION share/metainfo)

foreach(size 16 24 32 48 64 128 256 512)
  install(FILES "${PROJECT_SOURCE_DIR}/assets/icons/velmora_${size}.png"
    DESTINATION "share/icons/hicolor/${size}x${size}/apps" RENAME "${VELMORA_APP_ID}.png")
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/assets/icons/velmora.svg"
  DESTINATION share/icons/hicolor/scalable/apps RENAME "${VELMORA_APP_ID}.svg")

# The faces of the documents and of the window. Found in a system font package (Debian's
# fonts-roboto-unhinted and fonts-material-design-icons-iconfont), they are linked, so that the
# package depends on the font package instead of carrying a second copy (the link is relative when
# installing to /usr, as Debian asks); found elsewhere (VELMORA_FONTS_DIR, Windows), they are copied.
foreach(font Roboto-Regular Roboto-Bold MaterialIcons-Regular)
  set(source "${VELMORA_FONT_${font}}")
  if(UNIX AND source MATCHES "^/usr/share/fonts/")
    install(CODE "
      set(folder \"\${CMAKE_INSTALL_PREFIX}/share/velmora/fonts\")
      set(target \"${source}\")
      if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        file(RELATIVE_PATH target \"\${folder}\" \"${source}\")
      endif()
      set(link \"\$ENV{DESTDIR}\${folder}/${font}.ttf\")
      message(STATUS \"Installing: \${link} -> \${target}\")
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${folder}\")
      file(CREATE_LINK \"\${target}\" \"\${link}\" SYMBOLIC)")
  else()
    install(FILES "${source}" DESTINATION share/velmora/fonts)
  endif()
endforeach()

# The manual page and Debian's documentation files: the copyright, the changelog, and the one
# lintian finding that does not apply outside Debian's archive. Compressed as Debian policy asks
# (gzip -9, no name or time stamp, so that two builds give the same bytes).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  execute_process(COMMAND date -u -R -d "${VELMORA_RELEASE_DATE}T12:00:00Z"
    OUTPUT_VARIABLE VELMORA_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  configure_file("${VELMORA_PACKAGING_DIR}/changelog.in" "${VELMORA_PACKAGING_BINARY_DIR}/changelog" @ONLY)
  configure_file("${VELMORA_PACKAGING_DIR}/velmora.1.in" "${VELMORA_PACKAGING_BINARY_DIR}/velmora.1" @ONLY)
  find_program(VELMORA_GZIP gzip REQUIRED)
  set(compressed "")
  foreach(name changelog velmora.1)
    set(output "${VELMORA_PACKAGING_BINARY_DIR}/${name}.gz")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${VELMORA_GZIP}" -9 -n -c "${VELMORA_PACKAGING_BINARY_DIR}/${name}" > "${output}"
      DEPENDS "${VELMORA_PACKAGING_BINARY_DIR}/${name}"
      VERBATIM)
    list(APPEND compressed "${output}")
  endforeach()
  add_custom_target(velmora_packaging_files ALL DEPENDS ${compressed})
  install(FILES "${VELMORA_PACKAGING_BINARY_DIR}/velmora.1.gz" DESTINATION share/man/man1)
  install(FILES "${VELMORA_PACKAGING_DIR}/copyright" DESTINATION share/doc/velmora)
  install(FILES "${VELMORA_PACKAGING_BINARY_DIR}/changelog.gz"
    DESTINATION share/doc/velmora RENAME changelog.Debian.gz)
  install(FILES "${VELMORA_PACKAGING_DIR}/lintian-overrides" DESTINATION share/lintian/overrides RENAME velmora)
  # Debian builds bind every symbol at start and make the relocations read-only afterwards.
  target_link_options(velmora PRIVATE LINKER:-z,relro LINKER:-z,now)
endif()

# --- CPack: the Debian package -------------------------------------------------------------------
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velmora")
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_STRIP_FILES ON)
# Only the application: the tests and tools have no install rules.
set(CPACK_DEBIAN_PACKAGE_NAME "velmora")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
# The build number is the package's revision: velmora_1.0.0-1_amd64.deb.
set(CPACK_DEBIAN_PACKAGE_RELEASE "${VELMORA_BUILD_NUMBER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# First line: the synopsis; the rest: the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "orçamentos, recibos e notas promissórias para pequenos negócios
O Velmora mantém o cadastro de clientes e emite orçamentos, recibos e notas
promissórias em parcelas, numerados e guardados num banco de dados local.
Cada documento é gerado como um PDF A4 para visualizar, imprimir e
compartilhar; recibos também saem em impressoras térmicas. Faz cópias de
segurança e as restaura. Funciona sem internet; as consultas de CEP e CNPJ
usam serviços públicos quando há conexão.")
# Libraries found by dpkg-shlibdeps; the QML modules, Qt's translations, the image plugins and the
# fonts are loaded at run time, where dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(VELMORA_RUNTIME_PACKAGES
  qml6-module-qtqml
  qml6-module-qtqml-models
  qml6-module-qtqml-workerscript
  qml6-module-qtquick
  qml6-module-qtquick-controls
  qml6-module-qtquick-templates
  qml6-module-qtquick-layouts
  qml6-module-qtquick-window
  qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes
  qml6-module-qt-labs-folderlistmodel
  qt6-image-formats-plugins
  qt6-translations-l10n
  fonts-roboto-unhinted
  fonts-material-design-icons-iconfont)
list(JOIN VELMORA_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Without it Qt runs through XWayland on a Wayland desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
