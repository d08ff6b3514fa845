// VornBAL for C#: one scale component (TVornBAL) through the C library, by P/Invoke;
// .NET Framework, .NET and Mono alike.  The library is found by the name "vornbalc":
// on Windows vornbalc.dll of the program's platform beside the program or in a folder
// on PATH (the installer's sdk\bin\x64, or sdk\bin\x86 for an x86 program, whose
// files go together); libvornbalc.so (the link libvornbal-dev installs to
// libvornbalc.so.1) on Linux.  Nothing is built: add this file to the program.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace Vorn
{
    /// <summary>A call the library refused: its code (VornBAL.ErroHandle ...) and its message.</summary>
    public sealed class VornBALException : Exception
    {
        public readonly int Codigo;

        public VornBALException(int codigo, string mensagem) : base(mensagem)
        {
            Codigo = codigo;
        }
    }

    /// <summary>One reading, and its reply as the communication log spells it.</summary>
    public sealed class Leitura
    {
        public int Estado, Detalhe;  // VornBAL.Estavel ...; VornBAL.DetalheNenhum ...
        public double Peso, Codigo;  // kg when Estado is Estavel; what the read returned
        public DateTime Momento;     // UTC
        public ulong Seq;            // per scale, from 1
        public string Unidade, Resposta;

        internal Leitura(VornBAL.LeituraC c, string resposta)
        {
            Estado = c.Estado;
            Detalhe = c.Detalhe;
            Peso = c.Peso;
            Codigo = c.Codigo;
            Momento = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc).AddMilliseconds(c.Momento);
            Seq = c.Seq;
            Unidade = Encoding.UTF8.GetString(c.Unidade).TrimEnd('\0');
            Resposta = resposta;
        }
    }

    public sealed class VornBAL : IDisposable
    {
        public const int Ok = 0, ErroHandle = -1, ErroArgumento = -2, ErroComponente = -3, ErroPorta = -4,
                         ErroInterno = -5;
        public const int Estavel = 0, Instavel = 1, Zero = 2, AbaixoDeZero = 3, Sobrepeso = 4, Erro = 5,
                         Offline = 6;
        public const int DetalheNenhum = 0, DetalheNaoReconhecida = 1, DetalheSemResposta = 2;

        [StructLayout(LayoutKind.Sequential)]
        internal struct LeituraC
        {
            public int Estado, Detalhe;
            public double Peso, Codigo;
            public long Momento;
            public ulong Seq;
            [MarshalAs(UnmanagedType.ByValArray, SizeConst = 8)] public byte[] Unidade;
        }

        // stdcall on 32-bit Windows, as vornbalc.h fixes it; the platform's own elsewhere.
        [UnmanagedFunctionPointer(CallingConvention.Winapi)]
        private delegate void AoLerC(IntPtr h, IntPtr leitura, IntPtr resposta, IntPtr bytes, int tamanho,
                                     IntPtr contexto);

        private static class C
        {
            private const string Lib = "vornbalc";
            private const CallingConvention Cc = CallingConvention.Winapi;
            [DllImport(Lib, CallingConvention = Cc)] public static extern IntPtr VornBAL_Criar();
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_Liberar(IntPtr h);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_Mensagem(IntPtr h, byte[] b, int n);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_SetModelo(IntPtr h, int m);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_SetModeloNome(IntPtr h, byte[] nome);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_Modelo(IntPtr h, out int m);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_SetPorta(IntPtr h, byte[] porta);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_Porta(IntPtr h, byte[] b, int n);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_SetParamsString(IntPtr h, byte[] p);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_ParamsString(IntPtr h, byte[] b, int n);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_SetArqLOG(IntPtr h, byte[] arquivo);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_ArqLOG(IntPtr h, byte[] b, int n);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_SetPosIni(IntPtr h, int p);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_PosIni(IntPtr h, out int p);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_SetPosFim(IntPtr h, int p);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_PosFim(IntPtr h, out int p);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_SetIntervalo(IntPtr h, int ms);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_Intervalo(IntPtr h, out int ms);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_Ativar(IntPtr h);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_Desativar(IntPtr h);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_Ativo(IntPtr h, out int a);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_LePeso(IntPtr h, int t, out double p);
            [DllImport(Lib, CallingConvention = Cc)]
            public static extern int VornBAL_LerLeitura(IntPtr h, int t, ref LeituraC l, byte[] b, int n);
            [DllImport(Lib, CallingConvention = Cc)]
            public static extern int VornBAL_UltimaLeitura(IntPtr h, ref LeituraC l, byte[] b, int n);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_UltimaResposta(IntPtr h, byte[] b, int n);
            [DllImport(Lib, CallingConvention = Cc)]
            public static extern int VornBAL_SetOnLePeso(IntPtr h, AoLerC callback, IntPtr contexto);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_SetMonitorarBalanca(IntPtr h, int m);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_MonitorarBalanca(IntPtr h, out int m);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_Versao(byte[] b, int n);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_Modelos(byte[] b, int n);
            [DllImport(Lib, CallingConvention = Cc)] public static extern int VornBAL_PortasSeriais(byte[] b, int n);
        }

        // What the library may call, per handle, until the handle is freed: the delegate
        // and the one it replaced, which may still be running.
        private static readonly Dictionary<IntPtr, AoLerC[]> Vivos = new Dictionary<IntPtr, AoLerC[]>();

        private IntPtr h;
        private Action<VornBAL, Leitura, byte[]> onLePeso;

        public VornBAL()
        {
            h = C.VornBAL_Criar();
            if (h == IntPtr.Zero) throw new VornBALException(ErroInterno, Mensagem(IntPtr.Zero));
        }

        /// <summary>Deactivates and frees the component.</summary>
        public void Dispose()
        {
            if (h == IntPtr.Zero) return;
            Checar(C.VornBAL_Liberar(h), h);
            lock (Vivos) Vivos.Remove(h);
            h = IntPtr.Zero;
        }

        private static string Mensagem(IntPtr h)
        {
            return Texto(Bytes((b, n) => C.VornBAL_Mensagem(h, b, n), IntPtr.Zero));
        }

        private static int Checar(int resultado, IntPtr h)
        {
            if (resultado < 0) throw new VornBALException(resultado, Mensagem(h));
            return resultado;
        }

        // What a call fills, asked for as vornbalc.h says: the size first, then the value
        // (again, should it have grown meanwhile).
        private static byte[] Bytes(Func<byte[], int, int> chamada, IntPtr h)
        {
            int tamanho = Checar(chamada(null, 0), h);
            while (true) {
                var buffer = new byte[Math.Max(tamanho, 1)];
                int necessario = Checar(chamada(buffer, tamanho), h);
                if (necessario <= tamanho) {
                    Array.Resize(ref buffer, necessario);
                    return buffer;
                }
                tamanho = necessario;
            }
        }

        private static string Texto(byte[] comNul)
        {
            return Encoding.UTF8.GetString(comNul, 0, Math.Max(comNul.Length - 1, 0));
        }

        private static string Texto(IntPtr utf8)
        {
            int n = 0;
            while (Marshal.ReadByte(utf8, n) != 0) n++;
            var bytes = new byte[n];
            Marshal.Copy(utf8, bytes, 0, n);
            return Encoding.UTF8.GetString(bytes);
        }

        private static byte[] ParaC(string texto)
        {
            return Encoding.UTF8.GetBytes(texto + "\0");
        }

        private int Confirmar(int resultado) { return Checar(resultado, h); }
        private string TextoDe(Func<byte[], int, int> chamada) { return Texto(Bytes(chamada, h)); }

        private delegate int LerInteiro(IntPtr h, out int valor);
        private int Inteiro(LerInteiro chamada)
        {
            int valor;
            Confirmar(chamada(h, out valor));
            return valor;
        }

        /// <summary>The model's ordinal (0 balNenhum ... 17 balLibratek).</summary>
        public int Modelo { get { return Inteiro(C.VornBAL_Modelo); } set { Confirmar(C.VornBAL_SetModelo(h, value)); } }
        /// <summary>The model by name: "balToledo" (any case), or its ordinal in digits.</summary>
        public string ModeloNome { set { Confirmar(C.VornBAL_SetModeloNome(h, ParaC(value))); } }
        public string Porta
        {
            get { return TextoDe((b, n) => C.VornBAL_Porta(h, b, n)); }
            set { Confirmar(C.VornBAL_SetPorta(h, ParaC(value))); }
        }
        public string ParamsString
        {
            get { return TextoDe((b, n) => C.VornBAL_ParamsString(h, b, n)); }
            set { Confirmar(C.VornBAL_SetParamsString(h, ParaC(value))); }
        }
        public string ArqLOG
        {
            get { return TextoDe((b, n) => C.VornBAL_ArqLOG(h, b, n)); }
            set { Confirmar(C.VornBAL_SetArqLOG(h, ParaC(value))); }
        }
        public int PosIni { get { return Inteiro(C.VornBAL_PosIni); } set { Confirmar(C.VornBAL_SetPosIni(h, value)); } }
        public int PosFim { get { return Inteiro(C.VornBAL_PosFim); } set { Confirmar(C.VornBAL_SetPosFim(h, value)); } }
        public int Intervalo
        {
            get { return Inteiro(C.VornBAL_Intervalo); }
            set { Confirmar(C.VornBAL_SetIntervalo(h, value)); }
        }
        public bool MonitorarBalanca
        {
            get { return Inteiro(C.VornBAL_MonitorarBalanca) != 0; }
            set { Confirmar(C.VornBAL_SetMonitorarBalanca(h, value ? 1 : 0)); }
        }
        public bool Ativo { get { return Inteiro(C.VornBAL_Ativo) != 0; } }

        public void Ativar() { Confirmar(C.VornBAL_Ativar(h)); }
        public void Desativar() { Confirmar(C.VornBAL_Desativar(h)); }

        /// <summary>The weight in kg, or a weight code (0, -1, -2, -9, -10).</summary>
        public double LePeso(int timeoutMs)
        {
            double peso;
            Confirmar(C.VornBAL_LePeso(h, timeoutMs, out peso));
            return peso;
        }

        /// <summary>The same read, as its record.</summary>
        public Leitura LerLeitura(int timeoutMs)
        {
            var leitura = new LeituraC();
            var resposta = new byte[512];
            int necessario = Confirmar(C.VornBAL_LerLeitura(h, timeoutMs, ref leitura, resposta, resposta.Length));
            if (necessario > resposta.Length) return UltimaLeitura(); // a reply longer than the buffer
            return new Leitura(leitura, Encoding.UTF8.GetString(resposta, 0, necessario - 1));
        }

        public Leitura UltimaLeitura()
        {
            var leitura = new LeituraC();
            string resposta = TextoDe((b, n) => C.VornBAL_UltimaLeitura(h, ref leitura, b, n));
            return new Leitura(leitura, resposta);
        }

        /// <summary>The last reply's bytes, as they came.</summary>
        public byte[] UltimaResposta() { return Bytes((b, n) => C.VornBAL_UltimaResposta(h, b, n), h); }

        /// <summary>Called on the library's thread for this scale, for each reading the
        /// monitor takes (null for none).  A window's control is updated through its own
        /// thread (Control.BeginInvoke, Dispatcher.BeginInvoke).</summary>
        public Action<VornBAL, Leitura, byte[]> OnLePeso
        {
            get { return onLePeso; }
            set {
                AoLerC callback = null;
                if (value != null) {
                    var aoLer = value;
                    callback = (p, l, r, b, n, x) => {
                        var bytes = new byte[n];
                        if (n > 0) Marshal.Copy(b, bytes, 0, n);
                        aoLer(this, new Leitura((LeituraC)Marshal.PtrToStructure(l, typeof(LeituraC)), Texto(r)),
                              bytes);
                    };
                }
                Confirmar(C.VornBAL_SetOnLePeso(h, callback, IntPtr.Zero));
                lock (Vivos) {
                    AoLerC[] antes;
                    Vivos.TryGetValue(h, out antes);
                    Vivos[h] = new[] { callback, antes == null ? null : antes[0] };
                }
                onLePeso = value;
            }
        }

        public static string Versao() { return Texto(Bytes(C.VornBAL_Versao, IntPtr.Zero)); }

        /// <summary>The models' names in ordinal order.</summary>
        public static string[] Modelos()
        {
            return Texto(Bytes(C.VornBAL_Modelos, IntPtr.Zero)).Split(new[] { '\n' },
                                                                       StringSplitOptions.RemoveEmptyEntries);
        }

        /// <summary>The serial ports present: each "device TAB description".</summary>
        public static string[] PortasSeriais()
        {
            return Texto(Bytes(C.VornBAL_PortasSeriais, IntPtr.Zero)).Split(new[] { '\n' },
                                                                             StringSplitOptions.RemoveEmptyEntries);
        }
    }
}
