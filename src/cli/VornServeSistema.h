#pragma once
// How the service program runs as each system runs its services
// (VornServeSistemaLinux.cpp, VornServeSistemaWindows.cpp).
//
// Linux: the process takes the name it was started under and runs `servir`; systemd
// (or the shell) starts it and stops it with SIGTERM.
// Windows: started by the service manager, it runs `servir` as the service: its
// working folder and its messages go to %ProgramData%\VornBAL (vornbal-serve.log),
// the manager's stop ends it as the console's Ctrl+C does, and `servir`'s exit code
// is the service's own.  Started from a console (the manager answers 1063), it runs
// `servir` there as on Linux.
int ServirNoSistema(int argc, char** argv, int (*servir)(int argc, char** argv));
