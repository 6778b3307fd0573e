velbano_add_test(tst_login shell/tst_login.cpp shell/ShellFixture.h GUI
    UNPRIVILEGED changeThatCannotBeWrittenKeepsEverything)
velbano_add_test(tst_launcher shell/tst_launcher.cpp shell/ShellFixture.h GUI)
velbano_add_test(tst_catalogs shell/tst_catalogs.cpp shell/ShellFixture.h GUI)
velbano_add_test(tst_enterkeys shell/tst_enterkeys.cpp shell/ShellFixture.h GUI)
velbano_add_test(tst_startup shell/tst_startup.cpp shell/ShellFixture.h GUI)
velbano_add_test(tst_help shell/tst_help.cpp shell/ShellFixture.h GUI)
