velbano_add_test(tst_wantlistrows wantlist/tst_wantlistrows.cpp)
# The want list for a fair: printed in two columns, read back from PDF with
# pdftotext, and saved as a spreadsheet.
velbano_add_test(tst_fairlist wantlist/tst_fairlist.cpp GUI)
