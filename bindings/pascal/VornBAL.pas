{ VornBAL for Free Pascal, Lazarus and Delphi: the scale component TVornBAL through the
  C library (vornbalc.h), as external declarations and a thin class with the
  component's own names.

  The library is found by the name its package installs: on Windows vornbalc.dll of
  the program's word size beside the program or in a folder on PATH (the installer's
  sdk\bin\x86 for a 32-bit program, sdk\bin\x64 for a 64-bit one; the files of that
  folder go together); on Linux the program links -lvornbalc (libvornbal-dev's link) and
  then loads libvornbalc.so.1 (libvornbal1).  A Free Pascal program on Unix names
  cthreads first in its uses: OnLePeso is called on the library's thread for the scale.
  The calling convention is stdcall on Windows, as vornbalc.h fixes it. }
unit VornBAL;

{$IFDEF FPC}
  {$MODE DELPHI}
  {$PACKRECORDS C}
{$ENDIF}

interface

uses
  SysUtils, Classes;

const
{$IFDEF MSWINDOWS}
  VornBALLib = 'vornbalc.dll';
{$ELSE}
  VornBALLib = 'vornbalc';
{$ENDIF}

  { Results }
  VORNBAL_OK = 0;
  VORNBAL_ERRO_HANDLE = -1;
  VORNBAL_ERRO_ARGUMENTO = -2;
  VORNBAL_ERRO_COMPONENTE = -3;
  VORNBAL_ERRO_PORTA = -4;
  VORNBAL_ERRO_INTERNO = -5;
  { Status of a reading }
  VORNBAL_ESTAVEL = 0;
  VORNBAL_INSTAVEL = 1;
  VORNBAL_ZERO = 2;
  VORNBAL_ABAIXO_DE_ZERO = 3;
  VORNBAL_SOBREPESO = 4;
  VORNBAL_ERRO = 5;
  VORNBAL_OFFLINE = 6;
  { Why a reading is VORNBAL_ERRO }
  VORNBAL_DETALHE_NENHUM = 0;
  VORNBAL_DETALHE_NAO_RECONHECIDA = 1;
  VORNBAL_DETALHE_SEM_RESPOSTA = 2;

type
  PVornBALBalanca = Pointer;

  TVornBALLeitura = record
    estado: Int32;   { VORNBAL_ESTAVEL ... }
    detalhe: Int32;  { VORNBAL_DETALHE_* }
    peso: Double;    { kg when estado is VORNBAL_ESTAVEL }
    codigo: Double;  { what the read returned: the weight or a weight code }
    momento: Int64;  { ms since 1970-01-01 UTC }
    seq: UInt64;     { per scale, from 1 }
    unidade: array[0..7] of AnsiChar; { 'kg' }
  end;
  PVornBALLeitura = ^TVornBALLeitura;

  TVornBALOnLePesoC = procedure(balanca: PVornBALBalanca; leitura: PVornBALLeitura; resposta: PAnsiChar;
    bytes: PByte; tamanho: Integer; contexto: Pointer); {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF};

