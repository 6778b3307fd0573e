# Printing: the report layer, the card page and its windows, the summary.
velbano_add_test(tst_formats printing/tst_formats.cpp)
velbano_add_test(tst_cardreport printing/tst_cardreport.cpp GUI)
velbano_add_test(tst_cardprint printing/tst_cardprint.cpp GUI)
velbano_add_test(tst_summaryreport printing/tst_summaryreport.cpp GUI)
