#pragma once
// The check every report shares: a parameter typed wrong, alone among good ones, stops the run with
// its message and reads nothing.
#include <QString>

#include <gtest/gtest.h>
#include <initializer_list>

struct CasoRecusa {
    const char* alias;
    const char* valor;
    const char* mensagem;  // "" when only the refusal matters
};

// `rodar(alias, valor, &ok)` runs the report with that one value and gives the process; `vazio(dp)`
// says its result data sets stayed empty.
template <typename Rodar, typename Vazio>
void ExigirRecusas(std::initializer_list<CasoRecusa> casos, Rodar rodar, Vazio vazio) {
    for (const CasoRecusa& c : casos) {
        SCOPED_TRACE(c.alias);
        SCOPED_TRACE(c.valor);
        bool ok = true;
        auto dp = rodar(QString::fromLatin1(c.alias), QString::fromUtf8(c.valor), &ok);
        ASSERT_TRUE(dp);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(dp->TemErro());
        if (*c.mensagem) {
            EXPECT_TRUE(dp->TextoMensagens().contains(QString::fromUtf8(c.mensagem))) << dp->TextoMensagens().toStdString();
        }
        EXPECT_TRUE(vazio(*dp));
    }
}
