#include "PortasSeriaisLinux.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
// A small sysfs: devices/ with the hardware, class/tty/ with links into it, as the
// kernel lays them out.
class SysfsFalso {
public:
    SysfsFalso() { Pasta("class/tty"); }
    QString Tty() const { return fRaiz.filePath("class/tty"); }
    QString PorId() const { return fRaiz.filePath("serial/by-id"); }

    // A fatal assertion needs a function returning void and leaves only that function: the test is
    // marked as failed but its caller carries on.
    void Pasta(const QString& rel) { ASSERT_TRUE(QDir(fRaiz.path()).mkpath(rel)); }
    void Arquivo(const QString& rel, const QByteArray& dados) {
        QFile f(fRaiz.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }
    void Link(const QString& rel, const QString& alvo) {
        // Qt takes the target first and the link name second, the reverse of this helper. Both are
        // made absolute under the root.
        ASSERT_TRUE(QFile::link(fRaiz.filePath(alvo), fRaiz.filePath(rel)));
    }
    // A link as udev writes it: relative, into /dev.
    void LinkRelativo(const QString& rel, const QByteArray& alvo) {
        ASSERT_EQ(::symlink(alvo.constData(), QFile::encodeName(fRaiz.filePath(rel)).constData()), 0);
    }
    // A tty entry; `dispositivo` (relative to the root) becomes its device link.
    void Tty(const QString& nome, const QString& dispositivo, const QByteArray& tipo = {}) {
        // Without a device the entry goes under devices/virtual and gets no device link; that
        // missing link is what keeps consoles out of the list.
        const QString pasta =
            dispositivo.isEmpty() ? "devices/virtual/tty/" + nome : dispositivo + "/tty/" + nome;
        Pasta(pasta);
        if (!dispositivo.isEmpty()) Link(pasta + "/device", dispositivo);
        if (!tipo.isEmpty()) Arquivo(pasta + "/type", tipo);
        Link("class/tty/" + nome, pasta);
    }
    void Barramento(const QString& dispositivo, const QString& nome) {
        Pasta("bus/" + nome);
        // The name of the folder this link leads to is the bus shown in a description such as
        // "Porta serial (pnp)".
        Link(dispositivo + "/subsystem", "bus/" + nome);
    }

private:
    QTemporaryDir fRaiz;
};
} // namespace

