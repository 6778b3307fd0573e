velbano_add_test(tst_exportsheet output/tst_exportsheet.cpp output/ExportBytes.h)
velbano_add_test(tst_slideshowstep output/tst_slideshowstep.cpp)
