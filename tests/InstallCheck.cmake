# Installs the build into a scratch prefix and packages it as a .deb, then
# checks that both hold the program, its desktop entry, icon and metainfo, and
# that the package's dependencies were computed from the linked libraries.
file(REMOVE_RECURSE ${WORK_DIR})
set(expected
  bin/torvane
  share/applications/org.torvane.Torvane.desktop
  share/icons/hicolor/scalable/apps/org.torvane.Torvane.svg
  share/metainfo/org.torvane.Torvane.metainfo.xml)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed:\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
foreach(file ${expected})
  if(NOT EXISTS ${WORK_DIR}/prefix/${file})
    message(FATAL_ERROR "cmake --install did not put ${file}")
  endif()
endforeach()

run(${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/package)
file(GLOB debs ${WORK_DIR}/package/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages")
endif()
run(dpkg-deb -c ${debs})
foreach(file ${expected})
  if(NOT output MATCHES "\\./usr/${file}\n")
    message(FATAL_ERROR "the package lacks /usr/${file}:\n${output}")
  endif()
endforeach()
run(dpkg-deb -f ${debs} Depends)
foreach(dependency libqt6widgets6 libjpeg62-turbo libdcmtk17 libc6 qt6-qpa-plugins qt6-image-formats-plugins fonts-arphic-uming)
  if(NOT output MATCHES "${dependency}")
    message(FATAL_ERROR "the package does not depend on ${dependency}: ${output}")
  endif()
endforeach()
