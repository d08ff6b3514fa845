package vornbal;

import com.sun.jna.AltCallingConvention;
import com.sun.jna.Callback;
import com.sun.jna.Function;
import com.sun.jna.Library;
import com.sun.jna.Native;
import com.sun.jna.Platform;
import com.sun.jna.Pointer;
import com.sun.jna.Structure;
import com.sun.jna.ptr.DoubleByReference;
import com.sun.jna.ptr.IntByReference;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/**
 * VornBAL for Java: one scale component (TVornBAL) through the C library, on JNA. The
 * library is found by the name its package installs: libvornbalc.so.1 (libvornbal1) on
 * Linux, vornbalc.dll of the JVM's word size on Windows (in jna.library.path, such as the
 * installer's sdk\bin\x64 or sdk\bin\x86, or on the PATH).
 */
public final class VornBAL implements AutoCloseable {
    // Results (vornbalc.h).
    public static final int OK = 0, ERRO_HANDLE = -1, ERRO_ARGUMENTO = -2, ERRO_COMPONENTE = -3,
            ERRO_PORTA = -4, ERRO_INTERNO = -5;
    // Status of a reading.
    public static final int ESTAVEL = 0, INSTAVEL = 1, ZERO = 2, ABAIXO_DE_ZERO = 3, SOBREPESO = 4, ERRO = 5,
            OFFLINE = 6;
    // Why a reading is ERRO.
    public static final int DETALHE_NENHUM = 0, DETALHE_NAO_RECONHECIDA = 1, DETALHE_SEM_RESPOSTA = 2;

    /** A call the library refused: its code (ERRO_*) and its message. */
    public static final class VornBALException extends RuntimeException {
        private static final long serialVersionUID = 1L;
        public final int codigo;

        VornBALException(int codigo, String mensagem) {
            super(mensagem);
            this.codigo = codigo;
        }
    }

    /** One reading, and its reply as the communication log spells it. */
    public static final class Leitura {
        public final int estado, detalhe;
        public final double peso, codigo;
        public final long momento, seq; // ms since 1970 UTC; per handle, from 1
        public final String unidade, resposta;

        Leitura(LeituraC c, String resposta) {
            estado = c.estado;
            detalhe = c.detalhe;
            peso = c.peso;
            codigo = c.codigo;
            momento = c.momento;
            seq = c.seq;
            unidade = Native.toString(c.unidade, "UTF-8");
            this.resposta = resposta;
        }
    }

    /** Called on the library's thread for this scale, for each reading the monitor takes. */
    public interface OnLePeso {
        void aoLer(VornBAL bal, Leitura leitura, byte[] resposta);
    }

    @Structure.FieldOrder({"estado", "detalhe", "peso", "codigo", "momento", "seq", "unidade"})
    public static class LeituraC extends Structure {
        public int estado, detalhe;
        public double peso, codigo;
        public long momento, seq;
        public byte[] unidade = new byte[8];

        public LeituraC() {}

        LeituraC(Pointer p) {
            super(p);
            read();
        }
    }

    // The callback as C sees it; on 32-bit Windows in stdcall, as vornbalc.h fixes it.
    interface AoLerC extends Callback {
        void invoke(Pointer h, Pointer leitura, Pointer resposta, Pointer bytes, int tamanho, Pointer contexto);
    }

    interface AoLerStdcall extends AoLerC, AltCallingConvention {}

    interface Lib extends Library {
        Pointer VornBAL_Criar();
        int VornBAL_Liberar(Pointer h);
        int VornBAL_Mensagem(Pointer h, byte[] texto, int tamanho);
        int VornBAL_SetModelo(Pointer h, int modelo);
        int VornBAL_SetModeloNome(Pointer h, byte[] nome);
        int VornBAL_Modelo(Pointer h, IntByReference modelo);
        int VornBAL_SetPorta(Pointer h, byte[] porta);
        int VornBAL_Porta(Pointer h, byte[] porta, int tamanho);
        int VornBAL_SetParamsString(Pointer h, byte[] params);
        int VornBAL_ParamsString(Pointer h, byte[] params, int tamanho);
        int VornBAL_SetArqLOG(Pointer h, byte[] arquivo);
        int VornBAL_ArqLOG(Pointer h, byte[] arquivo, int tamanho);
        int VornBAL_SetPosIni(Pointer h, int posicao);
        int VornBAL_PosIni(Pointer h, IntByReference posicao);
        int VornBAL_SetPosFim(Pointer h, int posicao);
        int VornBAL_PosFim(Pointer h, IntByReference posicao);
        int VornBAL_SetIntervalo(Pointer h, int ms);
        int VornBAL_Intervalo(Pointer h, IntByReference ms);
        int VornBAL_Ativar(Pointer h);
        int VornBAL_Desativar(Pointer h);
        int VornBAL_Ativo(Pointer h, IntByReference ativo);
        int VornBAL_LePeso(Pointer h, int timeoutMs, DoubleByReference peso);
        int VornBAL_LerLeitura(Pointer h, int timeoutMs, LeituraC leitura, byte[] resposta, int tamanho);
        int VornBAL_UltimaLeitura(Pointer h, LeituraC leitura, byte[] resposta, int tamanho);
        int VornBAL_UltimaResposta(Pointer h, byte[] bytes, int tamanho);
        int VornBAL_SetOnLePeso(Pointer h, AoLerC callback, Pointer contexto);
        int VornBAL_SetMonitorarBalanca(Pointer h, int monitorar);
        int VornBAL_MonitorarBalanca(Pointer h, IntByReference monitorar);
        int VornBAL_Versao(byte[] versao, int tamanho);
        int VornBAL_Modelos(byte[] modelos, int tamanho);
        int VornBAL_PortasSeriais(byte[] portas, int tamanho);
    }

