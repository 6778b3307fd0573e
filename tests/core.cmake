velbano_add_test(tst_record tst_record.cpp)
velbano_add_test(tst_catalogfile tst_catalogfile.cpp UNPRIVILEGED writeProtectedCatalog)
velbano_add_test(tst_password tst_password.cpp)
velbano_add_test(tst_cataloglist tst_cataloglist.cpp)
velbano_add_test(tst_helptopics tst_helptopics.cpp)

# Two writers and a reader as separate processes on one catalog.
add_executable(sharing_worker sharing/sharing_worker.cpp sharing/SharingCard.h)
target_link_libraries(sharing_worker PRIVATE velbano_core)
velbano_add_test(tst_sharing sharing/tst_sharing.cpp sharing/SharingCard.h)
target_compile_definitions(tst_sharing PRIVATE VELBANO_SHARING_WORKER="$<TARGET_FILE:sharing_worker>")
add_dependencies(tst_sharing sharing_worker)
