/*
 * vornbalc.h: the VornBAL scale component for programs in any language.
 *
 * The library is libvornbalc.so.1 on Linux (pkg-config vornbalc) and vornbalc.dll on
 * Windows.  It holds its own copy of the component, so a program that uses it needs no
 * Qt, no C++ compiler and no event loop of its own.
 *
 * Handles.  VornBAL_Criar gives a handle to one scale component (TVornBAL).  Every call
 * checks the handle against the library's table: a null handle, one already freed or
 * one never made is refused with VORNBAL_ERRO_HANDLE, never a crash.  A freed handle
 * is never given out again.
 *
 * Results.  Every function returns an int: VORNBAL_OK (0) or a value of at least 0 on
 * success, a negative VORNBAL_ERRO_* on failure.  The text of the last failure on a
 * handle is VornBAL_Mensagem(handle, ...); a failure with no valid handle (a null or
 * freed handle, VornBAL_Criar, the lists) leaves its text for the calling thread, as
 * VornBAL_Mensagem(NULL, ...).  The component's own messages come as it writes them,
 * in Portuguese ("Não é possível mudar o Modelo com VornBAL Ativo"); a port that cannot
 * be opened names the port, the cause and the remedy.  A success leaves the text of the
 * last failure as it was.  Nothing the component raises ever leaves the library.
 *
 * Memory.  The library never hands out memory of its own to free.  A function that
 * fills a buffer takes the buffer and its size in bytes, and returns the size the value
 * needs: for a text, its length in bytes plus the terminating NUL; for bytes, their
 * count.  When the size given is smaller, the buffer gets an empty text (bytes: nothing)
 * and the call still returns the size needed, so that a buffer of that size gets it.  A
 * NULL buffer with size 0 asks for the size alone.
 *
 * Text is UTF-8, given and returned: a text given that is not (a name in the host's
 * ANSI code page) is refused with VORNBAL_ERRO_ARGUMENTO.  A reply's bytes are bytes:
 * they may hold NUL and bytes of 80h and above.
 *
 * Threads.  Each handle has a thread of its own, started by VornBAL_Criar and ended by
 * VornBAL_Liberar, on which the component lives: its monitor timer ticks there, and
 * every call on the handle runs there, one at a time, whichever thread made it (a call
 * waits for the one before it, and for a callback in progress).  Calls on different
 * handles run side by side.  The callback given to VornBAL_SetOnLePeso is called on that
 * thread, the handle's own, and no other, also when the host is a Qt program: a host
 * that shows a reading in a window passes it to its window's thread itself (a queued
 * call, PostMessage, TThread.Queue, Control.BeginInvoke, Platform.runLater).
 *
 * Qt.  The component needs Qt's application object for its events.  In a program
 * without one, the first VornBAL_Criar makes one, on a thread of the library's own that
 * only runs its loop (the C library's locale is left as the host had it); that thread
 * ends with the last handle freed.  A program that ends with handles still open ends at
 * once, with its own exit code: the library waits for none of its threads then, and the
 * system closes the handles' ports and logs (free them first to have each port
 * deactivated as VornBAL_Liberar does).  A program that unloads the library and goes on
 * (FreeLibrary, dlclose) frees every handle first: their threads run the library's code.
 * A Qt program
 * makes its QCoreApplication before its first VornBAL_Criar (a program has one, and the
 * library then uses it); its loop need not run, and nothing is ever called on it.
 *
 * Callbacks.  A callback is never called again while it runs, nor for the reads it
 * makes itself, nor for reads on demand.  A call made from inside the callback on its
 * own handle runs at once: a callback that stops monitoring or deactivates the
 * component is obeyed before the next tick.  A callback must not wait for a thread that
 * is itself waiting in a call on the same handle (that thread waits for the callback):
 * post, do not wait.  VornBAL_Liberar cannot be called from inside a callback of its own
 * handle.
 */
#ifndef VORNBALC_H
#define VORNBALC_H

#include <stdint.h>

/* The calling convention of every function and of the callback: stdcall on 32-bit
 * Windows (the Windows API's own, Delphi's stdcall and the default of .NET's P/Invoke);
 * x64 Windows and Linux have a single convention. */
#if defined(_WIN32)
#define VORNBAL_CALL __stdcall
#if defined(VORNBALC_CONSTRUCAO)
#define VORNBAL_API __declspec(dllexport)
#else
#define VORNBAL_API __declspec(dllimport)
#endif
#else
#define VORNBAL_CALL
#define VORNBAL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Results ---------------------------------------------------------------------- */
#define VORNBAL_OK 0
/* A null handle, one freed, or one never made. */
#define VORNBAL_ERRO_HANDLE (-1)
/* A null pointer or negative size where a value is needed, a text that is not UTF-8, a
 * model that does not exist, a call that cannot be made from where it is. */
