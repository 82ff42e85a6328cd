# cmake -P: lays out the folder that users unpack and run, from scratch each time, so that
# nothing of an older build stays in it.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/platforms ${FOLDER}/styles ${FOLDER}/licenses)
execute_process(COMMAND ${STRIP} -o ${FOLDER}/nadarimu.exe ${PROGRAM} COMMAND_ERROR_IS_FATAL ANY)
file(COPY ${FILES} ${TRANSLATION} DESTINATION ${FOLDER})
file(COPY ${PLATFORM} DESTINATION ${FOLDER}/platforms)
file(COPY ${STYLE} DESTINATION ${FOLDER}/styles)
# Qt looks for its translations (and nothing else) in the program's own folder.
file(WRITE ${FOLDER}/qt.conf "[Paths]\r\nPrefix=.\r\nTranslations=.\r\n")
file(COPY ${LICENSE} DESTINATION ${FOLDER})
file(GLOB qt_licenses ${QT_LICENSES}/*)
file(COPY ${qt_licenses} DESTINATION ${FOLDER}/licenses)
file(READ ${DOCS}/SOURCE-OFFER.txt offer)
string(CONFIGURE "${offer}" offer @ONLY)
string(REPLACE "\n" "\r\n" offer "${offer}")
file(WRITE ${FOLDER}/SOURCE-OFFER.txt "${offer}")
