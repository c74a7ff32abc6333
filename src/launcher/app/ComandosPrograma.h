#pragma once
// The program's own commands of the job runner, which read what the subsystems keep: demo (the
// demonstration company), jobs and run-job (the registered jobs).
namespace LinhaComando {

// Adds them to the command table after the framework's (registrarComandosPadrao).
void registrarComandosPrograma();

}  // namespace LinhaComando
