# The frame counters, preloaded into the program by the stories and into the program and its peers
# by the benchmarks. They are no code under test: built without the sanitizers, they load into any
# process, before a sanitizer's runtime has started. swap_counter counts an SDL program's swaps;
# swap_counter_i386, preloaded into Wine's 32-bit process, counts the frames Wine presents.
if(NOT TARGET swap_counter)
  add_library(swap_counter SHARED ${CMAKE_CURRENT_LIST_DIR}/swap_counter_sdl.cpp
              ${CMAKE_CURRENT_LIST_DIR}/swap_report.cpp)
  target_include_directories(swap_counter PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(swap_counter PRIVATE -fno-sanitize=all)
  target_link_options(swap_counter PRIVATE -fno-sanitize=all)
  target_link_libraries(swap_counter PRIVATE ${CMAKE_DL_LIBS})

  add_library(swap_counter_i386 SHARED ${CMAKE_CURRENT_LIST_DIR}/swap_counter_glx.cpp
              ${CMAKE_CURRENT_LIST_DIR}/swap_report.cpp)
  target_include_directories(swap_counter_i386 PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(swap_counter_i386 PRIVATE -m32 -fno-sanitize=all)
  target_link_options(swap_counter_i386 PRIVATE -m32 -fno-sanitize=all)
  target_link_libraries(swap_counter_i386 PRIVATE ${CMAKE_DL_LIBS})
endif()
