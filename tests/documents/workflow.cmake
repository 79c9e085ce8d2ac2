# The document workflow and the type chooser.
belvaro_add_test(tst_workflow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_workflow.cpp)
belvaro_add_test(tst_selectvorgangsart SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_selectvorgangsart.cpp GUI)
belvaro_add_test(tst_vorgangfilter SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_vorgangfilter.cpp)
