# The frame counter of SDL programs, preloaded into the program by the end-to-end tests and into
# the program and its Linux peer by the benchmarks. It is no code under test: built without the
# sanitizers, it loads into any process, before a sanitizer's runtime has started.
if(NOT TARGET swap_counter)
  add_library(swap_counter SHARED ${CMAKE_CURRENT_LIST_DIR}/swap_counter_sdl.cpp
              ${CMAKE_CURRENT_LIST_DIR}/swap_report.cpp)
  target_include_directories(swap_counter PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(swap_counter PRIVATE -fno-sanitize=all)
  target_link_options(swap_counter PRIVATE -fno-sanitize=all)
  target_link_libraries(swap_counter PRIVATE ${CMAKE_DL_LIBS})
endif()
