velbano_add_test(tst_exportsheet output/tst_exportsheet.cpp output/ExportBytes.h)
velbano_add_test(tst_slideshowstep output/tst_slideshowstep.cpp)
velbano_add_test(tst_exportwindow output/tst_exportwindow.cpp output/ExportBytes.h GUI
    UNPRIVILEGED fileThatCannotBeWrittenIsReported)
velbano_add_test(tst_slideshowwindow output/tst_slideshowwindow.cpp GUI)
velbano_add_test(tst_exportcells output/tst_exportcells.cpp GUI)
velbano_add_test(tst_progress output/tst_progress.cpp GUI)
