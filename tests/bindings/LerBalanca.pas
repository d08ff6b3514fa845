{ The Pascal binding on two simulated Toledo scales: LerBalanca PORT STREAM_PORT (one
  answering requests with 1.25 kg, one sending 2.5 kg by itself). }
program LerBalanca;

{$MODE DELPHI}

uses
  {$IFDEF UNIX}cthreads,{$ENDIF}
  SysUtils, Classes, SyncObjs, VornBAL;

type
  TMonitor = class
    Pesos: array of Double;
    Pronto: TEvent;
    procedure AoLer(Sender: TVornBAL; const Leitura: TVornBALLeitura; const Resposta: string;
      const Bytes: TBytes);
  end;

procedure TMonitor.AoLer(Sender: TVornBAL; const Leitura: TVornBALLeitura; const Resposta: string;
  const Bytes: TBytes);
begin
  SetLength(Pesos, Length(Pesos) + 1);
  Pesos[High(Pesos)] := Leitura.peso;
  if Length(Pesos) = 2 then
  begin
    Sender.MonitorarBalanca := False; // from inside the callback: obeyed at once
    Pronto.SetEvent;
  end;
end;

var
  Bal: TVornBAL;
  Leitura: TVornBALLeitura;
  Resposta, Linha: string;
  Monitor: TMonitor;
  Peso: Double;
  Formato: TFormatSettings;
begin
  Formato := DefaultFormatSettings;
  Formato.DecimalSeparator := '.';
  Bal := TVornBAL.Create;
  try
    Bal.ModeloNome := 'balToledo';
    Bal.Porta := ParamStr(1);
    WriteLn(FormatFloat('0.000', Bal.LePeso(2000), Formato));
    Leitura := Bal.LerLeitura(2000, Resposta);
    WriteLn(Format('%d %s %s %d', [Leitura.estado, FormatFloat('0.000', Leitura.peso, Formato),
      string(Leitura.unidade), Length(Bal.UltimaResposta)]));
  finally
    Bal.Free;
  end;

  Monitor := TMonitor.Create;
  Monitor.Pronto := TEvent.Create(nil, True, False, '');
  Bal := TVornBAL.Create;
  try
    Bal.Modelo := 2;
    Bal.Porta := ParamStr(2);
    Bal.Intervalo := 50;
    Bal.OnLePeso := Monitor.AoLer;
    Bal.MonitorarBalanca := True;
    Bal.Ativar;
    Monitor.Pronto.WaitFor(10000);
    Linha := 'monitor';
    for Peso in Monitor.Pesos do
      Linha := Linha + ' ' + FormatFloat('0.000', Peso, Formato);
    WriteLn(Linha, ' ', Ord(Bal.MonitorarBalanca));
    try
      Bal.Desativar;
      Bal.ModeloNome := 'Toledo';
    except
      on E: EVornBAL do
        WriteLn('error ', E.Codigo, ' ', E.Message);
    end;
  finally
    Bal.Free;
    Monitor.Pronto.Free;
    Monitor.Free;
  end;
end.
