# Keys, passwords, ids and hosts fixed at build time. The values here are for
# development; a release build overrides them on the cmake command line.
# They reach the code through the one generated header BuildSettings.h and are
# never written to the log.
set(HZ_ARCHIVE_PASSWORD "k3v9q2m7x4t8w1z6r5n0p3b7c2d9f4h" CACHE STRING "Password of the downloadable asset archives (31 lower-case letters and digits)")
set(HZ_SAVE_KEY "418207395160274839105627384" CACHE STRING "Repeating key that scrambles the local save files (27 digits)")
set(HZ_BACKEND_APP_KEY "3f6c2a1e-8b4d-4e7a-9c05-d21b7f4e6a90" CACHE STRING "Application key that names the build to the backend (a GUID)")
set(HZ_AD_API_KEY "0123456789abcdef0123456789abcdef01234567" CACHE STRING "Interstitial advertising API key (40 hexadecimal characters)")
set(HZ_AD_SPOT_ID "100001" CACHE STRING "Interstitial advertising spot id (six digits)")
set(HZ_SUPPORT_HOST "http://127.0.0.1:8780" CACHE STRING "Base address of the support web pages")
set(HZ_STORE_LINK "https://example.invalid/hibazaka" CACHE STRING "Store link carried by share texts")

string(LENGTH "${HZ_ARCHIVE_PASSWORD}" _hz_pw_len)
if(NOT _hz_pw_len EQUAL 31 OR NOT HZ_ARCHIVE_PASSWORD MATCHES "^[a-z0-9]+$")
  message(FATAL_ERROR "HZ_ARCHIVE_PASSWORD must be 31 lower-case letters and digits")
endif()
if(NOT HZ_SAVE_KEY MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "HZ_SAVE_KEY must be 27 digits")
endif()
if(NOT HZ_BACKEND_APP_KEY MATCHES "^[0-9a-fA-F]+-[0-9a-fA-F]+-[0-9a-fA-F]+-[0-9a-fA-F]+-[0-9a-fA-F]+$")
  message(FATAL_ERROR "HZ_BACKEND_APP_KEY must be a GUID (8-4-4-4-12 hexadecimal digits)")
endif()
string(REPLACE "-" ";" _hz_key_groups "${HZ_BACKEND_APP_KEY}")
set(_hz_key_shape "")
foreach(_hz_group ${_hz_key_groups})
  string(LENGTH "${_hz_group}" _hz_group_len)
  list(APPEND _hz_key_shape ${_hz_group_len})
endforeach()
if(NOT _hz_key_shape STREQUAL "8;4;4;4;12")
  message(FATAL_ERROR "HZ_BACKEND_APP_KEY must be a GUID (8-4-4-4-12 hexadecimal digits)")
endif()

set(HZ_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${HZ_GENERATED_DIR}/BuildSettings.h @ONLY)
