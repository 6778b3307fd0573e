# The catalog in and out of spreadsheet files: the export file and window,
# the import's checks and append, and the import window.
velbano_add_test(tst_exportsheet exchange/tst_exportsheet.cpp exchange/ExportBytes.h)
velbano_add_test(tst_exportwindow exchange/tst_exportwindow.cpp exchange/ExportBytes.h GUI
    UNPRIVILEGED fileThatCannotBeWrittenIsReported)
velbano_add_test(tst_exportcells exchange/tst_exportcells.cpp GUI)
velbano_add_test(tst_cardimport exchange/tst_cardimport.cpp sheets/SheetCards.h)
velbano_add_test(tst_importwindow exchange/tst_importwindow.cpp sheets/SheetCards.h GUI)
# A workbook of two sheets made at test time.
target_include_directories(tst_importwindow PRIVATE ${XLSXWRITER_INCLUDE_DIR})
target_link_libraries(tst_importwindow PRIVATE ${XLSXWRITER_LIBRARY})
