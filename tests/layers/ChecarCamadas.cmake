# Each layer compiles only what sits below it: an include of a layer above (or of a sibling subsystem)
# must fail as a missing file, with the layer's own include path; an include downward must compile.
# Run by ctest with the compiler and, per layer, its include directories joined by "|".
set(casos
  # layer            header                              expected
  "rukFramework      base/JobCadastro.h                  recusado"
  "rukFramework      suite/ControleEstab.h               recusado"
  "rukFramework      launcher/app/Demo.h                 recusado"
  "rukFramework      db/Connection.h                     aceito"
  "rukSuite          base/RukServicos.h                  recusado"
  "rukSuite          assets/nRukDMRUKBEM.h               recusado"
  "rukSuite          suite/nOrqDMEmpresa.h               aceito"
  "rukBase           assets/nRukDMRUKBEM.h               recusado"
  "rukBase           launcher/app/Demo.h                 recusado"
  "rukBase           suite/ControleEstab.h               aceito"
  "rukMovements      assets/nRukDMRUKBEM.h               recusado"
  "rukMovements      gui/FrmMain.h                       recusado"
  "rukMovements      base/RukAcoes.h                     aceito"
  "rukLegacyCharges  assets/nRukDMRUKBEM.h               recusado"
  "rukLegacyCharges  legacy/charges/EncargoItem.h        aceito"
  "rukApp            gui/FrmMain.h                       recusado"
  "rukApp            assets/nRukDMRUKBEM.h               aceito"
  "nRukGui           launcher/nRukSMenu.h                recusado"
  "nRukGui           core/Utils.h                        aceito")

set(falhas 0)
foreach(caso ${casos})
  string(REGEX REPLACE " +" ";" campos "${caso}")
  list(GET campos 0 camada)
  list(GET campos 1 cabecalho)
  list(GET campos 2 esperado)
  # A refused header that does not exist would pass for the wrong reason.
  if(NOT EXISTS ${FONTES}/${cabecalho} AND NOT EXISTS ${FONTES}/framework/${cabecalho})
    message(SEND_ERROR "${camada}: ${cabecalho} não existe em src/")
    math(EXPR falhas "${falhas} + 1")
    continue()
  endif()
  string(REPLACE "|" ";" dirs "${INCLUDES_${camada}}")
  set(flags)
  foreach(d ${dirs})
    list(APPEND flags "-I${d}")
  endforeach()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/camada_${camada}.cpp "#include \"${cabecalho}\"\n")
  execute_process(COMMAND ${COMPILADOR} -std=c++20 -fPIC -fsyntax-only ${flags} ${CMAKE_CURRENT_BINARY_DIR}/camada_${camada}.cpp
                  RESULT_VARIABLE r OUTPUT_VARIABLE saida ERROR_VARIABLE saida)
  if(esperado STREQUAL "aceito" AND NOT r EQUAL 0)
    message(SEND_ERROR "${camada} deveria incluir ${cabecalho}:\n${saida}")
    math(EXPR falhas "${falhas} + 1")
  elseif(esperado STREQUAL "recusado" AND (r EQUAL 0 OR NOT saida MATCHES "${cabecalho}: No such file or directory|'${cabecalho}' file not found"))
    message(SEND_ERROR "${camada} não deveria incluir ${cabecalho} (resultado ${r}):\n${saida}")
    math(EXPR falhas "${falhas} + 1")
  else()
    message(STATUS "${camada} ${cabecalho}: ${esperado}")
  endif()
endforeach()
if(falhas GREATER 0)
  message(FATAL_ERROR "${falhas} caso(s) das camadas falharam")
endif()
