velbano_add_test(tst_searchscan search/tst_searchscan.cpp)
velbano_add_test(tst_searchwindows search/tst_searchwindows.cpp GUI UNPRIVILEGED writeProtectedCatalog)
velbano_add_test(tst_searchread search/tst_searchread.cpp)
velbano_add_test(tst_overview search/tst_overview.cpp)
velbano_add_test(tst_overviewwindow search/tst_overviewwindow.cpp GUI)
# Album pages: the cards each choice takes and the window that asks for them.
velbano_add_test(tst_albumwindow search/tst_albumwindow.cpp GUI)
velbano_add_test(tst_wantlistrows search/tst_wantlistrows.cpp)
