# Printing: the report layer, the card page and its windows, the summary.
velbano_add_test(tst_formats printing/tst_formats.cpp)
