"""VornBAL for Python: reads electronic weighing scales through the C library.

The library is found by the name its package installs: libvornbalc.so.1 (package
libvornbal1) on Linux.  On Windows (Python 3.8 or later), the vornbalc.dll of this
Python's word size in the installer's folders, sdk\bin\x64 or sdk\bin\x86 beside the
module's sdk\bindings\python; a module copied elsewhere loads vornbalc.dll from the
folders Python searches for a DLL: the program's (python.exe's) and those given to
os.add_dll_directory, not PATH.  Nothing is built: the module is ctypes over vornbalc.h.

    import vornbal
    with vornbal.VornBAL() as bal:
        bal.Modelo = "balToledo"
        bal.Porta = "/dev/ttyUSB0"
        print(bal.LePeso(2000))
"""
import ctypes
import os
import sys
import weakref

__all__ = ["VornBAL", "VornBALError", "Leitura", "Versao", "Modelos", "PortasSeriais"]

if sys.platform == "win32":
    # By its full path, the DLL's own folder is where Windows finds what it loads.
    _instalada = os.path.normpath(os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "bin",
        "x64" if ctypes.sizeof(ctypes.c_void_p) == 8 else "x86", "vornbalc.dll"))
    # stdcall, as vornbalc.h fixes it
    _lib = ctypes.WinDLL(_instalada if os.path.isfile(_instalada) else "vornbalc.dll")
    _FUNCAO = ctypes.WINFUNCTYPE
else:
    _lib = ctypes.CDLL("libvornbalc.so.1")
    _FUNCAO = ctypes.CFUNCTYPE

# Results (vornbalc.h).
OK = 0
ERRO_HANDLE, ERRO_ARGUMENTO, ERRO_COMPONENTE, ERRO_PORTA, ERRO_INTERNO = -1, -2, -3, -4, -5
# Status of a reading (Leitura.estado).
ESTAVEL, INSTAVEL, ZERO, ABAIXO_DE_ZERO, SOBREPESO, ERRO, OFFLINE = range(7)
# Why a reading is ERRO (Leitura.detalhe).
DETALHE_NENHUM, DETALHE_NAO_RECONHECIDA, DETALHE_SEM_RESPOSTA = range(3)


class Leitura(ctypes.Structure):
    """One reading: estado, detalhe, peso (kg when estado is ESTAVEL), codigo (what the
    read returned), momento (ms since 1970 UTC), seq, unidade; and resposta, the reply
    as the communication log spells it."""

    _fields_ = [
        ("estado", ctypes.c_int32),
        ("detalhe", ctypes.c_int32),
        ("peso", ctypes.c_double),
        ("codigo", ctypes.c_double),
        ("momento", ctypes.c_int64),
        ("seq", ctypes.c_uint64),
        ("_unidade", ctypes.c_char * 8),
    ]
    resposta = ""

    @property
    def unidade(self):
        return self._unidade.decode("utf-8")


class VornBALError(Exception):
    """A call the library refused: codigo is an ERRO_* value, mensagem its text (the
    component's own messages in Portuguese, as it writes them)."""

    def __init__(self, codigo, mensagem):
        super().__init__(mensagem)
        self.codigo = codigo
        self.mensagem = mensagem


_h = ctypes.c_void_p
_OnLePeso = _FUNCAO(None, _h, ctypes.POINTER(Leitura), ctypes.c_char_p, ctypes.POINTER(ctypes.c_ubyte),
                    ctypes.c_int, ctypes.c_void_p)
