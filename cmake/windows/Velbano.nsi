; The Windows installer, made by scripts/windows with NSIS's makensis:
;   makensis -DVERSION=0.1 -DFOLDER=<the program folder> -DSIZE_KB=<its size>
;            -DICON=<Velbano.ico> -DOUTFILE=<Velbano-setup.exe> Velbano.nsi
; FOLDER/../installer-files.nsh and uninstaller-files.nsh list the program's
; own files (scripts/windows writes them from the folder). It installs for
; the user alone, without administrator rights, into a folder the program may
; write (it keeps catalogs, photos and its password file beside itself).
; Installing over an earlier installation replaces the program's own files;
; the password file is written only where there is none; the collector's
; files are never touched, and the uninstaller leaves them where they are.
Unicode true
; 64-bit, as the program is (and Wine here runs 64-bit programs only).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define NAME "Velbano"
!define PUBLISHER "Velbano"
!define UNINSTALLER "Disinstalla Velbano.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velbano"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Velbano"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1040 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1040 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1040 "FileDescription" "Installazione di ${NAME}"
VIAddVersionKey /LANG=1040 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Velbano.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Avvia Velbano"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Italian"

Section "Velbano" SecProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    SetOverwrite on
    !include "${FOLDER}/../installer-files.nsh"
    ; The first-access password: only where the collector has none yet.
    SetOutPath "$INSTDIR"
    SetOverwrite off
    File "${FOLDER}/unins000.dll"
    SetOverwrite on
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    CreateShortCut "$SMPROGRAMS\Velbano.lnk" "$INSTDIR\Velbano.exe" "" "$INSTDIR\Velbano.exe" 0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Velbano.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Collegamento sul desktop" SecDesktop
    CreateShortCut "$DESKTOP\Velbano.lnk" "$INSTDIR\Velbano.exe" "" "$INSTDIR\Velbano.exe" 0
SectionEnd

LangString DESC_Program ${LANG_ITALIAN} "Il programma, la guida e le librerie che usa."
LangString DESC_Desktop ${LANG_ITALIAN} "Un collegamento a Velbano sul desktop."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} $(DESC_Program)
    !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} $(DESC_Desktop)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
    !include "${FOLDER}/../uninstaller-files.nsh"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Velbano.lnk"
    Delete "$DESKTOP\Velbano.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    IfFileExists "$INSTDIR\*.*" 0 +2
    MessageBox MB_OK|MB_ICONINFORMATION "Velbano è stato disinstallato.$\r$\n$\r$\nI cataloghi, le foto, gli allegati, il file di esportazione e il file delle password restano dove erano, nella cartella:$\r$\n$INSTDIR" /SD IDOK
SectionEnd
