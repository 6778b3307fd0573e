velbano_add_test(tst_exportsheet output/tst_exportsheet.cpp output/ExportBytes.h)
velbano_add_test(tst_slideshowstep output/tst_slideshowstep.cpp)
velbano_add_test(tst_exportwindow output/tst_exportwindow.cpp output/ExportBytes.h GUI
    UNPRIVILEGED fileThatCannotBeWrittenIsReported)
velbano_add_test(tst_slideshowwindow output/tst_slideshowwindow.cpp GUI)
# Printing: the report layer, the card page and its windows, the summary.
velbano_add_test(tst_cardreport output/tst_cardreport.cpp GUI)
velbano_add_test(tst_cardprint output/tst_cardprint.cpp GUI)
velbano_add_test(tst_summaryreport output/tst_summaryreport.cpp GUI)