#define VORNBAL_ERRO_ARGUMENTO (-2)
/* The component refused: its message says why. */
#define VORNBAL_ERRO_COMPONENTE (-3)
/* The port failed: its message names it, the cause and the remedy. */
#define VORNBAL_ERRO_PORTA (-4)
/* Out of memory, or a thread that could not start. */
#define VORNBAL_ERRO_INTERNO (-5)

/* ---- The reading record ----------------------------------------------------------- */
/* Status of a reading (VornBALLeitura.estado). */
#define VORNBAL_ESTAVEL 0        /* a weight: peso holds it */
#define VORNBAL_INSTAVEL 1       /* code -1: the weight is still moving */
#define VORNBAL_ZERO 2           /* code 0: nothing on the scale, or no answer in time */
#define VORNBAL_ABAIXO_DE_ZERO 3 /* code -2 */
#define VORNBAL_SOBREPESO 4      /* code -10: above the scale's capacity */
#define VORNBAL_ERRO 5           /* code -9: no answer, a read error, or a reply the model does not read */
#define VORNBAL_OFFLINE 6        /* no reading yet */

/* Why a reading is VORNBAL_ERRO, when the record knows (VornBALLeitura.detalhe). */
#define VORNBAL_DETALHE_NENHUM 0
#define VORNBAL_DETALHE_NAO_RECONHECIDA 1 /* a reply without the shape of the model's frames */
#define VORNBAL_DETALHE_SEM_RESPOSTA 2    /* nothing came */

/* One reading.  A reply that lacks the shape of the model's frames is VORNBAL_ERRO,
 * whatever code the model's rules gave it: line noise never reads as an empty scale.
 * The fields fall on the same offsets under every compiler and both word sizes. */
typedef struct VornBALLeitura {
    int32_t estado;  /* VORNBAL_ESTAVEL ... */
    int32_t detalhe; /* VORNBAL_DETALHE_* */
    double peso;     /* kilograms when estado is VORNBAL_ESTAVEL, else 0 */
    double codigo;   /* what the read returned: the weight or a weight code (-1, -2, -9, -10, 0) */
    int64_t momento; /* when it was read: milliseconds since 1970-01-01 00:00 UTC */
    uint64_t seq;    /* per handle, from 1 */
    char unidade[8]; /* "kg" */
} VornBALLeitura;

/* ---- The handle ------------------------------------------------------------------- */
typedef struct VornBALBalanca VornBALBalanca;

/* A new component: model balNenhum, port COM1, interval 200 ms, inactive.  NULL when it
 * cannot be made (the thread's message says why). */
VORNBAL_API VornBALBalanca* VORNBAL_CALL VornBAL_Criar(void);
/* Deactivates the component (closing its port and log), waits for a call or callback in
 * progress and ends the handle's thread.  The handle is invalid from then on. */
VORNBAL_API int VORNBAL_CALL VornBAL_Liberar(VornBALBalanca* balanca);

/* The text of the last failure on `balanca`; with NULL (or a handle that is not
 * valid), of the calling thread's last failure that had no valid handle. */
VORNBAL_API int VORNBAL_CALL VornBAL_Mensagem(VornBALBalanca* balanca, char* texto, int tamanho);

/* ---- Settings (as the component's properties) ---------------------------------------- */
/* The model by ordinal (0 balNenhum ... 17 balLibratek, as VornBAL_Modelos lists them)
 * or by name ("balToledo", ASCII letters in any case, or the ordinal in digits).  A
 * model change resets the line settings and is refused while active. */
VORNBAL_API int VORNBAL_CALL VornBAL_SetModelo(VornBALBalanca* balanca, int modelo);
VORNBAL_API int VORNBAL_CALL VornBAL_SetModeloNome(VornBALBalanca* balanca, const char* nome);
VORNBAL_API int VORNBAL_CALL VornBAL_Modelo(VornBALBalanca* balanca, int* modelo);
/* "/dev/ttyUSB0", "COM1", "TCP:192.168.0.20:4001", a file, ... */
VORNBAL_API int VORNBAL_CALL VornBAL_SetPorta(VornBALBalanca* balanca, const char* porta);
VORNBAL_API int VORNBAL_CALL VornBAL_Porta(VornBALBalanca* balanca, char* porta, int tamanho);
/* The line settings as the device's parameter string, "BAUD=9600 DATA=8 PARITY=N
 * STOP=1 HANDSHAKE=NONE ...", applied over the defaults; set after the model.  A string
 * refused leaves the settings as they were. */
