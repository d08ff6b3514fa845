"""The Python binding on two simulated Toledo scales: LerBalanca.py PORT STREAM_PORT
(one answering requests with 1.25 kg, one sending 2.5 kg by itself)."""
import gc
import sys
import threading

import vornbal

porta, porta_continua = sys.argv[1], sys.argv[2]

with vornbal.VornBAL() as bal:
    bal.Modelo = "balToledo"
    bal.Porta = porta
    print(f"{bal.LePeso(2000):.3f}")
    leitura = bal.LerLeitura(2000)
    print(leitura.estado, f"{leitura.peso:.3f}", leitura.unidade, len(bal.UltimaResposta()))

with vornbal.VornBAL() as bal:
    bal.Modelo = 2
    bal.Porta = porta_continua
    bal.Intervalo = 50
    pesos, pronto = [], threading.Event()

    def ao_ler(b, leitura, resposta):
        pesos.append(leitura.peso)
        if len(pesos) == 2:
            b.MonitorarBalanca = False  # from inside the callback: obeyed at once
            pronto.set()

    bal.OnLePeso = ao_ler
    bal.MonitorarBalanca = True
    bal.Ativar()
    pronto.wait(10)
    print("monitor", " ".join(f"{p:.3f}" for p in pesos), int(bal.MonitorarBalanca))

    try:
        bal.Desativar()
        bal.Modelo = "Toledo"
    except vornbal.VornBALError as e:
        print("error", e.codigo, e.mensagem)

# A component left to the collector with its handler set is freed, and its port with
# it: the port opens again at once.
esquecido = vornbal.VornBAL()
esquecido.Modelo = 2
esquecido.Porta = porta_continua
esquecido.OnLePeso = lambda b, leitura, resposta: None
esquecido.Ativar()
del esquecido
gc.collect()
with vornbal.VornBAL() as bal:
    bal.Modelo = 2
    bal.Porta = porta_continua
    bal.Ativar()