    private static final boolean STDCALL = Platform.isWindows() && !Platform.is64Bit();
    private static final Lib C = Native.load(Platform.isWindows() ? "vornbalc" : "libvornbalc.so.1", Lib.class,
            STDCALL ? Collections.singletonMap(Library.OPTION_CALLING_CONVENTION, Function.ALT_CONVENTION)
                    : Collections.emptyMap());
    // What the library may call, per handle, until the handle is freed: the callback
    // and the one it replaced, which may still be running.
    private static final Map<Pointer, AoLerC[]> VIVOS = new ConcurrentHashMap<>();

    private interface Preencher {
        int em(byte[] buffer, int tamanho);
    }

    private Pointer h;
    private OnLePeso onLePeso;

    public VornBAL() {
        h = C.VornBAL_Criar();
        if (h == null) throw new VornBALException(ERRO_INTERNO, mensagem(null));
    }

    /** Deactivates and frees the component. */
    @Override
    public void close() {
        // The library waits for a callback in progress: the lock is not held meanwhile,
        // or a handler that sets one (setOnLePeso) would wait for this call for ever.
        Pointer alvo;
        synchronized (this) {
            alvo = h;
        }
        if (alvo == null) return;
        checar(C.VornBAL_Liberar(alvo), alvo);
        synchronized (this) {
            VIVOS.remove(alvo);
            h = null;
        }
    }

    private static String mensagem(Pointer h) {
        return texto(bytes((b, n) -> C.VornBAL_Mensagem(h, b, n), null));
    }

    private static int checar(int resultado, Pointer h) {
        if (resultado < 0) throw new VornBALException(resultado, mensagem(h));
        return resultado;
    }

    // What a call fills, asked for as vornbalc.h says: the size first, then the value
    // (again, should it have grown meanwhile).
    private static byte[] bytes(Preencher chamada, Pointer h) {
        int tamanho = checar(chamada.em(null, 0), h);
        while (true) {
            byte[] buffer = new byte[Math.max(tamanho, 1)];
            int necessario = checar(chamada.em(buffer, tamanho), h);
            if (necessario <= tamanho) return Arrays.copyOf(buffer, necessario);
            tamanho = necessario;
        }
    }

    private static String texto(byte[] comNul) {
        return new String(comNul, 0, Math.max(comNul.length - 1, 0), StandardCharsets.UTF_8);
    }

    private static byte[] c(String texto) {
        byte[] utf8 = texto.getBytes(StandardCharsets.UTF_8);
        return Arrays.copyOf(utf8, utf8.length + 1);
    }

    private int ok(int resultado) {
        return checar(resultado, h);
    }

    private String textoDe(Preencher chamada) {
        return texto(bytes(chamada, h));
    }

    private interface LerInteiro {
        int de(IntByReference valor);
    }

    private int inteiro(LerInteiro chamada) {
        IntByReference valor = new IntByReference();
        ok(chamada.de(valor));
        return valor.getValue();
    }

