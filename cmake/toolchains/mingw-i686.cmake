# 32-bit Windows, the target the game was made for. Floating point goes through SSE2 rather than
# the x87 unit, whose 80-bit registers would round differently from the 64-bit builds and let
# one seed play a different game.
set(TOLVANE_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
