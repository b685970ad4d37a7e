; Cantrel's installer for Windows, made with NSIS on the build machine by
; make_installer.cmake, which defines:
;   VERSION      the program's version (1.2.0)
;   OUTFILE      the installer to write
;   ICON         the program's icon (.ico)
;   LICENCES     the licences' notice, shown before installing
;   FILES        a script that installs the program folder's files
;   UNFILES      a script that removes exactly those files
;
; It installs for the current user, without administrator rights, in
; %LOCALAPPDATA%\Programs\Cantrel (the place Windows itself gives per-user
; programs), and registers everything under HKEY_CURRENT_USER; with
; /AllUsers, started as administrator, for every user, in Program Files and
; under HKEY_LOCAL_MACHINE. It adds Cantrel to the "Open with" list of .KAS
; files and never touches the file type's own program (the karaoke player's
; "elkas" class). Silent: /S; /NOPATH leaves the PATH alone; /D=FOLDER
; (last) installs elsewhere.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include WinMessages.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Cantrel"
!define APP_PATHS "Software\Microsoft\Windows\CurrentVersion\App Paths"
!define CLASSES "Software\Classes"
!define PROGID "Cantrel.KAS"

Name "Cantrel"
Caption "Cantrel ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Cantrel"
; A newer version goes where the older one is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"  ; for the current user
BrandingText "Cantrel ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Cantrel"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Cantrel ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "The Cantrel developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "The Cantrel developers; MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_PAGE_HEADER_TEXT "Licences"
!define MUI_PAGE_HEADER_SUBTEXT "Cantrel, and what it runs on, is free software."
!define MUI_LICENSEPAGE_TEXT_TOP "Cantrel is free software. What it installs, and under which licence:"
!define MUI_LICENSEPAGE_BUTTON "&Next >"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "The full texts are installed with the program, in its licences folder."
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\cantrel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Cantrel"
!insertmacro MUI_PAGE_LICENSE "${LICENCES}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var ToRemove  ; the folder entry the PATH functions look for
Var AllUsers  ; "/AllUsers" when installing for every user, else empty
Var EnvKey  ; where the PATH lives, under SHCTX (HKCU or HKLM)

Section "Cantrel (the window and cantrel-cli)" SecProgram
    SectionIn RO
    ; An installed version, older or the same, goes first, through its own
    ; uninstaller: what it put in place and this one does not are gone, and
    ; the programs list keeps one entry.
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\uninstall.exe"
        DetailPrint "Removing the installed version from $0"
        ; _?= runs it in place, and waits for it.
        ExecWait '"$0\uninstall.exe" /S $AllUsers _?=$0' $1
        ${If} $1 != 0
            MessageBox MB_ICONSTOP|MB_OK "The installed version in $0 could not be removed \
                (its uninstaller ended with $1). Nothing was changed." /SD IDOK
            Abort
        ${EndIf}
        Delete "$0\uninstall.exe"
        RMDir "$0"
    ${EndIf}

    SetOutPath "$INSTDIR"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    SetOutPath "$INSTDIR"  ; the shortcut's working folder
    CreateShortcut "$SMPROGRAMS\Cantrel.lnk" "$INSTDIR\cantrel.exe" "" "$INSTDIR\cantrel.exe" 0 \
        SW_SHOWNORMAL "" "Time-tagged lyrics from karaoke timings"

    ; "Open with" for .KAS files, beside the player: a program id of our
    ; own, listed for the extension, and the program's own entry. The
    ; extension's default program is never written.
    WriteRegStr SHCTX "${CLASSES}\.kas\OpenWithProgids" "${PROGID}" ""
    WriteRegStr SHCTX "${CLASSES}\${PROGID}" "" "KAS karaoke timings"
    WriteRegStr SHCTX "${CLASSES}\${PROGID}\DefaultIcon" "" '"$INSTDIR\cantrel.exe",0'
    WriteRegStr SHCTX "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\cantrel.exe" "%1"'
    WriteRegStr SHCTX "${CLASSES}\Applications\cantrel.exe" "FriendlyAppName" "Cantrel"
    WriteRegStr SHCTX "${CLASSES}\Applications\cantrel.exe\SupportedTypes" ".kas" ""
    WriteRegStr SHCTX "${CLASSES}\Applications\cantrel.exe\DefaultIcon" "" '"$INSTDIR\cantrel.exe",0'
    WriteRegStr SHCTX "${CLASSES}\Applications\cantrel.exe\shell\open\command" "" \
        '"$INSTDIR\cantrel.exe" "%1"'

    ; Run (Win+R) and "start" find the programs by name.
    WriteRegStr SHCTX "${APP_PATHS}\cantrel.exe" "" "$INSTDIR\cantrel.exe"
    WriteRegStr SHCTX "${APP_PATHS}\cantrel-cli.exe" "" "$INSTDIR\cantrel-cli.exe"
    WriteRegStr SHCTX "${APP_PATHS}\cantrel-cli.exe" "Path" "$INSTDIR"

    ; The entry of "Apps" / "Add or remove programs".
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Cantrel"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Cantrel developers"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\cantrel.exe",0'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    ${If} $AllUsers == ""
        WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
        WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    ${Else}
        WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /AllUsers'
        WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
            '"$INSTDIR\uninstall.exe" /S /AllUsers'
    ${EndIf}
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"

    ; Explorer reads file types afresh.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Add cantrel-cli to my PATH (new terminals find it)" SecPath
    StrCpy $ToRemove "$INSTDIR"
    Call AddToPath
