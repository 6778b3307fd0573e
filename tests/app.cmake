velbano_add_test(tst_login app/tst_login.cpp app/ShellFixture.h GUI
    UNPRIVILEGED changeThatCannotBeWrittenKeepsEverything)
velbano_add_test(tst_launcher app/tst_launcher.cpp app/ShellFixture.h GUI)
velbano_add_test(tst_backupflow app/tst_backupflow.cpp app/ShellFixture.h GUI)
velbano_add_test(tst_catalogs app/tst_catalogs.cpp app/ShellFixture.h GUI
    UNPRIVILEGED createFailureShowsItsOwnText)
velbano_add_test(tst_enterkeys app/tst_enterkeys.cpp app/ShellFixture.h GUI)
velbano_add_test(tst_startup app/tst_startup.cpp app/ShellFixture.h GUI)
velbano_add_test(tst_help app/tst_help.cpp app/ShellFixture.h GUI)
velbano_add_test(tst_windowkeys app/tst_windowkeys.cpp app/ShellFixture.h GUI)
velbano_add_test(tst_linkpair app/tst_linkpair.cpp GUI)
# What a screen reader reads of every window: each figure with its caption.
velbano_add_test(tst_accessibility app/tst_accessibility.cpp GUI)
# The desktop menu entry is written by the Linux installation only.
if(NOT WIN32)
    add_test(NAME tst_desktop_entry COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop/tst_desktop_entry.sh)
    set_tests_properties(tst_desktop_entry PROPERTIES TIMEOUT 60)
endif()
