velbano_add_test(tst_cardnavigation editor/tst_cardnavigation.cpp)
velbano_add_test(tst_catalogwindow editor/tst_catalogwindow.cpp GUI)
velbano_add_test(tst_editor_navigation editor/tst_editor_navigation.cpp GUI
    UNPRIVILEGED writeProtectedCatalog)
velbano_add_test(tst_editor_saving editor/tst_editor_saving.cpp GUI
    UNPRIVILEGED writeProtectedCatalog)
velbano_add_test(tst_cardphoto editor/tst_cardphoto.cpp GUI
    UNPRIVILEGED photoWriteFailureKeepsRecordAndPicture)
velbano_add_test(tst_editor_walk editor/tst_editor_walk.cpp GUI)
velbano_add_test(tst_editor_photo editor/tst_editor_photo.cpp GUI)
velbano_add_test(tst_attachments editor/tst_attachments.cpp GUI
    UNPRIVILEGED copyThatFailsKeepsWhatWasThere writeProtectedFolderIsWrittenInPlace)
velbano_add_test(tst_webcam editor/tst_webcam.cpp GUI)
# The files of a program folder, byte for byte the same on Linux and Windows.
velbano_add_test(tst_samefiles editor/tst_samefiles.cpp GUI)
velbano_add_test(tst_unsavedcard editor/tst_unsavedcard.cpp GUI)
velbano_add_test(tst_cardkeys editor/tst_cardkeys.cpp GUI)
velbano_add_test(tst_fieldvalues editor/tst_fieldvalues.cpp)
velbano_add_test(tst_suggestions editor/tst_suggestions.cpp GUI)
velbano_add_test(tst_slideshowstep editor/tst_slideshowstep.cpp)
velbano_add_test(tst_slideshowwindow editor/tst_slideshowwindow.cpp GUI)
