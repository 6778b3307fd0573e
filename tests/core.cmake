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

# The manual as an installed program folder holds it, read back with pdftotext;
# cmake and pdftotext are programs of the building machine.
if(NOT CMAKE_CROSSCOMPILING)
    velbano_add_test(tst_manual tst_manual.cpp)
    target_compile_definitions(tst_manual PRIVATE VELBANO_CMAKE="${CMAKE_COMMAND}" VELBANO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    add_dependencies(tst_manual velbano velbano_manual velbano_password_file)
endif()
