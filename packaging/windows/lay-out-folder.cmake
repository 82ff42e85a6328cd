# cmake -P: lays out the folder that users unpack and run, from scratch each time, so that
# nothing of an older build stays in it.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/platforms ${FOLDER}/styles ${FOLDER}/licenses)
# strip writes a new PE time stamp, the time it runs, unless SOURCE_DATE_EPOCH gives one: 0, as
# the linker leaves it (--no-insert-timestamp), so that a rebuild gives the same bytes.
set(ENV{SOURCE_DATE_EPOCH} 0)
execute_process(COMMAND ${STRIP} -o ${FOLDER}/nadarimu.exe ${PROGRAM} COMMAND_ERROR_IS_FATAL ANY)
# The DLLs without their symbol tables: the mingw runtime alone is 24 MB with them.
function(copy_stripped source folder)
  get_filename_component(name ${source} NAME)
  execute_process(COMMAND ${STRIP} --strip-unneeded -o ${folder}/${name} ${source} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
foreach(dll ${FILES})
  copy_stripped(${dll} ${FOLDER})
endforeach()
copy_stripped(${PLATFORM} ${FOLDER}/platforms)
copy_stripped(${STYLE} ${FOLDER}/styles)
file(COPY ${TRANSLATION} DESTINATION ${FOLDER})
# Qt looks for its translations (and nothing else) in the program's own folder.
file(WRITE ${FOLDER}/qt.conf "[Paths]\r\nPrefix=.\r\nTranslations=.\r\n")

# Every text a user may open: a .txt name, and UTF-8 with a byte order mark and CR LF, which
# Notepad shows right. The templates of this folder get the version numbers filled in.
string(ASCII 239 187 191 bom)
function(write_text source destination)
  file(READ "${source}" text)
  if(source MATCHES "^${DOCS}/")
    string(CONFIGURE "${text}" text @ONLY)
  endif()
  string(REGEX REPLACE "^${bom}" "" text "${text}")
  string(REPLACE "\r\n" "\n" text "${text}")
  if(NOT text MATCHES "\n$")
    string(APPEND text "\n") # Debian's notices may end without one
  endif()
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${FOLDER}/${destination}" "${bom}${text}")
endfunction()
write_text(${LICENSE} LICENSE.txt)
write_text(${DOCS}/SOURCE-OFFER.txt SOURCE-OFFER.txt)
write_text(${DOCS}/はじめにお読みください.txt はじめにお読みください.txt)
foreach(name GPL-3.0-only LGPL-3.0-only)
  write_text(${QT_LICENSES}/${name}.txt licenses/${name}.txt)
endforeach()
write_text(${QT_LICENSES}/debian-copyright licenses/qt6-base-copyright.txt)
# uchardet, linked into nadarimu.exe: Debian's notice, and the full texts of the licences it
# may be used under, as Debian keeps them.
write_text(${UCHARDET_LICENSES}/uchardet-copyright licenses/uchardet-copyright.txt)
foreach(name MPL-1.1 GPL-2 LGPL-2.1)
  write_text(/usr/share/common-licenses/${name} licenses/${name}.txt)
endforeach()
# Qt's Japanese texts (GPL 3 with the Qt exception; the GPL's text is Qt's GPL-3.0-only.txt).
write_text(/usr/share/doc/${TRANSLATION_PACKAGE}/copyright licenses/${TRANSLATION_PACKAGE}-copyright.txt)
# The mingw runtime's notices, as Debian ships them with the packages the DLLs come from.
foreach(package ${RUNTIME_PACKAGES})
  write_text(/usr/share/doc/${package}/copyright licenses/${package}-copyright.txt)
endforeach()
