// The Java binding on two simulated Toledo scales: LerBalanca PORT STREAM_PORT (one
// answering requests with 1.25 kg, one sending 2.5 kg by itself).
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

import vornbal.VornBAL;

public class LerBalanca {
    public static void main(String[] args) throws InterruptedException {
        try (VornBAL bal = new VornBAL()) {
            bal.setModelo("balToledo");
            bal.setPorta(args[0]);
            System.out.println(String.format(Locale.ROOT, "%.3f", bal.lePeso(2000)));
            VornBAL.Leitura leitura = bal.lerLeitura(2000);
            System.out.println(String.format(Locale.ROOT, "%d %.3f %s %d", leitura.estado, leitura.peso,
                    leitura.unidade, bal.ultimaResposta().length));
        }
        try (VornBAL bal = new VornBAL()) {
            bal.setModelo(2);
            bal.setPorta(args[1]);
            bal.setIntervalo(50);
            List<Double> pesos = new ArrayList<>();
            CountDownLatch pronto = new CountDownLatch(1);
            bal.setOnLePeso((b, l, resposta) -> {
                pesos.add(l.peso);
                if (pesos.size() == 2) {
                    b.setMonitorarBalanca(false); // from inside the callback: obeyed at once
                    pronto.countDown();
                }
            });
            bal.setMonitorarBalanca(true);
            bal.ativar();
            pronto.await(10, TimeUnit.SECONDS);
            StringBuilder linha = new StringBuilder("monitor");
            for (double p : pesos)
                linha.append(String.format(Locale.ROOT, " %.3f", p));
            System.out.println(linha + " " + (bal.getMonitorarBalanca() ? 1 : 0));
            try {
                bal.desativar();
                bal.setModelo("Toledo");
            } catch (VornBAL.VornBALException e) {
                System.out.println("error " + e.codigo + " " + e.getMessage());
            }
        }
        // A handler that sets the handler while another thread frees the component:
        // neither waits for the other.
        try (VornBAL bal = new VornBAL()) {
            bal.setModelo(2);
            bal.setPorta(args[1]);
            bal.setIntervalo(50);
            CountDownLatch dentro = new CountDownLatch(1);
            bal.setOnLePeso((b, l, resposta) -> {
                dentro.countDown();
                try {
                    Thread.sleep(300); // the main thread is in close() by now
                    b.setOnLePeso(null);
                } catch (InterruptedException | VornBAL.VornBALException e) {
                    // freed meanwhile: nothing to set
                }
            });
            bal.setMonitorarBalanca(true);
            bal.ativar();
            dentro.await(10, TimeUnit.SECONDS);
        }
    }
}
