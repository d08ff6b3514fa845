# Writes a help2man include file holding every command's own --help (without the
# table of exit codes, which the page carries once), so that `man vornbal`
# documents each command's options too.
#   cmake -DPROGRAMA=path/to/vornbal -DSAIDA=file -P ManualComandos.cmake
execute_process(COMMAND ${PROGRAMA} --help OUTPUT_VARIABLE ajuda COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "Commands:\n(  [^\n]*\n)+" lista "${ajuda}")
string(REGEX MATCHALL "\n  [a-z]+" comandos "${lista}")
set(texto "[COMMANDS IN DETAIL]\n")
foreach(comando ${comandos})
  string(STRIP "${comando}" comando)
  execute_process(COMMAND ${PROGRAMA} ${comando} --help OUTPUT_VARIABLE ajuda_comando COMMAND_ERROR_IS_FATAL ANY)
  # The table of exit codes ends every --help; the page states it once.
  string(FIND "${ajuda_comando}" "Exit codes:\n" tabela)
  if(tabela GREATER -1)
    string(SUBSTRING "${ajuda_comando}" 0 ${tabela} ajuda_comando)
    string(REGEX REPLACE "\n+$" "\n" ajuda_comando "${ajuda_comando}")
  endif()
  # The text goes verbatim: backslashes and lines starting with a roff control
  # character are escaped.
  string(REPLACE "\\" "\\e" ajuda_comando "${ajuda_comando}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" ajuda_comando "${ajuda_comando}")
  string(APPEND texto ".SS \"vornbal ${comando}\"\n.nf\n${ajuda_comando}.fi\n")
endforeach()
file(WRITE ${SAIDA} "${texto}")
