cmake_minimum_required(VERSION 3.25)
# The include half of the layout check, run as the test `layout_includes`:
#   cmake -DQB_SOURCE_DIR=<source tree> -P cmake/CheckIncludes.cmake
include(${CMAKE_CURRENT_LIST_DIR}/Layout.cmake)
qb_check_includes(${QB_SOURCE_DIR})
message(STATUS "Every include follows the layout's dependency rule")
