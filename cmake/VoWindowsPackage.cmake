# The Windows program as a user gets it, made by the mingw-w64 cross build:
#   deploy            <build>/deploy/vantorix-ostrelo: the program, its icon, the DLLs it loads
#                     (Qt, the C++ run-time), the Qt plugins it needs and Qt's pt_BR texts.
#                     Built with the program, so the tests run the folder a user would.
#   windows-packages  <build>/vantorix-ostrelo-3.0-setup.exe (NSIS installer, needs makensis)
#                     and <build>/vantorix-ostrelo-3.0-win64.zip (the portable folder).
find_program(VO_MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
find_program(VO_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)

set(VO_DEPLOY_DIR ${CMAKE_BINARY_DIR}/deploy/vantorix-ostrelo)
set(_vo_deploy_list ${CMAKE_BINARY_DIR}/deploy/deploy-files.txt)
# Only what the program loads: the platform plugin, and the .ico reader for the window icon.
# Widgets' Fusion style is built in, so no style plugin is needed.
set(_vo_plugins platforms/qwindows.dll imageformats/qico.dll)
# Qt's own dialog and button texts in Brazilian Portuguese (the .qm files work on any platform).
set(_vo_qm_dir /usr/share/qt6/translations)
set(_vo_translations ${_vo_qm_dir}/qtbase_pt_BR.qm)

set(_vo_search ${VO_MINGW_RUNTIME_DIRS} ${VO_QT_MINGW_PREFIX}/bin)
add_custom_command(OUTPUT ${_vo_deploy_list}
    COMMAND ${CMAKE_COMMAND}
            -DEXE=$<TARGET_FILE:vantorix-ostrelo> -DOUT=${VO_DEPLOY_DIR}
            "-DSEARCH=${_vo_search}" -DPLUGINS=${VO_QT_MINGW_PREFIX}/plugins
            "-DPLUGIN_LIST=${_vo_plugins}" -DEXTRA=${_vo_icon}
            "-DTRANSLATIONS=${_vo_translations}"
            -DOBJDUMP=${VO_MINGW_OBJDUMP} -DSTRIP=${VO_MINGW_STRIP}
            -P ${PROJECT_SOURCE_DIR}/cmake/VoDeployWindows.cmake
    DEPENDS vantorix-ostrelo ${PROJECT_SOURCE_DIR}/cmake/VoDeployWindows.cmake ${_vo_icon}
    COMMENT "Deployable folder in ${VO_DEPLOY_DIR}"
    VERBATIM)
add_custom_target(deploy ALL DEPENDS ${_vo_deploy_list})

set(_vo_base vantorix-ostrelo-${PROJECT_VERSION})
set(VO_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${_vo_base}-win64.zip)
set(VO_WINDOWS_SETUP ${CMAKE_BINARY_DIR}/${_vo_base}-setup.exe)
find_program(VO_MAKENSIS makensis)
set(_vo_package_outputs ${VO_WINDOWS_ZIP})
set(_vo_package_commands
    COMMAND ${CMAKE_COMMAND} -E rm -f ${VO_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/deploy
            ${CMAKE_COMMAND} -E tar cf ${VO_WINDOWS_ZIP} --format=zip vantorix-ostrelo)
if(VO_MAKENSIS)
    list(APPEND _vo_package_outputs ${VO_WINDOWS_SETUP})
    list(APPEND _vo_package_commands
        COMMAND ${VO_MAKENSIS} -V2 -INPUTCHARSET UTF8
                -DVERSION=${PROJECT_VERSION} -DSOURCE=${VO_DEPLOY_DIR}
                -DOUTFILE=${VO_WINDOWS_SETUP} -DICON=${_vo_icon}
                ${_vo_pkg_dir}/windows/installer.nsi)
else()
    message(STATUS "makensis not found: windows-packages makes only the ZIP (apt install nsis)")
endif()
add_custom_command(OUTPUT ${_vo_package_outputs}
    ${_vo_package_commands}
    DEPENDS ${_vo_deploy_list} ${_vo_pkg_dir}/windows/installer.nsi
    COMMENT "Windows installer and portable ZIP"
    VERBATIM)
add_custom_target(windows-packages DEPENDS ${_vo_package_outputs})
