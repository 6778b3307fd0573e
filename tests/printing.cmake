# Printing: the report layer, the card page and its windows, the summary.
set(VELBANO_PRINTING_SUPPORT printing/PrintingSupport.cpp printing/PrintingSupport.h
    printing/RecordingPrinter.cpp printing/RecordingPrinter.h)
velbano_add_test(tst_formats printing/tst_formats.cpp)
velbano_add_test(tst_cardreport printing/tst_cardreport.cpp ${VELBANO_PRINTING_SUPPORT} editor/EditorSupport.cpp GUI)
velbano_add_test(tst_cardprint printing/tst_cardprint.cpp ${VELBANO_PRINTING_SUPPORT} editor/EditorSupport.cpp GUI)
velbano_add_test(tst_summaryreport printing/tst_summaryreport.cpp ${VELBANO_PRINTING_SUPPORT} editor/EditorSupport.cpp GUI)
velbano_add_test(tst_previewdialog printing/tst_previewdialog.cpp editor/EditorSupport.cpp GUI)
velbano_add_test(tst_reporttemplate printing/tst_reporttemplate.cpp)
