velbano_add_test(tst_overview overview/tst_overview.cpp)
velbano_add_test(tst_overviewwindow overview/tst_overviewwindow.cpp GUI)
# Album pages: the cards each choice takes and the window that asks for them.
velbano_add_test(tst_albumwindow overview/tst_albumwindow.cpp GUI)
# Album pages: the photos of chosen cards on A4 pages, read back from PDF.
velbano_add_test(tst_albumpages overview/tst_albumpages.cpp GUI)