SectionEnd

Function .onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/NOPATH" $1
    ${IfNot} ${Errors}
        SectionSetFlags ${SecPath} 0
    ${EndIf}
    ; Whether the folder is the current user's default, seen before the
    ; shell's folders may turn to all users'.
    StrCpy $2 0
    ${If} $INSTDIR == "$LOCALAPPDATA\Programs\Cantrel"
        StrCpy $2 1
    ${EndIf}
    Call ChooseUsers
    ${If} $AllUsers != ""
        ; Program Files, unless the folder was given, or an earlier version
        ; for all users is elsewhere.
        ${If} $2 == 1
            ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
            ${If} $1 != ""
                StrCpy $INSTDIR $1
            ${Else}
                StrCpy $INSTDIR "$PROGRAMFILES64\Cantrel"
            ${EndIf}
        ${EndIf}
    ${EndIf}
FunctionEnd

; For the current user, or with /AllUsers for every user: then the shell's
; folders (Start menu), SHCTX and the PATH are the machine's, which takes an
; administrator.
!macro CHOOSE_USERS un
Function ${un}ChooseUsers
    StrCpy $AllUsers ""
    StrCpy $EnvKey "Environment"
    ${${un}GetParameters} $0
    ClearErrors
    ${${un}GetOptions} $0 "/AllUsers" $1
    ${If} ${Errors}
        Return
    ${EndIf}
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
        MessageBox MB_ICONSTOP|MB_OK "Cantrel is set up for all users only by an administrator: \
            start this program as administrator." /SD IDOK
        SetErrorLevel 740  ; what Windows says of a program that needs elevation
        Quit
    ${EndIf}
    StrCpy $AllUsers "/AllUsers"
    StrCpy $EnvKey "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
    SetShellVarContext all
FunctionEnd
!macroend
!insertmacro CHOOSE_USERS ""
!insertmacro CHOOSE_USERS "un."

Function un.onInit
    Call un.ChooseUsers
FunctionEnd

; The user's PATH, as the registry holds it, with one more folder at its
; end. A PATH longer than NSIS can hold in one string is left as it is
; (cutting it would lose folders), and the installer says so.
Function AddToPath
    ReadRegStr $0 SHCTX "$EnvKey" "Path"
    StrLen $1 $0
    ${If} $1 >= ${NSIS_MAX_STRLEN}
        DetailPrint "Your PATH is too long to change safely; add $INSTDIR to it yourself."
        Return
    ${EndIf}
    ${If} $0 == ""
        StrCpy $0 "$INSTDIR"
    ${Else}
        Push $0
        Call HasFolder
        Pop $3
        ${If} $3 == 1
            DetailPrint "$INSTDIR is on your PATH already"
            Return
        ${EndIf}
        StrCpy $0 "$0;$INSTDIR"
    ${EndIf}
    WriteRegExpandStr SHCTX "$EnvKey" "Path" "$0"
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "AddedToPath" 1
    SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:Environment" /TIMEOUT=5000
    DetailPrint "Added $INSTDIR to your PATH"