VORNBAL_API int VORNBAL_CALL VornBAL_SetParamsString(VornBALBalanca* balanca, const char* params);
VORNBAL_API int VORNBAL_CALL VornBAL_ParamsString(VornBALBalanca* balanca, char* params, int tamanho);
/* The communication log file (appended); "" for none. */
VORNBAL_API int VORNBAL_CALL VornBAL_SetArqLOG(VornBALBalanca* balanca, const char* arquivo);
VORNBAL_API int VORNBAL_CALL VornBAL_ArqLOG(VornBALBalanca* balanca, char* arquivo, int tamanho);
/* The weight field's positions in the reply (1-based); 0 and 0: the model's own. */
VORNBAL_API int VORNBAL_CALL VornBAL_SetPosIni(VornBALBalanca* balanca, int posicao);
VORNBAL_API int VORNBAL_CALL VornBAL_PosIni(VornBALBalanca* balanca, int* posicao);
VORNBAL_API int VORNBAL_CALL VornBAL_SetPosFim(VornBALBalanca* balanca, int posicao);
VORNBAL_API int VORNBAL_CALL VornBAL_PosFim(VornBALBalanca* balanca, int* posicao);
/* The monitor's interval in ms. */
VORNBAL_API int VORNBAL_CALL VornBAL_SetIntervalo(VornBALBalanca* balanca, int ms);
VORNBAL_API int VORNBAL_CALL VornBAL_Intervalo(VornBALBalanca* balanca, int* ms);

/* ---- Activation ------------------------------------------------------------------- */
/* Opens the port (and the log): VORNBAL_ERRO_PORTA when it cannot. */
VORNBAL_API int VORNBAL_CALL VornBAL_Ativar(VornBALBalanca* balanca);
VORNBAL_API int VORNBAL_CALL VornBAL_Desativar(VornBALBalanca* balanca);
VORNBAL_API int VORNBAL_CALL VornBAL_Ativo(VornBALBalanca* balanca, int* ativo);

/* ---- Reading on demand ------------------------------------------------------------ */
/* Asks for the weight and waits up to `timeoutMs` ms, at least 1 (a smaller one is
 * VORNBAL_ERRO_ARGUMENTO): the weight in kg or a weight code (0, -1, -2, -9, -10), as
 * LePeso returns it.  An inactive component is activated for the read and deactivated
 * again; monitoring is held off meanwhile.  No answer is a reading (-9), not a failure;
 * a request that cannot be sent is VORNBAL_ERRO_PORTA. */
VORNBAL_API int VORNBAL_CALL VornBAL_LePeso(VornBALBalanca* balanca, int timeoutMs, double* peso);
/* The same read, as its record, and the reply spelt as the communication log spells it
 * ("[STX] 001250 000000000000[CR]") in `resposta`.  A `resposta` too small still takes
 * the reading: ask VornBAL_UltimaLeitura for its text, since a second call reads again. */
VORNBAL_API int VORNBAL_CALL VornBAL_LerLeitura(VornBALBalanca* balanca, int timeoutMs,
                                                VornBALLeitura* leitura, char* resposta, int tamanho);
/* The record of the last reading, on demand or monitored (before any: VORNBAL_OFFLINE,
 * seq 0), and its reply as the log spells it. */
VORNBAL_API int VORNBAL_CALL VornBAL_UltimaLeitura(VornBALBalanca* balanca, VornBALLeitura* leitura,
                                                   char* resposta, int tamanho);
/* The bytes of the last reply, as they came. */
VORNBAL_API int VORNBAL_CALL VornBAL_UltimaResposta(VornBALBalanca* balanca, unsigned char* bytes,
                                                    int tamanho);

/* ---- Monitoring ------------------------------------------------------------------- */
/* Called on the handle's thread for each reading the monitor takes: the record, the
 * reply as the log spells it (UTF-8) and its bytes, valid until the callback returns. */
typedef void(VORNBAL_CALL* VornBALOnLePeso)(VornBALBalanca* balanca, const VornBALLeitura* leitura,
                                            const char* resposta, const unsigned char* bytes, int tamanho,
                                            void* contexto);
/* The callback (NULL for none) and what it is given as `contexto`. */
VORNBAL_API int VORNBAL_CALL VornBAL_SetOnLePeso(VornBALBalanca* balanca, VornBALOnLePeso callback,
                                                 void* contexto);
/* Monitoring on (1) or off (0): while active, every interval the component reads what
 * the scale sent by itself, if anything came, and calls back. */
VORNBAL_API int VORNBAL_CALL VornBAL_SetMonitorarBalanca(VornBALBalanca* balanca, int monitorar);
VORNBAL_API int VORNBAL_CALL VornBAL_MonitorarBalanca(VornBALBalanca* balanca, int* monitorar);

/* ---- The library ------------------------------------------------------------------ */
/* "1.1.0". */
VORNBAL_API int VORNBAL_CALL VornBAL_Versao(char* versao, int tamanho);
/* The models' names, one per line ending in LF, in ordinal order: "balNenhum\n
 * balFilizola\n...". */
VORNBAL_API int VORNBAL_CALL VornBAL_Modelos(char* modelos, int tamanho);
/* The serial ports present, found without opening any, one per line ending in LF: the
 * device to open, a tab, its description ("/dev/ttyUSB0\tFTDI FT232R USB UART
 * (0403:6001)\n"), each control character in them written as \xHH.  Empty when there
 * are none. */
VORNBAL_API int VORNBAL_CALL VornBAL_PortasSeriais(char* portas, int tamanho);

#ifdef __cplusplus
}
#endif

#endif
