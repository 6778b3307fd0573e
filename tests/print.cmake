# Printing: the report layer, the card page and its windows, the summary.
velbano_add_test(tst_cardreport print/tst_cardreport.cpp GUI)
velbano_add_test(tst_cardprint print/tst_cardprint.cpp GUI)
velbano_add_test(tst_previewdialog print/tst_previewdialog.cpp GUI)
velbano_add_test(tst_reporttemplate print/tst_reporttemplate.cpp)
# The card through the Windows print engine to a printer's file.
if(WIN32)
    # The desktop's own platform: only its fonts reach a printer as text.
    velbano_add_test(tst_nativeprint print/tst_nativeprint.cpp GUI)
    target_link_libraries(tst_nativeprint PRIVATE winspool)
    set_tests_properties(tst_nativeprint PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=windows;QT_FATAL_WARNINGS=0")
endif()