FunctionEnd

; Pushes 1 when the PATH on the stack holds $ToRemove (case aside, with or
; without a closing backslash), else 0.
Function HasFolder
    Exch $0
    Push $1
    Push $2
    Push $3
    StrCpy $3 0
    StrCpy $1 0
    ${Do}
        StrCpy $2 $0 1 $1
        ${If} $2 == ";"
        ${OrIf} $2 == ""
            StrCpy $2 $0 $1
            ${If} $2 == $ToRemove
            ${OrIf} $2 == "$ToRemove\"
                StrCpy $3 1
            ${EndIf}
            StrCpy $2 $0 1 $1
            ${If} $2 == ""
                ${Break}
            ${EndIf}
            IntOp $1 $1 + 1
            StrCpy $0 $0 "" $1
            StrCpy $1 0
        ${Else}
            IntOp $1 $1 + 1
        ${EndIf}
    ${Loop}
    StrCpy $0 $3
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

Section "Uninstall"
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    ; Only if empty: files the user put there stay, with their folder.
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\Cantrel.lnk"

    ; The extension's keys go only when nothing else is left in them: the
    ; player, or another program, may keep its own there.
    DeleteRegValue SHCTX "${CLASSES}\.kas\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "${CLASSES}\.kas\OpenWithProgids"
    DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "${CLASSES}\.kas"
    DeleteRegKey SHCTX "${CLASSES}\${PROGID}"
    DeleteRegKey SHCTX "${CLASSES}\Applications\cantrel.exe"
    DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "${CLASSES}\Applications"
    DeleteRegKey SHCTX "${APP_PATHS}\cantrel.exe"
    DeleteRegKey SHCTX "${APP_PATHS}\cantrel-cli.exe"
    DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "${APP_PATHS}"

    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "AddedToPath"
    ${If} $0 == 1
        StrCpy $ToRemove "$INSTDIR"
        Call un.RemoveFromPath
    ${EndIf}
    ; Under Wine (where Linux users run the karaoke player, and Cantrel
    ; with it), the Start menu's shortcut was copied into the desktop's own
    ; menu too; Wine's menu builder removes copies whose shortcut is gone.
    ${If} ${FileExists} "$SYSDIR\winemenubuilder.exe"
        ExecWait '"$SYSDIR\winemenubuilder.exe" -r'
    ${EndIf}

    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    DeleteRegKey /ifnosubkeys /ifnovalues SHCTX \
        "Software\Microsoft\Windows\CurrentVersion\Uninstall"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; The user's PATH without the entries that name $ToRemove; the others stay
; as they were, in their order. Left alone when too long to hold.
Function un.RemoveFromPath
    ReadRegStr $0 SHCTX "$EnvKey" "Path"
    StrLen $1 $0
    ${If} $1 >= ${NSIS_MAX_STRLEN}
        DetailPrint "Your PATH is too long to change safely; remove $ToRemove from it yourself."
        Return
    ${EndIf}
    StrCpy $3 ""  ; the PATH kept
    ${Do}
        ; $2: the entry up to the next ";" (or the end); $0: what follows.
        StrCpy $1 0
        ${Do}
            StrCpy $2 $0 1 $1
            ${If} $2 == ";"
            ${OrIf} $2 == ""
                ${Break}
            ${EndIf}
            IntOp $1 $1 + 1
        ${Loop}
        StrCpy $4 $2  ; what ended the entry
        StrCpy $2 $0 $1
        IntOp $1 $1 + 1
        StrCpy $0 $0 "" $1
        ${If} $2 != $ToRemove
        ${AndIf} $2 != "$ToRemove\"
            ${If} $3 == ""
                StrCpy $3 $2
            ${Else}
                StrCpy $3 "$3;$2"
            ${EndIf}
        ${EndIf}
        ${If} $4 == ""
            ${Break}
        ${EndIf}
    ${Loop}
    ${If} $3 == ""
    ${AndIf} $AllUsers == ""
        DeleteRegValue SHCTX "$EnvKey" "Path"  ; the user had none before
    ${Else}
        WriteRegExpandStr SHCTX "$EnvKey" "Path" "$3"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:Environment" /TIMEOUT=5000
    DetailPrint "Removed $ToRemove from your PATH"
FunctionEnd
