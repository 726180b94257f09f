# 64-bit Windows; x86_64 computes floating point in SSE2 already.
set(TOLVANE_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