_int, _texto, _pint = ctypes.c_int, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)
_assinaturas = {
    "Criar": (_h, []),
    "Liberar": (_int, [_h]),
    "Mensagem": (_int, [_h, ctypes.c_char_p, _int]),
    "SetModelo": (_int, [_h, _int]),
    "SetModeloNome": (_int, [_h, _texto]),
    "Modelo": (_int, [_h, _pint]),
    "SetPorta": (_int, [_h, _texto]),
    "Porta": (_int, [_h, ctypes.c_char_p, _int]),
    "SetParamsString": (_int, [_h, _texto]),
    "ParamsString": (_int, [_h, ctypes.c_char_p, _int]),
    "SetArqLOG": (_int, [_h, _texto]),
    "ArqLOG": (_int, [_h, ctypes.c_char_p, _int]),
    "SetPosIni": (_int, [_h, _int]),
    "PosIni": (_int, [_h, _pint]),
    "SetPosFim": (_int, [_h, _int]),
    "PosFim": (_int, [_h, _pint]),
    "SetIntervalo": (_int, [_h, _int]),
    "Intervalo": (_int, [_h, _pint]),
    "Ativar": (_int, [_h]),
    "Desativar": (_int, [_h]),
    "Ativo": (_int, [_h, _pint]),
    "LePeso": (_int, [_h, _int, ctypes.POINTER(ctypes.c_double)]),
    "LerLeitura": (_int, [_h, _int, ctypes.POINTER(Leitura), ctypes.c_char_p, _int]),
    "UltimaLeitura": (_int, [_h, ctypes.POINTER(Leitura), ctypes.c_char_p, _int]),
    "UltimaResposta": (_int, [_h, ctypes.c_char_p, _int]),
    "SetOnLePeso": (_int, [_h, _OnLePeso, ctypes.c_void_p]),
    "SetMonitorarBalanca": (_int, [_h, _int]),
    "MonitorarBalanca": (_int, [_h, _pint]),
    "Versao": (_int, [ctypes.c_char_p, _int]),
    "Modelos": (_int, [ctypes.c_char_p, _int]),
    "PortasSeriais": (_int, [ctypes.c_char_p, _int]),
}
_c = {}
_callbacks = {}  # per handle, what the library may call
for _nome, (_retorno, _argumentos) in _assinaturas.items():
    _f = getattr(_lib, "VornBAL_" + _nome)
    _f.restype, _f.argtypes = _retorno, _argumentos
    _c[_nome] = _f


def _mensagem(h):
    return _preencher(lambda b, n: _c["Mensagem"](h, b, n), None).decode("utf-8")


def _checar(resultado, h):
    if resultado < 0:
        raise VornBALError(resultado, _mensagem(h))
    return resultado


def _preencher(chamada, h):
    """What a call fills, asked for as vornbalc.h says: the size first, then the value
    (again, should it have grown meanwhile)."""
    tamanho = _checar(chamada(None, 0), h)
    while True:
        buffer = ctypes.create_string_buffer(max(tamanho, 1))
        necessario = _checar(chamada(buffer, tamanho), h)
        if necessario <= tamanho:
            return buffer.raw[:necessario]
        tamanho = necessario


def _texto_de(chamada, h=None):
    return _preencher(chamada, h).rstrip(b"\0").decode("utf-8")


