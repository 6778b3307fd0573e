velbano_add_test(tst_login shell/tst_login.cpp shell/ShellFixture.h GUI
    UNPRIVILEGED changeThatCannotBeWrittenKeepsEverything)
velbano_add_test(tst_launcher shell/tst_launcher.cpp shell/ShellFixture.h GUI)
velbano_add_test(tst_catalogs shell/tst_catalogs.cpp shell/ShellFixture.h GUI
    UNPRIVILEGED createFailureShowsItsOwnText)
velbano_add_test(tst_enterkeys shell/tst_enterkeys.cpp shell/ShellFixture.h GUI)
velbano_add_test(tst_startup shell/tst_startup.cpp shell/ShellFixture.h GUI)
velbano_add_test(tst_help shell/tst_help.cpp shell/ShellFixture.h GUI)
# The desktop menu entry is written by the Linux installation only.
if(NOT WIN32)
    add_test(NAME tst_desktop_entry COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop/tst_desktop_entry.sh)
    set_tests_properties(tst_desktop_entry PROPERTIES TIMEOUT 60)
endif()
