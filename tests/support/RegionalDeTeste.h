#pragma once
// Regional settings for the life of one object: the given ones apply from its
// construction, the previous ones come back when it goes.
#include "VornUtil.h"

class TRegionalDeTeste {
public:
    explicit TRegionalDeTeste(TConfiguracaoRegional c) : fAntes(ConfiguracaoRegional()) {
        DefinirConfiguracaoRegional(c);
    }
    ~TRegionalDeTeste() { DefinirConfiguracaoRegional(fAntes); }
    TRegionalDeTeste(const TRegionalDeTeste&) = delete;
    TRegionalDeTeste& operator=(const TRegionalDeTeste&) = delete;

private:
    TConfiguracaoRegional fAntes;
};
