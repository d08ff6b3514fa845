// The C# binding on two simulated Toledo scales: LerBalanca.exe PORT STREAM_PORT (one
// answering requests with 1.25 kg, one sending 2.5 kg by itself).
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Threading;
using Vorn;

static class LerBalanca
{
    static string F(double valor) { return valor.ToString("F3", CultureInfo.InvariantCulture); }

    static void Main(string[] args)
    {
        using (var bal = new VornBAL()) {
            bal.ModeloNome = "balToledo";
            bal.Porta = args[0];
            Console.WriteLine(F(bal.LePeso(2000)));
            Leitura leitura = bal.LerLeitura(2000);
            Console.WriteLine(leitura.Estado + " " + F(leitura.Peso) + " " + leitura.Unidade + " " +
                              bal.UltimaResposta().Length);
        }
        using (var bal = new VornBAL()) {
            bal.Modelo = 2;
            bal.Porta = args[1];
            bal.Intervalo = 50;
            var pesos = new List<double>();
            var pronto = new ManualResetEvent(false);
            bal.OnLePeso = (b, l, resposta) => {
                pesos.Add(l.Peso);
                if (pesos.Count == 2) {
                    b.MonitorarBalanca = false; // from inside the callback: obeyed at once
                    pronto.Set();
                }
            };
            bal.MonitorarBalanca = true;
            bal.Ativar();
            pronto.WaitOne(10000);
            Console.WriteLine("monitor " + string.Join(" ", pesos.ConvertAll(F)) + " " +
                              (bal.MonitorarBalanca ? 1 : 0));
            try {
                bal.Desativar();
                bal.ModeloNome = "Toledo";
            } catch (VornBALException e) {
                Console.WriteLine("error " + e.Codigo + " " + e.Message);
            }
        }
    }
}