TEST(PortasSeriaisLinux, ListsRealDevicesWithDescriptionsInNaturalOrder) {
    SysfsFalso s;
    // A USB adapter: interface under the USB device that carries the ids.
    const QString usb = "devices/pci0000:00/0000:00:14.0/usb1/1-2";
    s.Pasta(usb + "/1-2:1.0/ttyUSB0");
    s.Arquivo(usb + "/idVendor", "0403\n");
    s.Arquivo(usb + "/idProduct", "6001\n");
    s.Arquivo(usb + "/manufacturer", "FTDI\n");
    s.Arquivo(usb + "/product", "FT232R USB UART\n");
    s.Barramento(usb + "/1-2:1.0/ttyUSB0", "usb-serial");
    s.Tty("ttyUSB0", usb + "/1-2:1.0/ttyUSB0");
    // A CDC modem without strings: named by its ids.
    const QString acm = "devices/pci0000:00/0000:00:14.0/usb1/1-3";
    s.Pasta(acm + "/1-3:1.0");
    s.Arquivo(acm + "/idVendor", "2341\n");
    s.Arquivo(acm + "/idProduct", "0043\n");
    s.Tty("ttyACM0", acm + "/1-3:1.0");
    // On-board UARTs: two real ones, the others placeholders without hardware (type 0).
    for (const char* nome : {"ttyS0", "ttyS2", "ttyS10", "ttyS1"}) {
        const QString uart = QStringLiteral("devices/pnp0/00:0%1").arg(nome + 4);
        s.Pasta(uart);
        s.Barramento(uart, "pnp");
        s.Tty(nome, uart, QByteArray(nome) == "ttyS1" ? "0\n" : "4\n");
    }
    // Virtual consoles and pseudo-terminal masters have no device.
    s.Tty("tty0", {});
    s.Tty("ptmx", {});
    s.Tty("ptyp0", {});

    const auto portas = ListarPortasSeriaisLinux(s.Tty());
    QStringList caminhos, descricoes, inglesas;
    for (const auto& p : portas) {
        caminhos << p.Caminho;
        descricoes << p.Descricao;
        inglesas << p.DescricaoInglesa;
    }
    EXPECT_EQ(caminhos,
              QStringList({"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}));
    EXPECT_EQ(descricoes, QStringList({"USB (2341:0043)", "Porta serial (pnp)", "Porta serial (pnp)",
                                       "Porta serial (pnp)", "FTDI FT232R USB UART (0403:6001)"}));
    // The tool and the service speak English; the window keeps the Portuguese.
    EXPECT_EQ(inglesas, QStringList({"USB (2341:0043)", "Serial port (pnp)", "Serial port (pnp)",
                                     "Serial port (pnp)", "FTDI FT232R USB UART (0403:6001)"}));
}

TEST(PortasSeriaisLinux, ByIdLinksNameThePortTheyPointAt) {
    SysfsFalso s;
    for (const char* nome : {"ttyUSB0", "ttyUSB1", "ttyACM0"}) {
        const QString usb = QStringLiteral("devices/usb1/%1").arg(nome);
        s.Pasta(usb);
        s.Tty(nome, usb);
    }
    s.Pasta("serial/by-id");
    // Seen from this folder the target would be a file in the root, which is not created. The port
    // is therefore found from the name in the link, not by opening what it points at.
    s.LinkRelativo("serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "../../ttyUSB1");
    s.LinkRelativo("serial/by-id/usb-Arduino_Uno_7563331-if00", "../../ttyACM0");
    // A plain file holding a port's name must not count as a link, so ttyUSB0 is expected without
    // a by-id name.
    s.Arquivo("serial/by-id/not-a-link", "ttyUSB0");

    QStringList porId;
    for (const auto& p : ListarPortasSeriaisLinux(s.Tty(), s.PorId()))
        porId << p.Caminho + " " + p.PorId;
    EXPECT_EQ(porId,
              QStringList({"/dev/ttyACM0 " + s.PorId() + "/usb-Arduino_Uno_7563331-if00", "/dev/ttyUSB0 ",
                           "/dev/ttyUSB1 " + s.PorId() + "/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"}));
    // Without the folder (no USB adapter plugged in) there are no such names.
    for (const auto& p : ListarPortasSeriaisLinux(s.Tty(), s.PorId() + "/nao-existe"))
        EXPECT_EQ(p.PorId, QString()) << p.Caminho.toStdString();
}

TEST(PortasSeriaisLinux, MissingOrEmptyTreeListsNothing) {
    SysfsFalso s;
    // The constructor has already made class/tty, so this is the empty folder; the next check is
    // the missing one.
    EXPECT_TRUE(ListarPortasSeriaisLinux(s.Tty()).isEmpty());
    EXPECT_TRUE(ListarPortasSeriaisLinux(s.Tty() + "/nao-existe").isEmpty());
}

TEST(PortasSeriaisLinux, RealSysfsNeverListsVirtualTerminals) {
    // With no serial port on the machine the loop does not run and the test passes.
    for (const auto& p : ListarPortasSeriaisLinux()) {
        EXPECT_TRUE(p.Caminho.startsWith("/dev/")) << p.Caminho.toStdString();
        EXPECT_FALSE(p.Caminho.startsWith("/dev/pt")) << p.Caminho.toStdString();
        EXPECT_NE(p.Caminho, "/dev/tty0");
        EXPECT_FALSE(p.Descricao.isEmpty());
    }
}
