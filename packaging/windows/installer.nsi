; The Windows installer: makensis -DVERSION=3.0 -DSOURCE=<deploy folder> -DOUTFILE=<setup.exe>
;                                  -DICON=<robo.ico> installer.nsi
; (cmake --build <mingw build> --target windows-packages runs it). Installs for every user into
; Program Files, adds a Start menu entry, and registers the uninstaller in "Apps & features".
; Silent with /S, both ways. Neither goes on while the installed program runs: interactive, a
; Retry/Cancel box; silent, exit code 2 with nothing changed.
; A 64-bit installer, like the program: it needs no 32-bit subsystem (nor Wine's wine32).
Target amd64-unicode
!include "MUI2.nsh"
!include "LogicLib.nsh"

!define APP_NAME "Vantorix Ostrelo Pro"
!define APP_EXE "vantorix-ostrelo.exe"
!define APP_PUBLISHER "Vantorix"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VantorixOstreloPro"

Name "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP_NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "${APP_NAME} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1046 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=1046 "CompanyName" "${APP_PUBLISHER}"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador do ${APP_NAME}"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "LegalCopyright" "© ${APP_PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsUser

!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"
!include "${SOURCE}\..\deploy-uninstall.nsh"

LangString RunningText 1046 "O ${APP_NAME} está aberto. Feche-o e clique em Tentar novamente, ou em Cancelar para sair sem alterar nada."
LangString UninstallFailedText 1046 "A desinstalação não foi concluída: alguns arquivos do ${APP_NAME} em $INSTDIR não puderam ser removidos (estão em uso?). O programa continua instalado; feche o que estiver usando esses arquivos e desinstale de novo."

; $R0 = 1 when the program in $INSTDIR runs (in any session the installer can see), else 0.
; First the process list: a process whose image is this folder's program. Then the program file
; itself: Windows refuses write access to a running program's file (a sharing violation), which
; also covers a copy the list could not name.
!macro IS_RUNNING un
Function ${un}IsRunning
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    Push $6
    StrCpy $R0 0
    System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r1'  ; TH32CS_SNAPPROCESS
    ${If} $1 P<> -1
        ; PROCESSENTRY32W (568 bytes): th32ProcessID at 8, szExeFile at 44.
        System::Alloc 568
        Pop $2
        System::Call '*$2(i 568)'
        System::Call 'kernel32::Process32FirstW(p r1, p r2) i .r3'
        ${DoWhile} $3 <> 0
            IntPtrOp $4 $2 + 44
            System::Call '*$4(&w260 .r5)'
            ${If} $5 == "${APP_EXE}"
                IntPtrOp $4 $2 + 8
                System::Call '*$4(i .r5)'
                ; PROCESS_QUERY_LIMITED_INFORMATION
                System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r5) p .r4'
                ${If} $4 P<> 0
                    StrCpy $6 ""
                    System::Call 'kernel32::QueryFullProcessImageNameW(p r4, i 0, w .r6, *i ${NSIS_MAX_STRLEN})'
                    System::Call 'kernel32::CloseHandle(p r4)'
                    ${If} $6 == "$INSTDIR\${APP_EXE}"
                        StrCpy $R0 1
                    ${EndIf}
                ${EndIf}
            ${EndIf}
            ${If} $R0 = 1
                StrCpy $3 0
            ${Else}
                System::Call 'kernel32::Process32NextW(p r1, p r2) i .r3'
            ${EndIf}
        ${Loop}
        System::Free $2
        System::Call 'kernel32::CloseHandle(p r1)'
    ${EndIf}
    ${If} $R0 = 0
    ${AndIf} ${FileExists} "$INSTDIR\${APP_EXE}"
        ; GENERIC_WRITE, shared with everyone, OPEN_EXISTING: only a running image says no.
        System::Call 'kernel32::CreateFileW(w "$INSTDIR\${APP_EXE}", i 0x40000000, i 7, p 0, i 3, i 0, p 0) p .r1 ?e'
        Pop $2
        ${If} $1 P= -1
            ${If} $2 = 32  ; ERROR_SHARING_VIOLATION
                StrCpy $R0 1
            ${EndIf}
        ${Else}
            System::Call 'kernel32::CloseHandle(p r1)'
        ${EndIf}
    ${EndIf}
    Pop $6
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
FunctionEnd

; Asks to close the program while it runs; $R0 = 1 when the user gave up (silent: at once).
Function ${un}AskToClose
    ${Do}
        Call ${un}IsRunning
        ${If} $R0 = 0
            Return
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION|MB_TOPMOST "$(RunningText)" /SD IDCANCEL IDRETRY +2
        Return
    ${Loop}
FunctionEnd
!macroend
!insertmacro IS_RUNNING ""
!insertmacro IS_RUNNING "un."

; An upgrade over a copy that runs would leave a mix of old and new files.
Function .onInit
    Call AskToClose
    ${If} $R0 = 1
        SetErrorLevel 2
        Quit
    ${EndIf}
FunctionEnd

Function DirectoryLeave
    Call AskToClose
    ${If} $R0 = 1
        SetErrorLevel 2
        Quit
    ${EndIf}
FunctionEnd

; The installer runs elevated; the program must not. Explorer (already running as the signed-in
; user) starts it with the user's own rights.
Function RunAsUser
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\${APP_EXE}"'
FunctionEnd

Function un.onInit
    Call un.AskToClose
    ${If} $R0 = 1
        SetErrorLevel 2
        Quit
    ${EndIf}
FunctionEnd

Section "Programa" SecMain
    SectionIn RO
    SetShellVarContext all
    ; The program may have been started since the folder was chosen.
    Call AskToClose
    ${If} $R0 = 1
        SetErrorLevel 2
        Abort "$(RunningText)"
    ${EndIf}
    SetOutPath "$INSTDIR"
    File /r "${SOURCE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; Started from the menu, the program's working folder is the profile of whoever starts it (left
    ; for Windows to expand), not Program Files, where a user cannot write.
    StrCpy $OUTDIR "%USERPROFILE%"
    CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\robo.ico" 0
    StrCpy $OUTDIR "$INSTDIR"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${APP_PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${APP_EXE},0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize ${SecMain} $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer put there and nothing else: the user's macros and settings live
; elsewhere, and a folder the user added files to is left in place. When a file it owns cannot be
; removed (in use), it says so, exits with 2 and keeps the menu entry, the registration and
; itself, so it can be run again.
Section "Uninstall"
    SetShellVarContext all
    Call un.AskToClose
    ${If} $R0 = 1
        SetErrorLevel 2
        Abort "$(RunningText)"
    ${EndIf}
    ClearErrors
    !insertmacro VO_DELETE_FILES
    ; Delete sets the error flag for a file that is there and stays (not for one already gone).
    ${If} ${Errors}
        DetailPrint "$(UninstallFailedText)"
        MessageBox MB_OK|MB_ICONSTOP "$(UninstallFailedText)" /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    !insertmacro VO_REMOVE_FOLDERS
    Delete "$SMPROGRAMS\${APP_NAME}.lnk"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
