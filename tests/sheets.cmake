# Spreadsheet formats: each reader and writer, numbers as the spreadsheet
# shows them, and LibreOffice reading what the program writes.
velbano_add_test(tst_csvsheet sheets/tst_csvsheet.cpp sheets/SheetCards.h)
velbano_add_test(tst_numberformat sheets/tst_numberformat.cpp)
# Each writer's file read back: texts with blanks and control characters.
velbano_add_test(tst_sheetwriters sheets/tst_sheetwriters.cpp sheets/SheetCards.h)
velbano_add_test(tst_libreoffice sheets/tst_libreoffice.cpp sheets/SheetCards.h)
# A workbook of numbers in many formats made at test time.
target_include_directories(tst_libreoffice PRIVATE ${XLSXWRITER_INCLUDE_DIR})
target_link_libraries(tst_libreoffice PRIVATE ${XLSXWRITER_LIBRARY})
# Excel 97-2003 and UTF-16 text files LibreOffice writes at test time.
velbano_add_test(tst_xlssheet sheets/tst_xlssheet.cpp sheets/SheetCards.h)
# Zip archives made at test time for the XLSX and ODS readers.
velbano_add_test(tst_zipsheets sheets/tst_zipsheets.cpp sheets/SheetCards.h)
target_include_directories(tst_zipsheets PRIVATE ${LIBZIP_INCLUDE_DIR})
target_link_libraries(tst_zipsheets PRIVATE ${LIBZIP_LIBRARY})