    /** The model's ordinal (0 balNenhum ... 17 balLibratek). */
    public int getModelo() { return inteiro(v -> C.VornBAL_Modelo(h, v)); }
    public void setModelo(int modelo) { ok(C.VornBAL_SetModelo(h, modelo)); }
    /** The model by name: "balToledo" (any case), or its ordinal in digits. */
    public void setModelo(String nome) { ok(C.VornBAL_SetModeloNome(h, c(nome))); }
    public String getPorta() { return textoDe((b, n) -> C.VornBAL_Porta(h, b, n)); }
    public void setPorta(String porta) { ok(C.VornBAL_SetPorta(h, c(porta))); }
    public String getParamsString() { return textoDe((b, n) -> C.VornBAL_ParamsString(h, b, n)); }
    public void setParamsString(String params) { ok(C.VornBAL_SetParamsString(h, c(params))); }
    public String getArqLOG() { return textoDe((b, n) -> C.VornBAL_ArqLOG(h, b, n)); }
    public void setArqLOG(String arquivo) { ok(C.VornBAL_SetArqLOG(h, c(arquivo))); }
    public int getPosIni() { return inteiro(v -> C.VornBAL_PosIni(h, v)); }
    public void setPosIni(int posicao) { ok(C.VornBAL_SetPosIni(h, posicao)); }
    public int getPosFim() { return inteiro(v -> C.VornBAL_PosFim(h, v)); }
    public void setPosFim(int posicao) { ok(C.VornBAL_SetPosFim(h, posicao)); }
    public int getIntervalo() { return inteiro(v -> C.VornBAL_Intervalo(h, v)); }
    public void setIntervalo(int ms) { ok(C.VornBAL_SetIntervalo(h, ms)); }
    public boolean getMonitorarBalanca() { return inteiro(v -> C.VornBAL_MonitorarBalanca(h, v)) != 0; }
    public void setMonitorarBalanca(boolean monitorar) { ok(C.VornBAL_SetMonitorarBalanca(h, monitorar ? 1 : 0)); }
    public boolean getAtivo() { return inteiro(v -> C.VornBAL_Ativo(h, v)) != 0; }

    public void ativar() { ok(C.VornBAL_Ativar(h)); }
    public void desativar() { ok(C.VornBAL_Desativar(h)); }

    /** The weight in kg, or a weight code (0, -1, -2, -9, -10). */
    public double lePeso(int timeoutMs) {
        DoubleByReference peso = new DoubleByReference();
        ok(C.VornBAL_LePeso(h, timeoutMs, peso));
        return peso.getValue();
    }

    /** The same read, as its record. */
    public Leitura lerLeitura(int timeoutMs) {
        LeituraC leitura = new LeituraC();
        byte[] resposta = new byte[512];
        if (ok(C.VornBAL_LerLeitura(h, timeoutMs, leitura, resposta, resposta.length)) > resposta.length)
            return ultimaLeitura(); // a reply longer than the buffer
        return new Leitura(leitura, Native.toString(resposta, "UTF-8"));
    }

    public Leitura ultimaLeitura() {
        LeituraC leitura = new LeituraC();
        String resposta = textoDe((b, n) -> C.VornBAL_UltimaLeitura(h, leitura, b, n));
        return new Leitura(leitura, resposta);
    }

    /** The last reply's bytes, as they came. */
    public byte[] ultimaResposta() { return bytes((b, n) -> C.VornBAL_UltimaResposta(h, b, n), h); }

    public OnLePeso getOnLePeso() { return onLePeso; }

    /** The handler of the monitor's readings (null for none). */
    public synchronized void setOnLePeso(OnLePeso aoLer) {
        AoLerC callback = null;
        if (aoLer != null) {
            final VornBAL bal = this;
            AoLerC c = STDCALL ? (AoLerStdcall) (p, l, r, b, n, x) -> aoLer.aoLer(bal,
                    new Leitura(new LeituraC(l), r.getString(0, "UTF-8")), b.getByteArray(0, n))
                    : (p, l, r, b, n, x) -> aoLer.aoLer(bal, new Leitura(new LeituraC(l), r.getString(0, "UTF-8")),
                            b.getByteArray(0, n));
            callback = c;
        }
        ok(C.VornBAL_SetOnLePeso(h, callback, null));
        AoLerC[] antes = VIVOS.get(h);
        VIVOS.put(h, new AoLerC[] {callback, antes == null ? null : antes[0]});
        onLePeso = aoLer;
    }

    public static String versao() { return texto(bytes(C::VornBAL_Versao, null)); }

    /** The models' names in ordinal order. */
    public static List<String> modelos() {
        return linhas(texto(bytes(C::VornBAL_Modelos, null)));
    }

    /** The serial ports present: each "device TAB description". */
    public static List<String> portasSeriais() {
        return linhas(texto(bytes(C::VornBAL_PortasSeriais, null)));
    }

    private static List<String> linhas(String texto) {
        List<String> lista = new ArrayList<>();
        for (String linha : texto.split("\n"))
            if (!linha.isEmpty()) lista.add(linha);
        return lista;
    }
}
