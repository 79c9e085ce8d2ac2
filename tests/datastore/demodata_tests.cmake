# Tests of the demo data and of the benchmark data generator.
belvaro_add_test(tst_demodata SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_demodata.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoDataChecks.h)
if(BELVARO_BUILD_BENCH)
  belvaro_add_test(tst_datagenerator
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_datagenerator.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoDataChecks.h
    LIBS belvaro_benchdata)
endif()
