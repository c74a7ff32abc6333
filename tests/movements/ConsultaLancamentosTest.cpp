// The posting reconciliation: stored entries where a month has them, the ones the rules would
// generate now elsewhere, with their assets, rules and shares, the rule filter and the totals.
#include "base/ControleContabilizacaoRuk.h"
#include "base/ServicoContabilizacao.h"
#include "core/Utils.h"
#include "data/ClientDataSet.h"
#include "forms/FrameResultado.h"
#include "movements/ContabilizacaoFixture.h"
#include "movements/nRukDPConsultaLancamentosContabeis.h"
#include "process/PowerParam.h"

#include <gtest/gtest.h>

namespace {

const QDate jan(2026, 1, 1), fev(2026, 2, 1), mar(2026, 3, 1);

class ConsultaLancamentos : public ContabilizacaoTest {
protected:
    void SetUp() override {
        ContabilizacaoTest::SetUp();
        empresa(1);
        for (int estab : {1, 2})
            sql(QStringLiteral("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, :e, :n)"),
                {{QStringLiteral("e"), estab}, {QStringLiteral("n"), QStringLiteral("Filial %1").arg(estab)}});
        configurar(1, 2, true);  // per item, with cost-centre shares
        tabela(1, 100);
        linhaCompleta(100, 1, QStringLiteral("LF"), QStringLiteral("VLRENC"), 1, 9000, QStringLiteral("Depr|eciação"));
        linhaCompleta(100, 2, QStringLiteral("LF"), QStringLiteral("VLRENC"), -1, 9100, QStringLiteral("Depr"));
        linhaCompleta(100, 3, QStringLiteral("LF"), QStringLiteral("VLRDOCADIC"), 1, 9200, QStringLiteral("Doc"));
        bem(1);
        bem(2);
        alocacao(1, 1, 100, 7, QDate(2025, 6, 1), 1000);
        alocacao(2, 2, 100, 8, QDate(2025, 6, 1), 2000);
        for (const QDate& m : {jan, fev, mar}) {
            encargo(1, 1, 100, 7, m, 10);
            encargo(2, 2, 100, 8, m, 20);
        }
    }
    // `tela`: as the desktop builds it, the tabs linked to the entry list.
    std::unique_ptr<TnRukDPConsultaLancamentosContabeis> rodar(const QString& filtro = {}, bool tela = false) {
        auto p = std::make_unique<TnRukDPConsultaLancamentosContabeis>();
        if (tela)
            p->DepoisConfigurar(nullptr);
        p->Param(QStringLiteral("pPeriodoInicial")).SetAsString(QStringLiteral("01/2026"));
        p->Param(QStringLiteral("pPeriodoFinal")).SetAsString(QStringLiteral("03/2026"));
        p->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p->Param(QStringLiteral("pTipoLancamento")).SetAsString(QStringLiteral("LN;LF;LS"));
        p->Param(QStringLiteral("pFiltroRegras")).SetAsString(filtro);
        EXPECT_TRUE(p->Processar()) << p->TextoMensagens().toStdString();
        return p;
    }
    static QStringList linhas(TnClientDataSet& d) {
        QStringList r;
        for (d.First(); !d.Eof(); d.Next())
            r << QStringLiteral("%1 e%2 %3 %4")
                     .arg(d.FieldByName(QStringLiteral("DescrisaoSituacao")).AsString())
                     .arg(d.FieldByName(QStringLiteral("CodigoEstab")).AsInteger())
                     .arg(d.FieldByName(QStringLiteral("DataLancamento")).AsDate().toString(QStringLiteral("MM")))
                     .arg(d.FieldByName(QStringLiteral("Valor")).AsFloat(), 0, 'f', 2);
        return r;
    }
    // The posting run of January for both establishments, stored in the accounting tables.
    void contabilizarJaneiro() {
        Transacao t(db());
        TGrupoLancamento g;
        auto s = TnRukFactoryContabilizacao::NovoServicoContabilizacao();
        for (int estab : {1, 2})
            s->GerarLancamentosPeriodo(g, 1, estab, jan, QStringLiteral("LN;LF;LS"), true);
        TnRukRespositorioContabilizacao::GravarGrupoLancamentos(g);
        t.commit();
    }
};

TEST_F(ConsultaLancamentos, StoredMonthsListTheirEntriesAndOthersTheGeneratedOnesNumberedAcrossTheRun) {
    contabilizarJaneiro();
    ControleContabilizacaoRuk().SetCodigoEmpresa(1);
    ControleContabilizacaoRuk().InserirContabilizacaoPeriodo(1, fev, fev.addMonths(1).addDays(-1));  // posted, nothing linked
    // A stored month is never regenerated, even with more to generate now.
    encargo(1, 1, 100, 7, jan, 5);
    const auto p = rodar();
    QStringList l = linhas(p->cdsDados());
    // Stored keys and generated numbers are ordered together; the generated are numbered 1, 2, … in run order.
    ASSERT_EQ(l.size(), 12);
    int armazenados = 0, naoContabilizados = 0, naoRelacionados = 0;
    for (const QString& s : l) {
        if (s.startsWith(QStringLiteral("Não contabilizado")))
            ++naoContabilizados;
        else if (s.startsWith(QStringLiteral("Não Relacionado")))
            ++naoRelacionados;
        else
            ++armazenados;
    }
    EXPECT_EQ(armazenados, 4);  // January: 2 establishments × debit and credit
    EXPECT_EQ(naoRelacionados, 2);  // February of establishment 1
    EXPECT_EQ(naoContabilizados, 6);  // February of 2, March of both
    EXPECT_TRUE(l.contains(QStringLiteral("Não contabilizado e2 02 20.00")));
    // January's stored debit of establishment 1 keeps its 10.00: the extra 5 is not regenerated.
    TnClientDataSet& d = p->cdsDados();
    d.SetFilter(QStringLiteral("CodigoEstab = 1 AND ContaCtbDebito = 9000"));
    d.SetFiltered(true);
    QStringList jan1 = linhas(d);
    EXPECT_TRUE(jan1.first().endsWith(QStringLiteral("e1 01 10.00"))) << jan1.join(u',').toStdString();
    d.SetFiltered(false);
    // Assets and rules: the stored link names the asset; shares come from LCTOGER.
    TnClientDataSet& bens = p->cdsDadoBem();
    bens.SetFilter(QStringLiteral("CodigoBem = 1 AND Seq = 1"));
    bens.SetFiltered(true);
    EXPECT_EQ(bens.RecordCount(), 3);  // January stored, February, March generated
    for (bens.First(); !bens.Eof(); bens.Next()) {
        EXPECT_EQ(bens.FieldByName(QStringLiteral("Regra")).AsString(), QStringLiteral("VLRENC"));
        EXPECT_EQ(bens.FieldByName(QStringLiteral("Natureza")).AsString(), QStringLiteral("Débito"));
    }
    EXPECT_EQ(p->cdsDadoGer().RecordCount(), 12);
    // The history loses its bars; the entry tab holds the same rows.
    EXPECT_EQ(p->cdsLancamento().RecordCount(), 12);
    EXPECT_TRUE(p->cdsLancamento().Locate(QStringLiteral("Historico"), QStringLiteral("Depreciação")));
    // Totals: one debit and one credit side per pair.
    EXPECT_EQ(p->FTotal().lancamentosDebito, 6);
    EXPECT_EQ(p->FTotal().lancamentosCredito, 6);
    EXPECT_DOUBLE_EQ(p->FTotal().debito, p->FTotal().credito);
    EXPECT_TRUE(p->TextoMensagens().contains(QStringLiteral("Diferença: 0,00")));
}

TEST_F(ConsultaLancamentos, OnTheScreenTheTabsFollowTheSelectedEntryAndTheValuesAreItsOwn) {
    // Generated months only: a stored key may equal a generated entry's number.
    const auto p = rodar({}, true);
    TnClientDataSet& d = p->cdsDados();
    ASSERT_EQ(d.RecordCount(), 12);
    const auto valores = [&](const char* nome) {
        QStringList v;
        for (const char* aba : {"Contabil", "Bem", "Ger"})
            v << p->ValorTotal(QString::fromLatin1(nome) + QString::fromLatin1(aba));
        return v;
    };
    const auto tres = [](const QString& v) { return QStringList{v, v, v}; };
    EXPECT_EQ(valores("TotalLancDeb"), tres(QStringLiteral("6")));
    EXPECT_EQ(valores("TotalLancCred"), tres(QStringLiteral("6")));
    EXPECT_EQ(valores("TotalDiferencas"), tres(QStringLiteral("0,00")));
    EXPECT_EQ(valores("TotalDeb"), tres(FormatFloat(QStringLiteral("#,##0.00"), p->FTotal().debito)));
    EXPECT_TRUE(p->Frame().Valor(QStringLiteral("TotalDebGer"))->visivel);
    // Each entry: its own row, assets and single share, which equals its value.
    for (d.First(); !d.Eof(); d.Next()) {
        const double chave = d.FieldByName(QStringLiteral("ChaveLctoCtb")).AsFloat();
        SCOPED_TRACE(chave);
        ASSERT_EQ(p->cdsLancamento().RecordCount(), 1);
        EXPECT_EQ(p->cdsLancamento().FieldByName(QStringLiteral("ChaveLctoCtb")).AsFloat(), chave);
        ASSERT_EQ(p->cdsDadoGer().RecordCount(), 1);
        EXPECT_EQ(p->cdsDadoGer().FieldByName(QStringLiteral("ChaveLctoCtb")).AsFloat(), chave);
        EXPECT_GE(p->cdsDadoBem().RecordCount(), 1);
        const double valor = d.FieldByName(QStringLiteral("Valor")).AsFloat();
        EXPECT_EQ(valores("TotalGerencial"), tres(FormatFloat(QStringLiteral("#,##0.00"), valor)));
        EXPECT_EQ(valores("TotalDiferenca"), tres(QStringLiteral("0,00")));
    }
}

TEST_F(ConsultaLancamentos, TheRuleFilterKeepsGeneratedEntriesOfTheChosenKindsAndEveryStoredOne) {
    contabilizarJaneiro();
    struct Caso {
        const char* filtro;
        int linhas;
    };
    for (const Caso& c : {Caso{"", 12}, Caso{"1", 12}, Caso{"2;8", 4}, Caso{"8", 4}}) {
        SCOPED_TRACE(c.filtro);
        EXPECT_EQ(rodar(QString::fromLatin1(c.filtro))->cdsDados().RecordCount(), c.linhas);
    }
    EXPECT_TRUE(TnRukDPConsultaLancamentosContabeis::RegraDoTipo(QStringLiteral("VLRDOCADIC1"), 8));
    EXPECT_TRUE(TnRukDPConsultaLancamentosContabeis::RegraDoTipo(QStringLiteral("VLRAGLUTINACAO"), 7));
    EXPECT_FALSE(TnRukDPConsultaLancamentosContabeis::RegraDoTipo(QStringLiteral("VLRAGLUTINACAO"), 1));
    EXPECT_TRUE(TnRukDPConsultaLancamentosContabeis::RegraDoTipo(QStringLiteral("vlrsaitransfencjus"), 5));
}

// Each kind's first and last variable and the whole-document one fall in exactly one kind; an unknown name in none.
TEST(ConsultaLancamentosRegras, EachKindStartsAndEndsAtItsOwnVariables) {
    struct Caso {
        const char* regra;
        int tipo;
    };
    for (const Caso& c : {Caso{"VLRBEM", 1}, Caso{"VLRENCJUS", 1}, Caso{"VLRVENDA", 2}, Caso{"VLRENCVENDAJUS", 2}, Caso{"VLRPERDA", 3},
                          Caso{"VLRENCPERDAJUS", 3}, Caso{"VLRDEVOL", 4}, Caso{"VLRENCDEVOLJUS", 4}, Caso{"VLRENTTRANSF", 5},
                          Caso{"VLRSAITRANSFENCJUS", 5}, Caso{"VLRBASECALCULO", 6}, Caso{"VLRCREDCOFINS", 6},
                          Caso{"VLRAGLUTINACAOBAIXA", 7}, Caso{"VLRAGLUTINACAO", 7}, Caso{"VLRDOCADIC", 8}, Caso{"VLRNADA", 0}}) {
        SCOPED_TRACE(c.regra);
        for (int tipo = 0; tipo <= 9; ++tipo)
            EXPECT_EQ(TnRukDPConsultaLancamentosContabeis::RegraDoTipo(QString::fromLatin1(c.regra), tipo), c.tipo > 0 && tipo == c.tipo) << tipo;
    }
}

TEST_F(ConsultaLancamentos, AnEmptyRangeListsNothingAndShowsZeroDifferences) {
    auto p = std::make_unique<TnRukDPConsultaLancamentosContabeis>();
    p->Param(QStringLiteral("pPeriodoInicial")).SetAsString(QStringLiteral("05/2026"));
    p->Param(QStringLiteral("pPeriodoFinal")).SetAsString(QStringLiteral("04/2026"));
    p->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
    p->Param(QStringLiteral("pTipoLancamento")).SetAsString(QStringLiteral("LN;LF;LS"));
    ASSERT_TRUE(p->Processar());
    EXPECT_TRUE(p->cdsDados().IsEmpty());
    EXPECT_TRUE(p->TextoMensagens().contains(QStringLiteral("Diferença: 0,00")));
    EXPECT_EQ(p->DiferencaSelecionado(), 0);
}

}  // namespace
