# Open fonts installed by the setup script, copied next to the binaries so the application
# and its tests load them from files instead of relying on what the system happens to have.
set(QUILLET_FONT_DIR ${CMAKE_BINARY_DIR}/bin/fonts)

# Where scripts/install-npm-fonts puts the faces that no Debian package carries.
if(DEFINED ENV{QUILLET_FONT_HOME})
  set(quillet_font_home_default $ENV{QUILLET_FONT_HOME})
else()
  set(quillet_font_home_default /usr/local/share/quillet/fonts)
endif()
set(QUILLET_FONT_HOME ${quillet_font_home_default} CACHE PATH "Fonts installed from the npm registry by scripts/install-deps")

set(debian_ttf /usr/share/fonts/truetype)
set(debian_otf /usr/share/fonts/opentype)
set(QUILLET_FONT_SOURCES
  # UI face, every weight the theme draws with
  ${QUILLET_FONT_HOME}/vazirmatn/Vazirmatn-Regular.ttf
  ${QUILLET_FONT_HOME}/vazirmatn/Vazirmatn-Medium.ttf
  ${QUILLET_FONT_HOME}/vazirmatn/Vazirmatn-SemiBold.ttf
  ${QUILLET_FONT_HOME}/vazirmatn/Vazirmatn-Bold.ttf
  ${QUILLET_FONT_HOME}/vazirmatn/Vazirmatn-ExtraBold.ttf
  ${QUILLET_FONT_HOME}/vazirmatn/Vazirmatn-Black.ttf
  # caption faces
  ${QUILLET_FONT_HOME}/ibm-plex-sans-arabic/IBMPlexSansArabic_400Regular.ttf
  ${QUILLET_FONT_HOME}/ibm-plex-sans-arabic/IBMPlexSansArabic_500Medium.ttf
  ${QUILLET_FONT_HOME}/ibm-plex-sans-arabic/IBMPlexSansArabic_700Bold.ttf
  ${debian_ttf}/noto/NotoSansArabic-Regular.ttf
  ${debian_ttf}/noto/NotoSansArabic-Bold.ttf
  ${debian_ttf}/noto/NotoNaskhArabic-Regular.ttf
  ${debian_ttf}/noto/NotoNaskhArabic-Bold.ttf
  ${debian_ttf}/noto/NotoKufiArabic-Regular.ttf
  ${debian_ttf}/noto/NotoKufiArabic-Bold.ttf
  ${debian_ttf}/noto/NotoNastaliqUrdu-Regular.ttf
  ${debian_ttf}/farsiweb/homa.ttf
  ${debian_ttf}/farsiweb/nazli.ttf
  ${debian_ttf}/farsiweb/titr.ttf
  ${debian_ttf}/scheherazade/Scheherazade-Regular.ttf
  ${debian_ttf}/harmattan/Harmattan-Regular.ttf
  ${debian_otf}/fonts-hosny-amiri/Amiri-Regular.ttf
  ${debian_otf}/lateef/Lateef-Regular.ttf
  ${debian_otf}/lateef/Lateef-Medium.ttf
  # Latin companion
  ${debian_ttf}/dejavu/DejaVuSans.ttf
  ${debian_ttf}/dejavu/DejaVuSans-Bold.ttf)
file(MAKE_DIRECTORY ${QUILLET_FONT_DIR})
foreach(font ${QUILLET_FONT_SOURCES})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "Font ${font} is missing: run scripts/install-deps")
  endif()
  file(COPY ${font} DESTINATION ${QUILLET_FONT_DIR})
endforeach()
