# Installation beyond the program and its icon (src/app installs bin/vantorix-ostrelo and
# share/vantorix-ostrelo/robo.ico), and the packages:
#   Linux:   the desktop entry, hicolor PNG icons, and a .deb through CPack (cpack -G DEB).
#   Windows: a `deploy` target that gathers the program, its icon and the Qt run-time into
#            <build>/deploy/vantorix-ostrelo (windeployqt on Windows; cmake/VoWindowsPackage.cmake
#            in the mingw-w64 cross build, which also makes the NSIS installer), and a ZIP.
include(GNUInstallDirs)

set(_vo_icon ${PROJECT_SOURCE_DIR}/resources/robo.ico)
set(_vo_pkg_dir ${PROJECT_SOURCE_DIR}/packaging)

if(NOT WIN32)
    install(FILES ${_vo_pkg_dir}/linux/vantorix-ostrelo.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

    # The theme icons are drawn from the .ico at build time by a small Qt tool.
    if(NOT CMAKE_CROSSCOMPILING)
        find_package(Qt6 6.4 REQUIRED COMPONENTS Gui)
        add_executable(vo_ico_to_png ${_vo_pkg_dir}/ico_to_png.cpp)
        target_link_libraries(vo_ico_to_png PRIVATE Qt6::Gui)
        vo_warnings(vo_ico_to_png)

        set(_vo_icon_sizes 16 24 32 48 64 128 256)
        set(_vo_hicolor ${CMAKE_BINARY_DIR}/packaging/icons/hicolor)
        set(_vo_pngs)
        foreach(n ${_vo_icon_sizes})
            list(APPEND _vo_pngs ${_vo_hicolor}/${n}x${n}/apps/vantorix-ostrelo.png)
        endforeach()
        add_custom_command(OUTPUT ${_vo_pngs}
            COMMAND vo_ico_to_png ${_vo_icon} ${_vo_hicolor} ${_vo_icon_sizes}
            DEPENDS vo_ico_to_png ${_vo_icon}
            COMMENT "Theme icons from robo.ico"
            VERBATIM)
        add_custom_target(vo_icon_pngs ALL DEPENDS ${_vo_pngs})
        install(DIRECTORY ${_vo_hicolor} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
    endif()
endif()

if(WIN32 AND TARGET vantorix-ostrelo AND CMAKE_CROSSCOMPILING)
    include(VoWindowsPackage)
elseif(WIN32 AND TARGET vantorix-ostrelo)
    get_target_property(_vo_qmake Qt6::qmake IMPORTED_LOCATION)
    if(_vo_qmake)
        get_filename_component(_vo_qt_bin ${_vo_qmake} DIRECTORY)
    endif()
    find_program(VO_WINDEPLOYQT windeployqt HINTS ${_vo_qt_bin})
    set(_vo_deploy_dir ${CMAKE_BINARY_DIR}/deploy/vantorix-ostrelo)
    set(_vo_windeployqt_args --translations pt_BR --no-system-d3d-compiler --no-opengl-sw
        --compiler-runtime)
    if(VO_WINDEPLOYQT)
        # The icon goes beside the executable, where the program looks first.
        add_custom_target(deploy
            COMMAND ${CMAKE_COMMAND} -E rm -rf ${_vo_deploy_dir}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${_vo_deploy_dir}
            COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vantorix-ostrelo> ${_vo_deploy_dir}
            COMMAND ${CMAKE_COMMAND} -E copy ${_vo_icon} ${_vo_deploy_dir}
            COMMAND ${VO_WINDEPLOYQT} $<IF:$<CONFIG:Debug>,--debug,--release>
                    ${_vo_windeployqt_args} ${_vo_deploy_dir}/$<TARGET_FILE_NAME:vantorix-ostrelo>
            DEPENDS vantorix-ostrelo
            COMMENT "Deployable folder in ${_vo_deploy_dir}"
            VERBATIM)
        # `cmake --install` (and so the ZIP) gets the same run-time beside the installed program.
        install(FILES ${_vo_icon} DESTINATION ${CMAKE_INSTALL_BINDIR})
        install(CODE "execute_process(COMMAND \"${VO_WINDEPLOYQT}\" --release ${_vo_windeployqt_args}
                      \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vantorix-ostrelo.exe\"
                      RESULT_VARIABLE rc)
                      if(NOT rc EQUAL 0)
                          message(FATAL_ERROR \"windeployqt failed: \${rc}\")
                      endif()")
    else()
        message(WARNING "windeployqt not found: no deploy target (add Qt's bin folder to PATH)")
    endif()
endif()

# Packages.
set(CPACK_PACKAGE_NAME vantorix-ostrelo)
set(CPACK_PACKAGE_VENDOR "Vantorix")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Macro recorder: records, edits and replays mouse and keyboard input")
set(CPACK_PACKAGE_HOMEPAGE_URL ${VO_SITE_URL})
set(CPACK_PACKAGE_CONTACT "Vantorix <suporte@vantorix.example>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Vantorix Ostrelo Pro")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/" "/\\\\.cache/")
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # Depends comes from the libraries the program links (dpkg-shlibdeps); Qt's xcb platform
    # plugin ships in libqt6gui6. The fonts cover the symbols and emoji of the interface; Qt's
    # Portuguese texts come from qt6-translations-l10n.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
        "qt6-translations-l10n, fonts-noto-core, fonts-noto-color-emoji, fonts-droid-fallback")
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
        "Records mouse and keyboard input system-wide as a timed list of events,\n"
        "lets the user edit the list, replays it through synthesised input and keeps\n"
        "macros in JSON files. Needs an X11 session (or XWayland).")
    string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
endif()
include(CPack)
