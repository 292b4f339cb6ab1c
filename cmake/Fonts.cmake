# Open fonts installed by the setup script, copied next to the binaries so the application
# and its tests load them from files instead of relying on what the system happens to have.
set(QUILLET_FONT_DIR ${CMAKE_BINARY_DIR}/bin/fonts)
set(QUILLET_FONT_SOURCES
  /usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoNaskhArabic-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoKufiArabic-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoKufiArabic-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
file(MAKE_DIRECTORY ${QUILLET_FONT_DIR})
foreach(font ${QUILLET_FONT_SOURCES})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "Font ${font} is missing: run scripts/install-deps")
  endif()
  file(COPY ${font} DESTINATION ${QUILLET_FONT_DIR})
endforeach()
