; The VornBAL installer for 64-bit Windows, made by scripts/package-windows.sh:
;   makensis -DVERSAO=1.1.0 -DPALCO=<staged folder> -DLISTAS=<folder> -DSAIDA=<setup.exe> vornbal.nsi
; The staged folder holds the programs and what they load (arquivos.txt); the script
; writes instalar.nsh and remover.nsh into LISTAS, one line per file, so that the
; uninstaller removes exactly what was installed.
;
; The service "vornbal" is registered with sc.exe and set to start by hand: it opens
; no port until a scale is configured in %ProgramData%\VornBAL\vornbal.conf, which
; is the administrator's step, as on Linux.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define CHAVE_REMOVER "Software\Microsoft\Windows\CurrentVersion\Uninstall\VornBAL"
!define SERVICO "vornbal"

Name "VornBAL ${VERSAO}"
OutFile "${SAIDA}"
InstallDir "$PROGRAMFILES64\VornBAL"
InstallDirRegKey HKLM "${CHAVE_REMOVER}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "VornBAL"
  ; The configuration is the machine's, not a user's: %ProgramData%.
  SetShellVarContext all
  !include "${LISTAS}/instalar.nsh"

  ; The example configuration, kept when it is there already (a reinstall keeps the
  ; scales the administrator configured).
  CreateDirectory "$APPDATA\VornBAL"
  SetOverwrite off
  SetOutPath "$APPDATA\VornBAL"
  File "${PALCO}/vornbal.conf"
  SetOverwrite on
  SetOutPath "$INSTDIR"

  CreateDirectory "$SMPROGRAMS\VornBAL"
  CreateShortcut "$SMPROGRAMS\VornBAL\VornBAL.lnk" "$INSTDIR\vornbal-gui.exe"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${CHAVE_REMOVER}" "DisplayName" "VornBAL ${VERSAO}"
  WriteRegStr HKLM "${CHAVE_REMOVER}" "DisplayVersion" "${VERSAO}"
  WriteRegStr HKLM "${CHAVE_REMOVER}" "Publisher" "VornBAL developers"
  WriteRegStr HKLM "${CHAVE_REMOVER}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${CHAVE_REMOVER}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${CHAVE_REMOVER}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${CHAVE_REMOVER}" "NoModify" 1
  WriteRegDWORD HKLM "${CHAVE_REMOVER}" "NoRepair" 1

  ; A reinstall finds the service there: it is made again with this folder.
  nsExec::ExecToLog '"$SYSDIR\sc.exe" stop ${SERVICO}'
  Pop $0
  nsExec::ExecToLog '"$SYSDIR\sc.exe" delete ${SERVICO}'
  Pop $0
  nsExec::ExecToLog '"$SYSDIR\sc.exe" create ${SERVICO} binPath= "\"$INSTDIR\vornbal-serve.exe\" serve --config \"$APPDATA\VornBAL\vornbal.conf\"" start= demand DisplayName= "VornBAL scale service"'
  Pop $0
  StrCmp $0 "0" +2
    Abort "The service could not be registered (sc.exe create ended with $0)."
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  nsExec::ExecToLog '"$SYSDIR\sc.exe" stop ${SERVICO}'
  Pop $0
  nsExec::ExecToLog '"$SYSDIR\sc.exe" delete ${SERVICO}'
  Pop $0
  ; A running service holds its program until it has stopped: wait for it, 10 s at most.
  StrCpy $1 0
  espera:
    Delete "$INSTDIR\vornbal-serve.exe"
    IfFileExists "$INSTDIR\vornbal-serve.exe" 0 parado
    IntOp $1 $1 + 1
    IntCmp $1 20 parado
    Sleep 500
    Goto espera
  parado:
  !include "${LISTAS}/remover.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The configuration, the service's log and whatever relative log names wrote there.
  RMDir /r "$APPDATA\VornBAL"
  Delete "$SMPROGRAMS\VornBAL\VornBAL.lnk"
  RMDir "$SMPROGRAMS\VornBAL"
  DeleteRegKey HKLM "${CHAVE_REMOVER}"
SectionEnd