function VornBAL_Criar: PVornBALBalanca; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_Liberar(b: PVornBALBalanca): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_Mensagem(b: PVornBALBalanca; texto: PAnsiChar; tamanho: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_SetModelo(b: PVornBALBalanca; modelo: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_SetModeloNome(b: PVornBALBalanca; nome: PAnsiChar): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_Modelo(b: PVornBALBalanca; out modelo: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_SetPorta(b: PVornBALBalanca; porta: PAnsiChar): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_Porta(b: PVornBALBalanca; porta: PAnsiChar; tamanho: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_SetParamsString(b: PVornBALBalanca; params: PAnsiChar): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_ParamsString(b: PVornBALBalanca; params: PAnsiChar; tamanho: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_SetArqLOG(b: PVornBALBalanca; arquivo: PAnsiChar): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_ArqLOG(b: PVornBALBalanca; arquivo: PAnsiChar; tamanho: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_SetPosIni(b: PVornBALBalanca; posicao: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_PosIni(b: PVornBALBalanca; out posicao: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_SetPosFim(b: PVornBALBalanca; posicao: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_PosFim(b: PVornBALBalanca; out posicao: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_SetIntervalo(b: PVornBALBalanca; ms: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_Intervalo(b: PVornBALBalanca; out ms: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_Ativar(b: PVornBALBalanca): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_Desativar(b: PVornBALBalanca): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_Ativo(b: PVornBALBalanca; out ativo: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_LePeso(b: PVornBALBalanca; timeoutMs: Integer; out peso: Double): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_LerLeitura(b: PVornBALBalanca; timeoutMs: Integer; out leitura: TVornBALLeitura;
  resposta: PAnsiChar; tamanho: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_UltimaLeitura(b: PVornBALBalanca; out leitura: TVornBALLeitura; resposta: PAnsiChar;
  tamanho: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_UltimaResposta(b: PVornBALBalanca; bytes: PByte; tamanho: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_SetOnLePeso(b: PVornBALBalanca; callback: TVornBALOnLePesoC; contexto: Pointer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_SetMonitorarBalanca(b: PVornBALBalanca; monitorar: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_MonitorarBalanca(b: PVornBALBalanca; out monitorar: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_Versao(versao: PAnsiChar; tamanho: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_Modelos(modelos: PAnsiChar; tamanho: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;
function VornBAL_PortasSeriais(portas: PAnsiChar; tamanho: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF}; external VornBALLib;

type
  { A call the library refused: Codigo is a VORNBAL_ERRO_* value. }
  EVornBAL = class(Exception)
  public
    Codigo: Integer;
    constructor Create(ACodigo: Integer; const AMensagem: string);
  end;

  TVornBAL = class;
  { Called on the library's thread for the scale, for each reading the monitor takes;
    a form is updated through TThread.Queue. }
  TVornBALOnLePeso = procedure(Sender: TVornBAL; const Leitura: TVornBALLeitura; const Resposta: string;
    const Bytes: TBytes) of object;

  TVornBAL = class
  private
    FBalanca: PVornBALBalanca;
    FOnLePeso: TVornBALOnLePeso;
    function Confirmar(Resultado: Integer): Integer;
    function Inteiro(Resultado, Valor: Integer): Integer;
    function GetModelo: Integer;
    procedure SetModelo(Valor: Integer);
    procedure SetModeloNome(const Valor: string);
    function GetPorta: string;
    procedure SetPorta(const Valor: string);
    function GetParamsString: string;
    procedure SetParamsString(const Valor: string);
    function GetArqLOG: string;
    procedure SetArqLOG(const Valor: string);
    function GetPosIni: Integer;
    procedure SetPosIni(Valor: Integer);
    function GetPosFim: Integer;
    procedure SetPosFim(Valor: Integer);
    function GetIntervalo: Integer;
    procedure SetIntervalo(Valor: Integer);
    function GetAtivo: Boolean;
    function GetMonitorarBalanca: Boolean;
    procedure SetMonitorarBalanca(Valor: Boolean);
    procedure SetOnLePeso(Valor: TVornBALOnLePeso);
  public
    constructor Create;
    { Deactivates and frees the component (waits for a callback in progress). }
    destructor Destroy; override;
    procedure Ativar;
    procedure Desativar;
    { The weight in kg, or a weight code (0, -1, -2, -9, -10). }
    function LePeso(TimeOutMs: Integer): Double;
    { The same read as its record, and the reply as the log spells it. }
    function LerLeitura(TimeOutMs: Integer; out Resposta: string): TVornBALLeitura;
    function UltimaLeitura(out Resposta: string): TVornBALLeitura;
    { The last reply's bytes, as they came. }
    function UltimaResposta: TBytes;
    property Balanca: PVornBALBalanca read FBalanca;
    { The model's ordinal (0 balNenhum ... 17 balLibratek) }
    property Modelo: Integer read GetModelo write SetModelo;
    { The model by name: 'balToledo' (any case), or its ordinal in digits }
    property ModeloNome: string write SetModeloNome;
    property Porta: string read GetPorta write SetPorta;
    property ParamsString: string read GetParamsString write SetParamsString;
    property ArqLOG: string read GetArqLOG write SetArqLOG;
    property PosIni: Integer read GetPosIni write SetPosIni;
    property PosFim: Integer read GetPosFim write SetPosFim;
    property Intervalo: Integer read GetIntervalo write SetIntervalo;
    property Ativo: Boolean read GetAtivo;
    property MonitorarBalanca: Boolean read GetMonitorarBalanca write SetMonitorarBalanca;
    property OnLePeso: TVornBALOnLePeso read FOnLePeso write SetOnLePeso;
  end;

function VornBALVersao: string;
{ The models' names in ordinal order. }
function VornBALModelos: TStringList;
{ The serial ports present: each 'device<TAB>description'. }
function VornBALPortasSeriais: TStringList;

implementation

type
  { The two shapes of a call that fills a buffer: on a handle, and of the library. }
  TPreencherC = function(b: PVornBALBalanca; buffer: Pointer; tamanho: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF};
  TListarC = function(buffer: Pointer; tamanho: Integer): Integer; {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF};

function DeUtf8(Texto: PAnsiChar; Tamanho: Integer): string;
var
  U: UTF8String;
begin
  SetString(U, Texto, Tamanho);
  Result := string(U);
end;

function ParaUtf8(const Texto: string): UTF8String;
begin
  Result := UTF8String(Texto);
end;

function Mensagem(Balanca: PVornBALBalanca): string;
var
  Tamanho: Integer;
  Buffer: UTF8String;
begin
  Tamanho := VornBAL_Mensagem(Balanca, nil, 0);
  if Tamanho <= 1 then
    Exit('');
  SetLength(Buffer, Tamanho);
  VornBAL_Mensagem(Balanca, PAnsiChar(Buffer), Tamanho);
  Result := DeUtf8(PAnsiChar(Buffer), Tamanho - 1);
end;

constructor EVornBAL.Create(ACodigo: Integer; const AMensagem: string);
begin
  inherited Create(AMensagem);
  Codigo := ACodigo;
end;

function Checar(Resultado: Integer; Balanca: PVornBALBalanca): Integer;
begin
  if Resultado < 0 then
    raise EVornBAL.Create(Resultado, Mensagem(Balanca));
  Result := Resultado;
end;

{ The bytes a call fills (a text's with its NUL), asked for as vornbalc.h says: the
  size first, then the value (again, should it have grown meanwhile).  Chamada is a
  call on Balanca, or Listar one of the library's. }
function Preencher(Chamada: TPreencherC; Listar: TListarC; Balanca: PVornBALBalanca): TBytes;

  function Chamar(Buffer: Pointer; Tamanho: Integer): Integer;
  begin
    if Assigned(Chamada) then
      Result := Checar(Chamada(Balanca, Buffer, Tamanho), Balanca)
    else
      Result := Checar(Listar(Buffer, Tamanho), nil);
  end;

var
  Tamanho, Necessario: Integer;
begin
  Result := nil;
  Tamanho := Chamar(nil, 0);
  repeat
    SetLength(Result, Tamanho + 1);
    Necessario := Chamar(@Result[0], Tamanho);
    if Necessario <= Tamanho then
    begin
      SetLength(Result, Necessario);
      Exit;
    end;
    Tamanho := Necessario;
  until False;
end;

function TextoDe(const Bytes: TBytes): string;
begin
  Result := DeUtf8(PAnsiChar(@Bytes[0]), Length(Bytes) - 1);
end;

function Texto(Chamada: TPreencherC; Balanca: PVornBALBalanca): string;
begin
  Result := TextoDe(Preencher(Chamada, nil, Balanca));
end;

function Lista(Listar: TListarC): string;
begin
  Result := TextoDe(Preencher(nil, Listar, nil));
end;

function Linhas(const TextoLista: string): TStringList;
begin
  Result := TStringList.Create;
  Result.Text := TextoLista;
end;

{ The C callback: the component behind `contexto` calls its handler.  No exception may
  go back into the library. }
procedure AoLer(balanca: PVornBALBalanca; leitura: PVornBALLeitura; resposta: PAnsiChar; bytes: PByte;
  tamanho: Integer; contexto: Pointer); {$IFDEF MSWINDOWS}stdcall{$ELSE}cdecl{$ENDIF};
var
  Bal: TVornBAL;
  Copia: TBytes;
begin
  try
    Bal := TVornBAL(contexto);
    SetLength(Copia, tamanho);
    if tamanho > 0 then
      Move(bytes^, Copia[0], tamanho);
    if Assigned(Bal.FOnLePeso) then
      Bal.FOnLePeso(Bal, leitura^, DeUtf8(resposta, StrLen(resposta)), Copia);
  except
  end;
end;

{ TVornBAL }

constructor TVornBAL.Create;
begin
  inherited Create;
  IsMultiThread := True; // the callback runs on the library's thread
  FBalanca := VornBAL_Criar;
  if FBalanca = nil then
    raise EVornBAL.Create(VORNBAL_ERRO_INTERNO, Mensagem(nil));
end;

destructor TVornBAL.Destroy;
begin
  if FBalanca <> nil then
    VornBAL_Liberar(FBalanca);
  inherited Destroy;
end;

function TVornBAL.Confirmar(Resultado: Integer): Integer;
begin
  Result := Checar(Resultado, FBalanca);
end;

function TVornBAL.Inteiro(Resultado, Valor: Integer): Integer;
begin
  Confirmar(Resultado);
  Result := Valor;
end;

function TVornBAL.GetModelo: Integer;
var
  V: Integer;
begin
  Result := Inteiro(VornBAL_Modelo(FBalanca, V), V);
end;

procedure TVornBAL.SetModelo(Valor: Integer);
begin
  Confirmar(VornBAL_SetModelo(FBalanca, Valor));
end;

procedure TVornBAL.SetModeloNome(const Valor: string);
begin
  Confirmar(VornBAL_SetModeloNome(FBalanca, PAnsiChar(ParaUtf8(Valor))));
end;

function TVornBAL.GetPorta: string;
begin
  Result := Texto(TPreencherC(@VornBAL_Porta), FBalanca);
end;

procedure TVornBAL.SetPorta(const Valor: string);
begin
  Confirmar(VornBAL_SetPorta(FBalanca, PAnsiChar(ParaUtf8(Valor))));
end;

function TVornBAL.GetParamsString: string;
begin
  Result := Texto(TPreencherC(@VornBAL_ParamsString), FBalanca);
end;

procedure TVornBAL.SetParamsString(const Valor: string);
begin
  Confirmar(VornBAL_SetParamsString(FBalanca, PAnsiChar(ParaUtf8(Valor))));
end;

function TVornBAL.GetArqLOG: string;
begin
  Result := Texto(TPreencherC(@VornBAL_ArqLOG), FBalanca);
end;

procedure TVornBAL.SetArqLOG(const Valor: string);
begin
  Confirmar(VornBAL_SetArqLOG(FBalanca, PAnsiChar(ParaUtf8(Valor))));
end;

function TVornBAL.GetPosIni: Integer;
var
  V: Integer;
begin
  Result := Inteiro(VornBAL_PosIni(FBalanca, V), V);
end;

procedure TVornBAL.SetPosIni(Valor: Integer);
begin
  Confirmar(VornBAL_SetPosIni(FBalanca, Valor));
end;

function TVornBAL.GetPosFim: Integer;
var
  V: Integer;
begin
  Result := Inteiro(VornBAL_PosFim(FBalanca, V), V);
end;

procedure TVornBAL.SetPosFim(Valor: Integer);
begin
  Confirmar(VornBAL_SetPosFim(FBalanca, Valor));
end;

function TVornBAL.GetIntervalo: Integer;
var
  V: Integer;
begin
  Result := Inteiro(VornBAL_Intervalo(FBalanca, V), V);
end;

procedure TVornBAL.SetIntervalo(Valor: Integer);
begin
  Confirmar(VornBAL_SetIntervalo(FBalanca, Valor));
end;

function TVornBAL.GetAtivo: Boolean;
var
  V: Integer;
begin
  Result := Inteiro(VornBAL_Ativo(FBalanca, V), V) <> 0;
end;

function TVornBAL.GetMonitorarBalanca: Boolean;
var
  V: Integer;
begin
  Result := Inteiro(VornBAL_MonitorarBalanca(FBalanca, V), V) <> 0;
end;

procedure TVornBAL.SetMonitorarBalanca(Valor: Boolean);
begin
  Confirmar(VornBAL_SetMonitorarBalanca(FBalanca, Ord(Valor)));
end;

procedure TVornBAL.SetOnLePeso(Valor: TVornBALOnLePeso);
begin
  // The C callback is a plain procedure and its context this object: nothing else has
  // to be kept alive for the library.
  if Assigned(Valor) then
    Confirmar(VornBAL_SetOnLePeso(FBalanca, AoLer, Self))
  else
    Confirmar(VornBAL_SetOnLePeso(FBalanca, nil, nil));
  FOnLePeso := Valor;
end;

procedure TVornBAL.Ativar;
begin
  Confirmar(VornBAL_Ativar(FBalanca));
end;

procedure TVornBAL.Desativar;
begin
  Confirmar(VornBAL_Desativar(FBalanca));
end;

function TVornBAL.LePeso(TimeOutMs: Integer): Double;
begin
  Confirmar(VornBAL_LePeso(FBalanca, TimeOutMs, Result));
end;

function TVornBAL.LerLeitura(TimeOutMs: Integer; out Resposta: string): TVornBALLeitura;
var
  Buffer: array[0..511] of AnsiChar;
  Necessario: Integer;
begin
  Necessario := Confirmar(VornBAL_LerLeitura(FBalanca, TimeOutMs, Result, @Buffer[0], Length(Buffer)));
  if Necessario > Length(Buffer) then
    Result := UltimaLeitura(Resposta) // a reply longer than the buffer
  else
    Resposta := DeUtf8(@Buffer[0], Necessario - 1);
end;

function TVornBAL.UltimaLeitura(out Resposta: string): TVornBALLeitura;
var
  Tamanho: Integer;
  Buffer: TBytes;
begin
  Tamanho := Confirmar(VornBAL_UltimaLeitura(FBalanca, Result, nil, 0));
  SetLength(Buffer, Tamanho);
  Tamanho := Confirmar(VornBAL_UltimaLeitura(FBalanca, Result, PAnsiChar(@Buffer[0]), Tamanho));
  Resposta := DeUtf8(PAnsiChar(@Buffer[0]), Tamanho - 1);
end;

function TVornBAL.UltimaResposta: TBytes;
begin
  Result := Preencher(TPreencherC(@VornBAL_UltimaResposta), nil, FBalanca);
end;

function VornBALVersao: string;
begin
  Result := Lista(TListarC(@VornBAL_Versao));
end;

function VornBALModelos: TStringList;
begin
  Result := Linhas(Lista(TListarC(@VornBAL_Modelos)));
end;

function VornBALPortasSeriais: TStringList;
begin
  Result := Linhas(Lista(TListarC(@VornBAL_PortasSeriais)));
end;

end.
