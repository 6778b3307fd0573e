velbano_add_test(tst_record storage/tst_record.cpp)
velbano_add_test(tst_catalogfile storage/tst_catalogfile.cpp UNPRIVILEGED writeProtectedCatalog)
velbano_add_test(tst_password app/tst_password.cpp)
velbano_add_test(tst_cataloglist storage/tst_cataloglist.cpp)
velbano_add_test(tst_helptopics app/tst_helptopics.cpp)

# Two writers and a reader as separate processes on one catalog.
add_executable(sharing_worker storage/sharing_worker.cpp storage/SharingCard.h)
target_link_libraries(sharing_worker PRIVATE velbano_core)
velbano_add_test(tst_sharing storage/tst_sharing.cpp storage/SharingCard.h)
target_compile_definitions(tst_sharing PRIVATE VELBANO_SHARING_WORKER="$<TARGET_FILE:sharing_worker>")
add_dependencies(tst_sharing sharing_worker)

# The backup and its restore; crafted archives are made with libzip, and a
# second process holds a catalog's writer lock.
velbano_add_test(tst_backup storage/tst_backup.cpp UNPRIVILEGED unreadableFileLeavesNoFile)
target_include_directories(tst_backup PRIVATE ${LIBZIP_INCLUDE_DIR})
target_link_libraries(tst_backup PRIVATE ${LIBZIP_LIBRARY})
target_compile_definitions(tst_backup PRIVATE VELBANO_SHARING_WORKER="$<TARGET_FILE:sharing_worker>")
add_dependencies(tst_backup sharing_worker)

# The manual as an installed program folder holds it, read back with pdftotext;
# cmake and pdftotext are programs of the building machine.
if(NOT CMAKE_CROSSCOMPILING)
    velbano_add_test(tst_manual app/tst_manual.cpp)
    target_compile_definitions(tst_manual PRIVATE VELBANO_CMAKE="${CMAKE_COMMAND}" VELBANO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    add_dependencies(tst_manual velbano velbano_manual velbano_password_file)
endif()

# A catalog open in a second copy of the program (sharing_worker) while a
# restore runs, or while its file is replaced by hand.
velbano_add_test(tst_catalogpresence storage/tst_catalogpresence.cpp storage/SharingCard.h)
target_compile_definitions(tst_catalogpresence PRIVATE VELBANO_SHARING_WORKER="$<TARGET_FILE:sharing_worker>")
add_dependencies(tst_catalogpresence sharing_worker)

# Pictures read within their limits, and their rows.
velbano_add_test(tst_picturereader storage/tst_picturereader.cpp GUI)
velbano_add_test(tst_picturerows storage/tst_picturerows.cpp GUI)
find_package(ZLIB REQUIRED) # the fixtures' PNG data
target_include_directories(tst_picturerows PRIVATE ${ZLIB_INCLUDE_DIRS})
target_link_libraries(tst_picturerows PRIVATE ${ZLIB_LIBRARIES})
