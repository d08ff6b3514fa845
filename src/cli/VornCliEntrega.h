#pragma once
// `vornbal serve`: the service is a program of its own (vornbal-serve), so that the
// other commands never load its HTTP engine, Qt Network or the MQTT client.

// Replaces this process with the service program, the command line unchanged: the
// pid, the arguments and the signals a supervisor sees stay those of `vornbal serve`.
// The program is looked up beside the running executable only (where it is installed
// relative to vornbal, or next to it in the build tree), never on PATH or through the
// environment.  Returns only when it cannot run, having said why: exit code 1.
int EntregarAoServico(char** argv);
