velbano_add_test(tst_exportsheet output/tst_exportsheet.cpp output/ExportBytes.h)
velbano_add_test(tst_slideshowstep output/tst_slideshowstep.cpp)
velbano_add_test(tst_exportwindow output/tst_exportwindow.cpp output/ExportBytes.h GUI
    UNPRIVILEGED fileThatCannotBeWrittenIsReported)
velbano_add_test(tst_slideshowwindow output/tst_slideshowwindow.cpp GUI)
velbano_add_test(tst_exportcells output/tst_exportcells.cpp GUI)
velbano_add_test(tst_progress output/tst_progress.cpp GUI)
# Printing: the report layer, the card page and its windows, the summary.
velbano_add_test(tst_cardreport output/tst_cardreport.cpp GUI)
velbano_add_test(tst_cardprint output/tst_cardprint.cpp GUI)
velbano_add_test(tst_summaryreport output/tst_summaryreport.cpp GUI)
# The want list for a fair: printed in two columns, read back from PDF with
# pdftotext, and saved as a spreadsheet.
velbano_add_test(tst_fairlist output/tst_fairlist.cpp GUI)
# Album pages: the photos of chosen cards on A4 pages, read back from PDF.
velbano_add_test(tst_albumpages output/tst_albumpages.cpp GUI)
velbano_add_test(tst_previewdialog output/tst_previewdialog.cpp GUI)
velbano_add_test(tst_reporttemplate output/tst_reporttemplate.cpp)
# The card through the Windows print engine to a printer's file.
if(WIN32)
    # The desktop's own platform: only its fonts reach a printer as text.
    velbano_add_test(tst_nativeprint output/tst_nativeprint.cpp GUI)
    target_link_libraries(tst_nativeprint PRIVATE winspool)
    set_tests_properties(tst_nativeprint PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=windows;QT_FATAL_WARNINGS=0")
endif()

# Spreadsheet files in and out: the formats, numbers as the spreadsheet shows
# them, the import's checks and append,
# the import window, and LibreOffice reading what the program writes.
velbano_add_test(tst_csvsheet output/sheets/tst_csvsheet.cpp output/sheets/SheetCards.h)
velbano_add_test(tst_numberformat output/sheets/tst_numberformat.cpp)
# Each writer's file read back: texts with blanks and control characters.
velbano_add_test(tst_sheetwriters output/sheets/tst_sheetwriters.cpp output/sheets/SheetCards.h)
velbano_add_test(tst_cardimport output/sheets/tst_cardimport.cpp output/sheets/SheetCards.h)
velbano_add_test(tst_libreoffice output/sheets/tst_libreoffice.cpp output/sheets/SheetCards.h)
# A workbook of numbers in many formats made at test time.
target_include_directories(tst_libreoffice PRIVATE ${XLSXWRITER_INCLUDE_DIR})
target_link_libraries(tst_libreoffice PRIVATE ${XLSXWRITER_LIBRARY})
# Excel 97-2003 and UTF-16 text files LibreOffice writes at test time.
velbano_add_test(tst_xlssheet output/sheets/tst_xlssheet.cpp output/sheets/SheetCards.h)
velbano_add_test(tst_importwindow output/sheets/tst_importwindow.cpp output/sheets/SheetCards.h GUI)
# A workbook of two sheets made at test time.
target_include_directories(tst_importwindow PRIVATE ${XLSXWRITER_INCLUDE_DIR})
target_link_libraries(tst_importwindow PRIVATE ${XLSXWRITER_LIBRARY})
# Zip archives made at test time for the XLSX and ODS readers.
velbano_add_test(tst_zipsheets output/sheets/tst_zipsheets.cpp output/sheets/SheetCards.h)
target_include_directories(tst_zipsheets PRIVATE ${LIBZIP_INCLUDE_DIR})
target_link_libraries(tst_zipsheets PRIVATE ${LIBZIP_LIBRARY})
