# Build settings: cache variables written into a generated header (build_settings.h).
set(QUILLET_API_BASE_URL "http://127.0.0.1:8787" CACHE STRING "Captioning service API base address")
set(QUILLET_WEB_APP_URL "https://app.quillet.example" CACHE STRING "The web application, named in the too-long dialog")
set(QUILLET_SUPPORT_EMAIL "support@quillet.example" CACHE STRING "Support e-mail address")
set(QUILLET_ACCOUNT_DELETION_EMAIL "delete@quillet.example" CACHE STRING "Account-deletion e-mail address")
set(QUILLET_TELEGRAM_HANDLE "@quillet_support" CACHE STRING "Support channel handle on Telegram")
set(QUILLET_TELEGRAM_URL "https://t.me/quillet_support" CACHE STRING "Support channel address on Telegram")
set(QUILLET_PLACEHOLDER_THUMBNAIL_URL "https://app.quillet.example/placeholder.png" CACHE STRING "Placeholder thumbnail image")
set(QUILLET_CLIENT_IP "0.0.0.0" CACHE STRING "Client address sent as clientIp with an audio upload")
set(QUILLET_DISTRIBUTION_CHANNEL "mac" CACHE STRING "Distribution channel (registration source, update notices)")
set(QUILLET_UPDATE_PLATFORM "macos" CACHE STRING "Platform name used to match update notices")
if(APPLE)
  set(QUILLET_PLATFORM_NAME "macOS")
else()
  set(QUILLET_PLATFORM_NAME "Linux")
endif()

configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
