# Compiler settings shared by every target. Many game rules depend on single
# precision, so floating-point operations are never contracted or reordered.
add_compile_options(-Wall -Wextra -Werror -ffp-contract=off -fno-fast-math)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

option(HZ_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(HZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# A sanitized build carries static data for every checked operation, over
# 100 MB for the whole game: its libraries are shared there, so that each test
# holds only its own code. The release build links them into each program.
if(HZ_SANITIZE)
  set(HZ_LIBRARY_KIND SHARED)
else()
  set(HZ_LIBRARY_KIND STATIC)
endif()
