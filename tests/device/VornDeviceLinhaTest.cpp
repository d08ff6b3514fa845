// Line settings reaching an open port: read back through the fixture's own
// descriptor of the same pseudo-terminal.  (Pseudo-terminals keep speed and flow
// flags but ignore data bits and parity, which ConfigTermiosTest covers.)
#include "BalancaPty.h"
#include "ConfigTermios.h"
#include "VornDevice.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>

namespace {

struct termios2 LerLinha(const TBalancaPty& balanca) {
    struct termios2 t {};
    EXPECT_EQ(::ioctl(balanca.DescritorEscravo(), TCGETS2, &t), 0);
    return t;
}

// Another program changes the line behind the device's back.
void Perturbar(const TBalancaPty& balanca) {
    struct termios2 t = LerLinha(balanca);
    t.c_cflag = (t.c_cflag & ~tcflag_t(CBAUD | CIBAUD)) | BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = t.c_ospeed = 1200;
    t.c_iflag &= ~tcflag_t(IXON | IXOFF);
    ASSERT_EQ(::ioctl(balanca.DescritorEscravo(), TCSETS2, &t), 0);
}

} // namespace

TEST(VornDeviceLinha, ActivationAndSettersApplyToTheOpenPort) {
    TBalancaPty balanca;
    TVornDevice d;
    d.SetPorta(balanca.Caminho());
    d.SetBaud(14400);
    d.Ativar();
    EXPECT_EQ(LerLinha(balanca).c_ospeed, 14400u);

    d.SetBaud(56000); // applied at once while open
    EXPECT_EQ(LerLinha(balanca).c_ospeed, 56000u);

    Perturbar(balanca);
    d.SetBaud(56000); // the same value: the port is not touched
    d.SetStop(s1);
    d.SetParity(pNone);
    d.SetData(8);
    EXPECT_EQ(LerLinha(balanca).c_ospeed, 1200u);

    d.SetHandShake(hsNenhum); // the same handshake still reconfigures
    EXPECT_EQ(LerLinha(balanca).c_ospeed, 56000u);

    d.SetSoftFlow(true);
    EXPECT_EQ(LerLinha(balanca).c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));

    // Defaults change the fields only; the next activation applies them.
    Perturbar(balanca);
    d.SetDefaultValues();
    EXPECT_EQ(LerLinha(balanca).c_ospeed, 1200u);
    d.Desativar();
    d.Ativar();
    EXPECT_EQ(LerLinha(balanca).c_ospeed, 9600u);
    EXPECT_EQ(LerLinha(balanca).c_iflag & (IXON | IXOFF), 0u);
}