class VornBAL:
    """One scale component (TVornBAL): its properties and operations under the same
    names.  OnLePeso, when set, is called for each reading the monitor takes, on the
    library's thread for this scale, as OnLePeso(bal, leitura, resposta_bytes)."""

    def __init__(self):
        self._h = _c["Criar"]()
        if not self._h:
            raise VornBALError(ERRO_INTERNO, _mensagem(None))
        self._aoler = None

    def Liberar(self):
        """Deactivates and frees the component; also when the object is collected."""
        if self._h:
            _checar(_c["Liberar"](self._h), self._h)
            _callbacks.pop(self._h, None)
            self._h = None

    close = Liberar

    def __del__(self):
        try:
            self.Liberar()
        except Exception:
            pass

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.Liberar()

    def _chamar(self, nome, *argumentos):
        return _checar(_c[nome](self._h, *argumentos), self._h)

    def _inteiro(self, nome):
        valor = ctypes.c_int()
        self._chamar(nome, ctypes.byref(valor))
        return valor.value

    def _texto(self, nome):
        return _texto_de(lambda b, n: _c[nome](self._h, b, n), self._h)

    @property
    def Modelo(self):
        """The model's ordinal; set by ordinal or by name ("balToledo")."""
        return self._inteiro("Modelo")

    @Modelo.setter
    def Modelo(self, valor):
        if isinstance(valor, str):
            self._chamar("SetModeloNome", valor.encode("utf-8"))
        else:
            self._chamar("SetModelo", valor)

    Porta = property(lambda self: self._texto("Porta"),
                     lambda self, v: self._chamar("SetPorta", v.encode("utf-8")))
    ParamsString = property(lambda self: self._texto("ParamsString"),
                            lambda self, v: self._chamar("SetParamsString", v.encode("utf-8")))
    ArqLOG = property(lambda self: self._texto("ArqLOG"),
                      lambda self, v: self._chamar("SetArqLOG", v.encode("utf-8")))
    PosIni = property(lambda self: self._inteiro("PosIni"), lambda self, v: self._chamar("SetPosIni", v))
    PosFim = property(lambda self: self._inteiro("PosFim"), lambda self, v: self._chamar("SetPosFim", v))
    Intervalo = property(lambda self: self._inteiro("Intervalo"),
                         lambda self, v: self._chamar("SetIntervalo", v))
    MonitorarBalanca = property(lambda self: bool(self._inteiro("MonitorarBalanca")),
                                lambda self, v: self._chamar("SetMonitorarBalanca", int(bool(v))))
    Ativo = property(lambda self: bool(self._inteiro("Ativo")))

    def Ativar(self):
        self._chamar("Ativar")

    def Desativar(self):
        self._chamar("Desativar")

    def LePeso(self, timeout_ms=2000):
        """The weight in kg, or a weight code (0, -1, -2, -9, -10)."""
        peso = ctypes.c_double()
        self._chamar("LePeso", timeout_ms, ctypes.byref(peso))
        return peso.value

    def LerLeitura(self, timeout_ms=2000):
        """The same read as its record (Leitura)."""
        leitura = Leitura()
        resposta = ctypes.create_string_buffer(512)
        if self._chamar("LerLeitura", timeout_ms, ctypes.byref(leitura), resposta, len(resposta)) > len(resposta):
            return self.UltimaLeitura()  # a reply longer than the buffer
        leitura.resposta = resposta.value.decode("utf-8")
        return leitura

    def UltimaLeitura(self):
        leitura = Leitura()
        leitura.resposta = _texto_de(lambda b, n: _c["UltimaLeitura"](self._h, ctypes.byref(leitura), b, n),
                                     self._h)
        return leitura

    def UltimaResposta(self):
        """The last reply's bytes, as they came."""
        return _preencher(lambda b, n: _c["UltimaResposta"](self._h, b, n), self._h)

    @property
    def OnLePeso(self):
        return self._aoler

    @OnLePeso.setter
    def OnLePeso(self, aoler):
        # The C function reaches the object through a weak reference: the table that
        # keeps the function alive would otherwise keep the object, and its handle and
        # port, for ever.
        eu = weakref.ref(self)

        def chamada(_h, leitura, resposta, bytes_, tamanho, _contexto):
            bal = eu()
            if bal is None:
                return
            copia = Leitura.from_buffer_copy(leitura.contents)
            copia.resposta = resposta.decode("utf-8")
            aoler(bal, copia, ctypes.string_at(bytes_, tamanho))

        callback = _OnLePeso(chamada) if aoler else _OnLePeso()
        self._chamar("SetOnLePeso", callback, None)
        # The C function the library holds lives until the handle is freed (with the
        # one it replaces, which may still be running: a handler may replace itself).
        _callbacks[self._h] = (callback, _callbacks.get(self._h, (None,))[0])
        self._aoler = aoler


def Versao():
    return _texto_de(_c["Versao"])


def Modelos():
    """The models' names in ordinal order."""
    return _texto_de(_c["Modelos"]).splitlines()


def PortasSeriais():
    """The serial ports present, as (device, description) pairs."""
    return [tuple(linha.split("\t", 1)) for linha in _texto_de(_c["PortasSeriais"]).splitlines()]
