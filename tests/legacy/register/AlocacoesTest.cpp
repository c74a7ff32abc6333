// The allocation registers of an item row: the split of each date against the item's quantity and
// value, the suggestions of what is left, the automatic close once a date adds up, and the refusals.
#include "base/ControleApuracao.h"
#include "legacy/register/RegistroFixture.h"
#include "legacy/register/nRukDMPatrimonioObjCCusto.h"
#include "legacy/register/nRukDMPatrimonioObjLFisico.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Item 10: quantity 10, 1,000.00, acquired 10/03/2024.
class Alocacoes : public RegistroTest {
protected:
    void SetUp() override {
        RegistroTest::SetUp();
        Item i;
        i.codigo = 10;
        i.aquisicao = QDate(2024, 3, 10);
        i.valor = 1000;
        i.quantidade = 10;
        itemRow(i);
        cc.Abrir();
        cc.SetAcessoMenu(false);
        cc.SetCodigoEmpresa(1);
        cc.SetCodigoPatrimonioObjCtb(10);
        cc.SetDataLctoRuk(QDate(2024, 3, 10));
        cc.FiltrarDados();
    }
    TnRukDMPatrimonioObjCCusto cc;
    TnClientDataSet& ds() { return cc.nClientDataSet(); }
    // A row typed for the item; an empty quantity or value takes the suggestion.
    void linha(qint64 centro, const QVariant& quantidade, const QVariant& valor, const QDate& data = QDate(2024, 3, 10)) {
        ds().Append();
        ds().FieldByName(QStringLiteral("CODIGOCENTROCUSTO")).SetAsLargeInt(centro);
        ds().FieldByName(QStringLiteral("DATALCTORUK")).SetAsDate(data);
        for (const auto& [campo, v] :
             {std::pair{QStringLiteral("QUANTIDADE"), quantidade}, std::pair{QStringLiteral("VALORPATRIMONIO"), valor}}) {
            cc.CampoEntrar(campo);
            if (v.isValid())
                ds().FieldByName(campo).SetAsVariant(v);
            cc.CampoSair(campo);
        }
    }
};

TEST_F(Alocacoes, TheRestOfTheItemIsSuggestedAndTheDateClosesWhenItAddsUp) {
    linha(10, 6, 600.0);
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    EXPECT_FALSE(cc.Completo());
    linha(11, {}, {});
    EXPECT_EQ(ds().FieldByName(QStringLiteral("QUANTIDADE")).AsInteger(), 4);
    EXPECT_DOUBLE_EQ(ds().FieldByName(QStringLiteral("VALORPATRIMONIO")).AsFloat(), 400.0);
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    EXPECT_TRUE(cc.Completo());
    EXPECT_TRUE(cc.DoFormCloseQuery());  // closing by itself asks nothing
    // The rows carry the user and time.
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCCUSTO"), QStringLiteral("CODIGOUSUARIO = 7 AND DATAHORAUSUARIO IS NOT NULL")), 2);
}

TEST_F(Alocacoes, EachDateIsASplitOfItsOwn) {
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 10, QDate(2024, 3, 10), 1000, 10);
    // A later date starts a new split: the whole item is free again there.
    linha(11, {}, {}, QDate(2024, 6, 1));
    EXPECT_EQ(ds().FieldByName(QStringLiteral("QUANTIDADE")).AsInteger(), 10);
    EXPECT_DOUBLE_EQ(ds().FieldByName(QStringLiteral("VALORPATRIMONIO")).AsFloat(), 1000.0);
    ds().FieldByName(QStringLiteral("QUANTIDADE")).SetAsInteger(7);
    ds().FieldByName(QStringLiteral("VALORPATRIMONIO")).SetAsFloat(700);
    ASSERT_EQ(mensagemDoPost(ds()), QString());
    // The split is not complete at its date: leaving asks, "Não" keeps the form open.
    dialogos.Responder(QStringLiteral("Não"));
    EXPECT_FALSE(cc.DoFormCloseQuery());
    EXPECT_EQ(dialogos.perguntas().back().texto,
              QStringLiteral("Os valores totais lançados (Quantidade e/ou Valor Item) diferem dos valores do item. Confirma estes dados?"));
    dialogos.Responder(QStringLiteral("Sim"));
    EXPECT_TRUE(cc.DoFormCloseQuery());
    // From the menu nothing is asked.
    cc.SetAcessoMenu(true);
    EXPECT_TRUE(cc.DoFormCloseQuery());
}

TEST_F(Alocacoes, EditingARowCountsItsNewValueAgainstTheOthers) {
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 10, QDate(2024, 3, 10), 600, 6);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 11, QDate(2024, 3, 10), 400, 4);
    cc.Refresh();
    ASSERT_TRUE(ds().Locate(QStringLiteral("CODIGOCENTROCUSTO"), 10));
    ds().Edit();
    ds().FieldByName(QStringLiteral("QUANTIDADE")).SetAsInteger(5);
    ds().FieldByName(QStringLiteral("VALORPATRIMONIO")).SetAsFloat(500);
    EXPECT_EQ(mensagemDoPost(ds()), QString());
    ASSERT_TRUE(ds().Locate(QStringLiteral("CODIGOCENTROCUSTO"), 10));
    ds().Edit();
    ds().FieldByName(QStringLiteral("QUANTIDADE")).SetAsInteger(8);
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_EQ(mensagemDoPost(ds()), QStringLiteral("A quantidade não pode ser maior do que a quantidade do item selecionado."));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    ds().Cancel();
}

