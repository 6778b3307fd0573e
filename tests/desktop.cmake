# The seams: what each decides before its one call into the desktop.
velbano_add_test(tst_seams desktop/tst_seams.cpp GUI)
velbano_add_test(tst_formats desktop/tst_formats.cpp)
velbano_add_test(tst_qttranslation desktop/tst_qttranslation.cpp GUI)
