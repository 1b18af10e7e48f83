# The German and French translations of every tr() text. lupdate collects the texts from
# the program's sources into the .ts files (`cmake --build build --target update_translations`),
# and lrelease compiles them into build/translations/korvo_<language>.qm with the program.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(KORVO_TS_FILES ${CMAKE_SOURCE_DIR}/translations/korvo_de.ts
                   ${CMAKE_SOURCE_DIR}/translations/korvo_fr.ts)
# Next to the program in the build tree, as the installed program finds them relative to
# itself (see app/translations.cpp).
set_source_files_properties(${KORVO_TS_FILES} PROPERTIES
                            OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/translations)
file(GLOB_RECURSE KORVO_TR_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h
     ${CMAKE_SOURCE_DIR}/controller/*.cpp ${CMAKE_SOURCE_DIR}/controller/*.h
     ${CMAKE_SOURCE_DIR}/views/*.cpp ${CMAKE_SOURCE_DIR}/views/*.h
     ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.h
     ${CMAKE_SOURCE_DIR}/protocol/*.cpp ${CMAKE_SOURCE_DIR}/protocol/*.h)
# Without source locations and obsolete entries, so that a refresh changes the files only
# where the texts changed.
qt_add_translations(korvo TS_FILES ${KORVO_TS_FILES} SOURCES ${KORVO_TR_SOURCES}
                    INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}
                    LUPDATE_OPTIONS -no-obsolete -locations none
                    QM_FILES_OUTPUT_VARIABLE KORVO_QM_FILES)
