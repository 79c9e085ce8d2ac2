# Sample data for new databases and the rows the benchmark data generator writes.
target_sources(belvaro_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DemoData.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoData.h
  ${CMAKE_CURRENT_LIST_DIR}/DemoLookups.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoLookups.h
  ${CMAKE_CURRENT_LIST_DIR}/DemoRowWriter.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoRowWriter.h
  ${CMAKE_CURRENT_LIST_DIR}/DemoRows.h
  ${CMAKE_CURRENT_LIST_DIR}/DemoRules.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoRules.h
)
