# Runs at install time, after the program and its icon are in the program folder: the database
# when there is none, the command for a terminal and the entry of the application menu.
# VERBANTO_MAKEDB and VERBANTO_SCHEMA_FILE come from the build; VERBANTO_BUILD_DIR is the folder whose
# cmake_install.cmake runs.
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(folder "${CMAKE_INSTALL_PREFIX}/share/gestione-verbanto")

# The person's data: made when there is none; verbanto_makedb leaves an existing file alone. Before
# the install the program ran in the build folder and kept its data there: that file comes along.
set(database "$ENV{DESTDIR}${folder}/orvendale.db3")
set(older "${VERBANTO_BUILD_DIR}/orvendale.db3")
if(EXISTS "${database}")
  message(STATUS "Keeping: ${database}")
elseif(EXISTS "${older}")
  message(STATUS "Carrying the data of the build folder over: ${older} -> ${database}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${folder}")
  file(COPY_FILE "${older}" "${database}" RESULT failed)
  if(failed)
    message(FATAL_ERROR "${older} could not be copied to ${database}: ${failed}")
  endif()
else()
  message(STATUS "Making: ${database}")
endif()
execute_process(COMMAND "${VERBANTO_MAKEDB}" "${VERBANTO_SCHEMA_FILE}" "${database}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "The database ${database} could not be made.")
endif()

message(STATUS "Installing: ${prefix}/bin/gestione-verbanto")
file(MAKE_DIRECTORY "${prefix}/bin")
file(CREATE_LINK "../share/gestione-verbanto/GestioneVerbanto" "${prefix}/bin/gestione-verbanto" SYMBOLIC)

# Exec takes the path in double quotes, where \ " ` $ are escaped and a % is doubled; every value
# then doubles its backslashes.
string(REPLACE "\\" "\\\\" exec "${folder}/GestioneVerbanto")
string(REGEX REPLACE "([\"`$])" "\\\\\\1" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\\" "\\\\" icon "${folder}/gestione-verbanto.png")
set(entry "${prefix}/share/applications/gestione-verbanto.desktop")
message(STATUS "Installing: ${entry}")
file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Gestione Verbanto
Comment=Scadenze e contatti, con i promemoria delle scadenze in arrivo
Exec=\"${exec}\"
Icon=${icon}
Terminal=false
Categories=Office;
StartupWMClass=GestioneVerbanto
")