class RecusasAlocacao;

struct Recusa {
    const char* nome;
    std::function<void(RecusasAlocacao&)> antes;
    qint64 codigo;
    int quantidade;
    double valor;
    QDate data;
    const char* mensagem;
};

void PrintTo(const Recusa& r, std::ostream* os) { *os << r.nome; }

class RecusasAlocacao : public Alocacoes, public ::testing::WithParamInterface<Recusa> {
public:
    using Alocacoes::linha;
    using ApuracaoTest::alocacao;
};

TEST_P(RecusasAlocacao, WithItsMessageAndNothingWritten) {
    const Recusa& r = GetParam();
    if (r.antes)
        r.antes(*this);
    const Snapshot antes = Snapshot::tomar(db());
    linha(r.codigo, r.quantidade, r.valor, r.data);
    EXPECT_EQ(mensagemDoPost(ds()), QString::fromUtf8(r.mensagem));
    EXPECT_TRUE(ds().IsEditing());
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    ds().Cancel();
}

const QDate aquisicao(2024, 3, 10);

const Recusa recusasAlocacao[] = {
    {"QuantidadeAcimaDoItem", {}, 10, 11, 500, aquisicao, "A quantidade não pode ser maior do que a quantidade do item selecionado."},
    {"ValorAcimaDoItem", {}, 10, 5, 1000.01, aquisicao, "O valor do item não pode ser maior do que o valor do item selecionado."},
    {"SomadoAosOutros", [](RecusasAlocacao& t) { t.alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 11, aquisicao, 700, 7); }, 10, 3,
     300.01, aquisicao, "O valor do item não pode ser maior do que o valor do item selecionado."},
    {"CentroSintetico", {}, 1, 1, 100, aquisicao, "O centro de custo deve ser do tipo analítico."},
    {"CentroDesconhecido", {}, 99, 1, 100, aquisicao, "O centro de custo deve ser do tipo analítico."},
    {"AntesDoItem", {}, 10, 1, 100, QDate(2024, 3, 9), "A Data de Aquisição não pode ser anterior à data de cadastro do item."},
    {"PeriodoApurado", [](RecusasAlocacao&) { ControleApuracao().InserirPeriodoApuradoBD(1, QDate(2024, 3, 1), QDate(2024, 3, 31)); }, 10, 1,
     100, aquisicao, "Já foi efetuada a apuração no período da data informada. Exclua a apuração para poder cadastrar esta data."},
};

INSTANTIATE_TEST_SUITE_P(, RecusasAlocacao, ::testing::ValuesIn(recusasAlocacao), [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Alocacoes, LocationsRefuseSyntheticOnesAndRowsOfComputedPeriodsStay) {
    TnRukDMPatrimonioObjLFisico lf;
    lf.Abrir();
    lf.nClientDataSet().Append();
    TnClientDataSet& l = lf.nClientDataSet();
    l.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetAsInteger(1);
    l.FieldByName(QStringLiteral("CODIGOPATRIMONIOOBJCTB")).SetAsLargeInt(10);
    l.FieldByName(QStringLiteral("CODIGOLOCALFISICO")).SetAsLargeInt(2);
    l.FieldByName(QStringLiteral("DATALCTORUK")).SetAsDate(aquisicao);
    l.FieldByName(QStringLiteral("QUANTIDADE")).SetAsInteger(10);
    l.FieldByName(QStringLiteral("VALORPATRIMONIO")).SetAsFloat(1000);
    EXPECT_EQ(mensagemDoPost(l), QStringLiteral("O local físico deve ser do tipo analítico."));
    l.FieldByName(QStringLiteral("CODIGOLOCALFISICO")).SetAsLargeInt(20);
    ASSERT_EQ(mensagemDoPost(l), QString());

    ControleApuracao().InserirPeriodoApuradoBD(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_EQ(mensagemDoDelete(l), QStringLiteral("Já foi efetuada a apuração no período da data informada. Exclua a apuração para poder "
                                                  "excluir este registro."));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(Alocacoes, FromTheMenuEveryRowOfTheCompanyIsShown) {
    Item outro;
    outro.codigo = 11;
    itemRow(outro);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 10, 10, aquisicao, 1000, 10);
    alocacao(QStringLiteral("PATRIMONIOOBJCCUSTO"), 1, 11, 10, QDate(2020, 1, 20), 12000, 1);
    cc.Refresh();
    EXPECT_EQ(ds().RecordCount(), 1);  // for item 10
    cc.SetAcessoMenu(true);
    cc.FiltrarDados();
    EXPECT_EQ(ds().RecordCount(), 2);
}

TEST_F(Alocacoes, SavingSurvivesEveryFailedWrite) {
    EXPECT_TRUE(varrer(db(), [&](Connection&) {
                    cc.Refresh();
                    linha(10, 10, 1000.0);
                    try {
                        ds().Post();
                    } catch (const nException&) {
                        ds().Cancel();
                        return true;
                    }
                    return false;
                }).passou());
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOOBJCCUSTO")), 1);
}

}  // namespace
