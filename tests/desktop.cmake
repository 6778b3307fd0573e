# The seams: what each decides before its one call into the desktop.
velbano_add_test(tst_seams desktop/tst_seams.cpp GUI)
velbano_add_test(tst_formats desktop/tst_formats.cpp)
velbano_add_test(tst_qttranslation desktop/tst_qttranslation.cpp GUI)
# The camera module, where the build has one: loaded as the program loads it.
if(TARGET velbano_camera)
    velbano_add_test(tst_cameramodule desktop/tst_cameramodule.cpp GUI)
    add_dependencies(tst_cameramodule velbano_camera)
endif()
velbano_add_test(tst_progress desktop/tst_progress.cpp GUI)
