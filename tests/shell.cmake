velbano_add_test(tst_login shell/tst_login.cpp shell/ShellFixture.h GUI)
